/*
 * Turns one window message and the watch state into the changes the scheduler has to apply, and
 * decides at closing whether the Windows-end tasks run. The message checks each depend on their
 * own watch flag and fill one shared outcome. Both functions read the session-end options alike: 0
 * lets the end go on and the tasks run, any other value refuses the end.
 */
#include "scheduler/SystemMessageTriggers.h"

#include "settings/Translate.h"

using namespace SystemMessageNumbers;

namespace {

// Records the kind of end; with its option set, refuses it and says so.
void recordSessionEnd(SystemMessageOutcome& out, long kind, int option, const QString& refusedText)
{
    // Set before the option is looked at, so the kind is recorded whether the end goes on or is
    // refused.
    out.WindowsEndKind = kind;
    if (option == 0)
        return;
    out.Action = true;
    out.ReturnValue = 0;
    out.LogText = refusedText;
    out.LogBold = true;
}

} // namespace

SystemMessageOutcome ISubclassEvent_ProcessMessage(const SystemMessageWatch& watch, long message, qintptr wParam,
                                                   qintptr lParam)
{
    SystemMessageOutcome out;
    if (watch.WatchWindowsEnd && message == WM_QUERYENDSESSION) {
        out.SetWindowsEnding = true;
        // The flags arrive as a 32-bit value; a sign-extended log-off bit
        // counts the same.
        const quint32 flags = quint32(quint64(lParam));
        // Tested as a bit, so log-off counts with other flags beside it too: 0xFFFFFFFF80000000 is
        // cut to 0x80000000 and gives kind 1. Kind 2 needs lParam to be exactly 0 or 1.
        if (flags & quint32(ENDSESSION_LOGOFF))
            recordSessionEnd(out, 1, watch.WinExitAction_LogOff,
                             TL(3805, QStringLiteral("INFO: Die Aktion 'Benutzer abmelden' wurde erkannt und wird "
                                                     "abgebrochen...")));
        else if (lParam == 0 || lParam == ENDSESSION_CLOSEAPP)
            recordSessionEnd(out, 2, watch.WinExitAction_EndOrRestart,
                             TL(3806, QStringLiteral("INFO: Die Aktion 'Neustart / Herunterfahren' wurde erkannt und "
                                                     "wird abgebrochen...")));
    }
    // Action stays false, so the message still goes on after the wake-up is noted.
    if (watch.WatchWakeUp && message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC) {
        out.SetWakeUpSeen = true;
        out.LogText = TL(5620, QStringLiteral(
            "INFO: Der Computer wurde aus dem Ruhezustand oder dem Standby-Modus aufgeweckt."));
        out.LogBold = false;
    }
    // Reported once only while MonitorEventSeen is still false, and not at all during a running
    // task.
    if (watch.WatchMonitor && message == WM_SYSCOMMAND && wParam == SC_MONITORPOWER && !watch.MonitorEventSeen
        && !watch.TaskRunning) {
        out.SetMonitorEventSeen = true;
        out.LogText = TL(1012, QStringLiteral("INFO: Der Monitor wurde aus dem Energiesparmodus aufgeweckt. (%1)"),
                         qlonglong(lParam));
        out.LogBold = false;
    }
    return out;
}

bool CloseRunsWindowsEndTasks(int unloadMode, long windowsEndKind, int winExitActionLogOff,
                              int winExitActionEndOrRestart)
{
    if (unloadMode != UnloadModeAppWindows)
        return false;
    // Kind 1 with option 0 gives true; with option 1 the log-off was refused, so the tasks do not
    // run here.
    if (windowsEndKind == 1)
        return winExitActionLogOff == 0;
    if (windowsEndKind == 2)
        return winExitActionEndOrRestart == 0;
    return false;
}
