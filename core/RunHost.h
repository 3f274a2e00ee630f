#pragma once
// The window that hosts the current run. The copy engine, the copy-run library
// and the logs report progress through this interface; the main window, the
// command-line run window and the scheduler window implement it, and
// RecordingRunHost stands in for them where no window exists. What only the
// main window has (its views and commands, the report) is a part of its own,
// MainWindowRunHost, which the other hosts do not have; what only the
// scheduler has (its commands, its log, the running task's row and the link
// to the service tool) is another, SchedulerRunHost.
#include "core/RgbColor.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// One row of the live log: the time text, the moment (a date value while a run
// is in progress, else 0), the duration text and the log text with its look.
struct LiveLogRow {
    QString TimeText;
    double Moment = 0;
    QString Duration;
    QString Text;
    std::optional<RgbColor> Color; // none: the list's own text colour
    bool Bold = false;
};

class MainWindowRunHost;
class SchedulerRunHost;

class RunHost {
public:
    virtual ~RunHost() = default;

    // Progress panel elements, addressed by the element index they have in the
    // windows (status labels 0..18, progress bars, command buttons).
    virtual void SetVorgangInfo(int index, const QString& caption) = 0;    // lblVorgangInfo(index)
    virtual void SetLabel1(int index, const QString& caption) = 0;         // Label1(index)
    virtual void SetFortschritt(int index, int value, const QString& text) = 0; // pbrFortschritt(index)
    // The bar's maximum and whether it shows its percentage instead of Text.
    virtual void SetFortschrittRange(int index, int max, bool showPercentText) = 0;
    virtual void SetVorgangButton(int index, bool enabled, const QString& caption) = 0; // cmdVorgang(index)
    virtual void RefreshVorgangInfo(int index) = 0;
    // The window's caption; long loops show their percentage there while the
    // window is minimised. A host without a caption of its own ignores it.
    virtual void SetCaption(const QString& caption) { (void)caption; }
    // The window's own caption again, after a run showed its progress there.
    virtual void RestoreCaption() {}
    // The progress panel's run options, set when a run starts: the low
    // process priority (the host switches the priority itself), and the
    // pause between disk accesses (AccessDelayMs).
    virtual void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
    {
        (void)lowPriority;
        (void)diskPause;
        (void)pauseMs;
    }
    // The pause button's blinking: its caption font bold or normal.
    virtual void SetVorgangButtonBold(int index, bool bold) { (void)index; (void)bold; }
    // The notification-area icon shows picture 0 or 1 of the host's two
    // animation pictures (picTaskbar).
    virtual void ShowTaskbarPicture(int index) { (void)index; }
    // The live log pane; a host without one ignores the rows.
    virtual void AddLiveLogRow(const LiveLogRow& row) = 0;
    // The live log pane stops and starts taking rows again; a host without
    // a pane of its own to switch ignores it.
    virtual void LogWindow_Disable() {}
    virtual void LogWindow_Enable() {}

    virtual void Systray_Start_Icon_Animation() = 0;
    virtual void Systray_Change_ToolTipText(const QString& text) = 0;
    virtual void Systray_Stop_Icon_Animation() = 0;
    // The left text of the status bar; a host without one ignores it.
    virtual void StatusbarSetTextLeft(const QString& text) { (void)text; }
    // Process pending window events (the long loops' keep-alive).
    virtual void ProcessEvents() = 0;

    // Whether the window is minimised to the taskbar, where long loops show
    // their progress in its caption instead; a host without a taskbar button
    // never is.
    virtual bool MainWindowMinimized() const { return false; }
    virtual void SetProgressCaption(const QString& caption) { Q_UNUSED(caption); }
    // The run's delay between two disk accesses in milliseconds (the
    // window's "delay disk accesses" box and its value); 0 without one.
    virtual int AccessDelayMs() const { return 0; }

    // The main window's own part (its views, commands and report), or
    // nullptr for a host that is no main window: what a run asks of that
    // part is then left undone.
    virtual MainWindowRunHost* MainWindowPart() { return nullptr; }
    // The scheduler's own part, or nullptr for a host that is no scheduler:
    // what a run tells that part is then left out.
    virtual SchedulerRunHost* SchedulerPart() { return nullptr; }
};

// What only the scheduler has: the commands of its second command bar, its
// log, the row of the task being run, and the link of the service's
// scheduler to the service tool.
class SchedulerRunHost {
public:
    virtual ~SchedulerRunHost() = default;

    // Enables a command of the second command bar by id (7 start or
    // continue, 8 pause, 9 stop the profile).
    virtual void SetSchedulerCommandEnabled(int commandId, bool enabled) = 0;
    // A line of the scheduler's log.
    virtual void LogScheduler(const QString& text) = 0;
    // The status of the task being run (1 started, 4 paused), with the
    // status column fitted when asked.
    virtual void SetRunningTaskStatus(int status, bool fitColumn) = 0;
    // A line of the service's state for the service tool; only the
    // scheduler of the service has the link to send it on.
    virtual void Send_Service_State(const QString& text) = 0;
};

// What only the main window has: its views and commands, and the report
// grids and file-information table a run locks, sorts and fills.
class MainWindowRunHost {
public:
    virtual ~MainWindowRunHost() = default;

