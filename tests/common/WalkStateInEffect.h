#pragma once
// The walk's state over the records in effect (the run's context, the copy
// engine's state and the statistics) and the process records a run reads
// (the profile, the run state, the start mode, the report), for the tests of
// the procedures below the walk that are handed it. Those never read the
// pass bounds; the state refers to bounds of its own that no pass began.
#include "copyrun/ReportModel.h"
#include "copyrun/RunRecords.h"
#include "copyrun/WalkState.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/WalkBounds.h"
#include "profiles/CurrentProfile.h"

namespace testing_support {

inline WalkState WalkStateInEffect()
{
    static PassBounds unused;
    RunRecords& records = RunRecordsNow();
    return WalkState{records.Run, records.Copy, records.Statistics, CurrentProfile(),
                     RunState(),  Mode(),       RunReport(),        unused};
}

} // namespace testing_support
