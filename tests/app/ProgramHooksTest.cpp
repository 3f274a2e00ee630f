// Each way the program starts fills every hook it uses through its own
// start-up: every slot of every table emptied, the mode started through its
// entry (or the functions its entry calls: its window made and loaded, no
// event loop), then every slot the start uses is set, every slot whose empty
// value is the real behaviour is empty, and the answers and stand-ins of the
// tests are not. (The service tool: ServiceToolHooksTest.) What the wiring
// brings: the scheduler's folder watches name what they leave out.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "ProgramHooksFixture.h"

#include "app/CommandLineRunStart.h"
#include "app/MainWindowMode.h"
#include "app/SchedulerMode.h"
#include "app/frmInfo.h"
#include "core/ExitCodes.h"
#include "editor/BenchmarkWindow.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "scheduler/window/frmScheduler.h"
#include "start/WindowFreeRun.h"
#include "settings/ProgramLog.h"
#include "system/Sound.h"
#include "tools/benchmark/frmBechnmark.h"
#include "ui/MsgBoxW.h"

#include "ChildProcess.h"
#include "ModalDriver.h"
#include "Screenshot.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHostAddress>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::WhenModal;

TEST_F(ProgramHooks, TheMainWindowWithAndWithoutACommandLineRun)
{
    QDir().mkpath(Paths().ProfileFolder);
    testing_support::WriteAll(Paths().ProfileFolder + "P.v4p", "");
    struct Case {
        QString line;
        ProgramStart start;
    };
    for (const Case& c : {Case{QString(), ProgramStart::MainWindow}, Case{"\"P\" -k", ProgramStart::WindowRun},
                          Case{"\"P\" -ra -X", ProgramStart::WindowRun}}) {
        SCOPED_TRACE(c.line.toStdString());
        for (const ProgramHookSlot& slot : ProgramHookSlots())
            slot.Clear();
        CommandLine() = {};
        Mode().IsCommandLineRun = false;
        if (!c.line.isEmpty()) {
            const CommandLineParse parse = ParseCommandLine(c.line, Paths().ProfileFolder, false);
            ASSERT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
            CommandLine() = parse.Options;
            Mode().IsCommandLineRun = parse.IsCommandLineRun;
        }
        // What the program installs at its start, then the mode's entry.
        InstallProgramServices();
        PrepareMainWindowMode();
        expectFilled(c.start, false);
        {
            // Loaded, never shown: the command line's run would start at
            // the first activation.
            frmMain window(MainWindowStartFromCommandLine());
            ASSERT_TRUE(window.Form_Load());
            expectFilled(c.start, true);
            // The profile editor's benchmark opens its window through the
            // opener the main window put in place.
            bool opened = false;
            WhenModal<frmBechnmark>([&](frmBechnmark* bench) {
                opened = true;
                expectFilled(c.start, true, true);
                bench->close();
            });
            EXPECT_TRUE(ShowBenchmarkWindow(&window, {}));
            EXPECT_TRUE(opened);
            EXPECT_TRUE(window.close());
        }
        MainWindowCallsTable() = {};
    }
}

TEST_F(ProgramHooks, TheCommandLineRun)
{
    // The "-h" entry as the program's start calls it; a profile it cannot
    // find ends the run before its window, after the start-up.
    const CommandLineParse parse = ParseCommandLine("\"Nowhere\" -h", Paths().ProfileFolder, false);
    ASSERT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
    CommandLine() = parse.Options;
    Mode().IsCommandLineRun = parse.IsCommandLineRun;
    Mode().Start = StartMode::CommandLineRun;
    Mode().Kind = StartKind::CommandLineRun;
    InstallProgramServices();
    EXPECT_EQ(StartCommandLineRunWindow(), ExitCode::NoProfileFound);
    expectFilled(ProgramStart::CommandLineRun, true);
}

TEST_F(ProgramHooks, TheCommandLineRunWithoutADisplay)
{
    // The "-h" entry of the program without a display: its services and the
    // copy engine are in place before the profile it cannot find ends the
    // run; nothing of the windows is.
    const CommandLineParse parse = ParseCommandLine("\"Nowhere\" -h", Paths().ProfileFolder, false);
    ASSERT_TRUE(parse.Valid) << parse.ErrorText.toStdString();
    CommandLine() = parse.Options;
    Mode().IsCommandLineRun = parse.IsCommandLineRun;
    InstallDataServices();
    EXPECT_EQ(StartWindowFreeCommandLineRun(), ExitCode::NoProfileFound);
    expectFilled(ProgramStart::WindowFreeCommandLineRun, true);
}

TEST_F(ProgramHooks, TheSchedulerWindowAndTheService)
{
    for (const bool service : {false, true}) {
        const ProgramStart start = service ? ProgramStart::SchedulerService : ProgramStart::Scheduler;
        SCOPED_TRACE(ProgramStartName(start));
        // Each round starts from the mode the test found.
        const testing_support::GlobalStateScope round;
        for (const ProgramHookSlot& slot : ProgramHookSlots())
            slot.Clear();
        Mode().IsScheduler = !service;
        Mode().IsSchedulerService = service;
        InstallProgramServices();
        // The mode's entry, once its window has loaded and its event loop
        // runs: the window's slots are filled, then the window is ended.
        bool checked = false;
        std::function<void(QWidget*)> infoBox;
        QTimer::singleShot(0, [&] {
            frmScheduler* window = LoadedWindow<frmScheduler>();
            if (!window) {
                QCoreApplication::exit(1);
                return;
            }
            window->Engine().Timer1.stop();
            checked = true;
            expectFilled(start, true);
            infoBox = window->InfoBox;
            window->CloseWithMode(UnloadTerminated);
        });
        EXPECT_EQ(service ? RunSchedulerService() : RunHeadlessScheduler(), ExitCode::Ok);
        EXPECT_TRUE(checked);
        if (!service) {
            // The window's "Info" shows the program's about box.
            ASSERT_TRUE(infoBox);
            bool shown = false;
            WhenModal<frmInfo>([&](frmInfo* about) {
                shown = true;
                EXPECT_FALSE(testing_support::SaveScreenshot(about, "scheduler-about").isEmpty());
                about->cmdOK->click();
            });
            infoBox(nullptr);
            EXPECT_TRUE(shown);
        }
    }
}

