#include "scheduler/SchedulerClock.h"

#include <gtest/gtest.h>

TEST(SchedulerClock, NowIsCutToAMillionthOfADayNeverRounded)
{
    struct Case {
        double In;
        double Out;
    } const cases[] = {
        {46000.123456, 46000.123456},       // held as ...455.999: stays on its millionth
        {46000.1234569, 46000.123456},      // cut, not rounded up
        {46000.9999999, 46000.999999},      // never into the next day
        {46000.0, 46000.0},
        {1.5, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CutToMicroDay(c.In), c.Out) << c.In;
}

TEST(SchedulerClock, AClockOfTheTestsReplacesTheSystemsAndIsGivenBack)
{
    struct Fixed final : SchedulerClock {
        double Now() const override { return 45000.25; }
        quint64 UpTimeMs() const override { return 7; }
        bool Pause(qint64, const std::function<bool()>&) override { return false; }
    } fixed;
    SetClock(&fixed);
    EXPECT_DOUBLE_EQ(SchedulerNow(), 45000.25);
    EXPECT_EQ(Clock().UpTimeMs(), 7u);
    SetClock(nullptr);
    EXPECT_NE(&Clock(), static_cast<SchedulerClock*>(&fixed));
    EXPECT_TRUE(Clock().Pause(1000, [] { return true; }));
}
