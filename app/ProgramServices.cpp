#include "app/ProgramServices.h"
#include "app/HiddenText.h"
#include "controls/WindowServices.h"
#include "editor/FolderTemplates.h"
#include "scheduler/window/frmScheduler.h"
#include "start/WindowFreeRun.h"
#include "tools/filelock/frmFileLock.h"
#include "tools/importexport/OldProfileFile.h"
#include "tools/importexport/frmSchedulerTaskImport.h"
#include "tools/textviewer/frmTextEditor.h"

void InstallProgramServices()
{
    // The windows' first: what the libraries below them ask or tell goes to
    // the program's own boxes from the start (the service puts the headless
    // presenter in their place).
    InstallWindowServices();
    // What a run reaches below the windows, as the program without a
    // display installs it.
    InstallDataServices();
    // Old profiles' passwords; one that does not unscramble is kept as stored.
    SetOldPasswordDecoder([](const QString& stored) {
        const QString plain = Crypt3(stored, false);
        return plain.isEmpty() ? stored : plain;
    });
    SchedulerTaskImportWindow() = [](QWidget* owner) {
        frmSchedulerTaskImport window(owner);
        window.exec();
        return window.TasksImported();
    };
    SchedulerFileLockWindow() = [](QWidget* owner, const QString& file1, const QString& file2) {
        frmFileLock window(owner);
        window.m_sFile1 = file1;
        window.m_sFile2 = file2;
        window.exec();
    };
    // Logs open in the program's own text viewer.
    InstallLogViewer();
    InstallFolderTemplateLister();
}
