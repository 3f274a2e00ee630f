#include "filesystem/FileHash.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "filesystem/FileNames.h"
#include "core/LongPath.h"
#include "core/ReadBuffer.h"
#include "filesystem/NativeFile.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"
#include "settings/TextEncoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
constexpr qint64 kDefaultChunk = 32768;
constexpr qint64 kFirstUpdateMs = 1500;
constexpr qint64 kBytesIntervalMs = 500;
constexpr qint64 kTimingIntervalMs = 1000;
constexpr long kErrHandleEof = 38;
constexpr long kErrCancelled = 1223;
// Smaller files are hashed one after the other: a helper thread would cost
// more than it saves.
constexpr qint64 kBackgroundFrom = 1 << 20;

QString readErrorText(const QString& path)
{
    return TL(2130, QStringLiteral("Fehler '%1' beim Lesen von Datei '%2'."), LastErrorText(), path);
}

QString hoursText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// One digest in the making, through libcrypto's EVP interface.
class Digest {
public:
    explicit Digest(QCryptographicHash::Algorithm algorithm) : m_context(EVP_MD_CTX_new())
    {
        const EVP_MD* md = evpAlgorithm(algorithm);
        if (!m_context || !md || EVP_DigestInit_ex(m_context, md, nullptr) != 1)
            throw std::runtime_error("the hash algorithm cannot be used");
    }
    ~Digest() { EVP_MD_CTX_free(m_context); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void add(const char* data, qint64 length)
    {
        if (EVP_DigestUpdate(m_context, data, size_t(length)) != 1)
            throw std::runtime_error("the hash failed");
    }
    QByteArray result()
    {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(m_context, md, &length) != 1)
            throw std::runtime_error("the hash failed");
        return QByteArray(reinterpret_cast<const char*>(md), int(length));
    }

private:
    static const EVP_MD* evpAlgorithm(QCryptographicHash::Algorithm algorithm)
    {
        switch (algorithm) {
        case QCryptographicHash::Md5:
            return EVP_md5();
        case QCryptographicHash::Sha1:
            return EVP_sha1();
        case QCryptographicHash::Sha256:
            return EVP_sha256();
        case QCryptographicHash::Sha384:
            return EVP_sha384();
        case QCryptographicHash::Sha512:
            return EVP_sha512();
        default:
            return nullptr;
        }
    }

    EVP_MD_CTX* m_context;
};

void processEvents(RunHost* host)
{
    if (host)
        host->ProcessEvents();
    else
        QCoreApplication::processEvents();
}

// The chunks a file of the given size is read in: full chunks of the
// caller's size and a shorter rest (a file no larger than one chunk is one
// chunk).
struct ChunkPlan {
    qint64 size = 0;
    qint64 chunk = 0;
    qint64 fullChunks = 0;
    qint64 remainder = 0;

    ChunkPlan(qint64 fileSize, qint64 chunkSize)
        : size(fileSize), chunk(chunkSize > 0 ? chunkSize : kDefaultChunk)
    {
        fullChunks = size <= chunk ? 1 : size / chunk;
        remainder = size <= chunk ? 0 : size - fullChunks * chunk;
    }
    // The length of chunk number count (from 1); 0 after the last one.
    qint64 length(qint64 count) const
    {
        if (size <= 0)
            return 0;
        if (count <= fullChunks)
            return size <= chunk ? size : chunk;
        return count == fullChunks + 1 ? remainder : 0;
    }
    qint64 largest() const { return std::max<qint64>(length(1), 1); }
};

// Reads the next chunk into the buffer and hashes it; false (last system
// error set) at a read error or when the file ends early.
bool hashChunk(int fd, ReadBuffer& buffer, qint64 length, Digest& digest)
{
    const qint64 got = ReadFully(fd, buffer.data(), length);
    if (got != length) {
        if (got >= 0)
            SetLastSystemError(kErrHandleEof); // the file is shorter than it was
        return false;
    }
    digest.add(buffer.data(), length);
    return true;
}

