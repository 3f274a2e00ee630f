#pragma once
// The scheduler's only window. "-S" shows it; under the service ("-NTD") it
// is loaded and never shown. It owns the scheduler engine and is its view:
// the task grid tvwTask beside the calendar pane (splTasklist) above the
// live log (splLog) or one of the lower-pane views, all in splMain; during
// a run the progress panel in the scroll area scVorgang takes the task
// list's place. It reads its own settings from Scheduler.data at start (a
// value that is not a number takes that key's default, the others are still
// read) and writes them back on closing in one save, with the layouts of
// its pane toolbars in "<name>.bin" of the data folder (a layout file that
// cannot be restored leaves the layout built in code). The close handler
// minimises, asks, defers the close while a task runs (the engine closes the
// window again when the run has ended) and runs the Windows-end tasks when
// the session ends. The notification-area icon follows the window state and
// two options, shows the activation state and animates during a run.
#include "scheduler/SchedulerEngine.h"
#include "scheduler/SchedulerView.h"
#include "scheduler/window/SchedulerBars.h"
#include "ui/LiveLogPane.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class ProgressPanel;
class QLabel;
class QScrollArea;
class SchedulerViews;
class TaskListView;
class Splitter2;

// The notification codes of a balloon on the icon.
constexpr int kTrayBalloonHidden = 1027;
constexpr int kTrayBalloonTimedOut = 1028;
constexpr int kTrayBalloonClicked = 1029;

// Unload modes of a close.
enum SchedulerUnloadMode : int {
    UnloadUser = 0,        // the close button, a posted close
    UnloadProgram = 1,     // the quit commands, a deferred close issued again
    UnloadSessionEnd = 2,  // the session ends
    UnloadTerminated = 3,  // SIGTERM or SIGINT
};

// The window of the import of old tasks, installed by the program (it lies
// above this window's library): shows it modally over the owner and answers
// whether it wrote task files. Without one, the command does nothing.
std::function<bool(QWidget* owner)>& SchedulerTaskImportWindow();
// The file-lock analyzer, installed by the program the same way: the live
// log view hands it the one or two files of a log line. Without one, the
// command does nothing.
std::function<void(QWidget* owner, const QString& file1, const QString& file2)>& SchedulerFileLockWindow();

class frmScheduler : public QMainWindow, public SchedulerView, public LiveLogHost, public SchedulerBarsTarget {
    Q_OBJECT
public:
    explicit frmScheduler(QWidget* parent = nullptr);
    ~frmScheduler() override;

    SchedulerEngine& Engine() { return *m_engine; }
    // The program password of a protected area (the start-up's check);
    // unset grants access.
    std::function<bool(int area)> PasswordCheck;

    // The load: builds and places the panes, reads the settings, starts the
    // engine. Desktop mode unless the run mode is the service.
    void Form_Load();
    // The first activation (once, desktop): window state and pane sizes.
    void Form_Activate();
    void Form_Resize() override;
    // The close handler: true when the window may close.
    bool Form_QueryUnload(int unloadMode);
    void Form_Unload();
    // Closes the window with the unload mode (as the window system would).
    bool CloseWithMode(int unloadMode);
    bool Unloaded() const { return m_unloaded; }

    // Members of the window.
    bool FirstActivationDone = false;
    bool AccessDenied = false;
    int MainToolbarIconSize = 0;
    bool MainToolbarShowCaption = false;
    int LogToolbarIconSize = 0;
    bool TrayNotificationSwitch = false;
    int TaskListGridLines = 0;
    std::array<bool, 12> ColumnSwitch{}; // 1 to 11
    Qt::WindowStates LastWindowState = Qt::WindowNoState;

    // The controls.
    Splitter2* splMain = nullptr;
    Splitter2* splTasklist = nullptr;
    // The live log pane: its bars above its list, the pane's own layout.
    QWidget* splLog = nullptr;
    TaskListView* tvwTask = nullptr;
    QScrollArea* scVorgang = nullptr;
    ProgressPanel* picProgressInfo = nullptr;
    LiveLogPane* LogPane() const { return m_log; }
    SchedulerViews* Views() const { return m_views.get(); }
    SchedulerBars* Bars() const { return m_bars.get(); }

    // The progress panel and the run-time locking.
    void cmdVorgang_Click(int index);
    void Disable_Controls();
    void Enable_Controls();
    // The panel's width rule, applied on every resize of scVorgang.
    void scVorgang_Resize();
    bool ProgressPanelShown() const override;

    // The tray.
    QIcon picTaskbar[3];
    void Systray_AddIcon();
    void Systray_Change_Icon();
    void Systray_Change_ToolTipText(const QString& text);
    void Systray_Start_Icon_Animation();
    void Systray_Stop_Icon_Animation();
    void Systray_Scheduler_Start() override;
    void Systray_Restore_Window() override;
    void picTaskbar_MouseMove(int message);
    // One step of the run animation (the tick of TimerVorgang).
    void Vorgang_AnimateTaskbarIcon();
    QTimer TimerVorgang;
    bool TrayAnimationOn = false;
    int TrayAnimationFrame = 0;
    static constexpr int TrayAnimationInterval = 250;
    bool TrayIconPresent() const;

