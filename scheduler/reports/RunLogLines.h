#pragma once
// Reading a task's run log (".v4ts" beside the task file): the file's text
// split into its lines, and one line read as a run record. The scheduler
// appends one line per run: start and end as date value x 1e10, the error
// count, the service flag and the manual flag, separated by ",". A line of
// fewer than five fields is no record; a line of five or more fields whose
// times, count or flags are not numbers is a bad line. Both are passed over
// by the reports and counted among the log's lines; neither ends a report.
#include <QString>
#include <QStringList>
#include <QStringView>

struct TaskRunLine {
    double Start = 0;          // date values
    double End = 0;
    qint64 ErrorCount = 0;
    bool ServiceRun = false;   // field 4 is 1
    bool ManualStart = false;  // field 5 is 1
    QStringView StartText;     // field 1 as stored (a view into the line)
    QStringView ErrorText;     // field 3 as stored
    // 1 "Manuell" (field 5 is 1), else 3 "Dienst" (field 4 is 1), else 2 "Scheduler".
    int StartType() const { return ManualStart ? 1 : (ServiceRun ? 3 : 2); }
};

enum class RunLogLineKind { Short, Bad, Record };

// Reads one line (without its CR LF). The views of the record point into
// the line, which must outlive them.
RunLogLineKind ParseRunLogLine(QStringView line, TaskRunLine* record);

// The file's text split at CR LF; an empty or blank last piece (the end of
// the last line) is dropped.
QStringList SplitRunLogText(const QString& text);

// The run log of a task file ("3.v4t" -> "<folder>3.v4ts"); folder ends in "/".
QString TaskRunLogPath(const QString& taskFolder, const QString& taskFileName);
// The task file's name without its last four characters.
QString TaskFileBase(const QString& taskFileName);

// Reads the whole log (its encoding detected) into lines. False when it
// cannot be read; the lines are then one empty line.
bool ReadRunLogLines(const QString& path, QStringList* lines);
