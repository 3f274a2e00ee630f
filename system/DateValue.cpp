#include "system/DateValue.h"
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);

// The date value of the wall-clock date and time the moment shows.
double serialOf(const QDateTime& dt)
{
    const qint64 days = kEpoch.daysTo(dt.date());
    const QTime t = dt.time();
    const double frac = (t.msecsSinceStartOfDay() / 1000.0) / 86400.0;
    // Before the epoch the integer part counts back while the fraction still
    // runs forward through the day: -1.25 is 29 Dec 1899 06:00.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// The wall-clock date and time of a date value, in the given time spec.
QDateTime wallClockOf(double value, Qt::TimeSpec spec)
{
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    QDate date = kEpoch.addDays(qint64(whole));
    if (secs >= 86400) { // rounding carried into the next day
        date = date.addDays(1);
        secs -= 86400;
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(secs)), spec);
}
} // namespace

double ToDateValue(const QDateTime& local)
{
    return serialOf(local.toLocalTime());
}

qint64 DateValueSeconds(double value)
{
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    return qint64(whole) * 86400 + (value < 0 ? -secs : secs);
}

QDateTime FromDateValue(double value)
{
    return wallClockOf(value, Qt::LocalTime);
}

double LocalDateValueToUtc(double local)
{
    return serialOf(FromDateValue(local).toUTC());
}

double UtcDateValueToLocal(double utc)
{
    return serialOf(wallClockOf(utc, Qt::UTC).toLocalTime());
}

double NowDateValue()
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return ToDateValue(now);
}

qint64 DateValueToE10(double value)
{
    return qint64(std::llround(value * 1e10));
}

double DateValueFromE10(qint64 stored)
{
    return double(stored) / 1e10;
}

QString DateValueToE10Text(double value)
{
    return QString::number(DateValueToE10(value));
}
