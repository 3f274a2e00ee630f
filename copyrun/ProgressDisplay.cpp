/*
 * Turns the start times in the run statistics into elapsed-time texts and hands them to the run
 * host, doing nothing without a host or a started run.
 */
#include "copyrun/ProgressDisplay.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"

QString ElapsedTimeText(qint64 seconds)
{
    // A wall clock set back during the run can make the difference negative; it then shows as
    // "0:00:00".
    if (seconds < 0)
        seconds = 0;
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void Show_Fortschritt_Dauer_All()
{
    try {
        RunHost* host = RunHostForm();
        const RunStatistics& s = CurrentRunStatistics();
        // Before the first run there are no times to show.
        if (!host || s.Run.RunStart == 0)
            return;
        // Read once so that all labels refer to the same moment.
        const qint64 now = DateValueSeconds(NowDateValue());
        const auto since = [now](double start) { return ElapsedTimeText(now - DateValueSeconds(start)); };
        host->SetVorgangInfo(17, since(s.Run.RunStart));
        host->SetVorgangInfo(18, since(s.ProfileStart));
        if (s.PairStart != 0)
            host->SetVorgangInfo(6, since(s.PairStart));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Show_Fortschritt_Dauer_All"), QStringLiteral("modVorgang"), 0,
                         AppErrorFromException(e, QStringLiteral("Show_Fortschritt_Dauer_All")));
    }
}
