#pragma once
// The before and after actions of the current profile, one call per phase:
// the kinds dial-up (1), drives (2), programs (3), scripts (4) and services
// (5) run in the order and with the enabling of the profile's
// ExternalActionOrder. Once an action of the start phase has cleared
// continueProfile no further start action runs and the caller skips the
// profile's folder pairs; the end phase always runs all its kinds.
//
// Should the process end after a fatal error while a profile runs, the drives
// and the dial-up connection that its start phase connected, and its end
// phase has not taken down yet, are taken down first; nothing else is.
#include <QtGlobal>

constexpr int kPhaseProfileStart = 0;
constexpr int kPhaseProfileEnd = 1;

// Uses RunKind() and the profile's error count in the run statistics.
// Returns continueProfile.
bool RunExternalActions(int phase, bool& continueProfile);
// The same with the caller's own run kind and error count.
bool RunExternalActions(int phase, int runKind, bool& continueProfile, qint64& errorCount);
