#pragma once
// The main window of the main-window run mode: the host of every run started
// from it, the frame of its panes and the owner of the order in which they
// are loaded, given the options, locked during a run and saved at the close.
//
// Its work area shows one main pane at a time (the start page, the progress
// view scVorgang with the run's progress panel, the report, the RozodUzar
// pane, the log manager); the left side of splTop holds the profile list or
// the report legend; the live log lies below or beside the upper area in
// splMain. Init_MainWindow switches the views.
//
// Panes plug in through mainwindow/MainWindowPane.h: each fills one slot and
// a few fixed places of loading, options, exit and lock. A slot without its
// pane holds an empty pane: views switch to it and back, and the commands
// that open it say in the status bar that it is not available yet.
//
// The window keeps its state between runs in the main settings file: the
// exit save writes it with one load and one save of the dictionary, and
// never over a file that could not be read.
#include "core/RunHost.h"
#include "mainwindow/MainWindowPane.h"
#include "options/OptionsHost.h"
#include "preview/MainWindowLink.h"
#include "preview/MainWindowLock.h"
#include "preview/MainWindowRuns.h"
#include "profiles/ProfileList.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class MainStartPage;
class ProgressPanel;
class QLabel;
class QScrollArea;
class QStatusBar;
class QWidget;
class SettingsDictionary;
class Splitter2;

// What the main window learns from the command line of its start.
struct MainWindowStart {
    CommandLineRequest Run;     // "-k", "-r", "-ra" with profiles
    int RozodUzarDigit = 0;     // "-Q" n: copy mode n - 1; 0 no request
    QString RozodUzarSource;
    QString RozodUzarTarget;
    bool Minimized = false;     // "-m"
    bool NoInch = false;        // "-noinch"
    bool EndActionGiven = false; // "-X"/"-XE" with an action
};

// The moments the start-up maintenance reads, so that tests can set the
// day. Returns the current local time.
using MainWindowClock = std::function<QDateTime()>;
MainWindowClock& MainWindowNow();

// The splitter positions restored from [Form] "ProListH" and "ProListW"
// for the upper area's extent and the window's inner width (pixels): an
// unsaved, unreadable or too large value takes half the extent (60 % when
// the window is first shown maximised) and a third of the width.
struct SplitterRestore {
    int MainPosition = 0; // splMain
    int TopPosition = 0;  // splTop
};
// preferredTop: the width the profile list asks for, given where no width
// was stored, up to half the window.
SplitterRestore RestoredSplitterPositions(const QString& proListH, const QString& proListW, int extentMain,
                                          int width, bool maximised, int preferredTop = 0);
// Whether the automatic update check is due: no last check, or at least the
// interval of calendar days between the last check (date value x 1e10)
// and the moment, either way round.
bool UpdateCheckDue(const QString& lastCheck, const QString& intervalDays, const QDateTime& moment);

// The view numbers of Init_MainWindow.
namespace MainView {
constexpr int StartPage = 0;
constexpr int Progress = 1;
constexpr int Report = 2;
constexpr int RozodUzar = 3;
constexpr int Legend = 4;      // toggle
constexpr int ProfileList = 5; // toggle
constexpr int LogManager = 6;
constexpr int AfterLanguageEditor = 7;
} // namespace MainView

