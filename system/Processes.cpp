#include "system/Processes.h"
#include "platform/NativeName.h"

#include "core/RunHost.h"
#include "core/RunState.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "settings/Translate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVector>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Children a wait gave up on; reaped whenever a later call comes by, so they
// do not stay behind as zombies.
QVector<pid_t>& abandoned()
{
    static QVector<pid_t> list;
    return list;
}

void reapAbandoned()
{
    auto& list = abandoned();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        int status = 0;
        const pid_t r = ::waitpid(list[i], &status, WNOHANG);
        if (r == list[i] || (r < 0 && errno == ECHILD))
            list.removeAt(i);
    }
}

// The program to run and its arguments: an executable as it is (searched on
// the PATH when it has no folder), anything else that exists is opened with
// the desktop's opener.
bool resolve(const QString& file, const QStringList& arguments, QStringList* argv)
{
    QString program = file;
    const QFileInfo info(file);
    if (!file.contains(u'/')) {
        program = QStandardPaths::findExecutable(file);
    } else if (!(info.isFile() && info.isExecutable())) {
        program.clear();
    }
    if (!program.isEmpty()) {
        *argv = QStringList{program} + arguments;
        return true;
    }
    if (info.exists()) {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            SetLastSystemError(1155); // no application is associated
            return false;
        }
        *argv = QStringList{opener, info.absoluteFilePath()};
        return true;
    }
    SetLastSystemError(2);
    return false;
}

pid_t spawn(const QString& file, const QStringList& arguments, const QString& workingFolder)
{
    reapAbandoned();
    QStringList args;
    if (!resolve(file, arguments, &args))
        return 0;
    QVector<QByteArray> bytes;
    for (const QString& a : args)
        bytes << NativeNameBytes(a);
    QVector<char*> argv;
    for (QByteArray& b : bytes)
        argv << b.data();
    argv << nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    QByteArray dir;
    if (!workingFolder.isEmpty()) {
        dir = NativeNameBytes(workingFolder);
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    }
    // The child starts with every signal unblocked and at its default, so a
    // request to close reaches it whatever this process blocks or ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastSystemErrorFromErrno(rc);
        return 0;
    }
    return pid;
}

QString lastErrorText() { return GetWin32ErrorText(GetLastSystemError()); }

// Waits up to ms for the child to end; true with its exit code when it has.
bool waitChild(pid_t pid, int ms, int* exitCode)
{
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, ms);
        ::close(fd);
    } else {
        ::usleep(useconds_t(ms) * 1000u);
    }
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r != pid)
        return false;
    if (WIFEXITED(status))
        *exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        *exitCode = 128 + WTERMSIG(status); // as a shell reports a killed program
    else
        *exitCode = -1;
    return true;
}

std::function<qint64()>& waitClock()
{
    static std::function<qint64()> clock;
    return clock;
}

// Whole seconds: the difference of two readings counts the second
// boundaries passed, as a date difference in seconds does.
qint64 clockSeconds() { return waitClock() ? waitClock()() : QDateTime::currentSecsSinceEpoch(); }

} // namespace

quint32 ShellAndGetProcessIDwide(const QString& file, int windowStyle, const QString& parameters,
                                 const QString& workingFolder)
{
    Q_UNUSED(windowStyle); // a started program chooses how it shows itself here
    const pid_t pid = spawn(file, SplitWindowsCommandLine(parameters), workingFolder);
    if (pid > 0)
        abandoned() << pid; // nobody waits for it; reap it when it ends
    return quint32(pid);
}

