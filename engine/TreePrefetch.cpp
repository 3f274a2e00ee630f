#include "engine/TreePrefetch.h"
#include "engine/CopyTarget.h"
#include "engine/ArchiveMarkReading.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {
// Helpers per side at most: several reads in flight keep a cold disk busy.
// A side starts with one; another is started when more folders wait than
// its helpers have hands free, so a tree of one folder starts no more.
constexpr int kHelpersPerSide = 4;

std::string keyOf(const QString& folderPath)
{
    QByteArray native = NativeNameBytes(folderPath);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return std::string(native.constData(), size_t(native.size()));
}

std::string childOf(const std::string& folder, QByteArrayView name)
{
    std::string child = folder;
    if (child.empty() || child.back() != '/')
        child += '/';
    child.append(name.data(), size_t(name.size()));
    return child;
}
} // namespace

// ---- one folder ----------------------------------------------------------------

namespace {

// The flags byte of a packed entry.
constexpr quint8 kHasCreationTime = 1;
constexpr quint8 kCreationIsWrite = 2; // the birth time equals the last-write time
constexpr quint8 kAccessIsWrite = 4;   // the last-access time equals the last-write time

void putNumber(std::string& out, quint64 value)
{
    while (value >= 0x80) {
        out += char(quint8(value) | 0x80);
        value >>= 7;
    }
    out += char(quint8(value));
}

// A signed number, small ones of either sign in a few bytes.
void putSigned(std::string& out, qint64 value) { putNumber(out, (quint64(value) << 1) ^ quint64(value >> 63)); }

void putNanoseconds(std::string& out, qint32 value)
{
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

quint64 getNumber(const char*& at)
{
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = quint8(*at++);
        value |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return value;
    }
}

qint64 getSigned(const char*& at)
{
    const quint64 value = getNumber(at);
    return qint64(value >> 1) ^ -qint64(value & 1);
}

// The distance between two times and a time plus a distance, wrapping
// round as the stored numbers do, so that any two seconds come back exact.
qint64 distance(qint64 a, qint64 b) { return qint64(quint64(a) - quint64(b)); }
qint64 plus(qint64 a, qint64 d) { return qint64(quint64(a) + quint64(d)); }

qint32 getNanoseconds(const char*& at)
{
    qint32 value;
    std::memcpy(&value, at, 4);
    at += 4;
    return value;
}

// The smallest entry: attributes, size, flags and the name's length one
// byte each, the last-write second one and its nanoseconds four.
constexpr size_t kLeastEntryBytes = 9;

} // namespace

size_t PrefetchedFolder::LeastBytes(size_t entries, size_t nameBytes)
{
    return sizeof(PrefetchedFolder) + entries * kLeastEntryBytes + nameBytes;
}

void PrefetchedFolder::Add(const FindData& data, const QByteArray& name)
{
    putNumber(m_data, data.Attributes);
    putSigned(m_data, data.Size);
    const FileTime& write = data.LastWriteTime;
    const quint8 flags = (data.HasCreationTime ? kHasCreationTime : 0)
                         | (data.CreationTime == write ? kCreationIsWrite : 0)
                         | (data.LastAccessTime == write ? kAccessIsWrite : 0);
    m_data += char(flags);
    putSigned(m_data, distance(write.Seconds, m_lastWrite));
    putNanoseconds(m_data, write.Nanoseconds);
    m_lastWrite = write.Seconds;
    for (const auto& [time, same] : {std::pair{&data.CreationTime, kCreationIsWrite}, std::pair{&data.LastAccessTime, kAccessIsWrite}}) {
        if (flags & same)
            continue;
        putSigned(m_data, distance(time->Seconds, write.Seconds));
        putNanoseconds(m_data, time->Nanoseconds);
    }
    putNumber(m_data, quint64(name.size()));
    m_data.append(name.constData(), size_t(name.size()));
    // The entry's identity: the walk checks a folder's before it goes in,
    // a copy its source's before it reads it.
    putNumber(m_data, data.Device);
    putNumber(m_data, data.Inode);
    ++m_count;
}

