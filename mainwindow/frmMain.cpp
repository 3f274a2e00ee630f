/*
 * Runs the program's main window: it builds the controls, switches between views, carries out
 * commands, hosts the copy runs and saves the window's state. Form_Load must come before the first
 * show; it installs the panes, builds the controls around them, then creates the bars and restores
 * settings. The first show queues Form_Activate, which sets the splitters and starts what the
 * command line asked for. Commands pass through ExecuteCommand, which refuses them while a run
 * holds the window. Closing goes from closeEvent through Form_QueryUnload, which saves the state,
 * to Form_Unload, which starts a restart or an update.
 */
#include "mainwindow/frmMain.h"
#include "tools/textviewer/frmTextEditor.h"
#include "ui/UnicodeText.h"
#include "core/SettingsRestored.h"
#include "core/RunMode.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSettings.h"
#include "tools/update/frmUpdateTool.h"
#include "tools/importexport/frmExport.h"
#include "tools/importexport/frmImport.h"
#include "tools/filelock/frmFileLock.h"
#include "tools/ziptool/frmZipTool.h"
#include "mainwindow/ProfileListPane.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/MainStartPage.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainLiveLog.h"
#include "mainwindow/LogManagerPane.h"
#include "mainwindow/LegendPane.h"
#include "mainwindow/RozodUzarPane.h"
#include "mainwindow/ReportPane.h"
#include "report/ReportInfoView.h"
#include "report/ReportLegend.h"
#include "report/ReportView.h"
#include "options/frmMainOptions.h"
#include "tools/editors/frmShortcuts.h"
#include "settings/StringCollection.h"
#include "tools/editors/frmLangManager.h"

#include "controls/ProfileListImages.h"
#include "controls/Splitter2.h"
#include "core/AppError.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "filesystem/LogTrim.h"
#include "preview/PreviewDriver.h"
#include "preview/PreviewReadAhead.h"
#include "preview/ProgressPanel.h"
#include "platform/CommandRunner.h"
#include "settings/Language.h"
#include "system/MainInit.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/LogArchive.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/Sound.h"
#include "tools/benchmark/frmBechnmark.h"
#include "system/AppTitle.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/AppIcon.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTreeWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kForm = QStringLiteral("frmMain");

// Twips of the window's designed sizes, 15 to the pixel.
constexpr int kTwipsPerPixel = 15;

// The after-run controls of the progress panel, as the runs read them.
class PanelAfterRun : public AfterRunControls {
public:
    // The adapter keeps a plain pointer and owns nothing, so it must not be used after the panel
    // is gone. Its state lives entirely in the panel's controls; a run reads what the user has
    // ticked at the moment of the call.
    explicit PanelAfterRun(ProgressPanel* panel) : m_panel(panel) {}
    bool ActionChecked() const override { return m_panel->chkPCausschalten->isChecked(); }
    void SetActionChecked(bool checked) override { m_panel->chkPCausschalten->setChecked(checked); }
    // The action code is the row number of the list, so the order in which the panel fills the
    // list defines the codes. With nothing selected the combo box returns -1.
    int Action() const override { return m_panel->cboComputerBeenden->currentIndex(); }
    void SetAction(int code) override { m_panel->cboComputerBeenden->setCurrentIndex(code); }
    bool ForceChecked() const override { return m_panel->chkPCausschaltenErzwingen->isChecked(); }
    void SetForceChecked(bool checked) override { m_panel->chkPCausschaltenErzwingen->setChecked(checked); }
    bool SkipOnErrorsChecked() const override { return m_panel->chkPCausschaltenFehler->isChecked(); }
    void SetSkipOnErrorsChecked(bool checked) override { m_panel->chkPCausschaltenFehler->setChecked(checked); }
    bool PreviewChecked() const override { return m_panel->chkKopiervorschauErstellen->isChecked(); }
    void SetPreviewVisible(bool visible) override { m_panel->chkKopiervorschauErstellen->setVisible(visible); }

private:
    ProgressPanel* m_panel;
};

// Makes a hidden, named frame for a slot without a pane. BuildControls uses it so that each slot
// has a widget and the view switching can hide and show slots without testing for null.
QWidget* emptyPane(QWidget* parent, const QString& name)
{
    auto* w = new QFrame(parent);
    w->setObjectName(name);
    w->hide();
    return w;
}

// The common end of the catch blocks below: it turns the exception into an AppError and reports it
// under the procedure's name. The name is read as UTF-8 because some of the names contain umlauts,
// as in "Init_NeueVersionPrüfen".
void trap(const char* procedure, const std::exception& e)
{
    Fehlerbehandlung(QString::fromUtf8(procedure), kForm, 0, AppErrorFromException(e, QString::fromUtf8(procedure)));
}

} // namespace

// Returns the one clock of the process by reference, so a caller can assign its own time source.
// It starts empty, and now() then takes the system time. The daily log trimming and the update
// check both ask now(), so one assignment moves both.
MainWindowClock& MainWindowNow()
{
    static MainWindowClock clock;
    return clock;
}

static QDateTime now()
{
    const MainWindowClock& clock = MainWindowNow();
    return clock ? clock() : QDateTime::currentDateTime();
}

// Sets the name, the size and the start request but builds no controls; those exist from Form_Load
// on. The size works out as 15,060 / 15 = 1004 by 10,830 / 15 = 722 pixels.
frmMain::frmMain(const MainWindowStart& start, QWidget* parent) : QMainWindow(parent), m_start(start)
{
    setObjectName(kForm);
    // Closing must not delete the object: closeEvent still emits Closed after its own work, and
    // ExitCode reads members of the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The designed size: 15,060 x 10,830 twips.
    resize(15060 / kTwipsPerPixel, 10830 / kTwipsPerPixel);
}

frmMain::~frmMain()
{
    // Another window may have registered itself as run host in the meantime, so the entry is
    // cleared only when it still names this one. Left in place, it would point to a destroyed
    // window.
    if (RunHostForm() == this)
        SetRunHostForm(nullptr);
}

// Takes ownership of the pane; a pane already in the slot is destroyed at once. It has to happen
// before BuildControls, which takes the pane's widget or puts an empty frame in its place and does
// not look again.
void frmMain::InstallPane(PaneSlot slot, std::unique_ptr<MainWindowPane> pane)
{
    m_panes[int(slot)] = std::move(pane);
}

// Busy means either a run in the process or this window's own lock. The leading "::" is needed:
// without it the method would call itself without end.
bool frmMain::RunInProgress() const { return ::RunInProgress() || m_lock.Locked(); }

// The parts every main window has: the command set with its tray and
// shortcuts, the live log, the log manager and the RozodUzar pane. A slot a
// caller filled and a call a test put in place stay as they are.
void frmMain::InstallStandardParts()
{
    // The install functions write into a local table first. From it just the entries still empty
    // in the shared table are taken, which is how calls already set survive. The shared table is
    // not tied to one window; its calls receive the window as an argument.
    MainWindowCallTable parts;
    InstallMainCommandCalls(parts);
    InstallLiveLogCalls(parts);
    MainWindowCallTable& calls = MainWindowCallsTable();
    auto take = [](auto& entry, const auto& part) {
        if (!entry)
            entry = part;
    };
    take(calls.BuildMainCommands, parts.BuildMainCommands);
    take(calls.LoadShortcuts, parts.LoadShortcuts);
    take(calls.WindowStateChanged, parts.WindowStateChanged);
    take(calls.TrayAnimation, parts.TrayAnimation);
    take(calls.TrayToolTip, parts.TrayToolTip);
    take(calls.FormUnload, parts.FormUnload);
    take(calls.AddLiveLogRow, parts.AddLiveLogRow);
    take(calls.LiveLogEnabled, parts.LiveLogEnabled);
    take(calls.RestoreMaximisedLiveLog, parts.RestoreMaximisedLiveLog);
    if (!Pane(PaneSlot::LiveLog))
        InstallPane(PaneSlot::LiveLog, std::make_unique<MainLiveLog>(*this));
    if (!Pane(PaneSlot::LogManager))
        InstallLogManagerPane(*this);
    if (!Pane(PaneSlot::Report))
        InstallReportPane(*this);
    if (!Pane(PaneSlot::RozodUzar))
        InstallRozodUzarPane(*this);
    if (!Pane(PaneSlot::ProfileList))
        InstallProfileListPane(*this);
    if (!Pane(PaneSlot::Legend))
        InstallLegendPane(*this);
}

void frmMain::Init_Menu_Toolbar_Profilliste()
{
    if (ProfileListPane* pane = ProfileListPaneOf(*this))
        pane->Init_Menu_Toolbar_Profilliste(nullptr);
}

bool frmMain::Show_ProfilEditor(const QString& caption) { return MainWindowCalls().OpenProfileEditor(*this, caption); }

