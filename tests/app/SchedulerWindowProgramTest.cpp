// The real "dorader -S -a" on the offscreen platform with a data folder of
// its own: the scheduler window opens, the interval task over a tiny profile
// runs at the first tick, the run leaves its run-log line, and SIGTERM closes
// the window, which stores its state. The window as the "-S" start opens it
// in this process: its task commands follow the selection from the first
// moment on.
#include "GlobalStateScope.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "ModalDriver.h"
#include "app/InstanceWindow.h"
#include "app/RunModes.h"
#include "app/SchedulerMode.h"
#include "app/SubMain.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "scheduler/SchedulerCommands.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskList.h"
#include "scheduler/views/SchedulerViews.h"
#include "scheduler/window/SchedulerBars.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/window/frmScheduler.h"
#include "scheduler/window/frmSchedulerOptions.h"
#include "scheduler/window/frmSchedulerTask.h"
#include "ui/HelpTopic.h"
#include "Screenshot.h"
#include "ToolbarReach.h"
#include "settings/DataFolders.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "system/MainInit.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDir>
#include <QScopeGuard>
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
#include <QMainWindow>
#include <QToolBar>
#include <QWindow>
#include <QToolButton>
#include <QAbstractButton>
#include <QAction>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QImage>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <functional>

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

namespace {

// The program started with "-S" in this process, on a data folder with the
// daily task "Daily A" and the interface language given; `walk` runs once
// the scheduler window is up, and the window closes after it.
void withSchedulerWindow(long language, const std::function<void(frmScheduler&)>& walk, bool dark = false)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    ASSERT_TRUE(writeTinyProfile(root));
    testing_support::WriteAll(root + "/Task/1.v4t",
                              settings("[Task]\nName=Daily A\nActivated=1\nMode=1\nStartTime=255190000000000\n"
                                       "[Profiles]\nP0=Tiny\nA0=1\n"));
    testing_support::WriteAll(
        root + "/Dorader.data",
        settings(QStringLiteral("[General]\nLang=%1\n[Options]\nThemeDarkMode=%2\n").arg(language).arg(dark ? 1 : 0)));
    const QByteArray saved = qgetenv("DORADER_DATA");
    const testing_support::GlobalStateScope state;
    qputenv("DORADER_DATA", root.toUtf8());
    bool walked = false;
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [&, poll] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<frmScheduler*>(w); window && window->isVisible()) {
                poll->stop();
                poll->deleteLater();
                window->Engine().Timer1.stop();
                walk(*window);
                walked = true;
                window->CloseWithMode(UnloadTerminated);
                return;
            }
    });
    poll->start();
    const int code = RunProgram({QStringLiteral("-S")});
    // What the end of the process would let go of.
    StopListeningForWindowRequests();
    ModeMutex().Release();
    qputenv("DORADER_DATA", saved);
    EXPECT_TRUE(walked);
    EXPECT_EQ(code, ExitCode::Ok);
}

// Shows a timeline through the window's menu command and waits for its page.
bool showTimeline(frmScheduler& window, int command, SchedulerViews::View view)
{
    QFile::remove(SchedulerViews::PageFilePath(view));
    window.Bars()->cbrMainMain_Execute(command, window.Bars()->Find(SchedulerBarPlace::MenuBar, command));
    return QTest::qWaitFor([&] { return QFileInfo::exists(SchedulerViews::PageFilePath(view)); }, 30000);
}

// The view's print button, with the program's own preview ticked; act runs
// on the preview once it is up.
void printThroughThePreview(SchedulerViews& views, SchedulerViews::View view,
                            const std::function<void(QPrintPreviewDialog*)>& act)
{
    CommandBarControl* print = views.Bars(view)->FindControl(40, true);
    ASSERT_TRUE(print);
    ASSERT_TRUE(views.AutoPrintPreview(view));
    bool done = false;
    testing_support::WhenModal<QPrintPreviewDialog>(
        [&](QPrintPreviewDialog* preview) {
            act(preview);
            preview->reject();
            done = true;
        },
        60000);
    print->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
}

// The top-level widgets and windows on the screen (a widget's own window
// counts as the widget).
QSet<const QObject*> shownTopLevels()
{
    QSet<const QObject*> shown;
    QSet<const QWindow*> ofWidgets;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            shown << w;
        ofWidgets << w->windowHandle();
    }
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && !ofWidgets.contains(w))
            shown << w;
    return shown;
}

