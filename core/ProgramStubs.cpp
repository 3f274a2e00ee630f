/*
 * Gives callers fixed answers: an empty command handler and a constant false.
 */
#include "core/ProgramStubs.h"

void NoAction(const QVariant&) {}

bool IsRunningInIDE() { return false; }
