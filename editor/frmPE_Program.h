#pragma once
// The modal dialog in which the profile editor adds or edits one program
// the profile starts: the program (a path that may hold %NAME%
// placeholders), its parameters, the start point, the window state, the five
// start conditions, the wait time and whether the program is ended after
// it. The dialog stores nothing: the program list sets its caption and
// fields, shows it, and reads the fields back when SPEICHERN is true.
//
// OK tests the program path with its environment placeholders expanded, as
// the test start and the run do, and asks (text 300) before it takes a path
// no file answers to. The test start runs a program with its parameters
// split into an argument list, never through a shell, and opens a document
// with the desktop's program for it.
#include "editor/ActionRows.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Starts a program (an executable file) with the parameters split the
// Windows way, or opens any other file with the desktop; the path is
// expanded first, the parameters are not. False when nothing started.
bool StartProgramOrDocument(const QString& path, const QString& parameters);

class frmPE_Program : public QDialog {
    Q_OBJECT
public:
    explicit frmPE_Program(QWidget* owner = nullptr);
    ~frmPE_Program() override;

    bool SPEICHERN = false;

    QLineEdit* txtPrg = nullptr;
    QPushButton* cmdSelectFile = nullptr;
    QPushButton* cmdStartFile[2] = {};
    QPushButton* cmdOpenFolder = nullptr;
    QLineEdit* txtParameter = nullptr;
    QComboBox* cboStartType = nullptr;
    QComboBox* cboFocus = nullptr;
    QCheckBox* chkVorgang[5] = {};
    QSpinBox* stbSeconds = nullptr;
    QCheckBox* chkQuitPrg = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The fields of an existing entry, and what the fields hold now.
    void SetValues(const ProgramDialogValues& v);
    ProgramDialogValues Values() const;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdSelectFile_Click();
    void cmdOpenFolder_Click();
    void cmdStartFile_Click(int index);
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enableOK();
    bool m_unloaded = false;
};
