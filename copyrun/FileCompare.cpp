/*
 * Decides whether two files have the same content, by comparing their bytes directly or by
 * comparing checksums of both. Compare2Files picks the way from the profile; the direct comparison
 * and the CRC32 share one block loop, which also drives the progress display and notices a stop.
 * Lower methods return problems as text and leave the logging to Compare2Files. A stop has its own
 * outcome, NotCompared, so that an interrupted comparison is not reported as a difference.
 */
#include "copyrun/FileCompare.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "copyrun/ProgressDisplay.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunProgress.h"
#include "core/ReadBuffer.h"
#include "core/RunState.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileHash.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QLocale>
#include <QThread>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <zlib.h>

namespace {
const QString kModule = QStringLiteral("modVorgang");
// Bytes per block when the profile gives no positive block size.
constexpr qint64 kDefaultBlock = 32768;
// Small blocks are read together in chunks of at least 1 MiB, while comparison, progress, stop
// check and pause still go block by block.
constexpr qint64 kMinChunk = 1 << 20;
constexpr qint64 kFirstUpdateMs = 1500;
constexpr qint64 kFileUpdateMs = 500;
constexpr qint64 kTimeUpdateMs = 1000;

// A paused run does not count as stopped; the state has to lie above RunStatePaused.
bool stopRequested() { return RunState() > RunStatePaused; }

QString wholeNumber(qint64 value) { return FormatSizeByUnit(0, value, false, false, false); }

QString readErrorText(const QString& path)
{
    return TL(2130, QStringLiteral("Fehler '%1' beim Lesen von Datei '%2'."), LastErrorText(), path);
}

// The run window while one file (or one pair) is read: the action, then
// after 1.5 s the bytes done twice a second and the times once a second.
class BlockProgress {
public:
    // Shows the action before the files are opened. The size is not known yet, so start() has to
    // follow before the first blockDone().
    BlockProgress(const QString& action, const QString& first, const QString& second)
    {
        Vorgang_ShowAktionInfo(action, xGetFileName(first), first, second);
        if (RunHost* host = RunHostForm())
            host->SetLabel1(16, GlobalWords().WordProcessed);
    }

    void start(qint64 size)
    {
        size_ = size;
        start_ = ProgressClockMs();
        ProgressTimes& t = SharedProgressTimes();
        // These deadlines are shared with other progress code, so they are set anew for each file;
        // otherwise values left by an earlier file would decide when this one is first shown.
        t.NextFileProgressTime = start_ + kFirstUpdateMs;
        t.NextProgressTime = start_ + kFirstUpdateMs;
    }

    // Called after every block, but does little until one of the two deadlines has passed. Without
    // a run window the deadlines still move on and window events are still let through.
    void blockDone(qint64 done)
    {
        ProgressTimes& t = SharedProgressTimes();
        RunHost* host = RunHostForm();
        qint64 now = ProgressClockMs();
        if (now > t.NextFileProgressTime) {
            if (host) {
                host->SetVorgangInfo(13, wholeNumber(done) + QStringLiteral(" / ") + wholeNumber(size_));
                host->RefreshVorgangInfo(13);
                host->SetFortschritt(1, percent(done), QString());
            }
            t.NextFileProgressTime = now + kFileUpdateMs;
        }
        if (now > t.NextProgressTime) {
            Show_Fortschritt_Dauer_All();
            Show_Fortschritt_Ordnerpaar(0);
            const qint64 s = (now - start_) / 1000;
            if (host) {
                host->SetVorgangInfo(8, ElapsedTimeText(s));
                // Less than one full second would divide by zero, so the speed label waits.
                // 52428800 bytes in 5 s show as 10.00 in the local number format.
                if (s > 0)
                    host->SetVorgangInfo(1, QLocale().toString(double(done) / double(s) / 1048576.0, 'f', 2));
                // The remaining time assumes the average speed so far: 50 MiB of 200 MiB in 5 s
                // leave 15 s. A file that grew past its planned size has no sensible remainder and
                // keeps the last text.
                if (done > 0 && size_ >= done)
                    host->SetVorgangInfo(9, ElapsedTimeText(qint64(double(s) / double(done) * double(size_ - done))));
            }
            if (TaskbarIconAnimationOn())
                Vorgang_AnimateTaskbarIcon();
            ProcessPendingEvents();
            // The clock is read again because the events just handled may have taken long; the
            // next update then comes a full second after them.
            t.NextProgressTime = ProgressClockMs() + kTimeUpdateMs;
        }
    }

