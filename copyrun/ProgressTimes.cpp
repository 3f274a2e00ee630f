/*
 * Supplies the millisecond clock and the shared time points that pace progress updates, with a
 * replaceable clock behind ProgressClockMs.
 */
#include "copyrun/ProgressTimes.h"
#include "settings/NumberFormat.h"

#include <QElapsedTimer>

namespace {
std::function<qint64()>& clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 realClockMs()
{
    // Started by the first call, so readings count from there and only differences between them
    // mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

ProgressTimes& SharedProgressTimes()
{
    static ProgressTimes times;
    return times;
}

qint64 ProgressClockMs()
{
    const auto& clock = clockOverride();
    return clock ? clock() : realClockMs();
}

void SetProgressClock(std::function<qint64()> clock) { clockOverride() = std::move(clock); }

void StartFileProgress(qint64 fileSize)
{
    ProgressTimes& t = SharedProgressTimes();
    t.FileSizeText = FormatSizeByUnit(0, fileSize, false, false, false);
    t.FileCopyStart = ProgressClockMs();
    // Both limits build on the one reading: a start at 5000 gives 6000 here and 5500 below.
    t.NextProgressTime = t.FileCopyStart + 1000;
    t.NextFileProgressTime = t.FileCopyStart + 500;
}
