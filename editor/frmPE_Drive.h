#pragma once
// The modal dialog in which the profile editor adds or edits one drive
// entry. A share or local folder (kind 0) gets a drive name, "A:" to "Z:" or
// the automatic entry; an encrypted entry (kinds 1 to 5) names the folder
// its volume is mounted on, typed into the drive box (kinds 2 to 5 may leave
// it to the run with the automatic entry), and a BitLocker entry names its
// device in the volume list. OK checks the input, adds a share typed into
// the folder box to the folder templates and sets SPEICHERN; the profile
// editor reads the controls afterwards. Cancel, Escape and the close box
// leave SPEICHERN false.
#include <QDialog>
#include <functional>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmPE_Drive : public QDialog {
    Q_OBJECT
public:
    explicit frmPE_Drive(QWidget* owner = nullptr);
    ~frmPE_Drive() override;

    bool SPEICHERN = false;
    // The entry's drive as the editor keeps it: "X:", a folder, "0" or the
    // automatic entry's text (both select the automatic entry).
    QString m_LW;

    QComboBox* cboType = nullptr;
    QComboBox* cboLW = nullptr;       // editable: a typed folder is taken
    QComboBox* cboOrdner = nullptr;
    QPushButton* cmdOrdner = nullptr;
    QPlainTextEdit* txtVolumeID = nullptr;
    QPushButton* cmdSelectVolume = nullptr;
    QLineEdit* txtContainer = nullptr;
    QPushButton* cmdSelectContainer = nullptr;
    QPushButton* cmdOpenFolder[3] = {};
    QComboBox* cboDriveName = nullptr;
    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPW = nullptr;
    QPushButton* cmdShowPassword = nullptr;
    QLabel* lblLabels[8] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // The drive the editor takes over: the automatic entry's whole text, or
    // the chosen or typed drive, trimmed.
    QString ChosenDrive() const;
    // The volume list as the editor keeps it, lines separated by CR LF.
    QString VolumeText() const;
    void SetVolumeText(const QString& text);

    // The first activation: the drive list and the folder templates (runs
    // once; showing the dialog runs it).
    void Form_Activate();
    void cboType_Click();
    void cmdOrdner_Click();
    void cmdSelectVolume_Click();
    void cmdSelectContainer_Click();
    void cmdOpenFolder_Click(int index);
    void cmdShowPassword_Click();
    void cmdOK_Click();
    // Opens an existing folder; default xOpenFolderInExplorer.
    std::function<void(const QString& folder)> OpenFolderHook;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init_Driveletters();
    void message(const QString& text);
    void queryUnload();
    bool m_activated = false;
    bool m_unloaded = false;
};
