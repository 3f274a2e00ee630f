#pragma once
// Whole text files: removing the old entries from the start of a log, and
// saving one text as the whole content of a file.
//
// Trimming reads the time stamps in the date and time format the logs are
// written with, or in the numeric forms the program writes under other
// locales (a log kept across a change of locale still trims), holds the log exclusively while it works (a writer meanwhile
// fails the way it does for a file opened without write sharing, and none
// can slip a line in), writes the kept part under "<log>.tmp" and renames it
// over the log in one step, after checking that the log is still the file it
// read. Every failure leaves the log as it was.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

// Removes the lines at the start of the log whose time stamp lies `days` or
// more calendar days before today, up to the first line that is newer, in
// the future or has no time stamp. When every complete line is old, all of
// them go and only an unfinished last line stays. Empty when the log was
// trimmed, had nothing to trim or does not exist; else a translated error
// text (2746, 2884, 3770, 5085, 5086). The trimmed log begins with FF FE.
QString Cut_Logfile(const QString& path, int days);
// The same, counting from the given day instead of today.
QString Cut_Logfile(const QString& path, int days, const QDate& today);

// Removes the first complete lines of a UTF-16LE log of CR LF lines the way
// Cut_Logfile does (held exclusively, the kept part written under
// "<log>.tmp" and renamed over the log, every failure leaving the log as it
// was), but the rewritten log has no byte-order mark. keepFrom is given the
// log's complete lines as read under the lock and answers the index of the
// first line to keep (0 keeps all; an unfinished last line always stays).
// Empty when trimmed, nothing to trim or no log; else the translated error
// text. dropped (may be null) gets the number of lines removed.
QString TrimLogLines(const QString& path, const std::function<qsizetype(const QStringList& lines)>& keepFrom,
                     qsizetype* dropped = nullptr);

// Saves the text as the whole content of the file, atomically: UTF-16LE, or
// with ansi the Western code page; no byte-order mark. Empty on success,
// else the system error text.
QString xSaveTextToFile(const QString& path, const QString& text, bool ansi);

// Reads a moment written in one of the program's date and time formats
// (settings/DateTimeFormats.h). The whole text must match. False when it does
// not or names no real date and time.
bool ParseDateTimeByFormat(const QString& text, const QString& format, QDateTime* moment);

// The day of a log line's time stamp (the text before its first " - "): in
// the date and time format the logs are written with now, or else in a form
// the program writes under any locale: day, month and year as numbers in any
// order and with any separators of the locales' short dates, followed by a
// time; in older logs also a two-digit year or a month name of the C locale.
// A four-digit year first is read as year, month, day; otherwise day and
// month follow the locale's order, or the other one where that names no real
// day (trimming also follows the order that the log's earlier stamps showed).
// False for a text that is no such stamp.
bool ReadLogStampDay(const QString& stamp, QDate* day, const QLocale& locale = QLocale());
