#include "platform/FileAttributes.h"
#include "platform/DeepPath.h"
#include "platform/EntryItself.h"
#include "platform/MountCapabilities.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char kArchiveXattr[] = "user.dorader.attrib";
// The mark as the program sets it, on files and folders alike.
const char kArchiveSet[] = "1";

// A path by which the xattr calls reach `name` in the folder dirFd without
// following a link in the last place; the calls have no *at form.
QByteArray xattrPath(int dirFd, const char* name)
{
    if (dirFd == AT_FDCWD || name[0] == '/')
        return QByteArray(name);
    return QByteArray("/proc/self/fd/") + QByteArray::number(dirFd) + '/' + name;
}

// The stamp recorded when the archive mark of a file is cleared.
QByteArray clearedStamp(const struct stat& st)
{
    return QByteArray("0 ") + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)).rightJustified(9, '0') + ' '
        + QByteArray::number(qint64(st.st_size));
}

bool readMark(const QByteArray& path, QByteArray* value)
{
    char buf[128];
    const ssize_t n = ::lgetxattr(path.constData(), kArchiveXattr, buf, sizeof buf);
    if (n < 0)
        return false;
    *value = QByteArray(buf, int(n));
    return true;
}

// Reads the mark of `name` in the folder dirFd with the system's getxattrat
// where the kernel has it (6.13 on): walks read it for every entry, and the
// /proc path costs several times the call itself.
bool readMarkAt(int dirFd, const char* name, QByteArray* value)
{
#if defined(__x86_64__) || defined(__aarch64__)
    // Several reader threads ask at once; whether the kernel has the call is
    // the same answer for all of them.
    static std::atomic<bool> available {true};
    if (available.load(std::memory_order_relaxed)) {
        struct {
            quint64 value;
            quint32 size;
            quint32 flags;
        } args {};
        char buf[128];
        args.value = quint64(reinterpret_cast<quintptr>(buf));
        args.size = sizeof buf;
        constexpr long kGetxattrat = 464;
        const long n = ::syscall(kGetxattrat, dirFd, name, AT_SYMLINK_NOFOLLOW, kArchiveXattr, &args, sizeof args);
        if (n >= 0) {
            *value = QByteArray(buf, int(n));
            return true;
        }
        if (errno != ENOSYS)
            return false;
        available.store(false, std::memory_order_relaxed);
    }
#endif
    return readMark(xattrPath(dirFd, name), value);
}

bool hasArchiveMark(int dirFd, const char* name, const struct stat& st, bool read)
{
    if (S_ISLNK(st.st_mode))
        return true; // links keep no marks of their own
    if (!read)
        return !S_ISDIR(st.st_mode);
    QByteArray value;
    bool found = false;
    if (MountMayHave(st.st_dev, MountCapability::ExtendedAttributes)) {
        found = readMarkAt(dirFd, name, &value);
        if (!found && IsUnsupportedError(errno))
            NoteMountLacks(st.st_dev, MountCapability::ExtendedAttributes);
    }
    if (S_ISDIR(st.st_mode))
        return found && value == "1";
    return !found || value != clearedStamp(st);
}

// Sets, clears or removes the mark; a file system without extended
// attributes leaves every file marked, which is the state a missing mark
// stands for. The path is the /proc name of a descriptor of the entry, which
// the calls follow to the entry held.
bool writeMark(const QByteArray& held, const struct stat& st, bool archive)
{
    if (!MountMayHave(st.st_dev, MountCapability::ExtendedAttributes))
        return true;
    const bool isDir = S_ISDIR(st.st_mode);
    int rc;
    if (archive || !isDir) { // set on both, cleared on a file; a folder loses it
        const QByteArray value = archive ? QByteArray(kArchiveSet) : clearedStamp(st);
        rc = ::setxattr(held.constData(), kArchiveXattr, value.constData(), size_t(value.size()), 0);
    } else {
        rc = ::removexattr(held.constData(), kArchiveXattr);
        if (rc != 0 && errno == ENODATA)
            rc = 0;
    }
    if (rc != 0 && IsUnsupportedError(errno)) {
        NoteMountLacks(st.st_dev, MountCapability::ExtendedAttributes);
        rc = 0;
    }
    return rc == 0;
}

} // namespace

