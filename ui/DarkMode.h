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
#include "settings/DarkModeColors.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QCheckBox;
class QPainter;
class QRadioButton;
class QTextEdit;
class QWidget;

// A Windows colour value (0x00BBGGRR) as a QColor.
QColor ColorFromWin(long color);

// Check boxes and option buttons, also those of lists and grids, show
// their outline on a dark palette, and disabled controls on a dark palette
// draw their frames, faces and pictures faded. Windows themed dark call it;
// the first call sets the program's style, later ones do nothing.
void UseDarkIndicators();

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
// A light text colour (one for a dark background) is the enabled control's:
// a disabled one keeps the dimmed dark-mode grey.
void SetControlBackColor(QWidget* control, long color);
void SetControlForeColor(QWidget* control, long color);

// OLE's colour translation: a plain colour value passes unchanged; a system
// colour (0x80000000 | index 0 to 30) becomes its current value; any other
// value names no colour and gives -1, as a failed translation does. The
// palette handle is not used (0).
long TranslateColor(long color, long palette = 0);
// The current values of the system colours come from the controls library,
// which sits above this one; the program installs its resolver at start.
// Without one, a system colour gives -1.
using SystemColorResolver = long (*)(long systemColor);
void SetSystemColorResolver(SystemColorResolver resolver);
// True while one is set.
bool SystemColorResolverInstalled();

// A text "#RRGGBB" as a colour value; every "#" is removed first, and a rest
// of other than 6 characters gives white (0xFFFFFF). Six characters that are
// not all hexadecimal digits raise AppError 13 (type mismatch).
long HexToColor(const QString& text);

// True when the list has been given bounds, even without elements.
template <typename T>
bool IsArrayInitialized(const std::optional<QList<T>>& array)
{
    return array.has_value();
}

// Gives the whole text of a rich-text box the dark text colour and leaves no
// selection; with lockDrawing the box's window does not repaint meanwhile and
// repaints again on every path. Errors go to the central error handler.
void ChangeRichTextBoxFontColorDarkMode(QTextEdit* box, bool lockDrawing);
// Gives every item of a list (its first column) the dark text colour.
void SetListItemsDarkForeColor(QAbstractItemView* list);

// Owner drawing of check boxes and option buttons in dark mode. The item
// state holds the flags of Windows owner drawing; a rectangle is left, top,
// right, bottom with right and bottom outside it.
namespace OwnerDrawState {
constexpr long Disabled = 0x4;
constexpr long Focus = 0x10;
constexpr long Hot = 0x40;
constexpr long NoAccelerator = 0x100;
constexpr long NoFocusRect = 0x200;
} // namespace OwnerDrawState
// Text format flags of the caption.
namespace CaptionFormat {
constexpr int WordBreak = 0x10;
constexpr int SingleLine = 0x20;
constexpr int HidePrefix = 0x100000;
} // namespace CaptionFormat

struct OwnerDrawRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const OwnerDrawRect&) const = default;
};

// The visual-style state of the box: check box values 0 unchecked, 1
// checked, 2 mixed give 1/5/9 normal, 2/6/10 hot, 4/8/12 disabled.
int DarkCheckBoxThemeState(int value, long itemState);
// Option buttons: off 1, 2, 4; on 5, 6, 8 (normal, hot, disabled).
int DarkOptionButtonThemeState(bool value, long itemState);
// Hide prefix without keyboard cues, then word break or single line.
int DarkCaptionFormat(long itemState, bool wordWrap);
// The caption's place in the item: alignment 0 after the box and 3 pixels,
// 1 ending 1 pixel before the right edge, 2 centred in the space after the
// box; centred vertically. measuredRight is the right edge the caption's
// measurement gave (from the item's left edge), standing for its width.
OwnerDrawRect DarkCaptionRect(const OwnerDrawRect& item, int alignment, int boxWidth, int measuredRight,
                              int textHeight);
// Whether a focus rectangle is drawn, and where: the caption widened by one
// pixel on each side that stays inside the item.
bool DarkFocusRectWanted(long itemState);
OwnerDrawRect DarkFocusRect(const OwnerDrawRect& caption, const OwnerDrawRect& item);

// The item state of a control as its paint would receive it.
long OwnerDrawItemState(const QAbstractButton* control);

// The paints themselves: the item filled with the control's back colour, the
// box drawn by the style in the chosen state, the caption (its text) in the
// control's fore colour or the system grey when disabled, and the focus
// rectangle. The control's property "Alignment" (0 left, 1 right, 2 centre)
// and "WordWrap" (bool) stand for the check box members of those names.
void DrawCheckBoxDarkMode(QCheckBox* control, long action, long itemState, QPainter* dc, int left, int top,
                          int right, int bottom);
void DrawOptionButtonDarkMode(QRadioButton* control, long action, long itemState, QPainter* dc, int left,
                              int top, int right, int bottom);

// Switches a check box or option button to the paint above; its property
// "OwnerDraw" is then true. Other controls are left alone.
void SetOwnerDrawDarkMode(QWidget* control);
