// The run statistics: which counter each action code raises on which side,
// the summary lines of a profile and of a run, counters beyond 32 bits,
// conflicts counted whether or not the profile logs them, and the free-space
// lines of the drives a profile used.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "settings/NumberFormat.h"
#include "filesystem/DriveInfo.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileLog.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gmock/gmock.h>

using namespace testing_support;

namespace {

// Raised by countReport, which the fixture hands to its state scope, and set back to 0 before each
// test.
int g_errorReports = 0;
void countReport(const QString&, const AppError&) { ++g_errorReports; }

// Side 0 is the source and side 1 the target, so '0/1' means one on the target side.
QString sides(const SideCounter& c) { return QStringLiteral("%1/%2").arg(c[0]).arg(c[1]); }

// Every counter of the profile section in one text.
QString counters(const RunStatistics& s)
{
    // The first arg call takes nine texts and fills %1 to %9 in one go. The next two calls each
    // fill the lowest place left, so their order decides what lands in %10 and %11.
    return QStringLiteral("O%1 C%2 D%3 F%4 B%5 b%6 FC%7 FD%8 FF%9 E%10 P%11")
        .arg(sides(s.FilesOverwritten), sides(s.FilesCreated), sides(s.FilesDeleted), sides(s.FilesFiltered),
             sides(s.FilesBackedUp), sides(s.BytesCopied), sides(s.FoldersCreated), sides(s.FoldersDeleted),
             sides(s.FoldersFiltered))
        .arg(sides(s.SideErrors))
        .arg(s.ProfileErrorCount);
}

// Uses the formatter with fixed options, so the expected lines follow its output instead of
// spelling out separators and units.
QString size(qint64 bytes) { return FormatSizeByUnit(4, bytes, true, false, true); }

// The texts of a log's lines, without their time stamps.
QStringList logTexts(const QString& path)
{
    QStringList out;
    // The line break at the end of the log would give an empty last entry, which is skipped. The
    // text starts three characters after the first ' - ', so a later dash within the message is
    // kept.
    for (const QString& line : FromUtf16Le(ReadAll(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QLatin1String(" - ")) + 3);
    return out;
}

// Gives each test fresh global records and an empty log folder, since the routines under test work
// on the current run, profile and statistics and append to files.
class RunStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_errorReports = 0;
        Mode() = RunMode{};
        Mode().Start = StartMode::CommandLineRun;
        CurrentRun() = RunContext{};
        CurrentRunStatistics() = RunStatistics{};
        CurrentProfile() = ProfileRecord{};
        folder = Paths().ProfileFolder + QStringLiteral("Stats/");
        // Removes what an earlier test left behind; the tests compare whole logs, so an old line
        // would make them fail.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        CurrentProfile().ProfileFolder = folder;
        CurrentProfile().ProfileName = QStringLiteral("Daily");
        // Set after the profile record was replaced above, which would have cleared the path. The
        // summary lines go to this file as well as to the program log.
        CurrentProfile().TempLogs.TempLog = folder + QStringLiteral("run.tmp");
        // The program log lies outside the folder cleared above, so it is removed on its own.
        QFile::remove(Paths().ProgramLogFile);
    }
    void TearDown() override { CurrentRun() = RunContext{}; }

    // As a member it is in place before SetUp runs and still there after TearDown.
    testing_support::GlobalStateScope state_{countReport};
    QString folder;
};

