#pragma once
#include "copyrun/RunRecords.h"

#include <atomic>

struct ProfileRecord;
struct RunMode;
class ReportModel;
class PassBounds;

// The run's state as the walk reads and counts it: the roots and the pass
// being walked, the copy engine's values of the folder pair, and the run
// statistics, all three the run's own (frmKV::Records); beside them the
// records of the process that the run reads and sets: the profile being
// run, the run state the user's pause and stop buttons set, the start mode,
// the main window's report and the bounds of the pass being walked. The
// run hands it to the profile's frame, the folder-pair pass, each level of
// the walk and the delete pass, which hand it on to what they call, here
// below the walk too; only the walk reads the pass bounds (engine/WalkBounds.h).
struct WalkState {
    RunContext& Run;
    CopyEngineState& Copy;
    RunStatistics& Statistics;
    ProfileRecord& Profile;
    std::atomic<int>& State;
    const RunMode& Mode;
    ReportModel& Report;
    PassBounds& Bounds;
};
