#include "platform/ChangeNotification.h"

#include "core/LongPath.h"
#include "core/TextLookup.h"
#include "platform/NativeName.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorDiskFull = 112;
constexpr long kErrorNetNameDeleted = 64;
constexpr long kErrorInvalidParameter = 87;

constexpr quint32 kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// One watched folder: its name below its parent's node (the root's name is
// the whole path). Paths are put together from the names when needed, so a
// tree of a hundred thousand folders keeps one short name per folder.
struct Node {
    int Wd = -1;
    int Parent = -1;
    QByteArray Name;
};

enum class AddResult { Added, Known, Skipped, OutOfWatches };

struct Watch {
    int Fd = -1;
    quint32 Filter = 0;
    quint32 Mask = 0;
    bool Subtree = false;
    bool Pending = false;   // a change was read since the last re-arming
    bool Lost = false;      // the root is gone: re-arming fails with 64
    int Root = -1;          // the node of the named folder
    std::vector<Node> Nodes;
    std::vector<int> FreeNodes;
    std::vector<int> NodeOfWd;  // wd -> node index, -1; wds count up per descriptor
    QSet<QByteArray> LoggedUnreadable;

    ~Watch()
    {
        if (Fd >= 0)
            ::close(Fd);
    }

    QByteArray PathOf(int index) const
    {
        std::vector<int> chain;
        for (int i = index; i >= 0; i = Nodes[i].Parent)
            chain.push_back(i);
        QByteArray path = Nodes[chain.back()].Name;
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
            path += '/' + Nodes[*it].Name;
        return path;
    }
    int NodeOf(int wd) const { return wd >= 0 && wd < int(NodeOfWd.size()) ? NodeOfWd[wd] : -1; }
    int Count() const { return int(Nodes.size() - FreeNodes.size()); }
};

QMutex g_mutex;
QHash<ChangeNotificationHandle, std::shared_ptr<Watch>> g_watches;
ChangeNotificationHandle g_nextHandle = 1;
int g_watchCount = 0;
int g_watchLimit = 0;
ChangeNotificationLog g_log;
thread_local bool t_hitLimit = false;

std::shared_ptr<Watch> find(ChangeNotificationHandle handle)
{
    QMutexLocker lock(&g_mutex);
    return g_watches.value(handle);
}

void logLine(const QString& text)
{
    ChangeNotificationLog log;
    {
        QMutexLocker lock(&g_mutex);
        log = g_log;
    }
    if (log)
        log(text);
}

void forgetNode(Watch& w, int index)
{
    Node& n = w.Nodes[index];
    if (n.Wd >= 0 && n.Wd < int(w.NodeOfWd.size()))
        w.NodeOfWd[n.Wd] = -1;
    n = Node{};
    w.FreeNodes.push_back(index);
    QMutexLocker lock(&g_mutex);
    --g_watchCount;
}

// Adds the watch of one folder below parent (or the root when parent is -1).
AddResult addFolder(Watch& w, int parent, const QByteArray& name, const QByteArray& path, int& index)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_watchLimit > 0 && g_watchCount >= g_watchLimit) {
            errno = ENOSPC;
            return AddResult::OutOfWatches;
        }
    }
    quint32 mask = w.Mask | IN_ONLYDIR;
    if (parent >= 0)
        mask |= IN_DONT_FOLLOW;
    const int wd = ::inotify_add_watch(w.Fd, path.constData(), mask);
    if (wd < 0)
        return errno == ENOSPC ? AddResult::OutOfWatches : AddResult::Skipped;
    if (wd >= int(w.NodeOfWd.size()))
        w.NodeOfWd.resize(std::max<size_t>(wd + 1, w.NodeOfWd.size() * 3 / 2), -1);
    if (w.NodeOfWd[wd] >= 0) {
        // The folder is watched already (seen again through a rescan or a
        // second mount): it keeps its node, under its new place.
        index = w.NodeOfWd[wd];
        if (parent >= 0) {
            w.Nodes[index].Parent = parent;
            w.Nodes[index].Name = name;
        }
        return AddResult::Known;
    }
    Node node{wd, parent, name};
    if (!w.FreeNodes.empty()) {
        index = w.FreeNodes.back();
        w.FreeNodes.pop_back();
        w.Nodes[index] = std::move(node);
    } else {
        index = int(w.Nodes.size());
        w.Nodes.push_back(std::move(node));
    }
    w.NodeOfWd[wd] = index;
    QMutexLocker lock(&g_mutex);
    ++g_watchCount;
    return AddResult::Added;
}

