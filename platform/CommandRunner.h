#pragma once
// Running other programs. A program is always started with its name and an
// argument list, never through a shell, so no argument text is ever parsed or
// expanded by anyone but the program itself. The real runner uses QProcess,
// and starts a program on its own with the exact bytes of the names it is
// given (a name that is not UTF-8 included);
// tests put a recording runner in its place and check the exact command
// lines a job would have run. Waits between the steps of a job (retries) go
// through the runner as well, so a recorded job runs without real waiting.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct CommandResult {
    bool Started = false;     // false: the program could not be started at all
    bool Finished = false;    // false: it did not end in time (it was killed) or crashed
    int ExitCode = -1;        // only meaningful when Finished
    QByteArray StandardOutput;
    QByteArray StandardError;
    QString ErrorText;        // why it did not start or did not finish; empty otherwise

    // Started, ended normally and answered 0.
    bool Succeeded() const { return Started && Finished && ExitCode == 0; }
    // The first non-empty line of the error output, else of the normal
    // output, else ErrorText: what a caller puts into its message.
    QString Message() const;
};

struct CommandOptions {
    QString WorkingFolder;        // empty: the current folder
    QByteArray StandardInput;     // written to the program, then its input is closed
    int TimeoutMs = 60000;        // the program is killed after this long
};


class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Starts the program, waits for it to end and collects what it wrote.
    // The real runner's waits (and pauses) process the application's pending
    // events about every 100 ms when they run on its main thread, so windows
    // stay responsive and their cancel buttons usable.
    virtual CommandResult Run(const QString& program, const QStringList& arguments,
                              const CommandOptions& options = {}) = 0;
    // Starts the program and leaves it running on its own; true when it started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder = {}) = 0;
    // Waits between two steps of a job.
    virtual void Pause(int milliseconds) = 0;
};

class ProcessCommandRunner : public CommandRunner {
public:
    CommandResult Run(const QString& program, const QStringList& arguments,
                      const CommandOptions& options = {}) override;
    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) override;
    void Pause(int milliseconds) override;
};

// Remembers every command and pause instead of running it, and answers from
// a script: the queued results in order, then DefaultResult.
class RecordingCommandRunner : public CommandRunner {
public:
    struct Call {
        QString Program;          // empty for a pause
        QStringList Arguments;
        bool Detached = false;
        QString WorkingFolder;
        QByteArray StandardInput;
        int PauseMs = 0;

        // "program arg arg", an argument with blanks, quotes or nothing in it
        // in single quotes; a pause reads "pause 500".
        QString CommandLine() const;
    };

    QVector<Call> Calls;
    QVector<CommandResult> Results;   // answers to Run, taken from the front
    CommandResult DefaultResult = Succeeding();
    bool DetachedStartSucceeds = true;
    // When set, answers Run in place of the queue.
    std::function<CommandResult(const Call&)> Responder;

    CommandResult Run(const QString& program, const QStringList& arguments,
                      const CommandOptions& options = {}) override;
    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) override;
    void Pause(int milliseconds) override;

    // The command lines of all calls, pauses included, in order.
    QStringList CommandLines() const;

    static CommandResult Succeeding(const QByteArray& output = {});
    static CommandResult Failing(int exitCode, const QByteArray& errorOutput);
    static CommandResult NotStarted(const QString& errorText);
};

// The runner in use: a ProcessCommandRunner unless another one was set.
CommandRunner& SystemCommandRunner();
// nullptr puts the process runner back.
// A seam for test doubles only; the program keeps the system's own.
void SetSystemCommandRunner(CommandRunner* runner);

// Splits one parameter text into arguments the way Windows programs split
// their command line: blanks and tabs separate, double quotes group (a
// doubled quote inside quotes is a literal one), and backslashes are literal
// except in front of a quote, where each pair gives one backslash and an odd
// one makes the quote literal.
QStringList SplitWindowsCommandLine(const QString& text);
