#pragma once
// Dark mode as the program's options hold it: whether it is on and the fixed
// dark colour set, kept as Windows colour values (red in the low byte, then
// green, then blue), the form the settings files store. The windows' dark
// look is ui/DarkMode.h.

struct DarkModeColorSet {
    long DarkTextColor = 0xFFFFFF;
    long DarkErrorTextColor = 0x595AF1;
    long DarkHighlightColor = 0xBF8001;
    long DarkGrayTextColor = 0xA3A3A3;
    // The text of disabled controls: well below the grey of secondary texts,
    // so that a greyed control never reads as an enabled one.
    long DarkDisabledTextColor = 0x6E6E6E;
    long DarkBackColor = 0x242424;
    long DarkTitleBackColor = 0x202020;
    long DarkPanelBackColor = 0x2F2F2F;
    long DarkPageBackColor = 0x2B2B2B;
    long DarkRowBackColor = 0x4D4D4D;
    long DarkProgressColor0 = 0xF37D27;
    long DarkProgressColor2 = 0xC44B4C;
    long DarkProgressColor3 = 0x4A9546;
    long DarkProgressBorderColor = 0x4D4D4D;
    long DarkGridLineColor = 0x5F6053;
    long DarkHeaderBackColor = 0x363636;
    long DarkHeaderTextColor = 0xFFFFFF;
    long DarkGridAccentColor = 0xFFFFFF;
};

// The process-wide dark colour set.
DarkModeColorSet& DarkModeColors();
void Init_DarkModeColors();

// True while the program option [Options] "ThemeDarkMode" is 1.
bool DarkModeOn();
