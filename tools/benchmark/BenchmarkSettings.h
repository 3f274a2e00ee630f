#pragma once
// The benchmark window's inputs as one value, kept in section [SpeedTest] of
// the main settings file; the checks the start command makes on them; the
// lists of block and file sizes they stand for and how many copies a series
// of them makes.
//
// Loading falls back to the default of a key whose value is no number, an
// option index other than 0 or 1 or a unit index outside 0 to 2, and brings
// a number outside its box's bounds to the nearest bound. Saving rewrites the
// section with the window's 23 keys and keeps "RemoveOldLogEntriesLastCheckDate",
// so old log entries are removed once a day and not at every opening.
#include "settings/Ini.h"

#include <QLocale>
#include <QString>
#include <QVector>
#include <optional>

struct BenchmarkInputs {
    QString SourceFolder;
    QString DestFolder;
    bool CopyMethod[3] = {false, false, false}; // A, B, C
    int DatablockOption = 0;                    // 0 list, 1 range
    QString DatablockSizes = QStringLiteral("4,8,16,32,64,128,256,512,1024,2048");
    int BlockStartSize = 4;
    int BlockEndSize = 1024;
    int BlockStepSize = 128;
    int FileSizeOption = 0; // 0 list, 1 range
    QString FileSizes = QStringLiteral("100");
    int FileSizesFormat = 2; // 0 bytes, 1 KB, 2 MB
    int FileStartSize = 4;
    int FileEndSize = 1024;
    int FileStepSize = 128;
    int FileSizeFormatRange = 2;
    int TestRepeatCount = 5;
    bool LogCSV = false;
    bool LogOnlyResult = false;
    int LogMaxRows = 500;
    bool DelOldLogRows = true;
    int DelOldLogRowsDays = 30;
};

struct SpinBounds {
    int Min;
    int Max;
};
// The data-block boxes: start and end 1-4096, step 1-2048.
SpinBounds BlockRangeBounds(bool step);
// The file-size range boxes for a unit: 1-999 for MB, 1-999,999 otherwise.
SpinBounds FileRangeBounds(int unit);
constexpr SpinBounds kRepeatBounds{1, 99};
constexpr SpinBounds kLogRowsBounds{500, 9999};
constexpr SpinBounds kLogDaysBounds{1, 999};

// The preset list entry of a list unit ("64,128,256,512", ...).
QString FileSizePreset(int unit);

BenchmarkInputs LoadSpeedTestSettings(const SettingsDictionary& dic);
void SaveSpeedTestSettings(const BenchmarkInputs& inputs, SettingsDictionary& dic);

// A failed start check: the page button to show (0 none), the text id and
// the message.
struct BenchmarkInputFault {
    int Page = 0;
    long TextId = 0;
    QString Message;
};
// The checks of the start command in their order; none when all pass. A
// list entry must be a number above 0 that fits a 32-bit count.
std::optional<BenchmarkInputFault> CheckBenchmarkInputs(const BenchmarkInputs& inputs,
                                                        const QLocale& locale = QLocale());

// A list entry as a number in the locale (blanks around it allowed), also in
// the "." form; none when it is no number.
std::optional<double> ParseListNumber(const QString& piece, const QLocale& locale = QLocale());

// The values a count from start to end by step passes (down for a negative
// step; the end only when the count lands on it); none for a step of 0.
QVector<long> CountingLoop(long start, long end, long step);

// The copies of a series: file sizes, repetitions, methods (C once per
// block size) and their product.
struct BenchmarkTestCount {
    int FileSizes = 0;
    int Repetitions = 0;
    int Methods = 0;
    qint64 Total = 0;
};
BenchmarkTestCount CountBenchmarkTests(const BenchmarkInputs& inputs);
