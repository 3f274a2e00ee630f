/*
 * Copies a benchmark file by two routes and prepares the file to be copied. BenchCopyWhole and
 * BenchCopyChunked share kernelCopyFile, which moves the bytes through kernelCopy, while
 * CopyFileWriteST runs its own loop over one buffer. All three open the source, truncate the
 * target through createTarget, copy, and flush before returning 0, so a failed flush counts as a
 * failed copy. Errors travel as errno up to failWith, which turns them into a code and a text.
 */
#include "tools/benchmark/BenchmarkCopy.h"

#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// The result is a temporary that lives until the end of the calling expression, so its constData()
// may go straight into open or statvfs but must not be stored.
QByteArray bytesOf(const QString& path) { return NativeNameBytes(MakeLongPath(path)); }

// The error text of errno, with the step label appended.
long failWith(int err, QString& errorText, const char* step = nullptr)
{
    SetLastSystemErrorFromErrno(err);
    const long code = Win32ErrorFromErrno(err);
    errorText = GetWin32ErrorText(code);
    if (step)
        errorText += QString::fromLatin1(step);
    // Callers return this value directly and 0 means success there, so a code of 0 becomes 1.
    return code ? code : 1;
}

long aborted(QString& errorText, const char* step = nullptr)
{
    SetLastSystemError(kErrorRequestAborted);
    errorText = GetWin32ErrorText(kErrorRequestAborted);
    if (step)
        errorText += QString::fromLatin1(step);
    return kErrorRequestAborted;
}