// Hashes an open file on a helper thread in the same chunks, with the pause
// after each, while the calling thread does other work and later follows it
// chunk by chunk with the progress display. The helper touches nothing but
// its file, its buffer and its digest; it stops early when cancelled.
class BackgroundHash {
public:
    BackgroundHash(int fd, const ChunkPlan& plan, QCryptographicHash::Algorithm algorithm, int pauseMs)
        : m_plan(plan), m_digest(algorithm), m_buffer(size_t(plan.largest()))
    {
        m_thread = std::thread([this, fd, pauseMs] { run(fd, pauseMs); });
    }
    ~BackgroundHash()
    {
        m_cancelled = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    BackgroundHash(const BackgroundHash&) = delete;
    BackgroundHash& operator=(const BackgroundHash&) = delete;

    const ChunkPlan& plan() const { return m_plan; }

    // Waits until the first `bytes` bytes are hashed; false (the helper's
    // error set as this thread's last system error) when it failed before.
    // An exception of the helper is thrown here.
    bool waitFor(qint64 bytes)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done >= bytes || m_ended; });
        if (m_done >= bytes)
            return true;
        if (m_exception)
            std::rethrow_exception(m_exception);
        SetLastSystemError(m_error);
        return false;
    }
    // The digest, once every byte was waited for.
    QByteArray result()
    {
        m_thread.join();
        return m_digest.result();
    }

private:
    void run(int fd, int pauseMs)
    {
        long error = 0;
        std::exception_ptr exception;
        try {
            for (qint64 count = 1; !m_cancelled; ++count) {
                const qint64 length = m_plan.length(count);
                if (length < 1)
                    break;
                if (!hashChunk(fd, m_buffer, length, m_digest)) {
                    error = GetLastSystemError();
                    break;
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_done += length;
                }
                m_changed.notify_one();
                if (pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
        } catch (...) {
            exception = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
            m_error = error;
            m_exception = exception;
        }
        m_changed.notify_one();
    }

    const ChunkPlan m_plan;
    Digest m_digest;
    ReadBuffer m_buffer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_done = 0;
    bool m_ended = false;
    long m_error = 0;
    std::exception_ptr m_exception;
    std::atomic<bool> m_cancelled{false};
    std::thread m_thread;
};

// One file to hash: its path as the caller gave it and as it is opened.
struct HashFile {
    QString path;
    bool useLongPath;
    QString pathInUse;
    HashFile(const QString& p, bool longPath) : path(p), useLongPath(longPath), pathInUse(longPath ? MakeLongPath(p) : p)
    {
    }
};

void showHashAction(const QString& path)
{
    const CopyRunCallTable& run = CopyRunCalls();
    if (run.ShowAction)
        run.ShowAction(TL(2745, QStringLiteral("ERSTELLE PRÜFSUMME %1"), CryptHashSettings().AlgorithmName),
                       xGetFileName(path), path, QStringLiteral("-"));
    if (RunHost* host = RunHostForm())
        host->SetLabel1(16, GlobalWords().WordProcessed);
}

// Opens the file for hashing; -1 with text 2746 when it cannot be opened.
int openHashFile(const HashFile& file, QString& errorText)
{
    const int fd = OpenShared(file.pathInUse, O_RDONLY, FileShare::ReadWrite);
    if (fd < 0) {
        errorText =
            TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), file.path, LastErrorText());
        return -1;
    }
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// Hashes the open file chunk by chunk, or follows the helper thread that
// hashes it, while the progress panel is kept up to date and the user may
// pause, stop or cancel between two chunks. The action was shown already.
bool hashOpenFile(const HashFile& file, FdCloser& guard, QString& errorText, QString& result, qint64 chunkSize,
                  int pauseMs, BackgroundHash* background)
{
    CryptHashState& settings = CryptHashSettings();
    RunHost* host = RunHostForm();
    const CopyRunCallTable& run = CopyRunCalls();
    const QString& path = file.path;
    try {
        QString sizeError;
        const ChunkPlan plan = background ? background->plan()
                                          : ChunkPlan(xGetFileSizeByHandle(guard.get(), path, sizeError), chunkSize);
        const qint64 size = plan.size;
        std::optional<Digest> hash;
        ReadBuffer buffer;
        if (!background) {
            hash.emplace(settings.Algorithm);
            buffer.resize(size_t(plan.largest()));
        }
        const QString sizeText = QLocale().toString(size) + QStringLiteral(" / ");

        QElapsedTimer clock;
        clock.start();
        qint64 nextBytesMs = kFirstUpdateMs;
        qint64 nextTimingMs = kFirstUpdateMs;
        qint64 done = 0;
        QString failure;

        for (qint64 count = 1;; ++count) {
            const qint64 chunkLength = plan.length(count);
            if (chunkLength < 1)
                break;
            const bool hashed = background ? background->waitFor(done + chunkLength)
                                           : hashChunk(guard.get(), buffer, chunkLength, *hash);
            if (!hashed) {
                failure = readErrorText(path);
                break;
            }
            done += chunkLength;

            const qint64 nowMs = clock.elapsed();
            if (host && nowMs > nextBytesMs) {
                host->SetVorgangInfo(13, sizeText + QLocale().toString(done));
                host->RefreshVorgangInfo(13);
                host->SetFortschritt(1, int(count * 100 / plan.fullChunks), QString());
                nextBytesMs = nowMs + kBytesIntervalMs;
            }
            if (nowMs > nextTimingMs) {
                if (run.ShowElapsedTimes)
                    run.ShowElapsedTimes();
                if (run.ShowPairProgress)
                    run.ShowPairProgress(0);
                const qint64 elapsed = nowMs / 1000;
                if (host) {
                    host->SetVorgangInfo(8, hoursText(elapsed));
                    if (elapsed > 0) {
                        host->SetVorgangInfo(
                            1, QLocale().toString(double(done) / double(elapsed) / 1048576.0, 'f', 2));
                        host->SetVorgangInfo(9, hoursText(qint64(double(elapsed) / double(done) * double(size - done))));
                    }
                }
                if (run.AnimateTrayIcon)
                    run.AnimateTrayIcon();
                processEvents(host);
                nextTimingMs = nowMs + kTimingIntervalMs;
            }
            if (RunState() > RunStatePaused) {
                if (done < size) {
                    SetLastSystemError(kErrCancelled);
                    failure = readErrorText(path);
                }
                break;
            }
            // The helper thread pauses after its own chunks.
            if (pauseMs > 0 && !background)
                QThread::msleep(ulong(pauseMs));
        }

        if (host && done == size) {
            host->SetFortschritt(1, 100, QString());
            host->SetVorgangInfo(13, QLocale().toString(size));
        }
        if (!failure.isEmpty()) {
            errorText = failure;
            return false;
        }
        settings.Digest = background ? background->result() : hash->result();
        result = FromAnsiCodePage(settings.Digest);
        return true;
    } catch (const std::exception& e) {
        if (!background) // the helper thread may still read the file
            guard.close();
        Fehlerbehandlung(QStringLiteral("CreateHashFromFile"), QStringLiteral("modMScrypt"), 0,
                         AppErrorFromException(e, QStringLiteral("CreateHashFromFile")),
                         {path, int(settings.Algorithm), chunkSize, pauseMs, file.useLongPath, file.pathInUse});
        return false;
    }
}
} // namespace

