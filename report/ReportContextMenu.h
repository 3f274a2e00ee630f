#pragma once
// The report context menu as data: which entries an entry of the report gets
// (actions, folder-wide actions, folder and file tools, clipboard, filter
// list), each with its caption, icon, separator, tooltip and state, decided
// from the entry's conditions alone, and the building of a pop-up from them.
// Only usable entries (enabled and visible) remain; a menu without one is
// none. On a locked side no action entry remains, the folder-wide ones
// included, and the file-conflict action is offered only in the
// synchronisation with a conflict action, for one file or several.
#include <QString>
#include <QVector>

class CommandBar;

struct ReportMenuConditions {
    bool Folder = false;      // "fo" 1
    bool PairRoot = false;    // aktion 11 or 12
    bool Several = false;     // more than one row selected
    bool Exists = false;      // the entry exists at its full path
    int Side = 0;             // the grid of the entry
    bool PreviewReady = false;
    bool Dark = false;
    bool HasChildren = false; // a folder with at least one child entry
    bool TwinPresent = false; // a file whose twin is neither 20 nor 21
    qint32 Aktion = 0;        // the entry's code
    int CopyMode = 0;         // the profile root's "Kopiermodus"
    bool Zips = false;        // "KO_DateiZippen" 1
    bool ConflictAction = false; // "KM_Sync_Dateikonflikt" 1
    bool CompareAvailable = false; // a compare program is set
    QString FullPath, FolderPath, Name, RelativePath; // the tooltips
};

struct ReportMenuEntry {
    int Kind = 1;   // 1 button, 2 sub-menu, 4 split button, 8 label
    int Id = 0;
    QString Caption;
    int Icon = 9999;
    bool BeginGroup = false;
    QString Tooltip;
    bool Enabled = true;
    bool Visible = true;
    int Parent = -1; // index of the sub-menu or split button holding it
};

// The usable entries in menu order; empty when the menu is none.
QVector<ReportMenuEntry> ReportContextMenuEntries(const ReportMenuConditions& c);

// Fills the empty pop-up with the entries; false when there are none.
bool Init_Report_Kontextmenu(CommandBar* popup, const ReportMenuConditions& c);
