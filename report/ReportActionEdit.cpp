/*
 * Turns a command chosen for the selected report entries into new action codes on both sides of
 * the comparison. Two grids hold the sides, and one handle addresses the same entry in both, so a
 * change here is usually a pair: the entry on the active side and its twin. RunCommand maps a
 * command id to a request number from 0 to 8, RunRequest filters the selection through the code
 * table and the profile's rules, and applyOne passes each remaining entry to its handler. The
 * handlers write the pair and call walks that keep the entries below and the folders above
 * consistent with it. CheckMenuAktionen applies the same two filters to say which single-entry
 * requests a menu may offer.
 */
#include "report/ReportActionEdit.h"
#include "copyrun/ReportAktion.h"
#include "core/ErrorHandler.h"
#include "profiles/ProfileCopyMode.h"
#include "report/ReportNodePaths.h"
#include "settings/ProgramOptions.h"

#include <initializer_list>

namespace {
const QString kForm = QStringLiteral("frmMain");
// The Fo value that marks a folder; the code here treats an entry with another value as a file.
constexpr qint16 kFolder = 1;

// Packs a list of action codes into a bit set, one bit per code: codes({2, 3}) gives 4 + 8 = 12.
// Codes must lie between 0 and 31, because the shift is only defined for the 32 bits of the mask.
constexpr quint32 codes(std::initializer_list<int> list)
{
    quint32 mask = 0;
    for (int c : list)
        mask |= 1u << c;
    return mask;
}

// The range test comes first because shifting by a negative count or by 32 and more is undefined.
// A code outside 0 to 31 is therefore simply in no set.
bool in(qint32 code, quint32 mask) { return code >= 0 && code < 32 && (mask >> code & 1u); }

// The codes each request accepts; the four folder-wide requests share one.
constexpr quint32 kAllowed[6] = {
    codes({2, 3, 4, 6, 7, 9, 10, 15, 16, 17, 18, 21, 24, 25, 26}),
    codes({1, 2, 3, 5, 6, 7, 9, 10, 24, 25, 26}),
    codes({1, 2, 5, 7, 9, 10, 15, 16, 17, 18, 24, 25, 26}),
    codes({1, 2, 3, 5, 6, 7, 15, 16, 17, 18, 24, 25, 26}),
    codes({5, 6, 7, 9, 16, 18, 25, 26}),
    codes({1, 3, 10, 11, 12, 15, 17}),
};

// The position is the request number, so the order must match kProcedures and the first five rows
// of kAllowed. The ids are not in sequence: request 4 has id 216, and request 5 continues with
// 204.
constexpr int kCommandIds[9] = {200, 201, 202, 203, 216, 204, 205, 206, 207};

// Indexed by request number like kCommandIds; RunRequest names the failing command from it. The
// names hold non-ASCII letters and are read back as UTF-8.
const char* const kProcedures[9] = {
    "mnTreeViewAktionKeine_Click",           "mnTreeViewAktionKopieren_Click",
    "mnTreeViewAktionLöschen_Click",         "mnTreeViewAktionFiltern_click",
    "mnTreeViewAktionKopieErstellen_Click",  "mnTreeViewRekursivKeineAktionDieser_Click",
    "mnTreeViewRekursivKeineAktionAlle_Click", "mnTreeViewRekursivKopierenDieser_Click",
    "mnTreeViewRekursivKopierenAlle_Click",
};

void reportError(const QString& procedure, const std::exception& e, const QVariantList& values = {})
{
    Fehlerbehandlung(procedure, kForm, 0, AppErrorFromException(e, procedure), values);
}

qint32 codeOf(const ReportNodeRef& r) { return r.Grid->Aktion(r.Index); }
qint16 foOf(const ReportNodeRef& r) { return r.Grid->Fo(r.Index); }

// Picture first, then the code; nothing is written when the code stays.
void write(const ReportNodeRef& r, qint32 code)
{
    if (r.Grid->Aktion(r.Index) != code)
        r.Grid->SetAktionWithPicture(r.Index, code);
}

void recolour(const ReportNodeRef& a, const ReportNodeRef& b = {})
{
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont(a, b, false);
}

ReportNodeRef childOf(const ReportNodeRef& r, int child) { return {r.Grid, child}; }
} // namespace

