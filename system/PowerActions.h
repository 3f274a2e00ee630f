#pragma once
// What the computer does after a run (EndAction): power off, restart, log
// off, suspend, hibernate or lock, through systemd and logind. Code 6 (close
// the program's window) belongs to the caller. Each action writes its log
// line before the call, so it reaches the log before the system goes down.
enum EndAction : int {
    EndActionPowerOff = 0,
    EndActionShutdown = 1,
    EndActionRestart = 2,
    EndActionLogOff = 3,
    EndActionStandby = 4,
    EndActionHibernate = 5,
    EndActionCloseProgram = 6,
    EndActionLock = 7,
};

// True when the call of the action reported success; false for code 6,
// unknown codes and failed calls (the last system error is set).
bool ExecuteShutdownAction(int code, bool force);
bool HibernateWindows(bool noStandby);
// Power actions here are allowed by the session's policy, not by a privilege
// of the process; there is nothing to enable.
bool AdjustToken();
