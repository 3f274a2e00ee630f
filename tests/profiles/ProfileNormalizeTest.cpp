// The normalisation of a profile: the copy rules each copy mode forces, the
// settings a mode does not use, and the repairs of empty and out-of-range
// values; and that loading and saving both apply it.
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileConflicts.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileNormalize.h"

#include <QDir>
#include <functional>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// The eight rules the table fixes, as one comparable value.
struct Rules {
    bool CopyNonExistData, DeleteDestData, DeleteFilteredDestData;
    int CopyFileRule;
    bool DeleteSourceData, ZipDestFile, CopyFileRule2;
    int CopyFileRule2Type;
    bool DontCreateEmptyFolders;
    friend bool operator==(const Rules&, const Rules&) = default;
};

Rules rulesOf(const ProfileRecord& p)
{
    return {p.CopyNonExistData, p.DeleteDestData, p.DeleteFilteredDestData, p.CopyFileRule, p.DeleteSourceData,
            p.ZipDestFile,      p.CopyFileRule2,  p.CopyFileRule2Type,      p.DontCreateEmptyFolders};
}

void setRules(ProfileRecord& p, const Rules& r)
{
    p.CopyNonExistData = r.CopyNonExistData;
    p.DeleteDestData = r.DeleteDestData;
    p.DeleteFilteredDestData = r.DeleteFilteredDestData;
    p.CopyFileRule = quint8(r.CopyFileRule);
    p.DeleteSourceData = r.DeleteSourceData;
    p.ZipDestFile = r.ZipDestFile;
    p.CopyFileRule2 = r.CopyFileRule2;
    p.CopyFileRule2Type = quint8(r.CopyFileRule2Type);
    p.DontCreateEmptyFolders = r.DontCreateEmptyFolders;
}

std::ostream& operator<<(std::ostream& os, const Rules& r)
{
    return os << r.CopyNonExistData << r.DeleteDestData << r.DeleteFilteredDestData << ' ' << r.CopyFileRule << ' '
              << r.DeleteSourceData << r.ZipDestFile << r.CopyFileRule2 << ' ' << r.CopyFileRule2Type << ' '
              << r.DontCreateEmptyFolders;
}

const Rules kAllOn{true, true, true, 5, true, true, true, 4, true};
const Rules kAllOff{false, false, false, 0, false, false, false, 0, false};

// A record in the given mode whose every other value passes unchanged.
ProfileRecord recordIn(quint8 mode)
{
    ProfileRecord p;
    p.CopyMode = mode;
    p.CopyMethod = 2;
    p.CopyMethodCbytes = 65536;
    p.CopyAttemps = 3;
    p.CheckSourceDestFolderAttemptInterval = 1000;
    p.DataProtectionMode = 2;
    return p;
}

TEST(ProfileNormalize, EachCopyModeForcesItsCopyRules)
{
    // Per mode, the rules that come out of records whose rules were all on
    // and all off: a forced rule shows in both, a kept one follows its record.
    struct Case {
        quint8 mode;
        Rules fromOn, fromOff;
    };
    const Case cases[] = {
        {0, {true, true, true, 3, false, false, true, 2, true}, {true, true, false, 3, false, false, true, 2, false}},
        {1, {true, false, false, 2, false, false, false, 0, true}, {false, false, false, 2, false, false, false, 0, false}},
        {2, kAllOn, kAllOff},
        {3, {true, false, false, 2, false, false, false, 0, true}, {false, false, false, 2, false, false, false, 0, false}},
        {4, {true, false, false, 0, false, false, false, 0, true}, {true, false, false, 0, false, false, false, 0, false}},
        {5, {true, true, true, 5, true, false, true, 4, true}, {true, false, false, 0, false, false, false, 0, false}},
        // A mode outside the table is the one-to-one copy, as the loader reads one.
        {9, {true, true, true, 3, false, false, true, 2, true}, {true, true, false, 3, false, false, true, 2, false}},
    };
    for (const Case& c : cases) {
        for (const auto& [seed, expected] : {std::pair{kAllOn, c.fromOn}, std::pair{kAllOff, c.fromOff}}) {
            ProfileRecord p = recordIn(c.mode);
            setRules(p, seed);
            NormaliseProfile(p);
            EXPECT_EQ(rulesOf(p), expected) << "mode " << int(c.mode) << " from " << seed;
        }
    }
    ProfileRecord p = recordIn(9);
    NormaliseProfile(p);
    EXPECT_EQ(p.CopyMode, 0);
}

struct RepairCase {
    const char* name;
    quint8 mode;
    std::function<void(ProfileRecord&)> set;
    std::function<void(const ProfileRecord&)> check;
};

