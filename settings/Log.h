#pragma once
// The lowest layer of logging: appending a ready text to a file, the error log
// and the debug log. None of these ever shows a message or raises, so the
// error handler and the background service can call them.
//
// Every log of the program is written through AppendBytesToLog: one write()
// on a file opened with O_APPEND, so lines of several processes never mix
// within a line. A writer holds a shared advisory lock while it writes; a
// process that holds the log exclusively (one rewriting it) makes the write
// fail the way a file opened without write sharing does.
#include <QString>
#include <QVariantList>
#include <functional>

// Where an append failed; the last system error says why.
enum class LogAppendStep { Done, Open, Write };

// Appends the bytes to the file under the path as given (created when
// missing) in one write. A log that is no regular file, or a link to
// anything but one, is refused; nothing blocks, nothing is truncated.
LogAppendStep AppendBytesToLog(const QString& path, const char* data, qsizetype size);
// Why the thread's last append failed, for the line that names the log.
QString LastLogAppendErrorText();

// Runs one write attempt; when the program runs with "-noinch" (several main
// windows share the logs) up to ten attempts, waiting 300 ms after each
// failed one. True at the first success.
bool WriteLogWithRetry(const std::function<bool()>& attempt);

// The wait between two of those attempts: tests put a sleep of their own in
// its place, which returns at once; an empty function restores the real one.
void SetLogRetrySleep(std::function<void(int milliseconds)> sleep);

// The program's own files (its logs, a profile's run history and record)
// that could not be written in this process, noted by their writers once
// a write has failed for good. A run from the command line ends with an error when
// one of them failed, and says so in one line (the first file and reason).
void NoteOwnFileWriteFailed(const QString& path, const QString& reason);
qint64 OwnFileWriteFailures();
// The first failure: its file and reason; empty before any.
QString FirstOwnFileWriteFailedPath();
QString FirstOwnFileWriteFailedReason();

// Appends the text as UTF-16LE (no byte-order mark) in one write.
bool LogAppendToFile(const QString& path, const QString& text, QString* errorText);

// One entry in the error log: with timeStamp the time stamp and " - " in
// front, with blankLine an empty line behind. An entry that cannot be written
// is noted in the debug log and goes to standard error, but in a run from
// the command line, whose closing line says that its logs could not be
// written.
void LogFehler(const QString& text, bool blankLine = false, bool timeStamp = true);

// One line in the debug log; a non-empty value list is added to the text as
// " (, v1, v2)", and the text argument keeps that addition.
void LogDebug(QString& text, const QVariantList& values = {});
void LogDebug(const QString& text, const QVariantList& values = {});
