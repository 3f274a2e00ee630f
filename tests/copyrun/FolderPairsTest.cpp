// Folder pairs of a profile, the reachability check with its attempts and
// waits (on a clock that advances without waiting), and the logins of
// network folders through a recording command runner.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunContext.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "platform/CommandRunner.h"
#include "profiles/CurrentProfile.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// The logs are written as UTF-16LE, so the raw bytes are decoded here before a test can compare
// them as text.
QString logText(const QString& path) { return FromUtf16Le(ReadAll(path)); }

// Returns the log's messages without what stands before them on each line. The cut is made at the
// first " - " and skips its three characters, so a later " - " inside a message stays, as in "(#2
// - " of the failed attempts. Lines must carry that separator for the cut to fit. Empty pieces are
// dropped, so the line break at the end adds no entry to the counts.
QStringList logTexts(const QString& path)
{
    QStringList out;
    for (const QString& line : logText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QLatin1String(" - ")) + 3);
    return out;
}

// A template because sources and targets are lists of different entry types that share Folder and
// Check. The list is rebuilt from default entries, so options such as NoSubfolders or Login have
// to be set after this call.
template <typename Entry>
void setEntries(QList<Entry>& entries, const QStringList& folders, const QList<bool>& active)
{
    entries.clear();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        Entry& e = entries.emplace_back();
        e.Folder = folders[i];
        // value() yields false beyond the end of the list, so a folder without a flag of its own
        // is inactive.
        e.Check = active.value(i);
    }
}

void setSources(ProfileRecord& p, const QStringList& folders, const QList<bool>& active)
{
    setEntries(p.Sources, folders, active);
}

void setTargets(ProfileRecord& p, const QStringList& folders, const QList<bool>& active)
{
    setEntries(p.Targets, folders, active);
}

// Puts the current pairs into one comparable string, in list order. A pair from /s1 to /t1 with
// NoSubfolders 1 and TopLevelFiles 0 reads "/s1>/t1 10"; pairs are joined by commas.
QString pairsText()
{
    QStringList out;
    for (const FolderPair& pair : CurrentFolderPairs().Pairs)
        out << pair.SourceFolder + u'>' + pair.TargetFolder + u' ' + QString::number(pair.NoSubfolders)
                + QString::number(pair.TopLevelFiles);
    return out.join(u',');
}

// Gives each test a fresh run, an empty working folder and a clock under its control. The checked
// functions read and change state that outlives a test, so SetUp brings it to known values and
// TearDown takes back what points into the fixture.
class FolderPairsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mode() = RunMode{};
        Mode().Start = StartMode::CommandLineRun;
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        CurrentRun() = RunContext{};
        CurrentRunStatistics() = RunStatistics{};
        folder = DataFolder() + QStringLiteral("/pairs/");
        // Removed and made again, so that folders a former test created, such as "late" or
        // "target", cannot make a missing folder look reachable.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Both logs must be gone at the start: the tests count the lines of the whole file, and
        // some expect that no file exists at all.
        QFile::remove(Paths().ProgramLogFile);
        QFile::remove(Paths().ErrorLogFile);
        ProfileRecord& p = CurrentProfile();
        p = ProfileRecord{};
        p.ProfileFolder = folder;
        p.ProfileName = QStringLiteral("Daily");
        // The profile's own log lies in the working folder and so disappears with it before the
        // next test.
        p.TempLogs.TempLog = folder + QStringLiteral("run.tmp");
        p.CheckSourceDestFolderSource = p.CheckSourceDestFolderDest = true;
        // Ten attempts with 500 ms between them come to 5000 ms on the fake clock if the folder
        // never appears. Tests that need fewer attempts lower the first value.
        p.CheckSourceDestFolderAttempts = 10;
        p.CheckSourceDestFolderAttemptInterval = 500;

        // A clock that moves on by each sleep, with a hook per sleep.
        now = 0;
        slept = 0;
        SetWaitClock({[this] { return now; },
                      [this](int ms) {
                          now += quint64(ms);
                          slept += ms;
                          if (onSleep)
                              onSleep();
                      }});
    }
    // The clock functions hold the fixture's address, and the runner may be a member of a derived
    // fixture. Both are taken out of the global places here, while those objects still exist.
    void TearDown() override
    {
        SetWaitClock({});
        SetSystemCommandRunner(nullptr);
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        CurrentRun() = RunContext{};
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // callback it gets ignores the errors passed to it, since these tests provoke errors on
    // purpose.
    testing_support::GlobalStateScope state_{[](const QString&, const AppError&) {}};
    QString folder;
    quint64 now = 0;
    int slept = 0;
    // Runs after the clock has moved on, so a hook that looks at now sees the time at the end of
    // that sleep. Left empty, a sleep just advances the time.
    std::function<void()> onSleep;
};

