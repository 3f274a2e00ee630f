/*
 * Builds complete HTML pages for a month, week or day timeline of many tasks and for a month
 * calendar of one task. Each page function takes its tasks and current time from a
 * TimelinePageInput, collects the HTML in a list of parts and returns the joined text with
 * captions in a TimelinePage. The three timelines share one frame: openTimeline supplies the first
 * four parts, a loop adds one table row per shown task, and closeTimeline adds the ending.
 * closeTimeline has to run after that loop, because the row count decides its message and the row
 * outline. The calendar puts its own frame together, without side panes or legend. Marks such as
 * prev, today, next and empty serve both as CSS classes and as keys for the visible texts.
 */
#include "scheduler/timelines/TimelinePages.h"

#include "core/DateValue.h"
#include "settings/TextFormat.h"
#include "scheduler/timelines/PlannedStarts.h"
#include "settings/DateTimeFormats.h"
#include "settings/Translate.h"
#include "settings/Language.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

// Joins the parts of a page and is also the separator between profiles in the profile cell, so
// profileHtml searches for exactly this pair of characters.
const QString kCrLf = QStringLiteral("\r\n");

QString c(quint32 colour) { return ColorToHtml(colour); }

// Seconds of the time of day of a date value, to the whole second.
qint64 secondsOfDay(double value)
{
    // The whole part of the value is the day and the fraction the time, so 0.25 gives 21600
    // seconds, which is 06:00. The absolute value keeps the result from going negative for values
    // below zero: -1.25 also gives 21600.
    const double fraction = std::fabs(value - std::trunc(value));
    // Rounding absorbs the small errors of a floating point fraction; plain truncation could turn
    // 08:00:00 into 07:59:59. A fraction just under one can round up to 86400, which the modulo
    // turns into 0, so the result stays within 0 to 86399.
    return qint64(std::llround(fraction * 86400.0)) % 86400;
}

// The current moment split into date and second of the day, so that days compare as dates and
// times compare directly with the result of secondsOfDay.
struct Clock {
    QDate Today;
    qint64 Seconds = 0;
};

// Each page function calls this once and uses the result for all its cells. The time comes from
// the input instead of the system clock, so one page can't mix two moments, for example around
// midnight.
Clock clockOf(double now)
{
    const QDateTime moment = FromDateValue(now);
    Clock k;
    k.Today = moment.date();
    // The division drops the milliseconds, so 08:00:00.900 counts as second 28800. An invalid
    // moment gives second 0.
    k.Seconds = moment.isValid() ? moment.time().msecsSinceStartOfDay() / 1000 : 0;
    return k;
}

// w follows QDate::dayOfWeek, 1 for Monday to 7 for Sunday, and isn't checked here. Callers
// therefore have to pass the weekday of a valid date, since 0 lies outside the table.
QString shortWeekday(int w)
{
    static const char* const names[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return TL(1265 + w, QString::fromUtf8(names[w - 1]));
}

// Same numbering and same precondition as shortWeekday. The first argument runs from 3712 for
// Monday to 3718 for Sunday, directly below the numbers that TimelineMonthName uses.
QString longWeekday(int w)
{
    static const char* const names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag", "Sonntag"};
    return TL(3711 + w, QString::fromUtf8(names[w - 1]));
}

QString monthName(int m) { return TimelineMonthName(m); }

// Expects a single mark, not a whole class list: "prev now" would match nothing here. Callers that
// hold several classes cut out the first word before calling.
QString markText(const QString& mark)
{
    if (mark == u"today")
        return TL(6678, QStringLiteral("Starttermin Heute"));
    if (mark == u"next")
        return TL(6679, QStringLiteral("Künftiger Starttermin"));
    if (mark == u"prev")
        return TL(6680, QStringLiteral("Vergangener Starttermin"));
    // Takes every other mark, in particular "empty" for a day or hour without a start.
    return TL(6681, QStringLiteral("Kein Starttermin"));
}

// The mark of a day on which the task starts.
QString startMark(const QDate& date, const Clock& k, const TaskRow& row, const QString& endTimeText)
{
    // The date alone decides for days other than the current one; the time of day matters only
    // when both dates are equal.
    if (date < k.Today)
        return QStringLiteral("prev");
    if (date > k.Today)
        return QStringLiteral("next");
    // A start later today is still to come. The comparison is strict, so a start in the current
    // second is already under way and the lines below decide.
    if (secondsOfDay(row.StartTime) > k.Seconds)
        return QStringLiteral("today");
    // Without an end time the start is a single moment, which has passed at this point.
    if (endTimeText.isEmpty())
        return QStringLiteral("prev");
    // An interval counts as "today" while it runs. With 08:00 to 17:00 at 12:00, 43200 is below
    // 61200 and the result is "today"; from 17:00:00 on it is "prev".
    return k.Seconds < secondsOfDay(row.EndTime) ? QStringLiteral("today") : QStringLiteral("prev");
}

QString profileText(const TaskRow& row) { return row.Cell(QStringLiteral("COL_Profiles_TTT")).toString(); }

// The profile list for the detail pane: escaped, one profile a line.
QString profileHtml(const TaskRow& row)
{
    // Escaping has to come before the line breaks are inserted, otherwise the break tags would be
    // escaped too and show up as text.
    QString p = XmlEscape(profileText(row));
    p.replace(kCrLf, QLatin1String("<br>"));
    return p;
}

// Expects HTML that is already escaped, as profileHtml returns it, and inserts it unchanged. An
// empty list still produces a row, with a dash as its value.
QString profileRow(const QString& profiles)
{
    if (profiles.isEmpty())
        return QStringLiteral("<tr><td>") + TL(533, QStringLiteral("Profile")) + QStringLiteral(":</td><td>-</td></tr>");
    // A text starting with "1)" is a numbered list and gets the plural label; a single profile
    // carries no number and gets the singular one.
    const QString label = profiles.startsWith(QLatin1String("1)")) ? TL(533, QStringLiteral("Profile"))
                                                                   : TL(1531, QStringLiteral("Profil"));
    return QStringLiteral("<tr><td>") + label + QStringLiteral(":</td><td>") + profiles + QStringLiteral("</td></tr>");
}

// Drops the last four characters, the length of a dot with a three letter extension: "Backup.tsk"
// becomes "Backup". The lower bound of 0 matters for names shorter than four characters, because
// QString::left returns the whole string for a negative count.
QString fileBase(const TaskRow& row) { return row.dateiname.left(qMax(0, int(row.dateiname.size()) - 4)); }

QString dateText(const QDate& d) { return FormatDate(QDateTime(d, QTime(0, 0)), TimeFormats().DateDisplayFormat); }

// Closes the head element before opening the body, so head, styles and script have to come earlier
// in the list of parts. The attributes switch off the context menu and text selection, which makes
// the page behave like a control. No class is set here; the month page hands its body class back
// separately.
QString bodyStart()
{
    return QStringLiteral("</head><body oncontextmenu='return false;' scroll='auto' leftmargin='0' topmargin='0' "
                          "marginwidth='0' marginheight='0'") +
           QStringLiteral(" onselectstart='return false;' unselectable='on' style='cursor:default;'>");
}

// Leaves the main block, the left pane, the table and its head open. The page function closes the
// table head after its column headers and opens the table body, and timelineClose ends the rest.
// Leaving the table or moving over its head calls setInfo with an empty text.
QString timelineOpen()
{
    return QStringLiteral("<div id=\"main\" class=\"main\">") + QStringLiteral("<div id=\"leftpane\" class=\"leftpane\">") +
           QStringLiteral("<table id=\"timeline\" onmouseleave=\"setInfo('')\"><thead onmouseover=\"setInfo('')\">");
}

// Tells two reasons for an empty table apart: no tasks at all, or tasks of which none passed
// TimelineRowShown. As soon as one row is shown the text is empty and timelineClose leaves the
// paragraph out. in.Rows is dereferenced unchecked and must not be null.
QString timelineMessage(const TimelinePageInput& in, int shown)
{
    if (in.Rows->isEmpty())
        return TL(6700, QStringLiteral("Keine Tasks vorhanden"));
    if (shown == 0)
        return TL(6701, QStringLiteral("Bitte aktivieren Sie einen Task"));
    return {};
}

// Counterpart of timelineOpen: ends the table body, the table and the left pane, then writes the
// right pane and closes the main block. Both message and legend are inserted as HTML without
// escaping.
QString timelineClose(const QString& message, const QString& legend)
{
    QString s = QStringLiteral("</tbody></table>");
    if (!message.isEmpty())
        s += QStringLiteral("<p class=\"info\">") + message + QStringLiteral("</p>");
    // The legend is written twice, once as the first content of the detail pane and once into a
    // container outside the main block. The three closing tags in a row end the detail content,
    // the right pane and the main block.
    s += QStringLiteral("</div>") + QStringLiteral("<div id=\"rightpane\" class=\"rightpane\">") +
         QStringLiteral("<div id=\"detailcontent\" onmouseover=\"setInfo('')\">") + legend +
         QStringLiteral("</div></div></div>") + QStringLiteral("<div id=\"legendcontainer\">") + legend +
         QStringLiteral("</div>");
    // Gives a task cell its full name as a tooltip, but only where the name is wider than the cell
    // and is cut off. The script stands after the table because it runs at once and the cells must
    // already exist.
    s += QStringLiteral("<script>var cells = document.querySelectorAll('.task');") +
         QStringLiteral("for (var i = 0; i < cells.length; i++) {var el = cells[i];if (el.offsetWidth < "
                        "el.scrollWidth) {el.setAttribute('title', el.innerText || el.textContent);}}</script>");
    s += QStringLiteral("</body></html>");
    return s;
}

// A highlight that tells rows apart has no use with a single row, so its width is set to 0. The
// search goes by the literal text of the rule: monthStyles, weekStyles and dayStyles must keep
// this exact selector, spacing and "1px", or the replacement silently does nothing.
void singleRowOutline(QString& styles, int rowsBuilt)
{
    if (rowsBuilt < 2)
        styles.replace(QStringLiteral("#timeline tbody tr.hover-active {outline: 1px"),
                       QStringLiteral("#timeline tbody tr.hover-active {outline: 0px"), Qt::CaseInsensitive);
}

// Builds the first cell of a row. Hovering sets the class of the whole row, which is what the
// hover-active style rule reacts to, and a double click opens an edit address carrying the file
// base name. tip must already be escaped for a quoted script argument, as the tooltip functions
// return it. extraClass needs a leading blank, since it is appended directly to "info task".
QString taskCell(const TaskRow& row, const QString& extraClass, const QString& tip)
{
    const QString base = fileBase(row);
    // The same base name is escaped in two ways, because the id is a plain attribute while the
    // address sits in a script string inside an attribute. The task name is only text content and
    // gets the plain escaping.
    return QStringLiteral("<td id=\"tname") + XmlEscape(base) + QStringLiteral("\" class=\"info task") + extraClass +
           QStringLiteral("\" ondblclick=\"window.location.href='dorader:edit-task?id=") + EscapeForJSAttribute(base) +
           QStringLiteral("';\" onmouseover=\"setInfo('") + tip +
           QStringLiteral("');this.parentElement.className='hover-active';\" "
                          "onmouseout=\"this.parentElement.className=''\">") +
           XmlEscape(row.taskname) + QStringLiteral("</td>");
}

QString head(const TimelinePageInput& in, const TimelineColors& t, bool panes)
{
    QString h;
    Timeline_InitHTML(h, t, panes, in.DarkMode, in.MonthViewShown);
    return h;
}

// Parts 0 to 3 of a timeline page: head, styles, script, body start.
QStringList openTimeline(const TimelinePageInput& in, const TimelineColors& t, const QString& styles)
{
    // The order matters twice. The first part is followed directly by style rules and only the
    // closing style tag is written here, so the head has to end inside an open style element.
    // closeTimeline also expects the styles at index 1 when it adjusts the outline.
    return {head(in, t, true), styles + Timeline_GetLegendCSS(t) + QStringLiteral("</style>"), Timeline_InitJS(true),
            bodyStart() + timelineOpen()};
}

// The last part, the outline of a single row, and the text.
void closeTimeline(QStringList& parts, TimelinePage& page, const TimelinePageInput& in, const QString& legend)
{
    // page.RowsBuilt has to be final here. Called before the row loop, this would show a message
    // under a filled table and remove the outline for several rows as well.
    parts << timelineClose(timelineMessage(in, page.RowsBuilt), legend);
    // Index 1 is the style part from openTimeline. It can still be changed at this point because
    // the parts are joined only afterwards.
    singleRowOutline(parts[1], page.RowsBuilt);
    page.Html = parts.join(kCrLf);
}

// Trimming removes the blank that is left beside the marker, so "3:00 PM" becomes "3:00". The
// search is case sensitive; a text without the markers comes back merely trimmed.
QString removeAmPm(QString text)
{
    text.remove(QLatin1String("AM"));
    text.remove(QLatin1String("PM"));
    return text.trimmed();
}

} // namespace