// The child: the scheduler window as "-S" opens it for the first time on
// the child's screen; its whole frame stands inside the screen's available
// area.
TEST(SchedulerWindowPlacementChild, FirstPlacement)
{
    if (qEnvironmentVariable("DORADER_TEST_CHILD") != u"placement")
        GTEST_SKIP() << "runs only as the child of SchedulerWindowStart.TheFirstPlacementKeepsTheWholeFrameOnTheScreen";
    withSchedulerWindow(7, [](frmScheduler& window) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QRect area = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        EXPECT_NE(frame, window.geometry()) << "the platform draws a frame";
        EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x'
                                          << frame.height() << " on " << area.width() << 'x' << area.height();
        // Centred, not shrunk where the screen has room.
        if (area.height() >= 800)
            EXPECT_EQ(window.size(), QSize(1044, 665));
        EXPECT_LE(qAbs(frame.center().x() - area.center().x()), 2);
        EXPECT_LE(qAbs(frame.center().y() - area.center().y()), 2);
    });
}

// The scheduler opened for the first time on screens of 1600x1000, 1280x720
// and 800x600 keeps its whole frame on the screen.
TEST(SchedulerWindowStart, TheFirstPlacementKeepsTheWholeFrameOnTheScreen)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    for (const QSize screen : {QSize(1600, 1000), QSize(1280, 720), QSize(800, 600)}) {
        SCOPED_TRACE(screen.height());
        const QString file = config.filePath(QStringLiteral("screen-%1.json").arg(screen.height()));
        testing_support::WriteAll(file,
                                  QStringLiteral("{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":%1,"
                                                 "\"height\":%2,\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                                      .arg(screen.width())
                                      .arg(screen.height())
                                      .toUtf8());
        QProcessEnvironment env = child_process::Environment({{"DORADER_TEST_CHILD", "placement"}});
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + file);
        const auto r =
            child_process::RunSelf(QStringLiteral("SchedulerWindowPlacementChild.FirstPlacement"), env, 120000);
        ASSERT_TRUE(r.Finished) << r.Err.toStdString();
        EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();
    }
}

// Under the C locale, which names no language, the dates the windows write
// speak the interface's language: the day view's heading, its date box and
// the run report's pickers; an English interface keeps the C locale's.
TEST(SchedulerWindowDates, DatesSpeakTheInterfaceLanguageWhereTheDesktopNamesNone)
{
    const QLocale desktop;
    QLocale::setDefault(QLocale::c()); // the desktop's locale names no language
    const auto back = qScopeGuard([&] { QLocale::setDefault(desktop); });
    const struct {
        long Language;
        QLocale Expected;
        const char* Name;
    } cases[] = {{7, QLocale(QLocale::German), "de"}, {9, QLocale::c(), "en"}};
    for (const auto& c : cases)
        for (bool dark : {false, true}) {
            SCOPED_TRACE(c.Name);
            withSchedulerWindow(
                c.Language,
                [&](frmScheduler& window) {
                    window.resize(1044, 665);
                    ASSERT_TRUE(showTimeline(window, 45, SchedulerViews::TimelineDay));
                    SchedulerViews& views = *window.Views();
                    const QDate day = views.dtpTimelineDay()->date();
                    const CommandBarControl* heading = views.Bars(SchedulerViews::TimelineDay)->FindControl(102);
                    ASSERT_TRUE(heading);
                    const QString weekday = c.Expected.dayName(day.dayOfWeek(), QLocale::LongFormat);
                    const QString month = c.Expected.monthName(day.month(), QLocale::LongFormat);
                    EXPECT_TRUE(heading->Caption().contains(weekday) && heading->Caption().contains(month))
                        << heading->Caption().toStdString();
                    EXPECT_EQ(views.dtpTimelineDay()->text(),
                              c.Expected.toString(day, c.Expected.dateFormat(QLocale::ShortFormat)));
                    EXPECT_EQ(views.dtpTimelineDay()->calendarWidget()->locale().language(), c.Expected.language());
                    testing_support::SaveScreenshot(&window,
                                                    QStringLiteral("scheduler_day_dates_%1_%2")
                                                        .arg(QLatin1String(c.Name), dark ? "dark" : "light"));
                    window.TaskRunReport_Show(-1, true);
                    QCoreApplication::processEvents();
                    for (int i : {0, 1}) {
                        QDateTimeEdit* picker = views.dtpTaskRunReportFilter(i);
                        ASSERT_TRUE(picker);
                        EXPECT_EQ(picker->locale().language(), c.Expected.language());
                        EXPECT_EQ(picker->text(),
                                  c.Expected.toString(picker->date(), c.Expected.dateFormat(QLocale::ShortFormat)));
                    }
                    testing_support::SaveScreenshot(&window,
                                                    QStringLiteral("scheduler_runreport_dates_%1_%2")
                                                        .arg(QLatin1String(c.Name), dark ? "dark" : "light"));
                },
                dark);
        }
}

