#include "ui/Subclasser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

long ISubclassEvent::ProcessMessage(const QString&, QWidget*, long, qintptr&, qintptr&, long&, bool&, long)
{
    return 0;
}

namespace {

struct Subscription {
    ISubclassEvent* Sink = nullptr;
    QWidget* Window = nullptr;
    QObject* Object = nullptr; // the same window, as the destroyed signal names it
    QString Tag;
};

class SubclassFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void windowDestroyed(QObject* object);
};

// The registry, in the order the subscriptions were made. Exists while it
// holds an entry.
QList<Subscription>* g_registry = nullptr;
SubclassFilter* g_filter = nullptr;

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int indexOf(const QObject* window, const ISubclassEvent* sink)
{
    if (!g_registry)
        return -1;
    for (int i = 0; i < g_registry->size(); ++i) {
        const Subscription& s = g_registry->at(i);
        if (s.Object == window && s.Sink == sink)
            return i;
    }
    return -1;
}

bool windowWatched(const QObject* window)
{
    if (!g_registry)
        return false;
    for (const Subscription& s : *g_registry)
        if (s.Object == window)
            return true;
    return false;
}

// The sinks of a window, newest first.
QList<Subscription> chainOf(const QObject* window)
{
    QList<Subscription> chain;
    if (g_registry)
        for (auto it = g_registry->crbegin(); it != g_registry->crend(); ++it)
            if (it->Object == window)
                chain << *it;
    return chain;
}

void removeAt(int index)
{
    const Subscription s = g_registry->takeAt(index);
    if (!windowWatched(s.Object) && g_filter) {
        s.Object->removeEventFilter(g_filter);
        QObject::disconnect(s.Object, &QObject::destroyed, g_filter, nullptr);
    }
    if (g_registry->isEmpty()) {
        delete g_registry;
        g_registry = nullptr;
    }
}

// One message through a window's chain. `own` is the window's own
// procedure; it learns how many sinks wait for a second call, so that the
// event filter can leave the event to Qt's normal delivery when none does.
struct ChainRun {
    QList<Subscription> Chain;
    long Message = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
    bool Destroying = false;
    bool HandledBySink = false;
    std::function<long(int pendingSecondCalls)> Own;

    long from(int index, int pending)
    {
        if (index >= Chain.size())
            return Own(pending);
        const Subscription s = Chain.at(index);
        if (!Destroying && indexOf(s.Object, s.Sink) < 0)
            return from(index + 1, pending); // removed while the message travelled
        long action = 0;
        bool wantReturn = false;
        const long sinkResult = s.Sink->ProcessMessage(s.Tag, s.Window, Message, WParam, LParam, action,
                                                        wantReturn, 0);
        if (Destroying) {
            action = 0;
            wantReturn = false;
            const int at = indexOf(s.Object, s.Sink);
            if (at >= 0)
                removeAt(at);
        }
        if (action == -1) {
            HandledBySink = true;
            return sinkResult;
        }
        const int waiting = pending + (wantReturn ? 1 : 0);
        const long result = action == 0 ? from(index + 1, waiting) : Own(waiting);
        if (wantReturn) {
            long second = -1;
            bool again = false;
            s.Sink->ProcessMessage(s.Tag, s.Window, Message, WParam, LParam, second, again, result);
        }
        return result;
    }
};

bool SubclassFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window)
        return false;
    const SubclassMessage m = SubclassMessageOf(window, event);
    if (m.Message == 0)
        return false;
    ChainRun run;
    run.Chain = chainOf(watched);
    if (run.Chain.isEmpty())
        return false;
    run.Message = m.Message;
    run.WParam = m.WParam;
    run.LParam = m.LParam;
    bool ownRan = false;
    run.Own = [&](int pending) -> long {
        // Without a sink waiting for the result, Qt's own delivery goes on
        // after the filter; otherwise the widget handles the event here.
        if (pending == 0)
            return 0;
        ownRan = true;
        return static_cast<QObject*>(window)->event(event) ? 1 : 0;
    };
    run.from(0, 0);
    if (run.HandledBySink) {
        // A close handled by a sink leaves the window open.
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
    }
    return ownRan;
}

void SubclassFilter::windowDestroyed(QObject* object)
{
    ChainRun run;
    run.Chain = chainOf(object);
    if (run.Chain.isEmpty())
        return;
    run.Message = WinMsg::WM_DESTROY;
    run.Destroying = true;
    run.Own = [](int) -> long { return 0; };
    run.from(0, 0);
    // Whatever a sink did, nothing of the window stays subscribed.
    while (g_registry) {
        bool found = false;
        for (int i = 0; i < g_registry->size(); ++i)
            if (g_registry->at(i).Object == object) {
                removeAt(i);
                found = true;
                break;
            }
        if (!found)
            break;
    }
}

qintptr pointParam(const QPoint& p) { return qintptr((qint32(p.y()) << 16) | (p.x() & 0xFFFF)); }

qintptr mouseKeys(const QMouseEvent* e)
{
    qintptr keys = 0;
    if (e->buttons() & Qt::LeftButton)
        keys |= 0x1;
    if (e->buttons() & Qt::RightButton)
        keys |= 0x2;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= 0x4;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= 0x8;
    if (e->buttons() & Qt::MiddleButton)
        keys |= 0x10;
    return keys;
}

