#pragma once
// The decisions of a Windows-end run (the tick's Timer_Do_Shutdown after the
// scheduler refused an end of the session), as pure functions the scheduler
// applies: the end code of the refused end, the preset of the progress
// panel's after-run controls, which tasks run, and what follows the tasks.
// When no end of the session follows (no end code, the after-run box
// unchecked, an action that does not end the session, or one that failed),
// the scheduler log says so and the tick runs again; an end that failed also
// logs its error and deactivates scheduling first.
#include <QString>

class SystemEventSource;

// The end code (EndAction) of the refused end: 1 log-off gives 3; 2 with
// "WinExitAction_EndOrRestart" 1 gives 0 (power off) and with 2 gives 2
// (restart); anything else none (-1).
int WindowsEndCode(long windowsEndKind, int winExitActionEndOrRestart);

// The after-run controls of the progress panel (chkPCausschalten,
// chkPCausschaltenErzwingen, cboComputerBeenden).
struct EndControls {
    bool ActionEnabled = false;
    bool ActionChecked = false;
    bool ForceEnabled = false;
    bool ForceChecked = false;
    bool ListEnabled = false;
    int ListIndex = -1; // -1: nothing selected (left as it was)
};
// The preset before the tasks run: with an end code all on and checked, the
// list set to the code; without one all disabled and the box unchecked.
EndControls PresetEndControls(int endCode);
// The state after the run: all disabled, the box unchecked.
EndControls ClearedEndControls(const EndControls& current);

// True when a task row runs at this end: activated, start mode 5, and its
// "StartUpExitWindowsType" shares a bit with the kind (1 log-off, 2 shutdown
// or restart). The start window is tested by the caller.
bool RunsAtWindowsEnd(bool activated, int startMode, int windowsEndType, long windowsEndKind);
// With Ctrl held the walk over the tasks and the removal of the block reason
// are skipped.
bool WalksWindowsEndTasks(bool ctrlHeld);

// What follows the tasks, read from the after-run controls as the user left
// them.
struct WindowsEndFinish {
    bool Unsubclass = false;     // remove the message hook first
    bool PostClose = false;      // close the scheduler (index 6)
    bool ExecuteAction = false;  // ExecuteShutdownAction(Code, Force)
    int Code = -1;
    bool Force = false;
};
WindowsEndFinish FinishWindowsEnd(const EndControls& controls);

// What the scheduler does after the finish (and the action's result, when
// one ran).
struct WindowsEndAfter {
    QString ErrorLine;       // text 2433 when the action failed (colour 0, not bold)
    bool StopScheduling = false; // Timer_Stop after a failed action
    QString NoEndLine;       // the plain line that says the session goes on
    bool TickOn = false;     // switch the tick on again
};
// actionOk is read only when the finish ran an action; errorText is the
// system's error text for text 2433.
WindowsEndAfter AfterWindowsEnd(const WindowsEndFinish& finish, bool actionOk, const QString& errorText);

// The shutdown block reason while a task runs at the end of the session
// (text 4080 with the task's name), held as logind's block lock. Answers the
// error line for the scheduler log when logind refused it, else empty.
QString ShutdownBlockReasonCreate(SystemEventSource& events, const QString& taskName);
void ShutdownBlockReasonDestroy(SystemEventSource& events);
