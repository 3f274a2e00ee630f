#pragma once
// The autostart of the desktop scheduler at log-on: the current user's Run
// value "Dorader 4 Scheduler Winstart", which the registry keeps as an XDG
// autostart entry. Its command is the program's path in double quotes,
// escaped for a desktop entry's Exec line, and " -S -a -ws".
#include <QString>

inline const QString kSchedulerAutostartValue = QStringLiteral("Dorader 4 Scheduler Winstart");

// Writes the value when startAtLogin is "1", else removes it (a missing value
// is no error). Failures are ignored, as the options dialog has nothing to
// show for them.
void Setup_Scheduler_Autostart(const QString& startAtLogin, const QString& programPath);

// The value's command for a program path.
QString SchedulerAutostartCommand(const QString& programPath);

// Any Run value of the program: its command is the program's path in double
// quotes, escaped for a desktop entry's Exec line, a blank and the switches.
// When DORADER_DATA is set, "env" and the quoted DORADER_DATA=<the data
// folder in use, absolute> stand before it, so that the start at log-on uses
// the same data folder.
QString AutostartCommand(const QString& programPath, const QString& switches);
// Writes the Run value with the command when on, else removes it; failures
// are ignored.
void SetupAutostartValue(const QString& valueName, bool on, const QString& command);
