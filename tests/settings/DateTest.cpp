#include "TestSupport.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <gtest/gtest.h>
#include <limits>

TEST(DateValue, RoundTripsToTheSecond)
{
    const QDateTime cases[] = {
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
        QDateTime(QDate(2026, 3, 29), QTime(2, 30, 15)), // around a daylight-saving change
        QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59)),
        QDateTime(QDate(2070, 2, 9), QTime(20, 59, 59)),
    };
    for (const auto& dt : cases) {
        const double v = ToDateValue(dt);
        EXPECT_EQ(FromDateValue(v), dt) << dt.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(FromDateValue(DateValueFromE10(DateValueToE10(v))), dt);
    }
    EXPECT_DOUBLE_EQ(ToDateValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_DOUBLE_EQ(ToDateValue(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
}

// The range runs from 1 January 100 to 31 December 9999; a value beyond it
// (a damaged stored time) names no moment and its seconds stop at the range's
// ends instead of overflowing.
TEST(DateValue, ValuesBeyondTheRangeNameNoMoment)
{
    const QDateTime first(QDate(100, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59));
    EXPECT_TRUE(IsDateValueInRange(ToDateValue(first)));
    EXPECT_TRUE(IsDateValueInRange(ToDateValue(last)));
    EXPECT_EQ(FromDateValue(ToDateValue(last)), last);
    EXPECT_EQ(FromDateValue(ToDateValue(first)), first);

    const double beyond[] = {2958466.0, 454741666666674516.0, -657435.0, -454741666666674516.0, 1e300,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double v : beyond) {
        EXPECT_FALSE(IsDateValueInRange(v)) << v;
        EXPECT_FALSE(FromDateValue(v).isValid()) << v;
    }
    EXPECT_EQ(DateValueSeconds(454741666666674516.0), DateValueSeconds(2958466.0));
    EXPECT_EQ(DateValueSeconds(1e300), qint64(2958466) * 86400);
    EXPECT_EQ(DateValueSeconds(-454741666666674516.0), qint64(-657435) * 86400);
    EXPECT_EQ(DateValueSeconds(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DateFormat, FormatCodes)
{
    const QLocale c(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime t(QDate(2026, 2, 3), QTime(14, 5, 9));
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy hh:nn:ss", "03/02/2026 14:05:09"},
        {"d.m.yy h:n:s", "3.2.26 14:5:9"},
        {"hh:mm", "14:05"},            // m right after an hour is the minute
        {"yyyy-mm-dd", "2026-02-03"},
        {"ddd dddd", "Tue Tuesday"},
        {"mmm mmmm", "Feb February"},
        {"q", "1"},
        {"y", "34"},                   // day of the year
        {"hh:nn AMPM", "02:05 pm"}, // the locale's own markers
        {"h a/p", "2 p"},
        {"\"at\" hh\\h", "at 14h"},
        {"Short Time", "14:05"},
        {"Medium Date", "03-Feb-26"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FormatDate(t, k.format, 0, 0, c), QString(k.expected)) << k.format;
}

TEST(DateFormat, WeekdayAndWeekOfYearFollowTheChosenRules)
{
    const QLocale c(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime fri(QDate(2027, 1, 1), QTime(0, 0)); // a Friday
    EXPECT_EQ(FormatDate(fri, "w", 1, 1, c), "6");  // Sunday first
    EXPECT_EQ(FormatDate(fri, "w", 2, 1, c), "5");  // Monday first
    EXPECT_EQ(FormatDate(fri, "ww", 2, 1, c), "1"); // week of 1 January
    EXPECT_EQ(FormatDate(fri, "ww", 2, 2, c), "53"); // first four-day week: still last year's
    const QDateTime mon(QDate(2027, 1, 4), QTime(0, 0));
    EXPECT_EQ(FormatDate(mon, "ww", 2, 3, c), "1"); // first full week starts on the 4th
}

TEST(DateSpan, SpanTexts)
{
    struct Case { qint64 seconds; const char* translated; const char* uptime; };
    const Case cases[] = {
        {0, "0:00:00", "0:00:00"},
        {3599, "0:59:59", "0:59:59"},
        {86400, "24:00:00", "24:00:00"},
        {86401, "1 Tag 0:00:01", "1 day 0:00:01"},
        {2 * 86400 + 3 * 3600 + 4 * 60 + 5, "2 Tage 3:04:05", "2 days 3:04:05"},
        {400LL * 86400, "1 Jahr(e) 35 Tag(e) 0:00:00", "1 year(s) 35 day(s) 0:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpanText(c.seconds, true), QString::fromUtf8(c.translated)) << c.seconds;
        EXPECT_EQ(SpanText(c.seconds, false), QString::fromUtf8(c.uptime)) << c.seconds;
    }
}

TEST(DateSpan, DiffIgnoresArgumentOrderAndCountsSeconds)
{
    const double a = ToDateValue(QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0)));
    const double b = ToDateValue(QDateTime(QDate(2024, 3, 3), QTime(13, 4, 5)));
    EXPECT_EQ(GetDateFromDiff(a, b), QStringLiteral("2 Tage 3:04:05"));
    EXPECT_EQ(GetDateFromDiff(b, a), GetDateFromDiff(a, b));
    // Before the serial's day 0 the time of day still counts forward.
    EXPECT_EQ(GetDateFromDiff(-1.25, 0.0), QStringLiteral("18:00:00"));
}

TEST(DateSpan, LocaleTimeFormatMarksAmPm)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString us = GetLocaleInfoString(LOCALE_STIMEFORMAT);
    EXPECT_TRUE(us.contains(QLatin1String("tt"))) << us.toStdString();
    EXPECT_FALSE(us.contains(u'A'));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetLocaleInfoString(LOCALE_STIMEFORMAT), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(GetLocaleInfoString(LOCALE_IFIRSTDAYOFWEEK), QStringLiteral("0"));
    QLocale::setDefault(QLocale::c());
}

// The short date of the logs is numbers with a four-digit year in the
// locale's order and with its separators, whatever the locale's own short
// date looks like: the C locale names the month, German has a two-digit year.
TEST(DateFormat, LocaleShortDateIsNumericWithAFourDigitYear)
{
    struct Case {
        const char* locale;
        const char* pattern; // the short date's locale item
        const char* date;    // 5 March 2026
        const char* time;    // 21:04:05
    };
    const Case cases[] = {
        {"C", "dd/MM/yyyy", "05/03/2026", "21:04:05"},
        {"C.UTF-8", "dd/MM/yyyy", "05/03/2026", "21:04:05"},
        {"en_US", "M/d/yyyy", "3/5/2026", "9:04:05 PM"},           // month first
        {"de_DE", "dd.MM.yyyy", "05.03.2026", "21:04:05"},
        {"en_GB", "dd/MM/yyyy", "05/03/2026", "21:04:05"},         // day first
        {"ja_JP", "yyyy/MM/dd", "2026/03/05", "21時04分05秒"},      // year first
        {"hu_HU", "yyyy. MM. dd.", "2026. 03. 05.", "21:04:05"},   // a closing mark stays
        {"bg_BG", "d.MM.yyyy", "5.03.2026", "21:04:05 ч."},        // the year's word goes
        {"es_ES", "d/M/yyyy", "5/3/2026", "21:04:05"},             // no brackets of a time zone
    };
    const QDateTime moment(QDate(2026, 3, 5), QTime(21, 4, 5));
    const DateTimeFormats saved = TimeFormats();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        InitTimeFormat();
        EXPECT_EQ(GetLocaleInfoString(LOCALE_SSHORTDATE), QString::fromUtf8(c.pattern));
        EXPECT_EQ(FormatDate(moment, QStringLiteral("Short Date")), QString::fromUtf8(c.date));
        // Newer locale data puts a narrow blank before the afternoon marker.
        QString stamp = FormatDate(moment, TimeFormats().DateTimeDisplayFormat);
        stamp.replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' ');
        EXPECT_EQ(stamp, QString::fromUtf8(c.date) + u' ' + QString::fromUtf8(c.time));
    }
    QLocale::setDefault(QLocale::c());
    TimeFormats() = saved;
}
