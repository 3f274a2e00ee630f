/*
 * Drives the window that installs, removes, starts, stops and watches the scheduler's service,
 * with two log lists below three pages. The constructor builds and connects the controls;
 * Form_Load then supplies texts, options, toolbar and tray icon, and starts the timer last. From
 * then on each tick asks for the service's state and expresses it in the enabled states of the
 * buttons, which other handlers read back to decide what is allowed. The link object reports the
 * running task through callbacks and a change signal, and the window copies its display into the
 * Status page. Closing stops the timer and saves the options, once, and only if the load ran to
 * its end.
 */
#include "scheduler/servicetool/frmServiceTool.h"

#include "core/ProgramPaths.h"
#include "core/CommandLineOptions.h"
#include "core/ErrorHandler.h"
#include "platform/CommandRunner.h"
#include "platform/NamedMutex.h"
#include "core/RunMode.h"
#include "system/MainInit.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/servicetool/ServiceControl.h"
#include "scheduler/servicetool/ServiceToolLog.h"
#include "scheduler/servicetool/ServiceToolOptions.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/AppTitle.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/WidgetPresenter.h"
#include "ui/Themes.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextStream>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used as the window's object name and as the source in error reports. The settings keys read in
// Form_Load and Form_Activate begin with the same text but spell it out themselves.
const QString kWindow = QStringLiteral("frmServiceTool");
// Separates the failure sentence from its detail in message boxes; the log line for the same
// failure joins the two with a single blank.
const QString kBreak2 = QStringLiteral("\r\n\r\n");

// The colours of the state label (blue-green-red values).
constexpr long kPlain = 0;
// Red sits in the low byte, so 0x0000FF is pure red and 0xFF0000 pure blue. In dark mode
// setStateLabel uses these values only as keys to choose a theme colour.
constexpr long kRed = 0x0000FF;
constexpr long kBlue = 0xFF0000;

} // namespace

namespace {

// The six notification-area pictures, drawn here: a disc in the state's
// colour (grey not installed, green running, amber paused, red stopped,
// blue start pending), and for a running task the green disc with a white
// play mark.
void makeTrayPictures(QIcon (&pictures)[6])
{
    // The position in this array is the picture number trayPicture expects: 0 not installed or
    // state unknown, 1 running, 2 paused, 3 stopped, 4 start pending, 5 running with a task. Keep
    // the order in step with Show_Service_State.
    const QColor colors[6] = {QColor(0x80, 0x80, 0x80), QColor(0x2E, 0x9E, 0x44), QColor(0xE0, 0xA0, 0x20),
                              QColor(0xC4, 0x3B, 0x3B), QColor(0x2F, 0x6F, 0xD0), QColor(0x2E, 0x9E, 0x44)};
    for (int i = 0; i < 6; ++i) {
        QIcon icon;
        // Each picture is drawn at four sizes into one icon, so that the desktop can choose a
        // close match instead of scaling a single bitmap.
        for (int size : {16, 24, 32, 48}) {
            QPixmap pixmap(size, size);
            // A new QPixmap has undefined content; without this fill the corners outside the disc
            // could show garbage.
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // The outline grows with the size by integer division: 1 pixel at 16 and 24, 2 at 32,
            // 3 at 48.
            painter.setPen(QPen(colors[i].darker(140), qMax(1, size / 16)));
            painter.setBrush(colors[i]);
            // The margin is a sixteenth of the size, which leaves room for the outline: at 48
            // pixels m is 3 and the disc is 42 wide.
            const qreal m = size / 16.0;
            painter.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            if (i == 5) { // a task runs: a play mark
                // The marks are given as fractions of the size, so they keep their proportions. At
                // 32 pixels the triangle runs from x = 12.16 to its tip at 23.68.
                const QPointF mark[3] = {{size * 0.38, size * 0.28}, {size * 0.38, size * 0.72}, {size * 0.74, size * 0.5}};
                painter.drawPolygon(mark, 3);
            } else if (i == 2) { // paused: two bars
                painter.drawRect(QRectF(size * 0.32, size * 0.3, size * 0.12, size * 0.4));
                painter.drawRect(QRectF(size * 0.56, size * 0.3, size * 0.12, size * 0.4));
            } else if (i == 3) { // stopped: a square
                painter.drawRect(QRectF(size * 0.34, size * 0.34, size * 0.32, size * 0.32));
            }
            // Painting has to be finished before the pixmap is copied into the icon, while the
            // painter object itself still lives until the end of the loop body.
            painter.end();
            icon.addPixmap(pixmap);
        }
        pictures[i] = icon;
    }
}

} // namespace

// The controls are built for a silent installation too, because Form_Load writes its messages to
// the log lists in that case as well.
frmServiceTool::frmServiceTool(bool silentInstall, QWidget* parent)
    : QMainWindow(parent), m_silentInstall(silentInstall)
{
    setObjectName(kWindow);
    // Closing only hides the window and leaves the object alive, so whoever created it can still
    // read its state and has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The link must exist before buildPages, which connects buttons to it and installs its
    // callbacks.
    m_link = new ServiceToolLink(this);
    makeTrayPictures(picTaskbar);
    Timer1 = new QTimer(this);
    // The interval is set here, but the timer runs only after Form_Load has completed, so no tick
    // meets a half-loaded window.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmServiceTool::Timer1_Timer);
    buildPages();
}

// The log hook captures this window and must not outlive it. After a regular close m_closed is
// true and Form_QueryUnload has already reset the hook, so whatever is installed by then is left
// alone. The silent installation and an unfinished load never get that far and are handled here.
frmServiceTool::~frmServiceTool()
{
    if (ProgramLogHooks().ServiceToolLog && !m_closed)
        ProgramLogHooks().ServiceToolLog = nullptr;
}

// Creates the pages, takes over their control pointers, adds the log lists and connects everything
// at the end. The connections use the copied pointers, so they cannot move ahead of the three
// assignments.
void frmServiceTool::buildPages()
{
    cbrMain = new CommandBars(this, QStringLiteral("cbrMain"));
    cbrMain->setObjectName(QStringLiteral("cbrMain"));
    connect(cbrMain, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrMain_Execute(id); });

    splMain = new QSplitter(Qt::Vertical, this);
    splMain->setChildrenCollapsible(false);
    pages = new QStackedWidget(splMain);
    auto* setup = new ServiceToolSetupPage(pages);
    pages->addWidget(setup);
    // Copies the page's record of pointers into the record this window inherits, so that names
    // such as cmdInstall mean the same widgets here. The page's constructor must have filled them
    // by now; the copy is not refreshed later, and ownership of the widgets does not move.
    ServiceToolSetupControls::operator=(*setup);
    auto* status = new ServiceToolStatusPage(pages);
    pages->addWidget(status);
    ServiceToolStatusControls::operator=(*status);
    auto* options = new ServiceToolOptionsPage(pages);
    pages->addWidget(options);
    ServiceToolOptionsControls::operator=(*options);
    // The lists join the splitter when they are created with it as parent, which makes the pages
    // entry 0 and the lists entries 1 and 2. The stretch factors below depend on that order.
    buildLogLists();
    // Factor 0 keeps the pages at their height when the window grows; the extra space goes to
    // whichever log list is visible.
    splMain->setStretchFactor(0, 0);
    splMain->setStretchFactor(1, 1);
    splMain->setStretchFactor(2, 1);
    cbrMain->Host() ? cbrMain->Host()->setCentralWidget(splMain) : setCentralWidget(splMain);

    connectControls();
    connectLink();
}

