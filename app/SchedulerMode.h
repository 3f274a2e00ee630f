#pragma once
// The scheduler's run modes. "-S" opens the scheduler window, which runs
// the scheduler engine until it is closed; SIGTERM and SIGINT close it as
// the end of the program does (unload mode 3, no question; a running task
// is cancelled and the close waits for it). "-NTD", the scheduler service in
// the foreground as the service manager's unit, loads the same window and
// never shows it (on the offscreen platform): it tells the manager when it
// is ready and ends on SIGTERM (the service's stop) once a running task has
// been stopped.
//
// Each runs PrepareSchedulerMode (the start mode and the program's hooks of
// the start), makes the window, gives it its own hooks (SetUpSchedulerWindow:
// the password prompt and the about box of "-S", the service tool check of
// "-NTD") and loads it.
class frmScheduler;
void PrepareSchedulerMode(bool service);
void SetUpSchedulerWindow(frmScheduler& window, bool service);
int RunHeadlessScheduler();
int RunSchedulerService();
