/*
 * Opens files under advisory locks, moves whole buffers and clones file data. An open by path is
 * split into folder and name, opened relative to that folder and then locked; a failed lock closes
 * the descriptor again. Most failures end in the thread's last system error, from which
 * LastErrorText builds its text, but OpenForReadingAt reports through errno alone and
 * CloneFileData only answers false.
 */
#include "filesystem/NativeFile.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"
#include "platform/MountCapabilities.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr long kSharingViolation = 32;
}

int OpenShared(const QString& path, int flags, FileShare share)
{
    const PathAt at(MakeLongPath(path));
    if (!at.IsValid()) {
        SetLastSystemErrorFromErrno(at.Error());
        return -1;
    }
    return OpenSharedAt(at.Dir(), at.Name(), flags, share);
}

int OpenForReadingAt(int dirFd, const char* name, int flags)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here. The kind is checked
    // on the open descriptor, not on the name, so the entry checked is the entry opened.
    const int fd = ::openat(dirFd, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        // Picked before close, which may change errno: fstat's own error if it failed, else ENXIO
        // for a refused kind.
        const int err = known ? ENXIO : errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    // Clears just this bit, so the other status flags the caller passed stay in force.
    if (!(flags & O_NONBLOCK)) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
    }
    return fd;
}

int OpenSharedAt(int dirFd, const char* name, int flags, FileShare share)
{
    // O_RDONLY is 0 and cannot be tested as a bit, hence the mask. Opens that can write, and
    // folder or O_PATH opens, go straight to openat.
    const bool reads = (flags & O_ACCMODE) == O_RDONLY && !(flags & (O_DIRECTORY | O_PATH));
    const int fd = reads ? OpenForReadingAt(dirFd, name, flags) : ::openat(dirFd, name, flags | O_CLOEXEC);
    if (fd < 0) {
        FailFromErrno();
        return -1;
    }
    if (!LockShared(fd, share)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool LockShared(int fd, FileShare share)
{
    // LOCK_NB makes a conflict fail at once instead of waiting. The lock belongs to the open file
    // and ends when its last descriptor is closed.
    const int lockOp = (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(fd, lockOp) == 0)
        return true;
    // The general table would turn EWOULDBLOCK into 33, a locked portion; here the whole file is
    // locked, so 32 is set directly.
    if (errno == EWOULDBLOCK)
        SetLastSystemError(kSharingViolation);
    else
        SetLastSystemErrorFromErrno(errno);
    return false;
}

FdCloser::~FdCloser()
{
    if (m_fd >= 0) {
        // The destructor often runs while a failure is being returned, so the errno of that
        // failure must survive the close.
        const int saved = errno;
        ::close(m_fd);
        errno = saved;
    }
}

bool FdCloser::close()
{
    if (m_fd < 0)
        return true;
    const int rc = ::close(m_fd);
    // Cleared even when close failed: Linux has released the descriptor by then, and a second
    // close from the destructor could hit a file that has since been given the same number.
    m_fd = -1;
    return rc == 0 || FailFromErrno();
}

namespace {

// Reads until the buffer is full or the file ends; `at` < 0 reads at the
// file position, else at that offset.
qint64 readUntilFull(int fd, char* buffer, qint64 size, qint64 at)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = at < 0 ? ::read(fd, buffer + done, size_t(size - done))
                                 : ::pread(fd, buffer + done, size_t(size - done), at + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailFromErrno();
            return -1;
        }
        // End of file is no error: the count comes back short, so a caller that needs all the
        // bytes must compare it with size. With size 100 and 60 bytes read, the next round asks
        // for 40 at buffer + 60.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool writeAll(int fd, const char* data, qint64 size, qint64 at)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = at < 0 ? ::write(fd, data + done, size_t(size - done))
                                 : ::pwrite(fd, data + done, size_t(size - done), at + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FailFromErrno();
        }
        // Without this a write that accepts nothing would loop forever; ENOSPC becomes 112.
        if (n == 0) {
            errno = ENOSPC;
            return FailFromErrno();
        }
        done += n;
    }
    return true;
}

} // namespace

qint64 ReadFully(int fd, char* buffer, qint64 size) { return readUntilFull(fd, buffer, size, -1); }

qint64 PreadFully(int fd, char* buffer, qint64 size, qint64 offset)
{
    // The offset must not be negative, since readUntilFull takes a value below 0 as the sign to
    // use the file position. PwriteFully has the same limit.
    return readUntilFull(fd, buffer, size, offset);
}

bool WriteFully(int fd, const char* data, qint64 size) { return writeAll(fd, data, size, -1); }

bool PwriteFully(int fd, const char* data, qint64 size, qint64 offset) { return writeAll(fd, data, size, offset); }

bool FailFromErrno()
{
    // Call this before anything else that may change errno.
    SetLastSystemErrorFromErrno(errno);
    return false;
}

QString LastErrorText()
{
    return GetWin32ErrorText(GetLastSystemError());
}

bool CloneFileData(int from, const struct stat& fromStat, int to, dev_t toDevice)
{
    if (!S_ISREG(fromStat.st_mode) || fromStat.st_size == 0)
        return false;
    if (toDevice == 0) {
        struct stat out {};
        if (::fstat(to, &out) != 0)
            return false;
        toDevice = out.st_dev;
    }
    const dev_t in = fromStat.st_dev;
    if (!MountMayHave(toDevice, MountCapability::Cloning, in))
        return false;
    if (::ioctl(to, FICLONE, from) == 0)
        return true;
    // EINVAL and the like concern this pair of files only (on btrfs, for
    // instance, one with and one without copy-on-write).
    const int err = errno;
    // An unsupported request is noted for the whole target device, EXDEV only for this pair of
    // devices, so cloning from another source device is still tried. Other errors are not noted.
    if (IsUnsupportedError(err))
        NoteMountLacks(toDevice, MountCapability::Cloning);
    else if (err == EXDEV)
        NoteMountLacks(toDevice, MountCapability::Cloning, in);
    return false;
}
