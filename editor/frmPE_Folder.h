#pragma once
// The dialog that edits one entry of a profile's source or target list: the
// folder text (with the folder templates to choose from and the text with
// its placeholders resolved below it), the two source options (enabled by
// the opener for a source entry only), and the user name and password the
// folder is reached with. OK refuses an empty folder and a password without
// a user name, adds the folder text to the folder templates and sets
// SPEICHERN; the opener reads the controls afterwards.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPE_Folder : public QDialog {
    Q_OBJECT
public:
    explicit frmPE_Folder(QWidget* owner = nullptr);
    ~frmPE_Folder() override;

    bool SPEICHERN = false;

    QComboBox* cboOrdner = nullptr;
    QLabel* lblFolder = nullptr;
    QPushButton* cmdOrdner = nullptr;
    QPushButton* cmdOrdnerConvert = nullptr;
    QPushButton* cmdOrdnerOffnen = nullptr;
    QCheckBox* chkOptKeineUVkopieren = nullptr;
    QCheckBox* chkOptQuelleDateienFiltern = nullptr;
    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPW = nullptr;
    QPushButton* cmdShowPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdOrdner_Click();
    void cmdOrdnerConvert_Click();
    void cmdOrdnerOffnen_Click();
    void cmdShowPassword_Click();
    // Shows the folder text with its placeholders resolved when that differs.
    void ShowResolvedFolder();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
