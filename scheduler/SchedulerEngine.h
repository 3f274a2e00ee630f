#pragma once
// The scheduler's engine: the members and procedures of the scheduler window
// that run tasks, headless. It loads the task list, activates and deactivates
// scheduling under the start mutex, runs the due test on every tick, starts
// the due tasks one after another through the copy engine in this process,
// supervises the running task (its start window), writes the scheduler log,
// the task logs, the task's run log and its status, and mails the task's
// result. Everything a window would show or ask goes through a SchedulerView;
// the engine is the host of the runs it starts (core/RunHost.h).
//
// The tick is a timer of the event loop; a tick that arrives while a tick is
// running a task returns at once. Every moment and wait comes from the
// scheduler's clock (scheduler/SchedulerClock.h).
#include "core/HookSlots.h"
#include "settings/Log.h"
#include "core/RunHost.h"
#include "platform/NamedMutex.h"
#include "scheduler/DueRules.h"
#include "scheduler/FolderMonitoring.h"
#include "scheduler/SchedulerView.h"
#include "scheduler/TaskList.h"
#include "settings/SchedulerState.h"
#include "system/UserNotice.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class ServiceLinkThread;
class CStringCollection;
class SystemEventSource;
class QDBusConnection;

// The names of the two mutexes: the one scheduling process, and the service.
extern const QString kSchedulerStartMutex;   // "Global\DoraderSchedulerStart4"
extern const QString kSchedulerServiceMutex; // "Global\DoraderSchedulerService4"

// One line of a task's run log (".v4ts"): start and end as date value x 1e10,
// the error count, the service flag and the manual flag, then CR LF.
QString TaskRunRecord(double startTime, double endTime, long errorCount, bool serviceRun, bool manualStart);
// Appends a record to a run log through the log writer (its shared lock, one
// write). While a trim holds the log exclusively the append waits for it,
// up to a second, so a run that ends during a trim is not lost.
LogAppendStep AppendTaskRunRecord(const QString& path, const QString& record);

// Whether a task mail's own recipients stay for the rule, the error count
// and the task's changes.
bool TaskMailRuleAdmits(int rule, long errors, bool changes);

// The service's name towards the service manager.
extern const QString kSchedulerServiceName; // "DoraderService4"

// What the engine asks of the system and of the program; the engine puts
// the system's own in place, tests their own. IsServiceToolRunning is the
// service's (empty: the service does not wait for the tool).
struct SchedulerEngineCalls {
    // Sends a task mail (kind 0): name, error count, body, recipients, the
    // task's keep-option flag, attachments "|"-separated.
    std::function<bool(const QString& name, int errors, const QString& body, const QString& recipients,
                       bool keepOptionRecipients, const QString& attachments)>
        SendMail;
    // The end actions of the system (system/PowerActions.h).
    std::function<bool(int code, bool force)> ExecuteShutdownAction;
    // Shows the notice to the logged-on user (NotifyLoggedOnUser by default).
    std::function<UserNoticeResult(const QString& title, const QString& message)> StartNotice;
    // Whether the screen saver runs.
    std::function<bool()> Timer_CheckScreenSaver;
    // Whether the Ctrl key is held down (IsKeyDown by default).
    std::function<bool()> CtrlHeld;
    // Whether the service tool runs (the service waits for it at its start).
    std::function<bool()> IsServiceToolRunning;
    // Runs the copy engine over the profile list (frmKV by default).
    std::function<long(CStringCollection& profiles, bool withoutChaining)> Start_Kopiervorgang;
};
// Every slot by name (core/HookSlots.h).
inline constexpr auto kSchedulerEngineCallSlots = ListHookSlots(
    HookSlotOf("SendMail", &SchedulerEngineCalls::SendMail),
    HookSlotOf("ExecuteShutdownAction", &SchedulerEngineCalls::ExecuteShutdownAction),
    HookSlotOf("StartNotice", &SchedulerEngineCalls::StartNotice),
    HookSlotOf("Timer_CheckScreenSaver", &SchedulerEngineCalls::Timer_CheckScreenSaver),
    HookSlotOf("CtrlHeld", &SchedulerEngineCalls::CtrlHeld),
    HookSlotOf("IsServiceToolRunning", &SchedulerEngineCalls::IsServiceToolRunning),
    HookSlotOf("Start_Kopiervorgang", &SchedulerEngineCalls::Start_Kopiervorgang));
