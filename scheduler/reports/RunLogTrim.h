#pragma once
// Removing the old runs from a task's run log. The log is read again under
// the exclusive lock that the run-log writers respect and rewritten through
// the shared log trimmer: the kept lines go into a temporary file that is
// renamed over the log once complete, so a failed write leaves the old log,
// a run appended before the lock was taken is kept, and one task's lines
// never reach another task's log. The log keeps its form: UTF-16LE, CR LF,
// no byte-order mark.
#include <QString>
#include <QStringList>

// The index of the first line to keep: one after the newest old record (a
// record whose start day lies before cutoffDay), 0 when no record is old.
// For a log of 1,001 lines or more the backward search starts from the
// first of the probe points at 20, 40, 60, 80 and 100 % whose line is a
// record that is not old (the log is in time order, newest last).
qsizetype RunLogFirstKeptLine(const QStringList& lines, qint64 cutoffDay);

enum class RunLogTrimOutcome {
    NothingOld, // no record is old: the log is unchanged
    AllOld,     // the newest line is an old record: the caller deletes the log
    Trimmed,    // the old lines were removed
    Failed,     // the log is unchanged; message says why
};

RunLogTrimOutcome TrimTaskRunLog(const QString& path, qint64 cutoffDay, QString* message = nullptr);
