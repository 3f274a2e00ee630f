// The scheduler engine on real temporary trees and the test clock: task runs
// through the real copy engine with their logs, run records, status and task
// keys; the early stops of a task run; the scheduler log; task mails; the
// tick with activation, cancelling and the after-run actions.
#include "GlobalStateScope.h"
#include "LocalServer.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "SchedulerTestSupport.h"
#include "TestSupport.h"
#include "TestTrees.h"
#include "WaitForEvents.h"

#include "copyrun/ProgressTimes.h"
#include "copyrun/RunHooks.h"
#include "engine/BlockCopy.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/CommandLineOptions.h"
#include "core/RunState.h"
#include "platform/MachineDataFolder.h"
#include "platform/NamedMutex.h"
#include "platform/SessionIdle.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/ServiceLinkKey.h"
#include "scheduler/ServiceLinkThread.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "system/MainInit.h"
#include "FakeSessionServices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using testing_support::FromUtf16Le;
using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// Date values count days, so 1.0 is one day and a minute is 60.0 / 86400.0; that is how the tests
// move the clock on. A time of day on its own is the fraction, so 10:30 is 10.5 / 24.0.
double Moment(int y, int mo, int d, int h, int mi, int s = 0)
{
    return ToDateValue(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Decodes the whole file in one go. The early-stop cases compare the status file they removed with
// an empty string, so an absent file has to read as empty here.
QString text(const QString& path) { return FromUtf16Le(ReadAll(path)); }

// googletest makes a new fixture object for each test, so the tree, the clock, the view and the
// engine are fresh every time. The program folders, options, mode and run state are global to the
// process, which is why SetUp puts them back to known values. A typical test writes profiles and
// task files, calls load(), replaces Start_Kopiervorgang if it wants no real copy, and starts the
// run through Task_START or through Timer_Activate and Timer1_Timer.
class SchedulerEngineTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and destroyed after them; the
    // engine, the view and the tree are gone by the time it ends.
    testing_support::GlobalStateScope state_;

    // The order matters: the folders come first because the later paths are read from Paths(), and
    // the clock, the options and the emptied folders are in place before the engine is
    // constructed.
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        // A fatal failure leaves SetUp at once. googletest then skips the test body but still
        // calls TearDown, which copes with an engine that was never made.
        ASSERT_TRUE(tree.isValid());
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = false;
        Options() = ProgramOptions();
        // Log lines are stamped in this format. The service link test takes the stamp apart with a
        // regular expression for two digits, two digits and four digits with slashes, so a change
        // here needs the same change there.
        Options().UserDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
        DefaultExclusionPeriod() = ExclusionPeriod();
        // The clock stands still until a test writes At, so start and end times can be compared
        // exactly. 10:00 lies inside the window from 08:00 to 10:30 that some tests use.
        clock.At = Moment(2026, 3, 4, 10, 0);
        SetClock(&clock);
        RunState() = RunStateRunning;
        // Tests search the logs, count lines in them and compare the status file as a whole, so
        // nothing that an earlier test wrote may remain.
        for (const QString& f : {Paths().SchedulerLogFile, Paths().ErrorLogFile, Paths().ServiceTaskStatusFile,
                                 Paths().SchedulerSettingsFile})
            QFile::remove(f);
        // Tests number their tasks from 1 and load what the folder holds. A 2.v4t left over from
        // another test would show up as a further row, could change which task is row 0 and could
        // be run by the tick.
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir().mkpath(Paths().ProfileFolder);
        // The locks live in the test's own tree, so one held elsewhere on the machine cannot
        // refuse an activation. Tests that hold or query a mutex have to pass this same folder.
        mutexes = tree.path() + QStringLiteral("/mutex");
        engine = std::make_unique<SchedulerEngine>(view);
        engine->MutexFolder = mutexes;
        // Records the request as "code/force" and does nothing to the machine, so code 4 with
        // force becomes "4/1". The result is whatever the test put in actionSucceeds, read at the
        // time of the call.
        engine->ExecuteShutdownAction = [this](int code, bool force) {
            actions << QStringLiteral("%1/%2").arg(code).arg(force ? 1 : 0);
            return actionSucceeds;
        };
        // Records a mail as name|errors|recipients|attachments|body, with "-" for an empty body.
        // The recipients are therefore section 2 when the string is split at the bar, which is the
        // part TaskMailsFollowTheSendRules reads.
        engine->SendMail = [this](const QString& name, int errors, const QString& body, const QString& to, bool,
                                  const QString& attachments) {
            mails << QStringLiteral("%1|%2|%3|%4|%5").arg(name).arg(errors).arg(to, attachments,
                                                                               body.isEmpty() ? "-" : "body");
            return true;
        };
        // RunHooks() is global, and this makes its calls reach the fixture's engine. A test that
        // runs another engine with the upkeep in play has to install that one's hooks in turn, as
        // the LateEngine test does.
        engine->InstallHooks();
    }

    void TearDown() override
    {
        // The engine goes first, while the clock is still installed and the view it was given
        // still exists.
        engine.reset();
        // The global clock pointer refers to a member of this fixture, so it has to be taken back
        // before the fixture is destroyed.
        SetClock(nullptr);
        RunState() = RunStateRunning;
    }

    // A profile copying tree/<name>/source into tree/<name>/target.
    void profile(const QString& name) { writeCopyProfile(Paths().ProfileFolder, tree.path(), name); }
    // Sees only that the target file is there, not when it was written. To prove a second copy, a
    // test has to remove the file before the second run.
    bool copied(const QString& name) const
    {
        return QFileInfo::exists(tree.path() + u'/' + name + QStringLiteral("/target/") + name + QStringLiteral(".txt"));
    }

    // Writes just the file, for example 1.v4t for number 1. The model does not know the new
    // contents until load() is called.
    void task(int number, const QString& body)
    {
        writeSettings(TaskFile::PathOf(number, Paths().TaskFolder), body);
    }
    // Reads the task files into the model anew. The case loops that rewrite task 1 call it after
    // each write, so that the row they check belongs to the current case.
    void load()
    {
        engine->Tasks.Init_Task_List(false, false);
    }
    // The index is the zero-based position in the model, not the task number. With task 1 named B
    // and task 2 named A, the tick runs A first, so only a test with a single task may take row 0
    // for task 1 without a thought. Fetch the row again after load() instead of keeping the
    // reference.
    TaskRow& row(int i) { return engine->Tasks.Model.Row(i); }
    QString taskKey(int number, const QString& key) const
    {
        return ProfileGetItemWide(QStringLiteral("Task"), key, QStringLiteral("<none>"),
                                  TaskFile::PathOf(number, Paths().TaskFolder));
    }
    // The log grows over the whole test. A loop that looks for a line of one case has to remove
    // the file before each case, or a line of an earlier case would satisfy the check.
    QString schedulerLog() const { return text(Paths().SchedulerLogFile); }

    QTemporaryDir tree;
    QString mutexes;
    TestClock clock;
    // The engine receives this view in its constructor, so the view is declared before it and
    // outlives it. It also records calls, rows and command states, which the tests read back.
    HeadlessSchedulerView view;
    std::unique_ptr<SchedulerEngine> engine;
    QStringList actions;
    QStringList mails;
    bool actionSucceeds = true;
};

// P0 and A0 belong together, as do P1 and A1: First is switched on and Second is switched off.
// Mode 9 makes the task due once after each activation.
const QString kTwoProfiles = QStringLiteral("[Task]\nName=Nightly\nActivated=1\nMode=9\n"
                                            "[Profiles]\nP0=First\nA0=1\nP1=Second\nA1=0\n");

