#pragma once
// Counting the files, folders and bytes below a folder for the run's overall
// progress bar. Every folder is counted; it is entered only when the folder
// pair includes sub-folders, the profile's folder rules do not exclude it and
// it is not a symbolic link while [Options] FilterNTFSjunctionPoints is 1.
// Files are counted whatever the file rules say. A folder already being
// counted further up (a link leading back into the tree) is counted but not
// entered again. A stop of the run ends the counting with what it has.
//
// The count reads no more of each entry than the listing tells. Sizes come
// from the pair's read-ahead where it holds the folder; beyond it, once
// kSizedFilesBeforeEstimate files have sizes, the plain files of a folder the
// count lists itself are taken at the mean size of those with sizes. The walk
// puts the real sizes of such a folder into the pair's byte total when it
// lists the folder (CountedFolderListed), so the total is exact once the walk
// has been through it.
#include "filesystem/FindData.h"
#include "filesystem/TreeWalk.h"

#include <QString>
#include <QtGlobal>
#include <vector>

struct RunStatistics;
struct WalkState;

struct FolderCounts {
    qint32 Files = 0;
    qint32 Folders = 0;
    qint64 Bytes = 0;
};

constexpr qint32 kSizedFilesBeforeEstimate = 512;

// sourceSide: true for the source side (handed to the folder rules). The
// state is that of the run that counts: its profile, the pair's copy values
// and the run state that stops the count.
FolderCounts GetOrdnerStats(const WalkState& state, bool sourceSide, const QString& folder);
// One level: adds what lies below `folder` (level 1 for the root) to result.
void GetOrdnerStats_R(const WalkState& state, bool sourceSide, const QString& folder, int level, FolderCounts& result);

// Whether folders counted at estimated sizes wait for the walk.
bool CountEstimatesPending();
// The walk has listed the folder: where the count took its files at an
// estimate, the pair's byte total (FolderPairBytesTotal of the walk's
// statistics) and its text take the sizes of the listing's plain files
// instead.
void CountedFolderListed(RunStatistics& statistics, const FolderId& id, const std::vector<FindData>& entries);
// Forgets the estimates of the pair's count (a new pair, the end of a pair).
void ForgetCountEstimates();

// The unit of the pair's progress text from its total: MB from 1,048,576
// bytes on, else KB ("###,##0.00 MB").
void InitReportXFilesizeFormat(RunStatistics& statistics);
