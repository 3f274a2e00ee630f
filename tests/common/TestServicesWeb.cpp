/*
 * Prepares the web views last, still before the test main constructs its QApplication.
 */
#include "TestServices.h"
#include "scheduler/views/HtmlView.h"

void InstallWebWindowTestServices()
{
    InstallEngineWindowTestServices();
    PrepareWebViews();
}
