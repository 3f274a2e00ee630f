#include "system/PowerActions.h"

#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QProcessEnvironment>

namespace {

bool run(const QString& program, QStringList args)
{
    const CommandResult r = SystemCommandRunner().Run(program, args);
    if (!r.Succeeded()) {
        SetLastSystemError(r.Started ? 5 : 2); // refused, or the tool is missing
        return false;
    }
    return true;
}

// Ignoring inhibitors is the nearest to closing programs that do not answer.
bool systemctl(const char* verb, bool force)
{
    QStringList args{QString::fromLatin1(verb)};
    if (force)
        args << QStringLiteral("-i");
    return run(QStringLiteral("systemctl"), args);
}

bool loginctl(const char* verb)
{
    QStringList args{QString::fromLatin1(verb)};
    const QString session = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_SESSION_ID"));
    if (!session.isEmpty())
        args << session;
    return run(QStringLiteral("loginctl"), args);
}

} // namespace

bool AdjustToken() { return true; }

bool HibernateWindows(bool noStandby)
{
    const CommandResult answer = SystemCommandRunner().Run(
        QStringLiteral("busctl"),
        {QStringLiteral("call"), QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("CanHibernate")});
    if (!answer.Succeeded()) {
        const QString text = TL(3090, QStringLiteral("Der Ruhezustand wird von diesem System nicht unterstützt!"));
        LogProtokoll(text, true);
        LogFehler(text);
        return false;
    }
    // The answer reads: s "yes" (or "no", "na", "challenge").
    const QString reply = QString::fromUtf8(answer.StandardOutput);
    const bool allowed = reply.contains(QLatin1String("\"yes\"")) || reply.contains(QLatin1String("\"challenge\""));
    if (allowed)
        return systemctl("hibernate", false);
    if (noStandby)
        return false;
    return systemctl("suspend", false);
}

bool ExecuteShutdownAction(int code, bool force)
{
    AdjustToken();
    switch (code) {
    case EndActionPowerOff:
        LogProtokoll(TL(3084, QStringLiteral("INFO: 'Computer ausschalten' wird ausgeführt.")));
        return systemctl("poweroff", force);
    case EndActionShutdown:
        LogProtokoll(TL(3085, QStringLiteral("INFO: 'System herunterfahren' wird ausgeführt.")));
        return systemctl("poweroff", force);
    case EndActionRestart:
        LogProtokoll(TL(3086, QStringLiteral("INFO: 'Computer neu starten' wird ausgeführt.")));
        return systemctl("reboot", force);
    case EndActionLogOff:
        LogProtokoll(TL(3087, QStringLiteral("INFO: 'Benutzer abmelden' wird ausgeführt.")));
        return loginctl("terminate-session");
    case EndActionStandby:
        LogProtokoll(TL(3088, QStringLiteral("INFO: 'Computer in Standby versetzen' wird ausgeführt.")));
        return systemctl("suspend", false);
    case EndActionHibernate:
        LogProtokoll(TL(3089, QStringLiteral("INFO: 'Computer in den Ruhezustand versetzen' wird ausgeführt.")));
        return HibernateWindows(true);
    case EndActionLock:
        LogProtokoll(TL(3196, QStringLiteral("INFO: 'Computer sperren' wird ausgeführt.")));
        return loginctl("lock-session");
    default:
        return false;
    }
}