// The two log lists below the pages; a right click on a row opens the log
// menu for that list.
void frmServiceTool::buildLogLists()
{
    for (int i = 0; i < 2; ++i) {
        // List 0 belongs to the Setup page and list 1 to the Status page; Show_Window shows at
        // most one of them.
        lvwLog[i] = new QTreeWidget(splMain);
        lvwLog[i]->setObjectName(QStringLiteral("lvwLog%1").arg(i));
        lvwLog[i]->setHeaderHidden(true);
        lvwLog[i]->setColumnCount(2);
        lvwLog[i]->setRootIsDecorated(false);
        lvwLog[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lvwLog[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        lvwLog[i]->setUniformRowHeights(true);
        lvwLog[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        // The filter lets eventFilter catch Ctrl+C before the list handles the key itself.
        lvwLog[i]->installEventFilter(this);
        connect(lvwLog[i], &QWidget::customContextMenuRequested, this, [this, i](const QPoint& at) {
            if (!lvwLog[i]->itemAt(at))
                return;
            if (CommandBar* menu = cbrMain->FindContextMenu(2000)) {
                // Both lists share one menu, so the list's number travels in the copy command's
                // parameter and is read back in cbrMain_Execute under 2001. It has to be set
                // before the popup opens.
                if (CommandBarControl* copy = menu->FindControl(2001))
                    copy->SetParameter(QString::number(i));
                // A scroll area reports the click in viewport coordinates, so the viewport does
                // the mapping; the list itself would be off by its frame.
                menu->ShowPopup(lvwLog[i]->viewport()->mapToGlobal(at));
            }
        });
    }
}

// The pages' controls to the window's handlers and the tool's settings.
void frmServiceTool::connectControls()
{
    // The clicked signal comes from the user's action, not from setChecked. Form_Load therefore
    // calls OptAccount_Click itself after choosing a button.
    connect(OptAccount[0], &QRadioButton::clicked, this, [this] { OptAccount_Click(0); });
    connect(OptAccount[1], &QRadioButton::clicked, this, [this] { OptAccount_Click(1); });
    // The activated signal is sent for a choice by the user only. Show_Service_State can set the
    // index to the service's real start type without triggering a change of the service.
    connect(cboStarttyp, qOverload<int>(&QComboBox::activated), this, [this] { cboStarttyp_Click(); });
    connect(cmdInstall, &QPushButton::clicked, this, &frmServiceTool::cmdInstall_Click);
    connect(cmdUninstall, &QPushButton::clicked, this, &frmServiceTool::cmdUninstall_Click);
    connect(cmdStart, &QPushButton::clicked, this, &frmServiceTool::cmdStart_Click);
    connect(cmdBeenden, &QPushButton::clicked, this, &frmServiceTool::cmdBeenden_Click);
    connect(cmdTaskBeenden, &QPushButton::clicked, m_link, &ServiceToolLink::cmdTaskBeenden_Click);
    connect(cmdPortSaveAndTest, &QPushButton::clicked, this, &frmServiceTool::cmdPortSaveAndTest_Click);
    // Corrects the text while it is typed. textEdited is not sent for setText, so the correction
    // does not call itself, and the comparison avoids a needless setText, which would move the
    // cursor to the end.
    connect(txtPort, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString fixed = PortTextAfterKeyUp(text);
        if (fixed != text)
            txtPort->setText(fixed);
    });
    // Unlike textEdited, textChanged also follows setText, so the button's state is worked out
    // again whether the port was typed or filled in by code.
    connect(txtPort, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdPortSaveAndTest->setEnabled(PortSaveEnabled(text, m_link->RemotePort())); });
    // Runs on Enter or when the field loses the focus, and applies the check for a finished entry,
    // which is separate from the one made while typing.
    connect(txtPort, &QLineEdit::editingFinished, this, [this] {
        const QString fixed = PortTextAfterValidate(txtPort->text());
        if (fixed != txtPort->text())
            txtPort->setText(fixed);
    });
    // The two settings for old log entries are written as soon as they change; Options_Save writes
    // them once more with the rest on closing.
    connect(chkOptProtokollEintraegeLoeschen, &QCheckBox::clicked, this, [this](bool on) {
        ProfileLoadAndSaveItemDIC(QStringLiteral("OptionsServiceTool"), QStringLiteral("RemoveOldLogEntries"),
                                  on ? QStringLiteral("1") : QStringLiteral("0"), Paths().ServiceToolSettingsFile);
    });
    connect(txtTageProtokollLoeschen, &QSpinBox::textChanged, this, [this](const QString& text) {
        // The spin box also sends this signal when ServiceToolOptions_Load sets its value. As
        // m_loaded is still false then, a value just read is not written straight back.
        if (m_loaded)
            ProfileLoadAndSaveItemDIC(QStringLiteral("OptionsServiceTool"), QStringLiteral("RemoveOldLogEntriesDays"), text,
                                      Paths().ServiceToolSettingsFile);
    });
    connect(chkAutomatischStarten, &QCheckBox::clicked, this, [](bool on) { Setup_ServcieTool_Autostart(on); });
}

// The link reports to the tool's log and asks the options page's switches.
void frmServiceTool::connectLink()
{
    m_link->LogServiceTool = [this](const QString& m) { LogServiceTool(m); };
    m_link->LogServiceMessage = [this](const QString& m) { LogServiceMessage(m); };
    // The boxes are read at each call, so a change on the options page applies to the next notice
    // without being saved first. ShowNotifications is the tray menu's overall switch.
    m_link->NoticeSwitches = [this] {
        return ServiceNoticeSwitches{ShowNotifications, chkShowPopUpMessageTaskStart->isChecked(),
                                     chkShowPopUpMessageTaskEnde->isChecked(), chkShowPopUpMessageTaskError->isChecked()};
    };
    m_link->ShowNotice = [this](const QString& title, const QString& text, int icon) {
        // The tray icon is visible only while the window is minimised to it, so no notices appear
        // while the window itself can be seen.
        if (m_tray && m_tray->isVisible())
            m_tray->showMessage(title.size() >= 64 ? title.left(60) + QStringLiteral("...") : title,
                                text.size() > 254 ? text.left(251) + QStringLiteral("...") : text,
                                icon == 3 ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
    };
    connect(m_link, &ServiceToolLink::DisplayChanged, this, &frmServiceTool::applyLinkDisplay);
}

// Builds the toolbar and both context menus. The ids given here are the cases of cbrMain_Execute,
// and ids 8, 9 and 10 are also used by Show_Window to mark the current page, so a changed id must
// be changed there too.
void frmServiceTool::Init_ToolbarMain()
{
    CommandBar* bar = cbrMain->Add(QStringLiteral("Standard"), 0);
    // Fixes the arguments that are the same for every entry, leaving only those that differ to the
    // calls below.
    const auto add = [](CommandBar* on, int type, int id, const QString& caption, int icon, bool group,
                        const QString& tip = {}) {
        return AddControl(on, type, id, caption, icon, group, tip, 0, QStringLiteral("Controls"), true, 0, QString(), true,
                          true, false, false, QString(), false, false);
    };
    add(bar, xtpControlButton, 9, TL(2688, QStringLiteral("Status")), 9, false, TL(5639, QStringLiteral("Dienststatus anzeigen")));
    add(bar, xtpControlButton, 8, TL(2687, QStringLiteral("Setup")), 10, true,
        TL(5499, QStringLiteral("Scheduler als Dienst (systemd-Benutzerunit) installieren")));
    add(bar, xtpControlButton, 10, TL(92, QStringLiteral("Optionen")), 8, true);
    CommandBarControl* window = add(bar, xtpControlSplitButtonPopup, 11, TL(6160, QStringLiteral("Fenster")), 23, false,
                                    TL(6161, QStringLiteral("Fensterposition festlegen")));
    if (CommandBar* list = window->CommandBarPopup()) {
        const char* docks[] = {"Fenster links andocken", "Fenster rechts andocken", "Fenster oben andocken",
                               "Fenster unten andocken", "Fenster oben links andocken", "Fenster oben rechts andocken",
                               "Fenster unten links andocken", "Fenster unten rechts andocken"};
        // One counter yields three numbers: i = 4 gives id 604, text id 6166 and icon 54. The
        // separator before it divides the four sides from the four corners, and cbrMain_Execute
        // turns the id back into 4.
        for (int i = 0; i < 8; ++i)
            add(list, xtpControlButton, 600 + i, TL(6162 + i, QString::fromUtf8(docks[i])), 50 + i, i == 4);
    }
    add(bar, xtpControlButton, 1, QStringLiteral("Service Tool"), 6, true,
        TL(2690, QStringLiteral("Protokoll des Service Tools anzeigen")));
    add(bar, xtpControlButton, 7, TL(90, QStringLiteral("Dienst")), 7, false,
        TL(2691, QStringLiteral("Protokoll des Scheduler-Dienstes anzeigen")));
    add(bar, xtpControlButton, 2, QStringLiteral("Dorader"), 1, true, TL(2933, QStringLiteral("Dorader starten")));
    add(bar, xtpControlButton, 3, QStringLiteral("Scheduler"), 2, false, TL(5644, QStringLiteral("Dorader Scheduler starten")));
    add(bar, xtpControlButton, 4, TL(98, QStringLiteral("Hilfe")), 3, true);
    add(bar, xtpControlButton, 5, TL(109, QStringLiteral("Info")), 4, false);
    add(bar, xtpControlButton, 6, TL(71, QStringLiteral("Beenden")), 5, true);

    CommandBar* tray = cbrMain->AddContextMenu(1000, QStringLiteral("Windows-Benachrichtigungsbereich"));
    add(tray, xtpControlButton, 1004, TL(1165, QStringLiteral("Dienst starten")), 12, false);
    add(tray, xtpControlButton, 1005, TL(1164, QStringLiteral("Dienst beenden")), 13, false);
    add(tray, xtpControlButton, 1001, TL(5503, QStringLiteral("Fenster wiederherstellen")), 11, true);
    // The entry starts checked to agree with ShowNotifications, which Form_Load sets to true after
    // building the menus.
    add(tray, xtpControlButton, 1002, TL(693, QStringLiteral("Benachrichtigungen anzeigen")), 9999, true)->SetChecked(true);
    add(tray, xtpControlButton, 1003, TL(1255, QStringLiteral("Service Tool beenden")), 5, true);
    CommandBar* logMenu = cbrMain->AddContextMenu(2000, QStringLiteral("Log"));
    add(logMenu, xtpControlButton, 2001, TL(139, QStringLiteral("Kopieren")), 9999, false);
}

// Returns false when the window is not to be shown: after a silent installation, whose outcome is
// in m_installFailed, or after a refused password. An exception is reported and the result is
// still true, but m_loaded then stays false, so closing saves nothing.
bool frmServiceTool::Form_Load()
{
    try {
        // The lists first: whatever the load logs from here on is shown.
        Init_LogWindows();
        ProgramLogHooks().ServiceToolLog = [this](const QString& m) { LogServiceTool(m); };
        setWindowTitle(Globals().AppTitle);
        for (QString& text : ServiceStateTexts)
            text = QString();
        // These positions are the numbers setStateLabel takes, not the service's own status codes.
        // Entry 5 is not a service state; the link shows it when no task runs.
        ServiceStateTexts[0] = TL(1201, QStringLiteral("Der Dienst ist nicht installiert"));
        ServiceStateTexts[1] = TL(1202, QStringLiteral("Der Dienst ist nicht gestartet"));
        ServiceStateTexts[2] = TL(1203, QStringLiteral("Der Dienst ist gestartet"));
        ServiceStateTexts[3] = TL(1204, QStringLiteral("Der Dienst ist angehalten"));
        ServiceStateTexts[4] = TL(4110, QStringLiteral("Der Dienst wird gestartet..."));
        ServiceStateTexts[5] = TL(5638, QStringLiteral("Es ist kein Task gestartet"));
        ServiceStateTexts[6] = TL(8603, QStringLiteral("nicht verfügbar: die Dienstverwaltung der Sitzung (systemd "
                                                       "--user) ist nicht erreichbar"));
        m_link->NoTaskText = ServiceStateTexts[5];
        StartTypeIndex = 0;
        // A silent installation ends here, before the link, the options, the tray icon and the
        // timer are set up. It needs only the log lists, the hook and the texts prepared above.
        if (m_silentInstall) {
            const CommandLineOptions& o = CommandLine();
            // The password of the command line is taken and never used.
            m_installFailed = !InstallSchedulerService(o.ServiceLogonMode, o.ServiceStartType, o.ServiceUser);
            return false;
        }
        OptionenLaden(false);
        m_link->Init_Winsock();
        // A remote port of 0 counts as none, and the stored setting is shown instead.
        txtPort->setText(m_link->RemotePort() ? QString::number(m_link->RemotePort()) : ServicePortSetting());
        cboStarttyp->setCurrentIndex(0);
        // Shows the link's present display once by hand instead of waiting for its next change
        // signal.
        applyLinkDisplay();
        ServiceToolOptions_Load();
        if (Options().ThemeDarkMode) {
            Init_DarkModeColors();
            SetWindowThemeDarkTheme(this);
            for (QTreeWidget* list : lvwLog) {
                SetControlBackColor(list, DarkModeColors().DarkBackColor);
                SetControlForeColor(list, DarkModeColors().DarkTextColor);
            }
        }
        // Without a PasswordCheck the load simply goes on. A refusal returns while m_loaded is
        // still false, and this is what keeps Form_QueryUnload from saving or logging.
        if (PasswordCheck && !PasswordCheck(6))
            return false; // nothing saved or logged
        // The design tags name the text ids of the captions, so the window
        // is translated (and in dark mode themed) the way every window is.
        const std::pair<QWidget*, const char*> tags[] = {
            {cmdStart, "1165T-"},
            {cmdBeenden, "1164T-"},
            {chkAutomatischStarten, "1367T-"},
            {chkFensterpositionSpeichern, "677T-"},
            {chkTaskleiste, "673T-"},
            {chkShowPopUpMessageTaskStart, "4096T-"},
            {chkShowPopUpMessageTaskError, "6170T-"},
            {chkShowPopUpMessageTaskEnde, "3804T-"},
            {chkProtokollfensterMaxZeilen, "1868T-"},
            {chkOptProtokollEintraegeLoeschen, "2805T-"},
        };
        // The tags have to be in place before TranslateAllObjects walks the window, since it finds
        // the text ids through them.
        for (const auto& [control, tag] : tags)
            control->setProperty("Tag", QString::fromLatin1(tag));
        TranslateAllObjects(this, Options().ThemeDarkMode);
        // The toolbar fetches its own translated captions. It must exist before the tray icon,
        // which takes over context menu 1000, and before Show_Window, which looks for the page
        // buttons.
        Init_ToolbarMain();
        // The icon is created but not shown; changeEvent shows it when the window is minimised and
        // the option is set.
        m_tray = new QSystemTrayIcon(picTaskbar[0], this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick)
                cbrMain_Execute(1001);
        });
        if (CommandBar* menu = cbrMain->FindContextMenu(1000))
            m_tray->setContextMenu(menu->Menu());
        ShowNotifications = true;
        // This first query sets the buttons. The lines below read an enabled cmdInstall as "no
        // service installed", so they cannot come earlier.
        Show_Service_State();
        // The account shown comes from the unit and the user's linger state.
        if (cmdInstall->isEnabled() || !OwnUserLingers()) {
            OptAccount[0]->setChecked(true);
            OptAccount_Click(0);
        } else {
            txtBenutzername->setCurrentText(OwnAccountName());
            OptAccount[1]->setChecked(true);
            OptAccount_Click(1);
        }
        // Without an installed service the window opens on Setup, otherwise on Status.
        Show_Window(cmdInstall->isEnabled() ? 0 : 1);
        const QString& own = Paths().ServiceToolSettingsFile;
        // The tool's own settings file is used only once it holds a placement for this window;
        // until then the position comes from the program's common settings file.
        const QString placement =
            ProfileGetItemWide(QStringLiteral("WindowPos"), QStringLiteral("frmServiceTool_Init"), QString(), own).isEmpty()
                ? Paths().SettingsFile
                : own;
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, false, placement);
        LogServiceTool(TL(146, QStringLiteral("%1 gestartet."), Globals().AppTitle));
        // The upkeep takes its switch and its number of days from the controls, so it follows
        // ServiceToolOptions_Load.
        ServiceToolLogUpkeep(chkOptProtokollEintraegeLoeschen->isChecked(), txtTageProtokollLoeschen->value(),
                             [this](const QString& m) { LogServiceTool(m); });
        // Set last on purpose: from here on the spin box may write its setting and closing may
        // save the options, which would store incomplete values earlier.
        m_loaded = true;
        Timer1->start();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kWindow, 0, AppErrorFromException(e, QStringLiteral("Form_Load")));
    }
    return true;
}

