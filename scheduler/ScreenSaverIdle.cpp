/*
 * Answers whether the screen saver runs and how long the user has been idle, and formats such a
 * time for display.
 */
#include "scheduler/ScreenSaverIdle.h"

#include "platform/SessionIdle.h"
#include "scheduler/SchedulerClock.h"

bool Timer_CheckScreenSaver()
{
    return DesktopSessionIdle().ScreenSaverActive();
}

long IdleSecondsBetweenTicks(quint32 lastInputTick, quint32 nowTick)
{
    const quint32 elapsedMs = nowTick - lastInputTick;
    // Widened to 64 bits so that adding 500 cannot overflow; 1499 ms gives 1 second, 1500 ms gives
    // 2.
    return long((quint64(elapsedMs) + 500) / 1000);
}

long GetIdleTimeSeconds()
{
    const quint64 idleMs = DesktopSessionIdle().IdleMs();
    const quint32 now = quint32(Clock().UpTimeMs());
    const quint32 lastInput = now - quint32(idleMs);
    return IdleSecondsBetweenTicks(lastInput, now);
}

namespace {

QString clockText(long s)
{
    return QString::number(s / 3600) + u':' + QStringLiteral("%1").arg((s / 60) % 60, 2, 10, QChar(u'0')) + u':'
        + QStringLiteral("%1").arg(s % 60, 2, 10, QChar(u'0'));
}

} // namespace

QString FormatIdleTime(long& seconds)
{
    // Exactly one day still reads "24:00:00"; 90061 seconds become "1 day 1:01:01" and leave 3661
    // in seconds.
    if (seconds <= 86400)
        return clockText(seconds);
    const long days = seconds / 86400;
    QString dayText;
    if (days == 1)
        dayText = QStringLiteral("1 day");
    else if (days > 365)
        dayText = QString::number(days / 365) + QStringLiteral(" year(s) ") + QString::number(days % 365)
            + QStringLiteral(" day(s)");
    else
        dayText = QString::number(days) + QStringLiteral(" days");
    seconds -= days * 86400;
    return dayText + u' ' + clockText(seconds);
}