// Looks only at the code, not at the profile's rules, which ReportSideAllows covers. Requests 0 to
// 4 have their own row and 5 to 8 share row 5: code 10 with request 7 tests row 5 and is accepted,
// while code 5 is refused there.
bool CheckPossibleAktion(qint32 aktion, int requested)
{
    if (requested < 0 || requested > 8)
        return false;
    return in(aktion, kAllowed[requested < 5 ? requested : 5]);
}

bool CheckPossibleAktion(const ReportNodeRef& node, int requested)
{
    // An invalid node is raised as an error so that it gets reported, and then counts as not
    // possible; a caller looping over entries just skips it. The null test must stay ahead of
    // IsValid, which is called through the grid pointer.
    try {
        if (!node.Grid || !node.Grid->IsValid(node.Index))
            throw AppError(AppErr::SubscriptOutOfRange, QStringLiteral("CheckPossibleAktion"),
                           QStringLiteral("Subscript out of range"));
        return CheckPossibleAktion(node.Grid->Aktion(node.Index), requested);
    } catch (const std::exception& e) {
        reportError(QStringLiteral("CheckPossibleAktion"), e, {node.Index, requested});
        return false;
    }
}

int ReportActionCommandId(int requested)
{
    return requested >= 0 && requested <= 8 ? kCommandIds[requested] : -1;
}

// The reverse of ReportActionCommandId, by search: 216 gives 4, and an id outside the table gives
// -1, which RunCommand takes as "not mine".
int ReportActionRequestOf(int commandId)
{
    for (int r = 0; r <= 8; ++r)
        if (kCommandIds[r] == commandId)
            return r;
    return -1;
}

// Climbs until the parent is no longer above 0 and returns that top entry. The result 0 means
// there is no profile, both for an invalid handle and for handle 0 itself, so callers must test
// for it before reading cells.
int ReportProfileRootOf(const ReportModel& model, int handle)
{
    if (handle <= 0 || !model.IsValid(handle))
        return 0;
    while (model.Parent(handle) > 0)
        handle = model.Parent(handle);
    return handle;
}

// The profile's settings are read from the cells of the root entry, on the grid of the side asked
// about. Without a root the rules keep their default values.
ReportSideRules ReportSideRulesOf(const ReportModel& model, int side, int handle)
{
    ReportSideRules r;
    const int root = ReportProfileRootOf(model, handle);
    if (root == 0)
        return r;
    const ReportGrid& grid = model.Grid(side);
    r.CopyMode = grid.Cell(root, QStringLiteral("Kopiermodus")).toInt();
    r.Zips = grid.Cell(root, QStringLiteral("KO_DateiZippen")).toInt() == 1;
    // Side 1 takes no request at all when the profile zips its files or runs as a backup; side 0
    // is never locked by this.
    r.LockedSide = side == 1 && (r.Zips || r.CopyMode == CopyModeBackup);
    r.TwoWay = IsTwoWayCopyMode(r.CopyMode);
    // Copying may start from side 0 in each mode, but from side 1 only in a two-way mode.
    r.CopySide = side == 0 || r.TwoWay;
    r.ConflictAction = r.CopyMode == CopyModeSynchronise && grid.Cell(root, QStringLiteral("KM_Sync_Dateikonflikt")).toInt() == 1;
    return r;
}

// A locked side refuses everything before the request is looked at. With a one-way, unlocked
// profile on side 1, the copy requests and the conflict action are refused, while deleting,
// filtering and "no action" remain.
bool ReportSideAllows(const ReportSideRules& rules, int requested)
{
    if (rules.LockedSide)
        return false;
    switch (requested) {
    case RequestCopy:
    case RequestCopyFilesHere:
    case RequestCopyAllBelow:
        return rules.CopySide;
    case RequestConflictAction:
        return rules.CopySide && rules.ConflictAction;
    default:
        return requested >= 0 && requested <= 8;
    }
}

