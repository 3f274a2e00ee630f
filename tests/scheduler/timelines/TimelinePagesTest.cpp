// The month, week and day timeline pages and the task calendar as text:
// their marks, counters, messages and escaping, against small task lists and
// a fixed clock.
#include "scheduler/timelines/TimelinePages.h"

#include "core/DateValue.h"
#include "scheduler/timelines/PlannedStarts.h"
#include "settings/DateTimeFormats.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A moment on the clock of these tests, in the date value form that `Now` and `StartDate` take.
// Hour and minute default to 0, so `at(2026, 1, 2)` is midnight at the start of 2 January.
double at(int y, int m, int d, int h = 0, int mi = 0)
{
    return ToDateValue(QDateTime(QDate(y, m, d), QTime(h, mi)));
}

// Builds a ticked task that no week or month rule holds back: 53 week flags and 12 month flags are
// set. Tests then narrow single fields, such as `monate` or `wt`. The number becomes the file
// name, and the pages derive the cell id and the edit link from that name, so 3 gives `3.v4t` and
// is found again by `rowOf(html, 3)`.
TaskRow task(int mode, const QString& name, int number, double startHour, double endHour = 0)
{
    TaskRow r;
    r.StartMode = mode;
    r.taskname = name;
    r.dateiname = QString::number(number) + QStringLiteral(".v4t");
    r.Checked = true;
    // Times are fractions of a day: 12 becomes 0.5 and 8.5, which is 08:30, becomes about 0.354.
    // An omitted end hour leaves 0, which is also what midnight would give.
    r.StartTime = startHour / 24.0;
    r.EndTime = endHour / 24.0;
    r.weeks = QString(53, u'1');
    r.monate = QString(12, u'1');
    return r;
}

// The pattern is a regular expression, not literal text, so characters such as brackets or dots in
// it need escaping when they are meant literally.
int count(const QString& text, const QString& pattern)
{
    return int(text.count(QRegularExpression(pattern)));
}

// The table row of one task (the part that holds its tname cell).
QString rowOf(const QString& html, int number)
{
    // Relies on the page builders ending a task's row with CR LF and writing none inside it. The
    // closing quote belongs to the search text, so that task 1 does not find `tname10`. An unknown
    // task gives an empty string, for which `count` returns 0 and `setInfoArguments` an empty
    // list; calling `first()` on that list is not allowed.
    for (const QString& part : html.split(QStringLiteral("\r\n")))
        if (part.contains(QStringLiteral("id=\"tname") + QString::number(number) + u'"'))
            return part;
    return {};
}

// What setInfo receives from an onmouseover attribute: the attribute value
// decoded as the HTML parser does, then the single-quoted script string read.
QStringList setInfoArguments(const QString& html)
{
    QStringList out;
    // Stopping at the next double quote is correct because a quote inside the value has to be
    // written as `&quot;`. A raw one would cut the value short, and the check after the loop would
    // then report it.
    static const QRegularExpression attr(QStringLiteral("onmouseover=\"([^\"]*)\""));
    for (auto it = attr.globalMatch(html); it.hasNext();) {
        QString value = it.next().captured(1);
        // `&quot;` has to be decoded before `&amp;`. The attribute text `&amp;quot;` stands for
        // the literal `&quot;`; in the opposite order it would be decoded twice and end as a bare
        // quote.
        value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const qsizetype open = value.indexOf(QStringLiteral("setInfo('"));
        // Handlers that do not call setInfo add no entry, so an index into the result counts
        // setInfo calls and not table cells.
        if (open < 0)
            continue;
        QString arg;
        // 9 is the length of `setInfo('`, so reading starts at the first character of the script
        // string.
        qsizetype i = open + 9;
        for (; i < value.size() && value[i] != u'\''; ++i) {
            // A backslash is dropped and the character after it taken as it stands, which also
            // keeps an escaped quote from ending the loop. This resolves `\\` and `\'` but turns
            // `\n` into the letter n, so the line break test searches the raw page instead.
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i;
            arg += value[i];
        }
        // The loop stops at the first unescaped single quote. If the call's closing bracket does
        // not follow, a quote from the task's own text has ended the string. The check does not
        // abort, so the shortened argument is still returned.
        EXPECT_TRUE(value.mid(i, 2) == QStringLiteral("')")) << "the script string ends early: "
                                                           << value.toStdString();
        out << arg;
    }
    return out;
}

