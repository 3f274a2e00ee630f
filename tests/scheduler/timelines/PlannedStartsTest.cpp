// Planned starts of the timelines and the calendar, and the week numbering
// they share with the engine's weekly rule.
#include "scheduler/timelines/PlannedStarts.h"

#include "core/DateValue.h"
#include "settings/DateTimeFormats.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Goes through the same conversion the scheduler uses, so a test date is compared in its own form.
// The time of day defaults to midnight.
double at(int y, int m, int d, int h = 0, int mi = 0)
{
    return ToDateValue(QDateTime(QDate(y, m, d), QTime(h, mi)));
}

// A task with every weekday, week and month switched on, so a test narrows just the field it is
// about. The modes used below are 0 once, 1 daily, 2 weekly, 3 monthly, 4 interval and 7 event.
TaskRow row(int mode)
{
    TaskRow r;
    r.StartMode = mode;
    r.StartTime = 8.5 / 24.0; // 08:30
    // 18:00 as a fraction of a day. Mode 1 must still leave the end text empty; the interval mode
    // shows it.
    r.EndTime = 18.0 / 24.0;
    // Seven flags with Monday first, so "1000100" is Monday and Friday and "0000011" the weekend.
    r.wt = QStringLiteral("1111111");
    // One flag for each of 53 weeks. A year counted to week 54 has no flag for its last week.
    r.weeks = QString(53, u'1');
    r.monate = QString(12, u'1');
    return r;
}

// Asks for each day of the month in turn and collects the days on which the task starts. The
// default rules, 2 and 2, mean weeks that begin on Monday and a first week of at least four days.
QList<int> startDays(const TaskRow& r, int month, int year, int firstDay = 2, int firstWeek = 2)
{
    TaskStartValues v;
    // The start values are worked out once for the month and then serve every day check. The mode
    // passed on is the returned one, not r.StartMode.
    const int mode = Calendar_GetTaskStartValues(r, month, year, v);
    const int days = DaysInMonthOf(month, year);
    QList<int> out;
    for (int d = 1; d <= days; ++d)
        if (Calendar_CheckStartToday(mode, d, month, year, v, days, firstDay, firstWeek))
            out << d;
    return out;
}

// Both ends are included; a start above the end gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int d = from; d <= to; ++d)
        out << d;
    return out;
}

// TimeFormats() hands out shared settings by reference. They are saved before and put back after
// each test, or a format set in one test would reach the next.
class PlannedStartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = TimeFormats();
        // Date, time, then both together. The time format carries seconds, which the expected text
        // "08:30" needs in order to show that they are cut.
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
    }
    void TearDown() override { TimeFormats() = saved; }
    DateTimeFormats saved;
};

} // namespace

