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
    const auto flag = [&](const QString& section, const char* key, bool def) {
        return ProfileReadFlag(dic, section, QString::fromLatin1(key), def);
    };
    const auto byte = [&](const QString& section, const char* key, quint8 def) {
        return ProfileReadByte(dic, section, QString::fromLatin1(key), def);
    };

    p.FileConflictActivated = flag(kFileConflict, "Activated", false);
    p.FileConflictAction = byte(kFileConflict, "Action", 0);
    p.CheckContent = flag(kFileConflict, "CheckContent", false);
    p.CheckSize = flag(kFileConflict, "CheckSize", true);
    p.OverwriteFileCopy = flag(kFileConflict, "OverwriteFileCopy", false);
    for (int i = 0; i < 4; ++i)
        p.FileNameTemplate[i] =
            ProfileReadText(dic, kFileConflict, QString::fromLatin1(kTemplateKeys[i]), DefaultFileNameTemplate(i));
    p.ShowDialog = flag(kFileConflict, "ShowDialog", false);
    p.ShowDialogAt = byte(kFileConflict, "ShowDialogAt", 11);
    p.DialogTimeout = flag(kFileConflict, "DialogTimeout", false);
    p.DialogTimeoutSeconds = byte(kFileConflict, "DialogTimeoutSeconds", 30);
    p.AutoHideDialog = flag(kFileConflict, "AutoHideDialog", false);
    p.AutoHideDialogCount = byte(kFileConflict, "AutoHideDialogCount", 2);

    p.StructureConflictActivated = flag(kStructureConflict, "Activated", false);
    p.DeleteFiles = flag(kStructureConflict, "DeleteFiles", false);
    p.DeleteFilesType = byte(kStructureConflict, "DeleteFilesType", 0);
    p.DeleteFolders = flag(kStructureConflict, "DeleteFolders", false);
    p.DeleteFoldersType = byte(kStructureConflict, "DeleteFoldersType", 0);

    p.SyncMasterActivated = flag(kSyncMaster, "Activated", false);
    p.MasterFolder = byte(kSyncMaster, "MasterFolder", 0);
    p.SyncMasterType = byte(kSyncMaster, "Type", 0);
}

void SaveConflicts(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    const auto flag = [&](const QString& section, const char* key, bool value) {
        ProfileWriteFlag(dic, section, QString::fromLatin1(key), value);
    };
    const auto byte = [&](const QString& section, const char* key, quint8 value) {
        ProfileWriteByte(dic, section, QString::fromLatin1(key), value);
    };

    flag(kFileConflict, "Activated", p.FileConflictActivated);
    byte(kFileConflict, "Action", p.FileConflictAction);
    flag(kFileConflict, "CheckContent", p.CheckContent);
    flag(kFileConflict, "CheckSize", p.CheckSize);
    flag(kFileConflict, "OverwriteFileCopy", p.OverwriteFileCopy);
    for (int i = 0; i < 4; ++i)
        ProfileWriteText(dic, kFileConflict, QString::fromLatin1(kTemplateKeys[i]), p.FileNameTemplate[i]);
    flag(kFileConflict, "ShowDialog", p.ShowDialog);
    byte(kFileConflict, "ShowDialogAt", p.ShowDialogAt);
    flag(kFileConflict, "DialogTimeout", p.DialogTimeout);
    byte(kFileConflict, "DialogTimeoutSeconds", p.DialogTimeoutSeconds);
    flag(kFileConflict, "AutoHideDialog", p.AutoHideDialog);
    byte(kFileConflict, "AutoHideDialogCount", p.AutoHideDialogCount);

    flag(kStructureConflict, "Activated", p.StructureConflictActivated);
    flag(kStructureConflict, "DeleteFiles", p.DeleteFiles);
    byte(kStructureConflict, "DeleteFilesType", p.DeleteFilesType);
    flag(kStructureConflict, "DeleteFolders", p.DeleteFolders);
    byte(kStructureConflict, "DeleteFoldersType", p.DeleteFoldersType);

    flag(kSyncMaster, "Activated", p.SyncMasterActivated);
    byte(kSyncMaster, "MasterFolder", p.MasterFolder);
    byte(kSyncMaster, "Type", p.SyncMasterType);
}