int frmMain::ExitCode() const
{
    // The order of the tests is the order of importance: a code set explicitly, such as the failed
    // start, wins over missing profiles, and these win over the result of the last run. A
    // command-line run that found two of three profiles and copied them without error therefore
    // still ends with RunReportedErrors.
    if (m_exitCode != 0)
        return m_exitCode;
    // A run the command line asked for that found none of its profiles, or
    // not all of them, is no success.
    if (m_start.Run.LookUpProfiles && m_start.Run.Profiles.isEmpty())
        return ::ExitCode::NoProfileFound;
    if (m_start.Run.ProfilesMissing)
        return ::ExitCode::RunReportedErrors;
    return m_runs.LastRunHadErrors ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Building the window

void frmMain::BuildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("picMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);

    splMain = new Splitter2(central);
    splMain->setObjectName(QStringLiteral("splMain"));
    layout->addWidget(splMain);
    splTop = new Splitter2(central);
    splTop->setObjectName(QStringLiteral("splTop"));

    // The slots: a pane's widget or an empty stand-in of the same name.
    static const char* const slotNames[PaneSlotCount] = {"picProfilliste", "picLegende", "picMainWindow",
                                                         "picRozodUzar", "picLogs", "splReport", "splLog"};
    // The slot number indexes m_panes, m_slotWidgets and the name table alike, so the names have
    // to stand in the order of PaneSlot. The start page is left out here because the window builds
    // it itself further down.
    for (int i = 0; i < PaneSlotCount; ++i) {
        if (i == int(PaneSlot::StartPage))
            continue;
        QWidget* w = m_panes[i] ? m_panes[i]->Widget() : nullptr;
        if (w) {
            // The widget becomes a child of the central widget, while the pane object stays owned
            // by m_panes. The window's members are destroyed before Qt deletes its child widgets,
            // so a pane that is its own widget removes itself from its parent first and is not
            // deleted twice.
            w->setParent(central);
            if (w->objectName().isEmpty())
                w->setObjectName(QString::fromLatin1(slotNames[i]));
            w->hide();
        } else {
            w = emptyPane(central, QString::fromLatin1(slotNames[i]));
        }
        m_slotWidgets[i] = w;
    }

    // The start page: its header bars above the scrolled button page.
    picMainWindow = new QWidget(central);
    picMainWindow->setObjectName(QStringLiteral("picMainWindow"));
    cbrMainWindow = new CommandBars(picMainWindow, QStringLiteral("cbrMainWindow"));
    cbrMainWindow->Host()->show();
    scHmenu = new QScrollArea(picMainWindow);
    scHmenu->setObjectName(QStringLiteral("scHmenu"));
    scHmenu->setWidgetResizable(true);
    scHmenu->setFrameShape(QFrame::NoFrame);
    // The resize events of the page come in through eventFilter, which lays out the bars and the
    // scrolled buttons by hand. No layout object does it.
    picMainWindow->installEventFilter(this);
    // Created without a parent, as is the progress panel below. Form_Load hands both to their
    // scroll areas, which own them from then on.
    picMainMenu = new QWidget;
    picMainMenu->setObjectName(QStringLiteral("picMainMenu"));
    picMainMenu->setAutoFillBackground(true);
    m_startPage = std::make_unique<MainStartPage>(picMainMenu, cbrMainWindow);
    // The buttons carry out the commands of the command set.
    m_startPage->OnProfil = [this](int index) {
        // The command set is looked up at the click and not when the page is built, because the
        // commands are built later, in Init_Commandbar. Without a command set the click does
        // nothing.
        if (MainCommandSet* set = MainCommandSet::Of(*this))
            set->Commands().btnProfil_Click(index);
    };
    m_startPage->OnExtras = [this](int index) {
        if (MainCommandSet* set = MainCommandSet::Of(*this))
            set->Commands().btnExtras_Click(index);
    };
    m_startPage->OnLanguage = [this](long language) {
        if (MainCommandSet* set = MainCommandSet::Of(*this))
            set->Commands().cbrMainWindow_Execute(7, language);
    };
    picMainWindow->hide();
    m_slotWidgets[int(PaneSlot::StartPage)] = picMainWindow;

    // The progress view.
    scVorgang = new QScrollArea(central);
    scVorgang->setObjectName(QStringLiteral("scVorgang"));
    scVorgang->setWidgetResizable(true);
    scVorgang->setFrameShape(QFrame::NoFrame);
    picProgressInfo = new ProgressPanel;
    picProgressInfo->setObjectName(QStringLiteral("picProgressInfo"));
    scVorgang->hide();
    m_afterRun = std::make_unique<PanelAfterRun>(picProgressInfo);

    // F1 opens the help of the pane that holds the focus.
    static const char* const slotTopics[PaneSlotCount] = {"profil-liste.htm", "reportlegende.htm", "hauptfenster.htm",
                                                          "rozoduzar.htm", "tools_protokoll-manager.htm",
                                                          "report.htm", "protokoll.htm"};
    // The topics are matched to the slots by number, like the names above, so a new slot needs an
    // entry at the same position in both tables. The progress view is no slot and gets its topic
    // separately.
    for (int i = 0; i < PaneSlotCount; ++i)
        SetHelpTopicOf(m_slotWidgets[i], QString::fromLatin1(slotTopics[i]));
    SetHelpTopicOf(scVorgang, QStringLiteral("fortschrittsanzeige.htm"));
    InstallHelpKey(this, QStringLiteral("hauptfenster.htm"));
}

void frmMain::Init_Commandbar()
{
    // One image manager serves the main bars, the start page's header and the panes, which receive
    // it in InitToolbars. That is why this method has to run before the panes build their bars and
    // before the start page is filled.
    imMa = new CommandBarsImageManager(this);
    m_cbrMain = new CommandBars(this, QStringLiteral("cbrMain"));
    m_cbrMain->SetIcons(imMa);
    cbrMainWindow->SetIcons(imMa);
    // Both bar objects end in ExecuteCommand, so the checks for a running copy and for a disabled
    // command hold for both.
    connect(m_cbrMain, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { ExecuteCommand(id); });
    connect(cbrMainWindow, &CommandBars::Execute, this,
            [this](int id, CommandBarControl*) { ExecuteCommand(id); });
    MainWindowCalls().BuildMainCommands(*this);
    // The order decides who wins, because SetCommandHandler replaces an earlier handler of the
    // same id: first the command set, then the window's own commands, last the program's.
    RegisterWindowCommands();
    MainWindowCalls().RegisterProgramCommands(*this);
}

// The window's own commands, over those of the command set.
void frmMain::RegisterWindowCommands()
{
    // There are two tables: the window's m_handlers for the bars, and the command set's own table
    // for the start page buttons. A command reachable from both places has to be entered in both,
    // which is why several handlers are kept as named lambdas and registered again at the end.
    SetCommandHandler(110, [this] { Show_Hauptmenü(); });
    SetCommandHandler(111, [this] {
        // The view is switched even without a report pane; the empty frame then fills the place
        // and the status bar says why.
        Show_Reportfenster();
        if (!Pane(PaneSlot::Report))
            NotAvailableYet(TL(164, QStringLiteral("Report")));
    });
    SetCommandHandler(112, [this] { Show_RozodUzar(); });
    SetCommandHandler(113, [this] { Show_Profilliste(); });
    SetCommandHandler(114, [this] {
        Show_Reportlegende();
        if (!Pane(PaneSlot::Legend))
            NotAvailableYet(TL(83, QStringLiteral("Reportlegende")));
    });
    SetCommandHandler(158, [this] { Show_Logs(false, false); });
    // The copy run and the preview of the ticked profiles (the bar's and the
    // start page's).
    const auto startCopyRun = [this] { m_runs.Init_Kopiervorgang(false, false); };
    const auto startPreview = [this] { Start_Kopiervorschau_Profilliste(); };
    SetCommandHandler(120, startCopyRun);
    SetCommandHandler(121, startPreview);
    SetCommandHandler(140, [this] { Show_Optionen(1); });
    // The chain manager from the main menu and the start page, without a
    // profile to show first.
    const auto showChains = [this] {
        // The pane is looked up when the command runs. Without a profile list the command ends
        // quietly, unlike command 100, which says so in the status bar.
        if (ProfileListPane* pane = ProfileListPaneOf(*this))
            pane->Profil_ShowVerkettung(false);
    };
    SetCommandHandler(177, showChains);
    // The main menu's new profile is the profile list's.
    SetCommandHandler(100, [this] {
        if (ProfileListPane* pane = ProfileListPaneOf(*this))
            pane->NewProfile();
        else
            NotAvailableYet(TL(1505, QStringLiteral("Profil-Liste")));
    });
    // The profile import of program versions 2 and 3 (from the menu and the
    // profile list), the profile assistant (the start page's button), the
    // shortcut wizard without a profile, and the data export and restore.
    const auto importProfiles = [this] {
        if (ProfileListPane* pane = ProfileListPaneOf(*this))
            pane->ImportProfile3();
    };
    const auto showAssistant = [this] {
        if (ProfileListPane* pane = ProfileListPaneOf(*this))
            pane->ShowPA_Demo();
    };
    const auto showShortcuts = [this] {
        if (ProfileListPane* pane = ProfileListPaneOf(*this))
            pane->Show_Verknüpfungsmanager();
    };
    const auto showExport = [this] { Show_ExportDoraderDaten(); };
    const auto showImport = [this] { Show_ImportDoraderDaten(); };
    SetCommandHandler(275, importProfiles);
    SetCommandHandler(141, showShortcuts);
    SetCommandHandler(102, showExport);
    SetCommandHandler(101, showImport);
    // The keyboard-shortcut editor; the keys are bound again once it has
    // closed, whether or not it saved.
    SetCommandHandler(146, [this] { Show_Shortcuts(); });
    // The file-lock analyzer, without a file (the live log view hands its
    // files to Show_FileLockAnalyzer).
    SetCommandHandler(277, [this] { Show_FileLockAnalyzer(); });
    // The environment variables in the text viewer.
    SetCommandHandler(142, [this] { SystemVariablenAnzeigen(); });
    // The copy-method benchmark (from the menu, the start page and the
    // profile editor's test-tool button).
    InstallBenchmarkWindow();
    const auto showBenchmark = [this] { ShowBenchmark(this, {}); };
    SetCommandHandler(145, showBenchmark);
    if (MainCommandSet* set = MainCommandSet::Of(*this))
        set->Commands().SetHandler(145, showBenchmark);
    // The language-file editor.
    SetCommandHandler(290, [this] { Show_LangTools(); });
    // The ZIP file manager.
    SetCommandHandler(276, [this] { Show_ZipTool(); });
    // The update tool.
    SetCommandHandler(154, [this] { Show_InternetUpdate(false); });
    // The start page's buttons go through the command set's own table.
    if (MainCommandSet* set = MainCommandSet::Of(*this)) {
        set->Commands().SetHandler(120, startCopyRun);
        set->Commands().SetHandler(121, startPreview);
        set->Commands().SetHandler(140, [this] { Show_Optionen(1); });
        set->Commands().SetHandler(177, showChains);
        set->Commands().SetHandler(275, importProfiles);
        set->Commands().SetHandler(141, showShortcuts);
        set->Commands().SetHandler(kEntryProfileAssistant, showAssistant);
        set->Commands().SetHandler(102, showExport);
        set->Commands().SetHandler(101, showImport);
        set->Commands().SetHandler(142, [this] { SystemVariablenAnzeigen(); });
        set->Commands().SetHandler(154, [this] { Show_InternetUpdate(false); });
    }
}

void frmMain::Init_Splitter()
{
    // Nests the two splitters: splTop holds the profile list on one side and the current view on
    // the other, splMain holds splTop and the live log. Both sides of splTop are exchanged later:
    // ShowMainPane replaces the second control, and the profile list and the legend take turns as
    // the first.
    try {
        splTop->SetControl1(SlotWidget(PaneSlot::ProfileList));
        splTop->SetControl2(picMainWindow);
        splTop->SetSplitterShowBar(true);
        splTop->SetSplitterShowGripper(true);
        splTop->SetSplitterSize(4);
        splMain->SetControl1(splTop);
        splMain->SetControl2(SlotWidget(PaneSlot::LiveLog));
        // Orientation 1 is only the starting value; Form_Load replaces it with the saved one.
        // RestoreSplitterLayout measures the height for 1 and the width otherwise.
        splMain->SetSplitterOrientation(1);
        splMain->SetControlKeepProportion(false);
        splMain->SetSplitterShowBar(true);
        splMain->SetSplitterShowGripper(true);
        splMain->SetSplitterSize(4);
        splMain->SetControl1MinSize(200);
        splMain->SetControl2MinSize(200);
        splMain->SetResizeControl2WhenResizing(false);
    } catch (const std::exception& e) {
        trap("Init_Splitter", e);
    }
}

void frmMain::Init_StatusBar()
{
    try {
        m_StatusBar = statusBar();
        m_StatusBar->setObjectName(QStringLiteral("StatusBar"));
        // The text starts with a blank as a small left margin, and StatusbarSetTextLeft adds the
        // same one, so texts do not jump sideways when they change.
        m_StatusPane = new QLabel(QStringLiteral(" ") + TL(1489, QStringLiteral("OK")), m_StatusBar);
        m_StatusPane->setObjectName(QStringLiteral("StatusPane1"));
        m_StatusBar->addWidget(m_StatusPane, 1);
        m_StatusBar->show();
    } catch (const std::exception& e) {
        trap("Init_StatusBar", e);
    }
}

void frmMain::StatusbarSetTextLeft(const QString& text)
{
    // The label exists from Init_StatusBar on; a text set earlier during loading is dropped.
    if (m_StatusPane)
        m_StatusPane->setText(QStringLiteral(" ") + text);
}

void frmMain::NotAvailableYet(const QString& what)
{
    StatusbarSetTextLeft(MainCommands::NotAvailableText(what));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here. It goes on to the base class, so the page still handles its
    // own resize.
    if (watched == picMainWindow && event->type() == QEvent::Resize)
        picMainWindow_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::picMainWindow_Resize()
{
    // The header's bars cover the page; the scrolled buttons take what they
    // leave free below them.
    cbrMainWindow->Host()->setGeometry(picMainWindow->rect());
    // The rectangle is what the bars leave free. With nothing reserved at the top the bars have
    // not been laid out yet, and the scroll area keeps its old place. For a page of 800 x 600 and
    // a free area starting at 60, the buttons get 0, 60, 800 x 540.
    const QRect free = cbrMainWindow->GetClientRect();
    if (free.top() <= 0 || free.bottom() <= 0)
        return;
    scHmenu->setGeometry(0, free.top(), picMainWindow->width(), picMainWindow->height() - free.top());
    // The bars' host covers the whole page, so without raising the scroll area its buttons would
    // lie underneath and get no clicks.
    scHmenu->raise();
}

void frmMain::Init_MainMenu()
{
    try {
        m_startPage->Init_MainMenu(imMa, Options().ThemeDarkMode);
    } catch (const std::exception& e) {
        trap("Init_MainMenu", e);
    }
}

// Changes the start page while the program runs, after the options dialog when the user stays
// without a restart. The colours are set or taken back first, then the page is filled again so
// that its icons and texts match the mode.
void frmMain::ApplyStartPageMode(bool dark)
{
    try {
        QWidget* frames[] = {picMainMenu, picMainMenu->findChild<QWidget*>(QStringLiteral("fraMainMenu0")),
                             picMainMenu->findChild<QWidget*>(QStringLiteral("fraMainMenu1"))};
        QWidget* area[] = {scHmenu, scHmenu->viewport()};
        if (dark) {
            for (QWidget* w : area)
                SetWindowThemeDarkExplorer(w);
            for (QWidget* w : frames)
                SetControlBackColor(w, DarkModeColors().DarkBackColor);
        } else {
            // The light page has no colours of its own: it shows the style's.
            for (QWidget* w : area) {
                // An empty palette takes back the colours set for dark mode, and the invalid
                // variant removes the theme property. Both are needed, or traces of the dark look
                // would remain on the light page.
                w->setPalette(QPalette());
                w->setProperty("WindowTheme", QVariant());
            }
            for (QWidget* w : frames)
                w->setPalette(QPalette());
        }
        m_startPage->Init_MainMenu(imMa, dark);
    } catch (const std::exception& e) {
        trap("ApplyStartPageMode", e);
    }
}

void frmMain::btnProfil_Click(int index) { m_startPage->btnProfil_Click(index); }
void frmMain::btnExtras_Click(int index) { m_startPage->btnExtras_Click(index); }

void frmMain::Start_Kopiervorschau_Profilliste()
{
    // The start page button reaches this method without passing ExecuteCommand, so the test for a
    // running copy is repeated here.
    if (RunInProgress())
        return;
    MainWindowLockGuard unlock(*this);
    SetRunHostForm(this);
    PreviewRequest request;
    // The request points to the window's own rows and copies nothing; the rows must stay in place
    // until the preview returns.
    request.Profiles = &m_profileRows;
    request.Owner = this;
    bool withoutChaining = false;
    const long errors = Start_Kopiervorschau(PreviewFromCheckedProfiles, withoutChaining, false, request);
    // ExitCode reads this flag, so a preview with errors makes the program end with 1 when no
    // stronger reason is set.
    m_runs.LastRunHadErrors = errors != 0;
}

// ---------------------------------------------------------------------------
// Loading

bool frmMain::Form_Load()
{
    // The steps depend on each other and their order must be kept. False means the window must not
    // be used: the password was refused or the profile folder is missing. An exception is reported
    // and still gives true, but m_loaded stays false, so showEvent does not queue Form_Activate.
    try {
        // The bars are built with the first look and themed at the end of
        // the load: their style sheets are set once, with the theme.
        const CommandBarsLookHold lookHold;
        // The panes have to be in their slots before BuildControls runs, because it fixes a widget
        // for each slot.
        InstallStandardParts();
        // 1, 2
        SetRunHostForm(this);
        bFormAktiviert = 0;
        m_bDoraderNeuStarten = false;
        m_bDoraderDatenVerschieben = false;
        // 3, 4
        Init_DarkModeColors();
        // Password check, dark mode and log archiving below all come after this call, since they
        // depend on the loaded options.
        OptionenLaden(false);
        // 5
        if (!MainWindowCalls().CheckPassword(0)) {
            // At this point there are neither bars nor splitters. The flag tells Form_QueryUnload
            // to let the window close without saving, and Form_Unload to stop early; both would
            // otherwise reach for controls that do not exist.
            bLoginAbgelehnt = true;
            return false;
        }
        bLoginAbgelehnt = false;
        m_sCaption = GetAppTitle();
        setWindowTitle(m_sCaption);
        BuildControls();
        const bool dark = Options().ThemeDarkMode;
        // 6
        if (dark) {
            for (QWidget* w : {static_cast<QWidget*>(scHmenu), scHmenu->viewport(),
                               static_cast<QWidget*>(scVorgang), scVorgang->viewport()})
                SetWindowThemeDarkExplorer(w);
            for (auto& pane : m_panes)
                if (pane)
                    pane->ApplyDarkMode();
        }
        // 8
        LogProtokoll(TL(146, QStringLiteral("%1 gestartet."), GetAppTitle()));
        // The command line's profiles, looked up where the live log shows
        // what is not there.
        if (CommandLineRequest& run = m_start.Run; run.Pending && run.LookUpProfiles) {
            // Missing profiles are recognised by the error lines that the lookup writes to the
            // program log. With 3 error lines before and 5 after it, ProfilesMissing becomes true.
            // Any other error line logged during the lookup counts as well.
            const qint64 errorLines = ProgramLogErrorLines();
            run.Profiles = run.LookUpProfiles();
            run.ProfilesMissing = ProgramLogErrorLines() > errorLines;
            // The preview's trees are read while the rest of the window is
            // built.
            if ((run.RunPreview || run.RunPreviewAndProcess) && !run.Profiles.isEmpty())
                StartPreviewReadAhead(run.Profiles.first());
        }
        // 9
        SetIcon2(this, QStringLiteral("AAA"), true);
        // 10
        TranslateAllObjects(this, dark);
        if (dark) {
            const DarkModeColorSet& c = DarkModeColors();
            SetControlBackColor(this, c.DarkBackColor);
            SetControlForeColor(this, c.DarkTextColor);
            for (QWidget* w : {picMainMenu, picMainMenu->findChild<QWidget*>(QStringLiteral("fraMainMenu0")),
                               picMainMenu->findChild<QWidget*>(QStringLiteral("fraMainMenu1"))})
                SetControlBackColor(w, c.DarkBackColor);
        }
        // 11: the after-run list; in dark mode the panel's bars get their colours.
        picProgressInfo->Init_Controls(dark);
        // 12
        scHmenu->setWidget(picMainMenu);
        // From here the scroll areas own the button page and the progress panel. The after-run
        // adapter keeps pointing to the same panel.
        scVorgang->setWidget(picProgressInfo);
        // 13
        Init_Commandbar();
        // 14
        if (!Init_Profilordner())
            return false;
        // 16
        Init_Protokolldatei();
        Init_ErrorLog();
        Init_ZipLog();
        // 17
        Check_DelDailyLogFiles();
        // 18
        Init_Splitter();
        // 19: the panes' bars in their order.
        for (PaneSlot slot : {PaneSlot::ProfileList, PaneSlot::Report, PaneSlot::RozodUzar, PaneSlot::LogManager,
                              PaneSlot::Legend})
            if (MainWindowPane* pane = Pane(slot))
                pane->InitToolbars(imMa);
        m_startPage->Init_ToolbarHautpmenu(LanguageId());
        // 20
        SettingsDictionary dic;
        // One reading of the settings file serves the rest of the loading: orientation, pane
        // states, window position and tray option. A copy of it is kept for the splitter positions
        // at the first show.
        ProfileLoadDIC(Paths().SettingsFile, dic);
        // 21
        bool ok = false;
        const int orientation = ProfileGetItemDIC(QStringLiteral("Form"), QStringLiteral("LogSplitterPos"),
                                                  QStringLiteral("1"), dic)
                                    .toInt(&ok);
        // Just 1 and 2 are accepted. A saved "3" or a text that is no number falls back to 1.
        splMain->SetSplitterOrientation(ok && (orientation == 1 || orientation == 2) ? orientation : 1);
        // 22: the live log's bars, once splMain has its orientation.
        if (MainWindowPane* liveLog = Pane(PaneSlot::LiveLog))
            liveLog->InitToolbars(imMa);
        // 23
        Load_Toolbar_State(m_cbrMain, QStringLiteral("DoraderMain"));
        for (auto& pane : m_panes)
            if (pane && pane->Host() && !pane->LayoutStateName().isEmpty())
                Load_Toolbar_State(pane->Host(), pane->LayoutStateName());
        // 24
        for (auto& pane : m_panes)
            if (pane)
                pane->RestoreState(dic);
        // 25, 26, 27
        Init_MainMenu();
        // Shows the start page and sets the check marks of the views. The left side is decided
        // later by OptionenLadenMain, which toggles the profile list; both need the bars and the
        // splitters built above.
        Init_MainWindow(MainView::StartPage, 0);
        Init_StatusBar();
        MainWindowCalls().LoadShortcuts(*this);
        // 29
        OptionenLadenMain(false);
        // 32
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, false, Paths().SettingsFile,
                           &dic);
        // 33
        int theme = -1;
        ChangeTheme(theme, false, false, false);
        // 34: the positions need the splitters' extents, which they have
        // once the window is laid out for its first show (Form_Activate).
        m_savedDic = std::make_unique<SettingsDictionary>(dic);
        // Form_Activate clears this flag when it applies the positions, so they are restored once
        // and a later show leaves the user's layout alone.
        m_restoreLayoutAtShow = true;
        // 36
        if (CommandBar* tray = m_cbrMain->FindContextMenu(1000))
            for (CommandBarControl* c : tray->Controls())
                if (c->Id() == 1002)
                    c->SetChecked(ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("TrayInfoToolTipText"),
                                                    QStringLiteral("1"), dic)
                                  == u"1");
        // 37
        if (m_start.Minimized)
            m_minimizeAtShow = true;
        // Set as the last step: it stands for a complete load, and showEvent queues the activation
        // only when it is set.
        m_loaded = true;
    } catch (const std::exception& e) {
        trap("Form_Load", e);
    }
    return true;
}

