#include "engine/BlockCopy.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/FileCopyProgress.h"
#include "copyrun/CopyState.h"
#include "engine/CopyTarget.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kRequestAborted = 1235;
constexpr long kInternalError = 1359;
constexpr double kFirstDisplay = 0.000017361; // about 1.5 s

bool allZero(const char* data, qint64 size)
{
    return size == 0 || (data[0] == 0 && std::memcmp(data, data + 1, size_t(size - 1)) == 0);
}

BandwidthClock& bandwidthClock()
{
    static BandwidthClock clock;
    return clock;
}

quint64 monotonicNs()
{
    if (const auto& now = bandwidthClock().Nanoseconds)
        return now();
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return quint64(ts.tv_sec) * 1000000000ull + quint64(ts.tv_nsec);
}

void sleepNs(quint64 wait)
{
    if (const auto& sleep = bandwidthClock().Sleep) {
        sleep(wait);
        return;
    }
    timespec ts {time_t(wait / 1000000000ull), long(wait % 1000000000ull)};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Holds the average rate of the copy at the limit: after each block it sleeps
// until the bytes so far could not have gone faster. Measuring the whole run
// rather than each block keeps the limit even when single blocks take less
// than a millisecond. After a stretch far below the limit (a pause, a slow
// disk) the measurement starts again, so no burst follows.
class BandwidthLimit {
public:
    explicit BandwidthLimit(qint64 bytesPerSecond) : m_rate(bytesPerSecond) { restart(); }

    void Block(qint64 bytes)
    {
        if (m_rate <= 0)
            return;
        m_bytes += bytes;
        const quint64 due = quint64(double(m_bytes) * 1e9 / double(m_rate));
        const quint64 elapsed = monotonicNs() - m_start;
        if (due > elapsed) {
            sleepNs(due - elapsed);
        } else if (elapsed - due > 1000000000ull) {
            restart();
        }
    }

private:
    void restart()
    {
        m_start = monotonicNs();
        m_bytes = 0;
    }
    qint64 m_rate;
    quint64 m_start = 0;
    qint64 m_bytes = 0;
};

// Asks the target's file system to compress the file; a file system without
// per-file compression is no error (the copy then stays as it is).
bool compressTarget(int in, int out, bool onlyIfSourceIs)
{
    int flags = 0;
    if (onlyIfSourceIs) {
        int sourceFlags = 0;
        if (::ioctl(in, FS_IOC_GETFLAGS, &sourceFlags) != 0 || !(sourceFlags & FS_COMPR_FL))
            return true;
    }
    if (::ioctl(out, FS_IOC_GETFLAGS, &flags) != 0)
        return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL || FailFromErrno();
    flags |= FS_COMPR_FL;
    if (::ioctl(out, FS_IOC_SETFLAGS, &flags) != 0)
        return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL || FailFromErrno();
    return true;
}

} // namespace

void SetBandwidthClock(const BandwidthClock& clock) { bandwidthClock() = clock; }

FileTime BlockCopyMarkerTime(const FileTime& lastWrite)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(lastWrite.Seconds, Qt::UTC);
    QDate day = utc.date();
    qint64 seconds = lastWrite.Seconds;
    const QTime time = utc.time();
    if (day.year() >= 1981)
        day = day.addYears(-1);
    else if (day.month() >= 2)
        day = day.addMonths(-1);
    else if (day.day() >= 2)
        day = day.addDays(-1);
    else if (time.hour() >= 2)
        seconds -= 3600;
    else if (time.minute() >= 2)
        seconds -= 60;
    if (day != utc.date())
        seconds = QDateTime(day, time, Qt::UTC).toSecsSinceEpoch();
    return FileTime{seconds, lastWrite.Nanoseconds};
}

