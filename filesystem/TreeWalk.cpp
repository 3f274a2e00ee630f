#include "filesystem/TreeWalk.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

bool ListOpenedFolder(int fd, std::vector<FolderEntry>& entries)
{
    entries.clear();
    // Read straight from the handle in large steps: the directory stream of
    // the C library would look at the handle's kind and flags first, which
    // the opening already fixed.
    constexpr size_t kBufferBytes = size_t(64) << 10;
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer.get(), kBufferBytes);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer.get() + at);
            at += e->d_reclen;
            // An entry of inode 0 was removed meanwhile.
            if (e->d_ino == 0 || std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            entries.push_back(FolderEntry{QByteArray(e->d_name), e->d_type});
        }
    }
}

bool ListFolder(int fd, std::vector<FolderEntry>& entries)
{
    entries.clear();
    // The listing gets a handle of its own; fd stays the caller's.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return false;
    const bool listed = ListOpenedFolder(own, entries);
    const int err = errno;
    ::close(own);
    errno = err;
    return listed;
}

bool FolderIdOf(int fd, FolderId& id)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    id = FolderId{st.st_dev, st.st_ino};
    return true;
}

bool FolderIdOfFolderItself(const QString& path, FolderId& id)
{
    if (path.isEmpty())
        return false;
    const int fd = OpenFolder(MakeLongPath(path), O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool known = FolderIdOf(fd, id);
    ::close(fd);
    return known;
}

void VisitFoldersUpwards(int fd, const std::function<bool(const FolderId&)>& visit)
{
    FolderId previous;
    for (bool first = true; fd >= 0; first = false) {
        FolderId id;
        if (!FolderIdOf(fd, id) || (!first && id == previous) || !visit(id))
            break;
        previous = id;
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
    }
    if (fd >= 0)
        ::close(fd);
}

void FolderChains::VisitUpwards(int fd, const std::function<bool(const FolderId&)>& visit)
{
    const auto key = [](const FolderId& id) { return std::pair(id.Device, id.Inode); };
    std::vector<FolderId> walked;
    bool complete = false; // walked leads to the top
    std::optional<FolderId> joins; // the first folder of a known way it leads to
    bool stopped = false;
    while (fd >= 0) {
        FolderId id;
        if (!FolderIdOf(fd, id))
            break;
        if (!walked.empty() && id == walked.back()) {
            complete = true;
            break;
        }
        if (m_up.count(key(id))) {
            joins = id;
            complete = true;
            break;
        }
        walked.push_back(id);
        if (!visit(id)) {
            stopped = true;
            break;
        }
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
    }
    if (fd >= 0)
        ::close(fd);
    if (complete)
        for (size_t i = 0; i < walked.size(); ++i)
            m_up[key(walked[i])] = i + 1 < walked.size() ? std::optional(walked[i + 1]) : joins;
    for (std::optional<FolderId> at = joins; at && !stopped && visit(*at);)
        at = m_up[key(*at)];
}

bool FolderWithin(int fd, const FolderId& outer)
{
    bool within = false;
    VisitFoldersUpwards(fd, [&](const FolderId& id) {
        within = id == outer;
        return !within;
    });
    return within;
}

bool ReopenParent(int childFd, const FolderId& expected, int& fd)
{
    fd = ::openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FolderId id;
    if (!FolderIdOf(fd, id) || !(id == expected)) {
        ::close(fd);
        fd = -1;
        errno = ESTALE;
        return false;
    }
    return true;
}

namespace {
// The lowest address of the calling thread's stack and its size; null where
// the system cannot tell.
struct StackBounds {
    const char* Low = nullptr;
    size_t Size = 0;
};

StackBounds stackOfThisThread()
{
    StackBounds bounds;
    pthread_attr_t attr;
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0)
        return bounds;
    void* low = nullptr;
    size_t size = 0;
    if (::pthread_attr_getstack(&attr, &low, &size) == 0) {
        bounds.Low = static_cast<const char*>(low);
        bounds.Size = size;
    }
    ::pthread_attr_destroy(&attr);
    return bounds;
}
} // namespace

bool StackRoomLeft()
{
    thread_local const StackBounds bounds = stackOfThisThread();
    if (!bounds.Low)
        return true;
    // What the work at the deepest level needs besides the walk itself
    // (copies, window events, the error handler), but never more than a
    // quarter of a small stack.
    const size_t reserve = std::min<size_t>(size_t(1) << 20, bounds.Size / 4);
    const char here = 0;
    return &here > bounds.Low && size_t(&here - bounds.Low) > reserve;
}
