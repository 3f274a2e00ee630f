// The run report page over a small run log: which runs each filter and period
// shows and in what order, the row grouping, durations, the summary labels,
// the messages, and lines that are no runs.
#include "scheduler/reports/TaskRunReport.h"

#include "core/DateValue.h"
#include "settings/DateTimeFormats.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Turns a calendar time into the day number the log uses, whole days before the point and the time
// of day after it.
double at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ToDateValue(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
}

// Builds one log line with its five fields in file order: start, end, error count, service flag,
// manual flag. Both times are written as scaled day numbers, the form the report parses.
QString rec(double start, double end, int errors, int service, int manual)
{
    return DateValueToE10Text(start) + u',' + DateValueToE10Text(end) + u',' + QString::number(errors) + u','
           + QString::number(service) + u',' + QString::number(manual);
}

// Oldest first, as the scheduler appends them; indexes 2 and 4 are no runs.
// "now" is Tuesday 5 May 2026, 12:00.
QStringList fixture()
{
    // The position in this list is the identity the tests use: shown() answers in these indexes.
    // The start times all differ, and shown() needs that to tell the runs apart.
    return {
        rec(at(2025, 12, 15, 10), at(2025, 12, 15, 10, 5), 0, 0, 0),         // 0 last year, 300 s
        rec(at(2026, 4, 10, 8), at(2026, 4, 10, 8, 0, 30), 2, 1, 0),         // 1 last month, service
        QStringLiteral("garbage"),                                           // 2 short
        rec(at(2026, 5, 2, 9), at(2026, 5, 2, 9, 5), 0, 0, 1),               // 3 Saturday, manual, 300 s
        QStringLiteral("x,y,0,0,0"),                                         // 4 bad
        rec(at(2026, 5, 4, 23, 50), at(2026, 5, 5, 0, 10), 3, 1, 1),         // 5 Monday, overnight, manual
        rec(at(2026, 5, 5, 8), at(2026, 5, 5, 8, 4, 59), 0, 0, 0),           // 6 today, 299 s
        rec(at(2026, 5, 5, 11), at(2026, 5, 5, 12, 2, 5), 0, 0, 0),          // 7 today, 3725 s
    };
}

// Holds the log lines and builds report inputs over them. Most tests change a filter, a stage or
// the lines, build the page and read the result from its HTML and labels.
class TaskRunReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The formats are global, so they are saved here and put back in TearDown; the fixed
        // German forms keep the expected texts the same on any system.
        saved = TimeFormats();
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
        lines = fixture();
    }
    void TearDown() override { TimeFormats() = saved; }

    TaskRunReportInput input(const TaskRunReportFilter& f) const
    {
        TaskRunReportInput in;
        in.TaskName = QStringLiteral("Backup");
        in.TaskFileName = QStringLiteral("3.v4t");
        // A pointer to the fixture's own list, not a copy. A test that replaces or extends the
        // lines sees that in the next page, and the list must live as long as the input is used.
        in.Lines = &lines;
        in.LogSize = 1234;
        in.Now = at(2026, 5, 5, 12);
        // These two settings decide the week numbers: with weeks starting on Monday, 4 and 5 May
        // 2026 fall in week 19 and Saturday 2 May in the week before.
        in.FirstDayOfWeek = 2; // Monday
        in.FirstWeekOfYear = 2;
        in.DateFormat = QStringLiteral("dd.mm.yyyy");
        in.TimeFormat = QStringLiteral("hh:nn:ss");
        in.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        in.Filter = f;
        return in;
    }

    // The fixture's line index of every shown row, in page order, and
    // whether each row is shaded.
    QList<int> shown(const TaskRunReportPage& page, QList<bool>* shaded = nullptr) const
    {
        QList<int> out;
        static const QRegularExpression row(QStringLiteral("<tr ondblclick=\"window.location.href='dorader://3\\|(\\d+)';\"( class=\"bg\")?"));
        for (auto it = row.globalMatch(page.Html); it.hasNext();) {
            const auto m = it.next();
            // The comma belongs to the comparison: without it, a start that is merely the
            // beginning of a longer number would match as well. A row that fits no line adds
            // nothing, and the result comes out too short.
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(m.captured(1) + u','))
                    out << i;
            // One flag per row, in the same order as the rows on the page.
            if (shaded)
                *shaded << !m.captured(2).isEmpty();
        }
        return out;
    }

    DateTimeFormats saved;
    QStringList lines;
};

