#pragma once
// The counters of a run or a preview, per side.
#include <QtGlobal>

struct RunStatistics {
    qint64 FileConflicts = 0;
    qint64 StructureConflictsFiles = 0;
    qint64 StructureConflictsFolders = 0;
};

RunStatistics& CurrentRunStatistics();
