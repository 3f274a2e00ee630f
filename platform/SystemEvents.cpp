/*
 * Turns logind's signals and the session manager's log-offs into system messages, and holds the
 * inhibitor locks that delay or block a shutdown. The bus slots and LogOffRequested call
 * DeliverSystemEvent, which asks the installed delivery first and the listeners after it; a Qt
 * signal then reports the outcome. The delivery, the listeners and the session hookup are shared
 * by the whole process.
 */
#include "platform/SystemEvents.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QList>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

SystemMessageDelivery& installedDelivery()
{
    static SystemMessageDelivery deliver;
    return deliver;
}

} // namespace

void SetSystemMessageDelivery(SystemMessageDelivery deliver)
{
    installedDelivery() = std::move(deliver);
}

bool SystemMessageDeliveryInstalled() { return bool(installedDelivery()); }

QList<std::pair<int, SystemMessageListener>>& listeners()
{
    static QList<std::pair<int, SystemMessageListener>> list;
    return list;
}

// Numbers start at 1 and are not reused after a removal, so an old number cannot remove a newer
// listener.
int AddSystemMessageListener(SystemMessageListener listener)
{
    static int lastId = 0;
    listeners().append({++lastId, std::move(listener)});
    return lastId;
}

void RemoveSystemMessageListener(int id)
{
    listeners().removeIf([id](const auto& entry) { return entry.first == id; });
}

// The first listener's answer replaces the windows' one, but a refused session-end query stays
// refused: windows 0 and a listener's 1 still give 0. For a power event the same pair gives 1.
long DeliverSystemEvent(long message, qintptr wParam, qintptr lParam)
{
    const long windows = installedDelivery() ? installedDelivery()(message, wParam, lParam) : 1;
    if (listeners().isEmpty())
        return windows;
    // A listener may remove itself while it answers.
    const QList<std::pair<int, SystemMessageListener>> now = listeners();
    const long fallback = message == SystemEventMessages::WM_QUERYENDSESSION
            || message == SystemEventMessages::WM_POWERBROADCAST
        ? 1
        : 0;
    bool first = true;
    long answer = windows;
    bool refused = message == SystemEventMessages::WM_QUERYENDSESSION && windows == 0;
    for (const auto& [id, listener] : now) {
        bool handled = false;
        qintptr w = wParam;
        qintptr l = lParam;
        const long result = listener(message, w, l, handled);
        // A result without handled set is dropped for the default, so a listener that passes over
        // a session-end query counts as consenting.
        const long given = handled ? result : fallback;
        if (first)
            answer = given;
        first = false;
        if (message == SystemEventMessages::WM_QUERYENDSESSION && given == 0)
            refused = true;
    }
    return refused ? 0 : answer;
}

SystemEventSource::SystemEventSource(const QDBusConnection& bus, const QString& who, QObject* parent)
    : QObject(parent), m_bus(bus), m_who(who)
{
    if (!m_bus.isConnected())
        return;
    const bool sleep = m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                                     SLOT(onPrepareForSleep(bool)));
    const bool shutdown = m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                                        SLOT(onPrepareForShutdown(bool)));
    // Both subscriptions must succeed; on an unconnected bus this stays false.
    m_listening = sleep && shutdown;
}

SystemEventSource::~SystemEventSource()
{
    if (m_bus.isConnected()) {
        m_bus.disconnect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                         SLOT(onPrepareForSleep(bool)));
        m_bus.disconnect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                         SLOT(onPrepareForShutdown(bool)));
    }
}

bool SystemEventSource::inhibit(const QString& why, const QString& mode, QDBusUnixFileDescriptor* lock,
                                QString* error)
{
    // A held lock is kept as it is, so a new reason takes effect only after a release.
    if (lock->isValid())
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << m_who << why << mode;
    // The calling thread is blocked until the reply comes, for at most TimeoutMs (5000 ms).
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call, QDBus::Block, TimeoutMs);
    if (!reply.isValid() || !reply.value().isValid()) {
        if (error)
            *error = reply.isValid() ? QStringLiteral("no lock") : reply.error().message();
        return false;
    }
    *lock = reply.value();
    return true;
}

bool SystemEventSource::TakeDelayLock(QString* error)
{
    // Set before the call, so that a lock refused now is asked for again when a shutdown is called
    // off.
    m_wantDelay = true;
    return inhibit(m_who, QStringLiteral("delay"), &m_delay, error);
}

void SystemEventSource::ReleaseDelayLock()
{
    m_wantDelay = false;
    // The empty descriptor takes the held one's place; the lock ends once its last copy is closed.
    m_delay = QDBusUnixFileDescriptor();
}

void SystemEventSource::LetShutdownGoOn()
{
    // m_wantDelay stays set, unlike in ReleaseDelayLock, which is how onPrepareForShutdown knows
    // to take the lock again.
    m_delay = QDBusUnixFileDescriptor();
}

bool SystemEventSource::TakeBlockLock(const QString& why, QString* error)
{
    return inhibit(why, QStringLiteral("block"), &m_block, error);
}

void SystemEventSource::ReleaseBlockLock()
{
    m_block = QDBusUnixFileDescriptor();
}

void SystemEventSource::onPrepareForSleep(bool start)
{
    if (start)
        return;
    DeliverSystemEvent(SystemEventMessages::WM_POWERBROADCAST, SystemEventMessages::PBT_APMRESUMEAUTOMATIC, 0);
    Q_EMIT Resumed();
}

void SystemEventSource::onPrepareForShutdown(bool start)
{
    if (!start) {
        // The shutdown was called off: watch for the next one as before.
        if (m_wantDelay)
            TakeDelayLock();
        return;
    }
    // The answer is only reported, since this shutdown cannot be refused. The delay lock is not
    // dropped here but by LetShutdownGoOn or ReleaseDelayLock.
    const long answer = DeliverSystemEvent(SystemEventMessages::WM_QUERYENDSESSION, 0, 0);
    Q_EMIT SessionEnding(2, answer == 0);
}

SessionManagerHookup& installedHookup()
{
    static SessionManagerHookup hookup;
    return hookup;
}

void SetSessionManagerHookup(SessionManagerHookup hookup) { installedHookup() = std::move(hookup); }
bool SessionManagerHookupInstalled() { return bool(installedHookup()); }

void SystemEventSource::ListenToSessionManager()
{
    // The hookup is looked up at the time of the call, so it must be installed before.
    if (installedHookup())
        installedHookup()(*this);
}

bool SystemEventSource::LogOffRequested()
{
    const long answer =
        DeliverSystemEvent(SystemEventMessages::WM_QUERYENDSESSION, 0, SystemEventMessages::ENDSESSION_LOGOFF);
    Q_EMIT SessionEnding(1, answer == 0);
    // Here a refusal counts: on true the caller can cancel the log-off.
    return answer == 0;
}

