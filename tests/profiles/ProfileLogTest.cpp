// A profile's run logs: which lines each kind writes under the profile's
// options, where they go (run, error, e-mail and task logs), and how the
// temporary logs end up in the profile's logs and the daily log.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "settings/DateTimeFormats.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// The logs are stored as UTF-16 in little-endian order, so they have to be decoded before any text
// comparison.
QString logText(const QString& path) { return FromUtf16Le(ReadAll(path)); }

// The texts of a log's lines, without their time stamps.
QStringList texts(const QString& path)
{
    QStringList out;
    // Cuts each line after its first " - ", so a later " - " inside the text survives. Use it for
    // stamped lines only: without the separator indexOf gives -1 and mid(2) would drop two
    // characters of the text. Unstamped logs are compared through logText.
    for (const QString& line : logText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QLatin1String(" - ")) + 3);
    return out;
}

// Removes the folder with all its content and creates it again, so it exists and is empty whatever
// an earlier test left there.
void emptyFolder(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

// The line that opens each run's or preview's block in the profile logs.
const QString kSeparator(75, u'=');

class ProfileLogTest : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp changes the global objects and destroyed after
    // the test body has ended.
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        folder = Paths().ProfileFolder + QStringLiteral("Work/");
        emptyFolder(folder);
        emptyFolder(Paths().LogFolder);
        emptyFolder(Paths().TempFolder);
        // The logging functions take their options from global objects and not from parameters, so
        // each of these is put back to its defaults before a test sets what it needs.
        Mode() = RunMode{};
        Mode().Start = StartMode::CommandLineRun;
        CurrentLogOptions() = LogOptions{};
        ProgramLogHooks() = LogHooks{};
        CurrentRunStatistics() = RunStatistics{};
        RunningTaskLogs() = TaskLogFiles{};
        PreviewInProgress() = false;
        ProfileRecord& p = CurrentProfile();
        // The whole record is reset first; folder and name follow because the names of the
        // profile's logs are built from them.
        p = ProfileRecord{};
        p.ProfileFolder = folder;
        p.ProfileName = QStringLiteral("Daily");
    }
    // Builds the path of one of the profile's files: file(".err.txt") is "Daily.err.txt" in the
    // Work folder.
    QString file(const QString& suffix) const { return folder + QStringLiteral("Daily") + suffix; }
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QString folder;
};

