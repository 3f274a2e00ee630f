/*
 * Checks how byte counts become display text, in a chosen unit or an automatic one, and how a
 * 64-bit count splits into two 32-bit halves and joins again. The expected strings depend on the
 * default locale and the unit names, both shared by the whole process, so a fixture fixes them
 * before each formatting test and restores them afterwards. The split test works on plain numbers
 * and needs no fixture.
 */
#include "settings/NumberFormat.h"
#include "settings/GlobalWords.h"
#include "TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Comma grouping and a point as decimal sign, German unit names.
class SizeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is the current default, so this saves it; it has to happen
        // before the next line replaces it.
        m_oldLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_oldWords = GlobalWords().SizeUnitNames;
        Init_GlobalWords();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_oldLocale);
        GlobalWords().SizeUnitNames = m_oldWords;
    }
    QLocale m_oldLocale;
    QStringList m_oldWords;
};
} // namespace

TEST_F(SizeFormat, ByUnitTable)
{
    struct Case {
        int unit;
        qint64 bytes;
        bool name, shortBytes, decimals;
        const char* expected;
    };
    // Fixed units round: 1536 bytes are 1.50 KB, or 2 without decimals. The automatic unit 4
    // changes above a limit, not at it, so 1024 stays in bytes, and 1000 MB becomes 1000 / 1024 =
    // 0.98 GB. Units outside 0 to 5 give an empty text.
    const Case cases[] = {
        {0, 1234567, true, false, false, "1,234,567 Bytes"},
        {0, 1234567, true, true, false, "1,234,567 BS"},
        {0, 1234567, false, true, false, "1,234,567"},
        {1, 1536, true, false, true, "1.50 KB"},
        {1, 1536, false, false, false, "2"},
        {2, 5 * 1048576LL, true, false, true, "5.00 MB"},
        {3, 3 * 1073741824LL, true, false, false, "3 GB"},
        // automatic: GB above 999 MB, names always appended
        {4, 1000 * 1048576LL, false, false, true, "0.98 GB"},
        {4, 999 * 1048576LL, false, false, true, "999.00 MB"},
        {4, 1048576, false, false, true, "1,024.00 KB"},
        {4, 1024, false, false, true, "1,024 Bytes"},
        {4, 1024, false, true, true, "1,024 BS"},
        {4, 2 * 1099511627776LL, true, false, true, "2,048.00 GB"},
        {5, 1099511627776LL, true, false, false, "1.00 TB"},
        {5, 1099511627776LL, false, false, false, "1.00"},
        {6, 1, true, false, false, ""},
        {-1, 1, true, false, false, ""},
        // sizes around the 32-bit limits come out exact
        {0, 4294967295LL, false, false, false, "4,294,967,295"},
        {0, 5000000000LL, false, false, false, "5,000,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSizeByUnit(c.unit, c.bytes, c.name, c.shortBytes, c.decimals), QString::fromUtf8(c.expected))
            << c.unit << " " << c.bytes;
}

TEST_F(SizeFormat, AutoTable)
{
    // Exactly 1 TB is still shown in GB; the next byte switches to TB.
    EXPECT_EQ(FormatSizeAuto(1099511627776LL, true), QStringLiteral("1,024.00 GB"));
    EXPECT_EQ(FormatSizeAuto(1099511627777LL, true), QStringLiteral("1.00 TB"));
    EXPECT_EQ(FormatSizeAuto(0, true), QStringLiteral("0 Bytes"));
    EXPECT_EQ(FormatSizeAuto(1025, true), QStringLiteral("1.00 KB"));
    EXPECT_EQ(FormatSizeAuto(1025, false), QStringLiteral("1.00"));
}

TEST_F(SizeFormat, WithoutUnitNamesTheNumberStandsAlone)
{
    GlobalWords().SizeUnitNames.clear();
    EXPECT_EQ(FormatSizeByUnit(4, 2048, true, false, true), QStringLiteral("2.00"));
    // The short form "BS" does not come from the emptied list.
    EXPECT_EQ(FormatSizeByUnit(0, 7, true, true, false), QStringLiteral("7 BS"));
    EXPECT_EQ(FormatSizeAuto(7, true), QStringLiteral("7"));
}

TEST(TwoHalves, SplitAndJoin)
{
    struct Case {
        qint64 count;
        qint32 high, low;
    };
    // 5000000000 is 1 * 4294967296 + 705032704. A low half above 2147483647 turns negative:
    // 3000000000 - 4294967296 = -1294967296.
    const Case cases[] = {{5000000000LL, 1, 705032704},
                          {3000000000LL, 0, -1294967296},
                          {2147483648LL, 0, -2147483647 - 1},
                          {4294967295LL, 0, -1},
                          {4294967296LL, 1, 0},
                          {0, 0, 0}};
    for (const Case& c : cases) {
        // No row expects 99, so an output left unwritten fails.
        qint32 high = 99, low = 99;
        GetTwoLongsFromCurrency(c.count, high, low);
        EXPECT_EQ(high, c.high) << c.count;
        EXPECT_EQ(low, c.low) << c.count;
        // Joining must read the low half as unsigned, so -1 counts as 4294967295.
        EXPECT_EQ(GetDoubleFromTwoLongs(high, low), double(c.count)) << c.count;
    }
}
