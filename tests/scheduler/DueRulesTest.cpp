/*
 * Checks when a scheduled task counts as due and what its next-start text says. A typical case
 * builds a task row, sets a fake clock and runs one evaluation, which writes CheckNow and
 * COL_NextStart into the row; passing the same row again continues its history. Instants are day
 * numbers with the time of day as fraction, so tolerances and intervals are parts of a day too.
 * Clock, time formats and default exclusion period are shared state that the fixture sets before a
 * test. Later tests go through the task list and the task file, and compare week numbers with Qt's
 * calendar and the locale.
 */
#include "scheduler/DueRules.h"
#include "scheduler/SchedulerClock.h"
#include "core/DateValue.h"
#include "settings/DateTimeFormats.h"
#include "settings/ProgramOptions.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// The zone is set before anything reads it.
const bool kBerlin = [] {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // The value itself says nothing; it makes the lambda run while the globals are initialised,
    // before the tests start.
    return true;
}();

// Takes local wall-clock time. Between 02:00 and 03:00 on 25 October 2026 that names two instants;
// AtUtc can tell them apart.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return ToDateValue(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}
// Returns the local value of a UTC instant: 24 October 2026 22:00 UTC is 25 October 00:00 in
// Berlin, and 00:31 and 01:31 UTC on the 25th both give 02:31.
double AtUtc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return ToDateValue(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toLocalTime());
}
// 08:00 is 28800 / 86400, one third of a day.
double Time(int h, int mi, int s = 0) { return (h * 3600 + mi * 60 + s) / 86400.0; }

// Time stands still until a test sets At, so a pass sees one fixed instant. Up is in milliseconds,
// and Pause returns at once without waiting.
struct TestClock final : SchedulerClock {
    double At = 0;
    quint64 Up = 0;
    double Now() const override { return At; }
    quint64 UpTimeMs() const override { return Up; }
    bool Pause(qint64, const std::function<bool()>&) override { return false; }
};

class DueRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kBerlin);
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"),
                         QStringLiteral("dd.mm.yyyy hh:nn:ss")};
        SetClock(&clock);
        // Global, and one test below replaces it; without the reset its window could refuse starts
        // in tests that follow.
        DefaultExclusionPeriod() = ExclusionPeriod();
        // Weeks start on Monday and week 1 is the first with four days, until a test sets other
        // rules.
        due.FirstDayOfWeek = 2;
        due.FirstWeekOfYear = 2;
        due.SchedulingActive = true;
        due.LogScheduler = [this](const QString& t, int, bool, bool) { log.append(t); };
    }
    // The clock is a member of the fixture, so its pointer must be withdrawn before this object is
    // destroyed.
    void TearDown() override { SetClock(nullptr); }

    // Splits start into day and time: At(2026, 3, 10, 8, 0) gives that date and one third, while
    // Time(8, 0) leaves StartDate at 0 for the repeating modes. The row begins with an hour's
    // interval and all 53 weeks and 12 months marked, so a test clears what it wants to exclude.
    static TaskRow Row(int mode, double start, double toleranceMinutes = 60)
    {
        TaskRow r;
        r.taskname = QStringLiteral("T");
        r.dateiname = QStringLiteral("1.v4t");
        r.Checked = true;
        r.StartMode = mode;
        r.StartDate = std::floor(start);
        r.StartTime = start - std::floor(start);
        r.Toleranz = toleranceMinutes / 1440.0;
        r.Intervall = 1.0 / 24;
        r.weeks = QString(53, u'1');
        r.monate = QString(12, u'1');
        return r;
    }
    // One pass over the row at now; the text the grid shows.
    QString Eval(TaskRow& row, double now, bool afterRun = false)
    {
        // The clock and the argument get the same instant, so they cannot disagree within a pass.
        clock.At = now;
        due.Timer_GetNextStart_Row(row, now, afterRun);
        return row.COL_NextStart;
    }
    // A scheduled run at now, as the task run marks it.
    static void Ran(TaskRow& row, double now)
    {
        row.LastCheck = CutToMicroDay(now);
        row.TaskZeiteinstellungenGeaendert = 1;
        row.CheckNow = false;
        row.Run = 1;
        row.FirstStart = 0;
        row.LWstatus = 0;
        // The activation mode looks at this mark: filled, the activation is used up. The start
        // period test clears it to make that mode due again.
        row.Aktivierung = QStringLiteral("1");
    }

    TestClock clock;
    DueTest due;
    QStringList log;
};