bool frmMain::Init_Profilordner()
{
    // mkpath also creates missing parent folders. When that fails, the exit code is set here and
    // Form_Load gives up; ExitCode returns it before looking at any run result.
    try {
        const QString folder = Paths().ProfileFolder;
        if (QDir(folder).exists())
            return true;
        if (QDir().mkpath(folder))
            return true;
        MsgBoxW(TL(153, QStringLiteral("Der Ordner '%1' konnte nicht erstellt werden: %2"), folder,
                   QString::fromLocal8Bit(strerror(errno))),
                MsgBoxStyle::Critical, {.Owner = this});
        m_exitCode = ::ExitCode::StartupFailed;
        return false;
    } catch (const std::exception& e) {
        trap("Init_Profilordner", e);
    }
    return true;
}

void frmMain::Init_Protokolldatei()
{
    // The log is archived first and trimmed afterwards. With NoInch set both are left out, as in
    // the two methods below. The trimming runs at most once a day.
    try {
        if (m_start.NoInch)
            return;
        if (Options().ArchiveLogFiles)
            ArchivLogFile(Paths().ProgramLogFile, 0);
        if (!Options().RemoveOldLogEntries)
            return;
        // The whole part of the date value is the day: 45500.75 becomes "45500". The comparison is
        // made on texts, so the stamp has to be written in exactly this form.
        const QString today = QString::number(qint64(std::floor(ToDateValue(now()))));
        if (ProfileGetItemWide(QStringLiteral("Log"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                               QStringLiteral("0"), Paths().SettingsFile)
            == today)
            return;
        // The day is stored before the trimming starts. A trimming that fails is therefore not
        // tried again at every start of the same day, but on the next day.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Log"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"), today,
                                  Paths().SettingsFile);
        const int days = Options().RemoveOldLogEntriesDays;
        LogProtokoll(TL(2699,
                        QStringLiteral("Entferne Protokolleinträge, die älter als %1 Tage sind, aus der "
                                       "Protokolldatei '%2' ..."),
                        days, Paths().ProgramLogFile));
        const QString error = Cut_Logfile(Paths().ProgramLogFile, days, now().date());
        if (!error.isEmpty()) {
            const QString text =
                TL(2700, QStringLiteral("Beim Löschen von alten Protokolleinträgen ist ein Fehler aufgetreten: %1"),
                   error);
            // The failure goes into the program log, marked as an error, and into the error log
            // too. It does not stop the loading.
            LogProtokoll(text, true);
            LogFehler(text);
        }
    } catch (const std::exception& e) {
        trap("Init_Protokolldatei", e);
    }
}

