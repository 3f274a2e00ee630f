// The option pages' checks without a window: retry rules, the backup
// folder's overlap with the profile's folders, name formats and their
// examples, the chain page's entries and the scheduler tasks of a profile.
#include "editor/EditorChecks.h"
#include "editor/EditorTasks.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "profiles/ProfileList.h"
#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Feeds the editor's check functions fixed inputs and compares their results and message texts
// with expected ones. The first three tests work from tables and literals, while those built on
// EditorChecksOnDisk write real profile and task files, and its SetUp rebuilds both folders before
// each test so that none relies on files another left behind. An environment variable, the program
// options and the date formats are shared by the whole process, so a test that changes one resets
// it before it ends.
TEST(EditorChecks, RetryRuleTexts)
{
    struct Case {
        const char* text;
        bool valid;
        // Expected for refused texts too: they come back exactly as typed, while accepted ones
        // lose their blanks and outer empty lines, so " 1, 2,3 ,0" becomes "1,2,3,0".
        const char* cleaned;
    } cases[] = {
        {"112,1,1,1", true, "112,1,1,1"},
        {"112,1,1,1\r\n32,3,10,1", true, "112,1,1,1\r\n32,3,10,1"},
        {"\r\n\r\n15999,99,99,2\r\n\r\n", true, "15999,99,99,2"},
        {" 1, 2,3 ,0", true, "1,2,3,0"},
        {"", true, ""},
        {"\r\n", true, ""},
        {"1,2,3", false, "1,2,3"},
        {"1,2,3,0,5", false, "1,2,3,0,5"},
        {"1,,3,0", false, "1,,3,0"},
        {"0,1,1,0", false, "0,1,1,0"},
        {"16000,1,1,0", false, "16000,1,1,0"},
        {"1,0,1,0", false, "1,0,1,0"},
        {"1,100,1,0", false, "1,100,1,0"},
        {"1,1,100,0", false, "1,1,100,0"},
        {"1,1,1,3", false, "1,1,1,3"},
        {"1,1,1,1\r\n\r\n2,1,1,1", false, "1,1,1,1\r\n\r\n2,1,1,1"}, // an inner blank line
        {"1a,1,1,1", false, "1a,1,1,1"},                            // pasted letters
        {"-1,1,1,1", false, "-1,1,1,1"},
        {"1.5,1,1,1", false, "1.5,1,1,1"},
        {"1\t,1,1,1", false, "1\t,1,1,1"},
        {"99999999999,1,1,1", false, "99999999999,1,1,1"},
    };
    // The cases sit on both sides of the limits: 15999 passes and 16000 fails in the first field,
    // 99 passes and 100 fails in the second and third, 2 passes and 3 fails in the fourth.
    // 99999999999 does not fit in 32 bits and must be refused, not wrapped into range.
    for (const Case& c : cases) {
        const RetryRulesCheck r = txtKopierversuche_Validate(QString::fromLatin1(c.text));
        EXPECT_EQ(r.Valid, c.valid) << c.text;
        EXPECT_EQ(r.Cleaned, QString::fromLatin1(c.cleaned)) << c.text;
    }
    EXPECT_TRUE(RetryRulesInvalidMessage().contains(QStringLiteral("Kopierversuche")));
}

// Builds folder rows in which only the path and the check mark vary; the remaining columns stay
// zero or empty, so an overlap result depends on these two alone.
EditorRows folders(std::initializer_list<std::pair<const char*, bool>> rows)
{
    EditorRows out;
    for (const auto& [path, checked] : rows)
        out.append(FolderRow(0, QString::fromUtf8(path), checked, 0, 0, {}, {}));
    return out;
}

