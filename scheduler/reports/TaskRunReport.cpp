/*
 * Turns a task's run log into an HTML report page with its label texts. TaskRunReport_PrepareInput
 * refreshes the log cache and picks the stage, then TaskRunReport_FillData_HTML returns the page
 * stored in the cache or has buildPage make a new one. buildPage walks the log from its last line
 * to its first, filters each record and writes the shown runs straight into one text. The input
 * points into the cache, so the cache must outlive it, and the stored page is reused only while
 * the log's generation and the settings in its key stay the same.
 */
#include "scheduler/reports/TaskRunReport.h"

#include "core/DateValue.h"
#include "settings/NumberFormat.h"
#include "settings/TextFormat.h"
#include "platform/LargeBuffers.h"
#include "scheduler/timelines/TimelineFrame.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <cstring>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kEnDash(0x2013);

QString c(quint32 colour) { return ColorToHtml(colour); }

// w runs from 1 for Monday to 7 for Sunday and indexes the table without a check. The text numbers
// follow the same order, so Monday is 1266 and Sunday 1272.
QString weekdayName(int w)
{
    static const char* const names[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return TL(1265 + w, QString::fromUtf8(names[w - 1]));
}

QString startTypeName(int type)
{
    switch (type) {
    case 1:
        return TL(1199, QStringLiteral("Manuell"));
    case 3:
        return TL(90, QStringLiteral("Dienst"));
    default:
        return QStringLiteral("Scheduler");
    }
}

QString whole(qint64 n) { return FormatSizeByUnit(0, n, false, false, false); }

// The page's runs are written straight into the text's own buffer: a
// hundred thousand runs make some forty million characters, and an append
// through QString for each of their few dozen pieces costs more than the
// characters themselves.
class PageWriter {
public:
    // Writing starts behind whatever the text already holds. Until finish() the text may be longer
    // than what was written, and nothing else may change it, because m_data keeps a pointer into
    // its buffer.
    explicit PageWriter(QString& text) : m_text(text), m_used(text.size()) {}

    template <qsizetype N>
    void put(const char16_t (&literal)[N])
    {
        // N counts the literal's closing zero, which must not land in the page.
        put(literal, N - 1);
    }
    void put(QStringView v) { put(v.utf16(), v.size()); }
    void put(const char16_t* data, qsizetype n)
    {
        // room() may move the buffer, so data must not point into the text being written.
        char16_t* to = room(n);
        std::memcpy(to, data, size_t(n) * sizeof(char16_t));
        m_used += n;
    }
    void put(char16_t c) { *room(1) = c, ++m_used; }
    void number(qint64 v)
    {
        char16_t digits[24];
        int n = 0;
        // Negating the lowest qint64 directly would overflow, so one is added first and put back
        // as unsigned: -5 becomes 4, then 5.
        quint64 u = v < 0 ? quint64(-(v + 1)) + 1 : quint64(v);
        // The loop body runs at least once, so zero still gives one digit. The digits come out
        // lowest first and are turned round when copied below.
        do {
            digits[n++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0)
            put(u'-');
        char16_t* to = room(n);
        for (int i = 0; i < n; ++i)
            to[i] = digits[n - 1 - i];
        m_used += n;
    }
    // Makes room for at least n more characters without writing them.
    void reserve(qsizetype n) { room(n); }
    // Has to be called before the text is used: it cuts off the room that was reserved but never
    // written.
    void finish()
    {
        if (m_text.size() != m_used)
            m_text.resize(m_used);
    }

private:
    char16_t* room(qsizetype n)
    {
        // Growth at least doubles the text, so many small appends cause few reallocations. A full
        // text of 100 characters asked for 10 more grows to 1224. The resize may move the buffer,
        // so m_data is fetched again.
        if (m_text.size() - m_used < n) {
            // resize leaves the new characters unwritten; finish() cuts the
            // text back to what was written.
            m_text.resize(qMax(m_used + n, m_text.size() * 2 + 1024));
            m_data = reinterpret_cast<char16_t*>(m_text.data());
            AdviseLargeBuffer(m_data + m_used, size_t(m_text.size() - m_used) * sizeof(char16_t));
        } else if (!m_data) {
            m_data = reinterpret_cast<char16_t*>(m_text.data());
        }
        return m_data + m_used;
    }
    QString& m_text;
    char16_t* m_data = nullptr;
    qsizetype m_used;
};

// What a build needs of one calendar day, worked out once per day: runs of
// one day share it.
struct DayFacts {
    QDate Date;
    QString DateText;
    QString WeekText; // two digits
    int Week = 0;
    int Weekday = 0; // 1 Monday .. 7 Sunday
};

// Keeps a reference to the input, which must outlive the book. Formatted dates and, for unusual
// time formats, formatted times are remembered, since many runs share a day.
class DayBook {
public:
    DayBook(const TaskRunReportInput& in) : m_in(in) { prepareTime(); }

    // The reference points into the hash, and a later call for a new day may move the entries. Use
    // it up or copy from it before asking for another day.
    const DayFacts& of(qint64 day)
    {
        auto it = m_days.constFind(day);
        if (it != m_days.constEnd())
            return *it;
        DayFacts f;
        // Day 0 of a date value is 30 December 1899, so day 45000 is 15 March 2023.
        f.Date = QDate(1899, 12, 30).addDays(day);
        const QDateTime midnight(f.Date, QTime(0, 0));
        f.DateText = FormatDate(midnight, m_in.DateFormat, m_in.FirstDayOfWeek, m_in.FirstWeekOfYear);
        f.Week = WeekOfYear(f.Date, m_in.FirstDayOfWeek, m_in.FirstWeekOfYear);
        f.WeekText = QStringLiteral("%1").arg(f.Week, 2, 10, QLatin1Char('0'));
        f.Weekday = f.Date.dayOfWeek();
        return *m_days.insert(day, f);
    }

    const QString& shortDate(qint64 day)
    {
        auto it = m_short.constFind(day);
        if (it != m_short.constEnd())
            return *it;
        return *m_short.insert(day, FormatDate(QDateTime(QDate(1899, 12, 30).addDays(day), QTime(0, 0)),
                                               m_in.ShortDateFormat));
    }

    // Appends the time of day in the time format.
    void appendTime(PageWriter& out, qint64 secondOfDay)
    {
        // The slow way keeps one text per second of the day. The key holds no date, so a fixed day
        // is used for the formatter and the text cannot vary with the day of the run.
        if (!m_fastTime) {
            auto it = m_times.constFind(secondOfDay);
            if (it == m_times.constEnd()) {
                const QDateTime moment(QDate(2000, 1, 1), QTime(0, 0).addSecs(int(secondOfDay)));
                it = m_times.insert(secondOfDay, FormatDate(moment, m_in.TimeFormat));
            }
            out.put(*it);
            return;
        }
        // Second 45296 gives 12, 34 and 56.
        const int parts[] = {int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60)};
        for (const DateFormatToken& t : m_timeTokens) {
            int v = 0;
            switch (t.Type) {
            // The continue goes on with the next token, so a literal skips the digit output below
            // the switch.
            case DateFormatToken::Kind::Literal: out.put(t.Text); continue;
            case DateFormatToken::Kind::Hour: v = parts[0]; break;
            case DateFormatToken::Kind::Minute: v = parts[1]; break;
            default: v = parts[2]; break;
            }
            // A token with Run 1 leaves out the leading zero: 9 is written as "9", with Run 2 as
            // "09", and 14 is the same in both. Two digits are enough, as a second of the day
            // gives no part above 59.
            if (t.Run >= 2 || v >= 10)
                out.put(char16_t(u'0' + v / 10));
            out.put(char16_t(u'0' + v % 10));
        }
    }

    // Plain 24-hour formats of hours, minutes, seconds and literal text are
    // written directly; any other goes through the program's formatter.
    void prepareTime()
    {
        const QString format = ExpandNamedDateFormat(m_in.TimeFormat);
        m_timeTokens = TokenizeDateFormat(format);
        // The direct way holds until one token of another kind turns it off for the whole format.
        // appendTime relies on this, because its default branch treats what remains as seconds.
        m_fastTime = true;
        for (const DateFormatToken& t : m_timeTokens)
            if (t.Type != DateFormatToken::Kind::Literal && t.Type != DateFormatToken::Kind::Hour
                && t.Type != DateFormatToken::Kind::Minute && t.Type != DateFormatToken::Kind::Second)
                m_fastTime = false;
    }

private:
    const TaskRunReportInput& m_in;
    QHash<qint64, DayFacts> m_days;
    QHash<qint64, QString> m_short;
    QHash<qint64, QString> m_times;
    QVector<DateFormatToken> m_timeTokens;
    bool m_fastTime = false;
};

// Day number and second of the day of a date value, to the whole second.
void split(double value, qint64* day, qint64* second)
{
    // Rounding comes before the split, so a time a fraction of a second before midnight moves to
    // the next day as second 0 and never shows as second 86400. Negative totals round down to the
    // earlier day: -0.25 is -21600 seconds, which gives day -1 and second 64800.
    const qint64 total = qint64(std::llround(value * 86400.0));
    *day = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    *second = total - *day * 86400;
}

// Eleven cells: c0 for the tick or cross, c1 to c9 with titles, and c10 as an empty filler that
// takes the remaining width. The runs written in buildPage must keep this number and order.
QString headerCells()
{
    static const struct {
        int id;
        const char* text;
    } cells[] = {{6721, "Nr."},       {6722, "Datum"},   {6715, "KW"},    {6723, "Tag"},    {1239, "Startzeit"},
                 {5861, "Beendet"},   {6717, "Dauer"},   {6776, "Fehler"}, {1238, "Startart"}};
    QString s = QStringLiteral("<th class=\"c0\"></th>");
    for (int i = 0; i < 9; ++i)
        s += QStringLiteral("<th class=\"c%1\">").arg(i + 1) + TL(cells[i].id, QString::fromUtf8(cells[i].text))
             + QStringLiteral("</th>");
    return s + QStringLiteral("<th class=\"c10\"></th>");
}

// The header titles once more as a hidden last row of the data table. That table's own thead is
// not displayed and adds nothing to its column widths; this row does, so no column becomes
// narrower than its title.
QString tempHeaderRow()
{
    QString row = headerCells();
    row.replace(QStringLiteral("<th"), QStringLiteral("<td")).replace(QStringLiteral("</th>"), QStringLiteral("</td>"));
    return QStringLiteral("<tr id=\"tempHeaderRow\">") + row + QStringLiteral("</tr>");
}

// Returns rules that end with the closing style tag, so the page's head before them has to leave
// the style element open. On a page with a message there is no run to measure, so the header table
// lays itself out; otherwise its layout is fixed and the script sets the widths.
QString styleRules(const TimelineColors& k, bool message, bool dark)
{
    QString s;
    s += QStringLiteral("html, body {overflow: hidden;}");
    s += QStringLiteral("body {Font-family:Arial;font-size:15px;position:relative;}");
    s += QStringLiteral("#header-container {position:absolute;top:0;left:0;right:0;height:26px;overflow:hidden;z-index:10;}");
    s += QStringLiteral("#data-container {position:absolute;top:26px;bottom:0;left:0;right:0;overflow-y:scroll;-ms-overflow-style:scrollbar;}");
    s += message ? QStringLiteral("#header {border-collapse:collapse;table-layout:auto;width:100%;border:0px;box-sizing: border-box;}")
                 : QStringLiteral("#header {border-collapse:collapse;table-layout:fixed;width:100%;border:0px;box-sizing: border-box;}");
    s += QStringLiteral("#report {border-collapse:collapse;table-layout:auto;width:100%;border:0px;box-sizing: border-box;}");
    s += QStringLiteral("#report thead {display: none;}");
    s += QStringLiteral("#report th,#header th {color: ") + c(k.HeaderForeColor) + QStringLiteral(";background-color:")
         + c(k.HeaderBackColor) + QStringLiteral(";border-right:1px solid ") + c(k.GridLineColor)
         + QStringLiteral(";border-bottom:1px solid ") + c(k.GridLineColor) + QStringLiteral(";}");
    s += QStringLiteral("#report th,#header th {font-size:14px;text-align:center;vertical-align:middle;white-space:nowrap;font-weight:normal;padding:5px 8px 5px 8px;width: auto;}");
    s += QStringLiteral("#report th.c10, #report td.c10, #header th.c10, #header td.c10 {width: 100% !important;min-width: 0px !important;max-width: none !important;border-bottom: 0px;border-right: 0px !important;padding: 0px !important;}");
    s += QStringLiteral("#report tr td {color:") + c(k.CellForeColor) + QStringLiteral(";background-color:")
         + c(k.EmptyBackColor) + QStringLiteral(";}");
    s += QStringLiteral("#report td {white-space:nowrap;width:auto;text-align:center;border:0;padding:5px 8px 5px 8px;vertical-align:middle;border-right:1px solid ")
         + c(k.GridLineColor) + QStringLiteral(";border-bottom:1px solid ") + c(k.GridLineColor) + QStringLiteral(";}");
    s += QStringLiteral("#report tr.bg td {background-color:") + c(k.AltRowBackColor) + QStringLiteral(";}");
    s += QStringLiteral("#report tr.bg td.c10 {background-color:") + c(k.EmptyBackColor) + QStringLiteral(";}");
    s += QStringLiteral("#report td.statok {font-size:12px;vertical-align:middle;")
         + (dark ? QString() : QStringLiteral("color: green;")) + QStringLiteral("}");
    s += QStringLiteral("#report td.staterr {color: #C43B3B;font-weight:bold;}");
    s += QStringLiteral("#report td.rnr {text-align:right;}");
    s += QStringLiteral("#report td.err, #report td.err1 {text-align:right;}");
    s += QStringLiteral("#report td.err1 {color: #C43B3B;font-weight:bold;}");
    s += QStringLiteral("#report td.day {text-align:center;}");
    s += QStringLiteral("#report td.info {cursor:Help;}");
    s += QStringLiteral("#report td.msg {text-align:left;padding:10px;}");
    s += QStringLiteral("span.arrow {font-size:14px;}");
    s += QStringLiteral("#tempHeaderRow,#tempHeaderRow td {visibility: hidden;color: transparent !important; background-color: transparent !important; border: none !important;}");
    return s + QStringLiteral("</style>");
}

// Header and data are two tables, so their columns would not line up by themselves. The script
// copies the cell widths of the row firstDataRow to the header's columns hc0 to hc9 and leaves out
// the filler. A message page has no such row, and the function returns early.
QString widthScript()
{
    static const char* const lines[] = {
        "<script type=\"text/javascript\">",
        "function syncHeaderWidths() {",
        "    var dataTable = document.getElementById('report');",
        "    var scrollContainer = document.getElementById('data-container');",
        "    var dataRow = document.getElementById('firstDataRow');",
        "    var tempRow = document.getElementById('tempHeaderRow');",
        "    if (!dataRow || !scrollContainer || !dataTable) return;",
        "    var cells = dataRow.cells;",
        "    for (var i = 0; i < cells.length - 1; i++) {",
        "        var realWidth = cells[i].offsetWidth;",
        "        var headerCol = document.getElementById('hc' + i);",
        "        if (headerCol) headerCol.style.width = realWidth + 'px';",
        "    }",
        "}",
        "if (window.addEventListener) {",
        "    window.addEventListener('load', syncHeaderWidths, false);",
        "} else if (window.attachEvent) {",
        "    window.attachEvent('onload', syncHeaderWidths);",
        "}",
        "</script>"};
    QStringList out;
    for (const char* l : lines)
        out << QString::fromLatin1(l);
    return out.join(kCrLf);
}

// The period test: pass, or how a failure ends.
enum class PeriodOutcome { Pass, Stop, PassOver };

// The present moment broken down once per build, so that each run is compared with the same day,
// week, month and year.
struct Reference {
    qint64 Today = 0;
    double DayAgo = 0;
    int Year = 0;
    int Month = 0;
    int Week = 0;
    int LastMonthYear = 0;
    int LastMonth = 0;
};

// Tests one run against a period code. Stop ends the whole walk and relies on the runs coming
// newest first: once one is too old, so are those after it.
PeriodOutcome periodTest(int code, const Reference& r, double start, qint64 day, const DayFacts& f, bool previousShown)
{
    // Yesterday, last month and last year also have a newer end. Runs too new for them come first
    // and must be passed over; a failure right after a shown run means that the walk has left the
    // period at its old end.
    const PeriodOutcome soft = previousShown ? PeriodOutcome::Stop : PeriodOutcome::PassOver;
    bool ok = true;
    PeriodOutcome fail = PeriodOutcome::Stop;
    switch (code) {
    case 1: ok = day == r.Today; break;
    case 2: ok = day == r.Today - 1; fail = soft; break;
    // The only code that compares the exact start and not the whole day, so its result moves with
    // the time of day.
    case 3: ok = start >= r.DayAgo; break;
    // Today counts as one of the seven days: with today at 45000, days from 44994 on pass. The
    // codes for 30, 90, 180 and 360 days subtract one less in the same way.
    case 4: ok = day >= r.Today - 6; break;
    case 5: ok = f.Week == r.Week; break;
    case 6: ok = day >= r.Today - 29; break;
    case 7: ok = f.Date.year() == r.Year && f.Date.month() == r.Month; break;
    case 8: ok = f.Date.year() == r.LastMonthYear && f.Date.month() == r.LastMonth; fail = soft; break;
    case 9: ok = f.Date.year() == r.Year; break;
    case 10: ok = f.Date.year() == r.Year - 1; fail = soft; break;
    case 11: ok = day >= r.Today - 89; break;
    case 12: ok = day >= r.Today - 179; break;
    case 13: ok = day >= r.Today - 359; break;
    // Any other code sets no limit and lets the run pass.
    default: break;
    }
    return ok ? PeriodOutcome::Pass : fail;
}

} // namespace

