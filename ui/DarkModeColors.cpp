/*
 * Keeps one shared colour set in a function-local static, so even the earliest caller gets the
 * header's default values.
 */
#include "ui/DarkModeColors.h"
#include "settings/ProgramLog.h"

namespace {
DarkModeColorSet& colorSet()
{
    static DarkModeColorSet set;
    return set;
}
} // namespace

const DarkModeColorSet& DarkModeColors() { return colorSet(); }

void Init_DarkModeColors() { colorSet() = DarkModeColorSet{}; }

// Red sits in the low byte: 0x595AF1 gives red 0xF1, green 0x5A and blue 0x59.
QColor DarkColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

bool DarkModeOn() { return CurrentLogOptions().ThemeDarkMode; }