TEST(ProfileNormalize, RepairsAndClearsWhatTheModeDoesNotUse)
{
    const RepairCase cases[] = {
        {"block size below 4096", 2, [](ProfileRecord& p) { p.CopyMethodCbytes = 1000; },
         [](const ProfileRecord& p) { EXPECT_EQ(p.CopyMethodCbytes, 4096); }},
        {"block size of 4096", 2, [](ProfileRecord& p) { p.CopyMethodCbytes = 4096; },
         [](const ProfileRecord& p) { EXPECT_EQ(p.CopyMethodCbytes, 4096); }},
        {"retry pause too short", 2, [](ProfileRecord& p) { p.CheckSourceDestFolderAttemptInterval = 100; },
         [](const ProfileRecord& p) { EXPECT_EQ(p.CheckSourceDestFolderAttemptInterval, 500); }},
        {"retry pause too long", 2, [](ProfileRecord& p) { p.CheckSourceDestFolderAttemptInterval = 20000; },
         [](const ProfileRecord& p) { EXPECT_EQ(p.CheckSourceDestFolderAttemptInterval, 9999); }},
        {"no tries", 2, [](ProfileRecord& p) { p.CopyAttemps = 0; },
         [](const ProfileRecord& p) { EXPECT_EQ(p.CopyAttemps, 1); }},
        {"external copier settings without the external copier", 2,
         [](ProfileRecord& p) {
             p.CopyMethod = 1;
             p.CopyMethodDtype = 2;
             p.CopyAttempsContCopy = true;
         },
         [](const ProfileRecord& p) {
             EXPECT_EQ(p.CopyMethodDtype, 0);
             EXPECT_FALSE(p.CopyAttempsContCopy);
         }},
        {"external copier", 2,
         [](ProfileRecord& p) {
             p.CopyMethod = 4;
             p.CopyMethodDtype = 2;
         },
         [](const ProfileRecord& p) { EXPECT_EQ(p.CopyMethodDtype, 2); }},
        {"resumed copies with routine 3", 2,
         [](ProfileRecord& p) {
             p.CopyMethod = 3;
             p.CopyAttempsContCopy = true;
         },
         [](const ProfileRecord& p) { EXPECT_TRUE(p.CopyAttempsContCopy); }},
        {"protection folder of a lone separator", 2, [](ProfileRecord& p) { p.DataProtectionFolder = QStringLiteral("\\"); },
         [](const ProfileRecord& p) { EXPECT_TRUE(p.DataProtectionFolder.isEmpty()); }},
        {"trash protection drops the folder's options", 2,
         [](ProfileRecord& p) {
             p.DataProtectionMode = 1;
             p.BackupDataType = 15;
             p.DataProtectionGenerations = p.DataProtectionZipData = p.CreateSubFolder = true;
         },
         [](const ProfileRecord& p) {
             EXPECT_EQ(p.BackupDataType, 11);
             EXPECT_FALSE(p.DataProtectionGenerations || p.DataProtectionZipData || p.CreateSubFolder);
         }},
        {"protection folder keeps its options", 2,
         [](ProfileRecord& p) {
             p.BackupDataType = 15;
             p.CreateSubFolder = true;
         },
         [](const ProfileRecord& p) {
             EXPECT_EQ(p.BackupDataType, 15);
             EXPECT_TRUE(p.CreateSubFolder);
         }},
        {"backup: empty names, archive level, encryption without password", 5,
         [](ProfileRecord& p) {
             p.BackupFolderName = QStringLiteral("   ");
             p.ZipFileName.clear();
             p.ZipCompressType = 12;
             p.ZipCryptFile = true;
             p.GenerationsActivated = true;
             p.GenerationsCount = 7;
         },
         [](const ProfileRecord& p) {
             EXPECT_EQ(p.BackupFolderName, QStringLiteral("%P% (yy_mm_dd hh_mm_ss)"));
             EXPECT_EQ(p.ZipFileName, QStringLiteral("%P% (yy_mm_dd hh_mm_ss)"));
             EXPECT_EQ(p.ZipCompressType, 6);
             EXPECT_FALSE(p.ZipCryptFile);
             EXPECT_TRUE(p.GenerationsActivated);
             EXPECT_EQ(p.GenerationsCount, 7);
         }},
        {"backup: encryption with a password", 5,
         [](ProfileRecord& p) {
             p.ZipCryptFile = true;
             p.ZipCryptPW = QStringLiteral("pw");
             p.ZipCompressType = 9;
         },
         [](const ProfileRecord& p) {
             EXPECT_TRUE(p.ZipCryptFile);
             EXPECT_EQ(p.ZipCompressType, 9);
         }},
        {"no backup outside the backup mode", 3,
         [](ProfileRecord& p) {
             p.ZipData = p.GenerationsActivated = p.CreateBackupFolder = p.CreateBackupFolderPerSource = true;
             p.GenerationsType = p.CreateBackupFolderOrder = 1;
             p.GenerationsCount = p.GenerationsDays = 9;
             p.ZipCompressType = 12;
         },
         [](const ProfileRecord& p) {
             EXPECT_FALSE(p.ZipData || p.GenerationsActivated || p.CreateBackupFolder || p.CreateBackupFolderPerSource);
             EXPECT_EQ(p.GenerationsType + p.CreateBackupFolderOrder + p.GenerationsCount + p.GenerationsDays, 0);
             EXPECT_EQ(p.ZipCompressType, 12); // only the backup mode repairs it
         }},
        {"synchronising without deletions has no structure conflicts", 3,
         [](ProfileRecord& p) { p.StructureConflictActivated = true; },
         [](const ProfileRecord& p) { EXPECT_FALSE(p.StructureConflictActivated); }},
        {"synchronising with deletions", 3,
         [](ProfileRecord& p) {
             p.StructureConflictActivated = p.DeleteFiles = true;
             p.FileNameTemplate = {QStringLiteral("%1 copy.%2"), QStringLiteral("%2 only"), QString(),
                                   QStringLiteral("%1 and %2")};
         },
         [](const ProfileRecord& p) {
             EXPECT_TRUE(p.StructureConflictActivated && p.DeleteFiles);
             EXPECT_EQ(p.FileNameTemplate[TemplateCopy], QStringLiteral("%1 copy.%2"));
             EXPECT_EQ(p.FileNameTemplate[TemplateSource], DefaultFileNameTemplate(TemplateSource));
             EXPECT_EQ(p.FileNameTemplate[TemplateDest], DefaultFileNameTemplate(TemplateDest));
             EXPECT_EQ(p.FileNameTemplate[TemplateSourceDest], QStringLiteral("%1 and %2"));
         }},
        {"structure conflicts off take the deletions with them", 3,
         [](ProfileRecord& p) { p.DeleteFolders = true; },
         [](const ProfileRecord& p) { EXPECT_FALSE(p.DeleteFolders); }},
        {"no conflicts outside synchronising", 1,
         [](ProfileRecord& p) {
             p.FileConflictActivated = p.StructureConflictActivated = p.SyncMasterActivated = true;
             p.OverwriteFileCopy = p.CheckContent = p.CheckSize = p.DeleteFiles = p.DeleteFolders = true;
             p.FileConflictAction = p.MasterFolder = p.ReferenceListHasEntries = 2;
             p.DeleteFilesType = p.SyncMasterType = 1;
             p.ShowDialog = true;
             p.FileNameTemplate[TemplateCopy] = QStringLiteral("%1.%2");
         },
         [](const ProfileRecord& p) {
             EXPECT_FALSE(p.FileConflictActivated || p.StructureConflictActivated || p.SyncMasterActivated);
             EXPECT_FALSE(p.OverwriteFileCopy || p.CheckContent || p.CheckSize || p.DeleteFiles || p.DeleteFolders);
             EXPECT_EQ(p.FileConflictAction + p.MasterFolder + p.ReferenceListHasEntries, 0);
             EXPECT_EQ(p.DeleteFilesType + p.SyncMasterType, 2); // kept
             EXPECT_TRUE(p.ShowDialog);
             EXPECT_TRUE(p.FileNameTemplate[TemplateCopy].isEmpty());
         }},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRecord p = recordIn(c.mode);
        c.set(p);
        NormaliseProfile(p);
        c.check(p);
    }
}

