#pragma once
// The modal dialog in which the profile editor chooses and edits the script
// of one script action and sets when it runs: at the profile start or end,
// under which of the five start conditions, and with which time-out. Script
// files keep the ".vbs" names profiles store and hold the JavaScript the
// run's script host executes; they live in the scripts folder, and an
// action names its script by file name alone. A script is written as
// UTF-16LE behind its byte-order mark, so that every reader recognises it
// however short it is; an empty script is an empty file.
//
// The dialog manages that folder at once, without waiting for OK: it lists
// the scripts, loads one into the editor box, creates, saves, saves under a
// new name, renames, deletes and copies in script files, and test-runs the
// box's code or the saved file through the run's script host. It never
// writes a script it could not read: after a failed read the error is shown,
// the box stays read-only, and OK hands the choice over without saving. A
// failed write, rename or copy is shown and leaves the list and m_VBScript
// as they were; nothing replaces an existing file.
//
// The action's settings are read from the controls by the caller once the
// dialog has hidden itself with SPEICHERN true.
#include "editor/ActionRows.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class frmPE_VBScript : public QDialog {
    Q_OBJECT
public:
    // folder: the scripts folder, ending with "/"; empty takes the program's.
    explicit frmPE_VBScript(QWidget* owner = nullptr, const QString& folder = {});
    ~frmPE_VBScript() override;

    bool SPEICHERN = false;
    // The file name (with ".vbs", without folder) of the script in the box.
    QString m_VBScript;

    QComboBox* cboVBscript = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdSelectFile = nullptr;
    QPushButton* cmdStartFile = nullptr;
    QPushButton* cmdRename = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOpenFolder = nullptr;
    QPlainTextEdit* rtfCode = nullptr;
    QPushButton* cmdStartCode = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdSaveAs = nullptr;
    QComboBox* cboStartType = nullptr;
    QCheckBox* chkVorgang[5] = {};
    QSpinBox* stbTimeout = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    const QString& ScriptsFolder() const { return m_folder; }
    // The presets of an action, and the choice after OK.
    void SetValues(const ScriptDialogValues& v);
    ScriptDialogValues Values() const;
    // True while the loaded script could not be read (the box is read-only).
    bool ReadFailed() const { return m_readFailed; }

    // The first activation's preselection (showing the dialog runs it).
    void Form_Activate();
    void VBscript_load_all_vbs_files();
    void LoadSourceCode();
    void Create_New_VBS_file(const QString& text);
    void cmdNew_Click() { Create_New_VBS_file(QString()); }
    void cmdSaveAs_Click();
    // True when the box's text is in the loaded script's file.
    bool cmdSave_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdSelectFile_Click();
    void cmdOpenFolder_Click();
    void cmdStartCode_Click();
    void cmdStartFile_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString listText() const;
    void showError(const QString& text, int icon, const QString& title = {});
    void runScript(const QString& file, const QString& code);
    void selectScript(const QString& name, bool load);

    QString m_folder;
    bool m_activated = false;
    bool m_readFailed = false;
    bool m_unloaded = false;
};
