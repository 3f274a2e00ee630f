// The profile file as a whole: hand-written profiles load into the record and
// save back byte for byte, absent keys take their defaults, present values
// that do not convert fail the load with a message, and neither an unreadable
// file nor the keys the program does not know are lost by a save.
#include "GlobalStateScope.h"
#include "ProfileFixtures.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/UserPresenter.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileCopyMethod.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"
#include "settings/CryptUnicode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <type_traits>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace testing_support;
using namespace profile_fixtures;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The string matchers used on the logs work on std::string, so expected texts are converted first.
std::string text(const QString& s) { return s.toStdString(); }

// Gives each test an empty Work/Daily folder, no error log, a clock fixed on the day the fixtures
// were stored, and a fresh global record. ProfilLaden fills that record and ProfilSpeichern writes
// it, so the steps inside a test build on one another.
class ProfileFileTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        QDir(Paths().ProfileFolder).removeRecursively();
        // Two levels below the profile folder, so that DisplayPath has a relative part to show.
        folder = Paths().ProfileFolder + QStringLiteral("Work/Daily/");
        QDir().mkpath(folder);
        QFile::remove(Paths().ErrorLogFile);
        // The exact time offset is stored together with the day of saving. With any other date a
        // save would change that value, and the byte-for-byte comparison would fail.
        SetProfileClock([] { return QDateTime(kStoredDay, QTime(12, 0)); });
        CurrentProfile() = ProfileRecord{};
    }
    // The clock hook is not part of the fixture object and would otherwise stay set after the
    // test.
    void TearDown() override { SetProfileClock({}); }

    // Writes the text as UTF-16, replacing a file of the same name, and returns the full path for
    // the load.
    QString write(const QString& name, const QString& text)
    {
        const QString path = folder + name;
        WriteAll(path, Utf16Le(text));
        return path;
    }
    // A profile of one section and one key line beside the mode.
    QString writeKey(const QString& section, const QString& line)
    {
        // The name is fixed because the error checks look for a profile called 'Key'. Each call
        // replaces the file of the call before.
        return write(QStringLiteral("Key.v4p"),
                     u'[' + section + QStringLiteral("]\r\n") + line + QStringLiteral("\r\n"));
    }
    static std::string errorLog() { return FromUtf16Le(ReadAll(Paths().ErrorLogFile)).toStdString(); }

    QString folder;
};

// ---------------------------------------------------------------------------
// Round trip

struct RoundTripCase {
    // One fixture for the round trip. The check runs between load and save, so it sees the record
    // exactly as the file filled it.
    const char* name;
    const char* fixture;
    bool referenceListKept; // a conflict detection is on
    std::function<void(const ProfileRecord&)> check;
};

const RoundTripCase kRoundTrips[] = {
    {"Sync", kSyncProfile, true,
     [](const ProfileRecord& p) {
         // These two follow from where the test puts the file: Sync.v4p below Work/Daily/.
         EXPECT_EQ(p.ProfileName, QStringLiteral("Sync"));
         EXPECT_EQ(p.DisplayPath, QStringLiteral("Work/Daily/"));
         EXPECT_EQ(p.CopyMode, 3);
         EXPECT_EQ(p.IconFileName, QStringLiteral("k7"));
         EXPECT_EQ(p.Notes, QStringLiteral("First line\r\nSecond line"));
         EXPECT_EQ(p.ZipDestFilePW, QStringLiteral("zip secret"));
         EXPECT_EQ(p.BackupDifferentialFolderP, QStringLiteral("diff secret"));
         EXPECT_EQ(p.BackupDifferentialFolderRun, QStringLiteral("/mnt/full/%P%"));
         EXPECT_EQ(p.CopyMethodDparam, QStringLiteral("-t \"%1\" \"%3\""));
         EXPECT_EQ(p.CopyMethodCpause, -20);
         EXPECT_EQ(p.MonitorFileSizeInterval, 750);
         EXPECT_EQ(p.RetryRulesActive, 1);
         // The first column holds the general attempts and interval, here 3 and 30. Each further
         // column is one group of four from the rule text, with a 0 appended.
         EXPECT_EQ(p.RetryRuleTable,
                   (QList<RetryRuleColumn>{{0, 3, 30, 0, 0}, {112, 3, 10, 2, 0}, {32, 5, 2, 0, 0}}));
         EXPECT_DOUBLE_EQ(p.IgnoreTimeDiffValue, 2.5);
         // Two hours are stored as the fraction 0.0833333333 of a day. Times 86400 that is
         // 7199.999997, so the load has to round to whole seconds to give 7200.
         EXPECT_DOUBLE_EQ(p.ExactTimeDiffSeconds, 7200);
         EXPECT_EQ(p.FileConflictAction, 4);
         EXPECT_EQ(p.FileNameTemplate[TemplateSourceDest], QStringLiteral("%1 (both).%2"));
         EXPECT_EQ(p.ZipFileName, QStringLiteral("%p% \"KW\""));
         EXPECT_EQ(p.ZipCryptPW, QStringLiteral("backup secret"));
         EXPECT_EQ(p.ZipSplitSize, Currency{15000});
         EXPECT_EQ(p.DataProtectionPassword, QStringLiteral("protect secret"));
         EXPECT_EQ(p.DataProtectionFileVersions, 1); // generations without subfolder or archive
         EXPECT_TRUE(p.cpRemoveFilteredItemsNoDelete);
         EXPECT_FALSE(p.ShowCopyProgress);
         // Filter rows count from 1, so with two rows index 2 is the last one. The assertion
         // guards the indexing below; when it fails it leaves this check function, not the whole
         // test.
         ASSERT_EQ(p.Filters.Count, 2);
         EXPECT_EQ(p.Filters.Text[1], QStringLiteral("*.tmp | *.bak"));
         EXPECT_EQ(p.Filters.Target[2], 8);
         EXPECT_EQ(p.FilterUsage, 1);
         EXPECT_EQ(p.ShowFilteredFoldersAtCopyPreview, 1);
         // Folder pairs, actions, chain, log and e-mail.
         ASSERT_EQ(p.Sources.size(), 2);
         // Both folder pairs stay in the record although one of them counts as active.
         EXPECT_EQ(p.ActiveFolderCount(true), 1);
         EXPECT_FALSE(p.Sources[0].NoSubfolders || p.Sources[0].NoRootFiles);
         EXPECT_TRUE(p.Sources[1].NoSubfolders && p.Sources[1].NoRootFiles);
         EXPECT_EQ(p.Sources[0].Password, QString());
         EXPECT_EQ(p.Sources[1].Password, QStringLiteral("source secret"));
         ASSERT_EQ(p.Targets.size(), 2);
         EXPECT_EQ(p.Targets[1].Password, QStringLiteral("dest secret"));
         EXPECT_TRUE(p.OneToOneMode);
         EXPECT_EQ(p.CheckSourceDestFolderAttemptInterval, 750);
         EXPECT_EQ(p.ExternalNr[0], QStringLiteral("54321"));
         EXPECT_EQ(p.RasConnection, QStringLiteral("Office VPN"));
         EXPECT_EQ(p.Drives.size(), 2);
         // The list sizes here are expected, not asserted. Therefore value() is used, which
         // returns an empty entry for a missing index where operator[] would be out of range.
         EXPECT_EQ(p.Drives.value(0).Password, QStringLiteral("share secret"));
         EXPECT_EQ(p.Drives.value(1).VolumeID, QStringLiteral("vol-a\r\nvol-b"));
         EXPECT_FALSE(p.CancelProfil);
         EXPECT_EQ(p.Services.size(), 1);
         EXPECT_EQ(p.Services.value(0).DisplayName, QStringLiteral("Printing"));
         EXPECT_EQ(p.Services.value(0).Password, QStringLiteral("service secret"));
         EXPECT_EQ(p.Programs.size(), 1);
         EXPECT_EQ(p.Programs.value(0).WaitTime, 0);
         EXPECT_FALSE(p.CancelProfileIfError);
         EXPECT_EQ(p.Scripts.size(), 1);
         EXPECT_EQ(p.ChainProfile, QStringLiteral("\\Work\\Weekly"));
         EXPECT_TRUE(p.ChainOnCopyPreview);
         EXPECT_EQ(p.SendEmailWhen, 21);
         // The file name itself is not fixed here, just that loading a profile with mail switched
         // on has provided one.
         EXPECT_FALSE(p.MailLogFile.isEmpty());
         EXPECT_EQ(p.RemoveOldLogEntriesDays, 45);
     }},
    {"Backup", kBackupProfile, false,
     [](const ProfileRecord& p) {
         EXPECT_EQ(p.CopyMode, 5);
         EXPECT_EQ(p.CopyMethodDtype, 1);
         // Three parts do not make a group of four, so the rules below are off and the table holds
         // nothing but the general column. The text itself is kept, as the save must write it back
         // unchanged.
         EXPECT_EQ(p.CopyAttempsRules, QStringLiteral("5,1,1"));
         EXPECT_EQ(p.RetryRulesActive, 0);
         EXPECT_EQ(p.RetryRuleTable, (QList<RetryRuleColumn>{{0, 3, 30, 0, 0}}));
         EXPECT_EQ(p.FileNameTemplate[TemplateCopy], QString());
         EXPECT_EQ(p.ZipFileName, QStringLiteral("%P% \"week\" ww"));
         // This is 2 to the power of 32, one more than an unsigned 32-bit number can hold.
         EXPECT_EQ(p.ZipSplitSize, Currency::FromWhole(4294967296LL));
         EXPECT_EQ(p.DataProtectionMode, 1);
         EXPECT_EQ(p.DataProtectionFolder, QString());
         EXPECT_EQ(p.DataProtectionFileVersions, 0);
         ASSERT_EQ(p.Sources.size(), 1);
         EXPECT_TRUE(p.Sources[0].NoSubfolders);
         EXPECT_EQ(p.ExternalActivated[1], QStringLiteral("00000"));
         EXPECT_TRUE(p.Drives.isEmpty());
         EXPECT_TRUE(p.MailLogFile.isEmpty());
     }},
};

