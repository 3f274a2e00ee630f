#include "tools/importexport/ImportWindowParts.h"

#include "settings/Translate.h"
#include "ui/HelpTopic.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

ImportWindowFooter AddImportWindowFooter(QDialog* window, QVBoxLayout* root, const QString& helpTopic,
                                         const std::function<void()>& import)
{
    ImportWindowFooter f;
    f.rtfLog = new QTextEdit(window);
    f.rtfLog->setObjectName(QStringLiteral("rtfLog"));
    f.rtfLog->setReadOnly(true);
    f.rtfLog->setLineWrapMode(QTextEdit::NoWrap);
    root->addWidget(f.rtfLog, 1);
    f.pbInfo = new QProgressBar(window);
    f.pbInfo->setObjectName(QStringLiteral("pbInfo"));
    f.pbInfo->setVisible(false);
    root->addWidget(f.pbInfo);
    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    f.cmdHelp = new QPushButton(TL(98, QStringLiteral("Hilfe")), window);
    f.cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    f.cmdOK = new QPushButton(TL(604, QStringLiteral("Importieren")), window);
    f.cmdOK->setObjectName(QStringLiteral("cmdOK"));
    f.cmdOK->setDefault(true);
    f.cmdAbbrechen = new QPushButton(TL(400, QStringLiteral("Abbrechen")), window);
    f.cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    buttons->addWidget(f.cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(f.cmdOK);
    buttons->addWidget(f.cmdAbbrechen);
    QObject::connect(f.cmdOK, &QPushButton::clicked, window, [import] { import(); });
    QObject::connect(f.cmdAbbrechen, &QPushButton::clicked, window, &QDialog::reject);
    QObject::connect(f.cmdHelp, &QPushButton::clicked, window, [helpTopic] { ShowHelpTopic(helpTopic); });
    return f;
}
