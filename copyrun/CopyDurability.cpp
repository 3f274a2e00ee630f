#include "copyrun/CopyDurability.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// A folder that received unflushed files, open, with their names (none for
// a folder noted as changed only).
struct PendingFolder {
    int Fd = -1;
    QString Path;
    std::vector<QByteArray> Names;
};

// One file system with unflushed files: a handle of a folder on it keeps
// it reachable for the sync even when that folder is removed meanwhile.
// Until it has more than kFlushEachLimit files (or one without a name) its
// files and their folders are known, to be flushed each.
struct PendingFileSystem {
    dev_t Device = 0;
    int Fd = -1;
    QString Folder;
    bool Whole = false; // synced as a whole
    int Files = 0;
    std::vector<PendingFolder> Folders;
};

std::vector<PendingFileSystem>& pending()
{
    static std::vector<PendingFileSystem> list;
    return list;
}

// Copies may be committed on more than one thread.
std::mutex& pendingLock()
{
    static std::mutex lock;
    return lock;
}

int& sourceDeletions()
{
    static int depth = 0;
    return depth;
}

void closeAll(std::vector<FlushItem>& items)
{
    for (const FlushItem& item : items)
        ::close(item.Fd);
    items.clear();
}

void forgetFolders(PendingFileSystem& fs)
{
    for (const PendingFolder& f : fs.Folders)
        ::close(f.Fd);
    fs.Folders.clear();
}

PendingFolder* folderOf(PendingFileSystem& fs, const QString& path)
{
    for (auto f = fs.Folders.rbegin(); f != fs.Folders.rend(); ++f)
        if (f->Path == path)
            return &*f;
    return nullptr;
}

// Opens the noted files and their folders for FlushEach; false when one is
// gone or cannot be opened (the run may have moved it on): the file system
// is then synced as a whole. paths[i] names the folder of items[i].
bool collectNoted(const PendingFileSystem& fs, std::vector<FlushItem>& items, std::vector<QString>& paths)
{
    std::vector<ino_t> seen;
    for (const PendingFolder& folder : fs.Folders) {
        for (const QByteArray& name : folder.Names) {
            const int fd = ::openat(folder.Fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                items.push_back({fd, false, 0});
                paths.push_back(folder.Path);
            } else if (errno != ELOOP) { // a link has nothing but its folder's entry to flush
                return false;
            }
        }
        const bool added = AddFolderAndParents(folder.Fd, items, seen);
        paths.resize(items.size(), folder.Path);
        if (!added)
            return false;
    }
    return true;
}

// One call of FlushEach: its items go to whichever thread asks next.
class FlushCall {
public:
    explicit FlushCall(std::vector<FlushItem>& items) : m_items(items) {}

    void Work()
    {
        for (size_t i = m_next++; i < m_items.size(); i = m_next++) {
            FlushItem& item = m_items[i];
            item.Error = (item.Folder ? ::fsync(item.Fd) : ::fdatasync(item.Fd)) == 0 ? 0 : errno;
        }
    }

    int Helping = 0; // under the threads' lock

private:
    std::vector<FlushItem>& m_items;
    std::atomic<size_t> m_next{0};
};

// The threads that help the calls of FlushEach, kept for the next call: a
// run that makes many batches of files durable starts them once. Each is
// started when a call finds no thread free to help it.
class FlushThreads {
public:
    static FlushThreads& Instance()
    {
        static FlushThreads threads;
        return threads;
    }

