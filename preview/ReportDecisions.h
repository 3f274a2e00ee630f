#pragma once
// The decisions of a copy preview: every node pair of a folder pair gets the
// action the copy run will take for it, as report action codes with their
// pictures, reason values and counts. The rules themselves are the copy
// engine's own (engine/SyncDecisions.h); this module only turns their
// answers into the report. What the run does not walk (the inside of a
// filtered folder the report shows, a folder deleted as a whole) is marked
// with the fate of its folder and not counted, as the run counts the folder
// alone; the counts are the run's own, conflicts and structure conflicts
// included.
//
// Nodes are handles in the report of the state the walk is handed
// (preview/PreviewWalk.h); Preview().ThisGrid is the grid walked,
// Preview().OtherGrid the grid of the twins. The decisions read the profile,
// the run state, the statistics and the pass from that state, and count in
// its statistics.
#include "copyrun/ReportNodes.h"

#include <QtGlobal>

struct WalkState;

// Decides the children of a folder-level node of the walked grid; level 1
// for the children of the folder-pair node. Not 0 when, at this level or
// below, a file is to be created on the other side (or deleted here under
// the program-delete rule).
qint32 Sync_Report(WalkState& w, int node, int level);
// The delete pass of one level of the source grid in the one-way and backup
// modes.
void Sync_Report_Löschen(WalkState& w, int node, int level);
// Gives every node below the node (of either grid) the file code or the
// folder code, with their own pictures; nothing is counted, as the run acts
// on the folder alone.
void Report_SetNodeIconR(WalkState& w, const ReportNodeRef& node, quint8 fileCode, quint8 folderCode);
// Marks everything of this grid's side below the node as deleted with it
// (a folder deleted as a whole by the structure or the master rule).
void Strukturkonflikt_Löschen(WalkState& w, int node);
// Keeps the window alive and the progress shown during a long pass.
void Sync_Report_CheckAndRefresh(const WalkState& w);
