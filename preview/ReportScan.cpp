#include "preview/ReportScan.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/LongPath.h"
#include "engine/FolderListing.h"
#include "engine/RunFolders.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncWalk.h"
#include "engine/SyncWalkSupport.h"
#include "engine/WalkBounds.h"
#include "filesystem/FileTimes.h"
#include "filesystem/PathParts.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "settings/DateTimeFormats.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"

#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const QString kForm = QStringLiteral("frmMain");
const QString kCellScanError = QStringLiteral("scanerror");
const QString kCellSize = QStringLiteral("size");
const QString kCellSize2 = QStringLiteral("size2");
constexpr qint16 kFolder = 1;
constexpr qint16 kFile = 2;

// ---- keeping the window alive --------------------------------------------

// Window events run every few tens of milliseconds, so the progress panel's
// buttons answer at once; the display is redrawn once a second.
constexpr quint64 kEventsMs = 75;
constexpr quint64 kDisplayMs = 1000;

struct ScanClock {
    quint64 NextEvents = 0;
    quint64 NextDisplay = 0;
};

ScanClock& scanClock()
{
    static ScanClock clock;
    return clock;
}

void refreshDisplay()
{
    const PreviewState& pv = Preview();
    const qint64 found = pv.ScanFolders + pv.ScanFiles;
    if (RunHost* host = RunHostForm()) {
        if (host->MainWindowMinimized()) {
            const RunStatistics& s = CurrentRunStatistics();
            QStringList parts;
            if (s.Run.ProfilesPlanned > 1)
                parts << QStringLiteral("%1/%2").arg(s.Run.ProfilesStarted).arg(s.Run.ProfilesPlanned);
            if (CurrentFolderPairs().Count() > 0)
                parts << QStringLiteral("%1/%2").arg(s.CurrentPair + 1).arg(CurrentFolderPairs().Count());
            parts << QString::number(found) + QStringLiteral("...");
            host->SetCaption(parts.join(QStringLiteral("  ")));
        } else {
            host->SetFortschritt(0, 0, TL(2536, QStringLiteral("Gefundene Dateien und Ordner:")) + u' '
                                           + QString::number(found));
        }
    }
    Show_Fortschritt_Dauer_All();
}

void keepAlive()
{
    ScanClock& clock = scanClock();
    const quint64 now = MonotonicTicks();
    if (now >= clock.NextDisplay) {
        refreshDisplay();
        clock.NextDisplay = now + kDisplayMs;
    } else if (now < clock.NextEvents) {
        return;
    }
    ProcessPendingEvents();
    clock.NextEvents = MonotonicTicks() + kEventsMs;
}

// Before each entry: the walk's upkeep, with the display and the window's
// events kept alive in place of the run's refresh. False when the level is
// to end.
bool upkeep(WalkState& w, bool isSource, const QString& folder, QStringView name)
{
    return WalkLevelUpkeep(w, folder, name, isSource, keepAlive);
}

// ---- links and loops ---------------------------------------------------------

bool twoWayMode(WalkState& w) { return IsTwoWayCopyMode(w.Profile.CopyMode); }

// Whether the run takes the entry for a folder of its side: a folder, or a
// link to one that the walk of that side enters ("FilterNTFSjunctionPoints"
// 0, not an ancestor folder). The target side is walked only in the
// two-way modes; elsewhere a link there is an entry of its own, as in the
// run's delete pass.
bool scannedAsFolder(WalkState& w, const FindData& entry, const QString& path, bool isSource)
{
    if (!(entry.Attributes & Win32Attr::Directory))
        return false;
    if (!(entry.Attributes & Win32Attr::ReparsePoint))
        return true;
    if (w.Profile.FilterNTFSjunctionPoints || (!isSource && !twoWayMode(w)))
        return false;
    // Never one on the way down (AncestorFolders, the walk's loop guard).
    FolderId id;
    return AncestorFolders::IdOf(path, id) && !AncestorFolders::Contains(path) && !w.Bounds.LinkLeadsBack(path);
}