// Runs the same task twice, once from the tick and once by hand, through the real copy. The second
// run shows which files collect entries, namely the run record and the task log, and which hold
// the last run alone.
TEST_F(SchedulerEngineTest, AScheduledAndAManualRunGoThroughTheCopyEngineAndLeaveTheirRecords)
{
    profile(QStringLiteral("First"));
    profile(QStringLiteral("Second"));
    task(1, kTwoProfiles);
    load();
    ASSERT_EQ(engine->Tasks.Model.Count(), 1);

    // Scheduled: activation, then the tick starts the mode-9 task.
    engine->Timer_Activate(false);
    ASSERT_EQ(engine->SchedulerActive, 1);
    // Taken before the tick. As the clock does not move during the run, this is also the exact
    // start and end time the engine records.
    const double firstStart = SchedulerNow();
    engine->Timer1_Timer();
    EXPECT_TRUE(copied(QStringLiteral("First")));
    EXPECT_FALSE(copied(QStringLiteral("Second"))) << "the deactivated profile ran";
    EXPECT_EQ(row(0).Aktivierung, QStringLiteral("1"));
    EXPECT_EQ(taskKey(1, QStringLiteral("LastCheckSoll")), QStringLiteral("1"));
    EXPECT_EQ(taskKey(1, QStringLiteral("LastCheck")), DateValueToE10Text(firstStart));

    // Manual, a minute later: only once scheduling is deactivated, as it
    // starts the tasks itself while it is active.
    QFile::remove(tree.path() + QStringLiteral("/First/target/First.txt"));
    // Set again before the second manual start as well, because Task_Start_Manual works on the
    // selected row.
    engine->SelectedRow = 0;
    engine->Task_Start_Manual();
    EXPECT_FALSE(copied(QStringLiteral("First"))) << "a manual run while scheduling is active";
    engine->Timer_Stop();
    // Sixty seconds out of the 86400 of a day, so that the two run records carry different times.
    clock.At += 60.0 / 86400.0;
    const double secondStart = SchedulerNow();
    engine->SelectedRow = 0;
    engine->Task_Start_Manual();
    EXPECT_TRUE(copied(QStringLiteral("First")));

    const QString folder = Paths().TaskFolder;
    // A record line holds start, end, error count, a flag for the service and a flag for a manual
    // start. Both runs end without errors in the same instant they began; only the last field
    // tells them apart, 0 from the tick and 1 by hand.
    const QString expected = QStringLiteral("%1,%1,0,0,0\r\n%2,%2,0,0,1\r\n")
                                 .arg(DateValueToE10Text(firstStart), DateValueToE10Text(secondStart));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("1.v4ts")), Utf16Le(expected));
    // Status 2 stands for a run without errors and 3 for one with errors. The comparison covers
    // the whole file, so the second run must have replaced the first entry and not added another.
    EXPECT_EQ(text(Paths().ServiceTaskStatusFile), QStringLiteral("[1.v4t]\r\nStatus=2\r\n"));
    EXPECT_EQ(taskKey(1, QStringLiteral("LastRunTime")), QStringLiteral("0:00:00"));

    const QString log = schedulerLog();
    // The two texts do not contain each other: "manuell" stands between the name and the verb, so
    // a manual start cannot satisfy the check for a scheduled one.
    EXPECT_TRUE(log.contains(QStringLiteral("Task 'Nightly' gestartet"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Task 'Nightly' manuell gestartet")));
    const QString taskLog = text(folder + QStringLiteral("1.txt"));
    EXPECT_TRUE(taskLog.contains(QStringLiteral("Task 'Nightly' gestartet")));
    EXPECT_TRUE(taskLog.contains(QStringLiteral("Task 'Nightly' manuell gestartet")));
    EXPECT_TRUE(taskLog.contains(QStringLiteral("PROFIL: First")));
    const QString last = text(folder + QStringLiteral("1last.txt"));
    EXPECT_FALSE(last.contains(QStringLiteral("Task 'Nightly' gestartet"))) << "the last-run log holds one run";
    EXPECT_TRUE(last.contains(QStringLiteral("manuell gestartet")));
    // Everything the run changed is back.
    EXPECT_FALSE(engine->TaskRunning);
    EXPECT_TRUE(engine->CurrentTaskName.isEmpty());
    EXPECT_FALSE(view.ProgressPanelShown);
    EXPECT_FALSE(view.Commands.value(SchedulerCommandCancel));
    EXPECT_FALSE(engine->TaskRunning);
    EXPECT_EQ(view.StatusLeft, QStringLiteral(" "));
}

// Drives Task_START straight into each of its ways out and checks what is left behind. The first
// three cases stop before the run begins, so they leave neither a record nor a status; the last
// one fails inside the copy and therefore leaves both.
TEST_F(SchedulerEngineTest, EachEarlyStopHasExactlyItsEffects)
{
    profile(QStringLiteral("First"));
    struct Case {
        const char* name;
        QString extra;           // more [Task] keys
        bool deleteFile;
        bool failMidRun;
        const char* line;        // the line the stop logs
        bool record;             // a run record is written
        int status;              // the row's status afterwards
        QString serviceStatus;   // the status file afterwards
    };
    const Case cases[] = {
        {"task file gone", {}, true, false, "kann nicht gestartet werden, da die Task-Datei", false, 0, {}},
        {"confirmation not answered", QStringLiteral("ConfirmTaskstart=1\n"), false, false,
         "wurde gestoppt, da er vom Anwender nicht bestätigt wurde.", false, 0, {}},
        {"required folder missing", QStringLiteral("TaskStartFolderExist=1\nTaskStartFolderExistPath=/nonexistent/x\n"),
         false, false, "nicht gestartet, da der Ordner '/nonexistent/x' nicht erreichbar ist.", false, 0, {}},
        {"failure mid-run", {}, false, true, "Task 'T' gestartet", true, 3,
         QStringLiteral("[1.v4t]\r\nStatus=3\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log, status file and run record are removed for each case, because a leftover from the
        // case before would hide a missing line or fake a record.
        QFile::remove(Paths().SchedulerLogFile);
        QFile::remove(Paths().ServiceTaskStatusFile);
        QFile::remove(Paths().TaskFolder + QStringLiteral("1.v4ts"));
        task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n") + c.extra
                    + QStringLiteral("[Profiles]\nP0=First\nA0=1\n"));
        load();
        // Deleted only after load(), so the row is still in the model when Task_START finds that
        // its file has gone.
        if (c.deleteFile)
            QFile::remove(TaskFile::PathOf(1, Paths().TaskFolder));
        // Takes the place of the copy. In the last case it throws, and the engine has to turn that
        // into one error, a record and status 3 instead of letting the exception out of
        // Task_START.
        engine->Start_Kopiervorgang = [&c](CStringCollection&, bool) -> long {
            if (c.failMidRun)
                throw std::runtime_error("disk gone");
            return 0;
        };
        engine->Task_START(0, false);
        EXPECT_TRUE(schedulerLog().contains(QString::fromUtf8(c.line))) << schedulerLog().toStdString();
        EXPECT_EQ(QFileInfo::exists(Paths().TaskFolder + QStringLiteral("1.v4ts")), c.record);
        EXPECT_EQ(row(0).status, c.status);
        EXPECT_EQ(text(Paths().ServiceTaskStatusFile), c.serviceStatus);
        // Holds for all cases: whichever way the start ends, the running flag, the current name
        // and log file, the cancel command and the progress panel must be back at rest, or the
        // next start would meet the state of this one.
        EXPECT_FALSE(engine->TaskRunning);
        EXPECT_TRUE(engine->CurrentTaskName.isEmpty());
        EXPECT_TRUE(engine->CurrentTaskLogFile.isEmpty());
        EXPECT_FALSE(view.Commands.value(SchedulerCommandCancel, false));
        EXPECT_FALSE(view.ProgressPanelShown);
        // One error, not the service, not by hand.
        if (c.failMidRun)
            EXPECT_TRUE(ReadAll(Paths().TaskFolder + QStringLiteral("1.v4ts")).contains(Utf16Le(",1,0,0\r\n")));
        // This test does not let the view show boxes, so the question stays unanswered and counts
        // as a refusal by the user. The row is marked as cancelled, and since nothing was started
        // its last start stays empty.
        if (QByteArray(c.name) == "confirmation not answered") {
            EXPECT_EQ(row(0).CancelByUser, 1);
            EXPECT_EQ(row(0).TaskZeiteinstellungenGeaendert, 1);
            EXPECT_TRUE(row(0).COL_LastStart.isEmpty());
        }
        // With the file gone the start ends so early that not even the time of the last check is
        // set.
        if (QByteArray(c.name) == "task file gone")
            EXPECT_EQ(row(0).LastCheck, 0.0);
    }
}

// Covers the three outcomes for an entry: found, missing, and outside the profile folder. The last
// two are logged and counted as errors, but they do not keep the valid entry from being run.
TEST_F(SchedulerEngineTest, AProfileEntryIsResolvedAsOnTheCommandLineAndAMissingOneIsAnError)
{
    profile(QStringLiteral("First"));
    // "first" finds First; "../outside" lies outside the profile folder; "Gone" is missing.
    WriteAll(Paths().DataFolder + QStringLiteral("/outside.v4p"), QByteArray());
    task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n[Profiles]\nP0=first\nA0=1\nP1=Gone\nA1=1\n"
                           "P2=../outside\nA2=1\n"));
    load();
    QStringList handed;
    // Collects what the engine hands to the copy. CStringCollection counts from 1, so the loop
    // runs from 1 up to and including Count().
    engine->Start_Kopiervorgang = [&handed](CStringCollection& list, bool) -> long {
        for (int i = 1; i <= list.Count(); ++i)
            handed << list.Item(i);
        return 0;
    };
    engine->Task_START(0, true);
    // The task says "first" but the path ends in First.v4p, so the name on disk is what gets
    // passed on. The two bad entries are not in the list at all.
    EXPECT_EQ(handed, QStringList{Paths().ProfileFolder + QStringLiteral("First.v4p")});
    const QString log = schedulerLog();
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: Das Profil '") + Paths().ProfileFolder
                             + QStringLiteral("Gone.v4p' konnte nicht gefunden werden.")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("muss sich in dem Profil-Ordner")));
    // The replaced copy reports 0 errors, so both errors come from resolving the entries. That
    // gives status 3 and a record ending in 2 errors, no service, started by hand.
    EXPECT_EQ(row(0).status, 3) << "two entries failed";
    EXPECT_TRUE(ReadAll(Paths().TaskFolder + QStringLiteral("1.v4ts")).contains(Utf16Le(",2,0,1\r\n")));
}