void logUnreadable(Watch& w, const QByteArray& path, int err)
{
    if (w.LoggedUnreadable.contains(path))
        return;
    w.LoggedUnreadable.insert(path);
    logLine(CoreTLv(8347, QStringLiteral("Der Ordner '%1' wird nicht überwacht: %2"),
                    {NativeNameText(path), GetWin32ErrorText(Win32ErrorFromErrno(err))}));
}

bool isFolderEntry(const QByteArray& parentPath, const dirent* e)
{
    if (e->d_type == DT_DIR)
        return true;
    if (e->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    const QByteArray path = parentPath + '/' + e->d_name;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Watches the folder below parent and every folder under it, each watched
// before it is listed; with a node index given the folder is watched already.
// With countEntries every entry found counts as a creation. seen marks the
// nodes of a rescan, so that a folder reached twice is listed once; without
// it a folder watched already is not listed again. False when the watches
// ran out.
bool addTree(Watch& w, int parent, const QByteArray& name, const QByteArray& path, bool countEntries,
             std::vector<bool>* seen, int watched = -1)
{
    struct Item {
        int Parent;
        QByteArray Name;
        QByteArray Path;
        int Index;
    };
    std::vector<Item> stack;
    stack.push_back({parent, name, path, watched});
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        int index = item.Index;
        AddResult added = AddResult::Added;
        if (index < 0) {
            added = addFolder(w, item.Parent, item.Name, item.Path, index);
            if (added == AddResult::OutOfWatches)
                return false;
            if (added == AddResult::Skipped) {
                if (errno == EACCES || errno == EPERM)
                    logUnreadable(w, item.Path, errno);
                continue;
            }
        }
        if (seen) {
            const int wd = w.Nodes[index].Wd;
            if (wd >= int(seen->size()))
                seen->resize(wd + 1, false);
            if ((*seen)[wd])
                continue;
            (*seen)[wd] = true;
        } else if (added == AddResult::Known) {
            continue;
        }
        DIR* dir = ::opendir(item.Path.constData());
        if (!dir) {
            if (errno == EACCES || errno == EPERM)
                logUnreadable(w, item.Path, errno);
            continue;
        }
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
                continue;
            const bool folder = isFolderEntry(item.Path, e);
            if (countEntries && InotifyEventMatchesFilter(IN_CREATE | (folder ? IN_ISDIR : 0), w.Filter))
                w.Pending = true;
            if (folder)
                stack.push_back({index, QByteArray(e->d_name), item.Path + '/' + e->d_name, -1});
        }
        ::closedir(dir);
    }
    return true;
}

int childNode(const Watch& w, int parent, const QByteArray& name)
{
    for (int i = 0; i < int(w.Nodes.size()); ++i)
        if (w.Nodes[i].Parent == parent && w.Nodes[i].Wd >= 0 && w.Nodes[i].Name == name)
            return i;
    return -1;
}

bool isUnder(const Watch& w, int index, int top)
{
    int up = index;
    while (up >= 0 && up != top)
        up = w.Nodes[up].Parent;
    return w.Nodes[index].Wd >= 0 && up == top;
}

// A folder moved out of the tree: its watches and those under it end. The
// nodes are forgotten after all their watches are removed, since a node's
// parent chain is what tells whether it lies under the folder.
void dropSubtree(Watch& w, int top)
{
    std::vector<int> under;
    for (int i = 0; i < int(w.Nodes.size()); ++i)
        if (isUnder(w, i, top))
            under.push_back(i);
    for (int i : under) {
        ::inotify_rm_watch(w.Fd, w.Nodes[i].Wd);
        forgetNode(w, i);
    }
}

void outOfWatches(Watch& w)
{
    // A tree is watched whole or not at all: the handle fails its next
    // re-arming, and reopening it reports the limit.
    w.Lost = true;
    w.Pending = true;
}

