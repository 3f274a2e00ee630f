#pragma once
// The three records a run works on: its context (copyrun/RunContext.h), the
// copy engine's state (copyrun/CopyState.h) and its statistics
// (copyrun/RunStatistics.h). A run owns them (frmKV); while it runs, the
// accessors CurrentRun(), CopyState() and CurrentRunStatistics() return its
// records, so that a procedure that is not handed them works on the very
// records the run's walk is handed. Between runs they return the records the
// last run left behind (the windows show its statistics and report after
// the run), which the next run takes over as its starting values.
#include "copyrun/CopyState.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"

// The records of one run.
struct RunRecords {
    RunContext Run;
    CopyEngineState Copy;
    RunStatistics Statistics;
};

// Makes a run's records the ones the accessors return, for as long as it
// lives. It starts them from the records in effect before (what the caller
// set up before the run, or what the previous run left), and at its end it
// hands their values back to those records, which are in effect again: a
// run started inside another (a test's run inside a fixture's) works on
// the outer run's values as the one run record always did. Made and ended
// on the run's thread; helper threads of the run read the records while it
// lives.
class RunRecordsInEffect {
public:
    explicit RunRecordsInEffect(RunRecords& records);
    ~RunRecordsInEffect();
    RunRecordsInEffect(const RunRecordsInEffect&) = delete;
    RunRecordsInEffect& operator=(const RunRecordsInEffect&) = delete;

private:
    RunRecords& m_records;
    RunRecords* m_previous;
};

// The records in effect: those of the running run, between runs those the
// last run left. CurrentRun(), CopyState() and CurrentRunStatistics() are
// its three members.
RunRecords& RunRecordsNow();