TEST_F(SchedulerEngineTest, TheLiveLogKeepsItsCapAndTheLogIsTrimmedOncePerDay)
{
    struct Case {
        bool limit;
        int max;
        int lines;
        int rows;
    };
    // With a cap of 3 and five lines, "0" and "1" drop out and "2" to "4" stay. With the limit
    // switched off the same cap is ignored and all five stay. The last case goes just one line
    // over a cap of 500.
    for (const Case& c : {Case{true, 3, 5, 3}, Case{false, 3, 5, 5}, Case{true, 500, 501, 500}}) {
        view.LogRows.clear();
        Options().Scheduler.LogLimitLineCount = c.limit;
        Options().Scheduler.LogMaxLineCount = qint16(c.max);
        for (int i = 0; i < c.lines; ++i)
            engine->LogSchedulerLine(QString::number(i));
        ASSERT_EQ(view.LogRows.size(), c.rows);
        // The newest line is the last row, so it is the old end of the log that gets cut.
        EXPECT_EQ(view.LogRows.last().Text, QString::number(c.lines - 1));
    }
    view.LogRows.clear();
    // The last argument marks the line as an error, which puts "FEHLER: " before the text and
    // colours the row red.
    engine->LogSchedulerLine(QStringLiteral("bad"), 0, false, true);
    // "%=" is a short form that the log writes out as a rule of fifty equals signs.
    engine->LogSchedulerLine(QStringLiteral("%="));
    EXPECT_EQ(view.LogRows[0].Text, QStringLiteral("FEHLER: bad"));
    EXPECT_EQ(view.LogRows[0].Color, RgbColor(0xFF0000));
    EXPECT_EQ(view.LogRows[1].Text, QString(50, u'='));

    // Trimming: the first task start of a day trims, the second does not.
    Options().Scheduler.RemoveOldLogEntries = true;
    Options().Scheduler.RemoveOldLogEntriesDays = 30;
    // Two calls on the same day leave one trimming line. After the clock has gone on by a day the
    // third call trims again, and the first line is still there because entries may be up to 30
    // days old, which makes two.
    engine->Cut_Scheduler_Log();
    engine->Cut_Scheduler_Log();
    EXPECT_EQ(schedulerLog().count(QStringLiteral("Entferne Protokolleinträge")), 1);
    clock.At += 1;
    engine->Cut_Scheduler_Log();
    EXPECT_EQ(schedulerLog().count(QStringLiteral("Entferne Protokolleinträge")), 2);
}

// Points the engine at a folder that does not exist and logs a run directly, without a task or a
// start. The call has to return normally and name the file it could not write, which is the task's
// file name with an s added: 4.v4t becomes 4.v4ts.
TEST_F(SchedulerEngineTest, ARunRecordThatCannotBeWrittenIsNamedInTheErrorLog)
{
    engine->Tasks.TaskFolder = tree.path() + QStringLiteral("/missing/");
    engine->Task_Log_Run(QStringLiteral("4.v4t"), clock.At, clock.At, 0, false);
    EXPECT_TRUE(text(Paths().ErrorLogFile)
                    .contains(QStringLiteral("Beim Schreibzugriff auf die Datei '") + tree.path()
                              + QStringLiteral("/missing/4.v4ts' trat ein Fehler auf:")))
        << text(Paths().ErrorLogFile).toStdString();
}

// Calls Send_Task_Email without any run, so the test itself sets what a run would have left: the
// running task, the error count and the flag for changes.
TEST_F(SchedulerEngineTest, TaskMailsFollowTheSendRules)
{
    Options().SMTPserver = QStringLiteral("127.0.0.1");
    Options().MailSender = QStringLiteral("scheduler@example.org");
    struct Case {
        // As the cases show, 0 sends even without errors or changes, 1 needs errors, 3 needs both
        // errors and changes, while 2 and 4 send on changes without errors. Rule 5 goes with the
        // program's own mail: on changes only the program's addresses are used, and without
        // changes the task's address comes first and the program's follows.
        int rule;
        long errors;
        bool changes;
        bool programMail;   // "SendMail" with "MailAddresses"
        QString to;         // empty: no mail
    };
    const QString own = QStringLiteral("own@example.org");
    const QString program = QStringLiteral("all@example.org");
    const Case cases[] = {
        {0, 0, false, false, own},
        {1, 0, false, false, {}},
        {1, 2, false, false, own},
        {2, 0, true, false, own},
        {2, 0, false, false, {}},
        {3, 1, false, false, {}},
        {3, 1, true, false, own},
        {4, 0, true, false, own},
        {4, 0, false, false, {}},
        {5, 0, true, true, program},
        {5, 0, false, true, own + u',' + program},
    };
    task(1, QStringLiteral("[Task]\nName=T\n[Email]\nSendEmails=1\nEmailAddresses=own@example.org\nEmailSendLogType=1\n"));
    load();
    // Names the task whose mail settings apply. It is normally set by a start, and none happens
    // here.
    engine->m_RunningTaskNode = QStringLiteral("1.v4t");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " errors " << c.errors << " changes " << c.changes);
        mails.clear();
        // Written straight into the loaded row, so the task file need not be rewritten and loaded
        // for each rule.
        row(0).EmailVersendenRule = c.rule;
        Options().SendMail = c.programMail;
        Options().MailAddresses = c.programMail ? program : QString();
        RunHadChanges() = c.changes;
        engine->Send_Task_Email(c.errors, true);
        if (c.to.isEmpty()) {
            EXPECT_TRUE(mails.isEmpty());
        } else {
            ASSERT_EQ(mails.size(), 1);
            EXPECT_EQ(mails[0].section(u'|', 2, 2), c.to);
        }
        // The flag is global, and the call clears it whether or not a mail went out. Otherwise the
        // changes of one task would count for the next one.
        EXPECT_FALSE(RunHadChanges());
    }
    // Per profile: the task's own call sends nothing and keeps the flag.
    row(0).EmailProProfilVersenden = 1;
    // Rule 0 sends in any case, so an empty list here can only come from the switch for mails per
    // profile.
    row(0).EmailVersendenRule = 0;
    mails.clear();
    RunHadChanges() = true;
    engine->Send_Task_Email(0, true);
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(RunHadChanges());
    // Without a server: text 1381, no mail.
    row(0).EmailProProfilVersenden = 0;
    Options().SMTPserver.clear();
    engine->Send_Task_Email(0, true);
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(schedulerLog().contains(QStringLiteral("Es konnte keine E-Mail gesendet werden")));
}

// Both tasks are due in the same tick. B has the lower number and A the earlier name, so the order
// of the runs shows which of the two the tick follows.
TEST_F(SchedulerEngineTest, TheTickRunsDueTasksInGridOrderAndNeverTwiceAtOnce)
{
    task(1, QStringLiteral("[Task]\nName=B\nActivated=1\nMode=9\n"));
    task(2, QStringLiteral("[Task]\nName=A\nActivated=1\nMode=9\n"));
    load();
    QStringList ran;
    int nested = 0;
    engine->Start_Kopiervorgang = [&](CStringCollection&, bool) -> long {
        // The name is valid only while the run lasts, so it is noted from inside the copy.
        ran << engine->CurrentTaskName;
        // A tick arriving during the run returns at once.
        const int before = ran.size();
        // Calls the tick from within a run, as a timer could while the copy handles events. Were
        // it not turned away, it would start a task inside another one; such a start would add to
        // ran and so make nested greater than 0.
        engine->Timer1_Timer();
        nested += ran.size() - before;
        return 0;
    };
    engine->Timer_Activate(false);
    engine->Timer1_Timer();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(nested, 0);
    engine->Timer1_Timer();
    EXPECT_EQ(ran.size(), 2) << "mode 9 runs once per activation";
}

// The copy itself sets the run state here, as if the user had pressed cancel or stop during it.
// The engine reads that state after the copy returns and decides whether scheduling goes on.
TEST_F(SchedulerEngineTest, CancellingDeactivatesAndStoppingTheProfileDoesNot)
{
    struct Case {
        int runState;
        quint8 activeAfter;
    };
    for (const Case& c : {Case{RunStateCancelledByUser, 0}, Case{RunStateStopProfile, 1}}) {
        SCOPED_TRACE(c.runState);
        task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n"));
        load();
        engine->Start_Kopiervorgang = [&c](CStringCollection&, bool) -> long {
            RunState() = c.runState;
            return 0;
        };
        engine->Timer_Activate(false);
        engine->Timer1_Timer();
        EXPECT_EQ(engine->SchedulerActive, c.activeAfter);
        // In the second case scheduling is still active. It has to be stopped, since the start
        // mutex is held until then and the next activation would be refused.
        if (engine->SchedulerActive)
            engine->Timer_Stop();
        // The state is global and outlasts the run; the next case has to begin with a running
        // state.
        RunState() = RunStateRunning;
    }
}

