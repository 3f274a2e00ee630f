/*
 * Builds the three pages of the service tool, for setup, status and options, as plain widgets.
 * Each constructor creates its controls in display order and keeps those needed later in members,
 * while Qt's parent relation owns them. The only behaviour wired here stays within a page: showing
 * the password and enabling controls that depend on a box. No settings are loaded and no service
 * is driven here; the one outside value is the name from OwnAccountName.
 */
#include "scheduler/servicetool/ServiceToolPages.h"

#include "scheduler/servicetool/ServiceControl.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// In a dialog, push buttons are auto-default, so Enter in a text field could press one of them.
// Turning that off for every button made here keeps Enter from starting an action such as
// uninstalling.
QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- Setup ----

ServiceToolSetupPage::ServiceToolSetupPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picInstall"));
    // Creating the layout with the page as its parent installs it on the page; the row layouts
    // below have no parent and become owned when addLayout takes them.
    auto* install = new QVBoxLayout(this);
    install->addWidget(buildAccount());
    auto* startType = new QHBoxLayout;
    startType->addWidget(new QLabel(TL(8047, QStringLiteral("Starttyp:")), this));
    cboStarttyp = new QComboBox(this);
    // The order is a contract: the list index is the start type that ServiceControl expects, 0
    // automatic, 1 manual and 2 disabled. The texts can be translated freely, but moving an entry
    // would apply the wrong start type.
    cboStarttyp->addItems({TL(1198, QStringLiteral("Automatisch")), TL(1199, QStringLiteral("Manuell")),
                           TL(1200, QStringLiteral("Deaktiviert"))});
    startType->addWidget(cboStarttyp, 1);
    install->addLayout(startType);
    auto* installButtons = new QHBoxLayout;
    cmdInstall = button(TL(8040, QStringLiteral("Installieren")), this);
    cmdUninstall = button(TL(8010, QStringLiteral("Deinstallieren")), this);
    cmdShowService = button(TL(8034, QStringLiteral("Dienste")), this);
    // The button stays off; its tooltip names the command that shows the unit's state in a
    // terminal.
    cmdShowService->setEnabled(false);
    cmdShowService->setToolTip(QStringLiteral("systemctl --user status DoraderService4.service"));
    installButtons->addWidget(cmdInstall);
    installButtons->addWidget(cmdUninstall);
    installButtons->addStretch();
    installButtons->addWidget(cmdShowService);
    install->addLayout(installButtons);
    install->addStretch();
}

// The account the service runs as: the system account or a user's, with
// the user's name and password.
QGroupBox* ServiceToolSetupPage::buildAccount()
{
    auto* account = new QGroupBox(TL(8005, QStringLiteral("Anmelden als")), this);
    auto* accountLayout = new QFormLayout(account);
    // Both radio buttons have the group box as parent, which makes them exclude each other without
    // a button group. Neither is chosen here.
    OptAccount[0] = new QRadioButton(TL(8042, QStringLiteral("Lokales Systemkonto")), account);
    OptAccount[1] = new QRadioButton(TL(3278, QStringLiteral("Benutzerkonto")), account);
    accountLayout->addRow(OptAccount[0]);
    accountLayout->addRow(OptAccount[1]);
    txtBenutzername = new QComboBox(account);
    txtBenutzername->setEditable(true);
    // The first item added to an empty combo box becomes the current one, so the field starts with
    // the user's own name while another can still be typed.
    txtBenutzername->addItem(OwnAccountName());
    accountLayout->addRow(TL(5598, QStringLiteral("Name")), txtBenutzername);
    txtKennwort = new QLineEdit(account);
    txtKennwort->setEchoMode(QLineEdit::Password);
    // The user unit runs as this user and needs no password: the box is
    // taken and never read.
    txtKennwort->setToolTip(
        TL(8012, QStringLiteral("Der Dienst läuft als dieser Benutzer und braucht kein Passwort.")));
    cmdShowPassword = button(QStringLiteral("..."), account);
    auto* pw = new QHBoxLayout;
    pw->addWidget(txtKennwort);
    pw->addWidget(cmdShowPassword);
    accountLayout->addRow(TL(1003, QStringLiteral("Passwort")), pw);
    // Each click switches between hidden and readable text, judged by the present echo mode, so no
    // separate flag can get out of step with the field.
    connect(cmdShowPassword, &QPushButton::clicked, this, [this] {
        txtKennwort->setEchoMode(txtKennwort->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                                : QLineEdit::Password);
    });
    return account;
}

