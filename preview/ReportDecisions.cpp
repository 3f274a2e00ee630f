#include "preview/ReportDecisions.h"
#include "preview/ProcessingOps.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunRefresh.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ReportScan.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncRules.h"
#include "engine/SyncWalk.h"
#include "engine/SyncWalkSupport.h"
#include "engine/WalkBounds.h"
#include "filesystem/FileTimes.h"
#include "filesystem/FindData.h"
#include "filesystem/TreeWalk.h"
#include "engine/RunFolders.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <QElapsedTimer>

#include <vector>

namespace {

const QString kModule = QStringLiteral("frmMain");

ReportGrid& thisGrid(WalkState& w) { return w.Report.Grid(Preview().ThisGrid); }
ReportGrid& otherGrid(WalkState& w) { return w.Report.Grid(Preview().OtherGrid); }

QString nodePath(const ReportGrid& grid, int node) { return Report_GetFullpathOfNode(grid.Side(), node); }

void showPosition(const QString& folderPath)
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, folderPath);
}

// Pending window events run at most every few dozen milliseconds between the
// once-a-second refreshes: Qt cannot tell cheaply whether input waits. A
// step of the decisions costs less than a look at the clock, which is read
// at every 16th step only.
struct EventClock {
    QElapsedTimer Timer;
    unsigned Steps = 0;
};

EventClock& eventClock()
{
    static EventClock clock;
    return clock;
}

bool eventsDue()
{
    EventClock& clock = eventClock();
    if (clock.Steps++ % 16 != 0)
        return false;
    if (clock.Timer.isValid() && clock.Timer.elapsed() < 75)
        return false;
    clock.Timer.start();
    return true;
}

// The refresh before each child: the progress once a second, events between.
void refresh(WalkState& w, bool withProgress)
{
    if (!eventsDue())
        return;
    if (NowDateValue() > Globals().NextRefreshTime) {
        if (withProgress) {
            Sync_Report_CheckAndRefresh(w);
            return;
        }
        Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
    }
    ProcessPendingEvents();
}

// The error limit or a stop request ends the procedure.
bool stopRequested(const WalkState& w)
{
    const ProgramOptions& o = Options();
    if (o.CancelOperationReachErrorCount && w.Statistics.ProfileErrorCount >= o.CancelOperationReachErrorCountNumber)
        return true;
    return w.State > RunStatePaused;
}

// The stop test of each child: a pause waits until the run goes on or stops.
bool stopAfterPause(const WalkState& w)
{
    if (stopRequested(w))
        return true;
    if (w.State == RunStatePaused) {
        Pause();
        return stopRequested(w);
    }
    return false;
}

void colour(ReportGrid& grid, int node, ReportGrid& twinGrid, int twin)
{
    if (Options().ReportUseFontColors)
        Node_SetColorAndFont({&grid, node}, {&twinGrid, twin}, false);
}

void reportError(const char* procedure, const std::exception& e, const QVariantList& values)
{
    const QString name = QString::fromUtf8(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}

// The code and the picture of that code (a file given 5 here shows the
// picture of 5, unlike the files the walk leaves without action).
void setWithOwnPicture(ReportGrid& grid, int node, qint32 code)
{
    grid.SetAktion(node, code);
    grid.SetImage(node, code);
}

} // namespace