TEST(EditorChecks, TheBackupFolderMustNotOverlapTheProfilesFolders)
{
    // Must be set before the loop, since the "%DORADER_EDITOR_TEST%/b" case becomes "/srv/data/b"
    // only while the variable exists. The EXPECT checks below do not end the test, so the unset at
    // its end is reached even after a failed case.
    qputenv("DORADER_EDITOR_TEST", "/srv/data");
    struct Case {
        const char* path;
        const char* row;
        // With sourceInTarget set, a backup folder equal to or inside the row's folder is
        // accepted, but one containing it is still reported. The row "/" is an exception:
        // "/home/anna" lies inside it and is reported all the same.
        bool checked, sourceInTarget;
        // The row's path as stored, not as expanded; empty means no overlap.
        const char* found;
    } cases[] = {
        {"/srv/data", "/srv/data", true, false, "/srv/data"},              // equal
        {"/srv/data/backup", "/srv/data", true, false, "/srv/data"},       // inside
        {"/srv", "/srv/data", true, false, "/srv/data"},                   // containing
        {"/srv/data2", "/srv/data", true, false, ""},
        {"/", "/home/anna", true, false, "/home/anna"},                    // the root overlaps all
        {"/home/anna", "/", true, true, "/"},
        {"/srv/", "/srv/data", true, false, "/srv/data"},                  // trailing separator
        {"/SRV/data", "/srv/data", true, false, ""},                       // letter case kept
        {"%DORADER_EDITOR_TEST%/b", "/srv/data", true, false, "/srv/data"}, // placeholders expanded
        {"/backup/Daily", "/backup/%P%/", true, false, "/backup/%P%/"},    // %P% the profile name
        {"/srv/data", "/srv/data", false, false, ""},                      // unchecked rows never count
        {"/srv/data", "/srv/data", true, true, ""},                        // each source its own folder
        {"/srv/data/b", "/srv/data", true, true, ""},
        {"/srv", "/srv/data", true, true, "/srv/data"},                    // containing still fails
        {"  ", "/srv/data", true, false, ""},
    };
    for (const Case& c : cases) {
        // "Daily" stands in for %P%, so the row "/backup/%P%/" is compared as "/backup/Daily/" and
        // collides with "/backup/Daily", yet the result still shows the placeholder.
        const QString found = CheckForDoublePath(folders({{c.row, c.checked}}), QString::fromUtf8(c.path),
                                                 c.sourceInTarget, QStringLiteral("Daily"));
        EXPECT_EQ(found, QString::fromUtf8(c.found)) << c.path << " ~ " << c.row;
    }
    // The first checked overlapping row is named.
    EXPECT_EQ(CheckForDoublePath(folders({{"/a", false}, {"/b", true}, {"/b/c", true}}), QStringLiteral("/b/c/d"), false, {}),
              QStringLiteral("/b"));
    EXPECT_TRUE(BackupOverlapMessage(QStringLiteral("/x"), QStringLiteral("/y")).contains(QStringLiteral("'/y'")));
    qunsetenv("DORADER_EDITOR_TEST");
}

TEST(EditorChecks, NameFormatsAndTheirExamples)
{
    // Year, month, day, hour, minute and second all differ, and most have a leading zero, so
    // swapped fields or lost padding show up. In these formats mm is the month and nn the minute.
    const QDateTime moment(QDate(2026, 3, 14), QTime(9, 5, 7));
    // A profile name holding format letters appears unchanged.
    EXPECT_EQ(BuildSubFoldername(QStringLiteral("%P% yyyy-mm-dd"), QStringLiteral("Daten dd"), moment),
              QStringLiteral("Daten dd 2026-03-14"));
    // The extension is added by the function; the format does not contain it.
    EXPECT_EQ(BuildZipFilename(QStringLiteral("yymmdd_hhnnss"), QStringLiteral("x"), moment),
              QStringLiteral("260314_090507.zip"));
    EXPECT_EQ(BuildSubFoldername(QString(), QStringLiteral("x"), moment), QString());

    // The first argument is the finished name, the second the format it came from. No value means
    // the name is acceptable; otherwise the result is the message to show.
    EXPECT_FALSE(CheckSicherungsname(QStringLiteral("Daten dd 2026-03-14"), QStringLiteral("%P% yyyy")).has_value());
    EXPECT_FALSE(CheckSicherungsname(QString(), QString()).has_value()); // an empty format gives no folder of its own
    // The colon is found in the finished name "09:05", but the message quotes the format "hh:nn",
    // which is what the user can edit.
    const std::optional<QString> colon = CheckSicherungsname(QStringLiteral("09:05"), QStringLiteral("hh:nn"));
    ASSERT_TRUE(colon.has_value());
    EXPECT_TRUE(colon->contains(QStringLiteral("'hh:nn'")));
    EXPECT_TRUE(colon->endsWith(QStringLiteral("\\ * ? \" < > | : /")));
}

