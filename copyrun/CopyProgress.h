#pragma once
// The progress routines of a file copy and a file move that report progress
// (the copy methods and the backup code hand them to their copy loops).
// Called after each piece is written, they cancel the copy as soon as
// RunState asks to stop, show the file's bytes twice a second and its time,
// speed and remaining time, the run's times and the folder pair's progress
// once a second, let window events run and enter the pause when it was
// pressed. They never fail towards the copy: a value that cannot be computed
// (no size, no second elapsed, no bytes yet) leaves its label as it was.
//
// The caller sets the start and size text of the file first
// (StartFileProgress, copyrun/ProgressTimes.h).
#include <QtGlobal>

enum CopyProgressAnswer : int {
    CopyProgressContinue = 0,
    CopyProgressCancel = 1,
};

// Why the routine is called: a piece was written, or a new stream begins.
enum CopyProgressReason : quint32 {
    CopyProgressChunkFinished = 0,
    CopyProgressStreamSwitch = 1,
};

// Whether a copy gives up because the run was stopped (RunState 2 or more),
// for the moments no progress routine sees: a step of a copy without
// progress, the end of each flush and the moment just before a finished
// file takes the target's name. A signal to end that came meanwhile is
// handed on at once; the window's events (its stop button) and a scheduled
// task's upkeep (the end of its time window) run once a second, as the
// progress routines let them. Only on the run's own thread.
bool CopyStopRequested();

// A scheduled task looks at its time window and the screen saver once a
// second during a copy too, so that a window that closes stops the file in
// progress rather than the next one: every progress routine calls this
// once a second.
void CopySchedulerUpkeep();

int CopyProgressCallback(qint64 totalFileSize, qint64 totalBytesTransferred, qint64 streamSize,
                         qint64 streamBytesTransferred, quint32 streamNumber, quint32 callbackReason);
// The same for a move, which does not advance the folder pair's progress.
int MoveProgressCallback(qint64 totalFileSize, qint64 totalBytesTransferred, qint64 streamSize,
                         qint64 streamBytesTransferred, quint32 streamNumber, quint32 callbackReason);