TEST_F(ProfileFileTest, HandWrittenProfilesLoadAndSaveBackByteForByte)
{
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name) + QStringLiteral(".v4p"), scrambledFixture(c.fixture));
        // Read back from disk, so the comparison is between real file contents and not between
        // strings in memory.
        const QByteArray stored = ReadAll(path);
        const QString referenceList = folder + QString::fromLatin1(c.name) + QStringLiteral(".v4r");

        // A new dictionary for each case, so keys of one profile cannot end up in the next.
        SettingsDictionary dic;
        ASSERT_TRUE(ProfilLaden(path, dic));
        c.check(CurrentProfile());

        // Planted after the load, so its fate depends on the save alone: it is deleted unless a
        // conflict detection still needs it.
        WriteAll(referenceList, "x");
        EXPECT_TRUE(ProfilSpeichern(path, dic));
        // Compared as text here, which makes a difference readable in the output; the raw bytes
        // are compared after the second save.
        EXPECT_EQ(FromUtf16Le(ReadAll(path)), FromUtf16Le(stored));
        EXPECT_EQ(QFileInfo::exists(referenceList), c.referenceListKept);

        // Loaded and saved without a dictionary, the unknown keys stay all the same.
        ASSERT_TRUE(ProfilLaden(path));
        EXPECT_TRUE(ProfilSpeichern(path));
        EXPECT_EQ(ReadAll(path), stored);
    }
}

// Every value that waits behind a switch, with the switch off, in a backup
// profile (so that the per-mode normalisation keeps them all). The run does
// not use them, but the user set them, and a save must not take them away.
struct StoredKey {
    const char* section;
    const char* key;
    const char* value; // "{pw:text}" stands for the scrambled form of text
};

