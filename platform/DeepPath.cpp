#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

struct HeldFolder {
    QByteArray Native; // without a trailing "/"
    int Fd = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
    ~HeldFolder()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

namespace {

std::shared_mutex g_heldLock;
std::vector<std::shared_ptr<const HeldFolder>> g_held;
std::atomic<int> g_heldCount {0};

QByteArray withoutTrailingSlash(QByteArray native)
{
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    return native;
}

// The links entered on purpose, each as its absolute path with single
// separators and none at the end.
std::shared_mutex g_linkLock;
std::vector<QByteArray> g_links;
std::atomic<int> g_linkCount {0};

QByteArray singleSeparators(const QByteArray& native)
{
    QByteArray out;
    out.reserve(native.size());
    for (const char c : native)
        if (c != '/' || !out.endsWith('/'))
            out += c;
    return withoutTrailingSlash(out);
}

bool isEnteredLink(const QByteArray& normalized)
{
    if (g_linkCount.load(std::memory_order_acquire) == 0)
        return false;
    const std::shared_lock<std::shared_mutex> lock(g_linkLock);
    return std::find(g_links.begin(), g_links.end(), normalized) != g_links.end();
}

// The path of a name below a folder (both normalized).
QByteArray below(const QByteArray& folder, QByteArrayView name)
{
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path += '/';
    path += name;
    return path;
}

// Whether openat2 with its resolve flags is there: 1 yes, 0 no (an old
// kernel, or a filter that refuses the call), -1 not tried yet.
std::atomic<int> g_openat2 {-1};

int openBeneathAtOnce(int dirFd, const char* relative)
{
    open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, dirFd, relative, &how, sizeof how));
}

// Opens `relative` below dirFd one name at a time, never following a link
// but one entered on purpose below `base` (the normalized path of dirFd's
// folder; empty: none is followed).
int openLevels(int dirFd, const QByteArray& relative, const QByteArray& base)
{
    int fd = ::openat(dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray reached = base;
    qsizetype pos = 0;
    while (fd >= 0 && pos < relative.size()) {
        qsizetype end = relative.indexOf('/', pos);
        if (end < 0)
            end = relative.size();
        const QByteArray name = relative.mid(pos, end - pos);
        pos = end + 1;
        if (name.isEmpty() || name == ".")
            continue;
        int next = -1;
        if (name == "..") {
            errno = EXDEV;
        } else {
            if (!base.isEmpty())
                reached = below(reached, name);
            next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOTDIR) {
                // A link opened without following it is no folder: tell the
                // two apart.
                struct stat st {};
                if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                    if (!base.isEmpty() && isEnteredLink(reached))
                        next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                    else
                        errno = ELOOP;
                } else {
                    errno = ENOTDIR;
                }
            }
        }
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
    }
    return fd;
}

// The folder `relative` below the held folder, no link followed on the way
// but those entered on purpose.
int openBelowHeld(const HeldFolder& held, const QByteArray& relative)
{
    if (g_linkCount.load(std::memory_order_acquire) == 0 && relative.size() < PATH_MAX
        && g_openat2.load(std::memory_order_relaxed) != 0) {
        const int fd = openBeneathAtOnce(held.Fd, relative.constData());
        if (fd >= 0) {
            g_openat2.store(1, std::memory_order_relaxed);
            return fd;
        }
        // A kernel without the call, or a filter that forbids it: one name
        // at a time from then on.
        if (errno != ENOSYS && errno != EPERM)
            return -1;
        g_openat2.store(0, std::memory_order_relaxed);
    }
    return openLevels(held.Fd, relative, singleSeparators(held.Native));
}

// The innermost held folder strictly above the path, and where the rest of
// the path begins; null when none holds it.
std::shared_ptr<const HeldFolder> heldAbove(const QByteArray& native, qsizetype& rest)
{
    if (g_heldCount.load(std::memory_order_acquire) == 0)
        return nullptr;
    std::shared_ptr<const HeldFolder> best;
    const std::shared_lock<std::shared_mutex> lock(g_heldLock);
    for (const auto& held : g_held) {
        const QByteArray& root = held->Native;
        const qsizetype length = root == "/" ? 0 : root.size();
        if (native.size() <= length + 1 || !native.startsWith(root) || native[length] != '/')
            continue;
        if (!best || root.size() > best->Native.size())
            best = held;
    }
    if (!best)
        return nullptr;
    rest = best->Native == "/" ? 1 : best->Native.size() + 1;
    while (rest < native.size() && native[rest] == '/')
        ++rest;
    return rest < native.size() ? best : nullptr;
}

} // namespace

