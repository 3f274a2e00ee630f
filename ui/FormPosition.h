#pragma once
// Windows keep their placement between runs: Save_Form_Position writes it
// into a settings section under keys that begin with the window's name
// (its object name), Load_Form_Position restores it when something was saved
// ("<name>_Init" is "1-2"). Besides, the small window utilities every run
// mode uses: docking a window to a half or a quarter of its screen, blocking
// a window's input, the front, topmost and task-bar state, and counting
// loaded windows by name.
//
// Keys: "_Init" "1-2"; "_Flags" (2: a minimised window goes back to the
// maximised state), "_ShowCmd" (1 normal, 2 minimised, 3 maximised),
// "_MinX"/"_MinY" (-1: no icon position, as the desktop keeps none),
// "_MaxX"/"_MaxY" (the maximised window's corner, -1 when not maximised);
// "_Left", "_Top", "_Right", "_Bottom" the normal (restored) client
// rectangle with exclusive right and bottom edges, in workspace coordinates:
// screen pixels less the task bar at the top or left edge of the window's
// screen; "_WindowState" 0 normal, 1 minimised, 2 maximised (the windows read
// it themselves).
//
// The task bar is the panel between a screen's geometry and its available
// geometry; everything that depends on it is a pure function of those two
// rectangles, so that tests can place a bar on any edge.
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

class QObject;
class QWidget;
class SettingsDictionary;

// A rectangle as the placement keys hold it: exclusive right and bottom.
struct WinRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool EmptyOrInverted() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static WinRect From(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const WinRect&) const = default;
};

// The placement as the keys store it.
struct WindowPlacement {
    int Flags = 0;
    int ShowCmd = 1;
    QPoint MinPosition{100, 100};
    QPoint MaxPosition{100, 100};
    WinRect Normal;
};

// The task bar's top, left, height, width and edge (1 left, 2 top, 3 right,
// 4 bottom; left as the caller set it when no rule matches).
struct TaskbarPosition {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
    int Edge = 0;
};

// The widest panel between the screen's geometry and its available geometry
// (the first of top, bottom, left, right among equals). False, and bar
// untouched, when the two are the same.
bool GetTaskbarPosition(const QRect& screen, const QRect& available, TaskbarPosition& bar);
// The same for the primary screen.
bool GetTaskbarPosition(TaskbarPosition& bar);
// How far workspace coordinates lie from screen coordinates on that screen:
// the task bar's width when it stands at the left edge, its height at the top.
QPoint TaskbarCorrection(const QRect& screen, const QRect& available);
// The top a position-only restore gives a stored top: below a task bar at
// the top edge when it would lie under it.
int PositionOnlyTop(int top, const QRect& screen, const QRect& available);

// The outer rectangle of a window docked in mode 0..7 (left, right, top,
// bottom, top left, top right, bottom left, bottom right) to the work area;
// cx, cy the system's sizing-frame allowance. An empty rectangle for any
// other mode.
WinRect DockedRect(const QRect& workArea, int mode, int cx = 0, int cy = 0);
// The client rectangle whose window, with the window manager's frame around
// it, fills the outer rectangle.
QRect ClientRectInFrame(const WinRect& outer, const QMargins& frame);
// The rectangle unchanged when it touches one of the work areas, else moved
// (and shrunk where it is larger) into the nearest one.
QRect PlaceOnWorkAreas(const QRect& rect, const QList<QRect>& workAreas);

// The client rectangle moved, and shrunk where the frame would not fit, so
// that the whole frame (the client with the margins around it) lies inside
// the work area.
QRect FrameInsideWorkArea(const QRect& client, const QMargins& frame, const QRect& workArea);

// A window's placement where none is stored: centred on the available area
// of its screen with its whole frame inside it. The window manager's frame
// counts once it is known, also when it comes only after the window is shown.
void PlaceFirstTime(QWidget* window);

// The placement stored for the window name in the section, the four
// rectangle keys defaulting to the given rectangle and every key that is not
// a number to its default. Nothing when "_Init" is not "1-2" or the
// rectangle is empty or inverted (it counts as not stored).
std::optional<WindowPlacement> ReadFormPlacement(const SettingsDictionary& dic, const QString& section,
                                                 const QString& name, const WinRect& defaults);

// settingsFile empty: the main settings file. dic null: the file is loaded,
// changed and saved here; a dictionary passed in is only changed, and its
// owner saves it.
void Save_Form_Position(QWidget* window, const QString& section, const QString& settingsFile = {},
                        SettingsDictionary* dic = nullptr);

// left/top/right/bottom are the defaults for missing keys; left or top -1
// centres the default on the screen. sizeOnly restores only the size,
// positionOnly only left and top, neither the whole rectangle. A placement
// that lies on no present screen comes back on the nearest work area.
// Returns left and top as read (the arguments when nothing was restored).
QPoint Load_Form_Position(QWidget* window, const QString& section, int left = -1, int top = -1, int right = 640,
                          int bottom = 480, bool sizeOnly = false, bool positionOnly = false,
                          const QString& settingsFile = {}, SettingsDictionary* dic = nullptr);

// Restores a maximised window and docks it to a half or a quarter of the
// work area of its screen (modes as DockedRect); other modes do nothing.
void Change_Form_Position(QWidget* window, int mode);

// Blocks the window's input (busy pointer, window disabled) or gives it back.
// Input that reached the program while the window was blocked is dropped and
// never reaches it. A window blocked twice needs one release; a window that
// is destroyed while blocked gives the pointer back.
void BlockFormInput(QWidget* window, bool block);
// Blocks for its lifetime, so that every path out releases the window.
class FormInputBlock {
public:
    explicit FormInputBlock(QWidget* window);
    ~FormInputBlock();
    FormInputBlock(const FormInputBlock&) = delete;
    FormInputBlock& operator=(const FormInputBlock&) = delete;

private:
    QWidget* window_;
    QObject* guard_;
};
// True while the window is blocked.
bool FormInputBlocked(const QWidget* window);

void FormMinimize(QWidget* window);
// The window's button on the task bar: shown or not (a tool window has none).
void ShowInTaskbar(QWidget* window, bool show);
void MakeWindowTopMost(QWidget* window);
void MakeWindowNOTTopMost(QWidget* window);
// The one raise of the program: a minimised window comes back in its normal
// state, is shown, raised and activated. True when the window is on top.
bool BringWindowToFront(QWidget* window);
// Loaded windows whose name equals windowName in any letter case.
int FormCount(const QString& windowName);
// A spin box here has no separate arrow window: always none.
QWidget* GetUpDownHwnd(QWidget* spinControl);
// The toolkit registers its controls itself: nothing to do.
void InitCommonControlsVB();
