#pragma once
// Whether the screen saver runs and how long the user has been idle. The
// desktop's screen saver (org.freedesktop.ScreenSaver on the session bus:
// GetActive, GetSessionIdleTime in seconds) answers first; where it does not
// answer, logind's session of the program (IdleHint, IdleSinceHint on the
// system bus) stands in: an idle session counts as a running screen saver and
// its idle time is the time since the hint; where neither answers, no screen
// saver runs and the idle time is 0. The program's instance uses the session
// and the system bus; tests make one on private buses.
#include <QDBusConnection>
#include <QtGlobal>

class SessionIdle {
public:
    SessionIdle(const QDBusConnection& sessionBus, const QDBusConnection& systemBus);

    bool ScreenSaverActive();
    // Milliseconds since the user's last input; 0 when nothing answers or the
    // user is active.
    quint64 IdleMs();

    static constexpr int TimeoutMs = 2000;

private:
    bool sessionProperty(const QString& name, QVariant* value);
    QDBusConnection m_session;
    QDBusConnection m_system;
};

// The instance on the session and system buses unless another one was set.
SessionIdle& DesktopSessionIdle();
// nullptr puts the instance on the real buses back.
// A seam for test doubles only; the program keeps the system's own.
void SetDesktopSessionIdle(SessionIdle* idle);