// The pairs in the sub-tree below the node.
qint64 pairsBelow(const ReportModel& model, int node)
{
    qint64 count = 0;
    std::vector<int> pending{node};
    while (!pending.empty()) {
        const QVector<int>& children = model.Children(pending.back());
        pending.pop_back();
        count += children.size();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return count;
}

// The current profile's reference list: the last one the preview loaded,
// while the profile's conflict settings ask for one.
CStringCollection* currentList(WalkState& w)
{
    const ProfileRecord& p = w.Profile;
    if (!p.FileConflictActivated && !p.StructureConflictActivated)
        return nullptr;
    return Preview().CurrentReferenceList();
}

// ---- one level ---------------------------------------------------------------

class ScanLevel {
public:
    ScanLevel(WalkState& w, bool isSource, const QString& folder, int side, int sourceParent, int targetParent,
              bool inside, int level)
        : m_w(w), m_isSource(isSource), m_folder(folder), m_side(side), m_sourceParent(sourceParent),
          m_targetParent(targetParent), m_inside(inside), m_level(level), m_model(m_w.Report),
          m_source(m_model.Grid(0)), m_target(m_model.Grid(1))
    {
    }
    ~ScanLevel()
    {
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }
    ScanLevel(const ScanLevel&) = delete;
    ScanLevel& operator=(const ScanLevel&) = delete;

    qint64 Run();
    qint64 Sum() const { return m_sum; }
    QVariantList Values() const
    {
        return {m_folder, m_side, m_name, m_folder + u'/' + m_name, m_sum, Preview().ScanFiles,
                Preview().ScanFolders, Preview().TotalNodes};
    }

private:
    void folderEntry(const FindData& e, const QString& fullPath);
    void fileEntry(const FindData& e, const QString& fullPath);
    void writeEntry(ReportGrid& grid, int node, const FindData& e, const QString& fullPath, bool withSize);
    int addPair(bool sourceEntry, const QString& name, const QString& twinName, qint16 fo, qint32 twinCode);
    void errorLine(int node, long error);
    void errorLine(int node, const QString& message);
    bool ownFolder(const FindData& e, const QString& fullPath) const;
    bool temporaryLog(const FindData& e);
    bool twinIsProgramFolder(const QString& fullPath, bool folder) const;
    void bookkeeping(const QString& key, const QString& item, const QString& name, bool folder);

    WalkState& m_w;
    const bool m_isSource;
    const QString m_folder;
    const int m_side;
    const int m_sourceParent;
    const int m_targetParent;
    const bool m_inside;
    const int m_level;
    ReportModel& m_model;
    ReportGrid& m_source;
    ReportGrid& m_target;
    qint64 m_sum = 0;
    QString m_name; // the entry in hand, for the error report
    // The level's names case-folded, for the notice on names that differ
    // only in case.
    QSet<QString> m_foldedFiles;
    QSet<QString> m_foldedFolders;
    int m_folderFd = -1; // the level's folder, opened where it is asked about
    bool m_folderFdTried = false;
};

qint64 ScanLevel::Run()
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, m_folder + u'/');
    FolderListing listing;
    const int node = m_side == 0 ? m_sourceParent : m_targetParent;
    if (!listing.Open(m_w.Statistics, m_folder)) {
        // Gone meanwhile is nothing to tell; a folder that cannot be read is
        // not empty, and what its twin holds must not look surplus.
        if (UnlistedLevelIsError(listing.Error()))
            errorLine(node, listing.Error());
        return 0;
    }
    RunStatistics& stats = m_w.Statistics;
    if (m_source.IsValid(m_sourceParent) && m_source.Indent(m_sourceParent) > stats.ReportMaxLevel)
        stats.ReportMaxLevel = m_source.Indent(m_sourceParent);

    // The entries' times are converted with the zone read once for the
    // level, as the run's walk does.
    const ZoneOffsetsHeld zone;
    for (const FindData& e : listing.Entries()) {
        if (m_w.State > RunStatePaused)
            break;
        if (temporaryLog(e))
            continue;
        m_name = e.Name;
        if (!upkeep(m_w, m_isSource, m_folder + u'/', e.Name))
            break;
        const QString fullPath = m_folder + u'/' + e.Name;
        if (scannedAsFolder(m_w, e, fullPath, m_isSource))
            folderEntry(e, fullPath);
        else
            fileEntry(e, fullPath);
    }
    return m_sum;
}

