#pragma once
// The conflict group of the profile record, read and written by
// profiles/ProfileConflicts.h.
#include <QString>
#include <array>

// The elements of FileNameTemplate.
enum FileNameTemplateKind { TemplateCopy = 0, TemplateSource = 1, TemplateDest = 2, TemplateSourceDest = 3 };

struct ProfileConflictOptions {
    bool FileConflictActivated = false;
    quint8 ReferenceListHasEntries = 0;    // run-time
    quint8 FileConflictAction = 0;         // 0..5
    bool CheckContent = false;
    bool CheckSize = false;
    bool OverwriteFileCopy = false;
    std::array<QString, 4> FileNameTemplate; // %1 name without extension, %2 extension
    bool ShowDialog = false;
    quint8 ShowDialogAt = 0;               // bits: 1 by hand, 2 preview, 4 scheduler, 8 command line
    bool DialogTimeout = false;
    quint8 DialogTimeoutSeconds = 0;
    bool AutoHideDialog = false;
    quint8 AutoHideDialogCount = 0;
    quint8 ConflictDialogTimeouts = 0;     // run-time
    bool StructureConflictActivated = false;
    bool DeleteFiles = false;
    quint8 DeleteFilesType = 0;            // 0 both, 1 source, 2 target
    bool DeleteFolders = false;
    quint8 DeleteFoldersType = 0;
    bool SyncMasterActivated = false;
    quint8 MasterFolder = 0;               // 0 source, 1 target, 2 both
    quint8 SyncMasterType = 0;             // 0 files and folders, 1 files, 2 folders
};
