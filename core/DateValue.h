#pragma once
// Date values as the program stores them: days since 30 December 1899 in local
// time, the time of day as the fraction (negative values count the days back
// with the fraction still forward, as the classic date serial does). One
// module converts them, exact to the second both ways, so that a stored moment
// read back is the moment that was written.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>

// Whether a date value names a moment: from 1 January 100 to 31 December
// 9999, the range the format holds. Values outside it (a stored time that
// was damaged) convert to no date: FromDateValue gives an invalid QDateTime
// and DateValueSeconds the seconds of the nearer end of the range (0 for a
// value that is no number).
bool IsDateValueInRange(double value);

double ToDateValue(const QDateTime& local);
QDateTime FromDateValue(double value);      // local time, whole seconds
// The same date and time of day marked UTC: for formatting the fields
// alone, without a time-zone lookup.
QDateTime WallClockOfDateValue(double value);
double NowDateValue();

// The same moment as a date value in UTC, and back to local time, each with
// the offset from UTC in force at that moment (not today's offset).
double LocalDateValueToUtc(double local);
double UtcDateValueToLocal(double utc);

// The same two conversions for many moments, with the same results: the
// offset of every day that holds no change of offset is looked up once, and
// of every hour of a day that holds one.
// Keep one converter for one operation (a list read or written), so that a
// change of the system's time zone takes effect with the next one.
class DateValueUtcConverter {
public:
    DateValueUtcConverter();
    double LocalToUtc(double local);
    double UtcToLocal(double utc);

private:
    QHash<qint64, int> m_localDayOffsets;  // by day of the wall clock
    QHash<qint64, int> m_localHourOffsets; // by hour of the wall clock, in days of a change
    QHash<qint64, int> m_utcDayOffsets;    // by day of UTC
    QHash<qint64, int> m_utcHourOffsets;   // by hour of UTC, in days of a change
};

// The moment (seconds since 1970 in UTC) whose local wall clock the date
// value shows, found with the C library's local time without reading the
// time-zone file again (mktime reads it on every call), the offsets of whole
// hours kept for a second of the clock and one value of TZ. False for a
// value outside the range and for a wall clock within two hours of a change
// of offset, where the caller's own conversion decides which moment is meant.
bool SteadyLocalDateValueToUnixSeconds(double local, qint64& seconds);
// The offset from UTC of the moment (seconds since 1970 in UTC) when it holds
// for the whole UTC hour of the moment; false in an hour with a change.
bool SteadyUtcOffset(qint64 unixSeconds, int& offset);
// The same for several moments with one look at the clock and the zone:
// steady[i] tells whether offsets[i] holds.
void SteadyUtcOffsets(const qint64* unixSeconds, int* offsets, bool* steady, int count);

// While one is alive, the conversions above on this thread keep the offsets
// they read without looking at the clock and the zone for each time: that is
// done when it is made and again after every few hundred times, so a walk
// over a folder's entries reads them about once for the folder. A change of
// TZ or of the zone's file made meanwhile is seen from then on.
class ZoneOffsetsHeld {
public:
    ZoneOffsetsHeld();
    ~ZoneOffsetsHeld();
    ZoneOffsetsHeld(const ZoneOffsetsHeld&) = delete;
    ZoneOffsetsHeld& operator=(const ZoneOffsetsHeld&) = delete;
};

// The "x 1e10" integer form that settings files use for points in time.
qint64 DateValueToE10(double value);
double DateValueFromE10(qint64 stored);
QString DateValueToE10Text(double value);   // decimal digits, no grouping

// A span between two date values in whole seconds.
qint64 DateValueSeconds(double value);
