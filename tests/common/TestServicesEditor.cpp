/*
 * Adds the template lister after the engine's window set has brought in the lower sets.
 */
#include "TestServices.h"
#include "editor/FolderTemplates.h"

void InstallEditorTestServices()
{
    InstallEngineWindowTestServices();
    InstallFolderTemplateLister();
}