// Page 0 is Setup, 1 Status and 2 Optionen; other numbers are ignored. The list and the check
// marks of the toolbar buttons change along with the page, and the options page shows no list at
// all.
void frmServiceTool::Show_Window(int page)
{
    if (page < 0 || page > 2)
        return;
    pages->setCurrentIndex(page);
    lvwLog[0]->setVisible(page == 0);
    lvwLog[1]->setVisible(page == 1);
    for (int id : {8, 9, 10})
        if (CommandBarControl* c = cbrMain->FindControl(id))
            c->SetChecked((id == 8 && page == 0) || (id == 9 && page == 1) || (id == 10 && page == 2));
}

int frmServiceTool::CurrentPage() const { return pages->currentIndex(); }

void frmServiceTool::Init_LogWindows()
{
    for (QTreeWidget* list : lvwLog)
        list->clear();
}

// Appends one row to list 0 if own is true, otherwise to list 1. It writes nothing to a file; that
// is up to the caller.
void frmServiceTool::ShowMessageAtLogWindow(const QString& time, const QString& message, bool own)
{
    QTreeWidget* list = lvwLog[own ? 0 : 1];
    // Painting is suspended while a row goes, a row comes and the column changes its width, so the
    // user sees one change instead of three.
    list->setUpdatesEnabled(false);
    // One old row goes for each new one, so a full list keeps its length: with a limit of 100 and
    // 100 rows the oldest is deleted and the count is 100 again. takeTopLevelItem hands the row
    // over, hence the delete; for an empty list it returns null, which delete accepts.
    if (chkProtokollfensterMaxZeilen->isChecked() && list->topLevelItemCount() >= txtProtokollfensterMaxZeilen->value())
        delete list->takeTopLevelItem(0);
    // Passing the list as parent appends the row and makes the list its owner.
    auto* row = new QTreeWidgetItem(list, {time, message});
    // Messages of 100 characters or more may not fit into the column, so they can also be read as
    // a tooltip.
    if (message.size() >= 100)
        row->setToolTip(1, message);
    list->scrollToItem(row);
    list->resizeColumnToContents(0);
    list->setUpdatesEnabled(true);
}