// Collects one bit for each of the five single-entry requests that pass both the side rules and
// the code table; the folder-wide requests have no bit here. It returns 0 while the preview is not
// ready or for handle 0. After an error it returns the bits gathered up to then.
int CheckMenuAktionen(const ReportModel& model, int side, int handle, bool previewReady)
{
    int bits = 0;
    try {
        if (!previewReady || !model.IsValid(handle) || handle == 0)
            return 0;
        const qint32 aktion = model.Grid(side).Aktion(handle);
        const ReportSideRules rules = ReportSideRulesOf(model, side, handle);
        const struct {
            int Request;
            int Bit;
        } order[] = {{RequestNoAction, MenuBitNoAction},
                     {RequestDelete, MenuBitDelete},
                     {RequestFilter, MenuBitFilter},
                     {RequestCopy, MenuBitCopy},
                     {RequestConflictAction, MenuBitConflictAction}};
        for (const auto& o : order)
            if (ReportSideAllows(rules, o.Request) && CheckPossibleAktion(aktion, o.Request))
                bits |= o.Bit;
    } catch (const std::exception& e) {
        reportError(QStringLiteral("CheckMenuAktionen"), e, {side, handle});
    }
    return bits;
}

// ---- the frame -------------------------------------------------------------

bool ReportActionEditor::RunCommand(int commandId)
{
    // The return value says whether the id belongs to one of the nine commands, not whether an
    // entry was changed.
    const int requested = ReportActionRequestOf(commandId);
    if (requested < 0)
        return false;
    RunRequest(requested);
    return true;
}

void ReportActionEditor::RunRequest(int requested)
{
    if (requested < 0 || requested > 8)
        return;
    // The grids draw again however the command ends.
    struct Unlock {
        ReportActionEditor* e;
        ~Unlock()
        {
            if (e->UnlockWindows)
                e->UnlockWindows(false);
        }
    };
    // Becomes true only once BeforeChanges has returned, so AfterChanges never runs without a
    // completed BeforeChanges. It does run when a later step fails, because entries may have been
    // changed by then.
    bool changing = false;
    {
        // The callbacks are optional and are tested before each call. The inner block exists for
        // the guard: its end unlocks the windows before AfterChanges is reached.
        if (LockWindows)
            LockWindows();
        Unlock unlock{this};
        try {
            // A missing PreviewReady callback counts as ready. When the preview is not ready the
            // selection stays empty, so nothing is changed, yet the windows are still locked and
            // unlocked in pairs.
            const bool open = !PreviewReady || PreviewReady();
            if (open && BeforeChanges) {
                BeforeChanges();
                changing = true;
            }
            const QVector<int> selected = open && SelectedNodes ? SelectedNodes() : QVector<int>();
            ReportGrid& grid = m_model.Grid(ActiveReportSide);
            // Each entry is checked just before its turn, not all in advance, because handling an
            // earlier one can change the codes of later ones. With a folder and its child both
            // selected, deleting the folder first also rewrites the child. An exception that
            // reaches the handler below ends the loop; changes already made stay.
            for (int handle : selected) {
                const ReportNodeRef node{&grid, handle};
                if (!Report_NodeIsFolderOrFile(grid, handle) || !CheckPossibleAktion(node, requested))
                    continue;
                if (!ReportSideAllows(ReportSideRulesOf(m_model, ActiveReportSide, handle), requested))
                    continue;
                applyOne(requested, handle);
            }
        } catch (const std::exception& e) {
            const QString name = QString::fromUtf8(kProcedures[requested]);
            QVariantList values;
            if (requested == RequestCopyFilesHere)
                values = {m_model.Grid(0).Count(), m_model.Grid(1).Count()};
            reportError(name, e, values);
        }
    }
    // With the grids drawing again, so that they follow what changes next.
    if (changing && AfterChanges)
        AfterChanges();
}

// Changes nothing, whatever the name suggests: it returns the same handle on the grid opposite the
// active side. The handlers rely on both grids using one numbering.
ReportNodeRef ReportActionEditor::SetTreeViewNodesContextMenu(int handle) const
{
    return {&m_model.Grid(ActiveReportSide == 1 ? 0 : 1), handle};
}

// The direction follows the active side, which is the side copied from: from side 0 to the right,
// from side 1 to the left.
int ReportActionEditor::copyingCode(bool folder) const
{
    if (folder)
        return ActiveReportSide == 0 ? AktionFolderCreateInTarget : AktionFolderCreateInSource;
    return ActiveReportSide == 0 ? AktionFileCopyRight : AktionFileCopyLeft;
}

