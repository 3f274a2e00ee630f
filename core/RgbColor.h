#pragma once
// A colour as the libraries below the windows hold it: a plain number
// 0x00RRGGBB (red in the third byte, blue in the low byte), with no alpha.
// The windows turn one into their own colour type; what the settings files
// store is the Windows order 0x00BBGGRR, which RgbFromWin reads.
#include <QtGlobal>

using RgbColor = quint32;

// A Windows colour value (red in the low byte, then green, then blue).
constexpr RgbColor RgbFromWin(long color)
{
    return RgbColor((color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF));
}