// 2026-03-09 is a Monday.
TEST_F(DueRulesTest, TheTimeModesAtTheirEdges)
{
    // Sofort means due now, Heute today, Morgen tomorrow and Nie never. Starts further off are
    // written as a full date, and a dash means that none was found.
    struct Case {
        const char* What;
        // A factory and not a row, because evaluation changes the row while the table is const.
        std::function<TaskRow()> Make;
        double Now;
        bool Due;
        const char* Text;
    } const cases[] = {
        {"once: inside the window", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 10, 8, 30), true,
         "Sofort"},
        {"once: at the start second", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 10, 8, 0), true,
         "Sofort"},
        {"once: at the window's last second", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 10, 9, 0),
         true, "Sofort"},
        {"once: later today", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 10, 7, 0), false,
         "Heute 08:00"},
        {"once: tomorrow", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 9, 12, 0), false,
         "Morgen 08:00"},
        {"once: further ahead", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 1, 12, 0), false,
         "10.03.2026 08:00:00"},
        {"once: past", [] { return Row(0, At(2026, 3, 10, 8, 0)); }, At(2026, 3, 10, 9, 0, 1), false, "Nie"},
        {"once: after its start, window still open",
         [] {
             // This flag is the one difference from the first case: same start, same moment, but
             // the single start now counts as done.
             TaskRow r = Row(0, At(2026, 3, 10, 8, 0));
             r.TaskZeiteinstellungenGeaendert = 1;
             return r;
         },
         At(2026, 3, 10, 8, 30), false, "Nie"},
        {"daily: inside", [] { return Row(1, Time(8, 0)); }, At(2026, 3, 10, 8, 30), true, "Sofort"},
        {"daily: window over", [] { return Row(1, Time(8, 0)); }, At(2026, 3, 10, 9, 30), false, "Morgen 08:00"},
        {"daily: ran today",
         [] {
             TaskRow r = Row(1, Time(8, 0));
             r.LastCheck = At(2026, 3, 10, 8, 5);
             r.TaskZeiteinstellungenGeaendert = 1;
             return r;
         },
         At(2026, 3, 10, 8, 30), false, "Morgen 08:00"},
        {"daily: over midnight, continued",
         [] {
             // 23:30 plus 120 minutes reaches 01:30, so 00:30 on the 10th belongs to the start of
             // the 9th, which the run on the 7th does not cover.
             TaskRow r = Row(1, Time(23, 30), 120);
             r.LastCheck = At(2026, 3, 7, 23, 40);
             return r;
         },
         At(2026, 3, 10, 0, 30), true, "Sofort"},
        {"daily: over midnight, ran after midnight",
         [] {
             // The run at 00:10 used the window opened at 23:30 on the 9th, so tonight's start is
             // next.
             TaskRow r = Row(1, Time(23, 30), 120);
             r.LastCheck = At(2026, 3, 10, 0, 10);
             r.TaskZeiteinstellungenGeaendert = 1;
             return r;
         },
         At(2026, 3, 10, 0, 30), false, "Heute 23:30"},
        {"interval: in the slot", [] { return Row(4, Time(8, 0), 5); }, At(2026, 3, 10, 10, 2), true, "Sofort"},
        {"interval: the slot's start ran on another day",
         [] {
             // Yesterday's run at 10:01 is expected to count against today's 10:00 slot too, so
             // the text moves on to 11:00. The case before, with no last run, is due at the same
             // moment.
             TaskRow r = Row(4, Time(8, 0), 5);
             r.LastCheck = At(2026, 3, 9, 10, 1);
             return r;
         },
         At(2026, 3, 10, 10, 2), false, "Heute 11:00"},
        {"interval: never started, the 00:00 slot", [] { return Row(4, 0, 5); }, At(2026, 3, 10, 0, 2), true,
         "Sofort"},
        {"interval: between slots", [] { return Row(4, Time(8, 0), 5); }, At(2026, 3, 10, 10, 6), false,
         "Heute 11:00"},
        {"interval: after the last slot", [] { return Row(4, Time(8, 0), 5); }, At(2026, 3, 10, 23, 30), false,
         "Morgen 08:00"},
        {"interval: window 22:00 to 02:00 after midnight",
         [] {
             // An end earlier than the start means a window over midnight. Its slots are 22:00,
             // 23:00, 00:00, 01:00 and 02:00, and 01:02 is within five minutes of the fourth.
             TaskRow r = Row(4, Time(22, 0), 5);
             r.EndTime = Time(2, 0);
             return r;
         },
         At(2026, 3, 10, 1, 2), true, "Sofort"},
        {"interval: window 22:00 to 02:00, between slots after midnight",
         [] {
             // The answer 02:00 shows that the end time is itself a slot.
             TaskRow r = Row(4, Time(22, 0), 5);
             r.EndTime = Time(2, 0);
             return r;
         },
         At(2026, 3, 10, 1, 30), false, "Heute 02:00"},
        {"interval: window 08:00 to 12:00 over",
         [] {
             TaskRow r = Row(4, Time(8, 0), 5);
             r.EndTime = Time(12, 0);
             return r;
         },
         At(2026, 3, 10, 12, 30), false, "Morgen 08:00"},
        {"interval: an unmarked weekday",
         [] {
             // Character 0 is Monday. 10 March is a Tuesday, so the next start is the first slot
             // of Monday the 16th.
             TaskRow r = Row(4, Time(8, 0), 5);
             r.wt = QStringLiteral("1000000");
             return r;
         },
         At(2026, 3, 10, 10, 2), false, "16.03.2026 08:00:00"},
        {"interval: overdue, weekday marked",
         [] {
             // The last start is almost five days old, more than the three set here, so the row is
             // due at 07:00 although its first slot is at 08:00.
             TaskRow r = Row(4, Time(8, 0), 5);
             r.TaskSofortStartenTage = 3;
             r.LastCheck = At(2026, 3, 5, 9, 0);
             return r;
         },
         At(2026, 3, 10, 7, 0), true, "Sofort"},
        {"interval: overdue, weekday unmarked",
         [] {
             // The same age, but Tuesday is unmarked: an overdue interval start still respects the
             // weekdays and waits for Wednesday.
             TaskRow r = Row(4, Time(8, 0), 5);
             r.TaskSofortStartenTage = 3;
             r.LastCheck = At(2026, 3, 5, 9, 0);
             r.wt = QStringLiteral("1011111");
             return r;
         },
         At(2026, 3, 10, 7, 0), false, "Morgen 08:00"},
        {"daily: overdue, never started",
         [] {
             // Having no last start counts as overdue, so noon is accepted although the window
             // closed at 09:00.
             TaskRow r = Row(1, Time(8, 0));
             r.TaskSofortStartenTage = 7;
             return r;
         },
         At(2026, 3, 10, 12, 0), true, "Sofort"},
        {"weekly: Monday inside",
         [] {
             TaskRow r = Row(2, Time(8, 0));
             r.wt = QStringLiteral("1010000");
             return r;
         },
         At(2026, 3, 9, 8, 30), true, "Sofort"},
        {"weekly: Monday after the window",
         [] {
             // Monday and Wednesday are marked. Monday's window closed at 09:00, and Wednesday is
             // two days off, too far for Morgen.
             TaskRow r = Row(2, Time(8, 0));
             r.wt = QStringLiteral("1010000");
             return r;
         },
         At(2026, 3, 9, 9, 30), false, "11.03.2026 08:00:00"},
        {"weekly: Tuesday",
         [] {
             TaskRow r = Row(2, Time(8, 0));
             r.wt = QStringLiteral("1010000");
             return r;
         },
         At(2026, 3, 10, 12, 0), false, "Morgen 08:00"},
        {"weekly: odd weeks only, in an even week",
         [] {
             TaskRow r = Row(2, Time(8, 0));
             r.wt = QStringLiteral("1111111");
             // Index 0 is week 1, so the even indexes are the odd weeks. Monday the 23rd opens
             // week 13.
             for (int w = 0; w < 53; ++w)
                 r.weeks[w] = w % 2 == 0 ? u'1' : u'0';
             return r;
         },
         At(2026, 3, 16, 8, 30), false, "23.03.2026 08:00:00"}, // week 12
        {"weekly: every week unmarked",
         [] {
             TaskRow r = Row(2, Time(8, 0));
             r.weeks = QString(53, u'0');
             return r;
         },
         At(2026, 3, 9, 8, 30), false, "-"},
        {"weekly: only week 1, none within 365 days",
         [] {
             // The Sunday of week 1 of 2026, 4 January, has just passed, and the next one is 370
             // days away, beyond the search.
             TaskRow r = Row(2, Time(8, 0));
             r.wt = QStringLiteral("0000001");
             r.weeks = QString(53, u'0');
             r.weeks[0] = u'1';
             return r;
         },
         At(2026, 1, 5, 9, 0), false, "-"}, // week 1 of 2027 starts on 4 January: Sunday 10 January
        {"weekly: over midnight after a marked Monday",
         [] {
             // After midnight the day on which the window opened decides: it is Tuesday 00:30, but
             // Monday's 23:30 start is still within its 120 minutes.
             TaskRow r = Row(2, Time(23, 30), 120);
             r.wt = QStringLiteral("1000000");
             r.LastCheck = At(2026, 3, 2, 23, 40);
             return r;
         },
         At(2026, 3, 10, 0, 30), true, "Sofort"},
        {"weekly: over midnight after an unmarked Monday",
         [] {
             // Only Tuesday is marked, so the window still open from Monday does not count and
             // Tuesday's own 23:30 is next.
             TaskRow r = Row(2, Time(23, 30), 120);
             r.wt = QStringLiteral("0100000");
             r.LastCheck = At(2026, 3, 2, 23, 40);
             return r;
         },
         At(2026, 3, 10, 0, 30), false, "Heute 23:30"},
    };
    for (const Case& c : cases) {
        TaskRow row = c.Make();
        EXPECT_EQ(Eval(row, c.Now), QString::fromUtf8(c.Text)) << c.What;
        EXPECT_EQ(row.CheckNow, c.Due) << c.What;
    }
}