// An end action can come from the view's panel or from the task's own keys. Codes 1, 2 and 4 go to
// ExecuteShutdownAction, while code 6 closes the program through PostClose() and so leaves the
// list of actions empty.
TEST_F(SchedulerEngineTest, TheEndActionsRunThroughTheSystemAfterATaskRan)
{
    struct Case {
        const char* name;
        QString taskKeys;
        bool panel;
        int panelCode;
        bool succeeds;
        QStringList actions;
        // Scheduling stays on after the panel's standby and its close, but goes off after the
        // panel's shutdown and after both of the task's end actions. The failed shutdown shows
        // that it is off even when the system refuses.
        quint8 activeAfter;
        bool closed;
    };
    const Case cases[] = {
        {"panel standby", {}, true, 4, true, {QStringLiteral("4/1")}, 1, false},
        {"panel shutdown fails", {}, true, 1, false, {QStringLiteral("1/1")}, 0, false},
        {"panel closes", {}, true, 6, true, {}, 1, true},
        {"task restart", QStringLiteral("TaskEndAction=1\nTaskEndActionType=2\n"), false, 0, true,
         {QStringLiteral("2/0")}, 0, false},
        {"task closes", QStringLiteral("TaskEndAction=1\nTaskEndActionType=6\n"), false, 0, true, {}, 0, true},
        {"nothing", {}, false, 0, true, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        view.Calls.clear();
        task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n") + c.taskKeys);
        load();
        engine->Start_Kopiervorgang = [](CStringCollection&, bool) -> long { return 0; };
        view.AfterRunChecked = c.panel;
        view.AfterRunAction = c.panelCode;
        // Force is on in every case. The panel's action passes it on, "4/1", whereas the action
        // from the task's keys does not, "2/0".
        view.AfterRunForce = true;
        actionSucceeds = c.succeeds;
        engine->Timer_Activate(false);
        engine->Timer1_Timer();
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(engine->SchedulerActive, c.activeAfter);
        EXPECT_EQ(view.Calls.contains(QStringLiteral("PostClose()")), c.closed);
        if (engine->SchedulerActive)
            engine->Timer_Stop();
    }
}

// Two locks stand in the way of activation: one for another scheduler process and one for the
// scheduler service. Each refusal has its own text, and the argument decides whether it goes to a
// box or to the log.
TEST_F(SchedulerEngineTest, ActivationIsRefusedWhileEitherMutexIsHeld)
{
    struct Case {
        QString mutex;
        bool messageBox;
        const char* text;
    };
    const Case cases[] = {
        {kSchedulerStartMutex, false, "solange ein anderer Prozess des Schedulers aktiv ist!"},
        {kSchedulerStartMutex, true, "solange ein anderer Prozess des Schedulers aktiv ist!"},
        {kSchedulerServiceMutex, false, "solange er noch als Dienst (systemd-Benutzerunit) läuft."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mutex.toStdString());
        // Lives for one pass of the loop and lets go of the lock at its end, so all locks are free
        // again when the loop is done.
        NamedMutex other;
        ASSERT_TRUE(other.Acquire(mutexes, c.mutex, NamedMutex::Kind::Exclusive));
        view.Calls.clear();
        QFile::remove(Paths().SchedulerLogFile);
        engine->Timer_Activate(c.messageBox);
        EXPECT_EQ(engine->SchedulerActive, 0);
        // A refusal with a box is found among the calls the view recorded, one without it in the
        // scheduler log.
        const QString shown = c.messageBox ? view.Calls.join(u'\n') : schedulerLog();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.text))) << shown.toStdString();
    }
    // Free again: activation works, and a second one in this process is refused.
    engine->Timer_Activate(false);
    EXPECT_EQ(engine->SchedulerActive, 1);
    EXPECT_TRUE(NamedMutex::IsHeldByAnyone(mutexes, kSchedulerStartMutex));
    // The engine's own lock refuses this second call too. The last case removed the log before it
    // ran and has a different text, so the line looked for below can only come from this call.
    engine->Timer_Activate(false);
    EXPECT_TRUE(schedulerLog().contains(QStringLiteral("solange ein anderer Prozess")));
    engine->Timer_Stop();
    EXPECT_FALSE(NamedMutex::IsHeldByAnyone(mutexes, kSchedulerStartMutex));
}

// Times in the task file are fractions of a day, 8 / 24.0 for 08:00 and 10.5 / 24.0 for 10:30. The
// start at 10:29:59 is still allowed; two seconds later the window has closed while the copy has
// yet to begin.
TEST_F(SchedulerEngineTest, ARunStopsWhenItsStartWindowCloses)
{
    profile(QStringLiteral("First"));
    // The window 08:00 to 10:30 with the stop flag; the run starts at 10:29:59.
    task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n[Profiles]\nP0=First\nA0=1\n"
                           "[ExclusionPeriod]\nActivated=1\nType=0\nStopTask=1\nTimeStart=%1\nTimeEnd=%2\n")
                .arg(DateValueToE10Text(8 / 24.0), DateValueToE10Text(10.5 / 24.0)));
    load();
    clock.At = Moment(2026, 3, 4, 10, 29, 59);
    // A copy of the engine's real function, taken before it is replaced, so the replacement can
    // pass the run on to it after the window has closed.
    const auto real = engine->Start_Kopiervorgang;
    int stateAtEnd = -1;
    int reasonAtEnd = -1;
    engine->Start_Kopiervorgang = [&](CStringCollection& list, bool chain) -> long {
        // The window closes while the run goes on; the engine's upkeep sees it.
        clock.At = Moment(2026, 3, 4, 10, 30, 1);
        // The upkeep finds the window closed, sets the run state to cancelled and notes 4 as the
        // reason. The real copy below is then entered with a run that is already cancelled, and
        // writes the line for the profile.
        RunHooks().CheckAndRefresh_Scheduler();
        stateAtEnd = RunState();
        reasonAtEnd = RunCancelReason();
        return real(list, chain);
    };
    engine->Task_START(0, false);
    EXPECT_EQ(stateAtEnd, RunStateCancelledByUser);
    EXPECT_EQ(reasonAtEnd, 4);
    EXPECT_TRUE(schedulerLog().contains(QStringLiteral("FEHLER: Das Profil '")))
        << schedulerLog().toStdString();
    EXPECT_TRUE(schedulerLog().contains(QStringLiteral("außerhalb des festgelegten Zeitfensters befindet.")));
    // The task's window is in force for the run, whatever the due test checked last.
    EXPECT_TRUE(RunHooks().InAusschlusszeit());
}

} // namespace

namespace {

// Asks to close from inside the copy. The request is refused for the moment but cancels the run,
// and the Unloaded signal follows once the run has ended, so the caller must not expect the engine
// to be closed when Form_QueryUnload returns.
TEST_F(SchedulerEngineTest, ACloseDuringARunCancelsTheTaskAndWaitsForIt)
{
    task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n"));
    load();
    bool mayCloseDuringRun = true;
    int stateAfterRequest = -1;
    engine->Start_Kopiervorgang = [&](CStringCollection&, bool) -> long {
        mayCloseDuringRun = engine->Form_QueryUnload(0);
        stateAfterRequest = RunState();
        EXPECT_FALSE(engine->Closed) << "the close waits for the run";
        return 0;
    };
    bool unloaded = false;
    QObject::connect(engine.get(), &SchedulerEngine::Unloaded, [&] { unloaded = true; });
    engine->Timer_Activate(false);
    engine->Timer1_Timer();
    EXPECT_FALSE(mayCloseDuringRun);
    EXPECT_EQ(stateAfterRequest, RunStateCancelledByUser);
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(engine->SchedulerActive, 0);
    // Scheduling is off after the close, yet the file keeps 1 because it was on when the close was
    // asked for. A start with SchedulerActivateOption=2 goes by this value.
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("SchedulerActivateLast"), QString(),
                                 Paths().SchedulerSettingsFile),
              QStringLiteral("1"));
    // Being cancelled is not an error: the copy reported 0, so the status is 2 and not 3.
    EXPECT_EQ(row(0).status, 2);
}

} // namespace

