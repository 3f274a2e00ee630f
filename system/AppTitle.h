#pragma once
// The title of a run mode's window: its display name followed by the program
// version. The windows carry it as caption, message boxes fall back to it, and
// another process of a mode is recognised by exactly this text.
#include <QString>

// The display name of a run mode ("Dorader", "Dorader Scheduler", ...); empty
// for an index outside the known modes.
QString RunModeName(int modeIndex);

// The title built on the given name, or on the current mode's name when the
// name is empty: name, one blank, version ("4.1" or "4.1.2").
QString GetAppTitle(const QString& name = QString());

// The status line's note for a window this version does not have yet:
// "<name>: Dieses Fenster ist in dieser Version noch nicht verfügbar."
QString WindowNotAvailableText(const QString& windowName);
