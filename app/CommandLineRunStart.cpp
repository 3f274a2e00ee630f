/*
 * Reads the request from the command line, installs the hooks and only then opens the window that
 * needs them.
 */
#include "app/CommandLineRunStart.h"
#include "app/CommandLineRun.h"
#include "app/ProgramHooks.h"
#include "start/CommandLineRunSequence.h"

int StartCommandLineRunWindow()
{
    const CommandLineRunRequest request = CommandLineRunFromCommandLine();
    InstallProgramHooks(ProgramStart::CommandLineRun);
    return RunCommandLineMode(request.Profiles, request.Options);
}