TEST_F(ProfileLogTest, KindsWriteByTheProfilesOptions)
{
    // Kinds 0 and 4 write whatever the options say. Kinds 1, 2, 3, 5, 6, 7 and 8 need logActions,
    // and where a row turns the kind's own option off, nothing is written. Kind 9 writes no line
    // even with both on. The counters are independent of this: kinds 6 and 7 count even when no
    // line is written.
    struct Case {
        int kind;
        int logActions;
        int option; // the kind's own [Log] option
        QString text;
        QString line; // empty: nothing written
        // Kind 6 tells folders from files by the text: "sub\\" ends in a backslash and raises the
        // folder counter, "a.txt" raises the file counter.
        qint64 fileConflicts, structureFiles, structureFolders;
    };
    const Case cases[] = {
        {0, 0, 0, QStringLiteral("t"), QStringLiteral("FEHLER: t"), 0, 0, 0},
        {4, 0, 0, QStringLiteral("t"), QStringLiteral("t"), 0, 0, 0},
        {1, 1, 1, QStringLiteral("t"), QStringLiteral("GELÖSCHT: t"), 0, 0, 0},
        {1, 1, 0, QStringLiteral("t"), QString(), 0, 0, 0},
        {2, 1, 1, QStringLiteral("t"), QStringLiteral("KOPIERT: t"), 0, 0, 0},
        {2, 0, 1, QStringLiteral("t"), QString(), 0, 0, 0},
        {2, 2, 1, QStringLiteral("t"), QStringLiteral("KOPIERT: t"), 0, 0, 0}, // any non-zero switches actions on
        {3, 1, 1, QStringLiteral("t"), QStringLiteral("GEFILTERT: t"), 0, 0, 0},
        {5, 1, 1, QStringLiteral("t"), QStringLiteral("SICHERUNG: t"), 0, 0, 0},
        {6, 1, 1, QStringLiteral("sub\\"), QStringLiteral("STRUKTURKONFLIKT: sub\\"), 0, 0, 1},
        {6, 1, 0, QStringLiteral("a.txt"), QString(), 0, 1, 0},
        {6, 0, 1, QStringLiteral("a.txt"), QString(), 0, 1, 0}, // counted although nothing is logged
        {7, 1, 1, QStringLiteral("t"), QStringLiteral("DATEIKONFLIKT: t"), 1, 0, 0},
        {7, 1, 0, QStringLiteral("t"), QString(), 1, 0, 0},
        {7, 0, 0, QStringLiteral("t"), QString(), 1, 0, 0},
        {8, 1, 1, QStringLiteral("t"), QStringLiteral("ZIP: t"), 0, 0, 0},
        {9, 1, 1, QStringLiteral("t"), QString(), 0, 0, 0},
    };
    ProfileRecord& p = CurrentProfile();
    p.TempLogs.TempLog = file(QStringLiteral(".run.tmp"));
    for (const Case& c : cases) {
        // Log lines are appended and counters add up, so both start afresh for each case;
        // otherwise a row would see the lines and counts of the rows before it.
        QFile::remove(p.TempLogs.TempLog);
        CurrentRunStatistics() = RunStatistics{};
        p.LogActions = c.logActions;
        // The kind's own option is among these, so one number per table row is enough.
        p.LogActionDelete = p.LogActionCopy = p.LogActionFiltered = p.LogActionBackup =
            p.LogActionStructureConflict = p.LogActionFileConflict = c.option;
        LogProfil(c.kind, c.text);
        EXPECT_EQ(texts(p.TempLogs.TempLog), c.line.isEmpty() ? QStringList{} : QStringList{c.line})
            << c.kind << " " << c.logActions << " " << c.option;
        const RunStatistics& s = CurrentRunStatistics();
        EXPECT_EQ(s.FileConflicts, c.fileConflicts) << c.kind;
        EXPECT_EQ(s.FileStructureConflicts, c.structureFiles) << c.kind;
        EXPECT_EQ(s.FolderStructureConflicts, c.structureFolders) << c.kind;
    }
}

