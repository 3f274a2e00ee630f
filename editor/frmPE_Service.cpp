#include "editor/frmPE_Service.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "settings/TextLists.h"
#include "filesystem/WinLibraries.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/Internet.h"
#include "system/NetworkDrives.h"
#include "system/Services.h"
#include "ui/ControlTag.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Tooltip.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmPE_Service");
const QString kHelpTopic = QStringLiteral("profil-eigenschaften_windows-dienste-steuern.htm");
const QString kTwoBreaks = QStringLiteral("\r\n\r\n");

QPushButton* toolButton(QWidget* parent, const char* name, const char* tag, const QString& text, const char* tip)
{
    auto* b = NamedControl(new QPushButton(text, parent), name, tag);
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    b->setFixedWidth(30);
    return b;
}

// The wait cursor for as long as the object lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// "[user@]host/share..." of a share address, as "\\host\share...".
QString uncFromSlashes(QString rest)
{
    const qsizetype slash = rest.indexOf(u'/');
    const qsizetype at = rest.lastIndexOf(u'@', slash < 0 ? -1 : slash);
    if (at >= 0)
        rest = rest.mid(at + 1);
    return QStringLiteral("\\\\") + rest.replace(u'/', u'\\');
}

} // namespace

QString ServiceListDisplayName(const QString& entry)
{
    const qsizetype nul = entry.indexOf(QChar(0));
    return nul < 0 ? entry : entry.left(nul);
}

QString ServiceListKeyName(const QString& entry)
{
    const qsizetype nul = entry.indexOf(QChar(0));
    return nul < 0 ? QString() : entry.mid(nul + 1);
}

int PreselectedServiceRow(const QStringList& entries, const QString& sService)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (ServiceListKeyName(entries[i]) == sService)
            return i;
    }
    return entries.isEmpty() ? -1 : 0;
}

QString ComputerFromPickedPath(const QString& picked)
{
    QString s = picked;
    if (!s.startsWith(QLatin1String("\\\\"))) {
        if (s.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive)) {
            s = uncFromSlashes(s.mid(6));
        } else if (s.startsWith(QLatin1String("//")) && !s.startsWith(QLatin1String("///"))) {
            s = uncFromSlashes(s.mid(2));
        } else if (!s.isEmpty()) {
            long error = 0;
            const QString unc = GetUNCFromMappedDrive(s, error);
            if (unc.startsWith(QLatin1String("\\\\")))
                s = unc;
        }
    }
    if (s.startsWith(QLatin1String("\\\\"))) {
        s = s.mid(2);
        const qsizetype next = s.indexOf(u'\\');
        if (next >= 0)
            s = s.left(next);
    }
    return s;
}

