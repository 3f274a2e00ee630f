#pragma once
// The records a benchmark series shares: TestRunInfo, the facts, counters and
// open log of the current run (emptied at every start), and CopyTestResult,
// one test of one file size (one copy method; for the block copy one block
// size) with the time, rate and failure of each repetition. Times are counts
// of the benchmark clock (BenchmarkClock::Frequency() counts per second);
// 0 stands for "no value".
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

struct TestRunInfo {
    QString TestID; // "YYYYMMDD_HHMMSS" of the last result block
    QString CpuText;
    qint64 RamBytes = 0;
    QString SourceFolder; // trimmed, ending in "/"
    QString TargetFolder;
    QString SourceDriveType;
    QString SourceBusType;
    QString SourceStorage;
    QString SourceFileSystem;
    qint32 SourceClusterSize = 0;
    QString SourceSerial;
    QString TargetDriveType;
    QString TargetBusType;
    QString TargetStorage;
    QString TargetFileSystem;
    qint32 TargetClusterSize = 0;
    QString TargetSerial;
    qint32 FileSizeValue = 0;
    qint64 FileSizeBytes = 0;
    qint32 FileSizeUnit = 0; // 0 bytes, 1 KB, 2 MB
    QString FileSizeUnitText;
    qint32 RepeatCount = 0;
    QString TestedBlockSizes; // ",<bytes>," per block size tested for this file size
    qint32 CopiesTotal = 0;
    qint32 CopiesDone = 0;
    QString LastTestFileName;
    bool LogFileOpen = false; // the benchmark log is open for this run
    QDateTime StartTime;
    qint32 CreatedFiles = 0;
    qint32 CopiedFiles = 0;
    qint32 DeletedFiles = 0;
    qint32 ErrorCount = 0;
    qint32 NoteCount = 0;
};

// The copy methods by number: 0 A (one kernel copy of the whole file), 1 B
// (the same in chunks with a progress and stop routine), 2 C (the block-wise
// read and write loop with the block size under test).
enum BenchmarkMethod : quint8 { MethodA = 0, MethodB = 1, MethodC = 2 };

struct CopyTestResult {
    quint8 Method = MethodA;
    qint32 BlockSize = 0; // bytes, method C only
    qint64 MinTime = 0;
    qint64 MeanTime = 0;
    qint64 MedianTime = 0;
    QVector<qint64> Times;  // per repetition, repetition 1 first
    QVector<double> Rates;  // MB/s (1 MB = 1,048,576 bytes), four decimals
    QVector<bool> Failed;   // no valid time: copy failed, no test file, or skipped

    QChar Letter() const { return QChar(u'A' + Method); }
};
