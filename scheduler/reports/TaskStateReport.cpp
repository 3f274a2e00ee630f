#include "scheduler/reports/TaskStateReport.h"
#include "core/DateValue.h"
#include "settings/TextFormat.h"
#include "filesystem/FindData.h"
#include "filesystem/FileTimes.h"
#include "filesystem/NativeFile.h"
#include "platform/NativeName.h"
#include "scheduler/DueRules.h"
#include "scheduler/reports/RunLogLines.h"
#include "scheduler/timelines/TimelineFrame.h"
#include "scheduler/timelines/TimelinePages.h"
#include "settings/DateTimeFormats.h"
#include "settings/Log.h"
#include "settings/Translate.h"

#include <QStringList>

#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A line longer than this is no record; the walk drops it instead of
// gathering it across blocks.
constexpr qsizetype kLongestLineBytes = 65536;

QString weekdayShort(double date)
{
    static const char* const german[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const int nr = GetWeekdayNr(date);
    if (nr < 1 || nr > 7)
        return {};
    return TL(1265 + nr, QString::fromLatin1(german[nr - 1]));
}

// The fields of a date value alone: a log holds wall-clock times, so no
// time-zone lookup is needed to show them.
QString dateText(double date, bool withTime = false)
{
    const DateTimeFormats& f = TimeFormats();
    return FormatDate(WallClockOfDateValue(date), withTime ? f.DateTimeDisplayFormat : f.DateDisplayFormat);
}

class StatsWalk {
public:
    StatsWalk(cTaskStateReportTaskData& d, double now)
        : m_d(d), m_today(std::floor(now)), m_yesterday(m_today - 1), m_windowStart(m_today - 6)
    {
    }

    // False once a run older than the window was met: the walk ends.
    bool line(QStringView text)
    {
        TaskRunLine rec;
        // A line that holds no run, or more errors than a count here holds,
        // is passed over.
        if (ParseRunLogLine(text.trimmed(), &rec) != RunLogLineKind::Record || rec.ErrorCount < INT_MIN
            || rec.ErrorCount > INT_MAX)
            return true;
        const double start = rec.Start;
        const int errors = int(rec.ErrorCount);
        const double day = std::floor(start);
        if (day < m_windowStart) {
            if (m_d.LastRun == 0) {
                m_d.LastRun = start;
                m_d.LastRunErrors = errors;
            }
            return false;
        }
        if (day == m_today) {
            ++m_d.StatTodayRuns;
            m_d.StatTodayErrors += errors;
        } else if (day == m_yesterday) {
            ++m_d.StatYesterdayRuns;
            m_d.StatYesterdayErrors += errors;
        }
        ++m_d.Stat7DayRuns;
        m_d.Stat7DayErrors += errors;
        if (m_d.LastRun == 0) {
            m_d.LastRun = start;
            m_d.LastRunErrors = errors;
        }
        return true;
    }

private:
    cTaskStateReportTaskData& m_d;
    double m_today;
    double m_yesterday;
    double m_windowStart;
};

// The line between two byte offsets of the buffer; a view where the bytes
// lie on code-unit boundaries of memory, else a copy.
class LineText {
public:
    LineText(const QByteArray& bytes, qsizetype from, qsizetype to)
    {
        const char* p = bytes.constData() + from;
        const qsizetype units = (to - from) / 2;
        if (reinterpret_cast<quintptr>(p) % alignof(char16_t) == 0) {
            m_view = QStringView(reinterpret_cast<const char16_t*>(p), units);
        } else {
            m_copy.resize(units);
            memcpy(m_copy.data(), p, size_t(units) * 2);
            m_view = m_copy;
        }
    }
    operator QStringView() const { return m_view; }

private:
    QString m_copy;
    QStringView m_view;
};

} // namespace

