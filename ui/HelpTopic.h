#pragma once
// The program's help: every window's help command opens a topic by its page
// name ("fortschrittsanzeige.htm"). When the help file is missing the user is
// told once per process; later requests do nothing. The help file is opened
// with the desktop's viewer for it, which shows the help from its start: a
// page cannot be chosen from outside here.
#include <QString>

// True when the help file is missing; decided at the first call and kept.
bool CheckCHMisMissing();
void ShowHelpTopic(const QString& topic);
