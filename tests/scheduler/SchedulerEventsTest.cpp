// The scheduler engine and the system's session events: logind and the
// session manager on a private bus reach the engine's message hook, which
// refuses or lets go the end of the session by the options; the Windows-end
// tasks then run in the tick or in the close handling, with the delay lock,
// the shutdown block reason and the end of the session that follows. Also the
// service's control events by name.
#include "GlobalStateScope.h"
#include "SchedulerTestSupport.h"
#include "TestSupport.h"
#include "FakeSessionServices.h"

#include "copyrun/CopyState.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "platform/SystemEvents.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/SchedulerEngine.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::FromUtf16Le;
using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

class SchedulerEvents : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the engine, the view and the bus have gone.
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        testing_support::InitProgramFolders();
        // A fatal failure here skips the test body, but TearDown still runs; it copes with an
        // engine that was never made, because resetting an empty unique_ptr does nothing.
        ASSERT_TRUE(tree.isValid());
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = false;
        Options() = ProgramOptions();
        Options().UserDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
        DefaultExclusionPeriod() = ExclusionPeriod();
        CopyState().ShutdownQueried = false;
        clock.At = ToDateValue(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
        SetClock(&clock);
        RunState() = RunStateRunning;
        // The tests look for lines in these logs, or for an empty log, so text left by an earlier
        // test would falsify the result.
        for (const QString& f : {Paths().SchedulerLogFile, Paths().ServiceLogFile, Paths().SchedulerSettingsFile})
            QFile::remove(f);
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        // The fake logind has to be on the bus before makeEngine, which connects the engine to
        // that bus.
        logind = &bus.AddLogind();
        makeEngine();
    }
    void TearDown() override
    {
        // The engine goes before the clock is taken away. SetClock holds the address of a fixture
        // member, which must not stay installed once the fixture is destroyed.
        engine.reset();
        SetClock(nullptr);
        RunState() = RunStateRunning;
        CopyState().ShutdownQueried = false;
    }

    // Builds a fresh engine with its callbacks replaced. Tests that loop over cases call it again
    // for each one, so Closed, WindowsEndKind and the loaded tasks start anew, while the bus and
    // its list of inhibitors carry over.
    void makeEngine()
    {
        // The old engine was built on a reference to the old view, so it must be gone before the
        // next line replaces that view.
        engine.reset();
        view = std::make_unique<HeadlessSchedulerView>();
        engine = std::make_unique<SchedulerEngine>(*view);
        engine->MutexFolder = tree.path() + QStringLiteral("/mutex");
        // Notes the request instead of ending the session: code 3 with force becomes "3/1".
        // Returning true reports success to the engine.
        engine->ExecuteShutdownAction = [this](int code, bool force) {
            actions << QStringLiteral("%1/%2").arg(code).arg(force ? 1 : 0);
            return true;
        };
        engine->CtrlHeld = [this] { return ctrlHeld; };
        // Kept before the next statement overwrites the callback, so that a test can still call
        // the program's own run.
        programRun = engine->Start_Kopiervorgang;
        engine->Start_Kopiervorgang = [this](CStringCollection&, bool) -> long {
            ran << engine->CurrentTaskName;
            if (duringRun)
                duringRun();
            return 0;
        };
        engine->InstallHooks();
        engine->UseSystemEvents(bus.Client());
        // The lists belong to the fixture and not to the engine, so the entries of the previous
        // case would otherwise be counted again.
        ran.clear();
        actions.clear();
    }
    // The three Windows-end tasks (log-off, shutdown, both), a plain one,
    // activation and the first tick, which starts watching.
    void startWatching()
    {
        writeSettings(TaskFile::PathOf(1, Paths().TaskFolder),
                      QStringLiteral("[Task]\nName=LogOff\nActivated=1\nMode=5\nStartUpExitWindowsType=1\n"));
        writeSettings(TaskFile::PathOf(2, Paths().TaskFolder),
                      QStringLiteral("[Task]\nName=Shutdown\nActivated=1\nMode=5\nStartUpExitWindowsType=2\n"));
        writeSettings(TaskFile::PathOf(3, Paths().TaskFolder),
                      QStringLiteral("[Task]\nName=Both\nActivated=1\nMode=5\nStartUpExitWindowsType=3\n"));
        writeSettings(TaskFile::PathOf(4, Paths().TaskFolder),
                      QStringLiteral("[Task]\nName=Never\nActivated=1\nMode=5\nStartUpExitWindowsType=0\n"));
        engine->Tasks.Init_Task_List(false, false);
        // The expected order of runs depends on this sort: "Both" is in the third file but runs
        // ahead of "LogOff" from the first.
        engine->Tasks.Tasklist_Sort();
        engine->Timer_Activate(false);
        engine->Timer1_Timer();
    }
    // Announces the end of the session: 1 a log-off through the session
    // manager, 2 a shutdown through logind.
    void endSession(long kind)
    {
        // The spy has to exist before the event is raised. A log-off may be signalled within the
        // call, so the count is looked at first; the logind signal travels over the bus and needs
        // the event loop that wait() runs.
        QSignalSpy ending(engine->SystemEvents(), &SystemEventSource::SessionEnding);
        if (kind == 1)
            engine->SystemEvents()->LogOffRequested();
        else
            bus.EmitLogind(QStringLiteral("PrepareForShutdown"), true);
        ASSERT_TRUE(ending.count() == 1 || ending.wait(10000));
    }
    QString schedulerLog() const { return FromUtf16Le(ReadAll(Paths().SchedulerLogFile)); }

    FakeSessionServices bus;
    FakeLogind* logind = nullptr;
    QTemporaryDir tree;
    TestClock clock;
    // Declared before the engine, so that the engine, which refers to it, is destroyed first.
    std::unique_ptr<HeadlessSchedulerView> view;
    std::unique_ptr<SchedulerEngine> engine;
    QStringList ran;
    QStringList actions;
    // Read through the callback at the moment the engine asks, so a test may set it after
    // makeEngine.
    bool ctrlHeld = false;
    // Called inside the replaced copy run, while the task is current. makeEngine leaves it alone,
    // so a test that loops must clear it itself.
    std::function<void()> duringRun;
    // The copy engine's run as the program starts it.
    std::function<long(CStringCollection&, bool)> programRun;
};

