#pragma once
// What the window libraries (ui/, controls/) install for the libraries below
// them: the boxes the data's libraries ask through shown as the program's
// windows (WidgetPresenter), the error report's window facts and the
// release of a busy cursor before a report is shown, the Ctrl key's
// state and the tray icon's tooltip, the system colours of the dark mode,
// the program's own folder picker, the system messages, the session
// manager, and the desktop's handlers for logs too large for the viewer, for addresses and for the
// logs' error sound.

// Installs all of them.
void InstallWindowServices();