// The print view stays out of the window: the only windows on the screen
// are the scheduler's and, while it is open, the preview's; after a print (and the preview's
// close) a click on a task row selects it, and nothing covers the grid.
TEST(SchedulerWindowPrint, ThePrintedPageNeverEntersTheWindow)
{
    withSchedulerWindow(7, [](frmScheduler& window) {
        window.resize(1000, 700);
        SchedulerViews& views = *window.Views();
        for (const auto& [command, view] :
             {std::pair{44, SchedulerViews::TimelineWeek}, std::pair{45, SchedulerViews::TimelineDay}}) {
            SCOPED_TRACE(command);
            ASSERT_TRUE(showTimeline(window, command, view));
            printThroughThePreview(views, view, [&](QPrintPreviewDialog* preview) {
                ASSERT_TRUE(views.PrintView());
                EXPECT_EQ(shownTopLevels(), (QSet<const QObject*>{&window, preview}));
            });
            EXPECT_EQ(shownTopLevels(), (QSet<const QObject*>{&window}));
            window.resize(window.width() + 20, window.height());
            TaskListView& list = *window.tvwTask;
            list.clearSelection();
            const QRect row = list.visualRect(list.model()->index(0, 1));
            const QPoint at = list.viewport()->mapTo(&window, row.center());
            EXPECT_EQ(window.childAt(at), list.viewport());
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
            EXPECT_TRUE(list.selectionModel()->isRowSelected(0, {}));
            testing_support::SaveScreenshot(&window, QStringLiteral("scheduler_after_print_%1").arg(command));
        }
    });
}

// The day timeline printed through the program's preview to a PDF: every
// hour column is on the page, scaled to its width, none cut at the edge.
TEST(SchedulerWindowPrint, ThePrintedDayHoldsEveryHour)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("day.pdf"));
    withSchedulerWindow(7, [&](frmScheduler& window) {
        SchedulerViews& views = *window.Views();
        ASSERT_TRUE(showTimeline(window, 45, SchedulerViews::TimelineDay));
        printThroughThePreview(views, SchedulerViews::TimelineDay, [&](QPrintPreviewDialog* preview) {
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            ASSERT_TRUE(pages);
            preview->printer()->setPageSize(QPageSize(QPageSize::A4));
            preview->printer()->setPageOrientation(QPageLayout::Portrait);
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            pages->print();
        });
    });
    // The engine prints pictures of the pages: the page is looked at as a
    // picture. The top of the first page, in grey, at 100 dots an inch.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-H"),
                  QStringLiteral("300"), pdf, out.filePath(QStringLiteral("day"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QStringList pictures = QDir(out.path()).entryList({QStringLiteral("day*.pgm")});
    ASSERT_EQ(pictures.size(), 1);
    const QImage page(out.filePath(pictures.at(0)));
    ASSERT_FALSE(page.isNull());
    const auto ink = [&](int x, int y) { return qGray(page.pixel(x, y)) < 240; };
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the page is empty";
    // The table spans the sheet and ends on it, a margin short of its edge.
    EXPECT_GT(right - left, page.width() * 8 / 10);
    EXPECT_LT(right, page.width() - 1 - left / 2) << left << " " << right << " of " << page.width();
    // The row of the task below the shaded heading: the cells of the hours
    // without a start are white between the grid's lines, all 23 of them
    // (the hour of the start is shaded).
    int heading = -1;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = left; x <= right; ++x)
            dark += ink(x, y) ? 1 : 0;
        if (dark * 10 > (right - left + 1) * 6)
            heading = y;
        else if (heading >= 0)
            break;
    }
    ASSERT_GE(heading, 0) << "no table heading";
    int emptyHours = 0;
    for (int y = heading + 1; y < std::min(page.height(), heading + 40); ++y) {
        int cells = 0, run = 0;
        for (int x = left; x <= right + 1; ++x) {
            if (x <= right && !ink(x, y)) {
                ++run;
                continue;
            }
            if (run >= (right - left) / 60)
                ++cells;
            run = 0;
        }
        emptyHours = std::max(emptyHours, cells);
    }
    EXPECT_GE(emptyHours, 23);
    const QString copy =
        QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/scheduler_day_print.pdf");
    QDir().mkpath(QFileInfo(copy).path());
    QFile::remove(copy);
    QFile::copy(pdf, copy);
}

