/*
 * Fills a FindData record from one statx call made relative to an open folder. The path variant
 * splits its path into a folder handle and a name, then leaves all the filling to the handle
 * variant. A failed look-up stores the system error and returns false before the record is
 * touched.
 */
#include "filesystem/FindData.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
FileTime fromStatx(const struct statx_timestamp& t) { return FileTime{qint64(t.tv_sec), qint32(t.tv_nsec)}; }
} // namespace

bool FindEntryAt(int dirFd, const char* name, FindData& data, bool readArchiveMark)
{
    // Only what the record holds: the kind and permissions, the size and
    // the blocks (sparse files), and the three times.
    constexpr unsigned kFields =
        STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_ATIME | STATX_BTIME;
    struct statx sx {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, kFields, &sx) != 0) {
        SetLastSystemErrorFromErrno(errno);
        return false;
    }
    // Only mode, size, blocks and modification time are carried over; other fields stay zero, so
    // Win32AttributesOf cannot draw owner or inode from st.
    struct stat st {};
    st.st_mode = sx.stx_mode;
    st.st_size = off_t(sx.stx_size);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    st.st_mtim.tv_sec = sx.stx_mtime.tv_sec;
    st.st_mtim.tv_nsec = sx.stx_mtime.tv_nsec;
    data.Attributes = Win32AttributesOf(dirFd, name, st, readArchiveMark);
    data.LastWriteTime = fromStatx(sx.stx_mtime);
    data.LastAccessTime = fromStatx(sx.stx_atime);
    // The kernel sets this bit only when it supplied a birth time; without it stx_btime means
    // nothing.
    data.HasCreationTime = sx.stx_mask & STATX_BTIME;
    data.CreationTime = data.HasCreationTime ? fromStatx(sx.stx_btime) : data.LastWriteTime;
    data.Size = qint64(sx.stx_size);
    data.Device = quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    data.Inode = sx.stx_ino;
    // A name may hold slashes: "a/b.txt" gives "b.txt", "b.txt" stays whole.
    const char* leaf = std::strrchr(name, '/');
    data.Name = NativeNameText(QByteArray(leaf ? leaf + 1 : name));
    return true;
}

bool FindEntry(const QString& path, FindData& data, bool readArchiveMark)
{
    if (path.isEmpty()) {
        SetLastSystemErrorFromErrno(ENOENT);
        return false;
    }
    PathAt at(MakeLongPath(path));
    if (!at.IsValid()) {
        SetLastSystemErrorFromErrno(at.Error());
        return false;
    }
    return FindEntryAt(at.Dir(), at.Name(), data, readArchiveMark);
}
