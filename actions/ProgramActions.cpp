#include "actions/ProgramActions.h"

#include "core/ErrorHandler.h"
#include "actions/ActionSupport.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramLog.h"
#include "profiles/CurrentProfile.h"
#include "settings/Translate.h"
#include "profiles/Placeholders.h"
#include "system/Processes.h"

#include <QFileInfo>

bool Program_Start_All(bool startPhase, int runKind, bool& continueProfile, qint64 errorCount)
{
    bool result = true;
    const ProfileRecord& p = CurrentProfile();
    if (!startPhase && p.CancelPrgEndIfError && errorCount >= 1)
        return true;
    const int startMode = ActionStartMode();
    const QString prefix = ActionPhasePrefix(TL(1017, QStringLiteral("Programme")), startPhase) + u' ';
    QString path;
    int k = 0;
    try {
        for (k = 1; k <= p.Programs.size(); ++k) {
            const ExtPrgEntry e = p.Programs[k - 1];
            if (!e.Active || e.StartType != (startPhase ? 0 : 1))
                continue;
            path = ReplaceSystemvariablen(e.File, true);
            if (!ProgramConditionsFit(e.Operation, runKind, startMode))
                continue;
            ActionProgressLine(prefix + TL(497, QStringLiteral("Programm '%1' wird gestartet..."), path), true);
            // The path goes to the start as one argument, so it needs no
            // quotes around blanks.
            const QString r = QFileInfo(path).isFile()
                ? ShellAndWaitWithCountdown(path, e.Focus, e.WaitTime, e.Quit ? 1 : 0, true, e.Parameter, true)
                : TL(300, QStringLiteral("Das Programm '%1' konnte nicht gefunden werden!"), path);
            if (r == u"-11")
                continue;
            if (r == u"-22") {
                ActionProgressLine(prefix + TL(500, QStringLiteral("Profil wird fortgesetzt, da die Wartezeit von %1 Sekunde(n) abgelaufen ist."),
                                               e.WaitTime));
                continue;
            }
            if (r.isEmpty() || r == u"0") {
                ActionProgressLine(prefix + TL(501, QStringLiteral("Programm '%1' ist beendet."), path));
                continue;
            }
            // An exit status has eight bits here, so -99 arrives as 157.
            const bool stopRequest = r == u"-99" || r == u"157";
            if (!stopRequest) {
                result = false;
                ActionErrorLine(prefix + TL(498, QStringLiteral("Beim Starten des Programms '%1' ist ein Fehler aufgetreten: %2"),
                                            path, r));
            }
            if (startPhase && (stopRequest || p.CancelProfileIfError)) {
                continueProfile = false;
                const QString stop = prefix + TL(499, QStringLiteral("Das Profil wird gestoppt."));
                // A plain line in the program log, an error line in the profile's.
                LogProtokoll(stop, false, nullptr, nullptr, false, 0);
                LogProfil(0, stop);
            }
        }
    } catch (const std::exception& ex) {
        Fehlerbehandlung(QStringLiteral("Program_Start_All"), QStringLiteral("modEXTERN"), 0,
                         AppErrorFromException(ex, QStringLiteral("Program_Start_All")),
                         {path, startPhase, runKind, continueProfile, k});
    }
    return result;
}
