#include "core/RunHost.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "system/Processes.h"
#include "tests/common/TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Programs : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunState() = RunStateRunning;
        SetRunHostForm(&host);
    }
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        RunState() = RunStateRunning;
    }
    RecordingRunHost host;
};

std::string pattern(const QString& marker)
{
    // "[d]" keeps the pattern from matching the shell that runs pgrep.
    return "'[" + marker.left(1).toStdString() + "]" + marker.mid(1).toStdString() + "'";
}

void stop(const QString& marker) { ::system(("pkill -f " + pattern(marker)).c_str()); }

bool alive(const QString& marker)
{
    return ::system(("pgrep -f " + pattern(marker) + " >/dev/null").c_str()) == 0;
}

TEST_F(Programs, ExitCodesAndStartFailures)
{
    EXPECT_EQ(ShellAndWait("/bin/sh", 0, "-c \"exit 0\""), "0");
    EXPECT_EQ(ShellAndWait("sh", 0, "-c \"exit 7\""), "7");
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 5, 0, true, "-c \"exit 3\"", true), "3");
    const QString missing = testing_support::DataFolder() + "/no-such-program";
    const QString failed = ShellAndWait(missing, 0, "a");
    EXPECT_TRUE(failed.startsWith("ShellAndWait (#2 - ")) << failed.toStdString();
    EXPECT_NE(failed, "0");
    EXPECT_TRUE(ShellAndWaitWithCountdown(missing, 0, 5, 0, false, "a", false).startsWith("ShellAndGetProcessID (#2 - "));
    EXPECT_EQ(ShellAndGetProcessIDwide(missing, 0, "", ""), 0u);
}

TEST_F(Programs, TimeLimitWithCountdownLeavesOrClosesTheProgram)
{
    const QString marker = "dorader-limit-" + QString::number(::getpid());
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 1, 0, false, "-c \"sleep 30; : " + marker + "\"", true), "-22");
    EXPECT_EQ(host.FortschrittMax[1], 1);
    EXPECT_TRUE(host.Calls.join('\n').contains("Wartezeit: 1 / 1 Sekunde(n)")) << host.Calls.join('\n').toStdString();
    EXPECT_TRUE(alive(marker)); // never killed
    stop(marker);

    const QString marker2 = marker + "-close";
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 1, 1, false, "-c \"sleep 30; : " + marker2 + "\"", false), "-22");
    ::usleep(300000);
    EXPECT_EQ(ShellAndWait("true", 0, ""), "0"); // reaps what ended meanwhile
    EXPECT_FALSE(alive(marker2)); // asked to close, and it did
}

TEST_F(Programs, StopEndsTheWaitButPauseDoesNot)
{
    const QString marker = "dorader-stop-" + QString::number(::getpid());
    QTimer::singleShot(300, [] { RunState() = RunStatePaused; });
    QTimer::singleShot(900, [] { RunState() = RunStateCancelledByUser; });
    EXPECT_EQ(ShellAndWait("sh", 0, "-c \"sleep 30; : " + marker + "\""), "-99");
    EXPECT_TRUE(alive(marker));
    RunState() = RunStateRunning;
    QTimer::singleShot(300, [] { RunState() = RunStateStopProfile; });
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 0, 0, false, "-c \"sleep 30; : " + marker + "\"", true), "-11");
    stop(marker);
}

TEST_F(Programs, PriorityChangesOnlyWhenNeeded)
{
    EXPECT_EQ(SetAppThreadPriority(-2), "");
    EXPECT_EQ(SetAppThreadPriority(-2), "");
    EXPECT_EQ(SetAppThreadPriority(0), "");
    EXPECT_EQ(SetAppThreadPriority(0), "");
}

TEST(CommandLine, WindowsSplitting)
{
    struct Case { const char* line; QStringList args; };
    const Case cases[] = {
        {R"(a b  c)", {"a", "b", "c"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(--preserve=timestamps "/x y/1" "/z/3")", {"--preserve=timestamps", "/x y/1", "/z/3"}},
        {R"(a\\b "c\"d" "e\\")", {R"(a\\b)", R"(c"d)", R"(e\)"}},
        {R"("" x)", {"", "x"}},
        {R"("say ""hi""")", {R"(say "hi")"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitWindowsCommandLine(QString::fromUtf8(c.line)), c.args) << c.line;
}

} // namespace
