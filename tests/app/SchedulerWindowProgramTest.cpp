// The real "dorader -S -a" on the offscreen platform with a data folder of
// its own: the scheduler window opens, the interval task over a tiny profile
// runs at the first tick, the run leaves its run-log line, and SIGTERM closes
// the window, which stores its state. The window as the "-S" start opens it
// in this process: its task commands follow the selection from the first
// moment on.
#include "GlobalStateScope.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "app/SchedulerMode.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "scheduler/SchedulerCommands.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskList.h"
#include "scheduler/window/SchedulerBars.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/DataFolders.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "system/MainInit.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(DORADER_PROGRAM);

QByteArray settings(const QString& text)
{
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    return testing_support::Utf16Le(crlf);
}

// The data folder's profile "Tiny", copying tree/source (one file) to
// tree/target, and an empty task folder.
bool writeTinyProfile(const QString& root)
{
    if (!QDir().mkpath(root + "/tree/source") || !QDir().mkpath(root + "/profile") || !QDir().mkpath(root + "/Task"))
        return false;
    testing_support::WriteAll(root + "/tree/source/hello.txt", "hello");
    testing_support::WriteAll(root + "/profile/Tiny.v4p",
                              settings("[General]\nCopyMode=0\n[SourceFolder]\nQ0=" + root
                                       + "/tree/source\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + root
                                       + "/tree/target\nZ0Check=-1\n"));
    return true;
}

TEST(SchedulerWindowProgram, AnIntervalTaskRunsAndTheWindowStoresItsStateWhenEnded)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    ASSERT_TRUE(writeTinyProfile(root));
    // Every ten minutes from 00:00, each start due for almost the whole ten
    // minutes: the first tick finds it due.
    testing_support::WriteAll(root + "/Task/1.v4t",
                              settings("[Task]\nName=Every ten minutes\nActivated=1\nMode=4\n"
                                       "StartTime=255190000000000\nIntervall=255190069444444\n"
                                       "[Profiles]\nP0=Tiny\nA0=1\n"));
    // A task file an editor saved as UTF-8 is skipped with a line that says so.
    testing_support::WriteAll(root + "/Task/2.v4t", "[Task]\r\nName=Edited\r\nActivated=1\r\n");

    QProcess scheduler;
    scheduler.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", root}}));
    // The run record is the task run's last write: wait for its whole line
    // (the file may appear before its line is in it).
    const QString runLogPath = root + "/Task/1.v4ts";
    const auto recorded = [&] {
        return testing_support::FromUtf16Le(testing_support::ReadAll(runLogPath)).contains(QStringLiteral("\r\n"));
    };
    QFileSystemWatcher watcher({root + "/Task"});
    QEventLoop loop;
    const auto check = [&] {
        if (QFileInfo::exists(runLogPath) && !watcher.files().contains(runLogPath))
            watcher.addPath(runLogPath);
        if (recorded())
            loop.quit();
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
    QObject::connect(&scheduler, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60000);
    scheduler.start(kProgram, {"-S", "-a"});
    ASSERT_TRUE(scheduler.waitForStarted());
    check();
    if (!recorded())
        loop.exec();
    ASSERT_TRUE(recorded()) << scheduler.readAllStandardError().toStdString();
    EXPECT_EQ(scheduler.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(root + "/tree/target/hello.txt"));
    // One run-log line: start and end moments, errors, service and manual flags.
    const QString runLog = testing_support::FromUtf16Le(testing_support::ReadAll(root + "/Task/1.v4ts"));
    EXPECT_EQ(runLog.count(QStringLiteral("\r\n")), 1) << runLog.toStdString();

    ::kill(pid_t(scheduler.processId()), SIGTERM);
    ASSERT_TRUE(scheduler.waitForFinished(60000));
    EXPECT_EQ(scheduler.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(scheduler.exitCode(), ExitCode::Ok);
    const QString stored = testing_support::FromUtf16Le(testing_support::ReadAll(root + "/Scheduler.data"));
    EXPECT_TRUE(stored.contains("SchedulerActivateLast=1\r\n")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("[ToolBarMain]\r\n")) << "the window's settings are stored";
    EXPECT_TRUE(QFileInfo::exists(root + "/SchedulerLog.bin"));
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(root + "/Log/scheduler.txt"));
    EXPECT_TRUE(log.contains("Task 'Every ten minutes' gestartet")) << log.toStdString();
    EXPECT_TRUE(log.contains("FEHLER: Die Task-Datei '" + root + "/Task/2.v4t' wurde übersprungen: "))
        << log.toStdString();
}

