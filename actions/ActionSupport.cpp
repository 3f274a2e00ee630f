/*
 * Writes the shared log lines of the actions, tests start conditions against the run and does the
 * waits in between. Progress and error lines go to the program's logs, the shown ones also to the
 * progress panel. WaitActionSeconds sleeps through a replaceable function held in one static, so
 * SetActionSleep affects every later wait in the process.
 */
#include "actions/ActionSupport.h"

#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QDateTime>
#include <QThread>

namespace {

std::function<void(int)>& actionSleep()
{
    static std::function<void(int)> sleep;
    return sleep;
}

// Positions count from 0 and a short string is no error: for "10", position 2 lies past the end
// and reads as off.
bool on(const VorgangFlags& flags, int position) { return flags.size() > position && flags[position] == u'1'; }

} // namespace

void ActionProgressLine(const QString& line, bool show)
{
    LogProtokoll(line, false, nullptr, nullptr, true, 4);
    if (show) {
        Vorgang_ShowAktionInfo(line, QString(), QString(), QString());
        ProcessPendingEvents();
    }
}

void ActionErrorLine(const QString& line, bool errorLog)
{
    if (errorLog)
        LogFehler(line);
    LogProtokoll(line, true, nullptr, nullptr, true, 0);
}

int ActionStartMode()
{
    const int mode = int(Mode().Start);
    return mode == 1 || mode == 2 ? mode : 0;
}

bool ServiceConditionsFit(const VorgangFlags& flags, int runKind, int startMode)
{
    return (on(flags, 0) && runKind == 0) || (on(flags, 1) && runKind == 1) || (on(flags, 2) && runKind == 2)
        || (on(flags, 3) && startMode == 2) || (on(flags, 4) && startMode == 1);
}

bool ProgramConditionsFit(const VorgangFlags& flags, int runKind, int startMode)
{
    return (runKind == 0 && on(flags, 0) && startMode == 0) || (runKind == 1 && on(flags, 1) && startMode == 0)
        || (runKind == 2 && on(flags, 2) && startMode == 0) || (runKind == 0 && on(flags, 3) && startMode == 2)
        || (runKind == 0 && on(flags, 4) && startMode == 1);
}

QString ActionPhasePrefix(const QString& kindName, bool startPhase)
{
    return kindName + u'\\'
        + (startPhase ? TL(3126, QStringLiteral("Start:")) : TL(3127, QStringLiteral("Ende:")));
}

void WaitActionSeconds(int seconds, const std::function<void(qint64)>& show)
{
    if (seconds <= 0)
        return;
    // Counted in sleeps, so a test clock that does not sleep ends it too.
    const qint64 steps = qint64(seconds) * 4;
    for (qint64 step = 0; step < steps; ++step) {
        if (RunState() != RunStateRunning)
            return;
        // Rounds up to whole seconds: a wait of 2 seconds has 8 steps, of which steps 0 to 3 show
        // 2 and steps 4 to 7 show 1, so 0 is never shown.
        if (show)
            show((steps - step + 3) / 4);
        if (actionSleep())
            actionSleep()(250);
        else
            QThread::msleep(250);
        // Events handled here may change the run state, which the next step tests first.
        ProcessPendingEvents();
    }
}

void SetActionSleep(std::function<void(int)> sleep) { actionSleep() = std::move(sleep); }
