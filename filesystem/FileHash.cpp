#include "filesystem/FileHash.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "filesystem/FileNames.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"
#include "settings/TextEncoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <vector>

namespace {
constexpr qint64 kDefaultChunk = 32768;
constexpr qint64 kFirstUpdateMs = 1500;
constexpr qint64 kBytesIntervalMs = 500;
constexpr qint64 kTimingIntervalMs = 1000;
constexpr long kErrHandleEof = 38;
constexpr long kErrCancelled = 1223;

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
    CryptHashState& settings = CryptHashSettings();
    const QString pathInUse = useLongPath ? MakeLongPath(path) : path;
    RunHost* host = RunHostForm();
    const CopyRunCallTable& run = CopyRunCalls();
    if (run.ShowAction)
        run.ShowAction(TL(2745, QStringLiteral("ERSTELLE PRÜFSUMME %1"), settings.AlgorithmName), xGetFileName(path),
                       path, QStringLiteral("-"));
    if (host)
        host->SetLabel1(16, GlobalWords().WordProcessed);

    const int fd = OpenShared(pathInUse, O_RDONLY, FileShare::ReadWrite);
    if (fd < 0) {
        errorText = TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), path, LastErrorText());
        return false;
    }
    FdCloser guard(fd);
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    try {
        QString sizeError;
        const qint64 size = xGetFileSizeByHandle(fd, path, sizeError);
        Digest hash(settings.Algorithm);

        // The chunk plan: full chunks and a shorter rest.
        const qint64 chunk = chunkSize > 0 ? chunkSize : kDefaultChunk;
        qint64 chunkLength = size <= chunk ? size : chunk;
        const qint64 fullChunks = size <= chunk ? 1 : size / chunk;
        qint64 remainder = size <= chunk ? 0 : size - fullChunks * chunk;
        const QString sizeText = QLocale().toString(size) + QStringLiteral(" / ");

        QElapsedTimer clock;
        clock.start();
        qint64 nextBytesMs = kFirstUpdateMs;
        qint64 nextTimingMs = kFirstUpdateMs;
        qint64 done = 0;
        std::vector<char> buffer(size_t(std::max<qint64>(chunkLength, 1)));
        QString failure;

        for (qint64 count = 1; size > 0; ++count) {
            if (count > fullChunks) {
                if (remainder < 1)
                    break;
                chunkLength = remainder;
                remainder = 0;
            }
            const qint64 got = ReadFully(fd, buffer.data(), chunkLength);
            if (got != chunkLength) {
                if (got >= 0)
                    SetLastSystemError(kErrHandleEof); // the file is shorter than it was
                failure = readErrorText(path);
                break;
            }
            hash.add(buffer.data(), chunkLength);
            done += chunkLength;

            const qint64 nowMs = clock.elapsed();
            if (host && nowMs > nextBytesMs) {
                host->SetVorgangInfo(13, sizeText + QLocale().toString(done));
                host->RefreshVorgangInfo(13);
                host->SetFortschritt(1, int(count * 100 / fullChunks), QString());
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
            if (pauseMs > 0)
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
        settings.Digest = hash.result();
        result = FromAnsiCodePage(settings.Digest);
        return true;
    } catch (const std::exception& e) {
        guard.close();
        Fehlerbehandlung(QStringLiteral("CreateHashFromFile"), QStringLiteral("modMScrypt"), 0,
                         AppErrorFromException(e, QStringLiteral("CreateHashFromFile")),
                         {path, int(settings.Algorithm), chunkSize, pauseMs, useLongPath, pathInUse});
        return false;
    }
}
