#pragma once
// Window subclassing: a sink sees a window's messages before the window's own
// handling does, and decides per message whether that handling still runs.
// Several sinks may watch one window; the newest is asked first and passes a
// message on to the older ones, as a chain of window procedures would.
//
// A window's messages are its Qt events, taken by an event filter and handed
// to the sinks under the numbers of the Windows messages they stand for
// (WM_CLOSE for a close event, WM_ACTIVATE for activation, ...; the table is
// SubclassMessageOf). Events without such a number pass untouched. The
// window's own procedure is the widget's own event handling: left to Qt's
// delivery when no sink waits for its result, called by the filter when one
// does (then event filters installed on the window before the first
// subscription do not see that event). A close event a sink handled itself
// (Action -1) leaves the window open, as an unanswered WM_CLOSE does. The end of a
// window (QObject::destroyed) comes as WM_DESTROY and ends every
// subscription to it; at that point only the window's identity is valid.
//
// System messages (session-end queries, resume from standby, monitor power)
// have no window of their own: the platform sources hand each one to
// DeliverSystemMessage, which passes it through the sinks of every
// subscribed window; the window's own procedure is then Windows' default
// answer to that message.
//
// Subscriptions are kept per process, keyed by the pair of sink and window.
// The registry holds no ownership: a sink removes its subscriptions before it
// goes away. Everything runs on the user-interface thread; subscribing from
// any other thread fails.
#include <QString>
#include <QtGlobal>

class QWidget;

namespace WinMsg {
constexpr long WM_DESTROY = 0x0002;
constexpr long WM_MOVE = 0x0003;
constexpr long WM_SIZE = 0x0005;
constexpr long WM_ACTIVATE = 0x0006;
constexpr long WM_SETFOCUS = 0x0007;
constexpr long WM_KILLFOCUS = 0x0008;
constexpr long WM_ENABLE = 0x000A;
constexpr long WM_SETTEXT = 0x000C;
constexpr long WM_PAINT = 0x000F;
constexpr long WM_CLOSE = 0x0010;
constexpr long WM_QUERYENDSESSION = 0x0011;
constexpr long WM_ENDSESSION = 0x0016;
constexpr long WM_SHOWWINDOW = 0x0018;
constexpr long WM_KEYDOWN = 0x0100;
constexpr long WM_KEYUP = 0x0101;
constexpr long WM_SYSCOMMAND = 0x0112;
constexpr long WM_MOUSEMOVE = 0x0200;
constexpr long WM_LBUTTONDOWN = 0x0201;
constexpr long WM_LBUTTONUP = 0x0202;
constexpr long WM_LBUTTONDBLCLK = 0x0203;
constexpr long WM_RBUTTONDOWN = 0x0204;
constexpr long WM_RBUTTONUP = 0x0205;
constexpr long WM_MBUTTONDOWN = 0x0207;
constexpr long WM_MBUTTONUP = 0x0208;
constexpr long WM_MOUSEWHEEL = 0x020A;
constexpr long WM_POWERBROADCAST = 0x0218;

// WM_POWERBROADCAST events and the monitor-power system command.
constexpr long PBT_APMSUSPEND = 0x0004;
constexpr long PBT_APMRESUMESUSPEND = 0x0007;
constexpr long PBT_APMRESUMEAUTOMATIC = 0x0012;
constexpr long PBT_POWERSETTINGCHANGE = 0x8013;
constexpr long SC_MONITORPOWER = 0xF170;
} // namespace WinMsg

// What a window implements to receive the messages of a window it watches.
// Called first with Action 0, WantReturnMsg false and ReturnValue 0. The sink
// sets Action to -1 when it handled the message itself (its result is then
// the answer and nothing else runs), leaves 0 to pass the message on to the
// next older sink, or sets any other value to hand it straight to the
// window's own procedure. With WantReturnMsg set it is called a second time
// after the processing, with Action -1 and ReturnValue the processing's
// result; what that second call returns is not used. Changes to wParam and
// lParam reach the rest of the chain.
class ISubclassEvent {
public:
    virtual ~ISubclassEvent() = default;
    virtual long ProcessMessage(const QString& key, QWidget* hwnd, long message, qintptr& wParam,
                                qintptr& lParam, long& Action, bool& WantReturnMsg, long ReturnValue);
};

// True when the subscription is in place. Fails for a missing sink or window,
// off the user-interface thread or off the window's thread, and when this
// sink already watches this window.
bool SubclassWindow(QWidget* window, ISubclassEvent* sink, const QString& tag);
// Removes this sink's subscription to the window; false when there is none.
bool UnsubclassWindow(QWidget* window, ISubclassEvent* sink);
// With -1, removes every subscription of the sink and answers true; any
// other number names no window and answers false.
bool UnsubclassWindow(long allWindows, ISubclassEvent* sink);

// The number of subscriptions in place (0 once the registry is released).
int SubclassCount();

// Passes a system message through the sinks of every subscribed window, each
// window once, in the order they were first subscribed. The answer is
// Windows' combined one: for WM_QUERYENDSESSION 0 when any window refused
// (answered 0), otherwise the first window's answer; with no subscribed
// window the default answer. Off the user-interface thread no sink is called
// and the default answer comes back.
long DeliverSystemMessage(long message, qintptr wParam, qintptr lParam);
// Windows' default answer to a system message (1 to a session-end query and
// to power events, else 0).
long DefaultSystemAnswer(long message);

// The Windows message a Qt event stands for, with its parameters; 0 for an
// event that has none.
struct SubclassMessage {
    long Message = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
};
class QEvent;
SubclassMessage SubclassMessageOf(const QWidget* window, const QEvent* event);
