/*
 * Turns the repetition times of one file size's tests into a shortest, mean and median time, and
 * these into log lines and CSV rows. ComputeTestValues has to run on each test first, because the
 * tables and rows read only the three values it leaves behind and not the repetitions. A value of
 * 0 means that there is none: a table leaves such a test out, and without a shortest time it gets
 * no CSV row. The functions keep no state and write no file; the caller gets strings and decides
 * where they go.
 */
#include "tools/benchmark/BenchmarkResults.h"

#include "settings/NumberFormat.h"
#include "settings/Translate.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 roundHalfAway(double v) { return qint64(std::llround(v)); }

// The value a table looks at.
enum class Column { Min, Mean, Median };

qint64 valueOf(const CopyTestResult& t, Column c)
{
    switch (c) {
    case Column::Min:
        return t.MinTime;
    case Column::Mean:
        return t.MeanTime;
    default:
        return t.MedianTime;
    }
}

QString sizeText(const TestRunInfo& info) { return QString::number(info.FileSizeValue) + u' ' + info.FileSizeUnitText; }

QString blockText(const CopyTestResult& t) { return FormatSizeByUnit(1, t.BlockSize, true, false, false); }

// Works in two passes, since the marker can be set only when the fastest test is known. The
// comparison is strict, so of equal times the first is marked: values 0, 500, 300, 300 make index
// 2 the best, and the test with 0 gets no line. Without any time the table is its heading alone.
void appendTable(QStringList& lines, const TestRunInfo& info, const QVector<CopyTestResult>& tests, Column col,
                 qint64 freq, const QLocale& locale, const QString& heading, const QString& marker,
                 long infoBlockId, const QString& infoBlock, long infoPlainId, const QString& infoPlain)
{
    lines << QStringLiteral("--- ") + heading + QStringLiteral(" ---");
    int best = -1;
    for (int i = 0; i < tests.size(); ++i) {
        const qint64 v = valueOf(tests[i], col);
        if (v > 0 && (best < 0 || v < valueOf(tests[best], col)))
            best = i;
    }
    QString infoLine;
    for (int i = 0; i < tests.size(); ++i) {
        const CopyTestResult& t = tests[i];
        const qint64 v = valueOf(t, col);
        if (v <= 0)
            continue;
        const QString time = Format_Time(v, freq, true, false, locale);
        QString line = TL(6553, QStringLiteral("Kopiermethode %1"), QString(t.Letter()));
        if (t.BlockSize > 0)
            line += QStringLiteral(", ") + TL(6556, QStringLiteral("Blockgröße: %1"), blockText(t));
        line += QStringLiteral(", ") + TL(6554, QStringLiteral("Kopierzeit: %1"), time);
        // A single test has nothing to be compared with and gets neither marker nor closing
        // sentence. The count includes tests without a time, so one good test beside a failed one
        // is still marked.
        if (i == best && tests.size() > 1) {
            line += QStringLiteral(" <-- ") + marker;
            // The two texts number their places differently: with a block size the time is %3 and
            // the file size %4, without it they are %2 and %3.
            infoLine = t.Method == MethodC
                           ? TL(infoBlockId, infoBlock, QString(t.Letter()), blockText(t), time, sizeText(info))
                           : TL(infoPlainId, infoPlain, QString(t.Letter()), time, sizeText(info));
        }
        lines << line;
    }
    if (!infoLine.isEmpty())
        lines << infoLine;
}

QString quoted(const QString& s) { return u'"' + s + u'"'; }

// Forces milliseconds and a decimal point whatever the user's locale, so that a column has one
// unit and no comma inside its numbers: 2.5 seconds become 2500.00.
QString csvMs(qint64 ticks, qint64 freq)
{
    return Format_Time(ticks, freq, false, true, QLocale::c()).replace(u',', u'.');
}

} // namespace

QString FormatTwoDecimals(double value, const QLocale& locale)
{
    // Rounds the scaled value first: 0.125 becomes 12.5, then 13, then 0.13. The locale's sign
    // goes in afterwards, because QString::number writes a point.
    const double rounded = double(roundHalfAway(value * 100.0)) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    return text.replace(u'.', locale.decimalPoint());
}

