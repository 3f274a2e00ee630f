#pragma once
// The state the preview's decisions and the walk of its processing are
// handed, of the same kind as the copy run's walk (copyrun/WalkState.h): the
// records of one run (its context, the copy engine's state and the
// statistics) beside the process records a run reads and sets (the profile
// being run, the run state, the start mode, the report and the bounds of the
// pass being walked).
//
// The processing of a preview owns its run records for as long as it runs
// and hands their state down; the preview itself works on the records in
// effect (copyrun/RunRecords.h). Never keep a state across the start or the
// end of another run's records: it names the records of its own time.
#include "copyrun/ReportModel.h"
#include "copyrun/RunRecords.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "engine/WalkBounds.h"
#include "engine/frmKV.h"
#include "copyrun/WalkState.h"
#include "profiles/CurrentProfile.h"

// The state of the given run records, made as the run makes its own.
inline WalkState PreviewWalkState(RunRecords& records) { return WalkStateOf(records); }

// The state of the records in effect.
inline WalkState PreviewWalkState() { return PreviewWalkState(RunRecordsNow()); }
