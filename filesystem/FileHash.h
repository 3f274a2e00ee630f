#pragma once
// File hashes for content comparison by checksum (MD5, SHA-1, SHA-256,
// SHA-384, SHA-512), made by libcrypto, which uses the processor's hash
// instructions where it has them. A file is read sequentially in chunks of the caller's
// size into one reused buffer while the run's progress panel is kept up to
// date and the user may pause, stop or cancel between two chunks.
//
// The result is the digest of every byte of the file, as text with one
// character per digest byte (the ANSI code page), so two results are equal
// exactly when the digests are. It is only compared, never shown or stored.
// A read error, a file that turns out shorter than its size, and a
// cancellation are failures: no partial digest is ever handed out.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// The hash state of the process, shared with the copy-run library, which
// chooses the algorithm before a run.
struct CryptHashState {
    // The algorithm is named by Qt's enumeration; the hashing is libcrypto's.
    bool Ready = false;  // between AcquireCryptContext and ReleaseCryptContext
    QCryptographicHash::Algorithm Algorithm = QCryptographicHash::Md5;
    QString AlgorithmName;   // shown in the progress action ("MD5", "SHA2-256", ...)
    int DigestLength = 0;    // bytes of a digest
    QByteArray Digest;       // the last digest made
};
CryptHashState& CryptHashSettings();

// Makes the hash service ready for a run. Always succeeds here (the hashes
// need no system provider); the error text is cleared.
bool AcquireCryptContext(QString& errorText);
void ReleaseCryptContext();

// Hashes the file with the algorithm of CryptHashSettings(). chunkSize is the
// profile's block size in bytes (values below 1 read 32,768-byte chunks),
// pauseMs a sleep after each chunk. On success the result is written and the
// error text left as it was; on failure the error text holds the reason
// (2746 cannot open, 2130 read error, short read or cancellation) with the
// caller's path.
bool CreateHashFromFile(const QString& path, QString& errorText, QString& result, qint64 chunkSize, int pauseMs,
                        bool useLongPath);

// CreateHashFromFile of the first file and then of the second (always by its
// long path), with the same progress display, pauses, stop checks and
// errors, but the second file is read and hashed on a helper thread while
// the first is hashed here. True only when both digests were made; the
// second's error is only reported once the first succeeded.
bool CreateHashesFromTwoFiles(const QString& firstPath, bool firstLongPath, const QString& secondPath,
                              QString& errorText, QString& firstResult, QString& secondResult, qint64 chunkSize,
                              int pauseMs);
