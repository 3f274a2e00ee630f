#include "copyrun/FileCopyProgress.h"
#include "core/RunHost.h"
#include "copyrun/CopyState.h"
#include "copyrun/ProgressDisplay.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "filesystem/ApiHelpers.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QLocale>
#include <QThread>

void StartCopyProgress(qint64 size, double firstQuick, double firstFull)
{
    CopyProgressValues& p = CopyState().CopyProgressState;
    p.SizeText = FormatSizeByUnit(0, size, false, false, false);
    p.StartTicks = MonotonicTicks();
    p.StartTime = NowDateValue();
    p.NextQuickUpdate = p.StartTime + firstQuick;
    p.NextFullUpdate = p.StartTime + firstFull;
}

double CopyProgressNow()
{
    const CopyProgressValues& p = CopyState().CopyProgressState;
    return p.StartTime + double(MonotonicTicks() - p.StartTicks) / 86400000.0;
}

bool CopyProgressCallback(qint64 total, qint64 done)
{
    if (RunState() > RunStatePaused)
        return false;
    CopyProgressValues& p = CopyState().CopyProgressState;
    const double now = CopyProgressNow();
    RunHost* host = RunHostForm();
    if (now > p.NextQuickUpdate) {
        if (host) {
            host->SetVorgangInfo(13, FormatSizeByUnit(0, done, false, false, false) + QStringLiteral(" / ")
                                         + FormatSizeByUnit(0, total, false, false, false));
            host->RefreshVorgangInfo(13);
            host->SetFortschritt(1, total > 0 ? int(qMin<qint64>(done * 100 / total, 100)) : 0, QString());
        }
        p.NextQuickUpdate = now + kCopyQuickRefresh;
    }
    if (now > p.NextFullUpdate) {
        Show_Fortschritt_Dauer_All();
        Show_Fortschritt_Ordnerpaar(CopyState().PairBytesProcessed - total + done);
        const qint64 elapsed = (MonotonicTicks() - p.StartTicks) / 1000;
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
        ProcessPendingEvents();
        if (RunState() == RunStatePaused)
            Pause();
        p.NextFullUpdate = CopyProgressNow() + kCopyFullRefresh;
    }
    return RunState() <= RunStatePaused;
}
