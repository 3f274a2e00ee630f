#pragma once
// The scan of a copy preview: reads one folder of a folder pair, with
// everything below it, into the two report grids, so that node i of the
// source grid and node i of the target grid stand for the same relative
// path, present on one side or on both.
//
// The preview sees what the copy run sees: each level is read through the
// engine's folder listing (one look at each entry, the temporary files of
// cut-off copies passed over, names exactly as the system holds them, also
// when they are not UTF-8). Every node comes with its twin through the
// store's pair layer; the target pass finds the twin of an entry among the
// nodes of the source pass by exact name and kind, so two names that differ
// only in case are two pairs, and so are a file and a folder of one name.
// A symbolic link is taken as the run's walk takes it: an entry of its own,
// unless "FilterNTFSjunctionPoints" is 0 and the walk of that side enters it
// as the folder it leads to (never one already on the way down, told by
// device and inode, nor one the pass's bounds keep it out of, WalkBounds.h).
// Like the run, the scan leaves out the pair's own folders inside its tree,
// and reads no folder below level kMaxFolderDepth: on a side the run walks
// that is the run's error, shown as an error line under the folder. The
// scan only reads: nothing on disk changes.
//
// A folder that cannot be read (for any reason but "not there") is logged as
// an error and counted on its side; the folder's node on that side holds the
// error (ScanErrorOf), so that the decisions plan nothing on the other side
// because of what looks missing below it, and the report shows it as an
// error line under the folder: a pair whose node on that side is an entry
// with code 23 (the message its name, kind 0) and whose twin is a
// placeholder with code 23. A stop ends every level before its next entry;
// each level on the way up still sets the size of the folder in hand.
//
// Nodes are named by their handles in RunReport() (0 the top); a node pair
// has one handle for both grids.
#include <QString>
#include <QtGlobal>

class ReportModel;
struct WalkState;

// isSource: the source pass (side 0) or the target pass (side 1); folder:
// the folder to read, without a trailing "/"; sourceParent and
// targetParent: the pair under which the entries go (the same pair seen
// from each grid); insideShownFilteredFolder: below a filtered folder that
// is read only to be shown; folderLevel: 1 for the pair's root folder.
// Returns the bytes of the files counted below the folder.
qint64 TreeviewFüllen(WalkState& w, bool isSource, const QString& folder, int side, int sourceParent, int targetParent,
                      bool insideShownFilteredFolder, int folderLevel);

// The system error with which the scan could not read the folder of the
// node on that side (the cell "scanerror"); 0 when it was read or not tried.
long ScanErrorOf(const ReportModel& report, int side, int node);