// The base the filter tests start from: period 0 sets no time limit and grouping 1 shades nothing.
// The other fields keep their defaults, which must let every run pass, as the "no filter" case
// confirms.
TaskRunReportFilter none()
{
    TaskRunReportFilter f;
    f.Period = 0;
    f.RowGrouping = 1;
    return f;
}

// The run's start decides which period it belongs to. Run 5 starts on 4 May at 23:50 and ends on
// the 5th, and it counts as yesterday, not as today.
TEST_F(TaskRunReportTest, FiltersAndPeriodsChooseTheRunsNewestFirst)
{
    struct Case {
        const char* name;
        std::function<void(TaskRunReportFilter&)> set;
        QList<int> rows;
    };
    // With now at noon on 5 May, the last 24 hours reach back to noon on the 4th and still include
    // run 5. The 30 days include 10 April, 25 days back, and the 180 days include 15 December, 141
    // days back.
    const Case cases[] = {
        {"no filter", [](TaskRunReportFilter&) {}, {7, 6, 5, 3, 1, 0}},
        {"today", [](TaskRunReportFilter& f) { f.Period = 1; }, {7, 6}},
        {"yesterday passes today over, stops before", [](TaskRunReportFilter& f) { f.Period = 2; }, {5}},
        {"last 24 hours", [](TaskRunReportFilter& f) { f.Period = 3; }, {7, 6, 5}},
        {"last 7 days from midnight", [](TaskRunReportFilter& f) { f.Period = 4; }, {7, 6, 5, 3}},
        {"current week (Monday first)", [](TaskRunReportFilter& f) { f.Period = 5; }, {7, 6, 5}},
        {"last 30 days", [](TaskRunReportFilter& f) { f.Period = 6; }, {7, 6, 5, 3, 1}},
        {"this month", [](TaskRunReportFilter& f) { f.Period = 7; }, {7, 6, 5, 3}},
        {"last month", [](TaskRunReportFilter& f) { f.Period = 8; }, {1}},
        {"current year", [](TaskRunReportFilter& f) { f.Period = 9; }, {7, 6, 5, 3, 1}},
        {"last year", [](TaskRunReportFilter& f) { f.Period = 10; }, {0}},
        {"last 180 days", [](TaskRunReportFilter& f) { f.Period = 12; }, {7, 6, 5, 3, 1, 0}},
        {"errors only", [](TaskRunReportFilter& f) { f.ErrorsOnly = true; }, {5, 1}},
        {"minimum duration 300 s, equal passes",
         [](TaskRunReportFilter& f) {
             f.MinDuration = true;
             // Run 6 lasts 299 s and drops out, while runs 0 and 3 last exactly 300 s. Five
             // minutes is 1/288 of a day, which a double can't hold exactly, so the equal case
             // also checks the rounding to seconds.
             f.MinDurationSeconds = 300;
         },
         {7, 5, 3, 0}},
        {"weekday Monday", [](TaskRunReportFilter& f) { f.Weekday = 1; }, {5, 0}},
        {"weekday Saturday", [](TaskRunReportFilter& f) { f.Weekday = 6; }, {3}},
        {"manual (both flags set is manual)", [](TaskRunReportFilter& f) { f.StartType = 1; }, {5, 3}},
        {"scheduler", [](TaskRunReportFilter& f) { f.StartType = 2; }, {7, 6, 0}},
        {"service", [](TaskRunReportFilter& f) { f.StartType = 3; }, {1}},
        {"date range 2 to 4 May, both days in",
         [](TaskRunReportFilter& f) {
             f.DateRange = true;
             // The cast cuts off the time and leaves the day number. The last day counts in full:
             // run 5 starts on it ten minutes before midnight and is shown.
             f.RangeFirstDay = int(at(2026, 5, 2));
             f.RangeLastDay = int(at(2026, 5, 4));
         },
         {5, 3}},
        {"period and errors together",
         [](TaskRunReportFilter& f) {
             // Filters combine by and: period 4 alone leaves 7, 6, 5 and 3, errors alone leave 5
             // and 1, and 5 is the one in both.
             f.Period = 4;
             f.ErrorsOnly = true;
         },
         {5}},
    };
    for (const Case& c : cases) {
        TaskRunReportFilter f = none();
        c.set(f);
        const TaskRunReportPage page = TaskRunReport_FillData_HTML(input(f));
        EXPECT_EQ(shown(page), c.rows) << c.name;
        EXPECT_EQ(page.Shown, c.rows.size()) << c.name;
        // The total counts every line of the log, the two that are no runs included, and no filter
        // changes it.
        EXPECT_EQ(page.LineTotal, 8) << c.name;
    }
}

