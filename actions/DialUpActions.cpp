/*
 * Brings up the profile's dial-up connection before a run and takes it down afterwards.
 * DFÜ_Verbinden notes in a static name whether the connection was up already, and DFÜ_Beenden
 * reads that name to decide whether to hang up. The two therefore belong together, in this order
 * and for the same current profile.
 */
#include "actions/DialUpActions.h"

#include "core/ErrorHandler.h"
#include "actions/ActionSupport.h"
#include "copyrun/RunProgress.h"
#include "profiles/CurrentProfile.h"
#include "settings/Translate.h"
#include "system/DialUp.h"

namespace {

// The connection the current profile found up before its run; it is not
// taken down after it.
QString& connectionAlreadyUp()
{
    // Empty means that no connection was found up; one name is kept for the whole process.
    static QString name;
    return name;
}

QString prefix() { return TL(1021, QStringLiteral("Remote-Verbindung")) + QStringLiteral(": "); }

} // namespace

bool DFÜ_Verbinden(bool& continueProfile)
{
    const ProfileRecord& p = CurrentProfile();
    // Cleared even when the profile dials nothing, so that a name noted for an earlier profile
    // can't keep a later connection up.
    connectionAlreadyUp().clear();
    if (!p.RasActivated)
        return true;
    try {
        const QString name = p.RasConnection;
        ActionProgressLine(prefix() + TL(590, QStringLiteral("Die Verbindung '%1' wird aufgebaut..."), name), true);
        QString error;
        int active = 0;
        // This has to be asked before dialling, because afterwards the connection would be up in
        // either case.
        if (IsRASConnected(name, error, active))
            connectionAlreadyUp() = name;
        // Drops text left by the query, so the failure line below holds only what the dialling
        // reports.
        error.clear();
        if (RAS_Start_Connection(name, error) == 0) {
            ActionErrorLine(prefix() + TL(591, QStringLiteral("Die Verbindung '%1' konnte nicht hergestellt werden. Das Profil wird abgebrochen. (Fehler: %2)"),
                                          name, error),
                            false);
            // A result of 0 is the failure case; the error is only logged here and left to the
            // caller to count.
            continueProfile = false;
            return false;
        }
        ActionProgressLine(prefix() + TL(592, QStringLiteral("Die Verbindung wurde erfolgreich aufgebaut.")), true);
        WaitActionSeconds(p.RasWaitSeconds, [](qint64 left) {
            const QString rest = left == 1 ? TL(5381, QStringLiteral("1 Sekunde"))
                                           : QString::number(left) + u' ' + TL(5382, QStringLiteral("Sekunden"));
            Vorgang_ShowAktionInfo(TL(535, QStringLiteral("Wartezeit:")) + u' ' + rest, QString(), QString(), QString());
        });
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("DFÜ_Verbinden"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("DFÜ_Verbinden")));
    }
    // Also reached after an exception, which is reported but leaves continueProfile as it was.
    return true;
}

void DFÜ_Beenden(qint64& errorCount)
{
    const ProfileRecord& p = CurrentProfile();
    if (!p.RasActivated)
        return;
    try {
        const QString name = p.RasConnection;
        // The name is compared as well, so a profile that now names another connection still hangs
        // that one up.
        if (connectionAlreadyUp() == name && !name.isEmpty()) {
            // Up before the run: it stays as the run found it.
            connectionAlreadyUp().clear();
            return;
        }
        ActionProgressLine(prefix() + TL(587, QStringLiteral("Die Verbindung '%1' wird beendet..."), name));
        QString error;
        if (RASauflegen(name, error)) {
            ActionProgressLine(prefix() + TL(589, QStringLiteral("Die Verbindung wurde beendet.")));
            return;
        }
        const auto failed = [&name](const QString& why) {
            return TL(586, QStringLiteral("Die Verbindung '%1' konnte nicht beendet werden: %2"), name, why);
        };
        if (!error.isEmpty()) {
            ActionErrorLine(prefix() + failed(error), false);
            ++errorCount;
            return;
        }
        // Hanging up failed without an error text, so the state decides: still connected counts as
        // an error, already down is only a progress line.
        int active = 0;
        if (IsRASConnected(name, error, active)) {
            ActionErrorLine(prefix() + failed(error), false);
            ++errorCount;
        } else {
            ActionProgressLine(prefix() + TL(2548, QStringLiteral("Die Verbindung '%1' ist bereits beendet."), name));
        }
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("DFÜ_Beenden"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("DFÜ_Beenden")));
    }
}
