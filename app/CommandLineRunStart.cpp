#include "app/CommandLineRunStart.h"
#include "app/CommandLineRun.h"
#include "app/ProgramHooks.h"

int StartCommandLineRunWindow()
{
    const QStringList profiles = CommandLineRunProfiles();
    const CommandLineRunOptions options = CommandLineRunOptionsFromCommandLine();
    InstallProgramHooks(ProgramStart::CommandLineRun);
    return RunCommandLineMode(profiles, options);
}
