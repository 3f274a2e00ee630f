#pragma once
// The scheduler's run modes. "-S" opens the scheduler window, which runs
// the scheduler engine until it is closed; SIGTERM and SIGINT close it as
// the end of the program does (unload mode 3, no question; a running task
// is cancelled and the close waits for it). "-NTD", the scheduler service in
// the foreground as the service manager's unit, loads the same window and
// never shows it (on the offscreen platform): it tells the manager when it
// is ready and ends on SIGTERM (the service's stop) once a running task has
// been stopped.
int RunHeadlessScheduler();
int RunSchedulerService();