void ScanLevel::writeEntry(ReportGrid& grid, int node, const FindData& e, const QString& fullPath, bool withSize)
{
    double dates[3];
    xGetDatesByWFD(e, fullPath, dates);
    grid.SetEntryFacts(node, dates, e.Attributes, withSize, e.Size);
    grid.SetIdentity(node, e.Device, e.Inode);
}

// A new pair under the level's parents: the entry's node on the side of the
// pass and a placeholder twin, with the twin's name and code, on the other.
int ScanLevel::addPair(bool sourceEntry, const QString& name, const QString& twinName, qint16 fo, qint32 twinCode)
{
    const int node = m_model.AddPair(m_sourceParent, sourceEntry ? 0 : 1);
    if (node == 0)
        throw AppError(AppErr::SubscriptOutOfRange, kForm, QStringLiteral("Subscript out of range"));
    ReportGrid& entry = sourceEntry ? m_source : m_target;
    ReportGrid& twin = sourceEntry ? m_target : m_source;
    entry.SetName(node, name);
    entry.SetFo(node, fo);
    entry.SetAktion(node, fo == kFolder ? AktionFolderNoAction : AktionFileNoAction);
    twin.SetName(node, twinName);
    twin.SetFo(node, fo);
    twin.SetAktion(node, twinCode);
    twin.SetImage(node, twinCode);
    Preview().TotalNodes += 2;
    return node;
}

// A folder of the pass's side that could not be read: logged and counted,
// marked on the folder's node with the error, and shown as a line under it.
void ScanLevel::errorLine(int node, long error)
{
    if (node != 0 && m_model.IsValid(node))
        m_model.Grid(m_side).SetCell(node, kCellScanError, qint64(error));
    errorLine(node, SideNotFoundText(m_isSource, m_folder, error));
}

void ScanLevel::errorLine(int node, const QString& message)
{
    LogEngineError(message);
    Report_AddInfoStatistik(m_w.Statistics, m_w.Run, m_side, AktionError, 0, 1);
    if (node == 0 || !m_model.IsValid(node))
        return;
    const int line = m_model.AddPair(node, m_side);
    for (ReportGrid* grid : {&m_source, &m_target}) {
        grid->SetName(line, message);
        grid->SetAktion(line, AktionError);
        grid->SetImage(line, AktionError);
    }
    Preview().TotalNodes += 2;
}

// One of the pair's own folders inside the tree of the pass, or one of the
// program's folders that a link leads to, which the run never goes into: it
// gets no node.
bool ScanLevel::ownFolder(const FindData& e, const QString& fullPath) const
{
    const PassBounds& bounds = m_w.Bounds;
    const bool linked = LinkEntered::ThroughLink() || (e.Attributes & Win32Attr::ReparsePoint);
    FolderId id;
    return (bounds.OwnFoldersInside() || linked) && AncestorFolders::IdOf(fullPath, id)
        && bounds.LeavesOutFolder(id, linked);
}

// One of the temporary logs the runs keep beside the profiles, which the run
// leaves out of a side it only reads: it gets no node and counts for nothing.
bool ScanLevel::temporaryLog(const FindData& e)
{
    if (!e.Name.endsWith(QLatin1String(".tmp")))
        return false;
    if (!m_folderFdTried) {
        m_folderFdTried = true;
        m_folderFd = OpenWalkedFolder(MakeLongPath(m_folder));
    }
    return m_w.Bounds.IsTemporaryLog(m_folderFd, e.Name, e.Attributes);
}

// An entry of a side the run walks whose counterpart on the other side is
// one of the program's folders the pass leaves out there: the run leaves it
// alone, and it gets no node. A file is left out only where that folder is
// there already.
bool ScanLevel::twinIsProgramFolder(const QString& fullPath, bool folder) const
{
    if (!m_isSource && !twoWayMode(m_w))
        return false;
    const PassBounds& bounds = m_w.Bounds;
    if (!bounds.ProgramFoldersInsideOther())
        return false;
    const RunContext& run = m_w.Run;
    const QString twin = xWithBackslash(m_isSource ? run.CurrentTargetRoot : run.CurrentSourceRoot)
        + fullPath.mid(m_isSource ? SourceRootLength : TargetRootLength);
    FindData there;
    const bool present = LookUpEntry(twin, there) == EntryPresence::Present;
    return (present || folder) && TwinIsProgramFolder(bounds, twin, present ? &there : nullptr);
}

