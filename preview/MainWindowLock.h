#pragma once
// The main window's lock during a run, a copy preview, the processing of a
// preview or a long report operation: while it holds, nothing of the window
// starts a second one or changes the profiles and the report under it.
//
// DisableControls switches off the profile list, the report's commands, the
// live log's commands and every main command ("Dorader beenden" explicitly,
// wherever it stands), shows the busy cursor and sets RunInProgress;
// EnableControls undoes all of it and leaves the report's preview commands
// on only while the report holds a preview that can be processed. Neither
// counts nesting: one EnableControls unlocks whatever number of
// DisableControls came before, and the busy cursor is shown once.
//
// Every caller that locks the window, or starts something that does, holds a
// MainWindowLockGuard, which unlocks on every way out when the work left the
// window locked (an unexpected failure, an early return).
class MainWindowLink;

class MainWindowLock {
public:
    explicit MainWindowLock(MainWindowLink& window) : m_window(window) {}

    // showStop: a long report operation, which keeps the progress bar of
    // the report with its "STOP" command available.
    void DisableControls(bool ShowStop);
    void EnableControls();

    // The window is locked: from DisableControls to EnableControls.
    bool Locked() const { return m_locked; }
    // The run state the last EnableControls found before it reset it: 2 when
    // the run's last profile was stopped, 3 when the run was cancelled.
    int RunStateAtUnlock() const { return m_runStateAtUnlock; }

    // The report's "STOP" command was given; long report operations test it
    // between their steps. Both procedures clear it.
    int ReportStopRequested = 0;

private:
    MainWindowLink& m_window;
    bool m_locked = false;
    bool m_busyCursor = false;
    int m_runStateAtUnlock = 0;
};

// Unlocks the window at the end of the scope when it is still locked then,
// through the window's own EnableControls.
class MainWindowLockGuard {
public:
    explicit MainWindowLockGuard(MainWindowLink& window) : m_window(window) {}
    ~MainWindowLockGuard();
    MainWindowLockGuard(const MainWindowLockGuard&) = delete;
    MainWindowLockGuard& operator=(const MainWindowLockGuard&) = delete;

private:
    MainWindowLink& m_window;
};

// The arrow with hourglass as the application's override cursor, set once
// however often it is asked for, and taken away again; a helper for the
// windows' SetBusyCursor.
void SetOverrideBusyCursor(bool busy);