void frmServiceTool::LogServiceTool(const QString& message)
{
    // The tool's own lines are shown with both pages: the Status page's
    // buttons and the link report there too.
    const auto show = [this](const QString& stamp, const QString& text) {
        ShowMessageAtLogWindow(stamp, text, true);
        ShowMessageAtLogWindow(stamp, text, false);
    };
    // A single stamp is used for both lists and the file, so an entry can be matched between them.
    const QString stamp = NowTimeStamp();
    show(stamp, message);
    // A write error is only shown, not logged through this method again; otherwise a file that
    // cannot be written would lead to endless calls.
    const QString error = WriteServiceToolLine(stamp, message);
    if (!error.isEmpty())
        show(NowTimeStamp(), error);
}

// Shows a line of the service in the Status list only and does not write it to the tool's log
// file. The current time and the whole line are the defaults, which SplitServiceLogLine can
// replace with the line's own parts.
void frmServiceTool::LogServiceMessage(const QString& line)
{
    QString time = NowTimeStamp();
    QString message = line;
    SplitServiceLogLine(line, &time, &message);
    ShowMessageAtLogWindow(time, message, false);
}

void frmServiceTool::LogCopyToClipboard(int index) { copyRows(index, QStringLiteral(" ")); }

// Copies the selected rows of one list, joining time and text with the separator. If nothing is
// selected, the clipboard keeps its content.
void frmServiceTool::copyRows(int index, const QString& separator)
{
    if (index < 0 || index > 1)
        return;
    QStringList lines;
    // Goes through all rows instead of asking for the selection, so that the lines come out in the
    // order of the log, whatever order they were clicked in.
    for (int i = 0; i < lvwLog[index]->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwLog[index]->topLevelItem(i);
        if (row->isSelected())
            lines << row->text(0) + separator + row->text(1);
    }
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

// Takes a position in ServiceStateTexts and one of the colour constants, and shows both in the
// Status page's label.
void frmServiceTool::setStateLabel(int text, long color)
{
    const QString state = ServiceStateTexts[text];
    // The call comes every second, so an unchanged text ends it early. Comparing the text is
    // enough, because each text is used with one fixed colour: 1 and 6 with red, 2 with blue, 0, 3
    // and 4 with plain.
    if (m_stateTag == state)
        return;
    // The remembered text is also the tray icon's tooltip, so trayPicture has to be called after
    // this method.
    m_stateTag = state;
    lblDienststatus->setText(TL(2689, QStringLiteral("Status: %1"), state));
    long c = color;
    // In dark mode the given colour only selects a theme colour; whatever is neither red nor blue
    // becomes the normal dark text colour.
    if (Options().ThemeDarkMode)
        c = color == kRed    ? DarkModeColors().DarkErrorTextColor
            : color == kBlue ? DarkModeColors().DarkHighlightColor
                             : DarkModeColors().DarkTextColor;
    QPalette p = lblDienststatus->palette();
    p.setColor(QPalette::WindowText, ColorFromWin(c));
    lblDienststatus->setPalette(p);
}

// A number outside 0 to 5 becomes 0, which keeps the array access in range. The number is kept
// even while there is no tray icon.
void frmServiceTool::trayPicture(int picture)
{
    m_trayPicture = picture >= 0 && picture < 6 ? picture : 0;
    if (!m_tray)
        return;
    m_tray->setToolTip(m_stateTag);
    m_tray->setIcon(picTaskbar[m_trayPicture]);
}

// Queries the service and brings buttons, label, tray picture and start type into line with the
// answer. There are three cases: the query failed, no service is installed, or a service exists
// and its status decides. Other handlers rely on the resulting button states, so a change here
// alters what they permit.
void frmServiceTool::Show_Service_State()
{
    try {
        // An empty text means the query worked; m_service is then empty if no service is
        // installed.
        const QString error = GetTimerServiceStatus(m_service);
        // Asked every second: the same fault is logged once.
        if (error != m_stateError && !error.isEmpty())
            LogServiceTool(error);
        // Stored even when empty, so a fault that returns after a good query is logged again.
        m_stateError = error;
        if (!error.isEmpty()) {
            // With the state unknown, none of the four operations can be offered.
            for (QWidget* w : std::initializer_list<QWidget*>{cmdStart, cmdBeenden, cmdInstall, cmdUninstall})
                w->setEnabled(false);
            setStateLabel(6, kRed);
            trayPicture(0);
            m_link->ShowNoTask();
        } else if (!m_service) {
            cmdStart->setEnabled(false);
            cmdBeenden->setEnabled(false);
            setStateLabel(0, kPlain);
            cmdInstall->setEnabled(true);
            cmdUninstall->setEnabled(false);
            trayPicture(0);
            m_link->ShowNoTask();
        } else {
            cmdInstall->setEnabled(false);
            // Off by default and switched on again only for a stopped service, so a running one
            // has to be stopped before it can be removed.
            cmdUninstall->setEnabled(false);
            int picture = 0;
            switch (m_service->CurrentStatus) {
            case kServiceStopped:
                setStateLabel(1, kRed);
                cmdStart->setEnabled(true);
                // cmdBeenden still carries the state of the previous round. If it is enabled, the
                // service has just stopped, and the link is closed once at this change rather than
                // every second. The test must come before the next line disables the button.
                if (cmdBeenden->isEnabled())
                    m_link->ClientClose();
                cmdBeenden->setEnabled(false);
                m_link->ShowNoTask();
                cmdUninstall->setEnabled(true);
                picture = 3;
                break;
            case kServiceStartPending:
                setStateLabel(4, kPlain);
                cmdStart->setEnabled(false);
                cmdBeenden->setEnabled(false);
                picture = 4;
                break;
            case kServiceRunning:
                setStateLabel(2, kBlue);
                cmdStart->setEnabled(false);
                cmdBeenden->setEnabled(true);
                // An enabled cmdTaskBeenden means that the link reports a task that can be
                // aborted, which selects the picture with the play mark.
                picture = cmdTaskBeenden->isEnabled() ? 5 : 1;
                break;
            case kServicePaused:
                setStateLabel(3, kPlain);
                cmdStart->setEnabled(false);
                cmdBeenden->setEnabled(true);
                picture = 2;
                break;
            // Any other status leaves the label and the start and stop buttons as they were in the
            // last round and shows picture 0.
            default:
                break;
            }
            trayPicture(picture);
            const int type = int(m_service->StartType);
            // The service's start types 2, 3 and 4 are the box's entries 0, 1 and 2. With
            // StartTypeIndex 0 and a reported type of 3, 3 differs from 2, so the box moves to
            // entry 1. The comparison uses the last known index, so the box is not set again every
            // second.
            if (type != StartTypeIndex + 2) {
                if (type >= 2 && type <= 4)
                    cboStarttyp->setCurrentIndex(type - 2);
                StartTypeIndex = cboStarttyp->currentIndex();
            }
        }
        // The account can be chosen only before installation, so its controls are locked while a
        // service exists.
        const bool absent = !m_service;
        OptAccount[0]->setEnabled(absent);
        OptAccount[1]->setEnabled(absent);
        // With the system account chosen the user fields are left alone; OptAccount_Click has
        // already disabled them.
        if (OptAccount[1]->isChecked())
            for (QWidget* w : std::initializer_list<QWidget*>{txtBenutzername, txtKennwort, cmdShowPassword})
                w->setEnabled(absent);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Show_Service_State"), kWindow, 0,
                         AppErrorFromException(e, QStringLiteral("Show_Service_State")));
    }
}

