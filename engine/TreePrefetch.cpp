#include "engine/TreePrefetch.h"
#include "core/LongPath.h"
#include "engine/CopyTarget.h"
#include "engine/FolderListing.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {
// Helpers per side: several reads in flight keep a cold disk busy.
constexpr int kHelpersPerSide = 4;

std::string keyOf(const QString& folderPath)
{
    QByteArray native = NativeNameBytes(MakeLongPath(folderPath));
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return std::string(native.constData(), size_t(native.size()));
}

std::string childOf(const std::string& folder, const QByteArray& name)
{
    std::string child = folder;
    if (child.empty() || child.back() != '/')
        child += '/';
    child.append(name.constData(), size_t(name.size()));
    return child;
}
} // namespace

// ---- one folder ----------------------------------------------------------------

void PrefetchedFolder::Add(const FindData& data, const QByteArray& name)
{
    Packed p {};
    p.Size = data.Size;
    p.Seconds[0] = data.CreationTime.Seconds;
    p.Seconds[1] = data.LastAccessTime.Seconds;
    p.Seconds[2] = data.LastWriteTime.Seconds;
    p.Nanoseconds[0] = data.CreationTime.Nanoseconds;
    p.Nanoseconds[1] = data.LastAccessTime.Nanoseconds;
    p.Nanoseconds[2] = data.LastWriteTime.Nanoseconds;
    p.Attributes = data.Attributes;
    p.NameAt = quint32(m_names.size());
    p.NameLength = quint16(name.size());
    p.HasCreationTime = data.HasCreationTime;
    m_names.append(name.constData(), size_t(name.size()));
    m_entries.push_back(p);
}

QString PrefetchedFolder::Name(size_t index) const
{
    const Packed& p = m_entries[index];
    return NativeNameText(m_names.data() + p.NameAt, qsizetype(p.NameLength));
}

FindData PrefetchedFolder::Entry(size_t index) const
{
    const Packed& p = m_entries[index];
    FindData data;
    data.Attributes = p.Attributes;
    data.CreationTime = FileTime{p.Seconds[0], p.Nanoseconds[0]};
    data.LastAccessTime = FileTime{p.Seconds[1], p.Nanoseconds[1]};
    data.LastWriteTime = FileTime{p.Seconds[2], p.Nanoseconds[2]};
    data.HasCreationTime = p.HasCreationTime;
    data.Size = p.Size;
    data.Name = Name(index);
    return data;
}

void PrefetchedFolder::Reserve(size_t entries, size_t nameBytes)
{
    m_entries.reserve(entries);
    m_names.reserve(nameBytes);
}

size_t PrefetchedFolder::Bytes() const
{
    return sizeof(*this) + m_entries.capacity() * sizeof(Packed) + m_names.capacity();
}

namespace {

// Reads the folder as FolderListing::Open does. Null when it cannot be read
// to its end, or (tooLarge) when it alone would take more than `bound`
// bytes; the one asking reads it then. `children` gets the sub-folders to
// read next.
std::unique_ptr<PrefetchedFolder> readFolder(const std::string& path, bool followLink, bool subfolders,
                                             bool archiveMark, size_t bound, const std::atomic<bool>& stopping,
                                             std::vector<std::string>& children, bool& tooLarge)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return nullptr;
    auto folder = std::make_unique<PrefetchedFolder>();
    std::vector<FolderEntry> names;
    if (!FolderIdOf(fd, folder->Id) || !ListFolder(fd, names)) {
        ::close(fd);
        return nullptr;
    }
    size_t nameBytes = 0;
    for (const FolderEntry& e : names)
        nameBytes += size_t(e.Name.size());
    folder->Reserve(names.size(), nameBytes);
    tooLarge = folder->Bytes() > bound;
    if (tooLarge) {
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
        if (subfolders && (data.Attributes & Win32Attr::Directory) && !(data.Attributes & Win32Attr::ReparsePoint))
            children.push_back(childOf(path, e.Name));
    }
    ::close(fd);
    return folder;
}

} // namespace

// ---- the helpers -------------------------------------------------------------------

struct TreePrefetch::Shared {
    struct Side {
        std::string Root;
        // Folders still to read, taken from the back so that the order
        // follows the walk's depth-first order roughly.
        std::vector<std::string> Folders;
        int Busy = 0;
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
    // To be read or being read: asking for one of them waits.
    std::unordered_set<std::string> Pending;
    std::unordered_map<std::string, std::shared_ptr<const PrefetchedFolder>> Kept;
    size_t KeptBytes = 0;
    bool KeepTaken = false; // taking leaves the folder kept
    bool Full = false; // the bound was reached: nothing more is read
    std::atomic<bool> Stopping {false};
    std::vector<std::thread> Helpers;

    bool next(Side& side, std::string& folder)
    {
        std::unique_lock<std::mutex> hold(Lock);
        Work.wait(hold, [&] { return Stopping || Full || !side.Folders.empty() || side.Busy == 0; });
        if (Stopping || Full || side.Folders.empty())
            return false;
        folder = std::move(side.Folders.back());
        side.Folders.pop_back();
        ++side.Busy;
        return true;
    }