namespace {

void clearFigures(cTaskStateReportTaskData& d)
{
    d.StatTodayRuns = d.StatTodayErrors = 0;
    d.StatYesterdayRuns = d.StatYesterdayErrors = 0;
    d.Stat7DayRuns = d.Stat7DayErrors = 0;
    d.LastRun = 0;
    d.LastRunErrors = 0;
}

// The walk over the first `size` bytes of the log open as fd.
bool walkLog(cTaskStateReportTaskData& d, double now, int fd, qint64 size)
{
    StatsWalk walk(d, now);
    // Bytes from the start of the block read last up to its first line end:
    // the end of a line whose start lies in an earlier block.
    QByteArray tail;
    bool skipping = false; // inside an over-long line
    qint64 blockEnd = size;
    while (blockEnd > 0) {
        const qint64 pos = qMax<qint64>(0, blockEnd - kTaskStateBlockBytes);
        QByteArray buf(blockEnd - pos, Qt::Uninitialized);
        const qint64 got = PreadFully(fd, buf.data(), buf.size(), pos);
        if (got != buf.size()) {
            if (got >= 0) {
                errno = EIO; // the log shrank while it was read
                FailFromErrno();
            }
            LogFehler(QStringLiteral("TaskStatus_GetTaskStats / ReadFile: ") + LastErrorText());
            return false;
        }
        buf += tail;
        tail.clear();
        // Lines end at CR LF code units, that is at even offsets from the
        // start of the file.
        qsizetype segEnd = buf.size();
        const char* const data = buf.constData();
        for (qsizetype searchEnd = buf.size(); searchEnd > 0;) {
            const void* hit = ::memrchr(data, '\n', size_t(searchEnd));
            if (!hit)
                break;
            const qsizetype nl = static_cast<const char*>(hit) - data;
            searchEnd = nl;
            const qsizetype i = nl - 2; // the CR of a CR LF ending at this LF
            if (i < 0 || (pos + i) % 2 != 0 || nl + 1 >= buf.size() || data[nl + 1] != 0 || data[i] != '\r'
                || data[i + 1] != 0)
                continue;
            searchEnd = i;
            if (skipping)
                skipping = false;
            else if (!walk.line(LineText(buf, i + 4, segEnd)))
                return true;
            segEnd = i;
        }
        if (pos == 0) {
            if (!skipping)
                walk.line(LineText(buf, 0, segEnd));
            return true;
        }
        if (!skipping) {
            if (segEnd > kLongestLineBytes)
                skipping = true;
            else
                tail = buf.left(segEnd);
        }
        blockEnd = pos;
    }
    return true;
}

} // namespace

bool TaskStatus_GetTaskStats(cTaskStateReportTaskData& d, double now)
{
    clearFigures(d);
    const int fd = OpenShared(d.LogFilename, O_RDONLY, FileShare::ReadWrite);
    if (fd < 0)
        return false;
    FdCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FailFromErrno();
        LogFehler(QStringLiteral("TaskStatus_GetTaskStats / xGetFileSizeByHandle: ") + LastErrorText());
        return false;
    }
    return walkLog(d, now, fd, st.st_size);
}

