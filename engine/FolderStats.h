#pragma once
// Counting the files, folders and bytes below a folder for the run's overall
// progress bar. Every folder is counted; it is entered only when the folder
// pair includes sub-folders, the profile's folder rules do not exclude it and
// it is not a symbolic link while [Options] FilterNTFSjunctionPoints is 1.
// Files are counted whatever the file rules say. A folder already being
// counted further up (a link leading back into the tree) is counted but not
// entered again. A stop of the run ends the counting with what it has.
#include <QString>
#include <QtGlobal>

struct FolderCounts {
    qint32 Files = 0;
    qint32 Folders = 0;
    qint64 Bytes = 0;
};

// sourceSide: true for the source side (handed to the folder rules).
FolderCounts GetOrdnerStats(bool sourceSide, const QString& folder);
// One level: adds what lies below `folder` (level 1 for the root) to result.
void GetOrdnerStats_R(bool sourceSide, const QString& folder, int level, FolderCounts& result);
