#pragma once
// The shortcut wizard's two profile grids: snapshot copies of the main
// profile list's rows, taken when the wizard opens. The profile grid holds
// every row, the folder grid the root and the folders only. Every copied
// row starts unticked, collapsed but for the root.
#include "profiles/ProfileList.h"

// Copies the rows of from into to, with their cells, texts and icons and
// the tree's shape; with foldersOnly, profile rows are left out.
void CopyProfileRows(const ProfileList& from, ProfileList& to, bool foldersOnly);

// The tick of a grid row clicked by the user: 1 becomes 0, anything else
// 1. With children set (the profile grid), every row from the row's first
// child to its last child in row order (deeper rows between them included)
// takes the new tick.
void ToggleGridTick(ProfileList& grid, int row, bool children);

// The row whose "pfad" is the path, -1 when none.
int FindGridRow(const ProfileList& grid, const QString& path);