// Shading flips whenever the group changes from one shown row to the next; it says nothing about
// which group a row is in.
TEST_F(TaskRunReportTest, RowGroupingShadesAtEachChange)
{
    struct Case {
        int grouping;
        QList<bool> shade; // rows 7, 6, 5, 3, 1, 0
    };
    // By day, for example: rows 7 and 6 share 5 May and stay plain, 4 May flips to shaded, 2 May
    // back to plain, 10 April to shaded, 15 December to plain.
    const Case cases[] = {
        {1, {false, false, false, false, false, false}},
        {2, {false, false, true, false, true, false}},   // by day
        {3, {false, false, false, true, false, true}},   // by week: 2 May is the week before
        {4, {false, false, false, false, true, false}},  // by month
    };
    for (const Case& c : cases) {
        TaskRunReportFilter f = none();
        f.RowGrouping = c.grouping;
        QList<bool> shade;
        shown(TaskRunReport_FillData_HTML(input(f)), &shade);
        EXPECT_EQ(shade, c.shade) << c.grouping;
    }
}

TEST_F(TaskRunReportTest, CellsLabelsAndDurations)
{
    // 3725 s is 3600 + 2 * 60 + 5. Hours are not turned into days, so 90000 s reads 25:00:00, and
    // they carry no leading zero.
    EXPECT_EQ(TaskRunReport_FormatDuration(3725), QStringLiteral("1:02:05"));
    EXPECT_EQ(TaskRunReport_FormatDuration(90000), QStringLiteral("25:00:00"));
    EXPECT_EQ(TaskRunReport_FormatDuration(0), QStringLiteral("0:00:00"));

    const TaskRunReportPage page = TaskRunReport_FillData_HTML(input(none()));
    const QString dash = QString(QChar(0x2013));
    EXPECT_EQ(page.TaskName, QStringLiteral("Backup"));
    // Label100 spans the whole log and Label700 the shown runs. Without a filter the dates agree;
    // the trailing blank tells the two forms apart.
    EXPECT_EQ(page.Label100, QStringLiteral("15.12.2025 ") + dash + QStringLiteral(" 05.05.2026"));
    EXPECT_EQ(page.Label110, QStringLiteral("8 "));
    EXPECT_EQ(page.Label700, QStringLiteral("15.12.2025 ") + dash + QStringLiteral(" 05.05.2026 "));
    // Shown runs over all lines: two of the eight are no runs.
    EXPECT_EQ(page.Label710, QStringLiteral("6 / 8 "));
    // Counts runs with errors, not the errors: runs 1 and 5 had 2 and 3 of them, and the label
    // says 2, not 5.
    EXPECT_EQ(page.Label720, QStringLiteral("2 "));
    EXPECT_EQ(page.Icon721, 76);
    EXPECT_TRUE(page.Menu112);
    // Only "x,y,0,0,0" is counted, a line with enough fields but bad numbers. "garbage" has too
    // few fields and is passed over without being counted.
    EXPECT_EQ(page.SkippedLines, 1);

    // The first row carries the column classes; the later ones do not.
    EXPECT_TRUE(page.Html.contains(QStringLiteral(" id=\"firstDataRow\"><td class=\"c0 statok\">&#10003;</td>"
                                                  "<td class=\"c1 rnr\">1.</td><td class=\"c2\">05.05.2026</td>"
                                                  "<td class=\"c3\">19</td><td class=\"c4 day\">Di</td>"
                                                  "<td class=\"c5\">11:00:00</td><td class=\"c6\">12:02:05</td>"
                                                  "<td class=\"c7\">1:02:05</td><td class=\"c8 err\">0</td>"
                                                  "<td class=\"c9\">Scheduler</td><td class=\"c10\"></td></tr>")));
    // The overnight run: the end's day as its title, the up-triangle, 20 minutes.
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<td class=\"staterr\">&#10008;</td><td class=\"rnr\">3.</td>"
                                                  "<td>04.05.2026</td><td>19</td><td class=\"day\">Mo</td>"
                                                  "<td>23:50:00</td><td class=\"info\" title=\"05.05.2026\">00:10:00"
                                                  "<span class=\"arrow\">&nbsp;&#9650;</span></td><td>0:20:00</td>"
                                                  "<td class=\"err1\">3</td><td>Manuell</td>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<tr id=\"tempHeaderRow\"><td class=\"c0\"></td><td class=\"c1\">Nr.</td>")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("table-layout:fixed")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("color: green;")));
    EXPECT_TRUE(page.Html.endsWith(QStringLiteral("</script></body></html>")));
    // The parts are joined by CR LF: one run per line, the measuring row after them.
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<tbody>\r\n<tr ondblclick")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("</tr>\r\n<tr ondblclick")));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("</tr>\r\n<tr id=\"tempHeaderRow\">")));
    // A single style block must be on the page; a second one would mean that a part had been
    // joined in twice.
    EXPECT_EQ(page.Html.count(QStringLiteral("</style>\r\n")), 1);

    // The same report in dark mode, which must not bring the light page's green with it.
    TaskRunReportInput dark = input(none());
    dark.DarkMode = true;
    EXPECT_FALSE(TaskRunReport_FillData_HTML(dark).Html.contains(QStringLiteral("color: green;")));
}

