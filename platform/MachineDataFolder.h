#pragma once
// Where the machine-wide program data lives, the counterpart of the known
// folder ProgramData: DORADER_DATA when set (tests and portable installs),
// else $XDG_DATA_HOME (default ~/.local/share) with "Dorader4" below it.
// Known from the environment alone, before any folder is laid out.
#include <QString>

QString MachineDataFolderFromEnvironment();
