#pragma once
// The command-line run ("-h") in the window program: the profiles named on
// the command line run in the command-line run window (frmKZ), and the
// process then ends with an exit code that says how the run went. The
// window is the view of the command-line run's sequence, which both
// programs run (start/CommandLineRunSequence.h).
#include "start/CommandLineRunRules.h"

// The "-h" mode: opens the command-line run window for the profiles (already
// resolved to profile files by the command line's list builder), runs them,
// waits until the window has closed and returns the exit code. Needs a
// running QApplication; returns without showing a window when the list is
// empty.
int RunCommandLineMode(const QStringList& profiles, const CommandLineRunOptions& options);