namespace {

QString rule(const QString& selector, const QString& declarations)
{
    return selector + QStringLiteral(" {") + declarations + u'}';
}

QString styleRules(const TimelineColors& t, bool hoverOutline)
{
    const QString grid = ColorToHtml(t.GridLineColor);
    const QString line = ColorToHtml(t.ReportLineColor);
    QString s;
    s += rule(QStringLiteral("#report"), QStringLiteral("border-collapse:collapse;table-layout:fixed;width:auto;border:0px;"));
    s += rule(QStringLiteral("#report tr td"), QStringLiteral("color:") + ColorToHtml(t.CellForeColor) +
                                                   QStringLiteral(";background-color:") +
                                                   ColorToHtml(t.EmptyBackColor) + u';');
    s += rule(QStringLiteral("#report th"), QStringLiteral("font-weight:normal;color: ") + ColorToHtml(t.HeaderForeColor) +
                                                QStringLiteral(";background-color:") + ColorToHtml(t.HeaderBackColor) +
                                                QStringLiteral(";border-right: 1px solid ") + grid + u';');
    s += rule(QStringLiteral("#report th"), QStringLiteral("padding: 5px 10px 5px 10px;font-size:14px;"));
    s += rule(QStringLiteral("#report th.stat"), QStringLiteral("border-right: 1px solid ") + line + u';');
    s += rule(QStringLiteral("#report th:first-child"), QStringLiteral("text-align:left;"));
    s += rule(QStringLiteral("#report tr:nth-child(2) th:nth-child(2)"), QStringLiteral("text-align:left;"));
    s += rule(QStringLiteral("#report tr.nodata td"), QStringLiteral("color: ") + ColorToHtml(t.PrevForeColor) + u';');
    s += rule(QStringLiteral("#report td"),
              QStringLiteral("text-align:right;border:0;padding:5px 10px 5px 10px;vertical-align:top;border-right: 1px solid ") +
                  grid + QStringLiteral(";border-bottom: 1px solid ") + grid + u';');
    s += rule(QStringLiteral("#report td.date"), QStringLiteral("text-align:center;"));
    s += rule(QStringLiteral("#report td.err"), QStringLiteral("color: #C43B3B;font-weight:bold;"));
    s += rule(QStringLiteral("#report td.stat"), QStringLiteral("border-right: 1px solid ") + line + u';');
    s += rule(QStringLiteral("#report td.task"),
              QStringLiteral("text-align:left;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;max-width:200px;"
                             "border-right: 1px solid ") +
                  line + u';');
    s += QStringLiteral("#report td.task:hover{cursor: pointer;}");
    s += rule(QStringLiteral("#report tbody td.bg"), QStringLiteral("background-color:") + ColorToHtml(t.AltRowBackColor) + u';');
    s += rule(QStringLiteral("#report tbody tr:last-child td"), QStringLiteral("border-bottom: 1px solid ") + line + u';');
    s += rule(QStringLiteral("#report tbody td:last-child"), QStringLiteral("border-right: 1px solid ") + line + u';');
    s += rule(QStringLiteral("#report tbody tr"), QStringLiteral("outline: 1px solid transparent;outline-offset: -2px;"));
    s += QStringLiteral("#report tbody tr td.info:hover ~ td, tbody tr td.info:hover {}");
    s += rule(QStringLiteral("#report tbody tr.hover-active"), (hoverOutline ? QStringLiteral("outline:1px solid ")
                                                                            : QStringLiteral("outline:0px solid ")) +
                                                                 ColorToHtml(t.RowHoverColor) + u';');
    s += rule(QStringLiteral("p.info"), QStringLiteral("margin:0;padding:15px 0px 0px 15px;"));
    return s + QStringLiteral("</style>");
}

QString tableHead(double now)
{
    const double today = std::floor(now);
    const double yesterday = today - 1;
    const double first = today - 6;
    const QString t1 = weekdayShort(today) + QStringLiteral(", ") + dateText(today);
    const QString t2 = weekdayShort(yesterday) + QStringLiteral(", ") + dateText(yesterday);
    const QString t7 = dateText(first) + QStringLiteral(" - ") + dateText(today) + QStringLiteral(" (") +
                       weekdayShort(first) + u'-' + weekdayShort(today) + u')';
    QString h = QStringLiteral("</head><body oncontextmenu='return false;' scroll='auto' leftmargin='0' topmargin='0' "
                               "marginwidth='0' marginheight='0'") +
                QStringLiteral(" style='cursor:default;'>");
    h += QStringLiteral("<table id=\"report\"><thead>");
    h += QStringLiteral("<tr><th class=\"stat\"></th>");
    h += QStringLiteral("<th colspan=2 class=\"stat\">") + TL(6772, QStringLiteral("Letzter Lauf")) + QStringLiteral("</th>");
    h += QStringLiteral("<th colspan=2 class=\"stat\" title=\"") + XmlEscape(t1) + QStringLiteral("\">") +
         TL(6669, QStringLiteral("Heute")) + QStringLiteral("</th>");
    h += QStringLiteral("<th colspan=2 class=\"stat\" title=\"") + XmlEscape(t2) + QStringLiteral("\">") +
         TL(6739, QStringLiteral("Gestern")) + QStringLiteral("</th>");
    h += QStringLiteral("<th colspan=2 class=\"stat\" title=\"") + XmlEscape(t7) + QStringLiteral("\">") +
         TL(6773, QStringLiteral("7 Tage")) + QStringLiteral("</th>");
    h += QStringLiteral("</tr><tr>");
    const QString runs = TL(6774, QStringLiteral("Läufe"));
    const QString errors = TL(6776, QStringLiteral("Fehler"));
    h += QStringLiteral("<th class=\"stat\">") + TL(72, QStringLiteral("Task")) + QStringLiteral("</th>");
    h += QStringLiteral("<th>") + TL(6722, QStringLiteral("Datum")) + QStringLiteral("</th>");
    h += QStringLiteral("<th class=\"stat\">") + errors + QStringLiteral("</th>");
    for (int k = 0; k < 3; ++k)
        h += QStringLiteral("<th>") + runs + QStringLiteral("</th><th class=\"stat\">") + errors + QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead><tbody>");
    return h;
}

QString figureCells(const cTaskStateReportTaskData& d)
{
    const auto n = [](int v) { return QString::number(v); };
    QString c;
    c.reserve(400);
    if (d.LastRun != 0)
        c += QStringLiteral("<td class=\"date\">") + dateText(d.LastRun, true) +
             QStringLiteral("</td>") +
             (d.LastRunErrors != 0 ? QStringLiteral("<td class=\"err stat\">") : QStringLiteral("<td class=\"stat\">")) +
             n(d.LastRunErrors) + QStringLiteral("</td>");
    else
        c += QStringLiteral("<td class=\"date\">-</td><td class=\"stat\">-</td>");
    if (d.StatTodayRuns != 0)
        c += QStringLiteral("<td class=\"bg\">") + n(d.StatTodayRuns) + QStringLiteral("</td>") +
             (d.StatTodayErrors != 0 ? QStringLiteral("<td class=\"err stat bg\">")
                                     : QStringLiteral("<td class=\"stat bg\">")) +
             n(d.StatTodayErrors) + QStringLiteral("</td>");
    else
        c += QStringLiteral("<td class=\"bg\">-</td><td class=\"stat bg\">-</td>");
    if (d.StatYesterdayRuns != 0)
        c += QStringLiteral("<td>") + n(d.StatYesterdayRuns) + QStringLiteral("</td>") +
             (d.StatYesterdayErrors != 0 ? QStringLiteral("<td class=\"err stat\">") : QStringLiteral("<td class=\"stat\">")) +
             n(d.StatYesterdayErrors) + QStringLiteral("</td>");
    else
        c += QStringLiteral("<td>-</td><td class=\"stat\">-</td>");
    if (d.Stat7DayRuns != 0)
        c += QStringLiteral("<td class=\"bg\">") + n(d.Stat7DayRuns) + QStringLiteral("</td>") +
             (d.Stat7DayErrors != 0 ? QStringLiteral("<td class=\"err bg\">") : QStringLiteral("<td class=\"bg\">")) +
             n(d.Stat7DayErrors) + QStringLiteral("</td>");
    else
        c += QStringLiteral("<td class=\"bg\">-</td><td class=\"bg\">-</td>");
    return c + QStringLiteral("</tr>");
}

// Refreshes the record's figures from its log where needed; false when the
// task has no data to show (no log, or an empty one). The log is opened
// once: its handle gives the size and the last-write time, and the walk
// reads through it.
bool refreshRecord(cTaskStateReportTaskData& d, double now)
{
    const int fd = OpenShared(d.LogFilename, O_RDONLY, FileShare::ReadWrite);
    FdCloser closer(fd);
    struct stat st {};
    const bool known = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(NativeNameBytes(d.LogFilename).constData(), &st) == 0;
    if (!known || st.st_size == 0) {
        d.LogFileSize = 0;
        d.LogFileDate = 0;
        return false;
    }
    const qint64 size = st.st_size;
    const double modified = FileTimeToDateValue(FileTime{qint64(st.st_mtim.tv_sec), qint32(st.st_mtim.tv_nsec)}, false);
    const double today = std::floor(now);
    if (size != d.LogFileSize || modified != d.LogFileDate || d.StatsDay != today) {
        d.LogFileSize = size;
        d.LogFileDate = modified;
        clearFigures(d);
        // A log held by a rewrite could not be opened: it is read again at
        // the next build rather than showing no figures until it changes.
        d.StatsDay = fd >= 0 && walkLog(d, now, fd, size) ? today : 0;
    }
    return true;
}

} // namespace

