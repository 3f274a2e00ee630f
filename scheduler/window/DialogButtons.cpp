/*
 * Appends a translated button row to a layout and returns the box, so that a caller can still
 * change its buttons.
 */
#include "scheduler/window/DialogButtons.h"

#include "settings/Translate.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout)
{
    // The dialog is the parent, so it owns and deletes the box.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(TL(1489, QStringLiteral("OK")));
    box->button(QDialogButtonBox::Cancel)->setText(TL(400, QStringLiteral("Abbrechen")));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return box;
}
