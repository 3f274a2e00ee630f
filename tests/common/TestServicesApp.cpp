#include "TestServices.h"
#include "app/ProgramServices.h"
#include "scheduler/views/HtmlView.h"

void InstallAppTestServices()
{
    InstallProgramServices();
    PrepareWebViews();
}
