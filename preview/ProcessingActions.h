#pragma once
// Processing a copy preview, one folder pair: every node pair below the
// pair's node is carried out as its action code says, through the copy
// engine's own single-file operations, so data safety, retries, copy
// methods and durability hold as in a direct run.
//
// Nodes are handles in RunReport(); the pair's node is its handle in the
// source grid (a node pair has one handle for both grids).

// Counts the pair's nodes and the bytes of its file nodes on both sides for
// the progress display, before the actions.
void Abarbeiten_GetTotals(int& node);
// Carries out the actions below a folder node of the source grid (at the
// top the folder-pair node). True when a file of this folder itself was
// moved to the target.
bool Abarbeiten_Aktionen(int& node);