// Rows of one section must stand together, because a header is written whenever the section
// changes. A value that differs from the default shows whether a save replaced it:
// MonitorFileSizeInterval is 2500 here and 500 by default. A new switch-dependent key belongs in
// this table too.
const StoredKey kSwitchedOff[] = {
    {"General", "CopyMode", "5"},
    // E-mail off: recipients and rules stay for the day it is switched on.
    {"Email", "SendMail", "0"},
    {"Email", "Emails", "anna@example.org; bob@example.org"},
    {"Email", "SendRule", "4"},
    {"Email", "SendLoggedActions", "1"},
    {"Email", "SendEmailWhen", "21"},
    {"Log", "LogActions", "0"},
    {"Log", "LogActionCopy", "1"},
    {"Log", "LogActionDelete", "1"},
    {"Log", "LogActionFiltered", "1"},
    {"Log", "LogActionBackup", "1"},
    {"Log", "LogActionStructureConflict", "1"},
    {"Log", "LogActionFileConflict", "1"},
    {"Log", "RemoveOldLogEntries", "0"},
    {"Log", "RemoveOldLogEntriesDays", "90"},
    // Copy rules, method and comparison.
    {"Options", "ZipDestFile", "0"},
    {"Options", "ZipDestFilePW", "{pw:zip secret}"},
    {"Options", "ZipDestFileCryptMode", "2"},
    {"Options", "ZipDestFileCompressMode", "9"},
    {"Options", "ZipDestFileCompressType", "3"},
    {"Options", "BackupDifferential", "0"},
    {"Options", "BackupDifferentialFolder", "/mnt/full"},
    {"Options", "BackupDifferentialFolderU", "anna"},
    {"Options", "BackupDifferentialFolderP", "{pw:diff secret}"},
    {"Options", "BackupDifferentialHardlinks", "1"},
    {"Options", "DeleteDestData", "0"},
    {"Options", "DeleteDestDataType", "2"},
    {"Options", "DeleteFilteredDestData", "0"},
    {"Options", "DeleteFilteredDestDataType", "1"},
    {"Options", "DeleteSourceData", "0"},
    {"Options", "MoveDataDelFolder", "1"},
    {"Options", "MoveDataDelFolderAll", "1"},
    {"Options", "CopyFilesWithArchivAttr", "0"},
    {"Options", "FilterFilesWithoutArchivAttr", "0"},
    {"Options", "CopyFileRule2", "0"},
    {"Options", "CopyFileRule2Type", "3"},
    {"Options", "ChangeSourceFileAttr", "0"},
    {"Options", "ChangeSourceFileAttrSet", "32"},
    {"Options", "ChangeSourceFileAttrDel", "1"},
    {"Options", "ChangeDestFileAttr", "0"},
    {"Options", "ChangeDestFileAttrSet", "2"},
    {"Options", "ChangeDestFileAttrDel", "34"},
    {"Options", "CopyPermissions", "0"},
    {"Options", "CopyPermissionsOnlyNewAndCopied", "1"},
    {"Options", "CopyPermissionsAndOwner", "1"},
    {"Options", "CopyPermissionsAndOwnerShowNoError", "1"},
    {"Options", "CopyNTFSFileCompression", "0"},
    {"Options", "CopyNTFSFileCompressionIfSourceToo", "1"},
    {"Options", "MonitorFileSize", "0"},
    {"Options", "MonitorFileSizeInterval", "2500"},
    {"Options", "CompareFileContent", "0"},
    {"Options", "CompareFileContentMaxSize", "1"},
    {"Options", "CompareFileContentMaxSizeValue", "700"},
    {"Options", "FileContentCompareMethod", "3"},
    {"Options", "CopyMethod", "1"},
    {"Options", "CopyMethodNoBuffer", "1"},
    {"Options", "CopyMethodCbytes", "65536"},
    {"Options", "CopyMethodCpause", "5"},
    {"Options", "CopyMethodCLimitKB", "1000"},
    {"Options", "CopyMethodD", "rsync"},
    {"Options", "CopyMethodDparam", "-a \u00BF%1\u00BF \u00BF%3\u00BF"},
    {"Options", "CopyMethodDsecureDelete", "1"},
    {"Options", "CopyAttempsContCopy", "0"},
    {"Options", "IgnoreTimeDiff", "0"},
    {"Options", "IgnoreTimeDiffValue", "2.5"},
    {"Options", "IgnoreExactTimeDiff", "0"},
    {"Options", "IgnoreExactTimeDiffValue", "450000833333333"},
    {"Options", "DetermineFolderSize", "0"},
    {"Options", "CompareFolderSize", "1"},
    {"Options", "DetermineFolderSizeUseFilter", "1"},
    {"Options", "cpUseActions", "0"},
    {"Options", "cpRemoveItemsNoActions", "1"},
    {"Options", "cpRemoveIdenticalItems", "1"},
    {"Options", "cpRemoveFilteredItems", "1"},
    {"Options", "cpRemoveFilteredItemsNoDelete", "1"},
    // Backup folders, generations and ZIP archives.
    {"Backup", "ZipData", "0"},
    {"Backup", "ZipFileName", "%p% ?zip?"},
    {"Backup", "ZipCryptFile", "1"},
    {"Backup", "ZipCryptPW", "{pw:backup secret}"},
    {"Backup", "ZipCryptType", "1"},
    {"Backup", "ZipCompressType", "9"},
    {"Backup", "ZipCompressMode", "3"},
    {"Backup", "ZipSplit", "0"},
    {"Backup", "ZipSplitCompatible", "1"},
    {"Backup", "ZipSplitSize", "2048"},
    {"Backup", "ZipSplitSizeUnit", "1"},
    {"Backup", "ZipUseTempFolder", "0"},
    {"Backup", "ZipTempFolder", "/var/tmp/zip"},
    {"Backup", "GenerationsActivated", "0"},
    {"Backup", "GenerationsType", "1"},
    {"Backup", "GenerationsCount", "4"},
    {"Backup", "GenerationsDays", "60"},
    {"Backup", "UseOldBackupData", "1"},
    {"Backup", "CreateBackupFolder", "0"},
    {"Backup", "CreateBackupFolderOrder", "1"},
    {"Backup", "CreateBackupFolderPerSource", "1"},
    {"Backup", "BackupFolderName", "run ?x? yy"},
    // Data protection into a folder, without archive, generations or subfolder.
    {"DataProtection", "Mode", "2"},
    {"DataProtection", "ZipData", "0"},
    {"DataProtection", "ZipFileName", "prot yymmdd"},
    {"DataProtection", "Generations", "0"},
    {"DataProtection", "GenerationsType", "1"},
    {"DataProtection", "GenerationsCount", "3"},
    {"DataProtection", "GenerationsDays", "7"},
    {"DataProtection", "CreateSubFolder", "0"},
    {"DataProtection", "SubFolderName", "yyyy"},
    // Folder checks and pairing.
    {"FolderOptions", "CheckSourceDestFolder", "0"},
    {"FolderOptions", "CheckSourceDestFolderSource", "0"},
    {"FolderOptions", "CheckSourceDestFolderDest", "0"},
    {"FolderOptions", "CheckSourceDestFolderNotAtCopyPreview", "1"},
    {"FolderOptions", "CheckSourceDestFolderAtProfileStart", "1"},
    {"FolderOptions", "CheckSourceDestFolderAttempts", "3"},
    {"FolderOptions", "CheckSourceDestFolderAttemptInterval", "1500"},
    {"SourceDestOptions", "CreateSourceFolderAtDest", "0"},
    {"SourceDestOptions", "CreateSourceFolderAtDestType", "1"},
    {"SourceDestOptions", "CreateSourceFolderAtDestWithDrive", "1"},
    // Actions that are switched off, one of each kind.
    {"ExtRAS", "Activated", "0"},
    {"ExtRAS", "Connection", "Office VPN"},
    {"ExtRAS", "WaitSeconds", "15"},
    {"External", "Activated0", "00000"},
    {"External", "Nr0", "54321"},
    {"ConnectDrives", "D1", "/mnt/x"},
    {"ConnectDrives", "D1Active", "0"},
    {"ConnectDrives", "D1Folder", "//nas/x"},
    {"ConnectDrives", "D1User", "anna"},
    {"ConnectDrives", "D1PW", "{pw:share secret}"},
    {"ExtServices", "D1", "cups"},
    {"ExtServices", "D1Check", "0"},
    {"ExtServices", "D1Action", "2"},
    {"ExtPrg", "P1File", "/usr/bin/true"},
    {"ExtPrg", "P1Activated", "0"},
    {"ExtPrg", "P1Parameter", "-x"},
    {"ExtPrg", "P1ContinueProfilWaitTime", "5"},
    {"VBScript", "V1File", "a.vbs"},
    {"VBScript", "V1Activated", "0"},
    {"VBScript", "V1TimeoutSec", "30"},
    // A chain that is off, with the profile it names and its start flags.
    {"ProfileChain", "Active", "0"},
    {"ProfileChain", "Profil", "\\Work\\Weekly"},
    {"ProfileChain", "ProfilNichtStarten", "1"},
    {"ProfileChain", "Dorader", "1"},
    {"ProfileChain", "Scheduler", "1"},
    {"ProfileChain", "CL", "1"},
    {"ProfileChain", "CopyPreview", "1"},
    // A filter row that is off, and one whose "Param" has a field of a later version.
    {"Filter", "F1Text", "*.tmp"},
    {"Filter", "F1Param", "0|0|0|0|0|0|0|0|0|0|0|0"},
    {"Filter", "F1Notes", "off for now"},
    {"Filter", "F2Text", "big"},
    {"Filter", "F2Param", "1|0|3|3|1|0|0|0|0|0|0|0|7|x"},
};