// Gives each test an input whose row pointer refers to the fixture's own list. Tests therefore
// replace the contents of `rows` between two page builds without touching `in`. The display
// formats are global to the process, which is why they are saved and put back.
class TimelinePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy must be taken before the next line overwrites the global formats; otherwise
        // TearDown would restore the test's own.
        saved = TimeFormats();
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
        // The address of the list object stays the same when a test assigns new tasks to `rows`,
        // so this is set once.
        in.Rows = &rows;
        // With these two settings a week runs from Monday to Sunday, and week 1 of 2026 goes from
        // 29.12 to 04.01. The column positions and week numbers expected below depend on both.
        in.FirstDayOfWeek = 2;
        in.FirstWeekOfYear = 2;
    }
    // Runs after a failed assertion too, so a test that changes the formats, as the twelve-hour
    // one does, cannot affect the next.
    void TearDown() override { TimeFormats() = saved; }

    // The two label texts are fixed and merely joined into the caption, so they read January 2026
    // whatever month is asked for. The two false flags leave the body class unset; tests of that
    // class call the page function directly.
    TimelinePage month(int m, int y) { return TimelineMonth_FillData_HTML(m, y, in, false, false, " Januar", " 2026"); }

    DateTimeFormats saved;
    QList<TaskRow> rows;
    TimelinePageInput in;
};

} // namespace

TEST_F(TimelinePagesTest, MonthMarksAndCountersOfADailyTask)
{
    // The clock stands at 10:00 on 15 January. A daily 12:00 start has passed on days 1 to 14, is
    // still due on the 15th and comes on 16 to 31, giving 14, 1 and 16. An 8:00 start has already
    // passed on the 15th, giving 15, 0 and 16. Both add up to the month's 31 days.
    struct Case {
        double startHour;
        int prev, today, next;
    } cases[] = {{12, 14, 1, 16}, {8, 15, 0, 16}};
    for (const Case& c : cases) {
        rows = {task(1, QStringLiteral("Daily"), 3, c.startHour)};
        in.Now = at(2026, 1, 15, 10);
        const TimelinePage page = month(1, 2026);
        const QString r = rowOf(page.Html, 3);
        // The class pattern is left open at its end, so a cell marked `prev now` counts as well as
        // a plain `prev`.
        EXPECT_EQ(count(r, QStringLiteral("<td class=\"prev")), c.prev) << c.startHour;
        EXPECT_EQ(count(r, QStringLiteral("<td class=\"today")), c.today) << c.startHour;
        EXPECT_EQ(count(r, QStringLiteral("<td class=\"next")), c.next) << c.startHour;
        // Yesterday's and today's cells frame today's column.
        EXPECT_EQ(count(r, QStringLiteral("<td class=\"[a-z ]* now\"")), 2);
        // The first setInfo call in a row belongs to the task name cell, whose tooltip sums up the
        // month. Today's start counts as pending there: for 12:00 that is 1 + 16 = 17 pending and
        // 14 past.
        const QString taskTip = setInfoArguments(r).first();
        EXPECT_TRUE(taskTip.contains(QStringLiteral("Anstehend:</td><td>") + QString::number(c.today + c.next)));
        EXPECT_TRUE(taskTip.contains(QStringLiteral("Vergangen:</td><td>") + QString::number(c.prev)));
        EXPECT_TRUE(taskTip.contains(QStringLiteral("Insgesamt:</td><td>31")));
        EXPECT_EQ(page.RowsBuilt, 1);
        EXPECT_EQ(page.Caption, QStringLiteral(" Januar 2026"));
    }
}

