#pragma once
// The service actions of a profile (systemd units here): each fitting entry
// of the phase starts, pauses or stops its unit on this computer or another
// one. A failure is logged, counted in errorCount and, at the profile end or
// when the profile says so at its start, stops the profile and the rest of
// the phase's service entries.
#include <QtGlobal>

// phase 0 profile start, 1 profile end. False when an entry failed.
bool DiensteStartenBeenden(bool& continueProfile, int phase, int runKind, qint64& errorCount);