// Two of three sources are active, and each is combined with the three targets: 2 x 3 = 6 pairs,
// with the targets running fastest. The digits show that a pair takes its options from its source;
// the source's NoRootFiles arrives as the pair's TopLevelFiles.
TEST_F(FolderPairsTest, PairsTheActiveSourcesWithTheActiveTargets)
{
    qputenv("DORADER_PAIR_ROOT", "/env");
    ProfileRecord& p = CurrentProfile();
    setSources(p, {"/s1", "/s2", "%DORADER_PAIR_ROOT%/s3"}, {true, false, true});
    p.Sources[0].NoSubfolders = true;
    p.Sources[2].NoRootFiles = true;
    setTargets(p, {"/t1", "/t2", "/t3"}, {true, true, true});

    EXPECT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()), QString());
    EXPECT_EQ(pairsText(), QStringLiteral("/s1>/t1 10,/s1>/t2 10,/s1>/t3 10,/env/s3>/t1 01,/env/s3>/t2 01,/env/s3>/t3 01"));
    // Pair 3 is the first one of the third source. The pair keeps the folder as it was entered
    // next to the expanded one, so the variable is still visible here.
    EXPECT_EQ(CurrentFolderPairs().Pairs[3].SourceFolderStored, QStringLiteral("%DORADER_PAIR_ROOT%/s3"));
    EXPECT_EQ(CurrentFolderPairs().Count(), 6);

    // One-to-one needs as many active targets as active sources; a refusal
    // leaves the pairs as they were.
    p.OneToOneMode = true;
    // Two active sources stand against three active targets, which one-to-one mode refuses. The
    // refusal is told by a non-empty return text, success by an empty one.
    EXPECT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()),
              QStringLiteral("Bei der 1:1-Zuordnung müssen in der Quell- und Zielordnerliste "
                             "dieselbe Anzahl von aktivierten Ordnern vorhanden sein!"));
    EXPECT_EQ(CurrentFolderPairs().Count(), 6);
    // Without /t2 it is two against two. The active entries are then paired in list order, which
    // makes two pairs instead of the four a full combination would give.
    p.Targets[1].Check = false;
    EXPECT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()), QString());
    EXPECT_EQ(pairsText(), QStringLiteral("/s1>/t1 10,/env/s3>/t3 01"));

    // One-to-one mode is still on and the counts differ again, two against none, yet the message
    // about missing active folders comes first.
    p.Targets[0].Check = p.Targets[2].Check = false;
    EXPECT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()),
              QStringLiteral("Es sind keine Quell- oder Zielordner in den Profil-Eigenschaften aktiviert!"));
    // The environment belongs to the whole process and would otherwise reach later tests.
    qunsetenv("DORADER_PAIR_ROOT");
}

// The target exists, so the missing source alone decides the outcome. The return value is 0 even
// though the check failed: with both flags at the end false, the failure is told through the run
// state, the stop reason, the counters and the logs.
TEST_F(FolderPairsTest, AnUnreachableSourceIsTriedEveryAttemptThenEndsTheProfile)
{
    const QString missing = folder + QStringLiteral("gone");
    QDir().mkpath(folder + QStringLiteral("target"));
    EXPECT_EQ(CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(),
                                     QStringLiteral("/last/file.txt"), missing, folder + QStringLiteral("target"),
                                     false, false),
              0);
    const QStringList lines = logTexts(Paths().ProgramLogFile);
    // Ten attempts write two lines each, the announcement and the failure, and one closing error
    // line follows: 10 x 2 + 1 = 21. The ASSERT stops the test here, because the indexes below
    // need all these lines.
    ASSERT_EQ(lines.size(), 21);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(lines[2 * (k - 1)], QStringLiteral("Quellordner '%1' wird überprüft...Versuch %2/10").arg(missing).arg(k));
        EXPECT_THAT(lines[2 * k - 1].toStdString(),
                    HasSubstr(QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden! (#2 - ").arg(missing).toStdString()));
    }
    const QString gone = QStringLiteral("Der Quellordner '%1' ist nicht mehr erreichbar! Der Vorgang wird abgebrochen! "
                                        "Letzte Position: /last/file.txt")
                             .arg(missing);
    EXPECT_EQ(lines[20], QStringLiteral("FEHLER: ") + gone);
    EXPECT_THAT(logText(Paths().ErrorLogFile).toStdString(), HasSubstr(gone.toStdString()));
    // The profile's log gets the closing error only; the single attempts appear in the program log
    // alone.
    EXPECT_EQ(logTexts(CurrentProfile().TempLogs.TempLog), QStringList{QStringLiteral("FEHLER: ") + gone});
    EXPECT_EQ(slept, 10 * 500); // a wait after every failed attempt, the last one included
    EXPECT_EQ(RunState(), RunStateCancelledByError);
    EXPECT_EQ(StopReason(), StopReasonSourceUnreachable);
    EXPECT_EQ(CurrentRunStatistics().SideErrors[0], 1);
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 1);
    // The time for the next check is set even though this one failed. It is 0 in a fresh run
    // context.
    EXPECT_GT(CurrentRun().NextReachabilityCheck, 0);
}