// ---- Status ----

ServiceToolStatusPage::ServiceToolStatusPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picStatus"));
    auto* status = new QVBoxLayout(this);
    lblDienststatus = new QLabel(this);
    status->addWidget(lblDienststatus);
    auto* startStop = new QHBoxLayout;
    cmdStart = button(TL(1165, QStringLiteral("Dienst starten")), this);
    cmdBeenden = button(TL(1164, QStringLiteral("Dienst beenden")), this);
    startStop->addWidget(cmdStart);
    startStop->addWidget(cmdBeenden);
    startStop->addStretch();
    status->addLayout(startStop);
    auto* task = new QHBoxLayout;
    // The dash and the disabled abort button match the initial values of ServiceLinkDisplay, so
    // the page looks right before the first DisplayChanged.
    lblTaskname = new QLabel(QStringLiteral("-"), this);
    // A label otherwise guesses the format, and a task named "<b>Copy</b>" would appear in bold
    // without its tags.
    lblTaskname->setTextFormat(Qt::PlainText); // the name the service sends
    cmdTaskBeenden = button(TL(400, QStringLiteral("Abbrechen")), this);
    cmdTaskBeenden->setToolTip(TL(1249, QStringLiteral("Task abbrechen")));
    cmdTaskBeenden->setEnabled(false);
    task->addWidget(lblTaskname, 1);
    task->addWidget(cmdTaskBeenden);
    status->addLayout(task);
    // Both labels start empty; their texts come from PortLabel and StateLabel of the link's
    // display.
    lblCommPort = new QLabel(this);
    lblCommState = new QLabel(this);
    status->addWidget(lblCommPort);
    status->addWidget(lblCommState);
    status->addWidget(new QLabel(TL(8033, QStringLiteral("Dienst-Protokoll")), this));
    status->addStretch();
}

// ---- Optionen ----

ServiceToolOptionsPage::ServiceToolOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picOptionen"));
    // The three builders fill the members as well as returning their boxes, so the controls exist
    // only once this constructor has run through.
    auto* options = new QVBoxLayout(this);
    options->addWidget(buildGeneral());
    options->addWidget(buildLog());
    options->addWidget(buildLink());
    options->addStretch();
}

// The start, the window and the notifications; the notifications count only
// while the minimised window shows as a notification-area icon.
QGroupBox* ServiceToolOptionsPage::buildGeneral()
{
    auto* general = new QGroupBox(TL(742, QStringLiteral("Allgemein")), this);
    auto* g = new QVBoxLayout(general);
    chkAutomatischStarten =
        new QCheckBox(TL(1367, QStringLiteral("Service Tool automatisch nach der Benutzeranmeldung starten")), general);
    chkFensterpositionSpeichern = new QCheckBox(
        TL(677, QStringLiteral("Fensterposition speichern und beim nächsten Start wiederherstellen")), general);
    chkTaskleiste =
        new QCheckBox(TL(673,
                         QStringLiteral("Minimiertes Fenster nur als Symbol im Benachrichtigungsbereich der "
                                        "Taskleiste anzeigen")),
                      general);
    lblNotifications =
        new QLabel(TL(694, QStringLiteral("Benachrichtigung bei folgenden Ereignissen anzeigen:")), general);
    chkShowPopUpMessageTaskStart = new QCheckBox(TL(4096, QStringLiteral("Task-Start")), general);
    chkShowPopUpMessageTaskError =
        new QCheckBox(TL(6170, QStringLiteral("Fehlermeldung während des Task-Laufs")), general);
    chkShowPopUpMessageTaskEnde = new QCheckBox(TL(3804, QStringLiteral("Task-Ende")), general);
    // The element type is spelled out because the list mixes check boxes and a label, from which
    // no common pointer type can be deduced. The order here is the order on the page, with the
    // error box before the end box.
    for (QWidget* w : std::initializer_list<QWidget*>{chkAutomatischStarten, chkFensterpositionSpeichern, chkTaskleiste,
                                                      lblNotifications, chkShowPopUpMessageTaskStart,
                                                      chkShowPopUpMessageTaskError, chkShowPopUpMessageTaskEnde})
        g->addWidget(w);
    // toggled, unlike clicked, is also emitted when code changes the box, so a state set from
    // loaded options reaches the dependent controls too. They are only disabled: their check marks
    // survive switching the icon off and on.
    connect(chkTaskleiste, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblNotifications, chkShowPopUpMessageTaskStart,
                                                          chkShowPopUpMessageTaskError, chkShowPopUpMessageTaskEnde})
            w->setEnabled(on);
    });
    return general;
}

