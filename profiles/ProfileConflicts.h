#pragma once
// How a synchronisation treats files changed on both sides ([FileConflict]),
// items removed on one side ([StructureConflict]) and a master folder
// ([SyncMaster]), with the name templates for the copies a conflict makes.
#include <QString>
#include <array>

class SettingsDictionary;
struct ProfileRecord;
struct ProfileLoadContext;
struct ProfileSaveContext;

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

// The default name template of an element in the current language:
// "%1.{", the translated word, "}.%2".
QString DefaultFileNameTemplate(int kind);

void LoadConflicts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx);
void SaveConflicts(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext& ctx);
// The reference list beside the profile file (".v4r" in place of its last
// four characters); the saver deletes it when neither kind of conflict is
// detected any more.
QString ReferenceListPath(const QString& profilePath);
bool ConflictDetectionOff(const ProfileRecord& p);
