// The processing of a copy preview as a whole: which profiles it takes,
// what a stop, a cancel, a lost profile file, the error limit and an
// unexpected failure leave, that nothing starts inside it but the resume of
// a pause, and how the window is given back and the after-run step follows.
#include "ProcessingRunFixture.h"

#include <stdexcept>

using namespace testing_support;

namespace {

class ProcessingRun : public ProcessingRunFixture {
protected:
    // Two previewed profiles of one pair each.
    void twoProfiles(const QString& more = {})
    {
        tree("a", {"1.txt"});
        tree("b", {"2.txt"});
        first = profile(QStringLiteral("First"), {{"a", "a-dst"}}, more);
        second = profile(QStringLiteral("Second"), {{"b", "b-dst"}}, more);
        preview({first, second});
        ASSERT_TRUE(ReportHoldsPreview());
        ASSERT_EQ(pairNodes().size(), 2);
    }
    static int profileChildren(int i)
    {
        const ReportModel& report = RunReport();
        return int(report.Children(report.Children(0).value(i)).size());
    }
    static bool balanced(const QStringList& calls)
    {
        return calls.filter(QStringLiteral("DisableControls")).size()
            == calls.filter(QStringLiteral("EnableControls")).size();
    }
    QString first, second;
};

TEST_F(ProcessingRun, EveryProfileOfTheReportIsProcessedOnce)
{
    twoProfiles();
    EXPECT_EQ(process(), 0) << programLog().toStdString();
    EXPECT_FALSE(ReportHoldsPreview());
    // Each pair was carried out in its own roots.
    EXPECT_EQ(ReadAll(path("a-dst/1.txt")), QByteArray("1.txt"));
    EXPECT_EQ(ReadAll(path("b-dst/2.txt")), QByteArray("2.txt"));
    EXPECT_EQ(history(first).size(), 1);
    EXPECT_EQ(history(second).size(), 1);
    EXPECT_EQ(logLines().filter(QStringLiteral("GESAMTSTATISTIK:")).size(), 1);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Profile: 2")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("'Kopiervorschau abarbeiten' wurde beendet.")));
    // The progress view of a processing, then the report view again.
    EXPECT_EQ(host.Calls.filter(QStringLiteral("Init_MainWindow(1,2)")).size(), 1);
    EXPECT_EQ(host.Calls.filter(QStringLiteral("Init_MainWindow")).last(), QStringLiteral("Init_MainWindow(2,0)"));
    EXPECT_TRUE(balanced(host.Calls));
    EXPECT_FALSE(RunInProgress());
    EXPECT_FALSE(ProcessingInProgress());
    // Processed once: a second start finds no preview to process.
    EXPECT_EQ(process(), 0);
    EXPECT_EQ(history(first).size(), 1);
}

TEST_F(ProcessingRun, AReportWithoutProfilesStartsNothingButTheAfterRunStep)
{
    StandInMainWindow window;
    MainWindowRuns runs(window);
    window.afterRun.Checked = true;
    window.afterRun.Code = 6;
    runs.Start_Abarbeiten();
    EXPECT_TRUE(window.Calls.filter(QStringLiteral("Init_MainWindow")).isEmpty());
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_FALSE(runs.LastRunHadErrors);
}

TEST_F(ProcessingRun, AProfileFileGoneBeforeProcessingIsOneErrorAndTheNextStillRuns)
{
    twoProfiles();
    QFile::remove(first);
    StandInMainWindow window;
    MainWindowRuns runs(window);
    runs.Start_Abarbeiten();
    EXPECT_TRUE(runs.LastRunHadErrors) << programLog().toStdString();
    EXPECT_TRUE(history(first).isEmpty());
    EXPECT_EQ(history(second).size(), 1);
    // Only a profile that was loaded counts as processed.
    EXPECT_TRUE(logLines().filter(QStringLiteral("GESAMTSTATISTIK:")).isEmpty());
}

TEST_F(ProcessingRun, AStopOrCancelEndsTheRunAfterTheCurrentProfilesEnd)
{
    struct Case {
        const char* what;
        int button;
        QString finalLine;
    };
    const QList<Case> cases = {
        {"stop the profile", RunButtonStopProfile, QStringLiteral("'Kopiervorschau abarbeiten' wurde beendet.")},
        {"cancel", RunButtonCancel, QStringLiteral("'Kopiervorschau abarbeiten' wurde vom Anwender abgebrochen.")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(Paths().ProgramLogFile);
        twoProfiles(QStringLiteral("[ExtPrg]\nP1File=/bin/touch\nP1Parameter=%1\nP1Activated=1\nP1StartType=1\n"
                                   "P1Operation=00100\n")
                        .arg(path(QStringLiteral("after-") + QString::number(k.button))));
        const int firstRuns = int(history(first).size());
        const int secondRuns = int(history(second).size());
        HookedWindow window;
        MainWindowRuns runs(window);
        // The after-run box is checked during the run, and the button
        // pressed while the first profile's pair is set up.
        window.OnInfo = [&](int index, const QString& text) {
            if (index == 3 && text == path("a")) {
                window.afterRun.Checked = true;
                window.afterRun.Code = 7;
                RunControlButton(k.button);
            }
        };
        runs.Start_Abarbeiten();
        // The first profile's end ran: its after-action and history line.
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("after-") + QString::number(k.button))));
        EXPECT_EQ(history(first).size(), firstRuns + 1);
        // The second profile was not processed and lost its children.
        EXPECT_EQ(history(second).size(), secondRuns);
        EXPECT_EQ(profileChildren(1), 0);
        EXPECT_TRUE(logLines().contains(k.finalLine)) << programLog().toStdString();
        // A stopped run carries out no after-run action.
        EXPECT_FALSE(window.afterRun.Checked);
        EXPECT_FALSE(window.lock.Locked());
        SetRunHostForm(&host); // the window ends with the case
    }
}

