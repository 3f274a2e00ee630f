#pragma once
// The OK and "Abbrechen" row that the scheduler's dialogs end with: OK runs
// the dialog's accept (which may keep it open), "Abbrechen" rejects.
#include <QDialog>

class QBoxLayout;
class QDialogButtonBox;

QDialogButtonBox* AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout);