void handleEvent(Watch& w, const inotify_event& e)
{
    if (e.mask & IN_Q_OVERFLOW) {
        w.Pending = true;
        if (w.Subtree && !w.Lost) {
            // Creations of folders may be among what was lost.
            std::vector<bool> seen;
            const QByteArray root = w.Nodes[w.Root].Name;
            if (!addTree(w, -1, root, root, false, &seen, w.Root))
                outOfWatches(w);
        }
        return;
    }
    const int index = w.NodeOf(e.wd);
    if (index < 0)
        return;
    if (e.mask & (IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED)) {
        if (w.Nodes[index].Parent < 0) {
            w.Lost = true;
            w.Pending = true;
        }
        if (e.mask & IN_IGNORED)
            forgetNode(w, index);
        return;
    }
    // A folder's own events (no name) concern the folder itself: its parent's
    // watch reports them with the name, and the named folder's own are not
    // changes in it.
    if ((e.mask & IN_MOVE_SELF) || e.len == 0)
        return;
    if (InotifyEventMatchesFilter(e.mask, w.Filter))
        w.Pending = true;
    if (!w.Subtree || !(e.mask & IN_ISDIR) || e.len == 0 || w.Lost)
        return;
    const QByteArray name(e.name);
    if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
        const QByteArray path = w.PathOf(index) + '/' + name;
        if (!addTree(w, index, name, path, (e.mask & IN_CREATE) != 0, nullptr))
            outOfWatches(w);
    } else if (e.mask & IN_MOVED_FROM) {
        const int child = childNode(w, index, name);
        if (child >= 0)
            dropSubtree(w, child);
    }
}

// Reads everything the kernel has queued for the watch.
void drain(Watch& w)
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(w.Fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            handleEvent(w, *e);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

} // namespace

quint32 InotifyMaskOfFilter(quint32 filter, bool watchSubtree)
{
    using namespace FileNotifyChange;
    quint32 mask = IN_DELETE_SELF | IN_MOVE_SELF;
    if (filter & (FileName | DirName))
        mask |= kNameEvents;
    if (filter & (Attributes | Security))
        mask |= IN_ATTRIB;
    if (filter & (Size | LastWrite))
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    if (filter & LastAccess)
        mask |= IN_ACCESS;
    if (filter & Creation)
        mask |= IN_CREATE;
    if (watchSubtree)
        mask |= IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO;
    return mask;
}

bool InotifyEventMatchesFilter(quint32 eventMask, quint32 filter)
{
    using namespace FileNotifyChange;
    if (eventMask & IN_Q_OVERFLOW)
        return true;
    const quint32 nameBit = (eventMask & IN_ISDIR) ? DirName : FileName;
    if ((eventMask & kNameEvents) && (filter & nameBit))
        return true;
    if ((eventMask & IN_CREATE) && (filter & Creation))
        return true;
    if ((eventMask & IN_ATTRIB) && (filter & (Attributes | Security)))
        return true;
    if ((eventMask & (IN_MODIFY | IN_CLOSE_WRITE)) && (filter & (Size | LastWrite)))
        return true;
    return (eventMask & IN_ACCESS) && (filter & LastAccess);
}

ChangeNotificationHandle FindFirstChangeNotificationW(const QString& path, bool watchSubtree, quint32 filter)
{
    t_hitLimit = false;
    if ((filter & FileNotifyChange::All) == 0 || path.isEmpty()) {
        SetLastSystemError(kErrorInvalidParameter);
        return kInvalidChangeHandle;
    }
    auto w = std::make_shared<Watch>();
    w->Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w->Fd < 0) {
        SetLastSystemErrorFromErrno(errno);
        return kInvalidChangeHandle;
    }
    w->Filter = filter;
    w->Subtree = watchSubtree;
    w->Mask = InotifyMaskOfFilter(filter, watchSubtree);

    QByteArray root = NativeNameBytes(path);
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    int index = -1;
    const AddResult added = addFolder(*w, -1, root, root, index);
    if (added != AddResult::Added) {
        const int err = errno;
        t_hitLimit = added == AddResult::OutOfWatches;
        SetLastSystemErrorFromErrno(err);
        return kInvalidChangeHandle;
    }
    w->Root = index;
    // The root is watched; its folders follow, each listed after its watch.
    if (watchSubtree) {
        if (!addTree(*w, -1, root, root, false, nullptr, index)) {
            {
                QMutexLocker lock(&g_mutex);
                g_watchCount -= w->Count();
            }
            t_hitLimit = true;
            SetLastSystemError(kErrorDiskFull);
            return kInvalidChangeHandle;
        }
        w->Nodes.shrink_to_fit();
    }
    QMutexLocker lock(&g_mutex);
    const ChangeNotificationHandle handle = g_nextHandle++;
    g_watches.insert(handle, w);
    return handle;
}

