#include "actions/ServiceActions.h"

#include "core/ErrorHandler.h"
#include "actions/ActionSupport.h"
#include "profiles/CurrentProfile.h"
#include "settings/Translate.h"
#include "system/Services.h"
#include "system/SystemInfo.h"

bool DiensteStartenBeenden(bool& continueProfile, int phase, int runKind, qint64& errorCount)
{
    bool result = true;
    const ProfileRecord& p = CurrentProfile();
    const QString prefix = ActionPhasePrefix(TL(2660, QStringLiteral("systemd-Dienste")), phase == 0) + u' ';
    const int startMode = ActionStartMode();
    QString message, computer;
    int k = 0;
    try {
        for (k = 1; k <= p.Services.size(); ++k) {
            const ExtServiceEntry e = p.Services[k - 1];
            if (!e.Active || e.StartType != phase)
                continue;
            if (!ServiceConditionsFit(e.UseWith, runKind, startMode))
                continue;
            computer = e.Computer.isEmpty() ? GetComputerNameWIDE() : e.Computer;
            bool failed = false;
            QString r;
            switch (e.Action) {
            case 0:
                ActionProgressLine(prefix + TL(3771, QStringLiteral("Der Dienst '%1' auf dem Computer '%2' wird gestartet..."),
                                               e.DisplayName, computer), true);
                r = ServiceStart(e.Computer, e.Name, e.User, e.Password);
                if (r.isEmpty())
                    message = TL(2539, QStringLiteral("Der Dienst '%1' wurde auf dem Computer '%2' gestartet."), e.DisplayName, computer);
                else if (r.contains(QLatin1String("#1056")))
                    message = TL(2537, QStringLiteral("Der Dienst '%1' auf dem Computer '%2' ist bereits gestartet."), e.DisplayName, computer);
                else {
                    failed = true;
                    message = TL(2538, QStringLiteral("Beim Starten des Dienstes '%1' auf dem Computer '%2' ist ein Fehler aufgetreten: %3"),
                                 e.Name, computer, r);
                }
                break;
            case 1:
                ActionProgressLine(prefix + TL(3772, QStringLiteral("Der Dienst '%1' auf dem Computer '%2' wird angehalten..."),
                                               e.DisplayName, computer), true);
                r = ServicePause(e.Computer, e.Name, e.User, e.Password);
                if (r.isEmpty())
                    message = TL(2541, QStringLiteral("Der Dienst '%1' wurde auf dem Computer '%2' angehalten."), e.DisplayName, computer);
                else {
                    failed = true;
                    message = TL(2540, QStringLiteral("Beim Anhalten des Dienstes '%1' auf dem Computer '%2' ist ein Fehler aufgetreten: %3"),
                                 e.DisplayName, computer, r);
                }
                break;
            case 2:
                ActionProgressLine(prefix + TL(3773, QStringLiteral("Der Dienst '%1' auf dem Computer '%2' wird beendet..."),
                                               e.DisplayName, computer), true);
                r = ServiceStop(e.Computer, e.Name, e.User, e.Password);
                if (r.isEmpty())
                    message = TL(2544, QStringLiteral("Der Dienst '%1' wurde auf dem Computer '%2' beendet."), e.DisplayName, computer);
                else if (r.contains(QLatin1String("#1062")))
                    message = TL(2542, QStringLiteral("Der Dienst '%1' auf dem Computer '%2' ist bereits beendet."), e.DisplayName, computer);
                else {
                    failed = true;
                    message = TL(2543, QStringLiteral("Beim Beenden des Dienstes '%1' auf dem Computer '%2' ist ein Fehler aufgetreten: %3"),
                                 e.Name, computer, r);
                }
                break;
            default:
                continue; // no other action exists
            }
            if (!failed) {
                ActionProgressLine(prefix + message);
                continue;
            }
            ++errorCount;
            result = false;
            ActionErrorLine(prefix + message);
            if (phase == 1 || p.ServicesCancelProfile) {
                continueProfile = false;
                break;
            }
        }
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("DiensteStartenBeenden"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("DiensteStartenBeenden")),
                         {continueProfile, phase, runKind, errorCount, k, message, prefix, computer});
    }
    return result;
}
