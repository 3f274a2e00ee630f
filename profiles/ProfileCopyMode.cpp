/*
 * Carries the copy mode and the rules for copying, deleting, zipping and differential backup
 * between the settings and the profile record. The mode lives in [General] and the other keys in
 * [Options], which is why the mode bypasses the section reader and writer. Loader and saver list
 * the same keys, so a new key belongs in both. Values are tidied at the edges: an unknown mode on
 * loading, blanks and a trailing separator on saving.
 */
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
    // "/backup/" becomes "/backup". The length check protects "/", which would otherwise turn into
    // an empty text and name no folder at all.
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

void LoadCopyMode(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext&)
{
    const ProfileSectionReader in(dic, kOptions);

    // Read as a 32-bit number, so that any whole number outside 0..5 means
    // the one-to-one copy instead of failing as a Byte would.
    const qint32 mode = ProfileReadLong(dic, kGeneral, QStringLiteral("CopyMode"), 0);
    // The range has to be checked before the value is narrowed. Cut down to a byte, 259 would
    // become 3, which is CopyModeSynchronise, a mode that copies in both directions. The next save
    // writes the corrected 0.
    p.CopyMode = (mode < 0 || mode > 5) ? 0 : quint8(mode);

    p.ZipDestFile = in.Flag("ZipDestFile", false);
    p.ZipDestFilePW = in.Password("ZipDestFilePW");
    p.ZipDestFileCryptMode = in.Byte("ZipDestFileCryptMode", 0);
    p.ZipDestFileCompressMode = in.Byte("ZipDestFileCompressMode", 6);
    p.ZipDestFileCompressType = in.Byte("ZipDestFileCompressType", 0);
    p.FilterNTFSjunctionPoints = in.Flag("FilterNTFSjunctionPoints", true);
    p.WOW64deactivate = in.Flag("WOW64deactivate", false);
    p.CopyFileWithoutFolderStructure = in.Flag("CopyFileWithoutFolderStructure", false);
    // Some rules are on for a profile that lacks their key, although the record itself starts with
    // false. The default given here counts after loading.
    p.CopyNonExistData = in.Flag("CopyNonExistData", true);
    p.DeleteDestData = in.Flag("DeleteDestData", false);
    p.DeleteDestDataType = in.Byte("DeleteDestDataType", 0);
    p.DeleteSourceData = in.Flag("DeleteSourceData", false);
    p.MoveDataDelFolder = in.Flag("MoveDataDelFolder", false);
    p.MoveDataDelFolderAll = in.Flag("MoveDataDelFolderAll", false);
    p.CopyFilesWithArchivAttr = in.Flag("CopyFilesWithArchivAttr", false);
    p.FilterFilesWithoutArchivAttr = in.Flag("FilterFilesWithoutArchivAttr", true);
    p.DeleteFilteredDestData = in.Flag("DeleteFilteredDestData", false);
    p.DeleteFilteredDestDataType = in.Byte("DeleteFilteredDestDataType", 0);
    p.BackupWhenFileWithArchivAttrExist = in.Flag("BackupWhenFileWithArchivAttrExist", false);
    // Unlike the mode, the rule is not checked against its list of values. A number such as 9
    // stays in the record, counts as a rule that never copies, and is written back as it is.
    p.CopyFileRule = in.Byte("CopyFileRule", CopyFileRuleNewer);
    p.CopyFileRule2 = in.Flag("CopyFileRule2", false);
    p.CopyFileRule2Type = in.Byte("CopyFileRule2Type", 0);
    p.DontCreateEmptyFolders = in.Flag("DontCreateEmptyFolders", false);
    p.BackupDifferential = in.Flag("BackupDifferential", false);
    p.BackupDifferentialFolder = in.Text("BackupDifferentialFolder");
    p.BackupDifferentialFolderU = in.Text("BackupDifferentialFolderU");
    p.BackupDifferentialFolderP = in.Password("BackupDifferentialFolderP");
    p.BackupDifferentialHardlinks = in.Flag("BackupDifferentialHardlinks", false);
    // Must follow the reading of the folder. The run works with this second copy, so whatever it
    // puts there does not reach the profile file: the saver writes BackupDifferentialFolder.
    p.BackupDifferentialFolderRun = p.BackupDifferentialFolder;
}

void SaveCopyMode(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    ProfileSectionWriter out(dic, kOptions);

    ProfileWriteByte(dic, kGeneral, QStringLiteral("CopyMode"), p.CopyMode);
    out.Flag("ZipDestFile", p.ZipDestFile);
    // Blanks around the ZIP password are left out of the file but stay in the record until the
    // profile is loaded again. The password of the differential folder below is handed over
    // untrimmed.
    out.Password("ZipDestFilePW", TrimBlanks(p.ZipDestFilePW));
    out.Whole("ZipDestFileCryptMode", p.ZipDestFileCryptMode);
    out.Whole("ZipDestFileCompressMode", p.ZipDestFileCompressMode);
    out.Whole("ZipDestFileCompressType", p.ZipDestFileCompressType);
    out.Flag("FilterNTFSjunctionPoints", p.FilterNTFSjunctionPoints);
    out.Flag("WOW64deactivate", p.WOW64deactivate);
    out.Flag("CopyFileWithoutFolderStructure", p.CopyFileWithoutFolderStructure);
    out.Flag("CopyNonExistData", p.CopyNonExistData);
    out.Flag("DeleteDestData", p.DeleteDestData);
    out.Whole("DeleteDestDataType", p.DeleteDestDataType);
    out.Flag("DeleteSourceData", p.DeleteSourceData);
    out.Flag("MoveDataDelFolder", p.MoveDataDelFolder);
    out.Flag("MoveDataDelFolderAll", p.MoveDataDelFolderAll);
    out.Flag("CopyFilesWithArchivAttr", p.CopyFilesWithArchivAttr);
    out.Flag("FilterFilesWithoutArchivAttr", p.FilterFilesWithoutArchivAttr);
    out.Flag("DeleteFilteredDestData", p.DeleteFilteredDestData);
    out.Whole("DeleteFilteredDestDataType", p.DeleteFilteredDestDataType);
    out.Flag("BackupWhenFileWithArchivAttrExist", p.BackupWhenFileWithArchivAttrExist);
    out.Whole("CopyFileRule", p.CopyFileRule);
    out.Flag("CopyFileRule2", p.CopyFileRule2);
    out.Whole("CopyFileRule2Type", p.CopyFileRule2Type);
    out.Flag("DontCreateEmptyFolders", p.DontCreateEmptyFolders);
    out.Flag("BackupDifferential", p.BackupDifferential);
    // Trimming comes first, since a blank at the end would hide the separator: "/backup/ " becomes
    // "/backup/" and then "/backup". The record keeps the text as entered, so code that uses it
    // can meet either form.
    out.Text("BackupDifferentialFolder", withoutTrailingSeparator(TrimBlanks(p.BackupDifferentialFolder)));
    out.Text("BackupDifferentialFolderU", p.BackupDifferentialFolderU, true);
    out.Password("BackupDifferentialFolderP", p.BackupDifferentialFolderP);
    out.Flag("BackupDifferentialHardlinks", p.BackupDifferentialHardlinks);
}
