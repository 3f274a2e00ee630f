#include "platform/Trash.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The device of a path, or of its nearest existing folder.
bool deviceOf(QByteArray path, dev_t& dev)
{
    struct stat st {};
    while (::stat(path.constData(), &st) != 0) {
        if (path == "/")
            return false;
        path = parentOf(path);
    }
    dev = st.st_dev;
    return true;
}

// The highest folder above the item that is still on the item's file system.
QByteArray topDirectory(const QByteArray& item, dev_t dev)
{
    QByteArray top = parentOf(item);
    while (top != "/") {
        const QByteArray up = parentOf(top);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != dev)
            break;
        top = up;
    }
    return top;
}

bool makeFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// A trash folder of our own: a real folder (no link) that belongs to us.
bool ownTrashFolder(const QByteArray& path)
{
    if (!makeFolder(path))
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = EACCES;
        return false;
    }
    return makeFolder(path + "/files") && makeFolder(path + "/info");
}

// The trash at the top of another file system; empty when there is none.
QByteArray topTrash(const QByteArray& top)
{
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    struct stat st {};
    const QByteArray shared = base + "/.Trash";
    // An administrator's shared trash counts only as a sticky real folder.
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)
        && ownTrashFolder(shared + '/' + uid))
        return shared + '/' + uid;
    const QByteArray own = base + "/.Trash-" + uid;
    if (ownTrashFolder(own))
        return own;
    return {};
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Percent-encodes the bytes of a path, keeping the unreserved characters
// and the separators.
QByteArray percentEncoded(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_' || u == '~' || u == '/') {
            out.append(c);
        } else {
            out.append('%');
            out.append(hex[u >> 4]);
            out.append(hex[u & 0xF]);
        }
    }
    return out;
}

const QByteArray kInfoSuffix = ".trashinfo";

// The longest name the trash's folders take.
qsizetype nameLimitOf(const QByteArray& trash)
{
    const long limit = ::pathconf((trash + "/info").constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// The name of the item's n-th try in the trash (n from 1; ".n" added from the
// second): its own name where that and its record's ".trashinfo" fit into a
// name of the trash's file system, else the name cut short (never inside a
// character) with a mark of the whole name, so that two long names that
// begin alike still get names of their own. The record keeps the item's
// path, under which it is put back.
QByteArray trashEntryName(const QByteArray& name, int n, qsizetype limit)
{
    const QByteArray number = n == 1 ? QByteArray() : '.' + QByteArray::number(n);
    if (name.size() + number.size() + kInfoSuffix.size() <= limit)
        return name + number;
    const QByteArray mark = '~' + QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16);
    qsizetype keep = std::max<qsizetype>(0, limit - kInfoSuffix.size() - number.size() - mark.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + mark + number;
}

} // namespace

QString HomeTrashFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!data.startsWith(QLatin1Char('/')))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data) + QStringLiteral("/Trash");
}

QStringList TopTrashFoldersFor(const QString& folder)
{
    const QByteArray path = NativeNameBytes(QDir::cleanPath(QDir(folder).absolutePath()));
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    const QByteArray top = topDirectory(path + "/x", st.st_dev);
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    QStringList out;
    // The shared trash only where an administrator set it up.
    if (::lstat((base + "/.Trash").constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
        out << NativeNameText(base + "/.Trash/" + uid);
    out << NativeNameText(base + "/.Trash-" + uid);
    return out;
}

namespace {

// Moves the entry `name` of the folder open as `dir`, which the absolute
// path `item` names, into the trash that the path's file system takes it in.
bool moveToTrash(int dir, const char* name, const QByteArray& item, QString* trashedAs)
{
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (item == "/") {
        errno = EBUSY;
        return false;
    }

    // The home trash when it lives on the item's file system.
    QByteArray trash;
    QByteArray recordedPath = item;
    const QByteArray home = NativeNameBytes(HomeTrashFolder());
    dev_t homeDev = 0;
    if (deviceOf(home, homeDev) && homeDev == st.st_dev) {
        QDir().mkpath(NativeNameText(parentOf(home)));
        if (!ownTrashFolder(home))
            return false;
        trash = home;
    } else {
        const QByteArray top = topDirectory(item, st.st_dev);
        trash = topTrash(top);
        if (trash.isEmpty()) {
            if (errno == 0)
                errno = EXDEV;
            return false;
        }
        // Paths in a trash at the top of a file system are kept relative to
        // it, so the record holds when the drive is mounted elsewhere.
        recordedPath = top == "/" ? item.mid(1) : item.mid(top.size() + 1);
    }

    const QByteArray itemName = item.mid(item.lastIndexOf('/') + 1);
    const QByteArray record = "[Trash Info]\nPath=" + percentEncoded(recordedPath)
                              + "\nDeletionDate="
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
                              + '\n';
    const qsizetype limit = nameLimitOf(trash);
    for (int n = 1; n < 100000; ++n) {
        const QByteArray entry = trashEntryName(itemName, n, limit);
        const QByteArray info = trash + "/info/" + entry + kInfoSuffix;
        const QByteArray target = trash + "/files/" + entry;
        // The record claims the name: whoever creates it first owns the name.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        struct stat existing {};
        if (::lstat(target.constData(), &existing) == 0) {
            ::close(fd);
            ::unlink(info.constData());
            continue;
        }
        const bool written = writeAll(fd, record) && ::fsync(fd) == 0;
        int err = written ? 0 : errno;
        ::close(fd);
        if (written) {
            if (::renameat(dir, name, AT_FDCWD, target.constData()) == 0) {
                if (trashedAs)
                    *trashedAs = NativeNameText(target);
                return true;
            }
            err = errno;
        }
        // Without the item the record would point at nothing.
        ::unlink(info.constData());
        errno = err;
        return false;
    }
    errno = EEXIST;
    return false;
}

} // namespace

bool MoveToTrash(const QString& path, QString* trashedAs)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    const QByteArray item = NativeNameBytes(QDir::cleanPath(QDir(path).absolutePath()));
    // The item is reached as PathAt reaches it: below a pair's root no link
    // on the way is followed, and the move takes the entry itself.
    const PathAt at(item);
    if (!at.IsValid()) {
        errno = at.Error();
        return false;
    }
    return moveToTrash(at.Dir(), at.Name(), item, trashedAs);
}

bool MoveToTrashAt(int folder, const QByteArray& name, const QString& path, QString* trashedAs)
{
    if (path.isEmpty() || name.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return moveToTrash(folder, name.constData(), NativeNameBytes(QDir::cleanPath(QDir(path).absolutePath())),
                       trashedAs);
}
