#pragma once
// Small operations on controls that many dialogs need: moving the selected
// entry of a list box or list view, finding a tree node, the selected
// option button of a control array, a command-bar context menu under a
// button, a blinking control that points at a wrong input, trimming a log
// view to a number of lines, a text box's scroll bar shown only when needed,
// the cursor position and a scroll bar's width.
// A list view's row is a QTreeWidgetItem whose key and tag stand in the
// roles ListItemKeyRole and ListItemTagRole of each column (column 0 for the
// row, the others for its sub-items); a tree node's key the same. A moved
// row is the same item, so it keeps key, texts, tags, check state, icon and
// sub-items.
// Drawing that an operation switches off is switched on again on every way
// out, a failure included. Failures go to the central error handler (module
// "z_Controls"); the operation then returns what it had.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class CommandBars;
class QListWidget;
class QRadioButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

constexpr int ListItemKeyRole = Qt::UserRole + 1;
constexpr int ListItemTagRole = Qt::UserRole + 2;

// Switches a widget's drawing off for a scope and on again when it ends.
class DrawingLock {
public:
    explicit DrawingLock(QWidget* widget, bool active = true);
    ~DrawingLock();
    DrawingLock(const DrawingLock&) = delete;
    DrawingLock& operator=(const DrawingLock&) = delete;

private:
    QPointer<QWidget> m_widget;
};

// The cursor in the window's client coordinates, in pixels or twips.
void Get_XY_Position(QWidget* window, long& x, long& y, bool inTwips);
// The width of the control's vertical scroll bar; 0 when it shows none.
int GetVerticalScrollBarSize(QWidget* control);
// Shows a multi-line text box's vertical scroll bar only when the text does
// not fit (or the text is scrolled).
void TextBox_AutoScrollBar(QWidget* textBox);
// Moves the selected entry one place; false unless the list has 2 entries
// and one is selected (true, and nothing moves, at the list's end).
bool MoveLBItem(QListWidget* list, bool up);
// Removes the first lines beyond the maximum; the number removed.
long BegrenzeRichTextBoxZeilen(QTextEdit* box, bool lockDrawing, long maxLines);
// The "Index" of the first selected button (lowest index first); 0 for none.
int GetOptionButtonSelectedIndex(const QList<QRadioButton*>& buttons);
// Moves the first selected row that follows an unselected one a place up
// (down: walking from the last row); true when a row moved.
bool ListView_Move_Item_UP(QTreeWidget* list);
bool ListView_Move_Item_DOWN(QTreeWidget* list);
// Opens the bars' context menu of the id under the control; an unknown id
// shows nothing.
void DisplayContextMenuBelowControl(QWidget* control, CommandBars* bars, int popupId);
// Hides and shows the control three times, 100 ms each way, on a timer, and
// gives it the focus; the caller goes on at once. The blinker (a child of the
// control) emits Finished at the end.
class ControlBlinker;
ControlBlinker* Control_BlinkAlarm(QWidget* control);
// The first node (in tree order) whose key or text is the text.
QTreeWidgetItem* TreeView_FindNode(QTreeWidget* tree, const QString& text, bool byKey, bool ignoreCase);

class ControlBlinker : public QObject {
    Q_OBJECT
public:
    explicit ControlBlinker(QWidget* control);

Q_SIGNALS:
    void Finished();

private:
    void Step();
    QPointer<QWidget> m_control;
    int m_step = 0;
};