PathAt::PathAt(const QString& path) : m_dir(AT_FDCWD) { resolve(NativeNameBytes(path)); }

PathAt::PathAt(QByteArray native) : m_dir(AT_FDCWD) { resolve(std::move(native)); }

PathAt::~PathAt()
{
    if (m_dir >= 0 && m_ownsDir)
        ::close(m_dir);
}

PathAt::PathAt(QByteArray native, bool anchored) : m_dir(AT_FDCWD) { resolve(std::move(native), anchored); }

void PathAt::resolve(QByteArray native, bool anchored)
{
    qsizetype rest = 0;
    if (anchored && native.startsWith('/'))
        m_held = heldAbove(native, rest);
    if (m_held) {
        // Below a held folder: every folder on the way from the held one's
        // descriptor, no link followed.
        native = withoutTrailingSlash(native.mid(rest));
        const qsizetype slash = native.lastIndexOf('/');
        m_name = native.mid(slash + 1);
        if (g_linkCount.load(std::memory_order_acquire) > 0)
            m_nameEntered = isEnteredLink(singleSeparators(below(m_held->Native, native)));
        if (slash < 0) {
            m_dir = m_held->Fd;
            m_ownsDir = false;
            return;
        }
        m_dir = openBelowHeld(*m_held, native.left(slash));
        if (m_dir < 0)
            m_error = errno ? errno : ENOENT;
        return;
    }
    if (native.size() < PATH_MAX) {
        m_name = std::move(native);
        return;
    }
    // Split off the last name; the folders before it are opened in pieces
    // that each stay below the limit.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    const qsizetype slash = native.lastIndexOf('/');
    m_name = native.mid(slash + 1);
    const QByteArray parent = native.left(slash);
    int fd = ::open(native.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    qsizetype pos = 0;
    while (fd >= 0 && pos < parent.size()) {
        while (pos < parent.size() && parent[pos] == '/')
            ++pos;
        if (pos >= parent.size())
            break;
        // The longest run of whole names that fits below the limit.
        qsizetype end = pos;
        for (;;) {
            qsizetype next = parent.indexOf('/', end);
            if (next < 0)
                next = parent.size();
            if (next - pos >= PATH_MAX - 1 && end > pos)
                break;
            end = next;
            if (end >= parent.size() || end - pos >= PATH_MAX - 1)
                break;
            ++end; // past the separator, on to the next name
        }
        const QByteArray piece = parent.mid(pos, end - pos);
        const int next = ::openat(fd, piece.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
        pos = end;
    }
    if (fd < 0) {
        m_error = errno ? errno : ENOENT;
        m_dir = -1;
        return;
    }
    m_dir = fd;
}

namespace {
// What openAnchoredAtOnce returns where it made no call that decides: the
// caller opens the folder level by level.
constexpr int kNotAtOnce = -2;

// A folder below a held one in one call (O_RDONLY | O_DIRECTORY | flags):
// no link followed on the way nor in the folder's place, which fails with
// ELOOP. Only where no link is entered on purpose and the call is there;
// where the caller must tell a link in the folder's place apart from a link
// on the way (linkTold false), ELOOP is left to the longer way too.
int openAnchoredAtOnce(const QByteArray& native, int flags, bool linkTold)
{
    if (g_linkCount.load(std::memory_order_acquire) != 0 || g_openat2.load(std::memory_order_relaxed) == 0
        || !native.startsWith('/'))
        return kNotAtOnce;
    qsizetype rest = 0;
    const std::shared_ptr<const HeldFolder> held = heldAbove(native, rest);
    if (!held)
        return kNotAtOnce;
    // A folder right below the held one is one call the longer way too.
    const QByteArray relative = withoutTrailingSlash(native.mid(rest));
    if (relative.size() >= PATH_MAX || !relative.contains('/'))
        return kNotAtOnce;
    // A link in the folder's place counts as followed, so that it fails
    // with ELOOP rather than ENOTDIR.
    open_how how{};
    how.flags = quint64(O_RDONLY | O_DIRECTORY | O_CLOEXEC | (flags & ~O_NOFOLLOW));
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const int fd = int(::syscall(SYS_openat2, held->Fd, relative.constData(), &how, sizeof how));
    if (fd >= 0) {
        g_openat2.store(1, std::memory_order_relaxed);
        return fd;
    }
    if (errno == ENOSYS || errno == EPERM) {
        g_openat2.store(0, std::memory_order_relaxed);
        return kNotAtOnce;
    }
    // A rename elsewhere during the look-up, or a link whose place counts.
    if (errno == EAGAIN || (errno == ELOOP && !linkTold))
        return kNotAtOnce;
    return -1;
}

int openFolderAt(const PathAt& at, int extraFlags)
{
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    if ((extraFlags & O_NOFOLLOW) && at.NameIsEnteredLink())
        extraFlags &= ~O_NOFOLLOW;
    return ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
}
} // namespace

int OpenFolder(const QString& path, int extraFlags) { return OpenFolder(NativeNameBytes(path), extraFlags); }

int OpenFolder(const QByteArray& native, int extraFlags)
{
    if (extraFlags & O_NOFOLLOW) {
        const int fd = openAnchoredAtOnce(native, extraFlags, false);
        if (fd != kNotAtOnce)
            return fd;
    }
    return openFolderAt(PathAt(native), extraFlags);
}

namespace {
int openWalkedAt(const PathAt& at)
{
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    const bool noFollow = at.Anchored() && !at.NameIsEnteredLink();
    const int fd = ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0 && noFollow && errno == ENOTDIR) {
        struct stat st {};
        if (::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        else
            errno = ENOTDIR;
    }
    return fd;
}
} // namespace

int OpenWalkedFolder(const QString& path) { return OpenWalkedFolder(NativeNameBytes(path)); }

int OpenWalkedFolder(const QByteArray& native)
{
    const int fd = openAnchoredAtOnce(native, O_NOFOLLOW, true);
    return fd != kNotAtOnce ? fd : openWalkedAt(PathAt(native));
}

int OpenFolderAsHeld(const QString& path)
{
    // The folder as the entry "." inside it: a held folder's own path then
    // lies below it and is reached from its descriptor.
    const PathAt at(withoutTrailingSlash(NativeNameBytes(path)) + "/.");
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    return ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenFolderBeneath(int dirFd, const QByteArray& relative) { return openLevels(dirFd, relative, QByteArray()); }

int OpenHeldFolderAbove(const QByteArray& native, qsizetype& rest)
{
    qsizetype at = 0;
    const std::shared_ptr<const HeldFolder> held = native.startsWith('/') ? heldAbove(native, at) : nullptr;
    if (!held)
        return -1;
    rest = at;
    return ::fcntl(held->Fd, F_DUPFD_CLOEXEC, 0);
}

EnteredLink::EnteredLink(const QString& path) : m_native(singleSeparators(NativeNameBytes(path)))
{
    const std::lock_guard<std::shared_mutex> lock(g_linkLock);
    g_links.push_back(m_native);
    g_linkCount.store(int(g_links.size()), std::memory_order_release);
}

EnteredLink::~EnteredLink()
{
    const std::lock_guard<std::shared_mutex> lock(g_linkLock);
    const auto it = std::find(g_links.begin(), g_links.end(), m_native);
    if (it != g_links.end())
        g_links.erase(it);
    g_linkCount.store(int(g_links.size()), std::memory_order_release);
}

HeldRoot::HeldRoot(const QString& folder) : m_path(folder)
{
    auto held = std::make_shared<HeldFolder>();
    held->Native = withoutTrailingSlash(NativeNameBytes(folder));
    if (!held->Native.startsWith('/')) {
        m_error = EINVAL;
        return;
    }
    {
        // The folder's own path is looked up as it is, links and all.
        const PathAt at(held->Native, false);
        held->Fd = at.IsValid() ? ::openat(at.Dir(), at.Name(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        if (held->Fd < 0)
            m_error = at.IsValid() ? errno : at.Error();
    }
    struct stat st {};
    if (held->Fd < 0 || ::fstat(held->Fd, &st) != 0) {
        if (m_error == 0)
            m_error = errno;
        return;
    }
    held->Device = st.st_dev;
    held->Inode = st.st_ino;
    m_held = std::move(held);
    const std::lock_guard<std::shared_mutex> lock(g_heldLock);
    g_held.push_back(m_held);
    g_heldCount.store(int(g_held.size()), std::memory_order_release);
}

HeldRoot::~HeldRoot()
{
    if (!m_held)
        return;
    const std::lock_guard<std::shared_mutex> lock(g_heldLock);
    g_held.erase(std::find(g_held.begin(), g_held.end(), m_held));
    g_heldCount.store(int(g_held.size()), std::memory_order_release);
}

bool HeldRoot::StillInPlace() const
{
    if (!m_held)
        return true;
    // Looked up by its path (not through the anchor): a lazy unmount or a
    // folder put in its place shows as another device or inode.
    struct stat st {};
    return ::stat(m_held->Native.constData(), &st) == 0 && st.st_dev == m_held->Device && st.st_ino == m_held->Inode;
}