// With a non-zero option for the kind, the end is refused, the tasks wait for the next tick and a
// shutdown action follows. With option 0, the tasks run while the close is being handled and no
// action is requested.
TEST_F(SchedulerEvents, TheWindowsEndTasksOfTheKindRunAndTheEndFollowsByTheOption)
{
    struct Case {
        long kind;
        int logOffOption;
        int endOption;
        QStringList ran;
        QStringList actions;
        bool closed; // the close handling ran them and the scheduler ended
    };
    // In grid order (by name).
    const QStringList logOffTasks{QStringLiteral("Both"), QStringLiteral("LogOff")};
    const QStringList shutdownTasks{QStringLiteral("Both"), QStringLiteral("Shutdown")};
    // Traced for {2, 0, 2}: endSession(2) runs nothing yet, the tick runs Both and then Shutdown,
    // and the action is called with code 2 and force, giving "2/1".
    const Case cases[] = {
        {1, 1, 0, logOffTasks, {QStringLiteral("3/1")}, false},
        {1, 0, 0, logOffTasks, {}, true},
        {2, 0, 1, shutdownTasks, {QStringLiteral("0/1")}, false},
        {2, 0, 2, shutdownTasks, {QStringLiteral("2/1")}, false},
        {2, 0, 0, shutdownTasks, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, options %2/%3").arg(c.kind).arg(c.logOffOption).arg(c.endOption)
                         .toStdString());
        makeEngine();
        QFile::remove(Paths().SchedulerLogFile);
        // The previous case left this set, and the check after endSession would then pass without
        // any event.
        CopyState().ShutdownQueried = false;
        Options().Scheduler.WinExitAction_LogOff = quint8(c.logOffOption);
        Options().Scheduler.WinExitAction_EndOrRestart = quint8(c.endOption);
        // The fake logind outlives the engines, so this count is also the index of the lock that
        // this case takes.
        const int locks = logind->Inhibitors().size();
        startWatching();
        // Watching a Windows-end task holds logind's delay lock.
        ASSERT_EQ(logind->Inhibitors().size(), locks + 1);
        EXPECT_EQ(logind->Inhibitors().last().Arguments.last(), QStringLiteral("delay"));
        EXPECT_TRUE(logind->Held(locks));

        endSession(c.kind);
        EXPECT_TRUE(CopyState().ShutdownQueried);
        // A refused end is only remembered, in WindowsEndKind; the tick consumes it, sets it back
        // to 0 and stops the timer. In the closed cases no tick is made, so the runs checked below
        // must have happened within endSession.
        if (!c.closed) {
            EXPECT_TRUE(ran.isEmpty()) << "a refused end waits for the tick";
            EXPECT_EQ(engine->WindowsEndKind, c.kind);
            engine->Timer1_Timer();
            EXPECT_EQ(engine->WindowsEndKind, 0);
            EXPECT_FALSE(engine->Timer1.isActive());
        }
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(engine->Closed, c.closed);
        // Once the tasks have run logind may go on.
        EXPECT_TRUE(logind->Released(locks, 5000));
        // The inequality expects the refusal line exactly when one of the options is non-zero. For
        // {1, 0, 0} the line is absent and the right side is true, so the check holds; a line
        // logged there would fail it.
        EXPECT_TRUE(schedulerLog().contains(c.kind == 1 ? QStringLiteral("INFO: Die Aktion 'Benutzer abmelden' wurde "
                                                                          "erkannt und wird abgebrochen...")
                                                        : QStringLiteral("INFO: Die Aktion 'Neustart / Herunterfahren' "
                                                                         "wurde erkannt und wird abgebrochen..."))
                  != (c.logOffOption == 0 && c.endOption == 0));
    }
}

