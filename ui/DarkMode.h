#pragma once
// The shared pieces of dark mode: the fixed dark colour set, the dark look of
// a window's title bar and the dark variants of the standard controls. Each
// window decides itself whether dark mode is on; these helpers only apply the
// look they are asked for and never fail towards the caller.
//
// Colours are kept as Windows colour values (red in the low byte, then green,
// then blue), the form the settings files store; ColorFromWin turns one into
// a QColor.
//
// The dark control themes name the visual style a control gets. Here a
// theme is a dark palette for everything the toolkit draws itself (frames,
// indicators, scroll bars, headers, popups) and the theme's name is kept in
// the control's property "WindowTheme", so that later code and tests can tell
// which one a control received.
#include <QColor>
#include <QString>

class QWidget;

struct DarkModeColorSet {
    long DarkTextColor = 0xFFFFFF;
    long DarkErrorTextColor = 0x595AF1;
    long DarkHighlightColor = 0xBF8001;
    long DarkGrayTextColor = 0xA3A3A3;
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

// A Windows colour value (0x00BBGGRR) as a QColor.
QColor ColorFromWin(long color);

// Title bars on Linux are drawn by the window manager, which follows the
// desktop's own colour scheme; the call is kept so that every window asks for
// the dark bar in the one place that would provide it.
void SetDarkTitleBar(QWidget* window);

void SetWindowThemeDarkTheme(QWidget* control);     // "DarkMode_DarkTheme"
void SetWindowThemeDarkExplorer(QWidget* control);  // "DarkMode_Explorer"
void SetWindowThemeDarkCFD(QWidget* control);       // "DarkMode_CFD"
void SetWindowThemeDarkItemsView(QWidget* control); // "DarkMode_ItemsView"
void SetWindowThemeDarkBanner(QWidget* control);    // "DarkMode::FileExplorerBannerContainer"

// Sets the colour the control paints its background with (BackColor) and the
// colour of its text (ForeColor), whichever palette roles the control uses.
void SetControlBackColor(QWidget* control, long color);
void SetControlForeColor(QWidget* control, long color);
