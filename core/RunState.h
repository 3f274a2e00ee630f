#pragma once
// Process-wide run control: the run state every long loop reads, and whether a
// copy run or a preview is in progress.
#include "core/HookSlots.h"
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>

enum RunStateValue : int {
    RunStateRunning = 0,
    RunStatePaused = 1,
    RunStateStopProfile = 2,
    RunStateCancelledByUser = 3,
    RunStateCancelledByError = 4,
};

// The service link sets it from a thread of its own (the tool's stop), so it
// is read and written atomically; every other member here belongs to the
// thread of the runs.
std::atomic<int>& RunState();
// Set by a signal handler when a signal to end the process waits for the
// event loop (start/CloseSignals.h): a copy in progress then lets the loop
// hand it on at its next step, instead of at its next refresh of the
// display, so that Ctrl+C stops it at once.
std::atomic<bool>& EndSignalPending();
// Why a run was stopped, set together with RunState and reset to 0 when a run
// starts: 1 source unreachable, 2 target unreachable, 3 a retry rule stopped
// the profile, 4 the task left its permitted time window, 5 the user stopped
// the profile, 6 the user cancelled the run, 7 the screen saver ended.
int& RunCancelReason();
bool& RunInProgress();
// What the current run is: 0 a copy run, 1 a copy preview, 2 the processing
// of a copy preview.
int& RunKind();
bool& PreviewInProgress();

// What the libraries below the copy run call of it while a run goes on: the
// long operations they run (a file's checksum, waiting for a program) show
// their progress on the run's display, and the profile log counts the
// conflicts it writes into the run statistics. The copy run installs them
// (InstallCopyRunCalls, copyrun/RunProgress.h); a call not installed does
// nothing.
struct CopyRunCallTable {
    // The action, the item's name and path and an extra text.
    std::function<void(const QString& action, const QString& name, const QString& path, const QString& extra)>
        ShowAction;
    // The run's and the profile's elapsed times.
    std::function<void()> ShowElapsedTimes;
    // The folder pair's progress; 0 stands for the bytes the walk has met.
    std::function<void(qint64 bytes)> ShowPairProgress;
    // The next frame of the tray icon, while its animation is on.
    std::function<void()> AnimateTrayIcon;
    // A file conflict or structure conflict the profile log wrote: the log's
    // line kind and the conflict's text (a folder's ends with "/").
    std::function<void(int logKind, const QString& text)> CountLoggedConflict;
};
CopyRunCallTable& CopyRunCalls();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kCopyRunCallSlots = ListHookSlots(
    HookSlotOf("ShowAction", &CopyRunCallTable::ShowAction),
    HookSlotOf("ShowElapsedTimes", &CopyRunCallTable::ShowElapsedTimes),
    HookSlotOf("ShowPairProgress", &CopyRunCallTable::ShowPairProgress),
    HookSlotOf("AnimateTrayIcon", &CopyRunCallTable::AnimateTrayIcon),
    HookSlotOf("CountLoggedConflict", &CopyRunCallTable::CountLoggedConflict));
static_assert(ListsEveryMember<CopyRunCallTable>(kCopyRunCallSlots));
