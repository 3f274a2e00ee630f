// The real "dorader -S -a" on the offscreen platform with a data folder of
// its own: the scheduler window opens, the interval task over a tiny profile
// runs at the first tick, the run leaves its run-log line, and SIGTERM closes
// the window, which stores its state.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "core/ExitCodes.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTemporaryDir>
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

TEST(SchedulerWindowProgram, AnIntervalTaskRunsAndTheWindowStoresItsStateWhenEnded)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString root = data.path();
    ASSERT_TRUE(QDir().mkpath(root + "/tree/source"));
    ASSERT_TRUE(QDir().mkpath(root + "/profile"));
    ASSERT_TRUE(QDir().mkpath(root + "/Task"));
    testing_support::WriteAll(root + "/tree/source/hello.txt", "hello");
    testing_support::WriteAll(root + "/profile/Tiny.v4p",
                              settings("[General]\nCopyMode=0\n[SourceFolder]\nQ0=" + root
                                       + "/tree/source\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + root
                                       + "/tree/target\nZ0Check=-1\n"));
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

} // namespace
