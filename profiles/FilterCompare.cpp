/*
 * Holds the text, pattern and age comparisons that filter rules and searches rest on. The text
 * tests are independent of each other, while the three age functions share one path: calendarAge
 * splits the distance between two dates into years, months and days, and each function condenses
 * that into its own unit. Nothing is kept between calls.
 */
#include "profiles/FilterCompare.h"

#include "core/ErrorHandler.h"
#include "profiles/ProfileValues.h"
#include "settings/Translate.h"
#include "core/DateValue.h"
#include "system/LikePattern.h"
#include "core/UserPresenter.h"

#include <QDate>
#include <cmath>

namespace {

// The calendar day of a date value: the whole part, counted from the epoch
// (before it the whole part counts back while the time still runs forward).
QDate dayOf(double value)
{
    // Truncating keeps times before the epoch on their own day: -1.25 is 06:00 on 29 December
    // 1899, not on the 28th.
    return QDate(1899, 12, 30).addDays(qint64(std::trunc(value)));
}

// The shared first steps of the three age functions: whole months R beside
// whole years Y from first to second, and the days D left over.
struct CalendarAge {
    qint64 Years = 0;
    qint64 Months = 0; // may be -1 after the day correction
    qint64 Days = 0;
};

QDate addYearsMonths(const QDate& from, qint64 years, qint64 months)
{
    return from.addYears(int(years)).addMonths(int(months));
}

CalendarAge calendarAge(double first, double second)
{
    const QDate f = dayOf(first);
    const QDate s = dayOf(second);
    const qint64 m = (qint64(s.year()) * 12 + s.month()) - (qint64(f.year()) * 12 + f.month());
    CalendarAge a;
    // Rounds down for negative spans too, so Months starts out between 0 and 11: m = -1 gives
    // Years -1 and Months 11.
    a.Years = m >= 0 ? m / 12 : -((-m + 11) / 12);
    a.Months = m - 12 * a.Years;
    a.Days = addYearsMonths(f, a.Years, a.Months).daysTo(s);
    // The last month is not complete yet, so it is given back. From 15 January 2023 to 10 January
    // 2024, Years 1 and Months 0 leave -5 days; Months becomes -1 and Days 26.
    if (a.Days < 0) {
        --a.Months;
        a.Days = addYearsMonths(f, a.Years, a.Months).daysTo(s);
    }
    return a;
}

qint64 totalMonths(const CalendarAge& a)
{
    qint64 years = a.Years;
    qint64 months = a.Months;
    // Borrows a year for the -1: Years 1 and Months -1 make 11 months.
    if (months < 0) {
        months = 11;
        --years;
    }
    return years * 12 + months;
}

} // namespace

bool IsLikeText(const QString& text, const QString& pattern)
{
    return LikeMatch(text.toLower(), pattern.toLower());
}

bool IsLikeBinary(const QString& text, const QString& pattern)
{
    return LikeMatch(text, pattern);
}

bool IsEqualBinary(const QString& first, const QString& second)
{
    return first == second;
}

QRegularExpression MakeFilterRegExp(const QString& pattern, bool ignoreCase)
{
    QRegularExpression::PatternOptions options = QRegularExpression::DontCaptureOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

bool TestRegExp(const QString& pattern, const QString& text, bool ignoreCase, bool showMessage, QObject* owner)
{
    try {
        const QRegularExpression re = MakeFilterRegExp(pattern, ignoreCase);
        if (!re.isValid()) {
            if (showMessage)
                Notice(TL(5674, QStringLiteral("Der reguläre Ausdruck ist ungültig!")), MsgBoxStyle::Exclamation,
                       QString(), owner);
            return false;
        }
        return re.match(text).hasMatch();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("TestRegExp"), QStringLiteral("modFilter"), 0,
                         AppErrorFromException(e, QStringLiteral("TestRegExp")), {pattern, text, ignoreCase});
        return false;
    }
}

qint32 GetAgeYears(double first, double second)
{
    const CalendarAge a = calendarAge(first, second);
    return qint32(a.Months < 0 ? a.Years - 1 : a.Years);
}

qint32 GetAgeMonths(double first, double second)
{
    return qint32(totalMonths(calendarAge(first, second)));
}

double GetAgeQuarters(double first, double second)
{
    const CalendarAge a = calendarAge(first, second);
    double q = double(totalMonths(a)) / 3.0;
    // At most 30 days are left over, adding 0.30, which stays below the third that the next full
    // month adds.
    if (a.Days >= 1)
        q += double(a.Days) / 100.0;
    return q;
}

double FilterClockNow()
{
    QDateTime now = ProfileClockNow();
    // Drops the milliseconds.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return ToDateValue(now);
}