TEST_F(TimelinePagesTest, MonthColumnsWeeksAndIntervalToday)
{
    rows = {task(4, QStringLiteral("Interval"), 5, 8, 18), task(1, QStringLiteral("Other"), 6, 9)};
    // February 2026 begins on a Sunday: the first column is unshaded, the
    // second already belongs to the shaded week; 28 days leave 3 columns.
    in.Now = at(2026, 2, 10, 7);
    TimelinePage page = month(2, 2026);
    // The grid always has 31 day columns; days the month lacks become `none` cells, here 31 - 28 =
    // 3. The task's row has to be padded equally, or its marks would not line up with the head.
    EXPECT_EQ(count(page.Html, QStringLiteral("<th class=\"none\"></th>")), 3);
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<th class=\"weekend sunday\"><span class=\"weekday\">So</span><br>1</th>"
                                                  "<th class=\"normal week\"><span class=\"weekday\">Mo</span><br>2</th>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<th class=\"today\"><span class=\"weekday\">Di</span><br>10</th>")));
    EXPECT_EQ(count(rowOf(page.Html, 5), QStringLiteral("<td class=\"none\"")), 3);
    // Two rows: the hover outline stays.
    EXPECT_TRUE(page.Html.contains(QStringLiteral("#timeline tbody tr.hover-active {outline: 1px solid ")));
    // The interval task's today: before its start and within its window it
    // is today's, after its end it has passed.
    for (auto [hour, mark] : {std::pair{7, "today"}, {12, "today"}, {19, "prev"}}) {
        // Three moments around the 8 to 18 window: 7 is before it, 12 inside and 19 after. A
        // single start at 8 would already have passed at 12; the interval has not.
        in.Now = at(2026, 2, 10, hour);
        page = month(2, 2026);
        EXPECT_TRUE(rowOf(page.Html, 5).contains(QStringLiteral("<td class=\"%1 now\"><div").arg(mark))) << hour;
    }
    // February of a leap year: 29 columns.
    EXPECT_EQ(count(month(2, 2024).Html, QStringLiteral("<th class=\"none\"></th>")), 2);
    // Today the 1st: the task-name cells carry the frame.
    in.Now = at(2026, 3, 1, 7);
    // The frame around today is drawn partly by the cell to its left. On the 1st there is no day
    // cell there, so the name cell takes over that part.
    EXPECT_TRUE(month(3, 2026).Html.contains(QStringLiteral("class=\"info task now\"")));
    // The body class follows commands 30 and 31, 30 first.
    EXPECT_EQ(TimelineMonth_FillData_HTML(3, 2026, in, true, true, "", "").BodyClass, QStringLiteral("show-days"));
    EXPECT_EQ(TimelineMonth_FillData_HTML(3, 2026, in, false, true, "", "").BodyClass, QStringLiteral("show-nr"));
    // Today's header: bold in the light theme, coloured in the dark one.
    EXPECT_TRUE(month(3, 2026).Html.contains(QStringLiteral("#timeline th.today {font-weight:bold;}")));
    // Changing the input is enough, as the colours are chosen anew whenever a page is built. The
    // new fixture of the next test starts without this setting.
    in.DarkMode = true;
    const QString dark = month(3, 2026).Html;
    EXPECT_TRUE(dark.contains(QStringLiteral("#timeline th.today {color:#F5E65B;}")));
    EXPECT_TRUE(dark.contains(QStringLiteral("#timeline td.today {background-color: #5349B3;}")));
}

TEST_F(TimelinePagesTest, MessagesAndShownRowsOfEveryTimeline)
{
    // Four tasks that differ in whether they may be shown. The stored `Checked` flag counts until
    // a `CheckboxActive` cell exists; from then on the cell decides. So `clickedOff` stays hidden
    // although its flag is set, and `clickedOn` appears although its flag is clear.
    TaskRow off = task(1, QStringLiteral("Off"), 1, 8);
    off.Checked = false;
    TaskRow clickedOff = task(1, QStringLiteral("ClickedOff"), 2, 8);
    clickedOff.SetCell(QStringLiteral("CheckboxActive"), 0);
    TaskRow clickedOn = task(1, QStringLiteral("ClickedOn"), 3, 8);
    clickedOn.Checked = false;
    clickedOn.SetCell(QStringLiteral("CheckboxActive"), 1);
    // An event task has no start time to draw, so it gets no row even though it is ticked.
    TaskRow event = task(6, QStringLiteral("Event"), 4, 8);
    in.Now = at(2026, 1, 15, 10);

    // Builds the pages afresh at each call, so it has to be called after `rows` is assigned. Week
    // 3 of 2026, from 12 to 18 January, contains the day shown by the day page.
    auto pages = [&] {
        return QList<TimelinePage>{month(1, 2026), TimelineWeek_FillData_HTML(3, 2026, in, " 3"),
                                   TimelineDay_FillData_HTML(QDate(2026, 1, 15), in)};
    };
    const QString none = QStringLiteral("<p class=\"info\">Keine Tasks vorhanden</p>");
    const QString activate = QStringLiteral("<p class=\"info\">Bitte aktivieren Sie einen Task</p>");
    rows = {};
    for (const TimelinePage& p : pages()) {
        EXPECT_TRUE(p.Html.contains(none));
        EXPECT_TRUE(p.Html.contains(QStringLiteral("#timeline tbody tr.hover-active {outline: 0px solid ")));
    }
    // The list is not empty here, yet none of the three tasks can be shown, and so the message
    // differs from the one for an empty list.
    rows = {off, clickedOff, event};
    for (const TimelinePage& p : pages()) {
        EXPECT_TRUE(p.Html.contains(activate));
        EXPECT_EQ(p.RowsBuilt, 0);
    }
    rows = {off, clickedOn, event};
    for (const TimelinePage& p : pages()) {
        EXPECT_FALSE(p.Html.contains(QStringLiteral("<p class=\"info\">")));
        // Of the three tasks `clickedOn` alone gets a row. With a single row the hover outline is
        // 0px, as it is for an empty page, while the month test with two rows gets 1px.
        EXPECT_EQ(p.RowsBuilt, 1);
        EXPECT_FALSE(rowOf(p.Html, 3).isEmpty());
        EXPECT_TRUE(p.Html.contains(QStringLiteral("ondblclick=\"window.location.href='dorader:edit-task?id=3';\"")));
        EXPECT_TRUE(p.Html.contains(QStringLiteral("#timeline tbody tr.hover-active {outline: 0px solid ")));
    }
}

