#pragma once
// The colours every window uses in dark mode ([Options] "ThemeDarkMode" = 1).
// Values are in the program's stored colour order, 0x00BBGGRR; DarkColor turns
// one into a QColor.
#include <QColor>

struct DarkModeColorSet {
    int Text = 0xFFFFFF;            // text
    int Background = 0x242424;      // window and control background
    int TitleBackground = 0x202020; // darker title strips
    int Border = 0x4D4D4D;          // borders and neutral bars
    int ErrorText = 0x595AF1;       // error lines
};

// The set in use; filled before any window loads, with these values also
// before that.
const DarkModeColorSet& DarkModeColors();
void Init_DarkModeColors();

// A stored 0x00BBGGRR value as a colour.
QColor DarkColor(int bgr);

// True while the program option [Options] "ThemeDarkMode" is 1.
bool DarkModeOn();