namespace {

// ---- what the scan left in a node --------------------------------------------

// One side's node of a pair as the decisions read it.
struct NodeEntry {
    int Node = 0;
    qint32 Code = 0;
    bool Folder = false;
    QString Name;
    QString Path;
    qint64 Size = 0;
    double Modified = 0;
    quint32 Attributes = 0;
};

NodeEntry entryOf(const ReportGrid& grid, int node, const QString& folderPath)
{
    NodeEntry e;
    e.Node = node;
    e.Code = grid.Aktion(node);
    e.Folder = grid.Fo(node) == 1;
    e.Name = grid.NameView(node).toString();
    e.Path = folderPath + e.Name;
    e.Size = grid.Size(node);
    e.Modified = grid.Date(node, 0);
    e.Attributes = grid.Attributes(node);
    return e;
}

// The entry's dates as the scan read them, which the filters take as they
// are.
EntryDates datesOf(const ReportGrid& grid, const NodeEntry& e)
{
    return EntryDates{grid.Date(e.Node, 1), e.Modified, grid.Date(e.Node, 2)};
}

// The listing's record of the entry, for the filters. Its times are only
// read for a date the node does not hold.
FindData findDataOf(const ReportGrid& grid, const NodeEntry& e)
{
    FindData data;
    data.Attributes = e.Attributes;
    data.Size = e.Size;
    data.Name = e.Name;
    const EntryDates dates = datesOf(grid, e);
    if (dates.Modified == 0)
        data.LastWriteTime = DateValueToFileTime(0);
    if (dates.Created == 0)
        data.CreationTime = DateValueToFileTime(0);
    if (dates.Accessed == 0)
        data.LastAccessTime = DateValueToFileTime(0);
    data.HasCreationTime = true;
    return data;
}

bool folderFiltered(bool sideFlag, const ReportGrid& grid, const NodeEntry& e, qint32 level)
{
    return FolderFiltered(sideFlag, e.Name, e.Path, findDataOf(grid, e), level, datesOf(grid, e));
}

bool fileFiltered(bool sideFlag, const ReportGrid& grid, const NodeEntry& e, qint32 level)
{
    return FileFiltered(sideFlag, e.Path, e.Name, e.Modified, e.Size, findDataOf(grid, e), level, datesOf(grid, e));
}

bool isPlaceholderCode(qint32 code)
{
    return code == AktionFolderMissing || code == AktionFileMissing;
}

// A link is an entry of its own wherever the walk does not enter it.
bool isLink(const NodeEntry& e) { return e.Attributes & Win32Attr::ReparsePoint; }

// The folder-pair node above the node, and its root with a trailing "/".
int pairNodeOf(const ReportGrid& grid, int node)
{
    const ReportModel& model = grid.Model();
    for (int h = node; h > 0 && model.IsValid(h); h = model.Parent(h)) {
        const qint32 code = grid.Aktion(h);
        if (code == AktionSourceRoot || code == AktionTargetRoot)
            return h;
    }
    return 0;
}

QString rootOf(const ReportGrid& grid, int node)
{
    const int pairNode = pairNodeOf(grid, node);
    return pairNode ? grid.NameView(pairNode).toString() + u'/' : QString();
}

// Whether the walk reached the level through a folder link it entered: the
// walked side is then only read.
bool throughLink(const ReportGrid& grid, int node)
{
    const ReportModel& model = grid.Model();
    for (int h = node; h > 0 && model.IsValid(h); h = model.Parent(h)) {
        const qint32 code = grid.Aktion(h);
        if (code == AktionSourceRoot || code == AktionTargetRoot)
            return false;
        if (grid.Attributes(h) & Win32Attr::ReparsePoint)
            return true;
    }
    return false;
}

// Whether the scan could not read the folder of the node on that side, or a
// folder above it: its entries there are unknown, so nothing is taken for
// missing on that side.
bool sideUnread(const ReportModel& model, int side, int node)
{
    const ReportGrid& grid = model.Grid(side);
    for (int h = node; h > 0 && model.IsValid(h); h = model.Parent(h)) {
        if (ScanErrorOf(model, side, h) != 0)
            return true;
        const qint32 code = grid.Aktion(h);
        if (code == AktionSourceRoot || code == AktionTargetRoot)
            break;
    }
    return false;
}

// Whether the pair node has a child that stands for an entry on the side.
bool holdsEntries(const ReportGrid& grid, int node)
{
    for (const int child : grid.Model().Children(node))
        if (!isPlaceholderCode(grid.Aktion(child)) && !grid.IsPlaceholder(child))
            return true;
    return false;
}

// Whether any child of the pair node stands for an entry of the grid's side.
bool anyEntryBelow(const ReportGrid& grid, int node)
{
    for (const int child : grid.Model().Children(node))
        if (!grid.IsPlaceholder(child))
            return true;
    return false;
}

// The other side's entry of the other kind under the entry's name (for a
// file, under the name its counterpart has there); 0 when there is none.
int otherKindNode(const ReportGrid& other, int parent, const NodeEntry& e, const NodeEntry& twin)
{
    const int h = other.FindChildByName(parent, e.Folder ? e.Name : twin.Name, e.Folder ? 2 : 1);
    if (h == 0 || other.IsPlaceholder(h) || isPlaceholderCode(other.Aktion(h)))
        return 0;
    return h;
}

// Whether anything below the folder's node changed since the last
// synchronisation, as the scan saw it (UnchangedSinceLastSync of each entry
// of the grid's side below it; a folder the scan could not read counts as
// changed). A link is judged as the entry it is, never gone into.
bool changedBelow(const ProfileRecord& p, const ReportGrid& grid, const ReferenceLookup& refs, int node,
                  const QString& folderKey)
{
    std::vector<std::pair<int, QString>> pending{{node, folderKey}};
    while (!pending.empty()) {
        const auto [folder, path] = pending.back();
        pending.pop_back();
        if (ScanErrorOf(grid.Model(), grid.Side(), folder) != 0)
            return true;
        for (const int child : grid.Model().Children(folder)) {
            if (grid.IsPlaceholder(child) || isPlaceholderCode(grid.Aktion(child)))
                continue;
            const NodeEntry c = entryOf(grid, child, path);
            const bool isFolder = c.Folder && !isLink(c);
            const QString key = isFolder ? c.Path + u'/' : c.Path;
            if (!UnchangedSinceLastSync(p, refs, key, c.Modified))
                return true;
            if (isFolder)
                pending.emplace_back(child, key);
        }
    }
    return false;
}

// A clash of kinds left as it is: the run records nothing of the two
// entries, nor of anything below the folder, that the last synchronisation
// did not list (what it listed stays as it was), so the scan's new entries
// for them are taken out of the list again.
void forgetUnlisted(SyncReferences& refs, const ReportGrid& grid, int node, const QString& key)
{
    std::vector<std::pair<int, QString>> pending{{node, key}};
    while (!pending.empty()) {
        const auto [entry, path] = pending.back();
        pending.pop_back();
        if (refs.Tag(path) == 2)
            refs.Remove(path);
        if (!path.endsWith(u'/'))
            continue;
        for (const int child : grid.Model().Children(entry)) {
            if (grid.IsPlaceholder(child) || isPlaceholderCode(grid.Aktion(child)))
                continue;
            const NodeEntry c = entryOf(grid, child, path);
            pending.emplace_back(child, c.Folder && !isLink(c) ? c.Path + u'/' : c.Path);
        }
    }
}

SyncPass previewPass(const WalkState& w)
{
    return SyncPass{w.Statistics.CopyModeClass, w.Run.SecondPass, Preview().RefListLoaded};
}

void setInfo(ReportGrid& grid, int node, const QVariant& value)
{
    grid.SetCell(node, QStringLiteral("info"), value);
}

bool showFilteredFolders(const ProfileRecord& p) { return p.ShowFilteredFoldersAtCopyPreview == 1; }

// ---- one level of the walk -----------------------------------------------------

// A pair whose walk stopped: nothing more happens in it.
bool& pairStopped()
{
    static bool stopped = false;
    return stopped;
}

// Where the folder of a node stands to the program's folders the
// pass leaves out (the scan gave those no node).
ProgramFolderPlace programFolderPlace(const PassBounds& bounds, const QString& path)
{
    FolderId id;
    if (!FolderIdOfFolderItself(path, id))
        return ProgramFolderPlace::None;
    return ProgramFolderPlaceOf(bounds, id, path);
}

// Whether the node has a child that stands for an entry on the side, as the
// run's empty-root check sees a root: folders that hold nothing but the
// program's folders the pass leaves out (and the folders on the way to them)
// are no entries.
bool holdsEntriesBesideProgramFolders(const PassBounds& bounds, const ReportGrid& grid, int node, const QString& folder)
{
    for (const int child : grid.Model().Children(node)) {
        if (isPlaceholderCode(grid.Aktion(child)) || grid.IsPlaceholder(child))
            continue;
        const NodeEntry c = entryOf(grid, child, folder);
        if (!c.Folder || isLink(c) || programFolderPlace(bounds, c.Path) != ProgramFolderPlace::HoldsOne
            || holdsEntriesBesideProgramFolders(bounds, grid, child, c.Path + u'/'))
            return true;
    }
    return false;
}

// A folder to be deleted that holds one of the program's folders: the run
// empties it around them (DeleteAroundProgramFolders), deleting every entry
// besides them and the folders on the way to them, whatever the delete
// pass's kinds and filters or the rule that deletes it; the folder and those
// on the way stay.
void planDeletionAround(WalkState& w, ReportGrid& grid, int node)
{
    ReportModel& model = w.Report;
    ReportGrid& twins = model.Grid(grid.Side() == 0 ? 1 : 0);
    grid.SetAktionWithPicture(node, AktionFolderNoAction);
    const QString folder = nodePath(grid, node) + u'/';
    for (const int child : model.Children(node)) {
        if (grid.IsPlaceholder(child))
            continue;
        const NodeEntry c = entryOf(grid, child, folder);
        if (c.Folder && !isLink(c)) {
            const ProgramFolderPlace place = programFolderPlace(w.Bounds, c.Path);
            if (place == ProgramFolderPlace::IsOne)
                continue;
            if (place == ProgramFolderPlace::HoldsOne) {
                planDeletionAround(w, grid, child);
                continue;
            }
            grid.SetAktionWithPicture(child, AktionFolderDeleted);
            Report_AddInfoStatistik(w.Statistics, w.Run, grid.Side(), AktionFolderDeleted, 0, 1);
            Report_SetNodeIconR(w, {&grid, child}, AktionFileDeleted, AktionFolderDeleted);
        } else {
            grid.SetAktionWithPicture(child, AktionFileDeleted);
            Report_AddInfoStatistik(w.Statistics, w.Run, grid.Side(), AktionFileDeleted, 0, 1);
        }
        colour(grid, child, twins, child);
    }
}

class ReportLevel {
public:
    ReportLevel(WalkState& w, int node, int level)
        : m_w(w), m_this(thisGrid(w)), m_other(otherGrid(w)), m_node(node), m_level(level), m_pass(previewPass(w)),
          m_refs(Preview().CurrentReferenceList(), nullptr)
    {
    }
    qint32 Run();

private:
    bool levelCanBeWalked();
    void folderChild(const NodeEntry& e, const NodeEntry& twin);
    // Whether the walk then shows what lies below as filtered.
    bool filteredFolder(const NodeEntry& e, bool twinExists);
    void missingFolder(const NodeEntry& e, bool& descend, bool& twinMade);
    bool kindClash(const NodeEntry& e, int otherNode);
    void fileChild(const NodeEntry& e, const NodeEntry& twin);
    void filesOnBothSides(const NodeEntry& e, const NodeEntry& twin);
    void fileAgainstFolder(const NodeEntry& e, const NodeEntry& twin, int folder);
    void missingFile(const NodeEntry& e);
    void copyOver(const NodeEntry& e);
    void countMoved();
    void insideDecidedFolder(const NodeEntry& e, const NodeEntry& twin);
    AgainstOtherKind againstOtherKind(const NodeEntry& e, const NodeEntry& twin, int& otherNode);
    bool otherGivesWay(const NodeEntry& e, int otherNode);
    // Whether this side may lose an entry because the other side lacks it.
    bool mayDeleteHere() const { return !m_otherUnread && RuleDeletesWalkedEntry(m_throughLink); }
    // Inside a folder whose fate was decided as a whole (a filtered folder
    // the report still shows), the walk counts nothing: the run does not go
    // there.
    void countHere(qint32 code, qint64 size = 0)
    {
        if (!m_insideFiltered)
            Report_AddInfoStatistik(m_w.Statistics, m_w.Run, 0, code, size, 1);
    }
    void countThere(qint32 code, qint64 size = 0)
    {
        if (!m_insideFiltered)
            Report_AddInfoStatistik(m_w.Statistics, m_w.Run, 1, code, size, 1);
    }
    int thisSide() const { return m_this.Side(); }
    int otherSide() const { return m_other.Side(); }