TEST_F(TimelinePagesTest, NamesAndProfilePathsNeverBreakThePage)
{
    TaskRow r = task(1, QStringLiteral("A&B <i>x</i> 'q' \"d\""), 7, 8);
    r.SetCell(QStringLiteral("COL_Profiles_TTT"),
              QStringLiteral("1) Work \\ Daily \"x\" <b>\r\n2) Tom's \\\\server"));
    rows = {r};
    in.Now = at(2026, 1, 15, 10);
    for (const TimelinePage& p : {month(1, 2026), TimelineWeek_FillData_HTML(3, 2026, in, " 3"),
                                  TimelineDay_FillData_HTML(QDate(2026, 1, 15), in)}) {
        const QString line = rowOf(p.Html, 7);
        EXPECT_TRUE(line.contains(QStringLiteral(">A&amp;B &lt;i&gt;x&lt;/i&gt; &apos;q&apos; &quot;d&quot;</td>")));
        // Tooltip text passes through two layers of escaping: first as markup for the detail pane,
        // then as a script string inside an attribute. The `&` of the name is `&amp;` in the
        // pane's markup and `&amp;amp;` in the attribute. The helper undoes the outer layer, so
        // the checks below see what the pane receives.
        const QStringList args = setInfoArguments(line);
        // Without this the loop below would pass unnoticed when no tooltip was found.
        ASSERT_FALSE(args.isEmpty());
        for (const QString& fragment : args) {
            if (fragment.isEmpty())
                continue;
            // The detail pane gets markup whose texts are escaped, with the
            // backslashes of the paths as written.
            EXPECT_TRUE(fragment.contains(QStringLiteral("A&amp;B &lt;i&gt;x&lt;/i&gt;"))) << fragment.toStdString();
            EXPECT_TRUE(fragment.contains(QStringLiteral("1) Work \\ Daily &quot;x&quot; &lt;b&gt;<br>2) Tom&apos;s "
                                                         "\\\\server")))
                << fragment.toStdString();
            // The pane's own markup uses no `<b>`, so finding one would mean that the profile name
            // had come through as markup.
            EXPECT_FALSE(fragment.contains(QStringLiteral("<b>")));
        }
    }
}

// A task file name with quotes and a backslash, and a name and profile list
// with line breaks of every kind: each stays inside its attribute and its
// script string.
TEST_F(TimelinePagesTest, FileNamesAndLineBreaksStayInsideTheirAttributes)
{
    // A line feed or carriage return inside a quoted script string is a syntax error, and older
    // script engines treat U+2028 and U+2029 the same way. One raw character of this kind would
    // disable the whole handler.
    TaskRow r = task(1, QStringLiteral("a\nb\rc\u2028d"), 7, 8);
    // The name without its extension is `7"x\'`, and it is needed in two contexts. In the cell id
    // it is escaped for markup alone, so the backslash stays single. In the edit link it also sits
    // inside a script string, where the backslash is doubled and the single quote gets one of its
    // own. `rowOf` cannot find this id, so the test searches the whole page.
    r.dateiname = QStringLiteral("7\"x\\'.v4t");
    r.SetCell(QStringLiteral("COL_Profiles_TTT"), QStringLiteral("1) P\n2) Q\u2029"));
    rows = {r};
    in.Now = at(2026, 1, 15, 10);
    static const QRegularExpression handler(QStringLiteral("on[a-z]+=\"([^\"]*)\""));
    for (const TimelinePage& p : {month(1, 2026), TimelineWeek_FillData_HTML(3, 2026, in, " 3"),
                                  TimelineDay_FillData_HTML(QDate(2026, 1, 15), in)}) {
        EXPECT_TRUE(p.Html.contains(QStringLiteral("<td id=\"tname7&quot;x\\&apos;\" class=\"info task")));
        EXPECT_TRUE(p.Html.contains(QStringLiteral("ondblclick=\"window.location.href='dorader:edit-task?id=7&quot;x\\\\\\'';\"")));
        int handlers = 0;
        for (auto it = handler.globalMatch(p.Html); it.hasNext(); ++handlers) {
            const QString value = it.next().captured(1);
            for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\u2028'), QChar(u'\u2029')})
                EXPECT_FALSE(value.contains(c)) << value.toStdString();
        }
        // Shows that the loop really had handlers to look at; its checks would also hold for a
        // page without any.
        EXPECT_GT(handlers, 3);
        // The breaks are expected as written escapes, a backslash and a letter or code, and not as
        // the characters themselves.
        EXPECT_TRUE(p.Html.contains(QStringLiteral("a\\nb\\rc\\u2028d")));
        EXPECT_TRUE(p.Html.contains(QStringLiteral("1) P\\n2) Q\\u2029")));
    }
}

