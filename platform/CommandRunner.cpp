/*
 * Runs external programs, either waited for or detached, and offers a second runner that starts
 * nothing, records each call and answers with prepared results. SystemCommandRunner hands out the
 * real runner unless SetSystemCommandRunner has put another in place. A waited run passes from
 * start through input and sliced waiting to a CommandResult, whose Started and Finished flags tell
 * how far it got. During such waits on the application's thread pending events are handled, so
 * other code of the program can run before Run or Pause returns.
 */
#include "platform/CommandRunner.h"
#include "platform/NativeName.h"
#include "core/TextLookup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Trimming also removes the carriage return of a CRLF ending. Output made of blanks alone gives an
// empty string, which lets Message go on to its next source.
QString firstLine(const QByteArray& bytes)
{
    const QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            return t;
    }
    return {};
}

// Not owned: a runner set here must stay alive until it is replaced or reset to null.
CommandRunner* g_runner = nullptr;

constexpr int kWaitSliceMs = 100;

// Events are handled on the application's thread alone; on another thread, or without an
// application object, the caller simply goes on waiting.
void whileWaiting()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

} // namespace

// The program's own words come first, so ErrorText, even that of a timeout, shows up just when
// both outputs are blank.
QString CommandResult::Message() const
{
    QString text = firstLine(StandardError);
    if (text.isEmpty())
        text = firstLine(StandardOutput);
    if (text.isEmpty())
        text = ErrorText;
    return text;
}

CommandResult ProcessCommandRunner::Run(const QString& program, const QStringList& arguments,
                                        const CommandOptions& options)
{
    CommandResult result;
    QProcess process;
    if (!options.WorkingFolder.isEmpty())
        process.setWorkingDirectory(options.WorkingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.ErrorText = process.errorString();
        return result;
    }
    result.Started = true;
    if (!options.StandardInput.isEmpty())
        process.write(options.StandardInput);
    // A program that reads its input to the end would otherwise wait for more until the timeout.
    process.closeWriteChannel();
    // Waiting in slices keeps the program's windows alive during a long
    // wait; the process's own output is collected meanwhile by QProcess.
    const QDeadlineTimer deadline(options.TimeoutMs);
    bool ended = false;
    while (!ended) {
        // A timeout of 250 ms is waited in slices of 100, 100 and about 50. With -1 the deadline
        // never expires, remainingTime stays -1, and full slices repeat until the process ends.
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            break;
        ended = process.waitForFinished(left < 0 ? kWaitSliceMs : static_cast<int>(qMin<qint64>(left, kWaitSliceMs)));
        // waitForFinished also answers false for a process that has already ended, for instance
        // while events were handled; without this check the loop would run on to the deadline.
        if (!ended && process.state() == QProcess::NotRunning)
            ended = true;
        if (!ended)
            whileWaiting();
    }
    if (!ended) {
        result.ErrorText = CoreTLv(8346, QStringLiteral("%1 wurde nicht innerhalb von %2 ms beendet"),
                                   {program, QString::number(options.TimeoutMs)});
        // Started stays true and Finished is not set. The wait after the kill lets the process be
        // collected, and what it printed until then is still read below.
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.ErrorText = CoreTLv(8345, QStringLiteral("%1 ist abgestürzt"), {program});
    } else {
        result.Finished = true;
        result.ExitCode = process.exitCode();
    }
    result.StandardOutput = process.readAllStandardOutput();
    result.StandardError = process.readAllStandardError();
    return result;
}

// True means the program was launched; how it ends is not reported.
bool ProcessCommandRunner::StartDetached(const QString& program, const QStringList& arguments,
                                         const QString& workingFolder)
{
    // The program, its arguments and its folder reach the system as the
    // bytes of their names (QProcess would pass a name that is not UTF-8
    // through the locale's encoding and change it). A program without a
    // "/" is looked for on the PATH.
    if (program.isEmpty())
        return false;
    std::vector<QByteArray> bytes;
    bytes.reserve(std::size_t(arguments.size()) + 1);
    bytes.push_back(NativeNameBytes(program));
    for (const QString& a : arguments)
        bytes.push_back(NativeNameBytes(a));
    // The pointers lead into the buffers of bytes, so that vector must be complete before this
    // loop and stay unchanged until the spawn call is done.
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const QByteArray folder = NativeNameBytes(workingFolder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // Its own session: the program outlives the window and its signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    sigset_t none;
    sigemptyset(&none);
    // A spawned program inherits the signal mask of the calling thread; the empty set keeps
    // signals blocked here from staying blocked there.
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = 0;
    // The error number comes back as the return value, not through errno.
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return false;
    // The program runs on its own; its end is collected so it leaves no
    // zombie behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the program has ended, hence the repeat on EINTR.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void ProcessCommandRunner::Pause(int milliseconds)
{
    // A negative time would make a deadline that never expires; raised to 0, it ends the pause at
    // once. Time spent on events counts towards the pause, since the deadline is fixed beforehand.
    const QDeadlineTimer deadline(qMax(0, milliseconds));
    while (!deadline.hasExpired()) {
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(deadline.remainingTime(), kWaitSliceMs)));
        whileWaiting();
    }
}

