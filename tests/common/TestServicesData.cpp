/*
 * Installs the base set first; the engine, copy run and window sets start from here.
 */
#include "TestServices.h"
#include "profiles/ProfileServices.h"

void InstallDataTestServices()
{
    InstallBaseTestServices();
    InstallProfileServices();
}