TEST_F(ProcessingRun, TheErrorLimitEndsTheRunAfterTheProfileThatReachedIt)
{
    Options().CancelOperationReachErrorCount = true;
    Options().CancelOperationReachErrorCountNumber = 1;
    twoProfiles();
    // The files to copy are gone before processing: each copy fails, one
    // error of its profile.
    QFile::remove(path("a/1.txt"));
    QFile::remove(path("b/2.txt"));
    EXPECT_GE(process(), 1);
    EXPECT_EQ(history(first).size(), 1) << programLog().toStdString();
    EXPECT_TRUE(history(second).isEmpty());
    // Not a stop: the remaining profiles keep their nodes.
    EXPECT_GT(profileChildren(1), 0);
}

TEST_F(ProcessingRun, AnUnexpectedFailureGivesTheWindowBackAndCountsAsAnError)
{
    twoProfiles();
    HookedWindow window;
    MainWindowRuns runs(window);
    // The failure comes while the first pair is set up, the window locked.
    window.OnInfo = [&](int index, const QString& text) {
        if (index == 3 && text == path("a")) {
            window.afterRun.Checked = true;
            throw std::runtime_error("unexpected");
        }
    };
    runs.Start_Abarbeiten();
    EXPECT_TRUE(runs.LastRunHadErrors);
    EXPECT_FALSE(window.lock.Locked());
    EXPECT_TRUE(balanced(window.Calls));
    EXPECT_FALSE(RunInProgress());
    EXPECT_FALSE(ProcessingInProgress());
    // No after-run action follows a failure.
    EXPECT_EQ(window.closeRequests, 0);
}

TEST_F(ProcessingRun, NothingStartsInsideTheRunButAPausedOneResumes)
{
    twoProfiles();
    HookedWindow window;
    MainWindowRuns runs(window);
    int inner = 0;
    int resumedTo = -1;
    window.OnInfo = [&](int index, const QString& text) {
        if (index != 3 || text != path("a") || inner++ > 0)
            return;
        // A second start, a copy run and a preview queued during the run.
        runs.Start_Abarbeiten();
        runs.Init_Kopiervorgang(false, false);
        // The panel paused the run; the command resumes it.
        RunState() = RunStatePaused;
        runs.Start_Abarbeiten();
        resumedTo = RunState();
    };
    runs.Start_Abarbeiten();
    EXPECT_EQ(resumedTo, RunStateRunning);
    EXPECT_EQ(window.Calls.filter(QStringLiteral("Init_MainWindow(1,2)")).size(), 1);
    EXPECT_EQ(window.Calls.filter(QStringLiteral("Init_MainWindow(1,0)")).size(), 0);
    EXPECT_EQ(history(first).size(), 1);
    EXPECT_EQ(history(second).size(), 1);
}

TEST_F(ProcessingRun, AfterTheRunComesTheActionTheFollowUpPreviewOrTheErrorBox)
{
    struct Case {
        const char* what;
        bool action;
        bool skipOnErrors;
        bool followUp;
        bool withError;
        int closes;
        bool previewed;
        int errorBoxes;
    };
    const QList<Case> cases = {
        {"the action", true, false, false, false, 1, false, 0},
        {"no action after errors", true, true, false, true, 0, false, 1},
        {"the follow-up preview", false, false, true, true, 0, true, 0},
        {"the error box", false, false, false, true, 0, false, 1},
    };
    Options().ShowMsgBoxErrors = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        twoProfiles();
        if (k.withError)
            QFile::remove(first);
        HookedWindow window;
        MainWindowRuns runs(window);
        int previews = 0;
        MainWindowRunCalls().StartPreview = [&](int source, bool&, bool, const CommandLineRequest*) {
            EXPECT_EQ(source, 2);
            ++previews;
            return 0L;
        };
        // The panel's boxes are set during the run: its start unchecks the
        // action.
        window.OnInfo = [&](int index, const QString& text) {
            if (index == 3 && text == path("b")) {
                window.afterRun.Checked = k.action;
                window.afterRun.Code = 6;
                window.afterRun.SkipOnErrors = k.skipOnErrors;
                window.afterRun.Preview = k.followUp;
            }
        };
        boxes.clear();
        runs.Start_Abarbeiten();
        MainWindowRunCalls().StartPreview = {};
        EXPECT_EQ(window.closeRequests, k.closes);
        EXPECT_EQ(previews > 0, k.previewed);
        EXPECT_EQ(int(boxes.size()), k.errorBoxes);
        EXPECT_EQ(runs.LastRunHadErrors, k.withError);
        SetRunHostForm(&host); // the window ends with the case
    }
}

} // namespace

namespace {

// "-ra": the preview of the command line's profiles is processed, and the
// after-run action the line names survives the processing's start.
TEST_F(ProcessingRun, TheCommandLinePreviewIsProcessedWithItsAfterRunAction)
{
    tree("a", {"1.txt"});
    first = profile(QStringLiteral("First"), {{"a", "a-dst"}});
    StandInMainWindow window;
    MainWindowRuns runs(window);
    CommandLineRequest& request = window.commandLine;
    request.Pending = true;
    request.RunPreviewAndProcess = true;
    request.EndAction = 6;
    request.Profiles = {first};
    runs.Init_KZ_Abarbeiten();
    EXPECT_EQ(ReadAll(path("a-dst/1.txt")), QByteArray("1.txt")) << programLog().toStdString();
    EXPECT_EQ(history(first).size(), 1);
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_FALSE(runs.LastRunHadErrors);
    EXPECT_FALSE(window.lock.Locked());
}

} // namespace
