#pragma once
// Where program entry hands a command-line run with "-h" to the command-line
// run window: the profile list is built from the entries of the command line
// (Profilliste_KZ_zusammenstellen), the window runs it and decides the exit
// code of the process.
//
// Returns the exit code of the process (ExitCode).
int StartCommandLineRunWindow();