bool FindNextChangeNotification(ChangeNotificationHandle handle)
{
    const auto w = find(handle);
    if (!w) {
        SetLastSystemError(kErrorInvalidHandle);
        return false;
    }
    // What came since the last read stays queued for the next wait.
    if (w->Lost) {
        SetLastSystemError(kErrorNetNameDeleted);
        return false;
    }
    w->Pending = false;
    return true;
}

bool FindCloseChangeNotification(ChangeNotificationHandle handle)
{
    std::shared_ptr<Watch> w;
    {
        QMutexLocker lock(&g_mutex);
        w = g_watches.take(handle);
        if (w)
            g_watchCount -= w->Count();
    }
    if (!w) {
        SetLastSystemError(kErrorInvalidHandle);
        return false;
    }
    return true;
}

quint32 WaitForSingleObject(ChangeNotificationHandle handle, quint32 timeoutMs)
{
    const auto w = find(handle);
    if (!w) {
        SetLastSystemError(kErrorInvalidHandle);
        return kWaitFailed;
    }
    for (;;) {
        drain(*w);
        if (w->Pending)
            return kWaitObject0;
        if (timeoutMs == 0)
            return kWaitTimeout;
        pollfd p{w->Fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs == kWaitInfinite ? -1 : int(std::min<quint32>(timeoutMs, INT_MAX)));
        if (ready == 0)
            return kWaitTimeout;
        if (ready < 0 && errno != EINTR) {
            SetLastSystemErrorFromErrno(errno);
            return kWaitFailed;
        }
        // Events came; what remains of the time is not awaited again when
        // they do not count, so the wait is bounded by twice the timeout at
        // most and usually ends with the first read.
        if (timeoutMs != kWaitInfinite)
            timeoutMs = 0;
    }
}

bool ChangeNotificationHitWatchLimit() { return t_hitLimit; }

long MaxUserWatches()
{
    QFile f(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLong();
}

QString ChangeNotificationWatchLimitText()
{
    return CoreTLv(8348,
                   QStringLiteral("#%1 - Die Ordnerüberwachungen des Systems sind aufgebraucht "
                                  "(fs.inotify.max_user_watches = %2)."),
                   {QString::number(kErrorDiskFull), QString::number(MaxUserWatches())});
}

bool ChangeNotificationLogInstalled()
{
    QMutexLocker lock(&g_mutex);
    return bool(g_log);
}

void SetChangeNotificationLog(ChangeNotificationLog log)
{
    QMutexLocker lock(&g_mutex);
    g_log = std::move(log);
}

int ChangeNotificationWatchCount()
{
    QMutexLocker lock(&g_mutex);
    return g_watchCount;
}

qint64 ChangeNotificationTableBytes(ChangeNotificationHandle handle)
{
    const auto w = find(handle);
    if (!w)
        return 0;
    qint64 bytes = qint64(sizeof(Watch)) + qint64(w->Nodes.capacity() * sizeof(Node)) +
                   qint64(w->NodeOfWd.capacity() * sizeof(int)) + qint64(w->FreeNodes.capacity() * sizeof(int));
    for (const Node& n : w->Nodes)
        if (!n.Name.isEmpty())
            bytes += 16 + ((n.Name.capacity() + 1 + 7) & ~7);  // the heap block of the name
    return bytes;
}

int ChangeNotificationDescriptor(ChangeNotificationHandle handle)
{
    const auto w = find(handle);
    return w ? w->Fd : -1;
}

void SetChangeNotificationWatchLimit(int limit)
{
    QMutexLocker lock(&g_mutex);
    g_watchLimit = limit;
}