// The source argument is empty and CurrentSourceRoot names an existing folder, so the source
// passes and the target is what fails. The error still lands in SideErrors[0]; only the stop
// reason tells which side it was.
TEST_F(FolderPairsTest, AnUnreachableTargetStopsWithItsOwnReasonAndCountsOnTheSourceSide)
{
    CurrentRun().RunKind = RunKindPreview;
    CurrentRun().CurrentSourceRoot = folder; // an empty argument means the pair's root
    CurrentProfile().CheckSourceDestFolderAttempts = 2;
    EXPECT_EQ(CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(),
                                     QStringLiteral("x"), QString(), folder + QStringLiteral("nowhere"), false, false),
              0);
    EXPECT_EQ(StopReason(), StopReasonTargetUnreachable);
    EXPECT_EQ(RunState(), RunStateCancelledByError);
    EXPECT_EQ(CurrentRunStatistics().SideErrors[0], 1);
    EXPECT_EQ(CurrentRunStatistics().SideErrors[1], 0);
    // A preview keeps the message out of the profile's log.
    EXPECT_FALSE(QFile::exists(CurrentProfile().TempLogs.TempLog));
    // Two attempts with two lines each and the closing error: 2 x 2 + 1 = 5. The preview does not
    // silence the program log.
    EXPECT_EQ(logTexts(Paths().ProgramLogFile).size(), 5);
}

// With one of the last two arguments set, the check looks at that side only and answers 1 for
// unreachable. It still makes its attempts and logs them, but does not end the run.
TEST_F(FolderPairsTest, QuietChecksOnlyAnswer)
{
    struct Case {
        bool sourceOnly;
        int attempts;
        int expectedLines;
    };
    // Three attempts give 3 x 2 = 6 lines, without the closing error line. With zero attempts
    // nothing is tried or logged, and the answer is still 1.
    for (const Case c : {Case{true, 3, 6}, Case{false, 3, 6}, Case{true, 0, 0}}) {
        // Removed in each pass, so that the line count belongs to one case and not to the sum of
        // those before.
        QFile::remove(Paths().ProgramLogFile);
        CurrentProfile().CheckSourceDestFolderAttempts = qint16(c.attempts);
        const QString missing = folder + QStringLiteral("missing");
        const int result = c.sourceOnly
            ? CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(), QString(),
                                     missing, QString(), true, false)
            : CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(), QString(),
                                     QString(), missing, false, true);
        EXPECT_EQ(result, 1) << c.sourceOnly << c.attempts;
        EXPECT_EQ(logTexts(Paths().ProgramLogFile).size(), c.expectedLines);
    }
    // The caller decides what an unreachable folder means here, so the run state, the stop reason,
    // the error count, the error log and the time of the next check all stay untouched.
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_EQ(StopReason(), StopReasonNone);
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 0);
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
    EXPECT_EQ(CurrentRun().NextReachabilityCheck, 0);
}

TEST_F(FolderPairsTest, AFolderThatComesBackDuringTheAttemptsIsReachable)
{
    const QString late = folder + QStringLiteral("late");
    // The folder appears once the clock reaches 1000, at the end of the second wait: attempts one
    // and two fail, at 0 and 500, and the third finds it.
    onSleep = [&] {
        if (now >= 1000)
            QDir().mkpath(late);
    };
    QDir().mkpath(folder + QStringLiteral("t"));
    EXPECT_EQ(CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(), QString(),
                                     late, folder + QStringLiteral("t"), false, false),
              0);
    // Two failed attempts with two lines each. The successful attempt leaves no line, and no
    // closing error follows.
    EXPECT_EQ(logTexts(Paths().ProgramLogFile).size(), 4); // two failed attempts
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_GT(CurrentRun().NextReachabilityCheck, 0);

    // A side whose check is switched off is not looked at.
    CurrentProfile().CheckSourceDestFolderSource = false;
    QFile::remove(Paths().ProgramLogFile);
    // The source folder is missing, but with its check switched off the answer is 0, the same as
    // for a folder that was found.
    EXPECT_EQ(CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(), QString(),
                                     folder + QStringLiteral("no"), folder + QStringLiteral("t"), true, false),
              0);
    EXPECT_FALSE(QFile::exists(Paths().ProgramLogFile));
}