    // Shows 100 percent only when exactly the planned bytes were read, so a stopped or failed read
    // leaves the last real figure on display.
    void finish(qint64 done)
    {
        if (done != size_)
            return;
        if (RunHost* host = RunHostForm()) {
            host->SetFortschritt(1, 100, QString());
            host->SetVorgangInfo(13, wholeNumber(size_));
        }
    }

private:
    int percent(qint64 done) const
    {
        // An empty file counts as done, which also avoids a division by zero.
        if (size_ <= 0)
            return 100;
        // The cap matters when a file grows while it is read. Fractions are cut off: 3 of 8 bytes
        // give 37.
        return int(qMin<qint64>(100, done * 100 / size_));
    }

    qint64 size_ = 0;
    qint64 start_ = 0;
};

// How the block loop ended. Mismatch comes from the block handler; LengthDiffers means the shared
// part was accepted but one file went on longer.
enum class LoopEnd { Complete, Mismatch, LengthDiffers, ReadError, Stopped };

// Reads N open files to their end in lockstep, a chunk of whole blocks at a
// time, and hands every block to onBlock(offset in the buffers, length);
// onBlock returns false to end with a mismatch. After each block the
// progress is shown, a stop request is honoured and the pause is slept.
template <std::size_t N, typename OnBlock>
LoopEnd readInBlocks(const std::array<int, N>& fds, std::array<ReadBuffer, N>& buffers, qint64 plannedSize,
                     qint64 blockSize, int pauseMs, BlockProgress& progress, qint64& done, std::size_t& failedFile,
                     OnBlock onBlock)
{
    const qint64 block = blockSize > 0 ? blockSize : kDefaultBlock;
    // Rounds 1 MiB up to whole blocks: 32768 gives 1048576 (32 blocks), 300000 gives 1200000 (4
    // blocks). A block of 1 MiB or more is a chunk by itself.
    const qint64 chunk = block >= kMinChunk ? block : (kMinChunk + block - 1) / block * block;
    // At least one byte is planned for, so that the buffer holds at least one block. With an empty
    // buffer no read could fall short of it and the loop would not end.
    const qint64 wanted = qMax<qint64>(plannedSize, 1);
    // A small file gets a buffer of its own size in whole blocks: 100000 bytes with blocks of
    // 32768 need 4 blocks, 131072 bytes.
    const qint64 bufferSize = qMin(chunk, (wanted + block - 1) / block * block);
    for (auto& b : buffers)
        b.resize(std::size_t(bufferSize));

    done = 0;
    // Set once a stop came after the planned bytes: the files may still end
    // right there, which makes the comparison complete.
    bool stopping = false;
    for (;;) {
        std::array<qint64, N> got{};
        for (std::size_t i = 0; i < N; ++i) {
            // A result below the buffer size is taken as the end of the file further down, so this
            // call has to fill the buffer while data is left.
            got[i] = ReadFully(fds[i], buffers[i].data(), bufferSize);
            if (got[i] < 0) {
                failedFile = i;
                return LoopEnd::ReadError;
            }
        }
        // Only the bytes that every file delivered are handed on; a difference in length is judged
        // after them.
        qint64 common = got[0];
        for (qint64 g : got)
            common = qMin(common, g);
        // The stop came when the planned bytes were done, but the files have grown and there is
        // more to read, so the result would be incomplete.
        if (stopping && common > 0)
            return LoopEnd::Stopped;

        for (qint64 offset = 0; offset < common; offset += block) {
            // The last block may be shorter: 100000 bytes are three blocks of 32768 and one of
            // 1696.
            const qint64 length = qMin(block, common - offset);
            if (!onBlock(offset, length))
                return LoopEnd::Mismatch;
            done += length;
            progress.blockDone(done);
            if (stopRequested()) {
                // Work is left when planned bytes are missing or this buffer still holds blocks.
                // Otherwise one more look at the end of the files decides, so that a stop after
                // the last byte does not throw away a finished comparison.
                if (done < plannedSize || offset + length < common)
                    return LoopEnd::Stopped;
                stopping = true;
            }
            if (pauseMs > 0)
                QThread::msleep(ulong(pauseMs));
        }
        // Has to come before the end test below, which would otherwise call a file and its longer
        // continuation complete. With a single file it cannot apply.
        for (qint64 g : got) {
            if (g != got[0])
                return LoopEnd::LengthDiffers;
        }
        // The end shows only as a short read. A file of exactly 131072 bytes fills its buffer once
        // and needs a second round that reads 0 bytes.
        if (common < bufferSize)
            return LoopEnd::Complete;
    }
}

// Returns a descriptor the caller has to close, or a negative value. Other programs may go on
// reading and writing the file meanwhile.
int openForReading(const QString& path)
{
    const int fd = OpenShared(path, O_RDONLY, FileShare::ReadWrite);
    // Merely a hint for the system's read-ahead, so its result does not matter.
    if (fd >= 0)
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// The name for the log message: method 2 is CRC32, the other checksum methods use the algorithm
// currently set.
QString methodName(int method)
{
    return method == 2 ? QStringLiteral("CRC32") : CryptHashSettings().AlgorithmName;
}

// The size of the file the path leads to (links followed); -1 when unknown.
qint64 currentSize(const QString& path)
{
    struct stat st {};
    if (::stat(NativeNameBytes(MakeLongPath(path)).constData(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

void logCompareMessage(const QString& message)
{
    LogFehler(message);
    LogProtokoll(message, true);
}
} // namespace

// Returns false both for an error and for a stop. A stop leaves the error text untouched, and
// Compare2Files tells the two apart by the run state.
bool GetCRC32FromFile(const QString& path, QString& errorText, QString& checksum, qint64 blockSize, int pauseMs,
                      bool longPath)
{
    BlockProgress progress(TL(2531, QStringLiteral("ERSTELLE CRC32-PRÜFSUMME")), path, QStringLiteral("-"));
    const QString pathInUse = longPath ? MakeLongPath(path) : path;
    const int fd = openForReading(pathInUse);
    if (fd < 0) {
        errorText = TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), path, LastErrorText());
        return false;
    }
    FdCloser guard(fd);
    try {
        QString sizeError;
        const qint64 size = xGetFileSizeByHandle(fd, path, sizeError);
        progress.start(size);

        std::array<ReadBuffer, 1> buffers;
        // Called with a null buffer, zlib returns the start value; each block then continues from
        // the previous result, so the block size does not influence the checksum.
        uLong crc = crc32(0L, Z_NULL, 0);
        qint64 done = 0;
        std::size_t failed = 0;
        const LoopEnd end = readInBlocks<1>({fd}, buffers, size, blockSize, pauseMs, progress, done, failed,
                                            [&](qint64 offset, qint64 length) {
                                                crc = crc32(crc, reinterpret_cast<const Bytef*>(
                                                                     buffers[0].data() + offset),
                                                            uInt(length));
                                                return true;
                                            });
        progress.finish(done);
        if (end == LoopEnd::ReadError) {
            errorText = readErrorText(path);
            return false;
        }
        // The handler accepts every block and there is just one file, so what remains here is a
        // stop.
        if (end != LoopEnd::Complete)
            return false;
        // Written as a signed 32-bit number: the nine characters 123456789 have the CRC32
        // CBF43926, which becomes -873187034.
        checksum = QString::number(qint32(quint32(crc)));
        return true;
    } catch (const std::exception& e) {
        // Closes the file before the error handler runs, rather than when the function returns.
        guard.close();
        Fehlerbehandlung(QStringLiteral("GetCRC32FromFile"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("GetCRC32FromFile")),
                         {path, blockSize, pauseMs, longPath});
        return false;
    }
}

// Sets the error text when a file cannot be opened or read. NotIdentical with that text still
// empty therefore stands for a difference found, and Compare2Files words its message accordingly.
CompareOutcome CompareFiles_API(const QString& firstPath, const QString& secondPath, QString& errorText,
                                qint64 blockSize, int pauseMs, bool firstLongPath)
{
    BlockProgress progress(TL(1455, QStringLiteral("VERGLEICHE DATEIEN")), firstPath, secondPath);
    const int first = openForReading(firstLongPath ? MakeLongPath(firstPath) : firstPath);
    if (first < 0) {
        errorText = TL(1452, QStringLiteral("Die Quelldatei '%1' konnte nicht geöffnet werden. (%2)"), firstPath,
                       LastErrorText());
        return CompareOutcome::NotIdentical;
    }
    FdCloser firstGuard(first);
    // The second path is always brought into its long form; for the first the caller decides.
    const int second = openForReading(MakeLongPath(secondPath));
    if (second < 0) {
        errorText = TL(1453, QStringLiteral("Die Zieldatei '%1' konnte nicht geöffnet werden. (%2)"), secondPath,
                       LastErrorText());
        return CompareOutcome::NotIdentical;
    }
    FdCloser secondGuard(second);
    try {
        QString sizeError;
        const qint64 size = xGetFileSizeByHandle(first, firstPath, sizeError);
        // Different sizes settle the matter without reading a byte.
        if (size != xGetFileSizeByHandle(second, secondPath, sizeError))
            return CompareOutcome::NotIdentical;
        // Two empty files are equal, and the progress is not even started for them.
        if (size == 0)
            return CompareOutcome::Identical;
        progress.start(size);

        std::array<ReadBuffer, 2> buffers;
        qint64 done = 0;
        std::size_t failed = 0;
        const LoopEnd end = readInBlocks<2>({first, second}, buffers, size, blockSize, pauseMs, progress, done,
                                            failed, [&](qint64 offset, qint64 length) {
                                                return std::memcmp(buffers[0].data() + offset,
                                                                   buffers[1].data() + offset,
                                                                   std::size_t(length)) == 0;
                                            });
        progress.finish(done);
        switch (end) {
        case LoopEnd::Complete:
            return CompareOutcome::Identical;
        case LoopEnd::Stopped:
            return CompareOutcome::NotCompared;
        case LoopEnd::ReadError:
            // The index follows the order in which the descriptors were passed: 0 is the first
            // file, 1 the second.
            errorText = readErrorText(failed == 0 ? firstPath : secondPath);
            return CompareOutcome::NotIdentical;
        case LoopEnd::Mismatch:
        case LoopEnd::LengthDiffers:
            break;
        }
        return CompareOutcome::NotIdentical;
    } catch (const std::exception& e) {
        firstGuard.close();
        secondGuard.close();
        Fehlerbehandlung(QStringLiteral("CompareFiles_API"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("CompareFiles_API")),
                         {firstPath, secondPath, blockSize, pauseMs, firstLongPath});
        return CompareOutcome::NotIdentical;
    }
}

bool Compare2Files(const ProfileRecord& p, const QString& firstPath, const QString& secondPath, bool quietWhenDifferent,
                   bool firstLongPath, CompareOutcome* outcomeOut, const QString& firstShown,
                   const QString& secondShown)
{
    // Starts as different, so a checksum that could not be made is not mistaken for equality. Only
    // a positive result or a stop replaces it.
    CompareOutcome outcome = CompareOutcome::NotIdentical;
    // Read outside the try block so that the error report below can still name it.
    const int method = p.FileContentCompareMethod;
    try {
        const qint64 block = p.CopyMethodCbytes;
        const int pause = p.CopyMethodCpause;
        QString errorText;
        QByteArray firstLink;
        QByteArray secondLink;
        // Links are recognised before the method is looked at, so they are compared in the same
        // way under every method. A link and a regular file are different even if the link leads
        // to that file.
        const bool firstIsLink = xIsSymbolicLink_W(firstPath, &firstLink);
        const bool secondIsLink = xIsSymbolicLink_W(secondPath, &secondLink);
        if (firstIsLink || secondIsLink) {
            // A link's content is its text; what it leads to is never read.
            outcome = firstIsLink && secondIsLink && firstLink == secondLink ? CompareOutcome::Identical
                                                                             : CompareOutcome::NotIdentical;
        } else if (method == 1) {
            outcome = CompareFiles_API(firstPath, secondPath, errorText, block, pause, firstLongPath);
        } else if (method >= 2 && method <= 7) {
            // Checksums of both files; the second only counts when the first
            // was made. Hashes of the two files are made at the same time.
            QString a;
            QString b;
            const bool made =
                method == 2 ? GetCRC32FromFile(firstPath, errorText, a, block, pause, firstLongPath)
                                  && GetCRC32FromFile(secondPath, errorText, b, block, pause, true)
                            : CreateHashesFromTwoFiles(firstPath, firstLongPath, secondPath, errorText, a, b, block,
                                                       pause);
            // Each checksum covers its file as it was while it was read; a file
            // that changed size after its checksum no longer matches.
            if (made)
                outcome = a == b && currentSize(firstPath) == currentSize(secondPath)
                              ? CompareOutcome::Identical
                              : CompareOutcome::NotIdentical;
            else if (stopRequested())
                outcome = CompareOutcome::NotCompared;
        }

        // A comparison that was stopped logs nothing, as nothing is known about the files.
        if (outcome == CompareOutcome::NotIdentical) {
            QString message;
            // The error text was built from the paths actually opened; where the caller gave a
            // name to show, that name takes their place in the log.
            if (!firstShown.isEmpty())
                errorText.replace(firstPath, firstShown);
            if (!secondShown.isEmpty())
                errorText.replace(secondPath, secondShown);
            // Errors are logged even when the caller asked for quiet; quietWhenDifferent only
            // suppresses the message about a plain difference.
            if (!errorText.isEmpty()) {
                message = method == 1 ? TL(2532, QStringLiteral("Dateivergleich: %1"), errorText)
                                      : TL(2533, QStringLiteral("Dateivergleich (%1): %2"), methodName(method),
                                           errorText);
            } else if (!quietWhenDifferent) {
                message =
                    TL(1456, QStringLiteral("Die Dateien '%1' und '%2' sind inhaltlich unterschiedlich!"),
                       firstShown.isEmpty() ? firstPath : firstShown, secondShown.isEmpty() ? secondPath : secondShown);
            }
            if (!message.isEmpty())
                logCompareMessage(message);
        }
    } catch (const std::exception& e) {
        outcome = CompareOutcome::NotIdentical;
        Fehlerbehandlung(QStringLiteral("Compare2Files"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Compare2Files")),
                         {firstPath, secondPath, quietWhenDifferent, firstLongPath, method});
    }
    // The return value is false for a stop as well as for a difference, so a caller that must tell
    // them apart has to pass outcomeOut.
    if (outcomeOut)
        *outcomeOut = outcome;
    return outcome == CompareOutcome::Identical;
}
