/*
 * Adds the copy run's calls once the data set is in place.
 */
#include "TestServices.h"
#include "copyrun/RunProgress.h"

void InstallCopyRunTestServices()
{
    InstallDataTestServices();
    InstallCopyRunCalls();
}
