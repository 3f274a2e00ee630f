// How the editor shows stored values and reads them back: retry rules, split
// sizes in the user's number format, compression levels, bit fields, times
// of day and line breaks.
#include "editor/EditorConversions.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorConversions, RetryRulesOnePerLine)
{
    struct Case {
        QString stored, lines;
    } cases[] = {
        {QStringLiteral("112,1,1,1"), QStringLiteral("112,1,1,1")},
        {QStringLiteral("112,1,1,1,5,2,10,0"), QStringLiteral("112,1,1,1\r\n5,2,10,0")},
        {QStringLiteral("1,2,3,4,5,6,7,8,9"), QStringLiteral("1,2,3,4\r\n5,6,7,8\r\n9")},
        // The character after a replaced comma is copied unexamined.
        {QStringLiteral("1,2,3,4,,5,6,7,8"), QStringLiteral("1,2,3,4\r\n,5,6,7,8")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RetryRulesToLines(c.stored), c.lines) << c.stored.toStdString();
        if (!c.stored.contains(QStringLiteral(",,")))
            EXPECT_EQ(RetryRulesFromLines(c.lines), c.stored) << c.stored.toStdString();
    }
    // A text control may hand back bare line feeds.
    EXPECT_EQ(RetryRulesFromLines(QStringLiteral("1,2,3,4\n5,6,7,8")), QStringLiteral("1,2,3,4,5,6,7,8"));
}

TEST(EditorConversions, SplitSizeInTheUsersNumberFormat)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        qint64 units; // bytes x 10000
        int unit;
        const char* german;
        const char* english;
    } cases[] = {
        {100LL * 1048576 * 10000, 2, "100", "100"},
        {1536LL * 10000, 1, "1,5", "1.5"},
        {100LL * 10000, 2, "0,0001", "0.0001"},
        {1500LL * 10000, 1, "1,4648", "1.4648"},
        {15000, 0, "1,5", "1.5"},
        {4294967296LL * 10000, 3, "4", "4"},
        {4294967296LL * 10000, 7, "4294967296", "4294967296"}, // an unknown unit divides by nothing
        {0, 2, "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitSizeToText(Currency{c.units}, c.unit, german), QString::fromLatin1(c.german));
        EXPECT_EQ(SplitSizeToText(Currency{c.units}, c.unit, english), QString::fromLatin1(c.english));
    }
    // Read back: times the unit, four decimals; 1.4648 KB are 1499.9552 bytes.
    EXPECT_EQ(SplitSizeFromText(QStringLiteral("1,4648"), 1, german), Currency{14999552});
    EXPECT_EQ(SplitSizeFromText(QStringLiteral("1.4648"), 1, english), Currency{14999552});
    EXPECT_EQ(SplitSizeFromText(QStringLiteral(" 100 "), 2, german), Currency::FromWhole(104857600));
    EXPECT_EQ(SplitSizeFromText(QStringLiteral("0,00005"), 0, german), Currency{1}); // rounded to four decimals
    EXPECT_EQ(SplitSizeFromText(QStringLiteral(",5"), 0, german), Currency{5000});
    // Pasted text, the other locale's separator, a sign, an overflow: refused.
    for (const char* bad : {"", "abc", "1.5", "1,5,5", "-1", "1e3", "9999999999999", "1 000"})
        EXPECT_FALSE(SplitSizeFromText(QString::fromLatin1(bad), 3, german).has_value()) << bad;
    EXPECT_FALSE(SplitSizeFromText(QStringLiteral("1,5"), 0, english).has_value());
}

TEST(EditorConversions, LevelsBitsAndTimes)
{
    // Levels: the four entries and their fall-back.
    const int levels[][2] = {{0, 0}, {1, 1}, {6, 2}, {9, 3}, {5, 2}, {255, 2}};
    for (const auto& l : levels)
        EXPECT_EQ(CompressionLevelToIndex(l[0]), l[1]) << l[0];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CompressionLevelToIndex(CompressionIndexToLevel(i)), i);
    EXPECT_EQ(CompressionIndexToLevel(-1), 6);

    // Bits: a box per bit; a grey box (2) counts as clear.
    EXPECT_EQ(BitsToBoxes(5, kBitsPowersOfTwo4), (QList<int>{1, 0, 1, 0}));
    EXPECT_EQ(BitsToBoxes(33, kBitsFileAttributes), (QList<int>{1, 0, 1}));
    EXPECT_EQ(BoxesToBits({1, 2, 1, 0}, kBitsPowersOfTwo4), 5);
    EXPECT_EQ(BoxesToBits({1, 1, 1, 1, 1}, kBitsPowersOfTwo5), 31);
    EXPECT_EQ(BoxesToBits({0, 1, 1}, kBitsFileAttributes), 34);

    // Times of day: a picker shows no days, so a day or more shows its remainder.
    EXPECT_EQ(SecondsToTimeOfDay(5415), QTime(1, 30, 15));
    EXPECT_EQ(SecondsToTimeOfDay(86400 + 61), QTime(0, 1, 1));
    EXPECT_EQ(SecondsToTimeOfDay(2.9), QTime(0, 0, 2));
    EXPECT_EQ(SecondsToTimeOfDay(-5), QTime(0, 0));
    EXPECT_EQ(TimeOfDayToSeconds(QTime(1, 30, 15)), 5415);
    EXPECT_EQ(TimeOfDayToSeconds(QTime(23, 59, 59, 999)), 86399);

    // Notes and other multi-line boxes keep CR LF.
    EXPECT_EQ(WithCrLf(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

} // namespace