TEST_F(ProfileFileTest, ValuesBehindASwitchThatIsOffSurviveASave)
{
    QString stored;
    QString section;
    for (const StoredKey& k : kSwitchedOff) {
        // A new header starts as soon as a row names another section than the row before.
        if (section != QLatin1String(k.section)) {
            section = QString::fromLatin1(k.section);
            stored += u'[' + section + QStringLiteral("]\r\n");
        }
        // Values are decoded as UTF-8 because the copy command parameter holds characters outside
        // ASCII.
        stored += QString::fromUtf8(k.key) + u'=' + QString::fromUtf8(k.value) + QStringLiteral("\r\n");
    }
    // Scrambles the four passwords in place, so the file holds them in the form the load expects.
    // A new {pw:} value in the table needs its text in this list.
    for (const char* pw : {"zip secret", "diff secret", "backup secret", "share secret"})
        stored.replace(QStringLiteral("{pw:%1}").arg(QLatin1String(pw)), CryptUnicode(QLatin1String(pw), true));
    const QString path = write(QStringLiteral("Off.v4p"), stored);
    // The reference for the comparison is parsed before any save touches the file.
    SettingsDictionary original;
    ProfileLoadDIC(path, original);

    // Saved with the dictionary of the load (the editor) and without one.
    for (const bool withDictionary : {true, false}) {
        SCOPED_TRACE(withDictionary ? "with the load's dictionary" : "without a dictionary");
        SettingsDictionary dic;
        ASSERT_TRUE(withDictionary ? ProfilLaden(path, dic) : ProfilLaden(path)) << errorLog();
        EXPECT_TRUE(CurrentProfile().MailLogFile.isEmpty()); // no mail, no mail log
        ASSERT_TRUE(withDictionary ? ProfilSpeichern(path, dic) : ProfilSpeichern(path));

        SettingsDictionary saved;
        ProfileLoadDIC(path, saved);
        for (const StoredKey& k : kSwitchedOff) {
            const QString s = QString::fromLatin1(k.section);
            const QString key = QString::fromLatin1(k.key);
            // The two defaults differ on purpose: a key dropped by the save yields "(absent)",
            // which cannot be mistaken for an empty stored value.
            EXPECT_EQ(ProfileGetItemDIC(s, key, QStringLiteral("(absent)"), saved),
                      ProfileGetItemDIC(s, key, QString(), original))
                << k.section << " " << k.key;
        }
    }
}

TEST_F(ProfileFileTest, TheTimeOffsetIsSavedOnTheDayOfSaving)
{
    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile)), dic));
    // The load took place on the stored day; now the clock moves on 100 days before the save.
    SetProfileClock([] { return QDateTime(kStoredDay.addDays(100), QTime(23, 59)); });
    ProfilSpeichern(folder + QStringLiteral("Sync.v4p"), dic);
    // The number is the day followed by ten decimals of a day. Day 45000 plus 100 gives 45100, and
    // the two hours stay 0833333333, so only the day part moves. The save puts its values into the
    // dictionary passed in, where they can be checked without reading the file.
    EXPECT_EQ(dic.Value(QStringLiteral("Options|IgnoreExactTimeDiffValue")), QStringLiteral("451000833333333"));

    // Offsets beyond a 16-bit number of seconds are saved and read back too.
    CurrentProfile().ExactTimeDiffSeconds = 40000;
    ProfilSpeichern(folder + QStringLiteral("Sync.v4p"), dic);
    // Loading replaces the record, so the 40000 checked next comes out of the file and not from
    // the assignment above.
    ASSERT_TRUE(ProfilLaden(folder + QStringLiteral("Sync.v4p")));
    EXPECT_DOUBLE_EQ(CurrentProfile().ExactTimeDiffSeconds, 40000);
}

// ---------------------------------------------------------------------------
// Defaults

struct DefaultCase {
    // One default to check. The value is turned into text so that fields of different types fit
    // into one table; FIELD supplies the name and the reading function together.
    const char* field;
    std::function<QString(const ProfileRecord&)> value;
    QString expected;
};

QString n(qint64 v) { return QString::number(v); }
// Takes the integer types and bool, which therefore appears as 0 or 1. QString, Currency and
// double have overloads of their own below.
template <typename T>
    requires std::is_integral_v<T>
QString show(T v)
{
    return QString::number(qint64(v));
}
QString show(const QString& v) { return v; }
QString show(Currency v) { return ProfileCurrencyText(v); }
// Uses the program's own number text, so the expected strings do not depend on the locale or on
// the default precision of Qt.
QString show(double v) { return ProfileDoubleText(v); }
// A field by its name and as text.
#define FIELD(name) #name, [](const ProfileRecord& p) { return show(p.name); }