// An empty Program marks a pause. The program cp with the arguments "a b" and an empty one reads
// cp 'a b' ''. Quotes inside an argument are not escaped, so the text is no input for a shell.
QString RecordingCommandRunner::Call::CommandLine() const
{
    if (Program.isEmpty())
        return QStringLiteral("pause %1").arg(PauseMs);
    QStringList parts{Program};
    for (const QString& a : Arguments) {
        const bool quote = a.isEmpty() || a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('\t'))
                           || a.contains(QLatin1Char('\'')) || a.contains(QLatin1Char('"'));
        parts << (quote ? QLatin1Char('\'') + a + QLatin1Char('\'') : a);
    }
    return parts.join(QLatin1Char(' '));
}

CommandResult RecordingCommandRunner::Run(const QString& program, const QStringList& arguments,
                                          const CommandOptions& options)
{
    Call call;
    call.Program = program;
    call.Arguments = arguments;
    call.WorkingFolder = options.WorkingFolder;
    call.StandardInput = options.StandardInput;
    // Recorded before the answer is chosen, so a Responder already finds its own call in Calls.
    // While a Responder is set, Results are not used up; otherwise they are taken from the front,
    // then DefaultResult repeats.
    Calls.append(call);
    if (Responder)
        return Responder(call);
    if (!Results.isEmpty())
        return Results.takeFirst();
    return DefaultResult;
}

// Neither Responder nor Results has a say here; the answer is DetachedStartSucceeds.
bool RecordingCommandRunner::StartDetached(const QString& program, const QStringList& arguments,
                                           const QString& workingFolder)
{
    Call call;
    call.Program = program;
    call.Arguments = arguments;
    call.Detached = true;
    call.WorkingFolder = workingFolder;
    Calls.append(call);
    return DetachedStartSucceeds;
}

// Returns at once; with Program left empty, CommandLine renders 500 ms as "pause 500".
void RecordingCommandRunner::Pause(int milliseconds)
{
    Call call;
    call.PauseMs = milliseconds;
    Calls.append(call);
}

QStringList RecordingCommandRunner::CommandLines() const
{
    QStringList lines;
    for (const Call& c : Calls)
        lines << c.CommandLine();
    return lines;
}

CommandResult RecordingCommandRunner::Succeeding(const QByteArray& output)
{
    CommandResult r;
    r.Started = true;
    r.Finished = true;
    r.ExitCode = 0;
    r.StandardOutput = output;
    return r;
}

// Finished is true here as well: it says that the program ended by itself, not that it succeeded.
CommandResult RecordingCommandRunner::Failing(int exitCode, const QByteArray& errorOutput)
{
    CommandResult r;
    r.Started = true;
    r.Finished = true;
    r.ExitCode = exitCode;
    r.StandardError = errorOutput;
    return r;
}

CommandResult RecordingCommandRunner::NotStarted(const QString& errorText)
{
    CommandResult r;
    r.ErrorText = errorText;
    return r;
}

CommandRunner& SystemCommandRunner()
{
    static ProcessCommandRunner process;
    return g_runner ? *g_runner : process;
}

void SetSystemCommandRunner(CommandRunner* runner) { g_runner = runner; }

QStringList SplitWindowsCommandLine(const QString& text)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) {
                args << current;
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        // Set before the character is examined, so a pair of quotes with nothing between them
        // still counts as an argument.
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            qsizetype slashes = 0;
            while (i < n && text.at(i) == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            if (i < n && text.at(i) == QLatin1Char('"')) {
                current += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2) {
                    current += QLatin1Char('"');
                    ++i;
                }
            } else {
                current += QString(slashes, QLatin1Char('\\'));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote adds one and the group stays open: "a""b" gives a"b.
            if (inQuotes && i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                current += QLatin1Char('"');
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last argument has no blank after it to end it; one whose quote was never closed is also
    // taken here.
    if (inArgument)
        args << current;
    return args;
}
