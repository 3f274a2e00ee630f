#pragma once
// The report action codes of report nodes (the node's "aktion" cell and,
// with the exceptions the report store knows, its picture) and of the run
// statistics, which turn them into their counters (copyrun/RunStatistics.h).
// Codes come in fixed pairs on a node and its twin: 16 or 18 with 7 or 21,
// 15 or 17 with 4, 2 with 24, 25 with 25, 26 with 26, 3 or 6 with 19 or 20,
// a filtered 9 or 10 with 9 or 10, 3 or 6, or 19 or 20; 1 with 1 or 19; 5
// with 5 or 20.
#include <QtGlobal>

enum ReportAktionCode : qint32 {
    AktionFolderNoAction = 1,     // every folder node when it is added
    AktionFileConflictAction = 2, // a file conflict settled by conflict copies or renames
    AktionFolderDeleted = 3,
    AktionFolderCreated = 4,      // also a folder listed for a ZIP archive
    AktionFileNoAction = 5,
    AktionFileDeleted = 6,        // deleted, moved away or removed by the copy method
    AktionFileOverwritten = 7,
    AktionProfile = 8,            // a profile root
    AktionFileFiltered = 9,
    AktionFolderFiltered = 10,
    AktionSourceRoot = 11,
    AktionTargetRoot = 12,
    AktionFileError = 13,         // a file copy or deletion failed
    AktionFolderError = 14,       // a folder deletion failed
    AktionFolderCreateInTarget = 15,
    AktionFileCopyRight = 16,     // copied from the source into the target
    AktionFolderCreateInSource = 17,
    AktionFileCopyLeft = 18,      // copied from the target into the source
    AktionFolderMissing = 19,     // placeholder of a folder that stays missing
    AktionFileMissing = 20,       // placeholder of a file that stays missing
    AktionFileCreated = 21,       // copied to a side where it was missing
    AktionInformation = 22,       // the statistics node
    AktionError = 23,             // an error line; in the statistics any other failure
    AktionFileConflictTwin = 24,  // the twin of a node with code 2
    AktionFileConflict = 25,      // changed on both sides, decided when the preview is processed
    AktionFileNewOnBothSides = 26, // the same file appeared on both sides since the last synchronisation
};
