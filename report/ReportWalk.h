#pragma once
// The common step of the report's long walks over the store: the progress
// shown at most
// every half second on the program-wide next-refresh time (on the report's
// progress bar for a command, else on bar 1 of the run's progress panel),
// the pending window events let in at each refresh, and the "STOP" of the
// report tested after every node.
//
// The window fills ReportWalkCalls(): where STOP is read and where the
// report's progress bar is; tests put their own clock in Now.
#include "core/HookSlots.h"
#include <QString>
#include <QtGlobal>

#include <functional>

struct ReportWalkCallTable {
    // The report's "STOP" was given since the walk locked the window.
    std::function<bool()> StopRequested;
    // The report's progress bar (pbrReport), 0 to 100.
    std::function<void(int percent)> ShowReportProgress;
    // The grids hold a preview that can be processed (mirrored walks).
    std::function<bool()> HoldsPreview;
    // The current moment as a date value (days); empty: the clock.
    std::function<double()> Now;
};
ReportWalkCallTable& ReportWalkCalls();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kReportWalkCallSlots = ListHookSlots(
    HookSlotOf("StopRequested", &ReportWalkCallTable::StopRequested),
    HookSlotOf("ShowReportProgress", &ReportWalkCallTable::ShowReportProgress),
    HookSlotOf("HoldsPreview", &ReportWalkCallTable::HoldsPreview),
    HookSlotOf("Now", &ReportWalkCallTable::Now));
static_assert(ListsEveryMember<ReportWalkCallTable>(kReportWalkCallSlots));

// Half a second and one second as date values.
constexpr double kReportRefreshHalfSecond = 5.787e-6;
constexpr double kReportRefreshOneSecond = 1.1574e-5;

// After each node of a walk: when the next-refresh time has passed, the
// progress (done * 100 / total, 0 to 100) goes to the bar the flag names,
// pending events run and the next refresh is set `interval` ahead. True
// when the walk is to stop.
bool ReportWalkStep(qint64 done, qint64 total, bool asCommand, double interval = kReportRefreshHalfSecond);