// What is checked is the record after the load, so key defaults and values forced by the copy mode
// appear side by side. GenerationsCount is 0 because this mode clears the backup settings, while
// the count for data protection keeps its default of 10.
TEST_F(ProfileFileTest, AnEmptyProfileLoadsWithTheDefaults)
{
    // An empty profile is a one-to-one copy, and loading normalises it: the
    // copy rules of that mode are forced, and the conflict and backup
    // settings it does not use are cleared.
    const DefaultCase cases[] = {
        {FIELD(CopyMode), QStringLiteral("0")},
        {FIELD(CopyNonExistData), QStringLiteral("1")},
        {FIELD(FilterNTFSjunctionPoints), QStringLiteral("1")},
        {FIELD(FilterFilesWithoutArchivAttr), QStringLiteral("1")},
        {FIELD(CopyFileRule), QStringLiteral("3")},
        {FIELD(ZipDestFileCompressMode), QStringLiteral("6")},
        {FIELD(FindBlockingProcess), QStringLiteral("1")},
        {FIELD(MonitorFileSizeInterval), QStringLiteral("500")},
        {FIELD(CompareFileContentMaxSizeValue), QStringLiteral("100")},
        {FIELD(CopyMethod), QStringLiteral("2")},
        {FIELD(CopyMethodCbytes), QStringLiteral("32768")},
        {FIELD(CopyMethodD), QStringLiteral("cp")},
        {FIELD(CopyMethodDparam), QStringLiteral("--preserve=timestamps \"%1\" \"%3\"")},
        {FIELD(CopyAttemps), QStringLiteral("1")},
        {FIELD(CopyAttempsInterval), QStringLiteral("5")},
        {FIELD(CopyAttempsRules), QStringLiteral("112,1,1,1")},
        {"RetryRuleTable",
         [](const ProfileRecord& p) {
             // Writes the table as "active:column column". One attempt and an interval of 5 give
             // 0,1,5,0,0 and the default rule text 112,1,1,1 gives 112,1,1,1,0, with the 1 in
             // front meaning that the rules are on.
             QStringList cols;
             for (const RetryRuleColumn& c : p.RetryRuleTable)
                 cols << QStringLiteral("%1,%2,%3,%4,%5").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]).arg(c[4]);
             return n(p.RetryRulesActive) + u':' + cols.join(u' ');
         },
         QStringLiteral("1:0,1,5,0,0 112,1,1,1,0")},
        {FIELD(CopyAttempsContCopy), QStringLiteral("1")},
        {FIELD(ExactTimeDiffSeconds), QStringLiteral("3600")},
        {FIELD(CheckSize), QStringLiteral("0")},
        {FIELD(ShowDialogAt), QStringLiteral("11")},
        {FIELD(DialogTimeoutSeconds), QStringLiteral("30")},
        {FIELD(AutoHideDialogCount), QStringLiteral("2")},
        {FIELD(FileNameTemplate[TemplateCopy]), QString()},
        {FIELD(FileNameTemplate[TemplateSourceDest]), QString()},
        {FIELD(ZipFileName), QStringLiteral("%p% (yy_mm_dd hh_mm_ss)")},
        {FIELD(BackupFolderName), QStringLiteral("%p% (yy_mm_dd hh_mm_ss)")},
        {FIELD(ZipCompressType), QStringLiteral("6")},
        {FIELD(GenerationsCount), QStringLiteral("0")},
        {FIELD(GenerationsDays), QStringLiteral("0")},
        {FIELD(ZipSplitSize), QStringLiteral("104857600")},
        {FIELD(ZipSplitSizeUnit), QStringLiteral("2")},
        {FIELD(ZipAllSourcesInOneZipFile), QStringLiteral("1")},
        {FIELD(ZipTempFolder), QDir::tempPath()},
        {FIELD(ShowCopyProgress), QStringLiteral("1")},
        {FIELD(CreateNoReport), QStringLiteral("1")},
        {FIELD(DetermineFolderSize), QStringLiteral("0")},
        {FIELD(DataProtectionMode), QStringLiteral("2")},
        {FIELD(DataProtectionFolder), QStringLiteral("%HOME%/V4Backup/%P%/")},
        {FIELD(CreateSubFolder), QStringLiteral("1")},
        {FIELD(SubFolderName), QStringLiteral("yymmdd_hhnnss")},
        {FIELD(BackupDataType), QStringLiteral("7")},
        {FIELD(DataProtectionZipFileName), QStringLiteral("yymmdd hhnnss")},
        {FIELD(DataProtectionGenerations), QStringLiteral("1")},
        {FIELD(DataProtectionGenerationsCount), QStringLiteral("10")},
        {FIELD(DataProtectionGenerationsDays), QStringLiteral("14")},
        {FIELD(DataProtectionFileVersions), QStringLiteral("0")},
    };
    const QString path = folder + QStringLiteral("Empty.v4p");
    // A file of zero bytes exists but holds no section and no key, so each value has to come from
    // the defaults. It must load without an error.
    WriteAll(path, QByteArray());
    ASSERT_TRUE(ProfilLaden(path));
    for (const DefaultCase& c : cases)
        EXPECT_EQ(c.value(CurrentProfile()), c.expected) << c.field;
}

// ---------------------------------------------------------------------------
// Single values

struct ValueCase {
    // One key with its expected result. The reading function is not called in rows that expect the
    // load to fail.
    const char* section;
    const char* line;      // the key line as it stands in the file
    const char* expected;  // the field as text, or nullptr: the load fails
    std::function<QString(const ProfileRecord&)> field;
};

// These functions read a single field as text, so that all rows of the table below can share one
// comparison.
const auto copyMode = [](const ProfileRecord& p) { return n(p.CopyMode); };
const auto copyFileRule = [](const ProfileRecord& p) { return n(p.CopyFileRule); };
const auto timeDiff = [](const ProfileRecord& p) { return ProfileDoubleText(p.IgnoreTimeDiffValue); };
// The cast drops any fraction, so whole seconds are compared.
const auto exactOffset = [](const ProfileRecord& p) { return n(qint64(p.ExactTimeDiffSeconds)); };
const auto monitorInterval = [](const ProfileRecord& p) { return n(p.MonitorFileSizeInterval); };
const auto splitSize = [](const ProfileRecord& p) { return ProfileCurrencyText(p.ZipSplitSize); };
const auto generations = [](const ProfileRecord& p) { return n(p.GenerationsCount); };
const auto deleteDestDataType = [](const ProfileRecord& p) { return n(p.DeleteDestDataType); };
const auto protectionGenerations = [](const ProfileRecord& p) { return n(p.DataProtectionGenerationsCount); };
const auto protectionFolder = [](const ProfileRecord& p) { return p.DataProtectionFolder; };
// Reads whether the rules are on, not the rules themselves.
const auto retryRules = [](const ProfileRecord& p) { return n(p.RetryRulesActive); };