// Refreshes the state first, because the test below reads its result: an enabled cmdStart means
// stopped and an enabled cmdInstall means not installed. In those cases, and after a failed query,
// the link has nothing to talk to and its upkeep is skipped.
void frmServiceTool::Timer1_Timer()
{
    Show_Service_State();
    if (cmdStart->isEnabled() || cmdInstall->isEnabled() || !m_stateError.isEmpty())
        return;
    m_link->Upkeep();
}

void frmServiceTool::applyLinkDisplay()
{
    const ServiceLinkDisplay& d = m_link->Display();
    lblCommPort->setText(d.PortLabel);
    lblCommState->setText(d.StateLabel);
    lblTaskname->setText(d.TaskName);
    // Show_Service_State reads this button on its next round to choose between pictures 1 and 5.
    cmdTaskBeenden->setEnabled(d.AbortEnabled);
    // A negative number means that the link has no picture of its own to show, and the current one
    // stays.
    if (d.TrayPicture >= 0)
        trayPicture(d.TrayPicture);
}

// Returns the user's answer, or NotShown if no box was opened, so a caller must not take every
// result for a button that was pressed.
int frmServiceTool::showBox(const QString& text, int style)
{
    // A silent installation on a platform nobody sees (no display) has
    // nobody to close a box: the text, already in the tool's log, goes to
    // the terminal, and nothing waits.
    if (m_silentInstall && !ScreenVisible()) {
        QTextStream(stderr) << text << Qt::endl;
        return MsgBoxResult::NotShown;
    }
    return MsgBoxW(text, style, {.Title = windowTitle(), .Topmost = true, .Owner = this});
}