long buttonMessage(Qt::MouseButton button, QEvent::Type type)
{
    using namespace WinMsg;
    const bool down = type == QEvent::MouseButtonPress;
    const bool dbl = type == QEvent::MouseButtonDblClick;
    switch (button) {
    case Qt::LeftButton: return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return dbl ? 0 : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton: return dbl ? 0 : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

} // namespace

SubclassMessage SubclassMessageOf(const QWidget* window, const QEvent* event)
{
    using namespace WinMsg;
    SubclassMessage m;
    switch (event->type()) {
    case QEvent::Close: m.Message = WM_CLOSE; break;
    case QEvent::WindowActivate: m.Message = WM_ACTIVATE; m.WParam = 1; break;
    case QEvent::WindowDeactivate: m.Message = WM_ACTIVATE; m.WParam = 0; break;
    case QEvent::Show: m.Message = WM_SHOWWINDOW; m.WParam = 1; break;
    case QEvent::Hide: m.Message = WM_SHOWWINDOW; m.WParam = 0; break;
    case QEvent::FocusIn: m.Message = WM_SETFOCUS; break;
    case QEvent::FocusOut: m.Message = WM_KILLFOCUS; break;
    case QEvent::EnabledChange: m.Message = WM_ENABLE; m.WParam = window->isEnabled() ? 1 : 0; break;
    case QEvent::WindowTitleChange: m.Message = WM_SETTEXT; break;
    case QEvent::Paint: m.Message = WM_PAINT; break;
    case QEvent::Move:
        m.Message = WM_MOVE;
        m.LParam = pointParam(static_cast<const QMoveEvent*>(event)->pos());
        break;
    case QEvent::Resize: {
        const QSize s = static_cast<const QResizeEvent*>(event)->size();
        m.Message = WM_SIZE;
        m.WParam = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
        m.LParam = pointParam(QPoint(s.width(), s.height()));
        break;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<const QMouseEvent*>(event);
        m.Message = WM_MOUSEMOVE;
        m.WParam = mouseKeys(e);
        m.LParam = pointParam(e->position().toPoint());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<const QMouseEvent*>(event);
        m.Message = buttonMessage(e->button(), event->type());
        m.WParam = mouseKeys(e);
        m.LParam = pointParam(e->position().toPoint());
        break;
    }
    case QEvent::Wheel: {
        const auto* e = static_cast<const QWheelEvent*>(event);
        m.Message = WM_MOUSEWHEEL;
        m.WParam = qintptr(qint32(e->angleDelta().y()) << 16);
        m.LParam = pointParam(e->globalPosition().toPoint());
        break;
    }
    default: break;
    }
    return m;
}

bool SubclassWindow(QWidget* window, ISubclassEvent* sink, const QString& tag)
{
    if (!sink || !window || !onUiThread() || window->thread() != QThread::currentThread())
        return false;
    if (indexOf(window, sink) >= 0)
        return false;
    if (!g_filter)
        g_filter = new SubclassFilter;
    if (!g_registry)
        g_registry = new QList<Subscription>;
    const bool firstOfWindow = !windowWatched(window);
    g_registry->append({sink, window, window, tag});
    if (firstOfWindow) {
        window->installEventFilter(g_filter);
        QObject::connect(window, &QObject::destroyed, g_filter,
                         [](QObject* object) { g_filter->windowDestroyed(object); });
    }
    return true;
}

bool UnsubclassWindow(QWidget* window, ISubclassEvent* sink)
{
    if (!sink || !window || !g_registry || !onUiThread())
        return false;
    const int at = indexOf(window, sink);
    if (at < 0)
        return false;
    removeAt(at);
    return true;
}

bool UnsubclassWindow(long allWindows, ISubclassEvent* sink)
{
    if (allWindows != -1 || !sink || !g_registry || !onUiThread())
        return false;
    for (int i = int(g_registry->size()) - 1; g_registry && i >= 0; --i)
        if (g_registry->at(i).Sink == sink)
            removeAt(i);
    return true;
}

int SubclassCount() { return g_registry ? int(g_registry->size()) : 0; }

long DefaultSystemAnswer(long message)
{
    switch (message) {
    case WinMsg::WM_QUERYENDSESSION:
    case WinMsg::WM_POWERBROADCAST:
        return 1;
    default:
        return 0;
    }
}

long DeliverSystemMessage(long message, qintptr wParam, qintptr lParam)
{
    const long fallback = DefaultSystemAnswer(message);
    if (!onUiThread() || !g_registry)
        return fallback;
    QList<QPointer<QObject>> windows;
    QList<QObject*> seen;
    for (const Subscription& s : *g_registry)
        if (!seen.contains(s.Object)) {
            seen << s.Object;
            windows << QPointer<QObject>(s.Object);
        }
    bool first = true;
    long answer = fallback;
    bool refused = false;
    for (const QPointer<QObject>& window : windows) {
        if (!window)
            continue;
        ChainRun run;
        run.Chain = chainOf(window);
        if (run.Chain.isEmpty())
            continue;
        run.Message = message;
        run.WParam = wParam;
        run.LParam = lParam;
        run.Own = [fallback](int) { return fallback; };
        const long result = run.from(0, 0);
        if (first)
            answer = result;
        first = false;
        if (result == 0)
            refused = true;
    }
    if (message == WinMsg::WM_QUERYENDSESSION && refused)
        return 0;
    return answer;
}