void ReportActionEditor::applyOne(int requested, int handle)
{
    switch (requested) {
    case RequestNoAction: noAction(handle); break;
    case RequestCopy: copy(handle); break;
    case RequestDelete: remove(handle); break;
    case RequestFilter: TreeViewAktionFiltern(handle); break;
    case RequestConflictAction: conflictAction(handle); break;
    // The four folder-wide requests do nothing on a file, even if its code would let it through
    // the shared row of the table.
    case RequestNoActionFilesHere:
        if (m_model.Grid(ActiveReportSide).Fo(handle) == kFolder)
            noActionFilesHere(handle);
        break;
    case RequestNoActionAllBelow:
        if (m_model.Grid(ActiveReportSide).Fo(handle) == kFolder) {
            // Both sides are walked separately, and the walk starts with the children, so the
            // folder's own code stays as it was.
            AktionKeine({&m_model.Grid(ActiveReportSide), handle});
            AktionKeine(SetTreeViewNodesContextMenu(handle));
        }
        break;
    case RequestCopyFilesHere:
        if (m_model.Grid(ActiveReportSide).Fo(handle) == kFolder)
            copyFilesHere(handle);
        break;
    case RequestCopyAllBelow:
        if (m_model.Grid(ActiveReportSide).Fo(handle) == kFolder)
            copyAllBelow(handle);
        break;
    default: break;
    }
}

// ---- single entries ----------------------------------------------------------

namespace {
// Gives the code an entry takes when its action is withdrawn. Folders: 4 becomes 19, and 3, 10, 15
// or 17 become 1. Files: 21 becomes 20, and for instance 9 becomes 5. Any other code is returned
// as it is, which makes a second call harmless: 19, 1, 20 and 5 map to themselves.
qint32 noActionCode(qint16 fo, qint32 code)
{
    if (fo == kFolder) {
        if (code == 4)
            return 19;
        return in(code, codes({3, 10, 15, 17})) ? 1 : code;
    }
    if (code == 21)
        return 20;
    return in(code, codes({2, 6, 7, 9, 16, 18, 24, 25})) ? 5 : code;
}
} // namespace

void ReportActionEditor::noAction(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    // Both results are worked out before anything is written. The kind of the active entry decides
    // for the twin too, so that the pair is always converted by the same table.
    const qint32 nodeCode = noActionCode(foOf(node), codeOf(node));
    const qint32 twinCode = noActionCode(foOf(node), codeOf(twin));
    AktionKeineOberordnerAnpassen(node, twin);
    write(node, nodeCode);
    write(twin, twinCode);
    recolour(node, twin);
    // A folder that is missing on one side cannot hold entries there, so everything below it is
    // marked missing as well, and the existing side loses its pending actions below. Both
    // directions are tested because either side may be the missing one.
    if (twinCode == AktionFolderMissing) {
        Report_SetIconsToNichtVorhandenR(twin);
        AktionKeine(node);
    }
    if (nodeCode == AktionFolderMissing) {
        Report_SetIconsToNichtVorhandenR(node);
        AktionKeine(twin);
    }
}

void ReportActionEditor::copy(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    const qint32 t = codeOf(twin);
    qint32 nodeCode;
    qint32 twinCode;
    if (foOf(node) == kFolder) {
        // A folder is copied singly only when its twin is missing; otherwise the method returns
        // before any write and the pair and its parents stay unchanged. The contents of the folder
        // are not touched here, which is what copyAllBelow is for.
        if (t != AktionFolderMissing)
            return;
        nodeCode = copyingCode(true);
        twinCode = AktionFolderCreated;
    } else {
        nodeCode = copyingCode(false);
        twinCode = t == AktionFileMissing ? AktionFileCreated : AktionFileOverwritten;
    }
    // The parents come along because an entry can only be created in a target folder that will
    // exist and is not itself deleted or filtered.
    AktionKopierenOberordnerAnpassen(node, twin);
    write(node, nodeCode);
    write(twin, twinCode);
    recolour(node, twin);
}

void ReportActionEditor::remove(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    const qint32 t = codeOf(twin);
    qint32 nodeCode;
    // The twin keeps its code unless it depended on the deleted entry. One that was to be created
    // falls back to missing, since its source goes away; a file twin with code 7, 16 or 18 goes to
    // "no action".
    qint32 twinCode = t;
    if (foOf(node) == kFolder) {
        nodeCode = AktionFolderDeleted;
        if (t == AktionFolderMissing || t == AktionFolderCreated)
            twinCode = AktionFolderMissing;
        AktionLoeschen(node, twin);
    } else {
        nodeCode = AktionFileDeleted;
        if (t == AktionFileMissing || t == AktionFileCreated)
            twinCode = AktionFileMissing;
        else if (in(t, codes({7, 16, 18})))
            twinCode = AktionFileNoAction;
    }
    write(node, nodeCode);
    write(twin, twinCode);
    recolour(node, twin);
}

