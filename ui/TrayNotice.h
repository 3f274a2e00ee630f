#pragma once
// The notice shown the first time in a process that a window of the program
// goes to the notification area: a balloon at the tray icon, titled with the
// run mode's name, saying where the program went. Every later call only
// clears the balloon. Nothing happens while no tray icon exists.
#include <QString>

void ShowTrayNotice();

// The notice's text for a run mode (0 main window, 1 scheduler, 2 service
// tool; empty for the others), translated.
QString TrayNoticeText(int runModeIndex);
