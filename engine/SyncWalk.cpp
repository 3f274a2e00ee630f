#include "engine/SyncWalk.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyDecision.h"
#include "copyrun/CopyState.h"
#include "engine/CopyEntry.h"
#include "engine/CopyTarget.h"
#include "engine/DeleteItems.h"
#include "engine/FileCopy.h"
#include "engine/FolderListing.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/Permissions.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "engine/RunFolders.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunRefresh.h"
#include "copyrun/RunStatistics.h"
#include "engine/SyncDecisions.h"
#include "engine/SyncRules.h"
#include "engine/SyncWalkSupport.h"
#include "engine/PairRoots.h"
#include "engine/TreePrefetch.h"
#include "engine/WalkBounds.h"
#include "engine/WriterPool.h"
#include "engine/CopyMethods.h"
#include "copyrun/TargetPaths.h"
#include "engine/frmKV.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "filesystem/NativeFile.h"
#include "core/LongPath.h"
#include "filesystem/PathParts.h"
#include "filesystem/SystemError.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "core/DateValue.h"

#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <deque>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("frmKV");

class CopyReadAhead;

// One level of the walk: its arguments, its result and the values it keeps
// while its entries are handled.
class WalkLevel {
public:
    WalkLevel(frmKV& form, WalkState& state, bool& sideFlag, const QString& folderPath, qint32 walkedNode,
              qint32 otherNode, qint32 level, const SeenFolders* seen)
        : m_form(form), m_state(state), m_sideFlag(sideFlag), m_folderPath(folderPath), m_walkedNode(walkedNode),
          m_otherNode(otherNode), m_level(level), m_refs(form.ReferenceList.get(), form.References.get()),
          m_seen(seen)
    {
    }

    WalkResult Run();

private:
    bool firstPass() const { return !m_state.Run.SecondPass; }
    SyncPass syncPass() const { return SyncPassOf(m_state.Statistics, m_state.Run); }
    enum class Upkeep { Handle, PassOver, Stop };
    Upkeep upkeep(const FindData& entry);
    WalkResult walk();
    void folderEntry(SyncEntry& e);
    bool outOfBounds(const SyncEntry& e);
    void specialFile(const SyncEntry& e);
    void filteredFolder(SyncEntry& e, bool targetExists);
    bool deleteWalkedFolder(SyncEntry& e, qint32 sourceNode, bool nodeExists);
    bool kindClash(SyncEntry& e, bool folderHere, const FindData& other);
    bool oldEntryGivesWay(SyncEntry& e, bool folderHere);
    void folderOnBothSides(SyncEntry& e, qint32 sourceNode);
    void folderMissing(SyncEntry& e, qint32 sourceNode);
    WalkResult descend(SyncEntry& e, qint32 sourceNode, qint32 targetNode, bool created);
    void moveModeFolderRemoval(const SyncEntry& e, const WalkResult& child, qint32 sourceNode);
    void fileEntry(SyncEntry& e);
    void filteredFile(SyncEntry& e, EntryPresence target);
    void fileOnBothSides(SyncEntry& e);
    void fileMissing(SyncEntry& e, EntryPresence target);
    bool replacesFolder(const SyncEntry& e, bool ruleCopies);
    void copyFile(SyncEntry& e, bool replacement);
    // The copy's record of the entry in hand from the level's folders and
    // the entry's names (the level's target folder is the entry's).
    CopyEntry heldEntry(const SyncEntry& e, bool plannedNew);
    void afterCopy(SyncEntry& e, bool replacement, qint32 errors, const SeenCopyFiles& seen,
                   std::optional<BatchedReplacement>& batch);
    // New files whose first try the writer threads make: the try, and its
    // commit on the walk's thread.
    class NewFileWrite;
    bool mayGoToWriters(const SyncEntry& e, bool keepSource) const;
    void writeNewFile(const SyncEntry& e, bool keepSource);
    void commitNewFile(SyncEntry& e, bool keepSource, const long* firstTry, bool sourceChanged);
    // Commits every copy the writers have in hand for the level: before
    // anything the user or the lists see of a later entry, before anything
    // that reads what those copies write, and before the level ends.
    void drainWrites() { m_writes.Drain(); }
    void onDemandParent(const SyncEntry& e);
    EntryPresence lookUpTarget(SyncEntry& e);
    bool targetFolderExists(const SyncEntry& e, FindData& data);
    bool inTargetLevel(const SyncEntry& e) const;
    bool levelAsListed(const QString& targetFolder);
    bool sameFolder(int fd, int openError, const FolderId& seen, const QString& folder, int side,
                    std::optional<FolderId>* read = nullptr);

    frmKV& m_form;
    WalkState& m_state;
    bool& m_sideFlag;
    QString m_folderPath;
    qint32 m_walkedNode;
    qint32 m_otherNode;
    qint32 m_level;
    SyncReferences m_refs;
    const SeenFolders* m_seen;
    WalkResult m_result;
    QString m_lastRenamedName;
    bool m_parentCreated = false;
    QString m_step; // the step in hand, for the error report
    SyncEntry* m_current = nullptr;
    bool m_stopped = false; // a check stopped the pair; the level ends
    // The folder the level's counterparts are in, held open so that each
    // look-up is one call rather than a walk along the whole path.
    QString m_targetFolder;
    int m_targetFd = -1;
    // Its device and inode, once a copy asked for them.
    bool m_targetIdKnown = false;
    dev_t m_targetDevice = 0;
    ino_t m_targetInode = 0;
    // The level's own folder, held open for the copies out of it and their
    // read-ahead.
    int m_sourceFd = -1;
    bool m_sourceFdTried = false;
    std::optional<FolderId> m_sourceId; // of m_sourceFd, where it was read
    int sourceFolderFd();
    bool targetFolderEmpty(const QString& folder);
    bool targetIsProgramFolder(const SyncEntry& e);
    bool holdTargetFolder(QStringView folder);
    // A deletion of the entry's target reaches it through the target folder
    // the level holds, where it holds it.
    void throughHeldTarget(const SyncEntry& e, SeenFile& seen);
    // The read-ahead of the level's copies, and the listing's entry in hand.
    CopyReadAhead* m_readAhead = nullptr;
    size_t m_entryIndex = 0;
    // The level's counterparts as the pair's read-ahead read them, where it
    // did (see walk()).
    FolderListing m_targetLevel;
    QString m_targetLevelFolder;
    bool m_targetLevelRead = false;
    // The level's copies that the writers make, in the walk's order.
    WriterQueue m_writes;
    bool m_deferred = false; // the entry in hand is committed later, with its bookkeeping

public:
    ~WalkLevel()
    {
        try {
            drainWrites();
        } catch (...) {
            // The level already ends with an error.
        }
        if (m_targetFd >= 0)
            ::close(m_targetFd);
        if (m_sourceFd >= 0)
            ::close(m_sourceFd);
    }
};

// Reads ahead the files a level is about to copy. Where the counterpart
// folder is empty or missing, every file of the level is copied, one after
// the other; asking the system now to read the next few keeps several reads
// in flight, so that each copy does not wait for the disk in turn. Only the
// cache is filled: nothing is read into the program. The file opened for
// that is handed to its copy, which then need not open it again.
class CopyReadAhead {
public:
    // folderFd: the level's folder, held open by the caller.
    CopyReadAhead(int folderFd, const std::vector<FindData>& entries) : m_entries(entries), m_fd(folderFd) {}
    ~CopyReadAhead() { Release(); }

    // Closes the files held for copies to come; those copies open their
    // files themselves.
    void Release()
    {
        for (const auto& [index, fd] : m_open)
            ::close(fd);
        m_open.clear();
    }
    CopyReadAhead(const CopyReadAhead&) = delete;
    CopyReadAhead& operator=(const CopyReadAhead&) = delete;