namespace {

// The limits are 900 and 30000 milliseconds, both included. A value outside is ignored, not moved
// to the nearest limit: 899 leaves 1950 as it is, 30001 leaves the 900 set before, and 0 leaves
// 30000. The cases build on each other, so their order counts.
TEST_F(SchedulerEngineTest, TheTickIntervalTakesOnlyValuesWithinItsBounds)
{
    struct Case {
        int setting;
        int interval;
    };
    engine->Timer1.setInterval(1950);
    for (const Case& c : {Case{899, 1950}, Case{900, 900}, Case{30001, 900}, Case{30000, 30000}, Case{0, 30000}}) {
        Options().Scheduler.TimerIntervallMS = c.setting;
        engine->Timer_SetInterval();
        EXPECT_EQ(engine->Timer1.interval(), c.interval) << c.setting;
    }
}

// Option 0 leaves scheduling off, 1 turns it on, and 2 turns it on if it was on last time. The
// command line request turns it on whatever the option says.
TEST_F(SchedulerEngineTest, TheStartActivatesByTheCommandLineOrTheOptions)
{
    struct Case {
        bool a, ws;
        const char* option;
        const char* last;
        quint8 active;
        // The log-on flag survives only together with the request to activate. When the option
        // alone turns scheduling on, as in the fifth case, the flag is cleared all the same.
        bool logOnAfter;
    };
    const Case cases[] = {
        {true, false, "0", "0", 1, false}, {true, true, "0", "0", 1, true},  {false, true, "0", "0", 0, false},
        {false, false, "1", "0", 1, false}, {false, true, "2", "1", 1, false}, {false, false, "2", "0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << c.ws << c.option << c.last);
        writeSettings(Paths().SchedulerSettingsFile,
                      QStringLiteral("[Options]\nSchedulerActivateLast=%1\nSchedulerActivateOption=%2\n")
                          .arg(QString::fromUtf8(c.last), QString::fromUtf8(c.option)));
        CommandLine().ActivateScheduling = c.a;
        CommandLine().StartedAtLogon = c.ws;
        engine->Init_TimerStart();
        EXPECT_EQ(engine->SchedulerActive, c.active);
        EXPECT_EQ(CommandLine().StartedAtLogon, c.logOnAfter);
        EXPECT_EQ(engine->Due.LogOnStart, c.logOnAfter);
        EXPECT_FALSE(CommandLine().ActivateScheduling) << "the request is used once";
        // The lock of this activation would refuse the one in the next case.
        if (engine->SchedulerActive)
            engine->Timer_Stop();
    }
    // The command line is global, so it goes back to its defaults and no later start in this
    // process sees these flags.
    CommandLine() = CommandLineOptions();
}

// A run with mode 5 leaves the name of its log in the settings file if it had errors, and the next
// start shows that log. Both tasks fail here, but the entry names the log of task 1.
TEST_F(SchedulerEngineTest, TheLogOfAFailedWindowsEndRunOpensAtTheNextStartOnce)
{
    Options().Scheduler.ShowErrorLog = true;
    task(1, QStringLiteral("[Task]\nName=End\nActivated=1\nMode=5\n"));
    task(2, QStringLiteral("[Task]\nName=End2\nActivated=1\nMode=5\n"));
    load();
    engine->Start_Kopiervorgang = [](CStringCollection&, bool) -> long { return 2; };
    engine->Task_START(0, false);
    engine->Task_START(1, false);
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("ShowLogAtStart"), QString(),
                                 Paths().SchedulerSettingsFile),
              QStringLiteral("1.txt"))
        << "only the first such run of the process records its log";
    // The next start opens it, and the one after does not.
    for (int start = 0; start < 2; ++start) {
        // Each pass acts as a program start of its own, with a new view and engine that share only
        // the files on disk with the one before. The first opens the log and uses up the entry, so
        // the second finds nothing to show.
        HeadlessSchedulerView next;
        SchedulerEngine later(next);
        later.MutexFolder = mutexes;
        later.Init_TimerStart();
        EXPECT_EQ(next.Calls.filter(QStringLiteral("OpenLog(")).size(), start == 0 ? 1 : 0);
    }
}

// The option is read from the settings file on each call: 1 writes the desktop entry, 0 removes
// it, and removing an entry that is not there does no harm.
TEST_F(SchedulerEngineTest, TheAutostartEntryStartsTheSchedulerActivatedAtLogOn)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Sends the entry into a temporary folder, so the autostart folder of whoever runs the tests
    // is left alone.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entry = config.path() + QStringLiteral("/autostart/Dorader 4 Scheduler Winstart.desktop");
    writeSettings(Paths().SchedulerSettingsFile, QStringLiteral("[Options]\nStartAtLogin=1\n"));
    engine->Setup_Scheduler_Autostart();
    const QString written = QString::fromUtf8(ReadAll(entry));
    // The start at log-on finds the data folder in use.
    EXPECT_TRUE(written.contains(QStringLiteral("\nExec=env \"DORADER_DATA=") + MachineDataFolderFromEnvironment() +
                                 QStringLiteral("\" \"") + Paths().AppFullPath + QStringLiteral("\" -S -a -ws\n")))
        << written.toStdString();
    writeSettings(Paths().SchedulerSettingsFile, QStringLiteral("[Options]\nStartAtLogin=0\n"));
    engine->Setup_Scheduler_Autostart();
    EXPECT_FALSE(QFileInfo::exists(entry));
    engine->Setup_Scheduler_Autostart();
    EXPECT_FALSE(QFileInfo::exists(entry));
    // qgetenv gives an empty array both for a variable that is not set and for an empty one, so
    // either ends up as not set.
    if (saved.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace

namespace {

TEST_F(SchedulerEngineTest, TheConfirmationBoxStartsOrStopsTheTask)
{
    // Without this the view shows no box when there is no screen, and the question would count as
    // not answered.
    view.ShowBoxesWithoutScreen = true;
    task(1, QStringLiteral("[Task]\nName=Backup\nActivated=1\nMode=9\nConfirmTaskstart=1\nConfirmTaskstartWaittime=0\n"));
    load();
    // Counts over both cases, which is why the expected number is 1 each time: OK starts the first
    // run, and Cancel must not add a second.
    int runs = 0;
    engine->Start_Kopiervorgang = [&runs](CStringCollection&, bool) -> long {
        ++runs;
        return 0;
    };
    struct Case {
        bool dark;
        QMessageBox::StandardButton answer;
        int runs;
        const char* line;
    };
    const Case cases[] = {
        {false, QMessageBox::Ok, 1, "Task 'Backup' gestartet"},
        {true, QMessageBox::Cancel, 1, "Der Start des Tasks 'Backup' wurde vom Anwender gestoppt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark);
        CurrentLogOptions().ThemeDarkMode = c.dark;
        QString question;
        // Has to be arranged before the start, because Task_START does not return until the box
        // has been answered. The click happens while the box is open.
        testing_support::WhenModal<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            testing_support::SaveScreenshot(box, c.dark ? QStringLiteral("scheduler_confirm_task_dark")
                                                        : QStringLiteral("scheduler_confirm_task_light"));
            QTest::mouseClick(box->button(c.answer), Qt::LeftButton);
        });
        // Started directly and not by the tick, so the rule that mode 9 runs once per activation
        // does not stand in the way of the second case.
        engine->Task_START(0, false);
        EXPECT_EQ(question, QStringLiteral("Soll der Task 'Backup' jetzt gestartet werden?"));
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(schedulerLog().contains(QString::fromUtf8(c.line))) << schedulerLog().toStdString();
        EXPECT_EQ(row(0).CancelByUser, c.answer == QMessageBox::Cancel ? 1 : 0);
    }
    CurrentLogOptions().ThemeDarkMode = false;
}

} // namespace

namespace {

// Sends through the real sender to a small SMTP server started for the test, which stores each
// mail as a JSON file. No run takes place; the test sets the running task and the path of its last
// log by hand.
TEST_F(SchedulerEngineTest, ATaskMailReachesTheServerWithTheLogAsTextOrAttachedBeyondOneMebibyte)
{
    const QString python = local_server::PythonWith(QStringLiteral("aiosmtpd"));
    ASSERT_FALSE(python.isEmpty()) << "python3 with aiosmtpd is needed (scripts/deps.sh installs it)";
    QTemporaryDir out;
    local_server::ScriptServer server;
    QString error;
    ASSERT_TRUE(server.Start(python, local_server::Script("smtp_server.py"), {"--out", out.path()}, &error))
        << error.toStdString();
    // The fixture put its recorder in place of the sender, so the original function is taken from
    // an engine made just for this line.
    engine->SendMail = SchedulerEngine(view).SendMail; // the real sender
    Options().SMTPserver = QStringLiteral("127.0.0.1");
    Options().SMTPserverPort = server.Port();
    Options().MailSender = QStringLiteral("scheduler@example.org");
    task(1, QStringLiteral("[Task]\nName=Mailed\n[Email]\nSendEmails=1\nEmailAddresses=own@example.org\n"
                           "EmailSendLogType=1\n"));
    load();
    engine->m_RunningTaskNode = QStringLiteral("1.v4t");
    engine->CurrentTaskLastLogFile = tree.path() + QStringLiteral("/1last.txt");
    struct Case {
        qint64 bytes;
        bool asText;
    };
    int number = 0;
    // A log of exactly 1048576 bytes still goes into the body. One byte more and it is attached,
    // leaving a body of at most 1000 characters.
    for (const Case& c : {Case{1048576, true}, Case{1048577, false}}) {
        SCOPED_TRACE(c.bytes);
        QByteArray log(c.bytes, 'a');
        log[0] = 'x';
        WriteAll(engine->CurrentTaskLastLogFile, log);
        engine->Send_Task_Email(0, true);
        // The server numbers its files from 1. The mail must have been stored by the time
        // Send_Task_Email returns, as the test does not wait for it.
        const QString path = out.filePath(QStringLiteral("mail-%1.json").arg(++number));
        ASSERT_TRUE(QFile::exists(path));
        const QJsonObject mail = QJsonDocument::fromJson(ReadAll(path)).object();
        EXPECT_EQ(mail.value("rcpt_tos").toArray().first().toString(), QStringLiteral("own@example.org"));
        EXPECT_EQ(mail.value("attachments").toArray().size(), c.asText ? 0 : 1);
        EXPECT_EQ(mail.value("body").toString().size() > 1000, c.asText);
    }
}

} // namespace