// The run link is a script string in an attribute: a quote or backslash of
// the task file name is escaped, and the start goes in without the blanks
// (line breaks among them) its field may carry around the number.
TEST_F(TaskRunReportTest, TheRunLinkKeepsFileNameAndStartInsideItsString)
{
    // The start field has a line break before the number and another after it. Copied as it is
    // into the link, either would break the script string.
    lines = {QStringLiteral("\n460000000000000\r,460000100000000,0,0,1")};
    TaskRunReportInput in = input(none());
    in.TaskFileName = QStringLiteral("3\"\\'.v4t");
    const TaskRunReportPage page = TaskRunReport_FillData_HTML(in);
    EXPECT_EQ(page.Shown, 1);
    EXPECT_TRUE(page.Html.contains(QStringLiteral(
        "<tr ondblclick=\"window.location.href='dorader://3&quot;\\\\\\'|460000000000000';\"")))
        << page.Html.toStdString();
}

// Rows far longer than the page's first estimate (a task file name of
// thousands of characters): the page grows and loses or moves nothing.
TEST_F(TaskRunReportTest, RowsBeyondTheEstimateGrowThePageIntact)
{
    // The ordinary page serves as the model: with its links rewritten to the long name, it must
    // equal the big page character for character.
    const TaskRunReportPage plain = TaskRunReport_FillData_HTML(input(none()));
    TaskRunReportInput in = input(none());
    // 8000 characters plus one outside ASCII, in place of a single "3": each of the six links
    // grows by 8000, the page by 48,000 in all.
    const QString base = QString(8000, u'x') + QStringLiteral("\u00e9");
    in.TaskFileName = base + QStringLiteral(".v4t");
    const TaskRunReportPage big = TaskRunReport_FillData_HTML(in);
    QString expected = plain.Html;
    expected.replace(QStringLiteral("dorader://3|"), QStringLiteral("dorader://") + base + u'|');
    EXPECT_EQ(big.Html.size(), expected.size());
    // Compared as a plain condition, so a failure doesn't print two pages of this length; the size
    // check before it gives a first hint of what differs.
    EXPECT_TRUE(big.Html == expected);
    EXPECT_EQ(big.Shown, 6);
}

