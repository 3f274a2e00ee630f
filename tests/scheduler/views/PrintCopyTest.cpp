// The print copies made from small pages in the forms the page builders
// write: what goes, what comes, and the toolbar's part.
#include "scheduler/views/PrintCopy.h"

#include <gtest/gtest.h>

namespace {

// The light theme's colours. The copies take their border colours from them, for instance the
// `#DADDED` expected around the table below.
TimelineColors lightColors()
{
    TimelineColors c;
    Timeline_GetColors(c, false);
    return c;
}

// A small month page with a sample of what a copy must lose: scripts, scroll bar and pane styles,
// hover outlines, handlers, tooltips, unused day columns, cell boxes and the legend. Its body
// class is `show-nr` on purpose, to show that the copy takes the class from the toolbar state and
// not from the page.
const QString kMonthPage = QStringLiteral(
    "<!DOCTYPE html><html><head><script>document.onkeydown = function() { return false; };</script><style>"
    "html {scrollbar-face-color: #4D4D4D;scrollbar-width: thin;}body {cursor: default;}\r\n"
    "div.main {display: flex;}div.leftpane {flex: 0 1 auto;}div.rightpane {margin-left: -1px;}\r\n"
    "#legende td{padding-bottom:10px;}#timeline tbody tr:hover td {outline: 1px solid #333333;}td.n {Cursor: Pointer;}"
    "</style>\r\n<script>function setInfo(txt) {}</script>\r\n"
    "</head><body class='show-nr' oncontextmenu='return false;'>\r\n"
    "<div id=\"main\" class=\"main\">\r\n<div id=\"leftpane\" class=\"leftpane\"><table id=\"timeline\"><tr>"
    "<th title=\"Mo\">1</th><th class=\"none\">31</th></tr><tr>"
    "<td class=\"task\" ondblclick=\"window.location.href='dorader:edit-task?id=7';\" onmouseover=\"setInfo('x')\" "
    "onmouseout=\"setInfo('')\">T&amp;1</td><td class=\"none\"><div class=\"ttt\"></div></td>"
    "<td onmouseenter=\"checkTooltip(this)\"><div class=\"ttt\"> </div></td></tr></table></div>"
    "<div id=\"rightpane\" class=\"rightpane\"><div id=\"detailcontent\" onmouseover=\"setInfo('')\"></div>"
    "<div id=\"legendcontainer\"><p>L</p></div></div></div></body></html>");

} // namespace

TEST(PrintCopy, MonthTimelineKeepsOnlyTheTableAndFollowsTheToolbar)
{
    PrintCopyState s;
    // Captions are looked up by the id of their label. The surplus spaces here have to disappear
    // from the title line of the timeline copy.
    s.Captions = {{101, QStringLiteral("  Mai 2026 ")}, {102, QStringLiteral(" 3 Tasks")}};
    // The number in brackets is the length of the address that follows, 16 characters, and would
    // have to change along with it.
    const QString head = QStringLiteral("<!-- saved from url=(0016)http://localhost -->\r\n");
    const QString copy = BuildPrintCopy(PrintCopyKind::TimelineMonth, kMonthPage, lightColors(), s);
    // Compared as a whole, down to leftover whitespace. Removed attributes leave the space that
    // stood before them, hence three spaces in the name cell after its three handlers, and removed
    // blocks leave their line breaks. The pointer rule is rewritten rather than dropped, and it is
    // found although the page writes it with capitals. Both `none` cells vanish, so head and row
    // keep the same number of columns. The body has no class because neither toolbar flag is set.
    const QString expected = head + QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>body {cursor: default;}\r\n\r\n"
        "td.n {cursor: default;}</style>\r\n\r\n"
        "<style>body{padding-left:10px;}#timeline {border-top: 1px solid #DADDED!important;}"
        "#timeline {border-left: 1px solid #DADDED!important;}@media print {html,body{height:auto;"
        "background-color:white;color:black;border:0px !important;padding:0px !important;}* { "
        "-webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; }"
        "tr {page-break-inside: avoid;}thead {display: table-header-group;}}</style></head>"
        "<body oncontextmenu='return false;'>\r\n\r\n"
        "<p>&nbsp;Dorader Scheduler&nbsp;&nbsp;|&nbsp;&nbsp;Starttermine: Mai 2026&nbsp;&nbsp;|&nbsp;&nbsp;3 Tasks</p>"
        "<table id=\"timeline\"><tr><th>1</th></tr><tr><td class=\"task\"   >T&amp;1</td>"
        "<td ></td></tr></table></body></html>");
    EXPECT_EQ(copy, expected);

    // The body's class is the toolbar's at the moment of printing, 30 before 31.
    s.ShowDays = true;
    s.ShowNumbers = true;
    EXPECT_TRUE(BuildPrintCopy(PrintCopyKind::TimelineMonth, kMonthPage, lightColors(), s)
                    .contains(QStringLiteral("<body class='show-days' oncontextmenu")));
    s.ShowDays = false;
    EXPECT_TRUE(BuildPrintCopy(PrintCopyKind::TimelineMonth, kMonthPage, lightColors(), s)
                    .contains(QStringLiteral("<body class='show-nr' oncontextmenu")));
}