// Gives each test a fresh profile tree and an empty task folder. Both paths are joined to file
// names without adding a separator, so they have to end in one.
class EditorChecksOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = Paths().ProfileFolder;
        // Deletes the whole configured folder with its contents, so Paths() must point to a test
        // location here.
        QDir(root).removeRecursively();
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(root + QStringLiteral("Work/2024"));
        QDir().mkpath(Paths().TaskFolder);
        // Two profiles are called Daten, one in the root and one in Work/2024, so a lookup by bare
        // name instead of by path would mix them up.
        for (const char* p : {"Daten.v4p", "Work/Daily.v4p", "Work/2024/Daten.v4p"})
            WriteAll(root + QString::fromLatin1(p), Utf16Le(QStringLiteral("[General]\r\n")));
    }
    // Takes the complete file name with its extension, because the tests also need names the task
    // list must skip.
    void task(const QString& name, const QString& text)
    {
        WriteAll(Paths().TaskFolder + name, Utf16Le(text));
    }
    QString root;
};

TEST_F(EditorChecksOnDisk, TheChainPageOffersTheOtherProfilesAndFindsTheStoredOne)
{
    ProfileList list;
    Profilliste_FillFromFolder(list, root, QStringLiteral("Profile"));
    const QString edited = root + QStringLiteral("Daten.v4p");
    // Leaves out the edited profile, so that it cannot be chained to itself, and puts an empty
    // entry first for no chain. The paths shown start at the profile root, use backslashes and
    // drop the extension.
    const QList<ChainEntry> entries = ProfilChain_GetAllProfils(list, edited);
    QStringList shown;
    for (const ChainEntry& e : entries)
        shown << e.DisplayPath;
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("\\Work\\2024\\Daten"), QStringLiteral("\\Work\\Daily")}));

    EXPECT_EQ(ChainEntryIndex(entries, root, QString()), 0);
    EXPECT_EQ(ChainEntryIndex(entries, root, QStringLiteral("\\Work\\Daily")), 2);
    EXPECT_EQ(ChainEntryIndex(entries, root, QStringLiteral("\\work\\DAILY")), 2); // other writers' letter case
    // The file exists, but its entry was left out of the list, so the result is -1 just as for a
    // missing profile.
    EXPECT_EQ(ChainEntryIndex(entries, root, QStringLiteral("\\Daten")), -1);     // the edited profile itself
    EXPECT_EQ(ChainEntryIndex(entries, root, QStringLiteral("\\Gone")), -1);
}