// What the program's services give the program log: the error sound of an
// error line in the main window, and the program's box for a missing log.
TEST_F(ProgramHooks, TheProgramLogPlaysTheErrorSoundAndTellsOfAMissingLog)
{
    struct Recorder : SoundOutput {
        bool HasDevice() override { return true; }
        void Play(const QString& path, bool) override { played << path; }
        void Stop() override {}
        QStringList played;
    } sound;
    SetSoundOutput(&sound);
    const LogOptions savedLog = CurrentLogOptions();
    CurrentLogOptions().ErrorPlaySound = true;
    const QString wave = QDir(Paths().DataFolder).filePath("fehler.wav");
    CurrentLogOptions().ErrorPlaySoundFile = wave;
    testing_support::WriteAll(wave, "RIFF");
    QStringList boxes;
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        boxes << r.Prompt;
        return MsgBoxResult::Ok;
    };
    Mode().Start = StartMode::MainWindow;
    InstallProgramServices();
    InstallProgramHooks(ProgramStart::MainWindow);

    LogProtokoll("a line", false);
    EXPECT_TRUE(sound.played.isEmpty());
    LogProtokoll("an error", true);
    EXPECT_EQ(sound.played, QStringList{wave});

    const QString missing = QDir(Paths().DataFolder).filePath("Log/none.txt");
    Show_LogFile(missing, true, false, nullptr, QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(missing)) << boxes[0].toStdString();

    presenter.reset();
    SetSoundOutput(nullptr);
    CurrentLogOptions() = savedLog;
    QFile::remove(wave);
}

// The scheduler service as "dorader -NTD" runs it: a task that watches a
// tree names the folder its watch must leave out in the service's log. As
// root the service runs as another user, for whom the folder is closed.
TEST(ProgramHooksThroughTheProgram, TheServiceLogsAFolderItsWatchLeavesOut)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    const QString closed = root + "/tree/closed";
    ASSERT_TRUE(QDir().mkpath(closed + "/inner"));
    ASSERT_TRUE(QDir().mkpath(root + "/tree/open"));
    ASSERT_TRUE(QDir().mkpath(root + "/profile"));
    ASSERT_TRUE(QDir().mkpath(root + "/Task"));
    ASSERT_TRUE(QDir().mkpath(root + "/Log"));
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto settings = [](QString text) { return testing_support::Utf16Le(text.replace("\n", "\r\n")); };
    testing_support::WriteAll(root + "/Global.data", settings(QStringLiteral("[Options]\nServicePort=%1\n").arg(port)));
    testing_support::WriteAll(root + "/profile/Watched.v4p",
                              settings("[General]\nCopyMode=0\n[SourceFolder]\nQ0=" + root
                                       + "/tree/open\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + root
                                       + "/target\nZ0Check=-1\n"));
    // Watches the tree with its sub-folders.
    testing_support::WriteAll(root + "/Task/1.v4t",
                              settings("[Task]\nName=Watch\nActivated=1\nMode=8\n[Monitoring]\nFolder=" + root
                                       + "/tree\nFlags=1\n[Profiles]\nP0=Watched\nA0=1\n"));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // The service's user owns its data folder; the closed folder stays root's.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        ASSERT_EQ(::chown(QFile::encodeName(root).constData(), 65534, 65534), 0);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(closed))
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0) << path.toStdString();
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(closed).constData(), 0755); });

    const QString log = root + "/Log/service.txt";
    const QString line = "Der Ordner '" + closed + "' wird nicht überwacht: ";
    auto named = [&] { return testing_support::FromUtf16Le(testing_support::ReadAll(log)).contains(line); };
    QProcess service;
    service.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", root}, {"HOME", root}}));
    if (asRoot)
        service.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    QFileSystemWatcher watcher({root + "/Log"});
    QEventLoop loop;
    const auto check = [&] {
        if (QFileInfo::exists(log) && !watcher.files().contains(log))
            watcher.addPath(log);
        if (named())
            loop.quit();
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
    QObject::connect(&service, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    service.start(QStringLiteral(DORADER_PROGRAM), {"-NTD"});
    ASSERT_TRUE(service.waitForStarted());
    check();
    if (!named())
        loop.exec();
    if (service.state() == QProcess::NotRunning && service.exitCode() == 99)
        GTEST_SKIP() << "cannot take the rights of user 65534 here";
    const QString text = testing_support::FromUtf16Le(testing_support::ReadAll(log));
    EXPECT_TRUE(named()) << text.toStdString();
    EXPECT_EQ(text.count(line), 1) << text.toStdString();
    ::kill(pid_t(service.processId()), SIGTERM);
    EXPECT_TRUE(service.waitForFinished(30000));
}

} // namespace
