/*
 * Pins how an idle time becomes text, how two millisecond ticks become seconds, and that the idle
 * and screen saver queries follow the fake desktop session. The last test hands its local session
 * and clock to global setters, so both are set back to null before the locals end.
 */
#include "scheduler/ScreenSaverIdle.h"
#include "platform/SessionIdle.h"
#include "scheduler/SchedulerClock.h"
#include "FakeSessionServices.h"

#include <gtest/gtest.h>

TEST(ScreenSaverIdle, FormatIdleTime)
{
    struct Case {
        long seconds;
        const char* text;
        // What FormatIdleTime leaves in its argument: days named in the text are taken off, so
        // 90061 leaves 3661, while 86400 still reads as 24 hours and stays whole.
        long left;
    };
    const Case cases[] = {
        {0, "0:00:00", 0},
        {3725, "1:02:05", 3725},
        {86400, "24:00:00", 86400},
        {86401, "1 day 0:00:01", 1},
        {90061, "1 day 1:01:01", 3661},
        {2 * 86400 + 5, "2 days 0:00:05", 5},
        {365 * 86400 + 59, "365 days 0:00:59", 59},
        {366 * 86400, "1 year(s) 1 day(s) 0:00:00", 0},
        {400 * 86400, "1 year(s) 35 day(s) 0:00:00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A copy, because the call changes its argument.
        long s = c.seconds;
        EXPECT_EQ(FormatIdleTime(s), QString::fromUtf8(c.text));
        EXPECT_EQ(s, c.left);
    }
}

TEST(ScreenSaverIdle, TickDifferenceSurvivesTheWrap)
{
    EXPECT_EQ(IdleSecondsBetweenTicks(1000, 1000), 0);
    EXPECT_EQ(IdleSecondsBetweenTicks(1000, 1499), 0);
    // Rounded to the nearest second: 499 ms gives 0, 500 ms gives 1.
    EXPECT_EQ(IdleSecondsBetweenTicks(1000, 1500), 1);
    EXPECT_EQ(IdleSecondsBetweenTicks(0xFFFFF000u, 0x00001000u), 8);  // 8192 ms across the wrap
    EXPECT_EQ(IdleSecondsBetweenTicks(0xFFFFFFFFu, 0xFFFFFFFEu), 4294967);  // one tick behind: nearly 49.7 days
}

namespace {

class FixedClock : public SchedulerClock {
public:
    explicit FixedClock(quint64 upTime) : m_upTime(upTime) {}
    double Now() const override { return 45000.5; }
    quint64 UpTimeMs() const override { return m_upTime; }
    bool Pause(qint64, const std::function<bool()>&) override { return false; }

private:
    quint64 m_upTime;
};

} // namespace

TEST(ScreenSaverIdle, QueriesGoToTheDesktop)
{
    FakeSessionServices session;
    FakeSessionServices system;
    FakeScreenSaver& saver = session.AddScreenSaver();
    SessionIdle idle(session.Client(), system.Client());
    SetDesktopSessionIdle(&idle);
    // The system has run past the 32-bit wrap of its millisecond count.
    FixedClock clock(0x100000000ull + 5000);
    SetClock(&clock);

    // Cut to 32 bits the up time would be 5 seconds, less than the 90 expected here.
    saver.IdleSeconds = 90;
    EXPECT_EQ(GetIdleTimeSeconds(), 90);
    saver.IdleSeconds = 0;
    EXPECT_EQ(GetIdleTimeSeconds(), 0);
    EXPECT_FALSE(Timer_CheckScreenSaver());
    saver.Active = true;
    EXPECT_TRUE(Timer_CheckScreenSaver());

    SetClock(nullptr);
    SetDesktopSessionIdle(nullptr);
}
