/*
 * Fills one profile grid from another and handles ticks and lookups in it. CopyProfileRows resets
 * the target to a new root and lets copyChildren rebuild the tree below it; ToggleGridTick and
 * FindGridRow then address the rows by index.
 */
#include "tools/wizards/ShortcutGrids.h"

namespace {

void copyChildren(const ProfileListNode* from, ProfileList& to, ProfileListNode* into, bool foldersOnly)
{
    for (int i = 0; i < from->ChildCount(); ++i) {
        const ProfileListNode* row = from->Child(i);
        // Skipping a profile row also skips whatever hangs below it.
        if (foldersOnly && row->Kind() == ProfileRowKind::Profile)
            continue;
        ProfileListNode* copy = to.AddChild(into);
        copy->CopyCellsFrom(*row);
        copy->Text = row->Text;
        copy->Icon = row->Icon;
        copy->ForeColor = row->ForeColor;
        copy->Bold = row->Bold;
        copyChildren(row, to, copy, foldersOnly);
    }
}

} // namespace

void CopyProfileRows(const ProfileList& from, ProfileList& to, bool foldersOnly)
{
    // Holds until the function returns, so it spans the whole rebuild.
    ProfileListDrawingPause pause(to);
    const ProfileListNode* root = from.Root();
    ProfileListNode* copy = to.Reset(root->Path(), root->Text);
    copy->CopyCellsFrom(*root);
    copy->Icon = root->Icon;
    copyChildren(root, to, copy, foldersOnly);
    to.Pictures = from.Pictures;
    copy->Expanded = true;
}

void ToggleGridTick(ProfileList& grid, int row, bool children)
{
    ProfileListNode* node = grid.Row(row);
    if (!node)
        return;
    node->CheckValue = node->CheckValue == 1 ? 0 : 1;
    if (!children || node->ChildCount() == 0)
        return;
    // With children at rows 3 and 6, rows 3 to 6 take the tick, including 4 and 5 below row 3.
    const int first = node->FirstChild()->Index();
    const int last = node->Child(node->ChildCount() - 1)->Index();
    for (int i = first; i <= last; ++i)
        grid.Row(i)->CheckValue = node->CheckValue;
}

int FindGridRow(const ProfileList& grid, const QString& path)
{
    // Compares exactly, letter case included, starting with the root; the first match wins.
    for (int i = 0; i < grid.Count(); ++i)
        if (grid.Row(i)->Path() == path)
            return i;
    return -1;
}
