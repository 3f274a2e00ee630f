#include "engine/BlockCopy.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/FileCopyProgress.h"
#include "copyrun/CopyState.h"
#include "copyrun/WalkState.h"
#include "engine/CopyTarget.h"
#include "engine/CopyEntry.h"
#include "engine/ShadowCopy.h"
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

namespace {

// One copy in progress: the open source and what was learnt of it, the
// partial target, how far the copy has come and the first failure.
struct BlockCopyRun {
    QString& errorText;
    StagedTarget& out;
    long code = 0;
    int in = -1;
    struct stat st {};
    timespec markerTimes[2] {};
    qint64 done = 0;

    // The step failed: its code is the last system error (1117 when none is
    // recorded), its text the system's text with the step's tag.
    void fail(const char* tag)
    {
        code = GetLastSystemError();
        if (code == 0)
            code = 1117;
        errorText = GetWin32ErrorText(code) + QStringLiteral(" [") + QLatin1String(tag) + u']';
    }
    // The progress callback said that the run is stopped.
    void stopped()
    {
        SetLastSystemError(kRequestAborted);
        code = kRequestAborted;
        errorText = TL(1751, QStringLiteral("Kopiervorgang wurde gestoppt"));
    }
};

// Opens the source once for reading, shared with writers, never through a
// link in its place: from the snapshot's own folder down, or taken over
// from the walk's read-ahead, else from the folder the walk holds open (or
// by its path); -1 after a failure.
int openSource(const CopyEngineState& copy, BlockCopyRun& c, CopyEntry& entry, const QString& snapshot)
{
    const bool fromSnapshot = !snapshot.isEmpty();
    const int in = fromSnapshot ? OpenSnapshotSource(copy, snapshot) : entry.OpenSource();
    if (in >= 0)
        return in;
    if (errno == ELOOP && !fromSnapshot) {
        // A link where the walk listed a file is not that file.
        SetLastSystemError(kSourceNotAsListed);
        c.code = kSourceNotAsListed;
        c.errorText = SourceNotAsListedText(entry.SourcePath());
        return in;
    }
    c.fail("OpenFile");
    return in;
}

// Takes the open source's information and tells the kernel it is read from
// start to end; false when it cannot be had or the source is no file.
bool readSourceInformation(BlockCopyRun& c)
{
    if (::fstat(c.in, &c.st) != 0) {
        FailFromErrno();
        c.fail("GetFileInformationByHandle");
        return false;
    }
    if (!S_ISREG(c.st.st_mode)) {
        SetLastSystemErrorFromErrno(EISDIR);
        c.fail("OpenFile");
        return false;
    }
    ::posix_fadvise(c.in, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

// Gives the partial file the marker time of an incomplete copy and, where
// the profile asks for it, the file system's compression.
bool markPartialIncomplete(BlockCopyRun& c, const ProfileRecord& p)
{
    const FileTime marker = BlockCopyMarkerTime({c.st.st_mtim.tv_sec, qint32(c.st.st_mtim.tv_nsec)});
    c.markerTimes[0] = c.st.st_atim;
    c.markerTimes[1] = timespec{time_t(marker.Seconds), long(marker.Nanoseconds)};
    if (::futimens(c.out.Fd(), c.markerTimes) != 0) {
        FailFromErrno();
        c.fail("SetFileTime2");
        return false;
    }
    if (p.CopyNTFSFileCompression && !compressTarget(c.in, c.out.Fd(), p.CopyNTFSFileCompressionIfSourceToo)) {
        c.fail("DeviceIoControl2");
        return false;
    }
    return true;
}

// Decides where the copy starts: a continued copy at the last block of the
// partial file that matches the source, when the partial file is longer than
// two blocks and 1 KB and shorter than the source; else at the beginning.
// The partial file is cut there.
bool chooseStartOffset(BlockCopyRun& c, bool resume, qint64 blockSize)
{
    const int fd = c.out.Fd();
    c.done = 0;
    if (resume) {
        struct stat partial {};
        if (::fstat(fd, &partial) != 0) {
            FailFromErrno();
            c.fail("GetFileSize");
            return false;
        }
        if (2 * blockSize + 1024 < partial.st_size && partial.st_size < c.st.st_size) {
            CompareFileContent(c.in, fd, c.code, c.errorText, partial.st_size, qint32(blockSize), c.done);
            if (!c.errorText.isEmpty())
                return false;
        }
    }
    if (::ftruncate(fd, c.done) != 0) {
        FailFromErrno();
        c.fail(c.done > 0 ? "SetEndOfFile1" : "SetEndOfFile2");
        return false;
    }
    return true;
}

// Moves the next block (up to bufferSize bytes at the copy's offset) by the
// kernel's copy while that works, else by reading and writing; a sparse
// source's blocks of zeros are read but not written. The bytes moved, 0 at
// the end of the source, -1 after a failure.
qint64 copyOneBlock(BlockCopyRun& c, qint64 bufferSize, bool sparse, bool& kernel, std::vector<char>& buffer)
{
    const int fd = c.out.Fd();
    for (;;) {
        if (!kernel)
            break;
        loff_t from = c.done, to = c.done;
        const qint64 got = ::copy_file_range(c.in, &from, fd, &to, size_t(bufferSize), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            kernel = false;
            continue;
        }
        if (got < 0) {
            const int err = errno;
            FailFromErrno();
            c.fail(err == ENOSPC || err == EDQUOT || err == EFBIG || err == EROFS ? "WriteFile1" : "ReadFile1");
        }
        return got;
    }
    if (buffer.empty())
        buffer.resize(size_t(bufferSize));
    const qint64 got = PreadFully(c.in, buffer.data(), bufferSize, c.done);
    if (got < 0) {
        c.fail("ReadFile1");
        return -1;
    }
    if (got > 0 && !(sparse && allZero(buffer.data(), got)) && !PwriteFully(fd, buffer.data(), got, c.done)) {
        c.fail("WriteFile1");
        return -1;
    }
    return got;
}

// The block loop: one block after another until a read finds nothing,
// holding the bandwidth limit, showing the progress (which also tells of a
// stop) and pausing after each full block where the profile asks for it.
bool copyBlockByBlock(BlockCopyRun& c, const ProfileRecord& p, qint64 bufferSize, bool sparse,
                      BandwidthLimit& limit)
{
    const qint64 size = c.st.st_size;
    std::vector<char> buffer;
    bool kernel = !sparse;
    for (;;) {
        const qint64 got = copyOneBlock(c, bufferSize, sparse, kernel, buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true; // only a read that finds nothing is the end of the file
        limit.Block(got);
        c.done += got;
        if (!CopyProgressCallback(std::max(size, c.done), c.done)) {
            c.stopped();
            return false;
        }
        if (got == bufferSize && p.CopyMethodCpause >= 1)
            QThread::msleep(ulong(p.CopyMethodCpause));
    }
}

// Copies the data from the start offset to the end of the source. Without a
// limit, a pause, compression or anything to continue, the file systems may
// share the data at once (the progress then jumps to done); else the data
// goes block by block. A sparse source keeps its holes: blocks of zeros are
// skipped and the file is given its length at the end.
bool copyData(BlockCopyRun& c, const ProfileRecord& p, qint64 blockSize)
{
    const qint64 size = c.st.st_size;
    const bool sparse = qint64(c.st.st_blocks) * 512 < size;
    const qint64 bufferSize = size > 0 && size < blockSize ? std::max<qint64>(size, 4096) : blockSize;
    BandwidthLimit limit(p.CopyMethodCLimitKB);
    StartCopyProgress(size, kFirstDisplay, kFirstDisplay);
    const bool cloned = p.CopyMethodCLimitKB <= 0 && p.CopyMethodCpause < 1 && c.done == 0
                        && !p.CopyNTFSFileCompression && CloneFileData(c.in, c.st, c.out.Fd(), c.out.Device());
    if (cloned) {
        c.done = size;
        if (!CopyProgressCallback(size, size)) {
            c.stopped();
            return false;
        }
    } else if (!copyBlockByBlock(c, p, bufferSize, sparse, limit)) {
        return false;
    }
    if (sparse && ::ftruncate(c.out.Fd(), c.done) != 0) {
        FailFromErrno();
        c.fail("SetEndOfFile3");
        return false;
    }
    return true;
}

// Written to while it was read, the copy may be torn: it fails as changed
// while copied.
bool sourceTornWhileCopied(BlockCopyRun& c, const QString& source)
{
    if (!SourceChangedWhileCopied(c.in, c.st))
        return false;
    SetLastSystemError(kSourceChangedWhileCopied);
    c.code = kSourceChangedWhileCopied;
    c.errorText = SourceChangedWhileCopiedText(source);
    return true;
}

// Notes the source as read and puts the complete copy in place over the
// target with the source's mode and times.
bool putCopyInPlace(BlockCopyRun& c, const CopyEntry& entry, bool fromSnapshot)
{
    const char* step = nullptr;
    if (!fromSnapshot)
        SeenCopyFiles::CheckSourceRead(entry, c.in, c.st);
    if (!c.out.Commit(c.st, &step)) {
        c.fail(qstrcmp(step, "SetFileTime") == 0 ? "SetFileTime3" : step);
        return false;
    }
    return true;
}

// After a failure the partial file stays for the next attempt when the
// profile continues copies and what it holds is the source's; else it goes.
void keepOrDropPartial(BlockCopyRun& c, bool keepPartial, bool torn)
{
    if (keepPartial && !torn) {
        // Every write moved the modification time on; the partial copy
        // keeps the marker so it never passes for the source.
        if (c.out.Fd() >= 0)
            ::futimens(c.out.Fd(), c.markerTimes);
        c.out.Keep();
    } else {
        c.out.Discard();
    }
}

} // namespace

int CopyFileWrite(const WalkState& state, CopyEntry& entry, QString& errorText, const QString& snapshot)
{
    const bool fromSnapshot = !snapshot.isEmpty();
    const QString& source = fromSnapshot ? snapshot : entry.SourcePath();
    const QString& target = entry.TargetPath();
    errorText.clear();
    StagedTarget out;
    BlockCopyRun c {errorText, out};
    bool keepPartial = true;
    try {
        const ProfileRecord& p = state.Profile;
        keepPartial = p.CopyAttempsContCopy;
        if (RunHost* host = RunHostForm())
            host->SetLabel1(16, GlobalWords().WordCopied);

        c.in = openSource(state.Copy, c, entry, snapshot);
        if (c.in < 0)
            return int(c.code);
        FdCloser inGuard(c.in);
        if (!readSourceInformation(c))
            return int(c.code);
        // Only the entry listed under the name is read: another file put
        // there meanwhile (from outside the pair, say) is not copied.
        if (fromSnapshot ? !SeenCopyFiles::SnapshotAsListed(entry, c.st)
                         : !SeenCopyFiles::SourceIsListed(entry, c.st)) {
            c.code = kSourceNotAsListed;
            errorText = SourceNotAsListedText(source);
            return int(c.code);
        }

        const qint64 blockSize = std::max<qint64>(p.CopyMethodCbytes, 4096);
        const bool resume = p.CopyAttempsContCopy && state.Copy.FailedAttempts > 0;
        if (!out.OpenNamed(entry, PartialCopyName(entry.TargetName()), !resume)) {
            c.fail("CreateFile");
            return int(c.code);
        }

        bool ok = markPartialIncomplete(c, p) && chooseStartOffset(c, resume, blockSize) && copyData(c, p, blockSize);
        // A torn copy is neither kept nor its partial data, and the old
        // target stays.
        const bool torn = ok && sourceTornWhileCopied(c, source);
        ok = ok && !torn && putCopyInPlace(c, entry, fromSnapshot);
        if (!ok)
            keepOrDropPartial(c, keepPartial, torn);
        return int(c.code);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CopyFileWrite"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("CopyFileWrite")), {source, target});
        out.Discard();
        // The copy did not complete, so it must not read as one that did.
        if (c.code == 0) {
            c.code = kInternalError;
            errorText = GetWin32ErrorText(kInternalError);
        }
        return int(c.code);
    }
}