int openSource(const QString& path)
{
    const int fd = ::open(bytesOf(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// Creates or truncates the target with the source's permission bits, held
// without sharing while the copy writes it.
int createTarget(const QString& path, mode_t mode)
{
    // The mask drops the file type bits of st_mode, so 0100644 becomes 0644. The mode matters only
    // when open creates the file, and the umask still applies.
    const int fd = ::open(bytesOf(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
    if (fd < 0)
        return -1;
    if (!LockShared(fd, FileShare::None)) {
        // close may overwrite errno, and the callers build their message from the lock's error.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// Closes the descriptors on every return path; -1 marks one that was never opened. failWith has
// finished before this destructor runs, so close cannot disturb the reported error.
struct Fds {
    int in = -1;
    int out = -1;
    ~Fds()
    {
        if (out >= 0)
            ::close(out);
        if (in >= 0)
            ::close(in);
    }
};

// Copies `want` bytes from the current positions with the kernel, falling
// back to reads and writes. 0, or errno.
int kernelCopy(int in, int out, qint64 want, bool& fallback, std::vector<char>& buffer)
{
    while (want > 0) {
        if (!fallback) {
            // Null offsets make the kernel use and advance both file positions, so the next round
            // or the fallback carries on where this call stopped. If 1 MiB of 3 MiB is copied
            // before EINVAL, the other 2 MiB take two rounds through the buffer.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(want), 0);
            if (n > 0) {
                want -= n;
                continue;
            }
            if (n == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return errno;
            // The flag and the buffer belong to the caller, so later chunks skip the refused call
            // and reuse the allocation.
            fallback = true;
        }
        if (buffer.empty())
            buffer.resize(1 << 20);
        const qint64 got = ReadFully(in, buffer.data(), std::min<qint64>(want, qint64(buffer.size())));
        if (got < 0)
            return errno ? errno : EIO;
        if (got == 0)
            return 0;
        if (!WriteFully(out, buffer.data(), got))
            return errno ? errno : EIO;
        want -= got;
    }
    return 0;
}

long kernelCopyFile(const QString& source, const QString& target, QString& errorText,
                    const BenchCopyProgress* progress, qint64 chunk)
{
    Fds f;
    f.in = openSource(source);
    if (f.in < 0)
        return failWith(errno, errorText);
    struct stat st {};
    if (::fstat(f.in, &st) != 0)
        return failWith(errno, errorText);
    f.out = createTarget(target, st.st_mode);
    if (f.out < 0)
        return failWith(errno, errorText);
    const qint64 total = st.st_size;
    bool fallback = false;
    std::vector<char> buffer;
    qint64 done = 0;
    while (done < total) {
        // With 2.5 MiB and chunks of 1 MiB, done becomes 1, 2 and 2.5 MiB; the routine can still
        // stop the copy after the last chunk.
        const qint64 want = progress ? std::min(chunk, total - done) : total - done;
        if (const int err = kernelCopy(f.in, f.out, want, fallback, buffer))
            return failWith(err, errorText);
        done += want;
        if (progress && *progress && !(*progress)(total, done))
            return aborted(errorText);
    }
    if (::fdatasync(f.out) != 0)
        return failWith(errno, errorText);
    return 0;
}

} // namespace

long BenchCopyWhole(const QString& source, const QString& target, QString& errorText)
{
    return kernelCopyFile(source, target, errorText, nullptr, 0);
}

long BenchCopyChunked(const QString& source, const QString& target, QString& errorText,
                      const BenchCopyProgress& progress, qint64 chunkBytes)
{
    // The lower limit keeps a zero or negative chunk size from stalling the loop.
    return kernelCopyFile(source, target, errorText, &progress, std::max<qint64>(chunkBytes, 4096));
}

long CopyFileWriteST(const QString& source, const QString& target, QString& errorText, qint32 blockSize,
                     const BenchCopyProgress& progress)
{
    Fds f;
    f.in = openSource(source);
    if (f.in < 0)
        return failWith(errno, errorText, " [OpenFile]");
    struct stat st {};
    if (::fstat(f.in, &st) != 0)
        return failWith(errno, errorText, " [GetFileInformationByHandle]");
    f.out = createTarget(target, st.st_mode);
    if (f.out < 0)
        return failWith(errno, errorText, " [CreateFile]");
    const qint64 size = st.st_size;
    if (size > 0) {
        // A block size of 0 or less becomes 1 byte. For 10 bytes and a block size of 4 the reads
        // give 4, 4 and 2; progress sees 4 and 8, as the short read ends the loop first.
        const qint64 n = std::max<qint64>(1, std::min<qint64>(blockSize, size));
        std::vector<char> buffer(static_cast<size_t>(n));
        qint64 copied = 0;
        for (;;) {
            const qint64 got = ReadFully(f.in, buffer.data(), n);
            if (got < 0)
                return failWith(errno ? errno : EIO, errorText, " [ReadFile1]");
            if (got == 0)
                break;
            if (!WriteFully(f.out, buffer.data(), got))
                return failWith(errno ? errno : EIO, errorText, " [WriteFile1]");
            if (got < n)
                break;
            copied += n;
            if (progress && !progress(size, copied))
                return aborted(errorText, " [WriteFile1]");
        }
    }
    if (::fdatasync(f.out) != 0)
        return failWith(errno, errorText, " [FlushFileBuffers]");
    return 0;
}

bool WriteBenchmarkTestFile(const QString& path, qint64 size, QString& errorText, QString& step, bool& created)
{
    created = false;
    const int fd = createTarget(path, 0644);
    if (fd < 0) {
        step = QStringLiteral("CreateFileWide");
        failWith(errno, errorText);
        return false;
    }
    // Set before any data is written, so after a failed write or flush the caller still knows that
    // a file was made.
    created = true;
    FdCloser closer(fd);
    // xorshift data: every block differs, so neither a hole nor a shared or
    // compressed block stands in for the bytes.
    std::vector<quint64> block(size_t(1 << 17)); // 1 MiB
    quint64 state = 0x9E3779B97F4A7C15ull ^ quint64(size);
    qint64 left = size;
    while (left > 0) {
        for (quint64& v : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            v = state;
        }
        // The block is refilled completely each round but only the rest is written: 2.5 MiB goes
        // out as 1, 1 and 0.5 MiB.
        const qint64 n = std::min<qint64>(left, qint64(block.size() * sizeof(quint64)));
        if (!WriteFully(fd, reinterpret_cast<const char*>(block.data()), n)) {
            step = QStringLiteral("WriteFile");
            failWith(errno ? errno : EIO, errorText);
            return false;
        }
        left -= n;
    }
    if (::fdatasync(fd) != 0) {
        step = QStringLiteral("FlushFileBuffers");
        failWith(errno, errorText);
        return false;
    }
    return true;
}

// POSIX_FADV_DONTNEED does not drop dirty pages, hence the flush before it. Neither result is
// checked, so true says only that the file could be opened.
bool DropFileFromCache(const QString& path)
{
    const int fd = ::open(bytesOf(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return true;
}

qint32 GetClusterSize(const QString& path)
{
    struct statvfs vfs {};
    if (path.isEmpty() || ::statvfs(bytesOf(path).constData(), &vfs) != 0)
        return 0;
    const unsigned long size = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    return size > 0x7FFFFFFFul ? 0 : qint32(size);
}
