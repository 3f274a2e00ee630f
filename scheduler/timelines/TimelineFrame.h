#pragma once
// What every page of the scheduler's HTML views shares: the colour set of the
// light and the dark theme, the common page head, the common script block
// (the detail pane's setInfo and the Ctrl + wheel blocker), the CSS of the
// detail pane and the legend, and the escaping of text for a single-quoted
// script argument inside a double-quoted attribute. The print copies are
// made by literal replacements over the page text, so every text here is
// emitted exactly as it stands.
#include <QString>
#include <QtGlobal>

// One colour per role, each a Windows colour value 0x00BBGGRR.
struct TimelineColors {
    quint32 GridLineColor = 0;
    quint32 PageBackColor = 0;
    quint32 PageForeColor = 0;
    quint32 HeaderBackColor = 0;
    quint32 PmHeaderBackColor = 0;
    quint32 WeekHeaderBackColor = 0;
    quint32 HeaderForeColor = 0;
    quint32 WeekendHeaderForeColor = 0;
    quint32 EmptyBackColor = 0;
    quint32 WeekBackColor = 0;
    quint32 AltRowBackColor = 0;
    quint32 SundayLineColor = 0;
    quint32 MonthNowLineColor = 0;
    quint32 DayNowLineColor = 0;
    quint32 AmHeaderLineColor = 0;
    quint32 ReportLineColor = 0;
    quint32 CellForeColor = 0;
    quint32 PrevBackColor = 0;
    quint32 PrevForeColor = 0;
    quint32 NextBackColor = 0;
    quint32 NextForeColor = 0;
    quint32 CalendarNextTimeForeColor = 0;
    quint32 OtherMonthForeColor = 0;
    quint32 OtherMonthBackColor = 0;
    quint32 TaskBackColor = 0;
    quint32 RowHoverColor = 0;
    quint32 CellHoverColor = 0;
    quint32 TodayHeaderForeColor = 0;
    quint32 TodayBackColor = 0;
    quint32 TodayForeColor = 0;
};

// The set of the theme in force ([Options] "ThemeDarkMode" read anew).
void Timeline_GetColors(TimelineColors& colors);
// The set of the given theme.
void Timeline_GetColors(TimelineColors& colors, bool dark);

// The common page head, ending inside an open style element. panes adds the
// two-pane layout; monthShown adds the left pane's right padding (while the
// month timeline is the shown view).
void Timeline_InitHTML(QString& html, const TimelineColors& colors, bool panes, bool dark, bool monthShown);
// The common script block; withSetInfo adds the detail-pane function.
QString Timeline_InitJS(bool withSetInfo);
// The CSS of the detail pane, the task information tables and the legend.
QString Timeline_GetLegendCSS(const TimelineColors& colors);
// A text for a single-quoted script string inside a double-quoted
// attribute: "\" -> "\\", "'" -> "\'", the line breaks (LF, CR, U+2028,
// U+2029) as "\n", "\r", "\u2028", "\u2029"; then "&" -> "&amp;" and
// '"' -> "&quot;" for the attribute. Nothing else.
QString EscapeForJSAttribute(const QString& sInput);
// A text for setInfo's argument, escaped as above, so a " \ ", a quote or a
// line break in a name shows as written.
QString EscapeForInfoArgument(const QString& html);
