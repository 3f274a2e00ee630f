#include "copyrun/FileCopyProgress.h"
#include "core/RunHost.h"
#include "copyrun/CopyProgress.h"
#include "copyrun/CopyState.h"
#include "copyrun/ProgressDisplay.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunProgress.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "settings/NumberFormat.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QLocale>
#include <QThread>

namespace {
// A date value as milliseconds.
qint64 dayFractionMs(double days) { return qint64(days * 86400000.0 + 0.5); }
} // namespace

void StartCopyProgress(qint64 size, double firstQuick, double firstFull)
{
    CopyProgressValues& p = CopyState().CopyProgressState;
    p.Size = size;
    p.StartClockMs = ProgressClockMs();
    p.StartTime = NowDateValue();
    p.NextQuickUpdateMs = p.StartClockMs + dayFractionMs(firstQuick);
    p.NextFullUpdateMs = p.StartClockMs + dayFractionMs(firstFull);
}

double CopyProgressNow()
{
    const CopyProgressValues& p = CopyState().CopyProgressState;
    return p.StartTime + double(ProgressClockMs() - p.StartClockMs) / 86400000.0;
}

bool CopyProgressCallback(qint64 total, qint64 done)
{
    if (RunState() > RunStatePaused)
        return false;
    CopyProgressValues& p = CopyState().CopyProgressState;
    const qint64 now = ProgressClockMs();
    RunHost* host = RunHostForm();
    if (now > p.NextQuickUpdateMs) {
        if (host) {
            host->SetVorgangInfo(13, FormatSizeByUnit(0, done, false, false, false) + QStringLiteral(" / ")
                                         + FormatSizeByUnit(0, total, false, false, false));
            host->RefreshVorgangInfo(13);
            host->SetFortschritt(1, total > 0 ? int(qMin<qint64>(done * 100 / total, 100)) : 0, QString());
        }
        p.NextQuickUpdateMs = now + dayFractionMs(kCopyQuickRefresh);
    }
    if (now > p.NextFullUpdateMs) {
        Show_Fortschritt_Dauer_All();
        ShowPairProgressDuringFile(total, done);
        const qint64 elapsed = (now - p.StartClockMs) / 1000;
        if (host) {
            host->SetVorgangInfo(8, ElapsedTimeText(elapsed));
            if (elapsed > 0) {
                QLocale locale = QLocale::system();
                locale.setNumberOptions(QLocale::OmitGroupSeparator);
                host->SetVorgangInfo(1, locale.toString(double(done) / double(elapsed) / 1048576.0, 'f', 2));
            }
            if (done > 0)
                host->SetVorgangInfo(9, ElapsedTimeText(qint64(double(elapsed) / double(done) * double(total - done))));
        }
        if (TaskbarIconAnimationOn())
            Vorgang_AnimateTaskbarIcon();
        CopySchedulerUpkeep();
        ProcessPendingEvents();
        if (RunState() == RunStatePaused)
            Pause();
        p.NextFullUpdateMs = ProgressClockMs() + dayFractionMs(kCopyFullRefresh);
    } else if (EndSignalPending().load(std::memory_order_relaxed)) {
        ProcessPendingEvents();
    }
    return RunState() <= RunStatePaused;
}