// Creates the service and, for accountType 1 (a user's account), also grants the logon right. The
// result tells only whether the service was created: if the right cannot be set, this is reported
// and the method still returns true. Form_Load calls it for the silent installation,
// cmdInstall_Click for the window.
bool frmServiceTool::InstallSchedulerService(int accountType, int startTypeIndex, const QString& userName)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Gives the wait cursor and pending painting a chance before the call below blocks.
        QCoreApplication::processEvents();
        const QString error = CreateDoraderService(accountType, startTypeIndex, userName);
        if (!error.isEmpty()) {
            const QString failed = TL(1194, QStringLiteral("Beim Installieren des Dienstes ist ein Fehler aufgetreten:"));
            LogServiceTool(failed + u' ' + error);
            // Override cursors are stacked, so every way out needs its own restore. Here it comes
            // before the box, which would otherwise appear under a wait cursor.
            QApplication::restoreOverrideCursor();
            showBox(failed + kBreak2 + error, MsgBoxStyle::Exclamation);
            return false;
        }
        LogServiceTool(TL(1193, QStringLiteral("Der Scheduler wurde erfolgreich als Dienst installiert.")));
        if (accountType == 1) {
            // Removes the prefix that stands for the local machine: " .\anna " is trimmed to
            // ".\anna" and becomes "anna".
            const QString name = userName.trimmed().startsWith(QLatin1String(".\\")) ? userName.trimmed().mid(2)
                                                                                    : userName.trimmed();
            const QString right = AddLogonAsServiceRight(name);
            if (!right.isEmpty()) {
                const QString text = TL(1732,
                                        QStringLiteral("Das erforderliche Benutzerrecht 'Anmelden als Dienst' konnte für "
                                                       "Benutzer '%1' nicht festgelegt werden: %2"),
                                        name, right);
                LogServiceTool(text);
                // A silent installation goes on with the log entry alone, as the service itself is
                // already installed.
                if (!m_silentInstall)
                    showBox(text, MsgBoxStyle::Exclamation);
            } else {
                LogServiceTool(TL(3952, QStringLiteral("Das Benutzerrecht 'Anmelden als Dienst' wurde für Benutzer '%1' festgelegt."),
                                  name));
            }
        }
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Fehlerbehandlung(QStringLiteral("InstallSchedulerService"), kWindow, 0,
                         AppErrorFromException(e, QStringLiteral("InstallSchedulerService")), {QString::number(accountType),
                                                                                                QString::number(startTypeIndex), userName});
    }
    return false;
}

void frmServiceTool::cmdInstall_Click()
{
    // A user account needs a name; blanks alone count as empty.
    if (OptAccount[1]->isChecked() && txtBenutzername->currentText().trimmed().isEmpty()) {
        showBox(TL(1191, QStringLiteral("Geben Sie bitte ein Benutzerkonto an.")), MsgBoxStyle::Information);
        return;
    }
    int accountType = 1;
    if (OptAccount[0]->isChecked()) {
        accountType = 0;
        if (showBox(TL(1924, QStringLiteral("Wenn Sie den Dienst mit dem lokalen Systemkonto installieren, kann dieser nicht "
                                            "auf Netzwerkressourcen zugreifen.")),
                    MsgBoxStyle::OkCancel | MsgBoxStyle::Information)
            == 2)
            return;
    }
    // The result is not needed here, since the method has already logged and shown its outcome.
    InstallSchedulerService(accountType, cboStarttyp->currentIndex(),
                            accountType == 1 ? txtBenutzername->currentText().trimmed() : QString());
    // Refreshes at once, so the buttons do not offer the old choice until the next tick.
    Show_Service_State();
}

void frmServiceTool::cmdUninstall_Click()
{
    // An empty text means success. The state is queried again in both cases, because even a failed
    // attempt may have changed something.
    const QString error = DeleteDoraderService();
    if (!error.isEmpty()) {
        const QString failed = TL(1196, QStringLiteral("Beim Deinstallieren des Dienstes ist ein Fehler aufgetreten:"));
        LogServiceTool(failed + u' ' + error);
        showBox(failed + kBreak2 + error, MsgBoxStyle::Exclamation);
    } else {
        LogServiceTool(TL(1195, QStringLiteral("Der Dienst wurde erfolgreich deinstalliert.")));
    }
    Show_Service_State();
}