// One sequence of calls feeds five logs while the switches change between the calls. Each expected
// list below therefore shows which switch lets a line into which log.
TEST_F(ProfileLogTest, ErrorMailAndTaskLogsGetTheirShareOfLines)
{
    ProfileRecord& p = CurrentProfile();
    p.TempLogs.TempLog = file(QStringLiteral(".run.tmp"));
    p.TempLogs.ErrorTempLog = file(QStringLiteral(".errrun.tmp"));
    p.MailLogFile = Paths().TempFolder + QStringLiteral("P1.txt");
    p.SendMail = true;
    p.LogActions = true;
    p.LogActionCopy = true;
    TaskLogFiles& task = RunningTaskLogs();
    task.TaskName = QStringLiteral("Nightly");
    task.LogFile = Paths().LogFolder + QStringLiteral("/task.txt");
    task.LastRunLogFile = Paths().LogFolder + QStringLiteral("/task.last.txt");
    task.EmailTempLog = Paths().TempFolder + QStringLiteral("S1.txt");
    task.EmailAktionenVersenden = 1;
    // SetUp chose a command line run; the task logs are tested under the scheduler's start mode.
    Mode().Start = StartMode::Scheduler;

    LogProfil(4, QStringLiteral("plain"));
    LogProfil(0, QStringLiteral("bad"));
    // Actions are not yet sent with the profile's mail, so a.txt is missing from the mail log,
    // though the run log and both task logs have it.
    LogProfil(2, QStringLiteral("a.txt"));
    // During a preview an error still reaches the run log and the mail log, but not the profile's
    // error log.
    PreviewInProgress() = true;
    LogProfil(0, QStringLiteral("preview error"));
    PreviewInProgress() = false;
    // From here on actions go into the mail log too, and b.txt is the first line to reach the
    // task's e-mail log, as both of the task's e-mail switches are now set.
    p.SendLoggedActions = true;
    task.EmailProProfilVersenden = 1;
    LogProfil(2, QStringLiteral("b.txt"));
    // With this switch off, c.txt stays out of all three task logs, the two files in the log
    // folder included, while the profile's own logs still get it.
    task.EmailAktionenVersenden = 0;
    LogProfil(2, QStringLiteral("c.txt"));

    EXPECT_EQ(texts(p.TempLogs.TempLog),
              (QStringList{QStringLiteral("plain"), QStringLiteral("FEHLER: bad"), QStringLiteral("KOPIERT: a.txt"),
                           QStringLiteral("FEHLER: preview error"), QStringLiteral("KOPIERT: b.txt"),
                           QStringLiteral("KOPIERT: c.txt")}));
    EXPECT_EQ(texts(p.TempLogs.ErrorTempLog), QStringList{QStringLiteral("FEHLER: bad")});
    EXPECT_EQ(texts(p.MailLogFile),
              (QStringList{QStringLiteral("plain"), QStringLiteral("FEHLER: bad"),
                           QStringLiteral("FEHLER: preview error"), QStringLiteral("KOPIERT: b.txt"),
                           QStringLiteral("KOPIERT: c.txt")}));
    // Only copy actions appear here: the plain line and the errors logged above are not passed on
    // to the task.
    const QStringList taskLines{QStringLiteral("KOPIERT: a.txt"), QStringLiteral("KOPIERT: b.txt")};
    EXPECT_EQ(texts(task.LogFile), taskLines);
    EXPECT_EQ(texts(task.LastRunLogFile), taskLines);
    EXPECT_EQ(texts(task.EmailTempLog), QStringList{QStringLiteral("KOPIERT: b.txt")});

    // A task log that cannot be written is named in the error log.
    task.EmailAktionenVersenden = 1;
    // The switch above is on again because with 0 the task logs are not written and no error could
    // arise. The folder "missing" does not exist, so the log file cannot be created in it.
    task.LogFile = Paths().LogFolder + QStringLiteral("/missing/task.txt");
    LogProfil(2, QStringLiteral("d.txt"));
    EXPECT_THAT(logText(Paths().ErrorLogFile).toStdString(),
                HasSubstr(("Beim Schreibzugriff auf die Protokolldatei '" + task.LogFile
                           + "' von Task 'Nightly' ist ein Fehler aufgetreten: CreateFile: #")
                              .toStdString()));
}

TEST_F(ProfileLogTest, CopyRunsFillTheProfilesLogsAndLeaveNoTemporaryFiles)
{
    // Two runs are needed to tell the logs apart: ".txt" grows with each run, while ".last.txt"
    // and ".err.txt" hold the latest one only.
    for (int run = 1; run <= 2; ++run) {
        Profil_Create_Temp_LogFile(true);
        // A copy, not a reference: Profil_Copy_Temp_LogFile changes the paths in the record, and
        // the checks below need the names used during the run.
        const ProfileTempLogs temp = CurrentProfile().TempLogs;
        // The temporary name starts with the first three letters of the profile name, "Dai" for
        // "Daily", followed by hexadecimal digits.
        EXPECT_THAT(QFileInfo(temp.TempLog).fileName().toStdString(), ::testing::MatchesRegex("Dai[0-9A-F]+\\.tmp"));
        EXPECT_EQ(QFileInfo(temp.ErrorTempLog).absolutePath() + u'/', folder);
        LogProfil(4, QStringLiteral("run %1").arg(run));
        // Only the first run has an error, so the second has to leave an empty error log behind
        // and not the old text.
        if (run == 1)
            LogProfil(0, QStringLiteral("failed"));
        Profil_Copy_Temp_LogFile(false);
        EXPECT_FALSE(QFile::exists(temp.TempLog));
        EXPECT_FALSE(QFile::exists(temp.ErrorTempLog));
    }
    EXPECT_EQ(texts(file(QStringLiteral(".txt"))),
              (QStringList{kSeparator, QStringLiteral("run 1"), QStringLiteral("FEHLER: failed"), kSeparator,
                           QStringLiteral("run 2")}));
    EXPECT_EQ(texts(file(QStringLiteral(".last.txt"))), (QStringList{kSeparator, QStringLiteral("run 2")}));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral(".err.txt"))));
    EXPECT_EQ(QFileInfo(file(QStringLiteral(".err.txt"))).size(), 0);
    // After the copy the record points to the kept error log instead of a temporary one. A
    // repeated call then finds source and target to be the same file and must not delete it, which
    // the next lines check.
    EXPECT_EQ(CurrentProfile().TempLogs.ErrorTempLog, file(QStringLiteral(".err.txt")));
    Profil_Copy_Temp_LogFile(false); // once more for the same run: the error log stays
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("Daily.err.txt"), QStringLiteral("Daily.last.txt"),
                                            QStringLiteral("Daily.txt")}));

    // With the system temp folder option the temporary logs live there.
    CurrentProfile().UseWinTempFolder = true;
    Profil_Create_Temp_LogFile(true);
    EXPECT_EQ(QFileInfo(CurrentProfile().TempLogs.TempLog).absolutePath() + u'/', Paths().TempFolder);
}