void ReportActionEditor::TreeViewAktionFiltern(int handle)
{
    // Errors are caught here and not in RunRequest, so a failure on one entry is reported and the
    // loop goes on with the next selected one.
    try {
        const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
        const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
        const qint32 t = codeOf(twin);
        qint32 nodeCode;
        qint32 twinCode;
        if (foOf(node) == kFolder) {
            nodeCode = AktionFolderFiltered;
            AktionFiltern(node);
            // A twin that does not exist, or would only have been created by the copy, is marked
            // missing with everything below it. An existing twin is filtered along with its
            // contents, so both sides are passed over alike.
            if (t == AktionFolderMissing || t == AktionFolderCreated) {
                twinCode = AktionFolderMissing;
                Report_SetIconsToNichtVorhandenR(twin);
            } else {
                twinCode = AktionFolderFiltered;
                AktionFiltern(twin);
            }
        } else {
            nodeCode = AktionFileFiltered;
            twinCode = t == AktionFileMissing || t == AktionFileCreated ? AktionFileMissing : AktionFileFiltered;
        }
        write(node, nodeCode);
        write(twin, twinCode);
        recolour(node, twin);
    } catch (const std::exception& e) {
        reportError(QStringLiteral("TreeViewAktionFiltern"), e, {handle});
    }
}

void ReportActionEditor::conflictAction(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    const qint32 t = codeOf(twin);
    // The pair of codes depends on the side: the request puts the conflict code on side 0 and the
    // twin code on side 1. A twin that already carries either of the two keeps it.
    const qint32 nodeCode = ActiveReportSide == 0 ? AktionFileConflictAction : AktionFileConflictTwin;
    qint32 twinCode = AktionFileNoAction;
    if (t == AktionFileMissing || t == AktionFileCreated)
        twinCode = AktionFileMissing;
    else if (t == AktionFileConflictAction || t == AktionFileConflictTwin)
        twinCode = t;
    AktionKopierenOberordnerAnpassen(node, twin);
    write(node, nodeCode);
    write(twin, twinCode);
    recolour(node, twin);
}

// ---- folder-wide ---------------------------------------------------------------

void ReportActionEditor::noActionFilesHere(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    // Only direct children that are files are changed, on each side by its own code; subfolders
    // and the folder itself keep theirs. A file that was to be created goes back to missing, as
    // nothing will be copied to it.
    for (const ReportNodeRef& side : {node, twin}) {
        for (int child : m_model.Children(handle)) {
            const ReportNodeRef c = childOf(side, child);
            if (foOf(c) == kFolder)
                continue;
            const qint32 code = codeOf(c);
            if (in(code, codes({2, 6, 7, 9, 16, 18, 24})))
                write(c, AktionFileNoAction);
            else if (code == AktionFileCreated)
                write(c, AktionFileMissing);
            recolour(c);
        }
    }
}

// Marks a folder so that its files can be copied. If the twin does not exist yet, the pair becomes
// "create"; if it does, both go to "no action", which also lifts a delete or filter mark from
// either side.
void ReportActionEditor::setFolderCopied(const ReportNodeRef& node, const ReportNodeRef& twin)
{
    const qint32 t = codeOf(twin);
    if (t == AktionFolderMissing || t == AktionFolderCreated) {
        write(node, copyingCode(true));
        write(twin, AktionFolderCreated);
    } else {
        write(node, AktionFolderNoAction);
        write(twin, AktionFolderNoAction);
    }
    recolour(node, twin);
}

void ReportActionEditor::copyFileRule(const ReportNodeRef& c, const ReportNodeRef& t)
{
    if (in(codeOf(c), codes({2, 5, 6, 7, 9, 24, 25, 26})))
        write(c, copyingCode(false));
    // The code is read again so that a file just switched to copying and one that was copying
    // before are treated alike. If the file has a code outside the list, such as 20, it stays and
    // its twin is left alone. With 5 on both sides, the file gets the copy code and the twin
    // becomes overwritten.
    const qint32 now = codeOf(c);
    if (now == AktionFileCopyRight || now == AktionFileCopyLeft) {
        const qint32 tc = codeOf(t);
        if (in(tc, codes({2, 5, 6, 7, 9, 16, 18, 24, 25, 26})))
            write(t, AktionFileOverwritten);
        else if (tc == AktionFileMissing)
            write(t, AktionFileCreated);
    }
    recolour(c, t);
}

