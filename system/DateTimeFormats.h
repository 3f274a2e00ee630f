#pragma once
// The program-wide date and time display formats and the date formatter that
// reads them. Formats use the classic format codes: d dd ddd dddd ddddd dddddd
// w ww m mm mmm mmmm q y yy yyyy h hh n nn s ss AMPM (and AM/PM, am/pm, A/P,
// a/p), text in double quotes and characters after "\" taken literally, and
// the named formats "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time". "/" and ":" are written as they
// stand, so a log's time stamp does not change with the desktop's locale.
#include <QDateTime>
#include <QLocale>
#include <QString>

struct DateTimeFormats {
    QString DateTime;  // full date-and-time format
    QString Date;
    QString Time;
};

DateTimeFormats& TimeFormats();

// Fills the formats from the user's locale: short date, time (AM/PM markers
// written as "AMPM") and the two joined by a blank.
void InitTimeFormat();

// The locale's formats converted to the program's format codes.
QString LocaleShortDateFormat(const QLocale& locale = QLocale::system());
QString LocaleLongDateFormat(const QLocale& locale = QLocale::system());
QString LocaleTimeFormat(const QLocale& locale = QLocale::system());

// Formats a moment. firstDayOfWeek 0 = the system's, 1 Sunday .. 7 Saturday;
// firstWeekOfYear 0 = the system's, 1 week of 1 January, 2 first four-day
// week, 3 first full week.
QString FormatDate(const QDateTime& moment, const QString& format,
                   int firstDayOfWeek = 0, int firstWeekOfYear = 0,
                   const QLocale& locale = QLocale::system());
QString FormatDateValue(double value, const QString& format);

// The current local moment in the full date-and-time format: the time stamp of
// every log line.
QString NowTimeStamp();