TEST(PrintCopy, AutoPrintScriptComesAfterThePageScriptsWentAway)
{
    // The sample page brings two scripts of its own. Exactly one may remain, the print script
    // directly before the end of the body. Were it inserted before the scripts are stripped, it
    // would be lost with them. The month page serves for every kind here, since the scripts are
    // all that matters.
    PrintCopyState s;
    s.AutoPrint = true;
    for (PrintCopyKind kind : {PrintCopyKind::TimelineMonth, PrintCopyKind::TimelineWeek, PrintCopyKind::Calendar,
                               PrintCopyKind::TaskRunReport, PrintCopyKind::TaskStatus}) {
        const QString copy = BuildPrintCopy(kind, kMonthPage, lightColors(), s);
        EXPECT_EQ(copy.count(QStringLiteral("<script")), 1) << int(kind);
        EXPECT_TRUE(copy.contains(GetAutoPrintScript() + QStringLiteral("</body>"))) << int(kind);
    }
}

TEST(PrintCopy, WeekAndDayRemoveTheirCellBoxes)
{
    // Here the cell box holds visible text and a tooltip. The copy drops the box with its text but
    // keeps the cell, so the columns stay in place, and the task name loses nothing but its
    // tooltip.
    const QString page = QStringLiteral(
        "<html><head><style>div.main {x}</style></head><body ><div id=\"main\" class=\"main\"><div id=\"leftpane\">"
        "<table id=\"timeline\"><tr><td class=\"task\" title=\"a\">A</td><td><div class=\"ttt\" title=\"09:00\">"
        "09:00</div></td></tr></table></div><div id=\"rightpane\"></div></div></body></html>");
    PrintCopyState s;
    s.Captions = {{101, QStringLiteral("KW 3")}, {102, QStringLiteral("x")}};
    for (PrintCopyKind kind : {PrintCopyKind::TimelineWeek, PrintCopyKind::TimelineDay}) {
        const QString copy = BuildPrintCopy(kind, page, lightColors(), s);
        // The title is followed directly by the table, which shows that the wrappers of both panes
        // are gone along with their style rule.
        EXPECT_TRUE(copy.contains(QStringLiteral("Starttermine: KW 3&nbsp;&nbsp;|&nbsp;&nbsp;x</p><table id=\"timeline\">"
                                                 "<tr><td class=\"task\">A</td><td></td></tr></table></body>")))
            << copy.toStdString();
        EXPECT_FALSE(copy.contains(QStringLiteral("div.main")));
    }
}