void ReportActionEditor::copyFilesHere(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    const qint32 code = codeOf(node);
    // The root entries keep their own codes; only folders below them take part in the create or
    // "no action" marking.
    if (code != AktionSourceRoot && code != AktionTargetRoot)
        setFolderCopied(node, twin);
    for (int child : m_model.Children(handle)) {
        const ReportNodeRef c = childOf(node, child);
        if (foOf(c) != kFolder)
            copyFileRule(c, childOf(twin, child));
    }
    AktionKopierenOberordnerAnpassen(node, twin);
}

void ReportActionEditor::copyAllBelow(int handle)
{
    const ReportNodeRef node{&m_model.Grid(ActiveReportSide), handle};
    const ReportNodeRef twin = SetTreeViewNodesContextMenu(handle);
    const qint32 code = codeOf(node);
    if (code != AktionSourceRoot && code != AktionTargetRoot) {
        setFolderCopied(node, twin);
        AktionKopierenOberordnerAnpassen(node, twin);
    }
    // The walk starts with the children, so the folder itself has to be marked beforehand, as is
    // done above for folders that are not roots.
    AktionKopierenUnterordnerAnpassenR(node, twin);
}

// ---- the walks ---------------------------------------------------------------

void ReportActionEditor::oneSidedWalk(const ReportNodeRef& node, OneSided kind)
{
    for (int child : m_model.Children(node.Index)) {
        const ReportNodeRef c = childOf(node, child);
        const qint32 code = codeOf(c);
        if (foOf(c) == kFolder) {
            qint32 to = code;
            switch (kind) {
            case OneSided::NoAction:
                to = code == 4 ? 19 : in(code, codes({3, 10, 15, 17})) ? 1 : code;
                break;
            case OneSided::Filter:
                to = code == 4 ? 19 : in(code, codes({1, 3, 15, 17})) ? 10 : code;
                break;
            case OneSided::Missing: to = AktionFolderMissing; break;
            }
            write(c, to);
            oneSidedWalk(c, kind);
        } else {
            qint32 to = code;
            switch (kind) {
            case OneSided::NoAction:
                to = code == 21 ? 20 : in(code, codes({2, 6, 7, 9, 16, 18, 24})) ? 5 : code;
                break;
            case OneSided::Filter:
                to = code == 21 ? 20 : in(code, codes({2, 5, 6, 7, 16, 18, 24, 25})) ? 9 : code;
                break;
            case OneSided::Missing: to = AktionFileMissing; break;
            }
            write(c, to);
        }
        recolour(c);
    }
}

namespace {
// The sub-tree walks report their own errors; the caller goes on.
template <typename F>
void guarded(const char* name, int handle, F&& walk)
{
    // An exception stops the walk where it is. Codes already written stay, the error is reported
    // with the starting handle, and the caller continues with its own writes.
    try {
        walk();
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(name), e, {handle});
    }
}
} // namespace

void ReportActionEditor::AktionKeine(const ReportNodeRef& node)
{
    guarded("AktionKeine", node.Index, [&] { oneSidedWalk(node, OneSided::NoAction); });
}

void ReportActionEditor::AktionFiltern(const ReportNodeRef& node)
{
    guarded("AktionFiltern", node.Index, [&] { oneSidedWalk(node, OneSided::Filter); });
}

void ReportActionEditor::Report_SetIconsToNichtVorhandenR(const ReportNodeRef& node)
{
    guarded("Report_SetIconsToNichtVorhandenR", node.Index, [&] { oneSidedWalk(node, OneSided::Missing); });
}

