/*
 * Adds the copy engine's hooks to the data set, without going through the window set.
 */
#include "TestServices.h"
#include "engine/CopyRun.h"

void InstallEngineTestServices()
{
    InstallDataTestServices();
    InstallCopyEngineHooks();
}
