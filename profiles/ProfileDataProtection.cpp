#include "profiles/ProfileDataProtection.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

namespace {

const QString kDataProtection = QStringLiteral("DataProtection");

// Trimmed and ending with a separator; a folder of blanks stays empty rather
// than becoming "/", which here would be the root of the file system.
QString protectionFolder(const QString& stored)
{
    QString folder = TrimBlanks(stored);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString DefaultDataProtectionFolder() { return QStringLiteral("%HOME%/V4Backup/%P%"); }

void LoadDataProtection(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const auto flag = [&](const char* key, bool def) {
        return ProfileReadFlag(dic, kDataProtection, QString::fromLatin1(key), def);
    };
    const auto byte = [&](const char* key, quint8 def) {
        return ProfileReadByte(dic, kDataProtection, QString::fromLatin1(key), def);
    };
    const auto text = [&](const char* key, const QString& def) {
        return ProfileReadText(dic, kDataProtection, QString::fromLatin1(key), def);
    };

    p.DataProtectionMode = byte("Mode", 2);
    p.BackupFolderStructure = byte("BackupFolderStructure", 0);
    p.DataProtectionFolder = protectionFolder(text("Folder", DefaultDataProtectionFolder()));
    p.DataProtectionUser = text("User", QString());
    p.DataProtectionPassword = ProfileReadPassword(dic, kDataProtection, QStringLiteral("PW"));
    p.CopyNTFS = flag("CopyNTFS", false);
    p.CreateSubFolder = flag("CreateSubFolder", true);
    p.SubFolderName = text("SubFolderName", QStringLiteral("yymmdd_hhnnss"));
    p.BackupDataType = byte("BackupDataType", ProtectDeleted | ProtectOverwritten | ProtectMoved);
    p.DataProtectionZipData = flag("ZipData", false);
    p.DataProtectionZipFileName = text("ZipFileName", QStringLiteral("yymmdd hhnnss"));
    p.DataProtectionGenerations = flag("Generations", true);
    p.DataProtectionGenerationsType = byte("GenerationsType", 0);
    p.DataProtectionGenerationsCount = ProfileReadInteger(dic, kDataProtection, QStringLiteral("GenerationsCount"), 10);
    p.DataProtectionGenerationsDays = ProfileReadInteger(dic, kDataProtection, QStringLiteral("GenerationsDays"), 14);
    p.DataProtectionFileVersions =
        (p.DataProtectionGenerations && !p.CreateSubFolder && !p.DataProtectionZipData) ? 1 : 0;
}

void SaveDataProtection(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    const auto flag = [&](const char* key, bool value) {
        ProfileWriteFlag(dic, kDataProtection, QString::fromLatin1(key), value);
    };
    const auto whole = [&](const char* key, qint64 value) {
        ProfileWriteWhole(dic, kDataProtection, QString::fromLatin1(key), value);
    };
    const auto text = [&](const char* key, const QString& value) {
        ProfileWriteText(dic, kDataProtection, QString::fromLatin1(key), value);
    };

    whole("Mode", p.DataProtectionMode);
    whole("BackupFolderStructure", p.BackupFolderStructure);
    text("Folder", p.DataProtectionFolder);
    text("User", p.DataProtectionUser);
    ProfileWritePassword(dic, kDataProtection, QStringLiteral("PW"), p.DataProtectionPassword);
    flag("CopyNTFS", p.CopyNTFS);
    flag("CreateSubFolder", p.CreateSubFolder);
    text("SubFolderName", p.SubFolderName);
    whole("BackupDataType", p.BackupDataType);
    flag("ZipData", p.DataProtectionZipData);
    text("ZipFileName", p.DataProtectionZipFileName);
    flag("Generations", p.DataProtectionGenerations);
    whole("GenerationsType", p.DataProtectionGenerationsType);
    whole("GenerationsCount", p.DataProtectionGenerationsCount);
    whole("GenerationsDays", p.DataProtectionGenerationsDays);
}
