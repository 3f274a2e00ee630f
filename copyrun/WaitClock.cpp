/*
 * Keeps one process-wide WaitClock and sends ticks and sleeps through it. Each function falls back
 * on its own, so a clock with only Sleep set still reads MonotonicTicks.
 */
#include "copyrun/WaitClock.h"
#include "settings/DateTimeFormats.h"

#include <QThread>

namespace {

WaitClock& waitClock()
{
    static WaitClock clock;
    return clock;
}

quint64 ticks()
{
    const WaitClock& c = waitClock();
    return c.Ticks ? c.Ticks() : MonotonicTicks();
}

void sleepFor(int ms)
{
    const WaitClock& c = waitClock();
    if (c.Sleep)
        c.Sleep(ms);
    else
        QThread::msleep(ulong(ms));
}

} // namespace

void SetWaitClock(const WaitClock& clock)
{
    waitClock() = clock;
}

void WaitClockSleep(int milliseconds) { sleepFor(milliseconds); }

quint64 WaitClockTicks() { return ticks(); }