void frmMain::Init_ErrorLog()
{
    try {
        // The error log and the ZIP log are archived under the same conditions as the program log
        // but are not trimmed. Each has its own try block, so a failure with one file does not
        // keep the next from being archived.
        if (!m_start.NoInch && Options().ArchiveLogFiles)
            ArchivLogFile(Paths().ErrorLogFile, 4);
    } catch (const std::exception& e) {
        trap("Init_ErrorLog", e);
    }
}

void frmMain::Init_ZipLog()
{
    try {
        if (!m_start.NoInch && Options().ArchiveLogFiles)
            ArchivLogFile(Paths().ZipLogFile, 5);
    } catch (const std::exception& e) {
        trap("Init_ZipLog", e);
    }
}

// Decides by calendar days, not by hours. A missing, unreadable or zero stamp counts as due. An
// interval that is no number reads as 0 and makes the check due as well.
bool UpdateCheckDue(const QString& lastCheck, const QString& intervalDays, const QDateTime& moment)
{
    bool ok = false;
    const double last = lastCheck.trimmed().toDouble(&ok);
    if (!ok || last == 0)
        return true;
    // The stamp is a date value times 1e10: "455000000000000" gives 45500. One day later the
    // difference is 1, which is due for an interval of "1" but not for "7". The absolute value
    // lets a stamp in the future, after the clock was set back, count by its distance too.
    const QDate lastDay = FromDateValue(last / 1e10).date();
    const qint64 days = std::llabs(lastDay.daysTo(moment.date()));
    return days >= intervalDays.trimmed().toInt();
}

void frmMain::Init_NeueVersionPrüfen()
{
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        const QString interval =
            ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("UpdateCheckDays"), QStringLiteral("1"), dic);
        const QString last =
            ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("UpdateLastCheckDate"), QStringLiteral("0"),
                              dic);
        const QDateTime moment = now();
        if (!UpdateCheckDue(last, interval, moment))
            return;
        // The stamp is written before the update tool is started. A check that fails thus counts
        // as done, and the next one waits for the full interval.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("UpdateLastCheckDate"),
                                  DateValueToE10Text(ToDateValue(moment)),
                                  Paths().SettingsFile);
        MainWindowCalls().ShowInternetUpdate(*this, true);
    } catch (const std::exception& e) {
        trap("Init_NeueVersionPrüfen", e);
    }
}