// The wait between attempts is cut into steps of 100 ms, and the run state is looked at after a
// step. The hook cancels during the first step, so 100 ms pass instead of 500 and no second
// attempt is made.
TEST_F(FolderPairsTest, ACancelDuringTheWaitsEndsTheAttempts)
{
    onSleep = [] { RunState() = RunStateCancelledByUser; };
    EXPECT_EQ(CheckIfQuelleZielExist(CurrentRun(), CurrentRunStatistics(), CurrentProfile(), RunState(), QString(),
                                     folder + QStringLiteral("x"), folder, false, false),
              0);
    EXPECT_EQ(slept, 100); // the wait ended at its first step
    const QStringList lines = logTexts(Paths().ProgramLogFile);
    // One attempt with its two lines, then the closing error, which is written although the
    // attempts were cut short.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("FEHLER: Der Quellordner"))) << lines[2].toStdString();
    // The error end replaces the user's cancel that the hook had set.
    EXPECT_EQ(RunState(), RunStateCancelledByError);
}

// Adds network folders with logins and a runner that records commands instead of starting them.
// The second source has no login, which the tests need for the case where nothing may be
// connected.
class FolderLoginTest : public FolderPairsTest {
protected:
    void SetUp() override
    {
        // Must come first, because the base class replaces the whole profile and would wipe the
        // entries set below.
        FolderPairsTest::SetUp();
        SetSystemCommandRunner(&runner);
        ProfileRecord& p = CurrentProfile();
        setSources(p, {"//server/share/data", "//server/other"}, {true, true});
        // The user is stored as a variable, so the recorded command shows whether it was expanded
        // before use.
        p.Sources[0].Login = QStringLiteral("%DORADER_LOGIN%");
        p.Sources[0].Password = QStringLiteral("geheim");
        setTargets(p, {"//nas/backup/"}, {true});
        p.Targets[0].Login = QStringLiteral("DOM\\bob");
        p.Targets[0].Password = QStringLiteral("pw2");
        qputenv("DORADER_LOGIN", "anna");
    }
    void TearDown() override
    {
        qunsetenv("DORADER_LOGIN");
        FolderPairsTest::TearDown();
    }

    // The global runner is a plain pointer to this member. The base class clears it in TearDown,
    // before the member is destroyed.
    RecordingCommandRunner runner;
};

// The first flag chooses the source or target list, the second connects or disconnects. The
// entry's Connected field decides whether a command is needed, so repeated calls run nothing. An
// empty return covers both success and nothing to do.
TEST_F(FolderLoginTest, ConnectsAndDisconnectsOnlyWhatThisRunConnected)
{
    const ProfileRecord& p = CurrentProfile();
    // The folder as passed may carry a trailing separator.
    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//server/share/data/"), true, true), QString());
    ASSERT_EQ(runner.Calls.size(), 1);
    // The address holds server and share only; the folder "data" below the share is dropped.
    EXPECT_EQ(runner.Calls[0].CommandLine(), QStringLiteral("gio mount smb://anna@server/share"));
    EXPECT_EQ(runner.Calls[0].StandardInput, QByteArray("geheim\n")); // never on the command line
    EXPECT_EQ(p.Sources[0].Connected, 1);

    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//server/share/data"), true, true), QString());
    EXPECT_EQ(runner.Calls.size(), 1); // already connected

    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//server/share/data"), true, false), QString());
    ASSERT_EQ(runner.Calls.size(), 2);
    // Disconnecting names the share without the user.
    EXPECT_EQ(runner.Calls[1].CommandLine(), QStringLiteral("gio mount -u smb://server/share"));
    EXPECT_EQ(p.Sources[0].Connected, 0);
    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//server/share/data"), true, false), QString());
    EXPECT_EQ(runner.Calls.size(), 2); // not connected any more

    // Another case is another folder; an entry without a user is left alone.
    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//server/Share/data"), true, true), QString());
    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//server/other"), true, true), QString());
    EXPECT_EQ(runner.Calls.size(), 2);

    // Here the stored target has the trailing separator and the argument has none, the reverse of
    // the first call. They still match.
    EXPECT_EQ(HasFolderPassword(CurrentProfile(), QStringLiteral("//nas/backup"), false, true), QString());
    ASSERT_EQ(runner.Calls.size(), 3);
    // The backslash between domain and user becomes a semicolon in the address.
    EXPECT_EQ(runner.Calls[2].CommandLine(), QStringLiteral("gio mount smb://DOM;bob@nas/backup"));
    EXPECT_EQ(p.Targets[0].Connected, 1);

    // Seven calls were made, but only the three that ran a command are logged. The texts show the
    // folder as it was passed: with the separator in the first line, without it in the last,
    // though the target is stored with one.
    EXPECT_EQ(logTexts(Paths().ProgramLogFile),
              (QStringList{"Info: Die Verbindung zum Quellordner '//server/share/data/' wurde erfolgreich hergestellt.",
                           "Info: Die Verbindung zum Quellordner '//server/share/data' wurde erfolgreich getrennt.",
                           "Info: Die Verbindung zum Zielordner '//nas/backup' wurde erfolgreich hergestellt."}));
}

