/*
 * Answers the progress calls of a running copy or move with continue or cancel, and keeps the
 * display, scheduler and event loop going meanwhile. Both callbacks end in progress(), which
 * limits its work by two due times in the shared ProgressTimes. CopyStopRequested gives the same
 * stop answer without progress figures and shares the slower due time, so its upkeep also
 * postpones the next full update in progress().
 */
#include "copyrun/CopyProgress.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunHooks.h"
#include "copyrun/RunProgress.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "settings/NumberFormat.h"

#include <QLocale>

namespace {
constexpr qint64 kFileUpdateMs = 500;
constexpr qint64 kTimeUpdateMs = 1000;

// Each step stands alone: one that fails is skipped and the next one runs.
template <typename Step>
void step(Step&& s)
{
    try {
        s();
    } catch (...) {
    }
}

int progress(qint64 totalFileSize, qint64 transferred, qint64 streamTransferred, quint32 reason, bool advancesPair)
{
    // Relies on the order of the run states: those above RunStatePaused mean stop, while a paused
    // run goes on to the pause handling below.
    if (RunState() > RunStatePaused)
        return CopyProgressCancel;
    if (reason == CopyProgressStreamSwitch)
        return CopyProgressContinue;

    ProgressTimes& t = SharedProgressTimes();
    const qint64 now = ProgressClockMs();
    RunHost* host = RunHostForm();
    if (now > t.NextFileProgressTime) {
        step([&] {
            if (!host)
                return;
            host->SetVorgangInfo(13, FormatSizeByUnit(0, transferred, false, false, false) + QStringLiteral(" / ")
                                         + t.FileSizeText);
            host->RefreshVorgangInfo(13);
            // An empty file has no percentage, and the test avoids dividing by zero; 512 of 2048
            // bytes shows 25.
            if (totalFileSize > 0)
                host->SetFortschritt(1, int(double(transferred) / double(totalFileSize) * 100.0), QString());
        });
        // The clock is read again so that a slow display update does not use up the next interval.
        t.NextFileProgressTime = ProgressClockMs() + kFileUpdateMs;
    }
    if (now <= t.NextProgressTime)
        return CopyProgressContinue;

    step([] { Show_Fortschritt_Dauer_All(); });
    if (advancesPair) {
        step([&] { ShowPairProgressDuringFile(totalFileSize, streamTransferred); });
    }
    step([&] {
        if (!host)
            return;
        const qint64 s = (now - t.FileCopyStart) / 1000;
        host->SetVorgangInfo(8, ElapsedTimeText(s));
        // Under one full second there is no rate yet. 52428800 bytes in 10 s shows 5.00.
        if (s > 0)
            host->SetVorgangInfo(1, QLocale().toString(double(transferred) / double(s) / 1048576.0, 'f', 2));
        // The remaining time assumes the average rate so far: 50 of 200 bytes in 10 s leaves 30 s.
        if (transferred > 0 && totalFileSize >= transferred)
            host->SetVorgangInfo(
                9, ElapsedTimeText(qint64(double(s) / double(transferred) * double(totalFileSize - transferred))));
    });
    if (TaskbarIconAnimationOn())
        step([] { Vorgang_AnimateTaskbarIcon(); });
    step([] { CopySchedulerUpkeep(); });
    // Handling events may change the run state, so the pause is tested only afterwards.
    step([] {
        ProcessPendingEvents();
        if (RunState() == RunStatePaused)
            Pause();
    });
    t.NextProgressTime = ProgressClockMs() + kTimeUpdateMs;
    // The state is read afresh because the events or the pause may have ended the run since the
    // first test.
    return RunState() > RunStatePaused ? CopyProgressCancel : CopyProgressContinue;
}
} // namespace

void CopySchedulerUpkeep()
{
    // The hook may be unset, so it is tested before the call.
    if (Mode().Start == StartMode::Scheduler && RunHooks().CheckAndRefresh_Scheduler)
        RunHooks().CheckAndRefresh_Scheduler();
}

bool CopyStopRequested()
{
    if (RunState() > RunStatePaused)
        return true;
    ProgressTimes& t = SharedProgressTimes();
    // A pending end signal has the events handled at once, without waiting for the due time, and
    // skips the scheduler upkeep.
    const bool signalled = EndSignalPending().load(std::memory_order_relaxed);
    if (signalled || ProgressClockMs() > t.NextProgressTime) {
        if (!signalled)
            step([] { CopySchedulerUpkeep(); });
        step([] { ProcessPendingEvents(); });
        t.NextProgressTime = ProgressClockMs() + kTimeUpdateMs;
    }
    return RunState() > RunStatePaused;
}

int CopyProgressCallback(qint64 totalFileSize, qint64 totalBytesTransferred, qint64 streamSize,
                         qint64 streamBytesTransferred, quint32 streamNumber, quint32 callbackReason)
{
    Q_UNUSED(streamSize);
    Q_UNUSED(streamNumber);
    return progress(totalFileSize, totalBytesTransferred, streamBytesTransferred, callbackReason, true);
}

// Passes false so that a move updates the file's own figures but leaves the pair's progress alone.
int MoveProgressCallback(qint64 totalFileSize, qint64 totalBytesTransferred, qint64 streamSize,
                         qint64 streamBytesTransferred, quint32 streamNumber, quint32 callbackReason)
{
    Q_UNUSED(streamSize);
    Q_UNUSED(streamNumber);
    return progress(totalFileSize, totalBytesTransferred, streamBytesTransferred, callbackReason, false);
}