// A view printed into a PDF file from the dark theme: the file holds the
// page as text (the task's name can be found in it) on light paper.
TEST(SchedulerWindowPrint, APdfPrintHoldsTextOnLightPaperInTheDarkTheme)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("week.pdf"));
    withSchedulerWindow(
        9,
        [&](frmScheduler& window) {
            ASSERT_TRUE(showTimeline(window, 44, SchedulerViews::TimelineWeek));
            printThroughThePreview(*window.Views(), SchedulerViews::TimelineWeek, [&](QPrintPreviewDialog* preview) {
                auto* pages = preview->findChild<QPrintPreviewWidget*>();
                ASSERT_TRUE(pages);
                preview->printer()->setOutputFormat(QPrinter::PdfFormat);
                preview->printer()->setOutputFileName(pdf);
                pages->print();
            });
        },
        true);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Daily A"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                  out.filePath(QStringLiteral("week"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QStringList pictures = QDir(out.path()).entryList({QStringLiteral("week*.pgm")});
    ASSERT_EQ(pictures.size(), 1);
    const QImage page(out.filePath(pictures.at(0)));
    ASSERT_FALSE(page.isNull());
    // What is printed (inside the box around everything not white) is
    // mostly light: the dark theme's cells would be dark grey.
    QRect printed;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                printed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(printed.isEmpty());
    qint64 sum = 0;
    for (int y = printed.top(); y <= printed.bottom(); ++y)
        for (int x = printed.left(); x <= printed.right(); ++x)
            sum += qGray(page.pixel(x, y));
    EXPECT_GT(sum / (qint64(printed.width()) * printed.height()), 150);
    const QString copy =
        QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/scheduler_week_print_dark.pdf");
    QDir().mkpath(QFileInfo(copy).path());
    QFile::remove(copy);
    QFile::copy(pdf, copy);
}

// The preview's buttons speak the program's language, as its own texts do.
TEST(SchedulerWindowPrint, ThePreviewSpeaksTheProgramsLanguage)
{
    const struct {
        long Language;
        const char* Print;
        const char* Name;
    } cases[] = {{7, "Drucken", "de"}, {9, "Print", "en"}};
    for (const auto& c : cases)
        for (bool dark : {false, true}) {
            SCOPED_TRACE(c.Name);
            withSchedulerWindow(
                c.Language,
                [&](frmScheduler& window) {
                    ASSERT_TRUE(showTimeline(window, 44, SchedulerViews::TimelineWeek));
                    printThroughThePreview(
                        *window.Views(), SchedulerViews::TimelineWeek, [&](QPrintPreviewDialog* preview) {
                            QStringList texts;
                            for (const QAction* a : preview->findChildren<QAction*>())
                                texts << a->text();
                            EXPECT_TRUE(texts.contains(QLatin1String(c.Print))) << texts.join(u'|').toStdString();
                            preview->resize(900, 700);
                            testing_support::SaveScreenshot(preview,
                                                            QStringLiteral("scheduler_print_preview_%1_%2")
                                                                .arg(QLatin1String(c.Name), dark ? "dark" : "light"));
                        });
                },
                dark);
        }
}

