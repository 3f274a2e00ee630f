#pragma once
#include <QStringList>

// The window program's entry: builds the application object and runs the
// program's start (start/StartSequence.h) with the boxes, the error report
// dialog and the modes' windows of this program.
int SubMain(int argc, char** argv);

// The start once the application object is there (SubMain's own second
// half): the command line without the program's name; the exit code.
int RunProgram(const QStringList& args);