// Hours are neither padded nor cut at a day: 3661 gives "1:01:01" and 90061 gives "25:01:01". A
// negative duration counts as zero. buildPage writes the same form in place to spare a string per
// run.
QString TaskRunReport_FormatDuration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    QString s = QString::number(seconds / 3600);
    const int m = int(seconds / 60 % 60);
    const int sec = int(seconds % 60);
    s += u':';
    s += QChar(u'0' + m / 10);
    s += QChar(u'0' + m % 10);
    s += u':';
    s += QChar(u'0' + sec / 10);
    s += QChar(u'0' + sec % 10);
    return s;
}

// Brings the cache up to the task's log and returns whether there is a log with content. The file
// is read only when the name, size or time of last change differs from what the cache holds.
bool TaskRunLogCache::Refresh(const QString& taskFolder, const QString& taskFileName)
{
    const QString path = TaskRunLogPath(taskFolder, taskFileName);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() == 0) {
        // Size and time go back to zero, so a log that appears later differs from them and is
        // read.
        TaskFileName = taskFileName;
        Size = 0;
        LastWrite = 0;
        Lines = QStringList{QString()};
        return false;
    }
    const double lastWrite = double(info.lastModified().toMSecsSinceEpoch());
    if (taskFileName != TaskFileName || info.size() != Size || lastWrite != LastWrite) {
        TaskFileName = taskFileName;
        Size = info.size();
        LastWrite = lastWrite;
        ReadRunLogLines(path, &Lines);
        // The generation is part of the page key, so a page built from the former lines no longer
        // matches.
        ++Generation;
    }
    return true;
}

