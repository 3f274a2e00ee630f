// The copy run's frame in-process, where the recording run host or the
// scheduler's hook shows what the program alone cannot: which report mail
// the rules let go, the unit of the folder pair's progress text, the
// once-a-second upkeep, and a run that an unexpected failure ends.
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "engine/CopyRun.h"
#include "engine/FolderPairPass.h"
#include "engine/FolderStats.h"
#include "copyrun/RunContext.h"
#include "engine/RunEnd.h"
#include "engine/frmKV.h"
#include "copyrun/RunHooks.h"
#include "copyrun/RunRefresh.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;

namespace {

struct AdmissionCase {
    int sendEmailWhen;
    int runKind;
    StartMode start;
    bool service;
    bool admitted;
};

TEST(ReportMail, TheRunKindMustBeAdmittedByItsBits)
{
    const AdmissionCase cases[] = {
        {1, 0, StartMode::MainWindow, false, true},
        {2, 0, StartMode::MainWindow, false, false},
        {2, 2, StartMode::MainWindow, false, true},
        // The command-line run window needs its own bit, whatever else is set.
        {1, 0, StartMode::CommandLineRun, false, false},
        {16, 0, StartMode::CommandLineRun, false, true},
        {17, 0, StartMode::CommandLineRun, false, true},
        // The scheduler needs bit 4; its service needs 4 and 8.
        {1, 0, StartMode::Scheduler, false, false},
        {4, 0, StartMode::Scheduler, false, true},
        {4, 0, StartMode::Scheduler, true, false},
        {8, 0, StartMode::Scheduler, true, false},
        {12, 0, StartMode::Scheduler, true, true},
        {0, 0, StartMode::MainWindow, false, false},
    };
    for (const AdmissionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.sendEmailWhen << ", kind " << c.runKind << ", start "
                                        << int(c.start) << ", service " << c.service);
        EXPECT_EQ(MailRunKindAdmitted(c.sendEmailWhen, c.runKind, c.start, c.service), c.admitted);
    }
}