// Unlike the weekday functions this one checks its range: a number outside 1 to 12, such as the
// month 0 of an invalid date, gives an empty string.
QString TimelineMonthName(int m)
{
    static const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return m >= 1 && m <= 12 ? TL(3718 + m, QString::fromUtf8(names[m - 1])) : QString();
}

bool TimelineRowActivated(const TaskRow& row)
{
    // The checkbox cell takes precedence over the Checked field. Only a blank cell falls back to
    // that field; otherwise "1" means active and any other text, such as "0", means inactive.
    const QString clicked = row.Cell(QStringLiteral("CheckboxActive")).toString().trimmed();
    if (clicked.isEmpty())
        return row.Checked;
    return clicked == u"1";
}

// Decides which tasks get a row in the month, week and day timelines; the calendar of one task
// doesn't ask it. The range test relies on the numeric order of the start modes, so a mode
// inserted between StartModeOnce and StartModeInterval would be included too.
bool TimelineRowShown(const TaskRow& row)
{
    return TimelineRowActivated(row) && row.StartMode >= StartModeOnce && row.StartMode <= StartModeInterval;
}

// Despite its name it also serves the week and day timelines. Without a legend the result is
// empty, and timelineClose then writes its two legend blocks without content.
QString TimelineMonth_Legende(bool available)
{
    if (!available)
        return {};
    // The class name is written without quotes, so it has to be a single word without blanks. The
    // names are the marks used by the cells, apart from "none", which stands for no start here.
    auto line = [](const char* cls, const QString& text) {
        return QStringLiteral("<tr><td><span class=") + QLatin1String(cls) + QStringLiteral(">&nbsp;</span> ") + text +
               QStringLiteral("</td></tr>");
    };
    return QStringLiteral("<span id=infotitle>") + TL(3112, QStringLiteral("Legende")) + QStringLiteral("</span>") +
           QStringLiteral("<table id=legende><tbody>") +
           line("today", TL(6678, QStringLiteral("Starttermin Heute"))) +
           line("next", TL(6679, QStringLiteral("Künftiger Starttermin"))) +
           line("prev", TL(6680, QStringLiteral("Vergangener Starttermin"))) +
           line("none", TL(6681, QStringLiteral("Kein Starttermin"))) + QStringLiteral("</tbody></table>") +
           QStringLiteral("<span id=hinweis><br>") + QStringLiteral("<span id=infotitle>") +
           TL(109, QStringLiteral("Info")) + QStringLiteral("</span>") +
           TL(6683, QStringLiteral("Bewegen Sie die Maus auf einen Task oder Termin für Details...")) +
           QStringLiteral("</span>");
}