void frmServiceTool::cmdStart_Click()
{
    // The tray menu also calls this method, and its entries are refreshed only when the window's
    // state changes. The button, updated every second, therefore has the last word.
    if (!cmdStart->isEnabled())
        return;
    // If any process holds this mutex, a scheduler is already active, and the service is not
    // started beside it; the user is asked to deactivate that one first.
    if (NamedMutex::IsHeldByAnyone(ProgramMutexFolder(), QStringLiteral("Global\\DoraderSchedulerStart4"))) {
        showBox(TL(1197, QStringLiteral("Deaktivieren Sie den Scheduler, damit der Dienst gestartet werden kann.")),
                MsgBoxStyle::Information);
        return;
    }
    controlService(StartDoraderService, TL(3287, QStringLiteral("Beim Starten des Dienstes ist ein Fehler aufgetreten:")),
                   TL(1253, QStringLiteral("Der Dienst wurde vom Anwender gestartet.")));
}

void frmServiceTool::cmdBeenden_Click()
{
    // The same check as in cmdStart_Click, needed because the tray menu's entry 1005 ends up here
    // too.
    if (!cmdBeenden->isEnabled())
        return;
    controlService(StopDoraderService, TL(3286, QStringLiteral("Beim Beenden des Dienstes ist ein Fehler aufgetreten:")),
                   TL(1252, QStringLiteral("Der Dienst wurde vom Anwender beendet.")));
}

// Shared path for starting and stopping: the operation returns an empty text on success, otherwise
// the reason. The buttons are not touched here; the next tick shows the new state.
void frmServiceTool::controlService(QString (*operation)(), const QString& failedText, const QString& doneText)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    const QString error = operation();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        LogServiceTool(failedText + u' ' + error);
        showBox(failedText + kBreak2 + error, MsgBoxStyle::Exclamation);
    } else {
        LogServiceTool(doneText);
    }
    QCoreApplication::processEvents();
}

void frmServiceTool::cboStarttyp_Click()
{
    // cmdUninstall is enabled only for an installed, stopped service, and only that one is changed
    // here. Without a service the choice stays in the box until cmdInstall_Click reads it.
    if (!cmdUninstall->isEnabled() || cboStarttyp->currentIndex() == StartTypeIndex)
        return;
    const QString error = ChangeDoraderServiceStartType(cboStarttyp->currentIndex());
    if (!error.isEmpty())
        showBox(QStringLiteral("ChangeServiceConfig: ") + error, MsgBoxStyle::Critical);
    // Also set after a failure, which lets the next tick correct the box. If the type stays 2
    // although entry 1 was chosen, 2 differs from 1 + 2, and Show_Service_State returns to entry
    // 0.
    StartTypeIndex = cboStarttyp->currentIndex();
}

void frmServiceTool::OptAccount_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{txtBenutzername, txtKennwort, cmdShowPassword})
        w->setEnabled(index == 1);
}

void frmServiceTool::cmdPortSaveAndTest_Click()
{
    // Switched off first; changing the text in the port field works the state out again through
    // textChanged.
    cmdPortSaveAndTest->setEnabled(false);
    const quint16 saved = ServicePortFromSetting(ServicePortSetting());
    // An unchanged port needs no new connection. A stored value of 0 does not count as unchanged,
    // so the port is then saved and the link set up.
    if (ServicePortFromSetting(txtPort->text()) == saved && saved)
        return;
    // The order matters: the old connection is closed, the port is stored, and the link is set up
    // afterwards, as Init_Winsock is not handed the port itself. The field shows what
    // SaveServicePort returned, which may differ from what was typed.
    m_link->ClientClose();
    txtPort->setText(SaveServicePort(txtPort->text()));
    m_link->Init_Winsock();
    applyLinkDisplay();
}

void frmServiceTool::ServiceToolOptions_Load()
{
    // Must run before m_loaded is set, since filling the spin box for the days would otherwise
    // write the setting back.
    const ServiceToolOptionValues v = LoadServiceToolOptionValues();
    chkAutomatischStarten->setChecked(v.StartAtLogin);
    chkFensterpositionSpeichern->setChecked(v.SaveFormPos);
    chkTaskleiste->setChecked(v.ShowAtSystray);
    chkShowPopUpMessageTaskStart->setChecked(v.ShowPopupMessagesStart);
    chkShowPopUpMessageTaskEnde->setChecked(v.ShowPopupMessagesEnd);
    chkShowPopUpMessageTaskError->setChecked(v.ShowPopupMessagesError);
    chkProtokollfensterMaxZeilen->setChecked(v.LogLimitLineCount);
    txtProtokollfensterMaxZeilen->setValue(v.LogMaxLineCount);
    chkOptProtokollEintraegeLoeschen->setChecked(v.RemoveOldLogEntries);
    txtTageProtokollLoeschen->setValue(v.RemoveOldLogEntriesDays);
    // The enabled states follow the values (the toggles above fire only on a change).
    for (QWidget* w : std::initializer_list<QWidget*>{lblNotifications, chkShowPopUpMessageTaskStart,
                                                      chkShowPopUpMessageTaskError, chkShowPopUpMessageTaskEnde})
        w->setEnabled(v.ShowAtSystray);
    txtProtokollfensterMaxZeilen->setEnabled(v.LogLimitLineCount);
    txtTageProtokollLoeschen->setEnabled(v.RemoveOldLogEntries);
}

// Collects the options from the controls and stores them, then the port. An empty result from the
// first save means success. The link is not set up anew for the port, as this runs only while the
// window closes.
void frmServiceTool::Options_Save()
{
    ServiceToolOptionValues v;
    v.StartAtLogin = chkAutomatischStarten->isChecked();
    v.SaveFormPos = chkFensterpositionSpeichern->isChecked();
    v.ShowAtSystray = chkTaskleiste->isChecked();
    v.ShowPopupMessagesStart = chkShowPopUpMessageTaskStart->isChecked();
    v.ShowPopupMessagesEnd = chkShowPopUpMessageTaskEnde->isChecked();
    v.ShowPopupMessagesError = chkShowPopUpMessageTaskError->isChecked();
    v.LogLimitLineCount = chkProtokollfensterMaxZeilen->isChecked();
    v.LogMaxLineCount = txtProtokollfensterMaxZeilen->value();
    v.RemoveOldLogEntries = chkOptProtokollEintraegeLoeschen->isChecked();
    v.RemoveOldLogEntriesDays = txtTageProtokollLoeschen->value();
    if (!SaveServiceToolOptionValues(v).isEmpty())
        return; // the port stays unsaved, as after any failed save
    txtPort->setText(SaveServicePort(txtPort->text()));
}