QString ShellAndWaitWithCountdown(const QString& file, int windowStyle, int limitSeconds, int closeAtLimit,
                                  bool showRunDuration, const QString& parameters, bool countdown)
{
    Q_UNUSED(windowStyle);
    const pid_t pid = spawn(file, SplitWindowsCommandLine(parameters), QString());
    if (pid <= 0)
        return QStringLiteral("ShellAndGetProcessID (") + lastErrorText() + QStringLiteral(") (") + file
            + QStringLiteral(") (") + parameters + u')';
    RunHost* host = RunHostForm();
    if (countdown && limitSeconds > 0 && host) {
        host->SetFortschrittRange(1, limitSeconds, false);
        host->SetFortschritt(1, 1, QString());
    }
    const qint64 start = clockSeconds();
    int polls = 0;
    int exitCode = 0;
    QString result;
    for (;;) {
        if (waitChild(pid, 250, &exitCode))
            return QString::number(exitCode);
        if (showRunDuration && ++polls == 4) {
            if (const auto& show = CopyRunCalls().ShowElapsedTimes)
                show();
            polls = 0;
        }
        ProcessPendingEvents();
        if (RunState() > RunStatePaused) {
            result = QStringLiteral("-11");
            break;
        }
        if (limitSeconds <= 0)
            continue;
        const qint64 elapsed = clockSeconds() - start;
        if (elapsed > limitSeconds) {
            // The polite request to close: the program may save and end.
            if (closeAtLimit != 0)
                ::kill(pid, SIGTERM);
            result = QStringLiteral("-22");
            break;
        }
        if (countdown && host)
            host->SetFortschritt(1, int(elapsed),
                                 TL(6133, QStringLiteral("Wartezeit: %1 / %2 Sekunde(n)"), elapsed, limitSeconds));
    }
    abandoned() << pid; // it keeps running; reap it once it ends
    return result;
}

void SetProgramWaitClock(std::function<qint64()> seconds) { waitClock() = std::move(seconds); }

namespace {

QString waitForProgram(const QString& file, const QStringList& arguments, const QString& parameterText)
{
    const pid_t pid = spawn(file, arguments, QString());
    if (pid <= 0) {
        // A program that could not be started must not look like one that
        // ended with 0.
        return QStringLiteral("ShellAndWait (") + lastErrorText() + QStringLiteral(") (") + file
            + QStringLiteral(") (") + parameterText + u')';
    }
    int exitCode = 0;
    for (;;) {
        if (waitChild(pid, 250, &exitCode))
            return QString::number(exitCode);
        ProcessPendingEvents();
        if (RunState() > RunStatePaused) {
            abandoned() << pid;
            return QStringLiteral("-99");
        }
    }
}

} // namespace

QString ShellAndWait(const QString& file, int windowStyle, const QString& parameters)
{
    Q_UNUSED(windowStyle);
    return waitForProgram(file, SplitWindowsCommandLine(parameters), parameters);
}

QString ShellAndWaitArguments(const QString& file, const QStringList& arguments)
{
    return waitForProgram(file, arguments, arguments.join(u' '));
}

quintptr GetWindowsHandleFromProcessID(quint32 processId)
{
    Q_UNUSED(processId);
    return 0;
}

namespace {

constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassShift = 13;
constexpr int kIoprioClassBestEffort = 2;
constexpr int kIoprioClassIdle = 3;

int ioPriority() { return int(::syscall(SYS_ioprio_get, kIoprioWhoProcess, 0)); }
int setIoPriority(int cls, int level)
{
    return int(::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, (cls << kIoprioClassShift) | level));
}

} // namespace

QString SetAppThreadPriority(int mode)
{
    const int policy = ::sched_getscheduler(0);
    const int io = ioPriority();
    if (policy < 0 || io < 0)
        return QStringLiteral("No Thread found!");
    const int ioClass = io >> kIoprioClassShift;
    const bool low = mode != 0;
    const bool isLow = policy == SCHED_IDLE && ioClass == kIoprioClassIdle;
    const bool isNormal = policy != SCHED_IDLE && ioClass != kIoprioClassIdle;
    if ((low && isLow) || (!low && isNormal))
        return {};
    // The thread first, then the process's disk priority, as the classic
    // priority class follows the thread priority.
    sched_param param{};
    if (::sched_setscheduler(0, low ? SCHED_IDLE : SCHED_OTHER, &param) != 0) {
        SetLastSystemErrorFromErrno(errno);
        return lastErrorText();
    }
    if ((low ? setIoPriority(kIoprioClassIdle, 0) : setIoPriority(kIoprioClassBestEffort, 4)) != 0) {
        SetLastSystemErrorFromErrno(errno);
        return lastErrorText();
    }
    return {};
}