void ScanLevel::folderEntry(const FindData& e, const QString& fullPath)
{
    const ProfileRecord& p = m_w.Profile;
    if (ownFolder(e, fullPath) || twinIsProgramFolder(fullPath, true))
        return;
    ++Preview().ScanFolders;
    int node = 0;
    if (m_isSource) {
        node = addPair(true, e.Name, e.Name, kFolder, AktionFolderMissing);
        writeEntry(m_source, node, e, fullPath, false);
        m_source.SetCell(node, kCellSize, qint64(0));
        m_source.SetCell(node, kCellSize2, 0.0);
    } else {
        node = m_target.FindChildByName(m_targetParent, e.Name, kFolder);
        if (node != 0) {
            m_target.SetPlaceholder(node, false);
            m_target.SetAktion(node, AktionFolderNoAction);
            m_target.SetImage(node, 0);
        } else {
            node = addPair(false, e.Name, e.Name, kFolder, AktionFolderMissing);
        }
        writeEntry(m_target, node, e, fullPath, false);
    }

    // Which sub-folders are read, as the run walks them.
    bool read = true;
    bool inside = m_inside;
    if (!m_inside) {
        if (PairSubfoldersExcluded(CurrentFolderPairs(), m_w.Statistics.CurrentPair)) {
            read = false;
        } else {
            if (FolderFiltered(m_isSource, e.Name, fullPath, e, m_level)) {
                if (p.ShowFilteredFoldersAtCopyPreview == 1) {
                    inside = true;
                } else {
                    read = false;
                    if (!m_isSource && p.CopyMode == CopyModeSynchronise) {
                        Preview().TotalNodes -= 2 * pairsBelow(m_model, node);
                        m_model.RemoveChildren(node);
                    }
                }
            }
            if (p.DeleteFolders)
                bookkeeping(fullPath + u'/', QString(), e.Name, true);
        }
    }

    // Below the deepest level the run goes into, the node stays without
    // children; on a side the run walks, that is the run's error.
    if (read && (m_level >= kMaxFolderDepth || !StackRoomLeft())) {
        read = false;
        if (m_isSource || twoWayMode(m_w))
            errorLine(node, TL(8522, QStringLiteral("Der Ordner '%1' wird nicht durchsucht: er liegt tiefer als %2 Ebenen."),
                               fullPath, kMaxFolderDepth));
    }
    qint64 total = 0;
    if (read && !AncestorFolders::Contains(fullPath)) {
        const AncestorFolders entered(fullPath);
        // A link is entered on purpose: below the held root it is followed.
        const bool link = e.Attributes & Win32Attr::ReparsePoint;
        const LinkEntered counted(link);
        std::optional<EnteredLink> followed;
        if (link) {
            followed.emplace(MakeLongPath(fullPath));
            if (FolderId id; AncestorFolders::IdOf(fullPath, id))
                (m_isSource ? m_source : m_target)
                    .SetCell(node, kEnteredLinkCell, QStringLiteral("%1:%2").arg(id.Device).arg(id.Inode));
        }
        total = TreeviewFüllen(m_w, m_isSource, fullPath, m_side, node, node, inside, m_level + 1);
    }
    AncestorFolders::Forget();
    m_sum += total;
    ReportGrid& grid = m_isSource ? m_source : m_target;
    if (m_model.Children(node).isEmpty())
        grid.SetImage(node, AktionFolderNoAction);
    grid.SetCell(node, kCellSize, total);
}