TEST_F(ProfileLogTest, PreviewAddsItsBlockToTheProfileLogOnly)
{
    // These two files stand for an earlier real run. A preview has to leave both as they are, so
    // their content is compared in full afterwards.
    WriteAll(file(QStringLiteral(".last.txt")), Utf16Le(QStringLiteral("last run\r\n")));
    WriteAll(file(QStringLiteral(".err.txt")), Utf16Le(QStringLiteral("last errors\r\n")));
    PreviewInProgress() = true;
    // A preview passes false here and true to the copying call, the reverse of a real run.
    Profil_Create_Temp_LogFile(false);
    LogProfil(0, QStringLiteral("preview error"));
    Profil_Copy_Temp_LogFile(true);
    PreviewInProgress() = false;

    EXPECT_EQ(texts(file(QStringLiteral(".txt"))), (QStringList{kSeparator, QStringLiteral("FEHLER: preview error")}));
    EXPECT_EQ(logText(file(QStringLiteral(".last.txt"))), QStringLiteral("last run\r\n"));
    EXPECT_EQ(logText(file(QStringLiteral(".err.txt"))), QStringLiteral("last errors\r\n"));
    // The two prepared logs and the profile log make three, so no temporary file is left.
    EXPECT_EQ(folderEntries().size(), 3);
}

TEST_F(ProfileLogTest, CopiedFilesGoToTheDaysLog)
{
    // The daily log is named after the current date: 29 February 2024 gives "Dorader240229.txt".
    const QString daily = Paths().LogFolder + QStringLiteral("/Dorader")
        + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
    CurrentProfile().LogCopiedFilesDaily = true;

    // A run that copies nothing creates no daily log and leaves no temp.
    Profil_Create_Temp_LogFile(true);
    // The name is kept before the copying call, so that the file's removal can be checked
    // afterwards.
    const QString emptyTemp = CurrentProfile().TempLogs.DailyLogTemp;
    EXPECT_THAT(QFileInfo(emptyTemp).fileName().toStdString(), ::testing::MatchesRegex("VDL[0-9A-F]+\\.tmp"));
    Profil_Copy_Temp_LogFile(false);
    EXPECT_FALSE(QFile::exists(daily));
    EXPECT_FALSE(QFile::exists(emptyTemp));

    for (int run = 1; run <= 2; ++run) {
        Profil_Create_Temp_LogFile(true);
        // Lines of this log are expected without a time stamp, which is why the check below uses
        // logText and not texts.
        LogText(CurrentProfile().TempLogs.DailyLogTemp, QStringLiteral("copied %1;").arg(run), nullptr);
        Profil_Copy_Temp_LogFile(false);
    }
    // The second run is added behind the first, as all runs of a day share this file.
    EXPECT_EQ(logText(daily), QStringLiteral("copied 1;\r\ncopied 2;\r\n"));
    EXPECT_EQ(folderEntries().size(), 3);
}