static_assert(ListsEveryMember<SchedulerEngineCalls>(kSchedulerEngineCallSlots));

class SchedulerEngine : public QObject, public RunHost, public SchedulerRunHost, public SchedulerEngineCalls {
    Q_OBJECT
public:
    explicit SchedulerEngine(SchedulerView& view, QObject* parent = nullptr);
    ~SchedulerEngine() override;

    SchedulerView& View;
    TaskList Tasks;
    DueTest Due;
    FolderMonitoring Monitoring;
    // The service link, when this process is the service and has one; it
    // runs on a thread of its own.
    ServiceLinkThread* Link = nullptr;
    QTimer Timer1;

    // Members of the window.
    quint8 SchedulerActive = 0;
    bool StopRequested = false;
    bool TaskRunning = false;
    int PendingUnloadMode = -1;
    bool TickBusy = false;
    bool MessageHookActive = false;
    bool WatchWindowsEnd = false;
    bool WatchWakeUp = false;
    bool WatchMonitor = false;
    int WindowsEndKind = 0;
    bool MonitorEventSeen = false;
    // The next refresh of the service (a date value).
    double NextServiceRefresh = 0;
    // The row of the task being run, by file name (it stays after the run).
    QString m_RunningTaskNode;
    // The running task's file names (CurrentTaskName, ...).
    QString CurrentTaskName;
    QString CurrentTaskLogFile;
    QString CurrentTaskLastLogFile;
    int SelectedRow = -1;  // the grid's selected row; -1 none
    bool Closed = false;   // the window's unload has run

    // The folder of the named mutexes (empty: the data folder's temp folder).
    QString MutexFolder;

    // The window's life.
    void Form_Load();
    // The close request; true when the window may close now.
    bool Form_QueryUnload(int unloadMode);
    void Form_Unload();

    // Puts the engine in place as the run host and fills the copy engine's
    // hooks; the destructor takes them back.
    void InstallHooks();
    void RemoveHooks();

    // 13.101
    void Task_START(int row, bool ManualStart);
    void Task_Start_Manual();
    // 13.102
    void Task_Log_Run(const QString& TaskFileName, double StartTime, double EndTime, long ErrorCount,
                      bool ManualStart);
    // 13.103
    QString LogScheduler(QString& sMessage, int& TextColor, bool& TextBold, bool Fehlermeldung);
    void LogSchedulerLine(const QString& text, int colour = 0, bool bold = false, bool error = false);
    void Cut_Scheduler_Log();
    // 13.104
    void Send_Task_Email(long Fehler, bool ComeFromTaskStarten);
    void SendEmail_TaskNotStarted(TaskRow& NodeX, const QString& EmailBody);
    // 13.107
    void Timer1_Timer();
    bool Timer_Start_Tasks();
    void Timer_Activate(bool ShowMessageBox);
    void Timer_Stop();
    bool ServiceStarted() const;
    // 13.111
    void CheckAndRefresh_Scheduler();
    // Closes the folder watches of one task (its activation was taken back).
    void StopTaskMonitoring(const QString& dateiname);
    // 13.112
    void SetTaskStatus(int code, TaskRow& row, bool fitColumn);
    // 13.109
    void Timer_Do_Shutdown();
    // 13.113
    void Init_Winsock();
    void Start_Scheduler_Service();
    // A control event of the service manager by its name; each parameter
    // set true reports success.
    void NTservice_ObjectEvent(const QString& name, QList<bool>& parameters);
    void RefreshServiceOptions();
    // The sink of the system messages (session end, resume, monitor power):
    // Action -1 when it answered the message itself.
    long ProcessMessage(long message, qintptr& wParam, qintptr& lParam, long& Action);

    // The system's session events: one source on the bus that holds logind
    // (the system bus in the program, a private one in tests).
    void UseSystemEvents(const QDBusConnection& bus);
    SystemEventSource* SystemEvents() const { return m_events.get(); }

    // 13.114
    void Init_TimerStart();
    void Setup_Scheduler_Autostart();
    void Timer_SetInterval();
    void TimerOptionenLaden();
    void TimerStoppen();
    void StatusbarSetTextLeft(const QString& text) override;
    // 0.28
    void Disable_Controls();
    void Enable_Controls();
    void Systray_Change_Icon();