void ReportActionEditor::AktionLoeschen(const ReportNodeRef& node, const ReportNodeRef& twin)
{
    // Walks both sides together, below the node only; remove writes the top pair itself. On the
    // deleting side a folder with 1 becomes 3 and a file with 5 becomes 6. On the twin side
    // actions that needed the deleted entry are withdrawn: 4 becomes 19, 15 becomes 1, 21 becomes
    // 20 and 7 becomes 5.
    guarded("AktionLöschen", node.Index, [&] {
        std::function<void(int)> walk = [&](int parent) {
            for (int child : m_model.Children(parent)) {
                const ReportNodeRef c = childOf(node, child);
                const ReportNodeRef t = childOf(twin, child);
                const qint32 cc = codeOf(c);
                const qint32 tc = codeOf(t);
                if (foOf(c) == kFolder) {
                    write(c, cc == 4 ? 19 : in(cc, codes({1, 10, 15, 17})) ? 3 : cc);
                    write(t, in(tc, codes({4, 19})) ? 19 : in(tc, codes({15, 17})) ? 1 : tc);
                    walk(child);
                } else {
                    write(c, cc == 21 ? 20 : in(cc, codes({2, 5, 7, 9, 16, 18, 24, 25})) ? 6 : cc);
                    write(t, in(tc, codes({20, 21})) ? 20 : in(tc, codes({2, 7, 16, 18, 24})) ? 5 : tc);
                }
                recolour(c, t);
            }
        };
        walk(node.Index);
    });
}

void ReportActionEditor::AktionKopierenUnterordnerAnpassenR(const ReportNodeRef& node, const ReportNodeRef& twin)
{
    guarded("AktionKopierenUnterordnerAnpassenR", node.Index, [&] {
        std::function<void(int)> walk = [&](int parent) {
            for (int child : m_model.Children(parent)) {
                const ReportNodeRef c = childOf(node, child);
                const ReportNodeRef t = childOf(twin, child);
                if (foOf(c) == kFolder) {
                    const qint32 cc = codeOf(c);
                    const qint32 tc = codeOf(t);
                    if (tc == AktionFolderMissing || tc == AktionFolderCreated) {
                        write(c, copyingCode(true));
                        write(t, AktionFolderCreated);
                    } else if (cc != AktionFolderMissing && cc != AktionFolderCreated) {
                        write(c, AktionFolderNoAction);
                        write(t, AktionFolderNoAction);
                    }
                    recolour(c, t);
                    walk(child);
                } else {
                    copyFileRule(c, t);
                }
            }
        };
        walk(node.Index);
    });
}

// Climbs from the entry's parent and makes each pair of folders fit for the copy: a missing target
// folder is to be created, and delete or filter marks are lifted. It stops at the first pair that
// needs no change, so with two missing target folders under an existing, unmarked pair it changes
// two levels and ends at the third. An exception ends the climb without a report, and the caller
// goes on.
void ReportActionEditor::AktionKopierenOberordnerAnpassen(const ReportNodeRef& node, const ReportNodeRef& twin)
{
    try {
        for (int h = m_model.Parent(node.Index); h > 0; h = m_model.Parent(h)) {
            const ReportNodeRef p{node.Grid, h};
            const ReportNodeRef q{twin.Grid, h};
            const qint32 pc = codeOf(p);
            const qint32 qc = codeOf(q);
            if (qc == AktionFolderMissing) {
                write(q, AktionFolderCreated);
                write(p, copyingCode(true));
            } else if (qc == AktionFolderDeleted || qc == AktionFolderFiltered) {
                write(q, AktionFolderNoAction);
                if (pc == AktionFolderDeleted || pc == AktionFolderFiltered)
                    write(p, AktionFolderNoAction);
            } else if (pc == AktionFolderDeleted || pc == AktionFolderFiltered) {
                // A filter mark on the copying side would leave the copied
                // entry inside a folder that processing passes over.
                write(p, AktionFolderNoAction);
            } else {
                break;
            }
            recolour(p, q);
        }
    } catch (const std::exception&) {
    }
}

// Lifts delete and filter marks from the folders above, on both sides, since an entry that is to
// stay as it is cannot lie in a folder that is deleted. Missing folders are not altered, unlike in
// the climb for copying. The first level without a mark on either side ends it, so marks further
// up are not looked for.
void ReportActionEditor::AktionKeineOberordnerAnpassen(const ReportNodeRef& node, const ReportNodeRef& twin)
{
    try {
        for (int h = m_model.Parent(node.Index); h > 0; h = m_model.Parent(h)) {
            const ReportNodeRef p{node.Grid, h};
            const ReportNodeRef q{twin.Grid, h};
            bool changed = false;
            for (const ReportNodeRef& r : {p, q}) {
                const qint32 c = codeOf(r);
                if (c == AktionFolderDeleted || c == AktionFolderFiltered) {
                    write(r, AktionFolderNoAction);
                    changed = true;
                }
            }
            if (!changed)
                break;
            recolour(p, q);
        }
    } catch (const std::exception&) {
    }
}
