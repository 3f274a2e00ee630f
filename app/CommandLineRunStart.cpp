#include "app/CommandLineRunStart.h"
#include "system/CommandLine.h"
#include "app/CommandLineRun.h"
#include "app/ProgramHooks.h"
#include "engine/CopyRun.h"
#include "settings/StringCollection.h"

int StartCommandLineRunWindow()
{
    CStringCollection list;
    Profilliste_KZ_zusammenstellen(list);
    QStringList profiles;
    for (qint32 i = 1; i <= list.Count(); ++i)
        profiles << list.Item(i);
    const CommandLineOptions& o = CommandLine();
    CommandLineRunOptions options;
    options.ShowStartFrame = o.ShowStartFrame;
    options.ShowEndFrame = o.ShowEndFrame;
    options.StartMinimized = o.StartMinimized;
    options.NoProfileChaining = o.NoProfileChaining;
    options.CommandLineEndAction = o.CommandLineEndAction;
    options.EndActionOnlyWithoutErrors = o.EndActionOnlyWithoutErrors;
    options.ForceEndAction = o.ForceEndAction;
    InstallProgramHooks(ProgramStart::CommandLineRun);
    return RunCommandLineMode(profiles, options);
}