TEST_F(TimelinePagesTest, WeekPageAtTheTurnOfTheYear)
{
    // On Wednesday 31.12 at 10:00 the daily 12:00 task has passed on Monday and Tuesday, is due
    // today and comes on the four days from Thursday to Sunday: 2 + 1 + 4 = 7.
    rows = {task(1, QStringLiteral("Daily"), 3, 12), task(0, QStringLiteral("Once"), 4, 9)};
    rows[1].StartDate = at(2026, 1, 2);
    in.Now = at(2025, 12, 31, 10); // a Wednesday
    const TimelinePage page = TimelineWeek_FillData_HTML(1, 2026, in, " 1 (29.12 - 04.01)");
    EXPECT_EQ(page.Caption, QStringLiteral(" Dezember 2025 -  1 (29.12 - 04.01)"));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<tr><th class=\"task\">Task</th><th class=\"normal\">29.12<br>Montag</th>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<th class=\"today\">31.12<br>Mittwoch</th>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<th class=\"weekend\">04.01<br>Sonntag</th></tr></thead>")));
    const QString daily = rowOf(page.Html, 3);
    EXPECT_EQ(count(daily, QStringLiteral("<td class=\"prev\"")), 2);
    EXPECT_EQ(count(daily, QStringLiteral("<td class=\"today\"")), 1);
    EXPECT_EQ(count(daily, QStringLiteral("<td class=\"next\"")), 4);
    EXPECT_TRUE(setInfoArguments(daily).first().contains(QStringLiteral("Insgesamt:</td><td>7")));
    // The once task starts in January, inside this week of December's.
    const QString once = rowOf(page.Html, 4);
    // 2 January is the Friday of this week, so one cell is marked and the other six stay empty.
    EXPECT_EQ(count(once, QStringLiteral("<td class=\"next\"")), 1);
    EXPECT_EQ(count(once, QStringLiteral("<td class=\"empty\"")), 6);
    // Entry 0 is the tooltip of the name cell, so entry 1 is Monday and entry 7 Sunday.
    EXPECT_TRUE(setInfoArguments(once)[1].contains(QStringLiteral("29.12.2025")));

    // A week across two months reads each day's month: a monthly task of
    // April only starts on 2 April, not on 30 March.
    rows = {task(3, QStringLiteral("Monthly"), 6, 9)};
    // The fourth flag stands for April. Day 30 is listed on purpose: week 14 begins on Monday, 30
    // March, and a page that used one month for the whole week would mark it wrongly.
    rows[0].monate = QStringLiteral("000100000000");
    rows[0].MonthDays = QStringLiteral("2,0,30,0");
    in.Now = at(2026, 3, 1, 10);
    const QString spanning = rowOf(TimelineWeek_FillData_HTML(14, 2026, in, "").Html, 6);
    EXPECT_EQ(count(spanning, QStringLiteral("<td class=\"next\"")), 1);
    // The pattern accepts a single word as class, so it counts the seven day cells and passes over
    // the name cell, whose class has two words.
    EXPECT_EQ(count(spanning, QStringLiteral("<td class=\"[a-z]+\"")), 7);
    EXPECT_TRUE(setInfoArguments(spanning)[4].contains(QStringLiteral("02.04.2026")));

    // An interval task shows its window in one unbreakable span.
    rows = {task(4, QStringLiteral("Interval"), 5, 8, 18)};
    EXPECT_TRUE(rowOf(TimelineWeek_FillData_HTML(1, 2026, in, "").Html, 5)
                    .contains(QStringLiteral("<span class=\"nobr\">08:00&nbsp;-&nbsp;18:00</span></td>")));
}