// With archiving on, the scheduler window moves the scheduler log that has
// grown past the limit into the archive folder when it opens.
TEST(SchedulerWindowProgram, ArchivesTheSchedulerLogWhenTheWindowOpens)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    ASSERT_TRUE(writeTinyProfile(root));
    testing_support::WriteAll(root + "/Dorader.data",
                              settings("[Log]\nArchiveLogFiles=1\n1ArchiveLogFile=1\nArchiveMB=1\n"));
    QDir().mkpath(root + "/Log");
    const QByteArray old = testing_support::Utf16Le(QString(600000, u'x'));
    testing_support::WriteAll(root + "/Log/scheduler.txt", old);

    QProcess scheduler;
    scheduler.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", root}}));
    scheduler.start(kProgram, {"-S"});
    ASSERT_TRUE(scheduler.waitForStarted());
    const auto started = [&] {
        return testing_support::FromUtf16Le(testing_support::ReadAll(root + "/Log/scheduler.txt"))
            .contains(QStringLiteral("gestartet."));
    };
    EXPECT_TRUE(QTest::qWaitFor(started, 60000)) << scheduler.readAllStandardError().toStdString();
    ::kill(pid_t(scheduler.processId()), SIGTERM);
    ASSERT_TRUE(scheduler.waitForFinished(60000));
    // The lines of this start may follow the old ones.
    EXPECT_TRUE(testing_support::ReadAll(root + "/Archive/scheduler_0001.txt").startsWith(old));
}

// The task commands' states: "place id" of each that is enabled.
QStringList enabledTaskCommands(const SchedulerBars& bars)
{
    QStringList on;
    const struct {
        SchedulerBarPlace Place;
        const char* Name;
        std::initializer_list<int> Ids;
    } places[] = {{SchedulerBarPlace::MenuBar, "menu", {5, 6, 7, 18, 19, 20, 25}},
                  {SchedulerBarPlace::Toolbar, "toolbar", {5, 6, 7}},
                  {SchedulerBarPlace::TaskMenu, "context", {5, 6, 18, 19, 25}}};
    for (const auto& p : places)
        for (int id : p.Ids)
            if (const CommandBarControl* c = bars.Find(p.Place, id); c && c->Enabled())
                on << QStringLiteral("%1 %2").arg(QString::fromLatin1(p.Name)).arg(id);
    return on;
}

TEST(SchedulerWindowStart, TheTaskCommandsFollowTheSelectionFromTheLoadAndAfterEveryListChange)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    ASSERT_TRUE(QDir().mkpath(root + "/profile"));
    ASSERT_TRUE(QDir().mkpath(root + "/Task"));
    for (const char* n : {"1", "2"})
        testing_support::WriteAll(root + "/Task/" + n + ".v4t",
                                  settings(QStringLiteral("[Task]\nName=Task %1\nActivated=0\nMode=4\n").arg(n)));
    const QByteArray saved = qgetenv("DORADER_DATA");
    const testing_support::GlobalStateScope state;
    qputenv("DORADER_DATA", root.toUtf8());
    InitMain();
    ASSERT_EQ(InitMainAll(), QString());
    Mode().CommandLine = QStringLiteral("-S");
    Mode().IsScheduler = true;

    QStringList atLoad, selected, afterRemoval;
    int rows = 0, rowsAfterRemoval = -1;
    QTimer::singleShot(0, [&] {
        frmScheduler* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmScheduler*>(w))
                window = s;
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        window->Engine().Timer1.stop();
        const SchedulerBars& bars = *window->Bars();
        TaskListView& list = *window->tvwTask;
        rows = list.model()->rowCount();
        atLoad = enabledTaskCommands(bars);
        // A click on the first row selects it and opens the task commands.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 1)).center());
        selected = enabledTaskCommands(bars);
        // The tasks' files go away and the list is read again: nothing is
        // left to select.
        for (const char* n : {"1", "2"})
            QFile::remove(window->Engine().Tasks.Folder() + n + ".v4t");
        list.Init_Task_List(true, false);
        rowsAfterRemoval = list.model()->rowCount();
        afterRemoval = enabledTaskCommands(bars);
        window->CloseWithMode(UnloadTerminated);
    });
    const int code = RunHeadlessScheduler();
    qputenv("DORADER_DATA", saved);

    EXPECT_EQ(code, ExitCode::Ok);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(atLoad, QStringList());
    EXPECT_EQ(selected, (QStringList{"menu 5", "menu 6", "menu 7", "menu 18", "menu 19", "menu 20", "menu 25",
                                     "toolbar 5", "toolbar 6", "toolbar 7", "context 5", "context 18", "context 19"}));
    EXPECT_EQ(rowsAfterRemoval, 0);
    EXPECT_EQ(afterRemoval, QStringList());
}

} // namespace