namespace {

// The engine of the service, with what it sends to the service tool.
struct SendingEngine : SchedulerEngine {
    using SchedulerEngine::SchedulerEngine;
    QStringList Sent;
    // Keeps the messages in a list instead of sending them, so no link is needed. Outside the
    // service mode nothing is kept.
    void Send_Service_State(const QString& text) override
    {
        if (Mode().IsSchedulerService)
            Sent << text;
    }
};

// The state messages are |03| for a run that began, |04| for one that ended and |05| for one that
// ended with errors, followed by their number. A start that is stopped beforehand sends none of
// them.
TEST_F(SchedulerEngineTest, TheServiceToolHearsOfARunOnlyWhenItBegins)
{
    Mode().IsSchedulerService = true;
    struct Case {
        const char* name;
        QString extra;
        bool fail;
        long errors;
        QStringList sent;
    };
    const Case cases[] = {
        {"required folder missing", QStringLiteral("TaskStartFolderExist=1\nTaskStartFolderExistPath=/nonexistent\n"),
         false, 0, {}},
        {"ended", {}, false, 0, {QStringLiteral("|03|T"), QStringLiteral("|04|T")}},
        {"with errors", {}, false, 2, {QStringLiteral("|03|T"), QStringLiteral("|05|T|2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSchedulerView serviceView;
        SendingEngine service(serviceView);
        task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n") + c.extra);
        service.Tasks.Init_Task_List(false, false);
        service.Start_Kopiervorgang = [&c](CStringCollection&, bool) -> long {
            if (c.fail)
                throw std::runtime_error("gone");
            return c.errors;
        };
        service.Task_START(0, false);
        QStringList states;
        // Log lines pass through the same method, so they are filtered out here: plain ones do not
        // begin with "|0", and those marked |06| are error lines.
        for (const QString& s : service.Sent)
            if (s.startsWith(QStringLiteral("|0")) && !s.startsWith(QStringLiteral("|06|")))
                states << s;
        EXPECT_EQ(states, c.sent);
        EXPECT_TRUE(serviceView.LogRows.isEmpty()) << "the service has no live log";
    }
    // An unexpected failure ends the service through the error handler, but
    // only once the run is recorded as failed.
    QFile::remove(Paths().TaskFolder + QStringLiteral("1.v4ts"));
    QFile::remove(Paths().ServiceTaskStatusFile);
    task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n"));
    // In this style the child process is forked from the running test and continues with its
    // state, including the mode, the clock and the task file. What it writes to disk remains for
    // the checks below.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            HeadlessSchedulerView serviceView;
            SendingEngine service(serviceView);
            service.Tasks.Init_Task_List(false, false);
            service.Start_Kopiervorgang = [](CStringCollection&, bool) -> long { throw std::runtime_error("gone"); };
            service.Task_START(0, false);
        },
        testing::ExitedWithCode(5), "");
    // The record was written by the child before it exited with code 5: one error, in the service,
    // not by hand.
    EXPECT_TRUE(ReadAll(Paths().TaskFolder + QStringLiteral("1.v4ts")).endsWith(Utf16Le(",1,1,0\r\n")));
    EXPECT_EQ(text(Paths().ServiceTaskStatusFile), QStringLiteral("[1.v4t]\r\nStatus=3\r\n"));
}

} // namespace

namespace {

// An engine that moves the clock on while the walk of a run goes on: the
// walk asks its host for the delay before each entry, and by then the start
// window has closed.
struct LateEngine : SchedulerEngine {
    using SchedulerEngine::SchedulerEngine;
    // Called before each entry of the walk; may be empty, in which case the clock stays as it is.
    std::function<void()> OnEntry;
    // Returns 0, so the hook costs no waiting time; the method is used only as a place to step in
    // between two files.
    int AccessDelayMs() const override
    {
        if (OnEntry)
            OnEntry();
        return 0;
    }
};

// A real copy run cut short: by the end of its start window with the stop
// flag, or by the end of the screen saver (the fake desktop's, on a bus of
// the test's own) for a screen-saver task with the option to cancel.
TEST_F(SchedulerEngineTest, ARealCopyRunStopsWhenItsStartWindowClosesOrTheScreenSaverEnds)
{
    FakeSessionServices session;
    FakeSessionServices system;
    FakeScreenSaver& saver = session.AddScreenSaver();
    SessionIdle idle(session.Client(), system.Client());
    // Held as a plain pointer to a local object, so it is taken back at the end of the test before
    // that object goes.
    SetDesktopSessionIdle(&idle);
    // Only one engine should answer the global hooks. The fixture's engine goes first, and the new
    // one installs its own.
    engine.reset();
    LateEngine late(view);
    late.MutexFolder = mutexes;
    late.InstallHooks();
    const QString window = QStringLiteral("[ExclusionPeriod]\nActivated=1\nType=0\nStopTask=1\nTimeStart=%1\nTimeEnd=%2\n")
                               .arg(DateValueToE10Text(8 / 24.0), DateValueToE10Text(10.5 / 24.0));
    struct Case {
        const char* name;
        int copyMode;
        QString profileExtra;
        QString taskExtra;
        int reason;
        QString line;
        int status;
        long errors;
    };
    const QString windowLine = QStringLiteral("FEHLER: Das Profil '%1' wird gestoppt, da es sich außerhalb des "
                                              "festgelegten Zeitfensters befindet.");
    const Case cases[] = {
        {"window, one-way", 0, {}, QStringLiteral("Mode=9\n") + window, 4, windowLine, 3, 1},
        {"window, two-way with conflict detection", 3, QStringLiteral("[FileConflict]\nActivated=1\n"),
         QStringLiteral("Mode=9\n") + window, 4, windowLine, 3, 1},
        {"screen saver ended", 0, {}, QStringLiteral("Mode=10\nScreenSaverCancelTask=1\n"), 7,
         QStringLiteral("Das Profil '%1' wird gestoppt, da der Bildschirmschoner nicht mehr läuft."), 2, 0},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Big%1").arg(++number);
        const QString root = tree.path() + u'/' + name;
        QDir().mkpath(root + QStringLiteral("/source"));
        // Forty files, f00.bin to f39.bin. The stop comes at the fifth entry, so a run that takes
        // notice of it ends with at least 4 and clearly fewer than 40 files in the target.
        for (int i = 0; i < 40; ++i)
            WriteAll(root + QStringLiteral("/source/f%1.bin").arg(i, 2, 10, QChar(u'0')), QByteArray(256 * 1024, 'x'));
        writeSettings(Paths().ProfileFolder + name + QStringLiteral(".v4p"),
                      QStringLiteral("[General]\nCopyMode=%2\n[SourceFolder]\nQ0=%1/source\nQ0Check=-1\nQ0QUK=0\n"
                                     "[DestFolder]\nZ0=%1/target\nZ0Check=-1\n")
                              .arg(root)
                              .arg(c.copyMode)
                          + c.profileExtra);
        QFile::remove(Paths().SchedulerLogFile);
        QFile::remove(Paths().TaskFolder + QStringLiteral("1.v4ts"));
        task(1, QStringLiteral("[Task]\nName=T\nActivated=1\n") + c.taskExtra
                    + QStringLiteral("[Profiles]\nP0=%1\nA0=1\n").arg(name));
        late.Tasks.Init_Task_List(false, false);
        clock.At = Moment(2026, 3, 4, 10, 29, 59);
        saver.Active = true;
        int events = 0;
        // The upkeep checks before every entry; the first four pass with the
        // window open and the screen saver running.
        late.OnEntry = [&] {
            if (!late.TaskRunning)
                return;
            // The upkeep normally waits until its next time has come. Setting that to 0 makes it
            // due at each entry, so the stop does not depend on how fast the machine copies.
            Globals().NextRefreshTime = 0;
            if (++events < 5)
                return;
            // Both things happen in every case, and the task's settings decide which one counts.
            // The mode 9 tasks have a window and stop with reason 4; the mode 10 task has none and
            // stops with reason 7.
            clock.At = Moment(2026, 3, 4, 10, 30, 1);
            saver.Active = false;
        };
        late.Task_START(0, false);
        ASSERT_GE(events, 5) << "the walk never asked its host";
        EXPECT_EQ(RunCancelReason(), c.reason);
        const QString log = schedulerLog();
        EXPECT_TRUE(log.contains(c.line.arg(name))) << log.toStdString();
        // One line and no more: the walk must end at the stop and not report it again for each
        // file that is left.
        EXPECT_EQ(log.count(QStringLiteral(" wird gestoppt, da ")), 1) << log.toStdString();
        const qsizetype copiedFiles = QDir(root + QStringLiteral("/target")).entryList(QDir::Files).size();
        EXPECT_GE(copiedFiles, 4);
        EXPECT_LT(copiedFiles, 40);
        // The task's result says what the run did.
        EXPECT_EQ(late.Tasks.Model.Row(0).status, c.status);
        // A closed window counts as an error, giving ",1,0,0" and status 3. The end of the screen
        // saver is the expected end of such a task, giving ",0,0,0" and status 2.
        EXPECT_TRUE(ReadAll(Paths().TaskFolder + QStringLiteral("1.v4ts"))
                        .endsWith(Utf16Le(QStringLiteral(",%1,0,0\r\n").arg(c.errors))));
        // What the stopped walk saw is no synchronised state.
        EXPECT_FALSE(QFileInfo::exists(Paths().ProfileFolder + name + QStringLiteral(".v4r")));
    }
    SetDesktopSessionIdle(nullptr);
}

} // namespace

namespace {

// Whether this process holds open a temporary file of a copy in the folder
// (a hidden name or a file without one) that holds at least the bytes.
bool copyingInto(const QString& folder, qint64 bytes)
{
    // The links under /proc/self/fd show resolved paths, so the folder has to be resolved too
    // before the beginnings are compared.
    const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString open = fds.filePath(fd);
        const QString file = QFileInfo(open).symLinkTarget();
        const QString name = file.mid(inside.size());
        // A file opened without a name appears as "#" and a number in its folder. The slash test
        // leaves out files in subfolders, and the finished big.bin does not count because its name
        // begins with neither sign. The size is read through the link, which works for a file
        // without a name as well.
        if (file.startsWith(inside) && !name.contains(u'/') && (name.startsWith(u'.') || name.startsWith(u'#'))
            && QFileInfo(open).size() >= bytes)
            return true;
    }
    return false;
}

// The start window of a task with the stop flag closes while one large
// file is being copied: the copy in progress is cancelled within the
// second the run looks at the window, its temporary file goes and the old
// target stays; so for the copy with progress, the plain one and the block
// copy, paced by a bandwidth limit or a pause after each block too.
TEST_F(SchedulerEngineTest, AStartWindowThatClosesDuringALargeFileCancelsThatCopy)
{
    const QString root = tree.path() + QStringLiteral("/Huge");
    const QString target = root + QStringLiteral("/target");
    QDir().mkpath(target);
    // A clone is there all at once, whatever its size, so there would be no moment in the middle
    // at which to close the window.
    if (testing_support::FolderClones(target))
        GTEST_SKIP() << "the test folder's file system clones files, so a copy cannot be cut off halfway";
    testing_support::putLargeFile(root + QStringLiteral("/source/big.bin"), 64 << 20, 100);
    const struct {
        int method;
        const char* more = "";
    } cases[] = {{1}, {2}, {3}, {3, "CopyMethodCLimitKB=30000000\n"}, {3, "CopyMethodCpause=1\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + c.more);
        WriteAll(target + QStringLiteral("/big.bin"), "old");
        writeSettings(Paths().ProfileFolder + QStringLiteral("Huge.v4p"),
                      QStringLiteral("[General]\nCopyMode=0\n[SourceFolder]\nQ0=%1/source\nQ0Check=-1\nQ0QUK=0\n"
                                     "[DestFolder]\nZ0=%1/target\nZ0Check=-1\n[Options]\nCopyMethod=%2\n%3")
                          .arg(root)
                          .arg(c.method)
                          .arg(QString::fromUtf8(c.more)));
        task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n[ExclusionPeriod]\nActivated=1\nType=0\n"
                               "StopTask=1\nTimeStart=%1\nTimeEnd=%2\n[Profiles]\nP0=Huge\nA0=1\n")
                    .arg(DateValueToE10Text(8 / 24.0), DateValueToE10Text(10.5 / 24.0)));
        load();
        QFile::remove(Paths().SchedulerLogFile);
        clock.At = Moment(2026, 3, 4, 10, 29, 0);
        // The progress clock stands still until a quarter of the file is
        // written; then the window has closed and the next second is due.
        qint64 ms = 1000000;
        bool closed = false;
        // Whether the copy still ran to the end of the file after that.
        bool toTheEnd = false;
        SetProgressClock([&] {
            // The run's check is tied to this clock. It stays at 1000000 until 16 of the 64 MiB
            // are in the temporary file; then the time of day goes to 10:30:01 and the clock jumps
            // by 5000 ms, which makes the check due at the next look.
            if (!closed && copyingInto(target, 16 << 20)) {
                closed = true;
                clock.At = Moment(2026, 3, 4, 10, 30, 1);
                ms += 5000;
            } else if (closed && copyingInto(target, 64 << 20)) {
                toTheEnd = true;
            }
            return ms;
        });
        engine->Task_START(0, false);
        // The function refers to locals of this pass, so it is removed before they go.
        SetProgressClock({});
        EXPECT_TRUE(closed) << "the copy of big.bin was never seen in progress";
        EXPECT_FALSE(toTheEnd) << "the copy went on to the end of the file";
        EXPECT_EQ(ReadAll(target + QStringLiteral("/big.bin")), "old");
        // Lists hidden files too, since a temporary file left behind could have a name beginning
        // with a dot.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("big.bin")});
        EXPECT_TRUE(schedulerLog().contains(QStringLiteral("außerhalb des festgelegten Zeitfensters befindet.")))
            << schedulerLog().toStdString();
    }
}

} // namespace

