#pragma once
// The run report of one scheduler task: its runs, newest first, as one HTML
// page built from the lines of the task's run log, the clock, the colour set
// and the filters of the report's bars. The view only delivers the text and
// sets the summary captions given back. The remembered log spares reading an
// unchanged log again: it is read anew only when the task, the log's size or
// its last-write time changed.
//
// A filter combines with all others; the period filters that end at the
// newest runs stop the scan at the first run before them, so a short period
// costs only the newest lines. Lines of fewer than five fields and lines
// that do not read as a run are passed over and counted in the line total.
#include "scheduler/reports/RunLogLines.h"

#include <QString>
#include <QStringList>

// The remembered log of the window.
struct TaskRunLogCache {
    QString TaskFileName;
    qint64 Size = 0;
    double LastWrite = 0;
    QStringList Lines;
    quint64 Generation = 0; // counts the reads

    // The last page built over these lines and what it was built from: a
    // build from the same lines, filters, day and formats gives the same
    // text, so it is handed back without scanning again.
    QString PageKey;
    struct TaskRunReportPage* Page = nullptr;
    TaskRunLogCache() = default;
    TaskRunLogCache(const TaskRunLogCache&) = delete;
    TaskRunLogCache& operator=(const TaskRunLogCache&) = delete;
    ~TaskRunLogCache();

    // Looks at the task's log; false when it is missing or empty (then the
    // cache holds this task, size 0, time 0 and one empty line). Reads the
    // file only when task, size or last-write time differ.
    bool Refresh(const QString& taskFolder, const QString& taskFileName);
};

// The filter state of the report's bars as a build reads it.
struct TaskRunReportFilter {
    int Period = 4;                // item data of the period list (0 none .. 13)
    bool DateRange = false;        // 510
    int RangeFirstDay = 0;         // whole day numbers of pickers 0 and 1
    int RangeLastDay = 0;
    bool ErrorsOnly = false;       // 540
    bool MinDuration = false;      // 550
    qint64 MinDurationSeconds = 0; // picker 2
    int Weekday = 0;               // 0 any, 1 Monday .. 7 Sunday
    int StartType = 0;             // 0 any, 1 Manuell, 2 Scheduler, 3 Dienst
    int RowGrouping = 2;           // list position: 2 day, 3 week, 4 month, other none
};

struct TaskRunReportInput {
    // What step of finding the task ended the build early.
    enum class State { Report, NoTasks, NoTask, NoData };
    State Stage = State::Report;
    QString TaskName;               // the row's taskname
    QString TaskFileName;           // the row's Dateiname
    const QStringList* Lines = nullptr; // the remembered lines
    qint64 LogSize = 0;             // the remembered size
    double Now = 0;                 // the clock, a date value
    bool DarkMode = false;
    int FirstDayOfWeek = 0;         // the window's week rules
    int FirstWeekOfYear = 0;
    QString DateFormat;             // the program's date and time formats
    QString TimeFormat;
    QString ShortDateFormat;        // the system's short date (the end day's title)
    TaskRunReportFilter Filter;
    TaskRunLogCache* Cache = nullptr; // the lines' cache, when they come from one
};

struct TaskRunReportPage {
    QString Html;
    QString TaskName;   // label 50 and the browser's Tag; empty without a task
    QString Label100;   // period of the log
    QString Label110;   // lines in the log
    QString Label111;   // size of the log
    bool Menu112 = false;
    QString Label700;   // period of the shown runs
    QString Label710;   // shown runs / lines
    QString Label720;   // shown runs with errors
    int Icon721 = 78;
    int Shown = 0;
    int WithErrors = 0;
    int LineTotal = 0;
    int SkippedLines = 0; // lines of five or more fields that did not read
};

TaskRunReportPage TaskRunReport_FillData_HTML(const TaskRunReportInput& in);

// The input for a task row: looks at its log through the cache and fills
// stage, name, lines and size; the formats come from the program's.
TaskRunReportInput TaskRunReport_PrepareInput(int rowCount, int taskIndex, const QString& taskName,
                                              const QString& taskFileName, const QString& taskFolder,
                                              TaskRunLogCache& cache);

// Hours without padding, minutes and seconds with two digits: "25:00:00".
QString TaskRunReport_FormatDuration(qint64 seconds);
