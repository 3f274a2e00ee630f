#pragma once
// Process-wide run control: the run state every long loop reads, and whether a
// copy run or a preview is in progress.
enum RunStateValue : int {
    RunStateRunning = 0,
    RunStatePaused = 1,
    RunStateStopProfile = 2,
    RunStateCancelledByUser = 3,
    RunStateCancelledByError = 4,
};

int& RunState();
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
