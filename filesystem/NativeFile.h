#pragma once
// The few POSIX file primitives the file-system layer builds on: opening with
// the Windows sharing rules emulated by advisory locks, reading and writing
// whole buffers, cloning a file's data, and turning a failed call into the thread's last system
// error and its text.
//
// Sharing: a file opened "sharing read and write" takes a shared flock, one
// opened "without sharing" an exclusive one, both without waiting. When
// another process holds a conflicting lock the open fails with the sharing
// violation (32), as it would on Windows.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct stat;

enum class FileShare {
    ReadWrite, // others may read and write
    None,      // nobody else may have the file open
};

// Opens the file (flags as for open(2), O_CLOEXEC added) and takes the lock
// of the sharing mode. -1 on failure with the last system error set. An open
// for reading only never waits on a FIFO, socket or device, not even one put
// where a file was a moment before: such an entry is refused
// (OpenForReadingAt).
int OpenShared(const QString& path, int flags, FileShare share);
// The same for the entry `name` of the folder open as dirFd.
int OpenSharedAt(int dirFd, const char* name, int flags, FileShare share);
// Opens the entry for reading (flags as for open(2), O_CLOEXEC added) so that
// it cannot block: with O_NONBLOCK, then checked by fstat; a FIFO, socket or
// device is closed again and refused with ENXIO, a file or folder keeps its
// handle, O_NONBLOCK taken off again unless the caller asked for it. -1 with
// errno set on failure.
int OpenForReadingAt(int dirFd, const char* name, int flags);
// Takes the lock of the sharing mode on a file already open; false with the
// last system error set (32 where another process holds a conflicting lock).
bool LockShared(int fd, FileShare share);

// Closes an fd when it goes out of scope.
class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser();
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return m_fd; }
    // Closes now; false (last system error set) when close reports an error.
    bool close();

private:
    int m_fd;
};

// Reads up to `size` bytes, retrying short reads and interruptions, until the
// buffer is full or the file ends. The count read, or -1 on failure (last
// system error set).
qint64 ReadFully(int fd, char* buffer, qint64 size);

// ReadFully at an absolute offset; the file position does not move.
qint64 PreadFully(int fd, char* buffer, qint64 size, qint64 offset);

// Writes every byte or fails (last system error set; a write that makes no
// progress counts as a full disk).
bool WriteFully(int fd, const char* data, qint64 size);
// WriteFully at an absolute offset; the file position does not move.
bool PwriteFully(int fd, const char* data, qint64 size, qint64 offset);

// Makes the new, empty file `to` share all the data of `from` (FICLONE;
// fromStat its fstat, toDevice the device of `to` or 0 to look it up), where
// the file systems can: true when it did; an empty source is left to the
// copy. False with nothing written where they cannot or the call failed;
// the caller then copies. A file system that refused as unsupported is not
// asked again (platform/MountCapabilities.h), nor is a pair of file systems
// that cannot share data between them.
bool CloneFileData(int from, const struct stat& fromStat, int to, dev_t toDevice = 0);

// Records errno as the thread's last system error and returns false.
bool FailFromErrno();

// GetWin32ErrorText of the thread's last system error, number in front.
QString LastErrorText();