// ---------------------------------------------------------------------------
// Layout

int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

SplitterRestore RestoredSplitterPositions(const QString& proListH, const QString& proListW, int extentMain,
                                          int width, bool maximised, int preferredTop)
{
    // A saved position is used when it is a number, not 0 and not above the extent; otherwise a
    // default applies. For an extent of 700 that is 420 in a maximised window and 350 in a normal
    // one. Halves go to the even number: 701 / 2 = 350.5 gives 350.
    SplitterRestore r;
    bool ok = false;
    int p = proListH.trimmed().toInt(&ok);
    if (!ok || p == 0 || p > extentMain)
        p = maximised ? RoundHalfEven(extentMain * 0.6) : RoundHalfEven(extentMain / 2.0);
    r.MainPosition = p;
    int w = proListW.trimmed().toInt(&ok);
    // The default is the width the profile list prefers, held between a third and half of the
    // window. At a width of 1000 a preference of 450 stays 450, 700 becomes 500, and 0, the value
    // without a profile list, becomes 333.
    if (!ok || w == 0 || w > width)
        w = std::max(RoundHalfEven(width / 3.0), std::min(preferredTop, RoundHalfEven(width / 2.0)));
    r.TopPosition = w;
    return r;
}

void frmMain::RestoreSplitterLayout(bool maximisedActivation)
{
    // m_savedDic must be set before this call. Form_Load fills it, and Form_Activate replaces it
    // with a fresh reading before the maximised window is laid out.
    const SettingsDictionary& dic = *m_savedDic;
    const QSize client = size();
    // The position of splMain is compared with the extent it divides, so the same saved number may
    // be valid in one orientation and too large in the other.
    const int extent = splMain->SplitterOrientation() == 1 ? client.height() : client.width();
    const SplitterRestore r = RestoredSplitterPositions(
        ProfileGetItemDIC(QStringLiteral("Form"), QStringLiteral("ProListH"), QStringLiteral("0"), dic),
        ProfileGetItemDIC(QStringLiteral("Form"), QStringLiteral("ProListW"), QStringLiteral("0"), dic), extent,
        client.width(), maximisedActivation,
        Pane(PaneSlot::ProfileList) ? Pane(PaneSlot::ProfileList)->PreferredWidth() : 0);
    splMain->SetSplitterPosition(r.MainPosition);
    splTop->SetSplitterPosition(r.TopPosition);
}

// The toolbar font size of the options on every command-bar object of the
// window, each laid out again with it; a size above 24 counts as 10.
void frmMain::SetCommandBarFont()
{
    try {
        // A size of 0 also counts as 10: 0 and 30 both give 10, while 12 stays 12.
        const int size = Options().ToolbarFontSize > 24 || Options().ToolbarFontSize == 0 ? 10 : Options().ToolbarFontSize;
        QList<CommandBars*> hosts{m_cbrMain};
        for (auto& pane : m_panes)
            if (pane && pane->Host())
                hosts << pane->Host();
        hosts << cbrMainWindow;
        for (CommandBars* bars : hosts)
            bars->Options().FontSize = size;
        for (CommandBars* bars : hosts)
            bars->RecalcLayout();
    } catch (const std::exception& e) {
        trap("SetCommandBarFont", e);
    }
}

// ---------------------------------------------------------------------------
// Views

QWidget* frmMain::CurrentMainPane() const { return splTop ? splTop->Control2() : nullptr; }

// Makes the widget the second side of splTop. The splitter is touched only when the widget
// changes, but show() is called either way, since an earlier view switch may have hidden it.
// Shown() tells the pane behind the widget; the progress view has no such pane and is just
// displayed.
void frmMain::ShowMainPane(QWidget* pane)
{
    if (splTop->Control2() != pane)
        splTop->SetControl2(pane);
    pane->show();
    for (auto& p : m_panes)
        if (p && p->Widget() == pane)
            p->Shown();
}

void frmMain::SetCheckOnMainBars(int id, bool checked)
{
    // The same command stands on the toolbar (bar 2) and in the menu (bar 1), and both check marks
    // must agree. A bar without the command is skipped.
    for (int bar : {2, 1})
        if (CommandBarControl* c = FindControlBelowBar(m_cbrMain, bar, id))
            c->SetChecked(checked);
}

bool frmMain::CheckOnMainToolbar(int id) const
{
    CommandBarControl* c = FindControlBelowBar(m_cbrMain, 2, id);
    return c && c->Checked();
}

void frmMain::SetViewChecks(int onId)
{
    // These four commands exclude one another, and 0 matches none of them, so it clears all of
    // them for the progress view. 113 and 114 are not in the list because they switch the left
    // side on and off independently.
    for (int id : {110, 111, 112, 158})
        SetCheckOnMainBars(id, id == onId);
}

// There are two kinds of views. Start page, progress, report, RozodUzar and log manager replace
// the second side of splTop and may be requested repeatedly. Profile list and legend are toggles
// for the first side: calling them twice returns to the state before.
void frmMain::Init_MainWindow(int view, int runType)
{
    try {
        QWidget* const report = SlotWidget(PaneSlot::Report);
        QWidget* const rozodUzar = SlotWidget(PaneSlot::RozodUzar);
        QWidget* const logs = SlotWidget(PaneSlot::LogManager);
        QWidget* const profiles = SlotWidget(PaneSlot::ProfileList);
        QWidget* const legend = SlotWidget(PaneSlot::Legend);
        auto hide = [](std::initializer_list<QWidget*> panes) {
            for (QWidget* w : panes)
                w->hide();
        };
        switch (view) {
        case MainView::StartPage:
            hide({rozodUzar, report, scVorgang, logs});
            ShowMainPane(picMainWindow);
            SetViewChecks(110);
            break;
        case MainView::Progress: {
            SetViewChecks(0);
            hide({picMainWindow, rozodUzar, report, logs});
            // The left side is hidden during a run, and m_topTag remembers whether it was visible.
            // Init_Exit_Dorader uses the "1" to save the profile list as shown although it is
            // hidden at that moment.
            if (splTop->Control1Visible()) {
                splTop->SetControl1Visible(false);
                m_topTag = QStringLiteral("1");
            } else {
                m_topTag = QStringLiteral("0");
            }
            // The run type picks the face of the panel; a value outside 0 to 2 keeps the face it
            // has.
            if (runType >= 0 && runType <= 2)
                picProgressInfo->ShowFace(runType);
            ShowMainPane(scVorgang);
            break;
        }
        case MainView::Report:
            SetViewChecks(111);
            hide({picMainWindow, rozodUzar, scVorgang, logs});
            ShowMainPane(report);
            break;
        case MainView::RozodUzar:
            SetViewChecks(112);
            hide({picMainWindow, report, scVorgang, logs});
            // The pane is filled before it becomes visible, so the user does not see the contents
            // of the previous visit.
            MainWindowCalls().Init_RozodUzar(*this);
            ShowMainPane(rozodUzar);
            break;
        case MainView::Legend: {
            SetCheckOnMainBars(113, false);
            // The check mark of 114 lives on the report's bars; until the
            // report is there the window keeps the state itself.
            CommandBarControl* c3 = FindControlBelowBar(cbrReport(), 3, 114);
            // The request inverts the present state: a checked legend goes off, an unchecked one
            // goes on.
            const bool on = !(c3 ? c3->Checked() : m_legendShown);
            m_legendShown = on;
            for (int bar : {2, 3})
                if (CommandBarControl* c = FindControlBelowBar(cbrReport(), bar, 114))
                    c->SetChecked(on);
            bool show = false;
            if (on) {
                // Profile list and legend share one place. If the list is visible when the legend
                // is switched on, the tag becomes "1", and switching the legend off brings the
                // list and its check mark back. If the list was hidden, the tag is "0", and
                // afterwards the left side is hidden with the legend still in it.
                m_topTag = splTop->Control1() == profiles && splTop->Control1Visible() ? QStringLiteral("1")
                                                                                        : QStringLiteral("0");
                splTop->SetControl1(legend);
                show = true;
            } else if (m_topTag == u"1") {
                SetCheckOnMainBars(113, true);
                splTop->SetControl1(profiles);
                show = true;
            } else {
                splTop->SetControl1(legend);
            }
            splTop->SetControl1Visible(show);
            break;
        }
        case MainView::ProfileList: {
            for (int bar : {2, 3})
                if (CommandBarControl* c = FindControlBelowBar(cbrReport(), bar, 114))
                    c->SetChecked(false);
            // The list takes the place of the legend, so the legend's state and its check marks
            // must be off, or the next legend command would switch off something that is not
            // displayed.
            m_legendShown = false;
            // Inverts the toolbar's check mark, which is the record of whether the list is shown.
            // The option that hides the profile list overrules the user's click.
            bool on = !CheckOnMainToolbar(113);
            if (Options().HideProfilliste)
                on = false;
            SetCheckOnMainBars(113, on);
            splTop->SetControl1(profiles);
            splTop->SetControl1Visible(on);
            break;
        }
        case MainView::LogManager:
            SetViewChecks(158);
            hide({picMainWindow, report, scVorgang, rozodUzar});
            ShowMainPane(logs);
            break;
        default:
            break;
        }
        // The closing step: a new profile only beside the profile list.
        enableNewProfileCommand();
        // Pending events are handled here, so other handlers can run before this method returns.
        // Check marks and splitter sides are therefore complete at this point.
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        trap("Init_MainWindow", e);
    }
}