TEST_F(DueRulesTest, MonthEndsTheFifthWeekdayTheTwelveMonthsAndTheYearEnd)
{
    // Days are two-digit entries from 01 to 32, weekdays are pairs of occurrence and weekday with
    // Monday as 1, months are twelve marks. The first two strings need an even length, because the
    // loops step by two and would jump over the terminator.
    auto monthly = [](const char* days, const char* weekdays, const char* months) {
        TaskRow r = Row(3, Time(8, 0));
        // The 32nd day slot stands for the last day of the month, whatever its length. The weekday
        // table holds five occurrences for each of seven weekdays.
        QString d(32, u'0'), w(35, u'0');
        for (const char* p = days; *p; p += 2)
            d[(p[0] - '0') * 10 + (p[1] - '0') - 1] = u'1';
        // The entry 55, the fifth Friday, lands on 5 * 4 + 4 = 24, and 11, the first Monday, on 0.
        for (const char* p = weekdays; *p; p += 2)
            w[5 * (p[1] - '1') + (p[0] - '1')] = u'1'; // n, weekday
        r.MonthDays = GetSchedulerTaskStartArtMonatlichTageString(d);
        r.MonthWeekdays = GetSchedulerTaskStartArtMonatlichWochentageString(w);
        r.monate = QString::fromLatin1(months);
        return r;
    };
    // February 2026 has Fridays on the 6th, 13th, 20th and 27th, so its fifth Friday falls back to
    // the 27th. On 2 June the month's first Monday, the 1st, is past and the next is 6 July, so
    // the 15th wins. Searching from March, February of the next year is the twelfth month.
    struct Case {
        const char* What;
        TaskRow Row;
        double Now;
        const char* Text;
    } cases[] = {
        {"day 31 skips April", monthly("31", "", "111111111111"), At(2026, 4, 2, 12, 0), "31.05.2026 08:00:00"},
        {"the last day of a leap February", monthly("32", "", "111111111111"), At(2028, 2, 10, 12, 0),
         "29.02.2028 08:00:00"},
        {"the fifth Friday of a month with four", monthly("", "55", "111111111111"), At(2026, 2, 2, 12, 0),
         "27.02.2026 08:00:00"},
        {"the earlier of the 15th and the first Monday", monthly("15", "11", "111111111111"),
         At(2026, 6, 2, 12, 0), "15.06.2026 08:00:00"},
        {"across the year end", monthly("05", "", "100000000000"), At(2026, 12, 20, 12, 0), "05.01.2027 08:00:00"},
        {"the twelfth month searched", monthly("05", "", "010000000000"), At(2026, 3, 20, 12, 0),
         "05.02.2027 08:00:00"},
        {"no month marked", monthly("05", "", "000000000000"), At(2026, 3, 20, 12, 0), "-"},
        {"today in its window", monthly("20", "", "111111111111"), At(2026, 3, 20, 8, 30), "Sofort"},
        {"tomorrow", monthly("21", "", "111111111111"), At(2026, 3, 20, 8, 30), "Morgen 08:00"},
    };
    for (Case& c : cases)
        EXPECT_EQ(Eval(c.Row, c.Now), QString::fromUtf8(c.Text)) << c.What;

    // Started today before the start time with unchanged settings: today is
    // passed over.
    TaskRow r = monthly("20", "", "111111111111");
    r.StartTime = Time(20, 0);
    r.LastCheck = At(2026, 3, 20, 6, 0);
    r.TaskZeiteinstellungenGeaendert = 1;
    EXPECT_EQ(Eval(r, At(2026, 3, 20, 12, 0)), QStringLiteral("20.04.2026 20:00:00"));

    // Month and year 0 in the next call mean the clock's current ones, here March 2026.
    clock.At = At(2026, 3, 15);
    EXPECT_EQ(GetWeekdayOfMonth(2, 0, 0, 1), QDate(2026, 3, 2));
    // This function counts weekdays from 2 for Monday to 8 for Sunday. March 2026 has five
    // Sundays, the last on the 29th.
    EXPECT_EQ(GetWeekdayOfMonth(8, 3, 2026, 5), QDate(2026, 3, 29));
}

