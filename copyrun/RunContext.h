#pragma once
// The state that a copy run, a copy preview and the processing of a preview
// share while they work on one profile: what kind of operation runs, why it
// was stopped, which folder pair is being walked, and the points in time
// that throttle the checks. One record per process; the run resets the
// per-profile parts before each profile.
#include "core/RunState.h"
#include "settings/StringCollection.h"

#include <QString>

enum RunKindValue : int {
    RunKindCopyRun = 0,
    RunKindPreview = 1,
    RunKindPreviewProcessing = 2,
};

// Why RunState was set to stop the profile or the run.
enum StopReasonValue : int {
    StopReasonNone = 0,
    StopReasonSourceUnreachable = 1,
    StopReasonTargetUnreachable = 2,
    StopReasonRetryRule = 3,
    StopReasonExclusionPeriod = 4,
    StopReasonStopProfileButton = 5,
    StopReasonCancelButton = 6,
    StopReasonScreenSaverEnded = 7,
};

// The cause that goes with RunState 2 or 3; the same value as
// RunCancelReason(). A profile's reference list is saved only while it is 0.
inline int& StopReason() { return RunCancelReason(); }

// The copy-mode classes: 0 the one-way modes 0 to 2, 1 the two-way modes 3
// and 4, 2 the backup mode 5.
enum CopyModeClassValue : int {
    CopyModeClassOneWay = 0,
    CopyModeClassTwoWay = 1,
    CopyModeClassBackup = 2,
};

struct RunContext {
    int RunKind = RunKindCopyRun;
    // True exactly while the reverse pass of a two-way folder pair runs.
    bool SecondPass = false;
    // The roots of the folder pair being walked, each ending with "/"; the
    // two are exchanged for the reverse pass.
    QString CurrentSourceRoot;
    QString CurrentTargetRoot;
    // Cleared by a step that cancels the current profile.
    bool ContinueProfile = true;
    // A profile counted at least one action; read and cleared by the mails.
    bool ChangesMade = false;
    // 1 while the main window has disabled its controls for a run.
    int WindowBusy = 0;
    // Date value after which the walk checks its roots again.
    double NextReachabilityCheck = 0;
};

RunContext& CurrentRun();
