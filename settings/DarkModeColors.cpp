#include "settings/DarkModeColors.h"
#include "settings/ProgramOptions.h"

DarkModeColorSet& DarkModeColors()
{
    static DarkModeColorSet colors;
    return colors;
}

void Init_DarkModeColors() { DarkModeColors() = DarkModeColorSet{}; }

bool DarkModeOn() { return Options().ThemeDarkMode; }
