#pragma once
// The scheduler service as a systemd user unit "DoraderService4.service" of
// the user running the tool: its unit file in $XDG_DATA_HOME/systemd/user
// (so that a mask in the configuration folder never collides with it),
// driven by "systemctl --user" through the command runner. Start types:
// 0 automatic = enabled for the default target, 1 manual = installed and not
// enabled, 2 disabled = masked. Every routine returns an empty text on
// success, else "#number - message" and the failed step in square brackets.
// A password never goes anywhere: the unit runs as the user, who needs none.
#include <QString>

inline const QString kServiceUnitName = QStringLiteral("DoraderService4.service");

// The folder of the unit file and its full path.
QString ServiceUnitFolder();
QString ServiceUnitFile();

// The unit file's text for the program path and the data folder the service
// shares with the tool (empty: none set).
QString ServiceUnitText(const QString& programPath, const QString& dataFolder);

// "-ServiceUser=" values of the own user: the name itself, or with ".\" in front.
bool IsOwnAccountName(const QString& userName);
// The user running the tool.
QString OwnAccountName();

QString CreateDoraderService(int accountType, int startTypeIndex, const QString& userName);
QString StartDoraderService();
QString StopDoraderService();
QString DeleteDoraderService();
// Applies the start type of the list index to the installed unit; empty on
// success, else the error text.
QString ChangeDoraderServiceStartType(int startTypeIndex);
// The right to run without a log-in: lingering for the user.
QString AddLogonAsServiceRight(const QString& userName);
// True when the own user lingers, so that the unit runs without a log-in.
bool OwnUserLingers();