void frmMain::enableNewProfileCommand()
{
    // The test asks which widget occupies the left side, not whether it is visible: with the list
    // merely hidden the command stays enabled, with the legend in its place it is disabled. Before
    // the bars exist nothing happens.
    if (CommandBarControl* c = m_cbrMain ? m_cbrMain->FindControl(100, true) : nullptr)
        c->SetEnabled(!Options().HideProfilliste && splTop->Control1() == SlotWidget(PaneSlot::ProfileList));
}

void frmMain::Show_Hauptmenü() { Init_MainWindow(MainView::StartPage, 0); }
void frmMain::Show_Reportfenster() { Init_MainWindow(MainView::Report, 0); }
void frmMain::Show_RozodUzar() { Init_MainWindow(MainView::RozodUzar, 0); }
void frmMain::Show_Profilliste()
{
    // Drawing is held back so that the exchange of the left side appears in one step.
    // Init_MainWindow traps standard exceptions itself, so the line that turns drawing on again is
    // still reached after such an error.
    splTop->setUpdatesEnabled(false);
    Init_MainWindow(MainView::ProfileList, 0);
    splTop->setUpdatesEnabled(true);
}
void frmMain::Show_Reportlegende()
{
    splTop->setUpdatesEnabled(false);
    Init_MainWindow(MainView::Legend, 0);
    splTop->setUpdatesEnabled(true);
}

void frmMain::Show_Logs(bool showErrorLog, bool goToTheEnd)
{
    // The view is switched first and the log loaded afterwards, so the call works on a pane that
    // already has its place in the window.
    Init_MainWindow(MainView::LogManager, 0);
    MainWindowCalls().ShowLogs(*this, showErrorLog, goToTheEnd);
}

// ---------------------------------------------------------------------------
// Options

void frmMain::OptionenLadenMain(bool fromOptionsDialog)
{
    try {
        const ProgramOptions& o = Options();
        // There are two icon sizes: 16 stays 16, and any other value, for example 24, becomes 32.
        auto iconSize = [](int size) { return size == 16 ? 16 : 32; };
        if (CommandBar* menu = m_cbrMain->Bar(1))
            menu->SetVisible(!o.HideMenu);
        if (CommandBar* tools = m_cbrMain->Bar(2)) {
            tools->SetVisible(!o.HideSymbol);
            const int s = iconSize(o.MainIconSize);
            tools->SetIconSize(s, s);
        }
        for (auto& pane : m_panes)
            if (pane)
                pane->ApplyOptions(fromOptionsDialog);
        // A copy preview after the run, as the option presets it; never
        // cleared here.
        if (o.CreateCopyPreview)
            picProgressInfo->chkKopiervorschauErstellen->setChecked(true);
        // The left pane, unless the legend holds it: the toggle inverts the
        // check mark of 113, which the toolbar was built with the other way
        // round ("ShowPL"); after the options dialog the inversion before it
        // keeps the list as it was.
        CommandBarControl* legend = FindControlBelowBar(cbrReport(), 3, 114);
        if (!(legend ? legend->Checked() : m_legendShown)) {
            // Traced for a visible list after the dialog: the check mark goes from on to off here,
            // and the toggle below turns it on again. If the user has just chosen to hide the
            // profile list, the toggle ends with off instead.
            if (fromOptionsDialog)
                if (CommandBarControl* list = FindControlBelowBar(m_cbrMain, 2, 113))
                    list->SetChecked(!list->Checked());
            Init_MainWindow(MainView::ProfileList, 0);
        }
        m_cbrMain->RecalcLayout();
    } catch (const std::exception& e) {
        trap("OptionenLadenMain", e);
    }
}

void frmMain::Show_LangTools()
{
    try {
        frmLangManager::GetAllLanguages = [](CStringCollection& names) { ::GetAllLanguages(names); };
        {
            frmLangManager editor(this, imMa);
            // The editor writes its wish for a restart directly into the window's flag.
            // ExecuteCommand looks at the flag once this method has returned and then asks the
            // window to close.
            editor.SetRestartFlag(&m_bDoraderNeuStarten);
            editor.exec();
        }
        Init_MainWindow(7, 0);
    } catch (const std::exception& e) {
        trap("Show_LangTools", e);
    }
}

void frmMain::Show_ExportDoraderDaten()
{
    try {
        // The busy pointer covers the construction of the dialog and is taken back before exec, so
        // the dialog is used with the normal pointer. The catch block takes it back as well, in
        // case the construction throws.
        SetBusyCursor(true);
        frmExport dialog(this);
        SetBusyCursor(false);
        dialog.exec();
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        trap("Show_ExportDoraderDaten", e);
    }
}

void frmMain::Show_ZipTool()
{
    try {
        SetBusyCursor(true);
        frmZipTool dialog(this);
        SetBusyCursor(false);
        dialog.exec();
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        trap("Show_ZipTool", e);
    }
}

void frmMain::Show_ImportDoraderDaten()
{
    try {
        SetBusyCursor(true);
        {
            frmImport dialog(this);
            // The callback captures the window and is held by the dialog, which is destroyed at
            // the end of the inner block. The close is requested after that, when no dialog on the
            // stack depends on the window any more.
            dialog.RestartRequest = [this](bool restart) { m_bDoraderNeuStarten = restart; };
            SetBusyCursor(false);
            dialog.exec();
        }
        if (m_bDoraderNeuStarten && !m_closed)
            RequestClose();
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        trap("Show_ImportDoraderDaten", e);
    }
}

void frmMain::Show_FileLockAnalyzer(const QString& file1, const QString& file2)
{
    try {
        frmFileLock dialog(this);
        dialog.m_sFile1 = file1;
        dialog.m_sFile2 = file2;
        dialog.exec();
    } catch (const std::exception& e) {
        trap("Show_FileLockAnalyzer", e);
    }
}

bool frmMain::Show_InternetUpdate(bool startDirectly)
{
    try {
        SetBusyCursor(true);
        const UpdateAddresses addresses = LoadUpdateAddresses(Paths().SettingsFile);
        bool install = false;
        {
            frmUpdateTool tool(this);
            tool.m_ProgName = Globals().ProgramName;
            tool.m_UpdateDirektStarten = startDirectly;
            tool.m_URL_Version = addresses.Version;
            tool.m_URL_History = addresses.History;
            tool.m_URL_Download = addresses.Download;
            // With startDirectly the check runs before the window is shown. When it returns false,
            // the tool closes without being displayed, so the automatic check at the start does
            // not disturb the user.
            if (startDirectly && !tool.CheckForUpdate()) {
                tool.close();
                SetBusyCursor(false);
                return false;
            }
            SetBusyCursor(false);
            tool.exec();
            // The choice to install is kept outside the dialog in PendingUpdateInstall, because
            // the installer is started much later, in Form_Unload. Here it only decides whether
            // the window closes.
            install = PendingUpdateInstall().UpdateInstallMode != 0;
        }
        if (install && !m_closed)
            RequestClose();
        return install;
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        trap("Show_InternetUpdate", e);
    }
    return false;
}

void frmMain::Show_Optionen(int OptFenster)
{
    // Both the dialog and processEvents below handle further events, so the command could arrive a
    // second time; the flag prevents a second dialog. It is set after the password question, so a
    // refused password leaves it clear.
    if (m_optionsOpen)
        return;
    if (!MainWindowCalls().CheckPassword(1))
        return;
    m_optionsOpen = true;
    try {
        // Both values are remembered before the dialog opens, because OptionenLaden replaces the
        // options afterwards. Comparing them limits the restart question and the new layout of the
        // bars to real changes.
        const bool darkBefore = Options().ThemeDarkMode;
        const int fontSizeBefore = Options().ToolbarFontSize;
        // The dialog loads and saves the whole settings file: it starts from
        // one that holds the window's layout as it is now.
        Init_Exit_Dorader();
        SetBusyCursor(true);
        QCoreApplication::processEvents();
        {
            frmMainOptions dialog(this, this);
            dialog.m_OptionsNr = OptFenster;
            dialog.Form_Load();
            // The pointer is the dialog's own while it is open.
            SetBusyCursor(false);
            dialog.exec();
        }
        OptionenLaden(false);
        if (Options().ThemeDarkMode != darkBefore && MainCommands::AskDarkModeRestart(this)) {
            m_bDoraderNeuStarten = true;
            // This branch leaves the method early, so it has to clear the flag itself. The restart
            // takes place in Form_Unload, after the queued close.
            m_optionsOpen = false;
            RequestClose();
            return;
        }
        SetCheckOnMainBars(316, Options().ThemeDarkMode);
        // The bars took the mode's theme; the start page follows them.
        if (Options().ThemeDarkMode != darkBefore)
            ApplyStartPageMode(Options().ThemeDarkMode);
        if (Options().ToolbarFontSize != fontSizeBefore)
            SetCommandBarFont();
    } catch (const std::exception& e) {
        setEnabled(true);
        SetBusyCursor(false);
        trap("Show_Optionen", e);
    }
    m_optionsOpen = false;
}

