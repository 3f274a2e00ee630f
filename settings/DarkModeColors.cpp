#include "settings/DarkModeColors.h"
#include "settings/ProgramOptions.h"

DarkModeColorSet& DarkModeColors()
{
    static DarkModeColorSet colors;
    return colors;
}

void Init_DarkModeColors() { DarkModeColors() = DarkModeColorSet{}; }

bool DarkModeOn() { return Options().ThemeDarkMode; }

QColor ColorFromWin(long color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
