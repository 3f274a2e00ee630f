#include "TestServices.h"
#include "editor/FolderTemplates.h"
#include "ui/frmSelectFileFolderDialog.h"

#include <QComboBox>

void InstallEditorTestServices()
{
    InstallEngineWindowTestServices();
    SetFolderTemplateLister([](QComboBox* box) {
        std::optional<SettingsDictionary> settings;
        GetAllFolderTemplates(box, settings);
    });
}