TEST_F(ProfileFileTest, PresentValuesConvertOrFailTheLoad)
{
    // Some rows sit on a limit. An interval of 9 is still seconds and becomes 9000, whereas 10 is
    // already milliseconds and is raised to 100. For 450009999999999 the part of the day is
    // 0.9999999999, times 86400 nearly 86400 seconds; rounded, that is a full day and counts as 0.
    // A copy mode of 300 is a valid number without a meaning and gives 0, while 99999999999 does
    // not fit into 32 bits and fails the load.
    const ValueCase cases[] = {
        // The copy mode is read as a 32-bit number: any other mode is the one-to-one copy.
        {"General", "CopyMode=4", "4", copyMode},
        {"General", "CopyMode=7", "0", copyMode},
        {"General", "CopyMode=-1", "0", copyMode},
        {"General", "CopyMode=300", "0", copyMode},
        {"General", "CopyMode= 4 ", "4", copyMode},
        {"General", "copymode=4", "4", copyMode},
        {"General", "CopyMode =4", "0", copyMode}, // the key name then ends with a blank
        {"General", "CopyMode=", nullptr, copyMode},
        {"General", "CopyMode=four", nullptr, copyMode},
        {"General", "CopyMode=4.0", nullptr, copyMode},
        {"General", "CopyMode=99999999999", nullptr, copyMode},
        // Byte and Integer ranges.
        {"Options", "DeleteDestDataType=255", "255", deleteDestDataType},
        {"Options", "CopyFileRule=256", nullptr, copyFileRule},
        {"Options", "CopyFileRule=-1", nullptr, copyFileRule},
        {"DataProtection", "GenerationsCount=-32768", "-32768", protectionGenerations},
        {"Backup", "GenerationsCount=32768", nullptr, generations},
        // Decimal numbers in the invariant and the German form.
        {"Options", "IgnoreTimeDiffValue=3.5", "3.5", timeDiff},
        {"Options", "IgnoreTimeDiffValue=3,5", "3.5", timeDiff},
        {"Options", "IgnoreTimeDiffValue=1e3", "1000", timeDiff},
        {"Options", "IgnoreTimeDiffValue=", nullptr, timeDiff},
        {"Options", "IgnoreTimeDiffValue=1.000,5", nullptr, timeDiff},
        {"Backup", "ZipSplitSize=1,25", "1.25", splitSize},
        {"Backup", "ZipSplitSize=2097152", "2097152", splitSize},
        {"Backup", "ZipSplitSize=", nullptr, splitSize},
        // The exact offset only takes plain digits; anything else is one hour.
        {"Options", "IgnoreExactTimeDiffValue=450000000000000", "0", exactOffset},
        {"Options", "IgnoreExactTimeDiffValue=450000.5", "3600", exactOffset},
        {"Options", "IgnoreExactTimeDiffValue=-450000000000000", "3600", exactOffset},
        {"Options", "IgnoreExactTimeDiffValue=", "3600", exactOffset},
        {"Options", "IgnoreExactTimeDiffValue=450009999999999", "0", exactOffset}, // rounds into the next day
        // Small intervals are seconds; none is below 100 ms.
        {"Options", "MonitorFileSizeInterval=5", "5000", monitorInterval},
        {"Options", "MonitorFileSizeInterval=9", "9000", monitorInterval},
        {"Options", "MonitorFileSizeInterval=10", "100", monitorInterval},
        {"Options", "MonitorFileSizeInterval=50", "100", monitorInterval},
        {"Options", "MonitorFileSizeInterval=0", "100", monitorInterval},
        {"Options", "MonitorFileSizeInterval=-2147483648", "100", monitorInterval},
        // A rule part that is no number fails the load; a bad rule only gives no rules.
        {"Options", "CopyAttempsRules=x,1,1,1", nullptr, retryRules},
        {"Options", "CopyAttempsRules=5,1,1,3", "0", retryRules},
        // The protection folder ends with a separator; blanks give no folder.
        {"DataProtection", "Folder=   ", "", protectionFolder},
        {"DataProtection", "Folder= /srv/keep ", "/srv/keep/", protectionFolder},
        {"DataProtection", "Folder=", "", protectionFolder},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.line);
        // The message of an earlier row would otherwise satisfy the checks of a later one.
        QFile::remove(Paths().ErrorLogFile);
        const QString path = writeKey(QString::fromLatin1(c.section), QString::fromUtf8(c.line));
        const bool loaded = ProfilLaden(path);
        if (!c.expected) {
            EXPECT_FALSE(loaded);
            // The part before the first equals sign is the key, which the message has to name in
            // quotes.
            const QString key = QString::fromUtf8(c.line).section(u'=', 0, 0);
            EXPECT_THAT(errorLog(), HasSubstr(text(u'"' + key + u'"')));
            EXPECT_THAT(errorLog(), HasSubstr(text(QStringLiteral("beim Laden des Profils 'Key' aufgetreten!"))));
            // The message must not name a line number.
            EXPECT_THAT(errorLog(), Not(HasSubstr(text(QStringLiteral("in Zeile")))));
            // After a failed load there is no field value to compare.
            continue;
        }
        ASSERT_TRUE(loaded) << errorLog();
        EXPECT_EQ(c.field(CurrentProfile()), QString::fromUtf8(c.expected));
    }
}