namespace {

// The ids of the enabled entries at the top of a bar.
QList<int> enabledAtTop(const SchedulerBars& bars, SchedulerBarPlace place)
{
    QList<int> on;
    for (const CommandBarControl* c : bars.Bar(place)->Controls())
        if (c->Enabled() && c->Visible())
            on << c->Id();
    return on;
}

// The bar's entry as a click reaches it: nothing happens while it is disabled.
void click(const SchedulerBars& bars, SchedulerBarPlace place, int id)
{
    CommandBarControl* c = bars.Find(place, id);
    ASSERT_NE(c, nullptr) << id;
    c->trigger();
}

TEST(SchedulerWindowStart, WhileSchedulingIsActiveNoTaskStartsByHandAndDeactivatingGivesTheCommandsBack)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    ASSERT_TRUE(writeTinyProfile(root));
    // A daily task that is not due, and one that runs when scheduling is
    // activated.
    testing_support::WriteAll(root + "/Task/1.v4t", settings("[Task]\nName=Daily A\nActivated=0\nMode=1\n"));
    testing_support::WriteAll(root + "/Task/2.v4t",
                              settings("[Task]\nName=At activation\nActivated=1\nMode=9\n[Profiles]\nP0=Tiny\nA0=1\n"));
    const QByteArray saved = qgetenv("DORADER_DATA");
    const testing_support::GlobalStateScope state;
    qputenv("DORADER_DATA", root.toUtf8());
    InitMain();
    ASSERT_EQ(InitMainAll(), QString());
    Mode().CommandLine = QStringLiteral("-S");
    Mode().IsScheduler = true;

    using Place = SchedulerBarPlace;
    QList<int> toolbarActive, menusActive, toolbarAfter;
    QStringList commandsActive, commandsAfter;
    bool ran = false;
    QString logActive;
    QTimer::singleShot(0, [&] {
        frmScheduler* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmScheduler*>(w))
                window = s;
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        SchedulerEngine& engine = window->Engine();
        engine.Timer1.stop();
        const SchedulerBars& bars = *window->Bars();
        TaskListView& list = *window->tvwTask;
        const int daily = engine.Tasks.Model.IndexOfFile(QStringLiteral("1.v4t"));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(daily, 1)).center());
        // Activated, the first tick runs the task of the activation.
        click(bars, Place::Toolbar, 1);
        engine.Timer1_Timer();
        engine.Timer1.stop();
        ran = QFileInfo::exists(root + "/tree/target/hello.txt");
        toolbarActive = enabledAtTop(bars, Place::Toolbar);
        menusActive = enabledAtTop(bars, Place::MenuBar);
        commandsActive = enabledTaskCommands(bars);
        // Neither the toolbar's "Start" nor the command itself starts a task.
        click(bars, Place::Toolbar, 7);
        window->Bars()->cbrMainMain_Execute(7, bars.Find(Place::Toolbar, 7));
        logActive = testing_support::FromUtf16Le(testing_support::ReadAll(root + "/Log/scheduler.txt"));
        // Deactivated with the row still highlighted: its commands are back.
        click(bars, Place::Toolbar, 2);
        toolbarAfter = enabledAtTop(bars, Place::Toolbar);
        commandsAfter = enabledTaskCommands(bars);
        click(bars, Place::Toolbar, 7);
        window->CloseWithMode(UnloadTerminated);
    });
    const int code = RunHeadlessScheduler();
    qputenv("DORADER_DATA", saved);

    EXPECT_EQ(code, ExitCode::Ok);
    EXPECT_TRUE(ran);
    EXPECT_EQ(toolbarActive, (QList<int>{2, 14}));
    EXPECT_EQ(menusActive, QList<int>());
    EXPECT_EQ(commandsActive, QStringList());
    EXPECT_FALSE(logActive.contains(QStringLiteral("manuell gestartet"))) << logActive.toStdString();
    EXPECT_TRUE(toolbarAfter.contains(1));
    EXPECT_FALSE(toolbarAfter.contains(2));
    EXPECT_EQ(commandsAfter, (QStringList{"menu 5", "menu 6", "menu 7", "menu 18", "menu 19", "menu 20", "menu 25",
                                          "toolbar 5", "toolbar 6", "toolbar 7", "context 5", "context 18", "context 19"}));
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(root + "/Log/scheduler.txt"));
    EXPECT_EQ(log.count(QStringLiteral("manuell gestartet")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Task 'Daily A' manuell gestartet"))) << log.toStdString();
}

} // namespace
