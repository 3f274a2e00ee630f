#pragma once
// Where program entry hands a command-line run with "-h" to the command-line
// run window: the window builds its profile list from the command line, runs
// it and decides the exit code of the process.
//
// Returns the exit code of the process (ExitCode).
int StartCommandLineRunWindow();
