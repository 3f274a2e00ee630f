#pragma once
// The report action codes a copy run gives to report nodes and to the run
// statistics (the node's picture and its "aktion" cell). The statistics turn
// them into their counters (copyrun/RunStatistics.h).
#include <QtGlobal>

enum ReportAktionCode : qint32 {
    AktionFolderNoAction = 1,    // every folder node when it is added
    AktionFolderDeleted = 3,
    AktionFolderCreated = 4,     // also a folder listed for a ZIP archive
    AktionFileNoAction = 5,
    AktionFileDeleted = 6,       // deleted, moved away or removed by the copy method
    AktionFileOverwritten = 7,
    AktionFileFiltered = 9,
    AktionFolderFiltered = 10,
    AktionSourceRoot = 11,
    AktionTargetRoot = 12,
    AktionFileError = 13,        // a file copy or deletion failed
    AktionFolderError = 14,      // a folder deletion failed
    AktionFileCreated = 21,      // copied to a target where it was missing
    AktionError = 23,            // statistics only: any other failure
};