// Builds the details for the task name cell. modeName and the times are escaped here, while
// profiles must already be HTML. The result goes between the quotes of a setInfo call, which is
// why the finished text is escaped once more as a whole at the end.
QString Timeline_GetTaskToolTip(const TaskRow& row, const QString& modeName, const QString& profiles, int total,
                                int past, int upcoming)
{
    QString s = QStringLiteral("<span id=\"infotitle\">") + XmlEscape(row.taskname) + QStringLiteral("</span>");
    auto tr = [](const QString& label, const QString& value) {
        return QStringLiteral("<tr><td>") + label + QStringLiteral("</td><td>") + value + QStringLiteral("</td></tr>");
    };
    // A total of -1 means that the caller has no counts, as in the day timeline; past and upcoming
    // are then not read and the heading above the task properties is dropped too. A total of 0 is
    // a real count and is shown.
    if (total != -1) {
        s += QStringLiteral("<span id=\"infotitle2\">") + TL(6698, QStringLiteral("Starttermine")) +
             QStringLiteral("</span>") + QStringLiteral("<table class=\"taskinfo startcount\"><tbody>") +
             tr(TL(6705, QStringLiteral("Anstehend:")), QString::number(upcoming)) +
             tr(TL(6704, QStringLiteral("Vergangen:")), QString::number(past)) +
             tr(TL(6703, QStringLiteral("Insgesamt:")), QString::number(total)) +
             QStringLiteral("</tbody></table><br>") + QStringLiteral("<span id=\"infotitle2\">") +
             TL(6706, QStringLiteral("Task-Eigenschaften")) + QStringLiteral("</span>");
    }
    QString start = TimelineTimeText(row.StartTime);
    // Only the interval mode has an end worth showing, so for the other modes the end time of the
    // row is ignored.
    if (row.StartMode == StartModeInterval)
        start += QStringLiteral(" - ") + TimelineTimeText(row.EndTime);
    s += QStringLiteral("<table class=\"taskinfo\"><tbody>") +
         tr(TL(1238, QStringLiteral("Startart")) + u':', XmlEscape(modeName)) +
         tr(TL(1239, QStringLiteral("Startzeit")) + u':', XmlEscape(start));
    s += profileRow(profiles);
    s += QStringLiteral("</tbody></table>");
    // This has to be the last step and happen exactly once, since it covers the markup as well as
    // the inserted values.
    return EscapeForInfoArgument(s);
}

// mark is the visible status text, while classes is the class list of the cell and only decides
// whether a start time is shown. weekday has to be 1 to 7, as longWeekday demands, and profiles
// must already be HTML.
QString Timeline_GetCellToolTip(const QString& taskName, int month, int year, int day, int weekday,
                                const QString& mark, const QString& classes, const QString& startTimeText,
                                const QString& endTimeText, const QString& modeName, const QString& profiles)
{
    QString s = QStringLiteral("<span id=\"infotitle\">") + XmlEscape(mark) + QStringLiteral("</span>") +
                QStringLiteral("<table class=\"taskinfo\"><tbody>");
    s += QStringLiteral("<tr><td>") + TL(6668, QStringLiteral("Datum:")) + QStringLiteral("</td><td>") +
         XmlEscape(dateText(QDate(year, month, day))) + QStringLiteral("</td></tr>");
    s += QStringLiteral("<tr><td>") + TL(1239, QStringLiteral("Startzeit")) + u':' + QStringLiteral("</td>");
    // Tests the beginning instead of the whole text, because the month timeline passes lists such
    // as "empty week now". A caller must therefore keep "empty" as the first class.
    if (classes.startsWith(QLatin1String("empty"))) {
        s += QStringLiteral("<td>-</td>");
    } else {
        s += QStringLiteral("<td>") + XmlEscape(startTimeText);
        if (!endTimeText.isEmpty())
            s += QStringLiteral(" - ") + XmlEscape(endTimeText);
        s += QStringLiteral("</td>");
    }
    s += QStringLiteral("</tr>");
    s += QStringLiteral("<tr><td>") + TL(3743, QStringLiteral("Tag:")) + QStringLiteral("</td><td>") +
         longWeekday(weekday) + QStringLiteral("<br><br></td></tr>");
    s += QStringLiteral("<tr><td>") + TL(72, QStringLiteral("Task")) + u':' + QStringLiteral("</td><td>") +
         XmlEscape(taskName) + QStringLiteral("</td></tr>");
    s += QStringLiteral("<tr><td>") + TL(1238, QStringLiteral("Startart")) + u':' + QStringLiteral("</td><td>") +
         XmlEscape(modeName) + QStringLiteral("</td></tr>");
    s += profileRow(profiles) + QStringLiteral("</tbody></table>");
    return EscapeForInfoArgument(s);
}

// ---------------------------------------------------------------------------
// Month timeline

namespace {

// Produces bare CSS rules without a style element. Several selectors occur more than once: later
// rules add to earlier ones or override them at equal specificity, so the order is part of the
// result and must survive any regrouping.
QString monthStyles(const TimelineColors& t, bool dark)
{
    QString s;
    auto rule = [&](const QString& selector, const QString& body) { s += selector + QStringLiteral(" {") + body + u'}'; };
    rule(QStringLiteral("#timeline"), QStringLiteral("border-collapse:collapse;table-layout:fixed;width:auto;border:0px;"));
    rule(QStringLiteral("#timeline th"), QStringLiteral("font-weight:normal;color:") + c(t.HeaderForeColor) +
                                             QStringLiteral(";background-color:") + c(t.HeaderBackColor) +
                                             QStringLiteral(";border-right:1px solid ") + c(t.GridLineColor) +
                                             QStringLiteral(";border-bottom:1px solid ") + c(t.GridLineColor) + u';');
    rule(QStringLiteral("#timeline th.week"), QStringLiteral("background-color:") + c(t.WeekHeaderBackColor) +
                                                  QStringLiteral(";border-right-color:") + c(t.WeekHeaderBackColor) + u';');
    // Has to follow the rule for th.week, which also sets the right border colour. A Sunday in a
    // shaded week carries both classes and still gets the Sunday line this way.
    rule(QStringLiteral("#timeline th.sunday"), QStringLiteral("border-right-color:") + c(t.SundayLineColor) + u';');
    rule(QStringLiteral("#timeline th"), QStringLiteral("padding-top:5px;padding-bottom:5px;font-size:14px;"));
    rule(QStringLiteral("#timeline th.task"), QStringLiteral("padding:5px;"));
    rule(QStringLiteral("#timeline th.task"), QStringLiteral("text-align:left;vertical-align:bottom;"));
    // The current day stands out by colour in dark mode and by bold type in light mode.
    rule(QStringLiteral("#timeline th.today"),
         dark ? QStringLiteral("color:") + c(t.TodayHeaderForeColor) + u';' : QStringLiteral("font-weight:bold;"));
    rule(QStringLiteral("#timeline th.weekend"), QStringLiteral("color:") + c(t.WeekendHeaderForeColor) + u';');
    rule(QStringLiteral("#timeline th.today,th.weekend,th.normal,th.none"), QStringLiteral("width:31px;min-width:31px;"));
    rule(QStringLiteral("#timeline span.weekday"), QStringLiteral("font-size: 12px;padding-bottom:4px;"));
    rule(QStringLiteral("#timeline tbody tr"), QStringLiteral("outline: 1px solid transparent;outline-offset: -2px;"));
    // singleRowOutline searches for the beginning of this rule word for word, so a change to its
    // text has to be made there too.
    s += QStringLiteral("#timeline tbody tr.hover-active {outline: 1px solid ") + c(t.RowHoverColor) + QStringLiteral(";}");
    rule(QStringLiteral("#timeline td"), QStringLiteral("height:30px;border:0;text-align:center;vertical-align:middle;"
                                                        "border-right:1px solid ") +
                                             c(t.GridLineColor) + QStringLiteral(";border-bottom:1px solid ") +
                                             c(t.GridLineColor) + u';');
    rule(QStringLiteral("#timeline td.today, #timeline tbody td.prev, #timeline tbody td.next, #timeline tbody "
                        "td.empty, #timeline tbody td.none"),
         QStringLiteral("padding:0;width:31px;min-width:31px;max-width:31px;"));
    rule(QStringLiteral("#timeline td.today"), QStringLiteral("background-color: ") + c(t.TodayBackColor) + u';');
    rule(QStringLiteral("#timeline td.prev"), QStringLiteral("background-color: ") + c(t.PrevBackColor) + u';');
    rule(QStringLiteral("#timeline td.next"), QStringLiteral("background-color: ") + c(t.NextBackColor) + u';');
    rule(QStringLiteral("span.nr.prev,span.day.prev"), QStringLiteral("color: ") + c(t.PrevForeColor) + u';');
    rule(QStringLiteral("span.nr.today,span.day.today"), QStringLiteral("color: ") + c(t.TodayForeColor) + u';');
    rule(QStringLiteral("span.nr.next,span.day.next"), QStringLiteral("color: ") + c(t.NextForeColor) + u';');
    rule(QStringLiteral("#timeline td.empty"), QStringLiteral("background-color: ") + c(t.EmptyBackColor) + u';');
    // Comes after the rule for empty cells and wins over it, which shades every other week. Cells
    // with a start never get the week class and so keep their own colour.
    rule(QStringLiteral("#timeline td.week"), QStringLiteral("background-color:") + c(t.WeekBackColor) + u';');
    rule(QStringLiteral("#timeline td.sunday"), QStringLiteral("border-right-color:") + c(t.SundayLineColor) + u';');
    rule(QStringLiteral("#timeline td.task"), QStringLiteral("font-size:14px;text-align:left;white-space:nowrap;"
                                                             "overflow:hidden;text-overflow:ellipsis;max-width:200px;"));
    rule(QStringLiteral("#timeline td.task"),
         QStringLiteral("padding-left:5px;padding-right:5px;color: ") + c(t.PageForeColor) + u';');
    rule(QStringLiteral("#timeline td.task"), QStringLiteral("background-color: ") + c(t.TaskBackColor) +
                                                  QStringLiteral(";border-right-color:") + c(t.SundayLineColor) + u';');
    rule(QStringLiteral("#timeline td.task:hover"), QStringLiteral("cursor:pointer;"));
    // Placed after the rules for td.sunday and td.task, so the line marking the current day
    // replaces their right border colour. The task cell needs this when the current day is the
    // first column.
    rule(QStringLiteral("#timeline td.now"), QStringLiteral("border-right-color:") + c(t.MonthNowLineColor) + u';');
    rule(QStringLiteral("#timeline div.ttt"), QStringLiteral("width:30px;height:30px;vertical-align:middle;"));
    rule(QStringLiteral("#timeline div.ttt"), QStringLiteral("margin:0;padding:0;text-align:center;line-height:28px;"));
    rule(QStringLiteral("#timeline div.ttt"), QStringLiteral("color:") + c(t.CellForeColor) + u';');
    // Each start cell contains both a day number and a weekday, and both are hidden by default.
    // The rules for show-days and show-nr further down reveal one of them, depending on the class
    // of the body.
    rule(QStringLiteral("#timeline div.ttt span"), QStringLiteral("display: none;"));
    rule(QStringLiteral("#timeline div.ttt:hover"), QStringLiteral("border:1px solid ") + c(t.CellHoverColor) +
                                                        QStringLiteral(";border-right:1px solid ") +
                                                        c(t.CellHoverColor) + u';');
    rule(QStringLiteral("#timeline td.today div.ttt:hover"), QStringLiteral("border:1px solid ") + c(t.PrevBackColor) +
                                                                 QStringLiteral(";border-right:1px solid ") +
                                                                 c(t.PrevBackColor) + u';');
    rule(QStringLiteral("body.show-days #timeline div.ttt .day"), QStringLiteral("display:inline;font-size:12px;"));
    rule(QStringLiteral("body.show-nr #timeline div.ttt .nr"), QStringLiteral("display:inline;font-size:12px;"));
    rule(QStringLiteral("span.today"), QStringLiteral("color:") + c(t.TodayForeColor));
    rule(QStringLiteral("p.info"), QStringLiteral("margin:0;padding:15px 0px 0px 15px;"));
    return s;
}

} // namespace