// F1 in the scheduler's options and in the task editor opens the page of the
// part that holds the focus, and every page of the two windows is reached.
TEST(SchedulerWindowHelp, F1InTheOptionsAndTheTaskEditorOpensThePageOfThePartShown)
{
    withSchedulerWindow(7, [](frmScheduler& window) {
        ResetHelpAvailability();
        QStringList opened;
        SetHelpPageOpener([&](const QUrl& page) {
            opened << page.fileName();
            return true;
        });
        const auto f1 = [&](QWidget* focus) {
            opened.clear();
            focus->setFocus();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key_F1);
            return opened.value(0);
        };
        const auto reachedBy = [&](QDialog* dialog, QSet<QString>& reached) {
            for (QWidget* w : dialog->findChildren<QWidget*>())
                if (w->objectName().contains(u'|') || qobject_cast<QAbstractButton*>(w)) {
                    if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
                        continue;
                    reached << f1(w);
                }
        };

        // The options: one page of groups; each setting names its page.
        QSet<QString> options;
        bool optionsSeen = false;
        testing_support::WhenModal<frmSchedulerOptions>([&](frmSchedulerOptions* dialog) {
            const struct {
                const char* Control;
                const char* Page;
            } cases[] = {
                {"Options|StartAtLogin", "allgemein"},
                {"Options|WindowShowOption", "layout"},
                {"Font|LogFontSize", "layout"},
                {"Options|TimerIntervallMS", "task"},
                {"Options|WinExitAction_LogOff", "startart"},
                {"ExclusionPeriod|TimeStart", "startzeitraum"},
                {"Email|SendLogIfError", "email"},
                {"SchedulerOptions|PauseHDaccess", "protokoll"},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.Control);
                QWidget* control = dialog->Control(QString::fromLatin1(c.Control));
                ASSERT_TRUE(control);
                EXPECT_EQ(f1(control), QStringLiteral("scheduler_optionen_%1.htm").arg(QLatin1String(c.Page)));
            }
            reachedBy(dialog, options);
            optionsSeen = true;
            dialog->reject();
        });
        window.Bars()->cbrMainMain_Execute(10, window.Bars()->Find(SchedulerBarPlace::MenuBar, 10));
        EXPECT_TRUE(optionsSeen);

        // The task editor: the page of the tab shown, and of the settings
        // that another page tells.
        QSet<QString> editor;
        bool editorSeen = false;
        testing_support::WhenModal<frmSchedulerTask>([&](frmSchedulerTask* dialog) {
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabTask"));
            ASSERT_TRUE(tabs);
            const char* const pages[] = {"startart",      "profile",  "startart", "email",
                                         "startzeitraum", "taskende", "taskstart"};
            ASSERT_EQ(tabs->count(), int(std::size(pages)));
            for (int t = 0; t < tabs->count(); ++t) {
                SCOPED_TRACE(t);
                tabs->setCurrentIndex(t);
                EXPECT_EQ(f1(tabs->tabBar()), QStringLiteral("scheduler_task-eigenschaften_%1.htm").arg(pages[t]));
                reachedBy(dialog, editor);
            }
            const struct {
                const char* Control;
                int Tab;
                const char* Page;
            } cases[] = {{"Task|Name", 0, "index"},
                         {"Task|StartTime", 0, "startzeit"},
                         {"Task|CutLogFile", 6, "tasklauf"},
                         {"Task|ConfirmTaskstart", 6, "taskstart"}};
            for (const auto& c : cases) {
                SCOPED_TRACE(c.Control);
                tabs->setCurrentIndex(c.Tab);
                auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(c.Control));
                ASSERT_TRUE(control);
                EXPECT_EQ(f1(control), QStringLiteral("scheduler_task-eigenschaften_%1.htm").arg(c.Page));
            }
            editorSeen = true;
            dialog->reject();
        });
        TaskListView& list = *window.tvwTask;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 1)).center());
        window.Bars()->cbrMainMain_Execute(5, window.Bars()->Find(SchedulerBarPlace::MenuBar, 5));
        EXPECT_TRUE(editorSeen);
        SetHelpPageOpener({});
        ResetHelpAvailability();

        // Every page of each window is reached: by F1, or (the mail server,
        // which the main window's options hold) by a link of a page F1 opens.
        const auto pagesOf = [](const QString& start) {
            QSet<QString> out;
            for (const QString& f :
                 QDir(QCoreApplication::applicationDirPath() + "/Dorader.help/html").entryList({start + "*.htm"}))
                out << f;
            return out;
        };
        const QString html = QCoreApplication::applicationDirPath() + "/Dorader.help/html/";
        QFile email(html + "scheduler_optionen_email.htm");
        ASSERT_TRUE(email.open(QIODevice::ReadOnly));
        if (email.readAll().contains("scheduler_optionen_mail-server.htm"))
            options << QStringLiteral("scheduler_optionen_mail-server.htm");
        options.remove(QString());
        editor.remove(QString());
        EXPECT_EQ(options, pagesOf(QStringLiteral("scheduler_optionen_")));
        EXPECT_EQ(editor, pagesOf(QStringLiteral("scheduler_task-eigenschaften_")));
        EXPECT_EQ(pagesOf(QStringLiteral("scheduler_optionen_")).size(), 9);
        EXPECT_EQ(pagesOf(QStringLiteral("scheduler_task-eigenschaften_")).size(), 9);
    });
}

} // namespace

