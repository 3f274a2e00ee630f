#pragma once
// The task state report: one table row per activated task with the start
// and error count of its last run and the runs and errors of today,
// yesterday and the last seven days, read from the task's run log. The page
// is built as text from the task rows (in grid order), the clock and the
// theme; the view only delivers it.
//
// The figures of a task are kept between builds in a TaskStateCache and read
// again when the log's size or last-write time changed, or when the day
// changed since they were computed. The log is walked back from its end in
// blocks of 32,768 bytes until a run older than the seven-day window is met
// (or the file begins), so a busy task is counted whole; a line cut by a
// block's start is joined with the block before and never counted on its
// own. The log is opened with a shared lock: a process that holds it
// exclusively (one rewriting it) makes the reading fail.
#include "scheduler/TaskFile.h"

#include <QHash>
#include <QList>
#include <QString>

struct cTaskStateReportTaskData {
    QString Taskname;
    QString TaskFilename;  // "<number>.v4t"; the key in TaskStateCache
    QString LogFilename;   // task folder + file base + ".v4ts"
    qint64 LogFileSize = 0;
    double LogFileDate = 0; // date value
    int StatTodayRuns = 0;
    int StatTodayErrors = 0;
    int StatYesterdayRuns = 0;
    int StatYesterdayErrors = 0;
    int Stat7DayRuns = 0;
    int Stat7DayErrors = 0;
    double LastRun = 0;     // date value; 0 = none
    int LastRunErrors = 0;
    // The day (whole date value) the figures were computed for; 0 = to be
    // computed at the next build (never, or the reading failed).
    double StatsDay = 0;
};

// From task file name (compared exactly) to its figures; lives as long as
// the scheduler window and only gains entries.
using TaskStateCache = QHash<QString, cTaskStateReportTaskData>;

// The block the walk reads at a time.
constexpr qint64 kTaskStateBlockBytes = 32768;

// Sets the eight figures from the log named by data.LogFilename, as on the
// day of `now` (a date value). False when the log could not be read (the
// figures read so far stay); the reason is in the error log.
bool TaskStatus_GetTaskStats(cTaskStateReportTaskData& data, double now);

struct TaskStatePageInput {
    const QList<TaskRow>* Rows = nullptr; // the task grid's rows in its order
    double Now = 0;                       // the clock, a date value
    bool DarkMode = false;                // [Options] "ThemeDarkMode"
    QString TaskFolder;                   // with its trailing "/"
};

struct TaskStatePage {
    QString Html;
    int RowsBuilt = 0;
};

// Builds the page; records of new tasks are added to the cache.
TaskStatePage TaskStatus_FillData_HTML(const TaskStatePageInput& in, TaskStateCache& cache);