// month and year must name a valid month, as dates are built from them unchecked. monthEntry and
// yearEntry go into the caption only and have no influence on the table.
TimelinePage TimelineMonth_FillData_HTML(int month, int year, const TimelinePageInput& in, bool showDays,
                                         bool showNumbers, const QString& monthEntry, const QString& yearEntry)
{
    TimelinePage page;
    TimelineColors t;
    Timeline_GetColors(t, in.DarkMode);
    const Clock k = clockOf(in.Now);
    const int days = DaysInMonthOf(month, year);
    const QString legend = TimelineMonth_Legende(in.LegendAvailable);
    page.Caption = monthEntry + u' ' + yearEntry.trimmed();

    QStringList parts = openTimeline(in, t, monthStyles(t, in.DarkMode));

    QString header = QStringLiteral("<tr><th class=\"task\">") + TL(72, QStringLiteral("Task")) + QStringLiteral("</th>");
    QString week;
    // The table has 31 day columns for each month, so its width doesn't change when paging. In a
    // month of 30 days the last column gets the class "none" and no text.
    for (int d = 1; d <= 31; ++d) {
        if (d > days) {
            header += QStringLiteral("<th class=\"none\"></th>");
            continue;
        }
        const QDate date(year, month, d);
        const int w = date.dayOfWeek();
        // The current day is tested first and suppresses the weekend classes: a Sunday that is
        // today is just "today" and gets no Sunday line in the header.
        QString cls = date == k.Today ? QStringLiteral("today")
                      : w == 7        ? QStringLiteral("weekend sunday")
                      : w == 6        ? QStringLiteral("weekend")
                                      : QStringLiteral("normal");
        cls += week;
        header += QStringLiteral("<th class=\"") + cls + QStringLiteral("\"><span class=\"weekday\">") + shortWeekday(w) +
                  QStringLiteral("</span><br>") + QString::number(d) + QStringLiteral("</th>");
        // Switches the shading after Sunday has been written, so Sunday still belongs to its own
        // week. If the 1st is a Wednesday, days 1 to 5 are plain, 6 to 12 shaded and 13 to 19
        // plain again.
        if (w == 7)
            week = week.isEmpty() ? QStringLiteral(" week") : QString();
    }
    parts << header + QStringLiteral("</tr></thead>");
    parts << QStringLiteral("<tbody>");

    // Only right borders are coloured. The left edge of the current day is therefore drawn as the
    // right border of the day before, which needs the same class.
    const QDate yesterday = k.Today.addDays(-1);
    for (const TaskRow& row : *in.Rows) {
        if (!TimelineRowShown(row))
            continue;
        const QString profiles = profileHtml(row);
        TaskStartValues v;
        // The start values apply to the whole month, so one call per task is enough; the returned
        // mode and v are then tested against each day below.
        const int mode = Calendar_GetTaskStartValues(row, month, year, v);
        // Every start adds to total and to exactly one of the other two, so past plus upcoming
        // equals total. A start marked "today" counts as upcoming, even while its interval is
        // running.
        int total = 0, past = 0, upcoming = 0;
        QString cells;
        // Starts empty for each row and switches after Sunday in the same rhythm as in the header,
        // otherwise the shaded cells wouldn't line up with the shaded headings.
        QString rowWeek;
        for (int d = 1; d <= 31; ++d) {
            if (d > days) {
                cells += QStringLiteral("<td class=\"none\" onmouseover=\"setInfo('')\"></td>");
                continue;
            }
            const QDate date(year, month, d);
            const int w = date.dayOfWeek();
            QString cls;
            if (Calendar_CheckStartToday(mode, d, month, year, v, days, in.FirstDayOfWeek, in.FirstWeekOfYear)) {
                ++total;
                cls = startMark(date, k, row, v.EndTimeText);
                if (cls == u"prev")
                    ++past;
                else
                    ++upcoming;
            } else {
                cls = QStringLiteral("empty") + rowWeek;
            }
            // Only the first word is the mark. From "empty week" this takes "empty", for which
            // markText gives the text for no start.
            const QString mark = markText(cls.section(u' ', 0, 0));
            // The line for the current day takes precedence over the Sunday line; a cell never
            // gets both classes. This also covers a yesterday that falls on a Sunday.
            if (date == k.Today || date == yesterday)
                cls += QStringLiteral(" now");
            else if (w == 7)
                cls += QStringLiteral(" sunday");
            // cls is complete at this point, but its first word is unchanged, and that is all the
            // tooltip checks.
            const QString tip = Timeline_GetCellToolTip(row.taskname, month, year, d, w, mark, cls, v.StartTimeText,
                                                        v.EndTimeText, v.ModeName, profiles);
            cells += QStringLiteral("<td class=\"") + cls + QStringLiteral("\">") +
                     QStringLiteral("<div class=\"ttt\" onmouseover=\"setInfo('") + tip + QStringLiteral("')\">");
            // Number and weekday are both written so that the display can be switched through the
            // body class alone. With neither class set, the cell shows just its colour.
            if (!cls.startsWith(QLatin1String("empty")))
                cells += QStringLiteral("<span class=\"nr ") + cls + QStringLiteral("\">") + QString::number(d) +
                         QStringLiteral("</span>") + QStringLiteral("<span class=\"day ") + cls +
                         QStringLiteral("\">") + shortWeekday(w) + QStringLiteral("</span>");
            cells += QStringLiteral("</div></td>");
            if (w == 7)
                rowWeek = rowWeek.isEmpty() ? QStringLiteral(" week") : QString();
        }
        const QString tip = Timeline_GetTaskToolTip(row, v.ModeName, profiles, total, past, upcoming);
        // On the 1st there is no cell for yesterday in the table, so the task cell to the left of
        // it draws the left line of the current day.
        const QString now = QDate(year, month, 1) == k.Today ? QStringLiteral(" now") : QString();
        parts << QStringLiteral("<tr>") + taskCell(row, now, tip) + cells + QStringLiteral("</tr>");
        ++page.RowsBuilt;
    }
    closeTimeline(parts, page, in, legend);
    // Days win if both options are set. The class isn't contained in page.Html, so whoever
    // displays the page has to apply it to the body.
    page.BodyClass = showDays ? QStringLiteral("show-days") : showNumbers ? QStringLiteral("show-nr") : QString();
    return page;
}