TEST_F(DueRulesTest, Weeks53And54UnderEachFirstWeekRule)
{
    // The week of 1 January counted from Sunday: 31 December 2000 is week
    // 54, which has no character: today does not count as unmarked ...
    EXPECT_EQ(WeekOfYear(QDate(2000, 12, 31), 1, 1), 54);
    due.FirstDayOfWeek = 1;
    due.FirstWeekOfYear = 1;
    TaskRow r = Row(2, Time(8, 0));
    r.weeks = QString(53, u'0');
    r.weeks[0] = u'1';
    EXPECT_EQ(Eval(r, At(2000, 12, 31, 7, 0)), QStringLiteral("Heute 08:00"));
    // ... and the search does not take it as marked.
    r.weeks = QString(53, u'0');
    // Week 53 alone is marked. The search from 30 December 2000 passes week 54 on the next day and
    // finds Sunday 30 December 2001, 365 days on, so the last day of its range is included.
    r.weeks[52] = u'1';
    EXPECT_EQ(Eval(r, At(2000, 12, 30, 9, 30)), QStringLiteral("30.12.2001 08:00:00"));

    // The first four-day week from Monday: 31 December 2020 is week 53.
    due.FirstDayOfWeek = 2;
    due.FirstWeekOfYear = 2;
    EXPECT_EQ(WeekOfYear(QDate(2020, 12, 31), 2, 2), 53);
    // The row still marks week 53 alone, so being due shows that the evaluation puts this day in
    // that week.
    EXPECT_EQ(Eval(r, At(2020, 12, 31, 8, 30)), QStringLiteral("Sofort"));
    // The first full week: 31 December 2012 is week 53, 2020's last day 52.
    due.FirstWeekOfYear = 3;
    // The first full week of 2012 starts on 2 January, and 52 weeks later it is 31 December. In
    // 2020 it starts on 6 January, which leaves the last day in week 52.
    EXPECT_EQ(WeekOfYear(QDate(2012, 12, 31), 2, 3), 53);
    EXPECT_EQ(Eval(r, At(2012, 12, 31, 8, 30)), QStringLiteral("Sofort"));
    Eval(r, At(2020, 12, 31, 8, 30));
    EXPECT_FALSE(r.CheckNow);
}

