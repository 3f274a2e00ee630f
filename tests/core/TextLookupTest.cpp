// Without the settings store's lookup (a helper program, the platform layer's
// own tests) a text is its German, with its placeholders filled as TL fills them.
#include "core/TextLookup.h"

#include <gtest/gtest.h>

TEST(CoreTextLookup, WithoutALookupTheGermanTextIsFilledIn)
{
    EXPECT_EQ(CoreTLv(8345, QStringLiteral("%1 ist abgestürzt"), {QStringLiteral("cp")}), QStringLiteral("cp ist abgestürzt"));
    EXPECT_EQ(CoreTLv(1, QStringLiteral("%2%0%1 %3"), {QStringLiteral("%2"), QStringLiteral("b")}),
              QStringLiteral("b\r\n%2 %3"));
}