TEST_F(RunStatisticsTest, EachActionCodeRaisesItsCounterOnItsSide)
{
    // The counters text lists source/target for each counter. The first case, side 1 with code 7
    // and size 100, gives O0/1 and b0/100: one file overwritten and 100 bytes copied, both on the
    // target side.
    struct Case {
        int side;
        int code;
        qint64 size;
        qint64 errors;
        bool reversePassOfTwoWayPair;
        QString counters;
    };
    // Codes 2, 21 and 24 all raise the created files. Code 27 adds its size to the backed-up
    // files, so 5 gives B0/5. Codes 13, 14 and 23 add the errors to the side and to the profile,
    // while codes 20 and 1 count nothing although an error is passed.
    const Case cases[] = {
        {1, 7, 100, 0, false, "O0/1 C0/0 D0/0 F0/0 B0/0 b0/100 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {0, 2, 10, 0, false, "O0/0 C1/0 D0/0 F0/0 B0/0 b10/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {1, 21, 10, 0, false, "O0/0 C0/1 D0/0 F0/0 B0/0 b0/10 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {1, 24, 10, 0, false, "O0/0 C0/1 D0/0 F0/0 B0/0 b0/10 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {1, 6, 10, 0, false, "O0/0 C0/0 D0/1 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {0, 9, 10, 0, false, "O0/0 C0/0 D0/0 F1/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {1, 27, 5, 0, false, "O0/0 C0/0 D0/0 F0/0 B0/5 b0/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {1, 4, 0, 0, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/1 FD0/0 FF0/0 E0/0 P0"},
        {1, 3, 0, 0, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/1 FF0/0 E0/0 P0"},
        {0, 10, 0, 0, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF1/0 E0/0 P0"},
        {1, 13, 0, 2, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E0/2 P2"},
        {0, 14, 0, 1, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E1/0 P1"},
        {0, 23, 0, 3, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E3/0 P3"},
        {1, 20, 10, 1, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {1, 1, 10, 1, false, "O0/0 C0/0 D0/0 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        // The reverse pass walks the targets as sources; the counts stay
        // with the profile's own sides.
        {1, 21, 100, 0, true, "O0/0 C1/0 D0/0 F0/0 B0/0 b100/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
        {0, 6, 0, 0, true, "O0/0 C0/0 D0/1 F0/0 B0/0 b0/0 FC0/0 FD0/0 FF0/0 E0/0 P0"},
    };
    for (const Case& c : cases) {
        CurrentRunStatistics() = RunStatistics{};
        // Set after the reset, which would clear it. The sides are swapped only when the pair is
        // two-way and the run is in its second pass, so both are set together.
        CurrentRunStatistics().CopyModeClass = c.reversePassOfTwoWayPair ? CopyModeClassTwoWay : CopyModeClassOneWay;
        CurrentRun().SecondPass = c.reversePassOfTwoWayPair;
        Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), c.side, c.code, c.size, c.errors);
        EXPECT_EQ(counters(CurrentRunStatistics()), c.counters) << c.side << " " << c.code;
    }
    // The second pass of a one-way pair keeps the side as it is.
    CurrentRunStatistics() = RunStatistics{};
    CurrentRun().SecondPass = true;
    // Only one of the two conditions holds here, so side 1 stays side 1.
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, 7, 1, 0);
    EXPECT_EQ(CurrentRunStatistics().FilesOverwritten[1], 1);
    // None of the calls above, including those with codes that count nothing, may have reported an
    // error.
    EXPECT_EQ(g_errorReports, 0);
}

TEST_F(RunStatisticsTest, ASideOutsideZeroAndOneIsReportedAndCountsNothing)
{
    // Code 7 needs a counter for its side. Side 2 has none, so the call is reported and leaves the
    // statistics alone.
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 2, 7, 100, 0);
    EXPECT_EQ(g_errorReports, 1);
    // Still 1: the invalid side -1 matters only when the code would count something.
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), -1, 20, 100,
                            0); // a code that counts nothing is no error
    EXPECT_EQ(g_errorReports, 1);
    EXPECT_EQ(counters(CurrentRunStatistics()), counters(RunStatistics{}));
}

TEST_F(RunStatisticsTest, CountersHoldMoreThanThirtyTwoBits)
{
    // With code 27 the size is the number of files to add. 5,000,000,000 exceeds the largest
    // unsigned 32-bit value, 4,294,967,295.
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, 27, 5'000'000'000LL, 0);
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, 7, 3'000'000'000LL, 0);
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, 21, 3'000'000'000LL, 0);
    const RunStatistics& s = CurrentRunStatistics();
    EXPECT_EQ(s.FilesBackedUp[1], 5'000'000'000LL);
    // The two amounts of 3,000,000,000 would each fit into an unsigned 32-bit number; their sum
    // does not.
    EXPECT_EQ(s.BytesCopied[1], 6'000'000'000LL);
    // One file overwritten and one created, each by its own call. The large count is written
    // without group separators.
    EXPECT_EQ(ProfileSummaryLines(s, false).first(), QStringLiteral("Dateien: 1 kopiert, 1 erstellt, 5000000000 gesichert"));
}

TEST_F(RunStatisticsTest, ProfileSummaryLines)
{
    // Each case fills an empty record, and both the summary lines and the reported change flag are
    // checked.
    struct Case {
        const char* name;
        std::function<void(RunStatistics&)> fill;
        bool zipData;
        QStringList lines;
        bool changes;
    };
    // Backed-up files alone are no change for a profile. Errors do not count as a change either,
    // but they put their own line first and give the remark about no changes the prefix 'INFO: '.
    const Case cases[] = {
        {"nothing", [](RunStatistics&) {}, false, {"Es wurden keine Änderungen durchgeführt."}, false},
        {"backed-up files only", [](RunStatistics& s) { s.FilesBackedUp[1] = 5; }, false,
         {"Es wurden keine Änderungen durchgeführt."}, false},
        {"errors and no changes", [](RunStatistics& s) { s.ProfileErrorCount = 2; }, false,
         {"Fehlermeldungen: 2", "INFO: Es wurden keine Änderungen durchgeführt."}, false},
        {"everything",
         [](RunStatistics& s) {
             s.ProfileErrorCount = 1;
             // File counts are added over both sides, so 1 and 2 appear as '3 kopiert'.
             s.FilesOverwritten = {1, 2};
             s.FilesCreated[1] = 4;
             s.FilesDeleted[0] = 1;
             s.FilesBackedUp[1] = 2;
             s.FileConflicts = 1;
             s.FileStructureConflicts = 2;
             s.HardLinksCreated = 3;
             s.FoldersCreated[1] = 1;
             s.FoldersDeleted = {1, 1};
             s.FolderStructureConflicts = 1;
             // Only the target side has bytes, so the line for the source folders is left out.
             // Amounts are listed per side, not added up.
             s.BytesCopied[1] = 2048;
             // The filtered counts are filled on purpose: none of the expected lines mentions
             // them.
             s.FilesFiltered = {9, 9};
             s.FoldersFiltered = {9, 9};
         },
         false,
         {"Fehlermeldungen: 1",
          "Dateien: 3 kopiert, 4 erstellt, 1 gelöscht, 2 gesichert, 1 Dateikonflikt(e), 2 Strukturkonflikt(e), 3 Hardlink(s)",
          "Ordner: 1 erstellt, 2 gelöscht, 1 Strukturkonflikt(e)",
          "Datenmenge in die Zielordner kopiert: " + size(2048)},
         true},
        {"zipping profile", [](RunStatistics& s) { s.FilesCreated[1] = 3; s.BytesCopied[1] = 10; }, true,
         {"Dateien: 3 komprimiert", "Datenmenge in die Zielordner kopiert: " + size(10)}, true},
        {"folders only", [](RunStatistics& s) { s.FoldersCreated[1] = 2; }, false, {"Ordner: 2 erstellt"}, true},
        {"copied back into the sources", [](RunStatistics& s) { s.FilesCreated[0] = 1; s.BytesCopied = {700, 300}; },
         false,
         {"Dateien: 1 erstellt", "Datenmenge in die Zielordner kopiert: " + size(300),
          "Datenmenge in die Quellordner kopiert: " + size(700)},
         true},
    };
    for (const Case& c : cases) {
        RunStatistics s;
        c.fill(s);
        // Starts as false and is passed by address; the calls in other tests leave this argument
        // out.
        bool changes = false;
        EXPECT_EQ(ProfileSummaryLines(s, c.zipData, &changes), c.lines) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

TEST_F(RunStatisticsTest, RunSummaryAddsUpTheProfiles)
{
    RunTotals totals;
    RunStatistics zipping;
    // Added as a zipping profile, so these three are listed as 'komprimiert' and stay out of the
    // created files.
    zipping.FilesCreated[1] = 3;
    zipping.FileConflicts = 2;
    zipping.ProfileErrorCount = 1;
    zipping.FilesFiltered[0] = 4; // not summed
    AddProfileToRunTotals(zipping, true, totals);
    RunStatistics copying;
    // Both sides go into the sum: 1 + 3 gives '4 erstellt'. The bytes keep their sides, 5 for the
    // sources and 7 for the targets.
    copying.FilesCreated = {1, 3};
    copying.BytesCopied = {5, 7};
    AddProfileToRunTotals(copying, false, totals);
    RunStatistics backedUp;
    backedUp.FilesBackedUp[1] = 6;
    AddProfileToRunTotals(backedUp, false, totals);
    // The run's summary calls the file conflicts 'Datumskonflikt(e)', whereas that of a profile
    // says 'Dateikonflikt(e)'.
    EXPECT_EQ(RunSummaryLines(totals),
              (QStringList{"Fehlermeldungen: 1", "Dateien: 4 erstellt, 3 komprimiert, 6 gesichert, 2 Datumskonflikt(e)",
                           "Datenmenge in die Zielordner kopiert: " + size(7),
                           "Datenmenge in die Quellordner kopiert: " + size(5)}));

    // Backed-up files alone are a change of the run, not of the profile.
    RunTotals onlyBackedUp;
    AddProfileToRunTotals(backedUp, false, onlyBackedUp);
    EXPECT_EQ(RunSummaryLines(onlyBackedUp), QStringList{"Dateien: 6 gesichert"});
    EXPECT_EQ(RunSummaryLines(RunTotals{}), QStringList{"Es wurden keine Änderungen durchgeführt."});
}

TEST_F(RunStatisticsTest, ConflictsAreCountedWhetherOrNotTheProfileLogsThem)
{
    for (const bool logActions : {false, true}) {
        // Without this the second pass would show the conflicts of both passes.
        ClearProfileSection(CurrentRunStatistics());
        CurrentProfile().LogActions = logActions;
        LogProfil(ProfileLogFileConflict, QStringLiteral("/srv/a.txt"));
        LogProfil(ProfileLogStructureConflict, QStringLiteral("/srv/b.txt"));
        // The slash at the end makes this a folder, so the conflict goes to the folder line; the
        // same kind of entry without the slash counts as a file.
        LogProfil(ProfileLogStructureConflict, QStringLiteral("/srv/sub/"));
        EXPECT_EQ(ProfileSummaryLines(CurrentRunStatistics(), false),
                  (QStringList{"Dateien: 1 Dateikonflikt(e), 1 Strukturkonflikt(e)", "Ordner: 1 Strukturkonflikt(e)"}))
            << logActions;
    }
}

TEST_F(RunStatisticsTest, SavingAProfileAddsItOnceAndWritesBothLogs)
{
    // Clears the run's totals and stamps its start, so it is called once before the first profile.
    ClearRunSection(CurrentRunStatistics());
    EXPECT_GT(CurrentRunStatistics().Run.RunStart, 0);
    for (int profile = 0; profile < 2; ++profile) {
        // The totals stay while the profile's counters go. Left uncleared, the second profile
        // would save 2 created files and the run would end at 3 instead of 2.
        ClearProfileSection(CurrentRunStatistics());
        Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, 21, 1000, 0);
        Report_SaveInfoStatistik(CurrentRunStatistics(), CurrentRun(), CurrentProfile());
    }
    EXPECT_EQ(CurrentRunStatistics().Run.Totals.RunFilesCreated, 2);
    EXPECT_EQ(CurrentRunStatistics().Run.Totals.RunBytesCopied[1], 2000);
    EXPECT_TRUE(CurrentRun().ChangesMade);
    // Writes the lines for the whole run, which reach the program log only.
    Report_SaveInfoStatistikAllProfiles(CurrentRunStatistics());
    const QString profileLines = QStringLiteral("Dateien: 1 erstellt|Datenmenge in die Zielordner kopiert: ") + size(1000);
    // The program log holds the lines of both profiles in the order they were saved, followed by
    // the sums of 2 files and 2000 bytes.
    EXPECT_EQ(logTexts(Paths().ProgramLogFile).join(u'|'),
              profileLines + u'|' + profileLines
                  + QStringLiteral("|Dateien: 2 erstellt|Datenmenge in die Zielordner kopiert: ") + size(2000));
    // The profile's own log holds its lines only.
    EXPECT_EQ(logTexts(CurrentProfile().TempLogs.TempLog).join(u'|'), profileLines + u'|' + profileLines);
}

TEST_F(RunStatisticsTest, FreeSpaceIsLoggedOncePerDrive)
{
    const QString data = DataFolder();
    FolderPairs pairs;
    FolderPair onData;
    onData.SourceFolder = data + QStringLiteral("/a");
    onData.TargetFolder = data + QStringLiteral("/b");
    // Three of the four folders lie on the data drive and only this target on another, so two
    // lines are expected from four paths.
    FolderPair toProc;
    toProc.SourceFolder = data + QStringLiteral("/c");
    toProc.TargetFolder = QStringLiteral("/proc/self");
    pairs.Pairs = {onData, toProc};
    CurrentFolderPairs() = pairs;
    Show_FreeDiskspaceInfo();
    const QStringList lines = logTexts(Paths().ProgramLogFile);
    // Looked up at run time, because the mount point of the data folder depends on the machine.
    const QString dataMount = MountOfPath(data)->MountPoint;
    // Stops the test here when the number differs, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Info: Freier Speicherplatz auf Laufwerk ") + dataMount + u' '))
        << lines[0].toStdString();
    // The proc file system has no storage of its own and reports 0 free bytes, so this line can be
    // compared in full. For the data drive only the beginning is fixed.
    EXPECT_EQ(lines[1], QStringLiteral("Info: Freier Speicherplatz auf Laufwerk /proc ") + FormatSizeAuto(0, true));
    EXPECT_EQ(logTexts(CurrentProfile().TempLogs.TempLog), lines);
}

} // namespace

// Two flags are at work: ChangesMade belongs to the profile just saved, RunHadChanges to the whole
// task. Saving a profile with changes raises the latter, and saving one without must not lower it.
TEST_F(RunStatisticsTest, TheTaskKeepsItsChangeFlagWhenTheNextProfileChangesNothing)
{
    ClearRunSection(CurrentRunStatistics());
    RunHadChanges() = false;
    ClearProfileSection(CurrentRunStatistics());
    Report_AddInfoStatistik(CurrentRunStatistics(), CurrentRun(), 1, 21, 1000, 0);
    Report_SaveInfoStatistik(CurrentRunStatistics(), CurrentRun(), CurrentProfile());
    EXPECT_TRUE(RunHadChanges());
    // The next profile starts afresh and sends its own mail: both clear the
    // profile's flag, neither the task's.
    CurrentRun().ChangesMade = false;
    ClearProfileSection(CurrentRunStatistics());
    // The counters are empty now, so this save finds no change and leaves both flags as they
    // stand.
    Report_SaveInfoStatistik(CurrentRunStatistics(), CurrentRun(), CurrentProfile());
    EXPECT_FALSE(CurrentRun().ChangesMade);
    EXPECT_TRUE(RunHadChanges());
    // SetUp does not reset this flag itself, so the test puts it back.
    RunHadChanges() = false;
}