TEST(ReportMail, SendRules)
{
    struct Case {
        int rule;
        bool noErrorsNoChanges, errorsOnly, changesOnly, both;
    };
    const Case cases[] = {
        {0, true, true, true, true},     {1, false, true, false, true}, {2, false, false, true, true},
        {3, false, false, false, true},  {4, false, true, true, true},  {5, true, true, false, false},
        {6, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(MailSendRuleAdmits(c.rule, 0, false), c.noErrorsNoChanges);
        EXPECT_EQ(MailSendRuleAdmits(c.rule, 3, false), c.errorsOnly);
        EXPECT_EQ(MailSendRuleAdmits(c.rule, 0, true), c.changesOnly);
        EXPECT_EQ(MailSendRuleAdmits(c.rule, 1, true), c.both);
    }
}

TEST(ReportMail, TheChangesMarkIsClearedOnlyWhereTheRuleWasReached)
{
    InitProgramFolders();
    Mode().Start = StartMode::CommandLineRun;
    ProfileRecord& p = CurrentProfile();
    p = ProfileRecord{};
    qint32 errors = 0;
    qint32 kind = 0;

    CurrentRun().ChangesMade = true;
    WalkState state = WalkStateOf(RunRecordsNow());
    KVEmailVersenden(state, errors, kind); // no mail asked for
    EXPECT_TRUE(CurrentRun().ChangesMade);
    p.SendMail = true;
    p.SendEmailWhen = 1; // not for the command line
    KVEmailVersenden(state, errors, kind);
    EXPECT_TRUE(CurrentRun().ChangesMade);
    p.SendEmailWhen = 16;
    p.SendRule = 1; // only with errors: nothing is sent
    KVEmailVersenden(state, errors, kind);
    EXPECT_FALSE(CurrentRun().ChangesMade);
    p = ProfileRecord{};
}

TEST(FolderPairProgress, TheUnitChangesAtOneMebibyte)
{
    struct Case {
        qint64 total;
        qint64 divisor;
        const char* unit;
    };
    const Case cases[] = {{1, 1024, " KB"}, {1048575, 1024, " KB"}, {1048576, 1048576, " MB"}};
    for (const Case& c : cases) {
        CurrentRunStatistics().FolderPairBytesTotal = c.total;
        InitReportXFilesizeFormat(CurrentRunStatistics());
        EXPECT_EQ(CurrentRunStatistics().PairSizeDivisor, c.divisor);
        EXPECT_TRUE(CurrentRunStatistics().PairTotalText.endsWith(QString::fromUtf8(c.unit)))
            << CurrentRunStatistics().PairTotalText.toStdString();
    }
    CurrentRunStatistics().FolderPairBytesTotal = 1048576;
    InitReportXFilesizeFormat(CurrentRunStatistics());
    EXPECT_EQ(CurrentRunStatistics().PairTotalText, QLocale().toString(1.0, 'f', 2) + " MB");
}

// The once-a-second upkeep of a run.
TEST(RunRefresh, TheMinimisedCaptionNamesTheRunsPlacesAndThePercentage)
{
    EXPECT_EQ(MinimizedProgressCaption(2, 3, 0, 2, 45), "2/3  1/2  45%");
    EXPECT_EQ(MinimizedProgressCaption(1, 1, 0, 1, 45), "1/1  45%");
    EXPECT_EQ(MinimizedProgressCaption(1, 1, 0, 0, 7), "7%");
}

TEST(RunRefresh, WithoutProgressOnlyTheTimesTheSchedulerAndTheEventsAreKept)
{
    RecordingRunHost host;
    SetRunHostForm(&host);
    HostWindowMinimized() = 1;
    Mode().Start = StartMode::Scheduler;
    int upkeep = 0;
    RunHooks().CheckAndRefresh_Scheduler = [&upkeep] { ++upkeep; };
    RunStatistics& s = CurrentRunStatistics();
    s.BytesVisited = 45;
    s.FolderPairBytesTotal = 100;
    for (bool progress : {false, true}) {
        SCOPED_TRACE(progress);
        CurrentProfile().ShowCopyProgress = progress;
        host.Caption.clear();
        Globals().NextRefreshTime = 0;
        CheckAndRefresh(CurrentRunStatistics(), CurrentProfile(), Mode());
        EXPECT_EQ(host.Caption.endsWith("45%"), progress) << host.Caption.toStdString();
        EXPECT_GT(Globals().NextRefreshTime, 0);
    }
    EXPECT_EQ(upkeep, 2);
    RunHooks() = CopyRunHooks{};
    HostWindowMinimized() = 0;
    Mode().Start = StartMode::CommandLineRun;
    CurrentProfile() = ProfileRecord{};
    SetRunHostForm(nullptr);
}

// A run in-process with a recording host.
class FrameRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitProgramFolders();
        SetErrorPresenter([](const QString&, const AppError&) {});
    }
    void SetUp() override
    {
        Mode().Start = StartMode::CommandLineRun;
        SetRunHostForm(&host);
        QFile::remove(Paths().ProgramLogFile);
        base = DataFolder() + QStringLiteral("/frame");
        QDir(base).removeRecursively();
        QDir().mkpath(base + "/src");
        WriteAll(base + "/src/a.txt", "a");
    }
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        RunHooks() = CopyRunHooks{};
    }
    // A one-way profile from src to the target folder (default "dst").
    QString profile(const QString& name, const QString& target = QStringLiteral("dst"))
    {
        const QString path = base + u'/' + name + ".v4p";
        WriteAll(path, Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n[SourceFolder]\r\nQ0=%1/src\r\n"
                                              "Q0Check=-1\r\nQ0QUK=0\r\n[DestFolder]\r\nZ0=%1/%2\r\nZ0Check=-1\r\n")
                                   .arg(base, target)));
        return path;
    }
    QString programLog() const { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }

    RecordingRunHost host;
    QString base;
};

TEST_F(FrameRun, AnEmptyListRunsOnlyTheStartAndTheEnd)
{
    EXPECT_EQ(RunCopyEngine({}, false), 0);
    EXPECT_TRUE(programLog().contains("Kopiervorgang gestartet"));
    EXPECT_TRUE(programLog().contains("Kopiervorgang beendet."));
    EXPECT_FALSE(programLog().contains("PROFIL:"));
    EXPECT_TRUE(host.Calls.contains("Systray_Start_Icon_Animation"));
    EXPECT_EQ(host.Calls.last(), "Systray_Stop_Icon_Animation");
}