TEST_F(PlannedStartsTest, StartDaysOfEveryModeOverMonthsOf28To31Days)
{
    TaskRow once = row(0);
    once.StartDate = at(2026, 4, 15);
    TaskRow weekly = row(2);
    weekly.wt = QStringLiteral("1000100"); // Monday and Friday
    TaskRow day31 = row(3);
    // MonthDays is read in pairs. With 0 as the second number the first is the plain day, here 31.
    day31.MonthDays = QStringLiteral("31,0");
    TaskRow last = row(3);
    // Three pairs: day 1, day 15, and 6,6 for the last day of the month, whatever its length.
    last.MonthDays = QStringLiteral("1,0,15,0,6,6");
    TaskRow lastFriday = row(3);
    // Pairs of occurrence and weekday, Monday being 1. Occurrence 5 means the last one: 30 January
    // 2026 is a fifth Friday, 27 February 2026 just a fourth, and both must match.
    lastFriday.MonthWeekdays = QStringLiteral("5,5");
    TaskRow firstMondayFourthSunday = row(3);
    // First Monday and fourth Sunday. March 2026 begins on a Sunday, so its Sundays are 1, 8, 15
    // and 22, and the fourth is the 22nd.
    firstMondayFourthSunday.MonthWeekdays = QStringLiteral("1,1,4,7");
    TaskRow notThisMonth = row(3);
    notThisMonth.MonthDays = QStringLiteral("6,6");
    notThisMonth.monate = QStringLiteral("111011111111"); // no April
    TaskRow interval = row(4);
    // Saturday and Sunday. The week and month masks are cleared next to show that the interval
    // mode ignores them; a monthly or weekly task with such masks would not start.
    interval.wt = QStringLiteral("0000011");
    interval.weeks = QString(53, u'0');
    interval.monate = QString(12, u'0');
    TaskRow event = row(7);

    // The reference member also binds to temporaries such as row(1). Brace initialisation of this
    // plain aggregate keeps them alive as long as the array; with a constructor in Case they would
    // dangle.
    struct Case {
        const char* name;
        const TaskRow& r;
        int month, year;
        QList<int> days;
    } cases[] = {
        {"daily, 28 days", row(1), 2, 2026, range(1, 28)},
        {"daily, 29 days", row(1), 2, 2024, range(1, 29)},
        {"daily, 30 days", row(1), 4, 2026, range(1, 30)},
        {"daily, 31 days", row(1), 1, 2026, range(1, 31)},
        {"once in its month", once, 4, 2026, {15}},
        {"once, other month", once, 5, 2026, {}},
        {"once, same month of another year", once, 4, 2027, {}},
        {"weekly Monday and Friday", weekly, 2, 2026, {2, 6, 9, 13, 16, 20, 23, 27}},
        {"day 31 in a 31-day month", day31, 1, 2026, {31}},
        {"day 31 has no roll-over", day31, 4, 2026, {}},
        {"day 31 in February", day31, 2, 2024, {}},
        {"last day of February", last, 2, 2026, {1, 15, 28}},
        {"last day of a leap February", last, 2, 2024, {1, 15, 29}},
        {"last day of April", last, 4, 2026, {1, 15, 30}},
        {"last day of January", last, 1, 2026, {1, 15, 31}},
        {"last Friday is the fifth", lastFriday, 1, 2026, {30}},
        {"last Friday is the fourth", lastFriday, 2, 2026, {27}},
        {"first Monday and fourth Sunday", firstMondayFourthSunday, 3, 2026, {2, 22}},
        {"month not chosen", notThisMonth, 4, 2026, {}},
        {"interval by weekday only", interval, 2, 2026, {1, 7, 8, 14, 15, 21, 22, 28}},
        {"event mode never", event, 1, 2026, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startDays(c.r, c.month, c.year), c.days) << c.name;
}

TEST_F(PlannedStartsTest, StartValuesTextsByMode)
{
    // One object serves all calls, so each call must also clear what the one before left: "08:30"
    // from the February call has to be gone after mode 12.
    TaskStartValues v;
    EXPECT_EQ(Calendar_GetTaskStartValues(row(1), 1, 2026, v), 1);
    EXPECT_EQ(v.ModeName, QStringLiteral("Täglich"));
    EXPECT_EQ(v.StartTimeText, QStringLiteral("08:30")); // the ":00" seconds cut
    EXPECT_TRUE(v.EndTimeText.isEmpty());

    EXPECT_EQ(Calendar_GetTaskStartValues(row(4), 1, 2026, v), 4);
    EXPECT_EQ(v.ModeName, QStringLiteral("Intervall"));
    EXPECT_EQ(v.EndTimeText, QStringLiteral("18:00"));

    TaskRow monthly = row(3);
    // The first flag is January, so the same row has no start time in month 1 and has one in month
    // 2.
    monthly.monate = QStringLiteral("011111111111");
    Calendar_GetTaskStartValues(monthly, 1, 2026, v);
    EXPECT_EQ(v.ModeName, QStringLiteral("Monatlich"));
    EXPECT_TRUE(v.StartTimeText.isEmpty()) << "a month not chosen has no start time";
    Calendar_GetTaskStartValues(monthly, 2, 2026, v);
    EXPECT_EQ(v.StartTimeText, QStringLiteral("08:30"));

    // A mode without a name comes back unchanged, with its texts empty.
    EXPECT_EQ(Calendar_GetTaskStartValues(row(12), 1, 2026, v), 12);
    EXPECT_TRUE(v.ModeName.isEmpty());
    EXPECT_TRUE(v.StartTimeText.isEmpty());
}

TEST_F(PlannedStartsTest, WeekdayOccurrence)
{
    // The occurrence depends on the day number alone, as (day - 1) / 7 + 1: day 7 gives 1, day 8
    // gives 2 and day 29 gives 5.
    const int expected[] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5};
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(Calendar_GetWeekdayOccurrence(QDate(2026, 1, d)), expected[d - 1]) << d;
}

