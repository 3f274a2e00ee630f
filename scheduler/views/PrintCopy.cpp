#include "scheduler/views/PrintCopy.h"
#include "settings/TextFormat.h"
#include "settings/Translate.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kBar = QStringLiteral("&nbsp;&nbsp;|&nbsp;&nbsp;");

void replaceAll(QString& text, const QString& before, const QString& after)
{
    text.replace(before, after, Qt::CaseInsensitive);
}

void removeAll(QString& text, const QString& piece) { replaceAll(text, piece, QString()); }

void removePatterns(QString& text, const QStringList& patterns)
{
    for (const QString& p : patterns) {
        const QRegularExpression re(p, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::MultilineOption);
        text.remove(re);
    }
}

// The timelines' removals; the month keeps its empty columns' patterns, the
// week and the day remove their cell boxes in their place.
QStringList timelinePatterns(bool month)
{
    QStringList p = {QStringLiteral(R"(html {scrollbar-[\s\S]*?;})"),
                     QStringLiteral(R"( title="[\s\S]*?")"),
                     QStringLiteral(R"(ondblclick="[\s\S]*?;")"),
                     QStringLiteral(R"(onmouseout="[\s\S]*?")"),
                     QStringLiteral(R"(onmouseleave="[\s\S]*?")"),
                     QStringLiteral(R"(<script[\s\S]*?</script>)"),
                     QStringLiteral(R"(<div id="legendcontainer"[\s\S]*?</div>)"),
                     QStringLiteral(R"(<div id="detailcontent"[\s\S]*?</div>)"),
                     QStringLiteral(R"(onmouseover="[^"]*")")};
    if (month)
        p << QStringLiteral(R"(<th class="none"[\s\S]*?</th>)") << QStringLiteral(R"(<td class="none"[\s\S]*?</td>)");
    else
        p << QStringLiteral(R"(<div class="ttt"[\s\S]*?</div>)");
    p << QStringLiteral(R"(<div id="rightpane"[\s\S]*?</div>)") << QStringLiteral(R"(<div id="main"[\s\S]*?>)")
      << QStringLiteral(R"(<div id="leftpane"[\s\S]*?>)") << QStringLiteral(R"(<div class="ttt"\s*>[\s]*?</div>)")
      << QStringLiteral(R"(div.main[^{]*?\{[\s\S]*?\})") << QStringLiteral(R"(div.leftpane[^{]*?\{[\s\S]*?\})")
      << QStringLiteral(R"(div.rightpane[^{]*?\{[\s\S]*?\})") << QStringLiteral(R"(#legende[^{]*?\{[\s\S]*?\})")
      << QStringLiteral(R"(#legendcontainer[^{]*?\{[\s\S]*?\})") << QStringLiteral(R"(#infotitle[^{]*?\{[\s\S]*?\})")
      << QStringLiteral(R"(#detailcontent[^{]*?\{[\s\S]*?\})") << QStringLiteral(R"(table.taskinfo[^{]*?\{[\s\S]*?\})")
      << QStringLiteral(R"(table.startcount[^{]*?\{[\s\S]*?\})")
      << QStringLiteral(R"(#timeline[^{]*?hover[^{]*?\{[\s\S]*?\})");
    return p;
}

const QString kPrintBodyRule = QStringLiteral(
    "html,body{height:auto;background-color:white;color:black;border:0px !important;padding:0px !important;}");

QString mediaPrintTimeline()
{
    return QStringLiteral("@media print {") + kPrintBodyRule
           + QStringLiteral("* { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; }"
                            "tr {page-break-inside: avoid;}thead {display: table-header-group;}}");
}

// A label's plain text (a task name among them) as text of the title.
QString caption(const PrintCopyState& s, int id, bool trimmed = true)
{
    const QString c = s.Captions.value(id);
    return XmlEscape(trimmed ? c.trimmed() : c);
}

void addAutoPrint(QString& text, const PrintCopyState& s)
{
    if (s.AutoPrint)
        replaceAll(text, QStringLiteral("</body>"), GetAutoPrintScript() + QStringLiteral("</body>"));
}

void addStyle(QString& text, const QString& style) { replaceAll(text, QStringLiteral("</head>"), style + QStringLiteral("</head>")); }

void addCharset(QString& text)
{
    replaceAll(text, QStringLiteral("<head>"), QStringLiteral("<head><meta charset='utf-8'>"));
}

void timeline(QString& text, bool month, const QString& grid, const PrintCopyState& s)
{
    replaceAll(text, QStringLiteral("cursor: pointer"), QStringLiteral("cursor: default"));
    replaceAll(text, QStringLiteral("cursor: help"), QStringLiteral("cursor: default"));
    removeAll(text, QStringLiteral("onmouseenter=\"checkTooltip(this)\""));
    removeAll(text, QStringLiteral("onmouseover=\"setInfo('')\""));
    removePatterns(text, timelinePatterns(month));
    addAutoPrint(text, s);
    replaceAll(text, QStringLiteral("</table></div></div>"), QStringLiteral("</table>"));
    addStyle(text, QStringLiteral("<style>body{padding-left:10px;}#timeline {border-top: 1px solid ") + grid
                       + QStringLiteral("!important;}#timeline {border-left: 1px solid ") + grid
                       + QStringLiteral("!important;}") + mediaPrintTimeline() + QStringLiteral("</style>"));
    addCharset(text);
    const QString title = QStringLiteral("<p>&nbsp;Dorader Scheduler") + kBar
                          + TL(6698, QStringLiteral("Starttermine")) + QStringLiteral(": ") + caption(s, 101) + kBar
                          + caption(s, 102) + QStringLiteral("</p>");
    replaceAll(text, QStringLiteral("<table id=\"timeline\""), title + QStringLiteral("<table id=\"timeline\""));
    if (month) {
        replaceAll(text, QStringLiteral("<body class='show-nr' "), QStringLiteral("<body "));
        replaceAll(text, QStringLiteral("<body class='show-days' "), QStringLiteral("<body "));
        if (s.ShowDays)
            replaceAll(text, QStringLiteral("<body "), QStringLiteral("<body class='show-days' "));
        else if (s.ShowNumbers)
            replaceAll(text, QStringLiteral("<body "), QStringLiteral("<body class='show-nr' "));
    }
}

void calendar(QString& text, const QString& grid, const PrintCopyState& s)
{
    removePatterns(text, {QStringLiteral(R"( title="[\s\S]*?")"), QStringLiteral(R"(<script[\s\S]*?</script>)"),
                          QStringLiteral(R"(html {scrollbar-[\s\S]*?;})")});
    addAutoPrint(text, s);
    addStyle(text, QStringLiteral("<style>body{padding-left:10px;}#cal {border-top: 1px solid ") + grid
                       + QStringLiteral(";}") + mediaPrintTimeline() + QStringLiteral("</style>"));
    addCharset(text);
    const QString title =
        QStringLiteral("<p>&nbsp;") + caption(s, 50, false) + QStringLiteral(" - ") + caption(s, 60, false) + QStringLiteral("</p>");
    replaceAll(text, QStringLiteral("<table id=\"cal\""), title + QStringLiteral("<table id=\"cal\""));
}

void runReport(QString& text, const QString& grid, const PrintCopyState& s)
{
    removePatterns(text, {QStringLiteral(R"( title="[\s\S]*?")"), QStringLiteral(R"(ondblclick="[\s\S]*?;")"),
                          QStringLiteral(R"(<script[\s\S]*?</script>)"),
                          QStringLiteral(R"(<div id="header-container"[\s\S]*?</div>)"),
                          QStringLiteral(R"(#header-container {[\s\S]*?;})"),
                          QStringLiteral(R"(#data-container {[\s\S]*?;})"), QStringLiteral(R"(#tempHeaderRow[\s\S]*?;})"),
                          QStringLiteral(R"(#header th.c10[\s\S]*?;})"), QStringLiteral(R"(#header {[\s\S]*?;})"),
                          QStringLiteral(R"(html {scrollbar-[\s\S]*?;})"),
                          QStringLiteral(R"(<tr id="tempHeaderRow"[\s\S]*?</tr>)")});
    addAutoPrint(text, s);
    replaceAll(text, QStringLiteral("<body scroll='no'"), QStringLiteral("<body scroll='auto'"));
    removeAll(text, QStringLiteral(",#header th"));
    removeAll(text, QStringLiteral("<div id=\"data-container\">"));
    replaceAll(text, QStringLiteral("</table></div>"), QStringLiteral("</table>"));
    addStyle(text,
             QStringLiteral("<style>html,body{overflow: visible;height: auto !important;}"
                            "body{padding-left:10px;overflow: visible;}#report {width:auto;}"
                            "#report {border-top: 1px solid ")
                 + grid + QStringLiteral("!important;}#report {border-left: 1px solid ") + grid
                 + QStringLiteral("!important;}#report th.c10, #report td.c10 {display: none !important;}"
                                  "#report th, #report td {width:auto !important;max-width: none !important;}"
                                  "#report thead {display: table-header-group !important;}p.title {line-height:25px;}"
                                  "@media print {")
                 + kPrintBodyRule
                 + QStringLiteral("* { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important;}"
                                  "tr {page-break-inside: avoid;}"
                                  "#report tbody tr th {color: black;background-color: #cccccc;}"
                                  "#report tbody tr td {color: black;background-color: white;}"
                                  "#report tbody tr.bg td {background-color: #f5f5f5;}}</style>"));
    addCharset(text);
    const QString title = QStringLiteral("<p class=\"title\">Dorader Scheduler") + kBar
                          + CapitalizeFirstLetter(TL(6719, QStringLiteral("Task-Lauf-Bericht"))) + QStringLiteral(": ")
                          + caption(s, 50) + QStringLiteral("<br>") + caption(s, 700) + kBar
                          + CapitalizeFirstLetter(TL(6718, QStringLiteral("Task-Läufe"))) + QStringLiteral(": ")
                          + caption(s, 710) + kBar + TL(6776, QStringLiteral("Fehler")) + QStringLiteral(": ")
                          + caption(s, 720) + QStringLiteral("</p>");
    replaceAll(text, QStringLiteral("<table id=\"report\""), title + QStringLiteral("<table id=\"report\""));
}

void stateReport(QString& text, const QString& lines, const PrintCopyState& s)
{
    removePatterns(text, {QStringLiteral(R"(ondblclick="[\s\S]*?;")"), QStringLiteral(R"(<script[\s\S]*?</script>)"),
                          QStringLiteral(R"(onmouseout="[\s\S]*?")"), QStringLiteral(R"(onmouseover="[\s\S]*?")"),
                          QStringLiteral(R"(html {scrollbar-[\s\S]*?;})"),
                          QStringLiteral(R"(#report tbody tr {outline[\s\S]*?;})"),
                          QStringLiteral(R"(#report tbody tr.hover-active {outline[\s\S]*?;})"),
                          QStringLiteral(R"(#report td.task:hover{[\s\S]*?;})")});
    removeAll(text, QStringLiteral("#report tbody tr td.info:hover ~ td, tbody tr td.info:hover {}"));
    addAutoPrint(text, s);
    addStyle(text, QStringLiteral("<style>body{padding-left:10px;}#report {border-top: 1px solid ") + lines
                       + QStringLiteral("!important;}#report {border-left: 1px solid ") + lines
                       + QStringLiteral("!important;}@media print {") + kPrintBodyRule
                       + QStringLiteral("* { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important;}"
                                        "tr {page-break-inside: avoid;}thead {display: table-header-group;}"
                                        "#report tbody tr th {color: black;background-color: #cccccc;}"
                                        "#report tbody tr td {color: black;background-color: white;}"
                                        "#report tbody td.bg {background-color:#f5f5f5;}}</style>"));
    addCharset(text);
    const QString title = QStringLiteral("<p>Dorader Scheduler - ")
                          + CapitalizeFirstLetter(TL(6775, QStringLiteral("Task-Statusübersicht"))) + QStringLiteral("</p>");
    replaceAll(text, QStringLiteral("<table id=\"report\""), title + QStringLiteral("<table id=\"report\""));
}

} // namespace

QString MarkOfTheWebComment() { return QStringLiteral("<!-- saved from url=(0016)http://localhost -->"); }

QString GetAutoPrintScript()
{
    return QStringLiteral("<script type='text/javascript'>window.addEventListener('DOMContentLoaded', function() "
                          "{requestAnimationFrame(function() {requestAnimationFrame(function() {setTimeout(function() "
                          "{window.print();}, 1000);});});});</script>");
}

QString LightPageColors(const QString& page)
{
    TimelineColors dark, light;
    Timeline_GetColors(dark, true);
    Timeline_GetColors(light, false);
    // The roles in the order of their importance on paper: the page's own
    // background and text first.
    static constexpr quint32 TimelineColors::*roles[] = {
        &TimelineColors::PageBackColor,       &TimelineColors::PageForeColor,
        &TimelineColors::GridLineColor,       &TimelineColors::HeaderBackColor,
        &TimelineColors::PmHeaderBackColor,   &TimelineColors::WeekHeaderBackColor,
        &TimelineColors::HeaderForeColor,     &TimelineColors::WeekendHeaderForeColor,
        &TimelineColors::EmptyBackColor,      &TimelineColors::WeekBackColor,
        &TimelineColors::AltRowBackColor,     &TimelineColors::SundayLineColor,
        &TimelineColors::MonthNowLineColor,   &TimelineColors::DayNowLineColor,
        &TimelineColors::AmHeaderLineColor,   &TimelineColors::ReportLineColor,
        &TimelineColors::CellForeColor,       &TimelineColors::PrevBackColor,
        &TimelineColors::PrevForeColor,       &TimelineColors::NextBackColor,
        &TimelineColors::NextForeColor,       &TimelineColors::CalendarNextTimeForeColor,
        &TimelineColors::OtherMonthForeColor, &TimelineColors::OtherMonthBackColor,
        &TimelineColors::TaskBackColor,       &TimelineColors::RowHoverColor,
        &TimelineColors::CellHoverColor,      &TimelineColors::TodayHeaderForeColor,
        &TimelineColors::TodayBackColor,      &TimelineColors::TodayForeColor,
    };
    static_assert(sizeof(roles) / sizeof(roles[0]) == sizeof(TimelineColors) / sizeof(quint32));
    QHash<QString, QString> map;
    for (const auto role : roles)
        if (!map.contains(ColorToHtml(dark.*role)))
            map.insert(ColorToHtml(dark.*role), ColorToHtml(light.*role));
    // One pass, so that a colour replaced is not replaced again.
    static const QRegularExpression colour(QStringLiteral("#[0-9A-Fa-f]{6}\\b"));
    QString out;
    out.reserve(page.size());
    qsizetype last = 0;
    for (auto it = colour.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(page).mid(last, m.capturedStart() - last);
        out += map.value(m.captured().toUpper(), m.captured());
        last = m.capturedEnd();
    }
    out += QStringView(page).mid(last);
    return out;
}

QString BuildPrintCopy(PrintCopyKind kind, const QString& page, const TimelineColors& colors,
                       const PrintCopyState& state)
{
    QString text = page;
    const QString grid = ColorToHtml(colors.GridLineColor);
    switch (kind) {
    case PrintCopyKind::TimelineMonth: timeline(text, true, grid, state); break;
    case PrintCopyKind::TimelineWeek:
    case PrintCopyKind::TimelineDay: timeline(text, false, grid, state); break;
    case PrintCopyKind::Calendar: calendar(text, grid, state); break;
    case PrintCopyKind::TaskRunReport: runReport(text, grid, state); break;
    case PrintCopyKind::TaskStatus: stateReport(text, ColorToHtml(colors.ReportLineColor), state); break;
    }
    return MarkOfTheWebComment() + QStringLiteral("\r\n") + text;
}