namespace {

// The count carries over from tick to tick: the second tick sees one change and waits, the third
// sees the other and reaches ChangeCount=2. The files are written only after the first tick,
// because nothing is being watched before it.
TEST_F(SchedulerEngineTest, AWatchedFolderStartsItsTaskOnceEnoughChangesCame)
{
    const QString watched = tree.path() + QStringLiteral("/watched");
    QDir().mkpath(watched);
    task(1, QStringLiteral("[Task]\nName=W\nActivated=1\nMode=8\n[Monitoring]\nFolder=%1\nFlags=1\nChangeCount=2\n")
                .arg(watched));
    load();
    int runs = 0;
    engine->Start_Kopiervorgang = [&runs](CStringCollection&, bool) -> long {
        ++runs;
        return 0;
    };
    engine->Timer_Activate(false);
    engine->Timer1_Timer(); // opens the watch
    EXPECT_EQ(runs, 0);
    WriteAll(watched + QStringLiteral("/one"), "1");
    engine->Timer1_Timer();
    EXPECT_EQ(runs, 0) << "one change of two";
    WriteAll(watched + QStringLiteral("/two"), "2");
    engine->Timer1_Timer();
    EXPECT_EQ(runs, 1);
    engine->Timer_Stop();
}

} // namespace

namespace {

// Three things must come together for the stop: the task has mode 10, its option is on, and the
// screen saver is not running. Each of the last two cases takes away one of the first two.
TEST_F(SchedulerEngineTest, AScreenSaverTaskStopsWhenTheScreenSaverEndsOnlyWithItsOption)
{
    struct Case {
        int mode;
        int cancelOption;
        bool stopped;
    };
    bool saverRuns = false;
    // Replaces the question to the desktop. The value stays false throughout, so in each case the
    // screen saver counts as ended.
    engine->Timer_CheckScreenSaver = [&saverRuns] { return saverRuns; };
    for (const Case& c : {Case{10, 1, true}, Case{10, 0, false}, Case{9, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.mode << c.cancelOption);
        task(1, QStringLiteral("[Task]\nName=S\nActivated=1\nMode=%1\nScreenSaverCancelTask=%2\n")
                    .arg(c.mode)
                    .arg(c.cancelOption));
        load();
        int state = -1;
        int reason = -1;
        engine->Start_Kopiervorgang = [&](CStringCollection&, bool) -> long {
            // State and reason are set just before the upkeep, so what is read after it is its
            // doing alone.
            RunState() = RunStateRunning;
            RunCancelReason() = 0;
            RunHooks().CheckAndRefresh_Scheduler();
            state = RunState();
            reason = RunCancelReason();
            return 0;
        };
        engine->Task_START(0, false);
        EXPECT_EQ(state, c.stopped ? RunStateCancelledByUser : RunStateRunning);
        EXPECT_EQ(reason, c.stopped ? 7 : 0);
        RunState() = RunStateRunning;
    }
    // The log is not removed between the cases, so this one line covers all three: the first wrote
    // it and the others did not.
    EXPECT_EQ(schedulerLog().count(QStringLiteral("da der Bildschirmschoner nicht mehr läuft.")), 1);
}

} // namespace

namespace {

// The service's log lines reach the connected service tool over the link:
// each line once, an error line marked "|06|", every other line as it is.
TEST_F(SchedulerEngineTest, TheServiceToolGetsEachLogLineOnceAndErrorLinesMarked)
{
    Mode().IsSchedulerService = true;
    QFile::remove(Paths().ServiceLogFile);
    QFile::remove(ServiceLinkKeyFile());
    quint16 port = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free port. The probe closes at the end of the block, and
        // the link then listens on that number.
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    ServiceLinkThread server;
    ASSERT_TRUE(server.Init_Winsock(QString::number(port)));
    engine->Link = &server;
    ServiceLinkClient client;
    QSignalSpy connected(&client, &ServiceLinkClient::Connected);
    QStringList received;
    QObject::connect(&client, &ServiceLinkClient::MessageReceived, [&](const QString& m) { received << m; });
    client.ConnectToService(port);
    // The signal may already have come, and wait() would only see a further one, so the count is
    // checked first.
    ASSERT_TRUE(connected.count() || connected.wait());
    // The client can be connected before the server has noted it. A line sent in between would not
    // arrive, so the test waits for the server's side as well.
    ASSERT_TRUE(WaitUntil([&] { return server.IsConnected(); }));

    // Activation with no task: the hint once in the service log and once to
    // the tool.
    load();
    engine->Timer_Activate(false);
    const QString hint = QStringLiteral("Hinweis: Es sind keine Tasks vorhanden oder aktiviert.");
    ASSERT_TRUE(WaitUntil([&] { return !received.filter(hint).isEmpty(); }));
    engine->Timer_Stop();

    // A task whose profile is missing: its error line, the plain lines of the
    // run, and the end with one error.
    task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n[Profiles]\nP0=Gone\nA0=1\n"));
    load();
    engine->Start_Kopiervorgang = [](CStringCollection&, bool) -> long { return 0; };
    engine->Task_START(0, false);
    // Messages arrive in the order they were sent, so once the end of the run is here, all its
    // lines are too.
    ASSERT_TRUE(WaitUntil([&] { return received.contains(QStringLiteral("|05|T|1")); }))
        << received.join(u'\n').toStdString();
    // The link thread is a local of this test and the engine lives on until TearDown, so the
    // pointer is cleared first.
    engine->Link = nullptr;

    const QString serviceLog = text(Paths().ServiceLogFile);
    EXPECT_EQ(serviceLog.count(hint), 1) << serviceLog.toStdString();
    EXPECT_EQ(received.filter(hint).size(), 1) << received.join(u'\n').toStdString();
    // Takes a line apart into the optional mark, the stamp in the format set by SetUp, and the
    // text. The mark is the first capture and the text the second.
    const QRegularExpression stamped(QStringLiteral("^(\\|06\\|)?\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - (.*)$"));
    int errorLines = 0;
    QStringList forwarded;
    for (const QString& m : received) {
        if (QRegularExpression(QStringLiteral("^\\|0[345]\\|")).match(m).hasMatch())
            continue;
        const QRegularExpressionMatch line = stamped.match(m);
        ASSERT_TRUE(line.hasMatch()) << m.toStdString();
        const bool marked = !line.captured(1).isEmpty();
        EXPECT_EQ(marked, line.captured(2).startsWith(QStringLiteral("FEHLER: "))) << m.toStdString();
        errorLines += marked;
        forwarded << line.captured(2);
        // Every forwarded line is the service log's line.
        EXPECT_TRUE(serviceLog.contains(m.mid(marked ? 4 : 0))) << m.toStdString();
    }
    EXPECT_EQ(errorLines, 1);
    EXPECT_TRUE(forwarded.contains(QStringLiteral("FEHLER: Das Profil '%1Gone.v4p' konnte nicht gefunden werden.")
                                       .arg(Paths().ProfileFolder)))
        << forwarded.join(u'\n').toStdString();
    EXPECT_TRUE(forwarded.contains(QStringLiteral("Task 'T' gestartet"))) << forwarded.join(u'\n').toStdString();
    // removeDuplicates returns how many entries it took out. It compares the text without the
    // stamp, so a line repeated at another time would be noticed too.
    EXPECT_EQ(forwarded.removeDuplicates(), 0) << "a line went twice";
}

} // namespace

namespace {

// The service tool follows and stops a run that is busy with the copy of one
// large file. The block copy is held after its first block (in the wait of
// its bandwidth limit, which here returns only once the run is stopped), and
// all the while the tool, on a thread of its own, connects, proves itself
// and sends its stop. The copy ends there and leaves nothing of the new file.
TEST_F(SchedulerEngineTest, TheServiceToolIsServedAndStopsTheRunInTheMiddleOfAFileCopy)
{
    Mode().IsSchedulerService = true;
    QFile::remove(ServiceLinkKeyFile());
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    // Init_Winsock takes no port, so it is stored where the engine looks it up.
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ServicePort"), QString::number(port),
                              Paths().GlobalDataFile);
    engine->Init_Winsock();
    ASSERT_NE(engine->Link, nullptr);

