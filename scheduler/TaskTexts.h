#pragma once
// The texts of a task's row: its status, its start mode and its times.
#include <QString>

// The status text of a task status code and its tooltip.
QString GetTaskStatusText(int code, QString& tooltip);

// The start-mode names of the modes 0 to 13 ("-" for another value).
QString StartModeName(int mode);
// The text id of a start mode's name (0 for another value).
long StartModeTextId(int mode);

// Cuts the seconds of a time text: a text ending in ":00" loses those three
// characters; otherwise every ":00 " inside it becomes " ".
void Time_RemoveSeconds(QString& text);
