// The comparison functions: the wildcard language with and without case,
// the regular-expression test and the calendar ages.
#include "profiles/FilterCompare.h"
#include "core/DateValue.h"
#include "ui/MsgBoxW.h"
#include "ModalDriver.h"
#include "TestSupport.h"

#include <QDate>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FilterCompare, WildcardLanguage)
{
    // Each pair runs through both functions, with a separate expectation for each. "Beta" shows
    // why: as a code unit "B" lies outside a-c, so [!a-c] accepts it, but without case it counts
    // as "b" and is refused. The long row of "a" against many stars and a final "c" can't match,
    // and a matcher that tried every split between the stars would practically never finish.
    const struct {
        const char* text;
        const char* pattern;
        bool binary; // IsLikeBinary
        bool text_;  // IsLikeText
    } cases[] = {
        {"Report.PDF", "*.pdf", false, true},
        {"report.pdf", "*.pdf", true, true},
        {"a*b", "a[*]b", true, true},
        {"axb", "a[*]b", false, false},
        {"a?b", "a[?]b", true, true},
        {"a#b", "a[#]b", true, true},
        {"a[b", "a[[]b", true, true},
        {"file7.txt", "file#.txt", true, true},
        {"fileA.txt", "file#.txt", false, false},
        {"file77.txt", "file#.txt", false, false},
        {"file\u0663.txt", "file#.txt", false, false}, // a digit, but not 0 to 9
        {"beta", "[!a-c]*", false, false},
        {"delta", "[!a-c]*", true, true},
        {"Beta", "[!a-c]*", true, false},              // case decides the range
        {"m", "[a-cx-z]", false, false},
        {"y", "[a-cx-z]", true, true},
        {"-", "[a-]", true, true},                     // "-" at the end of a list is itself
        {"-", "[-a]", true, true},
        {"b", "[a-]", false, false},
        {"a[b", "a[b", true, true},                    // an unclosed bracket is a literal "["
        {"ab", "a[b", false, false},
        {"", "*", true, true},
        {"x", "", false, false},
        {"abc", "a?c", true, true},
        {"ac", "a?c", false, false},
        {"ÄRGER.txt", "ärger*", false, true},
        {"Übung", "[Ü]bung", true, true},
        {"übung", "[Ü]bung", false, true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*c", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(IsLikeBinary(text, pattern), c.binary) << c.text << " ~ " << c.pattern;
        EXPECT_EQ(IsLikeText(text, pattern), c.text_) << c.text << " ~ " << c.pattern << " (any case)";
    }
}

TEST(FilterCompare, EqualBinaryComparesCodeUnits)
{
    EXPECT_TRUE(IsEqualBinary(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(IsEqualBinary(QStringLiteral("abc"), QStringLiteral("ABC")));
    // "é" composed and decomposed look alike but are different names.
    EXPECT_FALSE(IsEqualBinary(QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301")));
}

TEST(FilterCompare, RegularExpressions)
{
    // The pattern is searched for anywhere in the text, so "ab" is found in "xaby"; only ^ and $
    // tie it to the ends.
    const struct {
        const char* pattern;
        const char* text;
        bool ignoreCase;
        bool found;
    } cases[] = {
        {"^ab", "xab", false, false},
        {"ab", "xaby", false, true},
        {"^ab$", "ab", false, true},
        {"AB", "xaby", false, false},
        {"AB", "xaby", true, true},
        // The classes keep their meaning under ignore-case: \D is a non-digit,
        // not a digit, as lower-casing the pattern to \d would make it.
        {"^\\D+$", "ABC", true, true},
        {"^\\D+$", "123", true, false},
        {"\\S", "   ", true, false},
        {"^\\S+$", "Name", true, true},
        {"\\W", "Name_1", true, false},
        {"\\W", "Name-1", true, true},
        {"^[A-Z]+\\.TXT$", "notes.txt", true, true},
        {"^[A-Z]+\\.TXT$", "notes.txt", false, false},
        {"Ä", "bär", true, true},
        {"^.*?\\.(tmp|bak)$", "x.tmp", false, true},
        {"^(?!~).*", "~lock", false, false},
        {"(", "(", false, false},
        {"[a-", "a", true, false},
    };
    // The fourth argument is left out, so the broken patterns "(" and "[a-" simply count as not
    // found. A message box here would stop the test.
    for (const auto& c : cases)
        EXPECT_EQ(TestRegExp(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text), c.ignoreCase), c.found)
            << c.pattern << " in " << c.text << (c.ignoreCase ? " (any case)" : "");
}

TEST(FilterCompare, AnInvalidPatternWarnsWhenAsked)
{
    QString shown;
    // Registered before the call below, which does not return while the box is open. The text has
    // to be copied before Return closes the box.
    testing_support::WhenModal<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(TestRegExp(QStringLiteral("("), QStringLiteral("("), false, true));
    // If no box appeared, the string would still be empty and this would fail.
    EXPECT_EQ(shown, QString::fromUtf8("Der reguläre Ausdruck ist ungültig!"));
}

// Noon keeps the value well away from midnight, where a small rounding error could turn it into
// another day.
double day(int y, int m, int d)
{
    return ToDateValue(QDateTime(QDate(y, m, d), QTime(12, 0)));
}

TEST(FilterCompare, CalendarAges)
{
    // The result is the largest whole number that, added to the first date, does not go past the
    // second, with the day cut to the end of a short month. That also explains the backward rows:
    // from 10 June to 1 June is -1 month and -1 year, rounded down and not towards zero.
    const struct {
        double first, second;
        qint32 years, months;
    } cases[] = {
        {day(2023, 1, 31), day(2023, 2, 28), 0, 1},  // 31 January + 1 month is 28 February
        {day(2023, 1, 31), day(2023, 2, 27), 0, 0},
        {day(2024, 1, 31), day(2024, 2, 29), 0, 1},  // leap year
        {day(2024, 1, 31), day(2024, 2, 28), 0, 0},
        {day(2020, 3, 15), day(2021, 3, 14), 0, 11},
        {day(2020, 3, 15), day(2021, 3, 15), 1, 12},
        {day(2020, 2, 29), day(2021, 2, 28), 1, 12}, // 29 February + 1 year is 28 February
        {day(2020, 2, 29), day(2021, 2, 27), 0, 11},
        {day(2023, 12, 31), day(2024, 1, 1), 0, 0},  // across the year end
        {day(2023, 6, 10), day(2023, 6, 1), -1, -1}, // backwards
        {day(2023, 6, 10), day(2022, 6, 10), -1, -12},
        {day(2023, 6, 10), day(2023, 6, 10), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetAgeYears(c.first, c.second), c.years) << FromDateValue(c.first).toString().toStdString()
                                                            << " to " << FromDateValue(c.second).toString().toStdString();
        EXPECT_EQ(GetAgeMonths(c.first, c.second), c.months) << FromDateValue(c.first).toString().toStdString()
                                                              << " to " << FromDateValue(c.second).toString().toStdString();
    }
    // Whole months count as thirds and left-over days as hundredths. From 1 January to 16 May
    // there are 4 months and 15 days, so 4/3 + 0.15. At most 30 days can be left over, and 0.30
    // stays below the next third.
    EXPECT_DOUBLE_EQ(GetAgeQuarters(day(2023, 1, 1), day(2023, 5, 16)), 4.0 / 3.0 + 15.0 / 100.0);
    EXPECT_DOUBLE_EQ(GetAgeQuarters(day(2023, 1, 1), day(2023, 7, 1)), 2.0);
    // 31 January plus one month would be 28 February, so no month is complete and the 27 days
    // alone count.
    EXPECT_DOUBLE_EQ(GetAgeQuarters(day(2023, 1, 31), day(2023, 2, 27)), 27.0 / 100.0);
}

} // namespace