TEST(PrintCopy, CalendarRunReportAndStateReport)
{
    const TimelineColors colors = lightColors();
    PrintCopyState s;
    // One set of captions serves three kinds of copy: 50 and 60 are the month and the task of the
    // calendar, while the run report uses 50 again together with 700 for the period, 710 for the
    // runs and 720 for the errors.
    s.Captions = {{50, QStringLiteral(" Mai 2026")}, {60, QStringLiteral("Backup ")}, {700, QStringLiteral(" 1.5.-31.5. ")},
                  {710, QStringLiteral("12")}, {720, QStringLiteral("2")}};

    const QString calendar = QStringLiteral(
        "<html><head><style>html {scrollbar-face-color: #4D4D4D;}td {x}</style><script>var a;</script></head>"
        "<body><table id=\"cal\"><tr><td title=\"Mo\">1</td></tr></table></body></html>");
    // The calendar title keeps the captions' outer spaces, as in `Backup ` before the closing tag,
    // whereas the run report below trims the same month text.
    EXPECT_EQ(BuildPrintCopy(PrintCopyKind::Calendar, calendar, colors, s),
              QStringLiteral("<!-- saved from url=(0016)http://localhost -->\r\n<html><head><meta charset='utf-8'>"
                             "<style>td {x}</style><style>body{padding-left:10px;}#cal {border-top: 1px solid #DADDED;}"
                             "@media print {html,body{height:auto;background-color:white;color:black;border:0px "
                             "!important;padding:0px !important;}* { -webkit-print-color-adjust: exact !important; "
                             "print-color-adjust: exact !important; }tr {page-break-inside: avoid;}thead {display: "
                             "table-header-group;}}</style></head><body><p>&nbsp; Mai 2026 - Backup </p>"
                             "<table id=\"cal\"><tr><td>1</td></tr></table></body></html>"));

    // The run report page scrolls its data beneath a separate fixed header table, an arrangement
    // that paper has no use for. The samples include a style rule shared by both tables, of which
    // the `#report th` half has to survive when the header's half goes.
    const QString run = QStringLiteral(
        "<html><head><style>#header-container {position: fixed;}#data-container {overflow: auto;}"
        "#tempHeaderRow {visibility: collapse;}#header th.c10 {width: 0;}#header {width: 100%;}"
        "#report th,#header th {padding: 2px;}</style></head><body scroll='no'>"
        "<div id=\"header-container\"><table id=\"header\"><tr><th>S</th></tr></table></div>"
        "<div id=\"data-container\"><table id=\"report\"><tr id=\"tempHeaderRow\"><th>S</th></tr>"
        "<tr ondblclick=\"window.location.href='dorader://7|460000000000000';\" title=\"t\"><td>1</td></tr>"
        "</table></div></body></html>");
    const QString runCopy = BuildPrintCopy(PrintCopyKind::TaskRunReport, run, colors, s);
    EXPECT_TRUE(runCopy.contains(QStringLiteral(
        "<style>#report th {padding: 2px;}</style><style>html,body{overflow: visible;height: auto !important;}")))
        << runCopy.toStdString();
    // The body may scroll again, the fixed header and the collapsed helper row are gone, and the
    // data row has lost its link and its tooltip.
    EXPECT_TRUE(runCopy.contains(QStringLiteral(
        "</style></head><body scroll='auto'><p class=\"title\">Dorader Scheduler&nbsp;&nbsp;|&nbsp;&nbsp;"
        "Task-Lauf-Bericht: Mai 2026<br>1.5.-31.5.&nbsp;&nbsp;|&nbsp;&nbsp;Task-Läufe: 12&nbsp;&nbsp;|&nbsp;&nbsp;Fehler: 2</p>"
        "<table id=\"report\"><tr ><td>1</td></tr></table></body></html>")))
        << runCopy.toStdString();
    EXPECT_TRUE(runCopy.contains(QStringLiteral("#report tbody tr.bg td {background-color: #f5f5f5;}}</style>")));

    // The state report's rules for hovering and for the pointer are mixed with an ordinary one,
    // `th {y}`, which must be the one left over.
    const QString state = QStringLiteral(
        "<html><head><style>#report tbody tr {outline: none;}#report tbody tr.hover-active {outline: 1px solid red;}"
        "#report td.task:hover{cursor: pointer;}#report tbody tr td.info:hover ~ td, tbody tr td.info:hover {}"
        "th {y}</style><script>x</script></head><body><table id=\"report\"><tr><th title=\"h\">H</th></tr>"
        "<tr onmouseover=\"a()\" onmouseout=\"b()\"><td class=\"task\" ondblclick=\"window.location.href="
        "'dorader:edit-task?id=7';\">T</td></tr></table></body></html>");
    // This title is a fixed text and uses none of the captions in `s`.
    const QString stateCopy = BuildPrintCopy(PrintCopyKind::TaskStatus, state, colors, s);
    EXPECT_TRUE(stateCopy.contains(QStringLiteral(
        "<head><meta charset='utf-8'><style>th {y}</style><style>body{padding-left:10px;}#report {border-top: 1px "
        "solid #BBBBBB!important;}")))
        << stateCopy.toStdString();
    // Unlike in the timeline and calendar copies, the tooltip of the column head stays. The row
    // keeps two spaces from its two removed handlers.
    EXPECT_TRUE(stateCopy.contains(QStringLiteral(
        "<body><p>Dorader Scheduler - Task-Statusübersicht</p><table id=\"report\"><tr><th title=\"h\">H</th></tr>"
        "<tr  ><td class=\"task\" >T</td></tr></table></body></html>")))
        << stateCopy.toStdString();
}

// The captions are the labels' plain texts (a task name among them): in the
// copy's title they are text, never markup.
TEST(PrintCopy, CaptionsAreEscapedInTheTitle)
{
    // Contains the five characters that markup reserves, so a title that skipped any one of them
    // would not match the escaped form.
    const QString hostile = QStringLiteral("<img src=x onerror=alert(1)> & \"'");
    const QString escaped = QStringLiteral("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;&apos;");
    PrintCopyState s;
    // The same text goes under each label id the copies above read, so the check does not depend
    // on which of them a kind uses.
    for (int id : {101, 102, 50, 60, 700, 710, 720})
        s.Captions.insert(id, hostile);
    // Pairs each kind with the id of the table its page contains. The state report is left out
    // because its title takes no caption.
    const struct {
        PrintCopyKind kind;
        const char* table;
    } kinds[] = {{PrintCopyKind::TimelineMonth, "timeline"}, {PrintCopyKind::TimelineDay, "timeline"},
                 {PrintCopyKind::Calendar, "cal"}, {PrintCopyKind::TaskRunReport, "report"}};
    for (const auto& k : kinds) {
        const QString page = QStringLiteral("<html><head></head><body><table id=\"%1\"></table></body></html>")
                                 .arg(QLatin1String(k.table));
        const QString copy = BuildPrintCopy(k.kind, page, lightColors(), s);
        EXPECT_TRUE(copy.contains(escaped)) << copy.toStdString();
        // The minimal page has no image of its own, so an `<img` in the copy could come from a
        // caption alone.
        EXPECT_FALSE(copy.contains(QStringLiteral("<img"))) << copy.toStdString();
    }
}
