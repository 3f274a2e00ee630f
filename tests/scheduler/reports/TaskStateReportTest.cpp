// The task state report: the figures read from the run logs (missing,
// empty, unreadable, busy, future-dated and malformed logs, a log longer
// than one block), the cache across builds and days, and the page text.
#include "scheduler/reports/TaskStateReport.h"

#include "core/DateValue.h"
#include "scheduler/SchedulerEngine.h"
#include "settings/DateTimeFormats.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Date values count in days with the time of day as the fraction, so tests can step by arithmetic:
// minus 0.1 is 2 hours 24 minutes earlier, minus 1 the same time on the day before.
double at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return ToDateValue(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
}

// Wednesday, 18 March 2026, 10:00 (made when used: the date conversion is
// not ready while static values are made).
double kNow() { return at(2026, 3, 18, 10); }

// One log line for a run that lasted a minute, since 1.0 / 1440 is a minute in days. The text
// carries its own line end of two characters, so records can be joined by plain addition.
QString record(double start, int errors)
{
    return TaskRunRecord(start, start + 1.0 / 1440, errors, false, false);
}

TaskRow taskRow(const QString& file, const QString& name, bool active = true)
{
    TaskRow r;
    r.dateiname = file;
    r.taskname = name;
    r.Checked = active;
    return r;
}

// The folder and the cache live as long as one test. Several build() calls in a test therefore
// share the cache, while stats() reads a log directly and never touches it.
class TaskStateReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The formats are global and shape the dates in the page, so they are fixed here and put
        // back afterwards; otherwise the expected texts would depend on the settings in force.
        saved = TimeFormats();
        TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
        // The trailing slash is needed because logPath() appends the number directly.
        folder = dir.path() + QStringLiteral("/Task/");
        QDir().mkpath(folder);
    }
    void TearDown() override { TimeFormats() = saved; }

    QString logPath(int nr) const { return folder + QString::number(nr) + QStringLiteral(".v4ts"); }
    // A failed ASSERT leaves only this helper, not the calling test. The file is flushed and
    // closed when f goes out of scope, so a reader that follows sees all of the bytes.
    void writeBytes(int nr, const QByteArray& bytes) const
    {
        QFile f(logPath(nr));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeLog(int nr, const QString& text) const
    {
        // Logs hold UTF-16 code units in the machine's byte order without a byte order mark, hence
        // two bytes for each unit.
        writeBytes(nr, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    }
    cTaskStateReportTaskData stats(int nr, double now = kNow()) const
    {
        cTaskStateReportTaskData d;
        d.LogFilename = logPath(nr);
        TaskStatus_GetTaskStats(d, now);
        return d;
    }
    // The input only points at the caller's rows, which have to outlive the call. The cache is
    // passed along and keeps its entries for the next build.
    TaskStatePage build(const QList<TaskRow>& rows, double now = kNow())
    {
        TaskStatePageInput in;
        in.Rows = &rows;
        in.Now = now;
        in.TaskFolder = folder;
        return TaskStatus_FillData_HTML(in, cache);
    }
    // The row of a task in the page, from its name cell to its "</tr>".
    static QString rowOf(const QString& html, int nr)
    {
        // Searches for the name cell first and then backwards for the row's start, because the
        // start tag itself holds no number. The closing quote in the searched id keeps task 1 from
        // matching task 10. The 5 is the length of "</tr>".
        const QString open = QStringLiteral("<tr ");
        const qsizetype cell = html.indexOf(QStringLiteral("<td id=\"tname%1\"").arg(nr));
        if (cell < 0)
            return {};
        const qsizetype from = html.lastIndexOf(open, cell);
        return html.mid(from, html.indexOf(QStringLiteral("</tr>"), cell) + 5 - from);
    }
    // Drops everything up to the end of the name cell, which leaves the eight figure cells and the
    // row's end.
    static QString cellsOf(const QString& row) { return row.mid(row.indexOf(QStringLiteral("</td>")) + 5); }

    QTemporaryDir dir;
    QString folder;
    TaskStateCache cache;
    DateTimeFormats saved;
};

} // namespace

