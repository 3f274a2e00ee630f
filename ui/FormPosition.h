#pragma once
// Windows keep their placement between runs: Save_Form_Position writes it
// into a settings section under keys that begin with the window's name
// (its object name), Load_Form_Position restores it when something was saved
// ("<name>_Init" is "1-2"). Coordinates are pixels of the desktop; the
// rectangle is the window's normal (restored) client rectangle with
// exclusive right and bottom edges.
//
// Keys: "_Init" "1-2"; "_Left", "_Top", "_Right", "_Bottom"; "_WindowState"
// 0 normal, 1 minimised, 2 maximised (the windows read it themselves).
#include <QString>

class QWidget;
class SettingsDictionary;

// settingsFile empty: the main settings file. dic null: the file is loaded,
// changed and saved here; a dictionary passed in is only changed, and its
// owner saves it.
void Save_Form_Position(QWidget* window, const QString& section, const QString& settingsFile = {},
                        SettingsDictionary* dic = nullptr);

// left/top/right/bottom are the defaults for missing keys; left or top -1
// centres the default on the screen. sizeOnly restores only the size,
// positionOnly only left and top, neither the whole rectangle.
void Load_Form_Position(QWidget* window, const QString& section, int left = -1, int top = -1, int right = 640,
                        int bottom = 480, bool sizeOnly = false, bool positionOnly = false,
                        const QString& settingsFile = {}, SettingsDictionary* dic = nullptr);
