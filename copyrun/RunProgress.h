#pragma once
// The run's progress panel as the long operations of a run report to it
// (the current action, elapsed times, the folder pair's progress, the tray
// icon), and the pause every long loop enters while RunState is 1.
// Everything goes to the run host window (RunHostForm); without a host
// nothing is shown.
#include "copyrun/ProgressDisplay.h" // Show_Fortschritt_Dauer_All
#include <QString>
#include <QtGlobal>

// Elements 0 to 16 show "-", the four bars 0 and no text; the run's and the
// profile's elapsed times (17, 18) stay.
void Vorgang_ResetInfoDisplay();

// Element 11 the time of day, " - " and the action, 12 the name, 14 the path,
// 15 the extra text; the progress bar to 0; elements 8, 9, 13 and 1 to "-".
void Vorgang_ShowAktionInfo(const QString& action, const QString& name, const QString& path,
                            const QString& extra);

// The current folder pair's progress: bar 0 the percentage of its bytes,
// element 16 its items done and planned, element 7 its data done and total.
// bytes 0 stands for the bytes the walk has met. Nothing is shown in a
// preview, nor in a copy run of a profile that does not show its progress.
void Show_Fortschritt_Ordnerpaar(qint64 bytes);
// The same while the walk's current file is being copied: the pair's bytes
// before that file and `fileDone` of its `fileSize`, and its items without
// that file's own, which is not done yet.
void ShowPairProgressDuringFile(qint64 fileSize, qint64 fileDone);

// The end of a file copied with progress: element 13 shows its size and
// bar 1 is full. The figures are held until the run's display is next
// painted (PaintRunDisplay), and the next action drops them unseen; a file
// that took longer than the refresh interval is painted at once.
void ShowCopyDone(qint64 size);
// Drops the held figures of the last file (the elements are set anew).
void DropHeldCopyFigures();

// Whether the run's tray icon is animated (set by the hosts while their
// animation runs), the picture it showed last, and the next frame.
bool& TaskbarIconAnimationOn();
int& TaskbarIconAnimationFrame();
void Vorgang_AnimateTaskbarIcon();

// Waits while RunState is 1 (paused): the pause button shows the resume
// glyph and blinks, window events run; a scheduler host shows the task as
// paused and logs it. Returns once RunState has changed; the caller decides
// from it whether to go on.
void Pause();

// Installs the run's display and its conflict counting for the libraries
// below the copy run (CopyRunCalls(), core/RunState.h).
void InstallCopyRunCalls();