TaskStatePage TaskStatus_FillData_HTML(const TaskStatePageInput& in, TaskStateCache& cache)
{
    TimelineColors colors;
    Timeline_GetColors(colors, in.DarkMode);

    QStringList parts;
    QString head;
    Timeline_InitHTML(head, colors, false, in.DarkMode, false);
    parts << head << QString() << Timeline_InitJS(false) << tableHead(in.Now);

    const QList<TaskRow> none;
    const QList<TaskRow>& rows = in.Rows ? *in.Rows : none;
    TaskStatePage page;
    for (const TaskRow& row : rows) {
        if (!TimelineRowActivated(row))
            continue;
        auto it = cache.find(row.dateiname);
        if (it == cache.end()) {
            cTaskStateReportTaskData fresh;
            fresh.TaskFilename = row.dateiname;
            fresh.LogFilename = in.TaskFolder + row.dateiname.chopped(qMin<qsizetype>(4, row.dateiname.size())) +
                                QStringLiteral(".v4ts");
            it = cache.insert(row.dateiname, fresh);
        }
        cTaskStateReportTaskData& d = it.value();
        d.Taskname = row.taskname;
        const bool hasData = refreshRecord(d, in.Now);
        const QString base = d.TaskFilename.chopped(qMin<qsizetype>(4, d.TaskFilename.size()));
        QString r = QStringLiteral("<tr ") + (hasData ? QString() : QStringLiteral("class=\"nodata\"")) +
                    QStringLiteral("><td id=\"tname") + XmlEscape(base) + u'"' + QStringLiteral(" class=\"info task\" ") +
                    QStringLiteral("ondblclick=\"window.location.href='dorader:edit-task?id=") +
                    EscapeForJSAttribute(base) + QStringLiteral("';\" ") +
                    QStringLiteral("onmouseover=\"this.parentElement.className='hover-active';\" ") +
                    QStringLiteral("onmouseout=\"this.parentElement.className=''\">") + XmlEscape(d.Taskname) +
                    QStringLiteral("</td>");
        if (hasData)
            r += figureCells(d);
        else
            r += QStringLiteral("<td class=\"date\">-</td><td class=\"stat\">-</td><td class=\"bg\">-</td>"
                                "<td class=\"stat bg\">-</td><td>-</td><td class=\"stat\">-</td><td class=\"bg\">-</td>"
                                "<td class=\"bg\">-</td></tr>");
        parts << r;
        ++page.RowsBuilt;
    }
    parts[1] = styleRules(colors, page.RowsBuilt >= 2);

    QString message;
    if (rows.isEmpty())
        message = TL(6700, QStringLiteral("Keine Tasks vorhanden"));
    else if (page.RowsBuilt == 0)
        message = TL(6701, QStringLiteral("Bitte aktivieren Sie einen Task"));
    QString last = QStringLiteral("</tbody></table>");
    if (!message.isEmpty())
        last += QStringLiteral("<p class=\"info\">") + message + QStringLiteral("</p>");
    last += QStringLiteral("<script>var cells = document.querySelectorAll('.task');") +
            QStringLiteral("for (var i = 0; i < cells.length; i++) {var el = cells[i];if (el.offsetWidth < el.scrollWidth) "
                           "{el.setAttribute('title', el.innerText || el.textContent);}}</script>") +
            QStringLiteral("</body></html>");
    parts << last;
    page.Html = parts.join(kCrLf);
    return page;
}
