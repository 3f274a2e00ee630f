#include "profiles/ProfileCopyMode.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kOptions = QStringLiteral("Options");

// One trailing separator dropped, but the root folder stays itself.
QString withoutTrailingSeparator(QString folder)
{
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

void LoadCopyMode(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const auto flag = [&](const char* key, bool def) {
        return ProfileReadFlag(dic, kOptions, QString::fromLatin1(key), def);
    };
    const auto byte = [&](const char* key, quint8 def) {
        return ProfileReadByte(dic, kOptions, QString::fromLatin1(key), def);
    };

    // Read as a 32-bit number, so that any whole number outside 0..5 means
    // the one-to-one copy instead of failing as a Byte would.
    const qint32 mode = ProfileReadLong(dic, kGeneral, QStringLiteral("CopyMode"), 0);
    p.CopyMode = (mode < 0 || mode > 5) ? 0 : quint8(mode);

    p.ZipDestFile = flag("ZipDestFile", false);
    p.ZipDestFilePW = ProfileReadPassword(dic, kOptions, QStringLiteral("ZipDestFilePW"));
    p.ZipDestFileCryptMode = byte("ZipDestFileCryptMode", 0);
    p.ZipDestFileCompressMode = byte("ZipDestFileCompressMode", 6);
    p.ZipDestFileCompressType = byte("ZipDestFileCompressType", 0);
    p.FilterNTFSjunctionPoints = flag("FilterNTFSjunctionPoints", true);
    p.WOW64deactivate = flag("WOW64deactivate", false);
    p.CopyFileWithoutFolderStructure = flag("CopyFileWithoutFolderStructure", false);
    p.CopyNonExistData = flag("CopyNonExistData", true);
    p.DeleteDestData = flag("DeleteDestData", false);
    p.DeleteDestDataType = byte("DeleteDestDataType", 0);
    p.DeleteSourceData = flag("DeleteSourceData", false);
    p.MoveDataDelFolder = flag("MoveDataDelFolder", false);
    p.MoveDataDelFolderAll = flag("MoveDataDelFolderAll", false);
    p.CopyFilesWithArchivAttr = flag("CopyFilesWithArchivAttr", false);
    p.FilterFilesWithoutArchivAttr = flag("FilterFilesWithoutArchivAttr", true);
    p.DeleteFilteredDestData = flag("DeleteFilteredDestData", false);
    p.DeleteFilteredDestDataType = byte("DeleteFilteredDestDataType", 0);
    p.BackupWhenFileWithArchivAttrExist = flag("BackupWhenFileWithArchivAttrExist", false);
    p.CopyFileRule = byte("CopyFileRule", 2);
    p.CopyFileRule2 = flag("CopyFileRule2", false);
    p.CopyFileRule2Type = byte("CopyFileRule2Type", 0);
    p.DontCreateEmptyFolders = flag("DontCreateEmptyFolders", false);
    p.BackupDifferential = flag("BackupDifferential", false);
    p.BackupDifferentialFolder = ProfileReadText(dic, kOptions, QStringLiteral("BackupDifferentialFolder"));
    p.BackupDifferentialFolderU = ProfileReadText(dic, kOptions, QStringLiteral("BackupDifferentialFolderU"));
    p.BackupDifferentialFolderP = ProfileReadPassword(dic, kOptions, QStringLiteral("BackupDifferentialFolderP"));
    p.BackupDifferentialHardlinks = flag("BackupDifferentialHardlinks", false);
    p.BackupDifferentialFolderRun = p.BackupDifferentialFolder;
}

void SaveCopyMode(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    const auto flag = [&](const char* key, bool value) {
        ProfileWriteFlag(dic, kOptions, QString::fromLatin1(key), value);
    };
    const auto byte = [&](const char* key, quint8 value) {
        ProfileWriteByte(dic, kOptions, QString::fromLatin1(key), value);
    };

    ProfileWriteByte(dic, kGeneral, QStringLiteral("CopyMode"), p.CopyMode);
    flag("ZipDestFile", p.ZipDestFile);
    ProfileWritePassword(dic, kOptions, QStringLiteral("ZipDestFilePW"), TrimBlanks(p.ZipDestFilePW));
    byte("ZipDestFileCryptMode", p.ZipDestFileCryptMode);
    byte("ZipDestFileCompressMode", p.ZipDestFileCompressMode);
    byte("ZipDestFileCompressType", p.ZipDestFileCompressType);
    flag("FilterNTFSjunctionPoints", p.FilterNTFSjunctionPoints);
    flag("WOW64deactivate", p.WOW64deactivate);
    flag("CopyFileWithoutFolderStructure", p.CopyFileWithoutFolderStructure);
    flag("CopyNonExistData", p.CopyNonExistData);
    flag("DeleteDestData", p.DeleteDestData);
    byte("DeleteDestDataType", p.DeleteDestDataType);
    flag("DeleteSourceData", p.DeleteSourceData);
    flag("MoveDataDelFolder", p.MoveDataDelFolder);
    flag("MoveDataDelFolderAll", p.MoveDataDelFolderAll);
    flag("CopyFilesWithArchivAttr", p.CopyFilesWithArchivAttr);
    flag("FilterFilesWithoutArchivAttr", p.FilterFilesWithoutArchivAttr);
    flag("DeleteFilteredDestData", p.DeleteFilteredDestData);
    byte("DeleteFilteredDestDataType", p.DeleteFilteredDestDataType);
    flag("BackupWhenFileWithArchivAttrExist", p.BackupWhenFileWithArchivAttrExist);
    byte("CopyFileRule", p.CopyFileRule);
    flag("CopyFileRule2", p.CopyFileRule2);
    byte("CopyFileRule2Type", p.CopyFileRule2Type);
    flag("DontCreateEmptyFolders", p.DontCreateEmptyFolders);
    flag("BackupDifferential", p.BackupDifferential);
    ProfileWriteText(dic, kOptions, QStringLiteral("BackupDifferentialFolder"),
                     withoutTrailingSeparator(TrimBlanks(p.BackupDifferentialFolder)));
    ProfileWriteText(dic, kOptions, QStringLiteral("BackupDifferentialFolderU"), p.BackupDifferentialFolderU, true);
    ProfileWritePassword(dic, kOptions, QStringLiteral("BackupDifferentialFolderP"), p.BackupDifferentialFolderP);
    flag("BackupDifferentialHardlinks", p.BackupDifferentialHardlinks);
}
