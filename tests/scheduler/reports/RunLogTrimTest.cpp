// Trimming a task's run log: which lines go, the form the log keeps, and a
// trim while another process appends runs to the same log.
#include "scheduler/reports/RunLogTrim.h"

#include "core/DateValue.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/reports/RunLogLines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString rec(double start, int n = 0)
{
    return DateValueToE10Text(start) + u',' + DateValueToE10Text(start + 0.01) + u',' + QString::number(n)
           + QStringLiteral(",0,0");
}

QByteArray utf16(const QString& text) { return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); }

QByteArray logBytes(const QStringList& lines) { return utf16(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

constexpr qint64 kCutoff = 46000; // a day number

TEST(RunLogTrim, FirstKeptLine)
{
    struct Case {
        const char* name;
        QStringList lines;
        qsizetype keep;
    };
    const Case cases[] = {
        {"nothing old", {rec(kCutoff), rec(kCutoff + 1)}, 0},
        {"cutoff day at midnight stays, the second before goes", {rec(kCutoff - 1 + 86399.0 / 86400), rec(kCutoff)}, 1},
        {"only the newest is new enough", {rec(kCutoff - 3), rec(kCutoff - 2), rec(kCutoff + 2)}, 2},
        {"short and bad lines are passed over and kept after the cut",
         {rec(kCutoff - 3), QStringLiteral("short"), QStringLiteral("a,b,c,d,e"), rec(kCutoff)}, 1},
        {"all old", {rec(kCutoff - 3), rec(kCutoff - 2)}, 2},
        {"empty", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunLogFirstKeptLine(c.lines, kCutoff), c.keep) << c.name;

    // 2,001 lines whose old records end at line 700: the probe at 800 is the
    // first that is not old, and the search runs back from there.
    QStringList longLog;
    for (int i = 0; i <= 2000; ++i)
        longLog << rec(i <= 700 ? kCutoff - 10 : kCutoff + 1);
    EXPECT_EQ(RunLogFirstKeptLine(longLog, kCutoff), 701);
    // An old record after the probe point that was chosen is not looked at
    // (the log is in time order).
    longLog[900] = rec(kCutoff - 20);
    EXPECT_EQ(RunLogFirstKeptLine(longLog, kCutoff), 701);
}

TEST(RunLogTrim, RewritesTheLogInItsOwnForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3.v4ts"));
    const QStringList lines{rec(kCutoff - 5), QStringLiteral("x"), rec(kCutoff - 4), rec(kCutoff), rec(kCutoff + 1, 3)};

    writeAll(path, logBytes(lines));
    EXPECT_EQ(TrimTaskRunLog(path, kCutoff), RunLogTrimOutcome::Trimmed);
    EXPECT_EQ(readAll(path), logBytes(lines.mid(3))); // no byte-order mark, CR LF
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));

    EXPECT_EQ(TrimTaskRunLog(path, kCutoff), RunLogTrimOutcome::NothingOld);
    EXPECT_EQ(readAll(path), logBytes(lines.mid(3)));

    EXPECT_EQ(TrimTaskRunLog(path, kCutoff + 5), RunLogTrimOutcome::AllOld);
    EXPECT_EQ(readAll(path), logBytes(lines.mid(3))); // the caller deletes it

    EXPECT_EQ(TrimTaskRunLog(dir.filePath(QStringLiteral("missing.v4ts")), kCutoff), RunLogTrimOutcome::NothingOld);
}

// The second process: appends the numbered records through the run-log
// writer the scheduler uses.
TEST(RunLogTrim, AppendingChild)
{
    const QString path = qEnvironmentVariable("DORADER_TEST_RUNLOG_APPEND");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the appending process of the trim test";
    const int count = qEnvironmentVariableIntValue("DORADER_TEST_RUNLOG_COUNT");
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(AppendTaskRunRecord(path, rec(kCutoff + 1, i) + QStringLiteral("\r\n")), LogAppendStep::Done) << i;
        if (i % 25 == 0) {
            // Tells the trimming process that appends are under way.
            std::fputs(".", stdout);
            std::fflush(stdout);
        }
    }
}

TEST(RunLogTrim, TrimWhileAnotherProcessAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3.v4ts"));
    QStringList old;
    for (int i = 0; i < 3000; ++i)
        old << rec(kCutoff - 10, 0);
    writeAll(path, logBytes(old));

    constexpr int kAppends = 1500;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DORADER_TEST_RUNLOG_APPEND"), path);
    env.insert(QStringLiteral("DORADER_TEST_RUNLOG_COUNT"), QString::number(kAppends));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RunLogTrim.AppendingChild")});
    ASSERT_TRUE(child.waitForStarted());

    // Trim whenever the child reports progress, while it goes on appending;
    // each trim drops the old lines it finds and keeps every appended run.
    int trims = 0;
    QByteArray output;
    while (child.waitForReadyRead(60000)) {
        output += child.readAll();
        ASSERT_NE(TrimTaskRunLog(path, kCutoff), RunLogTrimOutcome::Failed);
        ++trims;
    }
    if (child.state() != QProcess::NotRunning)
        ASSERT_TRUE(child.waitForFinished(60000)) << output.toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0);
    ASSERT_NE(TrimTaskRunLog(path, kCutoff), RunLogTrimOutcome::Failed);
    EXPECT_GT(trims, 1);

    const QByteArray bytes = readAll(path);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_FALSE(uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE);
    ASSERT_EQ(bytes.size() % 2, 0);
    const QStringList lines = SplitRunLogText(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
    QList<qint64> numbers;
    for (const QString& line : lines) {
        TaskRunLine r;
        ASSERT_EQ(ParseRunLogLine(line, &r), RunLogLineKind::Record) << line.toStdString();
        EXPECT_GE(qint64(r.Start), kCutoff);
        numbers << r.ErrorCount;
    }
    ASSERT_EQ(numbers.size(), kAppends);
    for (int i = 0; i < kAppends; ++i)
        EXPECT_EQ(numbers[i], i);
}

} // namespace