    // Asks up to `helpers` threads to work on the call with its caller.
    void Help(FlushCall& call, size_t helpers)
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            for (size_t i = 0; i < helpers; ++i)
                m_asked.push_back(&call);
            while (m_free < m_asked.size() && m_threads.size() < size_t(kFlushThreads - 1)) {
                try {
                    m_threads.emplace_back([this] { loop(); });
                } catch (const std::system_error&) {
                    break; // no thread to be had: the others do its share
                }
                ++m_free;
            }
        }
        m_work.notify_all();
    }

    // Once the caller has no item left: takes back the requests no thread
    // has taken and waits for the threads still flushing items of the call.
    void Finish(FlushCall& call)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_asked.erase(std::remove(m_asked.begin(), m_asked.end(), &call), m_asked.end());
        m_done.wait(hold, [&call] { return call.Helping == 0; });
    }

    ~FlushThreads()
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_quit = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    FlushThreads() = default;

    void loop()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_work.wait(hold, [this] { return m_quit || !m_asked.empty(); });
            if (m_asked.empty())
                return;
            FlushCall* call = m_asked.front();
            m_asked.pop_front();
            --m_free;
            ++call->Helping;
            hold.unlock();
            call->Work();
            hold.lock();
            --call->Helping;
            ++m_free;
            m_done.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<FlushCall*> m_asked;
    std::vector<std::thread> m_threads;
    size_t m_free = 0; // threads waiting to be asked
    bool m_quit = false;
};

} // namespace

bool FlushEach(std::vector<FlushItem>& items)
{
    if (items.empty())
        return true;
    // The writeback of every file's data is started first, from here, so
    // that the device gets the whole batch at once; the flushes then mostly
    // wait for it, and one commit of the file system's journal serves many
    // of them instead of each waiting for one of its own. Only started, not
    // waited for: an error of the writeback stays for the flush to report.
    for (const FlushItem& item : items)
        if (!item.Folder)
            ::sync_file_range(item.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    FlushCall call(items);
    FlushThreads& threads = FlushThreads::Instance();
    const size_t helpers = std::min<size_t>(kFlushThreads, items.size()) - 1;
    if (helpers > 0)
        threads.Help(call, helpers);
    call.Work();
    if (helpers > 0)
        threads.Finish(call);
    return std::all_of(items.begin(), items.end(), [](const FlushItem& item) { return item.Error == 0; });
}

bool AddFolderAndParents(int folderFd, std::vector<FlushItem>& items, std::vector<ino_t>& seen)
{
    // Deeper than this the walk up gives up, and the caller syncs instead.
    constexpr int kMostLevels = 256;
    int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    for (int level = 0; level < kMostLevels; ++level) {
        if (std::find(seen.begin(), seen.end(), st.st_ino) != seen.end()) {
            ::close(fd);
            return true; // the folders above it are in the list already
        }
        seen.push_back(st.st_ino);
        items.push_back({fd, true, 0});
        const int parentFd = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat parent {};
        if (parentFd < 0 || ::fstat(parentFd, &parent) != 0) {
            if (parentFd >= 0)
                ::close(parentFd);
            return false;
        }
        if (parent.st_dev != st.st_dev || parent.st_ino == st.st_ino) {
            ::close(parentFd);
            return true; // the root of the file system
        }
        fd = parentFd;
        st = parent;
    }
    return false;
}

bool FlushBeforeRename(bool replacesExistingFile) { return replacesExistingFile || sourceDeletions() > 0; }

SourceDeletedAfterCopy::SourceDeletedAfterCopy() { ++sourceDeletions(); }
SourceDeletedAfterCopy::~SourceDeletedAfterCopy() { --sourceDeletions(); }

namespace {

// The noted file system of the device, noted now where it is new (under the
// lock); null when no handle is to be had and everything was synced instead.
PendingFileSystem* fileSystemOf(int folderFd, dev_t device, const QString& folderPath)
{
    std::vector<PendingFileSystem>& list = pending();
    auto fs = std::find_if(list.begin(), list.end(), [device](const PendingFileSystem& p) { return p.Device == device; });
    if (fs != list.end())
        return &*fs;
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        ::sync(); // out of handles: sync everything now rather than lose track
        return nullptr;
    }
    list.push_back({device, fd, folderPath, false, 0, {}});
    return &list.back();
}

// Notes the changed folder, under the lock.
void noteChanged(int folderFd, dev_t device, const QString& folderPath)
{
    PendingFileSystem* fs = fileSystemOf(folderFd, device, folderPath);
    if (!fs || fs->Whole || folderOf(*fs, folderPath))
        return;
    const int fd = fs->Files < kFlushEachLimit ? ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) {
        fs->Whole = true;
        forgetFolders(*fs);
        return;
    }
    fs->Folders.push_back({fd, folderPath, {}});
    ++fs->Files;
}