    // The walk is at entry `current`.
    void Advance(size_t current)
    {
        if (m_fd < 0)
            return;
        for (; m_reached < current; ++m_reached)
            if (m_reached < m_next)
                m_bytesAhead -= fileSize(m_reached);
        // What the walk passed by without copying it is not kept open.
        while (!m_open.empty() && m_open.front().first < current) {
            ::close(m_open.front().second);
            m_open.pop_front();
        }
        if (m_next < current)
            m_next = current;
        while (m_next < m_entries.size() && m_next < current + kFiles && m_bytesAhead < kBytes) {
            const qint64 size = fileSize(m_next);
            if (size > 0) {
                const int fd = ::openat(m_fd, NativeNameBytes(m_entries[m_next].Name).constData(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
                    m_open.emplace_back(m_next, fd);
                }
            }
            m_bytesAhead += size;
            ++m_next;
        }
    }

    // The file of entry `index` as it was opened to be read ahead, for its
    // copy to take over; -1 when it was not.
    int Take(size_t index)
    {
        if (m_open.empty() || m_open.front().first != index)
            return -1;
        const int fd = m_open.front().second;
        m_open.pop_front();
        return fd;
    }

private:
    static constexpr size_t kFiles = 32;
    static constexpr qint64 kBytes = qint64(32) << 20;

    // Plain files only; folders, links and special files are not read ahead.
    qint64 fileSize(size_t index) const
    {
        const FindData& e = m_entries[index];
        return (e.Attributes & (Win32Attr::Directory | Win32Attr::ReparsePoint | Win32Attr::Device)) ? 0 : e.Size;
    }

    const std::vector<FindData>& m_entries;
    int m_fd = -1;
    size_t m_next = 0;    // the next entry to read ahead
    size_t m_reached = 0; // the walk has reached the entries before this one
    qint64 m_bytesAhead = 0; // read ahead and not reached yet
    std::deque<std::pair<size_t, int>> m_open; // entries read ahead, in order, with their open files
};

// An entry that a deletion through a link left as it was keeps its place in
// the reference list (unconfirmed entries are dropped when the list is
// saved), so that the next run judges it the same way again.
void keepReferences(SyncReferences& refs, const SyncEntry& e, bool folder)
{
    const QString end = folder ? QStringLiteral("/") : QString();
    refs.SetTag(e.SourcePath + end, 0);
    refs.SetTag(e.TargetPath + end, 0);
}

// Whether the folder open as fd holds nothing but the program's folders the
// pass leaves out and folders that hold nothing else on the way to them: a
// root such as that is as empty as a bare mount point. A folder that cannot
// be read is not empty.
bool emptyBesidesProgramFolders(int fd, const PassBounds& bounds)
{
    std::vector<FolderEntry> entries;
    if (!ListFolder(fd, entries))
        return false;
    for (const FolderEntry& listed : entries) {
        if (listed.Type != DT_DIR && listed.Type != DT_UNKNOWN)
            return false;
        struct stat st {};
        if (::fstatat(fd, listed.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            return false;
        const FolderId id{st.st_dev, st.st_ino};
        if (bounds.IsProgramFolder(id))
            continue;
        if (!bounds.HoldsProgramFolder(id))
            return false;
        const int sub = ::openat(fd, listed.Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            return false;
        const FdCloser close(sub);
        if (!emptyBesidesProgramFolders(sub, bounds))
            return false;
    }
    return true;
}

// The empty-root check's view of a root: empty as xDirEmpty_W sees it, or
// holding the program's folders alone.
bool rootLooksEmpty(const QString& root, const PassBounds& bounds)
{
    if (xDirEmpty_W(root))
        return true;
    const int fd = OpenFolder(root);
    if (fd < 0)
        return false;
    const FdCloser close(fd);
    return emptyBesidesProgramFolders(fd, bounds);
}

bool isFolderLink(const FindData& entry)
{
    return (entry.Attributes & Win32Attr::Directory) && (entry.Attributes & Win32Attr::ReparsePoint);
}

bool mainWindowReport(const WalkState& state)
{
    return state.Mode.Start == StartMode::MainWindow && !state.Profile.CreateNoReport;
}

// The path of an entry as the ZIP backup's files to process take it: relative
// to the source folder where the archive stores relative paths, else in full.
QString zipListPath(const ProfileRecord& p, const RunContext& run, const QString& sourcePath)
{
    if (p.ZipStoreFilePathType != 0)
        return sourcePath.mid(run.CurrentSourceRoot.size());
    return sourcePath;
}

void setCaption(const QString& text)
{
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, text);
}

} // namespace

// ---- shared with the delete pass -------------------------------------------

QString RootNotFoundText(bool sourceSide, const QString& folder, const QString& reason)
{
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (const QFileInfo info(path); info.exists() && !info.isDir())
        return sourceSide ? TL(9421, QStringLiteral("Der Quellordner '%1' ist eine Datei, kein Ordner!"), folder)
                          : TL(9422, QStringLiteral("Der Zielordner '%1' ist eine Datei, kein Ordner!"), folder);
    return sourceSide
        ? TL(242, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden! (%2)"), folder, reason)
        : TL(244, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden! (%2)"), folder, reason);
}

QString SideNotFoundText(bool sourceSide, const QString& folder, long error)
{
    // A folder that is there but refuses its reading is not called missing.
    constexpr long kAccessDenied = 5;
    constexpr long kDeviceError = 1117;
    if (error == kAccessDenied || error == kDeviceError)
        return sourceSide ? TL(8760, QStringLiteral("Der Quellordner '%1' kann nicht gelesen werden! (%2)"), folder,
                               GetWin32ErrorText(error))
                          : TL(8761, QStringLiteral("Der Zielordner '%1' kann nicht gelesen werden! (%2)"), folder,
                               GetWin32ErrorText(error));
    return RootNotFoundText(sourceSide, folder, GetWin32ErrorText(error));
}

void StopFolderPairUnreachable(WalkState& state, bool sourceSide, const QString& message)
{
    LogEngineError(message);
    ++state.Statistics.ProfileErrorCount;
    state.State = RunStateStopProfile;
    // Two-way pairs end the profile, so the reference list is kept as it
    // was; one-way pairs end only themselves.
    if (state.Statistics.CopyModeClass == CopyModeClassTwoWay)
        StopReason() = sourceSide ? StopReasonSourceUnreachable : StopReasonTargetUnreachable;
    else
        StopReason() = StopReasonRetryRule;
}

bool VerifySideForDeletion(WalkState& state, bool sourceSide, const QString& root, const QString& folder)
{
    long error = 0;
    if (!FolderReadable(root, error)) {
        StopFolderPairUnreachable(state, sourceSide, SideNotFoundText(sourceSide, root, error));
        return false;
    }
    if (!folder.isEmpty() && !FolderReadable(folder, error)) {
        StopFolderPairUnreachable(state, sourceSide, SideNotFoundText(sourceSide, folder, error));
        return false;
    }
    return true;
}

bool WalkLevelUpkeep(WalkState& state, const QString& folder, QStringView name, bool walkedIsSource, void (*refresh)())
{
    if (RunHost* host = RunHostForm()) {
        const int delay = host->AccessDelayMs();
        if (delay > 0)
            QThread::msleep(ulong(delay));
    }
    if (refresh)
        refresh();
    else if (NowDateValue() > Globals().NextRefreshTime)
        CheckAndRefresh(state.Statistics, state.Profile, state.Mode);
    const ProfileRecord& p = state.Profile;
    if (p.CheckSourceDestFolder && (walkedIsSource ? p.CheckSourceDestFolderSource : p.CheckSourceDestFolderDest)
        && NowDateValue() > state.Run.NextReachabilityCheck)
        CheckIfQuelleZielExist(state.Run, state.Statistics, state.Profile, state.State,
                               QString(folder).append(name), QString(), QString(), false, false);
    const ProgramOptions& o = Options();
    if (o.CancelOperationReachErrorCount
        && state.Statistics.ProfileErrorCount >= o.CancelOperationReachErrorCountNumber)
        return false;
    if (state.State == RunStatePaused)
        Pause();
    return state.State <= RunStatePaused;
}

// ---- the walk ----------------------------------------------------------------

namespace {

// The ancestor folders, from the pass's root down to the level in hand.
QVector<FolderId>& ancestorFolders()
{
    static QVector<FolderId> ids;
    return ids;
}

bool folderIdOfPath(const QString& path, FolderId& id)
{
    if (const std::shared_ptr<const PrefetchedFolder> read = PeekPrefetchedFolder(path)) {
        id = read->Id;
        return true;
    }
    struct stat st {};
    const QByteArray native = NativeNameBytes(path);
    if (::stat(native.constData(), &st) != 0)
        return false;
    id = FolderId{st.st_dev, st.st_ino};
    return true;
}

// The folder a level is about to descend into, as Contains looked it up, so
// that the level it starts takes its id without a second look-up.
struct EnteredFolder {
    QString Path;
    FolderId Id;
    bool Known = false;
};
EnteredFolder& enteredFolder()
{
    static EnteredFolder entered;
    return entered;
}

} // namespace

AncestorFolders::AncestorFolders(const QString& path)
{
    EnteredFolder& entered = enteredFolder();
    if (entered.Known && entered.Path == path) {
        m_id = entered.Id;
        m_pushed = true;
    } else {
        m_pushed = folderIdOfPath(path, m_id);
    }
    entered.Known = false;
    if (m_pushed)
        ancestorFolders().append(m_id);
}

AncestorFolders::~AncestorFolders()
{
    if (m_pushed && !ancestorFolders().isEmpty())
        ancestorFolders().removeLast();
}

bool AncestorFolders::Contains(const QString& path)
{
    FolderId id;
    return IdOf(path, id) && ancestorFolders().contains(id);
}

bool AncestorFolders::IdOf(const QString& path, FolderId& id)
{
    EnteredFolder& entered = enteredFolder();
    if (!entered.Known || entered.Path != path) {
        entered.Known = folderIdOfPath(path, entered.Id);
        entered.Path = path;
    }
    id = entered.Id;
    return entered.Known;
}

void AncestorFolders::Forget() { enteredFolder().Known = false; }

void AncestorFolders::Clear()
{
    ancestorFolders().clear();
    Forget();
}

namespace {

// How many folder links of the walked side the walk is inside.
int& linksEntered()
{
    static int depth = 0;
    return depth;
}

bool throughLink() { return linksEntered() > 0; }

} // namespace

LinkEntered::LinkEntered(bool link) : m_link(link)
{
    if (m_link)
        ++linksEntered();
}

LinkEntered::~LinkEntered()
{
    if (m_link)
        --linksEntered();
}

bool LinkEntered::ThroughLink() { return throughLink(); }

bool TargetLevelsFromReadAhead(const ProfileRecord& p)
{
    return !p.ZipData && !p.ZipDestFile && !p.CopyFileWithoutFolderStructure;
}

bool WalkedAsFolder(const WalkState& state, const FindData& entry, const QString& folderPath)
{
    const quint32 attributes = entry.Attributes;
    const bool link = (attributes & Win32Attr::Directory) && (attributes & Win32Attr::ReparsePoint);
    // The way down is looked at only for a link the rule could take.
    return TakenForFolder(state.Profile, attributes, true, false,
                          link && !state.Profile.FilterNTFSjunctionPoints
                              && (AncestorFolders::Contains(folderPath) || state.Bounds.LinkLeadsBack(folderPath)));
}

namespace {

// Changes of the walk that no statistic counts (the temporary files of
// cut-off copies removed).
qint64& uncountedChanges()
{
    static qint64 count = 0;
    return count;
}

// Everything the walk has counted as done or failed so far.
qint64 actionTally(const RunStatistics& s)
{
    qint64 sum = s.HardLinksCreated + s.ProfileErrorCount + uncountedChanges();
    for (const SideCounter* c : {&s.FilesOverwritten, &s.FilesCreated, &s.FilesDeleted, &s.FilesFiltered,
                                 &s.FoldersCreated, &s.FoldersDeleted, &s.FoldersFiltered, &s.SideErrors})
        sum += (*c)[0] + (*c)[1];
    return sum;
}

} // namespace

bool ReadAheadServesBothPasses(const WalkState& state)
{
    const ProfileRecord& p = state.Profile;
    // What the first pass may change without counting it: attributes,
    // permissions, folder dates, folders made and removed again, and the
    // reference list's own bookkeeping.
    return state.Statistics.CopyModeClass == CopyModeClassTwoWay && TargetLevelsFromReadAhead(p) && !p.CopyFileAttr
        && !p.CopyFolderAttr && !p.CopyFolderDateAlways && !p.DontCreateEmptyFolders
        && CurrentPermissionState().PermissionCopyMode != 1;
}

namespace {
// Whether one folder lies in the other (or is it), links resolved.
bool foldersNest(const QString& a, const QString& b)
{
    QString x = QFileInfo(a).canonicalFilePath();
    QString y = QFileInfo(b).canonicalFilePath();
    if (x.isEmpty() || y.isEmpty())
        return false;
    if (!x.endsWith(u'/'))
        x += u'/';
    if (!y.endsWith(u'/'))
        y += u'/';
    return x.startsWith(y) || y.startsWith(x);
}
} // namespace

void StartPairReadAhead(const WalkState& state, TreePrefetch& prefetch)
{
    const RunContext& c = state.Run;
    // Where one side lies in the other the walk reads what it wrote itself
    // a moment before: only its own reading can tell it that.
    if (foldersNest(c.CurrentSourceRoot, c.CurrentTargetRoot))
        return;
    QStringList roots{c.CurrentSourceRoot};
    if (state.Statistics.CopyModeClass == CopyModeClassTwoWay || TargetLevelsFromReadAhead(state.Profile))
        roots << c.CurrentTargetRoot;
    prefetch.Start(roots, !state.Copy.PairExcludeSubfolders);
}

void ReadAheadBeforePass(const WalkState& state, bool secondPass)
{
    const bool reuse = ReadAheadServesBothPasses(state);
    if (!secondPass)
        KeepPrefetchedFolders(reuse);
    else if (reuse)
        ReadAheadForSecondPass();
    else
        StopTreePrefetch();
}

WalkResult WalkLevel::Run()
{
    if (m_state.State > RunStatePaused)
        return WalkResult{0, 0, false, false};
    // A first pass whose read-ahead the second pass uses again forgets both
    // folders of a level where anything was done at or below it.
    const bool kept = firstPass() && PrefetchedFoldersKept();
    const qint64 tally = kept ? actionTally(m_state.Statistics) : 0;
    const auto forgetChanged = [&](bool failed) {
        if (!kept
            || (!failed && !m_result.SourceTouched && !m_result.TargetTouched
                && actionTally(m_state.Statistics) == tally))
            return;
        const RunContext& run = m_state.Run;
        ForgetPrefetchedFolder(m_folderPath);
        ForgetPrefetchedFolder(run.CurrentTargetRoot + m_folderPath.mid(run.CurrentSourceRoot.size()));
    };
    try {
        walk();
        drainWrites();
        forgetChanged(false);
        return m_result;
    } catch (const std::exception& e) {
        try {
            drainWrites();
        } catch (const std::exception&) {
            // The first failure is the one reported.
        }
        forgetChanged(true);
        // An unexpected failure ends the level and is an error of the run.
        ++m_state.Statistics.ProfileErrorCount;
        const RunContext& run = m_state.Run;
        QVariantList values{m_state.Profile.ProfileName,
                            m_state.Statistics.CurrentPair,
                            run.CurrentSourceRoot,
                            run.CurrentTargetRoot,
                            run.SecondPass,
                            m_folderPath,
                            m_step};
        if (m_current)
            values << m_current->SourcePath << m_current->TargetPath << m_current->SourceDate
                   << m_current->TargetDate << m_current->Size << m_current->TargetSize << m_current->ConflictState;
        Fehlerbehandlung(QStringLiteral("Sync_Kopiervorgang"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Sync_Kopiervorgang")), values);
    }
    return m_result;
}

WalkResult WalkLevel::walk()
{
    const ProfileRecord& p = m_state.Profile;
    RunContext& run = m_state.Run;
    RunStatistics& stats = m_state.Statistics;

    m_step = QStringLiteral("start");
    // A disk that went away since the pair began (a lazy unmount leaves
    // the bare mount point behind) stops the pair before the level is read.
    if (!PairRootsInPlace(m_state))
        return m_result;
    // The filters measure relative paths from the roots of the profile's own
    // sides, which the reverse pass exchanges.
    SourceRootLength = qint32((run.SecondPass ? run.CurrentTargetRoot : run.CurrentSourceRoot).size());
    TargetRootLength = qint32((run.SecondPass ? run.CurrentSourceRoot : run.CurrentTargetRoot).size());

    if (m_level == 1) {
        m_state.Bounds.Begin(run.CurrentSourceRoot, run.CurrentTargetRoot, PairOwnFolders(m_state, !run.SecondPass),
                             ProgramFolderPaths(ProgramFoldersOfPair(m_state)));
        LeaveOutOnWalkedSide(m_state, run.SecondPass || RunWritesSource(m_state.Profile));
    }

    const SyncPass pass = syncPass();
    // Whether the check can stop the pair at all, before the roots are read.
    if (m_level == 1 && EmptyRootStopsPair(pass, m_refs.Available(), true, true)) {
        // An unmounted drive looks like an empty folder: a root that holds
        // nothing although the last synchronisation saw entries under it is
        // not believed.
        for (const bool sourceSide : {true, false}) {
            const QString& root = sourceSide ? run.CurrentSourceRoot : run.CurrentTargetRoot;
            if (EmptyRootStopsPair(pass, m_refs.Available(), rootLooksEmpty(root, m_state.Bounds),
                                   m_refs.HasEntriesBelow(root))) {
                StopFolderPairUnreachable(
                    m_state, sourceSide,
                    sourceSide ? TL(5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), root)
                               : TL(5006, QStringLiteral("Der Zielordner '%1' konnte nicht gefunden werden!"), root));
                return m_result;
            }
        }
    }

    // A copy cut off by a killed program or a crash leaves its temporary
    // file beside the target; the listings pass over such files, and the
    // target folder of each level is rid of them before anything is copied
    // into it. The delete pass lists the target folder anyway and removes
    // them as it goes, which spares a second read of every folder.
    const QString targetFolder = run.CurrentTargetRoot + m_folderPath.mid(run.CurrentSourceRoot.size());
    if (m_seen && !levelAsListed(targetFolder)) {
        m_result.LeftAlone = true;
        return m_result;
    }
    // The counterparts are looked up in the target folder as the read-ahead
    // read it, where nothing but the handling of each entry itself changes
    // that folder before the entry is looked up: not after the delete pass
    // has removed anything, and never where files land elsewhere or
    // conflicts make new names. That listing also tells whether the folder
    // holds leftovers at all.
    const bool targetAhead = m_level <= kHeldFolderLevels && TargetLevelsFromReadAhead(m_state.Profile);
    // A ZIP backup's target holds archives and what the user keeps beside
    // them, nothing that stands for the source: it is not cleared of what
    // the source lacks.
    const bool deletePass = p.DeleteDestData && !p.ZipData;
    if (targetAhead && !deletePass) {
        m_targetLevelFolder = targetFolder;
        m_targetLevelRead = m_targetLevel.OpenPrefetched(targetFolder);
    }
    // The listing of the leftovers' removal also tells whether the target
    // folder is empty, which the read-ahead of copies below asks; only the
    // delete pass changes it meanwhile.
    std::optional<bool> targetEmpty;
    if (run.RunKind != RunKindPreview && !deletePass
        && (m_level == 1 || !p.CopyFileWithoutFolderStructure)) {
        if (m_targetLevelRead && m_targetLevel.LeftOut() == 0) {
            targetEmpty = m_targetLevel.Entries().empty();
        } else {
            bool empty = false;
            if (RemoveCopyLeftovers(targetFolder, &empty) > 0)
                ++uncountedChanges();
            targetEmpty = empty;
        }
    }

    // Among the ancestors before the delete pass, which judges the level's links as
    // the walk does.
    AncestorFolders ancestors(m_folderPath);
    FolderListing listing;
    const bool listed = listing.Open(m_state.Statistics, m_folderPath, m_sourceFdTried ? m_sourceFd : -1,
                                     m_sourceFdTried && m_sourceId ? &*m_sourceId : nullptr);
    if (deletePass) {
        m_step = QStringLiteral("delete pass");
        const bool targetHeld = m_seen && m_seen->Other.Inode != 0 && m_targetFd >= 0;
        m_result.TargetTouched = Sync_Löschen(m_state, m_folderPath, m_otherNode, m_level, listed ? &listing : nullptr,
                                              targetHeld ? m_targetFd : -1)
                                     .TargetTouched;
        if (m_state.State > RunStatePaused)
            return m_result;
    }
    setCaption(m_folderPath);
    if (!listed) {
        // A folder that went away since its parent was read is no error; one
        // that cannot be read is, since its files are not handled.
        const long error = listing.Error();
        if (UnlistedLevelIsError(error)) {
            LogEngineError(SideNotFoundText(true, m_folderPath, error));
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionError, 0, 1);
        }
        return m_result;
    }

    if (targetAhead && deletePass && m_result.TargetTouched == 0) {
        m_targetLevelFolder = targetFolder;
        m_targetLevelRead = m_targetLevel.OpenPrefetched(targetFolder);
        // The delete pass removed nothing but leftovers: what was read ahead
        // tells whether the folder is empty.
        if (m_targetLevelRead && (m_targetLevel.LeftOut() == 0 || !m_targetLevel.Entries().empty()))
            targetEmpty = m_targetLevel.Entries().empty();
    }

    if (m_state.Mode.Start == StartMode::MainWindow && firstPass()) {
        const ReportGrid& grid = m_state.Report.Grid(0);
        if (grid.IsValid(m_walkedNode) && grid.Indent(m_walkedNode) > stats.ReportMaxLevel)
            stats.ReportMaxLevel = grid.Indent(m_walkedNode);
    }

    std::optional<CopyReadAhead> readAhead;
    if (!p.DeleteSourceData && !p.ZipData && !p.CopyFileWithoutFolderStructure
        && (targetEmpty ? *targetEmpty : targetFolderEmpty(targetFolder))) {
        readAhead.emplace(sourceFolderFd(), listing.Entries());
        // An empty target folder is a listing that holds nothing: its
        // counterparts are missing without a look-up each. Only a walk that
        // makes no names of its own there (no conflict copies, no way back)
        // may take it so; a new file's copy never replaces what came
        // meanwhile, and a deletion looks again.
        if (!m_targetLevelRead && m_level <= kHeldFolderLevels && !p.FileConflictActivated
            && stats.CopyModeClass != CopyModeClassTwoWay) {
            m_targetLevelFolder = targetFolder;
            m_targetLevelRead = true;
        }
    }
    m_readAhead = readAhead ? &*readAhead : nullptr;
    // The times of the level's entries on both sides are converted with
    // the zone read once for the level.
    const ZoneOffsetsHeld zone;
    size_t index = 0;
    const PassBounds& levelBounds = m_state.Bounds;
    for (const FindData& found : listing.Entries()) {
        if (readAhead)
            readAhead->Advance(index);
        m_entryIndex = index;
        ++index;
        if (found.Name.endsWith(QLatin1String(".tmp"))
            && levelBounds.IsTemporaryLog(sourceFolderFd(), found.Name, found.Attributes))
            continue;
        m_step = QStringLiteral("upkeep");
        const Upkeep next = upkeep(found);
        if (next == Upkeep::Stop)
            return m_result;
        if (next == Upkeep::PassOver)
            continue;
        SyncEntry e;
        m_current = &e;
        e.Name = found.Name;
        e.Source = found;
        e.SourcePath = m_folderPath + found.Name;
        e.TargetPath = p.CopyFileWithoutFolderStructure
                           ? run.CurrentTargetRoot + found.Name
                           : run.CurrentTargetRoot + e.SourcePath.mid(run.CurrentSourceRoot.size());
        e.TargetName = found.Name;
        e.ThroughLink = throughLink();
        if (WalkedAsFolder(m_state, found, e.SourcePath + u'/')) {
            folderEntry(e);
        } else {
            if (isFolderLink(found) && !p.FilterNTFSjunctionPoints) {
                drainWrites();
                LogEngineLine(TL(8521, QStringLiteral("Die Verknüpfung '%1' führt in einen Ordner, den dieser Lauf schon "
                                                      "bearbeitet, und wird als Verknüpfung kopiert."),
                                 e.SourcePath));
            }
            fileEntry(e);
        }
        m_current = nullptr;
        if (m_stopped)
            return m_result;
    }
    return m_result;
}

WalkLevel::Upkeep WalkLevel::upkeep(const FindData& entry)
{
    if (entry.Name == m_lastRenamedName) {
        m_refs.Remove(m_folderPath + entry.Name);
        return Upkeep::PassOver;
    }
    m_result.FolderEmpty = false;
    ++m_state.Statistics.ItemsVisited;
    // A due check of the folders may end the pair with its line.
    if (!m_writes.Empty() && m_state.Profile.CheckSourceDestFolder
        && NowDateValue() > m_state.Run.NextReachabilityCheck)
        drainWrites();
    return WalkLevelUpkeep(m_state, m_folderPath, entry.Name, !m_state.Run.SecondPass) ? Upkeep::Handle : Upkeep::Stop;
}

// ---- folders -----------------------------------------------------------------

// A folder the walk does not go into, with its line: one deeper than any
// walk goes (an error), one of the pair's own folders inside the walked tree,
// or one whose counterpart is the walked root itself (the walked root lies
// inside the other root). Nothing is made, deleted or recorded for it.
bool WalkLevel::outOfBounds(const SyncEntry& e)
{
    if (m_level >= kMaxFolderDepth || !StackRoomLeft()) {
        LogEngineError(TL(8522, QStringLiteral("Der Ordner '%1' wird nicht durchsucht: er liegt tiefer als %2 Ebenen."),
                          e.SourcePath, kMaxFolderDepth));
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionError, 0, 1);
        return true;
    }
    PassBounds& bounds = m_state.Bounds;
    FolderId id;
    QString own;
    const bool linked = throughLink() || (e.Source.Attributes & Win32Attr::ReparsePoint);
    if ((bounds.OwnFoldersInside() || linked) && AncestorFolders::IdOf(e.SourcePath + u'/', id)
        && bounds.LeavesOutFolder(id, linked)) {
        // The program's folders are named once in the pair's line; one
        // reached through a link is left out as it is where it lies.
        if (bounds.IsProgramFolder(id) || !bounds.IsOwnFolder(id))
            return true;
        own = e.SourcePath;
    } else if (targetIsProgramFolder(e)) {
        return true;
    } else if (bounds.WalkedInsideOther() && FolderIdOfPath(e.TargetPath, id) && bounds.IsWalkedRoot(id)) {
        own = e.TargetPath;
    }
    if (own.isEmpty())
        return false;
    LogEngineLine(TL(8520, QStringLiteral("Der Ordner '%1' ist ein Ordner dieses Ordnerpaares und wird nicht durchsucht."),
                     own));
    return true;
}

void WalkLevel::folderEntry(SyncEntry& e)
{
    const ProfileRecord& p = m_state.Profile;
    m_step = QStringLiteral("folder");
    drainWrites();
    if (PairSubfoldersExcluded(CurrentFolderPairs(), m_state.Statistics.CurrentPair) || outOfBounds(e))
        return;

    e.Decision = DecisionFolderBoth;
    FindData targetData;
    // A ZIP backup makes no folders in the target: one of the folder's name
    // there is the user's own (as a file of a file's name is).
    bool targetExists = !p.ZipData && targetFolderExists(e, targetData);
    if (!targetExists && !p.ZipData && p.CheckSourceDestFolder) {
        CheckIfQuelleZielExist(m_state.Run, m_state.Statistics, m_state.Profile, m_state.State, e.TargetPath, QString(),
                               QString(), false, true);
        if (m_state.State > RunStatePaused) {
            m_stopped = true;
            return;
        }
        targetExists = xExistFolder_W2(e.TargetPath, targetData);
    }
    e.Target = targetData;

    if (FolderFiltered(m_sideFlag, e.Name, e.SourcePath, e.Source, m_level)) {
        filteredFolder(e, targetExists);
        return;
    }

    // A link there does not stand for the folder either.
    if ((!targetExists || (e.Target.Attributes & Win32Attr::ReparsePoint)) && oldEntryGivesWay(e, true)) {
        targetExists = false;
        e.Target = FindData();
    }

    // A file or a link of the folder's name on the other side of a two-way
    // pair: one side changed the entry's kind.
    bool replaced = false;
    if (syncPass().TwoWay()) {
        FindData other;
        const SyncPass pass = syncPass();
        const bool otherKind = targetExists ? !StandsForFolder(p, pass, e.Target)
                                            : LookUpEntry(e.TargetPath, other) == EntryPresence::Present
                                                  && !(other.Attributes & Win32Attr::Directory
                                                       && StandsForFolder(p, pass, other));
        if (otherKind) {
            if (targetExists && LookUpEntry(e.TargetPath, other) != EntryPresence::Present)
                return;
            if (kindClash(e, true, other))
                return;
            targetExists = false;
            replaced = true;
        }
    }

    if (!replaced && !targetExists && FolderStructureRuleDeletes(m_state, m_refs, e.SourcePath)) {
        // What changed or came below it since the last synchronisation
        // keeps the folder: a structure conflict, both sides stay.
        if (ChangedBelowOnDisk(m_state, m_refs, e.SourcePath + u'/', false)) {
            ChangedBelowOnDisk(m_state, m_refs, e.SourcePath + u'/', true);
            e.Decision = DecisionNothing;
            return;
        }
        if (deleteWalkedFolder(e, 0, false) || m_stopped)
            return;
    }
    const qint32 sourceNode =
        NodeHinzufuegen(m_state, 0, m_walkedNode, false, e.SourcePath, e.Name, AktionFolderNoAction);
    if (targetExists && StandsForFolder(p, syncPass(), e.Target))
        folderOnBothSides(e, sourceNode);
    else
        folderMissing(e, sourceNode);
    if (!m_stopped)
        FolderBookkeeping(m_state, m_refs, e);
}

void WalkLevel::filteredFolder(SyncEntry& e, bool targetExists)
{
    const FilteredTwin twin = FilteredTwinFate(m_state.Profile, true, targetExists);
    if (twin == FilteredTwin::Deleted) {
        int side = 1;
        QString path = e.TargetPath;
        const QString error = OrdnerLöschen(path, side, false, false);
        qint32 code = AktionFolderDeleted;
        if (error.isEmpty()) {
            LogProfil(ProfileLogDeleted, e.TargetPath);
        } else {
            LogEngineError(error);
            code = AktionFolderError;
        }
        NodeHinzufuegen(m_state, 1, m_otherNode, false, e.TargetPath, e.TargetName, code);
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, code, 0, 1);
    } else if (twin == FilteredTwin::Filtered) {
        LogProfil(ProfileLogFiltered, e.TargetPath);
        NodeHinzufuegen(m_state, 1, m_otherNode, false, e.TargetPath, e.TargetName, AktionFolderFiltered);
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, AktionFolderFiltered, 0, 1);
    }
    LogProfil(ProfileLogFiltered, e.SourcePath);
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFolderFiltered, 0, 1);
    NodeHinzufuegen(m_state, 0, m_walkedNode, false, e.SourcePath, e.Name, AktionFolderFiltered);
    m_result.SourceTouched = 1;
    e.Decision = DecisionFiltered;
}

