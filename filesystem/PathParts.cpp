#include "filesystem/PathParts.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// A native absolute path: one leading "/" (two would be a network path).
bool isNativeAbsolute(const QString& path, QChar separator)
{
    return separator == u'/' && path.startsWith(u'/') && !path.startsWith(QLatin1String("//"));
}

bool isNetworkPath(const QString& path, QChar separator)
{
    return path.size() >= 2 && path[0] == separator && path[1] == separator;
}

bool isDrivePath(const QString& path) { return path.size() >= 2 && path[1] == u':'; }

bool isDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Lists the folder open in the descriptor, which it closes, until `stop`
// says so. -1 when it cannot be read (errno set).
template <typename Stop>
int scanOpenFolder(int fd, Stop stop)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -1;
    }
    int found = 0;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        if (!isDot(e->d_name) && stop(fd, e)) {
            found = 1;
            break;
        }
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    errno = err;
    return err != 0 && !found ? -1 : found;
}

// The same for a folder by its path, opened and closed here. -1 when the
// folder cannot be opened (errno set).
template <typename Stop>
int scanFolder(const QString& folder, Stop stop)
{
    const int fd = OpenFolder(MakeLongPath(folder));
    if (fd < 0)
        return -1;
    return scanOpenFolder(fd, stop);
}

} // namespace

QString xGetPath(const QString& path, QChar separator)
{
    const qsizetype last = path.lastIndexOf(separator);
    return last >= 0 ? path.left(last) : QString();
}

QString xGetLastPathname(const QString& path, QChar separator)
{
    const qsizetype last = path.lastIndexOf(separator);
    if (last <= 0)
        return QString();
    const qsizetype before = path.lastIndexOf(separator, last - 1);
    if (before < 0)
        return QString();
    return path.mid(before + 1, last - before - 1);
}

QString xGetPathWithRootAsPath(const QString& path, QChar separator)
{
    if (isNetworkPath(path, separator))
        return path.mid(2);
    if (isNativeAbsolute(path, separator))
        return path.mid(1);
    return path.left(1) + path.mid(2);
}

QString xGetPathWithoutRoot(const QString& path, QChar separator)
{
    if (isNativeAbsolute(path, separator))
        return xWithoutBackslash(path.mid(1), separator);
    if (path.size() <= 3)
        return path.left(1);
    if (isNetworkPath(path, separator)) {
        const qsizetype serverEnd = path.indexOf(separator, 2);
        return serverEnd >= 0 ? path.mid(serverEnd + 1) : QString();
    }
    return xWithoutBackslash(path.mid(3), separator);
}

QString xGetParentFolder(const QString& path, QChar separator)
{
    QString rest = path;
    if (rest.endsWith(separator))
        rest.chop(1);
    const qsizetype last = rest.lastIndexOf(separator);
    if (last < 0)
        return QString();
    if (isNativeAbsolute(rest, separator))
        return last == 0 ? QString(separator) : rest.left(last);
    QString parent = rest.left(last);
    if (parent.size() == 2)
        parent += separator; // a drive root such as C:
    return parent;
}

QString xGetRootPath(const QString& path, QChar separator)
{
    if (isDrivePath(path))
        return path.left(3);
    if (isNativeAbsolute(path, separator))
        return QString(separator);
    const qsizetype first = path.indexOf(separator, 2);
    if (first < 0)
        return path;
    const qsizetype second = path.indexOf(separator, first + 1);
    return second >= 0 ? path.left(second) : path;
}

QString xGetDrive(const QString& path, QChar separator)
{
    if (isDrivePath(path))
        return path.left(3);
    if (isNativeAbsolute(path, separator))
        return QString(separator);
    if (!isNetworkPath(path, separator))
        return QString();
    const qsizetype serverEnd = path.indexOf(separator, 2);
    const qsizetype shareEnd = serverEnd >= 0 ? path.indexOf(separator, serverEnd + 1) : -1;
    return shareEnd >= 0 ? path.left(shareEnd + 1) : path + separator;
}

bool xDirEmpty_W(const QString& folder)
{
    const int found = scanFolder(folder, [](int, dirent*) { return true; });
    if (found < 0)
        return errno == ENOENT || errno == ENOTDIR; // nothing there is empty; unreadable is not
    return found == 0;
}

bool xDirEmptyAt(int folderFd)
{
    // A description of its own: the held descriptor's reading position stays.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int found = fd < 0 ? -1 : scanOpenFolder(fd, [](int, dirent*) { return true; });
    return found == 0;
}

bool xDirHaveSubFolders_W(const QString& folder)
{
    const int found = scanFolder(folder, [](int fd, dirent* e) {
        if (e->d_type == DT_DIR)
            return true;
        if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            return false;
        struct stat st {};
        return ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    });
    return found == 1;
}

QString& xAddBackslash(QString& path, QChar separator)
{
    if (path.isEmpty() || !path.endsWith(separator))
        path = trimBlanks(path) + separator;
    return path;
}

QString xWithBackslash(const QString& path, QChar separator)
{
    if (path.isEmpty())
        return QString();
    QString copy = path;
    return xAddBackslash(copy, separator);
}

QString& xRemoveBackslash(QString& path, QChar separator)
{
    if (path.endsWith(separator))
        path = trimBlanks(path.chopped(1));
    return path;
}

QString xWithoutBackslash(const QString& path, QChar separator)
{
    QString copy = path;
    return xRemoveBackslash(copy, separator);
}
