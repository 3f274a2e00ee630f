#pragma once
// Process-wide facts about the window that hosts a run, which the copy
// engine reads to decide where its progress goes: whether the host is
// minimised (then the caption and the tray tooltip carry the progress) and
// whether the tray icon is being animated.
#include <QtGlobal>

// 1 while the host window is minimised (the command-line run window into the
// notification area, the main window to the taskbar), else 0.
quint8& HostWindowMinimized();
// 1 while the host's notification-area icon is animated, else 0.
quint8& TrayAnimationActive();