// What a profile's ZIP backup counted is its own: the next profile's backup
// starts its list of files to compress from nothing.
TEST_F(FrameRun, EachProfilesZipBackupCountsFromNothing)
{
    QStringList profiles;
    for (const QString& name : {QStringLiteral("ZipA"), QStringLiteral("ZipB")}) {
        const QString path = base + u'/' + name + ".v4p";
        WriteAll(path, Utf16Le(QStringLiteral("[General]\r\nCopyMode=5\r\n[Backup]\r\nZipData=1\r\n"
                                              "CreateBackupFolder=0\r\n[SourceFolder]\r\nQ0=%1/src\r\n"
                                              "Q0Check=-1\r\nQ0QUK=0\r\n[DestFolder]\r\nZ0=%1/%2\r\n"
                                              "Z0Check=-1\r\n")
                                   .arg(base, name)));
        profiles << path;
    }
    EXPECT_EQ(RunCopyEngine(profiles, false), 0) << programLog().toStdString();
    EXPECT_EQ(QDir(base + "/ZipB").entryList({"*.zip"}, QDir::Files).size(), 1);
    const QStringList listing = host.Calls.filter("Liste der zu komprimierenden Dateien wird erstellt...");
    EXPECT_EQ(listing.size(), 2) << host.Calls.join(u'\n').toStdString();
}

TEST_F(FrameRun, AnUnexpectedFailureEndsTheRunAsAnErrorAndCleansUp)
{
    const QString first = profile("First");
    const QString second = profile("Second", QStringLiteral("dst2"));
    // The scheduler's task mail after the first profile fails unexpectedly.
    Mode().Start = StartMode::Scheduler;
    RunHooks().SendTaskEmail = [](qint64) { throw std::runtime_error("broken mail"); };
    const long before = ErrorCount();
    EXPECT_EQ(RunCopyEngine({first, second}, false), 1);
    Mode().Start = StartMode::CommandLineRun;
    EXPECT_EQ(ErrorCount(), before + 1);
    // The run ended at the failure: the second profile never started, and
    // the process is idle again.
    EXPECT_TRUE(QFile::exists(base + "/dst/a.txt"));
    EXPECT_FALSE(QFile::exists(base + "/dst2"));
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_TRUE(CurrentProfile().ProfileName.isEmpty());
    EXPECT_FALSE(RunInProgress());
}

// The end of a run in the main window opens every folder of its report,
// while the window is still locked, when the options ask for it and no
// preview follows to replace the report.
TEST_F(FrameRun, TheEndOfARunInTheWindowOpensTheReportsFoldersWhenAsked)
{
    const QString path = profile("Open");
    struct Case {
        bool option, previewAfter, opened;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", preview after " << c.previewAfter);
        Mode().Start = StartMode::MainWindow;
        Options().ExpandAllSubfoldersAfterCopyOperation = c.option;
        host.PreviewAfterRun = c.previewAfter;
        host.Calls.clear();
        EXPECT_EQ(RunCopyEngine({path}, false), 0);
        const qsizetype opened = host.Calls.indexOf(QStringLiteral("Report_AlleOrdnerAufklappen(1)"));
        EXPECT_EQ(opened >= 0, c.opened) << host.Calls.join(u'\n').toStdString();
        if (opened >= 0)
            EXPECT_LT(opened, host.Calls.lastIndexOf(QStringLiteral("EnableControls")));
    }
    Mode().Start = StartMode::CommandLineRun;
    Options().ExpandAllSubfoldersAfterCopyOperation = false;
    host.PreviewAfterRun = false;
}

// A host that is no main window (the command-line run's, the scheduler's)
// has no main-window part: a run in the window's mode leaves that part's
// steps undone and runs as it would otherwise.
TEST_F(FrameRun, AHostWithoutAMainWindowPartRunsWithoutIt)
{
    class WindowlessHost : public RecordingRunHost {
    public:
        MainWindowRunHost* MainWindowPart() override { return nullptr; }
    };
    WindowlessHost windowless;
    SetRunHostForm(&windowless);
    Mode().Start = StartMode::MainWindow;
    Options().ExpandAllSubfoldersAfterCopyOperation = true;
    EXPECT_EQ(RunCopyEngine({profile("Windowless")}, false), 0) << programLog().toStdString();
    Mode().Start = StartMode::CommandLineRun;
    Options().ExpandAllSubfoldersAfterCopyOperation = false;
    EXPECT_TRUE(QFile::exists(base + "/dst/a.txt"));
    EXPECT_TRUE(windowless.Calls.contains("Systray_Start_Icon_Animation"));
    EXPECT_TRUE(windowless.Calls.contains("RestoreCaption"));
    for (const char* step : {"Init_MainWindow", "DisableControls", "EnableControls", "Report_"})
        EXPECT_TRUE(windowless.Calls.filter(QLatin1String(step)).isEmpty()) << step;
}

} // namespace