// ---------------------------------------------------------------------------
// Week timeline

namespace {

// Follows the same pattern as monthStyles, with later rules adding to or overriding earlier ones.
// The columns are wide because the cells hold times as text, so text colours are set on the cells
// themselves and not on inner elements.
QString weekStyles(const TimelineColors& t, bool dark)
{
    QString s;
    auto rule = [&](const QString& selector, const QString& body) { s += selector + QStringLiteral(" {") + body + u'}'; };
    rule(QStringLiteral("#timeline"), QStringLiteral("border-collapse: collapse;table-layout: fixed;width: auto;border:0px;"));
    rule(QStringLiteral("#timeline th"), QStringLiteral("font-weight:normal;color: ") + c(t.HeaderForeColor) +
                                             QStringLiteral(";background-color:") + c(t.HeaderBackColor) +
                                             QStringLiteral(";border-right: 1px solid ") + c(t.GridLineColor) +
                                             QStringLiteral(";border-bottom: 1px solid ") + c(t.GridLineColor) + u';');
    rule(QStringLiteral("#timeline th"),
         QStringLiteral("width:150px;padding-top:5px;padding-bottom:5px;text-align:center;font-size:14px;"));
    rule(QStringLiteral("#timeline th.task"), QStringLiteral("padding: 5px;"));
    rule(QStringLiteral("#timeline th.task"), QStringLiteral("text-align: left;vertical-align:bottom;"));
    rule(QStringLiteral("#timeline th.taskinfo"), QStringLiteral("text-align: left;vertical-align:bottom;"));
    rule(QStringLiteral("#timeline th.today"),
         dark ? QStringLiteral("color: ") + c(t.TodayHeaderForeColor) + u';'
              : QStringLiteral("font-weight:bold;background-color:") + c(t.WeekHeaderBackColor) + u';');
    rule(QStringLiteral("#timeline span.weekday"), QStringLiteral("font-size: 12px;padding-bottom:4px;"));
    rule(QStringLiteral("#timeline tbody tr"), QStringLiteral("outline: 1px solid transparent;outline-offset: -2px;"));
    rule(QStringLiteral("#timeline tbody tr td.info:hover ~ td, tbody tr td.info:hover"), QString());
    // This text must also match the search in singleRowOutline.
    s += QStringLiteral("#timeline tbody tr.hover-active {outline: 1px solid ") + c(t.RowHoverColor) + QStringLiteral(";}");
    rule(QStringLiteral("#timeline td"), QStringLiteral("font-size:14px;height:30px;padding:5px;border:0px;text-align:"
                                                        "center;vertical-align:middle;border-right: 1px solid ") +
                                             c(t.GridLineColor) + QStringLiteral(";border-bottom: 1px solid ") +
                                             c(t.GridLineColor) + u';');
    rule(QStringLiteral("#timeline td.today:hover, #timeline td.prev:hover, #timeline td.next:hover, #timeline "
                        "td.empty:hover"),
         QStringLiteral("outline: 1px solid ") + c(t.CellHoverColor) + u';');
    rule(QStringLiteral("#timeline td.today"), QStringLiteral("color: ") + c(t.TodayForeColor) +
                                                   QStringLiteral("; background-color: ") + c(t.TodayBackColor) + u';');
    rule(QStringLiteral("#timeline td.prev"), QStringLiteral("color: ") + c(t.PrevForeColor) +
                                                  QStringLiteral("; background-color: ") + c(t.PrevBackColor) + u';');
    rule(QStringLiteral("#timeline td.next"), QStringLiteral("color: ") + c(t.NextForeColor) +
                                                  QStringLiteral("; background-color: ") + c(t.NextBackColor) + u';');
    rule(QStringLiteral("#timeline td.empty"), QStringLiteral("background-color: ") + c(t.EmptyBackColor) + u';');
    // Used for cells with a start and an end, so that the two times aren't split over two lines.
    s += QStringLiteral("span.nobr{white-space:nowrap;}");
    rule(QStringLiteral("#timeline td.task"), QStringLiteral("font-size:14px;text-align:left;white-space:nowrap;"
                                                             "overflow:hidden;text-overflow:ellipsis;max-width:200px;"));
    rule(QStringLiteral("#timeline td.task"), QStringLiteral("padding-left:5px;padding-right:5px;color: ") +
                                                  c(t.PageForeColor) + QStringLiteral(";background-color: ") +
                                                  c(t.TaskBackColor) + u';');
    s += QStringLiteral("#timeline td.task:hover{cursor:pointer;}");
    rule(QStringLiteral("p.info"), QStringLiteral("margin:0;padding:15px 0px 0px 15px;"));
    return s;
}

} // namespace