quint32 Win32AttributesOf(int dirFd, const char* name, const struct stat& st, bool readArchiveMark)
{
    quint32 word = 0;
    const char* leaf = std::strrchr(name, '/');
    leaf = leaf ? leaf + 1 : name;
    if (leaf[0] == '.' && std::strcmp(leaf, ".") != 0 && std::strcmp(leaf, "..") != 0)
        word |= Win32Attr::Hidden;
    if (S_ISLNK(st.st_mode)) {
        word |= Win32Attr::ReparsePoint;
        struct stat target {};
        if (::fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            word |= Win32Attr::Directory;
    } else {
        if (S_ISDIR(st.st_mode))
            word |= Win32Attr::Directory;
        if (!(st.st_mode & S_IWUSR))
            word |= Win32Attr::ReadOnly;
        if (S_ISREG(st.st_mode) && qint64(st.st_blocks) * 512 < qint64(st.st_size))
            word |= Win32Attr::Sparse;
        if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            word |= Win32Attr::Device;
    }
    if (hasArchiveMark(dirFd, name, st, readArchiveMark))
        word |= Win32Attr::Archive;
    return word ? word : Win32Attr::Normal;
}

bool ReadWin32Attributes(const QString& path, quint32* word)
{
    PathAt at(path);
    if (!at.IsValid()) {
        errno = at.Error();
        return false;
    }
    struct stat st {};
    if (::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    *word = Win32AttributesOf(at.Dir(), at.Name(), st);
    return true;
}

bool WriteWin32AttributesAt(int dirFd, const char* name, quint32 word)
{
    // The changes go through the entry itself: what another process puts
    // under the name meanwhile is never what they change.
    const EntryItself entry(dirFd, name);
    if (!entry.IsOpen()) {
        errno = entry.Error();
        return false;
    }
    const struct stat& st = entry.Stat();
    if (entry.IsLink())
        return true; // nothing of a link itself can be set
    const bool readOnly = word & Win32Attr::ReadOnly;
    const mode_t mode = st.st_mode & 07777;
    // The mark is written while the entry is still writable: a read-only file
    // takes no extended attribute from anyone but its owner's write permission.
    const bool keepsMark = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    bool markOk = !keepsMark || writeMark(entry.Held(), st, word & Win32Attr::Archive);
    if (!markOk && errno == EACCES && keepsMark && !(mode & S_IWUSR) && entry.ChangeMode(mode | S_IWUSR) == 0) {
        markOk = writeMark(entry.Held(), st, word & Win32Attr::Archive);
        const int err = errno;
        entry.ChangeMode(mode);
        errno = err;
    }
    if (!markOk)
        return false;
    mode_t wanted = mode;
    if (readOnly)
        wanted &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        wanted |= S_IWUSR;
    if (wanted != mode && entry.ChangeMode(wanted) != 0)
        return false;
    return true;
}

void MarkWrittenFile(int fd, dev_t device, mode_t mode)
{
    if (!MountMayHave(device, MountCapability::ExtendedAttributes))
        return;
    const auto mark = [fd] { return ::fsetxattr(fd, kArchiveXattr, kArchiveSet, sizeof kArchiveSet - 1, 0); };
    const int err = errno;
    int rc = mark();
    if (rc != 0 && errno == EACCES && !(mode & S_IWUSR) && ::fchmod(fd, (mode & 07777) | S_IWUSR) == 0) {
        rc = mark();
        ::fchmod(fd, mode & 07777);
    }
    if (rc != 0 && IsUnsupportedError(errno))
        NoteMountLacks(device, MountCapability::ExtendedAttributes);
    errno = err;
}

bool WriteWin32Attributes(const QString& path, quint32 word)
{
    PathAt at(path);
    if (!at.IsValid()) {
        errno = at.Error();
        return false;
    }
    return WriteWin32AttributesAt(at.Dir(), at.Name(), word);
}
