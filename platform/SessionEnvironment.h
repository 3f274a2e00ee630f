#pragma once
// What the program settles before Qt starts, so that a run outside a desktop
// session (a terminal, a scheduler, the offscreen platform) prints only the
// program's own lines: a runtime folder where the session gives none, and
// no notes of Qt's platform plugin that tell nothing about the program; and
// a time zone the C library reads once rather than at every conversion.
#include <QString>

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a
// platform for Qt (QT_QPA_PLATFORM), set and not empty: a start without any
// of them has no display, and the toolkit would abort at its start.
bool DisplayOrPlatformNamed();

// Sets XDG_RUNTIME_DIR when it is unset or not an absolute path: to the folder
// Qt would fall back to (the temp folder's "runtime-" + user name), made with
// mode 0700; when that name is taken by anything but a folder of this user's
// own, to a new folder of that name and a random ending. Call before the
// application object is made. The folder in force; empty when none could be
// made (Qt then says so itself).
QString EnsureRuntimeFolder();

// Drops the notes a platform plugin without a window manager (the offscreen
// one of headless runs) gives each time a window's size limits change or a
// window is raised or lowered: "This plugin does not support
// propagateSizeHints()", "... raise()", "... lower()". There is nobody to
// tell these to. Every other message goes where it went before.
void SilenceWindowManagerNotes();

// Sets TZ to ":/etc/localtime" when it is unset, and nothing otherwise. The
// zone stays the machine's, but the C library, which with TZ unset looks at
// /etc/localtime again at every mktime and localtime (the ZIP reader and the
// date formatting make one call per entry), then reads it once. An empty TZ
// (UTC) and every zone given are kept. Call before anything converts a time.
void PinTimeZoneFile();
