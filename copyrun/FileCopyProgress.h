#pragma once
// The progress display of one file being copied, shared by the kernel copy
// with progress and the block copy: the bytes done and the percentage about
// twice a second, the elapsed time, speed, remaining time, the folder pair's
// progress, the tray icon, a scheduled task's look at its time window
// (CopySchedulerUpkeep) and the window's pending events about once a
// second. Pause is honoured there; a stop of the run is answered at once.
#include "copyrun/RunProgress.h" // Pause()

#include <QString>
#include <QtGlobal>

// One second and half a second as date values.
constexpr double kCopyFullRefresh = 0.000011574;
constexpr double kCopyQuickRefresh = 5.787e-6;

// Sets CopyProgressState for a new file: size text, start time, and the
// first refreshes `firstQuick` and `firstFull` days after the start.
void StartCopyProgress(qint64 size, double firstQuick, double firstFull);

// The current moment as a date value, read from the monotonic clock since
// the file's start (cheap enough to ask for every block).
double CopyProgressNow();

// Shows `done` of `total` bytes when a refresh is due. False when the run
// state asks the copy to stop (2 or above).
bool CopyProgressCallback(qint64 total, qint64 done);
