#pragma once
// The points in time that throttle the run's progress display, shared by every
// long operation of a run (file copies and moves, content comparisons,
// checksums, folder scans): the next update of the current file's bytes label
// and bar, the next update of the time, speed and folder-pair labels, and the
// start and size text of the file being copied. They are milliseconds of one
// monotonic clock, so a change of the wall clock never stalls or floods the
// display.
//
// Tests can put a clock of their own in place of the real one.
#include <QString>
#include <QtGlobal>
#include <functional>

struct ProgressTimes {
    qint64 NextProgressTime = 0;     // time, speed and folder-pair labels (once a second)
    qint64 NextFileProgressTime = 0; // the file's bytes label and bar (twice a second)
    qint64 FileCopyStart = 0;        // set before each file copy or move with progress
    QString FileSizeText;            // the size of that file, formatted "###,###,##0"
};
ProgressTimes& SharedProgressTimes();

// Milliseconds of the progress clock.
qint64 ProgressClockMs();
// Replaces the progress clock; an empty function restores the real one.
// A seam for test doubles only; the program keeps the system's own.
void SetProgressClock(std::function<qint64()> clock);

// Sets the points in time for a file copy or move that reports progress:
// the start is now, the first file update half a second later, the first
// time update a second later.
void StartFileProgress(qint64 fileSize);