// Deletes the walked folder because the other side lacks it (structure or
// master rule). With nodeExists the folder's node is already there and takes
// the action; otherwise a node is added. False when nothing was deleted: an
// entry of another kind stands on the other side (the walk goes on with the
// folder as usual), or the other side could not be verified (the pair stops).
bool WalkLevel::deleteWalkedFolder(SyncEntry& e, qint32 sourceNode, bool nodeExists)
{
    FindData unused;
    const EntryPresence target = LookUpEntry(e.TargetPath, unused);
    if (target == EntryPresence::Present)
        return false;
    if (target == EntryPresence::Unknown) {
        StopFolderPairUnreachable(m_state, false,
                                  SideNotFoundText(false, xGetPath(e.TargetPath), GetLastSystemError()));
        m_stopped = true;
        return false;
    }
    if (!RuleDeletesWalkedEntry(throughLink())) {
        // Not deleted through a link, nor recorded as deleted: the folder is
        // left as it is, and the next run meets it again.
        e.Decision = DecisionNothing;
        keepReferences(m_refs, e, true);
        if (nodeExists)
            NodeEntfernen(m_state, 0, e.SourcePath, sourceNode);
        return true;
    }
    if (!VerifySideForDeletion(m_state, false, m_state.Run.CurrentTargetRoot, xGetPath(e.TargetPath))) {
        m_stopped = true;
        return false;
    }
    // A folder that holds the program's folders loses everything else; it
    // stays with the folders on the way to them, and the list keeps it, so
    // that the next run judges it as this one did.
    const PassBounds& bounds = m_state.Bounds;
    if (FolderId id; FolderIdOfFolderItself(e.SourcePath, id)
        && ProgramFolderPlaceOf(bounds, id, e.SourcePath) == ProgramFolderPlace::HoldsOne) {
        if (nodeExists)
            NodeEntfernen(m_state, 0, e.SourcePath, sourceNode);
        if (DeleteAroundProgramFolders(m_state, e.SourcePath, 0, m_walkedNode))
            m_result.SourceTouched = 1;
        e.Decision = DecisionNothing;
        keepReferences(m_refs, e, true);
        ChangedBelowOnDisk(m_state, m_refs, e.SourcePath + u'/', true);
        return true;
    }
    int side = 0;
    QString path = e.SourcePath;
    const QString error = OrdnerLöschen(path, side, false, false);
    qint32 code = AktionFolderDeleted;
    if (error.isEmpty()) {
        LogProfil(ProfileLogDeleted, e.SourcePath);
        e.Decision = DecisionDeleted;
    } else {
        LogEngineError(error);
        code = AktionFolderError;
        // What stays keeps its place in the list, so that the next run
        // deletes it again rather than taking it for new.
        e.Decision = DecisionNothing;
        keepReferences(m_refs, e, true);
        ChangedBelowOnDisk(m_state, m_refs, e.SourcePath + u'/', true);
    }
    if (nodeExists)
        NodeIconChange(m_state, 0, sourceNode, code);
    else
        NodeHinzufuegen(m_state, 0, m_walkedNode, false, e.SourcePath, e.Name, code);
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, code, 0, 1);
    return true;
}

