#include "core/RunHost.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "system/Processes.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A recording host that calls the test at every turn of a wait, where the
// wait lets window events run.
class TurningHost : public RecordingRunHost {
public:
    std::function<void()> OnEvents;
    void ProcessEvents() override
    {
        if (OnEvents)
            OnEvents();
    }
};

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
        SetProgramWaitClock({});
        RunState() = RunStateRunning;
    }
    // "sh -c" with the text runs until the end of the test (or until it is
    // stopped) and shows the marker in its command line.
    QString heldShell(const QString& marker) const
    {
        return "-c \"cat " + dir.filePath("held") + "; : " + marker + "\"";
    }
    TurningHost host;
    QTemporaryDir dir;
    testing_support::HeldPipe held{dir.filePath("held")};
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

// A handle that becomes readable when the running program with the marker
// ends; -1 when there is none.
int endOf(const QString& marker)
{
    FILE* out = ::popen(("pgrep -f " + pattern(marker)).c_str(), "r");
    int pid = 0;
    if (out && std::fscanf(out, "%d", &pid) != 1)
        pid = 0;
    if (out)
        ::pclose(out);
    return pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
}

// Waits for the program behind the handle to end (the deadline only guards
// against a hang) and closes the handle.
bool ended(int handle)
{
    pollfd p{handle, POLLIN, 0};
    const bool done = handle >= 0 && ::poll(&p, 1, 60000) == 1;
    if (handle >= 0)
        ::close(handle);
    return done;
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

// Every turn of the wait is one second on the limit's clock.
TEST_F(Programs, TimeLimitWithCountdownLeavesOrClosesTheProgram)
{
    qint64 now = 1000;
    SetProgramWaitClock([&now] { return now; });
    host.OnEvents = [&now] { ++now; };
    const QString marker = "dorader-limit-" + QString::number(::getpid());
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 1, 0, false, heldShell(marker), true), "-22");
    EXPECT_EQ(host.FortschrittMax[1], 1);
    EXPECT_TRUE(host.Calls.join('\n').contains("Wartezeit: 1 / 1 Sekunde(n)")) << host.Calls.join('\n').toStdString();
    EXPECT_TRUE(alive(marker)); // never killed
    stop(marker);

    const QString marker2 = marker + "-close";
    int program = -1;
    host.OnEvents = [&] {
        if (program < 0)
            program = endOf(marker2);
        ++now;
    };
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 1, 1, false, heldShell(marker2), false), "-22");
    EXPECT_TRUE(ended(program));
    EXPECT_EQ(ShellAndWait("true", 0, ""), "0"); // reaps what ended meanwhile
    EXPECT_FALSE(alive(marker2)); // asked to close, and it did
}

TEST_F(Programs, StopEndsTheWaitButPauseDoesNot)
{
    const QString marker = "dorader-stop-" + QString::number(::getpid());
    int turns = 0;
    host.OnEvents = [&turns] {
        ++turns;
        // Paused at the first turn; the wait goes on to a second one.
        RunState() = turns == 1 ? RunStatePaused : RunStateCancelledByUser;
    };
    EXPECT_EQ(ShellAndWait("sh", 0, heldShell(marker)), "-99");
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(alive(marker));
    RunState() = RunStateRunning;
    host.OnEvents = [] { RunState() = RunStateStopProfile; };
    EXPECT_EQ(ShellAndWaitWithCountdown("sh", 0, 0, 0, false, heldShell(marker), true), "-11");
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
