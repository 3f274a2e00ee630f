/*
 * Answers both questions with blocking D-Bus calls made anew each time, so no answer is cached.
 * The saver is asked first through callSaver, and sessionProperty reads logind only when that call
 * fails. Callers share one instance, which a set pointer can replace.
 */
#include "platform/SessionIdle.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>

namespace {

const QString kSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kLogin = QStringLiteral("org.freedesktop.login1");
// logind's name for the session of the calling process.
const QString kOwnSession = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// Not owned: the object must outlive its use here, until another pointer or nullptr is set.
SessionIdle* g_override = nullptr;

template <typename T>
bool callSaver(QDBusConnection& bus, const QString& method, T* value)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(kSaverService, kSaverPath, kSaverInterface, method);
    const QDBusReply<T> reply = bus.call(call, QDBus::Block, SessionIdle::TimeoutMs);
    // A reply of another type than T is invalid too, and leaves the caller's value untouched.
    if (!reply.isValid())
        return false;
    *value = reply.value();
    return true;
}

} // namespace

SessionIdle::SessionIdle(const QDBusConnection& sessionBus, const QDBusConnection& systemBus)
    : m_session(sessionBus), m_system(systemBus)
{
}

bool SessionIdle::sessionProperty(const QString& name, QVariant* value)
{
    if (!m_system.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin, kOwnSession,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kSessionInterface << name;
    const QDBusReply<QDBusVariant> reply = m_system.call(call, QDBus::Block, TimeoutMs);
    if (!reply.isValid())
        return false;
    *value = reply.value().variant();
    return true;
}

bool SessionIdle::ScreenSaverActive()
{
    bool active = false;
    // A "false" from the saver is an answer as well, and logind is then not asked.
    if (callSaver(m_session, QStringLiteral("GetActive"), &active))
        return active;
    QVariant hint;
    return sessionProperty(QStringLiteral("IdleHint"), &hint) && hint.toBool();
}

// Can wait for three calls in turn, each up to TimeoutMs: 6 seconds at worst.
quint64 SessionIdle::IdleMs()
{
    uint seconds = 0;
    // Widened before the multiplication, which in 32 bits would overflow past 4294967 seconds.
    if (callSaver(m_session, QStringLiteral("GetSessionIdleTime"), &seconds))
        return quint64(seconds) * 1000;
    QVariant hint;
    QVariant since;
    if (!sessionProperty(QStringLiteral("IdleHint"), &hint) || !hint.toBool()
        || !sessionProperty(QStringLiteral("IdleSinceHint"), &since))
        return 0;
    // IdleSinceHint is the wall-clock moment in microseconds.
    const qint64 nowUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    const qint64 sinceUs = qint64(since.toULongLong());
    // A missing hint (0) or one ahead of the clock, as after the clock was set back, gives 0
    // instead of a huge unsigned number. A hint 3000000 microseconds old gives 3000.
    return sinceUs > 0 && nowUs > sinceUs ? quint64(nowUs - sinceUs) / 1000 : 0;
}

SessionIdle& DesktopSessionIdle()
{
    if (g_override)
        return *g_override;
    // Made at the first call that finds no override, so the buses are not connected here before
    // that.
    static SessionIdle real(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    return real;
}

void SetDesktopSessionIdle(SessionIdle* idle)
{
    g_override = idle;
}
