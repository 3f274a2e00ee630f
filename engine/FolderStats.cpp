#include "engine/FolderStats.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/WalkState.h"
#include "core/RunState.h"
#include "filesystem/FileNames.h"
#include "filesystem/FindData.h"
#include "filesystem/PathParts.h"
#include "filesystem/SystemError.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"
#include "engine/TreePrefetch.h"
#include "engine/ArchiveMarkReading.h"
#include "engine/CopyTarget.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct FolderIdHash {
    size_t operator()(const FolderId& id) const noexcept
    {
        return std::hash<quint64>()((quint64(id.Device) * 0x9E3779B97F4A7C15ull) ^ quint64(id.Inode));
    }
};

// A folder whose plain files the count took at the mean size.
struct EstimatedFolder {
    qint32 Files = 0;   // the plain files at one visit
    qint32 Visits = 0;  // how often the count went through it
    qint64 Bytes = -1;  // what one visit added; -1 while the count runs
};

struct CountEstimates {
    std::mutex Lock;
    std::unordered_map<FolderId, EstimatedFolder, FolderIdHash> Folders;
    std::atomic<bool> Pending {false};
};

CountEstimates& estimates()
{
    static CountEstimates e;
    return e;
}

// A file of its own, neither a folder, nor a link, nor a device.
bool plainFile(quint32 attributes)
{
    return !(attributes & (Win32Attr::Directory | Win32Attr::ReparsePoint | Win32Attr::Device));
}

// One count: what it has counted, the ancestors of the level in hand, and
// the sizes it has seen, for the mean of the files it has not looked at.
struct Counting {
    const WalkState& State; // of the run that counts
    FolderCounts& Result;
    std::vector<FolderId> Ancestors;
    qint64 SizedFiles = 0;
    qint64 SizedBytes = 0;
    qint64 EstimatedFiles = 0;

    void sized(qint64 bytes)
    {
        ++SizedFiles;
        SizedBytes += bytes;
    }
};

// Once a second: the progress in the caption of a minimised host, and the
// window's pending events.
void keepAlive(const WalkState& state, const FolderCounts& counted)
{
    ProgramGlobals& g = Globals();
    const double now = NowDateValue();
    if (now <= g.NextRefreshTime)
        return;
    RunHost* host = RunHostForm();
    if (host && host->MainWindowMinimized()) {
        const CopyEngineState& s = state.Copy;
        QStringList parts;
        if (s.ProfileCount > 1)
            parts << QStringLiteral("%1/%2").arg(s.ProfileNo).arg(s.ProfileCount);
        if (s.PairCount > 0)
            parts << QStringLiteral("%1/%2").arg(s.PairIndex + 1).arg(s.PairCount);
        QString caption = parts.join(QStringLiteral("  "));
        if (!caption.isEmpty())
            caption += QStringLiteral("  ");
        host->SetProgressCaption(caption + QString::number(counted.Files) + QStringLiteral("..."));
    }
    ProcessPendingEvents();
    g.NextRefreshTime = now + g.RefreshInterval;
}

void countLevel(bool sourceSide, const QString& folder, int level, Counting& counting);

// A folder of the level: counted, and entered unless the rules say no.
void countFolder(bool sourceSide, const QString& folder, const QString& name, quint32 attributes, int level,
                 Counting& counting)
{
    ++counting.Result.Folders;
    const bool link = attributes & Win32Attr::ReparsePoint;
    if ((link && counting.State.Profile.FilterNTFSjunctionPoints) || counting.State.Copy.PairExcludeSubfolders)
        return;
    const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + name;
    const auto& excluded = CopyHooks().FolderExcluded;
    if (excluded && excluded(sourceSide, name, path, attributes, level))
        return;
    // The walk goes no deeper either.
    if (level >= kMaxFolderDepth || !StackRoomLeft())
        return;
    // Below the pair's root only a link the count goes into on purpose is
    // followed; a folder that became a link meanwhile is not read.
    std::optional<EnteredLink> entered;
    if (link)
        entered.emplace(path);
    countLevel(sourceSide, path, level + 1, counting);
}

// The level as the pair's read-ahead read it. False when it holds none.
bool countPrefetched(bool sourceSide, const QString& folder, int level, Counting& counting)
{
    const std::shared_ptr<const PrefetchedFolder> read = PeekPrefetchedFolder(folder);
    if (!read || read->LeftOutFolder)
        return false;
    FolderCounts& result = counting.Result;
    std::vector<FolderId>& ancestors = counting.Ancestors;
    if (std::find(ancestors.begin(), ancestors.end(), read->Id) != ancestors.end())
        return true;
    ancestors.push_back(read->Id);
    result.Files += read->LeftOutFiles;
    result.Bytes += read->LeftOutBytes;
    for (PrefetchedFolder::Cursor entry(*read); entry.Next();) {
        keepAlive(counting.State, result);
        if (counting.State.State > RunStatePaused)
            break;
        const quint32 attributes = entry.Attributes();
        if (!(attributes & Win32Attr::Directory)) {
            ++result.Files;
            result.Bytes += entry.Size();
            if (plainFile(attributes))
                counting.sized(entry.Size());
            continue;
        }
        countFolder(sourceSide, folder, entry.Name(), attributes, level, counting);
    }
    ancestors.pop_back();
    return true;
}

// Notes a folder whose plain files the count took without their sizes.
void estimated(const FolderId& id, qint32 files)
{
    CountEstimates& e = estimates();
    const std::lock_guard<std::mutex> lock(e.Lock);
    EstimatedFolder& f = e.Folders[id];
    f.Files = files;
    ++f.Visits;
    e.Pending = true;
}