namespace {

// The commands of a pane's bars that stay out of reach once the bar's
// overflow arrow is clicked: the arrow opens the rest of the bar, which must
// then stand whole inside the window.
QStringList outOfReachBehindArrows(QWidget* window, QWidget* pane)
{
    // The bar opens at once, not in steps of an animation.
    for (QMainWindow* host : pane->findChildren<QMainWindow*>())
        host->setAnimated(false);
    QStringList out;
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (QToolBar* bar : pane->findChildren<QToolBar*>()) {
        QToolButton* arrow = nullptr;
        for (QToolButton* b :
             bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                arrow = b;
        if (!bar->isVisible() || !arrow)
            continue;
        arrow->click();
        QCoreApplication::processEvents();
        for (QAction* a : bar->actions()) {
            const QWidget* w = bar->widgetForAction(a);
            if (!a->isVisible() || a->isSeparator() || !w)
                continue;
            if (!w->isVisible() || !inside.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                if (!w->isVisible() || !inside.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                    out << bar->windowTitle() + QStringLiteral(": ") + (a->text().isEmpty() ? a->toolTip() : a->text());
        }
        if (arrow->isVisible())
            arrow->click();
        QCoreApplication::processEvents();
    }
    return out;
}

// Every command of every view's bars stands in the window or behind an
// overflow arrow inside it, at the window's first size and at 1280 pixels.
TEST(SchedulerWindowBars, EveryViewsCommandsAreReachableAtTheFirstSizeAndAt1280)
{
    for (bool dark : {false, true})
        withSchedulerWindow(
            7,
            [&](frmScheduler& window) {
                window.tvwTask->setCurrentIndex(window.tvwTask->model()->index(0, 1));
                const struct {
                    SchedulerViews::View View;
                    const char* Name;
                    std::function<void()> Show;
                } views[] = {
                    {SchedulerViews::Calendar, "calendar", [&] { window.Calendar_Show(-1, true); }},
                    {SchedulerViews::TimelineMonth, "month", [&] { window.TimelineMonth_Show(); }},
                    {SchedulerViews::TimelineWeek, "week", [&] { window.WeekTimeline_Show(); }},
                    {SchedulerViews::TimelineDay, "day", [&] { window.DayTimeline_Show(); }},
                    {SchedulerViews::TaskRunReport, "runreport", [&] { window.TaskRunReport_Show(-1, true); }},
                    {SchedulerViews::TaskStateReport, "statereport", [&] { window.TaskStatus_Show(); }},
                };
                for (const auto& v : views) {
                    v.Show();
                    for (int width : {1044, 1280}) {
                        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(v.Name)).arg(width).toStdString());
                        window.resize(width, 665);
                        QCoreApplication::sendPostedEvents();
                        QCoreApplication::processEvents();
                        ASSERT_TRUE(window.Views()->Pane(v.View)->isVisible());
                        EXPECT_EQ(testing_support::UnreachableToolbarCommands(&window, window.Views()->Pane(v.View)),
                                  QStringList());
                        EXPECT_EQ(outOfReachBehindArrows(&window, window.Views()->Pane(v.View)), QStringList());
                        testing_support::SaveScreenshot(&window,
                                                        QStringLiteral("scheduler_bars_%1_%2_%3")
                                                            .arg(QLatin1String(v.Name))
                                                            .arg(width)
                                                            .arg(dark ? "dark" : "light"));
                    }
                }
            },
            dark);
}

} // namespace