// A folder on one side of a two-way pair and a file or a link of its name on
// the other (folderHere: the walked entry is the folder; other: the other
// side's entry itself). True when the walk is done with the entry: the
// other side's pass carries the change out, it is a conflict and both stay
// as they are, or the other side's entry could not be removed. False when
// the walked entry wins: the other side's entry went as a replaced one goes
// (to the data protection), and the walked entry is to be made there.
bool WalkLevel::kindClash(SyncEntry& e, bool folderHere, const FindData& other)
{
    const SyncPass pass = syncPass();
    const QString& folder = folderHere ? e.SourcePath : e.TargetPath;
    const KindClash clash =
        DecideKindClash(m_state.Profile, pass, m_refs, e.SourcePath, e.TargetPath, folderHere,
                        folderHere ? 0 : e.SourceDate, folderHere ? xGetModifiedDateByWFD(other, e.TargetPath) : 0,
                        [&] { return ChangedBelowOnDisk(m_state, m_refs, folder + u'/', false); });
    e.Decision = DecisionNothing;
    if (clash == KindClash::ThisSideWins) {
        int side = 1;
        QString error;
        if (folderHere) {
            // The file goes only while it is the one listed: one changed
            // since stays, and so does the folder here; the next run decides.
            int reason = BackupReasonOverwrite;
            SeenFile seen{other};
            throughHeldTarget(e, seen);
            error = DateiLöschen(e.TargetPath, side, true, reason, &seen);
            if (seen.Changed) {
                LogChangedSinceListed(m_state, e.TargetPath);
                m_refs.SetTag(e.SourcePath + u'/', 0);
                m_refs.SetTag(e.TargetPath, 0);
                m_result.TargetTouched = 1;
                m_targetLevelRead = false;
                return true;
            }
        } else {
            QString path = e.TargetPath;
            error = OrdnerLöschen(path, side, false, false);
        }
        qint32 code = folderHere ? AktionFileDeleted : AktionFolderDeleted;
        if (error.isEmpty()) {
            LogProfil(ProfileLogDeleted, e.TargetPath);
        } else {
            LogEngineError(error);
            code = folderHere ? AktionFileError : AktionFolderError;
            // Both stay: the list keeps what tells the next run which side
            // changed, this side's entry as it was and the other's as it is.
            m_refs.SetTag(folderHere ? e.SourcePath : e.SourcePath + u'/', 0);
            m_refs.SetTag(e.TargetPath, 0);
            if (!folderHere)
                ChangedBelowOnDisk(m_state, m_refs, e.TargetPath + u'/', true);
        }
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, code, 0, 1);
        NodeHinzufuegen(m_state, 1, m_otherNode, !folderHere, e.TargetPath, e.TargetName, code);
        m_result.TargetTouched = 1;
        // The level's counterparts are looked up as they are now.
        m_targetLevelRead = false;
        return !error.isEmpty();
    }
    if (clash != KindClash::OtherSideWins) {
        // Logged once, by the first pass; the list keeps what it knows of
        // both entries, so that the next run meets the same conflict.
        if (pass.First())
            LogProfil(ProfileLogStructureConflict, e.SourcePath + (folderHere ? QStringLiteral("/") : QString()));
        m_refs.SetTag(folderHere ? e.TargetPath : e.SourcePath, 0);
        ChangedBelowOnDisk(m_state, m_refs, folder + u'/', true);
    }
    return true;
}