// The columns run over seven consecutive dates from the first day of the week. That week may lie
// in two months or years, so month and year are taken from each date and not from the parameters.
TimelinePage TimelineWeek_FillData_HTML(int weekNr, int year, const TimelinePageInput& in, const QString& weekEntry)
{
    TimelinePage page;
    TimelineColors t;
    Timeline_GetColors(t, in.DarkMode);
    const Clock k = clockOf(in.Now);
    const QString legend = TimelineMonth_Legende(in.LegendAvailable);
    const QDate first = TimelineWeek_GetStartDateOfTargetWeek(year, weekNr, in.FirstDayOfWeek, in.FirstWeekOfYear);
    // Names the month and year of the first day only. For a week from 30 June to 6 July the
    // caption says June.
    page.Caption = u' ' + monthName(first.month()) + u' ' + QString::number(first.year()) + QStringLiteral(" - ") +
                   weekEntry;

    QStringList parts = openTimeline(in, t, weekStyles(t, in.DarkMode));

    QString header = QStringLiteral("<tr><th class=\"task\">") + TL(72, QStringLiteral("Task")) + QStringLiteral("</th>");
    for (int i = 0; i < 7; ++i) {
        const QDate date = first.addDays(i);
        // The weekday is read from the date and not from the column index, because the week
        // doesn't have to begin on a Monday.
        const int w = date.dayOfWeek();
        const QString cls = date == k.Today ? QStringLiteral("today")
                            : w >= 6        ? QStringLiteral("weekend")
                                            : QStringLiteral("normal");
        header += QStringLiteral("<th class=\"") + cls + QStringLiteral("\">") +
                  DayMonthText(date) + QStringLiteral("<br>") + longWeekday(w) +
                  QStringLiteral("</th>");
    }
    parts << header + QStringLiteral("</tr></thead>");
    parts << QStringLiteral("<tbody>");

    for (const TaskRow& row : *in.Rows) {
        if (!TimelineRowShown(row))
            continue;
        const QString profiles = profileHtml(row);
        int total = 0, past = 0, upcoming = 0;
        QString cells;
        QString modeName;
        for (int i = 0; i < 7; ++i) {
            const QDate date = first.addDays(i);
            // Start values belong to one month, so they are fetched again for each day. In a week
            // from 30 June to 6 July the first cell uses June with 30 days and the other six use
            // July with 31. Moving this call out of the loop would test July days against the
            // values for June.
            TaskStartValues v;
            const int mode = Calendar_GetTaskStartValues(row, date.month(), date.year(), v);
            // Kept outside the loop for the task tooltip below, which needs the mode name after v
            // has gone out of scope. The value of the seventh day remains.
            modeName = v.ModeName;
            const int days = DaysInMonthOf(date.month(), date.year());
            // Here the mark is the complete class list, as the week has neither shading nor a line
            // for the current day. It can go to markText without being cut.
            QString mark = QStringLiteral("empty");
            if (Calendar_CheckStartToday(mode, date.day(), date.month(), date.year(), v, days, in.FirstDayOfWeek,
                                         in.FirstWeekOfYear)) {
                ++total;
                mark = startMark(date, k, row, v.EndTimeText);
                if (mark == u"prev")
                    ++past;
                else
                    ++upcoming;
            }
            const QString tip = Timeline_GetCellToolTip(row.taskname, date.month(), date.year(), date.day(),
                                                        date.dayOfWeek(), markText(mark), mark, v.StartTimeText,
                                                        v.EndTimeText, v.ModeName, profiles);
            cells += QStringLiteral("<td class=\"") + mark + QStringLiteral("\" onmouseover=\"setInfo('") + tip +
                     QStringLiteral("')\">");
            if (mark != u"empty") {
                if (v.EndTimeText.isEmpty())
                    cells += v.StartTimeText;
                else
                    cells += QStringLiteral("<span class=\"nobr\">") + v.StartTimeText + QStringLiteral("&nbsp;-&nbsp;") +
                             v.EndTimeText + QStringLiteral("</span>");
            }
            cells += QStringLiteral("</td>");
        }
        // The counts cover the seven days shown, not the month.
        const QString tip = Timeline_GetTaskToolTip(row, modeName, profiles, total, past, upcoming);
        parts << QStringLiteral("<tr>") + taskCell(row, QString(), tip) + cells + QStringLiteral("</tr>");
        ++page.RowsBuilt;
    }
    closeTimeline(parts, page, in, legend);
    return page;
}

// ---------------------------------------------------------------------------
// Day timeline