void PrefetchedFolder::Finish() { m_data.shrink_to_fit(); }

size_t PrefetchedFolder::Bytes() const { return sizeof(*this) + m_data.capacity(); }

bool PrefetchedFolder::Cursor::Next()
{
    if (m_at >= m_end)
        return false;
    FindData& e = m_entry;
    e.Attributes = quint32(getNumber(m_at));
    e.Size = getSigned(m_at);
    const quint8 flags = quint8(*m_at++);
    e.HasCreationTime = flags & kHasCreationTime;
    FileTime& write = e.LastWriteTime;
    write.Seconds = plus(write.Seconds, getSigned(m_at));
    write.Nanoseconds = getNanoseconds(m_at);
    for (const auto& [time, same] : {std::pair{&e.CreationTime, kCreationIsWrite}, std::pair{&e.LastAccessTime, kAccessIsWrite}}) {
        if (flags & same) {
            *time = write;
            continue;
        }
        time->Seconds = plus(write.Seconds, getSigned(m_at));
        time->Nanoseconds = getNanoseconds(m_at);
    }
    m_nameLength = qsizetype(getNumber(m_at));
    m_name = m_at;
    m_at += m_nameLength;
    e.Device = getNumber(m_at);
    e.Inode = getNumber(m_at);
    return true;
}

QString PrefetchedFolder::Cursor::Name() const { return NativeNameText(m_name, m_nameLength); }

FindData PrefetchedFolder::Cursor::Entry() const
{
    FindData data = m_entry;
    data.Name = Name();
    return data;
}

namespace {

// Reads the folder as FolderListing::Open does. Null when it cannot be read
// to its end, or (tooLarge) when it alone would take more than `bound`
// bytes; the one asking reads it then; or (changed) when the folder opened
// is not the one the listing of the folder above saw (`listed`, where
// known). `children` gets the sub-folders to read next, `childIds` what
// the listing saw of each (nothing where it did not look).
std::unique_ptr<PrefetchedFolder> readFolder(const std::string& path, bool followLink, bool subfolders,
                                             bool archiveMark, size_t bound, const std::atomic<bool>& stopping,
                                             const FolderId& listed, std::vector<std::string>& children,
                                             std::vector<FolderId>& childIds, bool& tooLarge, bool& changed)
{
    // Below the root from the pair's held root, no link followed.
    const QByteArray native(path.data(), qsizetype(path.size()));
    const int fd = OpenFolder(native, followLink ? 0 : O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    auto folder = std::make_unique<PrefetchedFolder>();
    std::vector<FolderEntry> names;
    if (!FolderIdOf(fd, folder->Id) || (listed.Inode != 0 && !(folder->Id == listed)) || !ListOpenedFolder(fd, names)) {
        changed = listed.Inode != 0 && folder->Id.Inode != 0 && !(folder->Id == listed);
        ::close(fd);
        return nullptr;
    }
    size_t nameBytes = 0;
    for (const FolderEntry& e : names)
        nameBytes += size_t(e.Name.size());
    tooLarge = PrefetchedFolder::LeastBytes(names.size(), nameBytes) > bound;
    if (tooLarge) {
        // The one asking reads this folder; what lies below is still read
        // ahead, the sub-folders known from the listing alone.
        for (const FolderEntry& e : names)
            if (subfolders && e.Type == DT_DIR) {
                children.push_back(childOf(path, e.Name));
                childIds.push_back({});
            }
        ::close(fd);
        return nullptr;
    }
    for (const FolderEntry& e : names) {
        if (stopping) {
            ::close(fd);
            return nullptr;
        }
        if (e.Type != DT_DIR && IsCopyTemporaryName(NativeNameText(e.Name))) {
            struct statx sx {};
            if (::statx(fd, e.Name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &sx) != 0)
                continue;
            if (!S_ISREG(sx.stx_mode)) {
                folder->LeftOutFolder = true;
            } else {
                ++folder->LeftOutFiles;
                folder->LeftOutBytes += qint64(sx.stx_size);
            }
            continue;
        }
        FindData data;
        if (!FindEntryAt(fd, e.Name.constData(), data, archiveMark))
            continue; // removed since the listing was read
        folder->Add(data, e.Name);
        if (subfolders && (data.Attributes & Win32Attr::Directory) && !(data.Attributes & Win32Attr::ReparsePoint)) {
            children.push_back(childOf(path, e.Name));
            childIds.push_back(FolderId{dev_t(data.Device), ino_t(data.Inode)});
        }
    }
    ::close(fd);
    folder->Finish();
    return folder;
}

} // namespace

// ---- the helpers -------------------------------------------------------------------

struct TreePrefetch::Shared {
    struct Side {
        std::string Root;
        // Folders still to read, by their place in the walk's depth-first
        // order: the first the walk will come to is read first, whichever
        // helper finished last. One read already because the walk waited
        // for it is passed over.
        std::map<std::vector<quint32>, std::string> Folders;
        // Those the walk waits for while the bound is reached.
        std::vector<std::string> Wanted;
        int Busy = 0;
        int Helpers = 0;      // running for this side
        size_t KeptBytes = 0; // what is kept of this side
    };
    // A folder to be read or being read: asking for one of them waits.
    struct Job {
        size_t Side = 0;
        bool Reading = false;
        bool Wanted = false;
        // The place in the walk's order: the index of each folder on the
        // way among the sub-folders its parent lists.
        std::vector<quint32> Order;
        // What the listing of the folder above saw of it, where known.
        FolderId Listed;
    };