// The cache owns Page, which TaskRunReport_FillData_HTML allocates and replaces.
TaskRunLogCache::~TaskRunLogCache() { delete Page; }

// Now, Filter, DarkMode and the two week settings are not filled in here, and the page depends on
// them. The returned input holds pointers to the cache and its lines, not copies.
TaskRunReportInput TaskRunReport_PrepareInput(int rowCount, int taskIndex, const QString& taskName,
                                              const QString& taskFileName, const QString& taskFolder,
                                              TaskRunLogCache& cache)
{
    TaskRunReportInput in;
    in.DateFormat = TimeFormats().DateDisplayFormat;
    in.TimeFormat = TimeFormats().TimeDisplayFormat;
    in.ShortDateFormat = LocaleShortDateFormat();
    // Until Refresh has run, this is the size of the log the cache read last; the pages for the
    // stages without a task show it in Label111.
    in.LogSize = cache.Size;
    if (rowCount <= 0) {
        in.Stage = TaskRunReportInput::State::NoTasks;
        return in;
    }
    if (taskIndex == -1) {
        in.Stage = TaskRunReportInput::State::NoTask;
        return in;
    }
    in.TaskName = taskName;
    in.TaskFileName = taskFileName;
    // Refresh must come before the size is taken again below, because it updates cache.Size along
    // with the lines.
    in.Stage = cache.Refresh(taskFolder, taskFileName) ? TaskRunReportInput::State::Report
                                                      : TaskRunReportInput::State::NoData;
    in.Lines = &cache.Lines;
    in.LogSize = cache.Size;
    in.Cache = &cache;
    return in;
}

