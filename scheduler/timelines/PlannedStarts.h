#pragma once
// The planned starts that the timelines and the task calendar show, worked
// out from a task row's schedule cells alone: no run log, no activation, no
// start window, tolerance or catch-up is consulted, and a repeating task is
// shown before its start date too. Only the time-based modes (0 once,
// 1 daily, 2 weekly, 3 monthly, 4 interval) have planned starts. The values
// of a row hold for one month; a caller fetches them again for another.
//
// Weeks are numbered by the one routine behind the date code "ww"
// (WeekOfYear) under the window's week rules, the same numbering as the
// engine's weekly rule, so every view agrees on which week is which.
#include "scheduler/TaskFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct TaskStartValues {
    QString ModeName;       // "Einmalig" .. "Intervall"; empty for event modes
    QString StartTimeText;  // program time format without ":00" seconds
    QString EndTimeText;    // interval tasks only
    double StartDate = 0;   // once tasks: the start date
    QString DayList;        // once: ",<day>," in the start date's month; daily: "999"
    QString WeekdayMask;    // weekly and interval: the wt cell
    QString WeekMask;       // weekly: the Weeks cell
    QString MonthDayList;   // monthly, month chosen: "," + MonthDays + ","
    QStringList MonthWeekdayPairs{QString()}; // monthly, month chosen: MonthWeekdays split at ","
};

// Reads the row for a month (1..12) of a year; returns the start mode.
int Calendar_GetTaskStartValues(const TaskRow& row, int month, int year, TaskStartValues& values);

// Whether the task starts on a day of that month, from the values read for
// that month; daysInMonth is the month's number of days.
bool Calendar_CheckStartToday(int startMode, int day, int month, int year, const TaskStartValues& values,
                              int daysInMonth, int firstDayOfWeek, int firstWeekOfYear);

// Which occurrence of its weekday a date is in its month: 1 for days 1..7
// up to 5 for days 29..31.
int Calendar_GetWeekdayOccurrence(const QDate& date);

// The number of days of a month.
int DaysInMonthOf(int month, int year);

// The first day of week n of a year under the two week rules (1 Sunday ..
// 7 Saturday; 1 the week of 1 January, 2 the first four-day week, 3 the
// first full week).
QDate TimelineWeek_GetStartDateOfTargetWeek(int year, int week, int firstDayOfWeek, int firstWeekOfYear);

// "mm/dd" when the program's date display format writes the month before
// the day, else "dd/mm". A named format ("Short Date") counts as the format
// it stands for; one that names the month counts as the locale's numeric
// short date.
QString GetDayMonthFormat();
QString GetDayMonthFormat(const QString& shortDateFormat);
// A day as two-digit day and month in that order, joined by what the date
// display format puts between its day and its month ("/" when nothing).
QString DayMonthText(const QDate& day);

// The views' time format from the user's locale ("AMPM" for the AM/PM
// designator); with no locale answer "h:mm AMPM" when the program's time
// format has "AMPM", else "HH:mm".
QString GetShortTimeFormat();
QString GetShortTimeFormat(const QString& localeShortTime, const QString& programTimeFormat);

// A time of day (the fraction of a date value) in the program's time
// format, a trailing ":00" seconds part cut.
QString TimelineTimeText(double value);
