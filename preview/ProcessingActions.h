#pragma once
// Processing a copy preview, one folder pair: every node pair below the
// pair's node is carried out as its action code says, through the single
// operations of ProcessingOps.h, and the report is left showing what was
// done: acted-on nodes keep their codes, finished entries without action
// and the sub-trees of deleted folders are removed. A conflict left open by
// the preview is settled by the preset choice or the dialog (none can be
// shown headless: it stays open), except for a pair that a template named
// already, which stays as it is. While moving, the source folders emptied
// by the walk are removed as a direct run removes them.
//
// Nodes are handles in RunReport(); the pair's node is its handle in the
// source grid (a node pair has one handle for both grids).
#include "preview/ProcessingOps.h"

// Carries out the actions below a folder node of the source grid (at the
// top the folder-pair node). True when a file of this folder itself was
// moved to the target.
bool Abarbeiten_Aktionen(WalkState& w, int& node);
