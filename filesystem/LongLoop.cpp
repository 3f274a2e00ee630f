#include "filesystem/LongLoop.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// The current moment as a date value. Reading the local time costs far more
// than one step of a loop, so it is read once a second and advanced by the
// monotonic clock in between.
double nowDateValue()
{
    static quint64 baseTicks = 0;
    static double baseValue = -1;
    const quint64 ticks = MonotonicTicks();
    if (baseValue < 0 || ticks - baseTicks >= 1000) {
        baseTicks = ticks;
        baseValue = ToDateValue(QDateTime::currentDateTime());
    }
    return baseValue + double(ticks - baseTicks) / 86400000.0;
}

} // namespace

bool LongLoopKeepAlive()
{
    ProgramGlobals& g = Globals();
    const double now = nowDateValue();
    if (now > g.NextRefreshTime) {
        if (RunHost* host = RunHostForm())
            host->ProcessEvents();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        g.NextRefreshTime = now + g.RefreshInterval;
    }
    return RunState() > RunStatePaused;
}
