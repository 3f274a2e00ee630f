#include "TestServices.h"
#include "controls/WindowServices.h"

void InstallWindowTestServices()
{
    InstallDataTestServices();
    InstallWindowServices();
}
