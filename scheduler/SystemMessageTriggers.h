#pragma once
// The scheduler's reading of the system messages its window receives while
// tasks wait for the end of the session (start mode 5), a wake-up (12) or a
// monitor power command (13). ISubclassEvent_ProcessMessage is a pure
// function of one message and the scheduler's watch state: it says which
// members change, whether the message is refused (handled here, with the
// answer 0 to a session-end query) and which line goes to the scheduler log.
// The scheduler applies the result; nothing here touches a window or a log.
//
// The close handling of a session end uses CloseRunsWindowsEndTasks: when the
// session ends and the option for that kind of end lets it go on, the close
// handling itself runs the Windows-end tasks.
#include <QString>
#include <QtGlobal>

namespace SystemMessageNumbers {
constexpr long WM_QUERYENDSESSION = 0x0011;
constexpr long WM_SYSCOMMAND = 0x0112;
constexpr long WM_POWERBROADCAST = 0x0218;
constexpr qintptr ENDSESSION_CLOSEAPP = 0x00000001;
constexpr qintptr ENDSESSION_CRITICAL = 0x40000000;
constexpr qintptr ENDSESSION_LOGOFF = 0x80000000;
constexpr qintptr PBT_APMRESUMEAUTOMATIC = 18;
constexpr qintptr SC_MONITORPOWER = 0xF170;
} // namespace SystemMessageNumbers

// What the scheduler's members hold when a message arrives.
struct SystemMessageWatch {
    bool WatchWindowsEnd = false;
    bool WatchWakeUp = false;
    bool WatchMonitor = false;
    bool TaskRunning = false;
    bool MonitorEventSeen = false;
    int WinExitAction_LogOff = 0;
    int WinExitAction_EndOrRestart = 0;
};

// What the scheduler does with the message.
struct SystemMessageOutcome {
    // True: the message is handled here and ReturnValue is the answer (0 to a
    // session-end query refuses the end); false: it goes on.
    bool Action = false;
    long ReturnValue = 0;
    bool SetWindowsEnding = false; // WindowsEnding := True
    long WindowsEndKind = 0;       // 0 leaves the member; 1 log-off, 2 shutdown or restart
    bool SetWakeUpSeen = false;    // WakeUpSeen := True
    bool SetMonitorEventSeen = false;
    // The scheduler log's line (empty: none): a plain information line,
    // colour 0, bold as given.
    QString LogText;
    bool LogBold = false;
};

SystemMessageOutcome ISubclassEvent_ProcessMessage(const SystemMessageWatch& watch, long message, qintptr wParam,
                                                   qintptr lParam);

// The close request's unload mode when the session ends.
constexpr int UnloadModeAppWindows = 2;

// True when the close handling runs the Windows-end tasks itself: the session
// ends (unload mode 2) and the option for the recorded kind of end (1 log-off:
// "WinExitAction_LogOff", 2 shutdown or restart: "WinExitAction_EndOrRestart")
// is 0. No recorded kind runs nothing.
bool CloseRunsWindowsEndTasks(int unloadMode, long windowsEndKind, int winExitActionLogOff,
                              int winExitActionEndOrRestart);
