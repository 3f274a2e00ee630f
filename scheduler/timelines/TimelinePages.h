#pragma once
// The pages of the month, week and day timelines and of one task's calendar,
// built as text from the task rows (in grid order), the clock, the colour set
// and the view's options. A view only delivers the text: it writes it into
// its browser, saves it as its page file and sets the captions given back.
//
// A timeline shows every activated row with a time-based start mode; each
// start cell is marked "today" (a start today still to come; for an interval
// task, before its end), "next" (a later day), "prev" (a past day, or today's
// start that has passed) or "empty". Text from the user never breaks a page:
// names and profile paths are XML-escaped, and everything handed to the
// detail pane's setInfo also has its backslashes doubled before the script
// escaping, so " \ " shows as written and "<" as a character.
#include "scheduler/TaskFile.h"
#include "scheduler/timelines/TimelineFrame.h"

#include <QDate>
#include <QList>
#include <QString>

struct TimelinePageInput {
    const QList<TaskRow>* Rows = nullptr; // the task grid's rows in its order
    double Now = 0;                       // the clock, a date value
    bool DarkMode = false;                // [Options] "ThemeDarkMode"
    int FirstDayOfWeek = 0;               // the window's week rules
    int FirstWeekOfYear = 0;
    bool MonthViewShown = false;          // main command 43 checked
    bool LegendAvailable = true;          // the month view's browser has a document
    QString ShortTimeFormat = QStringLiteral("HH:mm"); // the day page's hour labels
};

struct TimelinePage {
    QString Html;
    QString Caption;    // label 102 (month, week, day), label 50 (calendar)
    QString TaskLabel;  // calendar: label 60 (" name "); empty when no task
    QString TaskName;   // calendar: the name shown (the browser's Tag)
    QString BodyClass;  // month: "show-days", "show-nr" or empty (leave it)
    int RowsBuilt = 0;
};

// The month name of 1..12 ("Januar" ..).
QString TimelineMonthName(int month);

// Whether a row counts as activated (its CheckboxActive cell, else its
// check state) and is shown on the timelines (also a mode from 0 to 4).
bool TimelineRowActivated(const TaskRow& row);
bool TimelineRowShown(const TaskRow& row);

// The legend; empty when the month view's browser has no document yet.
QString TimelineMonth_Legende(bool available = true);
// The detail-pane fragments, escaped for setInfo's argument. total -1 leaves
// the start counts out.
QString Timeline_GetTaskToolTip(const TaskRow& row, const QString& modeName, const QString& profileHtml, int total,
                                int past, int upcoming);
QString Timeline_GetCellToolTip(const QString& taskName, int month, int year, int day, int weekday,
                                const QString& markText, const QString& classes, const QString& startTimeText,
                                const QString& endTimeText, const QString& modeName, const QString& profileHtml);

// monthEntry and yearEntry: the texts of the selected month and year list
// entries (beginning with a blank); showDays and showNumbers: commands 30
// and 31.
TimelinePage TimelineMonth_FillData_HTML(int month, int year, const TimelinePageInput& in, bool showDays,
                                         bool showNumbers, const QString& monthEntry, const QString& yearEntry);
// weekEntry: the text of the selected week list entry.
TimelinePage TimelineWeek_FillData_HTML(int week, int year, const TimelinePageInput& in, const QString& weekEntry);
TimelinePage TimelineDay_FillData_HTML(const QDate& day, const TimelinePageInput& in);
// taskIndex: the row index, -1 for none.
TimelinePage Calendar_FillData_HTML(int taskIndex, int month, int year, const TimelinePageInput& in,
                                    const QString& monthEntry, const QString& yearEntry);