// A backup folder that took over an old generation's data holds that
// generation, already due for removal: an entry of another kind under the
// name of a source entry (a folder where the source has a file, a file or a
// link where it has a folder) goes as the generation would have gone,
// through the data protection, and the source's entry takes its place.
// True when the name is free now.
bool WalkLevel::oldEntryGivesWay(SyncEntry& e, bool folderHere)
{
    if (!m_state.Copy.PairHoldsOldBackupData || syncPass().TwoWay())
        return false;
    FindData there;
    if (LookUpEntry(e.TargetPath, there) != EntryPresence::Present)
        return false;
    const bool folderThere =
        (there.Attributes & Win32Attr::Directory) && !(there.Attributes & Win32Attr::ReparsePoint);
    if (!OldEntryGivesWay(syncPass(), m_state.Copy.PairHoldsOldBackupData, folderHere, folderThere))
        return false;
    drainWrites();
    int side = 1;
    QString error;
    if (folderThere) {
        QString path = e.TargetPath;
        error = OrdnerLöschen(path, side, true, false);
    } else {
        int reason = BackupReasonGeneration;
        error = DateiLöschen(e.TargetPath, side, true, reason);
    }
    qint32 code = folderThere ? AktionFolderDeleted : AktionFileDeleted;
    if (error.isEmpty()) {
        LogProfil(ProfileLogDeleted, e.TargetPath);
    } else {
        LogEngineError(error);
        code = folderThere ? AktionFolderError : AktionFileError;
    }
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, code, 0, 1);
    NodeHinzufuegen(m_state, 1, m_otherNode, !folderThere, e.TargetPath, e.TargetName, code);
    m_result.TargetTouched = 1;
    // The level's counterparts are looked up as they are now.
    m_targetLevelRead = false;
    return error.isEmpty() && LookUpEntry(e.TargetPath, there) == EntryPresence::Missing;
}

void WalkLevel::folderOnBothSides(SyncEntry& e, qint32 sourceNode)
{
    const ProfileRecord& p = m_state.Profile;
    if (CurrentPermissionState().PermissionCopyMode == 1)
        CopyNTFS_ACL(e.SourcePath, e.TargetPath, true);
    if (p.CopyFolderAttr) {
        const QString error = xCopyFileAttributeW(e.SourcePath, e.TargetPath);
        if (!error.isEmpty())
            LogEngineError(error);
    }
    // The name case needs no transfer: the counterpart was found by its
    // exact name, so both are spelt alike.
    if (m_state.Run.SecondPass && IsTwoWayCopyMode(p.CopyMode)) {
        bool made = false;
        if (!m_form.m_bZielordnerLeer && mainWindowReport(m_state)) {
            const ReportGrid& grid = m_state.Report.Grid(1);
            made = grid.IsValid(m_walkedNode) && grid.Node(m_walkedNode).Aktion == AktionFolderCreated;
        }
        if (!SecondPassEntersFolder(p, syncPass(), m_form.m_bZielordnerLeer, made))
            return;
    }
    // A link on the other side that stands for the folder is never entered:
    // nothing is written or deleted through it, and the pass that walks that
    // side handles what it leads to.
    WalkResult child{0, 0, false, false};
    if (EntersCounterpartFolder(e.Target)) {
        const qint32 targetNode =
            NodeHinzufuegen(m_state, 1, m_otherNode, false, e.TargetPath, e.Name, AktionFolderNoAction);
        child = descend(e, sourceNode, targetNode, false);
        if (child.TargetTouched == 0)
            NodeEntfernen(m_state, 1, e.TargetPath, targetNode);
        moveModeFolderRemoval(e, child, sourceNode);
    }
    if (child.SourceTouched == 0)
        NodeEntfernen(m_state, 0, e.SourcePath, sourceNode);
    if (m_result.SourceTouched == 0)
        m_result.SourceTouched = child.SourceTouched;
    if (m_result.TargetTouched == 0)
        m_result.TargetTouched = child.TargetTouched;
}

void WalkLevel::folderMissing(SyncEntry& e, qint32 sourceNode)
{
    const ProfileRecord& p = m_state.Profile;
    qint32 created = 0;
    if (MakesMissingFolder(p)) {
        if (FolderMasterRuleDeletes(m_state)) {
            if (deleteWalkedFolder(e, sourceNode, true) || m_stopped)
                return;
        }
        created = xOrdnerErstellen(m_state, e.TargetPath, e.SourcePath, e.Name, m_otherNode);
        if (created != 0) {
            e.Decision = DecisionCreated;
        } else {
            m_result.TargetTouched = 1;
            // Nothing stands on the other side: the reference list must not
            // learn that the folder is there.
            e.Decision = DecisionNothing;
            return;
        }
    }
    const qint32 targetNode =
        NodeHinzufuegen(m_state, 1, m_otherNode, false, e.TargetPath, e.Name, AktionFolderCreated);
    const WalkResult child = descend(e, sourceNode, targetNode, true);
    if (!CreatedFolderStays(p, child.TargetTouched != 0)) {
        // Only a folder this walk made is taken away again.
        if (created == 1) {
            QString ignored;
            xDeleteFolder_W(e.TargetPath, ignored, false, true);
        }
        e.Decision = DecisionDeleted;
        if (m_result.TargetTouched == 1 && !p.CopyFileWithoutFolderStructure)
            NodeEntfernen(m_state, 1, e.TargetPath, targetNode);
    } else if (!p.ZipData) {
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, AktionFolderCreated, 0, 1);
        m_result.TargetTouched = 1;
    }
    // Its contents are written: the folder takes its source's mode.
    if (created == 1)
        ApplyNewFolderModes(e.TargetPath);
    moveModeFolderRemoval(e, child, sourceNode);
    if (m_result.SourceTouched == 0)
        m_result.SourceTouched = child.SourceTouched;
    if (m_result.TargetTouched == 0)
        m_result.TargetTouched = child.TargetTouched;
    if (m_result.TargetTouched == 0)
        NodeEntfernen(m_state, 1, e.TargetPath, targetNode);
    if (child.SourceTouched == 0)
        NodeEntfernen(m_state, 0, e.SourcePath, sourceNode);
}

WalkResult WalkLevel::descend(SyncEntry& e, qint32 sourceNode, qint32 targetNode, bool created)
{
    const ProfileRecord& p = m_state.Profile;
    // The levels below read ahead for themselves; the files this one holds
    // open meanwhile would only add up level by level.
    if (m_readAhead)
        m_readAhead->Release();
    const QString childPath = e.SourcePath + u'/';
    if (AncestorFolders::Contains(childPath)) {
        AncestorFolders::Forget();
        return WalkResult{0, 0, false, false};
    }
    qint32 walked = sourceNode;
    qint32 other = targetNode;
    const bool link = e.Source.Attributes & Win32Attr::ReparsePoint;
    const bool readOnly = link || throughLink();
    // What the listings saw of both folders; an entered link is followed
    // on purpose, and a folder made just now was seen by no listing.
    SeenFolders seen;
    if (!link)
        seen.Walked = FolderId{dev_t(e.Source.Device), ino_t(e.Source.Inode)};
    if (!created && (e.Target.Attributes & Win32Attr::Directory) && !(e.Target.Attributes & Win32Attr::ReparsePoint))
        seen.Other = FolderId{dev_t(e.Target.Device), ino_t(e.Target.Inode)};
    WalkResult child;
    {
        const LinkEntered entered(link);
        std::optional<EnteredLink> followed;
        if (link)
            followed.emplace(MakeLongPath(e.SourcePath));
        child = Sync_Kopiervorgang(m_form, m_sideFlag, childPath, walked, other, m_level + 1, &seen);
    }
    AncestorFolders::Forget();
    m_step = QStringLiteral("after descent");
    if (p.ZipData) {
        if (child.TargetTouched == 1 && child.HasFiles)
            ZipBackupAddFolderMask(zipListPath(m_state.Profile, m_state.Run, e.SourcePath) + QStringLiteral("/*"));
        // The archive holds an entered link as the folder it leads to, not
        // as a link beside that folder; and the files reached through it stay.
        if (link)
            ZipBackupAddExclusion(MakeLongPath(e.SourcePath));
        if (readOnly)
            ZipBackupKeepSources(MakeLongPath(e.SourcePath) + u'/');
    } else if ((created ? p.CopyFolderDate : p.CopyFolderDateAlways) && !child.LeftAlone) {
        // Renames into the folder would move its date on again. A folder
        // left alone keeps its date, and what stands in its place its own.
        if (HasWaitingReplacements())
            CommitWaitingReplacements();
        const QString error = xCopyFileDate_W(e.SourcePath, e.TargetPath);
        if (!error.isEmpty())
            LogEngineError(TL(2258, QStringLiteral("Beim Übertragen des Ordnerdatums ist ein Fehler aufgetreten: %1 (%2 -> %3)"),
                              error, e.SourcePath, e.TargetPath));
    }
    setCaption(m_folderPath);
    return child;
}