TEST_F(DueRulesTest, TheEventModes)
{
    // Windows end: never due, its mode name shown.
    TaskRow end = Row(5, Time(8, 0));
    end.COL_StartMode = QStringLiteral("Windows-Ende");
    EXPECT_EQ(Eval(end, At(2026, 3, 10, 8, 0)), QStringLiteral("Windows-Ende"));
    EXPECT_FALSE(end.CheckNow);

    // Windows start: with "-ws", or in the service within the tolerance.
    TaskRow start = Row(6, Time(8, 0), 1);
    Eval(start, At(2026, 3, 10, 8, 0));
    EXPECT_FALSE(start.CheckNow);
    due.ServiceMode = true;
    // Thirty seconds of up time, inside the row's tolerance of one minute.
    clock.Up = 30'000;
    Eval(start, At(2026, 3, 10, 8, 0));
    EXPECT_TRUE(start.CheckNow);
    // Holds a whole day number as text; today's number blocks a second start although the up time
    // still fits.
    start.WindowsStartLastStartDate = QString::number(qint64(At(2026, 3, 10)));
    Eval(start, At(2026, 3, 10, 8, 0));
    EXPECT_FALSE(start.CheckNow); // once a day
    due.ServiceMode = false;

    // Connection: due when the path comes back after it was gone.
    bool reachable = true;
    due.Check_Connection = [&](const QString& p) { return p == u"/mnt/x" && reachable; };
    TaskRow conn = Row(7, Time(8, 0));
    conn.LWV = QStringLiteral("/mnt/x");
    // A path that is reachable from the beginning is no event; the row has to see it gone first.
    Eval(conn, At(2026, 3, 10, 8, 0));
    EXPECT_FALSE(conn.CheckNow);
    reachable = false;
    EXPECT_EQ(Eval(conn, At(2026, 3, 10, 8, 1)), QStringLiteral("Warte auf Verbindung"));
    reachable = true;
    Eval(conn, At(2026, 3, 10, 8, 2));
    EXPECT_TRUE(conn.CheckNow);

    // Activation: once per activation.
    TaskRow act = Row(9, Time(8, 0));
    EXPECT_EQ(Eval(act, At(2026, 3, 10, 8, 0)), QStringLiteral("Sofort"));
    Ran(act, At(2026, 3, 10, 8, 0));
    Eval(act, At(2026, 3, 10, 8, 1));
    EXPECT_FALSE(act.CheckNow);

    // Idle time: the time still to wait, then due once per idle period.
    qint64 idle = 240;
    due.GetIdleTimeSeconds = [&] { return idle; };
    due.FormatIdleTime = [](qint64 s) { return QString::number(s) + u's'; };
    TaskRow idleRow = Row(11, Time(8, 0));
    // In this mode the interval is the idle time required: of 600 seconds 240 have passed, so 360
    // are left.
    idleRow.Intervall = 600 / 86400.0;
    EXPECT_EQ(Eval(idleRow, At(2026, 3, 10, 8, 0)), QStringLiteral("360s"));
    idle = 601;
    Eval(idleRow, At(2026, 3, 10, 8, 6));
    EXPECT_TRUE(idleRow.CheckNow);

    // Wake-up and monitor standby: one pass each.
    TaskListModel list;
    TaskRow wake = Row(12, Time(8, 0));
    list.Append(wake);
    TaskRow bad = Row(14, Time(8, 0));
    bad.StartModeValid = false;
    bad.TaskSofortStartenTage = 1; // overdue, but no such mode
    list.Append(bad);
    due.Resumed = true;
    clock.At = At(2026, 3, 10, 8, 0);
    // The pass over the list uses Resumed up and clears it, so the second pass finds no wake-up.
    due.Timer_GetNextStart(list, false);
    EXPECT_TRUE(list.Row(0).CheckNow);
    EXPECT_FALSE(list.Row(1).CheckNow);
    EXPECT_FALSE(due.Resumed);
    due.Timer_GetNextStart(list, false);
    EXPECT_FALSE(list.Row(0).CheckNow);
}

