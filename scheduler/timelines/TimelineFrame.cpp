/*
 * Produces the text blocks from which an HTML timeline page is put together. Timeline_GetColors
 * fills a colour set, which then goes to Timeline_InitHTML and Timeline_GetLegendCSS so that page,
 * panes and legend match. Timeline_InitHTML leaves its style element open: the legend CSS and a
 * page's own rules go there, and the caller closes it before adding the script block of
 * Timeline_InitJS. The script's setInfo works on elements with the ids rightpane, detailcontent
 * and legendcontainer, which the page has to supply. The escape functions prepare text for calls
 * to it from attributes.
 */
#include "scheduler/timelines/TimelineFrame.h"

#include "settings/TextFormat.h"
#include "settings/ProgramOptions.h"

namespace {

// #RRGGBB as written in the tables, turned into the 0x00BBGGRR layout.
constexpr quint32 rgb(quint32 v)
{
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

QString c(quint32 colour) { return ColorToHtml(colour); }

} // namespace

// Both branches set every field, so a set can be refilled after a theme change without leftovers.
// A new field needs a value in both, or it keeps what it held before.
void Timeline_GetColors(TimelineColors& t, bool dark)
{
    // The dark-mode colours of the program: background #242424, text and
    // header text #FFFFFF, lines and panes #363636.
    const quint32 darkBack = rgb(0x242424), darkText = rgb(0xFFFFFF), darkLines = rgb(0x363636);
    if (dark) {
        t.GridLineColor = darkLines;
        t.PageBackColor = darkBack;
        t.PageForeColor = darkText;
        t.HeaderBackColor = darkLines;
        t.PmHeaderBackColor = rgb(0x3D3D3D);
        t.WeekHeaderBackColor = rgb(0x454545);
        t.HeaderForeColor = darkText;
        t.WeekendHeaderForeColor = rgb(0xBBBBBB);
        t.EmptyBackColor = darkBack;
        t.WeekBackColor = darkBack;
        t.AltRowBackColor = rgb(0x282828);
        t.SundayLineColor = rgb(0x4C4C4C);
        t.MonthNowLineColor = rgb(0xF5E65B);
        t.DayNowLineColor = rgb(0xF5E65B);
        // HeaderBackColor is darkLines in this theme, so a line of that colour would not show on
        // it; the page background does.
        t.AmHeaderLineColor = darkBack;
        t.ReportLineColor = rgb(0x6C6C6C);
        t.CellForeColor = rgb(0xFFFFFF);
        // Past starts stand out from days without a start, in a muted blue
        // that is not the grey of the coming ones either.
        t.PrevBackColor = rgb(0x40466A);
        t.PrevForeColor = rgb(0xBBBBBB);
        t.NextBackColor = rgb(0x555555);
        t.NextForeColor = darkText;
        t.CalendarNextTimeForeColor = rgb(0xFFFFFF);
        t.OtherMonthForeColor = rgb(0xBBBBBB);
        t.OtherMonthBackColor = rgb(0x272727);
        t.TaskBackColor = darkBack;
        t.RowHoverColor = rgb(0xCCCCCC);
        t.CellHoverColor = rgb(0xDDDDDD);
        t.TodayHeaderForeColor = rgb(0xF5E65B);
        t.TodayBackColor = rgb(0x5349B3);
        t.TodayForeColor = rgb(0xFFFFFF);
    } else {
        t.GridLineColor = rgb(0xDADDED);
        t.PageBackColor = rgb(0xFFFFFF);
        t.PageForeColor = rgb(0x000000);
        t.HeaderBackColor = rgb(0xDADDED);
        t.PmHeaderBackColor = rgb(0xD1D4E6);
        t.WeekHeaderBackColor = rgb(0xCACFE6);
        t.HeaderForeColor = rgb(0x000000);
        t.WeekendHeaderForeColor = rgb(0x666666);
        t.EmptyBackColor = rgb(0xFDFDFD);
        t.WeekBackColor = rgb(0xFEFEFE);
        t.AltRowBackColor = rgb(0xF8F8F8);
        t.SundayLineColor = rgb(0x999999);
        t.MonthNowLineColor = rgb(0x666666);
        t.DayNowLineColor = rgb(0x666666);
        t.AmHeaderLineColor = rgb(0xC8CADB);
        t.ReportLineColor = rgb(0xBBBBBB);
        t.CellForeColor = rgb(0x000000);
        t.PrevBackColor = rgb(0xE9EAF7);
        t.PrevForeColor = rgb(0x777777);
        t.NextBackColor = rgb(0x7A82B3);
        t.NextForeColor = rgb(0xFFFFFF);
        t.CalendarNextTimeForeColor = rgb(0xFFFFFF);
        t.OtherMonthForeColor = rgb(0x999999);
        t.OtherMonthBackColor = rgb(0xF9F9F9);
        t.TaskBackColor = rgb(0xFAFAFA);
        t.RowHoverColor = rgb(0x333333);
        t.CellHoverColor = rgb(0x333333);
        t.TodayHeaderForeColor = rgb(0xFFFFFF);
        t.TodayBackColor = rgb(0x4C5485);
        t.TodayForeColor = rgb(0xFFFFFF);
    }
}

// Text already built keeps its old colours, so a theme change needs a new call and new pages.
void Timeline_GetColors(TimelineColors& colors) { Timeline_GetColors(colors, Options().ThemeDarkMode); }

// Overwrites html rather than appending, so it has to come first. dark selects only the scroll bar
// rules while the other colours come from t; both must belong to the same theme.
void Timeline_InitHTML(QString& html, const TimelineColors& t, bool panes, bool dark, bool monthShown)
{
    html = QStringLiteral("<!DOCTYPE html><html><head><meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    // Returning false cancels the browser's own action for a key press. A later assignment to
    // document.onkeydown would replace this handler.
    html += QStringLiteral("<script>document.onkeydown = function() { return false; };</script>");
    html += QStringLiteral("<style>");
    // The scrollbar-...-color properties are read by the Internet Explorer engine, color-scheme
    // and scrollbar-width by newer ones. The light theme keeps the default scroll bars.
    if (dark) {
        html += QStringLiteral("html {"
                               "scrollbar-face-color: #4D4D4D;"
                               "scrollbar-shadow-color: #171717;"
                               "scrollbar-track-color: #171717;"
                               "scrollbar-arrow-color: #aaaaaa;"
                               "scrollbar-highlight-color: #4D4D4D;"
                               "scrollbar-3dlight-color: #4D4D4D;"
                               "scrollbar-darkshadow-color: #171717;"
                               "color-scheme: dark;"
                               "scrollbar-width: thin;}");
    }
    // The full height on html and body gives percentage heights further down something to refer
    // to.
    html += QStringLiteral("html, body {height: 100%;border:none;margin:0;padding:0;-ms-overflow-style: scrollbar;}");
    html += QStringLiteral("body {-ms-user-select: none;cursor: default;") +
            QStringLiteral("Font-family: 'Segoe UI',Arial;font-size: 16px;") + QStringLiteral("color: ") +
            c(t.PageForeColor) + QStringLiteral(";background-color: ") + c(t.PageBackColor) + u';' + u'}';
    html += QStringLiteral("* { box-sizing: border-box; -ms-box-sizing: border-box;}");
    // The outer box is as high as the window and hides its overflow, so each pane scrolls by
    // itself.
    if (panes) {
        html += QStringLiteral("div.main {display: -ms-flexbox;display: flex;-ms-flex-flow: row nowrap; "
                               "flex-flow: row nowrap;width:100%;height: 100vh;overflow: hidden;}");
        // This rule is left open so that the padding can still be added; the closing brace is the
        // first character of the next piece. min-width: 0 lets the pane become narrower than its
        // content and scroll instead of pushing the right pane out.
        html += QStringLiteral("div.leftpane {-ms-flex: 0 1 auto;flex: 0 1 auto; overflow-x: auto; "
                               "overflow-y: auto; min-width: 0;");
        if (monthShown)
            html += QStringLiteral("padding-right:20px;");
        // The leading brace closes the left pane's rule and must stay, with or without the
        // padding.
        html += QStringLiteral("}div.rightpane {margin-left: -1px;-ms-flex: 1 1 15%;flex: 1 1 15%; "
                               "min-width: 240px;overflow-y: auto;") +
                QStringLiteral("padding: 10px 10px 10px 18px;") + QStringLiteral("border-left: 0px solid ") +
                c(t.HeaderBackColor) + u';' + QStringLiteral("color: ") + c(t.HeaderForeColor) + u';' +
                QStringLiteral("background-color: ") + c(t.HeaderBackColor) + QStringLiteral(";}");
    }
}

QString Timeline_InitJS(bool withSetInfo)
{
    QString js = QStringLiteral("<script>");
    if (withSetInfo) {
        js += QStringLiteral("function setInfo(txt) {");
        // Without this, new details would appear at the scroll position of the previous ones.
        js += QStringLiteral("var rp = document.getElementById('rightpane');rp.scrollTop = 0;");
        // Reading offsetHeight looks idle but forces a layout while the element is hidden;
        // otherwise the browser could merge both display changes into one and skip the redraw.
        js += QStringLiteral("var dc = document.getElementById('detailcontent');dc.innerHTML='';"
                             "dc.style.display='none';dc.offsetHeight;dc.style.display='block';");
        // An empty text brings back the legend, copied from the hidden legendcontainer. Any other
        // text is inserted as HTML, so markup in it takes effect.
        js += QStringLiteral("if(txt==''){");
        js += QStringLiteral("var content=document.getElementById('legendcontainer').innerHTML;");
        js += QStringLiteral("}else{var content=txt;}");
        js += QStringLiteral("dc.innerHTML = content;}");
    }
    // Ctrl with the wheel is the browser's zoom gesture, and cancelling it leaves the page's zoom
    // alone; the plain wheel still scrolls. returnValue serves old engines without preventDefault.
    js += QStringLiteral("var mouseWheelHandler = function(event) {if (event.ctrlKey) {if (event.preventDefault) "
                         "{event.preventDefault();} else {event.returnValue = false;}}};");
    // The handler is a function expression, so it has to be assigned before it is registered here.
    // attachEvent is the older Internet Explorer way.
    js += QStringLiteral("if (document.addEventListener) { document.addEventListener(\"mousewheel\", "
                         "mouseWheelHandler, false);} else {document.attachEvent(\"onmousewheel\", "
                         "mouseWheelHandler);}");
    js += QStringLiteral("</script>");
    return js;
}

// Returns bare rules without a style element, so the text has to land inside the one
// Timeline_InitHTML leaves open.
QString Timeline_GetLegendCSS(const TimelineColors& t)
{
    QString s;
    s += QStringLiteral("#detailcontent {display: block;font-size: 14px;height:100%;}");
    s += QStringLiteral("table.taskinfo {border-collapse: collapse; border:0;font-size: 14px;}");
    s += QStringLiteral("table.taskinfo td {vertical-align:top;border:0;}");
    s += QStringLiteral("table.taskinfo td:first-child {padding-right:10px;white-space: nowrap;}");
    s += QStringLiteral("table.startcount td:nth-child(2) {text-align:right;}");
    s += QStringLiteral("#infotitle {display: block;font-size: 16px;font-weight:bold;padding-bottom:12px;}");
    s += QStringLiteral("#infotitle2 {display: block;font-size: 12px;font-weight:bold;padding-bottom:4px;}");
    // Hidden because it serves only as the source that setInfo copies into the detail pane.
    s += QStringLiteral("#legendcontainer {display: none;}");
    s += QStringLiteral("#legende td{vertical-align:middle;padding-bottom:10px;font-size: 14px;}");
    // inline-block is needed for the width and height to apply to a span, which makes it a
    // coloured square.
    s += QStringLiteral("#legende tbody tr td span{display: inline-block;vertical-align:1px;width:24px;"
                        "height:24px;margin-right:5px;border:1px solid ") +
         c(t.GridLineColor) + QStringLiteral(";}");
    // The four squares take their colours from the same set as the page, so the legend follows the
    // theme. Their class names today, next, prev and none must match the legend's markup.
    s += QStringLiteral("#legende tbody tr td span.today{background-color:") + c(t.TodayBackColor) +
         QStringLiteral(";}");
    s += QStringLiteral("#legende tbody tr td span.next{background-color:") + c(t.NextBackColor) +
         QStringLiteral(";}");
    s += QStringLiteral("#legende tbody tr td span.prev{background-color:") + c(t.PrevBackColor) +
         QStringLiteral(";}");
    s += QStringLiteral("#legende tbody tr td span.none{background-color:") + c(t.EmptyBackColor) +
         QStringLiteral(";}");
    return s;
}

// Works in one pass, so characters added by one escape are not escaped again. The browser undoes
// the layers in reverse: first the attribute's entities, then the script's backslashes. Tom's
// "A&B" becomes Tom\'s &quot;A&amp;B&quot;.
QString EscapeForJSAttribute(const QString& sInput)
{
    QString s;
    // Only a starting size; each escape makes the text longer and the string grows as needed.
    s.reserve(sInput.size());
    for (const QChar c : sInput) {
        switch (c.unicode()) {
        case u'\\': s += QLatin1String("\\\\"); break;
        case u'\'': s += QLatin1String("\\'"); break;
        case u'\n': s += QLatin1String("\\n"); break;
        case u'\r': s += QLatin1String("\\r"); break;
        // U+2028 and U+2029 count as line ends in older JavaScript and would break off a string
        // literal.
        case u'\u2028': s += QLatin1String("\\u2028"); break;
        case u'\u2029': s += QLatin1String("\\u2029"); break;
        // Without this, an entity in the text, such as &#39;, would turn into a quote before the
        // script is parsed and end its string early.
        case u'&': s += QLatin1String("&amp;"); break;
        case u'"': s += QLatin1String("&quot;"); break;
        // Everything else passes as it is, including < and >, which a quoted attribute may hold,
        // and both halves of a surrogate pair.
        default: s += c; break;
        }
    }
    return s;
}

// Markup survives the trip: the quotes in <td class="x"> become &quot; here and are quotes again
// when setInfo receives the text.
QString EscapeForInfoArgument(const QString& html) { return EscapeForJSAttribute(html); }