void WalkLevel::moveModeFolderRemoval(const SyncEntry& e, const WalkResult& child, qint32 sourceNode)
{
    if (!MovedFolderGoes(m_state.Profile, throughLink(), child.SourceTouched == 1,
                         child.SourceTouched == 0 && child.FolderEmpty))
        return;
    int side = 0;
    QString path = e.SourcePath;
    if (!OrdnerLöschen(path, side, false, true).isEmpty())
        return;
    LogProfil(ProfileLogDeleted, TL(2511, QStringLiteral("Quellordner '%1' gelöscht."), e.SourcePath));
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFolderDeleted, 0, 1);
    m_result.SourceTouched = 1;
    NodeIconChange(m_state, 0, sourceNode, AktionFolderDeleted);
}

// ---- files -------------------------------------------------------------------

void WalkLevel::fileEntry(SyncEntry& e)
{
    const ProfileRecord& p = m_state.Profile;
    m_step = QStringLiteral("file");
    m_result.HasFiles = true;
    m_deferred = false;
    if (e.Source.Attributes & Win32Attr::Device) {
        drainWrites();
        specialFile(e);
        return;
    }
    if (p.ZipDestFile) {
        e.TargetPath += QStringLiteral(".zip");
        e.TargetName += QStringLiteral(".zip");
    }
    e.OriginalTargetPath = e.TargetPath;
    e.OriginalTargetName = e.TargetName;
    e.Size = e.Source.Size;
    e.SourceDate = xGetModifiedDateByWFD(e.Source, e.SourcePath);
    m_state.Statistics.BytesVisited += e.Size;
    // A ZIP backup puts the file into its archive: a file of that name in
    // the target is the user's own, which nothing replaces.
    const EntryPresence target = p.ZipData ? EntryPresence::Missing : lookUpTarget(e);
    // A folder of the program where the file belongs is left alone.
    if (target == EntryPresence::Present && targetIsProgramFolder(e))
        return;

    const bool filtered = FileFiltered(m_sideFlag, e.SourcePath, e.Name, e.SourceDate, e.Size, e.Source, m_level);
    e.Decision = DecisionConflictSideTemplate;
    // Only a new file's copy may go to the writers.
    if (filtered || target != EntryPresence::Missing)
        drainWrites();
    if (filtered) {
        filteredFile(e, target);
        return;
    }
    if (target == EntryPresence::Present && syncPass().TwoWay() && (e.Target.Attributes & Win32Attr::Directory)
        && StandsForFolder(p, syncPass(), e.Target)) {
        // A folder of the file's name on the other side: one side changed
        // the entry's kind.
        if (kindClash(e, false, e.Target))
            return;
        copyFile(e, false);
    } else if (target == EntryPresence::Present && (e.Target.Attributes & Win32Attr::Directory)
               && oldEntryGivesWay(e, false)) {
        fileMissing(e, EntryPresence::Missing);
    } else if (target == EntryPresence::Present) {
        fileOnBothSides(e);
    } else {
        fileMissing(e, target);
    }
    if (m_deferred)
        return;
    // The list learns of the entries in the walk's order.
    drainWrites();
    if (!m_stopped)
        FileBookkeeping(m_state, m_refs, e);
}

// A FIFO, socket or device has no content to copy, and opening one could
// wait for ever: it is passed over with its line and counted as filtered on
// its side, and the reference list does not learn of it.
void WalkLevel::specialFile(const SyncEntry& e)
{
    LogSpecialFileSkipped(e.SourcePath);
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFileFiltered, 0, 1);
    NodeHinzufuegen(m_state, 0, m_walkedNode, true, e.SourcePath, e.Name, AktionFileFiltered);
    m_result.SourceTouched = 1;
}

void WalkLevel::filteredFile(SyncEntry& e, EntryPresence target)
{
    const ProfileRecord& p = m_state.Profile;
    const FilteredTwin twin = FilteredTwinFate(p, false, target == EntryPresence::Present);
    // Named by its full path, which is how the archive meets the file
    // whatever paths it stores: a name without its folder would leave out
    // every file of that name in every folder.
    if (p.ZipData)
        ZipBackupAddExclusion(MakeLongPath(e.SourcePath));
    qint32 code = 0;
    SeenFile seen{e.Target};
    if (twin == FilteredTwin::Deleted) {
        throughHeldTarget(e, seen);
        int side = 1;
        int reason = BackupReasonDelete;
        const QString error = DateiLöschen(e.TargetPath, side, true, reason, &seen);
        if (seen.Changed) {
            LogChangedSinceListed(m_state, e.TargetPath);
        } else if (error.isEmpty()) {
            LogProfil(ProfileLogDeleted, e.TargetPath);
            code = AktionFileDeleted;
        } else {
            LogEngineError(error);
            code = AktionFileError;
        }
        if (!seen.Changed) {
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, code, 0, 1);
            NodeHinzufuegen(m_state, 1, m_otherNode, true, e.TargetPath, e.TargetName, code);
        }
    } else if (twin == FilteredTwin::Filtered) {
        LogProfil(ProfileLogFiltered, e.TargetPath);
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, AktionFileFiltered, 0, 1);
    }
    if (code == AktionFileDeleted)
        NodeHinzufuegen(m_state, 0, m_walkedNode, true, e.SourcePath, e.Name, AktionFileFiltered);
    m_result.SourceTouched = 1;
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFileFiltered, 0, 1);
    LogProfil(ProfileLogFiltered, e.SourcePath);
    e.Decision = DecisionFiltered;
}

void WalkLevel::fileOnBothSides(SyncEntry& e)
{
    const ProfileRecord& p = m_state.Profile;
    e.TargetSize = e.Target.Size;
    e.TargetDate = xGetModifiedDateByWFD(e.Target, e.TargetPath);
    e.Difference = DateDifference(e.SourceDate, e.TargetDate);
    e.Decision = DecisionBothPresent;
    // The decision the preview plans with; a file conflict is settled by the
    // walk's own step, which may ask and leaves its tags in the list.
    const FilePair pair{
        e.SourcePath, e.TargetPath, e.Name,
        e.TargetName, e.Size,       e.TargetSize,
        e.SourceDate, e.TargetDate, bool((e.Source.Attributes | e.Target.Attributes) & Win32Attr::ReparsePoint)};
    const BothFilesAnswer answer =
        DecideFilesOnBothSides(p, syncPass(), m_refs, pair, e.ThroughLink, m_state.Copy.PairHoldsOldBackupData);
    if (answer.What == BothFilesAnswer::Conflict) {
        m_step = QStringLiteral("file conflict");
        FileConflictStep(m_form, m_refs, e, m_lastRenamedName);
        // A resolution may give the pair new names in the target folder
        // (copies under a template name, renames): from here on the level
        // looks its counterparts up as they are now.
        if (e.Decision != DecisionBothPresent && e.Decision != DecisionConflictLeft && e.Decision != DecisionNothing
            && e.Decision != DecisionConflictSourceWins && e.Decision != DecisionConflictWalkedWins)
            m_targetLevelRead = false;
    }
    const bool copy = e.Decision == DecisionBothPresent && answer.What == BothFilesAnswer::Copy;
    if (e.Decision == DecisionBothPresent && replacesFolder(e, copy))
        return;
    if (e.Decision < DecisionCreated || copy) {
        copyFile(e, true);
        return;
    }
    if (e.Decision == DecisionBothPresent) {
        if (CurrentPermissionState().PermissionCopyMode == 1)
            CopyNTFS_ACL(e.SourcePath, e.TargetPath, true);
        if (p.CopyFileAttr) {
            const QString error = xCopyFileAttributeW(e.SourcePath, e.TargetPath);
            if (!error.isEmpty())
                LogEngineError(error);
        }
        // The name case needs no transfer (see the folders).
    }
}

// A one-way copy never puts a file or a link in the place of a folder of
// the target: the clash is an error line, and the folder with all it holds
// stays (two-way runs settle a change of kind by their own rules).
bool WalkLevel::replacesFolder(const SyncEntry& e, bool ruleCopies)
{
    const quint32 kind = e.Target.Attributes & (Win32Attr::Directory | Win32Attr::ReparsePoint);
    if (kind != Win32Attr::Directory || m_state.Statistics.CopyModeClass == CopyModeClassTwoWay
        || !FileAgainstFolderFails(m_state.Profile, syncPass(), ruleCopies))
        return false;
    LogFolderNotReplaced(m_state, e.SourcePath, e.TargetPath);
    NodeHinzufuegen(m_state, 1, m_otherNode, true, e.TargetPath, e.TargetName, AktionFileError);
    m_result.TargetTouched = 1;
    return true;
}