    WalkState& m_w;
    ReportGrid& m_this;
    ReportGrid& m_other;
    int m_node;
    int m_level;
    SyncPass m_pass;
    SyncReferences m_refs;
    qint32 m_parentCode = 0;
    qint32 m_parentTwinCode = 0;
    QString m_path;      // this level's folder, with "/"
    QString m_twinPath;  // the twin level's folder, with "/"
    QString m_root;      // this side's root, with "/"
    bool m_throughLink = false;
    bool m_otherUnread = false;
    bool m_insideFiltered = false;
    qint32 m_result = 0;
    // Whether the level's node has a child that is an entry of the other
    // side (-1 not asked yet): where none is, no entry there is of the other
    // kind. The decisions never turn a placeholder into an entry, so the
    // answer holds for the whole level.
    int m_otherEntries = -1;
};

// The checks of a level before its entries: a two-way root that looks
// unmounted stops the pair, and a folder of this side that could not be read
// is passed by (or stops the pair where every entry of the other side would
// look surplus).
bool ReportLevel::levelCanBeWalked()
{
    const ProfileRecord& p = m_w.Profile;
    if (m_level == 1 && m_pass.First()) {
        pairStopped() = false;
        for (const int side : {0, 1}) {
            const ReportGrid& grid = m_w.Report.Grid(side);
            const QString root = rootOf(grid, m_node);
            if (EmptyRootStopsPair(m_pass, m_refs.Available(),
                                   !holdsEntriesBesideProgramFolders(m_w.Bounds, grid, m_node, root),
                                   m_refs.HasEntriesBelow(root))) {
                const bool sourceSide = side == 0;
                StopFolderPairUnreachable(
                    m_w, sourceSide,
                    sourceSide ? TL(5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), root)
                               : TL(5006, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden!"), root));
                pairStopped() = true;
                return false;
            }
        }
    }
    if (pairStopped())
        return false;
    if (ScanErrorOf(m_w.Report, thisSide(), m_node) != 0) {
        // The scan logged and counted the error already.
        if (UnlistedLevelStopsPair(p, holdsEntries(m_other, m_node)))
            pairStopped() = true;
        return false;
    }
    return true;
}

qint32 ReportLevel::Run()
{
    if (stopRequested(m_w))
        return 0;
    m_parentCode = m_this.Aktion(m_node);
    m_parentTwinCode = m_other.Aktion(m_node);
    m_root = rootOf(m_this, m_node);
    // The filters measure relative paths from the roots of the profile's own
    // sides, which the reverse pass exchanges.
    const QString otherRoot = rootOf(m_other, m_node);
    SourceRootLength = qint32((m_pass.SecondPass ? otherRoot : m_root).size());
    TargetRootLength = qint32((m_pass.SecondPass ? m_root : otherRoot).size());
    if (!levelCanBeWalked())
        return 0;
    // The run does not go into a filtered folder: no delete pass there.
    if (!m_pass.TwoWay() && m_parentCode != AktionFolderMissing && m_parentCode != AktionFolderFiltered) {
        Sync_Report_Löschen(m_w, m_node, m_level);
        if (stopRequested(m_w))
            return 0;
    }
    m_path = nodePath(m_this, m_node) + u'/';
    m_twinPath = nodePath(m_other, m_node) + u'/';
    m_throughLink = throughLink(m_this, m_node);
    m_otherUnread = sideUnread(m_w.Report, otherSide(), m_node);
    m_insideFiltered = m_parentCode == AktionFolderFiltered;
    showPosition(m_path);
    const ReportModel& model = m_this.Model();
    // The children may lose their own children (a filtered folder's), never
    // their places: the list is walked by row.
    for (int row = 0; row < model.Children(m_node).size(); ++row) {
        const int child = model.Children(m_node).at(row);
        ++Preview().ProcessedNodes;
        refresh(m_w, true);
        if (stopAfterPause(m_w) || pairStopped())
            return m_result;
        const NodeEntry e = entryOf(m_this, child, m_path);
        const NodeEntry twin = entryOf(m_other, child, m_twinPath);
        if (e.Folder)
            folderChild(e, twin);
        else
            fileChild(e, twin);
        colour(m_this, child, m_other, child);
    }
    return m_result;
}

AgainstOtherKind ReportLevel::againstOtherKind(const NodeEntry& e, const NodeEntry& twin, int& otherNode)
{
    const ProfileRecord& p = m_w.Profile;
    if (m_otherEntries < 0)
        m_otherEntries = anyEntryBelow(m_other, m_node) ? 1 : 0;
    otherNode = m_otherEntries != 0 ? otherKindNode(m_other, m_node, e, twin) : 0;
    bool otherFiltered = false;
    if (otherNode != 0 && !m_pass.TwoWay() && DeletePassCovers(p, !e.Folder)) {
        const NodeEntry other = entryOf(m_other, otherNode, m_twinPath);
        otherFiltered = other.Folder ? folderFiltered(false, m_other, other, m_level)
                                     : fileFiltered(false, m_other, other, m_level);
    }
    return DecideAgainstOtherKind(p, e.Folder, otherNode != 0, otherFiltered);
}

// An entry of the other kind under the entry's name in a backup folder that
// takes over an old generation's data: it goes first, as the run's walk
// lets it go, and the entry is planned as a missing one.
bool ReportLevel::otherGivesWay(const NodeEntry& e, int otherNode)
{
    if (otherNode == 0)
        return false;
    const NodeEntry other = entryOf(m_other, otherNode, m_twinPath);
    if (!OldEntryGivesWay(m_pass, m_w.Copy.PairHoldsOldBackupData, e.Folder, other.Folder && !isLink(other)))
        return false;
    m_other.SetCell(otherNode, kGivesWayCell, true);
    if (other.Folder && !isLink(other)) {
        m_other.SetAktionWithPicture(otherNode, AktionFolderDeleted);
        countThere(AktionFolderDeleted);
        Report_SetNodeIconR(m_w, {&m_other, otherNode}, AktionFileDeleted, AktionFolderDeleted);
    } else {
        m_other.SetAktionWithPicture(otherNode, AktionFileDeleted);
        countThere(AktionFileDeleted);
    }
    return true;
}

// ---- folders ---------------------------------------------------------------

void ReportLevel::folderChild(const NodeEntry& e, const NodeEntry& twin)
{
    const ProfileRecord& p = m_w.Profile;
    const bool twinExists = !isPlaceholderCode(twin.Code);
    bool descend = true;
    bool twinMade = false;
    if (PairSubfoldersExcluded(CurrentFolderPairs(), m_w.Statistics.CurrentPair)) {
        // The walk passes the pair's sub-folders by: nothing is done or
        // counted there.
        if (e.Code != AktionFolderMissing && e.Code != AktionFolderCreated) {
            m_this.SetAktionWithPicture(e.Node, AktionFolderFiltered);
            if (twinExists)
                m_other.SetAktionWithPicture(e.Node, AktionFolderFiltered);
        }
        return;
    }
    if (m_insideFiltered) {
        insideDecidedFolder(e, twin);
        return;
    }
    // Deeper than the run goes: it leaves the folder and its twin alone.
    if (m_level >= kMaxFolderDepth)
        return;
    if (e.Code == AktionFolderMissing || e.Code == AktionFolderCreated) {
        // A placeholder of this grid: nothing to decide here, and nothing
        // below stands for an entry of this side.
        return;
    }
    if (folderFiltered(m_pass.First(), m_this, e, m_level)) {
        descend = filteredFolder(e, twinExists);
    } else if (twinExists) {
        if (!EntersCounterpartFolder(findDataOf(m_other, twin)))
            descend = false; // a link there is never entered
        else if (!SecondPassEntersFolder(p, m_pass, !holdsEntries(m_this, pairNodeOf(m_this, m_node)), false))
            descend = false; // the first pass copied everything into the empty side
        else if (!m_pass.Reverse() && !m_this.Model().Children(e.Node).isEmpty()) {
            m_this.SetAktionWithPicture(e.Node, AktionFolderNoAction);
            m_other.SetAktionWithPicture(e.Node, AktionFolderNoAction);
        }
    } else {
        missingFolder(e, descend, twinMade);
    }
    if (!descend)
        return;
    const qint32 below = m_this.Model().Children(e.Node).isEmpty() ? 0 : Sync_Report(m_w, e.Node, m_level + 1);
    showPosition(m_path);
    if (below != 0)
        m_result = below;
    if (!twinMade)
        return;
    if (!CreatedFolderStays(p, below != 0)) {
        m_this.SetAktionWithPicture(e.Node, AktionFolderNoAction);
        m_other.SetAktionWithPicture(e.Node, AktionFolderMissing);
    } else if (MakesMissingFolder(p)) {
        countThere(AktionFolderCreated);
    }
}

bool ReportLevel::filteredFolder(const NodeEntry& e, bool twinExists)
{
    const ProfileRecord& p = m_w.Profile;
    ReportModel& model = m_w.Report;
    if (!twinExists) {
        m_this.SetAktionWithPicture(e.Node, AktionFolderFiltered);
        countHere(AktionFolderFiltered);
        return showFilteredFolders(m_w.Profile);
    }
    if (m_pass.SecondPass) {
        // What the first pass filtered is counted, and shown below as the
        // first pass left it.
        if (e.Code == AktionFolderFiltered)
            return false;
        // A folder only this side's rules filter: the first pass walked it
        // and what it decided below is done; this pass does not go into it
        // and counts it filtered on both sides. The folder keeps its codes,
        // which stand for what the run does below it.
        countHere(AktionFolderFiltered);
        countThere(AktionFolderFiltered);
        return false;
    }
    m_this.SetAktionWithPicture(e.Node, AktionFolderFiltered);
    countHere(AktionFolderFiltered);
    if (FilteredTwinFate(p, true, true) == FilteredTwin::Deleted) {
        m_other.SetAktionWithPicture(e.Node, AktionFolderDeleted);
        setInfo(m_other, e.Node, 1);
        countThere(AktionFolderDeleted);
    } else {
        m_other.SetAktionWithPicture(e.Node, AktionFolderFiltered);
        countThere(AktionFolderFiltered);
    }
    if (!showFilteredFolders(m_w.Profile))
        model.RemoveChildren(e.Node);
    return showFilteredFolders(m_w.Profile);
}

// Inside a folder the run does not go into (filtered, and shown with its
// contents): what stands on this side is filtered with the folder, what
// stands on the other side goes with the folder's twin (deleted with it, or
// kept as filtered). Nothing is counted, as the run acts on the folder alone;
// the other pass finds everything decided.
void ReportLevel::insideDecidedFolder(const NodeEntry& e, const NodeEntry& twin)
{
    if (m_pass.SecondPass)
        return;
    const bool here = !isPlaceholderCode(e.Code);
    const bool there = !isPlaceholderCode(twin.Code);
    const bool twinGoes = m_parentTwinCode == AktionFolderDeleted;
    const qint32 fileThere = twinGoes ? AktionFileDeleted : AktionFileFiltered;
    const qint32 folderThere = twinGoes ? AktionFolderDeleted : AktionFolderFiltered;
    if (here)
        m_this.SetAktionWithPicture(e.Node, e.Folder ? AktionFolderFiltered : AktionFileFiltered);
    if (there)
        m_other.SetAktionWithPicture(e.Node, e.Folder ? folderThere : fileThere);
    if (!e.Folder)
        return;
    if (here) {
        if (!m_this.Model().Children(e.Node).isEmpty())
            Sync_Report(m_w, e.Node, m_level + 1);
        showPosition(m_path);
    } else if (there) {
        Report_SetNodeIconR(m_w, {&m_other, e.Node}, quint8(fileThere), quint8(folderThere));
    }
}

void ReportLevel::missingFolder(const NodeEntry& e, bool& descend, bool& twinMade)
{
    const ProfileRecord& p = m_w.Profile;
    int otherNode = 0;
    AgainstOtherKind against = againstOtherKind(e, NodeEntry{}, otherNode);
    if (otherGivesWay(e, otherNode)) {
        otherNode = 0;
        against = AgainstOtherKind::Normal;
    }
    if (otherNode != 0 && m_pass.TwoWay()) {
        // One side changed the entry's kind: where this side wins, the
        // folder is made there as any missing one.
        if (!kindClash(e, otherNode)) {
            descend = false;
            return;
        }
    } else if (against == AgainstOtherKind::FolderBlocked) {
        // The folder cannot be made where an entry of that name stands;
        // nothing below is walked.
        m_other.SetAktionWithPicture(e.Node, AktionFolderError);
        descend = false;
        return;
    }
    const MissingFolderRule rule =
        otherNode != 0 ? MissingFolderRule::None : DecideMissingFolder(p, m_pass, m_refs, e.Path + u'/', false, [&] {
            return changedBelow(m_w.Profile, m_this, m_refs, e.Node, e.Path + u'/');
        });
    // The run logs and counts every structure conflict it meets.
    if (rule == MissingFolderRule::Structure || rule == MissingFolderRule::StructureKept)
        ++m_w.Statistics.FolderStructureConflicts;
    if (rule == MissingFolderRule::StructureKept) {
        // Something below changed here since: the folder stays as it is,
        // and the run does not go into it.
        setInfo(m_this, e.Node, 3);
        descend = false;
        return;
    }
    if (rule != MissingFolderRule::None) {
        // The run deletes the folder as a whole and does not go into it;
        // nothing goes through a link or where the other side could not be
        // read.
        descend = false;
        if (!mayDeleteHere())
            return;
        if (programFolderPlace(m_w.Bounds, e.Path) == ProgramFolderPlace::HoldsOne) {
            planDeletionAround(m_w, m_this, e.Node);
            return;
        }
        m_this.SetAktionWithPicture(e.Node, AktionFolderDeleted);
        setInfo(m_this, e.Node, rule == MissingFolderRule::Structure ? 3 : 8);
        m_other.SetAktionWithPicture(e.Node, AktionFolderMissing);
        countHere(AktionFolderDeleted);
        Strukturkonflikt_Löschen(m_w, e.Node);
        return;
    }
    m_this.SetAktionWithPicture(e.Node, m_pass.Reverse() ? AktionFolderCreateInSource : AktionFolderCreateInTarget);
    setInfo(m_this, e.Node, 4);
    m_other.SetAktionWithPicture(e.Node, AktionFolderCreated);
    setInfo(m_other, e.Node, 5);
    twinMade = true;
}

// A folder on one side of a two-way pair and a file or a link of its name on
// the other (otherNode): whether this side's entry wins, its counterpart
// then going on the other side (counted there). Otherwise this pass does
// nothing with it: the other side's pass carries the change out, or it is a
// conflict (counted once) and both stay.
bool ReportLevel::kindClash(const NodeEntry& e, int otherNode)
{
    const NodeEntry other = entryOf(m_other, otherNode, m_twinPath);
    const bool folderHere = e.Folder;
    const NodeEntry& folder = folderHere ? e : other;
    const ReportGrid& folderGrid = folderHere ? m_this : m_other;
    const KindClash clash =
        DecideKindClash(m_w.Profile, m_pass, m_refs, e.Path, other.Path, folderHere, e.Modified, other.Modified,
                        [&] { return changedBelow(m_w.Profile, folderGrid, m_refs, folder.Node, folder.Path + u'/'); });
    if (clash == KindClash::ThisSideWins) {
        if (folderHere) {
            m_other.SetAktionWithPicture(otherNode, AktionFileDeleted);
            countThere(AktionFileDeleted);
        } else {
            m_other.SetAktionWithPicture(otherNode, AktionFolderDeleted);
            countThere(AktionFolderDeleted);
            Report_SetNodeIconR(m_w, {&m_other, otherNode}, AktionFileDeleted, AktionFolderDeleted);
        }
        return true;
    }
    if (clash == KindClash::Conflict) {
        if (m_pass.First())
            ++(folderHere ? m_w.Statistics.FolderStructureConflicts : m_w.Statistics.FileStructureConflicts);
        const NodeEntry& file = folderHere ? other : e;
        forgetUnlisted(m_refs, folderHere ? m_other : m_this, file.Node, file.Path);
        forgetUnlisted(m_refs, folderGrid, folder.Node, folder.Path + u'/');
    }
    return false;
}

// ---- files -------------------------------------------------------------------

void ReportLevel::fileChild(const NodeEntry& e, const NodeEntry& twin)
{
    const ProfileRecord& p = m_w.Profile;
    if (m_insideFiltered) {
        insideDecidedFolder(e, twin);
        return;
    }
    if (e.Code == AktionFileMissing || e.Code == AktionFileCreated)
        return;
    if (e.Attributes & Win32Attr::Device) {
        // A FIFO, socket or device: the run passes it over, counted as
        // filtered, and leaves its twin alone.
        if (!m_pass.Reverse() || e.Code == AktionFileNoAction) {
            LogSpecialFileSkipped(e.Path);
            m_this.SetAktionWithPicture(e.Node, AktionFileFiltered);
            countHere(AktionFileFiltered);
        }
        return;
    }
    const bool twinExists = !isPlaceholderCode(twin.Code);
    if (m_pass.Reverse() && e.Code != AktionFileNoAction) {
        // Decided in the first pass. The run meets a pair the first pass
        // filtered once more, by this side's filters: where they let it
        // through, the two files are compared as any others.
        if (e.Code == AktionFileFiltered && twinExists
            && !fileFiltered(false, m_this, e, m_level))
            filesOnBothSides(e, twin);
        return;
    }
    if (fileFiltered(m_pass.First(), m_this, e, m_level)) {
        m_this.SetAktionWithPicture(e.Node, AktionFileFiltered);
        countHere(AktionFileFiltered);
        if (!twinExists)
            return;
        if (FilteredTwinFate(p, false, true) == FilteredTwin::Deleted) {
            m_other.SetAktionWithPicture(e.Node, AktionFileDeleted);
            setInfo(m_other, e.Node, 7);
            countThere(AktionFileDeleted);
        } else {
            m_other.SetAktionWithPicture(e.Node, AktionFileFiltered);
            countThere(AktionFileFiltered);
        }
        return;
    }
    if (twinExists) {
        filesOnBothSides(e, twin);
        return;
    }
    int folder = 0;
    const AgainstOtherKind against = againstOtherKind(e, twin, folder);
    if (otherGivesWay(e, folder)) {
        missingFile(e);
        return;
    }
    if (folder != 0 && m_pass.TwoWay()) {
        // One side changed the entry's kind: where this side wins, the file
        // is copied there in the folder's place.
        if (kindClash(e, folder)) {
            m_this.SetAktionWithPicture(e.Node, m_pass.Reverse() ? AktionFileCopyLeft : AktionFileCopyRight);
            m_other.SetAktionWithPicture(e.Node, AktionFileCreated);
            countThere(AktionFileCreated, e.Size);
            m_result = 1;
        }
        return;
    }
    if (against == AgainstOtherKind::FileAgainstFolder)
        fileAgainstFolder(e, twin, folder);
    else
        missingFile(e);
}

void ReportLevel::copyOver(const NodeEntry& e)
{
    m_this.SetAktionWithPicture(e.Node, m_pass.Reverse() ? AktionFileCopyLeft : AktionFileCopyRight);
    m_other.SetAktionWithPicture(e.Node, AktionFileOverwritten);
    countThere(AktionFileOverwritten, e.Size);
    countMoved();
}

// A moving run takes the source of each copy away: one file deleted here.
void ReportLevel::countMoved()
{
    if (MovesSource(m_w.Profile, m_throughLink))
        countHere(AktionFileDeleted);
}

void ReportLevel::filesOnBothSides(const NodeEntry& e, const NodeEntry& twin)
{
    const ProfileRecord& p = m_w.Profile;
    const FilePair pair{e.Path, twin.Path, e.Name, twin.Name, e.Size, twin.Size, e.Modified, twin.Modified,
                        isLink(e) || isLink(twin)};
    const BothFilesAnswer answer =
        DecideFilesOnBothSides(p, m_pass, m_refs, pair, m_throughLink, m_w.Copy.PairHoldsOldBackupData);
    switch (answer.What) {
    case BothFilesAnswer::Copy:
        copyOver(e);
        return;
    case BothFilesAnswer::NewOnBothSides:
        m_this.SetAktionWithPicture(e.Node, AktionFileNewOnBothSides);
        m_other.SetAktionWithPicture(e.Node, AktionFileNewOnBothSides);
        return;
    case BothFilesAnswer::Equal:
        if (m_pass.Reverse())
            return;
        m_this.SetAktionWithPicture(e.Node, AktionFileNoAction);
        if (!p.ZipDestFile)
            m_other.SetAktionWithPicture(e.Node, AktionFileNoAction);
        return;
    case BothFilesAnswer::Conflict:
        // The run logs and counts a conflict once, in the first pass.
        if (m_pass.First())
            ++m_w.Statistics.FileConflicts;
        break;
    }
    // The digits as this side reads them; the reverse pass keeps those the
    // first pass wrote.
    if (m_this.Info(e.Node).IsEmpty()) {
        setInfo(m_this, e.Node, answer.Digits);
        setInfo(m_other, e.Node, answer.Digits);
    }
    switch (answer.Decision) {
    case DecisionConflictLeft:
        m_this.SetAktionWithPicture(e.Node, AktionFileConflict);
        m_other.SetAktionWithPicture(e.Node, AktionFileConflict);
        break;
    case DecisionConflictSourceWins:
    case DecisionConflictWalkedWins:
        copyOver(e);
        break;
    case DecisionConflictCopyTemplate:
    case DecisionConflictSideTemplate:
        // A copy of each file under a template name beside the other, one
        // in each pass: the run counts both as written over the other side.
        // A pair only the second pass compares (the first filtered it) gets
        // the copy of this pass alone.
        countThere(AktionFileOverwritten, e.Size);
        if (m_pass.TwoWay() && m_pass.First())
            countHere(AktionFileOverwritten, twin.Size);
        [[fallthrough]];
    case DecisionConflictRenameBoth:
        m_this.SetAktionWithPicture(e.Node, AktionFileConflictAction);
        m_other.SetAktionWithPicture(e.Node, AktionFileConflictTwin);
        break;
    default:
        // Left for the other pass to carry out, or nothing to be done (a
        // conflict copy's name is taken): the codes stay.
        break;
    }
}

// A folder of the file's name stands on the other side: the run compares
// the file with the folder's record, and a copy then fails on the folder (a
// one-way copy fails whatever the dates say).
void ReportLevel::fileAgainstFolder(const NodeEntry& e, const NodeEntry& twin, int folder)
{
    const ProfileRecord& p = m_w.Profile;
    const NodeEntry other = entryOf(m_other, folder, m_twinPath);
    const FilePair pair{e.Path, other.Path, e.Name, other.Name, e.Size, other.Size, e.Modified, other.Modified,
                        isLink(e)};
    const BothFilesAnswer answer =
        DecideFilesOnBothSides(p, m_pass, m_refs, pair, m_throughLink, m_w.Copy.PairHoldsOldBackupData);
    if (FileAgainstFolderFails(p, m_pass, answer.What == BothFilesAnswer::Copy))
        m_other.SetAktionWithPicture(twin.Node, AktionFileError);
}

void ReportLevel::missingFile(const NodeEntry& e)
{
    const ProfileRecord& p = m_w.Profile;
    const MissingFileRule rule = DecideMissingFile(p, m_pass, m_refs, e.Path, e.Modified);
    if (rule == MissingFileRule::TemplateCopy)
        return;
    if (rule == MissingFileRule::Structure)
        ++m_w.Statistics.FileStructureConflicts;
    if (rule == MissingFileRule::Master || rule == MissingFileRule::Structure) {
        m_other.SetAktionWithPicture(e.Node, AktionFileMissing);
        if (!mayDeleteHere())
            return; // the file stays as it is
        m_this.SetAktionWithPicture(e.Node, AktionFileDeleted);
        setInfo(m_this, e.Node, rule == MissingFileRule::Master ? 10 : 9);
        countHere(AktionFileDeleted);
        return;
    }
    const MissingFileCopyAnswer gate = DecideMissingFileCopy(p, m_root, e.Path, e.Size, e.Modified, e.Attributes);
    m_other.SetAktionWithPicture(e.Node, AktionFileMissing);
    if (gate.Verdict == MissingFileCopy::HardLink) {
        // A hard link to the full backup's file comes on the other side.
        if (!m_insideFiltered)
            ++m_w.Statistics.HardLinksCreated;
        m_result = 1;
        return;
    }
    if (gate.Verdict != MissingFileCopy::Copy)
        return;
    switch (NewFileCopyKind(p, m_throughLink)) {
    case NewFileCopy::Copied:
        m_this.SetAktionWithPicture(e.Node, m_pass.Reverse() ? AktionFileCopyLeft : AktionFileCopyRight);
        m_other.SetAktionWithPicture(e.Node, AktionFileCreated);
        countThere(AktionFileCreated, e.Size);
        countMoved();
        m_result = 1;
        break;
    case NewFileCopy::SourceDeleted:
        m_this.SetAktionWithPicture(e.Node, AktionFileDeleted);
        countHere(AktionFileDeleted);
        break;
    case NewFileCopy::Nothing:
        break;
    }
}

// ---- the delete pass ---------------------------------------------------------

void deletePass(WalkState& w, int node, int level)
{
    const ProfileRecord& p = w.Profile;
    ReportModel& model = w.Report;
    ReportGrid& source = model.Grid(0);
    ReportGrid& target = model.Grid(1);
    if (model.Children(node).isEmpty() || target.Aktion(node) == AktionFolderMissing)
        return;
    // Against a source folder that could not be read every entry would look
    // surplus.
    if (sideUnread(model, 0, node))
        return;
    const QString folder = nodePath(target, node) + u'/';
    showPosition(folder);
    for (int row = 0; row < model.Children(node).size(); ++row) {
        const int child = model.Children(node).at(row);
        refresh(w, true);
        if (stopAfterPause(w))
            return;
        const qint32 sourceCode = source.Aktion(child);
        if (sourceCode != AktionFileMissing && sourceCode != AktionFolderMissing)
            continue;
        const NodeEntry c = entryOf(target, child, folder);
        // A link there is deleted as the link, as a file is.
        const bool folderKind = c.Folder && !isLink(c);
        if (folderKind && DeletePassCovers(p, true)
            && programFolderPlace(w.Bounds, c.Path) == ProgramFolderPlace::HoldsOne) {
            planDeletionAround(w, target, child);
            colour(source, child, target, child);
            continue;
        }
        bool filtered = false;
        if (DeletePassCovers(p, folderKind))
            filtered = folderKind ? folderFiltered(false, target, c, level) : fileFiltered(false, target, c, level);
        const SurplusEntry verdict = DecideSurplusEntry(p, folderKind, filtered);
        if (!c.Folder) {
            switch (verdict) {
            case SurplusEntry::Filtered:
                target.SetAktionWithPicture(child, AktionFileFiltered);
                Report_AddInfoStatistik(w.Statistics, w.Run, 1, AktionFileFiltered, 0, 1);
                break;
            case SurplusEntry::Deleted:
                target.SetAktionWithPicture(child, AktionFileDeleted);
                Report_AddInfoStatistik(w.Statistics, w.Run, 1, AktionFileDeleted, 0, 1);
                break;
            case SurplusEntry::Kept:
                target.SetAktionWithPicture(child, AktionFileNoAction);
                break;
            }
        } else {
            const qint32 code = verdict == SurplusEntry::Filtered  ? AktionFolderFiltered
                                : verdict == SurplusEntry::Deleted ? AktionFolderDeleted
                                                                   : AktionFolderNoAction;
            target.SetAktionWithPicture(child, code);
            if (verdict != SurplusEntry::Kept)
                Report_AddInfoStatistik(w.Statistics, w.Run, 1, code, 0, 1);
            if (verdict == SurplusEntry::Filtered && !showFilteredFolders(p))
                model.RemoveChildren(child);
            else if (verdict == SurplusEntry::Filtered)
                Report_SetNodeIconR(w, {&target, child}, AktionFileFiltered, AktionFolderFiltered);
            else if (verdict == SurplusEntry::Deleted)
                Report_SetNodeIconR(w, {&target, child}, AktionFileDeleted, AktionFolderDeleted);
            else
                Report_SetNodeIconR(w, {&target, child}, AktionFileNoAction, AktionFolderNoAction);
        }
        colour(source, child, target, child);
    }
}

} // namespace

qint32 Sync_Report(WalkState& w, int node, int level)
{
    try {
        if (!w.Report.IsValid(node))
            return 0;
        ReportLevel walk(w, node, level);
        return walk.Run();
    } catch (const std::exception& e) {
        reportError("Sync_Report", e, {node, level});
    }
    return 0;
}

void Sync_Report_Löschen(WalkState& w, int node, int level)
{
    try {
        if (w.Report.IsValid(node))
            deletePass(w, node, level);
    } catch (const std::exception& e) {
        reportError("Sync_Report_Löschen", e, {node, level});
    }
}

// The codes below a folder whose fate is decided as a whole: the run acts
// on the folder alone (one folder deleted, filtered or kept), so only the
// folder is counted, by its caller.
void Report_SetNodeIconR(WalkState& w, const ReportNodeRef& node, quint8 fileCode, quint8 folderCode)
{
    try {
        if (!node.Grid)
            return;
        ReportGrid& grid = *node.Grid;
        ReportGrid& twins = w.Report.Grid(grid.Side() == 0 ? 1 : 0);
        const ReportModel& model = grid.Model();
        if (!model.IsValid(node.Index) || model.Children(node.Index).isEmpty())
            return;
        showPosition(nodePath(grid, node.Index) + u'/');
        const QVector<int> children = model.Children(node.Index);
        for (const int child : children) {
            refresh(w, false);
            if (stopAfterPause(w))
                return;
            if (grid.Fo(child) == 1) {
                setWithOwnPicture(grid, child, folderCode);
                if (!model.Children(child).isEmpty())
                    Report_SetNodeIconR(w, {&grid, child}, fileCode, folderCode);
            } else {
                setWithOwnPicture(grid, child, fileCode);
            }
            colour(grid, child, twins, child);
        }
    } catch (const std::exception& e) {
        reportError("Report_SetNodeIconR", e, {node.Index, int(fileCode), int(folderCode)});
    }
}

void Strukturkonflikt_Löschen(WalkState& w, int node)
{
    try {
        ReportGrid& grid = thisGrid(w);
        const ReportModel& model = grid.Model();
        if (!model.IsValid(node))
            return;
        for (const int child : model.Children(node)) {
            // Placeholders of this side stand for nothing that goes.
            if (grid.IsPlaceholder(child))
                continue;
            if (grid.Fo(child) == 1) {
                grid.SetAktionWithPicture(child, AktionFolderDeleted);
                Strukturkonflikt_Löschen(w, child);
            } else {
                grid.SetAktionWithPicture(child, AktionFileDeleted);
            }
        }
    } catch (const std::exception& e) {
        reportError("Strukturkonflikt_Löschen", e, {node});
    }
}

void Sync_Report_CheckAndRefresh(const WalkState& w)
{
    const PreviewState& preview = Preview();
    qint64 percent = 0;
    try {
        // 64 bits: a tree of more than some 21 million nodes overflows 32.
        const qint64 total = qMax<qint64>(1, preview.TotalNodes);
        percent = preview.ProcessedNodes * 100 / total;
        RunHost* host = RunHostForm();
        if (HostWindowMinimized() == 1) {
            const CopyEngineState& copy = w.Copy;
            const QString caption =
                MinimizedProgressCaption(copy.ProfileNo, copy.ProfileCount, w.Statistics.CurrentPair,
                                         CurrentFolderPairs().Count(), int(percent));
            if (host)
                host->SetCaption(caption);
        } else {
            Show_Fortschritt_Dauer_All();
            if (host) {
                host->SetFortschritt(0, int(percent), QString());
                host->SetVorgangInfo(16, QStringLiteral("%1 / %2").arg(preview.ProcessedNodes).arg(preview.TotalNodes));
            }
        }
        ProcessPendingEvents();
    } catch (const std::exception& e) {
        reportError("Sync_Report_CheckAndRefresh", e, {preview.ProcessedNodes, preview.TotalNodes, percent});
    }
    Globals().NextRefreshTime = NowDateValue() + Globals().RefreshInterval;
}