// The two ways out are independent: Ctrl skips the tasks but the shutdown still follows, whereas
// unchecking the box lets the tasks run and drops the shutdown.
TEST_F(SchedulerEvents, WithCtrlHeldNoTaskRunsAndUncheckingTheBoxKeepsTheSession)
{
    struct Case {
        bool ctrl;
        bool uncheck;
        QStringList ran;
        QStringList actions;
    };
    const Case cases[] = {
        {true, false, {}, {QStringLiteral("0/1")}},
        {false, true, {QStringLiteral("Both"), QStringLiteral("Shutdown")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ctrl ? "Ctrl held" : "box unchecked");
        makeEngine();
        QFile::remove(Paths().SchedulerLogFile);
        Options().Scheduler.WinExitAction_EndOrRestart = 1;
        ctrlHeld = c.ctrl;
        // The box is already cleared during the first task, Both, yet Shutdown is still expected
        // to run: the box decides only what comes after the tasks.
        duringRun = [this, &c] {
            if (c.uncheck)
                view->AfterRunChecked = false;
        };
        startWatching();
        endSession(2);
        engine->Timer1_Timer();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(actions, c.actions);
        // Without an end of the session the scheduler says so and ticks on.
        EXPECT_EQ(engine->Timer1.isActive(), c.uncheck);
        EXPECT_EQ(schedulerLog().contains(QStringLiteral("INFO: Die Sitzung wird nicht beendet")), c.uncheck);
        EXPECT_FALSE(view->AfterRunChecked);
        // The lambda refers to a local case, so it must not outlive this loop.
        duringRun = nullptr;
        ctrlHeld = false;
    }
}

// The locks are sampled from inside each run, since they are released again by the time the tick
// returns or soon after. The arguments are those of logind's Inhibit call: index 2 is the reason,
// the last one the mode.
TEST_F(SchedulerEvents, AWindowsEndTaskHoldsTheShutdownBlockReasonWhileItRuns)
{
    Options().Scheduler.WinExitAction_EndOrRestart = 2;
    QStringList blocks;
    int inhibitorsBefore = 0;
    duringRun = [&] {
        const auto all = logind->Inhibitors();
        for (int i = inhibitorsBefore; i < all.size(); ++i)
            if (all[i].Arguments.last() == QStringLiteral("block") && logind->Held(i))
                blocks << all[i].Arguments.at(2);
    };
    startWatching();
    // Counted after startWatching, so that the delay lock taken there is left out.
    inhibitorsBefore = logind->Inhibitors().size();
    endSession(2);
    engine->Timer1_Timer();
    // One entry for each task also shows that the block of Both is gone when Shutdown runs; were
    // it still held, its text would appear twice.
    EXPECT_EQ(blocks, (QStringList{QStringLiteral("Task 'Both' gestartet..."),
                                   QStringLiteral("Task 'Shutdown' gestartet...")}));
    const auto all = logind->Inhibitors();
    for (int i = inhibitorsBefore; i < all.size(); ++i)
        EXPECT_TRUE(logind->Released(i, 5000)) << i;
}

TEST_F(SchedulerEvents, ATaskRunLetsTheShutdownGoOnWhenItsCopyRunEnds)
{
    writeSettings(TaskFile::PathOf(1, Paths().TaskFolder), QStringLiteral("[Task]\nName=Plain\nActivated=1\nMode=9\n"));
    engine->Tasks.Init_Task_List(false, false);
    // An end of the session was asked for before the task started.
    CopyState().ShutdownQueried = true;
    // Index that the block lock will have if the task start takes one new inhibitor.
    const int first = int(logind->Inhibitors().size());
    bool heldDuringRun = false;
    bool releasedAfterRun = false;
    // Wraps the program's own run in place of the usual stub, because the release is to be seen
    // between the end of that run and the return of Task_START. Both flags start false, so a run
    // that never happens fails the test.
    engine->Start_Kopiervorgang = [&](CStringCollection& list, bool chain) -> long {
        const auto all = logind->Inhibitors();
        heldDuringRun = all.size() == first + 1 && all[first].Arguments.last() == QStringLiteral("block")
            && all[first].Arguments.at(2) == QStringLiteral("Task 'Plain' gestartet...") && logind->Held(first);
        const long errors = programRun(list, chain);
        releasedAfterRun = logind->Released(first, 5000);
        return errors;
    };
    engine->Task_START(0, true);
    EXPECT_TRUE(heldDuringRun);
    // The run's end lifts the block, before the task's own end: not only
    // the next task's start or the end of the Windows-end tasks does.
    EXPECT_TRUE(releasedAfterRun);
}

// logind sends PrepareForSleep with false on waking and with true before sleeping. The first tick
// shows that the task does not start without a resume.
TEST_F(SchedulerEvents, AResumeStartsTheWakeUpTaskAtTheNextTick)
{
    writeSettings(TaskFile::PathOf(1, Paths().TaskFolder), QStringLiteral("[Task]\nName=Wake\nActivated=1\nMode=12\n"));
    engine->Tasks.Init_Task_List(false, false);
    engine->Timer_Activate(false);
    engine->Timer1_Timer();
    EXPECT_TRUE(ran.isEmpty());
    QSignalSpy resumed(engine->SystemEvents(), &SystemEventSource::Resumed);
    bus.EmitLogind(QStringLiteral("PrepareForSleep"), false);
    ASSERT_TRUE(resumed.wait(10000));
    EXPECT_TRUE(schedulerLog().contains(
        QStringLiteral("INFO: Der Computer wurde aus dem Ruhezustand oder dem Standby-Modus aufgeweckt.")));
    engine->Timer1_Timer();
    EXPECT_EQ(ran, QStringList{QStringLiteral("Wake")});
}

// A known event sets both parameters to true; an unknown one leaves them false and is only logged.
TEST_F(SchedulerEvents, TheServiceAnswersItsControlEventsByName)
{
    struct Case {
        const char* name;
        const char* line; // in the service log; empty: none
    };
    const Case cases[] = {
        {"Start", ""},
        {"Pause", " angehalten."},
        {"Continue", " fortgesetzt."},
        {"Shutdown", " - Unknow ObjectEvent: Shutdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Paths().ServiceLogFile);
        QList<bool> parameters{false, false};
        engine->NTservice_ObjectEvent(QString::fromLatin1(c.name), parameters);
        const QString log = FromUtf16Le(ReadAll(Paths().ServiceLogFile));
        // An empty string starts with its terminating zero, so this is false for Start, which must
        // log nothing. Pause and Continue are expected to leave their text twice in the log, the
        // unknown event once.
        if (*c.line)
            EXPECT_EQ(log.count(QString::fromLatin1(c.line)), QString::fromLatin1(c.name) == "Shutdown" ? 1 : 2)
                << log.toStdString();
        else
            EXPECT_TRUE(log.isEmpty());
        EXPECT_EQ(parameters, (QList<bool>{QString::fromLatin1(c.name) != "Shutdown",
                                           QString::fromLatin1(c.name) != "Shutdown"}));
        EXPECT_FALSE(engine->Closed);
    }
}

} // namespace