void WalkLevel::fileMissing(SyncEntry& e, EntryPresence target)
{
    const ProfileRecord& p = m_state.Profile;
    m_step = QStringLiteral("missing file");
    if (!m_writes.Empty()
        && DecideMissingFile(p, syncPass(), m_refs, e.SourcePath, e.SourceDate) != MissingFileRule::None)
        drainWrites();
    const MissingFileRule rule = MissingFileRules(m_state, m_refs, e);
    if (rule == MissingFileRule::TemplateCopy)
        return;
    if (rule == MissingFileRule::Master || rule == MissingFileRule::Structure) {
        // Nothing is deleted through a link, nor recorded as deleted: the
        // file stays, and the next run meets it again.
        if (!RuleDeletesWalkedEntry(throughLink())) {
            keepReferences(m_refs, e, false);
            return;
        }
        // Only a counterpart known to be gone, on a side that is there and
        // readable, lets the walked file go; what the read-ahead found
        // missing is looked for once more now.
        if (target == EntryPresence::Missing && m_targetLevelRead) {
            FindData now;
            target = LookUpEntry(e.TargetPath, now);
            if (target == EntryPresence::Present) {
                // It came meanwhile: the pair stays as it is for the next
                // run to judge.
                e.Decision = DecisionNothing;
                keepReferences(m_refs, e, false);
                return;
            }
        }
        if (target != EntryPresence::Missing) {
            StopFolderPairUnreachable(m_state, false,
                                      SideNotFoundText(false, xGetPath(e.TargetPath), GetLastSystemError()));
            m_stopped = true;
            return;
        }
        if (!VerifySideForDeletion(m_state, false, m_state.Run.CurrentTargetRoot, xGetPath(e.TargetPath))) {
            m_stopped = true;
            return;
        }
        int side = 0;
        int reason = BackupReasonDelete;
        SeenFile seen{e.Source};
        const QString error = DateiLöschen(e.SourcePath, side, true, reason, &seen);
        if (seen.Changed) {
            // Changed since it was read: the next run decides.
            LogChangedSinceListed(m_state, e.SourcePath);
            e.Decision = DecisionNothing;
            keepReferences(m_refs, e, false);
            m_result.SourceTouched = 1;
        } else if (error.isEmpty()) {
            NodeHinzufuegen(m_state, 0, m_walkedNode, true, e.SourcePath, e.Name, AktionFileDeleted);
            m_result.SourceTouched = 1;
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFileDeleted, 0, 1);
            LogProfil(ProfileLogDeleted, e.SourcePath);
            e.Decision = DecisionDeleted;
            e.Size = 0;
        } else {
            LogEngineError(error);
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, AktionError, 0, 1);
            // It stays, and keeps its place in the list: the next run
            // deletes it again rather than taking it for new.
            e.Decision = DecisionNothing;
            keepReferences(m_refs, e, false);
        }
        return;
    }
    const MissingFileCopyAnswer gate =
        DecideMissingFileCopy(p, m_state.Run.CurrentSourceRoot, e.SourcePath, e.Size, e.SourceDate, e.Source.Attributes);
    switch (gate.Verdict) {
    case MissingFileCopy::Copy:
        copyFile(e, false);
        break;
    case MissingFileCopy::HardLink:
        drainWrites();
        onDemandParent(e);
        if (MakeHardLink(e.TargetPath, gate.FullBackupPath)) {
            m_result.TargetTouched = 1;
            ++m_state.Statistics.HardLinksCreated;
        } else {
            LogEngineError(TL(2721, QStringLiteral("Beim Erstellen des Hardlinks '%1' zu Datei '%2' ist ein Fehler aufgetreten: %3"),
                              e.TargetPath, gate.FullBackupPath, GetWin32ErrorText(GetLastSystemError())));
        }
        break;
    default:
        break;
    }
}

// Whether the counterpart's folder is the target folder as read ahead.
bool WalkLevel::inTargetLevel(const SyncEntry& e) const
{
    const qsizetype folderLength = e.TargetPath.size() - e.TargetName.size();
    return m_targetLevelRead && folderLength > 0 && e.TargetPath.endsWith(e.TargetName)
           && QStringView(e.TargetPath).left(folderLength) == m_targetLevelFolder;
}

// What xExistFolder_W2 tells of the counterpart of a folder: whether a
// folder (or a link to one) is there, and its own record.
bool WalkLevel::targetFolderExists(const SyncEntry& e, FindData& data)
{
    if (!inTargetLevel(e))
        return xExistFolder_W2(e.TargetPath, data);
    const FindData* found = m_targetLevel.Find(e.TargetName);
    if (!found || !(found->Attributes & Win32Attr::Directory))
        return false;
    data = *found;
    return true;
}

EntryPresence WalkLevel::lookUpTarget(SyncEntry& e)
{
    const qsizetype folderLength = e.TargetPath.size() - e.TargetName.size();
    if (m_level > kHeldFolderLevels || folderLength <= 0 || !e.TargetPath.endsWith(e.TargetName))
        return LookUpEntry(e.TargetPath, e.Target);
    const QStringView folder = QStringView(e.TargetPath).left(folderLength);
    if (inTargetLevel(e)) {
        if (const FindData* found = m_targetLevel.Find(e.TargetName)) {
            e.Target = *found;
            return EntryPresence::Present;
        }
        SetLastSystemErrorFromErrno(ENOENT);
        return EntryPresence::Missing;
    }
    if (!holdTargetFolder(folder))
        return LookUpEntry(e.TargetPath, e.Target);
    return LookUpEntryAt(m_targetFd, NativeNameBytes(e.TargetName), e.Target);
}

bool WalkLevel::holdTargetFolder(QStringView folder)
{
    if (m_targetFd >= 0 && folder == m_targetFolder)
        return true;
    if (m_targetFd >= 0) {
        // The writers reach the level's copies through it.
        drainWrites();
        ::close(m_targetFd);
    }
    m_targetFolder = folder.toString();
    m_targetIdKnown = false;
    // A folder that is not there (yet) is looked for again next time.
    m_targetFd = OpenWalkedFolder(m_targetFolder);
    return m_targetFd >= 0;
}

bool WalkLevel::targetFolderEmpty(const QString& folder)
{
    // Read through the folder reached without following a link: one that
    // became a link since it was listed is not read, and counts as full.
    if (holdTargetFolder(folder))
        return xDirEmptyAt(m_targetFd);
    return errno == ENOENT;
}

// Whether the entry of the other side is one of the program's folders that
// the pass leaves out (a link is none): the entry as the level's held target
// folder shows it, looked up there when the walk has not yet.
bool WalkLevel::targetIsProgramFolder(const SyncEntry& e)
{
    const PassBounds& bounds = m_state.Bounds;
    if (!bounds.ProgramFoldersInsideOther())
        return false;
    SyncEntry looked;
    const SyncEntry* seen = &e;
    if (e.Target.Inode == 0) {
        looked = e;
        if (lookUpTarget(looked) != EntryPresence::Present)
            return TwinIsProgramFolder(bounds, e.TargetPath, nullptr);
        seen = &looked;
    }
    return TwinIsProgramFolder(bounds, e.TargetPath, &seen->Target);
}

void WalkLevel::throughHeldTarget(const SyncEntry& e, SeenFile& seen)
{
    const qsizetype folderLength = e.TargetPath.size() - e.TargetName.size();
    if (m_level > kHeldFolderLevels || folderLength <= 0 || !e.TargetPath.endsWith(e.TargetName)
        || !holdTargetFolder(QStringView(e.TargetPath).left(folderLength)))
        return;
    seen.Folder = m_targetFd;
    seen.Name = NativeNameBytes(e.TargetName);
}

int WalkLevel::sourceFolderFd()
{
    if (!m_sourceFdTried) {
        m_sourceFdTried = true;
        m_sourceFd = OpenWalkedFolder(m_folderPath);
    }
    return m_sourceFd;
}

// The level's folders must still be those the level above listed: one that
// another process turned into a link, into something else or into another
// folder meanwhile is not entered, and nothing at or below it is touched.
// Each folder stays open for the level, so that what is checked here is
// what the level reads and writes.
bool WalkLevel::levelAsListed(const QString& targetFolder)
{
    if (m_seen->Walked.Inode != 0) {
        m_sourceFdTried = true;
        m_sourceFd = OpenWalkedFolder(m_folderPath);
        if (!sameFolder(m_sourceFd, errno, m_seen->Walked, m_folderPath, 0, &m_sourceId))
            return false;
    }
    if (m_seen->Other.Inode != 0) {
        const bool held = holdTargetFolder(targetFolder);
        if (!sameFolder(held ? m_targetFd : -1, errno, m_seen->Other, targetFolder, 1))
            return false;
    }
    // The read-ahead lists the target's levels before the walk does: a
    // folder that it found moved into the place of the one it listed there
    // is none of the target's, whatever a later listing took it for.
    if (FolderId listed; PrefetchFoundFolderChanged(targetFolder, listed) && holdTargetFolder(targetFolder)
        && !sameFolder(m_targetFd, 0, listed, targetFolder, 1))
        return false;
    return true;
}

bool WalkLevel::sameFolder(int fd, int openError, const FolderId& seen, const QString& folder, int side,
                           std::optional<FolderId>* read)
{
    QString change;
    if (fd < 0) {
        // Gone, or unreadable: the level goes on as before and fails as a
        // folder that cannot be read does.
        if (openError != ELOOP && openError != ENOTDIR)
            return true;
        change = openError == ELOOP
                     ? TL(8580, QStringLiteral("Der Ordner '%1' wird ausgelassen: an seiner Stelle steht jetzt eine "
                                               "symbolische Verknüpfung."),
                          folder)
                     : TL(8581, QStringLiteral("Der Ordner '%1' wird ausgelassen: an seiner Stelle steht jetzt etwas "
                                               "anderes als ein Ordner."),
                          folder);
    } else {
        FolderId now;
        if (!FolderIdOf(fd, now))
            return true;
        if (now == seen) {
            if (read)
                *read = now;
            return true;
        }
        change = OtherFolderThanListedLine(folder, now, seen);
    }
    drainWrites();
    LogEngineError(change);
    Report_AddInfoStatistik(m_state.Statistics, m_state.Run, side, AktionError, 0, 1);
    return false;
}

void WalkLevel::onDemandParent(const SyncEntry& e)
{
    const ProfileRecord& p = m_state.Profile;
    if (!p.DontCreateEmptyFolders || p.ZipData || m_parentCreated)
        return;
    drainWrites();
    QString error;
    int levels = 0;
    xCreatePathDorader(m_state.Run, p, xGetPath(e.TargetPath), error,
                       m_state.Run.SecondPass ? CreatePathInSourceTree : CreatePathInTargetTree, false, levels);
    m_parentCreated = true;
}

void WalkLevel::copyFile(SyncEntry& e, bool replacement)
{
    const ProfileRecord& p = m_state.Profile;
    m_step = replacement ? QStringLiteral("replace file") : QStringLiteral("new file");
    // A source reached through a link is only read: a moving run copies it
    // and keeps it, and the method that deletes the source instead of
    // copying it leaves it alone.
    const bool keepSource = throughLink();
    if (NewFileCopyKind(p, keepSource) == NewFileCopy::Nothing)
        return;
    // The old version stays in place until the copy's new file is complete;
    // only then does the data protection take it.
    std::optional<ReplacedVersion> keptOld;
    if (replacement && e.Decision != DecisionConflictCopyTemplate && e.Decision != DecisionConflictSideTemplate) {
        keptOld.emplace(e.TargetPath);
        int side = 1;
        int reason = BackupReasonOverwrite;
        const QString error = DateiLöschen(e.TargetPath, side, false, reason, nullptr, &*keptOld);
        if (!error.isEmpty()) {
            // Without its protection copy the old version stays where it is:
            // the file fails like a copy that failed, and the next run tries
            // again.
            LogEngineError(error);
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, AktionFileError, e.Size, 1);
            NodeHinzufuegen(m_state, 1, m_otherNode, true, e.TargetPath, e.TargetName, AktionFileError);
            return;
        }
    }
    onDemandParent(e);
    // A plain replacement may wait for its rename in the batch: nothing
    // below reads it under its name, and the reference list records no
    // state of it that a failed rename would make wrong.
    std::optional<BatchedReplacement> batch;
    if (replacement && e.Decision == DecisionBothPresent && !ReferencesRecordFiles(p)
        && ReplacementMayWait(m_state.Profile, keepSource))
        batch.emplace();
    // The copy reaches both files through the level's open folders.
    const qsizetype targetFolderLength = e.TargetPath.size() - e.TargetName.size();
    const bool held = m_level <= kHeldFolderLevels && targetFolderLength > 0 && e.TargetPath.endsWith(e.TargetName)
        && !e.TargetName.contains(u'/');
    if (held) {
        const QStringView targetFolder = QStringView(e.TargetPath).left(targetFolderLength);
        struct stat st {};
        if (holdTargetFolder(targetFolder) && !m_targetIdKnown && ::fstat(m_targetFd, &st) == 0) {
            m_targetIdKnown = true;
            m_targetDevice = st.st_dev;
            m_targetInode = st.st_ino;
        }
        if (!replacement && m_targetIdKnown && sourceFolderFd() >= 0 && mayGoToWriters(e, keepSource)) {
            writeNewFile(e, keepSource);
            return;
        }
    }
    drainWrites();
    CopyEntry entry = held ? heldEntry(e, !replacement) : CopyEntry(e.SourcePath, e.TargetPath);
    if (held && m_readAhead)
        entry.HandOverSource(m_readAhead->Take(m_entryIndex));
    // The copy holds both files to what was read of them: a conflict copy
    // under a name of its own may replace what it finds there.
    const bool templateCopy = e.Decision == DecisionConflictCopyTemplate || e.Decision == DecisionConflictSideTemplate;
    SeenCopyFiles seen(e.SourcePath, e.Source, e.TargetPath, replacement ? &e.Target : nullptr,
                       !(replacement && templateCopy));
    entry.SetSeen(&seen);
    entry.SetReplaced(keptOld ? &*keptOld : nullptr);
    entry.SetBatch(batch ? &*batch : nullptr);
    const qint32 errors = Datei_Kopieren(m_state, entry, e.Size, e.Name,
                                         replacement ? CopyTagWalkReplacedFile : CopyTagWalkNewFile, keepSource);
    afterCopy(e, replacement, errors, seen, batch);
}

