// The commands of the timeline and calendar bars: list stepping at the ends,
// the weekday and day-number switches, the day stepping and picker, the
// calendar's task buttons and the stored keys.
#include "scheduler/timelines/TimelineCommands.h"

#include "settings/DateTimeFormats.h"

#include <gtest/gtest.h>

namespace {

// Handed to every builder and command in place of the clock, so results do not depend on the day
// of the run. The list runs from one year before to nine years after. The date is a Sunday, the
// last day of ISO week 52.
const QDate kToday(2026, 12, 27); // year list 2025 .. 2035
// Weeks begin on Monday, and the first week is the first with at least four days.
const WeekRules kIso{2, 2};

// The week texts print day and month by the shared date format, so it is fixed for each test and
// put back afterwards.
class TimelineCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = TimeFormats();
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
    }
    void TearDown() override { TimeFormats() = saved; }
    DateTimeFormats saved;
};

// Selects both the function that builds the bar and the one that executes the command.
enum class Bar { Month, Calendar, Week, Day };

// Zero can mean "as built" because years, months, weeks and zoom positions all start at 1 or
// above.
struct Case {
    const char* what;
    Bar bar;
    int year;   // selected year value before the command (0: as built)
    int second; // month or week value before (0: as built)
    int zoom;   // zoom position before (0: as built)
    // 1 and 3 step the year, 4 and 6 the month or week; 2, 5 and 22 report a value already picked
    // in a list; 10 is today, 20 and 21 step the zoom.
    int id;
    int wantYear, wantSecond, wantZoom;
    // A change of period asks for a rebuild, a change of zoom just for the new zoom. A step
    // refused at the end of a list changes nothing and sets neither flag.
    bool rebuild, applyZoom;
};

