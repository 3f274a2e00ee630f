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
bool& RunInProgress();
bool& PreviewInProgress();
