// Numbers of the run's own files read back: whole numbers of every length a
// file may hold, signs, leading zeros and the texts that are no number, the
// same whether the quick way for plain digits or the general way reads them.
#include "TestSupport.h"
#include "copyrun/StoredNumbers.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(StoredNumbers, ReadWholeNumbersAndRefuseTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        qint64 value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"007", true, 7},
        {"-5", true, -5},
        {"123456789012345678", true, 123456789012345678LL},       // 18 digits
        {"-123456789012345678", true, -123456789012345678LL},
        {"9223372036854775807", true, 9223372036854775807LL},     // 19 digits, the largest
        {"9999999999999999999", false, 0},                        // beyond
        {"", false, 0},
        {"-", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1.0", false, 0},
        {"12a", false, 0},
        {"12345678901234567890", false, 0}, // 20 characters
    };
    for (const Case& c : cases) {
        qint64 value = -1;
        EXPECT_EQ(ParseStoredInteger(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(StoredNumbers, ReadMomentsWrittenAsWholeNumbersOrAsDecimals)
{
    struct Case {
        const char* text;
        bool ok;
        double dateValue;
    };
    const Case cases[] = {
        {"454744166666667", true, 45474.4166666667},  // as written: 15 digits
        {"0454744166666667", true, 45474.4166666667}, // a leading zero
        {"4547441666666670", true, 454744.166666667},  // 16 digits
        {"-6574340000000000", true, -657434.0},       // the first day
        {"454744166666667,5", true, 45474.41666666675},
        {"4.547441666666670e14", true, 45474.4166666667},
        {"0", true, 0.0},
        {"99999999999999999", false, 0},              // beyond the last day
        {"", false, 0},
        {"-", false, 0},
        {" 454744166666667", false, 0},
        {"45x", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(ParseStoredE10Time(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.dateValue) << c.text;
        }
    }
    // A negative zero reads as the general way reads it.
    double zero = 1;
    ASSERT_TRUE(ParseStoredE10Time(QStringLiteral("-0"), zero));
    EXPECT_TRUE(std::signbit(zero));
}

} // namespace
