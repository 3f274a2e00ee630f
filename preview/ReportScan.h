#pragma once
// The scan of a copy preview: reads one folder of a folder pair, with
// everything below it, into the two report grids, so that node i of the
// source grid and node i of the target grid stand for the same relative
// path, present on one side or on both.
//
// Nodes are named by their handles in RunReport() (0 the top); a node pair
// has one handle for both grids.
#include <QString>
#include <QtGlobal>

// isSource: the source pass (side 0) or the target pass (side 1); folder:
// the folder to read, without a trailing "/"; sourceParent and
// targetParent: the pair under which the entries go (the same pair seen
// from each grid); insideShownFilteredFolder: below a filtered folder that
// is read only to be shown; folderLevel: 1 for the pair's root folder.
// Returns the bytes of the files counted below the folder.
qint64 TreeviewFüllen(bool isSource, const QString& folder, int side, int sourceParent, int targetParent,
                      bool insideShownFilteredFolder, int folderLevel);