    // The week rules and the time format of the views, read once while the
    // window loads.
    int m_FirstDayOfWeek = 0;
    int m_FirstWeekOfYear = 0;
    QString m_ShortTimeFormat;

    // The window's saved state.
    void Init_Scheduler_Options();
    void Save_Scheduler_Options();

    // ---- SchedulerView ----
    void SetCommandEnabled(int commandId, bool enabled) override;
    void SetTrayToggle(const QString& caption, int icon) override;
    void SetTrayIcon(bool active, const QString& toolTip) override;
    void ShowBalloon(const QString& title, const QString& text, int icon) override;
    void SetStatusLeft(const QString& text) override;
    void AddLogRow(const LiveLogRow& row) override;
    int LogRowCount() const override;
    void RemoveFirstLogRow() override;
    void RestoreWindow() override;
    void ShowProgressPanel(bool show) override;
    void SetTaskControlsEnabled(bool enabled) override;
    bool chkPCausschalten() const override;
    int cboComputerBeenden() const override;
    bool chkPCausschaltenErzwingen() const override;
    bool chkPCausschaltenFehler() const override;
    void SetAfterRunControls(const EndControls& controls) override;
    void SetWindowState(int state, bool shown) override;
    int ConfirmTaskStart(const QString& text, const QString& title, int timeoutSeconds) override;
    void ShowInformation(const QString& text, const QString& title) override;
    void OpenLog(const QString& path) override;
    void PostClose() override;
    RunHost* PanelHost() override;
    int UnloadWindow(int unloadMode) override;

    // The engine's command switches as the window holds them (the bars show
    // them once they are built).
    QHash<int, bool> Commands;
    QString TrayToggleCaption;
    // Shows message boxes without a visible screen (tests answer them).
    bool ShowBoxesWithoutScreen = false;

    // ---- SchedulerBarsTarget ----
    bool TickBusy() const override;
    QWidget* Window() override { return this; }
    void Timer_Activate(bool interactive) override;
    void TimerStoppen() override;
    void Task_Show_Properties_New() override;
    void Task_Edit() override;
    void Task_Show_Log(bool lastRun, const QString& searchText) override;
    void Task_Start_Manual() override;
    void Task_Rename() override;
    void Task_Copy() override;
    void Task_Delete() override;
    // Opens the import of old tasks (SchedulerTaskImportWindow); when it
    // wrote task files, the task list and the timelines are reloaded.
    void Task_Import() override;
    void TaskList_Autosize_Columns() override;
    void SetTaskGridLines(int style) override;
    void SetTaskColumnVisible(int column, bool visible) override;
    void Calendar_Show(int row, bool force) override;
    void Calendar_Hide() override;
    void TimelineMonth_Show() override;
    void WeekTimeline_Show() override;
    void DayTimeline_Show() override;
    void TaskRunReport_Show(int row, bool lock) override;
    void TaskStatus_Show() override;
    void Timeline_Close() override;
    void UnloadWindow() override;
    void Show_SchedulerLog() override;
    bool PasswortUeberpruefen(int area) override;
    void SetTickEnabled(bool enabled) override;
    void RunOptionsDialog(bool taskListFont, bool logFont) override;
    void TimerOptionenLaden() override;
    void Setup_Scheduler_Autostart() override;
    void RunInfoBox() override;
    // The about box (the program's, above this library); unset shows nothing.
    std::function<void(QWidget* owner)> InfoBox;
    // Change_Menu_Access over the selection and the task's logs.
    void Change_Menu_Access() override;

    // ---- LiveLogHost ----
    bool LiveLogLocked() const override;
    int MainSplitterOrientation() const override;
    void SetMainSplitterOrientation(int orientation) override;
    int MainSplitterPosition() const override;
    void SetMainSplitterPosition(int position) override;
    int MainSplitterControl1MinSize() const override;
    void ShowProgramOptions(int page) override;
    void ShowSchedulerOptions() override;
    void ShowFileLock(const QString& file1, const QString& file2) override;
    void ShowErrorLog() override;

Q_SIGNALS:
    // The window has unloaded (the process may end).
    void WindowUnloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PanelRunHost;
    void buildControls();
    bool boxesShown() const;
    bool serviceMode() const;

    std::unique_ptr<SchedulerEngine> m_engine;
    std::unique_ptr<PanelRunHost> m_panelHost;
    std::unique_ptr<SchedulerViews> m_views;
    std::unique_ptr<SchedulerBars> m_bars;
    LiveLogPane* m_log = nullptr;
    int m_nextUnloadMode = UnloadUser;
    bool m_inClose = false;
    bool m_unloaded = false;
    bool m_inResize = false;
    bool m_loaded = false;
};