TEST_F(EditorChecksOnDisk, TheSchedulerPageListsTheTasksThatStartTheProfile)
{
    const QString profile = root + QStringLiteral("Work/Daily.v4p");
    // Matches through its second profile, although "\work\daily" differs in letter case from the
    // folder on disk.
    task(QStringLiteral("1.v4t"), QStringLiteral("[Task]\r\nName=Zeta\r\nActivated=1\r\nMode=1\r\n"
                                                 "[Profiles]\r\nP0=\\Daten\r\nA0=1\r\nP1=\\work\\daily\r\nA1=1\r\n"));
    // Names the profile but has it switched off by A0=0, so it gives no row.
    task(QStringLiteral("2.v4t"), QStringLiteral("[Task]\r\nName=Off\r\n[Profiles]\r\nP0=\\Work\\Daily\r\nA0=0\r\n"));
    // Covers the fall-backs: no name gives "-", an unknown mode an empty text and a zero LastCheck
    // "-". The upper-case extension is accepted, and the task appears once although two of its
    // entries point to the profile's path.
    task(QStringLiteral("7.V4T"), QStringLiteral("[Task]\r\nActivated=0\r\nMode=9\r\nLastCheck=0\r\n"
                                                 "[Profiles]\r\nP0=Work/Daily\r\nA0=-1\r\nP1=\\Work\\Daily\r\nA1=1\r\n"));
    task(QStringLiteral("9.v4t"), QStringLiteral("[Task]\r\nName=Ran\r\nMode=1\r\nLastCheck=461235000000000\r\n"
                                                 "[Profiles]\r\nP0=\\Work\\Daily\r\nA0=1\r\n"));
    // This file and the next would match by content; they are skipped for their names, one having
    // no number and the other a further extension.
    task(QStringLiteral("backup.v4t"), QStringLiteral("[Profiles]\r\nP0=\\Work\\Daily\r\nA0=1\r\n"));
    task(QStringLiteral("3.v4t.bak"), QStringLiteral("[Profiles]\r\nP0=\\Work\\Daily\r\nA0=1\r\n"));
    // The explicit length 4 is needed because the literal holds a zero byte, at which QByteArray
    // would otherwise stop. The file has 4 + 7 = 11 bytes, an odd count that cannot divide into
    // whole UTF-16 units; reading it must not disturb the other rows.
    WriteAll(Paths().TaskFolder + QStringLiteral("4.v4t"), QByteArray("\xff\xfe[\x00", 4) + QByteArray(7, '\xd8'));
    WriteAll(Paths().TaskFolder + QStringLiteral("5.v4t"), QByteArray());

    // A task that has run shows its last start in the display format in
    // force, also where no format of the user's own is chosen.
    const QString savedUser = Options().UserDateTimeFormat;
    const QString savedDisplay = TimeFormats().DateTimeDisplayFormat;
    Options().UserDateTimeFormat.clear();
    TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    const QList<EditorTaskRow> rows = Get_Tasklist(Paths().TaskFolder, profile, root, false);
    // Restored before the first ASSERT, which would leave the test on failure and pass the changed
    // formats on to later tests.
    Options().UserDateTimeFormat = savedUser;
    TimeFormats().DateTimeDisplayFormat = savedDisplay;
    // Tasks 1, 7 and 9 remain. The count has to hold before rows[0] and rows[2] are read below.
    ASSERT_EQ(rows.size(), 3);
    const auto ran = std::find_if(rows.begin(), rows.end(), [](const EditorTaskRow& r) { return r.Name == QStringLiteral("Ran"); });
    ASSERT_NE(ran, rows.end());
    // The stored 461235000000000 corresponds to 46123.5 days after 30 December 1899, which is noon
    // on 11 April 2026.
    EXPECT_EQ(ran->LastStart, QStringLiteral("11/04/2026 12:00:00"));
    // Rows follow the names, not the file numbers: "-" from task 7 comes before "Ran" from 9 and
    // "Zeta" from 1.
    EXPECT_EQ(rows[0].Name, QStringLiteral("-"));
    EXPECT_FALSE(rows[0].Activated);
    EXPECT_EQ(rows[0].StartMode, QString());
    EXPECT_EQ(rows[0].LastStart, QStringLiteral("-"));
    EXPECT_EQ(rows[2].Name, QStringLiteral("Zeta"));
    EXPECT_TRUE(rows[2].Activated);
    EXPECT_EQ(rows[2].StartMode, QStringLiteral("Täglich"));

    // The same folder and profile give no rows once the last argument is true.
    EXPECT_TRUE(Get_Tasklist(Paths().TaskFolder, profile, root, true).isEmpty());
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Get_Tasklist(Paths().TaskFolder + QStringLiteral("none/"), profile, root, false).isEmpty());
}

} // namespace
