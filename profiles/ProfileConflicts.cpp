#include "profiles/ProfileConflicts.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

namespace {

const QString kFileConflict = QStringLiteral("FileConflict");
const QString kStructureConflict = QStringLiteral("StructureConflict");
const QString kSyncMaster = QStringLiteral("SyncMaster");

const char* const kTemplateKeys[4] = {"FileNameTemplateCopy", "FileNameTemplateSource", "FileNameTemplateDest",
                                      "FileNameTemplateSourceDest"};

} // namespace

QString DefaultFileNameTemplate(int kind)
{
    QString word;
    switch (kind) {
    case TemplateCopy: word = TL(534, QStringLiteral("KOPIE")); break;
    case TemplateSource: word = TL(816, QStringLiteral("Quelle")); break;
    case TemplateDest: word = TL(815, QStringLiteral("Ziel")); break;
    case TemplateSourceDest: word = TL(3474, QStringLiteral("KONFLIKT")); break;
    default: return {};
    }
    return QStringLiteral("%1.{") + word + QStringLiteral("}.%2");
}

QString ReferenceListPath(const QString& profilePath)
{
    return profilePath.left(qMax<qsizetype>(0, profilePath.size() - 4)) + QStringLiteral(".v4r");
}

bool ConflictDetectionOff(const ProfileRecord& p) { return !p.FileConflictActivated && !p.StructureConflictActivated; }

void LoadConflicts(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const ProfileSectionReader file(dic, kFileConflict);
    const ProfileSectionReader structure(dic, kStructureConflict);
    const ProfileSectionReader master(dic, kSyncMaster);

    p.FileConflictActivated = file.Flag("Activated", false);
    p.FileConflictAction = file.Byte("Action", 0);
    p.CheckContent = file.Flag("CheckContent", false);
    p.CheckSize = file.Flag("CheckSize", true);
    p.OverwriteFileCopy = file.Flag("OverwriteFileCopy", false);
    for (int i = 0; i < 4; ++i)
        p.FileNameTemplate[i] = file.Text(kTemplateKeys[i], DefaultFileNameTemplate(i));
    p.ShowDialog = file.Flag("ShowDialog", false);
    p.ShowDialogAt = file.Byte("ShowDialogAt", 11);
    p.DialogTimeout = file.Flag("DialogTimeout", false);
    p.DialogTimeoutSeconds = file.Byte("DialogTimeoutSeconds", 30);
    p.AutoHideDialog = file.Flag("AutoHideDialog", false);
    p.AutoHideDialogCount = file.Byte("AutoHideDialogCount", 2);

    p.StructureConflictActivated = structure.Flag("Activated", false);
    p.DeleteFiles = structure.Flag("DeleteFiles", false);
    p.DeleteFilesType = structure.Byte("DeleteFilesType", 0);
    p.DeleteFolders = structure.Flag("DeleteFolders", false);
    p.DeleteFoldersType = structure.Byte("DeleteFoldersType", 0);

    p.SyncMasterActivated = master.Flag("Activated", false);
    p.MasterFolder = master.Byte("MasterFolder", 0);
    p.SyncMasterType = master.Byte("Type", 0);
}

void SaveConflicts(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileSectionWriter file(dic, kFileConflict);
    ProfileSectionWriter structure(dic, kStructureConflict);
    ProfileSectionWriter master(dic, kSyncMaster);

    file.Flag("Activated", p.FileConflictActivated);
    file.Whole("Action", p.FileConflictAction);
    file.Flag("CheckContent", p.CheckContent);
    file.Flag("CheckSize", p.CheckSize);
    file.Flag("OverwriteFileCopy", p.OverwriteFileCopy);
    for (int i = 0; i < 4; ++i)
        file.Text(kTemplateKeys[i], p.FileNameTemplate[i]);
    file.Flag("ShowDialog", p.ShowDialog);
    file.Whole("ShowDialogAt", p.ShowDialogAt);
    file.Flag("DialogTimeout", p.DialogTimeout);
    file.Whole("DialogTimeoutSeconds", p.DialogTimeoutSeconds);
    file.Flag("AutoHideDialog", p.AutoHideDialog);
    file.Whole("AutoHideDialogCount", p.AutoHideDialogCount);

    structure.Flag("Activated", p.StructureConflictActivated);
    structure.Flag("DeleteFiles", p.DeleteFiles);
    structure.Whole("DeleteFilesType", p.DeleteFilesType);
    structure.Flag("DeleteFolders", p.DeleteFolders);
    structure.Whole("DeleteFoldersType", p.DeleteFoldersType);

    master.Flag("Activated", p.SyncMasterActivated);
    master.Whole("MasterFolder", p.MasterFolder);
    master.Whole("Type", p.SyncMasterType);
}