// Receives the commands of the toolbar, the tray menu and the log menu; a double click on the tray
// icon also arrives here, as 1001. The ids are those given in Init_ToolbarMain.
void frmServiceTool::cbrMain_Execute(int id)
{
    try {
        switch (id) {
        case 1:
            Show_LogFile(Paths().ServiceToolLogFile, false, true, this, QString());
            break;
        case 7:
            Show_LogFile(Paths().ServiceLogFile, false, true, this, QString());
            break;
        case 2:
        case 3:
            // Both commands start the same program, 3 with the switch -S for the scheduler. It is
            // started detached, so it goes on running after this window has closed.
            SystemCommandRunner().StartDetached(Paths().AppFullPath,
                                                id == 3 ? QStringList{QStringLiteral("-S")} : QStringList{}, Paths().AppFolder);
            break;
        case 4:
            ShowHelpTopic(CurrentPage() == 0   ? QStringLiteral("service-tool_setup.htm")
                          : CurrentPage() == 1 ? QStringLiteral("service-tool_status.htm")
                                               : QStringLiteral("service-tool_optionen.htm"));
            break;
        case 6:
        case 1003:
            // Goes through closeEvent, so the options are saved here just as when the window's own
            // close button is used.
            close();
            break;
        case 8:
        case 9:
        case 10:
            Show_Window(id == 8 ? 0 : id == 9 ? 1 : 2);
            break;
        case 1001:
            // Leaving the minimised state also reaches changeEvent, which hides the tray icon
            // again.
            showNormal();
            activateWindow();
            break;
        case 1002:
            if (CommandBarControl* c = cbrMain->FindControl(1002)) {
                c->SetChecked(!c->Checked());
                // The link asks for this flag through NoticeSwitches, so the new setting applies
                // to the next notice.
                ShowNotifications = c->Checked();
            }
            break;
        case 1004:
            cmdStart_Click();
            break;
        case 1005:
            cmdBeenden_Click();
            break;
        case 2001:
            if (CommandBar* menu = cbrMain->FindContextMenu(2000))
                if (CommandBarControl* c = menu->FindControl(2001))
                    LogCopyToClipboard(c->Parameter().toInt());
            break;
        default:
            if (id >= 600 && id <= 607)
                Change_Form_Position(this, id - 600);
            break;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cbrMain_Execute"), kWindow, 0,
                         AppErrorFromException(e, QStringLiteral("cbrMain_Execute")), {QString::number(id)});
    }
}

// Does the work of closing exactly once. It does nothing for a silent installation, for a window
// that never finished loading, or on a second close.
void frmServiceTool::Form_QueryUnload()
{
    if (m_silentInstall || m_closed || !m_loaded)
        return;
    m_closed = true;
    // Stopped first, so that no tick queries the service or uses the link while the window is
    // being wound up.
    Timer1->stop();
    if (m_tray)
        m_tray->hide();
    if (chkFensterpositionSpeichern->isChecked())
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().ServiceToolSettingsFile);
    Options_Save();
    LogServiceTool(TL(154, QStringLiteral("%1 wird beendet."), Globals().AppTitle));
    // Reset last, so messages logged through the hook while saving still reach the lists and the
    // file.
    ProgramLogHooks().ServiceToolLog = nullptr;
}

// Closed is sent on every close, even when Form_QueryUnload had nothing to do, so a listener is
// told in the silent and refused cases as well.
void frmServiceTool::closeEvent(QCloseEvent* event)
{
    Form_QueryUnload();
    QMainWindow::closeEvent(event);
    Q_EMIT Closed();
}

// Moves the window to the tray when it is minimised and the option is set; without the option it
// stays an ordinary minimised window. Before Form_Load has created the tray icon, changes of state
// are ignored.
void frmServiceTool::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_tray)
        return;
    if (isMinimized() && chkTaskleiste->isChecked()) {
        m_tray->show();
        // Hiding waits for the event loop, so the window does not vanish in the middle of its own
        // change of state.
        QTimer::singleShot(0, this, &QWidget::hide);
    } else if (!isMinimized()) {
        m_tray->hide();
    }
    // The tray entries take over the button states of this moment and are not updated by the
    // timer.
    if (CommandBar* menu = cbrMain->FindContextMenu(1000)) {
        if (CommandBarControl* c = menu->FindControl(1004))
            c->SetEnabled(cmdStart->isEnabled());
        if (CommandBarControl* c = menu->FindControl(1005))
            c->SetEnabled(cmdBeenden->isEnabled());
    }
}

bool frmServiceTool::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl alone with C copies a list's selected rows with " - " between
    // time and text (the menu's copy puts a blank); Ctrl+A is the list's own.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 2; ++i)
            if (watched == lvwLog[i] && key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
                copyRows(i, QStringLiteral(" - "));
                // Consumes the key; otherwise the list's own copy would replace the clipboard with
                // the text of the current cell.
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gets only the keys that the focused control did not use. F1 opens the tool's index page, while
// the toolbar's help opens the topic of the current page.
void frmServiceTool::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("service-tool_index.htm"));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmServiceTool::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window is shown again after every hide, but the activation belongs to the first time only.
    // It is put off to the event loop so that the show has been completed before the state
    // changes.
    if (!m_bActivated)
        QTimer::singleShot(0, this, &frmServiceTool::Form_Activate);
}

void frmServiceTool::Form_Activate()
{
    try {
        // Several shows can queue this call before the first one runs, so the flag is checked
        // again here.
        if (m_bActivated)
            return;
        m_bActivated = true;
        // A start at logon begins minimised, which changeEvent may turn into the tray icon. The
        // stored window state is not used then.
        if (CommandLine().StartedAtLogon) {
            if (!isMinimized())
                showMinimized();
            return;
        }
        const QString& own = Paths().ServiceToolSettingsFile;
        const QString key = QStringLiteral("frmServiceTool_WindowState");
        // The same choice of file as for the position in Form_Load, but decided by this key alone.
        const QString file =
            ProfileGetItemWide(QStringLiteral("WindowPos"), key, QString(), own).isEmpty() ? Paths().SettingsFile : own;
        // Only the value 2 maximises the window; a missing entry reads as 0 and leaves it as
        // placed.
        if (ProfileGetItemWide(QStringLiteral("WindowPos"), key, QStringLiteral("0"), file).trimmed() == u"2")
            showMaximized();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Activate"), kWindow, 0, AppErrorFromException(e, QStringLiteral("Form_Activate")));
    }
}

// Keeps the window from getting lower than kMinimumHeight, while its width stays free. Minimised,
// maximised and full-screen sizes are not corrected.
void frmServiceTool::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_resizing || isMinimized() || isMaximized() || isFullScreen())
        return;
    // The resize below can lead straight back into this method; the flag ends that inner call at
    // once.
    m_resizing = true;
    if (height() < kMinimumHeight)
        resize(width(), kMinimumHeight);
    m_resizing = false;
}