bool knownFolder(const QString& folderPath)
{
    for (PendingFileSystem& fs : pending())
        if (fs.Whole ? fs.Folder == folderPath : folderOf(fs, folderPath) != nullptr)
            return true;
    return false;
}

} // namespace

void NoteUnflushedFile(int folderFd, dev_t device, const QString& folderPath, const QByteArray& name)
{
    const std::lock_guard<std::mutex> hold(pendingLock());
    PendingFileSystem* fs = fileSystemOf(folderFd, device, folderPath);
    if (!fs || fs->Whole)
        return;
    PendingFolder* folder = name.isEmpty() || fs->Files >= kFlushEachLimit ? nullptr : folderOf(*fs, folderPath);
    if (!folder && !name.isEmpty() && fs->Files < kFlushEachLimit) {
        const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0) {
            fs->Folders.push_back({fd, folderPath, {}});
            folder = &fs->Folders.back();
        }
    }
    if (!folder) {
        fs->Whole = true;
        forgetFolders(*fs);
        return;
    }
    folder->Names.push_back(name);
    ++fs->Files;
}

void NoteChangedFolder(int folderFd, dev_t device, const QString& folderPath)
{
    const std::lock_guard<std::mutex> hold(pendingLock());
    noteChanged(folderFd, device, folderPath);
}

void NoteChangedFolderOf(const QString& path)
{
    QString entry = path;
    while (entry.size() > 1 && entry.endsWith(u'/'))
        entry.chop(1);
    const qsizetype slash = entry.lastIndexOf(u'/');
    if (slash < 0)
        return;
    const QString folder = slash == 0 ? QStringLiteral("/") : entry.left(slash);
    {
        const std::lock_guard<std::mutex> hold(pendingLock());
        if (knownFolder(folder))
            return;
    }
    const PathAt at(MakeLongPath(folder));
    const int fd = at.IsValid()
        ? ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (at.NameIsEnteredLink() ? 0 : O_NOFOLLOW))
        : -1;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int err = fd < 0 ? (at.IsValid() ? errno : at.Error()) : errno;
        if (fd >= 0)
            ::close(fd);
        if (err != ENOENT && err != ENOTDIR)
            ::sync(); // the folder cannot be reached for its flush: everything is written now instead
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(pendingLock());
        noteChanged(fd, st.st_dev, folder);
    }
    ::close(fd);
}

bool HasUnflushedFiles()
{
    const std::lock_guard<std::mutex> hold(pendingLock());
    return !pending().empty();
}

bool SyncUnflushedFiles(QString& failedFolder)
{
    std::vector<PendingFileSystem> list;
    {
        const std::lock_guard<std::mutex> hold(pendingLock());
        list.swap(pending());
    }
    bool ok = true;
    const auto failed = [&ok, &failedFolder](int err, const QString& folder) {
        if (!ok)
            return;
        SetLastSystemErrorFromErrno(err);
        failedFolder = folder;
        ok = false;
    };
    for (PendingFileSystem& p : list) {
        std::vector<FlushItem> items;
        std::vector<QString> paths;
        if (!p.Whole && !collectNoted(p, items, paths)) {
            p.Whole = true;
            closeAll(items);
        }
        if (p.Whole) {
            if (::syncfs(p.Fd) != 0)
                failed(errno, p.Folder);
        } else if (!FlushEach(items)) {
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].Error != 0)
                    failed(items[i].Error, paths[i]);
        }
        closeAll(items);
        forgetFolders(p);
        ::close(p.Fd);
    }
    return ok;
}
