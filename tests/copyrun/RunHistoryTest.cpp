// The run history of a profile: hand-written ".v4d" lines read and written
// back byte for byte, one line appended per run with the way the run was
// started, and lines that are not 25 numbers.
#include "GlobalStateScope.h"
#include "WalkStateInEffect.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunHistory.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <ctime>

using namespace testing_support;

namespace {

// A main-window copy run that copied two new files of 12,345 bytes to the
// targets, from 12:00:00 to 12:03:05 on 1 July 2024; and a command-line run
// that stopped the profile, with every counter set and a byte count beyond
// 15 digits.
const QString kCopyRun = QStringLiteral("0,454745000000000,454745021412037,0,0,0,0,0,0,0,2,0,0,0,0,0,0,0,12345,0,0,0,0,0,0");
const QString kFullRun = QStringLiteral(
    "3,453063126736111,453063200000000,2,1,1,2,5,6,7,8,9,10,11,12,13,14,1234567890123456789,15,16,17,18,19,20,21");

class RunHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
        folder = Paths().ProfileFolder + QStringLiteral("History/");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile::remove(Paths().ErrorLogFile);
        Mode() = RunMode{};
        Mode().Start = StartMode::MainWindow;
        CurrentRun() = RunContext{};
        RunState() = RunStateRunning;
        CurrentRunStatistics() = RunStatistics{};
    }
    void TearDown() override
    {
        RunState() = RunStateRunning;
        CurrentRun() = RunContext{};
    }

    testing_support::GlobalStateScope state_;
    QString folder;
};

TEST_F(RunHistoryTest, LinesReadBackAndWriteIdentically)
{
    const QByteArray fixture = Utf16Le(kCopyRun + QStringLiteral("\r\n") + kFullRun + QStringLiteral("\r\n"));
    QString written;
    for (const QString& line : FromUtf16Le(fixture).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        RunHistoryRecord r;
        ASSERT_TRUE(ParseRunHistoryLine(line, r)) << line.toStdString();
        written += RunHistoryLine(r) + QStringLiteral("\r\n");
    }
    EXPECT_EQ(Utf16Le(written), fixture);

    RunHistoryRecord r;
    ASSERT_TRUE(ParseRunHistoryLine(kCopyRun, r));
    EXPECT_EQ(FromDateValue(r.ProfileStart), QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0)));
    EXPECT_EQ(FromDateValue(r.ProfileEnd), QDateTime(QDate(2024, 7, 1), QTime(12, 3, 5)));
    EXPECT_EQ(r.FilesCreated[1], 2);
    EXPECT_EQ(r.BytesCopied[1], 12345);
    ASSERT_TRUE(ParseRunHistoryLine(kFullRun, r));
    EXPECT_EQ(r.RunState, 2);
    EXPECT_EQ(r.BytesCopied[0], 1234567890123456789LL);
    EXPECT_EQ(r.FoldersFiltered[1], 21);
}

TEST_F(RunHistoryTest, LinesThatAreNotTwentyFiveNumbersAreRefused)
{
    QStringList fields = kCopyRun.split(u',');
    const QStringList bad = {
        QString(),
        fields.mid(0, 24).join(u','),
        (fields + QStringList{QStringLiteral("0")}).join(u','),
        kCopyRun + QStringLiteral(" "),
        QString(kCopyRun).replace(QStringLiteral(",12345,"), QStringLiteral(",12 345,")),
        QString(kCopyRun).replace(QStringLiteral(",12345,"), QStringLiteral(",abc,")),
        QString(kCopyRun).replace(QStringLiteral(",12345,"), QStringLiteral(",,")),
        // times no date value holds: beyond 9999, before the year 100
        QString(kCopyRun).replace(QStringLiteral("454745000000000"), QStringLiteral("4547416666666745166666667")),
        QString(kCopyRun).replace(QStringLiteral("454745021412037"), QStringLiteral("29584660000000000")),
        QString(kCopyRun).replace(QStringLiteral("454745000000000"), QStringLiteral("-6574350000000000")),
        QString(kCopyRun).replace(QStringLiteral("454745000000000"), QStringLiteral("1e300")),
    };
    for (const QString& line : bad) {
        RunHistoryRecord r;
        EXPECT_FALSE(ParseRunHistoryLine(line, r)) << line.toStdString();
    }
    // The last second of 9999 is still a time.
    RunHistoryRecord r;
    EXPECT_TRUE(ParseRunHistoryLine(
        QString(kCopyRun).replace(QStringLiteral("454745021412037"), QStringLiteral("29584659999884259")), r));
}

