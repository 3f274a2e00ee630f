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
    const ProfileSectionReader in(dic, kBackup);

    p.ZipData = in.Flag("ZipData", false);
    p.ZipFileName = quotesFromFile(in.Text("ZipFileName", DefaultBackupNameTemplate()));
    p.ZipCryptFile = in.Flag("ZipCryptFile", false);
    p.ZipCryptPW = in.Password("ZipCryptPW");
    p.ZipCryptType = in.Byte("ZipCryptType", 0);
    p.ZipCompressType = in.Byte("ZipCompressType", 6);
    p.ZipCompressMode = in.Byte("ZipCompressMode", 0);
    p.GenerationsActivated = in.Flag("GenerationsActivated", false);
    p.GenerationsType = in.Byte("GenerationsType", 0);
    p.GenerationsCount = in.Integer("GenerationsCount", 10);
    p.GenerationsDays = in.Integer("GenerationsDays", 14);
    p.UseOldBackupData = in.Flag("UseOldBackupData", false);
    p.CreateBackupFolder = in.Flag("CreateBackupFolder", false);
    p.CreateBackupFolderOrder = in.Byte("CreateBackupFolderOrder", 0);
    p.CreateBackupFolderPerSource = in.Flag("CreateBackupFolderPerSource", false);
    p.BackupFolderName = quotesFromFile(in.Text("BackupFolderName", DefaultBackupNameTemplate()));
    p.ZipSplit = in.Flag("ZipSplit", false);
    p.ZipSplitCompatible = in.Byte("ZipSplitCompatible", 0);
    p.ZipSplitSize = ProfileReadCurrency(dic, kBackup, QStringLiteral("ZipSplitSize"), kDefaultSplitSize);
    p.ZipSplitSizeUnit = in.Byte("ZipSplitSizeUnit", 2);
    p.ZipStoreFilePathType = in.Byte("ZipStoreFilePathType", 0);
    p.ZipDeleteExistingZipFile = in.Flag("ZipDeleteExistingZipFile", false);
    p.ZipStoreFilePermission = in.Flag("ZipStoreFilePermission", false);
    p.ZipAllSourcesInOneZipFile = in.Flag("ZipAllSourcesInOneZipFile", true);
    p.ZipUseTempFolder = in.Flag("ZipUseTempFolder", false);
    p.ZipTempFolder = in.Text("ZipTempFolder", QDir::tempPath());
    p.CopyLogToBackupFolder = in.Flag("CopyLogToBackupFolder", false);
}

void SaveBackup(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileSectionWriter out(dic, kBackup);

    out.Flag("ZipData", p.ZipData);
    out.Text("ZipFileName", quotesToFile(p.ZipFileName));
    out.Flag("ZipCryptFile", p.ZipCryptFile);
    out.Password("ZipCryptPW", p.ZipCryptPW);
    out.Whole("ZipCryptType", p.ZipCryptType);
    out.Whole("ZipCompressType", p.ZipCompressType);
    out.Whole("ZipCompressMode", p.ZipCompressMode);
    out.Flag("GenerationsActivated", p.GenerationsActivated);
    out.Whole("GenerationsType", p.GenerationsType);
    out.Whole("GenerationsCount", p.GenerationsCount);
    out.Whole("GenerationsDays", p.GenerationsDays);
    out.Flag("UseOldBackupData", p.UseOldBackupData);
    out.Flag("CreateBackupFolder", p.CreateBackupFolder);
    out.Whole("CreateBackupFolderOrder", p.CreateBackupFolderOrder);
    out.Flag("CreateBackupFolderPerSource", p.CreateBackupFolderPerSource);
    out.Text("BackupFolderName", quotesToFile(p.BackupFolderName));
    out.Flag("ZipSplit", p.ZipSplit);
    out.Whole("ZipSplitCompatible", p.ZipSplitCompatible);
    ProfileWriteCurrency(dic, kBackup, QStringLiteral("ZipSplitSize"), p.ZipSplitSize);
    out.Whole("ZipSplitSizeUnit", p.ZipSplitSizeUnit);
    out.Whole("ZipStoreFilePathType", p.ZipStoreFilePathType);
    out.Flag("ZipDeleteExistingZipFile", p.ZipDeleteExistingZipFile);
    out.Flag("ZipStoreFilePermission", p.ZipStoreFilePermission);
    out.Flag("ZipAllSourcesInOneZipFile", p.ZipAllSourcesInOneZipFile);
    out.Flag("ZipUseTempFolder", p.ZipUseTempFolder);
    out.Text("ZipTempFolder", p.ZipTempFolder);
    out.Flag("CopyLogToBackupFolder", p.CopyLogToBackupFolder);
}
