// Local and UTC date values of many moments: the converter that remembers
// the offset of steady days and hours gives exactly what the one-by-one conversion
// gives, across every change of offset of a year in zones with whole-hour,
// half-hour and quarter-hour offsets, and in early years of odd offsets.
#include "TestSupport.h"
#include "core/DateValue.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <climits>
#include <ctime>

namespace {

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

double valueOf(qint64 seconds) { return double(seconds) / 86400.0; }

qint64 secondsOf(const QDate& date) { return QDate(1899, 12, 30).daysTo(date) * 86400; }

qint64 localSecondsOfUtc(qint64 utc) { return DateValueSeconds(UtcDateValueToLocal(valueOf(utc))); }

// Whether the wall-clock second occurs twice, in the hour that is repeated
// when summer time ends: which of its two moments it means is not defined.
bool repeated(qint64 wall)
{
    int moments = 0;
    qint64 seen = LLONG_MIN;
    for (const qint64 apart : {-86400, 86400}) {
        const qint64 offset = localSecondsOfUtc(wall + apart) - (wall + apart);
        if (offset != seen && localSecondsOfUtc(wall - offset) == wall)
            ++moments;
        seen = offset;
    }
    return moments > 1;
}

// Compares both directions at every step from first to last, and at every
// second around each change of offset the coarse steps pass over.
void compareRange(DateValueUtcConverter& c, qint64 first, qint64 last, qint64 step, const char* zone)
{
    qint64 previousOffset = 0;
    for (qint64 s = first; s <= last; s += step) {
        const double v = valueOf(s);
        if (!repeated(s))
            ASSERT_EQ(c.LocalToUtc(v), LocalDateValueToUtc(v)) << zone << " local " << s;
        else
            ASSERT_EQ(c.UtcToLocal(c.LocalToUtc(v)), UtcDateValueToLocal(LocalDateValueToUtc(v))) << zone << " " << s;
        ASSERT_EQ(c.UtcToLocal(v), UtcDateValueToLocal(v)) << zone << " utc " << s;
        const qint64 offset = DateValueSeconds(UtcDateValueToLocal(v)) - DateValueSeconds(v);
        if (step > 1 && s > first && offset != previousOffset)
            compareRange(c, s - step - 3600, s + 3600, 1, zone);
        previousOffset = offset;
    }
}

TEST(DateValueUtcConverter, GivesWhatTheSingleConversionGives)
{
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu", "UTC"}) {
        ZoneScope scope(zone);
        DateValueUtcConverter c;
        compareRange(c, secondsOf(QDate(2024, 1, 1)), secondsOf(QDate(2025, 1, 1)), 997, zone);
    }
    // Berlin left its local mean time (+0:53:28) in 1893 and had summer
    // time in 1916.
    ZoneScope scope("Europe/Berlin");
    DateValueUtcConverter c;
    compareRange(c, secondsOf(QDate(1893, 3, 30)), secondsOf(QDate(1893, 4, 2)), 601, "Berlin 1893");
    compareRange(c, secondsOf(QDate(1916, 4, 29)), secondsOf(QDate(1916, 10, 3)), 3001, "Berlin 1916");
}

// Changes of offset at the turn of a day and the shortest spans of one
// offset: Santiago changes at local midnight, Samoa skipped the whole of 30
// December 2011, and Freetown kept +0:40 for four days in 1939.
TEST(DateValueUtcConverter, GivesWhatTheSingleConversionGivesAroundTheTurnOfADay)
{
    const struct {
        const char* zone;
        QDate first, last;
    } cases[] = {
        {"America/Santiago", QDate(2024, 4, 4), QDate(2024, 4, 10)},
        {"America/Santiago", QDate(2024, 9, 5), QDate(2024, 9, 11)},
        {"Pacific/Apia", QDate(2011, 12, 27), QDate(2012, 1, 2)},
        {"Africa/Freetown", QDate(1939, 8, 30), QDate(1939, 9, 7)},
        {"America/Havana", QDate(2024, 3, 8), QDate(2024, 3, 12)},
    };
    for (const auto& c : cases) {
        ZoneScope scope(c.zone);
        DateValueUtcConverter converter;
        compareRange(converter, secondsOf(c.first), secondsOf(c.last), 599, c.zone);
    }
}

TEST(DateValueUtcConverter, ConvertsWithTheOffsetOfTheMomentItself)
{
    ZoneScope scope("Europe/Berlin");
    DateValueUtcConverter c;
    const double summer = ToDateValue(QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0)));
    const double winter = ToDateValue(QDateTime(QDate(2024, 1, 15), QTime(8, 30, 15)));
    EXPECT_EQ(FromDateValue(c.LocalToUtc(summer)), QDateTime(QDate(2024, 7, 1), QTime(10, 0, 0)));
    EXPECT_EQ(FromDateValue(c.LocalToUtc(winter)), QDateTime(QDate(2024, 1, 15), QTime(7, 30, 15)));
    EXPECT_EQ(c.UtcToLocal(c.LocalToUtc(summer)), summer);
    EXPECT_EQ(c.UtcToLocal(c.LocalToUtc(winter)), winter);
}

} // namespace