// The screen saver and idle modes need a desktop scheduler that schedules;
// each is due once per episode and forgets the episode when it ends.
TEST_F(DueRulesTest, TheDesktopEventModesPerSchedulerState)
{
    bool saver = true;
    qint64 idle = 700;
    due.Timer_CheckScreenSaver = [&] { return saver; };
    due.GetIdleTimeSeconds = [&] { return idle; };
    // EpisodeRan sets the mark of an earlier start, and EpisodeKept tells whether it must remain
    // after one pass. With scheduling off or in the service the mark stays even when the saver or
    // the idle time has ended. A due row without a mark stays without one, as evaluating does not
    // set it.
    struct Case {
        const char* What;
        int Mode;
        bool Active, Service, Saver;
        qint64 Idle;
        bool EpisodeRan;
        bool Due, EpisodeKept;
    } const cases[] = {
        {"saver running", 10, true, false, true, 0, false, true, false},
        {"saver, this episode ran", 10, true, false, true, 0, true, false, true},
        {"saver stopped: episode forgotten", 10, true, false, false, 0, true, false, false},
        {"saver, scheduling off", 10, false, false, true, 0, true, false, true},
        {"saver, in the service", 10, true, true, false, 0, true, false, true},
        {"idle past the threshold", 11, true, false, false, 700, false, true, false},
        {"idle, this episode ran", 11, true, false, false, 700, true, false, true},
        {"idle ended: episode forgotten", 11, true, false, false, 0, true, false, false},
        {"idle, scheduling off", 11, false, false, false, 0, true, false, true},
        {"idle, in the service", 11, true, true, false, 0, true, false, true},
    };
    for (const Case& c : cases) {
        due.SchedulingActive = c.Active;
        due.ServiceMode = c.Service;
        saver = c.Saver;
        idle = c.Idle;
        TaskRow row = Row(c.Mode, Time(8, 0));
        row.Intervall = 600 / 86400.0;
        if (c.EpisodeRan) {
            row.SSaverRun = QStringLiteral("1");
            row.IdleRun = QStringLiteral("1");
        }
        Eval(row, At(2026, 3, 10, 8, 0));
        EXPECT_EQ(row.CheckNow, c.Due) << c.What;
        EXPECT_EQ(!(c.Mode == 10 ? row.SSaverRun : row.IdleRun).isEmpty(), c.EpisodeKept) << c.What;
    }

    // Monitor standby: one pass; folder monitoring shows the hook's text.
    due.SchedulingActive = true;
    due.ServiceMode = false;
    TaskRow standby = Row(13, Time(8, 0));
    due.MonitorStandby = true;
    Eval(standby, At(2026, 3, 10, 8, 0));
    EXPECT_TRUE(standby.CheckNow);
    due.MonitorStandby = false;
    Eval(standby, At(2026, 3, 10, 8, 1));
    EXPECT_FALSE(standby.CheckNow);
    // The interval arrives in days: 1 / 24 * 1440 gives 60, rounded because 1 / 24 has no exact
    // binary form.
    due.Timer_GetNextStart_Monitoring = [](TaskRow&, double, double interval) {
        return QString::number(qRound(interval * 1440)) + QStringLiteral(" min");
    };
    TaskRow watch = Row(8, Time(8, 0));
    EXPECT_EQ(Eval(watch, At(2026, 3, 10, 8, 0)), QStringLiteral("60 min"));
    EXPECT_FALSE(watch.CheckNow);
}

