#pragma once
// The filter page's ready-made rules and its menus as data: the preset rules
// A to H, the system-folder rules, the entries of the preset, remove and
// multi-filter menus, the row menu offered for a clicked column of a filter
// row and what each of its commands changes in the row.
//
// Every entry of these menus carries its command in its own data (a
// FilterMenuCommand), so a command is told by what it does, never by where
// its id falls: the multi-filter menus number their folders 1100 + i and
// 1500 + i, and from the 400th ticked folder on those ids would fall into
// the other menu's or the folder commands' ranges.
//
// The system-folder presets (recycle bins, "System Volume Information", the
// page and hibernation files) are Windows entries: the preset menu does not
// offer them, while Filter_Add_System_Filters still adds their rules for its
// callers.
#include "editor/EditorRows.h"
#include "editor/frmPE_Filter.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

class CommandBarControl;


// The preset of a menu entry 3001, 3002, 3007 to 3012, with the entry's
// caption as notes; nothing for other ids.
std::optional<FilterListEntry> FilterPresetOf(int id);
// The rule of a system kind 0 to 5; nothing outside.
std::optional<FilterListEntry> FilterSystemRuleOf(int kind);

// A command of the filter page's menus, as its menu entry carries it.
struct FilterMenuCommand {
    enum Kind {
        None,
        Preset,        // Value: the preset's id
        SystemKinds,   // Value: the first system kind; Count kinds
        PickFiles,     // Folder (empty: anywhere), Side "0" or "1"
        PickFolders,
        DeleteAll,
        DeleteFileRules,
        DeleteFolderRules,
        RowCommand,    // Value: 6000 to 6199
    };
    Kind What = None;
    int Value = 0;
    int Count = 1;
    QString Folder;
    QString Side = QStringLiteral("0");
};
Q_DECLARE_METATYPE(FilterMenuCommand)

// The command an entry carries; None for a control of another menu.
FilterMenuCommand FilterMenuCommandOf(const CommandBarControl* control);
void SetFilterMenuCommand(CommandBarControl* control, const FilterMenuCommand& command);

struct FilterMenuEntry {
    int Id = 0;
    QString Caption;
    bool BeginGroup = false;
    FilterMenuCommand Command;
};

// The preset menu 1000 in its order, the Windows-only entries left out.
QList<FilterMenuEntry> FilterPresetMenuEntries();
// The remove menu 2000.
QList<FilterMenuEntry> FilterDeleteMenuEntries();
// The folders of the multi-filter sub-menus: the ticked rows of the source
// list, then of the target list, their environment variables expanded; the
// entries of the file menu (files true, ids 1100 + i) or the folder menu.
QList<FilterMenuEntry> FilterFolderMenuEntries(const EditorRows& sources, const EditorRows& targets, bool files);

// The row menu of a filter row for the clicked column (0 to 12); empty when
// the column offers nothing.
QList<FilterMenuEntry> FilterRowMenuEntries(const EditorRow& row, int column);
// Applies a row-menu command 6000, 6001, 6010, 6011, 6020 to 6022 or
// 6100 + t to the row (texts, hidden values and the image by the one image
// rule); false for the commands that act on the list (6002 to 6006) and for
// any other id.
bool ApplyFilterRowCommand(EditorRow& row, int id);