TEST(ProfileNormalize, SwitchingToSynchronisingBringsTheNameTemplatesBack)
{
    ProfileRecord p = recordIn(1);
    p.FileNameTemplate[TemplateDest] = QStringLiteral("%1 (right).%2");
    NormaliseProfile(p);
    EXPECT_TRUE(p.FileNameTemplate[TemplateDest].isEmpty());
    p.CopyMode = 3;
    NormaliseProfile(p);
    for (int kind = TemplateCopy; kind <= TemplateSourceDest; ++kind)
        EXPECT_EQ(p.FileNameTemplate[kind], DefaultFileNameTemplate(kind)) << kind;
}

TEST(ProfileNormalize, LoadingAndSavingBothNormalise)
{
    QDir().mkpath(Paths().ProfileFolder);
    const QString path = Paths().ProfileFolder + QStringLiteral("Mirror.v4p");
    WriteAll(path, Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n[Options]\r\nCopyFileRule=2\r\nDeleteDestData=0\r\n")));
    ASSERT_TRUE(ProfilLaden(path));
    EXPECT_EQ(CurrentProfile().CopyFileRule, 3);
    EXPECT_TRUE(CurrentProfile().DeleteDestData);

    CurrentProfile().CopyMode = 4;
    CurrentProfile().CopyFileRule = 5;
    ASSERT_TRUE(ProfilSpeichern(path));
    EXPECT_EQ(CurrentProfile().CopyFileRule, 0);
    const std::string saved = FromUtf16Le(ReadAll(path)).toStdString();
    EXPECT_THAT(saved, HasSubstr("CopyFileRule=0\r\n"));
    EXPECT_THAT(saved, HasSubstr("DeleteDestData=0\r\n"));
}

} // namespace
