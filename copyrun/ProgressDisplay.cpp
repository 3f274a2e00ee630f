#include "copyrun/ProgressDisplay.h"

QString ElapsedTimeText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void Show_Fortschritt_Dauer_All()
{
    // The labels belong to the copy run's statistics; until a run is in
    // progress there is nothing to refresh.
}
