#pragma once
// The service tool's three pages, each a page container that builds its own
// controls: Setup (`picInstall`: the account, the start type and the install
// buttons), Status (`picStatus`: the state, start and stop, the running task
// and the link labels) and Optionen (`picOptionen`: the tool's options and
// the port). A page wires what only concerns its own controls (a box that
// enables its neighbours, the password's show button); the window connects
// the rest to its handlers. The controls a page makes stand in a record of
// their own, which the window takes over as its members. A page declares no
// signals, so it stays a plain widget to the meta-object system (its class
// name, and a style sheet's selectors, are the containers' as before).
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

struct ServiceToolSetupControls {
    QRadioButton* OptAccount[2] = {nullptr, nullptr};
    QComboBox* txtBenutzername = nullptr;
    QLineEdit* txtKennwort = nullptr;
    QPushButton* cmdShowPassword = nullptr;
    QComboBox* cboStarttyp = nullptr;
    QPushButton* cmdInstall = nullptr;
    QPushButton* cmdUninstall = nullptr;
    QPushButton* cmdShowService = nullptr;
};

class ServiceToolSetupPage : public QWidget, public ServiceToolSetupControls {
public:
    explicit ServiceToolSetupPage(QWidget* parent);

private:
    QGroupBox* buildAccount();
};

struct ServiceToolStatusControls {
    QLabel* lblDienststatus = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdBeenden = nullptr;
    QLabel* lblTaskname = nullptr;
    QPushButton* cmdTaskBeenden = nullptr;
    QLabel* lblCommPort = nullptr;
    QLabel* lblCommState = nullptr;
};

class ServiceToolStatusPage : public QWidget, public ServiceToolStatusControls {
public:
    explicit ServiceToolStatusPage(QWidget* parent);
};

struct ServiceToolOptionsControls {
    QCheckBox* chkAutomatischStarten = nullptr;
    QCheckBox* chkFensterpositionSpeichern = nullptr;
    QCheckBox* chkTaskleiste = nullptr;
    QLabel* lblNotifications = nullptr;
    QCheckBox* chkShowPopUpMessageTaskStart = nullptr;
    QCheckBox* chkShowPopUpMessageTaskError = nullptr;
    QCheckBox* chkShowPopUpMessageTaskEnde = nullptr;
    QCheckBox* chkProtokollfensterMaxZeilen = nullptr;
    QSpinBox* txtProtokollfensterMaxZeilen = nullptr;
    QCheckBox* chkOptProtokollEintraegeLoeschen = nullptr;
    QSpinBox* txtTageProtokollLoeschen = nullptr;
    QLineEdit* txtPort = nullptr;
    QPushButton* cmdPortSaveAndTest = nullptr;
};

class ServiceToolOptionsPage : public QWidget, public ServiceToolOptionsControls {
public:
    explicit ServiceToolOptionsPage(QWidget* parent);

private:
    QGroupBox* buildGeneral();
    QGroupBox* buildLog();
    QGroupBox* buildLink();
};
