#pragma once
// The modal dialog in which the profile editor adds or edits one service
// action: which service (a systemd unit), on this computer or on another one
// reached with the user's key-based login, whether to start, pause or stop it,
// at the profile start or end, and under which of the five start conditions.
// It lists the services of the chosen computer sorted by display name and
// preselects the one named in sService. OK hands the choice back in the
// public members (SPEICHERN true); Cancel, Escape and the close box leave
// SPEICHERN false, sService and sServiceText empty and Aktion -1.
//
// What the list shows and which row is chosen is decided by the headless
// functions below; the window only puts it on screen.
#include "profiles/ProfileActions.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class CTooltip;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A listed service is kept as display name, U+0000, key name.
QString ServiceListDisplayName(const QString& entry);
QString ServiceListKeyName(const QString& entry);

// The row to select in the sorted list: the service whose key name is
// exactly sService (letter case counts), else the first; -1 for an empty
// list.
int PreselectedServiceRow(const QStringList& entries, const QString& sService);

// The computer name in what the network picker answered: "\\SERVER\share"
// gives SERVER. The forms a share takes here ("//SERVER/share",
// "smb://user@SERVER/share", a folder on a mounted share) are first read as
// "\\SERVER\share"; anything else is taken as it is.
QString ComputerFromPickedPath(const QString& picked);

class frmPE_Service : public QDialog {
    Q_OBJECT
public:
    explicit frmPE_Service(QWidget* owner = nullptr);
    ~frmPE_Service() override;

    // Read by the caller once the dialog has hidden itself.
    QString sService;      // key name; set before showing to preselect it
    QString sServiceText;  // display name
    qint32 Aktion = -1;    // 0 start, 1 pause, 2 stop; -1 after a cancel
    bool SPEICHERN = false;

    QComboBox* cboServiceList = nullptr;
    QPushButton* cmdServiceRefresh = nullptr;
    QComboBox* cboAction = nullptr;
    QComboBox* cboStartType = nullptr;
    QCheckBox* chkVorgang[5] = {};
    QRadioButton* optComputer[2] = {}; // 0 this computer, 1 another one
    QLineEdit* txtComputer = nullptr;
    QPushButton* cmdComputer = nullptr;
    QPushButton* cmdIP = nullptr;
    QLineEdit* txtBenutzer = nullptr;
    QLineEdit* txtPW = nullptr;
    QPushButton* cmdShowPassword = nullptr;
    QLabel* lblLabels[8] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QLabel* ImageLogo = nullptr;

    // What the profile editor does before showing the dialog: the caption
    // for a new entry, or the caption and the fields of an existing one.
    void NewEntry();
    void EditEntry(const ExtServiceEntry& entry);
    // After OK: the entry as chosen; what the dialog does not edit (whether
    // the entry is activated) comes from base.
    ExtServiceEntry ChosenEntry(const ExtServiceEntry& base = {}) const;

    // Selects the computer option and fills the list; only the first call
    // does anything (the dialog runs it when it is first shown).
    void Form_Activate();
    // Saves the placement; runs once, at the latest when the dialog goes.
    void Form_QueryUnload();

    void GetAllServices();
    void optComputer_Click();
    void cmdComputer_Click();
    void cmdIP_Click();
    void cmdShowPassword_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    // The texts of the listed services, in the order of cboServiceList.
    const QStringList& ServiceEntries() const { return m_services; }

public:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool networkChosen() const;

    QStringList m_services;
    bool m_activated = false;
    bool m_unloaded = false;
    CTooltip* m_listTip = nullptr;
};
