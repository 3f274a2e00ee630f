#pragma once
// Translation of whole windows. Every control's design tag, kept in its
// dynamic property "Tag", names the text ids of its caption and of its
// tooltip: caption id, "T", tooltip id, each a decimal id or "-" for none
// ("1384T-", "-T5911", "109T512", "-T-"). TranslateAllObjects, called once
// from a window's load, walks the window's controls and
//   - in dark mode gives each kind of control its dark theme and colours,
//   - replaces the German design caption (or text) by the text of the
//     language in force,
//   - gives every control with a tooltip id a CTooltip with the translated
//     text, kept in a process-wide numbered slot table, and clears the
//     control's own tooltip.
// The design tag is never rewritten: the slot of a control's tooltip is kept
// in its property "TooltipSlot", through which ChangeControlToolTipText later
// reaches it. Translating a window again therefore gives the same result.
//
// Slots: each slot remembers the window that owns it (the window's object
// name, else its class name). A window translated while it or closed windows
// own the top slots reuses that run; otherwise it appends.
//
// Control kinds follow the Qt classes: QCheckBox CheckBoxW, QRadioButton
// OptionButtonW, other buttons CommandButtonW, QComboBox ComboBoxW,
// QDateTimeEdit DTPicker, other spin boxes SpinBox, QSlider Slider, QTextEdit
// RichTextBox, QLineEdit and QPlainTextEdit TextBoxW, QTableView and a
// QTreeView without root decoration (a list with columns) ListView, other tree
// views TreeView, QListView ListBoxW, QGroupBox FrameW, QLabel LabelW (with a
// picture and no text PictureBox), a plain QFrame Frame. A class of our own
// named exactly like a kind (nvFrame, BackstageButton, ImageCombo, ...) is
// that kind. Controls inside other windows, and the inner parts of compound
// controls (the edit field of a spin box, the viewport of a list), are not
// controls of the window.
//
// Dark-mode pictures of buttons: a button whose property "WhatsThisHelpID" is
// above 0 takes, in dark mode, the image of that number (counted from 1) from
// the list in the property "imlButtonsDarkMode" (a QList<QIcon>) of the window
// of the current start mode: frmMain, frmKZ, frmScheduler or frmServiceTool.
#include <QString>

class CTooltip;
class QWidget;

enum class ControlKind {
    CheckBoxW, OptionButtonW, CommandButtonW, ComboBoxW, ListView, TreeView, RichTextBox,
    TextBoxW, SpinBox, FrameW, ListBoxW, ImageCombo, DTPicker, nvFrame, PictureBox, LabelW,
    Frame, BackstageButton, Slider, Other,
};
ControlKind ControlKindOf(const QWidget* control);
QString ControlKindName(ControlKind kind);

void TranslateAllObjects(QWidget* window, bool darkMode);

// Changes the text of the control's tooltip when the control has one from
// TranslateAllObjects; otherwise nothing happens.
void ChangeControlToolTipText(QWidget* control, const QString& text);

// The slot table, read-only.
int TooltipSlotCount();
int NextTooltipSlot();
CTooltip* TooltipSlotObject(int slot);
QString TooltipSlotOwner(int slot);
