/*
 * Saves, restores, centres and docks windows, and also blocks their input, changes their flags and
 * raises them. Stored rectangles are workspace coordinates: Save_Form_Position subtracts the
 * offset TaskbarCorrection finds for a bar at the left or top edge, and a full Load_Form_Position
 * adds it back before PlaceOnWorkAreas rescues a rectangle that touches no work area. Both use the
 * caller's dictionary when given, else one loaded from the settings file, and only then does
 * saving write the file. Input blocking shares one table of windows, BlockedWindows, in which a
 * window is either blocked or not; blocks are not counted.
 */
#include "ui/FormPosition.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

QString FileOrMain(const QString& path) { return path.isEmpty() ? Paths().SettingsFile : path; }

// Halves go to the even neighbour.
int Whole(double v) { return int(std::nearbyint(v)); }

int ReadInt(const SettingsDictionary& dic, const QString& section, const QString& key, int fallback)
{
    bool ok = false;
    // A stored text that is not a whole number gives the fallback, just as a missing key does.
    const int v = ProfileGetItemDIC(section, key, QString::number(fallback), dic).toInt(&ok);
    return ok ? v : fallback;
}

QScreen* ScreenOf(const QWidget* window, const QRect& rect)
{
    // The centre decides for a window spanning two screens. If it lies on none, the window's own
    // screen is used, then the primary one, which is null when there is no screen.
    if (QScreen* s = QGuiApplication::screenAt(rect.center()))
        return s;
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

QPoint CorrectionOf(const QScreen* screen)
{
    return screen ? TaskbarCorrection(screen->geometry(), screen->availableGeometry()) : QPoint();
}

QList<QRect> WorkAreas()
{
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}

// The screen whose workspace puts the rectangle on it, else the primary one.
QScreen* ScreenForWorkspace(const QRect& workspace)
{
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        // Each screen has its own workspace offset, so the rectangle is shifted by that screen's
        // offset before the overlap is measured.
        const QRect onScreen = workspace.translated(CorrectionOf(s)).intersected(s->geometry());
        const qint64 area = qint64(onScreen.width()) * onScreen.height();
        // Only a strictly larger overlap replaces the best, so of two equal screens the first one
        // listed wins.
        if (area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

qint64 DistanceSquared(const QRect& a, const QRect& b)
{
    // The gap on each axis is 0 where the rectangles overlap. With a ending at x 99 and b starting
    // at 150, dx is 51. The 64-bit type keeps the squares from overflowing.
    const qint64 dx = qMax<qint64>(0, qMax(qint64(b.left()) - a.right(), qint64(a.left()) - b.right()));
    const qint64 dy = qMax<qint64>(0, qMax(qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()));
    return dx * dx + dy * dy;
}

} // namespace

bool GetTaskbarPosition(const QRect& screen, const QRect& available, TaskbarPosition& bar)
{
    if (!screen.isValid() || !available.isValid() || screen == available)
        return false;
    // The bar is inferred from what the available area leaves free on the four sides. A 1920x1080
    // screen whose available area starts at y 40 gives a top strip of 1920x40; the other strips
    // are then empty.
    const QRect strips[] = {
        QRect(screen.left(), screen.top(), screen.width(), available.top() - screen.top()),
        QRect(screen.left(), available.bottom() + 1, screen.width(), screen.bottom() - available.bottom()),
        QRect(screen.left(), screen.top(), available.left() - screen.left(), screen.height()),
        QRect(available.right() + 1, screen.top(), screen.right() - available.right(), screen.height()),
    };
    // With bars on several sides only the strip with the largest area counts; empty strips are
    // skipped.
    const QRect* widest = nullptr;
    for (const QRect& s : strips)
        if (s.width() > 0 && s.height() > 0
            && (!widest || qint64(s.width()) * s.height() > qint64(widest->width()) * widest->height()))
            widest = &s;
    if (!widest)
        return false;
    bar.Top = widest->top();
    bar.Left = widest->left();
    bar.Height = widest->height();
    bar.Width = widest->width();
    // The edge from where the bar lies on its screen.
    const int top = bar.Top - screen.top();
    const int left = bar.Left - screen.left();
    const int right = left + bar.Width;
    const int bottom = top + bar.Height;
    // A 60x1080 strip at the left has right 60 < bottom 1080 and gives 1; a 1920x40 strip at the
    // top gives 2. A strip at the right has left > 0 and gives 3, one at the bottom has top > 0
    // and gives 4.
    if (top <= 0 && left <= 0) {
        if (right < bottom)
            bar.Edge = 1;
        else if (bottom < right)
            bar.Edge = 2;
    } else if (top <= 0 && left > 0) {
        bar.Edge = 3;
    } else if (left <= 0 && top > 0) {
        bar.Edge = 4;
    }
    return true;
}

bool GetTaskbarPosition(TaskbarPosition& bar)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && GetTaskbarPosition(s->geometry(), s->availableGeometry(), bar);
}

QPoint TaskbarCorrection(const QRect& screen, const QRect& available)
{
    TaskbarPosition bar;
    if (!GetTaskbarPosition(screen, available, bar))
        return {};
    // Only a bar at the left or top moves the origin of the workspace; one at the right or bottom
    // just makes it smaller, so the offset stays zero.
    if (bar.Edge == 1)
        return {bar.Width, 0};
    if (bar.Edge == 2)
        return {0, bar.Height};
    return {};
}

int PositionOnlyTop(int top, const QRect& screen, const QRect& available)
{
    TaskbarPosition bar;
    // With a top bar 40 high, a top of 10 becomes 50, while 40 already clears the bar and stays.
    if (GetTaskbarPosition(screen, available, bar) && bar.Edge == 2 && top < bar.Height)
        return top + bar.Height;
    return top;
}

WinRect DockedRect(const QRect& workArea, int mode, int cx, int cy)
{
    const int L = workArea.left();
    const int T = workArea.top();
    // R and B lie one past the last pixel, unlike QRect::right() and bottom(), so neighbouring
    // halves share the same middle value.
    const int R = workArea.left() + workArea.width();
    const int B = workArea.top() + workArea.height();
    // cx and cy push the outer edges beyond the work area. Edges at the middle mostly use one
    // pixel less: with cx 8 on a 1920 wide area at 0, mode 1 runs from 953 to 1928.
    const int cx1 = cx > 0 ? cx - 1 : cx;
    const int cy1 = cy > 0 ? cy - 1 : cy;
    const int mx = L + Whole((R - L) / 2.0);
    const int hy = T + Whole((B - T) / 2.0);
    // Modes 0 to 3 are the left, right, top and bottom halves, 4 to 7 the top left, top right,
    // bottom left and bottom right quarters. On a 1920x1040 area at the origin with no allowance,
    // mode 7 gives 960, 520, 1920, 1040.
    switch (mode) {
    case 0: return {L - cx, T, mx + cx1, B + cy};
    case 1: return {mx - cx1, T, R + cx, B + cy};
    case 2: return {L - cx, T, R + cx, hy + cy};
    case 3: return {L - cx, hy, R + cx, B + cy};
    case 4: return {L - cx, T, mx + cx1, hy + cy};
    case 5: return {mx - cx1, T, R + cx, hy + cy};
    case 6: return {L - cx, hy, mx + cx1, B + cy1};
    case 7: return {mx - cx1, hy, R + cx, B + cy1};
    default: return {};
    }
}

QRect ClientRectInFrame(const WinRect& outer, const QMargins& frame)
{
    // QWidget::setGeometry sets the area without the frame, so a rectangle meant for the whole
    // window must lose the margins first.
    return outer.ToQRect().marginsRemoved(frame);
}

QRect PlaceOnWorkAreas(const QRect& rect, const QList<QRect>& workAreas)
{
    if (workAreas.isEmpty())
        return rect;
    const QRect* nearest = nullptr;
    qint64 best = 0;
    for (const QRect& area : workAreas) {
        // Any overlap at all leaves the rectangle untouched, so a window the user pushed partly
        // off the screen returns to just that place.
        if (area.intersects(rect))
            return rect;
        const qint64 d = DistanceSquared(rect, area);
        if (!nearest || d < best) {
            nearest = &area;
            best = d;
        }
    }
    // Shrinking comes first, so that the upper limits given to qBound below cannot fall under the
    // lower ones. An 800x600 rectangle at (3000, 100) with one 1920x1080 area at the origin moves
    // to (1120, 100).
    const int w = qMin(rect.width(), nearest->width());
    const int h = qMin(rect.height(), nearest->height());
    const int x = qBound(nearest->left(), rect.left(), nearest->left() + nearest->width() - w);
    const int y = qBound(nearest->top(), rect.top(), nearest->top() + nearest->height() - h);
    return QRect(x, y, w, h);
}

QRect FrameInsideWorkArea(const QRect& client, const QMargins& frame, const QRect& workArea)
{
    // The size stays at least 1 even when the frame alone fills the work area.
    const int w = qMax(1, qMin(client.width(), workArea.width() - frame.left() - frame.right()));
    const int h = qMax(1, qMin(client.height(), workArea.height() - frame.top() - frame.bottom()));
    // For a window that cannot fit, the inner qMax raises the upper limit to the lower one; qBound
    // needs them in order, and the left and top edges then stay reachable. The same holds for y.
    const int x = qBound(workArea.left() + frame.left(), client.left(),
                         qMax(workArea.left() + frame.left(), workArea.left() + workArea.width() - frame.right() - w));
    const int y = qBound(workArea.top() + frame.top(), client.top(),
                         qMax(workArea.top() + frame.top(), workArea.top() + workArea.height() - frame.bottom() - h));
    return QRect(x, y, w, h);
}

namespace {

QMargins FrameMarginsOf(const QWidget* window)
{
    // Without a native window there are no margins to ask for, so the result is zero; FrameKeeper
    // takes null margins as not known yet.
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect CentredWithFrame(const QSize& client, const QMargins& frame, const QRect& area)
{
    const int outerW = client.width() + frame.left() + frame.right();
    const int outerH = client.height() + frame.top() + frame.bottom();
    // The whole window is centred, then the corner moves in by the frame. A 400x300 client with a
    // 30 pixel title in a 1000x800 area lands at (300, 265): (800 - 330) / 2 + 30.
    const QRect centred(area.left() + (area.width() - outerW) / 2 + frame.left(),
                        area.top() + (area.height() - outerH) / 2 + frame.top(), client.width(), client.height());
    return FrameInsideWorkArea(centred, frame, area);
}

// Waits for the window manager's frame of a window placed for the first
// time and, should the frame then stand outside the available area, brings
// it in once.
class FrameKeeper : public QObject {
public:
    // The window is the parent, so the filter goes away with it even if no frame ever appears.
    explicit FrameKeeper(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize: break;
        default: return false;
        }
        const QMargins frame = FrameMarginsOf(m_window);
        // While the frame is still unknown, or the window is hidden, maximized or full screen, the
        // filter stays installed and waits for the next event.
        if (!m_window->isVisible() || frame.isNull() || m_window->isMaximized() || m_window->isFullScreen())
            return false;
        // The filter is removed before setGeometry, whose move and resize events would otherwise
        // come back in here. deleteLater is needed because this object's own method is still
        // running.
        m_window->removeEventFilter(this);
        deleteLater();
        if (const QScreen* screen = m_window->screen()) {
            const QRect area = screen->availableGeometry();
            const QRect client = m_window->geometry();
            const QRect inside = FrameInsideWorkArea(client, frame, area);
            if (inside != client)
                m_window->setGeometry(inside);
        }
        // False lets the window handle the event as usual.
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

void PlaceFirstTime(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the first show the frame is often unknown and counts as zero here, so the FrameKeeper
    // created next corrects the place once the real margins arrive.
    window->setGeometry(CentredWithFrame(window->size(), FrameMarginsOf(window), screen->availableGeometry()));
    new FrameKeeper(window);
}

std::optional<WindowPlacement> ReadFormPlacement(const SettingsDictionary& d, const QString& section,
                                                 const QString& name, const WinRect& defaults)
{
    // Save_Form_Position writes this exact marker. Without it the other keys are not looked at,
    // and the caller gets no placement.
    if (ProfileGetItemDIC(section, name + QStringLiteral("_Init"), QString(), d) != u"1-2")
        return std::nullopt;
    const auto key = [&](const char* suffix) { return name + QLatin1String(suffix); };
    WindowPlacement p;
    p.Flags = ReadInt(d, section, key("_Flags"), 0);
    // The stored "_ShowCmd" is not read back, so the placement carries no minimized or maximized
    // state.
    p.ShowCmd = 0;
    p.MinPosition = QPoint(ReadInt(d, section, key("_MinX"), 100), ReadInt(d, section, key("_MinY"), 100));
    p.MaxPosition = QPoint(ReadInt(d, section, key("_MaxX"), 100), ReadInt(d, section, key("_MaxY"), 100));
    // Each missing edge takes the caller's default by itself, so stored and default edges can mix;
    // the check below rejects the result if it is empty or inverted.
    p.Normal.Left = ReadInt(d, section, key("_Left"), defaults.Left);
    p.Normal.Top = ReadInt(d, section, key("_Top"), defaults.Top);
    p.Normal.Right = ReadInt(d, section, key("_Right"), defaults.Right);
    p.Normal.Bottom = ReadInt(d, section, key("_Bottom"), defaults.Bottom);
    if (p.Normal.EmptyOrInverted())
        return std::nullopt;
    return p;
}

void Save_Form_Position(QWidget* window, const QString& section, const QString& settingsFile, SettingsDictionary* dic)
{
    if (!window)
        return;
    const QString path = FileOrMain(settingsFile);
    SettingsDictionary own;
    // d refers to the caller's dictionary or to the local one. With the caller's, the values are
    // only put in there, and writing the file is left to the caller.
    SettingsDictionary& d = dic ? *dic : own;
    if (!dic)
        ProfileLoadDIC(path, own);
    const QString name = window->objectName();
    const auto put = [&](const char* suffix, const QString& value) {
        ProfileSaveItemDIC(section, name + QLatin1String(suffix), value, d);
    };
    const auto putInt = [&](const char* suffix, int value) { put(suffix, QString::number(value)); };
    const bool minimized = window->isMinimized();
    const bool maximized = window->windowState() & Qt::WindowMaximized;
    // A minimized or maximized window stores the rectangle it would return to. Should Qt know
    // none, the current geometry stands in.
    const QRect screenRect = minimized || maximized ? window->normalGeometry() : window->geometry();
    const QRect r = screenRect.isValid() ? screenRect : window->geometry();
    const QScreen* screen = ScreenOf(window, r);
    const QPoint correction = CorrectionOf(screen);

    put("_Init", QStringLiteral("1-2"));
    putInt("_Flags", minimized && maximized ? 2 : 0);
    putInt("_MinX", -1);
    putInt("_MinY", -1);
    // Like the normal rectangle, the maximized corner is stored as a workspace position; -1, -1
    // stands for not maximized.
    const QPoint maxCorner = maximized ? window->frameGeometry().topLeft() - correction : QPoint(-1, -1);
    putInt("_MaxX", maxCorner.x());
    putInt("_MaxY", maxCorner.y());
    // Minimized goes before maximized here and in "_WindowState"; that both hold is kept only in
    // "_Flags".
    putInt("_ShowCmd", minimized ? 2 : maximized ? 3 : 1);
    // Under a top bar 40 high, a window at y 140 is stored with top 100, and Load_Form_Position
    // adds the 40 again.
    const WinRect normal = WinRect::From(r.translated(-correction));
    putInt("_Left", normal.Left);
    putInt("_Top", normal.Top);
    putInt("_Right", normal.Right);
    putInt("_Bottom", normal.Bottom);
    putInt("_WindowState", minimized ? 1 : maximized ? 2 : 0);
    if (!dic) {
        QString error;
        ProfileSaveDIC(own, path, error);
    }
}

QPoint Load_Form_Position(QWidget* window, const QString& section, int left, int top, int right, int bottom,
                          bool sizeOnly, bool positionOnly, const QString& settingsFile, SettingsDictionary* dic)
{
    if (!window)
        return {left, top};
    SettingsDictionary own;
    const SettingsDictionary& d = dic ? *dic : own;
    if (!dic)
        ProfileLoadDIC(FileOrMain(settingsFile), own);
    const QString name = window->objectName();
    // Tested before -1 is resolved, so a window with nothing stored is left alone and its caller
    // gets the arguments back unchanged, -1 included.
    if (ProfileGetItemDIC(section, name + QStringLiteral("_Init"), QString(), d) != u"1-2")
        return {left, top};
    // One -1 is enough to centre both coordinates. qMax keeps a window larger than the screen from
    // getting a negative default.
    if (left == -1 || top == -1) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QSize s = screen ? screen->geometry().size() : QSize();
        left = qMax(0, Whole((s.width() - window->width()) / 2.0));
        top = qMax(0, Whole((s.height() - window->height()) / 2.0));
    }
    const std::optional<WindowPlacement> placement = ReadFormPlacement(d, section, name, {left, top, right, bottom});
    if (!placement)
        return {left, top};
    const WinRect& n = placement->Normal;
    // Right minus left and bottom minus top are the same in either coordinate system, so a size
    // needs no taskbar offset.
    if (sizeOnly) {
        window->resize(n.Right - n.Left, n.Bottom - n.Top);
        return {left, top};
    }
    if (positionOnly) {
        // Only the stored corner is used, together with the window's present size, both for
        // finding the screen and for the visibility check.
        const QScreen* screen = ScreenOf(window, QRect(n.Left, n.Top, window->width(), window->height()));
        const int t = screen ? PositionOnlyTop(n.Top, screen->geometry(), screen->availableGeometry()) : n.Top;
        const QRect placed = PlaceOnWorkAreas(QRect(n.Left, t, window->width(), window->height()), WorkAreas());
        window->move(placed.topLeft());
        return {left, top};
    }
    const QRect workspace = n.ToQRect();
    // The offset must go on before PlaceOnWorkAreas, which compares with work areas in screen
    // coordinates. The returned corner remains the stored workspace one.
    const QRect onScreen = workspace.translated(CorrectionOf(ScreenForWorkspace(workspace)));
    window->setGeometry(PlaceOnWorkAreas(onScreen, WorkAreas()));
    return {n.Left, n.Top};
}

void Change_Form_Position(QWidget* window, int mode)
{
    if (!window || mode < 0 || mode > 7)
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // Restored first, so that the frame is measured and the geometry set on a normal window.
    if (window->isMaximized())
        window->showNormal();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // The margins are the differences between the outer and inner rectangles as they stand now; a
    // window without a frame gives zeros.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    // The window manager's frame here is drawn, not an invisible sizing
    // border, so the outer rectangle needs no allowance.
    window->setGeometry(ClientRectInFrame(DockedRect(screen->availableGeometry(), mode), margins));
}

namespace {

// The blocked windows, each with the guard that gives the pointer back
// should the window go away blocked.
QHash<const QWidget*, QMetaObject::Connection>& BlockedWindows()
{
    static QHash<const QWidget*, QMetaObject::Connection> blocked;
    return blocked;
}

void DropQueuedInput()
{
    static const QEvent::Type kInput[] = {
        QEvent::KeyPress,         QEvent::KeyRelease,          QEvent::ShortcutOverride, QEvent::InputMethod,
        QEvent::MouseButtonPress, QEvent::MouseButtonRelease,  QEvent::MouseButtonDblClick,
        QEvent::MouseMove,        QEvent::Wheel,               QEvent::ContextMenu,      QEvent::TouchBegin,
        QEvent::TouchUpdate,      QEvent::TouchEnd,            QEvent::TabletPress,      QEvent::TabletRelease,
        QEvent::TabletMove,       QEvent::HoverEnter,          QEvent::HoverMove,
    };
    // A null receiver means the events of this type are removed whatever object they were posted
    // to, not only those for the blocked window.
    for (QEvent::Type t : kInput)
        QCoreApplication::removePostedEvents(nullptr, t);
}

} // namespace

bool FormInputBlocked(const QWidget* window) { return window && BlockedWindows().contains(window); }

void BlockFormInput(QWidget* window, bool block)
{
    if (!window)
        return;
    auto& blocked = BlockedWindows();
    if (block) {
        window->setEnabled(false);
        // Blocking twice adds no second entry and no second wait cursor, so a single unblock ends
        // it, however often the window was blocked.
        if (blocked.contains(window))
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The pointer serves only as a key here. remove succeeds only while the entry exists, so
        // the override cursor is given back once and not a second time.
        blocked.insert(window, QObject::connect(window, &QObject::destroyed, [window] {
                           if (BlockedWindows().remove(window))
                               QGuiApplication::restoreOverrideCursor();
                       }));
        return;
    }
    // What arrived meanwhile is handled while the window is still disabled,
    // which drops it; what is still queued is thrown away.
    QCoreApplication::processEvents();
    DropQueuedInput();
    window->setFocus();
    window->setEnabled(true);
    const auto it = blocked.find(window);
    // Unblocking a window that was never blocked still enables it, but must not take away an
    // override cursor set by someone else.
    if (it != blocked.end()) {
        // Without the disconnect the connection would stay for the window's lifetime, and a
        // further block would add another one.
        QObject::disconnect(it.value());
        blocked.erase(it);
        QGuiApplication::restoreOverrideCursor();
    }
}

// guard_ is the context object of the connection: the lambda that writes to this object lives only
// as long as guard_ does.
FormInputBlock::FormInputBlock(QWidget* window) : window_(window), guard_(new QObject)
{
    // The guard lives as long as the window does: a window gone before the
    // block ends is not touched.
    if (window_)
        QObject::connect(window_, &QObject::destroyed, guard_, [this] { window_ = nullptr; });
    BlockFormInput(window_, true);
}

FormInputBlock::~FormInputBlock()
{
    // Deleting the guard cuts the connection; otherwise a window destroyed later would write to
    // window_ in an object that no longer exists.
    delete guard_;
    if (window_)
        BlockFormInput(window_, false);
}

void FormMinimize(QWidget* window)
{
    // Only the active bit is dropped; a maximized bit stays set beside the minimized one, so that
    // state is not lost.
    if (window)
        window->setWindowState((window->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

namespace {

// Window flags change only on a hidden window: hidden, changed, shown again.
template <typename Change>
void ChangeFlagsShown(QWidget* window, Change change)
{
    // Read before hide(), so that a window that was hidden to begin with is not shown by a change
    // of flags.
    const bool visible = window->isVisible();
    window->hide();
    QCoreApplication::processEvents();
    change();
    if (visible)
        window->show();
}

void SetWindowFlagShown(QWidget* window, Qt::WindowType flag, bool on)
{
    // A flag that already has the wanted value skips the hiding and showing, which the user would
    // see as flicker.
    if (bool(window->windowFlags() & flag) != on)
        ChangeFlagsShown(window, [&] { window->setWindowFlag(flag, on); });
}

} // namespace

void ShowInTaskbar(QWidget* window, bool show)
{
    // Any type but Qt::Tool counts as shown in the taskbar; nothing happens when that already
    // matches the wish.
    if (!window || (window->windowType() != Qt::Tool) == show)
        return;
    ChangeFlagsShown(window, [&] {
        // Only the type bits are exchanged; hints such as staying on top lie outside the mask and
        // are kept.
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | (show ? Qt::Window : Qt::Tool));
    });
}

void MakeWindowTopMost(QWidget* window)
{
    if (window)
        SetWindowFlagShown(window, Qt::WindowStaysOnTopHint, true);
}

void MakeWindowNOTTopMost(QWidget* window)
{
    if (window)
        SetWindowFlagShown(window, Qt::WindowStaysOnTopHint, false);
}

bool BringWindowToFront(QWidget* window)
{
    if (!window)
        return false;
    // WindowNoState clears all state bits, so a window that was minimized from maximized comes
    // back at its normal size.
    if (window->isMinimized())
        window->setWindowState(Qt::WindowNoState);
    window->show();
    window->raise();
    window->activateWindow();
    // True means shown and not minimized; whether the window system granted the activation is not
    // checked.
    return window->isVisible() && !window->isMinimized();
}

int FormCount(const QString& windowName)
{
    int count = 0;
    // Hidden windows count as well, and names differing only in case are taken as equal.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().compare(windowName, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

// The result is null for every argument, so callers must test it before use.
QWidget* GetUpDownHwnd(QWidget*) { return nullptr; }

void InitCommonControlsVB() {}