namespace {

// What a report page depends on besides its lines.
QString pageKey(const TaskRunReportInput& in)
{
    const TaskRunReportFilter& f = in.Filter;
    qint64 today = 0;
    qint64 second = 0;
    split(in.Now, &today, &second);
    // A setting that changes the page has to be in this list, or a page built for its former value
    // would be returned. Of the time only the day goes in for most periods, so a page can be
    // reused until midnight.
    QStringList k{QString::number(in.Cache->Generation), in.Cache->TaskFileName, QString::number(int(in.Stage)),
                  in.TaskName, in.TaskFileName, QString::number(in.LogSize), QString::number(today),
                  // Only the last 24 hours move with the time of day.
                  f.Period == 3 ? QString::number(second) : QString(), QString::number(in.DarkMode),
                  QString::number(in.FirstDayOfWeek), QString::number(in.FirstWeekOfYear), in.DateFormat,
                  in.TimeFormat, in.ShortDateFormat, QString::number(f.Period), QString::number(f.DateRange),
                  QString::number(f.RangeFirstDay), QString::number(f.RangeLastDay), QString::number(f.ErrorsOnly),
                  QString::number(f.MinDuration), QString::number(f.MinDurationSeconds), QString::number(f.Weekday),
                  QString::number(f.StartType), QString::number(f.RowGrouping),
                  // a change of language
                  TL(6721, QStringLiteral("Nr.")) + TL(1199, QStringLiteral("Manuell"))};
    // The separator keeps neighbouring fields apart; without it "1" and "23" would give the same
    // key as "12" and "3".
    return k.join(QChar(0x1F));
}

TaskRunReportPage buildPage(const TaskRunReportInput& in);

} // namespace