TEST_F(DueRulesTest, AMissedStartIsLoggedAfterAnotherTaskRan)
{
    // With five minutes of tolerance the window is 08:00 to 08:05. The first pass announces it; by
    // 08:30 it is gone, and the true argument says that another run came in between.
    TaskRow r = Row(1, Time(8, 0), 5);
    Eval(r, At(2026, 3, 10, 7, 0));
    EXPECT_EQ(r.COL_NextStart, QStringLiteral("Heute 08:00"));
    // Another task ran from 07:55 to 08:30.
    Eval(r, At(2026, 3, 10, 8, 30), true);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("10.03.2026 08:00:00"))) << log[0].toStdString();
    EXPECT_EQ(r.COL_NextStart, QStringLiteral("Morgen 08:00"));
    // The announced start is now tomorrow's, so this pass has nothing missed to report.
    Eval(r, At(2026, 3, 10, 8, 31), true);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(DueRulesTest, StartPeriodsToTheSecondAndRefusalsLoggedOncePerEpisode)
{
    // Type 0 permits starts inside the window, type 1 forbids them. Both ends belong to it:
    // 17:00:00 is inside, 17:00:01 outside. From later than To spans midnight, and equal ends do
    // not mean the whole day, since 00:00:01 is already outside. On an unmarked day type 0
    // refuses, as on Sunday the 15th, while type 1 lets the start through, as on Saturday the
    // 14th.
    struct Case {
        int Type;
        const char* Days;
        double From, To, Now;
        bool Refused;
    } const cases[] = {
        {0, "1111111", Time(8, 0), Time(17, 0), At(2026, 3, 10, 7, 59, 59), true},
        {0, "1111111", Time(8, 0), Time(17, 0), At(2026, 3, 10, 8, 0, 0), false},
        {0, "1111111", Time(8, 0), Time(17, 0), At(2026, 3, 10, 17, 0, 0), false},
        {0, "1111111", Time(8, 0), Time(17, 0), At(2026, 3, 10, 17, 0, 1), true},
        {0, "1111111", Time(22, 0), Time(6, 0), At(2026, 3, 10, 12, 0), true},
        {0, "1111111", Time(22, 0), Time(6, 0), At(2026, 3, 10, 23, 0), false},
        {0, "1111111", Time(22, 0), Time(6, 0), At(2026, 3, 10, 5, 0), false},
        {1, "1111100", Time(8, 0), Time(17, 0), At(2026, 3, 9, 12, 0), true},
        {1, "1111100", Time(8, 0), Time(17, 0), At(2026, 3, 9, 18, 0), false},
        {1, "1111100", Time(8, 0), Time(17, 0), At(2026, 3, 14, 12, 0), false},
        {0, "1111100", Time(8, 0), Time(17, 0), At(2026, 3, 15, 12, 0), true},
        {0, "1111111", 0, 0, At(2026, 3, 10, 0, 0, 1), true},
        {1, "1111111", 0, 0, At(2026, 3, 10, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        // The stored x 1e10 form of the window, as a task file holds it.
        ExclusionPeriod p{1, quint8(c.Type), 0, DateValueFromE10(DateValueToE10(37602 + c.From)),
                          DateValueFromE10(DateValueToE10(37602 + c.To)), QString::fromLatin1(c.Days)};
        // The whole day added to both ends must not matter, and the round trip must not shift an
        // end by a second, or the edge cases would flip.
        EXPECT_EQ(InAusschlusszeit(p, CutToMicroDay(c.Now)), c.Refused)
            << c.Type << ' ' << c.Days << ' ' << FormatDateValue(c.Now, QStringLiteral("dd.mm hh:nn:ss")).toStdString();
    }

    // The task's own window, else the default one.
    DefaultExclusionPeriod() = {1, 0, 0, Time(8, 0), Time(17, 0), QStringLiteral("1111111")};
    TaskRow r = Row(9, Time(8, 0));
    // Clearing the mark makes the activation mode due again at each call, so a refusal comes from
    // the period alone.
    auto tick = [&](double now) {
        r.Aktivierung.clear();
        Eval(r, now);
        return r.CheckNow;
    };
    EXPECT_FALSE(tick(At(2026, 3, 10, 18, 0)));
    EXPECT_FALSE(tick(At(2026, 3, 10, 18, 1)));
    EXPECT_FALSE(tick(At(2026, 3, 10, 18, 2)));
    // Three refusals in a row form one episode with one line. The accepted start next morning ends
    // it, so that evening's refusal is logged anew.
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(r.COL_NextStart, QStringLiteral("-")); // the mode's text, not "Sofort"
    EXPECT_TRUE(tick(At(2026, 3, 11, 9, 0)));
    EXPECT_FALSE(tick(At(2026, 3, 11, 18, 0)));
    EXPECT_EQ(log.size(), 2);
    // The task's own period replaces the default one: 18:00 lies outside its exclusion, though the
    // default window would refuse it.
    r.AusschlusszeitAktiv = 1;
    r.AusschlusszeitArt = 1; // its own exclusion 08:00 to 17:00
    r.AusschlussZeit1 = Time(8, 0);
    r.AusschlussZeit2 = Time(17, 0);
    EXPECT_TRUE(tick(At(2026, 3, 11, 18, 0)));
}

// Walks a day in steps of one minute of real time, running the task whenever
// it is due; the wall-clock times of its runs.
QStringList Runs(DueTest& due, TestClock& clock, TaskRow& row, double fromUtc, int minutes)
{
    QStringList runs;
    TaskListModel list;
    list.Append(row);
    for (int i = 0; i < minutes; ++i) {
        // Steps in UTC and then converts, so local time jumps and repeats as a real clock does.
        // Adding minutes to a local value would reach 02:30 on the spring day, which does not
        // exist.
        clock.At = UtcDateValueToLocal(fromUtc + i / 1440.0);
        due.Timer_GetNextStart(list, false);
        TaskRow& r = list.Row(0);
        if (r.CheckNow) {
            runs << FormatDateValue(clock.At, QStringLiteral("hh:nn"));
            // Records the start as a run would; the following minutes of the same window must then
            // not be due.
            r.LastCheck = CutToMicroDay(clock.At);
            r.TaskZeiteinstellungenGeaendert = 1;
            r.CheckNow = false;
        }
    }
    row = list.Row(0);
    return runs;
}

TEST_F(DueRulesTest, DaylightSavingTimeSkippedAndRepeatedHour)
{
    // 29 March 2026: 02:00 becomes 03:00. A daily 02:30 start with an hour's
    // tolerance runs at 03:00; with ten minutes its window does not exist.
    TaskRow daily = Row(1, Time(2, 30));
    // Twenty-four hours from the midnight of a 23-hour day end at 01:00 on the 30th, before the
    // next 02:30 start.
    EXPECT_EQ(Runs(due, clock, daily, LocalDateValueToUtc(At(2026, 3, 29, 0, 0)), 24 * 60),
              QStringList{QStringLiteral("03:00")});
    TaskRow narrow = Row(1, Time(2, 30), 10);
    EXPECT_TRUE(Runs(due, clock, narrow, LocalDateValueToUtc(At(2026, 3, 29, 0, 0)), 24 * 60).isEmpty());

    // 25 October 2026: 03:00 becomes 02:00. The 02:30 start runs once.
    TaskRow autumn = Row(1, Time(2, 30));
    // 22:00 UTC is local midnight, and the 25 hours cover both passes through 02:30, at 00:30 and
    // 01:30 UTC.
    EXPECT_EQ(Runs(due, clock, autumn, AtUtc(2026, 10, 24, 22, 0), 25 * 60), QStringList{QStringLiteral("02:30")});

    // Hourly slots: 23 runs on the short day, 24 on the long one (the
    // repeated hour's slot is taken once).
    TaskRow hourly = Row(4, 0, 5);
    // The slots are 00:00, 01:00 and 03:00 to 23:00: 2 + 21 = 23.
    const QStringList spring = Runs(due, clock, hourly, LocalDateValueToUtc(At(2026, 3, 29, 0, 0)), 23 * 60);
    EXPECT_EQ(spring.size(), 23) << spring.join(u' ').toStdString();
    EXPECT_FALSE(spring.contains(QStringLiteral("02:00")));
    // A fresh row, because Runs hands back the one it was given with the last spring start in it.
    TaskRow hourly2 = Row(4, 0, 5);
    const QStringList autumnRuns = Runs(due, clock, hourly2, AtUtc(2026, 10, 24, 22, 0), 25 * 60);
    EXPECT_EQ(autumnRuns.size(), 24) << autumnRuns.join(u' ').toStdString();
    EXPECT_EQ(autumnRuns.count(QStringLiteral("02:00")), 1);
}

TEST_F(DueRulesTest, LastCheckIsExactToTheSecondThroughTheTaskFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.v4t"));
    // The first two moments both read 02:31:17 on the wall clock, an hour apart. The third is
    // 03:00:59, just after the spring jump, and the last is the final second of a day.
    for (const double moment : {AtUtc(2026, 10, 25, 0, 31, 17), AtUtc(2026, 10, 25, 1, 31, 17),
                                AtUtc(2026, 3, 29, 1, 0, 59), At(2026, 7, 1, 23, 59, 59)}) {
        const double now = CutToMicroDay(moment);
        ASSERT_TRUE(TaskFile::Update(path, {{QStringLiteral("Task"), QStringLiteral("LastCheck"),
                                             DateValueToE10Text(now)}}));
        TaskRow row;
        ASSERT_EQ(TaskFile::Load(path, row, 0), TaskFile::LoadResult::Loaded);
        EXPECT_EQ(FromDateValue(row.LastCheck).time(), FromDateValue(moment).time());
        // Compares the doubles exactly: the text in the file has to give back the cut value, or a
        // run would seem to lie before or after its own moment.
        EXPECT_EQ(DueTest::Derive(row, moment).LastStart, DueTest::Derive(row, moment).Now);
    }
}

TEST(WeekNumbers, GermanWeekNumberIsTheIsoWeekOfEveryDay)
{
    for (QDate d(1990, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        const int iso = d.weekNumber();
        // 30 December 1899 is day 0. The added 0.75 is 18:00 and must not change the week.
        const int ours = GetGermanWeekNr(double(QDate(1899, 12, 30).daysTo(d)) + 0.75);
        if (ours != iso) {
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": " << ours << " != " << iso;
            // One wrong day fails the test; going on could print thousands of lines.
            break;
        }
    }
    // Here Monday is 1 and Sunday 7, unlike the 2 to 8 of GetWeekdayOfMonth.
    EXPECT_EQ(GetWeekdayNr(At(2026, 3, 15)), 7);
    EXPECT_EQ(GetWeekdayNr(At(2026, 3, 9, 23, 59)), 1);
}

} // namespace

namespace {

TEST(WeekNumbers, TheWeekRulesComeFromTheOptionsElseFromTheLocale)
{
    ProgramOptions& o = Options();
    // The options are global, so this copy is put back at the end. The checks are EXPECT, which
    // carry on after a failure, so the restore is still reached.
    const ProgramOptions saved = o;
    o.FirstDayOfWeek = 5;
    o.FirstWeekOfYear = 3;
    EXPECT_EQ(GetRealFirstDayOfWeek(), 5);
    EXPECT_EQ(GetRealFirstWeekOfYear(), 3);
    // From the locale: Windows' 0 (Monday) .. 6 (Sunday) become 2 .. 7, 1.
    o.FirstDayOfWeek = 0;
    o.FirstWeekOfYear = 0;
    const int localeDay = GetLocaleInfoString(LOCALE_IFIRSTDAYOFWEEK).toInt();
    // For example 5, Saturday, becomes 7, while 6, Sunday, wraps to 1.
    EXPECT_EQ(GetRealFirstDayOfWeek(), localeDay == 6 ? 1 : localeDay + 2);
    const QString localeWeek = GetLocaleInfoString(LOCALE_IFIRSTWEEKOFYEAR);
    // The locale's 0, 1 and 2 mean the week of 1 January, the first full week and the first
    // four-day week; the scheduler numbers these 1, 3 and 2.
    EXPECT_EQ(GetRealFirstWeekOfYear(), localeWeek == u"0" ? 1 : localeWeek == u"1" ? 3 : 2);
    o = saved;
}

} // namespace
