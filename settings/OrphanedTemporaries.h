#pragma once
// The leftovers of a process that was killed: the program's own temporaries
// (settings/OwnTemporaries.h) that nobody holds.
#include <QString>

// Removes the program's own temporary files from the temp folder and the
// profile folder (and the folders below it) that no running instance
// holds and that were not written in the last seconds. The number removed.
int RemoveOrphanedTemporaries(const QString& tempFolder, const QString& profileFolder);