frmPE_Service::frmPE_Service(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kForm);
    setModal(true);

    ImageLogo = NamedControl(new QLabel(this), "ImageLogo");
    ImageLogo->setPixmap(QApplication::windowIcon().isNull()
                             ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                             : QApplication::windowIcon().pixmap(48, 48));
    ImageLogo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    const struct {
        const char* name;
        const char* tag;
        const char* german;
    } labels[8] = {
        {"lblLabels_0", "2858T-", "Bedingungen für die Änderung des Dienststatus"},
        {"lblLabels_1", "2645T-", "Dienststatus"},
        {"lblLabels_2", "90T-", "Dienst"},
        {"lblLabels_3", "1003T-", "Passwort"},
        {"lblLabels_4", "3278T-", "Benutzerkonto"},
        {"lblLabels_5", "6038T-", "Anmeldung"},
        {"lblLabels_6", "6037T-", "Computername"},
        {"lblLabels_7", "5798T-", "Änderungszeitpunkt"},
    };
    for (int i = 0; i < 8; ++i)
        lblLabels[i] = NamedControl(new QLabel(QString::fromUtf8(labels[i].german), this), labels[i].name, labels[i].tag);
    QFont bold = lblLabels[0]->font();
    bold.setBold(true);
    for (int i : {0, 1, 2, 5, 7})
        lblLabels[i]->setFont(bold);

    cboServiceList = NamedControl(new QComboBox(this), "cboServiceList");
    cboServiceList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboServiceList->setMinimumContentsLength(30);
    cboServiceList->setMouseTracking(true);
    cboServiceList->installEventFilter(this);
    cmdServiceRefresh = toolButton(this, "cmdServiceRefresh", "-T3281", QString(), "Dienstliste aktualisieren");
    cmdServiceRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(cmdServiceRefresh, &QPushButton::clicked, this, &frmPE_Service::GetAllServices);

    cboAction = NamedControl(new QComboBox(this), "cboAction");
    cboStartType = NamedControl(new QComboBox(this), "cboStartType");

    const struct {
        const char* name;
        const char* tag;
        const char* german;
    } conditions[5] = {
        {"chkVorgang_0", "6499T-", "Beim manuellen Start eines Kopiervorgangs"},
        {"chkVorgang_1", "6500T-", "Beim Erstellen einer Kopiervorschau"},
        {"chkVorgang_2", "6507T-", "Beim Abarbeiten einer Kopiervorschau"},
        {"chkVorgang_3", "6501T-", "Beim Start durch einen Scheduler-Task"},
        {"chkVorgang_4", "6502T-", "Beim Start über die Kommandozeile"},
    };
    for (int i = 0; i < 5; ++i) {
        chkVorgang[i] = NamedControl(new QCheckBox(QString::fromUtf8(conditions[i].german), this), conditions[i].name,
                              conditions[i].tag);
        chkVorgang[i]->setChecked(true);
    }

    optComputer[0] = NamedControl(new QRadioButton(QStringLiteral("Lokaler Computer"), this), "optComputer_0", "3272T-");
    optComputer[1] = NamedControl(new QRadioButton(QStringLiteral("Netzwerk-Computer"), this), "optComputer_1", "3271T-");
    for (QRadioButton* o : optComputer) {
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optComputer_Click();
        });
    }
    txtComputer = NamedControl(new QLineEdit(this), "txtComputer");
    cmdComputer = toolButton(this, "cmdComputer", "-T3274", QStringLiteral("..."), "Computer auswählen");
    connect(cmdComputer, &QPushButton::clicked, this, &frmPE_Service::cmdComputer_Click);
    cmdIP = toolButton(this, "cmdIP", "-T3273", QStringLiteral("\u21C4"),
                       "Computername durch IP-Adresse ersetzen und umgekehrt");
    connect(cmdIP, &QPushButton::clicked, this, &frmPE_Service::cmdIP_Click);
    txtBenutzer = NamedControl(new QLineEdit(this), "txtBenutzer");
    txtPW = NamedControl(new QLineEdit(this), "txtPW");
    txtPW->setEchoMode(QLineEdit::Password);
    cmdShowPassword = toolButton(this, "cmdShowPassword", "-T5912", QStringLiteral("\u25C9"),
                                 "Passwort im Klartext anzeigen");
    connect(cmdShowPassword, &QPushButton::clicked, this, &frmPE_Service::cmdShowPassword_Click);
    for (QWidget* w : {static_cast<QWidget*>(lblLabels[6]), static_cast<QWidget*>(txtComputer),
                       static_cast<QWidget*>(cmdComputer), static_cast<QWidget*>(cmdIP),
                       static_cast<QWidget*>(lblLabels[4]), static_cast<QWidget*>(txtBenutzer),
                       static_cast<QWidget*>(lblLabels[3]), static_cast<QWidget*>(txtPW),
                       static_cast<QWidget*>(cmdShowPassword)})
        w->setEnabled(false);

    cmdOK = NamedControl(new QPushButton(QStringLiteral("OK"), this), "cmdOK", "1489T-");
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmPE_Service::cmdOK_Click);
    cmdCancel = NamedControl(new QPushButton(QStringLiteral("Abbrechen"), this), "cmdCancel", "400T-");
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPE_Service::cmdCancel_Click);
    cmdHelp = NamedControl(new QPushButton(QStringLiteral("Hilfe"), this), "cmdHelp", "98T-");
    cmdHelp->setAutoDefault(false);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPE_Service::cmdHelp_Click);

    // Service, then where it runs, then what happens when, then the
    // conditions; the logo stands beside it all.
    auto* service = new QHBoxLayout;
    service->addWidget(cboServiceList, 1);
    service->addWidget(cmdServiceRefresh);

    auto* logon = new QGridLayout;
    logon->setColumnMinimumWidth(0, 16);
    logon->addWidget(optComputer[0], 0, 0, 1, 4);
    logon->addWidget(optComputer[1], 1, 0, 1, 4);
    logon->addWidget(lblLabels[6], 2, 1);
    logon->addWidget(txtComputer, 2, 2);
    auto* computerButtons = new QHBoxLayout;
    computerButtons->addWidget(cmdComputer);
    computerButtons->addWidget(cmdIP);
    logon->addLayout(computerButtons, 2, 3);
    logon->addWidget(lblLabels[4], 3, 1);
    logon->addWidget(txtBenutzer, 3, 2);
    logon->addWidget(lblLabels[3], 4, 1);
    logon->addWidget(txtPW, 4, 2);
    logon->addWidget(cmdShowPassword, 4, 3, Qt::AlignLeft);
    logon->setColumnStretch(2, 1);

    auto* when = new QGridLayout;
    when->addWidget(lblLabels[1], 0, 0);
    when->addWidget(lblLabels[7], 0, 1);
    when->addWidget(cboAction, 1, 0);
    when->addWidget(cboStartType, 1, 1);

    auto* content = new QVBoxLayout;
    content->addWidget(lblLabels[2]);
    content->addLayout(service);
    content->addSpacing(8);
    content->addWidget(lblLabels[5]);
    content->addLayout(logon);
    content->addSpacing(8);
    content->addLayout(when);
    content->addSpacing(8);
    content->addWidget(lblLabels[0]);
    for (QCheckBox* c : chkVorgang)
        content->addWidget(c);
    content->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(ImageLogo, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(content, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Form_Load.
    try {
        m_activated = false;
        sService.clear();
        sServiceText.clear();
        Aktion = -1;
        SPEICHERN = false;

        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        if (dark)
            SetControlBackColor(this, DarkModeColors().DarkBackColor);

        cboStartType->addItem(TL(5707, QStringLiteral("Profil-Start")));
        cboStartType->addItem(TL(5708, QStringLiteral("Profil-Ende")));
        cboStartType->setCurrentIndex(0);
        cboAction->addItem(TL(2638, QStringLiteral("Starten")));
        cboAction->addItem(TL(2639, QStringLiteral("Anhalten")));
        cboAction->addItem(TL(73, QStringLiteral("Beenden")));
        cboAction->setCurrentIndex(0);

        if (Options().SPWD) {
            cmdShowPassword->setEnabled(false);
            cmdShowPassword->setVisible(false);
        }
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 560, 520, false, true, Paths().SettingsFile);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

frmPE_Service::~frmPE_Service()
{
    Form_QueryUnload();
}

void frmPE_Service::NewEntry()
{
    setWindowTitle(TL(5724, QStringLiteral("Dienst hinzufügen")));
}

void frmPE_Service::EditEntry(const ExtServiceEntry& entry)
{
    setWindowTitle(TL(2623, QStringLiteral("Dienst bearbeiten")));
    sService = entry.Name;
    cboStartType->setCurrentIndex(entry.StartType);
    cboAction->setCurrentIndex(entry.Action);
    txtComputer->setText(entry.Computer);
    txtBenutzer->setText(entry.User);
    txtPW->setText(entry.Password);
    for (int i = 0; i < 5; ++i)
        chkVorgang[i]->setChecked(entry.UseWith.mid(i, 1) == u"1");
}

ExtServiceEntry frmPE_Service::ChosenEntry(const ExtServiceEntry& base) const
{
    ExtServiceEntry e = base;
    e.Name = sService;
    e.DisplayName = sServiceText;
    e.Action = Aktion;
    e.StartType = cboStartType->currentIndex();
    e.UseWith.clear();
    for (const QCheckBox* c : chkVorgang)
        e.UseWith += c->isChecked() ? u'1' : u'0';
    e.Computer = txtComputer->text();
    e.User = txtBenutzer->text();
    e.Password = txtPW->text();
    return e;
}

void frmPE_Service::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPE_Service::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    try {
        ProcessPendingEvents();
        setEnabled(false);
        // Either choice fills the list through optComputer_Click.
        optComputer[txtComputer->text().isEmpty() ? 0 : 1]->setChecked(true);
        setEnabled(true);
    } catch (const std::exception& e) {
        setEnabled(true);
        Fehlerbehandlung(QStringLiteral("Form_Activate"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

bool frmPE_Service::networkChosen() const
{
    return optComputer[1]->isChecked();
}

void frmPE_Service::optComputer_Click()
{
    try {
        const bool network = networkChosen();
        for (QWidget* w : {static_cast<QWidget*>(lblLabels[6]), static_cast<QWidget*>(txtComputer),
                           static_cast<QWidget*>(cmdComputer), static_cast<QWidget*>(cmdIP),
                           static_cast<QWidget*>(lblLabels[4]), static_cast<QWidget*>(txtBenutzer),
                           static_cast<QWidget*>(lblLabels[3]), static_cast<QWidget*>(txtPW)})
            w->setEnabled(network);
        cmdShowPassword->setEnabled(network && !Options().SPWD);
        GetAllServices();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("optComputer_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Service::GetAllServices()
{
    try {
        m_services.clear();
        cboServiceList->clear();
        const bool network = networkChosen();
        // A computer of blanks would otherwise be this computer.
        if (network && txtComputer->text().trimmed().isEmpty()) {
            cmdOK->setEnabled(false);
            return;
        }
        WaitCursor wait;
        ProcessPendingEvents();
        cboServiceList->addItem(TL(3282, QStringLiteral("Die Dienstliste wird aktualisiert...")));
        cboServiceList->setCurrentIndex(0);
        ProcessPendingEvents();

        QStringList found;
        const QString error = network
            ? EnumServices(found, 2, 0, 3, txtComputer->text(), txtBenutzer->text(), txtPW->text())
            : EnumServices(found, 2, 0, 3, QString(), QString(), QString());
        if (!error.isEmpty())
            MsgBoxW(TL(3283, QStringLiteral("Beim Aktualisieren der Dienstliste trat ein Fehler auf:")) + kTwoBreaks + error,
                    MsgBoxStyle::Information, {.Owner = this});
        cboServiceList->clear();
        if (!found.isEmpty()) {
            SortCollection(found);
            m_services = found;
            for (const QString& entry : std::as_const(m_services))
                cboServiceList->addItem(ServiceListDisplayName(entry));
            cboServiceList->setCurrentIndex(PreselectedServiceRow(m_services, sService));
            cmdOK->setEnabled(true);
        } else {
            if (error.isEmpty())
                MsgBoxW(TL(6333, QStringLiteral("Es konnten keine Dienste ermittelt werden.")) + kTwoBreaks
                            + TL(6299, QStringLiteral("Starten Sie Dorader bitte mit Administratorrechten.")),
                        MsgBoxStyle::Information, {.Owner = this});
            cmdOK->setEnabled(false);
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetAllServices"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Service::cmdComputer_Click()
{
    try {
        FolderPickerRequest request;
        request.m_SpecialFolder = 18; // the network
        request.m_ShowFiles = false;
        request.m_Checkboxes = false;
        txtComputer->setText(ComputerFromPickedPath(FileFolderDialog(request)));
        if (!txtBenutzer->text().isEmpty() && !txtPW->text().isEmpty())
            GetAllServices();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdComputer_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Service::cmdIP_Click()
{
    try {
        WaitCursor wait;
        const QString computer = txtComputer->text();
        const QString other = IsIPAdress(computer) ? GetHostNameFromIP(computer) : GetIPfromHostname(computer);
        if (!other.isEmpty())
            txtComputer->setText(other);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdIP_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_Service::cmdShowPassword_Click()
{
    if (Options().SPWD)
        return;
    txtPW->setEchoMode(txtPW->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void frmPE_Service::cmdOK_Click()
{
    const int row = cboServiceList->currentIndex();
    try {
        if (row < 0 || row >= m_services.size()) {
            cmdOK->setEnabled(false);
            MsgBoxW(TL(6387, QStringLiteral("Es ist kein Dienst ausgewählt!")), MsgBoxStyle::Exclamation,
                    {.Title = windowTitle(), .Owner = this});
            return;
        }
        SPEICHERN = true;
        sServiceText = cboServiceList->itemText(row);
        sService = ServiceListKeyName(m_services[row]);
        Aktion = cboAction->currentIndex();
        hide();
        done(QDialog::Accepted);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdOK_Click"), kForm, 0, AppErrorFromException(e, kForm),
                         {row, cboServiceList->currentText()});
    }
}

void frmPE_Service::cmdCancel_Click()
{
    SPEICHERN = false;
    sService.clear();
    sServiceText.clear();
    Aktion = -1;
    hide();
    QDialog::done(QDialog::Rejected);
}

// Escape and the close box end the dialog as Cancel does.
void frmPE_Service::reject()
{
    cmdCancel_Click();
}

void frmPE_Service::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopic);
}

void frmPE_Service::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        cmdHelp_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmPE_Service::eventFilter(QObject* watched, QEvent* event)
{
    // Long display names can be read in full in the list's tooltip.
    if (watched == cboServiceList && event->type() == QEvent::MouseMove) {
        if (!m_listTip)
            m_listTip = new CTooltip;
        const QString text = cboServiceList->currentText();
        if (text != m_listTip->TipText)
            SetToolTipText(cboServiceList, *m_listTip, text, QString(), true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmPE_Service::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile);
        if (m_listTip) {
            m_listTip->Destroy();
            delete m_listTip;
            m_listTip = nullptr;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_QueryUnload"), kForm, 0, AppErrorFromException(e, kForm));
    }
}
