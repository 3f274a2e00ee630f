#include "editor/ActionDialogParts.h"

#include "editor/ActionRows.h"
#include "settings/Translate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

void AddStartConditionBoxes(QWidget* dialog, QBoxLayout* layout, const QString& label, QCheckBox* (&boxes)[5])
{
    layout->addWidget(new QLabel(label, dialog));
    const QStringList conditions = VorgangCaptions();
    for (int i = 0; i < 5; ++i) {
        boxes[i] = new QCheckBox(conditions.at(i), dialog);
        boxes[i]->setObjectName(QStringLiteral("chkVorgang"));
        boxes[i]->setProperty("Index", i);
        boxes[i]->setChecked(true);
        layout->addWidget(boxes[i]);
    }
}

void AddOkCancelHelp(QWidget* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                     QPushButton*& help, std::function<void()> onOk, std::function<void()> onCancel,
                     std::function<void()> onHelp)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = new QPushButton(TL(1489, QStringLiteral("OK")), dialog);
    cancel = new QPushButton(TL(400, QStringLiteral("Abbrechen")), dialog);
    help = new QPushButton(TL(98, QStringLiteral("Hilfe")), dialog);
    for (QPushButton* b : {ok, cancel, help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(cancel, &QPushButton::clicked, dialog, std::move(onCancel));
    QObject::connect(help, &QPushButton::clicked, dialog, std::move(onHelp));
}

QPushButton* SmallDialogButton(QWidget* parent, const QString& name, const QString& face, const QString& tip)
{
    auto* b = new QPushButton(face, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFixedWidth(34);
    return b;
}

bool DialogKey(QKeyEvent* event, const std::function<void()>& cancel, const std::function<void()>& help)
{
    if (event->key() == Qt::Key_Escape)
        cancel();
    else if (event->key() == Qt::Key_F1)
        help();
    else
        return false;
    event->accept();
    return true;
}