    explicit Shared(size_t bound, bool subfolders)
        : Bound(bound), Subfolders(subfolders), ArchiveMark(ListingsReadArchiveMark())
    {
    }

    const size_t Bound;
    const bool Subfolders;
    const bool ArchiveMark; // as the walk's own listings read it
    std::mutex Lock;
    std::condition_variable Work;     // the helpers wait for folders
    std::condition_variable Finished; // the walk waits for a folder
    std::vector<Side> Sides;
    std::unordered_map<std::string, Job> Pending;
    struct KeptFolder {
        std::shared_ptr<const PrefetchedFolder> Folder;
        size_t Side = 0;
        bool Taken = false; // taken while taking kept it
    };
    std::unordered_map<std::string, KeptFolder> Kept;
    // The folders found to be others than the listing of the folder above
    // saw, by what that listing saw.
    std::unordered_map<std::string, FolderId> Changed;
    size_t KeptBytes = 0;
    bool KeepTaken = false; // taking leaves the folder kept
    const Side* OnlySide = nullptr; // PrefetchOnlySide
    // Nothing more is read (no helper could be started).
    bool Full = false;
    // Keeping what was taken was given up: it would have passed the bound,
    // and the memory would never have come free again.
    bool GaveUpKeeping = false;
    // The second pass: the folders the first pass forgot are read again,
    // found below those still kept.
    bool ReadingAgain = false;
    std::atomic<bool> Stopping {false};
    std::vector<std::thread> Helpers;

    // At the bound the helpers wait until the walk has taken enough, and
    // read only what it waits for meanwhile. The walk needs the folders of
    // all sides at the same point, so while another side has folders to
    // read, each side has its share of the bound: a side far ahead never
    // holds the memory that the folder the walk waits for on the other side
    // would need.
    bool atBound() const { return KeptBytes >= Bound; }
    bool atBound(const Side& side) const
    {
        if (atBound())
            return true;
        if (OnlySide || side.KeptBytes < Bound / Sides.size())
            return false;
        for (const Side& other : Sides)
            if (&other != &side && (!other.Folders.empty() || !other.Wanted.empty() || other.Busy > 0))
                return true;
        return false;
    }
    void release(std::unordered_map<std::string, KeptFolder>::iterator it)
    {
        const size_t bytes = it->second.Folder->Bytes() + it->first.size();
        KeptBytes -= bytes;
        Sides[it->second.Side].KeptBytes -= bytes;
        Kept.erase(it);
    }