void countLevel(bool sourceSide, const QString& folder, int level, Counting& counting)
{
    if (counting.State.State > RunStatePaused)
        return;
    if (RunHost* host = RunHostForm())
        host->SetVorgangInfo(10, folder + QStringLiteral("/*"));
    if (countPrefetched(sourceSide, folder, level, counting))
        return;
    FolderCounts& result = counting.Result;
    std::vector<FolderId>& ancestors = counting.Ancestors;
    const int fd = OpenWalkedFolder(folder);
    if (fd < 0)
        return;
    std::vector<FolderEntry> entries;
    FolderId id;
    // A folder already being counted further up (reached again through a
    // link or a bind mount) is not entered a second time.
    const bool listed = FolderIdOf(fd, id) && std::find(ancestors.begin(), ancestors.end(), id) == ancestors.end()
        && ListFolder(fd, entries);
    if (!listed) {
        ::close(fd);
        return;
    }
    ancestors.push_back(id);

    // Once enough sizes are known, the plain files of a folder are counted
    // from the listing alone; the temporary files of copies, which the walk
    // leaves out, still with their sizes.
    const bool estimate = counting.SizedFiles >= kSizedFilesBeforeEstimate;
    qint32 estimatedFiles = 0;
    for (const FolderEntry& entry : entries) {
        keepAlive(counting.State, result);
        if (counting.State.State > RunStatePaused)
            break;
        if (entry.Type == DT_REG) {
            if (estimate && !IsCopyTemporaryName(NativeNameText(entry.Name))) {
                ++result.Files;
                ++estimatedFiles;
                continue;
            }
            // A plain file needs no more than its size.
            struct statx sx {};
            if (::statx(fd, entry.Name.constData(), AT_SYMLINK_NOFOLLOW, STATX_SIZE, &sx) != 0)
                continue;
            ++result.Files;
            result.Bytes += qint64(sx.stx_size);
            counting.sized(qint64(sx.stx_size));
            continue;
        }
        FindData data;
        if (!FindEntryAt(fd, entry.Name.constData(), data, ListingsReadArchiveMark()))
            continue;
        if (!(data.Attributes & Win32Attr::Directory)) {
            ++result.Files;
            result.Bytes += data.Size;
            continue;
        }
        countFolder(sourceSide, folder, NativeNameText(entry.Name), data.Attributes, level, counting);
    }
    if (estimatedFiles > 0) {
        counting.EstimatedFiles += estimatedFiles;
        estimated(id, estimatedFiles);
    }
    ancestors.pop_back();
    ::close(fd);
}

// The count is through: the files it did not look at take the mean size.
void settleEstimates(Counting& counting)
{
    if (counting.EstimatedFiles == 0)
        return;
    const qint64 mean = counting.SizedFiles > 0 ? counting.SizedBytes / counting.SizedFiles : 0;
    counting.Result.Bytes += counting.EstimatedFiles * mean;
    CountEstimates& e = estimates();
    const std::lock_guard<std::mutex> lock(e.Lock);
    for (auto& [id, folder] : e.Folders)
        if (folder.Bytes < 0)
            folder.Bytes = qint64(folder.Files) * mean;
}

} // namespace

void GetOrdnerStats_R(const WalkState& state, bool sourceSide, const QString& folder, int level, FolderCounts& result)
{
    Counting counting{state, result, {}};
    try {
        countLevel(sourceSide, folder, level, counting);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetOrdnerStats_R"), QStringLiteral("z_Filesystem"), 0,
                         AppErrorFromException(e, QStringLiteral("GetOrdnerStats_R")), {folder, level});
    }
    settleEstimates(counting);
}

FolderCounts GetOrdnerStats(const WalkState& state, bool sourceSide, const QString& folder)
{
    FolderCounts result;
    GetOrdnerStats_R(state, sourceSide, WithoutTrailingSlash(folder), 1, result);
    return result;
}

bool CountEstimatesPending() { return estimates().Pending.load(std::memory_order_relaxed); }

void CountedFolderListed(RunStatistics& s, const FolderId& id, const std::vector<FindData>& entries)
{
    if (!CountEstimatesPending())
        return;
    CountEstimates& e = estimates();
    qint64 estimate = 0;
    {
        const std::lock_guard<std::mutex> lock(e.Lock);
        const auto it = e.Folders.find(id);
        if (it == e.Folders.end() || it->second.Bytes < 0)
            return;
        estimate = it->second.Bytes;
        if (--it->second.Visits == 0)
            e.Folders.erase(it);
        e.Pending = !e.Folders.empty();
    }
    qint64 bytes = 0;
    for (const FindData& entry : entries)
        if (plainFile(entry.Attributes))
            bytes += entry.Size;
    s.FolderPairBytesTotal = qMax<qint64>(1, s.FolderPairBytesTotal + bytes - estimate);
    InitReportXFilesizeFormat(s);
}

void ForgetCountEstimates()
{
    CountEstimates& e = estimates();
    const std::lock_guard<std::mutex> lock(e.Lock);
    e.Folders.clear();
    e.Pending = false;
}

void InitReportXFilesizeFormat(RunStatistics& s)
{
    const bool mb = s.FolderPairBytesTotal >= 1048576;
    s.PairSizeDivisor = mb ? 1048576 : 1024;
    s.PairTotalText = QLocale().toString(double(s.FolderPairBytesTotal) / double(s.PairSizeDivisor), 'f', 2) +
                      (mb ? QStringLiteral(" MB") : QStringLiteral(" KB"));
}