TEST_F(RunHistoryTest, EveryRunAppendsOneLineWithHowItWasStarted)
{
    struct Case {
        StartMode start;
        bool scheduler;
        bool service;
        int runKind;
        int runState;
        QString firstField;
    };
    const Case cases[] = {
        {StartMode::MainWindow, false, false, RunKindCopyRun, RunStateRunning, "0"},
        {StartMode::MainWindow, false, false, RunKindPreviewProcessing, RunStateRunning, "4"},
        {StartMode::CommandLineRun, false, false, RunKindCopyRun, RunStateCancelledByUser, "3"},
        {StartMode::CommandLineRun, false, false, RunKindPreviewProcessing, RunStateRunning, "3"},
        {StartMode::Scheduler, true, false, RunKindCopyRun, RunStateCancelledByError, "1"},
        {StartMode::Scheduler, true, true, RunKindCopyRun, RunStateRunning, "2"},
    };
    const QString profile = folder + QStringLiteral("Daily.v4p");
    const QString history = folder + QStringLiteral("Daily.v4d");
    QString expected;
    for (const Case& c : cases) {
        Mode().Start = c.start;
        Mode().IsScheduler = c.scheduler;
        Mode().IsSchedulerService = c.service;
        CurrentRun().RunKind = c.runKind;
        RunState() = c.runState;
        RunStatistics& s = CurrentRunStatistics();
        s = RunStatistics{};
        s.ProfileStart = ToDateValue(QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0)));
        s.ProfileEnd = ToDateValue(QDateTime(QDate(2024, 7, 1), QTime(12, 3, 5)));
        s.FilesCreated[1] = 2;
        s.BytesCopied[1] = 12345;
        s.FileConflicts = 7; // counted, but not part of the line
        // One error of the target side; the profile's whole tally has two
        // more (an action before the run, say), and that is what is kept.
        s.ProfileErrorCount = 1;
        s.SideErrors[1] = 1;
        Log_Profil_CopyProcess(testing_support::WalkStateInEffect(), profile, 3);
        expected += c.firstField + QStringLiteral(",454745000000000,454745021412037,3,0,1,")
            + QString::number(c.runState) + QStringLiteral(",0,0,0,2,0,0,0,0,0,0,0,12345,0,0,0,0,0,0\r\n");
        EXPECT_EQ(ReadAll(history), Utf16Le(expected)) << c.firstField.toStdString();
    }
    EXPECT_FALSE(ReadAll(history).startsWith("\xFF\xFE"));

    // A run whose times were never set writes 0 for them.
    CurrentRunStatistics() = RunStatistics{};
    Mode() = RunMode{};
    Mode().Start = StartMode::MainWindow;
    RunState() = RunStateRunning;
    CurrentRun().RunKind = RunKindCopyRun;
    Log_Profil_CopyProcess(testing_support::WalkStateInEffect(), profile, 0);
    EXPECT_TRUE(FromUtf16Le(ReadAll(history)).endsWith(
        QStringLiteral("\r\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n")));
}

TEST_F(RunHistoryTest, AHistoryThatCannotBeOpenedGetsNoLineAndNoMessage)
{
    Log_Profil_CopyProcess(testing_support::WalkStateInEffect(), folder + QStringLiteral("missing/Daily.v4p"), 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("missing/Daily.v4d")));
    EXPECT_FALSE(QFile::exists(Paths().ErrorLogFile));
}

} // namespace