    // Under the lock: ends the keeping, lets go of what was taken while it
    // was on, and reads on as if it had never been on.
    void giveUpKeeping()
    {
        KeepTaken = false;
        GaveUpKeeping = true;
        for (auto it = Kept.begin(); it != Kept.end();)
            if (it->second.Taken)
                release(it++);
            else
                ++it;
    }

    // Under the lock: forgets every folder not being read.
    void endReading()
    {
        for (Side& s : Sides) {
            s.Folders.clear();
            s.Wanted.clear();
        }
        for (auto it = Pending.begin(); it != Pending.end();)
            it = it->second.Reading ? std::next(it) : Pending.erase(it);
    }

    // Under the lock: the folder at the back of `queue` when it still waits
    // to be read.
    bool takeFrom(std::vector<std::string>& queue, std::string& folder)
    {
        while (!queue.empty()) {
            folder = std::move(queue.back());
            queue.pop_back();
            const auto it = Pending.find(folder);
            if (it != Pending.end() && !it->second.Reading) {
                it->second.Reading = true;
                return true;
            }
        }
        return false;
    }
    bool takeFrom(std::map<std::vector<quint32>, std::string>& queue, std::string& folder)
    {
        while (!queue.empty()) {
            folder = std::move(queue.begin()->second);
            queue.erase(queue.begin());
            const auto it = Pending.find(folder);
            if (it != Pending.end() && !it->second.Reading) {
                it->second.Reading = true;
                return true;
            }
        }
        return false;
    }

    // The helper that gets false ends; it counts as running until then, so
    // that whoever gives the side more to read under the lock starts another.
    bool next(Side& side, std::string& folder, FolderId& listed)
    {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;) {
            if (Stopping || Full)
                break;
            const bool free = !atBound(side) && (!OnlySide || OnlySide == &side);
            if (takeFrom(side.Wanted, folder) || (free && takeFrom(side.Folders, folder))) {
                ++side.Busy;
                const auto job = Pending.find(folder);
                listed = job != Pending.end() ? job->second.Listed : FolderId{};
                return true;
            }
            if (side.Folders.empty() && side.Busy == 0)
                break; // nothing of this side is left to read
            Work.wait(hold);
        }
        --side.Helpers;
        return false;
    }

    // Under the lock: the folder is to be read, at that place in the walk's
    // order, unless it is waiting or being read already.
    void queue(size_t sideIndex, const std::string& folder, const std::vector<quint32>& order)
    {
        if (Pending.count(folder) || !Sides[sideIndex].Folders.emplace(order, folder).second)
            return;
        Pending.emplace(folder, Job{sideIndex, false, false, order, {}});
    }

    // Under the lock, in the second pass: queues the folders below a kept
    // one that are no longer kept, looking below those that are. A folder
    // read again has its sub-folders looked at when it is done.
    void queueForgottenBelow(size_t sideIndex, const std::string& folder, const PrefetchedFolder& kept,
                             const std::vector<quint32>& order)
    {
        if (!Subfolders)
            return;
        struct Level {
            std::string Folder;
            const PrefetchedFolder* Kept;
            std::vector<quint32> Order;
        };
        std::vector<Level> levels {{folder, &kept, order}};
        while (!levels.empty()) {
            const Level level = std::move(levels.back());
            levels.pop_back();
            std::vector<quint32> childOrder = level.Order;
            childOrder.push_back(0);
            for (PrefetchedFolder::Cursor cursor(*level.Kept); cursor.Next();) {
                if (!(cursor.Attributes() & Win32Attr::Directory) || (cursor.Attributes() & Win32Attr::ReparsePoint))
                    continue;
                const std::string child = childOf(level.Folder, cursor.NameBytes());
                if (const auto it = Kept.find(child); it != Kept.end())
                    levels.push_back({child, it->second.Folder.get(), childOrder});
                else
                    queue(sideIndex, child, childOrder);
                ++childOrder.back();
            }
        }
    }

