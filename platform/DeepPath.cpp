#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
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

void PathAt::resolve(QByteArray native)
{
    qsizetype rest = 0;
    if (native.startsWith('/'))
        m_held = heldAbove(native, rest);
    if (m_held) {
        native = native.mid(rest);
        if (native.size() < PATH_MAX) {
            m_dir = m_held->Fd;
            m_ownsDir = false;
            m_name = std::move(native);
            return;
        }
    } else if (native.size() < PATH_MAX) {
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
    int fd = m_held ? ::openat(m_held->Fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)
                    : ::open(native.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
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

int OpenFolder(const QString& path, int extraFlags)
{
    PathAt at(path);
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    return ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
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
        PathAt at(held->Native);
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