    // A folder too large for the bound alone ends the reading as well.
    void done(Side& side, const std::string& folder, std::unique_ptr<PrefetchedFolder> read, bool tooLarge,
              std::vector<std::string>& children)
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            --side.Busy;
            Pending.erase(folder);
            if (read && !Stopping && !Full) {
                const size_t bytes = read->Bytes() + folder.size();
                if (KeptBytes + bytes > Bound) {
                    Full = true;
                } else {
                    KeptBytes += bytes;
                    Kept.emplace(folder, std::move(read));
                    // Reversed, so the first listed sub-folder is taken first.
                    for (auto it = children.rbegin(); it != children.rend(); ++it)
                        if (!Kept.count(*it) && Pending.insert(*it).second)
                            side.Folders.push_back(std::move(*it));
                }
            } else if (tooLarge) {
                Full = true;
            }
            if (Full || Stopping) {
                for (Side& s : Sides) {
                    for (const std::string& f : s.Folders)
                        Pending.erase(f);
                    s.Folders.clear();
                }
            }
        }
        Work.notify_all();
        Finished.notify_all();
    }

    void run(Side& side)
    {
        std::string folder;
        std::vector<std::string> children;
        while (next(side, folder)) {
            children.clear();
            bool tooLarge = false;
            std::unique_ptr<PrefetchedFolder> read =
                readFolder(folder, folder == side.Root, Subfolders, ArchiveMark, Bound, Stopping, children, tooLarge);
            done(side, folder, std::move(read), tooLarge, children);
        }
        Work.notify_all();
        Finished.notify_all();
    }

    std::shared_ptr<const PrefetchedFolder> get(const std::string& key, bool take)
    {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;) {
            const auto it = Kept.find(key);
            if (it != Kept.end()) {
                std::shared_ptr<const PrefetchedFolder> found = it->second;
                if (take && !KeepTaken) {
                    KeptBytes -= found->Bytes() + key.size();
                    Kept.erase(it);
                }
                return found;
            }
            if (Stopping || !Pending.count(key))
                return nullptr;
            Finished.wait(hold);
        }
    }

    void forget(const std::string& key)
    {
        std::lock_guard<std::mutex> hold(Lock);
        const auto it = Kept.find(key);
        if (it != Kept.end()) {
            KeptBytes -= it->second->Bytes() + key.size();
            Kept.erase(it);
        }
    }

    void shutdown()
    {
        Stopping = true;
        Work.notify_all();
        Finished.notify_all();
        for (std::thread& t : Helpers)
            t.join();
        Helpers.clear();
        std::lock_guard<std::mutex> hold(Lock);
        Kept.clear();
        Pending.clear();
        KeptBytes = 0;
    }
};

namespace {
// The read-ahead the look-ups ask; only the walk's thread sets and reads it.
TreePrefetch::Shared* g_active = nullptr;
} // namespace

void StopTreePrefetch()
{
    if (TreePrefetch::Shared* active = g_active) {
        g_active = nullptr;
        active->shutdown();
    }
}

TreePrefetch::TreePrefetch(size_t byteBound) : m_bound(byteBound) {}

size_t TreePrefetch::BoundBeside(size_t otherBytes)
{
    if (otherBytes >= kMemoryBudget - kLeastBound)
        return kLeastBound;
    return std::min(kDefaultBound, kMemoryBudget - otherBytes);
}

TreePrefetch::~TreePrefetch() { Stop(); }

void TreePrefetch::Start(const QStringList& roots, bool subfolders)
{
    Stop();
    m_shared = std::make_shared<Shared>(m_bound, subfolders);
    m_shared->Sides.reserve(size_t(roots.size()));
    for (const QString& root : roots) {
        const std::string key = keyOf(root);
        if (key.empty() || !m_shared->Pending.insert(key).second)
            continue;
        Shared::Side& side = m_shared->Sides.emplace_back();
        side.Root = key;
        side.Folders.push_back(key);
    }
    if (m_shared->Sides.empty())
        return;
    g_active = m_shared.get();
    try {
        for (Shared::Side& side : m_shared->Sides)
            for (int i = 0; i < kHelpersPerSide; ++i)
                m_shared->Helpers.emplace_back([shared = m_shared.get(), &side] { shared->run(side); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: the walk reads what no helper does.
        std::lock_guard<std::mutex> hold(m_shared->Lock);
        if (m_shared->Helpers.empty()) {
            m_shared->Pending.clear();
            for (Shared::Side& side : m_shared->Sides)
                side.Folders.clear();
        }
    }
}

void TreePrefetch::Stop()
{
    if (!m_shared)
        return;
    if (g_active == m_shared.get())
        g_active = nullptr;
    m_shared->shutdown();
    m_shared.reset();
}

void KeepPrefetchedFolders(bool keep)
{
    if (g_active) {
        std::lock_guard<std::mutex> hold(g_active->Lock);
        g_active->KeepTaken = keep;
    }
}

bool PrefetchedFoldersKept()
{
    if (!g_active)
        return false;
    std::lock_guard<std::mutex> hold(g_active->Lock);
    return g_active->KeepTaken;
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