TEST_F(TimelineCommandsTest, SteppingAtTheEndsOfEveryList)
{
    const Case cases[] = {
        // Month view: the year list ends at 2025 and 2035.
        {"prev year at the first", Bar::Month, 2025, 5, 0, 1, 2025, 5, 6, false, false},
        {"prev year", Bar::Month, 2027, 5, 0, 1, 2026, 5, 6, true, false},
        {"next year at the last", Bar::Month, 2035, 5, 0, 3, 2035, 5, 6, false, false},
        {"prev month in January of the first year", Bar::Month, 2025, 1, 0, 4, 2025, 1, 6, false, false},
        {"prev month in January of a later year", Bar::Month, 2027, 1, 0, 4, 2026, 12, 6, true, false},
        {"next month in December of the last year", Bar::Month, 2035, 12, 0, 6, 2035, 12, 6, false, false},
        {"next month in December", Bar::Month, 2030, 12, 0, 6, 2031, 1, 6, true, false},
        {"today", Bar::Month, 2031, 3, 0, 10, 2026, 12, 6, true, false},
        {"a picked year", Bar::Month, 2028, 3, 0, 2, 2028, 3, 6, true, false},
        {"zoom out at 50 %", Bar::Month, 0, 0, 1, 20, 2026, 12, 1, false, false},
        {"zoom out", Bar::Month, 0, 0, 6, 20, 2026, 12, 5, false, true},
        {"zoom in at 200 %", Bar::Month, 0, 0, 16, 21, 2026, 12, 16, false, false},
        {"zoom in", Bar::Month, 0, 0, 15, 21, 2026, 12, 16, false, true},
        {"a picked zoom", Bar::Month, 0, 0, 9, 22, 2026, 12, 9, false, true},
        // The calendar steps the same lists.
        {"calendar prev month at the first", Bar::Calendar, 2025, 1, 0, 4, 2025, 1, 6, false, false},
        {"calendar next month in December", Bar::Calendar, 2026, 12, 0, 6, 2027, 1, 6, true, false},
        {"calendar next month at the last", Bar::Calendar, 2035, 12, 0, 6, 2035, 12, 6, false, false},
        {"calendar today", Bar::Calendar, 2033, 7, 0, 10, 2026, 12, 6, true, false},
        {"calendar zoom in at 200 %", Bar::Calendar, 0, 0, 16, 21, 2026, 12, 16, false, false},
        // Week view, ISO weeks: 2026 has 53 weeks, 2027 52.
        {"prev week at week 1 of 2027", Bar::Week, 2027, 1, 0, 4, 2026, 53, 6, true, false},
        {"next week at week 53 of 2026", Bar::Week, 2026, 53, 0, 6, 2027, 1, 6, true, false},
        {"next year from week 53", Bar::Week, 2026, 53, 0, 3, 2027, 52, 6, true, false},
        {"prev year at the first", Bar::Week, 2025, 10, 0, 1, 2025, 10, 6, false, false},
        {"prev week at week 1 of the first year", Bar::Week, 2025, 1, 0, 4, 2025, 1, 6, false, false},
        {"next week at the last week of the last year", Bar::Week, 2035, 52, 0, 6, 2035, 52, 6, false, false},
        {"a picked week", Bar::Week, 2028, 20, 0, 5, 2028, 20, 6, true, false},
        {"today from elsewhere", Bar::Week, 2030, 5, 0, 10, 2026, 52, 6, true, false},
        {"week zoom out at 50 %", Bar::Week, 0, 0, 1, 20, 2026, 52, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineBarState s;
        // Every bar starts from zoom position 6 and a checked preview, so a case without a zoom of
        // its own expects 6 afterwards.
        switch (c.bar) {
        case Bar::Month: s = TimelineMonthBars(kToday, QStringLiteral("6"), QStringLiteral("1")); break;
        case Bar::Calendar: s = CalendarBars(kToday, QStringLiteral("6"), QStringLiteral("1")); break;
        case Bar::Week: s = TimelineWeekBars(kToday, kIso, QStringLiteral("6"), QStringLiteral("1")); break;
        case Bar::Day: s = TimelineDayBars(kToday, QStringLiteral("6"), QStringLiteral("1")); break;
        }
        // Refers to the member inside s, so it stays valid when s.Weeks is assigned a new list
        // below.
        BarList& second = c.bar == Bar::Week ? s.Weeks : s.Months;
        // The year goes first: the weeks on offer depend on it. Week 53 can be selected for 2026
        // but not for 2027, which has 52 entries, so the list is built anew for the chosen year.
        if (c.year) {
            // ASSERT, because a start state that could not be set up would make the checks after
            // the command meaningless.
            ASSERT_TRUE(s.Years.SelectValue(c.year));
            if (c.bar == Bar::Week)
                s.Weeks = TimelineWeekList(c.year, c.second, kIso);
        }
        if (c.second)
            ASSERT_TRUE(second.SelectValue(c.second));
        if (c.zoom)
            ASSERT_TRUE(s.Zoom.SelectPosition(c.zoom));
        BarCommandResult r;
        // The command changes s in place and returns what the window has to do; both are checked.
        switch (c.bar) {
        case Bar::Month: r = TimelineMonth_Execute(s, c.id, kToday); break;
        case Bar::Calendar: r = Calendar_Execute(s, c.id, kToday); break;
        case Bar::Week: r = TimelineWeek_Execute(s, c.id, kToday); break;
        case Bar::Day: r = TimelineDay_Execute(s, c.id, kToday); break;
        }
        EXPECT_EQ(s.Years.Value(), c.wantYear);
        // A year step keeps the week where it can. From week 53 of 2026 the next year has no such
        // week, so week 52 of 2027 is expected.
        EXPECT_EQ((c.bar == Bar::Week ? s.Weeks : s.Months).Value(), c.wantSecond);
        EXPECT_EQ(s.Zoom.Position, c.wantZoom);
        EXPECT_EQ(r.Rebuild, c.rebuild);
        EXPECT_EQ(r.ApplyZoom, c.applyZoom);
        if (r.ApplyZoom)
            EXPECT_EQ(s.Zoom.Value(), 40 + 10 * c.wantZoom);
    }
}

TEST_F(TimelineCommandsTest, WeekdayAndDayNumberExcludeEachOther)
{
    TimelineBarState s = TimelineMonthBars(kToday, QString(), QString());
    // The steps share one state, so each row starts from the result of the row before and their
    // order matters.
    struct Step {
        int id;
        bool days, numbers;
        const char* bodyClass;
    } steps[] = {
        {30, true, false, "show-days"},
        {31, false, true, "show-nr"}, // 31 unchecks 30
        {30, true, false, "show-days"},
        {30, false, false, ""},
        {31, false, true, "show-nr"},
        {31, false, false, ""},
    };
    for (const Step& st : steps) {
        // A command toggles its own switch and clears the other: after 30, a 31 leaves numbers
        // alone on, and a second 31 leaves both off with an empty class.
        const BarCommandResult r = TimelineMonth_Execute(s, st.id, kToday);
        EXPECT_EQ(s.ShowDays, st.days);
        EXPECT_EQ(s.ShowNumbers, st.numbers);
        EXPECT_TRUE(r.SetBodyClass);
        EXPECT_FALSE(r.Rebuild) << "the switches change the live page only";
        EXPECT_EQ(r.BodyClass, QString::fromLatin1(st.bodyClass));
    }
    // The script replaces the whole class name, which is why the two classes cannot be on the page
    // together.
    EXPECT_EQ(BodyClassScript(QStringLiteral("show-nr")), QStringLiteral("document.body.className='show-nr';"));
}

TEST_F(TimelineCommandsTest, SharedCommandsOfEveryView)
{
    // For a view button, ShowView carries the command's own id; 0 means that no view is asked for.
    struct Shared {
        int id;
        bool print, help, close;
        int show;
    } shared[] = {{40, true, false, false, 0},   {98, false, true, false, 0}, {99, false, false, true, 0},
                  {500, false, false, false, 500}, {501, false, false, false, 501}, {502, false, false, false, 502}};
    for (const Shared& c : shared) {
        // Execute changes the state it is given, so each view gets a fresh one for every command.
        TimelineBarState month = TimelineMonthBars(kToday, QString(), QString());
        TimelineBarState week = TimelineWeekBars(kToday, kIso, QString(), QString());
        TimelineBarState day = TimelineDayBars(kToday, QString(), QString());
        // All three commands run while the list is being filled, before the first check.
        for (const BarCommandResult& r : {TimelineMonth_Execute(month, c.id, kToday),
                                          TimelineWeek_Execute(week, c.id, kToday),
                                          TimelineDay_Execute(day, c.id, kToday)}) {
            EXPECT_EQ(r.Print, c.print) << c.id;
            EXPECT_EQ(r.Help, c.help) << c.id;
            EXPECT_EQ(r.Close, c.close) << c.id;
            EXPECT_EQ(r.ShowView, c.show) << c.id;
        }
    }
    TimelineBarState s = TimelineDayBars(kToday, QString(), QStringLiteral("1"));
    // 41 toggles the preview switch, which starts checked here: one call clears it, the second
    // sets it again.
    TimelineDay_Execute(s, 41, kToday);
    EXPECT_FALSE(s.AutoPrintPreview);
    TimelineDay_Execute(s, 41, kToday);
    EXPECT_TRUE(s.AutoPrintPreview);
    // The calendar has neither help nor close nor view buttons.
    TimelineBarState cal = CalendarBars(kToday, QString(), QString());
    // These ids do something in the timeline views but must pass through the calendar without
    // effect. ShowView is a number, so any view id in it would count as true below.
    for (int id : {98, 99, 500, 30}) {
        const BarCommandResult r = Calendar_Execute(cal, id, kToday);
        EXPECT_FALSE(r.Help || r.Close || r.ShowView || r.Rebuild || r.SetBodyClass) << id;
    }
}

TEST_F(TimelineCommandsTest, DayStepsAndThePickerRebuildOnlyOnAnotherDay)
{
    TimelineBarState s = TimelineDayBars(kToday, QString(), QString());
    EXPECT_TRUE(TimelineDay_Execute(s, 6, kToday).Rebuild);
    EXPECT_EQ(s.Day, QDate(2026, 12, 28));
    // Three more steps from the 28th lead to the 31st, so the next one crosses into 2027.
    TimelineDay_Execute(s, 6, kToday);
    TimelineDay_Execute(s, 6, kToday);
    TimelineDay_Execute(s, 6, kToday);
    EXPECT_EQ(s.Day, QDate(2026, 12, 31));
    TimelineDay_Execute(s, 6, kToday);
    EXPECT_EQ(s.Day, QDate(2027, 1, 1)) << "the day steps over the turn of the year";
    // Two steps back from 1 January cross the year again and end on 30 December.
    TimelineDay_Execute(s, 4, kToday);
    TimelineDay_Execute(s, 4, kToday);
    EXPECT_EQ(s.Day, QDate(2026, 12, 30));
    EXPECT_TRUE(TimelineDay_Execute(s, 10, kToday).Rebuild);
    EXPECT_EQ(s.Day, kToday);
    // The day is already today here, yet the button for the day view still asks for a rebuild.
    EXPECT_TRUE(TimelineDay_Execute(s, 502, kToday).Rebuild);

    // The calendar closed on the day shown: nothing; on another day: one
    // rebuild, and closing again on it nothing.
    EXPECT_FALSE(TimelineDay_PickerClosed(s).Rebuild);
    // Stands for a pick in the calendar. The closing handler compares this day with the day last
    // shown and remembers it, so the first closing rebuilds and the second finds no difference.
    s.Day = QDate(2027, 2, 3);
    EXPECT_TRUE(TimelineDay_PickerClosed(s).Rebuild);
    EXPECT_FALSE(TimelineDay_PickerClosed(s).Rebuild);
    // Zoom out three times from 100 % gives 70 %.
    for (int i = 0; i < 3; ++i)
        TimelineDay_Execute(s, 20, kToday);
    // Position 6 less three steps is 3, and 40 + 10 * 3 is 70.
    EXPECT_EQ(s.Zoom.Value(), 70);
}

TEST_F(TimelineCommandsTest, CalendarTaskButtonsAtTheGridsEnds)
{
    // 61 goes to the previous task and 62 to the next. Rows count from 0, and -1 means that none
    // is selected.
    struct Step {
        int id, rowBefore, rows;
        bool selected;
        int rowAfter;
        bool prev, next;
    } steps[] = {
        {61, 0, 3, false, 0, false, true},  // at the first row: 61 disabled
        {61, 2, 3, true, 1, true, true},
        {61, 1, 3, true, 0, false, true},
        {62, 0, 3, true, 1, true, true},
        {62, 1, 3, true, 2, true, false},
        {62, 2, 3, false, 2, true, false},  // at the last row: 62 disabled
        {62, -1, 1, true, 0, true, false},  // none selected: the first row
        {61, -1, 0, false, -1, false, true},
    };
    for (const Step& st : steps) {
        int row = st.rowBefore;
        // Both start enabled, so a disabled button in the result was switched off by the step
        // itself.
        CalendarTaskButtons b{true, true};
        // The row is changed in place, and the result tells whether a row was selected. From row 1
        // of 3, 62 moves to row 2 and disables itself there; from row 2 it returns false and the
        // row stays.
        EXPECT_EQ(Calendar_StepTask(st.id, row, st.rows, b), st.selected) << st.id << " from " << st.rowBefore;
        EXPECT_EQ(row, st.rowAfter);
        EXPECT_EQ(b.PreviousEnabled, st.prev) << st.id << " from " << st.rowBefore;
        EXPECT_EQ(b.NextEnabled, st.next) << st.id << " from " << st.rowBefore;
    }
    // Here the buttons follow from the row alone. A single row has no neighbour, so both are off,
    // whereas a step 62 onto that same row leaves the previous button enabled.
    const CalendarTaskButtons none = Calendar_TaskButtonsFor(-1, 0);
    EXPECT_FALSE(none.PreviousEnabled || none.NextEnabled);
    const CalendarTaskButtons middle = Calendar_TaskButtonsFor(1, 3);
    EXPECT_TRUE(middle.PreviousEnabled && middle.NextEnabled);
    const CalendarTaskButtons only = Calendar_TaskButtonsFor(0, 1);
    EXPECT_FALSE(only.PreviousEnabled || only.NextEnabled);
}

TEST_F(TimelineCommandsTest, StoredKeysIncludingValuesThatAreNoNumbers)
{
    // A zoom counts if it is a whole number from 1 to 16, blanks around it allowed; anything else
    // gives position 6. The preview is off just for a decimal zero such as "0", " 0 " or "00";
    // "0x0", "yes" and "-1" leave it on.
    struct Key {
        const char* zoom;
        int position;
        const char* preview;
        bool checked;
    } keys[] = {
        {"6", 6, "1", true},    {"1", 1, "0", false},  {"16", 16, " 0 ", false}, {"", 6, "", true},
        {"0", 6, "2", true},    {"17", 6, "-1", true}, {"abc", 6, "yes", true},  {"3.5", 6, "0x0", true},
        {" 9 ", 9, "00", false},
    };
    for (const Key& k : keys) {
        const TimelineBarState s = TimelineMonthBars(kToday, QString::fromLatin1(k.zoom), QString::fromLatin1(k.preview));
        EXPECT_EQ(s.Zoom.Position, k.position) << k.zoom;
        EXPECT_EQ(s.AutoPrintPreview, k.checked) << k.preview;
    }
    // What is written can be read back: "1" gives a checked switch and "0" a cleared one.
    EXPECT_EQ(StoredFlag(true), QStringLiteral("1"));
    EXPECT_EQ(StoredFlag(false), QStringLiteral("0"));
}

TEST_F(TimelineCommandsTest, WeekListsAndTodayAroundTheTurnOfTheYear)
{
    // ISO weeks: 2026 has 53 entries, the last 28 December to 3 January;
    // 2027 has 52, the first 4 to 10 January.
    const BarList w2026 = TimelineWeekList(2026, 60, kIso);
    // ASSERT guards the reads of the first and last text, which need a list that is not empty.
    ASSERT_EQ(w2026.Count(), 53);
    // Positions count from 1, so the last entry's position equals the count.
    EXPECT_EQ(w2026.Position, 53) << "a week beyond the list selects its last";
    // The week number has two digits, and the dates are the first and last day of the week, even
    // where the first lies in the year before.
    EXPECT_EQ(w2026.Texts.first(), QStringLiteral(" KW 01 (29.12 - 04.01)"));
    EXPECT_EQ(w2026.Texts.last(), QStringLiteral(" KW 53 (28.12 - 03.01)"));
    const BarList w2027 = TimelineWeekList(2027, 1, kIso);
    EXPECT_EQ(w2027.Count(), 52);
    EXPECT_EQ(w2027.Texts.first(), QStringLiteral(" KW 01 (04.01 - 10.01)"));

    // Today's week, in the year that week belongs to, under both rules.
    struct Today {
        QDate day;
        WeekRules rules;
        int year, week;
    } days[] = {
        {QDate(2025, 12, 29), kIso, 2026, 1},
        {QDate(2027, 1, 2), kIso, 2026, 53},
        {QDate(2027, 1, 4), kIso, 2027, 1},
        {QDate(2026, 6, 15), kIso, 2026, 25},
        // Sunday and the week of 1 January: 31 December 2000 begins the
        // week that holds 1 January 2001.
        {QDate(2000, 12, 31), WeekRules{1, 1}, 2001, 1},
        {QDate(2000, 12, 30), WeekRules{1, 1}, 2000, 53},
        {QDate(2027, 1, 2), WeekRules{1, 1}, 2027, 1},
        // Monday and the first full week: 1 to 4 January 2026 end 2025.
        {QDate(2026, 1, 4), WeekRules{2, 3}, 2025, 52},
        {QDate(2026, 1, 5), WeekRules{2, 3}, 2026, 1},
    };
    for (const Today& t : days) {
        // Both results come back through references; 0 is neither a valid year nor a valid week
        // here, so a value left unset would show.
        int year = 0, week = 0;
        TimelineWeekOfDay(t.day, t.rules, year, week);
        EXPECT_EQ(year, t.year) << t.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(week, t.week) << t.day.toString(Qt::ISODate).toStdString();
        // The bar must open on the same week. For 4 January 2026 under 2/3 that is in 2025, which
        // the year list can select because it starts a year before today.
        const TimelineBarState s = TimelineWeekBars(t.day, t.rules, QString(), QString());
        EXPECT_EQ(s.Years.Value(), t.year);
        EXPECT_EQ(s.Weeks.Value(), t.week);
    }
}

} // namespace
