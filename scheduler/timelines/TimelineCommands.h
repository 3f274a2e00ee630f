#pragma once
// The commands of the month, week and day timeline bars and of the task
// calendar's bars, without widgets: the year, month, week and zoom lists
// with their stepping (no wrap at the ends; the month and the week step
// across the turn of the year while the year list allows it), the day
// stepping of the day view, the weekday and day-number toggles 30 and 31
// (which exclude each other), the automatic print preview 41, the previous
// and next task of the calendar, and the stored keys ZoomIndex and
// AutoPrintPreview as Scheduler.data holds them. A command answers what the
// view has to do: rebuild its page, apply the zoom, set the live page's body
// class, print, show help, close, or show another view.
#include "settings/DateTimeFormats.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One list of a bar: entries with a text (beginning with a blank) and a
// value (its item data); positions count from 1, 0 is no selection.
struct BarList {
    QStringList Texts;
    QList<int> Values;
    int Position = 0;

    int Count() const { return int(Texts.size()); }
    // The selected entry's value and text; 0 and empty without a selection.
    int Value() const;
    QString Text() const;
    void Add(const QString& text, int value);
    // False, and the selection unchanged, outside 1..Count.
    bool SelectPosition(int position);
    // The first entry with that value; false when there is none.
    bool SelectValue(int value);
};

// The year list: last year to nine years ahead, the current year (position
// 2) selected.
BarList TimelineYearList(int currentYear);
// The month list: the twelve month names, the given month selected.
BarList TimelineMonthList(int month);
// The zoom list: 50 % to 200 % in steps of 10, position 6 is 100 %.
BarList TimelineZoomList(int position);
// The weeks of a year under the week rules, week (or the last one when the
// year has fewer) selected: " KW nn (first - last)" with both days in the
// day-and-month format.
BarList TimelineWeekList(int year, int week, const WeekRules& rules);
// The week that holds a day, in the year that week belongs to (the year
// whose week list holds it).
void TimelineWeekOfDay(const QDate& day, const WeekRules& rules, int& year, int& week);

// The stored keys: ZoomIndex a whole number from 1 to 16, anything else
// 100 % (6); AutoPrintPreview checked unless it is 0 (a value that is no
// number keeps the default, checked).
int StoredZoomIndex(const QString& stored);
bool StoredAutoPrintPreview(const QString& stored);
QString StoredFlag(bool on);

// The state of one view's bars.
struct TimelineBarState {
    BarList Years;
    BarList Months;  // month view and calendar
    BarList Weeks;   // week view
    BarList Zoom;
    bool ShowDays = false;     // 30
    bool ShowNumbers = false;  // 31
    bool AutoPrintPreview = true; // 41
    QDate Day;       // day view: the picker's day
    QString DayTag;  // the text of the day last taken over
    WeekRules Rules; // week view
};

// The bars as each view builds them, for today and the stored keys.
TimelineBarState TimelineMonthBars(const QDate& today, const QString& zoomIndex, const QString& autoPreview);
TimelineBarState TimelineWeekBars(const QDate& today, const WeekRules& rules, const QString& zoomIndex,
                                  const QString& autoPreview);
TimelineBarState TimelineDayBars(const QDate& today, const QString& zoomIndex, const QString& autoPreview);
TimelineBarState CalendarBars(const QDate& today, const QString& zoomIndex, const QString& autoPreview);
// The state report's bar: the zoom list and the print-preview mark only.
TimelineBarState TaskStateReportBars(const QString& zoomIndex, const QString& autoPreview);

// The text a day is taken over as (the picker's Tag).
QString TimelineDayTag(const QDate& day);

struct BarCommandResult {
    bool Rebuild = false;
    bool ApplyZoom = false;   // the browser's zoom to Zoom.Value()
    bool SetBodyClass = false;
    QString BodyClass;        // "show-days", "show-nr" or empty
    bool Print = false;
    bool Help = false;        // "scheduler_berichte.htm#a1"
    bool Close = false;
    int ShowView = 0;         // 500 month, 501 week, 502 day
};

// The script that sets the live page's body class.
QString BodyClassScript(const QString& bodyClass);

// One command of a bar; today is the date of the clock.
BarCommandResult TimelineMonth_Execute(TimelineBarState& s, int id, const QDate& today);
BarCommandResult TimelineWeek_Execute(TimelineBarState& s, int id, const QDate& today);
BarCommandResult TimelineDay_Execute(TimelineBarState& s, int id, const QDate& today);
BarCommandResult Calendar_Execute(TimelineBarState& s, int id, const QDate& today);
// Zoom 20 to 22, print 40, its preview mark 41, help 98 and close 99.
BarCommandResult TaskStatus_Execute(TimelineBarState& s, int id);
// The day picker's calendar closed on its day: a rebuild only on another day.
BarCommandResult TimelineDay_PickerClosed(TimelineBarState& s);

// The previous (61) and next (62) task buttons of the calendar.
struct CalendarTaskButtons {
    bool PreviousEnabled = false;
    bool NextEnabled = false;
};
// Steps the selected row; true when a row was selected (then refresh).
bool Calendar_StepTask(int id, int& selectedRow, int rowCount, CalendarTaskButtons& buttons);
// The buttons for a shown row (-1 none).
CalendarTaskButtons Calendar_TaskButtonsFor(int row, int rowCount);