// The unit is chosen from the unrounded ticks. At 1,000,000,000 counts per second, 999,999,999
// ticks are still below a second and read 1000.00 ms, while one tick more reads 1.00 s.
QString Format_Time(qint64 ticks, qint64 frequency, bool withUnit, bool forceMs, const QLocale& locale)
{
    if (frequency <= 0)
        frequency = 1;
    if (forceMs || ticks < frequency) {
        QString t = FormatTwoDecimals(double(ticks) * 1000.0 / double(frequency), locale);
        return withUnit ? t + QStringLiteral(" ms") : t;
    }
    QString t = FormatTwoDecimals(double(ticks) / double(frequency), locale);
    return withUnit ? t + QStringLiteral(" s") : t;
}

void ComputeTestValues(CopyTestResult& test, int repeatCount)
{
    test.MinTime = 0;
    test.MeanTime = 0;
    test.MedianTime = 0;
    QVector<qint64> ok;
    // A failed repetition still has its entry in Times, so taking it in would distort the figures.
    for (int i = 0; i < test.Times.size() && i < test.Failed.size(); ++i)
        if (!test.Failed[i])
            ok.append(test.Times[i]);
    for (qint64 t : ok)
        if (test.MinTime == 0 || t < test.MinTime)
            test.MinTime = t;
    // Goes by the planned number of repetitions, not by the valid ones: of three planned, two
    // valid are still averaged.
    if (repeatCount < 3 || ok.isEmpty())
        return;
    qint64 sum = 0;
    for (qint64 t : ok)
        sum += t;
    test.MeanTime = roundHalfAway(double(sum) / double(ok.size()));
    std::stable_sort(ok.begin(), ok.end());
    const qsizetype l = ok.size();
    if (l % 2 == 1)
        test.MedianTime = ok[(l - 1) / 2];
    else
        test.MedianTime = roundHalfAway(double(ok[l / 2 - 1] + ok[l / 2]) / 2.0);
}

