#pragma once
// The clock of the waits of a run (SleepandWait, FolderPairs.h, and the
// pause, RunProgress.h): monotonic milliseconds and a sleep. Tests put a
// clock in its place that advances without waiting; empty functions restore
// the real one.
#include <QtGlobal>
#include <functional>

struct WaitClock {
    std::function<quint64()> Ticks;
    std::function<void(int milliseconds)> Sleep;
};
// A seam for test doubles only; the program keeps the system's own.
void SetWaitClock(const WaitClock& clock);
// Sleeps the milliseconds on that clock (the pause's blinking uses it too),
// and its monotonic milliseconds.
void WaitClockSleep(int milliseconds);
quint64 WaitClockTicks();