void CompareFileContent(int sourceFd, int targetFd, long& errorCode, QString& errorText, qint64 targetSize,
                        qint32 blockSize, qint64& resumeOffset)
{
    resumeOffset = 0;
    std::vector<char> a(static_cast<size_t>(blockSize));
    std::vector<char> b(static_cast<size_t>(blockSize));
    qint64 position = targetSize;
    for (;;) {
        position -= blockSize;
        if (position < 0)
            return;
        const qint64 fromSource = PreadFully(sourceFd, a.data(), blockSize, position);
        if (fromSource < 0) {
            errorCode = GetLastSystemError();
            errorText = GetWin32ErrorText(errorCode) + QStringLiteral(" [ReadFile2a]");
            return;
        }
        const qint64 fromTarget = PreadFully(targetFd, b.data(), blockSize, position);
        if (fromTarget < 0) {
            errorCode = GetLastSystemError();
            errorText = GetWin32ErrorText(errorCode) + QStringLiteral(" [ReadFile2b]");
            return;
        }
        if (fromSource == blockSize && fromTarget == blockSize && std::memcmp(a.data(), b.data(), size_t(blockSize)) == 0) {
            resumeOffset = position;
            return;
        }
    }
}

int CopyFileWrite(const QString& source, const QString& target, QString& errorText, bool makeLongPath)
{
    errorText.clear();
    long code = 0;
    auto fail = [&](const char* tag) {
        code = GetLastSystemError();
        if (code == 0)
            code = 1117;
        errorText = GetWin32ErrorText(code) + QStringLiteral(" [") + QLatin1String(tag) + u']';
    };
    StagedTarget out;
    bool keepPartial = true;
    try {
        const ProfileRecord& p = CurrentProfile();
        keepPartial = p.CopyAttempsContCopy;
        if (RunHost* host = RunHostForm())
            host->SetLabel1(16, GlobalWords().WordCopied);

        const int in = OpenShared(makeLongPath ? MakeLongPath(source) : source, O_RDONLY, FileShare::ReadWrite);
        if (in < 0) {
            fail("OpenFile");
            return int(code);
        }
        FdCloser inGuard(in);
        struct stat st {};
        if (::fstat(in, &st) != 0) {
            FailFromErrno();
            fail("GetFileInformationByHandle");
            return int(code);
        }
        if (!S_ISREG(st.st_mode)) {
            SetLastSystemErrorFromErrno(EISDIR);
            fail("OpenFile");
            return int(code);
        }
        ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

        const qint64 blockSize = std::max<qint64>(p.CopyMethodCbytes, 4096);
        const bool resume = p.CopyAttempsContCopy && CopyState().FailedAttempts > 0;
        if (!out.OpenNamed(target, PartialCopyName(target), !resume)) {
            fail("CreateFile");
            return int(code);
        }
        const int fd = out.Fd();

        bool ok = true;
        const FileTime marker = BlockCopyMarkerTime({st.st_mtim.tv_sec, qint32(st.st_mtim.tv_nsec)});
        const timespec markerTimes[2] = {st.st_atim, timespec{time_t(marker.Seconds), long(marker.Nanoseconds)}};
        if (::futimens(fd, markerTimes) != 0) {
            FailFromErrno();
            fail("SetFileTime2");
            ok = false;
        }
        if (ok && p.CopyNTFSFileCompression && !compressTarget(in, fd, p.CopyNTFSFileCompressionIfSourceToo)) {
            fail("DeviceIoControl2");
            ok = false;
        }

        const qint64 size = st.st_size;
        qint64 done = 0;
        if (ok && resume) {
            struct stat partial {};
            if (::fstat(fd, &partial) != 0) {
                FailFromErrno();
                fail("GetFileSize");
                ok = false;
            } else if (2 * blockSize + 1024 < partial.st_size && partial.st_size < size) {
                CompareFileContent(in, fd, code, errorText, partial.st_size, qint32(blockSize), done);
                ok = errorText.isEmpty();
            }
        }
        if (ok && ::ftruncate(fd, done) != 0) {
            FailFromErrno();
            fail(done > 0 ? "SetEndOfFile1" : "SetEndOfFile2");
            ok = false;
        }

        if (ok) {
            // A sparse source keeps its holes: blocks of zeros are skipped
            // and the file is given its length at the end.
            const bool sparse = qint64(st.st_blocks) * 512 < size;
            const qint64 bufferSize =
                size > 0 && size < blockSize ? std::max<qint64>(size, 4096) : blockSize;
            std::vector<char> buffer;
            BandwidthLimit limit(p.CopyMethodCLimitKB);
            StartCopyProgress(size, kFirstDisplay, kFirstDisplay);
            // Without a limit, a pause or anything to continue, the file
            // systems may share the data at once (the progress then jumps
            // to done); else the kernel copies block by block where it can,
            // and a sparse source is read, so that blocks of zeros are seen.
            bool kernel = !sparse;
            const bool cloned = p.CopyMethodCLimitKB <= 0 && p.CopyMethodCpause < 1 && done == 0
                                && !p.CopyNTFSFileCompression && CloneFileData(in, st, fd, out.Device());
            if (cloned) {
                done = size;
                if (!CopyProgressCallback(size, size)) {
                    SetLastSystemError(kRequestAborted);
                    code = kRequestAborted;
                    errorText = TL(1751, QStringLiteral("Kopiervorgang wurde gestoppt"));
                    ok = false;
                }
            }
            while (!cloned) {
                qint64 got = 0;
                if (kernel) {
                    loff_t from = done, to = done;
                    got = ::copy_file_range(in, &from, fd, &to, size_t(bufferSize), 0);
                    if (got < 0 && errno == EINTR)
                        continue;
                    if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                        kernel = false;
                        continue;
                    }
                    if (got < 0) {
                        const int err = errno;
                        FailFromErrno();
                        fail(err == ENOSPC || err == EDQUOT || err == EFBIG || err == EROFS ? "WriteFile1" : "ReadFile1");
                        ok = false;
                        break;
                    }
                } else {
                    if (buffer.empty())
                        buffer.resize(size_t(bufferSize));
                    got = PreadFully(in, buffer.data(), bufferSize, done);
                    if (got < 0) {
                        fail("ReadFile1");
                        ok = false;
                        break;
                    }
                    if (got > 0 && !(sparse && allZero(buffer.data(), got))
                        && !PwriteFully(fd, buffer.data(), got, done)) {
                        fail("WriteFile1");
                        ok = false;
                        break;
                    }
                }
                if (got == 0)
                    break; // only a read that finds nothing is the end of the file
                limit.Block(got);
                done += got;
                if (!CopyProgressCallback(std::max(size, done), done)) {
                    SetLastSystemError(kRequestAborted);
                    code = kRequestAborted;
                    errorText = TL(1751, QStringLiteral("Kopiervorgang wurde gestoppt"));
                    ok = false;
                    break;
                }
                if (got == bufferSize && p.CopyMethodCpause >= 1)
                    QThread::msleep(ulong(p.CopyMethodCpause));
            }
            if (ok && sparse && ::ftruncate(fd, done) != 0) {
                FailFromErrno();
                fail("SetEndOfFile3");
                ok = false;
            }
        }

        // Written to while it was read, the copy may be torn: neither it nor
        // its partial data is kept, and the old target stays.
        bool torn = false;
        if (ok && SourceChangedWhileCopied(in, st)) {
            SetLastSystemError(kSourceChangedWhileCopied);
            code = kSourceChangedWhileCopied;
            errorText = SourceChangedWhileCopiedText(source);
            ok = false;
            torn = true;
        }
        if (ok) {
            const char* step = nullptr;
            SeenCopyFiles::CheckSourceRead(makeLongPath ? MakeLongPath(source) : source, in, st);
            if (!out.Commit(st, &step)) {
                fail(qstrcmp(step, "SetFileTime") == 0 ? "SetFileTime3" : step);
                ok = false;
            }
        }
        if (!ok) {
            if (keepPartial && !torn) {
                // Every write moved the modification time on; the partial copy
                // keeps the marker so it never passes for the source.
                if (out.Fd() >= 0)
                    ::futimens(out.Fd(), markerTimes);
                out.Keep();
            } else {
                out.Discard();
            }
        }
        return int(code);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CopyFileWrite"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("CopyFileWrite")), {source, target});
        out.Discard();
        // The copy did not complete, so it must not read as one that did.
        if (code == 0) {
            code = kInternalError;
            errorText = GetWin32ErrorText(kInternalError);
        }
        return int(code);
    }
}
