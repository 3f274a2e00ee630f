#pragma once
// What the scheduler supplies to a copy run it starts: whether the running
// task keeps the file-conflict dialog away, the task's mail for each profile
// with its error count, and its once-a-second upkeep during the run (it stops
// the profile when the task's start window has closed or the screen saver
// has ended), and whether the task's start window forbids a start now, which
// a copy retry asks after its wait. The scheduler puts them in place; empty
// hooks stand for "the dialog is allowed", "no task mail", "no upkeep" and
// "no start window".
#include "core/HookSlots.h"
#include <QtGlobal>
#include <functional>

struct CopyRunHooks {
    std::function<bool()> SchedulerTaskNoConflictDialog;
    std::function<void(qint64 errorCount)> SendTaskEmail;
    std::function<void()> CheckAndRefresh_Scheduler;
    std::function<bool()> InAusschlusszeit;
};

CopyRunHooks& RunHooks();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kRunHookSlots = ListHookSlots(
    HookSlotOf("SchedulerTaskNoConflictDialog", &CopyRunHooks::SchedulerTaskNoConflictDialog),
    HookSlotOf("SendTaskEmail", &CopyRunHooks::SendTaskEmail),
    HookSlotOf("CheckAndRefresh_Scheduler", &CopyRunHooks::CheckAndRefresh_Scheduler),
    HookSlotOf("InAusschlusszeit", &CopyRunHooks::InAusschlusszeit));
static_assert(ListsEveryMember<CopyRunHooks>(kRunHookSlots));
