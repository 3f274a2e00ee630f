/*
 * Decides each stage of a run at the end of the session and returns the decisions as plain structs
 * for the caller to apply. The end code presets the controls, the controls give the finish, and
 * the finish with the action's result gives what follows. Only the two block reason functions act
 * on something outside, the system event source.
 */
#include "scheduler/WindowsEndRuns.h"

#include "platform/SystemEvents.h"
#include "settings/Translate.h"
#include "system/PowerActions.h"

int WindowsEndCode(long windowsEndKind, int winExitActionEndOrRestart)
{
    if (windowsEndKind == 1)
        return EndActionLogOff;
    if (windowsEndKind == 2) {
        if (winExitActionEndOrRestart == 1)
            return EndActionPowerOff;
        if (winExitActionEndOrRestart == 2)
            return EndActionRestart;
    }
    return -1;
}

EndControls PresetEndControls(int endCode)
{
    EndControls c;
    // Code 0 is a real action, power off, so only negative codes mean none.
    if (endCode >= 0) {
        c.ActionEnabled = c.ActionChecked = true;
        c.ForceEnabled = c.ForceChecked = true;
        c.ListEnabled = true;
        c.ListIndex = endCode;
    }
    return c;
}

EndControls ClearedEndControls(const EndControls& current)
{
    // The force check and the list index carry over from the current state.
    EndControls c = current;
    c.ActionEnabled = c.ActionChecked = false;
    c.ForceEnabled = false;
    c.ListEnabled = false;
    return c;
}

bool RunsAtWindowsEnd(bool activated, int startMode, int windowsEndType, long windowsEndKind)
{
    // The type is a bit mask: 3 matches both kinds, 1 matches log-off only, and 0 matches neither.
    return activated && startMode == 5 && (long(windowsEndType) & windowsEndKind) != 0;
}

bool WalksWindowsEndTasks(bool ctrlHeld)
{
    return !ctrlHeld;
}

WindowsEndFinish FinishWindowsEnd(const EndControls& controls)
{
    WindowsEndFinish f;
    if (!controls.ActionChecked)
        return f;
    const int index = controls.ListIndex;
    // Indexes 4 and 5 run an action but leave the hook in place; -1 asks for nothing at all.
    f.Unsubclass = (index >= 0 && index <= 3) || index == EndActionCloseProgram;
    if (index == EndActionCloseProgram) {
        f.PostClose = true;
    } else if (index >= 0) {
        f.ExecuteAction = true;
        f.Code = index;
        f.Force = controls.ForceChecked;
    }
    return f;
}

WindowsEndAfter AfterWindowsEnd(const WindowsEndFinish& finish, bool actionOk, const QString& errorText)
{
    WindowsEndAfter a;
    if (finish.PostClose)
        return a; // the scheduler closes
    const bool endsSession = finish.ExecuteAction && finish.Code >= EndActionPowerOff
                             && finish.Code <= EndActionLogOff;
    if (finish.ExecuteAction && !actionOk) {
        a.ErrorLine = TL(2433, QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler aufgetreten: %1"), errorText);
        a.StopScheduling = true;
    }
    // A failed action comes through here as well, so it sets both StopScheduling and TickOn. A
    // successful restart sets nothing.
    if (!endsSession || !actionOk) {
        a.NoEndLine = TL(8114, QStringLiteral("INFO: Die Sitzung wird nicht beendet, der Scheduler läuft weiter."));
        a.TickOn = true;
    }
    return a;
}

QString ShutdownBlockReasonCreate(SystemEventSource& events, const QString& taskName)
{
    // The reason names the running task: a reason still held for an
    // earlier task gives way to this one.
    events.ReleaseBlockLock();
    QString error;
    if (events.TakeBlockLock(TL(4080, QStringLiteral("Task '%1' gestartet..."), taskName), &error))
        return {};
    return QStringLiteral("ShutdownBlockReasonCreate: ") + error;
}

void ShutdownBlockReasonDestroy(SystemEventSource& events)
{
    events.ReleaseBlockLock();
}
