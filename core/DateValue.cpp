#include "core/DateValue.h"
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {
const QDate kEpoch(1899, 12, 30);
// The ends of the range: day -657434 is 1 January 100 (its fraction still
// runs forward), day 2958465 is 31 December 9999.
constexpr double kBelowFirstDay = -657435.0;
constexpr double kAfterLastDay = 2958466.0;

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

// The wall-clock date and time of a date value, as a local or a UTC time.
QDateTime wallClockOf(double value, bool utc)
{
    if (!IsDateValueInRange(value))
        return QDateTime();
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    QDate date = kEpoch.addDays(qint64(whole));
    if (secs >= 86400) { // rounding carried into the next day
        date = date.addDays(1);
        secs -= 86400;
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(secs)), utc ? Qt::UTC : Qt::LocalTime);
}
// Seconds of a wall clock counted from the epoch, and back to a date value
// the way serialOf computes it, for moments from the epoch on.
double valueOfSeconds(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    return double(days) + (double(rest * 1000) / 1000.0) / 86400.0;
}

constexpr int kNoOffset = 1 << 30;

// Seconds of the date-value clock from its epoch to 1 January 1970.
constexpr qint64 kUnixEpochSeconds = 25569LL * 86400;

// The offset from UTC in force at a moment (seconds of the date-value clock
// in UTC), as the C library's local time has it. Unlike the conversions of
// QDateTime, this does not look at the time-zone file again for every call:
// the converter reads it once when it is made.
int systemOffsetAt(qint64 utcSeconds)
{
    const time_t t = time_t(utcSeconds - kUnixEpochSeconds);
    struct tm tm {};
    if (::localtime_r(&t, &tm) == nullptr)
        return kNoOffset;
    return int(tm.tm_gmtoff);
}

// The offset of a wall-clock second: the one whose moment shows that wall
// clock. kNoOffset for a second that the change to summer time skips.
int wallClockOffset(qint64 wallSeconds)
{
    int offset = systemOffsetAt(wallSeconds);
    for (int tries = 0; tries < 2 && offset != kNoOffset; ++tries) {
        const int next = systemOffsetAt(wallSeconds - offset);
        if (next == offset)
            return offset;
        offset = next;
    }
    return kNoOffset;
}

// The offset of an hour when it is the same from the hour before to the hour
// after, else kNoOffset: the wall-clock hours next to a change of offset are
// skipped or repeated, and their times are left to the single conversion.
int steadyOffset(QHash<qint64, int>& cache, qint64 hour, int (*offsetAt)(qint64))
{
    const auto found = cache.constFind(hour);
    if (found != cache.constEnd())
        return *found;
    const qint64 start = hour * 3600;
    const int first = offsetAt(start);
    int offset = first;
    for (const qint64 at : {start - 3600, start + 3599, start + 7199})
        if (offsetAt(at) != first)
            offset = kNoOffset;
    cache.insert(hour, offset);
    return offset;
}

// The offset of a whole day and the hour on either side of it, or kNoOffset
// when it changes there. An offset holds for days on end (the shortest span
// in the time-zone database lasts four days), so one change of offset within
// the probed hours makes its ends differ, and two cannot fall between them.
int steadyDayOffset(QHash<qint64, int>& cache, qint64 day, int (*offsetAt)(qint64))
{
    const auto found = cache.constFind(day);
    if (found != cache.constEnd())
        return *found;
    const qint64 start = day * 86400;
    const int first = offsetAt(start - 3600);
    int offset = first;
    for (const qint64 at : {start + 43200, start + 86400 + 3599})
        if (offsetAt(at) != first)
            offset = kNoOffset;
    cache.insert(day, offset);
    return offset;
}