TEST_F(TaskStateReportTest, FiguresOfOneLog)
{
    const double today = at(2026, 3, 18, 8);
    const double yesterday = at(2026, 3, 17, 23, 59);
    const double fourDays = at(2026, 3, 14, 12);
    // With today the 18th, the seven days run from the 12th to the 18th. This run lies one second
    // inside that window, and the next one, at 23:59 on the 11th, just outside it.
    const double sixDays = at(2026, 3, 12, 0, 0, 1); // the window's first day
    const double sevenDays = at(2026, 3, 11, 23, 59);
    const double tenDays = at(2026, 3, 8, 9);
    const double future = at(2026, 3, 25, 9); // the clock was set back
    // In the first case the week takes the errors 1 + 2 + 3 + 0 + 4 = 10 from five runs and leaves
    // out the run with 9. The last run is the final valid line even if it is too old to count, as
    // the second case shows. In the third the log is walked from its end: the run four days old
    // counts, the one ten days old ends the walk, and today's run before it is never reached.
    struct Case {
        const char* name;
        QString log;
        int today, todayErr, yest, yestErr, week, weekErr;
        double last;
        int lastErr;
    } cases[] = {
        {"runs of every group", record(sevenDays, 9) + record(sixDays, 1) + record(fourDays, 2) + record(yesterday, 3) +
                                    record(today, 0) + record(today, 4),
         2, 4, 1, 3, 5, 10, today, 4},
        {"only a run ten days old", record(tenDays - 1, 5) + record(tenDays, 7), 0, 0, 0, 0, 0, 0, tenDays, 7},
        {"the walk stops at the first old run", record(today, 1) + record(tenDays, 7) + record(fourDays, 2), 0, 0, 0, 0,
         1, 2, fourDays, 2},
        {"a future run counts in the week only", record(today, 1) + record(future, 2), 1, 1, 0, 0, 2, 3, future, 2},
        {"blank, short and malformed lines are passed over",
         record(today, 1) + QStringLiteral("\r\n   \r\n1,2,3\r\nabc,def,1,0,0\r\n460990000000000,x,1,0,0\r\n") +
             QStringLiteral("460990000000000,460990000000000,many,0,0\r\n") + record(today, 2) +
             QStringLiteral("garbage"),
         2, 3, 0, 0, 2, 3, today, 2},
        {"a last line without its line end still counts", record(yesterday, 1) + record(today, 6).chopped(2), 1, 6, 1, 1,
         2, 7, today, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLog(1, c.log);
        const cTaskStateReportTaskData d = stats(1);
        EXPECT_EQ(d.StatTodayRuns, c.today);
        EXPECT_EQ(d.StatTodayErrors, c.todayErr);
        EXPECT_EQ(d.StatYesterdayRuns, c.yest);
        EXPECT_EQ(d.StatYesterdayErrors, c.yestErr);
        EXPECT_EQ(d.Stat7DayRuns, c.week);
        EXPECT_EQ(d.Stat7DayErrors, c.weekErr);
        // The tolerance is in days and comes to less than a tenth of a millisecond.
        EXPECT_NEAR(d.LastRun, c.last, 1e-9);
        EXPECT_EQ(d.LastRunErrors, c.lastErr);
    }
}

// Lines of 78 bytes: the block starts fall ever 8 bytes earlier within a
// line, so one of them cuts a start field, whose rest alone would read as a
// run of 1900 and end the walk. Thousands of runs today are counted whole.
TEST_F(TaskStateReportTest, BusyLogLongerThanManyBlocksIsCountedWhole)
{
    // Two runs from outside the week open the log, so the walk has to pass all of today's runs
    // before it meets a reason to stop.
    const double old = at(2026, 3, 1, 12);
    QString log = record(old, 3) + record(old, 3);
    const int runs = 6000;
    // The runs start one second apart from 01:00, so the last begins at 02:39:59, still before the
    // report's 10:00. Odd ones carry one error, which gives 3000 errors, and the last index, 5999,
    // is odd.
    for (int i = 0; i < runs; ++i)
        log += record(at(2026, 3, 18, 1) + i / 86400.0, i % 2 == 0 ? 0 : 1);
    // The 8 byte shift of the block starts depends on this line length. A change to the record
    // format should fail here first, not quietly make the test miss the cut start field.
    ASSERT_EQ(record(old, 0).size() * 2, 78);
    writeLog(2, log);
    ASSERT_GT(log.size() * 2, 10 * kTaskStateBlockBytes);
    const cTaskStateReportTaskData d = stats(2);
    EXPECT_EQ(d.StatTodayRuns, runs);
    EXPECT_EQ(d.StatTodayErrors, runs / 2);
    EXPECT_EQ(d.Stat7DayRuns, runs);
    EXPECT_NEAR(d.LastRun, at(2026, 3, 18, 1) + (runs - 1) / 86400.0, 1e-9);
    EXPECT_EQ(d.LastRunErrors, 1);

    // An odd byte at the end moves every block start off the code units;
    // the lines are still found.
    QByteArray bytes(reinterpret_cast<const char*>(log.utf16()), log.size() * 2);
    writeBytes(2, bytes + 'x');
    EXPECT_EQ(stats(2).StatTodayRuns, runs);
}

TEST_F(TaskStateReportTest, LogsThatHoldNoFiguresAndThePageRows)
{
    // Log 1 is never written, which makes it the missing one.
    writeLog(2, QString());                                   // empty
    writeBytes(3, record(kNow() - 0.1, 1).toUtf8());            // UTF-8: no record
    writeLog(4, record(kNow() - 0.1, 2));                       // held by a rewrite
    writeLog(5, record(kNow() - 1, 3) + record(kNow() - 0.1, 0)); // readable
    // The lock belongs to this open file description, so it also shuts out another open of the
    // same file within this process. Log 4 must exist by now, because open() is not asked to
    // create it.
    const int held = ::open(logPath(4).toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const QList<TaskRow> rows = {taskRow("1.v4t", "none"), taskRow("2.v4t", "empty"), taskRow("3.v4t", "utf8"),
                                 taskRow("4.v4t", "held"), taskRow("5.v4t", "ok")};
    const QString html = build(rows).Html;
    // The cells are, in order, the last run and its errors, then runs and errors for today,
    // yesterday and the seven days.
    const QString dashes = QStringLiteral("<td class=\"date\">-</td><td class=\"stat\">-</td><td class=\"bg\">-</td>"
                                          "<td class=\"stat bg\">-</td><td>-</td><td class=\"stat\">-</td>"
                                          "<td class=\"bg\">-</td><td class=\"bg\">-</td></tr>");
    for (int nr : {1, 2}) {
        SCOPED_TRACE(nr);
        EXPECT_TRUE(rowOf(html, nr).startsWith(QStringLiteral("<tr class=\"nodata\"><td id=\"tname")));
        EXPECT_EQ(cellsOf(rowOf(html, nr)), dashes);
    }
    for (int nr : {3, 4}) { // a log that gives no figures is no missing log
        SCOPED_TRACE(nr);
        EXPECT_TRUE(rowOf(html, nr).startsWith(QStringLiteral("<tr ><td id=\"tname")));
        EXPECT_EQ(cellsOf(rowOf(html, nr)), dashes);
    }
    // The last run is 0.1 day before 10:00, thus 07:36, without errors. The run a day earlier had
    // 3, which count for yesterday and for the week. An error count above zero adds "err" to its
    // cell's class.
    EXPECT_EQ(cellsOf(rowOf(html, 5)).toStdString(),
              QStringLiteral("<td class=\"date\">18.03.2026 07:36:00</td><td class=\"stat\">0</td>"
                             "<td class=\"bg\">1</td><td class=\"stat bg\">0</td>"
                             "<td>1</td><td class=\"err stat\">3</td>"
                             "<td class=\"bg\">2</td><td class=\"err bg\">3</td></tr>").toStdString());

    // Once the rewrite let go of the log, the next build reads it.
    ::close(held);
    // The file did not change between the two builds, so a refused read must not leave a cache
    // entry that passes for current.
    EXPECT_TRUE(cellsOf(rowOf(build(rows).Html, 4))
                    .startsWith(QStringLiteral("<td class=\"date\">18.03.2026 07:36:00</td><td class=\"err stat\">2</td>")));
}

TEST_F(TaskStateReportTest, CacheReadsAnUnchangedLogOnceAndFollowsTheDay)
{
    writeLog(1, record(at(2026, 3, 18, 8), 2));
    const QList<TaskRow> rows = {taskRow("1.v4t", "A")};
    build(rows);
    EXPECT_EQ(cache.value("1.v4t").StatTodayRuns, 1);

    // Same size, same last-write time, other content: not read again.
    struct stat st {};
    // The times are taken before the rewrite, as writing sets a new last-write time.
    ASSERT_EQ(::stat(logPath(1).toLocal8Bit().constData(), &st), 0);
    // Records of equal length keep the file size the same. Were this content read, today would
    // show 0 runs and yesterday 1.
    writeLog(1, record(at(2026, 3, 17, 8), 2));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Has to follow the write and its close. The first element sets the access time, the second
    // the last-write time, both with nanoseconds, so the file looks untouched to the cache.
    ASSERT_EQ(::utimensat(AT_FDCWD, logPath(1).toLocal8Bit().constData(), times, 0), 0);
    build(rows);
    EXPECT_EQ(cache.value("1.v4t").StatTodayRuns, 1);
    EXPECT_EQ(cache.value("1.v4t").StatYesterdayRuns, 0);

    // After midnight the unchanged log is counted for the new day.
    writeLog(1, record(at(2026, 3, 18, 8), 2));
    // Size and time again match the cached entry, which leaves the new day as the only reason to
    // count afresh.
    ASSERT_EQ(::utimensat(AT_FDCWD, logPath(1).toLocal8Bit().constData(), times, 0), 0);
    const QString html = build(rows, at(2026, 3, 19, 0, 5)).Html;
    EXPECT_EQ(cache.value("1.v4t").StatTodayRuns, 0);
    EXPECT_EQ(cache.value("1.v4t").StatYesterdayRuns, 1);
    EXPECT_TRUE(html.contains(QStringLiteral("title=\"Do, 19.03.2026\">Heute</th>")));

    // A renamed task keeps its record; a deleted log shows no data.
    QList<TaskRow> renamed = {taskRow("1.v4t", "B")};
    ASSERT_TRUE(QFile::remove(logPath(1)));
    const QString after = build(renamed, at(2026, 3, 19, 0, 5)).Html;
    EXPECT_EQ(cache.value("1.v4t").Taskname, "B");
    EXPECT_EQ(cache.value("1.v4t").LogFileSize, 0);
    EXPECT_TRUE(rowOf(after, 1).startsWith(QStringLiteral("<tr class=\"nodata\">")));
}

TEST_F(TaskStateReportTest, PageHeadMessagesHoverAndEscaping)
{
    // The number of activated tasks decides, not the number of rows: two rows with one activated
    // still get no hover outline. An empty message means that no info paragraph may appear.
    struct Case {
        const char* name;
        QList<TaskRow> rows;
        QString message;
        const char* outline;
    } cases[] = {
        {"no rows", {}, QStringLiteral("<p class=\"info\">Keine Tasks vorhanden</p>"), "outline:0px"},
        {"none activated", {taskRow("1.v4t", "A", false)},
         QStringLiteral("<p class=\"info\">Bitte aktivieren Sie einen Task</p>"), "outline:0px"},
        {"one activated", {taskRow("1.v4t", "A"), taskRow("2.v4t", "B", false)}, QString(), "outline:0px"},
        {"two activated", {taskRow("1.v4t", "A"), taskRow("2.v4t", "B")}, QString(), "outline:1px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString html = build(c.rows).Html;
        EXPECT_TRUE(html.contains(QStringLiteral("#report tbody tr.hover-active {") + QLatin1String(c.outline)));
        EXPECT_EQ(html.contains(QStringLiteral("<p class=\"info\">")), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(html.contains(QStringLiteral("</tbody></table>") + c.message + QStringLiteral("<script>")));
        }
        EXPECT_TRUE(html.endsWith(QStringLiteral("}}</script></body></html>")));
    }

    const QString html = build({taskRow("7.v4t", "a & <b> \"c\" 'd'")}).Html;
    EXPECT_TRUE(html.contains(
        QStringLiteral("<th colspan=2 class=\"stat\" title=\"Mi, 18.03.2026\">Heute</th>"
                       "<th colspan=2 class=\"stat\" title=\"Di, 17.03.2026\">Gestern</th>"
                       "<th colspan=2 class=\"stat\" title=\"12.03.2026 - 18.03.2026 (Do-Mi)\">7 Tage</th></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("</style>\r\n")));
    // The name is escaped for HTML, including both kinds of quote, since it comes from the task
    // and may hold markup characters.
    EXPECT_TRUE(html.contains(
        QStringLiteral("<tr class=\"nodata\"><td id=\"tname7\" class=\"info task\" "
                       "ondblclick=\"window.location.href='dorader:edit-task?id=7';\" "
                       "onmouseover=\"this.parentElement.className='hover-active';\" "
                       "onmouseout=\"this.parentElement.className=''\">a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));

    // A backslash before a quote in the file name cannot end the script string.
    const QString hostile = build({taskRow("8\\'+x+'\n.v4t", "n")}).Html;
    EXPECT_TRUE(hostile.contains(QStringLiteral("<td id=\"tname8\\&apos;+x+&apos;\n\" class=\"info task\" "
                                                "ondblclick=\"window.location.href='dorader:edit-task?id="
                                                "8\\\\\\'+x+\\'\\n';\" ")))
        << hostile.toStdString();
}