namespace {

// Joined without separators, which CSS allows after a closing brace. As in the other style
// functions the order counts: the general rule for th comes first and the rules for the two halves
// of the day and the current hour refine it.
QString dayStyles(const TimelineColors& t, bool dark)
{
    QStringList r;
    r << QStringLiteral("#timeline {border-collapse: collapse;table-layout: fixed;width: auto;border:0px;}");
    r << QStringLiteral("#timeline th {font-weight:normal;color: ") + c(t.HeaderForeColor) +
             QStringLiteral(";background-color:") + c(t.HeaderBackColor) + QStringLiteral(";border-right: 1px solid ") +
             c(t.GridLineColor) + QStringLiteral(";border-bottom: 1px solid ") + c(t.GridLineColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline th {width:150px;padding:5px;text-align:center;font-size:14px;}");
    r << QStringLiteral("#timeline th.task {padding: 5px;}");
    r << QStringLiteral("#timeline th.task {text-align: left;vertical-align:bottom;}");
    r << QStringLiteral("#timeline th.am,#timeline th.pm {font-weight:bold;text-align:center;padding-bottom:0px;}");
    r << QStringLiteral("#timeline th.pm {border-right: 1px solid ") + c(t.PmHeaderBackColor) +
             QStringLiteral(";border-bottom: 1px solid ") + c(t.PmHeaderBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline th.pm,#timeline th.pm2 {background-color:") + c(t.PmHeaderBackColor) +
             QStringLiteral(";}");
    // Both classes draw the line at noon: am belongs to the heading over the first twelve columns,
    // am2 to the column for hour 11 below it.
    r << QStringLiteral("#timeline th.am,#timeline th.am2 {border-right:1px solid ") + c(t.AmHeaderLineColor) +
             QStringLiteral(";}");
    r << (dark ? QStringLiteral("#timeline th.now {color: ") + c(t.TodayHeaderForeColor) + QStringLiteral(";}")
               : QStringLiteral("#timeline th.now {font-weight:bold;}"));
    r << QStringLiteral("#timeline tbody tr {outline: 1px solid transparent;outline-offset: -2px;}");
    // Has to keep the wording that singleRowOutline looks for.
    r << QStringLiteral("#timeline tbody tr.hover-active {outline: 1px solid ") + c(t.RowHoverColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td {text-align:center;font-size:14px;height: 30px;padding:5px;border:0px;"
                        "vertical-align: middle;border-right: 1px solid ") +
             c(t.GridLineColor) + QStringLiteral(";border-bottom: 1px solid ") + c(t.GridLineColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.today:hover, #timeline td.prev:hover, #timeline td.next:hover, #timeline "
                        "td.empty:hover {outline: 1px solid ") +
             c(t.CellHoverColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.today {color: ") + c(t.TodayForeColor) + QStringLiteral("; background-color: ") +
             c(t.TodayBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.prev {color: ") + c(t.PrevForeColor) + QStringLiteral("; background-color: ") +
             c(t.PrevBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.next {color: ") + c(t.NextForeColor) + QStringLiteral("; background-color: ") +
             c(t.NextBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.empty {background-color: ") + c(t.EmptyBackColor) + QStringLiteral(";}");
    // Follows the general cell rule, so it replaces the grid colour on the right border of the
    // cells beside the current hour.
    r << QStringLiteral("#timeline td.now {border-right-color:") + c(t.DayNowLineColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.task {font-size: 14px;text-align: left;white-space: nowrap;overflow: hidden;"
                        "text-overflow:ellipsis;max-width:200px;}");
    r << QStringLiteral("#timeline td.task {padding-left: 5px;padding-right: 5px;color: ") + c(t.PageForeColor) +
             QStringLiteral(";background-color: ") + c(t.TaskBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#timeline td.task:hover{cursor: pointer;}");
    r << QStringLiteral("p.info {margin:0;padding:15px 0px 0px 15px;}");
    return r.join(QString());
}

} // namespace

// One column per hour from 0 to 23. A task whose start doesn't fall on this day still gets a row,
// with empty cells throughout, as long as TimelineRowShown accepts it.
TimelinePage TimelineDay_FillData_HTML(const QDate& day, const TimelinePageInput& in)
{
    TimelinePage page;
    TimelineColors t;
    Timeline_GetColors(t, in.DarkMode);
    const Clock k = clockOf(in.Now);
    const QString legend = TimelineMonth_Legende(in.LegendAvailable);

    QStringList parts = openTimeline(in, t, dayStyles(t, in.DarkMode));
    page.Caption = u' ' + FormatDate(QDateTime(day, QTime(0, 0)), QStringLiteral("Long Date"), 0, 0, DateLocale());

    // Decides on the whole twelve hour presentation: an extra heading row, classes for the halves
    // of the day and times without their marker.
    const bool twelve = in.ShortTimeFormat.contains(QLatin1String("AMPM"));
    const bool isToday = day == k.Today;
    // The value -1 matches no column, so other days show no current hour. At 13:45 the 49500
    // seconds give 49500 / 3600 = 13.
    const int currentHour = isToday ? int(k.Seconds / 3600) : -1;

    QString header;
    // The empty first cell stands over the task column, so that the two headings cover exactly the
    // 24 hour columns.
    if (twelve)
        header += QStringLiteral("<tr><th></th><th colspan=\"12\" class=\"am\">AM</th><th colspan=\"12\" "
                                 "class=\"pm\">PM</th></tr>");
    header += QStringLiteral("<tr><th class=\"task\">") + TL(72, QStringLiteral("Task")) + QStringLiteral("</th>");
    for (int h = 0; h < 24; ++h) {
        QString cls;
        if (h == currentHour)
            cls = QStringLiteral("now");
        // Hour 11 is the last column of the first half and carries the dividing line. The leading
        // blank separates this class from a preceding "now"; if there is none, the trim below
        // removes it.
        if (twelve && h == 11)
            cls += QStringLiteral(" am2");
        if (twelve && h >= 12)
            cls += QStringLiteral(" pm2");
        cls = cls.trimmed();
        header += cls.isEmpty() ? QStringLiteral("<th>") : QStringLiteral("<th class=\"") + cls + QStringLiteral("\">");
        QString label = FormatDate(QDateTime(day, QTime(h, 0, 0)), in.ShortTimeFormat);
        // The row above already names the half of the day, so the marker would only repeat it in
        // each column.
        if (twelve)
            label = removeAmPm(label);
        header += label + QStringLiteral("</th>");
    }
    parts << header + QStringLiteral("</tr></thead>");
    parts << QStringLiteral("<tbody>");

    const int days = DaysInMonthOf(day.month(), day.year());
    for (const TaskRow& row : *in.Rows) {
        if (!TimelineRowShown(row))
            continue;
        const QString profiles = profileHtml(row);
        // All cells of the row lie on the same date, so the start values and the check for a start
        // are needed once per task and not once per hour.
        TaskStartValues v;
        const int mode = Calendar_GetTaskStartValues(row, day.month(), day.year(), v);
        const bool starts = Calendar_CheckStartToday(mode, day.day(), day.month(), day.year(), v, days,
                                                     in.FirstDayOfWeek, in.FirstWeekOfYear);
        const qint64 s = secondsOfDay(row.StartTime);
        const qint64 e = secondsOfDay(row.EndTime);
        QString cells;
        for (int h = 0; h < 24; ++h) {
            // The hour includes both ends: for 9 it runs from 32400 to 35999. A time at the full
            // hour belongs to the hour it begins, and as the times are whole seconds no gap arises
            // between two columns.
            const qint64 from = qint64(h) * 3600, to = from + 3599;
            QString state = QStringLiteral("empty");
            QString text;
            // A single start fills just the column that contains it: 09:30 is 34200 and falls into
            // hour 9. On the current day the time decides between "prev" and "today".
            if (starts && v.EndTimeText.isEmpty()) {
                if (s >= from && s <= to) {
                    text = v.StartTimeText;
                    state = day < k.Today   ? QStringLiteral("prev")
                            : day > k.Today ? QStringLiteral("next")
                            : s < k.Seconds ? QStringLiteral("prev")
                                            : QStringLiteral("today");
                }
            } else if (starts) {
                // An interval colours all the hours it touches. For 08:30 to 11:15, column 8 shows
                // the start, 9 and 10 only the colour and 11 the end. If both times lie in the
                // same hour, this first case wins and only the start is shown. An end at 11:00:00
                // still colours column 11.
                if (s >= from && s <= to) {
                    text = v.StartTimeText;
                    state = QStringLiteral("today");
                } else if (s < from && e >= from && e <= to) {
                    text = v.EndTimeText;
                    state = QStringLiteral("today");
                } else if (s < from && e > to) {
                    state = QStringLiteral("today");
                }
                // So far "today" only means that the hour is covered; here it gets its final value
                // from the date. On the current day all covered hours keep "today", regardless of
                // the time.
                if (state == u"today" && day < k.Today)
                    state = QStringLiteral("prev");
                else if (state == u"today" && day > k.Today)
                    state = QStringLiteral("next");
            }
            // Built before the marker is removed from text and taken from v, so the tooltip keeps
            // the full times.
            const QString tip = Timeline_GetCellToolTip(row.taskname, day.month(), day.year(), day.day(),
                                                        day.dayOfWeek(), markText(state), state, v.StartTimeText,
                                                        v.EndTimeText, v.ModeName, profiles);
            QString cls = state;
            // The column before the current hour supplies the left line and the current one the
            // right line. In hour 0 there is no such column, so only the right line appears.
            if (isToday && (h == currentHour || h == currentHour - 1))
                cls += QStringLiteral(" now");
            if (twelve)
                text = removeAmPm(text);
            cells += QStringLiteral("<td class=\"") + cls + QStringLiteral("\" onmouseover=\"setInfo('") + tip +
                     QStringLiteral("')\">") + text + QStringLiteral("</td>");
        }
        // The three values of -1 leave out the counts, which would say little for a single day.
        const QString tip = Timeline_GetTaskToolTip(row, v.ModeName, profiles, -1, -1, -1);
        parts << QStringLiteral("<tr>") + taskCell(row, QString(), tip) + cells + QStringLiteral("</tr>");
        ++page.RowsBuilt;
    }
    closeTimeline(parts, page, in, legend);
    return page;
}

// ---------------------------------------------------------------------------
// Calendar of one task

namespace {

// Styles for the calendar of one task, which uses the table id "cal" instead of "timeline". It has
// no rows to highlight, so singleRowOutline isn't applied to it.
QString calendarStyles(const TimelineColors& t)
{
    // Used for width and height alike, which makes the day cells square.
    const QString px = QStringLiteral("70");
    QStringList r;
    r << QStringLiteral("#cal {border-collapse: collapse;table-layout: fixed;width: auto;border:0px;}");
    r << QStringLiteral("#cal {border-left: 1px solid ") + c(t.GridLineColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal th {text-transform:uppercase;font-weight:600;color: ") + c(t.HeaderForeColor) + u';' +
             QStringLiteral("background-color:") + c(t.HeaderBackColor) + u';' + QStringLiteral("border-right: 1px solid ") +
             c(t.GridLineColor) + u';' + QStringLiteral("border-bottom: 1px solid ") + c(t.GridLineColor) +
             QStringLiteral(";}");
    r << QStringLiteral("#cal th.week {background-color:") + c(t.WeekHeaderBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal th {padding-top:5px;padding-bottom:5px;font-size:12px;}");
    r << QStringLiteral("#cal th.task {padding:5px;}");
    r << QStringLiteral("#cal th.task {text-align:left;vertical-align:bottom;}");
    r << QStringLiteral("#cal th.taskinfo {text-align: left;vertical-align:bottom;}");
    r << QStringLiteral("#cal th.today {color: ") + c(t.TodayHeaderForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal th.weekend {color: ") + c(t.WeekendHeaderForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal th.today,th.weekend,th.normal,th.none {width:") + px + QStringLiteral("px;min-width:") + px +
             QStringLiteral("px;}");
    r << QStringLiteral("#cal td {font-size:12px;border:0;vertical-align:top;border-right: 1px solid ") +
             c(t.GridLineColor) + u';' + QStringLiteral("border-bottom: 1px solid ") + c(t.GridLineColor) +
             QStringLiteral(";}");
    r << QStringLiteral("#cal div.daynr, div.t1{width:100%;padding:0px;margin:0px;text-align:center;}");
    r << QStringLiteral("#cal div.daynr{font-size:14px;padding:5px 0px 0px 0px;color:") + c(t.CellForeColor) +
             QStringLiteral(";}");
    r << QStringLiteral("#cal div.today{font-weight:bold;}");
    r << QStringLiteral("#cal div.tc{display: table;width:100%;height:35px;}");
    r << QStringLiteral("#cal div.t1{display: table-cell;font-size:13px;vertical-align: middle;}");
    r << QStringLiteral("#cal td.today div.t1 {color: ") + c(t.TodayForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.prev div.t1 {color: ") + c(t.PrevForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.next div.t1 {color: ") + c(t.CalendarNextTimeForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.otherMonth div.daynr{color: ") + c(t.OtherMonthForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.today div.daynr{color: ") + c(t.TodayForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.today, #cal tbody td.prev, #cal tbody td.next, #cal tbody td.empty, #cal tbody td.none {") +
             QStringLiteral("padding:0;width: ") + px + QStringLiteral("px;height: ") + px +
             QStringLiteral("px; min-width: ") + px + QStringLiteral("px;max-width: ") + px + QStringLiteral("px;}");
    r << QStringLiteral("#cal td.today {background-color: ") + c(t.TodayBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.prev {background-color: ") + c(t.PrevBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.next {background-color: ") + c(t.NextBackColor) + QStringLiteral(";color: ") +
             c(t.NextForeColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.empty {background-color: ") + c(t.EmptyBackColor) + QStringLiteral(";}");
    r << QStringLiteral("#cal td.otherMonth {background-color: ") + c(t.OtherMonthBackColor) + QStringLiteral(";}");
    // Outlines the current day when its colour wouldn't show it, that is, when it has no start or
    // its start has passed. A day with a start still to come is recognisable by the colours of
    // td.today.
    r << QStringLiteral("#cal td.curday {outline: 1px solid ") + c(t.RowHoverColor) + QStringLiteral(";}");
    r << QStringLiteral("p.info {margin:0;padding:15px 0px 0px 15px;}");
    return r.join(QString());
}

// Filler for the days of the neighbouring months in the first and last row; it has no tooltip and
// is never tested for starts.
QString otherMonthCell(int nr)
{
    return QStringLiteral("<td class=\"otherMonth\"><div class=\"daynr\">") + QString::number(nr) +
           QStringLiteral("</div></td>");
}

} // namespace

// Unlike the timelines it shows a task whether or not it is activated, and reports a missing time
// setting as text. page.RowsBuilt isn't set here. The captions and task names handed back are
// plain text without escaping.
TimelinePage Calendar_FillData_HTML(int taskIndex, int month, int year, const TimelinePageInput& in,
                                    const QString& monthEntry, const QString& yearEntry)
{
    TimelinePage page;
    TimelineColors t;
    Timeline_GetColors(t, in.DarkMode);
    const Clock k = clockOf(in.Now);
    const int days = DaysInMonthOf(month, year);
    page.Caption = monthEntry.trimmed() + u' ' + yearEntry.trimmed();

    QStringList parts;
    parts << head(in, t, false);
    parts << calendarStyles(t) + QStringLiteral("</style>");
    parts << Timeline_InitJS(false);
    parts << bodyStart();

    // An index outside the grid shows the page of no task.
    const bool haveTask = taskIndex >= 0 && taskIndex < in.Rows->size();
    // Stays empty when a calendar is shown. Otherwise it holds the one message that takes the
    // place of the table.
    QString info;
    if (haveTask) {
        const TaskRow& row = in.Rows->at(taskIndex);
        page.TaskName = row.taskname;
        page.TaskLabel = u' ' + row.taskname + u' ';
        // The plain text and not profileHtml, because the tooltip here is a title attribute, which
        // can't show markup.
        const QString profiles = profileText(row);
        TaskStartValues v;
        const int mode = Calendar_GetTaskStartValues(row, month, year, v);
        // Only modes 0 to 4 get a table. The table is opened and closed within the other branch,
        // so the message never ends up inside an unfinished one.
        if (mode > 4 || mode < 0) {
            info = TL(6676, QStringLiteral("Dieser Task besitzt keine Zeiteinstellungen"));
        } else {
            QString th = QStringLiteral("<table id=\"cal\"><thead>") + QStringLiteral("<tr>");
            for (int w = 1; w <= 7; ++w)
                th += QStringLiteral("<th class=\"normal\">") + shortWeekday(w) + QStringLiteral("</th>");
            parts << th + QStringLiteral("</tr></thead><tbody>");

            // The columns are fixed from Monday to Sunday, so the weekday number is also the
            // column. The configured first day of the week only goes into the start check.
            int col = QDate(year, month, 1).dayOfWeek();
            const int prevDays = QDate(year, month, 1).addDays(-1).day();
            QString part = QStringLiteral("<tr>");
            // Fills the columns before the 1st with the end of the previous month. If the month
            // begins on a Thursday and the previous one has 30 days, col is 4 and i runs from 3 to
            // 1, giving 28, 29 and 30.
            for (int i = col - 1; i >= 1; --i)
                part += otherMonthCell(prevDays - i + 1);
            for (int d = 1; d <= days; ++d) {
                // The row changes before a day is written and not after a Sunday. A month that
                // ends on a Sunday therefore doesn't leave an empty row behind.
                if (col > 7) {
                    part += QStringLiteral("</tr><tr>");
                    parts << part;
                    part.clear();
                    col = 1;
                }
                const QDate date(year, month, d);
                const bool isToday = date == k.Today;
                const QString nr = (isToday ? QStringLiteral("<div class=\"daynr today\">")
                                            : QStringLiteral("<div class=\"daynr\">")) +
                                   QString::number(d) + QStringLiteral("</div>");
                QString cls, content, tip;
                if (Calendar_CheckStartToday(mode, d, month, year, v, days, in.FirstDayOfWeek, in.FirstWeekOfYear)) {
                    content = nr + QStringLiteral("<div class=\"tc\"><div class=\"t1\">") + v.StartTimeText;
                    if (!v.EndTimeText.isEmpty())
                        content += QStringLiteral("<br>") + v.EndTimeText;
                    content += QStringLiteral("</div></div>");
                    QString status;
                    if (date < k.Today) {
                        cls = QStringLiteral("prev");
                    } else if (date > k.Today) {
                        cls = QStringLiteral("next");
                    } else {
                        // Same decision as in startMark: a later start, or an interval that hasn't
                        // ended yet, is still "today". The second class is added only for a start
                        // that has passed, so that the current day remains visible by its outline.
                        const bool coming = secondsOfDay(row.StartTime) > k.Seconds ||
                                            (!v.EndTimeText.isEmpty() && k.Seconds < secondsOfDay(row.EndTime));
                        cls = coming ? QStringLiteral("today") : QStringLiteral("prev curday");
                    }
                    // Cuts "prev curday" down to "prev", the form markText understands.
                    status = markText(cls.section(u' ', 0, 0));
                    // The tooltip is plain text with line breaks. Nothing is escaped while it is
                    // put together, because the whole text is escaped once when the title
                    // attribute is written.
                    QStringList lines;
                    lines << status << QStringLiteral("------------------")
                          << TL(72, QStringLiteral("Task")) + QStringLiteral(": ") + row.taskname
                          << TL(1238, QStringLiteral("Startart")) + QStringLiteral(": ") + v.ModeName
                          << TL(6668, QStringLiteral("Datum:")) + u' ' + dateText(date);
                    QString start = TL(1239, QStringLiteral("Startzeit")) + QStringLiteral(": ") + v.StartTimeText;
                    if (!v.EndTimeText.isEmpty())
                        start += QStringLiteral(" - ") + v.EndTimeText;
                    lines << start;
                    if (profiles.isEmpty())
                        lines << TL(533, QStringLiteral("Profile")) + QStringLiteral(": -");
                    else if (profiles.startsWith(QLatin1String("1)")))
                        lines << TL(533, QStringLiteral("Profile")) + kCrLf + profiles;
                    else
                        lines << TL(1531, QStringLiteral("Profil")) + QStringLiteral(": ") + profiles;
                    tip = lines.join(kCrLf);
                } else {
                    // tip stays empty for a day without a start, and the title attribute is then
                    // left out.
                    content = nr;
                    cls = isToday ? QStringLiteral("empty curday") : QStringLiteral("empty");
                }
                part += QStringLiteral("<td class=\"") + cls + u'"';
                if (!tip.isEmpty())
                    part += QStringLiteral(" title=\"") + XmlEscape(tip) + u'"';
                part += u'>' + content + QStringLiteral("</td>");
                // After the last day col has to remain on that day's column, because the filler
                // below continues from it.
                if (d < days)
                    ++col;
            }
            // If the month ends on a Friday, col is 5 and columns 6 and 7 get the days 1 and 2 of
            // the next month. After a Sunday nothing is missing.
            if (col < 7) {
                int nextDay = 1;
                for (int i = col + 1; i <= 7; ++i)
                    part += otherMonthCell(nextDay++);
            }
            part += QStringLiteral("</tr>") + QStringLiteral("</tbody></table>");
            parts << part;
        }
    }
    // Without a valid selection the table branch was skipped, so a text is still needed. An empty
    // list takes precedence over the request to choose a task, since there would be nothing to
    // choose. The message about missing time settings is kept when a task was found.
    if (in.Rows->isEmpty() || !haveTask)
        info = in.Rows->isEmpty() ? TL(6700, QStringLiteral("Keine Tasks vorhanden"))
                                  : TL(6702, QStringLiteral("Bitte wählen Sie einen Task aus"));
    QString closing;
    if (!info.isEmpty())
        closing += QStringLiteral("<p class=\"info\">") + info + QStringLiteral("</p>");
    closing += QStringLiteral("</body></html>");
    parts << closing;
    page.Html = parts.join(kCrLf);
    return page;
}
