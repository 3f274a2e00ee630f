#pragma once
// What the benchmark makes of the finished tests of one file size: the
// shortest, mean and median time of each test, the result block of the log
// with its three tables and best markers, and the rows of "benchmark.csv"
// (UTF-16LE without byte-order mark, CR LF, seven quoted fields).
#include "tools/benchmark/BenchmarkRecords.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

// A duration of `ticks` counts (frequency counts per second): milliseconds
// below one second or with forceMs, else seconds; two decimals rounded half
// away from zero, the locale's decimal sign, no grouping; " ms" or " s"
// with the unit.
QString Format_Time(qint64 ticks, qint64 frequency, bool withUnit, bool forceMs, const QLocale& locale = QLocale());
// A number with two decimals in the same form ("##0.00").
QString FormatTwoDecimals(double value, const QLocale& locale = QLocale());

// Sets MinTime of each test and, with three or more repetitions, MeanTime
// and MedianTime, from the repetitions not marked failed.
void ComputeTestValues(CopyTestResult& test, int repeatCount);

// The result block's lines after the tests' values are computed: the
// header with the run's facts, then the tables (shortest always, mean and
// median with three or more repetitions).
QStringList ResultBlockLines(const TestRunInfo& info, const QVector<CopyTestResult>& tests, qint64 frequency,
                             const QLocale& locale = QLocale());

// The CSV file's first line and the rows of the tests with a shortest time.
QString CsvHeaderLine();
QStringList CsvRows(const TestRunInfo& info, const QVector<CopyTestResult>& tests, qint64 frequency);

// "YYYYMMDD_HHMMSS" of a moment.
QString TestIdOf(const QDateTime& moment);
