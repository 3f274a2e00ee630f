#pragma once
// Key states and the primary screen's measures. Keys are tracked from the
// program's own key events (the desktop gives no global key state to an
// application), so a key counts as down while one of our windows saw it
// pressed and not yet released; Shift, Ctrl and Alt also come from the
// window system's modifier state.
#include <QtGlobal>

constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18; // Alt
constexpr int VK_ESCAPE = 27;

// Starts tracking key events of the application (done on first use too).
void InstallKeyStateTracker();
bool IsKeyDown(int virtualKey);
// 1 Shift + 2 Ctrl + 4 Alt.
int GetShiftState();
// The Windows key code of a Qt key, 0 when it has none.
int VirtualKeyOf(int qtKey);

float TwipsPerPixelX();
float TwipsPerPixelY();
int GetScreenWidth(bool pixels);
int GetScreenHeight(bool pixels, bool leaveTaskbar);
// The measures from given figures: the screen functions use them.
float TwipsPerPixelFromDpi(double dotsPerInch);
int ScreenMeasure(int pixels, bool inPixels, float twipsPerPixel);
