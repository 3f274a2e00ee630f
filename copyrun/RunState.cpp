#include "copyrun/RunState.h"
#include "copyrun/RunStatistics.h"

int& RunState()
{
    static int s = RunStateRunning;
    return s;
}

int& RunCancelReason()
{
    static int s = 0;
    return s;
}

bool& RunInProgress()
{
    static bool b = false;
    return b;
}

int& RunKind()
{
    static int k = 0;
    return k;
}

bool& PreviewInProgress()
{
    static bool b = false;
    return b;
}

// The statistics live here, apart from the modules that work on them, so
// that the logs can count into them without linking in the copy run.
RunStatistics& CurrentRunStatistics()
{
    static RunStatistics s;
    return s;
}

FolderPairs& CurrentFolderPairs()
{
    return CurrentRunStatistics().Pairs;
}
