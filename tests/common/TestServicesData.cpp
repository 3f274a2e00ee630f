#include "TestServices.h"
#include "profiles/ProfileLog.h"

void InstallDataTestServices()
{
    InstallBaseTestServices();
    InstallProfileLogCalls();
}
