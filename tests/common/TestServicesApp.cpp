/*
 * Puts web view preparation and the tests' box routing on top of the program's own installation.
 */
#include "TestServices.h"
#include "WindowBoxesToScope.h"
#include "app/ProgramServices.h"
#include "scheduler/views/HtmlView.h"

void InstallAppTestServices()
{
    InstallProgramServices();
    PrepareWebViews();
    RouteWindowBoxesToPresenterScope();
}