// The page still has to be complete when there is nothing to list. The first part sets the stage
// by hand, the second reaches an empty result through a filter.
TEST_F(TaskRunReportTest, MessagesAndEarlyEnds)
{
    const QString dash = QString(QChar(0x2013));
    struct Case {
        TaskRunReportInput::State stage;
        const char* message;
        const char* label111;
        bool name;
    };
    const Case cases[] = {
        {TaskRunReportInput::State::NoTasks, "Keine Tasks vorhanden", "1,21 KB ", false},
        {TaskRunReportInput::State::NoTask, "Bitte wählen Sie einen Task aus", "1,21 KB ", false},
        {TaskRunReportInput::State::NoData, "Keine Daten vorhanden.", nullptr, true},
    };
    for (const Case& c : cases) {
        TaskRunReportInput in = input(none());
        // The fixture's lines are still attached, so the empty labels below must come from the
        // stage alone, not from an empty log.
        in.Stage = c.stage;
        const TaskRunReportPage page = TaskRunReport_FillData_HTML(in);
        EXPECT_TRUE(page.Html.contains(QStringLiteral("<tr><td colspan=11 class=\"msg\">") + QString::fromUtf8(c.message)
                                       + QStringLiteral("</td></tr></tbody></table></div>")))
            << c.message;
        EXPECT_TRUE(page.Html.contains(QStringLiteral("table-layout:auto;width:100%;border:0px;box-sizing: border-box;}#report {")));
        EXPECT_EQ(page.Label100, QStringLiteral("-"));
        EXPECT_EQ(page.Label110, QStringLiteral("0 "));
        EXPECT_EQ(page.Label700, QStringLiteral("- "));
        EXPECT_EQ(page.Label710, QStringLiteral("0 "));
        EXPECT_EQ(page.Icon721, 78);
        EXPECT_FALSE(page.Menu112);
        // Just the NoData stage has a chosen task to name; in the other two the name stays empty
        // although the input carries one.
        EXPECT_EQ(page.TaskName.isEmpty(), !c.name);
    }

    // Filters that exclude everything; a short first line dates as "?".
    TaskRunReportFilter f = none();
    // Weekdays count from Monday as 1, so 3 is Wednesday, and none of the fixture's runs starts on
    // one.
    f.Weekday = 3;
    lines.prepend(QStringLiteral("1,2"));
    const TaskRunReportPage page = TaskRunReport_FillData_HTML(input(f));
    EXPECT_TRUE(page.Html.contains(QStringLiteral("<td colspan=11 class=\"msg\">Keine Einträge für die gewählten Filter gefunden.</td>")));
    EXPECT_FALSE(page.Html.contains(QStringLiteral("tempHeaderRow\"")));
    EXPECT_EQ(page.Label700, QStringLiteral("- "));
    // The range of the whole log takes its start from the very first line, even if that is no run;
    // "1,2" has no usable date and gives the question mark. The shown range has no runs and is
    // "-".
    EXPECT_EQ(page.Label100, QStringLiteral("? ") + dash + QStringLiteral(" 05.05.2026"));
    EXPECT_EQ(page.Label110, QStringLiteral("9 "));
}

TEST_F(TaskRunReportTest, BadLinesArePassedOverNeverEndTheReport)
{
    // Five or more fields that are no numbers, sit among the runs and at
    // the newest end; the runs around them are still shown and counted.
    lines = {rec(at(2026, 5, 1, 8), at(2026, 5, 1, 9), 0, 0, 0), QStringLiteral("a,b,c,d,e"),
             rec(at(2026, 5, 3, 8), at(2026, 5, 3, 9), 0, 0, 0), QStringLiteral("460230000000000,x,0,0,0"),
             QStringLiteral("1e400,1,0,0,0"), QStringLiteral("460230000000000,460230000000000,0,z,0,extra"), QString()};
    // The bad lines fail in different ways: no numbers at all, a bad end, a start beyond the range
    // of a double, and a bad service flag with a sixth field after it.
    const TaskRunReportPage page = TaskRunReport_FillData_HTML(input(none()));
    EXPECT_EQ(shown(page), (QList<int>{2, 0}));
    // Those four count as skipped. The empty last line does not, yet it is part of the total of 7.
    EXPECT_EQ(page.SkippedLines, 4);
    EXPECT_EQ(page.Label710, QStringLiteral("2 / 7 "));
}

