// The copy run's frame in-process, where a test double of the run host or of
// a step shows what the program alone cannot: which report mail the rules let
// go, the order of the profile's actions and their error counting, the unit
// of the folder pair's progress text, and a run that an unexpected failure
// ends.
#include "TestSupport.h"
#include "app/ErrorHandler.h"
#include "app/ProgramPaths.h"
#include "app/RunHost.h"
#include "app/RunMode.h"
#include "copyrun/CopyRun.h"
#include "copyrun/FolderPairPass.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunEnd.h"
#include "copyrun/RunHooks.h"
#include "copyrun/RunState.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"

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
    KVEmailVersenden(errors, kind); // no mail asked for
    EXPECT_TRUE(CurrentRun().ChangesMade);
    p.SendMail = true;
    p.SendEmailWhen = 1; // not for the command line
    KVEmailVersenden(errors, kind);
    EXPECT_TRUE(CurrentRun().ChangesMade);
    p.SendEmailWhen = 16;
    p.SendRule = 1; // only with errors: nothing is sent
    KVEmailVersenden(errors, kind);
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
        InitReportXFilesizeFormat();
        EXPECT_EQ(CurrentRunStatistics().PairSizeDivisor, c.divisor);
        EXPECT_TRUE(CurrentRunStatistics().PairTotalText.endsWith(QString::fromUtf8(c.unit)))
            << CurrentRunStatistics().PairTotalText.toStdString();
    }
    CurrentRunStatistics().FolderPairBytesTotal = 1048576;
    InitReportXFilesizeFormat();
    EXPECT_EQ(CurrentRunStatistics().PairTotalText, QLocale().toString(1.0, 'f', 2) + " MB");
}

// The actions of a profile through the hook: in the profile's order, only
// the enabled kinds, and a failed dial-up before the run ends the
// before-actions.
class ProfileActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentProfile() = ProfileRecord{};
        RunHooks().ProfileAction = [this](int kind, bool before, bool& go, qint32& errors) {
            calls << (before ? QStringLiteral("B") : QStringLiteral("A")) + QString::number(kind);
            if (failing.contains(kind)) {
                if (kind == 3)
                    go = false;
                ++errors; // the runner's own count
                return false;
            }
            return true;
        };
    }
    void TearDown() override
    {
        RunHooks() = CopyRunHooks{};
        CurrentProfile() = ProfileRecord{};
    }
    QStringList calls;
    QList<int> failing;
};

TEST_F(ProfileActions, RunInTheProfilesOrderAndCountTheirFailures)
{
    ProfileRecord& p = CurrentProfile();
    p.ExternalActivated = {QStringLiteral("10111"), QStringLiteral("11111")};
    p.ExternalNr = {QStringLiteral("53214"), QStringLiteral("12345")};
    bool go = true;
    qint32 errors = 0;
    RunProfileActions(true, go, errors);
    EXPECT_EQ(calls, QStringList({"B5", "B2", "B1", "B4"}));
    EXPECT_EQ(errors, 0);

    // A failing program stops the profile: the before-actions end there,
    // the after-actions all run.
    calls.clear();
    failing = {3, 4};
    p.ExternalActivated[0] = QStringLiteral("11111");
    RunProfileActions(true, go, errors);
    EXPECT_EQ(calls, QStringList({"B5", "B3"}));
    EXPECT_FALSE(go);
    EXPECT_EQ(errors, 2); // the runner's and the frame's
    calls.clear();
    errors = 0;
    RunProfileActions(false, go, errors);
    EXPECT_EQ(calls, QStringList({"A1", "A2", "A3", "A4", "A5"}));
    EXPECT_EQ(errors, 4); // programs and scripts: the runner's and the frame's
}

TEST_F(ProfileActions, AFailedDialUpSkipsTheRemainingBeforeActions)
{
    ProfileRecord& p = CurrentProfile();
    p.ExternalActivated = {QStringLiteral("11111"), QStringLiteral("11111")};
    p.ExternalNr = {QStringLiteral("12345"), QStringLiteral("12345")};
    failing = {1};
    bool go = true;
    qint32 errors = 0;
    RunProfileActions(true, go, errors);
    EXPECT_EQ(calls, QStringList({"B1"}));
    EXPECT_EQ(errors, 2);
}

TEST_F(ProfileActions, WithoutARunnerAProfileThatHoldsActionsGetsAnError)
{
    RunHooks().ProfileAction = nullptr;
    ProfileRecord& p = CurrentProfile();
    p.ExternalActivated = {QStringLiteral("11111"), QStringLiteral("11111")};
    p.ExternalNr = {QStringLiteral("12345"), QStringLiteral("12345")};
    bool go = true;
    qint32 errors = 0;
    RunProfileActions(true, go, errors);
    EXPECT_EQ(errors, 0); // nothing to run
    p.ProgramCount = 1;
    p.ProgramActive = {false, true};
    p.ProgramStartType = {0, 1}; // after the run
    RunProfileActions(true, go, errors);
    EXPECT_EQ(errors, 0);
    RunProfileActions(false, go, errors);
    EXPECT_EQ(errors, 1);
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
    QString profile(const QString& name)
    {
        const QString path = base + u'/' + name + ".v4p";
        WriteAll(path, Utf16Le(QStringLiteral("[General]\r\nCopyMode=0\r\n[SourceFolder]\r\nQ0=%1/src\r\n"
                                              "Q0Check=-1\r\nQ0QUK=0\r\n[DestFolder]\r\nZ0=%1/dst\r\nZ0Check=-1\r\n")
                                   .arg(base)));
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

TEST_F(FrameRun, AnUnexpectedFailureEndsTheRunAsAnErrorAndCleansUp)
{
    const QString first = profile("First");
    const QString second = profile("Second");
    RunHooks().BackupordnerExist = [](qint32&, bool&) { throw std::runtime_error("broken step"); };
    const long before = ErrorCount();
    EXPECT_GE(RunCopyEngine({first, second}, false), 1);
    EXPECT_EQ(ErrorCount(), before + 1);
    // The run ended at the failure: the second profile never started, and
    // the process is idle again.
    EXPECT_FALSE(programLog().contains("PROFIL: Second"));
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_TRUE(CurrentProfile().ProfileName.isEmpty());
    EXPECT_FALSE(RunInProgress());
}

TEST_F(FrameRun, AFailureReportedInsideAProfileIsOneOfItsErrors)
{
    const QString path = profile("Reported");
    // A step that reports its own failure to the central handler and goes on.
    RunHooks().BackupordnerExist = [](qint32&, bool&) {
        Fehlerbehandlung(QStringLiteral("Step"), QStringLiteral("Test"), 10,
                         AppError(AppErr::SubscriptOutOfRange, QStringLiteral("Test"), QStringLiteral("inner")));
    };
    EXPECT_EQ(RunCopyEngine({path}, false), 1);
    EXPECT_TRUE(QFile::exists(base + "/dst/a.txt"));
}

} // namespace