class frmMain : public QMainWindow, public RunHost, public MainWindowRunHost, public MainWindowLink, public OptionsHost {
    Q_OBJECT
public:
    explicit frmMain(const MainWindowStart& start = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // A pane for a slot, before Form_Load; the window owns it from then on.
    void InstallPane(PaneSlot slot, std::unique_ptr<MainWindowPane> pane);
    MainWindowPane* Pane(PaneSlot slot) const { return m_panes[int(slot)].get(); }
    // The widget in the slot: the pane's, or the empty stand-in.
    QWidget* SlotWidget(PaneSlot slot) const { return m_slotWidgets[int(slot)]; }

    // Loading, in its fixed order. False when the start was refused (the
    // program password) or a step ended the program (ExitCode says how).
    bool Form_Load();
    // The first activation (the first show): once per window.
    void Form_Activate();
    // Whether the window may close now; when it may, stores the state and
    // logs the end.
    bool Form_QueryUnload();
    // Writes what the window keeps between runs (one load, one save).
    void Init_Exit_Dorader();
    // Applies the loaded options to the window.
    void OptionenLadenMain(bool fromOptionsDialog) override;
    // The toolbar font size of the options on every command-bar object.
    void SetCommandBarFont();

    // Views.
    void Show_Hauptmenü();
    void Show_Reportfenster();
    void Show_RozodUzar();
    void Show_Profilliste();
    void Show_Reportlegende();
    // The main pane shown now, by slot widget.
    QWidget* CurrentMainPane() const;
    // The log manager with the program log or the error log, its caret at
    // the end when asked.
    void Show_Logs(bool showErrorLog, bool goToTheEnd);

    // A command by id, as every bar's execute handler hands it on; ignored
    // while a run is in progress or when the first control that carries the
    // id is disabled. True when it was handled.
    bool ExecuteCommand(int id);
    // Registers the handler of a command id (the command tables' owner and
    // the panes call it); a later registration replaces an earlier one.
    void SetCommandHandler(int id, std::function<void()> handler);

    // The process's exit code once the window has closed: 0, 1 when the
    // last run had errors, 3 when the profile folder could not be made.
    int ExitCode() const;
    bool LoginRefused() const { return bLoginAbgelehnt; }
    bool IsClosed() const { return m_closed; }
    bool Activated() const { return bFormAktiviert != 0; }
    // The one busy flag of the program, set while a run holds the window.
    bool RunInProgress() const;
    MainWindowRuns& Runs() { return m_runs; }

    // The options dialog on a page (1 the first, 8 the profile list, 10 the
    // logs, 11 the report), modal, once at a time: the program password of
    // area 1 first, the window's layout saved before it opens so that the
    // dialog starts from the file as it stands, the options reloaded after
    // it; a changed dark mode asks for the restart, a changed toolbar font
    // size reaches every command bar.
    void Show_Optionen(int OptFenster);
    // The keyboard-shortcut editor over the four sets, then the keys bound
    // again.
    void Show_Shortcuts();
    // The language-file editor (command 290), modal; its restart commands
    // set m_bDoraderNeuStarten.
    void Show_LangTools();
    bool OptionsDialogOpen() const { return m_optionsOpen; }
    // The data export and data import windows, modal; after an import that
    // asked for the restart the window closes and the program starts again.
    void Show_ExportDoraderDaten();
    void Show_ImportDoraderDaten();
    // The file-lock analyzer, modal; the given files are examined at once.
    void Show_FileLockAnalyzer(const QString& file1 = {}, const QString& file2 = {});
    // The environment variables in the text viewer, modal.
    void SystemVariablenAnzeigen();
    // The ZIP file manager, modal.
    void Show_ZipTool();
    // The update tool (startDirectly: the start-up check, the window only
    // shown when a newer version is offered); true when the user chose to
    // install, the window then closes and starts the installer at its end.
    bool Show_InternetUpdate(bool startDirectly);

    // ---- OptionsHost ----
    std::vector<FolderIconEntry> FolderIcons() const override;
    std::vector<ReportColourRow> Init_Reportlegende() const override;
    const ProfileList* ProfileRows() const override { return &m_profileRows; }
    void PreviewTheme(int theme) override;
    QWidget* OwnerWindow() const override { return const_cast<frmMain*>(this); }
    QIcon IconOf(int id) const override;

    // The start page's buttons: profile buttons 0 to 4, tool buttons 0 to 2.
    void btnProfil_Click(int index);
    void btnExtras_Click(int index);
    MainStartPage* StartPage() const { return m_startPage.get(); }
    // The copy preview of the checked profiles (the start page's first
    // button).
    void Start_Kopiervorschau_Profilliste();
    // The entry point of a pane or window that is not part of the program
    // yet: the status bar says so, nothing else changes.
    void NotAvailableYet(const QString& what);
    // After the close was allowed: the instance mutex released, the tray
    // icon removed, a requested restart started.
    void Form_Unload();

    // Public members of the window.
    bool m_bDoraderNeuStarten = false;
    bool m_bDoraderDatenVerschieben = false;
    QString m_sCaption;
    // The profile editor's entry: the profile, its folder, and whether its
    // assistant is left out.
    QString m_PE_Profilname;
    QString m_PE_Profilpfad;
    bool m_PE_AssiNichtVerwenden = false;
    // The profile editor's one opener, modal, on the three members above;
    // false when no editor was opened.
    bool Show_ProfilEditor(const QString& caption = {});

    // Controls.
    CommandBarsImageManager* imMa = nullptr;
    CommandBars* m_cbrMain = nullptr;
    CommandBars* cbrMainWindow = nullptr;   // the start page's header
    Splitter2* splMain = nullptr;
    Splitter2* splTop = nullptr;
    QWidget* picMainWindow = nullptr;       // the start page
    QScrollArea* scHmenu = nullptr;
    QWidget* picMainMenu = nullptr;
    QScrollArea* scVorgang = nullptr;
    ProgressPanel* picProgressInfo = nullptr;
    QStatusBar* m_StatusBar = nullptr;
    QLabel* m_StatusPane = nullptr;

    // ---- RunHost ----
    void SetVorgangInfo(int index, const QString& caption) override;
    void SetLabel1(int index, const QString& caption) override;
    void ShowTaskbarPicture(int index) override;
    void SetFortschritt(int index, int value, const QString& text) override;
    void SetFortschrittRange(int index, int max, bool showPercentText) override;
    void SetVorgangButton(int index, bool enabled, const QString& caption) override;
    void SetVorgangButtonBold(int index, bool bold) override;
    void RefreshVorgangInfo(int index) override;
    void SetCaption(const QString& caption) override;
    void RestoreCaption() override;
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs) override;
    void AddLiveLogRow(const LiveLogRow& row) override;
    void Systray_Start_Icon_Animation() override;
    void Systray_Change_ToolTipText(const QString& text) override;
    void Systray_Stop_Icon_Animation() override;
    void StatusbarSetTextLeft(const QString& text) override;
    void LogWindow_Disable() override;
    void LogWindow_Enable() override;
    void ProcessEvents() override;
    bool MainWindowMinimized() const override;
    void SetProgressCaption(const QString& caption) override;
    int AccessDelayMs() const override;
    MainWindowRunHost* MainWindowPart() override { return this; }

