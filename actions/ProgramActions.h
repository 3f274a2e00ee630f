#pragma once
// The programs a profile starts at its start or at its end: each fitting
// entry is started with its parameters as an argument list (never through a
// shell), waited for with its own limit while the windows stay responsive,
// and judged by its exit code: 0 success, -99 a request to stop the profile,
// anything else (a program that cannot be started included) a failure.
#include <QtGlobal>

// startPhase true for the profile start. continueProfile is only ever
// cleared. errorCount is the run's error count so far (it only decides
// whether the end programs are skipped). False when at least one program
// failed; the caller then counts one error.
bool Program_Start_All(bool startPhase, int runKind, bool& continueProfile, qint64 errorCount);