// The names of the conflict answer and of the second copy check stand for
// the numbers the profile file holds: a reordering would change what every
// stored profile means.
TEST_F(ProfileFileTest, TheNamedConflictAnswersAndSecondChecksAreTheStoredNumbers)
{
    // The stored texts are written out and not derived from the constants; otherwise a renumbering
    // would change both sides alike and go unnoticed.
    const std::pair<int, const char*> answers[] = {
        {ConflictAnswerNoCopy, "0"},     {ConflictAnswerCopySource, "1"},          {ConflictAnswerCopyTarget, "2"},
        {ConflictAnswerMakeCopies, "3"}, {ConflictAnswerRenameAndMakeCopies, "4"}, {ConflictAnswerRenameBoth, "5"},
    };
    for (const auto& [answer, stored] : answers) {
        SCOPED_TRACE(stored);
        // Only a synchronisation keeps its conflict action.
        ASSERT_TRUE(ProfilLaden(write(QStringLiteral("Answer.v4p"),
                                      QStringLiteral("[General]\r\nCopyMode=3\r\n[FileConflict]\r\nAction=")
                                          + QLatin1String(stored) + QStringLiteral("\r\n"))))
            << errorLog();
        // Each turn loads a newly written file, so the value cannot be left over from the turn
        // before.
        EXPECT_EQ(CurrentProfile().FileConflictAction, answer);
    }
    const std::pair<int, const char*> checks[] = {
        {CopyFileRule2OrOtherContent, "0"},
        {CopyFileRule2AndOtherContent, "1"},
        {CopyFileRule2OrOtherSize, "2"},
        {CopyFileRule2AndOtherSize, "3"},
    };
    for (const auto& [check, stored] : checks) {
        SCOPED_TRACE(stored);
        // Only the user-defined mode keeps its copy rules.
        ASSERT_TRUE(ProfilLaden(write(QStringLiteral("Check.v4p"),
                                      QStringLiteral("[General]\r\nCopyMode=2\r\n[Options]\r\nCopyFileRule2Type=")
                                          + QLatin1String(stored) + QStringLiteral("\r\n"))))
            << errorLog();
        EXPECT_EQ(CurrentProfile().CopyFileRule2Type, check);
    }
}

// ---------------------------------------------------------------------------
// Retry rules

TEST_F(ProfileFileTest, RetryRuleTextsGiveRulesOnlyWhenEveryGroupIsValid)
{
    struct Case {
        const char* text;
        // An empty list stands for a text that gives no rules, which also means the function
        // returns false.
        QList<RetryRuleColumn> rules; // the columns after the general one
    };
    // A text is split at its commas into groups of four. The rows show the limits: the first
    // number goes up to 15999, the second and third up to 99, the fourth up to 2, and the first
    // two must not be 0. A trailing comma adds a fifth, empty part, so "112,1,1,1," is no longer a
    // whole group.
    const Case cases[] = {
        {"112,1,1,1", {{112, 1, 1, 1, 0}}},
        {"15999,99,99,2,32,2,3,0", {{15999, 99, 99, 2, 0}, {32, 2, 3, 0, 0}}},
        {" 112 , 1,1,1", {{112, 1, 1, 1, 0}}},
        {"-5,-1,-1,-7", {{-5, -1, -1, -7, 0}}}, // only zero and the upper bounds are tested
        {"", {}},
        {"1,2,3,4,5", {}},
        {"112,1,1,1,", {}},
        {"1,,1,1", {}},
        {"0,1,1,1", {}},
        {"16000,1,1,1", {}},
        {"5,0,1,1", {}},
        {"5,100,1,1", {}},
        {"5,1,100,1", {}},
        {"5,1,1,3", {}},
        {"5,1,1,1,0,1,1,1", {}}, // one bad group spoils the whole text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QList<RetryRuleColumn> table;
        const bool active = BuildRetryRuleTable(4, 20, QString::fromUtf8(c.text), table);
        EXPECT_EQ(active, !c.rules.isEmpty());
        // The general column is expected even without rules. It is built from the first two
        // arguments, 4 and 20.
        QList<RetryRuleColumn> expected{{0, 4, 20, 0, 0}};
        expected += c.rules;
        EXPECT_EQ(table, expected);
    }
    QList<RetryRuleColumn> table;
    // A part that is no number throws, unlike an empty part or a number outside its range, which
    // just leave the table without rules. The load depends on this difference to fail with a
    // message.
    EXPECT_THROW(BuildRetryRuleTable(1, 5, QStringLiteral("112,1,one,1"), table), AppError);
}

// ---------------------------------------------------------------------------
// The file itself

TEST_F(ProfileFileTest, AProfileThatCannotBeReadFailsAndIsNeverWrittenOver)
{
    // An odd number of bytes is no UTF-16 text.
    const QString path = folder + QStringLiteral("Broken.v4p");
    // The text in front of the extra byte is a valid profile. A reader that ignored the odd end
    // would accept it, and a later save could then replace the file.
    const QByteArray broken = Utf16Le(QStringLiteral("[General]\r\nCopyMode=3\r\n")) + 'x';
    WriteAll(path, broken);

    SettingsDictionary dic;
    EXPECT_FALSE(ProfilLaden(path, dic));
    EXPECT_THAT(errorLog(), HasSubstr(text(path)));
    EXPECT_THAT(errorLog(), HasSubstr(text(QStringLiteral("beim Laden des Profils 'Broken' aufgetreten!"))));
    // The file has two lines: no line of the load's own steps is named.
    EXPECT_THAT(errorLog(), Not(HasSubstr(text(QStringLiteral("in Zeile")))));

    // Neither form of saving may write here: not with the dictionary left by the failed load, and
    // not without one, where the file itself would have to supply the unknown keys. The bytes on
    // disk must stay as they were.
    EXPECT_FALSE(ProfilSpeichern(path, dic));
    EXPECT_FALSE(ProfilSpeichern(path));
    EXPECT_EQ(ReadAll(path), broken);
}

TEST_F(ProfileFileTest, AMissingProfileLeavesTheLoadedOneInPlace)
{
    // Loaded first so that the record holds values that differ from a fresh one; otherwise a reset
    // by the failed load could not be seen.
    ASSERT_TRUE(ProfilLaden(write(QStringLiteral("Sync.v4p"), scrambledFixture(kSyncProfile))));
    // The missing file has to be noticed before the record is touched.
    EXPECT_FALSE(ProfilLaden(folder + QStringLiteral("Gone.v4p")));
    EXPECT_EQ(CurrentProfile().ProfileName, QStringLiteral("Sync"));
    EXPECT_EQ(CurrentProfile().CopyMode, 3);
    EXPECT_THAT(errorLog(), HasSubstr(text(QStringLiteral("Gone.v4p' konnte nicht gefunden werden!"))));
}

TEST_F(ProfileFileTest, NameAndDisplayPathComeFromThePath)
{
    ASSERT_TRUE(ProfilLaden(write(QStringLiteral("a.xy"), QString())));
    // The file name a.xy leaves no profile name, yet the load succeeds and the folder is still
    // taken from the path.
    EXPECT_EQ(CurrentProfile().ProfileName, QString());
    EXPECT_EQ(CurrentProfile().ProfileFolder, folder);

    const QString atRoot = Paths().ProfileFolder + QStringLiteral("Root.v4p");
    WriteAll(atRoot, QByteArray());
    ASSERT_TRUE(ProfilLaden(atRoot));
    EXPECT_EQ(CurrentProfile().ProfileName, QStringLiteral("Root"));
    // DisplayPath is relative to the profile folder: Work/Daily/ for the files of the other tests,
    // and empty for a file directly in that folder.
    EXPECT_EQ(CurrentProfile().DisplayPath, QString());
}