    // ---- MainWindowRunHost ----
    void Init_MainWindow(int view, int runType) override;
    void DisableControls(bool showStop) override;
    void EnableControls() override;
    void Disable_Report_Toolbar_und_Menu(bool enable) override;
    void Report_LockWindows() override;
    void Report_UnlockWindows(bool fitColumns) override;
    void Init_Report_Treeviews(bool preview) override;
    void Report_AlleOrdnerAufklappen(bool expand) override;
    bool CopyPreviewAfterRun() const override;
    void Init_ReportInfo() override;
    void ReportInfo_ResizeControl2Height(bool fit) override;
    void Report_InfoTabelle(bool show) override;
    // The window has no work of its own at these two steps of a run.
    void Report_InitInfos() override {}
    void Report_Sortieren() override {}

    // ---- MainWindowLink ----
    RunHost& Host() override { return *this; }
    MainWindowRunHost& MainHost() override { return *this; }
    QWidget* Window() override { return this; }
    QString Caption() const override { return m_sCaption; }
    MainWindowLock& Lock() override { return m_lock; }
    void SetBusyCursor(bool busy) override;
    QString TopSplitterTag() const override { return m_topTag; }
    void SetTopSplitterTag(const QString& tag) override { m_topTag = tag; }
    void SetTopFirstPaneVisible(bool visible) override;
    ProfileList& Profiles() override { return m_profileRows; }
    void SetProfileListEnabled(bool enabled) override;
    void Init_Menu_Toolbar_Profilliste() override;
    void RequestClose() override;
    QWidget* ProgressPanelPlace() override;
    AfterRunControls& AfterRun() override;
    CommandLineRequest& PendingCommandLine() override { return m_start.Run; }
    CommandBars* cbrMain() override { return m_cbrMain; }
    CommandBars* cbrReport() override;
    MainWindowLockShare* LockShare() override;

Q_SIGNALS:
    // The window has closed; ExitCode is final.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void picMainWindow_Resize();
    void Init_Commandbar();
    void Init_Splitter();
    void Init_StatusBar();
    void Init_MainMenu();
    // The start page in the colours of the mode, for a change of dark mode
    // that takes effect before the restart.
    void ApplyStartPageMode(bool dark);
    bool Init_Profilordner();
    void Init_Protokolldatei();
    void Init_ErrorLog();
    void Init_ZipLog();
    void Init_NeueVersionPrüfen();
    void RestoreSplitterLayout(bool maximisedActivation);
    void SetViewChecks(int onId);
    void SetCheckOnMainBars(int id, bool checked);
    bool CheckOnMainToolbar(int id) const;
    void ShowMainPane(QWidget* pane);
    void InstallStandardParts();
    void RegisterWindowCommands();
    // The main menu's new profile (100): enabled beside the profile list.
    void enableNewProfileCommand();

    MainWindowStart m_start;
    std::array<std::unique_ptr<MainWindowPane>, PaneSlotCount> m_panes;
    std::array<QWidget*, PaneSlotCount> m_slotWidgets{};
    QHash<int, std::function<void()>> m_handlers;
    MainWindowLock m_lock{*this};
    MainWindowRuns m_runs{*this};
    ProfileList m_profileRows;
    std::unique_ptr<AfterRunControls> m_afterRun;
    std::unique_ptr<MainStartPage> m_startPage;
    QString m_topTag = QStringLiteral("0");
    int bFormAktiviert = 0;
    bool bLoginAbgelehnt = false;
    bool m_loaded = false;
    bool m_closed = false;
    int m_exitCode = 0;
    bool m_minimizeAtShow = false;
    bool m_restoreLayoutAtShow = false;
    bool m_optionsOpen = false;
    bool m_legendShown = false; // 114 while the report's bars are not there
    // The main settings as loaded at the start, for the layout steps.
    std::unique_ptr<SettingsDictionary> m_savedDic;
};