// The offset of a second from the day's when that is steady, else from the
// hour's: a day that holds a change of offset is looked at hour by hour.
int cachedOffset(QHash<qint64, int>& days, QHash<qint64, int>& hours, qint64 seconds, int (*offsetAt)(qint64))
{
    const int offset = steadyDayOffset(days, seconds / 86400, offsetAt);
    return offset != kNoOffset ? offset : steadyOffset(hours, seconds / 3600, offsetAt);
}
} // namespace

namespace {
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b) != 0 && ((a < 0) != (b < 0)) ? 1 : 0); }

// The offsets of whole hours in which the offset holds throughout, by UTC
// hour and by wall-clock hour (kNoOffset for an hour that holds or borders a
// change). They are kept for one second of the clock and one value of TZ
// (while a ZoneOffsetsHeld is alive, from one look to the next):
// the times of many entries look the zone up once an hour of them, and a
// change of the time zone takes effect as soon as the C library's own
// conversions see it.
struct HourOffsets {
    qint64 Second = std::numeric_limits<qint64>::min();
    bool HasZone = false;
    QByteArray Zone;
    QHash<qint64, int> Utc;
    QHash<qint64, int> UtcDays; // UTC days steady from the hour before to the hour after
    QHash<qint64, int> Wall;
    // The UTC hour asked last and its entry: the moments of a folder's
    // entries mostly fall in few hours.
    qint64 LastUtcHour = std::numeric_limits<qint64>::min();
    int LastUtcOffset = 0;
};

// Times looked up without a look at the clock and the zone while offsets
// are held, and how many holders the thread has.
constexpr int kHeldUses = 256;
thread_local int heldOffsets = 0;
thread_local int usesSinceCheck = 0;

HourOffsets& hourOffsets()
{
    static thread_local HourOffsets cache;
    if (heldOffsets > 0 && ++usesSinceCheck < kHeldUses)
        return cache;
    usesSinceCheck = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const char* zone = std::getenv("TZ");
    const bool sameZone = (zone != nullptr) == cache.HasZone && (!zone || cache.Zone == zone);
    if (now != cache.Second || !sameZone) {
        cache.Second = now;
        cache.HasZone = zone != nullptr;
        cache.Zone = zone ? QByteArray(zone) : QByteArray();
        cache.Utc.clear();
        cache.UtcDays.clear();
        cache.Wall.clear();
        cache.LastUtcHour = std::numeric_limits<qint64>::min();
    }
    return cache;
}

// Seconds of the date-value clock: the UTC hour, and the wall-clock hour
// whose every second is two hours or more from a change of offset (the
// offset is sampled at most two hours apart over the hour and two hours on
// either side; changes lie days apart).
int steadyUtcHour(qint64 hour)
{
    const int first = systemOffsetAt(hour * 3600);
    return first != kNoOffset && systemOffsetAt(hour * 3600 + 3599) == first ? first : kNoOffset;
}

int steadyWallHour(qint64 hour)
{
    const int offset = wallClockOffset(hour * 3600);
    if (offset == kNoOffset)
        return kNoOffset;
    const qint64 start = hour * 3600 - offset;
    for (const qint64 at : {start - 7200, start + 3599, start + 3599 + 7200})
        if (systemOffsetAt(at) != offset)
            return kNoOffset;
    return offset;
}

int cachedHourOffset(QHash<qint64, int>& cache, qint64 hour, int (*steady)(qint64))
{
    const auto found = cache.constFind(hour);
    if (found != cache.constEnd())
        return *found;
    const int offset = steady(hour);
    cache.insert(hour, offset);
    return offset;
}
} // namespace

ZoneOffsetsHeld::ZoneOffsetsHeld()
{
    ++heldOffsets;
    usesSinceCheck = kHeldUses; // the first time looks at the clock and the zone
}

ZoneOffsetsHeld::~ZoneOffsetsHeld() { --heldOffsets; }

