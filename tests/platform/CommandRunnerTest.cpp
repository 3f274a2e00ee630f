// Running programs with argument lists (no shell), the recording runner the
// other tests rely on, and the Windows-style splitting of parameter texts.
#include "TestSupport.h"
#include "platform/CommandRunner.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ProcessCommandRunner, PassesArgumentsLiterallyAndCollectsOutput)
{
    ProcessCommandRunner runner;
    // Shell syntax in an argument reaches the program untouched.
    const CommandResult r = runner.Run(QStringLiteral("echo"), {QStringLiteral("$HOME;ls"), QStringLiteral("a  b"),
                                                                QStringLiteral("*")});
    ASSERT_TRUE(r.Succeeded()) << r.ErrorText.toStdString();
    EXPECT_EQ(r.StandardOutput, QByteArray("$HOME;ls a  b *\n"));
}

TEST(ProcessCommandRunner, ReportsExitCodesMissingProgramsAndTimeouts)
{
    ProcessCommandRunner runner;
    const CommandResult failing = runner.Run(QStringLiteral("ls"), {QStringLiteral("/no/such/entry")});
    EXPECT_TRUE(failing.Started);
    EXPECT_TRUE(failing.Finished);
    EXPECT_NE(failing.ExitCode, 0);
    EXPECT_FALSE(failing.Succeeded());
    EXPECT_THAT(failing.Message().toStdString(), ::testing::HasSubstr("/no/such/entry"));

    const CommandResult missing = runner.Run(QStringLiteral("no-such-program-here"), {});
    EXPECT_FALSE(missing.Started);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_FALSE(missing.Message().isEmpty());

    CommandOptions quick;
    quick.TimeoutMs = 100;
    const CommandResult slow = runner.Run(QStringLiteral("sleep"), {QStringLiteral("30")}, quick);
    EXPECT_TRUE(slow.Started);
    EXPECT_FALSE(slow.Finished);
    EXPECT_FALSE(slow.Succeeded());
}

TEST(ProcessCommandRunner, FeedsInputAndRunsInTheWorkingFolder)
{
    ProcessCommandRunner runner;
    QTemporaryDir dir;
    CommandOptions options;
    options.WorkingFolder = dir.path();
    options.StandardInput = "secret\nline two\n";
    EXPECT_EQ(runner.Run(QStringLiteral("cat"), {}, options).StandardOutput, options.StandardInput);
    EXPECT_EQ(QDir(QString::fromLocal8Bit(runner.Run(QStringLiteral("pwd"), {}, options).StandardOutput.trimmed()))
                  .canonicalPath(),
              QDir(dir.path()).canonicalPath());
}

// A window that waits for a program must go on handling its events (its
// cancel button among them), during the program and during a pause.
TEST(ProcessCommandRunner, WaitsKeepTheEventLoopTurning)
{
    ProcessCommandRunner runner;
    QTemporaryDir dir;
    // The program runs until a turn of the event loop lets it go.
    testing_support::HeldPipe held(dir.filePath(QStringLiteral("held")));
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++turns;
        held.Release();
    });
    ticker.start(10);
    EXPECT_TRUE(runner.Run(QStringLiteral("cat"), {dir.filePath(QStringLiteral("held"))}).Succeeded());
    EXPECT_GT(turns, 0);
    const int afterProgram = turns;
    runner.Pause(400);
    EXPECT_GT(turns, afterProgram);
}

// A program started on its own gets its folder and the exact bytes of its
// arguments; one that is not there is reported.
TEST(ProcessCommandRunner, StartsOnItsOwnWithTheNamesOwnBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(NativeNameText(QByteArray("w \xE9")));
    ASSERT_EQ(::mkdir(NativeNameBytes(folder).constData(), 0700), 0);
    // The program writes into a pipe the test reads: the test waits for it
    // to run, not for a time.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("out")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ProcessCommandRunner runner;
    const QString odd = NativeNameText(QByteArray("a\xFF b"));
    ASSERT_TRUE(runner.StartDetached(QStringLiteral("sh"),
                                     {QStringLiteral("-c"), QStringLiteral("{ pwd; printf '%s\\n' \"$1\"; } > \"$2\""),
                                      QStringLiteral("sh"), odd, QString::fromUtf8(fifo)},
                                     folder));
    QFile out(QString::fromUtf8(fifo));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), NativeNameBytes(folder) + "\na\xFF b\n");
    EXPECT_FALSE(runner.StartDetached(dir.filePath(QStringLiteral("missing")), {}));
    EXPECT_FALSE(runner.StartDetached(QString(), {}));
    // The temporary folder's clean-up goes by Qt's names, not these bytes.
    EXPECT_EQ(::rmdir(NativeNameBytes(folder).constData()), 0);
}

TEST(RecordingCommandRunner, AnswersFromItsScriptAndRecordsCommandLines)
{
    RecordingCommandRunner runner;
    runner.Results << RecordingCommandRunner::Failing(1, "busy\n");
    EXPECT_FALSE(runner.Run(QStringLiteral("udisksctl"), {QStringLiteral("unmount")}).Succeeded());
    runner.Pause(500);
    EXPECT_TRUE(runner.Run(QStringLiteral("udisksctl"), {QStringLiteral("unmount")}).Succeeded());
    runner.DetachedStartSucceeds = false;
    EXPECT_FALSE(runner.StartDetached(QStringLiteral("xdg-open"), {QStringLiteral("/a b/it's"), QString()},
                                      QStringLiteral("/w")));
    EXPECT_EQ(runner.CommandLines(), (QStringList{QStringLiteral("udisksctl unmount"), QStringLiteral("pause 500"),
                                                  QStringLiteral("udisksctl unmount"),
                                                  QStringLiteral("xdg-open '/a b/it's' ''")}));
    EXPECT_TRUE(runner.Calls.last().Detached);
    EXPECT_EQ(runner.Calls.last().WorkingFolder, QStringLiteral("/w"));
}

TEST(CommandResult, MessagePrefersTheErrorOutput)
{
    CommandResult r = RecordingCommandRunner::Failing(2, "\n  Error: target is busy  \nmore\n");
    r.StandardOutput = "ignored";
    EXPECT_EQ(r.Message(), QStringLiteral("Error: target is busy"));
    r.StandardError.clear();
    EXPECT_EQ(r.Message(), QStringLiteral("ignored"));
    EXPECT_EQ(RecordingCommandRunner::NotStarted(QStringLiteral("no such file")).Message(),
              QStringLiteral("no such file"));
}

TEST(SplitWindowsCommandLine, FollowsTheWindowsRules)
{
    struct Case {
        const char* text;
        QStringList args;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\t c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"C:\\Program Files\\x", {"C:\\Program", "Files\\x"}},
        {"\"C:\\Program Files\\x\\\\\"", {"C:\\Program Files\\x\\"}},
        {"a\\\\b", {"a\\\\b"}},
        {"\"a\\\"b\"", {"a\"b"}},
        {"a\\\\\\\\\"b c\"", {"a\\\\b c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\" x", {"", "x"}},
        {"/server:pc anna \"Done, 3 errors\"", {"/server:pc", "anna", "Done, 3 errors"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitWindowsCommandLine(QString::fromUtf8(c.text)), c.args) << c.text;
}

} // namespace
