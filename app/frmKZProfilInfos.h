#pragma once
// The profile information of a command-line run: a small modal window that
// lists the name and the notes of every profile of the run, so the user can
// check what is about to run before starting it. Its text is set by the
// caller (KZProfileInfoText); the window reads no profile itself. It keeps
// its placement in [WindowPos] of the main settings file; Escape closes it.
#include <QDialog>

class QPlainTextEdit;

class frmKZProfilInfos : public QDialog {
    Q_OBJECT
public:
    explicit frmKZProfilInfos(QWidget* owner = nullptr);

    QPlainTextEdit* txtInfo = nullptr;

    void done(int result) override;
};
