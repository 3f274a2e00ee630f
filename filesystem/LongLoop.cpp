#include "filesystem/LongLoop.h"
#include "app/RunHost.h"
#include "app/RunMode.h"
#include "copyrun/RunState.h"
#include "system/DateValue.h"

#include <QCoreApplication>
#include <QDateTime>

bool LongLoopKeepAlive()
{
    ProgramGlobals& g = Globals();
    const double now = ToDateValue(QDateTime::currentDateTime());
    if (now > g.NextRefreshTime) {
        if (RunHost* host = RunHostForm())
            host->ProcessEvents();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        g.NextRefreshTime = now + g.RefreshInterval;
    }
    return RunState() > RunStatePaused;
}
