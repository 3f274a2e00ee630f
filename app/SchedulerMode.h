#pragma once
// The desktop scheduler without its window ("-S"): the scheduler engine with
// a view that records what the window would show, running until SIGTERM or
// SIGINT (the window's close request: a running task is cancelled and the
// close waits for it) or until a task's end action closes it.
int RunHeadlessScheduler();
// The scheduler service ("-NTD"), in the foreground as the service manager's
// unit: it tells the manager when it is ready and ends on SIGTERM (the
// service's stop) once a running task has been stopped.
int RunSchedulerService();