CryptHashState& CryptHashSettings()
{
    static CryptHashState state;
    return state;
}

bool AcquireCryptContext(QString& errorText)
{
    errorText.clear();
    CryptHashSettings().Ready = true;
    return true;
}

void ReleaseCryptContext()
{
    CryptHashSettings().Ready = false;
}

bool CreateHashFromFile(const QString& path, QString& errorText, QString& result, qint64 chunkSize, int pauseMs,
                        bool useLongPath)
{
    const HashFile file(path, useLongPath);
    showHashAction(path);
    const int fd = openHashFile(file, errorText);
    if (fd < 0)
        return false;
    FdCloser guard(fd);
    return hashOpenFile(file, guard, errorText, result, chunkSize, pauseMs, nullptr);
}

bool CreateHashesFromTwoFiles(const QString& firstPath, bool firstLongPath, const QString& secondPath,
                              QString& errorText, QString& firstResult, QString& secondResult, qint64 chunkSize,
                              int pauseMs)
{
    const HashFile second(secondPath, true);
    QString secondOpenError;
    const int secondFd = openHashFile(second, secondOpenError);
    FdCloser secondGuard(secondFd);
    std::unique_ptr<BackgroundHash> background;
    if (secondFd >= 0) {
        try {
            QString sizeError;
            const qint64 size = xGetFileSizeByHandle(secondFd, secondPath, sizeError);
            if (size >= kBackgroundFrom)
                background = std::make_unique<BackgroundHash>(secondFd, ChunkPlan(size, chunkSize),
                                                              CryptHashSettings().Algorithm, pauseMs);
        } catch (const std::exception&) {
            // the second file is then hashed after the first, which reports the fault
        }
    }
    if (!CreateHashFromFile(firstPath, errorText, firstResult, chunkSize, pauseMs, firstLongPath))
        return false;
    showHashAction(secondPath);
    if (secondFd < 0) {
        errorText = secondOpenError;
        return false;
    }
    return hashOpenFile(second, secondGuard, errorText, secondResult, chunkSize, pauseMs, background.get());
}
