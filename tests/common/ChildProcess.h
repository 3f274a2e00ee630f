#pragma once
// Runs a program as a child of the test and collects what it wrote and how
// it ended: the program itself (DORADER_PROGRAM) or this test program again
// with one test selected, which then plays the other process of the test.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <csignal>

namespace child_process {

struct Result {
    bool Finished = false; // ended on its own within the time
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// The environment for a child: the test's own, on the offscreen platform,
// with the given variables set.
inline QProcessEnvironment Environment(const QList<QPair<QString, QString>>& variables = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& v : variables)
        env.insert(v.first, v.second);
    return env;
}

// The environment without a display: neither DISPLAY, WAYLAND_DISPLAY nor
// QT_QPA_PLATFORM, as a run from cron or on a server has it.
inline QProcessEnvironment WithoutDisplay(QProcessEnvironment env)
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(variable));
    return env;
}

// Copies the program and the window program beside it ("dorader-windows")
// into the folder, without the rest of the build's program folder; the
// copy's path, empty when a copy failed.
inline QString CopyProgramsInto(const QString& program, const QString& folder)
{
    const QString from = QFileInfo(program).absolutePath() + u'/';
    const QString to = folder + u'/';
    for (const QString& name : {QFileInfo(program).fileName(), QStringLiteral("dorader-windows")})
        if (!QFile::copy(from + name, to + name))
            return {};
    return to + QFileInfo(program).fileName();
}

// Starts the program and waits for its end; while waiting, the test's own
// events run (so a window of the test can answer the child), and whileRunning
// is called now and then with the running process.
inline Result RunWatched(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                         int timeoutMs, const std::function<void(QProcess&)>& whileRunning)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, arguments);
    Result r;
    if (!p.waitForStarted(30000))
        return r;
    p.closeWriteChannel();
    // A program still running at the end is killed below.
    (void)QTest::qWaitFor(
        [&] {
            if (whileRunning)
                whileRunning(p);
            return p.waitForFinished(20) || p.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
    } else {
        r.Finished = p.exitStatus() == QProcess::NormalExit;
        r.ExitCode = p.exitCode();
    }
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline Result Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                  int timeoutMs = 60000, const std::function<void()>& whileRunning = {})
{
    return RunWatched(program, arguments, env, timeoutMs, [&whileRunning](QProcess&) {
        if (whileRunning)
            whileRunning();
    });
}

// Starts the program and sends it the signal once, as soon as `ready` says
// so (asked now and then while it runs), then waits for its end.
inline Result RunAndSignal(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                           const std::function<bool()>& ready, int signal, int timeoutMs = 60000)
{
    bool sent = false;
    return RunWatched(program, arguments, env, timeoutMs, [&](QProcess& p) {
        if (!sent && ready()) {
            sent = true;
            ::kill(pid_t(p.processId()), signal);
        }
    });
}

// This test program again, running only the named test.
inline Result RunSelf(const QString& test, const QProcessEnvironment& env, int timeoutMs = 60000)
{
    return Run(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test}, env, timeoutMs);
}

} // namespace child_process