TEST_F(TimelinePagesTest, DayPageHoursOfSingleAndIntervalStarts)
{
    // The hours are given as decimals: 8.5 is 08:30, 10.25 is 10:15 and 13 + 40/60 is 13:40. The
    // overnight task ends at 2, before its start at 22.
    rows = {task(1, QStringLiteral("Daily"), 3, 8.5), task(4, QStringLiteral("Interval"), 4, 10.25, 13 + 40 / 60.0),
            task(4, QStringLiteral("Overnight"), 5, 22, 2)};
    in.Now = at(2026, 1, 15, 9, 15);
    // Turns the hour cells of a row into `class|text`. The name cell begins with its id and does
    // not match, so the index in the list is the hour itself.
    auto cells = [](const QString& line) {
        QStringList out;
        static const QRegularExpression td(QStringLiteral("<td class=\"([a-z ]+)\" onmouseover=\"[^\"]*\">([^<]*)</td>"));
        for (auto it = td.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            out << m.captured(1) + u'|' + m.captured(2);
        }
        return out;
    };
    TimelinePage today = TimelineDay_FillData_HTML(QDate(2026, 1, 15), in);
    QStringList daily = cells(rowOf(today.Html, 3));
    // Stops the test here if cells are missing, because the lines below index into the list by
    // hour.
    ASSERT_EQ(daily.size(), 24);
    // At 9:15 the 08:30 start has passed. Cells 8 and 9 both carry `now`, since the current hour
    // is framed from its left neighbour too, as today's column is in the month.
    EXPECT_EQ(daily[8], QStringLiteral("prev now|08:30"));
    EXPECT_EQ(daily[9], QStringLiteral("empty now|"));
    EXPECT_EQ(daily[7], QStringLiteral("empty|"));
    EXPECT_TRUE(today.Html.contains(QStringLiteral("<th class=\"now\">09:00</th>")));
    // Today every hour of the interval stays today's, whatever the time.
    QStringList interval = cells(rowOf(today.Html, 4));
    // Hours 10 to 14: the first cell of the window shows the start time, the last one the end
    // time, and those between are marked without text.
    EXPECT_EQ(interval.mid(10, 5), (QStringList{"today|10:15", "today|", "today|", "today|13:40", "empty|"}));

    TimelinePage later = TimelineDay_FillData_HTML(QDate(2026, 1, 20), in);
    interval = cells(rowOf(later.Html, 4));
    EXPECT_EQ(interval.mid(9, 6), (QStringList{"empty|", "next|10:15", "next|", "next|", "next|13:40", "empty|"}));
    EXPECT_EQ(cells(rowOf(later.Html, 3))[8], QStringLiteral("next|08:30"));
    // An end before the start: only the start hour.
    const QStringList overnight = cells(rowOf(later.Html, 5));
    EXPECT_EQ(overnight.filter(QStringLiteral("next")), QStringList{"next|22:00"});
    EXPECT_EQ(cells(rowOf(TimelineDay_FillData_HTML(QDate(2026, 1, 14), in).Html, 3))[8], QStringLiteral("prev|08:30"));
    // The task tooltip of the day page has no start counts.
    EXPECT_FALSE(setInfoArguments(rowOf(later.Html, 3)).first().contains(QStringLiteral("Starttermine")));
}

TEST_F(TimelinePagesTest, DayPageOnATwelveHourClock)
{
    // The two formats spell minutes differently: `nn` in the display format, `mm` in the short
    // one. Both must be set to a twelve-hour form for this page.
    TimeFormats().TimeDisplayFormat = QStringLiteral("h:nn AMPM");
    rows = {task(1, QStringLiteral("Daily"), 3, 14.5)};
    in.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    in.Now = at(2026, 1, 15, 9);
    const QString html = TimelineDay_FillData_HTML(QDate(2026, 1, 16), in).Html;
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><th></th><th colspan=\"12\" class=\"am\">AM</th><th colspan=\"12\" "
                                             "class=\"pm\">PM</th></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th class=\"am2\">11:00</th><th class=\"pm2\">12:00</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th class=\"pm2\">2:00</th>")));
    const QString line = rowOf(html, 3);
    // The cell leaves out the day half because the head already divides the columns into AM and
    // PM; the tooltip, read on its own, includes it. Entry 15 is hour 14, shifted by one for the
    // name cell.
    EXPECT_TRUE(line.contains(QStringLiteral(">2:30</td>")));
    EXPECT_TRUE(setInfoArguments(line)[15].contains(QStringLiteral("2:30 PM")));
}