void frmMain::Show_Shortcuts()
{
    try {
        // The editor expects four sets of bars. Without a command set it gets just the main bars,
        // and the other three places stay null.
        std::array<const CommandBars*, 4> sets{m_cbrMain, nullptr, nullptr, nullptr};
        if (MainCommandSet* set = MainCommandSet::Of(*this)) {
            const std::array<CommandBars*, 4> own = set->ShortcutSets();
            std::copy(own.begin(), own.end(), sets.begin());
        }
        SetBusyCursor(true);
        {
            frmShortcuts editor(sets, this);
            // The pointer is the editor's own while it is open.
            SetBusyCursor(false);
            editor.exec();
        }
        MainWindowCalls().LoadShortcuts(*this);
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        trap("Show_Shortcuts", e);
    }
}

std::vector<FolderIconEntry> frmMain::FolderIcons() const
{
    // In the order of their numbers ("k1", "k2", ... "k10"), as the list
    // holds them.
    std::vector<FolderIconEntry> icons;
    // The icons belong to the images attached to the profile rows. Before these exist the result
    // is an empty list, not an error.
    const ProfileListImages* images = FindProfileListImages(m_profileRows);
    if (!images)
        return icons;
    for (const QString& key : ImageKeysInOrder(images->FolderIcons.keys()))
        icons.push_back({key, images->FolderIcons.value(key)});
    return icons;
}

std::vector<ReportColourRow> frmMain::Init_Reportlegende() const
{
    // The legend is filled into a tree that is never displayed, so its rows have one source for
    // the legend view and for this list. The action code in column 1 is used directly as an index
    // into both colour arrays of the options, so the codes of the legend and the arrays have to
    // fit together.
    QTreeWidget grid;
    ::Init_Reportlegende(&grid, {});
    const ProgramOptions& o = Options();
    std::vector<ReportColourRow> rows;
    for (int i = 0; i < grid.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = grid.topLevelItem(i);
        const int code = item->data(1, kLegendAktionRole).toInt();
        rows.push_back({code, item->data(1, kLegendNameRole).toString(), qint32(o.ReportBackcolor[std::size_t(code)]),
                        qint32(o.ReportFrontcolor[std::size_t(code)])});
    }
    return rows;
}

QIcon frmMain::IconOf(int id) const { return imMa ? imMa->Icon(id) : QIcon(); }

void frmMain::PreviewTheme(int theme)
{
    // The window is drawn once, in the new theme.
    setUpdatesEnabled(false);
    ChangeTheme(theme, false, false, false);
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// Commands

void frmMain::SetCommandHandler(int id, std::function<void()> handler) { m_handlers.insert(id, std::move(handler)); }

bool frmMain::ExecuteCommand(int id)
{
    // The result tells whether the command was carried out: false during a run, for a disabled
    // control and for an id without a handler. A handler that throws is reported and still counts
    // as carried out.
    if (RunInProgress())
        return false;
    // The first control found with the id speaks for the command, even if the call came from a
    // shortcut or another bar. A command without any control is not held back.
    if (CommandBarControl* first = m_cbrMain ? m_cbrMain->FindControl(id, true) : nullptr)
        if (!first->Enabled())
            return false;
    const auto it = m_handlers.constFind(id);
    if (it == m_handlers.constEnd())
        return false;
    try {
        it.value()();
    } catch (const std::exception& e) {
        trap("cbrMain_Execute", e);
    }
    // A command that asked for a restart ends the window, which starts the
    // program again.
    if (m_bDoraderNeuStarten && !m_closed)
        RequestClose();
    return true;
}

// ---------------------------------------------------------------------------
// Activation and closing

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Minimising is done once, at the first show; otherwise the window could not be brought back,
    // since restoring it from hidden would minimise it again.
    if (m_minimizeAtShow) {
        m_minimizeAtShow = false;
        FormMinimize(this);
    }
    // The activation is queued so that the show is finished and the window has its real size.
    // Several shows may queue it more than once, which is why Form_Activate tests the flag again.
    if (!bFormAktiviert && m_loaded)
        QMetaObject::invokeMethod(this, &frmMain::Form_Activate, Qt::QueuedConnection);
}

void frmMain::Form_Activate()
{
    if (bFormAktiviert)
        return;
    // Set before the work starts: processEvents below can let another queued activation in, and it
    // must find the flag already set.
    bFormAktiviert = 1;
    try {
        if (m_restoreLayoutAtShow) {
            // The positions of the loading, now that the bars and panes have
            // their sizes.
            m_restoreLayoutAtShow = false;
            // Delivers the pending layout requests now. Without this the splitters could still
            // have provisional sizes when the positions are set.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            RestoreSplitterLayout(false);
        }
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        // A saved window state of "2" means maximised. The positions are then calculated a second
        // time, because the extents and the default for the live log differ in the maximised
        // window.
        if (ProfileGetItemDIC(QStringLiteral("WindowPos"), QStringLiteral("frmMain_WindowState"), QStringLiteral("0"),
                              dic)
            == u"2") {
            showMaximized();
            m_savedDic = std::make_unique<SettingsDictionary>(dic);
            RestoreSplitterLayout(true);
        }
        picMainWindow_Resize();
        QCoreApplication::processEvents();
        // The names are measured once the list stands at its size.
        if (ProfileListPane* pane = ProfileListPaneOf(*this))
            pane->Profilliste_AutosizeColumns(false, false);
        // A run from the command line replaces the rest of the activation: no first-start help, no
        // update check and no RozodUzar start.
        if (m_start.Run.Pending) {
            m_runs.Init_KZ_Abarbeiten();
            return;
        }
        if (ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("0"),
                               Paths().GlobalDataFile)
            == u"0") {
            MainWindowCalls().ShowHelpTopic(QStringLiteral("wichtige-hinweise.htm"));
            ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                                      Paths().GlobalDataFile);
        }
        // The digit is one higher than the copy mode, so that 0 can stand for "not asked for":
        // digit 1 is mode 0, digit 3 is mode 2. Without a digit this is a normal start, and the
        // update check follows unless NoInch is set or the option is off.
        if (m_start.RozodUzarDigit < 1) {
            if (m_start.NoInch)
                return;
            if (Options().UpdateCheck)
                Init_NeueVersionPrüfen();
            return;
        }
        MainWindowCalls().StartRozodUzar(*this, m_start.RozodUzarSource, m_start.RozodUzarTarget,
                                         m_start.RozodUzarDigit - 1);
    } catch (const std::exception& e) {
        trap("Form_Activate", e);
    }
}

