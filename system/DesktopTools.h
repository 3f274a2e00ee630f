#pragma once
// The desktop programs that stand for the system tools of the main window's
// and the scheduler's Tools menus: the event viewer (36, a journal viewer),
// the task manager (37, a system monitor), the services console (38), the
// disk management (39, a disk tool) and the task scheduler (40). Each tool
// is the first program found of a short list kept in [Tools] of the main
// settings file (candidates separated by ";", each a program with optional
// arguments); the services console and the task scheduler have no
// counterpart here, so their lists are empty unless the user fills them.
// A tool starts with an argument list through the system command runner,
// never through a shell.
#include <QString>
#include <QStringList>
#include <vector>

struct DesktopToolRow {
    int Command;           // 36 to 40
    const char* Key;       // key in [Tools]
    const char* Defaults;  // candidates, ";"-separated
};
const std::vector<DesktopToolRow>& DesktopToolRows();

struct DesktopTool {
    bool Found = false;
    QString Program;       // absolute path when found
    QStringList Arguments;
    QString Why;           // when not found: why the entry is greyed out
};

// The candidates of a tool command from the settings file (empty: the main
// settings file); empty for other ids.
QStringList DesktopToolCandidates(int command, const QString& settingsFile = {});
// The first installed candidate of a tool command.
DesktopTool FindDesktopTool(int command, const QString& settingsFile = {});
// Starts the tool; false when none is installed or it did not start.
bool StartDesktopTool(int command, const QString& settingsFile = {});