    // The main pane: view 1 the progress view (run type 0 a copy run, 1 a
    // copy preview, which words its captions), view 2 the report view.
    virtual void Init_MainWindow(int view, int runType) = 0;
    // Locks the window's commands for a run or preview (showStop: the stop
    // command stays available) and unlocks them again afterwards.
    virtual void DisableControls(bool showStop) = 0;
    virtual void EnableControls() = 0;
    // Enables or disables the report's commands (its command bar and menu).
    virtual void Disable_Report_Toolbar_und_Menu(bool enable) = 0;
    // Both report grids stop redrawing, and redraw again (with their columns
    // fitted when asked).
    virtual void Report_LockWindows() = 0;
    virtual void Report_UnlockWindows(bool fitColumns) = 0;
    // Both report grids emptied and set up for a preview (several rows
    // selectable) or for a copy run's report.
    virtual void Init_Report_Treeviews(bool preview) = 0;
    // Every folder of both report grids opened (or closed), inside the
    // caller's lock: the end of a copy run opens the report's folders when
    // the options ask for it.
    virtual void Report_AlleOrdnerAufklappen(bool expand) = 0;
    // The progress panel's choice to make a copy preview after the run
    // ("Nach dem Kopiervorgang ... eine Kopiervorschau erstellen").
    virtual bool CopyPreviewAfterRun() const = 0;
    // The file-information table: set up, sized to its rows, and shown (and
    // filled for the selected node) or hidden.
    virtual void Init_ReportInfo() = 0;
    virtual void ReportInfo_ResizeControl2Height(bool fit) = 0;
    virtual void Report_InfoTabelle(bool show) = 0;
    // The report's statistics of the profile, and its sorting, at the end
    // of a profile's pair.
    virtual void Report_InitInfos() = 0;
    virtual void Report_Sortieren() = 0;
};

// The current host, or nullptr when no run host was chosen.
RunHost* RunHostForm();
void SetRunHostForm(RunHost* host);
// The current host's main-window part, or nullptr (no host, or one that is
// no main window).
MainWindowRunHost* MainWindowHostForm();
// Runs the action on the current host's main-window part when there is one.
void WithMainWindowHost(const std::function<void(MainWindowRunHost&)>& action);
// The current host's scheduler part, or nullptr (no host, or one that is no
// scheduler).
SchedulerRunHost* SchedulerHostForm();
// Lets pending window events run: through the host when there is one, else
// the application's own event loop. What the run's display holds is painted
// first (PaintRunDisplay).
void ProcessPendingEvents();

// A run reports far more than a person can read: the copy routines and the
// windows' progress panels hold what they are told and show it when the
// run's display is painted. That happens before pending window events run
// (the long loops do that once per refresh interval), when a caller repaints
// an element at once (RefreshVorgangInfo), and at the end of a file that took
// longer than the interval, of a folder pair and of a run, so that what the
// panel shows there is exact.
void PaintRunDisplay();
// The steps PaintRunDisplay takes, in this order: the figures the copy
// routines hold are handed to the host first, then the panels paint what
// they hold. A step not set is skipped.
enum RunDisplayStep { RunDisplayHeldFigures, RunDisplayPanels, RunDisplayStepCount };
void SetRunDisplayStep(RunDisplayStep step, void (*paint)());

// A host that remembers everything it is told: the headless run modes and the
// tests use it. Each call becomes one line "Name(args)" in Calls.
class RecordingRunHost : public RunHost, public MainWindowRunHost, public SchedulerRunHost {
public:
    QStringList Calls;
    QVector<LiveLogRow> LiveLog;
    QString VorgangInfo[19];
    QString Label1[17];
    int Fortschritt[8] = {};
    QString FortschrittText[8];
    int FortschrittMax[8] = {};
    QString Caption;
    QString StatusLeft;

    void SetVorgangInfo(int index, const QString& caption) override;
    void SetLabel1(int index, const QString& caption) override;
    void SetFortschritt(int index, int value, const QString& text) override;
    void SetFortschrittRange(int index, int max, bool showPercentText) override;
    void SetVorgangButton(int index, bool enabled, const QString& caption) override;
    void RefreshVorgangInfo(int index) override;
    void SetCaption(const QString& caption) override;
    void RestoreCaption() override;
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs) override;
    void SetVorgangButtonBold(int index, bool bold) override;
    void ShowTaskbarPicture(int index) override;
    void SetSchedulerCommandEnabled(int commandId, bool enabled) override;
    void LogScheduler(const QString& text) override;
    void SetRunningTaskStatus(int status, bool fitColumn) override;
    void AddLiveLogRow(const LiveLogRow& row) override;
    void Systray_Start_Icon_Animation() override;
    void Systray_Change_ToolTipText(const QString& text) override;
    void Systray_Stop_Icon_Animation() override;
    void Init_MainWindow(int view, int runType) override;
    void DisableControls(bool showStop) override;
    void EnableControls() override;
    void StatusbarSetTextLeft(const QString& text) override;
    void Disable_Report_Toolbar_und_Menu(bool enable) override;
    void Report_LockWindows() override;
    void Report_UnlockWindows(bool fitColumns) override;
    void Init_Report_Treeviews(bool preview) override;
    void Report_AlleOrdnerAufklappen(bool expand) override;
    bool PreviewAfterRun = false;
    bool CopyPreviewAfterRun() const override { return PreviewAfterRun; }
    void Init_ReportInfo() override;
    void ReportInfo_ResizeControl2Height(bool fit) override;
    void Report_InfoTabelle(bool show) override;
    void Report_InitInfos() override;
    void Report_Sortieren() override;
    void Send_Service_State(const QString& text) override;
    void LogWindow_Disable() override;
    void LogWindow_Enable() override;
    void ProcessEvents() override;

    bool Minimized = false;
    bool MainWindowMinimized() const override { return Minimized; }
    void SetProgressCaption(const QString& caption) override;
    MainWindowRunHost* MainWindowPart() override { return this; }
    SchedulerRunHost* SchedulerPart() override { return this; }
};