// True lets the window close. A refused login closes without saving, since nothing was built; a
// run in progress keeps the window open. An error while saving is reported but does not prevent
// the close.
bool frmMain::Form_QueryUnload()
{
    if (bLoginAbgelehnt)
        return true;
    if (RunInProgress())
        return false;
    try {
        Init_Exit_Dorader();
        LogProtokoll(TL(154, QStringLiteral("%1 wird beendet."), GetAppTitle()));
        SoundStoppen();
    } catch (const std::exception& e) {
        trap("Form_QueryUnload", e);
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // More than one close may be requested: after an import started from a bar, both
    // Show_ImportDoraderDaten and ExecuteCommand can ask for it. A repeated close is accepted
    // without saving or unloading again.
    if (m_closed) {
        event->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    // The flag is set before Form_Unload, so a close arriving during the unloading takes the short
    // way above. Closed is emitted last, when the state is saved and follow-up programs have been
    // started.
    m_closed = true;
    event->accept();
    Form_Unload();
    Q_EMIT Closed();
}

void frmMain::Form_Unload()
{
    try {
        // Released first, and for a refused login too, so that the new process started below does
        // not meet the mutex of this one.
        xReleaseAppMutex();
        if (bLoginAbgelehnt)
            return;
        MainWindowCalls().FormUnload(*this);
        if (m_bDoraderNeuStarten)
            SystemCommandRunner().StartDetached(Paths().AppFullPath, {QStringLiteral("-RESTART")}, Paths().AppFolder);
        // The update the user chose to install, checked once more.
        if (PendingUpdateInstall().UpdateInstallMode != 0) {
            QString why;
            if (!StartUpdateInstaller(SystemCommandRunner(), &why))
                LogFehler(why);
        }
    } catch (const std::exception& e) {
        trap("Form_Unload", e);
    }
}

void frmMain::Init_Exit_Dorader()
{
    // Restored settings files and bar layouts lie in place for the restart;
    // the window's state of before the import must not overwrite them.
    if (SettingsRestored())
        return;
    try {
        // With the legend or the progress view in front, the check mark of the profile list may be
        // off although the list was visible before. The tag brings it back so that "ShowPL" is
        // saved correctly.
        if (m_topTag == u"1")
            SetCheckOnMainBars(113, true);
        SettingsDictionary dic;
        // The file is read afresh and the window's rows are put over it, so that settings this
        // method does not know survive the save. It also runs before the options dialog opens, not
        // just at the end of the program.
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ExitRows rows(dic);
        // A minimised window that was started with an end action says nothing about the layout the
        // user wants, so the position, the bars and the splitters of the last normal session are
        // kept. The icon sizes and the rows of block B are written in either case.
        const bool minimisedWithEndAction = isMinimized() && m_start.EndActionGiven;
        if (Options().SaveFormPos && !minimisedWithEndAction) {
            Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile, &dic);
            // A maximised live log must be put back before the splitter positions are read below;
            // otherwise the enlarged log would be saved as the normal division.
            MainWindowCalls().RestoreMaximisedLiveLog(*this);
            Save_Toolbar_State(m_cbrMain, QStringLiteral("DoraderMain"));
            for (auto& pane : m_panes)
                if (pane && pane->Host() && !pane->LayoutStateName().isEmpty())
                    Save_Toolbar_State(pane->Host(), pane->LayoutStateName());
            rows.Set(QStringLiteral("Form"), QStringLiteral("ProListH"), QString::number(splMain->SplitterPosition()));
            rows.Set(QStringLiteral("Form"), QStringLiteral("ProListW"), QString::number(splTop->SplitterPosition()));
            rows.Set(QStringLiteral("Form"), QStringLiteral("LogSplitterPos"),
                     QString::number(splMain->SplitterOrientation()));
            CommandBar* menu = m_cbrMain->Bar(1);
            CommandBar* tools = m_cbrMain->Bar(2);
            rows.Set(QStringLiteral("Options"), QStringLiteral("HideMenu"),
                     menu && !menu->Visible() ? QStringLiteral("1") : QStringLiteral("0"));
            rows.Set(QStringLiteral("Options"), QStringLiteral("HideSymbol"),
                     tools && !tools->Visible() ? QStringLiteral("1") : QStringLiteral("0"));
            rows.Set(QStringLiteral("Options"), QStringLiteral("ShowPL"),
                     CheckOnMainToolbar(113) ? QStringLiteral("1") : QStringLiteral("0"));
            for (auto& pane : m_panes)
                if (pane)
                    pane->SaveExitBlockA(rows);
        }
        const ProgramOptions& o = Options();
        const std::pair<const char*, int> sizes[] = {
            {"RozodUzarIconSize", o.RozodUzarIconSize}, {"LogsIconSize", o.LogsIconSize},
            {"LangIconSize", o.LangIconSize},           {"ProfilIconSize", o.ProfilIconSize},
            {"ProfilManagerIconSize", o.ProfilManagerIconSize}, {"MainIconSize", o.MainIconSize},
            {"LogWindowIconSize", o.LogWindowIconSize}, {"ReportIconSize", o.ReportIconSize},
            {"FolderIconSize", o.FolderIconSize}};
        for (const auto& [key, value] : sizes)
            rows.Set(QStringLiteral("Toolbar"), QString::fromLatin1(key), QString::number(value));
        if (CommandBar* tools = m_cbrMain->Bar(2))
            rows.Set(QStringLiteral("Toolbar"), QStringLiteral("MainShowCaption"),
                     tools->ShowTextBelowIcons() ? QStringLiteral("1") : QStringLiteral("0"));
        for (auto& pane : m_panes)
            if (pane)
                pane->SaveExitBlockB(rows);
        QString error;
        // When the store refuses to write this file, no further line is logged here; the error log
        // receives just the other failures.
        if (!ProfileSaveDIC(dic, Paths().SettingsFile, error) && !ProfileSavesRefused(Paths().SettingsFile))
            LogFehler(TL(8050, QStringLiteral("The window state could not be saved: %1"), error));
    } catch (const std::exception& e) {
        trap("Init_Exit_Dorader", e);
    }
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        MainWindowCalls().WindowStateChanged(*this);
}

// ---------------------------------------------------------------------------
// The run host

void frmMain::SetVorgangInfo(int index, const QString& caption) { picProgressInfo->SetVorgangInfo(index, caption); }
// The run host has this call, but this window displays nothing for it.
void frmMain::SetLabel1(int, const QString&) {}
void frmMain::ShowTaskbarPicture(int index)
{
    if (MainCommandSet* set = MainCommandSet::Of(*this))
        set->Tray().ShowTaskbarPicture(index);
}
void frmMain::SetFortschritt(int index, int value, const QString& text)
{
    picProgressInfo->SetFortschritt(index, value, text);
}
void frmMain::SetFortschrittRange(int index, int max, bool showPercentText)
{
    picProgressInfo->SetFortschrittRange(index, max, showPercentText);
}
void frmMain::SetVorgangButton(int index, bool enabled, const QString& caption)
{
    picProgressInfo->SetVorgangButton(index, enabled, caption);
}
void frmMain::SetVorgangButtonBold(int index, bool bold) { picProgressInfo->SetVorgangButtonBold(index, bold); }
void frmMain::RefreshVorgangInfo(int index) { picProgressInfo->RefreshVorgangInfo(index); }
void frmMain::SetCaption(const QString& caption) { setWindowTitle(caption); }
void frmMain::RestoreCaption() { setWindowTitle(m_sCaption); }
void frmMain::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    picProgressInfo->SetRunOptions(lowPriority, diskPause, pauseMs);
}
// Before BuildControls there is no panel, and a run then works without a delay.
int frmMain::AccessDelayMs() const { return picProgressInfo ? picProgressInfo->AccessDelayMs() : 0; }
void frmMain::AddLiveLogRow(const LiveLogRow& row) { MainWindowCalls().AddLiveLogRow(*this, row); }
void frmMain::Systray_Start_Icon_Animation() { MainWindowCalls().TrayAnimation(*this, true); }
void frmMain::Systray_Stop_Icon_Animation() { MainWindowCalls().TrayAnimation(*this, false); }
void frmMain::Systray_Change_ToolTipText(const QString& text) { MainWindowCalls().TrayToolTip(*this, text); }
void frmMain::ProcessEvents() { QCoreApplication::processEvents(); }
// A hidden window counts as minimised for the runs, because its progress cannot be seen either.
bool frmMain::MainWindowMinimized() const { return isMinimized() || !isVisible(); }
void frmMain::SetProgressCaption(const QString& caption) { setWindowTitle(caption); }

void frmMain::DisableControls(bool showStop)
{
    // The window's own lock comes first, so RunInProgress already answers true while the panes are
    // being locked and commands arriving meanwhile are refused.
    m_lock.DisableControls(showStop);
    for (auto& pane : m_panes)
        if (pane)
            pane->SetLocked(true, showStop);
}

void frmMain::EnableControls()
{
    m_lock.EnableControls();
    for (auto& pane : m_panes)
        if (pane)
            pane->SetLocked(false, false);
    // Releasing the lock may enable commands that have to stay disabled for other reasons, so the
    // fixed states are applied again afterwards. The command for a new profile depends on the left
    // side and is set last.
    if (MainCommandSet* set = MainCommandSet::Of(*this))
        set->Commands().ReapplyFixedStates();
    enableNewProfileCommand();
}

void frmMain::Disable_Report_Toolbar_und_Menu(bool enable) { ::Disable_Report_Toolbar_und_Menu(cbrReport(), enable); }
void frmMain::LogWindow_Disable() { MainWindowCalls().LiveLogEnabled(*this, false); }
void frmMain::LogWindow_Enable() { MainWindowCalls().LiveLogEnabled(*this, true); }

void frmMain::SetBusyCursor(bool busy) { SetOverrideBusyCursor(busy); }

// The test for null allows the call before BuildControls has created the splitter.
void frmMain::SetTopFirstPaneVisible(bool visible)
{
    if (splTop)
        splTop->SetControl1Visible(visible);
}

void frmMain::SetProfileListEnabled(bool enabled)
{
    if (QWidget* w = SlotWidget(PaneSlot::ProfileList))
        w->setEnabled(enabled);
}

// The close is queued, so the calling command or dialog can return before closeEvent runs.
void frmMain::RequestClose() { QueueWindowClose(this); }
QWidget* frmMain::ProgressPanelPlace() { return scVorgang; }
// The adapter is created in BuildControls, so this must not be called earlier. CopyPreviewAfterRun
// tests for it and answers false instead.
AfterRunControls& frmMain::AfterRun() { return *m_afterRun; }

// The report calls of the run host go to the report pane if there is one and otherwise do nothing,
// so a run does not need a report to work.
void frmMain::Report_LockWindows()
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->View().Report_LockWindows();
}

void frmMain::Report_UnlockWindows(bool fitColumns)
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->View().Report_UnlockWindows(fitColumns);
}

void frmMain::Init_Report_Treeviews(bool preview)
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->View().Init_Report_Treeviews(preview);
}

// The run's caller holds the lock: the walk is not a command.
void frmMain::Report_AlleOrdnerAufklappen(bool expand)
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->Call(QStringLiteral("Report_AlleOrdnerAufklappen"), {expand, false});
}

bool frmMain::CopyPreviewAfterRun() const { return m_afterRun && m_afterRun->PreviewChecked(); }

void frmMain::Init_ReportInfo()
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->Info().Init_ReportInfo();
}

void frmMain::ReportInfo_ResizeControl2Height(bool fit)
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->Info().ReportInfo_ResizeControl2Height(fit);
}

void frmMain::Report_InfoTabelle(bool show)
{
    if (ReportPane* pane = ReportPaneOf(*this))
        pane->Info().Report_InfoTabelle(show);
}

CommandBars* frmMain::cbrReport()
{
    // Null when the report slot is empty. The window then keeps the legend's state in
    // m_legendShown, because the check mark of 114 has no bar to live on.
    MainWindowPane* report = Pane(PaneSlot::Report);
    return report ? report->Host() : nullptr;
}

MainWindowLockShare* frmMain::LockShare()
{
    ReportPane* report = ReportPaneOf(*this);
    return report ? report->LockShare() : nullptr;
}

// The process's environment as a read-only text without file, owned by the
// main window.
void frmMain::SystemVariablenAnzeigen()
{
    try {
        frmTextEditor window(this);
        window.SetTextWithoutFile(GetAllEnvironmentVariablesW(false),
                                  TL(992, QStringLiteral("Umgebungsvariablen des Programms")));
        window.exec();
    } catch (const std::exception& e) {
        trap("SystemVariablenAnzeigen", e);
    }
}