TEST_F(ProfileLogTest, TemporaryLogsAreKeptWhenTheirContentCouldNotBeMoved)
{
    // A folder in the profile log's place makes the append fail.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral(".txt"))));
    CurrentProfile().LogCopiedFilesDaily = true;
    Profil_Create_Temp_LogFile(true);
    const ProfileTempLogs temp = CurrentProfile().TempLogs;
    LogProfil(4, QStringLiteral("line"));
    LogText(temp.DailyLogTemp, QStringLiteral("copied;"), nullptr);
    const QString dailyFolder = Paths().LogFolder + QStringLiteral("/Dorader")
        + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
    // The daily log's place is blocked by a folder in the same way, so both moves fail within one
    // call.
    ASSERT_TRUE(QDir().mkpath(dailyFolder));
    Profil_Copy_Temp_LogFile(false);

    // Both temporary logs still hold their lines, as they are the only full record left when the
    // append fails. The log of the last run is written all the same: one blocked target does not
    // stop the others.
    EXPECT_EQ(texts(temp.TempLog), (QStringList{kSeparator, QStringLiteral("line")}));
    EXPECT_EQ(logText(temp.DailyLogTemp), QStringLiteral("copied;\r\n"));
    EXPECT_EQ(texts(file(QStringLiteral(".last.txt"))), (QStringList{kSeparator, QStringLiteral("line")}));
    const std::string errors = logText(Paths().ErrorLogFile).toStdString();
    EXPECT_THAT(errors, HasSubstr(("Beim Öffnen der Protokolldatei '" + file(QStringLiteral(".txt")) + "' ist ein Fehler "
                                   "aufgetreten: #")
                                      .toStdString()));
    // The end of the message names the step that failed: CreateFile2 stands for opening the
    // target, CreateFile1, in the next test, for opening the source.
    EXPECT_THAT(errors, HasSubstr("(CopyTempLogToOtherLog\\CreateFile2)"));
}

TEST_F(ProfileLogTest, AppendingATempLogSkipsAByteOrderMark)
{
    const QString source = folder + QStringLiteral("source.tmp");
    const QString target = folder + QStringLiteral("target.txt");
    WriteAll(source, QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("abc")));
    // The last argument decides whether the source is deleted after the copy; with false it has to
    // survive. The target starts directly with the text, since a mark in the middle of an appended
    // log would be a stray character.
    EXPECT_TRUE(CopyTempLogToOtherLog(source, target, false));
    EXPECT_EQ(ReadAll(target), Utf16Le(QStringLiteral("abc")));
    EXPECT_TRUE(QFile::exists(source));

    // A source holding only the mark appends nothing and is still removed.
    WriteAll(source, QByteArray("\xFF\xFE", 2));
    // Having nothing to append counts as success: the target is not even created, but the source
    // is removed as asked.
    EXPECT_TRUE(CopyTempLogToOtherLog(source, folder + QStringLiteral("none.txt"), true));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("none.txt")));
    EXPECT_FALSE(QFile::exists(source));

    // The source went with the call before, so opening it fails, the result is false and the error
    // log names the first step.
    EXPECT_FALSE(CopyTempLogToOtherLog(source, target, true));
    EXPECT_THAT(logText(Paths().ErrorLogFile).toStdString(), HasSubstr("(CopyTempLogToOtherLog\\CreateFile1)"));
}

TEST_F(ProfileLogTest, DeletingTheProfileAndErrorLogs)
{
    // A log that does not exist is no failure: the result is 1 and the program log stays
    // untouched.
    EXPECT_EQ(ProfillogdateiLöschen(), 1);
    EXPECT_FALSE(QFile::exists(Paths().ProgramLogFile)); // nothing to delete, nothing said

    WriteAll(file(QStringLiteral(".txt")), Utf16Le(QStringLiteral("old\r\n")));
    EXPECT_NE(ProfillogdateiLöschen(), 0);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral(".txt"))));
    // Deleting the profile log is noted in the program log with the full path of the file.
    EXPECT_EQ(texts(Paths().ProgramLogFile),
              QStringList{QStringLiteral("Lösche Profil-Protokolldatei: ") + file(QStringLiteral(".txt"))});

    EXPECT_EQ(FehlerlogdateiLöschen(), 1);
    LogFehler(QStringLiteral("old error"));
    EXPECT_NE(FehlerlogdateiLöschen(), 0);
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
    // Still the one line from the profile log: deleting the error log leaves no note in the
    // program log.
    EXPECT_EQ(texts(Paths().ProgramLogFile).size(), 1);
}

} // namespace