void ScanLevel::fileEntry(const FindData& e, const QString& fullPath)
{
    const ProfileRecord& p = m_w.Profile;
    if (twinIsProgramFolder(fullPath, false))
        return;
    PreviewState& pv = Preview();
    pv.ScanBytes += e.Size;
    ++pv.ScanFiles;
    m_sum += e.Size;
    if (!m_inside && ReferencesRecordFiles(p))
        bookkeeping(fullPath, ReferenceDateText(xGetModifiedDateByWFD(e, fullPath)), e.Name, false);

    if (!m_isSource) {
        // In ZIP target mode the twin of a source file is named with
        // ".zip"; a target file of any other name is the user's, and no
        // concern of the copy.
        if (SourceNameOfTargetFile(p, e.Name).isEmpty())
            return;
        int node = m_target.FindChildByName(m_targetParent, e.Name, kFile);
        if (node != 0) {
            m_target.SetPlaceholder(node, false);
            m_target.SetAktion(node, AktionFileNoAction);
            m_target.SetImage(node, 0);
        } else {
            node = addPair(false, e.Name, e.Name, kFile, AktionFileMissing);
        }
        writeEntry(m_target, node, e, fullPath, true);
        return;
    }
    const int node = addPair(true, e.Name, e.Name + pv.TargetFileSuffix, kFile, AktionFileMissing);
    writeEntry(m_source, node, e, fullPath, true);
    if (p.BackupWhenFileWithArchivAttrExist && !pv.ArchiveFileFound && !m_inside
        && (e.Attributes & Win32Attr::Archive)) {
        if (!FileFiltered(true, fullPath, e.Name, xGetModifiedDateByWFD(e, fullPath), e.Size, e, m_level))
            pv.ArchiveFileFound = true;
    }
}

// The current profile's reference list learns the entry: tag 2 for an entry
// it did not hold, 1 for one it did. Without a loaded list two names of the
// folder that differ only in case are worth a notice: on a file system that
// ignores case they are one entry.
void ScanLevel::bookkeeping(const QString& key, const QString& item, const QString& name, bool folder)
{
    CStringCollection* list = currentList(m_w);
    if (!list)
        return;
    const bool added = list->Add(item, key, 2, std::nullopt, std::nullopt, false) != 0;
    if (Preview().RefListLoaded) {
        if (!added)
            list->SetTag(key, 1, true);
        return;
    }
    QSet<QString>& seen = folder ? m_foldedFolders : m_foldedFiles;
    const QString folded = name.toCaseFolded();
    if (!seen.contains(folded)) {
        seen.insert(folded);
        return;
    }
    const QString notice =
        folder ? TL(4106,
                    QStringLiteral("Der Ordner '%1' ist im Ordner '%2' mehrfach mit dem gleichen Namen, aber "
                                   "unterschiedlicher Schreibweise vorhanden."),
                    name, m_folder)
               : TL(4107,
                    QStringLiteral("Die Datei '%1' ist im Ordner '%2' mehrfach mit dem gleichen Namen, aber "
                                   "unterschiedlicher Schreibweise vorhanden."),
                    name, m_folder);
    LogProtokoll(notice + u' ' + TL(4103, QStringLiteral("Bitte überprüfen und umbenennen.")));
}

} // namespace

qint64 TreeviewFüllen(WalkState& w, bool isSource, const QString& folder, int side, int sourceParent, int targetParent,
                      bool insideShownFilteredFolder, int folderLevel)
{
    if (w.State > RunStatePaused)
        return 0;
    std::optional<AncestorFolders> root;
    if (folderLevel == 1) {
        // A pass starts: the filters measure from its root, the twins of
        // source files carry the ZIP suffix where the target gets archives.
        const qint32 rootLength = qint32(folder.size() + 1);
        (isSource ? SourceRootLength : TargetRootLength) = rootLength;
        Preview().TargetFileSuffix = w.Profile.ZipDestFile ? QStringLiteral(".zip") : QString();
        AncestorFolders::Clear();
        const RunContext& run = w.Run;
        w.Bounds.Begin(folder, isSource ? run.CurrentTargetRoot : run.CurrentSourceRoot, PairOwnFolders(w, isSource),
                       ProgramFolderPaths(ProgramFoldersOfPair(w)));
        LeaveOutOnWalkedSide(w, !isSource || RunWritesSource(w.Profile));
        root.emplace(folder);
        scanClock() = ScanClock{};
    }
    ScanLevel level(w, isSource, folder, side, sourceParent, targetParent, insideShownFilteredFolder, folderLevel);
    try {
        return level.Run();
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("TreeviewFüllen"), kForm, 0,
                         AppErrorFromException(e, QStringLiteral("TreeviewFüllen")), level.Values());
    }
    return level.Sum();
}

long ScanErrorOf(const ReportModel& report, int side, int node)
{
    const ReportGrid& grid = report.Grid(side);
    if (node == 0 || !grid.IsValid(node))
        return 0;
    return long(grid.Cell(node, kCellScanError).toLongLong());
}