// Follows one cache through a missing log, a first read, an unchanged log, an append and a change
// of task, and then the page built from it.
TEST_F(TaskRunReportTest, TheRememberedLogIsReadOnlyWhenItChanged)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString path = folder + QStringLiteral("3.v4ts");
    // Writes bare UTF-16 units without a byte-order mark, two bytes each. The file closes when the
    // lambda returns, so the text is on disk before the next Refresh looks.
    auto write = [&](const QString& text, QIODevice::OpenMode mode) {
        QFile f(path);
        ASSERT_TRUE(f.open(mode));
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    TaskRunLogCache cache;
    EXPECT_FALSE(cache.Refresh(folder, QStringLiteral("3.v4t")));
    // A missing log still leaves one empty line, the same as splitting an empty text, so the list
    // is not empty even then.
    EXPECT_EQ(cache.Lines, QStringList{QString()});

    write(lines[0] + QStringLiteral("\r\n"), QIODevice::WriteOnly);
    ASSERT_TRUE(cache.Refresh(folder, QStringLiteral("3.v4t")));
    EXPECT_EQ(cache.Lines, QStringList{lines[0]});
    // A marker that is not in the file. If it is still there after Refresh, the log was not read
    // again; after the append below it must be gone.
    cache.Lines = {QStringLiteral("kept")};
    ASSERT_TRUE(cache.Refresh(folder, QStringLiteral("3.v4t")));
    EXPECT_EQ(cache.Lines, QStringList{QStringLiteral("kept")});

    write(lines[1] + QStringLiteral("\r\n"), QIODevice::Append);
    ASSERT_TRUE(cache.Refresh(folder, QStringLiteral("3.v4t")));
    EXPECT_EQ(cache.Lines, (QStringList{lines[0], lines[1]}));

    // Another task's log, missing: this task, size 0, one empty line.
    EXPECT_FALSE(cache.Refresh(folder, QStringLiteral("4.v4t")));
    EXPECT_EQ(cache.TaskFileName, QStringLiteral("4.v4t"));
    EXPECT_EQ(cache.Size, 0);

    // The cache was last used for 4.v4t, so preparing 3.v4t has to switch it back and read that
    // log afresh, which gives the two lines.
    const TaskRunReportInput in = TaskRunReport_PrepareInput(2, 0, QStringLiteral("T"), QStringLiteral("3.v4t"), folder, cache);
    EXPECT_EQ(in.Stage, TaskRunReportInput::State::Report);
    EXPECT_EQ(in.Lines->size(), 2);
    // A rebuild over the same lines and filters hands back the same page; a
    // changed filter or a new day builds anew.
    TaskRunReportInput again = in;
    // The clock is fixed by hand, since a rebuilt page can equal the first only if both are built
    // for the same time.
    again.Now = at(2026, 5, 5, 12);
    again.Filter.Period = 0;
    const QString first = TaskRunReport_FillData_HTML(again).Html;
    EXPECT_EQ(TaskRunReport_FillData_HTML(again).Html, first);
    again.Filter.ErrorsOnly = true;
    EXPECT_NE(TaskRunReport_FillData_HTML(again).Html, first);
    again.Filter.ErrorsOnly = false;
    again.Filter.Period = 1;
    // Moves to the day of the second line's run, so "today" finds one run. One day later the same
    // lines and filter must give none; a page remembered without its day would still show it.
    again.Now = at(2026, 4, 10, 12);
    const int todayRuns = TaskRunReport_FillData_HTML(again).Shown;
    again.Now += 1;
    EXPECT_EQ(todayRuns, 1);
    EXPECT_EQ(TaskRunReport_FillData_HTML(again).Shown, 0);
    // The first two arguments are the number of tasks and the chosen index: no tasks at all gives
    // NoTasks, two tasks with index -1 give NoTask.
    EXPECT_EQ(TaskRunReport_PrepareInput(0, 0, {}, {}, folder, cache).Stage, TaskRunReportInput::State::NoTasks);
    EXPECT_EQ(TaskRunReport_PrepareInput(2, -1, {}, {}, folder, cache).Stage, TaskRunReportInput::State::NoTask);
}

} // namespace