// The log list's length and the log file's age; each box enables its count.
QGroupBox* ServiceToolOptionsPage::buildLog()
{
    auto* log = new QGroupBox(TL(40, QStringLiteral("Protokoll")), this);
    auto* l = new QGridLayout(log);
    chkProtokollfensterMaxZeilen =
        new QCheckBox(TL(1868, QStringLiteral("Zeilenanzahl in der Protokollansicht begrenzen")), log);
    txtProtokollfensterMaxZeilen = new QSpinBox(log);
    // The range has to come before the value, since a new spin box ends at 99 and would cut 500
    // down to that. These limits equal those in LoadServiceToolOptionValues and must change
    // together with them; a narrower range here would alter a stored count as soon as it is shown.
    txtProtokollfensterMaxZeilen->setRange(50, 9999);
    txtProtokollfensterMaxZeilen->setValue(500);
    chkOptProtokollEintraegeLoeschen =
        new QCheckBox(TL(2805, QStringLiteral("Alte Einträge aus der Protokolldatei entfernen")), log);
    txtTageProtokollLoeschen = new QSpinBox(log);
    // Here too the limits, 1 to 999 days, match the ones used when loading.
    txtTageProtokollLoeschen->setRange(1, 999);
    txtTageProtokollLoeschen->setValue(30);
    l->addWidget(chkProtokollfensterMaxZeilen, 0, 0);
    l->addWidget(txtProtokollfensterMaxZeilen, 0, 1);
    l->addWidget(new QLabel(TL(2681, QStringLiteral("Zeile(n)")), log), 0, 2);
    l->addWidget(chkOptProtokollEintraegeLoeschen, 1, 0);
    l->addWidget(txtTageProtokollLoeschen, 1, 1);
    l->addWidget(new QLabel(TL(1586, QStringLiteral("Tag(e)")), log), 1, 2);
    // The box's state goes straight to setEnabled, so an unticked box greys out its count but
    // leaves the number in place.
    connect(chkProtokollfensterMaxZeilen, &QCheckBox::toggled, txtProtokollfensterMaxZeilen, &QWidget::setEnabled);
    connect(chkOptProtokollEintraegeLoeschen, &QCheckBox::toggled, txtTageProtokollLoeschen, &QWidget::setEnabled);
    return log;
}

// The TCP port of the link between the service and the tool.
QGroupBox* ServiceToolOptionsPage::buildLink()
{
    auto* comm = new QGroupBox(TL(2855, QStringLiteral("Kommunikation zwischen Dienst und Service Tool")), this);
    auto* c = new QHBoxLayout(comm);
    c->addWidget(new QLabel(TL(2854, QStringLiteral("TCP-Port:")), comm));
    txtPort = new QLineEdit(comm);
    txtPort->setMaxLength(5);
    // The pattern admits up to five digits, including none at all and numbers such as 99999, so
    // that typing is not hindered. The range is checked by the PortText functions in
    // ServiceToolLink. The field is the validator's parent and deletes it.
    txtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), txtPort));
    cmdPortSaveAndTest = button(QStringLiteral("OK"), comm);
    cmdPortSaveAndTest->setToolTip(TL(8048, QStringLiteral("TCP-Port übernehmen")));
    // Starts disabled, as there is no changed port to take over yet; PortSaveEnabled holds the
    // condition for enabling it.
    cmdPortSaveAndTest->setEnabled(false);
    c->addWidget(txtPort);
    c->addWidget(cmdPortSaveAndTest);
    c->addStretch();
    return comm;
}
