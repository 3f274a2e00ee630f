#pragma once
// Changing the planned action of report entries while the report holds an
// unprocessed preview. Every command works on the selected nodes of the
// active grid (ActiveReportSide, the grid last pressed) together with their
// twins (node i of the other grid), keeps the two trees consistent below and
// above the changed entry, and never leaves the grids locked: the frame
// unlocks them on every path, an error included.
//
// The rule that says whether a change is allowed reads the node's action
// code alone (CheckPossibleAktion); the frame adds, node by node, the side
// rules of the node's own profile root: nothing changes on a locked side
// (the target of a profile that zips its files or backs up), a copy leaves
// only from a side that may copy, and the file-conflict action is offered
// only in the synchronisation with a conflict action.
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"

#include <QString>
#include <QVector>

#include <functional>

// The requested changes, as the commands and keys name them.
enum RequestedAktion : int {
    RequestNoAction = 0,
    RequestCopy = 1,
    RequestDelete = 2,
    RequestFilter = 3,
    RequestConflictAction = 4,
    RequestNoActionFilesHere = 5,
    RequestNoActionAllBelow = 6,
    RequestCopyFilesHere = 7,
    RequestCopyAllBelow = 8,
};

// True when the change is allowed for a node with this action code; a
// request outside 0 to 8 never is.
bool CheckPossibleAktion(qint32 aktion, int requested);
bool CheckPossibleAktion(const ReportNodeRef& node, int requested);

// The command id of a request (200 to 207, 216) and back; -1 for none.
int ReportActionCommandId(int requested);
int ReportActionRequestOf(int commandId);

// The profile root of a node: its ancestor right under the top (the node
// itself when it is one); 0 for the top or an invalid node.
int ReportProfileRootOf(const ReportModel& model, int handle);

// What the profile root of an entry allows on a side.
struct ReportSideRules {
    int CopyMode = 0;          // the root's "Kopiermodus"
    bool Zips = false;         // the root's "KO_DateiZippen" 1
    bool LockedSide = false;   // target side of a zipping or backup profile
    bool TwoWay = false;       // copy modes 3 and 4
    bool CopySide = false;     // source side, or either side when two-way
    bool ConflictAction = false; // copy mode 3 with "KM_Sync_Dateikonflikt" 1
};
ReportSideRules ReportSideRulesOf(const ReportModel& model, int side, int handle);

// The frame's side check: false when the root's rules withhold the request
// on this side.
bool ReportSideAllows(const ReportSideRules& rules, int requested);

// The single-entry commands open for a node of a side, as bits: 2 no action,
// 4 delete, 8 filter, 16 copy, 32 the file-conflict action. Each bit needs
// the action rule and the side rules of the node's own profile root, so a
// key or a double click offers nothing the context menu withholds; 0 while
// the report holds no unprocessed preview.
enum ReportMenuActionBits : int {
    MenuBitNoAction = 2,
    MenuBitDelete = 4,
    MenuBitFilter = 8,
    MenuBitCopy = 16,
    MenuBitConflictAction = 32,
};
int CheckMenuAktionen(const ReportModel& model, int side, int handle, bool previewReady);

class ReportActionEditor {
public:
    explicit ReportActionEditor(ReportModel& model) : m_model(model) {}

    // The grid last pressed; copies leave it towards the other side.
    int ActiveReportSide = 0;
    // Handles of the active grid's selected nodes, in selection order.
    std::function<QVector<int>()> SelectedNodes;
    // The report holds a preview that has not been processed; outside one
    // (a run's report, a processed preview) no command changes anything.
    // Unset: always.
    std::function<bool()> PreviewReady;
    // Redrawing of both grids off and on (on without fitting the columns).
    std::function<void()> LockWindows;
    std::function<void(bool fitColumns)> UnlockWindows;

    // Around every command that may change actions: before it looks at the
    // selection, and after it has changed what it changes.
    std::function<void()> BeforeChanges;
    std::function<void()> AfterChanges;

    ReportModel& Model() const { return m_model; }

    // Runs the command of the id (200 to 207, 216); false for another id.
    bool RunCommand(int commandId);
    // The frame: every selected node the rules allow, changed with its twin.
    void RunRequest(int requested);

    void mnTreeViewAktionKeine_Click() { RunRequest(RequestNoAction); }
    void mnTreeViewAktionKopieren_Click() { RunRequest(RequestCopy); }
    void mnTreeViewAktionLoeschen_Click() { RunRequest(RequestDelete); }
    void mnTreeViewAktionFiltern_click() { RunRequest(RequestFilter); }
    void mnTreeViewAktionKopieErstellen_Click() { RunRequest(RequestConflictAction); }
    void mnTreeViewRekursivKeineAktionDieser_Click() { RunRequest(RequestNoActionFilesHere); }
    void mnTreeViewRekursivKeineAktionAlle_Click() { RunRequest(RequestNoActionAllBelow); }
    void mnTreeViewRekursivKopierenDieser_Click() { RunRequest(RequestCopyFilesHere); }
    void mnTreeViewRekursivKopierenAlle_Click() { RunRequest(RequestCopyAllBelow); }

    // The twin of a node of the active grid: the same node of the other grid.
    ReportNodeRef SetTreeViewNodesContextMenu(int handle) const;

    // Filters one entry of the active grid with its twin and both sub-trees,
    // checking no rule and leaving redrawing as it is.
    void TreeViewAktionFiltern(int handle);

    // The sub-tree walks (descendants only, never the node itself).
    void AktionKeine(const ReportNodeRef& node);
    void AktionFiltern(const ReportNodeRef& node);
    void Report_SetIconsToNichtVorhandenR(const ReportNodeRef& node);
    void AktionLoeschen(const ReportNodeRef& node, const ReportNodeRef& twin);
    void AktionKopierenUnterordnerAnpassenR(const ReportNodeRef& node, const ReportNodeRef& twin);
    // The ancestor walks (ancestors only, never the pair itself).
    void AktionKopierenOberordnerAnpassen(const ReportNodeRef& node, const ReportNodeRef& twin);
    void AktionKeineOberordnerAnpassen(const ReportNodeRef& node, const ReportNodeRef& twin);

private:
    void applyOne(int requested, int handle);
    void noAction(int handle);
    void copy(int handle);
    void remove(int handle);
    void conflictAction(int handle);
    void noActionFilesHere(int handle);
    void copyFilesHere(int handle);
    void copyAllBelow(int handle);
    void setFolderCopied(const ReportNodeRef& node, const ReportNodeRef& twin);
    void copyFileRule(const ReportNodeRef& c, const ReportNodeRef& t);
    enum class OneSided { NoAction, Filter, Missing };
    void oneSidedWalk(const ReportNodeRef& node, OneSided kind);

    int copyingCode(bool folder) const;
    ReportModel& m_model;
};