    // Under the lock: starts the helpers a side with folders to read lacks;
    // false when it has none and none can be started.
    bool startHelpers(Side& side)
    {
        while (side.Helpers < kHelpersPerSide && side.Folders.size() > size_t(side.Helpers - side.Busy)
               && (side.Helpers == 0 || !atBound(side)) && addHelper(side)) {
        }
        return side.Helpers > 0 || side.Folders.empty();
    }

    // Under the lock: the second pass begins. What the first pass kept
    // serves it; what it forgot is read again.
    void readForgottenAgain()
    {
        if (Stopping || Full)
            return;
        ReadingAgain = true;
        for (size_t i = 0; i < Sides.size(); ++i) {
            const auto root = Kept.find(Sides[i].Root);
            if (root != Kept.end())
                queueForgottenBelow(i, Sides[i].Root, *root->second.Folder, {});
            else
                queue(i, Sides[i].Root, {});
        }
        for (Side& side : Sides) {
            if (!startHelpers(side)) {
                // A side without helpers would be waited for in vain: the
                // walk reads what is not kept itself.
                Full = true;
                endReading();
                return;
            }
        }
    }

    void done(Side& side, const std::string& folder, std::unique_ptr<PrefetchedFolder> read, bool tooLarge,
              bool changed, std::vector<std::string>& children, const std::vector<FolderId>& childIds)
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            --side.Busy;
            std::vector<quint32> order;
            if (const auto job = Pending.find(folder); job != Pending.end()) {
                order = std::move(job->second.Order);
                if (changed)
                    Changed.insert_or_assign(folder, job->second.Listed);
                Pending.erase(job);
            }
            bool descend = tooLarge;
            if (read && !Stopping && !Full) {
                const size_t bytes = read->Bytes() + folder.size();
                if (KeepTaken && KeptBytes + bytes > Bound)
                    giveUpKeeping();
                // Past the bound by no more than what the helpers had in
                // hand when it was reached.
                KeptBytes += bytes;
                side.KeptBytes += bytes;
                Kept.emplace(folder, KeptFolder {std::move(read), size_t(&side - Sides.data())});
                descend = true;
            } else if (tooLarge && KeepTaken) {
                // The walk reads this one itself in either pass.
                giveUpKeeping();
            }
            if (descend && !Stopping && !Full) {
                const size_t sideIndex = size_t(&side - Sides.data());
                order.push_back(0);
                for (size_t i = 0; i < children.size(); ++i) {
                    order.back() = quint32(i);
                    if (const auto kept = Kept.find(children[i]); kept != Kept.end()) {
                        if (ReadingAgain)
                            queueForgottenBelow(sideIndex, children[i], *kept->second.Folder, order);
                        continue;
                    }
                    if (!side.Folders.emplace(order, children[i]).second)
                        continue;
                    const auto job = Pending.emplace(children[i], Job {sideIndex});
                    if (job.second) {
                        job.first->second.Order = order;
                        job.first->second.Listed = i < childIds.size() ? childIds[i] : FolderId{};
                    } else
                        side.Folders.erase(order); // read or being read already
                }
            }
            if (Full || Stopping)
                endReading();
            while (!Full && !Stopping && !atBound(side) && side.Helpers < kHelpersPerSide
                   && side.Folders.size() > size_t(side.Helpers - side.Busy) && addHelper(side)) {
            }
        }
        Work.notify_all();
        Finished.notify_all();
    }

    // Under the lock; false when no thread is to be had.
    bool addHelper(Side& side)
    {
        try {
            Helpers.emplace_back([this, &side] { run(side); });
        } catch (const std::system_error&) {
            return false;
        }
        ++side.Helpers;
        return true;
    }

    void run(Side& side)
    {
        std::string folder;
        FolderId listed;
        std::vector<std::string> children;
        std::vector<FolderId> childIds;
        while (next(side, folder, listed)) {
            children.clear();
            childIds.clear();
            bool tooLarge = false;
            bool changed = false;
            std::unique_ptr<PrefetchedFolder> read =
                readFolder(folder, folder == side.Root, Subfolders, ArchiveMark, Bound, Stopping, listed, children,
                           childIds, tooLarge, changed);
            done(side, folder, std::move(read), tooLarge, changed, children, childIds);
        }
        Work.notify_all();
        Finished.notify_all();
    }

    // A folder waiting to be read while the helpers are at the bound: the
    // walk (take) has it read next; the count does not wait for it and
    // reads it itself.
    std::shared_ptr<const PrefetchedFolder> get(const std::string& key, bool take)
    {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;) {
            const auto it = Kept.find(key);
            if (it != Kept.end()) {
                std::shared_ptr<const PrefetchedFolder> found = it->second.Folder;
                if (take && KeepTaken)
                    it->second.Taken = true;
                if (take && !KeepTaken) {
                    release(it);
                    hold.unlock();
                    Work.notify_all();
                }
                return found;
            }
            if (Stopping)
                return nullptr;
            const auto job = Pending.find(key);
            if (job == Pending.end())
                return nullptr;
            const Side& side = Sides[job->second.Side];
            if (!job->second.Reading && (atBound(side) || (OnlySide && OnlySide != &side))) {
                if (!take)
                    return nullptr;
                if (!job->second.Wanted) {
                    job->second.Wanted = true;
                    Sides[job->second.Side].Wanted.push_back(key);
                    Work.notify_all();
                }
            }
            Finished.wait(hold);
        }
    }

    // Whether the folder was found to be another than the listing of the
    // folder above saw (and what that listing saw), waiting while a helper
    // is at it.
    bool changed(const std::string& key, FolderId& listed)
    {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;) {
            if (const auto it = Changed.find(key); it != Changed.end()) {
                listed = it->second;
                return true;
            }
            const auto job = Pending.find(key);
            if (Stopping || job == Pending.end() || !job->second.Reading)
                return false;
            Finished.wait(hold);
        }
    }

    void forget(const std::string& key)
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            const auto it = Kept.find(key);
            if (it == Kept.end())
                return;
            release(it);
        }
        Work.notify_all();
    }

    void shutdown()
    {
        {
            // Under the lock: a helper between its look at Stopping and its
            // wait would miss the wake-up and never end.
            std::lock_guard<std::mutex> hold(Lock);
            Stopping = true;
        }
        Work.notify_all();
        Finished.notify_all();
        for (std::thread& t : Helpers)
            t.join();
        Helpers.clear();
        std::lock_guard<std::mutex> hold(Lock);
        Kept.clear();
        Pending.clear();
        Changed.clear();
        KeptBytes = 0;
        for (Side& side : Sides)
            side.KeptBytes = 0;
    }
};