TEST_F(PlannedStartsTest, WeekNumbersAroundTheTurnOfTheYear)
{
    // firstDay is 1 for Sunday and 2 for Monday. firstWeek is 1 for the week of 1 January, 2 for
    // the first week with four days and 3 for the first full week. In 2012, 1 January was a
    // Sunday, so week 1 under 2/1 had one day and 31 December opens week 54.
    struct Case {
        QDate date;
        int firstDay, firstWeek, week;
    } cases[] = {
        // Monday, first four-day week (ISO 8601).
        {QDate(2025, 12, 28), 2, 2, 52},
        {QDate(2025, 12, 29), 2, 2, 1},
        {QDate(2026, 1, 4), 2, 2, 1},
        {QDate(2026, 1, 5), 2, 2, 2},
        {QDate(2026, 12, 31), 2, 2, 53},
        {QDate(2027, 1, 3), 2, 2, 53},
        {QDate(2027, 1, 4), 2, 2, 1},
        // Monday, first full week.
        {QDate(2026, 1, 4), 2, 3, 52},
        {QDate(2026, 1, 5), 2, 3, 1},
        // Monday, week of 1 January: counted on to the year's end.
        {QDate(2026, 1, 1), 2, 1, 1},
        {QDate(2026, 12, 31), 2, 1, 53},
        {QDate(2012, 12, 31), 2, 1, 54},
        // Sunday, week of 1 January.
        {QDate(2027, 1, 2), 1, 1, 1},
        {QDate(2027, 1, 3), 1, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeekOfYear(c.date, c.firstDay, c.firstWeek), c.week)
            << c.date.toString(Qt::ISODate).toStdString() << " rules " << c.firstDay << "/" << c.firstWeek;
}

TEST_F(PlannedStartsTest, FirstDayOfAWeekHoldsEveryDayOfThatWeek)
{
    // 1 January 2026 is a Thursday, so its week has four days in the new year and is week 1. 1
    // January 2027 is a Friday, which leaves three days, so week 1 starts on the 4th.
    EXPECT_EQ(TimelineWeek_GetStartDateOfTargetWeek(2026, 1, 2, 2), QDate(2025, 12, 29));
    EXPECT_EQ(TimelineWeek_GetStartDateOfTargetWeek(2027, 1, 2, 2), QDate(2027, 1, 4));
    // Every day lies in the week that its own week number names, under every
    // pair of rules, so the week view and the day marks agree.
    for (int firstDay : {1, 2, 5}) {
        for (int firstWeek : {1, 2, 3}) {
            // The span crosses two turns of the year, where the week's year and the calendar year
            // can differ.
            for (QDate d(2025, 12, 15); d <= QDate(2027, 1, 15); d = d.addDays(1)) {
                const int w = WeekOfYear(d, firstDay, firstWeek);
                int y = d.year();
                // A week number does not say which year it counts in. Week 1 in December belongs
                // to the next year, and week 52 or 53 in January to the one before: 3 January 2027
                // is week 53 of 2026 under rules 2/2.
                if (w == 1 && d.month() == 12)
                    ++y;
                else if (w >= 52 && d.month() == 1)
                    --y;
                const QDate start = TimelineWeek_GetStartDateOfTargetWeek(y, w, firstDay, firstWeek);
                // The week is half open, from its first day up to but not including the seventh
                // day after. ASSERT ends the test at the first wrong day instead of reporting
                // hundreds.
                ASSERT_TRUE(start <= d && d < start.addDays(7))
                    << d.toString(Qt::ISODate).toStdString() << " week " << w << " rules " << firstDay << "/"
                    << firstWeek;
            }
        }
    }
}

TEST_F(PlannedStartsTest, WeeklyRuleUsesTheSharedWeekNumbers)
{
    TaskRow weekly = row(2);
    weekly.wt = QStringLiteral("1000000");
    weekly.weeks = u'1' + QString(52, u'0'); // week 1 only
    // Monday 29 December 2025 begins week 1 of 2026.
    EXPECT_EQ(startDays(weekly, 12, 2025), QList<int>{29});
    // The Mondays of January 2026 start with the 5th, which is already week 2; the Monday of week
    // 1 lies in December.
    EXPECT_EQ(startDays(weekly, 1, 2026), QList<int>{});
    EXPECT_EQ(startDays(weekly, 1, 2027), QList<int>{4});
    // A 54th partial week lies beyond the mask: no start.
    TaskRow mondays = row(2);
    mondays.wt = QStringLiteral("1000000");
    // The month has five Mondays, and the 31st is the one in week 54. The parentheses keep the
    // macro from splitting its arguments at the commas of the list.
    EXPECT_EQ(startDays(mondays, 12, 2012, 2, 1), (QList<int>{3, 10, 17, 24}));
    // An empty weekday mask never starts.
    mondays.wt.clear();
    EXPECT_EQ(startDays(mondays, 1, 2026), QList<int>{});
}

TEST_F(PlannedStartsTest, DayAndMonthFollowTheDateFormatInForce)
{
    // Named formats stand for the locale's; one that names the month gives
    // way to the locale's numeric short date.
    const QLocale savedLocale;
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* format;
        const char* text; // 21 December 2026
        const char* order;
    } cases[] = {
        {QLocale::German, QLocale::Germany, "Short Date", "21.12", "dd/mm"},
        {QLocale::English, QLocale::UnitedStates, "Short Date", "12/21", "mm/dd"},
        {QLocale::English, QLocale::UnitedKingdom, "Short Date", "21/12", "dd/mm"},
        {QLocale::English, QLocale::UnitedStates, "General Date", "12/21", "mm/dd"},
        {QLocale::German, QLocale::Germany, "Long Date", "21.12", "dd/mm"},
        {QLocale::English, QLocale::UnitedStates, "Medium Date", "12/21", "mm/dd"},
        {QLocale::German, QLocale::Germany, "ddddd", "21.12", "dd/mm"},
        {QLocale::German, QLocale::Germany, "yyyy-mm-dd", "12-21", "mm/dd"},
        {QLocale::German, QLocale::Germany, "m/d/yy", "12/21", "mm/dd"},
        {QLocale::English, QLocale::UnitedStates, "\"Day\" dd mm yyyy hh:nn", "21 12", "dd/mm"},
        {QLocale::English, QLocale::UnitedStates, "dd.mm.yyyy", "21.12", "dd/mm"},
    };
    for (const Case& c : cases) {
        // The default locale is global to the process, so it has to be set back after the loop.
        // EXPECT does not leave the test on a failure, so that line is still reached.
        QLocale::setDefault(QLocale(c.language, c.territory));
        TimeFormats().DateDisplayFormat = QString::fromUtf8(c.format);
        // The text keeps the separator of the format, while the order below is written with a
        // slash in every case. Quoted words, year and time drop out: the format with "Day" gives
        // "21 12" and "dd/mm".
        EXPECT_EQ(DayMonthText(QDate(2026, 12, 21)), QString::fromUtf8(c.text)) << c.format;
        EXPECT_EQ(GetDayMonthFormat(), QString::fromUtf8(c.order)) << c.format;
    }
    QLocale::setDefault(savedLocale);
}

