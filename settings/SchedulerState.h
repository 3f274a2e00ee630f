#pragma once
// Process-wide scheduler values that the option loader fills and the
// scheduler reads: the scheduler-wide start window, the window in force, and
// the running task's conflict-question flag.
#include <QString>
#include <QtGlobal>

// A start window: when Activated is 1, tasks start only inside the window
// (Type 0) or only outside it (Type 1). Only the time of day of TimeStart and
// TimeEnd counts; WeekDays holds one "0" or "1" per weekday, Monday first.
struct ExclusionPeriod {
    quint8 Activated = 0;
    quint8 Type = 0;
    quint8 StopTask = 0; // 1: a running task is stopped when the window forbids a start
    double TimeStart = 0;
    double TimeEnd = 0;
    QString WeekDays;
};

// The scheduler-wide window from [ExclusionPeriod] of Scheduler.data.
ExclusionPeriod& DefaultExclusionPeriod();
// The window in force: the default, or the running task's own window.
ExclusionPeriod& CurrentExclusionPeriod();

// The running task's "KonfliktNachfrage" value (1: no conflict dialog), set
// when a task starts; reset to 0 whenever the scheduler options are loaded.
quint8& RunningTaskConflictQuestion();
