#include "profiles/ProfileBackup.h"

#include "profiles/CurrentProfile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <QDir>

namespace {

const QString kBackup = QStringLiteral("Backup");

// A file name cannot hold a double quote, which a date format may use for
// literal text; the name templates store it as "?".
QString quotesFromFile(QString text) { return text.replace(u'?', u'"'); }
QString quotesToFile(QString text) { return text.replace(u'"', u'?'); }

// 100 MB, the size the editor's default unit (MB) shows as 100.
constexpr Currency kDefaultSplitSize = Currency::FromWhole(100LL * 1024 * 1024);

} // namespace

QString DefaultBackupNameTemplate() { return QStringLiteral("%p% (yy_mm_dd hh_mm_ss)"); }

void LoadBackup(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const auto flag = [&](const char* key, bool def) {
        return ProfileReadFlag(dic, kBackup, QString::fromLatin1(key), def);
    };
    const auto byte = [&](const char* key, quint8 def) {
        return ProfileReadByte(dic, kBackup, QString::fromLatin1(key), def);
    };
    const auto text = [&](const char* key, const QString& def) {
        return ProfileReadText(dic, kBackup, QString::fromLatin1(key), def);
    };

    p.ZipData = flag("ZipData", false);
    p.ZipFileName = quotesFromFile(text("ZipFileName", DefaultBackupNameTemplate()));
    p.ZipCryptFile = flag("ZipCryptFile", false);
    p.ZipCryptPW = ProfileReadPassword(dic, kBackup, QStringLiteral("ZipCryptPW"));
    p.ZipCryptType = byte("ZipCryptType", 0);
    p.ZipCompressType = byte("ZipCompressType", 6);
    p.ZipCompressMode = byte("ZipCompressMode", 0);
    p.GenerationsActivated = flag("GenerationsActivated", false);
    p.GenerationsType = byte("GenerationsType", 0);
    p.GenerationsCount = ProfileReadInteger(dic, kBackup, QStringLiteral("GenerationsCount"), 10);
    p.GenerationsDays = ProfileReadInteger(dic, kBackup, QStringLiteral("GenerationsDays"), 14);
    p.UseOldBackupData = flag("UseOldBackupData", false);
    p.CreateBackupFolder = flag("CreateBackupFolder", false);
    p.CreateBackupFolderOrder = byte("CreateBackupFolderOrder", 0);
    p.CreateBackupFolderPerSource = flag("CreateBackupFolderPerSource", false);
    p.BackupFolderName = quotesFromFile(text("BackupFolderName", DefaultBackupNameTemplate()));
    p.ZipSplit = flag("ZipSplit", false);
    p.ZipSplitCompatible = byte("ZipSplitCompatible", 0);
    p.ZipSplitSize = ProfileReadCurrency(dic, kBackup, QStringLiteral("ZipSplitSize"), kDefaultSplitSize);
    p.ZipSplitSizeUnit = byte("ZipSplitSizeUnit", 2);
    p.ZipStoreFilePathType = byte("ZipStoreFilePathType", 0);
    p.ZipDeleteExistingZipFile = flag("ZipDeleteExistingZipFile", false);
    p.ZipStoreFilePermission = flag("ZipStoreFilePermission", false);
    p.ZipAllSourcesInOneZipFile = flag("ZipAllSourcesInOneZipFile", true);
    p.ZipUseTempFolder = flag("ZipUseTempFolder", false);
    p.ZipTempFolder = text("ZipTempFolder", QDir::tempPath());
    p.CopyLogToBackupFolder = flag("CopyLogToBackupFolder", false);
}

void SaveBackup(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    const auto flag = [&](const char* key, bool value) {
        ProfileWriteFlag(dic, kBackup, QString::fromLatin1(key), value);
    };
    const auto whole = [&](const char* key, qint64 value) {
        ProfileWriteWhole(dic, kBackup, QString::fromLatin1(key), value);
    };
    const auto text = [&](const char* key, const QString& value) {
        ProfileWriteText(dic, kBackup, QString::fromLatin1(key), value);
    };

    flag("ZipData", p.ZipData);
    text("ZipFileName", quotesToFile(p.ZipFileName));
    flag("ZipCryptFile", p.ZipCryptFile);
    ProfileWritePassword(dic, kBackup, QStringLiteral("ZipCryptPW"), p.ZipCryptPW);
    whole("ZipCryptType", p.ZipCryptType);
    whole("ZipCompressType", p.ZipCompressType);
    whole("ZipCompressMode", p.ZipCompressMode);
    flag("GenerationsActivated", p.GenerationsActivated);
    whole("GenerationsType", p.GenerationsType);
    whole("GenerationsCount", p.GenerationsCount);
    whole("GenerationsDays", p.GenerationsDays);
    flag("UseOldBackupData", p.UseOldBackupData);
    flag("CreateBackupFolder", p.CreateBackupFolder);
    whole("CreateBackupFolderOrder", p.CreateBackupFolderOrder);
    flag("CreateBackupFolderPerSource", p.CreateBackupFolderPerSource);
    text("BackupFolderName", quotesToFile(p.BackupFolderName));
    flag("ZipSplit", p.ZipSplit);
    whole("ZipSplitCompatible", p.ZipSplitCompatible);
    ProfileWriteCurrency(dic, kBackup, QStringLiteral("ZipSplitSize"), p.ZipSplitSize);
    whole("ZipSplitSizeUnit", p.ZipSplitSizeUnit);
    whole("ZipStoreFilePathType", p.ZipStoreFilePathType);
    flag("ZipDeleteExistingZipFile", p.ZipDeleteExistingZipFile);
    flag("ZipStoreFilePermission", p.ZipStoreFilePermission);
    flag("ZipAllSourcesInOneZipFile", p.ZipAllSourcesInOneZipFile);
    flag("ZipUseTempFolder", p.ZipUseTempFolder);
    text("ZipTempFolder", p.ZipTempFolder);
    flag("CopyLogToBackupFolder", p.CopyLogToBackupFolder);
}
