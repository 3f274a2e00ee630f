#pragma once
// The program-wide date and time display formats and the date formatter that
// reads them. Formats use the classic format codes: d dd ddd dddd ddddd dddddd
// w ww m mm mmm mmmm q y yy yyyy h hh n nn s ss AMPM (and AM/PM, am/pm, A/P,
// a/p), text in double quotes and characters after "\" taken literally, and
// the named formats "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time". "/" and ":" are written as they
// stand, so a log's time stamp does not change with the desktop's locale.
//
// The locale's short date is always numbers with a four-digit year, in the
// locale's order of day, month and year and with its separators, as the
// Windows short date is: logs written with it sort and read back the same in
// every locale, also where the locale's own short date names the month (the
// C locale) or has a two-digit year (German). Everything that takes a locale
// takes the program's default one unless told otherwise.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVector>

struct DateTimeFormats {
    QString DateDisplayFormat;      // dates
    QString TimeDisplayFormat;      // times
    QString DateTimeDisplayFormat;  // a date with its time
};

DateTimeFormats& TimeFormats();

// The week rules of the options: first day of the week 0 = the user's
// setting, 1 Sunday .. 7 Saturday; first week of the year 0 = the user's
// setting, 1 the week of 1 January, 2 the first four-day week, 3 the first
// full week.
struct WeekRules {
    int FirstDayOfWeek = 0;
    int FirstWeekOfYear = 0;
};
WeekRules& TimeFormatWeekRules();

// Fills the formats from the user's locale: short date, time (AM/PM markers
// written as "AMPM") and the two joined by a blank.
void InitTimeFormat();
// A time format of the locale's Windows form with its AM/PM designator
// ("tt", then a lone "t") written as "AMPM".
QString MarkAmPmDesignator(const QString& windowsTimeFormat);

// The locale's formats converted to the program's format codes.
QString LocaleShortDateFormat(const QLocale& locale = QLocale());
QString LocaleLongDateFormat(const QLocale& locale = QLocale());
QString LocaleTimeFormat(const QLocale& locale = QLocale());

// The locale's short date in date pattern letters (d, dd, M, MM, yyyy and
// the separators): the locale's order and separators, the day and the month
// as numbers, the year with four digits; "dd.MM.yyyy" for German, "M/d/yyyy"
// for US English, "dd/MM/yyyy" for the C locale. A separator that is only
// blanks or holds letters (there the locale names the month) becomes "/".
QString NumericShortDatePattern(const QLocale& locale = QLocale());

// One code of a format as FormatDate reads it: quoted text, text after "\"
// and characters that are no code become literal text; Run is the number of
// letters that count (dd 2, mmmm 4, yyyy 4; y 1 is the day of the year, m
// right after an hour a minute); an AM/PM marker keeps its form in Text
// ("AMPM", "AM/PM", "A/P") and whether it was written in lower case.
struct DateFormatToken {
    enum class Kind { Literal, AmPm, Day, Week, Month, Minute, Quarter, Year, Hour, Second };
    Kind Type = Kind::Literal;
    int Run = 0;
    QString Text;
    bool Lower = false;
};
QVector<DateFormatToken> TokenizeDateFormat(const QString& format);

// Formats a moment. firstDayOfWeek 0 = the system's, 1 Sunday .. 7 Saturday;
// firstWeekOfYear 0 = the system's, 1 week of 1 January, 2 first four-day
// week, 3 first full week.
QString FormatDate(const QDateTime& moment, const QString& format,
                   int firstDayOfWeek = 0, int firstWeekOfYear = 0,
                   const QLocale& locale = QLocale());
QString FormatDateValue(double value, const QString& format);

// The week of the year that the format code "ww" writes, with the same two
// rules (0 = the user's setting). With the week of 1 January as week 1 a
// last day of December can be in week 54.
int WeekOfYear(const QDate& date, int firstDayOfWeek, int firstWeekOfYear, const QLocale& locale = QLocale());
// The ISO 8601 week number (weeks from Monday; week 1 holds the year's first
// Thursday), 1 to 53, of the day of a date value: WeekOfYear with Monday and
// the four-day rule.
int GetGermanWeekNr(double dateValue);

// The format behind one of the named formats ("General Date", "Short Date",
// ...); any other format as it stands.
QString ExpandNamedDateFormat(const QString& format, const QLocale& locale = QLocale());

// Windows locale item codes the program asks for, answered from the user's
// locale: the short date (as NumericShortDatePattern) and the long date, the
// time format, the first day of the week
// (0 Monday .. 6 Sunday) and the first week of the year (0 the week of
// 1 January, 1 the first full week, 2 the first four-day week).
enum LocaleItem : int {
    LOCALE_SSHORTDATE = 0x1F,
    LOCALE_SLONGDATE = 0x20,
    LOCALE_SSHORTTIME = 0x79,
    LOCALE_STIMEFORMAT = 0x1003,
    LOCALE_IFIRSTDAYOFWEEK = 0x100C,
    LOCALE_IFIRSTWEEKOFYEAR = 0x100D,
};
// One item of the user's locale in its Windows form; empty for an unknown item.
QString GetLocaleInfoString(int item);

// The span between two date values (either order) as "H:MM:SS", or with a
// translated day or year part in front once it exceeds one day.
QString GetDateFromDiff(double date1, double date2);
// The time since the machine started, with untranslated day texts.
QString GetSystemUpTime64();
QString GetSystemUpTime();
// The span text of a number of seconds; translated day texts or the English
// ones of the uptime.
QString SpanText(qint64 seconds, bool translated);

// Milliseconds since the machine started.
quint64 MonotonicTicks();

// The current local moment in the full date-and-time format: the time stamp of
// every log line.
QString NowTimeStamp();