CopyEntry WalkLevel::heldEntry(const SyncEntry& e, bool plannedNew)
{
    const bool targetHeld = m_targetFd >= 0 && m_targetIdKnown;
    const CopyEntry::HeldTarget target{targetHeld ? m_targetFd : -1, m_targetDevice, m_targetInode, m_targetFolder,
                                       plannedNew};
    return CopyEntry(sourceFolderFd(), NativeNameBytes(e.Name), target, NativeNameBytes(e.TargetName), e.SourcePath,
                     e.TargetPath);
}

void WalkLevel::afterCopy(SyncEntry& e, bool replacement, qint32 errors, const SeenCopyFiles& seen,
                          std::optional<BatchedReplacement>& batch)
{
    const ProfileRecord& p = m_state.Profile;
    const bool keepSource = throughLink();
    if (seen.TargetLeft()) {
        // Changed since it was read: the next run decides, with the
        // reference list as it was.
        e.Decision = DecisionNothing;
        keepReferences(m_refs, e, false);
        m_result.TargetTouched = 1;
        return;
    }
    // Put in place, but not as the clean copy of what was read.
    const bool counted = errors > 0 || !seen.SourceChanged();
    // A moved file counts as gone from the source only when it is gone.
    const bool sourceGone = MovesSource(p, keepSource) && errors < 1 && !xExistFile_W(e.SourcePath);
    qint32 code = AktionFileError;
    if (replacement) {
        if (errors < 1) {
            code = AktionFileOverwritten;
            if (e.Decision == DecisionBothPresent)
                e.Decision = DecisionOverwritten;
            if (sourceGone) {
                m_result.SourceTouched = 1;
                Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFileDeleted, 0, 1);
                NodeHinzufuegen(m_state, 0, m_walkedNode, true, e.SourcePath, e.Name, AktionFileDeleted);
            }
        }
        if (counted)
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 1, code, e.Size, errors);
        // A replacement that failed, a conflict's winner's included, leaves
        // the pair as the list knew it: the next run meets it again.
        if (errors > 0
            && (e.Decision == DecisionBothPresent || e.Decision == DecisionConflictSourceWins
                || e.Decision == DecisionConflictWalkedWins)) {
            KeepFailedReplacement(m_refs, e);
            e.Decision = DecisionBothPresent;
        }
        const qint32 node = NodeHinzufuegen(m_state, 1, m_otherNode, true, e.TargetPath, e.TargetName, code);
        m_result.TargetTouched = 1;
        // Counted as overwritten, it may yet fail at the batch commit.
        if (batch && batch->Taken() && errors < 1) {
            const int side = m_state.Run.SecondPass && m_state.Statistics.CopyModeClass == CopyModeClassTwoWay
                ? 0 : 1;
            // One not counted as overwritten counts as nothing but its error.
            batch->OnFailed([side, node, size = e.Size, counted](long failed, const char*) {
                if (failed == kTargetChangedSinceListed || failed == kRequestAborted) {
                    if (counted)
                        UncountReplacement(side, size);
                    return;
                }
                CountFailedReplacement(side, node, size, counted);
            });
        }
        if (e.Decision == DecisionConflictSideTemplate && m_state.Run.SecondPass)
            SecondPassRename(m_state, m_refs, e);
        return;
    }
    const bool deletingMethod = NewFileCopyKind(p, keepSource) == NewFileCopy::SourceDeleted;
    if (errors < 1 && deletingMethod) {
        code = AktionFileDeleted;
        e.Decision = DecisionDeleted;
        m_result.SourceTouched = 1;
    } else if (errors < 1) {
        code = AktionFileCreated;
        e.Decision = DecisionCreated;
        if (sourceGone) {
            m_result.SourceTouched = 1;
            Report_AddInfoStatistik(m_state.Statistics, m_state.Run, 0, AktionFileDeleted, 0, 1);
            NodeHinzufuegen(m_state, 0, m_walkedNode, true, e.SourcePath, e.Name, AktionFileDeleted);
        }
    }
    if (!p.ZipData && counted)
        Report_AddInfoStatistik(m_state.Statistics, m_state.Run, deletingMethod ? 0 : 1, code, e.Size, errors);
    if (deletingMethod) {
        NodeHinzufuegen(m_state, 0, m_walkedNode, true, e.SourcePath, e.Name, code);
    } else {
        NodeHinzufuegen(m_state, 1, m_otherNode, true, e.TargetPath, e.TargetName, code);
        m_result.TargetTouched = 1;
    }
}

// The first try of a new file's copy, made by a writer thread, and the rest
// of that copy on the walk's thread once every earlier entry is committed.
// The job takes the entry's record: the level's folders, what the walk saw
// and the read-ahead's descriptor. The level changes none of its folders
// while it has jobs pending (holdTargetFolder commits them first), and
// keeps them open until it has committed them.
class WalkLevel::NewFileWrite : public WriterJob {
public:
    NewFileWrite(WalkLevel& level, const SyncEntry& e, bool keepSource, int readAheadFd)
        : m_level(level), m_entry(e), m_keepSource(keepSource),
          m_noBuffering(level.m_state.Profile.CopyMethod == CopyMethodSystemProgress
                        && level.m_state.Profile.CopyMethodNoBuffer),
          m_copy(level.heldEntry(e, true)), m_seen(e.SourcePath, e.Source, e.TargetPath, nullptr)
    {
        m_copy.HandOverSource(readAheadFd);
        m_copy.SetSeen(&m_seen);
    }

    void Write() override
    {
        try {
            bool sourceIsLink = false;
            m_result = CopyFileOnWriter(m_copy, m_noBuffering, sourceIsLink);
            // A link is copied as a link, by the walk's own try.
            m_tried = !sourceIsLink;
            m_sourceChanged = m_seen.SourceChanged();
        } catch (const std::exception&) {
            m_tried = false;
        }
    }

    void Commit() override
    {
        // A try that failed (or was broken off) by the time the run is
        // stopped put nothing in place: the entry is left as if the walk had
        // not reached it, as the stop would have found it on the walk's own
        // thread.
        if (m_level.m_state.State > RunStatePaused && (!m_tried || m_result != 0))
            return;
        m_level.commitNewFile(m_entry, m_keepSource, m_tried ? &m_result : nullptr, m_sourceChanged);
    }

private:
    WalkLevel& m_level;
    SyncEntry m_entry;
    bool m_keepSource;
    bool m_noBuffering;
    CopyEntry m_copy;
    SeenCopyFiles m_seen;
    long m_result = 0;
    bool m_tried = false;
    bool m_sourceChanged = false;
};

bool WalkLevel::mayGoToWriters(const SyncEntry& e, bool keepSource) const
{
    return m_state.Statistics.CopyModeClass != CopyModeClassTwoWay && !m_state.Run.SecondPass
        && !(e.Source.Attributes & (Win32Attr::ReparsePoint | Win32Attr::Directory | Win32Attr::Device))
        && NewFileCopyKind(m_state.Profile, keepSource) == NewFileCopy::Copied
        && NewFileMayGoToWriters(m_state.Profile, e.Size);
}

void WalkLevel::writeNewFile(const SyncEntry& e, bool keepSource)
{
    // The writer notes the file for the pair's end by its folder and name
    // once it has its name (StagedTarget::Commit), as a copy on this thread
    // does, so the pair's end flushes what the run wrote and syncs the file
    // system only for more files than are worth flushing each.
    const int readAheadFd = m_readAhead ? m_readAhead->Take(m_entryIndex) : -1;
    ShowCopyAction(e.SourcePath, e.TargetPath, e.Name, false);
    m_writes.Add(std::make_unique<NewFileWrite>(*this, e, keepSource, readAheadFd), e.Size);
    m_deferred = true;
}

void WalkLevel::commitNewFile(SyncEntry& e, bool keepSource, const long* firstTry, bool sourceChanged)
{
    m_step = QStringLiteral("new file");
    CopyEntry entry = m_targetFd >= 0 && m_targetIdKnown ? heldEntry(e, true) : CopyEntry(e.SourcePath, e.TargetPath);
    SeenCopyFiles seen(e.SourcePath, e.Source, e.TargetPath, nullptr);
    if (firstTry && *firstTry == 0 && sourceChanged)
        seen.NoteSourceChanged();
    entry.SetSeen(&seen);
    const qint32 errors = Datei_Kopieren(m_state, entry, e.Size, e.Name, CopyTagWalkNewFile, keepSource, firstTry);
    std::optional<BatchedReplacement> noBatch;
    afterCopy(e, false, errors, seen, noBatch);
    if (!m_stopped)
        FileBookkeeping(m_state, m_refs, e);
}

WalkResult Sync_Kopiervorgang(frmKV& form, bool& sideFlag, const QString& folderPath, qint32& walkedNode,
                              qint32& otherNode, qint32 level, const SeenFolders* seen)
{
    WalkResult result;
    {
        WalkLevel walk(form, form.Walk, sideFlag, folderPath, walkedNode, otherNode, level, seen);
        result = walk.Run();
    }
    // A pass ends with everything it copied in place: the way back of a
    // two-way pair and whatever follows the walk read the targets by name.
    if (level == 1 && HasWaitingReplacements())
        CommitWaitingReplacements();
    return result;
}