// The runner's output is put into the returned text. Connected stays 0, so a later disconnect has
// nothing to undo, and no log is written: reporting is left to the caller, unlike with the backup
// folders below.
TEST_F(FolderLoginTest, AFailedLoginIsReturnedForTheCallerToLog)
{
    runner.DefaultResult = RecordingCommandRunner::Failing(2, "gio: Failed to mount: access denied");
    const QString message = HasFolderPassword(CurrentProfile(), QStringLiteral("//server/share/data"), true, true);
    EXPECT_THAT(message.toStdString(),
                HasSubstr("Die Verbindung zum Quellordner '//server/share/data' konnte nicht hergestellt werden: "));
    EXPECT_THAT(message.toStdString(), HasSubstr("access denied"));
    EXPECT_EQ(CurrentProfile().Sources[0].Connected, 0);
    EXPECT_FALSE(QFile::exists(Paths().ProgramLogFile));
}

TEST_F(FolderLoginTest, BackupFolderLoginsLogTheirOwnResults)
{
    ProfileRecord& p = CurrentProfile();
    p.DataProtectionFolder = QStringLiteral("//nas/protect/");
    p.DataProtectionUser = QStringLiteral("carl");
    p.DataProtectionPassword = QStringLiteral("pw3");
    // Modes 0 and 1 must not log in even though folder, user and password are all filled in; mode
    // 2 does.
    for (const quint8 mode : {quint8(0), quint8(1)}) {
        p.DataProtectionMode = mode;
        EXPECT_EQ(HasBackupFolderPassword(CurrentProfile(), true), QString());
    }
    EXPECT_TRUE(runner.Calls.isEmpty());

    p.DataProtectionMode = 2;
    EXPECT_EQ(HasBackupFolderPassword(CurrentProfile(), true), QString());
    // DataProtectionLoginDone plays the part that Connected has for the folder entries: set by the
    // login, cleared by the logout.
    EXPECT_EQ(p.DataProtectionLoginDone, 1);
    EXPECT_EQ(HasBackupFolderPassword(CurrentProfile(), false), QString());
    EXPECT_EQ(p.DataProtectionLoginDone, 0);

    p.BackupDifferentialFolderRun = QStringLiteral("//nas/full/");
    p.BackupDifferentialFolderU = QStringLiteral("dora");
    p.BackupDifferentialFolderP = QStringLiteral("pw4");
    // DefaultResult holds for the calls that follow, so it is changed only after the login and
    // logout above have succeeded.
    runner.DefaultResult = RecordingCommandRunner::Failing(2, "gio: Failed to mount: no route");
    const QString failed = HasFullBackupFolderPassword(CurrentProfile(), true);
    EXPECT_THAT(failed.toStdString(),
                HasSubstr("Die Verbindung zum Ordner der Vollsicherung '//nas/full/' konnte nicht hergestellt werden: "));
    EXPECT_EQ(p.BackupDifferentialLoginDone, 0);
    // Login and logout of the first folder, then the failed login of the full backup: three
    // commands, the last at index 2.
    EXPECT_EQ(runner.Calls.size(), 3);
    EXPECT_EQ(runner.Calls[2].StandardInput, QByteArray("pw4\n"));

    // These functions write their results to the log themselves. The failure is both returned and
    // logged, with the prefix added only in the log.
    EXPECT_EQ(logTexts(Paths().ProgramLogFile),
              (QStringList{"Info: Die Verbindung zu dem Sicherungsordner '//nas/protect/' wurde erfolgreich hergestellt.",
                           "Info: Die Verbindung zu dem Sicherungsordner '//nas/protect/' wurde erfolgreich getrennt.",
                           "FEHLER: " + failed}));
}

} // namespace
