/*
 * Checks RgbFromWin against a table: red and blue swap places, green stays, and bits above the low
 * 24 are dropped, so -1 becomes white.
 */
#include "core/RgbColor.h"

#include <gtest/gtest.h>

TEST(RgbColor, WindowsValuesTurnRedToTheHighByte)
{
    const struct {
        long win;
        RgbColor rgb;
    } cases[] = {
        {0x0000FF, 0xFF0000},
        {0x00FF00, 0x00FF00},
        {0xFF0000, 0x0000FF},
        {0x595AF1, 0xF15A59},
        {0x7F123456, 0x563412}, // the byte above blue is no colour
        {-1, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RgbFromWin(c.win), c.rgb) << std::hex << c.win;
}