TEST_F(ProfileFileTest, ANewProfileFileIsForItsOwnerOnly)
{
    CurrentProfile() = ProfileRecord{};
    CurrentProfile().ZipCryptPW = QStringLiteral("secret");
    const QString path = folder + QStringLiteral("New.v4p");
    // The file does not exist yet, so this save creates it, and its permissions are those the
    // program chooses.
    ASSERT_TRUE(ProfilSpeichern(path));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask removes the file type bits. What remains must be read and write for the owner and
    // nothing for group and others, because a profile can hold passwords.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The password must not appear in the file as plain text.
    EXPECT_FALSE(FromUtf16Le(ReadAll(path)).contains(QStringLiteral("secret")));
}

TEST_F(ProfileFileTest, APasswordThatCannotBeUnscrambledIsKeptAsStored)
{
    // The letters and signs of this value are no hexadecimal text, so it cannot be turned back
    // into a password.
    const QString path = writeKey(QStringLiteral("Backup"), QStringLiteral("ZipCryptPW=not-hex!"));
    SettingsDictionary dic;
    ASSERT_TRUE(ProfilLaden(path, dic));
    // Such a value does not fail the load, unlike a number that does not convert; the stored text
    // itself becomes the password.
    EXPECT_EQ(CurrentProfile().ZipCryptPW, QStringLiteral("not-hex!"));
    ProfilSpeichern(path, dic);
    // Scrambling the text on the way out would change the stored value with each load and save, so
    // an unchanged one is written back as it was.
    EXPECT_EQ(dic.Value(QStringLiteral("Backup|ZipCryptPW")), QStringLiteral("not-hex!"));

    // A password the user typed in its place is scrambled as usual.
    CurrentProfile().ZipCryptPW = QStringLiteral("new");
    ProfilSpeichern(path, dic);
    EXPECT_EQ(dic.Value(QStringLiteral("Backup|ZipCryptPW")), CryptUnicode(QStringLiteral("new"), true));
}

TEST_F(ProfileFileTest, SavingTrimsPasswordsAndFolders)
{
    CurrentProfile() = ProfileRecord{};
    // Blanks at the ends go, the one in the middle is part of the password and stays.
    CurrentProfile().ZipDestFilePW = QStringLiteral(" pass word ");
    // The blanks have to be removed before the separator, which is not the last character until
    // then.
    CurrentProfile().BackupDifferentialFolder = QStringLiteral(" /mnt/full/ ");
    CurrentProfile().BackupDifferentialFolderU = QStringLiteral(" anna ");
    SettingsDictionary dic;
    ProfilSpeichern(folder + QStringLiteral("Trim.v4p"), dic);
    EXPECT_EQ(dic.Value(QStringLiteral("Options|ZipDestFilePW")), CryptUnicode(QStringLiteral("pass word"), true));
    EXPECT_EQ(dic.Value(QStringLiteral("Options|BackupDifferentialFolder")), QStringLiteral("/mnt/full"));
    EXPECT_EQ(dic.Value(QStringLiteral("Options|BackupDifferentialFolderU")), QStringLiteral("anna"));

    // The root folder consists of nothing but the separator. Removing it would leave an empty
    // path, so it is kept.
    CurrentProfile().BackupDifferentialFolder = QStringLiteral("/");
    ProfilSpeichern(folder + QStringLiteral("Trim.v4p"), dic);
    EXPECT_EQ(dic.Value(QStringLiteral("Options|BackupDifferentialFolder")), QStringLiteral("/"));
}

TEST_F(ProfileFileTest, AFailedSaveKeepsTheReferenceList)
{
    CurrentProfile() = ProfileRecord{};
    const QString path = folder + QStringLiteral("Failing.v4p");
    WriteAll(folder + QStringLiteral("Failing.v4r"), "x");
    // The store cannot write a line break outside the notes, so this save fails.
    CurrentProfile().IconFileName = QStringLiteral("a\r\nb");
    EXPECT_FALSE(ProfilSpeichern(path));
    // The failed save must not leave a partly written profile behind either.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Failing.v4r")));

    // Nothing but the offending field is changed, so the next save succeeds for that reason alone.
    // The fresh record has no conflict detection, and therefore the successful save deletes the
    // reference list.
    CurrentProfile().IconFileName.clear();
    EXPECT_TRUE(ProfilSpeichern(path));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Failing.v4r")));
}

TEST(ProfileValues, BooleanAndFlagForms)
{
    // Works on a dictionary in memory; no profile file is involved.
    SettingsDictionary dic;
    const QString s = QStringLiteral("S");
    struct Case {
        const char* value;
        // In both columns -1 means that reading throws.
        int boolean; // -1: the load fails
        int flag;
    };
    // Both forms take any number other than 0 as true but differ in range: a boolean may be -1 or
    // 256, while a flag has to fit into a byte from 0 to 255. Empty text, words and decimals throw
    // in both.
    const Case cases[] = {
        {"-1", 1, -1}, {"0", 0, 0}, {"1", 1, 1}, {"5", 1, 1}, {"255", 1, 1},
        {"256", 1, -1}, {"", -1, -1}, {"yes", -1, -1}, {"1.0", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ProfileSaveItemDIC(s, QStringLiteral("K"), QString::fromLatin1(c.value), dic);
        if (c.boolean < 0)
            EXPECT_THROW(ProfileReadBoolean(dic, s, QStringLiteral("K"), false), AppError);
        else
            EXPECT_EQ(ProfileReadBoolean(dic, s, QStringLiteral("K"), false), c.boolean == 1);
        if (c.flag < 0)
            EXPECT_THROW(ProfileReadFlag(dic, s, QStringLiteral("K"), false), AppError);
        else
            EXPECT_EQ(ProfileReadFlag(dic, s, QStringLiteral("K"), false), c.flag == 1);
    }
    // The default applies to a key that is absent. A key that is present but empty throws, as the
    // table above shows.
    EXPECT_TRUE(ProfileReadBoolean(dic, s, QStringLiteral("Absent"), true));
    ProfileWriteBoolean(dic, s, QStringLiteral("B"), true);
    // True is written as -1 for a boolean and as 1 for a flag. The pairs must not be mixed:
    // reading this -1 as a flag would throw.
    EXPECT_EQ(dic.Value(QStringLiteral("S|B")), QStringLiteral("-1"));
    ProfileWriteFlag(dic, s, QStringLiteral("F"), true);
    EXPECT_EQ(dic.Value(QStringLiteral("S|F")), QStringLiteral("1"));
}

} // namespace
