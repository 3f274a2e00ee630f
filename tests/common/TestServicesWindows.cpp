/*
 * Routes window boxes last, so the sets built on this one get the routing too.
 */
#include "TestServices.h"
#include "WindowBoxesToScope.h"
#include "controls/WindowServices.h"

void InstallWindowTestServices()
{
    InstallDataTestServices();
    InstallWindowServices();
    RouteWindowBoxesToPresenterScope();
}