bool SteadyLocalDateValueToUnixSeconds(double local, qint64& seconds)
{
    if (!IsDateValueInRange(local))
        return false;
    // The wall clock as wallClockOf reads it: whole days back or forward,
    // the fraction always forward through the day.
    const double whole = std::trunc(local);
    const qint64 wall = qint64(whole) * 86400 + qint64(std::llround(std::fabs(local - whole) * 86400.0));
    const int offset = cachedHourOffset(hourOffsets().Wall, floorDiv(wall, 3600), steadyWallHour);
    if (offset == kNoOffset)
        return false;
    seconds = wall - offset - kUnixEpochSeconds;
    return true;
}

bool SteadyUtcOffset(qint64 unixSeconds, int& offset)
{
    bool steady = false;
    SteadyUtcOffsets(&unixSeconds, &offset, &steady, 1);
    return steady;
}

void SteadyUtcOffsets(const qint64* unixSeconds, int* offsets, bool* steady, int count)
{
    HourOffsets& cache = hourOffsets();
    for (int i = 0; i < count; ++i) {
        const qint64 seconds = unixSeconds[i] + kUnixEpochSeconds;
        const qint64 hour = floorDiv(seconds, 3600);
        if (hour != cache.LastUtcHour) {
            // The times of a tree spread over many hours but few days: a
            // day with no change gives each of its hours the offset that
            // hour would have on its own.
            const int dayOffset = steadyDayOffset(cache.UtcDays, floorDiv(seconds, 86400), systemOffsetAt);
            cache.LastUtcOffset = dayOffset != kNoOffset ? dayOffset : cachedHourOffset(cache.Utc, hour, steadyUtcHour);
            cache.LastUtcHour = hour;
        }
        offsets[i] = cache.LastUtcOffset;
        steady[i] = offsets[i] != kNoOffset;
    }
}

bool IsDateValueInRange(double value)
{
    return value > kBelowFirstDay && value < kAfterLastDay; // false for NaN too
}

double ToDateValue(const QDateTime& local)
{
    return serialOf(local.toLocalTime());
}

qint64 DateValueSeconds(double value)
{
    if (std::isnan(value))
        return 0;
    value = std::clamp(value, kBelowFirstDay, kAfterLastDay);
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    return qint64(whole) * 86400 + (value < 0 ? -secs : secs);
}

QDateTime FromDateValue(double value)
{
    return wallClockOf(value, false);
}

QDateTime WallClockOfDateValue(double value)
{
    return wallClockOf(value, true);
}

double LocalDateValueToUtc(double local)
{
    return serialOf(FromDateValue(local).toUTC());
}

double UtcDateValueToLocal(double utc)
{
    return serialOf(wallClockOf(utc, true).toLocalTime());
}

double NowDateValue()
{
    // Walks ask for every entry, and the local-time conversion re-reads the
    // time zone each time; the value only changes once a second.
    static thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
    static thread_local double lastValue = 0;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second == lastSecond)
        return lastValue;
    lastValue = ToDateValue(QDateTime::fromSecsSinceEpoch(second));
    lastSecond = second;
    return lastValue;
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

DateValueUtcConverter::DateValueUtcConverter()
{
    ::tzset();
}

double DateValueUtcConverter::LocalToUtc(double local)
{
    if (local < 0)
        return LocalDateValueToUtc(local);
    const qint64 wall = DateValueSeconds(local);
    const int offset = cachedOffset(m_localDayOffsets, m_localHourOffsets, wall, wallClockOffset);
    if (offset == kNoOffset || wall - offset < 0)
        return LocalDateValueToUtc(local);
    return valueOfSeconds(wall - offset);
}

double DateValueUtcConverter::UtcToLocal(double utc)
{
    if (utc < 0)
        return UtcDateValueToLocal(utc);
    const qint64 seconds = DateValueSeconds(utc);
    const int offset = cachedOffset(m_utcDayOffsets, m_utcHourOffsets, seconds, systemOffsetAt);
    if (offset == kNoOffset || seconds + offset < 0)
        return UtcDateValueToLocal(utc);
    return valueOfSeconds(seconds + offset);
}
