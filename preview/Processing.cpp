#include "preview/Processing.h"

bool& ProcessingInProgress()
{
    static bool running = false;
    return running;
}

long Start_Abarbeiten(MainWindowRuns* runs)
{
    (void)runs;
    return 0;
}
