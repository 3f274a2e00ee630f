#pragma once
// The run's progress panel as the long operations of a run report to it
// (the current action, elapsed times, the folder pair's progress, the tray
// icon). Everything goes to the run host window (RunHostForm); without a
// host nothing is shown.
#include "copyrun/ProgressDisplay.h" // Show_Fortschritt_Dauer_All
#include <QString>
#include <QtGlobal>

// Element 11 the time of day, " - " and the action, 12 the name, 14 the path,
// 15 the extra text; the progress bar to 0; elements 8, 9, 13 and 1 to "-".
void Vorgang_ShowAktionInfo(const QString& action, const QString& name, const QString& path,
                            const QString& extra);

// The current folder pair's progress; 0 means the run's own running total.
void Show_Fortschritt_Ordnerpaar(qint64 bytes);

// Whether the run's tray icon is animated, and its next frame.
bool& TaskbarIconAnimationOn();
void Vorgang_AnimateTaskbarIcon();

// Waits while RunState is 1 (paused), letting window events run; the pause
// button shows the resume glyph meanwhile.
void Pause();
