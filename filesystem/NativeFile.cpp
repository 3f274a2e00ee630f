#include "filesystem/NativeFile.h"
#include "filesystem/LongPath.h"
#include "platform/DeepPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
    const int fd = ::openat(at.Dir(), at.Name(), flags | O_CLOEXEC);
    if (fd < 0) {
        FailFromErrno();
        return -1;
    }
    const int lockOp = (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(fd, lockOp) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            SetLastSystemError(kSharingViolation);
        else
            SetLastSystemErrorFromErrno(err);
        return -1;
    }
    return fd;
}

FdCloser::~FdCloser()
{
    if (m_fd >= 0) {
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
    m_fd = -1;
    return rc == 0 || FailFromErrno();
}

qint64 ReadFully(int fd, char* buffer, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailFromErrno();
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool WriteFully(int fd, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FailFromErrno();
        }
        if (n == 0) {
            errno = ENOSPC;
            return FailFromErrno();
        }
        done += n;
    }
    return true;
}

bool FailFromErrno()
{
    SetLastSystemErrorFromErrno(errno);
    return false;
}

QString LastErrorText()
{
    return GetWin32ErrorText(GetLastSystemError());
}
