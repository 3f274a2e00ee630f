#pragma once
// The three ways the benchmark copies its test file, and what makes their
// times the device's and not the page cache's:
//   - A (BenchCopyWhole): one kernel copy of the whole file (copy_file_range,
//     falling back to reads and writes where the file systems cannot); it
//     cannot be interrupted. On file systems that clone (btrfs, XFS) the
//     kernel clones, and the figures show that.
//   - B (BenchCopyChunked): the same copy in chunks, with a progress routine
//     after each chunk that may stop the copy (error 1235).
//   - C (CopyFileWriteST): the program's own loop of reads and writes with
//     one buffer of the block size; its progress routine may stop it too,
//     which fails the copy with 1235 (a stopped copy is no timed success).
// Every method ends with fdatasync of the target, so the timed span holds the
// writing to the device. A replaced target is truncated first. On failure the
// error text is "#<code> - <message>" (for C followed by the failed step in
// brackets) and the result the system error code; 0 is success.
#include <QString>
#include <QtGlobal>
#include <functional>

// Progress during a copy: (total bytes, bytes copied so far); false stops.
using BenchCopyProgress = std::function<bool(qint64 total, qint64 done)>;

constexpr long kErrorRequestAborted = 1235;

long BenchCopyWhole(const QString& source, const QString& target, QString& errorText);
long BenchCopyChunked(const QString& source, const QString& target, QString& errorText,
                      const BenchCopyProgress& progress, qint64 chunkBytes = 1 << 20);
long CopyFileWriteST(const QString& source, const QString& target, QString& errorText, qint32 blockSize,
                     const BenchCopyProgress& progress = {});

// Writes `size` bytes of non-repeating data into a new file (an existing one
// is replaced) and flushes it to the device, so the copy reads real blocks
// and not a hole. False with errorText and step ("CreateFileWide",
// "WriteFile", "FlushFileBuffers"); created tells whether the file was made.
bool WriteBenchmarkTestFile(const QString& path, qint64 size, QString& errorText, QString& step, bool& created);

// Flushes a file and drops its pages from the page cache, so the next copy
// reads it from the device. False when the file cannot be opened.
bool DropFileFromCache(const QString& path);

// Bytes per allocation block of the path's volume; 0 on failure.
qint32 GetClusterSize(const QString& path);
