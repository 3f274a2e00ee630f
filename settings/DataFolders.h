#pragma once
// The data-folder layout: where the settings, profiles, tasks, logs and
// temporary files of the program live, fixed once at start-up into
// Paths() (core/ProgramPaths.h) and the shared constants.
#include <QString>

// Lays out the data folders and fixes every path; an empty text on success,
// else the message to show before the program ends.
QString InitMainAll();
