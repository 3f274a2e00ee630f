/*
 * Extends the window set with the log viewer, leaving out InstallCopyEngineHooks.
 */
#include "TestServices.h"
#include "tools/textviewer/frmTextEditor.h"

void InstallTextViewerTestServices()
{
    InstallWindowTestServices();
    InstallLogViewer();
}
