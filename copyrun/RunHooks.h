#pragma once
// What the scheduler supplies to a copy run it starts: whether the running
// task keeps the file-conflict dialog away, and the task's mail for each
// profile with its error count. The scheduler puts them in place; empty
// hooks stand for "the dialog is allowed" and "no task mail".
#include <QtGlobal>
#include <functional>

struct CopyRunHooks {
    std::function<bool()> SchedulerTaskNoConflictDialog;
    std::function<void(qint64 errorCount)> SendTaskEmail;
};

CopyRunHooks& RunHooks();