    // The running task's row; nullptr when none was run yet or it is gone.
    TaskRow* RunningTask();

    // RunHost: the panel's members go to the window's panel, when there is one.
    void SetVorgangInfo(int index, const QString& caption) override;
    void SetLabel1(int index, const QString& caption) override;
    void SetFortschritt(int index, int value, const QString& text) override;
    void SetFortschrittRange(int index, int max, bool showPercentText) override;
    void SetVorgangButton(int index, bool enabled, const QString& caption) override;
    void RefreshVorgangInfo(int index) override;
    void SetRunOptions(bool lowPriority, bool diskPause, int pauseMs) override;
    void SetVorgangButtonBold(int index, bool bold) override;
    void ShowTaskbarPicture(int index) override;
    int AccessDelayMs() const override;
    bool MainWindowMinimized() const override;
    void AddLiveLogRow(const LiveLogRow& row) override;
    void Systray_Start_Icon_Animation() override;
    void Systray_Change_ToolTipText(const QString& text) override;
    void Systray_Stop_Icon_Animation() override;
    void LogWindow_Disable() override;
    void LogWindow_Enable() override;
    void ProcessEvents() override;
    SchedulerRunHost* SchedulerPart() override { return this; }

    // SchedulerRunHost: the window's commands, log and task row, and the
    // service's link.
    void SetSchedulerCommandEnabled(int commandId, bool enabled) override;
    void LogScheduler(const QString& text) override;
    void SetRunningTaskStatus(int status, bool fitColumn) override;
    void Send_Service_State(const QString& text) override;

Q_SIGNALS:
    // The window's unload ran (the process may end).
    void Unloaded();

private:
    void subclassWindow();
    void unsubclassWindow();
    void onSessionEnding(long kind, bool refused);
    // Runs the activated tasks of start mode 5 for the kind of end, each in
    // its start window, in grid order.
    void runWindowsEndTasks(long kind);
    // The steps of Task_START; step is the step number its error report names.
    bool taskMayStart(TaskRow& row, bool manualStart, QString& step, double& startTime);
    bool prepareTaskRun(TaskRow& row, int index, bool manualStart, double startTime, QString& step);
    void beginTaskRun(TaskRow& row, QString& step);
    long collectTaskProfiles(const TaskRow& row, CStringCollection& profiles, QStringList& errorLines);
    void announceTaskStart(TaskRow& row, bool manualStart, int profileCount, long entryErrors,
                           const QStringList& entryErrorLines);
    void waitBeforeProfiles(const TaskRow& row);
    long runTaskProfiles(const TaskRow& row, CStringCollection& profiles, long entryErrors);
    void taskRunFailed(int row, const QString& step, const std::exception& e, bool manualStart);
    void endOfRun(int row, double startTime, long errorCount, bool manualStart);
    void setTaskCommands(bool running);
    void writeTaskKey(const TaskRow& row, const QString& key, const QString& value);
    QString taskPath(const TaskRow& row) const;
    void appendTaskLogLines(const QString& line);
    void refuse(const QString& text, bool showMessageBox, int colour);
    // The folder watches of a task, with the row's current settings.
    MonitoringCells& monitoringCells(const TaskRow& row);
    void stopAllMonitoring();

    NamedMutex m_startMutex;
    QHash<QString, MonitoringCells> m_monitoring;
    ExclusionPeriod m_runPeriod;
    int m_showLogAtStart = 0;  // 2 once a Windows-end run recorded its log
    bool m_hooksInstalled = false;
    bool m_activeAtClose = false;
    std::unique_ptr<ServiceLinkThread> m_link;
    std::unique_ptr<SystemEventSource> m_events;
    int m_messageListener = 0; // while the message hook listens
    bool m_delayTaken = false;
    // Lifts the shutdown block the running task took; handed to the run's
    // context, whose end calls it.
    std::function<void()> m_shutdownBlockRelease;
    // The errors of the runs of the present tick (for chkPCausschaltenFehler).
    long m_tickRunErrors = 0;
    // Unloads through the window when there is one, else by itself.
    void unloadDeferred();
};