TEST_F(TimelinePagesTest, CalendarGridMarksAndMessages)
{
    TaskRow daily = task(1, QStringLiteral("Daily \"x\" <y>"), 3, 12);
    daily.SetCell(QStringLiteral("COL_Profiles_TTT"), QStringLiteral("Work \\ Daily"));
    TaskRow event = task(7, QStringLiteral("Event"), 4, 8);
    TaskRow interval = task(4, QStringLiteral("Interval"), 5, 8, 18);
    rows = {daily, event, interval};
    // At 13:00 on the 10th the daily 12:00 start has passed for today as well. That makes 9
    // earlier days, today and 18 later ones, 28 in all.
    in.Now = at(2021, 2, 10, 13);
    // February 2021 begins on a Monday and ends on a Sunday: four rows.
    TimelinePage page = Calendar_FillData_HTML(0, 2, 2021, in, " Februar ", " 2021");
    // The label parts come with surplus spaces, which must not show in the caption. `TaskLabel` in
    // the next check is plain text and keeps the name unescaped, while the tooltip further down
    // has it escaped.
    EXPECT_EQ(page.Caption, QStringLiteral("Februar 2021"));
    EXPECT_EQ(page.TaskLabel, QStringLiteral(" Daily \"x\" <y> "));
    EXPECT_EQ(count(page.Html, QStringLiteral("<tr>")), 5); // the head and four weeks
    EXPECT_FALSE(page.Html.contains(QStringLiteral("otherMonth\"><div")));
    EXPECT_EQ(count(page.Html, QStringLiteral("<td class=\"prev\"")), 9);
    EXPECT_EQ(count(page.Html, QStringLiteral("<td class=\"prev curday\"")), 1);
    EXPECT_EQ(count(page.Html, QStringLiteral("<td class=\"next\"")), 18);
    // The tooltip stays inside its attribute.
    EXPECT_TRUE(page.Html.contains(QStringLiteral(
        " title=\"Künftiger Starttermin\r\n------------------\r\nTask: Daily &quot;x&quot; &lt;y&gt;\r\n"
        "Startart: Täglich\r\nDatum: 11.02.2021\r\nStartzeit: 12:00\r\nProfil: Work \\ Daily\">")));

    // March 2021: Monday 1st, ends Wednesday 31st: next month's 1 to 4.
    page = Calendar_FillData_HTML(2, 3, 2021, in, "", "");
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<div class=\"t1\">08:00<br>18:00</div>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<td class=\"otherMonth\"><div class=\"daynr\">4</div></td></tr></tbody></table>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("Profile: -\">")));
    // April 2021 begins on a Thursday: 29, 30 and 31 March first.
    page = Calendar_FillData_HTML(2, 4, 2021, in, "", "");
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<tr><td class=\"otherMonth\"><div class=\"daynr\">29</div></td>"
                                                  "<td class=\"otherMonth\"><div class=\"daynr\">30</div></td>"
                                                  "<td class=\"otherMonth\"><div class=\"daynr\">31</div></td><td class=\"next\"")));

    // Today without a start, and an interval still running.
    in.Now = at(2021, 3, 2, 13); // a Tuesday
    // Limits the interval task to Mondays, so Tuesday the 2nd has no start and yet must still be
    // marked as the current day.
    rows[2].wt = QStringLiteral("1000000");
    page = Calendar_FillData_HTML(2, 3, 2021, in, "", "");
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<td class=\"empty curday\"><div class=\"daynr today\">2</div></td>")));
    in.Now = at(2021, 3, 1, 13);
    // Monday at 13:00 lies within the 8 to 18 window, so the day counts as today's and not as
    // past, unlike the daily task's single start above.
    EXPECT_TRUE(Calendar_FillData_HTML(2, 3, 2021, in, "", "").Html.contains(QStringLiteral("<td class=\"today\" title=")));

    // Index 1 is the event task, which has no times. -1 and 7 lie outside the three rows and count
    // as no selection. With no rows at all, the message about the empty list wins over the one
    // about the selection, even for index 0.
    struct Case {
        int index;
        int rowCount;
        const char* text;
    } messages[] = {{1, 3, "Dieser Task besitzt keine Zeiteinstellungen"},
                    {-1, 3, "Bitte wählen Sie einen Task aus"},
                    {7, 3, "Bitte wählen Sie einen Task aus"},
                    {0, 0, "Keine Tasks vorhanden"}};
    for (const Case& c : messages) {
        rows.resize(c.rowCount);
        page = Calendar_FillData_HTML(c.index, 3, 2021, in, "", "");
        EXPECT_TRUE(page.Html.contains(QStringLiteral("<p class=\"info\">") + QString::fromUtf8(c.text) + QStringLiteral("</p>")))
            << c.index;
        EXPECT_FALSE(page.Html.contains(QStringLiteral("<table id=\"cal\">"))) << c.index;
        // With index 1 a task is selected after all, so its name need not be empty.
        if (c.index != 1)
            EXPECT_TRUE(page.TaskName.isEmpty());
        // Undoes the `resize`, which may have emptied the list, before the next case.
        rows = {daily, event, interval};
    }
}