TaskRunReportPage TaskRunReport_FillData_HTML(const TaskRunReportInput& in)
{
    // The generation in the key stands for the cache's own lines only, so a page built from any
    // other lines is neither stored nor looked up.
    if (!in.Cache || in.Lines != &in.Cache->Lines)
        return buildPage(in);
    const QString key = pageKey(in);
    if (in.Cache->Page && in.Cache->PageKey == key)
        return *in.Cache->Page;
    // The new page is complete before the old one is deleted. Page and PageKey have to change
    // together, as the key is the only sign of what the page shows.
    TaskRunReportPage page = buildPage(in);
    delete in.Cache->Page;
    in.Cache->Page = new TaskRunReportPage(page);
    in.Cache->PageKey = key;
    return page;
}

namespace {

TaskRunReportPage buildPage(const TaskRunReportInput& in)
{
    TaskRunReportPage page;
    TimelineColors colours;
    Timeline_GetColors(colours, in.DarkMode);
    const TaskRunReportFilter& f = in.Filter;

    QStringList parts;
    QString head;
    Timeline_InitHTML(head, colours, false, in.DarkMode, false);
    // The empty second part holds the place of the style rules. They depend on whether the page
    // ends with a message, which is known only after the log has been walked.
    parts << head << QString() << Timeline_InitJS(false);

    const QString cells = headerCells();
    QString top = QStringLiteral("</head><body scroll='no' leftmargin='0' topmargin='0' marginwidth='0' marginheight='0' "
                                 "oncontextmenu='return false;' style='cursor:default;'>");
    top += QStringLiteral("<div id=\"header-container\"><table id=\"header\"><colgroup>");
    for (int i = 0; i <= 10; ++i)
        top += QStringLiteral("<col id=\"hc%1\">").arg(i);
    top += QStringLiteral("</colgroup><thead><tr>") + cells + QStringLiteral("</tr></thead></table></div>");
    top += QStringLiteral("<div id=\"data-container\"><table id=\"report\"><colgroup>");
    for (int i = 0; i <= 10; ++i)
        top += QStringLiteral("<col id=\"dc%1\">").arg(i);
    top += QStringLiteral("</colgroup><thead><tr>") + cells + QStringLiteral("</tr></thead><tbody>");
    parts << top;

    page.Label700 = QStringLiteral("- ");
    page.Label710 = QStringLiteral("0 ");
    page.Label720 = QStringLiteral("0 ");
    page.Label100 = QStringLiteral("-");
    page.Label110 = QStringLiteral("0 ");
    page.Label111 = FormatSizeAuto(in.LogSize, true) + u' ';

    QString message;
    QString prebuilt; // the page up to its last run, when it has runs
    switch (in.Stage) {
    case TaskRunReportInput::State::NoTasks:
        message = TL(6700, QStringLiteral("Keine Tasks vorhanden"));
        break;
    case TaskRunReportInput::State::NoTask:
        message = TL(6702, QStringLiteral("Bitte wählen Sie einen Task aus"));
        break;
    case TaskRunReportInput::State::NoData:
        message = TL(6720, QStringLiteral("Keine Daten vorhanden."));
        page.TaskName = in.TaskName;
        page.Label111 = FormatSizeAuto(0, true) + u' ';
        break;
    case TaskRunReportInput::State::Report: {
        page.TaskName = in.TaskName;
        page.Menu112 = true;
        // Static because lines is a reference and needs an object that stays alive. An input
        // without lines is treated like a log of one empty line.
        static const QStringList kNone{QString()};
        const QStringList& lines = in.Lines ? *in.Lines : kNone;
        // The run link is a script string: the file name goes in escaped.
        const QString base = EscapeForJSAttribute(TaskFileBase(in.TaskFileName));
        DayBook book(in);
        QString weekdayNames[7];
        for (int w = 1; w <= 7; ++w)
            weekdayNames[w - 1] = weekdayName(w);
        const QString startTypeNames[3] = {startTypeName(1), startTypeName(2), startTypeName(3)};

        Reference ref;
        qint64 nowSecond = 0;
        split(in.Now, &ref.Today, &nowSecond);
        ref.DayAgo = in.Now - 1;
        // Everything needed of today is copied into ref before the walk asks the book for other
        // days.
        const DayFacts& today = book.of(ref.Today);
        ref.Year = today.Date.year();
        ref.Month = today.Date.month();
        ref.Week = today.Week;
        // Going back a month also handles the turn of the year, so 15 January 2024 gives 2023 and
        // 12. From 31 March the day is moved to the end of February, and the month is still right.
        const QDate monthAgo = today.Date.addMonths(-1);
        ref.LastMonthYear = monthAgo.year();
        ref.LastMonth = monthAgo.month();

        // 2 groups by day, 3 by week and 4 by month; other values leave the rows unshaded.
        const bool grouped = f.RowGrouping >= 2 && f.RowGrouping <= 4;
        bool shade = false;
        bool previousShown = false;
        qint64 lastDay = 0;
        int lastWeek = 0;
        int lastMonth = 0;
        QString oldest;
        QString newest;
        // The page is written straight into one text: the parts before the
        // runs (with the style of a page without a message, the only kind
        // that has runs), then the runs. A page without runs is joined
        // from its parts below.
        QString row;
        {
            QStringList before = parts;
            before[1] = styleRules(colours, false, in.DarkMode);
            row = before.join(kCrLf);
        }
        PageWriter out(row);
        // A run takes some 470 characters with the usual formats.
        out.reserve(qMin<qsizetype>(lines.size(), 200000) * 480 + 16384);
        // Backwards, because the log has its newest run last. The numbering, the stop in the
        // period test and the dates for Label700 all depend on this direction.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const QString& line = lines.at(i);
            TaskRunLine r;
            const RunLogLineKind kind = ParseRunLogLine(line, &r);
            if (kind != RunLogLineKind::Record) {
                if (kind == RunLogLineKind::Bad)
                    ++page.SkippedLines;
                continue;
            }
            qint64 day = 0;
            qint64 second = 0;
            split(r.Start, &day, &second);
            qint64 endDay = 0;
            qint64 endSecond = 0;
            split(r.End, &endDay, &endSecond);
            // Both ends are already whole seconds, so the duration agrees with the times shown. A
            // run from second 86390 of one day to second 20 of the next gives 86400 + (20 - 86390)
            // = 30.
            const qint64 duration = (endDay - day) * 86400 + (endSecond - second);
            const DayFacts& facts = book.of(day);
            bool shown = true;
            // The first failing filter hides the run. The period test stands last and sees only
            // runs that passed the others, so a run hidden by another filter cannot end the walk.
            if (f.ErrorsOnly && r.ErrorCount == 0)
                shown = false;
            else if (f.MinDuration && duration < f.MinDurationSeconds)
                shown = false;
            else if (f.Weekday != 0 && f.Weekday != facts.Weekday)
                shown = false;
            else if (f.StartType != 0 && f.StartType != r.StartType())
                shown = false;
            else if (f.DateRange && (day < f.RangeFirstDay || day > f.RangeLastDay))
                shown = false;
            else if (f.Period != 0) {
                const PeriodOutcome o = periodTest(f.Period, ref, r.Start, day, facts, previousShown);
                if (o == PeriodOutcome::Stop)
                    break;
                shown = o == PeriodOutcome::Pass;
            }
            // Set for hidden runs as well, since the next period test asks about the record
            // directly before it. Lines that are no record do not change it.
            previousShown = shown;
            if (!shown)
                continue;

            const int n = ++page.Shown;
            const bool first = n == 1;
            // Overwritten by each shown run, so after the walk it holds the date of the last one,
            // the oldest.
            oldest = facts.DateText;
            if (first)
                newest = facts.DateText;
            const int week = facts.Week;
            const int month = facts.Date.month();
            if (grouped && !first) {
                // Compares with the run shown before, not with hidden ones between them. Grouped
                // by day, runs of days 10, 10, 9 and 8 are plain, plain, shaded and plain.
                const bool changed = f.RowGrouping == 2 ? day != lastDay
                                     : f.RowGrouping == 3 ? week != lastWeek
                                                          : month != lastMonth;
                if (changed)
                    shade = !shade;
            }
            lastDay = day;
            lastWeek = week;
            lastMonth = month;
            const bool errorText = r.ErrorText != u"0";
            if (errorText)
                ++page.WithErrors;

            // The run parts go into one text, CR LF between them, as the
            // join of the page's parts puts them.
            out.put(u"\r\n<tr ondblclick=\"window.location.href='dorader://");
            out.put(base);
            out.put(u'|');
            // Blanks around the number (line breaks among them) would end
            // the link's script string; the link reads the number alone.
            out.put(r.StartText.trimmed());
            out.put(u"';\"");
            if (shade)
                out.put(u" class=\"bg\"");
            // The script measures this row, so exactly one run carries the id. Its cells also
            // carry the column classes c0 to c9, which the later rows leave out to keep the page
            // small.
            if (first)
                out.put(u" id=\"firstDataRow\"");
            out.put(u'>');
            if (r.ErrorCount != 0) {
                if (first)
                    out.put(u"<td class=\"c0 staterr\">&#10008;</td>");
                else
                    out.put(u"<td class=\"staterr\">&#10008;</td>");
            } else if (first) {
                out.put(u"<td class=\"c0 statok\">&#10003;</td>");
            } else {
                out.put(u"<td class=\"statok\">&#10003;</td>");
            }
            if (first)
                out.put(u"<td class=\"c1 rnr\">");
            else
                out.put(u"<td class=\"rnr\">");
            out.number(n);
            if (first)
                out.put(u".</td><td class=\"c2\">");
            else
                out.put(u".</td><td>");
            out.put(facts.DateText);
            if (first)
                out.put(u"</td><td class=\"c3\">");
            else
                out.put(u"</td><td>");
            out.put(facts.WeekText);
            if (first)
                out.put(u"</td><td class=\"c4 day\">");
            else
                out.put(u"</td><td class=\"day\">");
            out.put(weekdayNames[facts.Weekday - 1]);
            if (first)
                out.put(u"</td><td class=\"c5\">");
            else
                out.put(u"</td><td>");
            book.appendTime(out, second);
            // The end time stands alone unless the run ended on a later day; then the cell gets an
            // arrow and shows the end date as its tooltip.
            if (endDay <= day) {
                if (first)
                    out.put(u"</td><td class=\"c6\">");
                else
                    out.put(u"</td><td>");
                book.appendTime(out, endSecond);
                out.put(u"</td>");
            } else {
                if (first)
                    out.put(u"</td><td class=\"c6 info\" title=\"");
                else
                    out.put(u"</td><td class=\"info\" title=\"");
                out.put(book.shortDate(endDay));
                out.put(u"\">");
                book.appendTime(out, endSecond);
                out.put(u"<span class=\"arrow\">&nbsp;&#9650;</span></td>");
            }
            if (first)
                out.put(u"<td class=\"c7\">");
            else
                out.put(u"<td>");
            // The duration: whole hours, then minutes and seconds of two digits.
            const qint64 d = duration < 0 ? 0 : duration;
            out.number(d / 3600);
            const int minutes = int(d / 60 % 60);
            const int seconds = int(d % 60);
            const char16_t clock[] = {u':', char16_t(u'0' + minutes / 10), char16_t(u'0' + minutes % 10), u':',
                                      char16_t(u'0' + seconds / 10), char16_t(u'0' + seconds % 10)};
            // The array has no closing zero, so the length is given; the overload for literals
            // would drop the last digit.
            out.put(clock, 6);
            if (errorText) {
                if (first)
                    out.put(u"</td><td class=\"c8 err1\">");
                else
                    out.put(u"</td><td class=\"err1\">");
            } else if (first) {
                out.put(u"</td><td class=\"c8 err\">");
            } else {
                out.put(u"</td><td class=\"err\">");
            }
            out.put(r.ErrorText);
            if (first)
                out.put(u"</td><td class=\"c9\">");
            else
                out.put(u"</td><td>");
            out.put(startTypeNames[r.StartType() - 1]);
            out.put(u"</td><td class=\"c10\"></td></tr>");
        }
        // The text has its true length only from here on, so this must come before row is moved
        // away.
        out.finish();
        // With no run shown, row holds only the start of a page with the wrong style and is left
        // unused; the message page is joined from parts.
        if (page.Shown > 0)
            prebuilt = std::move(row);

        // Counts the lines that are no records too, and is not affected by the filters.
        page.LineTotal = int(lines.size());
        if (page.Shown == 0) {
            message = TL(6724, QStringLiteral("Keine Einträge für die gewählten Filter gefunden."));
        } else {
            page.Label700 = oldest + QStringLiteral(" ") + kEnDash + QStringLiteral(" ") + newest + u' ';
            page.Label710 = whole(page.Shown) + QStringLiteral(" / ") + whole(page.LineTotal) + u' ';
            page.Label720 = QString::number(page.WithErrors) + u' ';
        }
        // Label100 covers the whole log and not just the shown runs, so it reads the first and
        // last line again. A line that is no record gives "?".
        auto lineDate = [&](const QString& line) {
            TaskRunLine r;
            if (ParseRunLogLine(line, &r) != RunLogLineKind::Record)
                return QStringLiteral("?");
            qint64 day = 0;
            qint64 second = 0;
            split(r.Start, &day, &second);
            return book.of(day).DateText;
        };
        page.Label100 = lineDate(lines.isEmpty() ? QString() : lines.first()) + u' ' + kEnDash + u' '
                        + lineDate(lines.isEmpty() ? QString() : lines.last());
        page.Label110 = whole(page.LineTotal) + u' ';
        page.Label111 = FormatSizeAuto(in.LogSize, true) + u' ';
        break;
    }
    }
    page.Icon721 = page.WithErrors > 0 ? 76 : 78;
    // Set after the switch, because only now is it certain whether there is a message.
    parts[1] = styleRules(colours, !message.isEmpty(), in.DarkMode);

    QString last;
    if (message.isEmpty())
        last = tempHeaderRow();
    else
        last = QStringLiteral("<tr><td colspan=11 class=\"msg\">") + message + QStringLiteral("</td></tr>");
    last += QStringLiteral("</tbody></table></div>") + widthScript() + QStringLiteral("</body></html>");
    // The prebuilt text already contains the parts up to the table's start, so only the separator
    // and the ending are added. The result has the same form as the join below.
    if (!prebuilt.isEmpty()) {
        prebuilt += kCrLf;
        prebuilt += last;
        page.Html = std::move(prebuilt);
        return page;
    }
    parts << last;
    page.Html = parts.join(kCrLf);
    return page;
}

} // namespace