QStringList ResultBlockLines(const TestRunInfo& info, const QVector<CopyTestResult>& tests, qint64 freq,
                             const QLocale& locale)
{
    QStringList lines;
    lines << QStringLiteral("=== ") + TL(6546, QStringLiteral("TESTERGEBNIS")) + QStringLiteral(" ===");
    lines << TL(6636, QStringLiteral("Test-ID: %1"), info.TestID);
    lines << TL(3405, QStringLiteral("Testdatei: %1"), sizeText(info));
    lines << TL(6547, QStringLiteral("Kopierwiederholungen: %1"), info.RepeatCount);
    lines << TL(6620, QStringLiteral("CPU: %1"), info.CpuText);
    lines << TL(6621, QStringLiteral("RAM: %1"), FormatSizeByUnit(3, info.RamBytes, true, false, false));
    lines << TL(3646, QStringLiteral("Quelle: %1"), info.SourceFolder);
    lines << TL(6548, QStringLiteral("Quelle - Laufwerkstyp: %1"), info.SourceDriveType);
    lines << TL(6637, QStringLiteral("Quelle - Dateisystem: %1"), info.SourceFileSystem);
    lines << TL(6638, QStringLiteral("Quelle - Clustergröße: %1"),
                FormatSizeByUnit(1, info.SourceClusterSize, true, false, false));
    lines << TL(6639, QStringLiteral("Quelle - Bus-Typ: %1"), info.SourceBusType);
    lines << TL(6640, QStringLiteral("Quelle - Speichertechnologie: %1"), info.SourceStorage);
    lines << TL(6641, QStringLiteral("Quelle - Seriennummer: %1"), info.SourceSerial);
    lines << TL(3647, QStringLiteral("Ziel: %1"), info.TargetFolder);
    lines << TL(6549, QStringLiteral("Ziel - Laufwerkstyp: %1"), info.TargetDriveType);
    lines << TL(6642, QStringLiteral("Ziel - Dateisystem: %1"), info.TargetFileSystem);
    lines << TL(6643, QStringLiteral("Ziel - Clustergröße: %1"),
                FormatSizeByUnit(1, info.TargetClusterSize, true, false, false));
    lines << TL(6644, QStringLiteral("Ziel - Bus-Typ: %1"), info.TargetBusType);
    lines << TL(6645, QStringLiteral("Ziel - Speichertechnologie: %1"), info.TargetStorage);
    lines << TL(6646, QStringLiteral("Ziel - Seriennummer: %1"), info.TargetSerial);

    appendTable(lines, info, tests, Column::Min, freq, locale, TL(6551, QStringLiteral("Kürzeste Kopierzeiten")),
                TL(6552, QStringLiteral("Kürzeste Kopierzeit")), 6558,
                QStringLiteral("INFO: Kopiermethode %1 mit einer Blockgröße von %2 erzielte die kürzeste Kopierzeit "
                               "und benötigte nur %3 für das Kopieren der Testdatei (%4)."),
                6559,
                QStringLiteral("INFO: Kopiermethode %1 erzielte die kürzeste Kopierzeit und benötigte nur %2 für das "
                               "Kopieren der Testdatei (%3)."));
    // Below three repetitions ComputeTestValues leaves both values at 0, and the tables would show
    // bare headings.
    if (info.RepeatCount >= 3) {
        appendTable(lines, info, tests, Column::Mean, freq, locale,
                    TL(6560, QStringLiteral("Durchschnittliche Kopierzeiten")),
                    TL(6561, QStringLiteral("Niedrigste Durchschnittszeit")), 6566,
                    QStringLiteral("INFO: Kopiermethode %1 mit einer Blockgröße von %2 erzielte die niedrigste "
                                   "Durchschnittszeit und benötigte nur %3 für das Kopieren der Testdatei (%4)."),
                    6567,
                    QStringLiteral("INFO: Kopiermethode %1 erzielte die niedrigste Durchschnittszeit und benötigte "
                                   "nur %2 für das Kopieren der Testdatei (%3)."));
        appendTable(lines, info, tests, Column::Median, freq, locale,
                    TL(6568, QStringLiteral("Typische Kopierzeiten (Median)")),
                    TL(6569, QStringLiteral("Niedrigste Medianzeit")), 6574,
                    QStringLiteral("INFO: Kopiermethode %1 mit einer Blockgröße von %2 erzielte die niedrigste "
                                   "Medianzeit und benötigte nur %3 für das Kopieren der Testdatei (%4)."),
                    6575,
                    QStringLiteral("INFO: Kopiermethode %1 erzielte die niedrigste Medianzeit und benötigte nur %2 "
                                   "für das Kopieren der Testdatei (%3)."));
    }
    return lines;
}

// The names must stand in the same order as the fields in CsvRows. WriteResults writes this line
// only when the file does not exist yet, so a changed set of columns would not reach the heading
// of an existing file.
QString CsvHeaderLine()
{
    const QStringList names = {
        TL(6647, QStringLiteral("Test_ID")),           TL(6576, QStringLiteral("Dateigröße_Bytes")),
        TL(853, QStringLiteral("Kopiermethode")),      TL(6578, QStringLiteral("Blockgröße_Bytes")),
        TL(6580, QStringLiteral("Kopierzeit_Min")),    TL(6582, QStringLiteral("Kopierzeit_Mittel")),
        TL(6584, QStringLiteral("Kopierzeit_Median")),
    };
    QStringList q;
    for (const QString& n : names)
        q << quoted(n);
    return q.join(u',');
}

QStringList CsvRows(const TestRunInfo& info, const QVector<CopyTestResult>& tests, qint64 freq)
{
    QStringList rows;
    for (const CopyTestResult& t : tests) {
        if (t.MinTime <= 0)
            continue;
        // With fewer than three repetitions the mean and median fields are not left out but read
        // "0.00", which keeps seven fields in each row.
        rows << QStringList{quoted(info.TestID),
                            quoted(QString::number(info.FileSizeBytes)),
                            quoted(QString(t.Letter())),
                            quoted(QString::number(t.BlockSize)),
                            quoted(csvMs(t.MinTime, freq)),
                            quoted(csvMs(t.MeanTime, freq)),
                            quoted(csvMs(t.MedianTime, freq))}
                    .join(u',');
    }
    return rows;
}

// The form has a resolution of one second, so two calls within a second can give the same ID;
// WriteResults waits such a clash out.
QString TestIdOf(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyyMMdd_HHmmss")); }
