#include "report/ReportWalk.h"
#include "core/DateValue.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "settings/DateTimeFormats.h"

namespace {

// Reading the local time costs more than a step of a walk; the moment is
// read once and carried on by the monotonic clock.
double clockNow()
{
    static const double base = NowDateValue();
    static const quint64 baseTicks = MonotonicTicks();
    return base + double(MonotonicTicks() - baseTicks) / 86400000.0;
}

} // namespace

ReportWalkCallTable& ReportWalkCalls()
{
    static ReportWalkCallTable table;
    return table;
}

bool ReportWalkStep(qint64 done, qint64 total, bool asCommand, double interval)
{
    const ReportWalkCallTable& calls = ReportWalkCalls();
    const double now = calls.Now ? calls.Now() : clockNow();
    double& next = Globals().NextRefreshTime;
    if (now > next) {
        const int percent = total > 0 ? int(qBound(qint64(0), done * 100 / total, qint64(100))) : 100;
        if (asCommand) {
            if (calls.ShowReportProgress)
                calls.ShowReportProgress(percent);
        } else if (RunHost* host = RunHostForm()) {
            host->SetFortschritt(1, percent, QString());
        }
        ProcessPendingEvents();
        next = now + interval;
    }
    return calls.StopRequested && calls.StopRequested();
}
