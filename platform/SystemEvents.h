#pragma once
// The system's session events as the scheduler's window messages. logind (on
// the system bus, org.freedesktop.login1) announces a suspend and a shutdown
// or restart: the end of a suspend (PrepareForSleep false) is delivered as
// WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC, a shutdown or restart under
// way (PrepareForShutdown true) as WM_QUERYENDSESSION with lParam 0. A log-off
// comes from the session manager (QGuiApplication::commitDataRequest) where
// one talks to the program, as WM_QUERYENDSESSION with ENDSESSION_LOGOFF; a
// refused query cancels it there. logind cannot be refused: it waits for the
// program only while the program holds a "delay" lock, at most its
// InhibitDelayMaxSec, so the scheduler holds that lock while it watches for
// the end of the session and releases it once its tasks have run.
//
// A "block" lock with a reason stands for the window's shutdown block reason.
// Each lock is one inhibitor file descriptor held by this object; releasing
// closes it. Messages go to the subscribed windows through the delivery the
// program installs (SetSystemMessageDelivery); without one they get the
// default answer.
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <functional>

namespace SystemEventMessages {
constexpr long WM_QUERYENDSESSION = 0x0011;
constexpr long WM_POWERBROADCAST = 0x0218;
constexpr qintptr ENDSESSION_LOGOFF = 0x80000000;
constexpr qintptr PBT_APMRESUMEAUTOMATIC = 18;
} // namespace SystemEventMessages

// Hands a system message to the windows that subscribed to it and answers
// the combined result (for a session-end query 0 = refused).
using SystemMessageDelivery = std::function<long(long message, qintptr wParam, qintptr lParam)>;
void SetSystemMessageDelivery(SystemMessageDelivery deliver);
// True while one is set.
bool SystemMessageDeliveryInstalled();
// Delivers through the installed delivery; without one the default answer
// (1 to a session-end query and to power events). The listeners below hear
// it too: the first of them gives the answer, and a session-end query that
// any of them or the windows refuse (0) is refused.
long DeliverSystemEvent(long message, qintptr wParam, qintptr lParam);

// A receiver of the system messages that has no window of its own (the
// scheduler engine). It answers as a window's sink does: handled set, its
// result is the answer; left unset, the default answer stands.
using SystemMessageListener = std::function<long(long message, qintptr wParam, qintptr lParam, bool& handled)>;
// Adds a listener and answers its number for the removal.
int AddSystemMessageListener(SystemMessageListener listener);
void RemoveSystemMessageListener(int id);

class SystemEventSource;
// Connects a source to the desktop's session manager, so that a log-off it
// announces comes to the source as LogOffRequested (and a refusal cancels
// it where the session manager lets the program interact). The window
// library has the session manager; the program installs its hookup.
using SessionManagerHookup = std::function<void(SystemEventSource& source)>;
void SetSessionManagerHookup(SessionManagerHookup hookup);
bool SessionManagerHookupInstalled();

class SystemEventSource : public QObject {
    Q_OBJECT
public:
    // The bus holds logind (the system bus; tests give a private one). who
    // names the program in its inhibitor locks.
    SystemEventSource(const QDBusConnection& bus, const QString& who, QObject* parent = nullptr);
    ~SystemEventSource() override;

    // True when logind's signals are subscribed.
    bool IsListening() const { return m_listening; }

    // The "delay" lock on shutdowns while the end of the session is watched:
    // taken when the watch begins (false with the error text when logind
    // refused it), released when it ends.
    bool TakeDelayLock(QString* error = nullptr);
    void ReleaseDelayLock();
    // Lets the shutdown under way go on once the scheduler's tasks have run:
    // the lock is released, the watch goes on, and the lock is taken again
    // when logind calls the shutdown off.
    void LetShutdownGoOn();
    bool HoldsDelayLock() const { return m_delay.isValid(); }

    // The shutdown block reason: a "block" lock on shutdowns with the reason.
    bool TakeBlockLock(const QString& why, QString* error = nullptr);
    void ReleaseBlockLock();
    bool HoldsBlockLock() const { return m_block.isValid(); }

    // Listens to the session manager's log-off through the hookup the
    // program installed (SetSessionManagerHookup); nothing without one.
    void ListenToSessionManager();
    // A log-off announced: delivers the query; true when a window refused it.
    bool LogOffRequested();

    static constexpr int TimeoutMs = 5000;

Q_SIGNALS:
    // After a session-end query was delivered: kind 1 log-off, 2 shutdown or
    // restart; refused when a window answered 0.
    void SessionEnding(long kind, bool refused);
    // After the end of a suspend was delivered.
    void Resumed();

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);

private:
    bool inhibit(const QString& why, const QString& mode, QDBusUnixFileDescriptor* lock, QString* error);

    QDBusConnection m_bus;
    QString m_who;
    bool m_listening = false;
    bool m_wantDelay = false;
    QDBusUnixFileDescriptor m_delay;
    QDBusUnixFileDescriptor m_block;
};