    const QString root = tree.path() + QStringLiteral("/Big");
    QDir().mkpath(root + QStringLiteral("/source"));
    QDir().mkpath(root + QStringLiteral("/target"));
    // At 4096 bytes a block the file takes 64 blocks, so a stop after the first one leaves most of
    // it uncopied.
    WriteAll(root + QStringLiteral("/source/big.bin"), QByteArray(256 * 1024, 'n'));
    WriteAll(root + QStringLiteral("/target/big.bin"), "the good old copy");
    writeSettings(Paths().ProfileFolder + QStringLiteral("Big.v4p"),
                  QStringLiteral("[General]\nCopyMode=0\n[SourceFolder]\nQ0=%1/source\nQ0Check=-1\nQ0QUK=0\n"
                                 "[DestFolder]\nZ0=%1/target\nZ0Check=-1\n"
                                 "[Options]\nCopyMethod=3\nCopyMethodCbytes=4096\nCopyMethodCLimitKB=1\n"
                                 "[DataProtection]\nBackupDataType=0\n")
                      .arg(root));
    task(1, QStringLiteral("[Task]\nName=T\nActivated=1\nMode=9\n[Profiles]\nP0=Big\nA0=1\n"));
    load();

    // Only a broken link or copy makes anything here wait this long.
    constexpr std::chrono::seconds kLimit(20);
    // Guards the flags that the copy and the tool's thread share, and goes with the condition
    // variable. The list of messages and the reason for closing belong to the tool's thread and
    // are read only after it has ended.
    std::mutex m;
    std::condition_variable changed;
    bool held = false;
    bool stopped = false;
    int blocks = 0;
    // A message has come over the link; a stop in it has set the run state.
    ServiceLinkServer& server = engine->Link->Server();
    QObject::connect(
        &server, &ServiceLinkServer::MessageReceived, &server,
        [&] {
            // Runs directly on the thread that emits the signal. Taking the lock before notifying
            // makes sure that the held copy is either already waiting or has yet to look at the
            // run state; otherwise the wake-up could fall in between and be lost.
            const std::lock_guard lock(m);
            changed.notify_all();
        },
        Qt::DirectConnection);
    // The first function is the clock, which stands at 0; the second is the wait after a block.
    // Only the first wait holds the copy. Later ones just count, and so show whether the copy went
    // on after the stop.
    SetBandwidthClock({[] { return quint64(0); }, [&](quint64) {
                           std::unique_lock lock(m);
                           if (++blocks > 1)
                               return;
                           held = true;
                           changed.notify_all();
                           // Gives up the lock while it waits, so the tool's thread and the link
                           // can go on. It returns false if the limit passes and the run state is
                           // still running.
                           stopped = changed.wait_for(lock, kLimit, [] { return RunState() != RunStateRunning; });
                           held = false;
                       }});

    bool connectedWhileHeld = false;
    QStringList heard;
    QString closedReason;
    std::unique_ptr<QThread> tool(QThread::create([&] {
        {
            std::unique_lock lock(m);
            // The tool does not even begin to connect until the copy is held, so its whole
            // exchange falls in the middle of the file.
            if (!changed.wait_for(lock, kLimit, [&] { return held; }))
                return;
        }
        ServiceLinkClient client;
        QEventLoop loop;
        QObject::connect(&client, &ServiceLinkClient::Connected, [&] {
            {
                const std::lock_guard lock(m);
                // Read under the lock, in a block of its own, so that the lock is free again
                // before the stop is sent.
                connectedWhileHeld = held;
            }
            // This message is the tool's request to stop the run.
            client.Send_Service_State(QStringLiteral("#01#"));
        });
        QObject::connect(&client, &ServiceLinkClient::MessageReceived, [&](const QString& text) {
            heard << text;
            if (text.startsWith(QLatin1String("|04|")) || text.startsWith(QLatin1String("|05|")))
                loop.quit();
        });
        QObject::connect(&client, &ServiceLinkClient::Closed, [&](const QString& reason) {
            closedReason = reason;
            loop.quit();
        });
        // Ends the loop if neither an end message nor a close comes, so that wait() below cannot
        // hang.
        QTimer::singleShot(std::chrono::milliseconds(kLimit), &loop, &QEventLoop::quit);
        client.ConnectToService(port);
        loop.exec();
    }));
    tool->start();
    // Blocks the test's own thread for the whole run. It can only return early because the stop
    // comes in on another thread.
    engine->Task_START(0, false);
    tool->wait();
    // Removed after the tool has ended and before the locals it refers to go.
    SetBandwidthClock({});

    EXPECT_TRUE(connectedWhileHeld) << "the tool was not answered while the copy was busy";
    EXPECT_TRUE(stopped) << "the tool's stop did not reach the copy";
    EXPECT_EQ(blocks, 1) << "the copy went on after the stop";
    // Stays empty as long as the link was not closed on the tool before the end message made it
    // leave its loop.
    EXPECT_EQ(closedReason, QString());
    EXPECT_EQ(ReadAll(root + QStringLiteral("/target/big.bin")), QByteArray("the good old copy"));
    EXPECT_EQ(QDir(root + QStringLiteral("/target")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("big.bin")});
    // A stop is no error: the copy it cut off left its target as it was.
    EXPECT_EQ(heard.filter(QRegularExpression(QStringLiteral("^\\|0[345]\\|"))), QStringList{QStringLiteral("|04|T")})
        << heard.join(u'\n').toStdString();
    EXPECT_FALSE(engine->TaskRunning);
}

} // namespace