TEST(TimelineFrameTest, EscapingAndColours)
{
    // The value is read first as an attribute and then as a script string, so double quotes and
    // ampersands become entities, while single quotes, backslashes and line breaks get a
    // backslash. Angle brackets may stay as they are inside a quoted attribute.
    EXPECT_EQ(EscapeForJSAttribute(QStringLiteral("A&B's \"x\" \\ <y>\r\n")),
              QStringLiteral("A&amp;B\\'s &quot;x&quot; \\\\ <y>\\r\\n"));
    EXPECT_EQ(EscapeForJSAttribute(QString()), QString());
    TimelineColors light, dark;
    Timeline_GetColors(light, false);
    Timeline_GetColors(dark, true);
    QString head;
    Timeline_InitHTML(head, dark, false, true, false);
    EXPECT_TRUE(head.contains(QStringLiteral("color: #FFFFFF;background-color: #242424;}")));
    EXPECT_TRUE(head.contains(QStringLiteral("scrollbar-width: thin;}")));
    // The browser draws the page's scroll bars dark only when the page says so.
    EXPECT_TRUE(head.contains(QStringLiteral("color-scheme: dark;")));
    // Reuses the string filled for the dark theme. The next check therefore also requires that the
    // function replaces the old content instead of appending to it.
    Timeline_InitHTML(head, light, true, false, true);
    EXPECT_FALSE(head.contains(QStringLiteral("color-scheme")));
    EXPECT_TRUE(head.endsWith(QStringLiteral("padding-right:20px;}div.rightpane {margin-left: -1px;-ms-flex: 1 1 15%;"
                                             "flex: 1 1 15%; min-width: 240px;overflow-y: auto;padding: 10px 10px 10px "
                                             "18px;border-left: 0px solid #DADDED;color: #000000;background-color: "
                                             "#DADDED;}")));
    EXPECT_TRUE(Timeline_GetLegendCSS(light).endsWith(
        QStringLiteral("#legende tbody tr td span.today{background-color:#4C5485;}#legende tbody tr td "
                       "span.next{background-color:#7A82B3;}#legende tbody tr td span.prev{background-color:#E9EAF7;}"
                       "#legende tbody tr td span.none{background-color:#FDFDFD;}")));
    EXPECT_FALSE(Timeline_InitJS(false).contains(QStringLiteral("setInfo")));
    EXPECT_TRUE(Timeline_InitJS(true).startsWith(QStringLiteral("<script>function setInfo(txt) {")));
}

// In dark mode the legend's swatch of a past start stands clearly apart from
// that of a day without a start and from the page, and apart from a coming
// start's (contrast ratio of their luminances).
TEST(TimelineFrameTest, TheLegendSwatchesOfPastAndNoStartAreClearlyApart)
{
    // Relative luminance as WCAG defines it. Colours hold red in the lowest byte and blue in the
    // third, the reverse of the `#RRGGBB` notation. Blue is shifted without a mask, so the top
    // byte has to be 0.
    const auto luminance = [](quint32 bgr) {
        const auto channel = [](quint32 v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(bgr & 0xFF) + 0.7152 * channel((bgr >> 8) & 0xFF) + 0.0722 * channel(bgr >> 16);
    };
    // Taking the larger luminance over the smaller makes the order of the arguments irrelevant.
    // Equal colours give 1, black and white give 1.05 / 0.05 = 21.
    const auto contrast = [&](quint32 a, quint32 b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    TimelineColors dark;
    Timeline_GetColors(dark, true);
    EXPECT_GE(contrast(dark.PrevBackColor, dark.EmptyBackColor), 1.5);
    EXPECT_GE(contrast(dark.PrevBackColor, dark.PageBackColor), 1.5);
    EXPECT_GE(contrast(dark.PrevBackColor, dark.NextBackColor), 1.2);
}
