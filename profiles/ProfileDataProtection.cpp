/*
 * Carries the [DataProtection] settings between the profile file and the record, key by key in
 * both directions. The loader also brings the folder into a fixed form and works out whether
 * numbered file versions apply. That last value is not stored, since it follows from three others.
 */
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
    // " /data/old " becomes "/data/old/", so a name can be appended directly.
    QString folder = TrimBlanks(stored);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

// The placeholders stay unexpanded in the record, and the loader adds the closing separator to
// this text as well.
QString DefaultDataProtectionFolder() { return QStringLiteral("%HOME%/V4Backup/%P%"); }

void LoadDataProtection(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const ProfileSectionReader in(dic, kDataProtection);

    p.DataProtectionMode = in.Byte("Mode", 2);
    p.BackupFolderStructure = in.Byte("BackupFolderStructure", 0);
    p.DataProtectionFolder = protectionFolder(in.Text("Folder", DefaultDataProtectionFolder()));
    p.DataProtectionUser = in.Text("User", QString());
    p.DataProtectionPassword = in.Password("PW");
    p.CopyNTFS = in.Flag("CopyNTFS", false);
    p.CreateSubFolder = in.Flag("CreateSubFolder", true);
    p.SubFolderName = in.Text("SubFolderName", QStringLiteral("yymmdd_hhnnss"));
    // The kinds of data are combined as bits, and a profile without the key protects all three
    // named here.
    p.BackupDataType = in.Byte("BackupDataType", ProtectDeleted | ProtectOverwritten | ProtectMoved);
    p.DataProtectionZipData = in.Flag("ZipData", false);
    p.DataProtectionZipFileName = in.Text("ZipFileName", QStringLiteral("yymmdd hhnnss"));
    p.DataProtectionGenerations = in.Flag("Generations", true);
    p.DataProtectionGenerationsType = in.Byte("GenerationsType", 0);
    p.DataProtectionGenerationsCount = in.Integer("GenerationsCount", 10);
    p.DataProtectionGenerationsDays = in.Integer("GenerationsDays", 14);
    // Needs the three flags read above. Versions apply when generations are kept with neither a
    // subfolder nor a ZIP archive; with the defaults CreateSubFolder is true, so the result is 0.
    p.DataProtectionFileVersions =
        (p.DataProtectionGenerations && !p.CreateSubFolder && !p.DataProtectionZipData) ? 1 : 0;
}

void SaveDataProtection(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileSectionWriter out(dic, kDataProtection);

    out.Whole("Mode", p.DataProtectionMode);
    out.Whole("BackupFolderStructure", p.BackupFolderStructure);
    // Written with the separator the loader added, which loading again leaves as it is.
    out.Text("Folder", p.DataProtectionFolder);
    out.Text("User", p.DataProtectionUser);
    out.Password("PW", p.DataProtectionPassword);
    out.Flag("CopyNTFS", p.CopyNTFS);
    out.Flag("CreateSubFolder", p.CreateSubFolder);
    out.Text("SubFolderName", p.SubFolderName);
    out.Whole("BackupDataType", p.BackupDataType);
    out.Flag("ZipData", p.DataProtectionZipData);
    out.Text("ZipFileName", p.DataProtectionZipFileName);
    out.Flag("Generations", p.DataProtectionGenerations);
    out.Whole("GenerationsType", p.DataProtectionGenerationsType);
    out.Whole("GenerationsCount", p.DataProtectionGenerationsCount);
    out.Whole("GenerationsDays", p.DataProtectionGenerationsDays);
}
