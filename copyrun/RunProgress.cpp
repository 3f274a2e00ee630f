#include "copyrun/RunProgress.h"
#include "app/RunHost.h"
#include "copyrun/RunState.h"
#include "system/DateTimeFormats.h"

#include <QDateTime>
#include <QThread>

void Vorgang_ShowAktionInfo(const QString& action, const QString& name, const QString& path,
                            const QString& extra)
{
    RunHost* host = RunHostForm();
    if (!host)
        return;
    host->SetVorgangInfo(11, FormatDate(QDateTime::currentDateTime(), TimeFormats().TimeDisplayFormat)
                                 + QStringLiteral(" - ") + action);
    host->SetVorgangInfo(12, name);
    host->SetVorgangInfo(14, path);
    host->SetVorgangInfo(15, extra);
    host->SetFortschritt(1, 0, QString());
    for (const int index : {8, 9, 13, 1})
        host->SetVorgangInfo(index, QStringLiteral("-"));
}

// The folder pair's totals belong to the copy run, which fills this in;
// until a run keeps them there is nothing to show.
void Show_Fortschritt_Ordnerpaar(qint64 bytes) { Q_UNUSED(bytes); }

bool& TaskbarIconAnimationOn()
{
    static bool on = false;
    return on;
}

void Vorgang_AnimateTaskbarIcon() {}

void Pause()
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangButton(0, true, QStringLiteral("4"));
    do {
        QThread::msleep(250);
        ProcessPendingEvents();
    } while (RunState() == RunStatePaused);
    if (RunHost* host = RunHostForm())
        host->SetVorgangButton(0, true, QStringLiteral(";"));
    ProcessPendingEvents();
}