namespace {
// The read-ahead the look-ups ask, and the one that started it; only the
// walk's thread sets and reads them.
TreePrefetch::Shared* g_active = nullptr;
TreePrefetch* g_owner = nullptr;
} // namespace

void StopTreePrefetch()
{
    if (TreePrefetch::Shared* active = g_active) {
        g_active = nullptr;
        active->shutdown();
    }
}

TreePrefetch::TreePrefetch(size_t byteBound) : m_bound(byteBound) {}

size_t TreePrefetch::BoundBeside(size_t otherBytes, bool bothPasses)
{
    if (otherBytes >= kMemoryBudget - kLeastBound)
        return kLeastBound;
    return std::min(bothPasses ? kMemoryBudget : kDefaultBound, kMemoryBudget - otherBytes);
}

TreePrefetch::~TreePrefetch() { Stop(); }

void TreePrefetch::Start(const QStringList& roots, bool subfolders)
{
    Stop();
    m_roots = roots;
    m_subfolders = subfolders;
    m_shared = std::make_shared<Shared>(m_bound, subfolders);
    m_shared->Sides.reserve(size_t(roots.size()));
    for (const QString& root : roots) {
        const std::string key = keyOf(root);
        if (key.empty() || !m_shared->Pending.emplace(key, Shared::Job{m_shared->Sides.size()}).second)
            continue;
        Shared::Side& side = m_shared->Sides.emplace_back();
        side.Root = key;
        side.Folders.emplace(std::vector<quint32>(), key);
    }
    if (m_shared->Sides.empty())
        return;
    g_active = m_shared.get();
    g_owner = this;
    std::lock_guard<std::mutex> hold(m_shared->Lock);
    for (Shared::Side& side : m_shared->Sides) {
        if (!m_shared->addHelper(side)) {
            // Fewer threads than sides need: a side without helpers would be
            // waited for in vain, so the walk reads everything itself.
            m_shared->Full = true;
            m_shared->endReading();
            break;
        }
    }
}

