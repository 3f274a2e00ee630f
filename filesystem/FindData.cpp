#include "filesystem/FindData.h"
#include "platform/NativePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

namespace {
bool archiveCleared(const QByteArray& nativePath)
{
    char value[8] = {};
    const ssize_t n = ::lgetxattr(nativePath.constData(), kArchiveXattrName, value, sizeof(value) - 1);
    return n == qsizetype(std::strlen(kArchiveClearedValue))
           && std::memcmp(value, kArchiveClearedValue, size_t(n)) == 0;
}

timespec toTimespec(const statx_timestamp& t) { return timespec{time_t(t.tv_sec), long(t.tv_nsec)}; }
} // namespace

quint32 NativeFileAttributes(const QByteArray& nativePath, const QByteArray& name, mode_t mode, qint64 size,
                             qint64 blocks512)
{
    quint32 attr = 0;
    if (S_ISDIR(mode)) {
        attr |= FileAttr::Directory;
    } else if (S_ISLNK(mode)) {
        attr |= FileAttr::ReparsePoint;
        struct stat target {};
        if (::stat(nativePath.constData(), &target) == 0 && S_ISDIR(target.st_mode))
            attr |= FileAttr::Directory;
    }
    if (name.startsWith('.') && name != "." && name != "..")
        attr |= FileAttr::Hidden;
    if (!S_ISLNK(mode) && !(mode & S_IWUSR))
        attr |= FileAttr::ReadOnly;
    if (S_ISREG(mode)) {
        if (blocks512 * 512 < size)
            attr |= FileAttr::SparseFile;
        if (!archiveCleared(nativePath))
            attr |= FileAttr::Archive;
    }
    if (attr == 0)
        attr = FileAttr::Normal;
    return attr;
}

bool FillFindData(const QByteArray& nativePath, FindData& out)
{
    if (nativePath.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    struct statx stx {};
    if (::statx(AT_FDCWD, nativePath.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return false;
    const QByteArray name = LastPathPart(nativePath);
    const qint64 size = S_ISREG(stx.stx_mode) ? qint64(stx.stx_size) : 0;
    out.FileName = PathFromNative(name);
    out.Mode = stx.stx_mode;
    out.Device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.Inode = stx.stx_ino;
    out.FileSizeHigh = quint32(quint64(size) >> 32);
    out.FileSizeLow = quint32(quint64(size) & 0xFFFFFFFFu);
    out.LastAccessTime = toTimespec(stx.stx_atime);
    out.LastWriteTime = toTimespec(stx.stx_mtime);
    out.HasCreationTime = (stx.stx_mask & STATX_BTIME) != 0;
    out.CreationTime = out.HasCreationTime ? toTimespec(stx.stx_btime) : timespec{};
    out.FileAttributes = NativeFileAttributes(nativePath, name, stx.stx_mode, qint64(stx.stx_size),
                                              qint64(stx.stx_blocks));
    return true;
}
