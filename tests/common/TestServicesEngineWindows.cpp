/*
 * Calls the hooks installer directly, as InstallEngineTestServices would install the data set a
 * second time.
 */
#include "TestServices.h"
#include "engine/CopyRun.h"

void InstallEngineWindowTestServices()
{
    InstallWindowTestServices();
    InstallCopyEngineHooks();
}