void TreePrefetch::Stop()
{
    if (!m_shared)
        return;
    if (g_active == m_shared.get()) {
        g_active = nullptr;
        g_owner = nullptr;
    }
    m_shared->shutdown();
    m_shared.reset();
}

void KeepPrefetchedFolders(bool keep)
{
    if (g_active) {
        {
            std::lock_guard<std::mutex> hold(g_active->Lock);
            g_active->KeepTaken = keep;
            // What is kept from now on stays until the end: at the bound
            // already, nothing is kept.
            if (keep && g_active->atBound())
                g_active->giveUpKeeping();
        }
        g_active->Work.notify_all();
        g_active->Finished.notify_all();
    }
}

bool ReadAheadForSecondPass()
{
    if (!g_active || !g_owner)
        return false;
    {
        std::unique_lock<std::mutex> hold(g_active->Lock);
        if (!g_active->GaveUpKeeping) {
            g_active->KeepTaken = false;
            g_active->readForgottenAgain();
            hold.unlock();
            g_active->Work.notify_all();
            g_active->Finished.notify_all();
            return true;
        }
    }
    TreePrefetch* owner = g_owner;
    owner->Start(QStringList(owner->m_roots), owner->m_subfolders);
    return true;
}

bool PrefetchedFoldersKept()
{
    if (!g_active)
        return false;
    std::lock_guard<std::mutex> hold(g_active->Lock);
    return g_active->KeepTaken;
}

void PrefetchOnlySide(const QString& root)
{
    if (!g_active)
        return;
    {
        const std::string key = root.isEmpty() ? std::string() : keyOf(root);
        std::lock_guard<std::mutex> hold(g_active->Lock);
        g_active->OnlySide = nullptr;
        for (const TreePrefetch::Shared::Side& side : g_active->Sides)
            if (!key.empty() && side.Root == key)
                g_active->OnlySide = &side;
    }
    g_active->Work.notify_all();
    g_active->Finished.notify_all();
}

void ForgetPrefetchedFolder(const QString& folderPath)
{
    if (g_active) {
        const std::string key = keyOf(folderPath);
        // A folder a helper is reading now is waited for, so that it is
        // not kept afterwards.
        g_active->get(key, false);
        g_active->forget(key);
    }
}

std::shared_ptr<const PrefetchedFolder> PeekPrefetchedFolder(const QString& folderPath)
{
    return g_active ? g_active->get(keyOf(folderPath), false) : nullptr;
}

std::shared_ptr<const PrefetchedFolder> TakePrefetchedFolder(const QString& folderPath)
{
    return g_active ? g_active->get(keyOf(folderPath), true) : nullptr;
}

bool PrefetchFoundFolderChanged(const QString& folderPath, FolderId& listed)
{
    return g_active && g_active->changed(keyOf(folderPath), listed);
}