TEST_F(PlannedStartsTest, LocaleFormatsOfTheViews)
{
    // With an argument the function judges that format instead of the setting in force. M counts
    // as the month in either case.
    EXPECT_EQ(GetDayMonthFormat(QStringLiteral("dd.mm.yyyy")), QStringLiteral("dd/mm"));
    EXPECT_EQ(GetDayMonthFormat(QStringLiteral("yyyy-MM-dd")), QStringLiteral("mm/dd"));
    EXPECT_EQ(GetDayMonthFormat(QStringLiteral("M/d/yyyy")), QStringLiteral("mm/dd"));
    // One source is empty in each call. The locale's marks t and tt both become AMPM.
    EXPECT_EQ(GetShortTimeFormat(QStringLiteral("h:mm tt"), QString()), QStringLiteral("h:mm AMPM"));
    EXPECT_EQ(GetShortTimeFormat(QStringLiteral("h:mm t"), QString()), QStringLiteral("h:mm AMPM"));
    // The settings' minutes nn turn into mm and the seconds go. Without an AMPM mark the hour
    // becomes HH; with one it stays as it is.
    EXPECT_EQ(GetShortTimeFormat(QString(), QStringLiteral("hh:nn:ss")), QStringLiteral("HH:mm"));
    EXPECT_EQ(GetShortTimeFormat(QString(), QStringLiteral("h:nn:ss AMPM")), QStringLiteral("h:mm AMPM"));
}
