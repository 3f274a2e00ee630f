// Whole benchmark series on temporary folders with a clock the test
// controls: the result tables, the CSV bytes and the summary come out exact;
// a stop during the chunked copy and during the block copy; the log's
// filter and its failure line; the daily removal of old log entries.
#include "TestSupport.h"
#include "core/DateValue.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "tools/benchmark/BenchmarkSeries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace testing_support;

namespace {

// Counter reads come in fours per timed copy (two for the overhead, the
// start and the end): each copy takes the next scripted time.
class ScriptedClock : public BenchmarkClock {
public:
    // One duration in milliseconds per timed copy, in the order in which the series runs them,
    // across all methods and file sizes. Copies beyond the end of the list take 1 ms.
    QVector<qint64> times;
    QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    // Counts the counter reads of the whole test. The series has to read exactly four times per
    // copy, because one read more or less would shift the times of all later copies.
    int reads = 0;
    qint64 progress = 0;

    // For the second copy with a scripted time of 10 the reads give 100000, 100003, 100010 and
    // 100023. The first two show an overhead of 3, the last two lie 13 apart, and 13 - 3 leaves
    // the scripted 10. A series that forgot to subtract the overhead would come out 3 ms too high.
    qint64 Counter() override
    {
        const int rep = reads / 4, phase = reads % 4;
        ++reads;
        // Places the copies 100000 counts apart, so the counter keeps rising from copy to copy as
        // long as the scripted times stay well below that.
        const qint64 base = qint64(rep) * 100000;
        static const qint64 offsets[] = {0, 3, 10};
        if (phase < 3)
            return base + offsets[phase];
        return base + 10 + 3 + (rep < times.size() ? times[rep] : 1);
    }
    qint64 Frequency() override { return 1000; } // a count is a millisecond
    QDateTime Now() override { return now; }
    // Each call lies two seconds after the one before, so the elapsed time seen by the progress
    // display does not depend on the speed of the machine.
    qint64 ProgressMs() override { return progress += 2000; }
    // Moves the clock instead of sleeping. Nothing else changes now, so waiting is what turns the
    // ID of the second file size into 140710 and the duration of the series into one second.
    void Wait(int ms) override { now = now.addMSecs(ms); }
};

// Sets up a complete run with a scripted clock, real temporary files and a list that stands in for
// the log view. The tests choose the methods and, where needed, other sizes, blocks or hooks
// before they call RunSeries.
class BenchmarkSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitProgramFolders();
        source = dir.filePath(QStringLiteral("Quelle"));
        target = dir.filePath(QStringLiteral("Ziel"));
        QDir().mkpath(source);
        QDir().mkpath(target);
        run.Inputs.SourceFolder = source;
        run.Inputs.DestFolder = target;
        run.Inputs.FileSizes = QStringLiteral("1,2");
        run.Inputs.FileSizesFormat = 2;
        run.Inputs.TestRepeatCount = 3;
        run.Inputs.DatablockSizes = QStringLiteral("64,2048,4096");
        run.Inputs.LogCSV = true;
        run.LogPath = dir.filePath(QStringLiteral("benchmark.txt"));
        run.CsvPath = dir.filePath(QStringLiteral("benchmark.csv"));
        run.Locale = QLocale::c();
        // Keeps the text and drops the first argument, so the expected lines need no time. Tests
        // that replace this hook have to append to view themselves.
        run.Hooks.ShowMessage = [this](const QString&, const QString& text) { view << text; };
    }

    // Takes a fixed number of lines from the first match on. A missing heading gives an empty
    // list, so the comparison fails with a readable difference.
    QStringList section(const QString& from, int count) const
    {
        const qsizetype at = view.indexOf(from);
        return at < 0 ? QStringList() : view.mid(at, count);
    }
    // Searches from the end, because the wanted separator is the last one, in front of the
    // summary.
    QStringList tail(const QString& from) const
    {
        const qsizetype at = view.lastIndexOf(from);
        return at < 0 ? QStringList() : view.mid(at);
    }
    bool folderEmpty(const QString& folder) const { return QDir(folder).isEmpty(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString source;
    QString target;
    // Has to stand before run: members are built in this order and destroyed in reverse, so the
    // clock outlives the run that was built with it.
    ScriptedClock clock;
    BenchmarkRun run{clock};
    QStringList view;
};

} // namespace

// The 1 MB size makes the 2048 KB block shrink to 1024 KB. The 4096 KB block shrinks to the same
// size and is skipped as already tested. Each file size thus yields four tests from five planned
// ones, and the script needs 2 * 4 * 3 = 24 times.
TEST_F(BenchmarkSeries, AllThreeMethodsGiveExactTablesAndCsvRows)
{
    run.Inputs.CopyMethod[0] = run.Inputs.CopyMethod[1] = run.Inputs.CopyMethod[2] = true;
    clock.times = {30, 10, 20, 12, 16, 14, 40, 41, 42, 10, 50, 60,          // 1 MB: A, B, C 64 KB, C 2048 KB
                   100, 100, 100, 200, 200, 200, 300, 300, 300, 50, 60, 70}; // 2 MB
    QString error;
    ASSERT_TRUE(run.RunSeries(error));

    // The first such table belongs to the 1 MB size. A and the 1024 KB block both reach 10 ms, and
    // the marker goes to A as the earlier test.
    EXPECT_EQ(section(QStringLiteral("--- Kürzeste Kopierzeiten ---"), 6),
              (QStringList{
                  QStringLiteral("--- Kürzeste Kopierzeiten ---"),
                  QStringLiteral("Kopiermethode A, Kopierzeit: 10.00 ms <-- Kürzeste Kopierzeit"),
                  QStringLiteral("Kopiermethode B, Kopierzeit: 12.00 ms"),
                  QStringLiteral("Kopiermethode C, Blockgröße: 64 KB, Kopierzeit: 40.00 ms"),
                  QStringLiteral("Kopiermethode C, Blockgröße: 1,024 KB, Kopierzeit: 10.00 ms"),
                  QStringLiteral("INFO: Kopiermethode A erzielte die kürzeste Kopierzeit und benötigte nur 10.00 ms "
                                 "für das Kopieren der Testdatei (1 MB)."),
              }));
    // The 2 MB size: the 4096 KB block is cut to the file and skipped, as
    // the 2048 KB block tested that size already.
    EXPECT_TRUE(view.contains(QStringLiteral("Der Datenblock mit der Größe 2,048 KB wurde schon getestet. Der "
                                             "Kopiertest wird übersprungen.")));
    EXPECT_EQ(view.count(QStringLiteral("Starte Kopiertest 2 von 2 mit Dateigröße 2 MB")), 1);

    const QString csv = FromUtf16Le(ReadAll(run.CsvPath));
    // The header is written once and both file sizes follow in the same file. Each size has its
    // own ID. The row for 10, 50, 60 tells the columns apart: shortest 10, mean 40, median 50.
    EXPECT_EQ(csv, QStringLiteral(
                       "\"Test_ID\",\"Dateigröße_Bytes\",\"Kopiermethode\",\"Blockgröße_Bytes\",\"Kopierzeit_Min\","
                       "\"Kopierzeit_Mittel\",\"Kopierzeit_Median\"\r\n"
                       "\"20260305_140709\",\"1048576\",\"A\",\"0\",\"10.00\",\"20.00\",\"20.00\"\r\n"
                       "\"20260305_140709\",\"1048576\",\"B\",\"0\",\"12.00\",\"14.00\",\"14.00\"\r\n"
                       "\"20260305_140709\",\"1048576\",\"C\",\"65536\",\"40.00\",\"41.00\",\"41.00\"\r\n"
                       "\"20260305_140709\",\"1048576\",\"C\",\"1048576\",\"10.00\",\"40.00\",\"50.00\"\r\n"
                       "\"20260305_140710\",\"2097152\",\"A\",\"0\",\"100.00\",\"100.00\",\"100.00\"\r\n"
                       "\"20260305_140710\",\"2097152\",\"B\",\"0\",\"200.00\",\"200.00\",\"200.00\"\r\n"
                       "\"20260305_140710\",\"2097152\",\"C\",\"65536\",\"300.00\",\"300.00\",\"300.00\"\r\n"
                       "\"20260305_140710\",\"2097152\",\"C\",\"2097152\",\"50.00\",\"60.00\",\"60.00\"\r\n"));
    // The length is given because the text contains a zero byte: a quotation mark in UTF-16LE is
    // the byte 0x22 followed by 0, and it must be the very start of the file.
    EXPECT_EQ(ReadAll(run.CsvPath).left(2), QByteArray("\"\0", 2)); // no byte-order mark

    // Every repetition works with a new test file: 24 are created and 24 copied, and the removal
    // of source and copy makes 48 deletions.
    EXPECT_EQ(tail(QString(50, u'-')),
              (QStringList{QString(50, u'-'), QStringLiteral("Dauer: 0:00:01"),
                           QStringLiteral("Erstellte Testdateien: 24"), QStringLiteral("Kopierte Testdateien: 24"),
                           QStringLiteral("Gelöschte Testdateien: 48"), QStringLiteral("Fehler: 0"),
                           QStringLiteral("Hinweise: 5")}));
    EXPECT_EQ(run.Info.CopiesDone, run.Info.CopiesTotal);
    // Counts two sizes, five tests and three repetitions, so 30, while 24 copies really ran. The
    // skipped blocks must still be added to the done count, or the progress would stop short of
    // its total.
    EXPECT_EQ(run.Info.CopiesTotal, 2 * 5 * 3); // the skipped block counts as done
    EXPECT_TRUE(folderEmpty(source));
    EXPECT_TRUE(folderEmpty(target));
    // Every line went to the log file too, which the run has closed.
    const QString log = FromUtf16Le(ReadAll(run.LogPath));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Kopiermethode A, Kopierzeit: 10.00 ms <-- Kürzeste Kopierzeit\r\n")));
    // Ties the view to the file: each line shown is one line in the log, ended by CR and LF.
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), view.size());
    EXPECT_FALSE(run.Log.IsOpen());
}

// The 8192 KB block is refused, yet its three repetitions remain in the total: 6 files are copied
// while the progress ends at 9 of 9. LogOnlyResult thins out the view alone; the log file still
// receives the line for each finished copy.
TEST_F(BenchmarkSeries, OversizedTypedBlocksAreNotesAndOnlyResultsShow)
{
    run.Inputs.CopyMethod[2] = true;
    run.Inputs.FileSizes = QStringLiteral("1");
    run.Inputs.DatablockSizes = QStringLiteral("4,8,8192");
    run.Inputs.LogOnlyResult = true;
    QStringList labels;
    run.Hooks.ProgressLabel = [&](const QString& t) { labels << t; };
    // The first three times belong to the 4 KB block and the others to the 8 KB block. The refused
    // block reads no time.
    clock.times = {5, 6, 7, 8, 9, 10};
    QString error;
    ASSERT_TRUE(run.RunSeries(error));
    EXPECT_EQ(labels, QStringList{QStringLiteral("9 \\ 9")});
    EXPECT_EQ(run.Info.NoteCount, 1);
    EXPECT_EQ(run.Info.CopiedFiles, 6);
    // During the tests only the error line shows; one size names no "Starte".
    EXPECT_EQ(view.mid(0, 3), (QStringList{QString(50, u'#'),
                                           QStringLiteral("Die Blockgröße 8192 KB ist zu groß und kann nicht "
                                                          "verwendet werden!"),
                                           QStringLiteral("=== TESTERGEBNIS ===")}));
    EXPECT_FALSE(FromUtf16Le(ReadAll(run.LogPath)).contains(QStringLiteral("Starte Kopiertest")));
    EXPECT_TRUE(FromUtf16Le(ReadAll(run.LogPath)).contains(QStringLiteral("Kopiervorgang 3 von 3 beendet.")));
}

// The stop comes with the second heading of method B, before its first copy. All three repetitions
// of B are then started and aborted, which gives three errors. C and the third file size no longer
// begin, and the finished times of A for the second size are dropped with the rest of that size.
TEST_F(BenchmarkSeries, StopDuringTheChunkedCopyEndsTheSeriesWithoutItsResults)
{
    run.Inputs.CopyMethod[0] = run.Inputs.CopyMethod[1] = run.Inputs.CopyMethod[2] = true;
    run.Inputs.FileSizes = QStringLiteral("1,1,1");
    run.Inputs.DatablockSizes = QStringLiteral("64");
    int bStarts = 0;
    run.Hooks.ShowMessage = [&](const QString&, const QString& text) {
        view << text;
        if (text == QStringLiteral("Kopiermethode: B") && ++bStarts == 2)
            run.RunState = 1;
    };
    // More times than the series can use. Their values don't matter here, as the test counts lines
    // and errors.
    clock.times = QVector<qint64>(40, 25);
    QString error;
    // A stop by the user is a regular end, so RunSeries returns true. False is reserved here for a
    // series that could not start.
    ASSERT_TRUE(run.RunSeries(error));
    EXPECT_EQ(view.count(QStringLiteral("=== TESTERGEBNIS ===")), 1);
    EXPECT_EQ(view.count(QStringLiteral("Kopiermethode: C")), 1); // only in the first size
    EXPECT_EQ(view.count(QStringLiteral("Beim Kopieren der Testdatei ist ein Fehler aufgetreten: #1235 - The "
                                        "request was aborted.")),
              3);
    EXPECT_EQ(run.Info.ErrorCount, 3);
    // The header and the three rows A, B and C of the first file size; the stopped size adds none.
    EXPECT_EQ(FromUtf16Le(ReadAll(run.CsvPath)).count(QStringLiteral("\r\n")), 1 + 3);
    EXPECT_TRUE(view.contains(QStringLiteral("Der Test wurde vom Anwender gestoppt.")));
    EXPECT_TRUE(folderEmpty(source));
    EXPECT_TRUE(folderEmpty(target));
}

// The stop arrives with the start line of the second repetition. Repetitions two and three both
// fail, so one file is copied and two errors are counted, and the 128 KB block is not begun.
TEST_F(BenchmarkSeries, StoppedBlockCopyIsAFailedRepetition)
{
    run.Inputs.CopyMethod[2] = true;
    run.Inputs.FileSizes = QStringLiteral("1");
    run.Inputs.DatablockSizes = QStringLiteral("64,128");
    run.Hooks.ShowMessage = [&](const QString&, const QString& text) {
        view << text;
        if (text == QStringLiteral("Kopiervorgang 2 von 3 gestartet..."))
            run.RunState = 1;
    };
    clock.times = QVector<qint64>(6, 25);
    QString error;
    ASSERT_TRUE(run.RunSeries(error));
    EXPECT_EQ(run.Info.CopiedFiles, 1);
    EXPECT_EQ(run.Info.ErrorCount, 2);
    EXPECT_EQ(view.count(QStringLiteral("Kopierdauer: 25.00 ms")), 1); // no time for a stopped copy
    EXPECT_EQ(view.count(QStringLiteral("Datenblock: 128 KB")), 0);
    EXPECT_FALSE(view.contains(QStringLiteral("=== TESTERGEBNIS ===")));
    // Results are what creates the CSV file: without a finished file size not even the header is
    // written.
    EXPECT_FALSE(QFile::exists(run.CsvPath));
}

// The log is opened before any test file is created. If that fails, RunSeries returns false with
// the reason in error, and neither files nor view lines have been made.
TEST_F(BenchmarkSeries, AnUnopenableLogStartsNothingAndAFailedWriteIsShown)
{
    run.LogPath = dir.filePath(QStringLiteral("kein/ordner/benchmark.txt"));
    run.Inputs.CopyMethod[0] = true;
    QString error;
    EXPECT_FALSE(run.RunSeries(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die Datei '") + run.LogPath + QStringLiteral("' konnte nicht geöffnet werden: ")));
    EXPECT_EQ(run.Info.CreatedFiles, 0);
    EXPECT_TRUE(view.isEmpty());
    // A line that cannot be written shows the failure and then itself.
    run.Log_Text(QStringLiteral("Zeile"));
    // Has to stop the test on a wrong size, since the next lines read both entries.
    ASSERT_EQ(view.size(), 2);
    EXPECT_TRUE(view[0].startsWith(QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '") + run.LogPath));
    EXPECT_EQ(view[1], QStringLiteral("Zeile"));
}

// The removal runs when the stored day differs from today, not merely when it is older: a missing
// key, a day long past and a day in the future all lead to it. Today's number alone holds it back.
TEST_F(BenchmarkSeries, OldLogEntriesAreRemovedOnceADay)
{
    const QString settings = dir.filePath(QStringLiteral("Dorader.data"));
    // The day is stored as a whole number. Cutting off the time of day makes two openings on the
    // same date compare equal.
    const QString today = QString::number(qint64(std::floor(ToDateValue(clock.now))));
    // 40 days is beyond the limit of 30 set below and one day is within it, so a removal has to
    // take the first line and leave the second.
    const QString old = FormatDateValue(ToDateValue(clock.now.addDays(-40)), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    const QString fresh = FormatDateValue(ToDateValue(clock.now.addDays(-1)), QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    const QByteArray lines = Utf16Le(old + QStringLiteral(" - alt\r\n") + fresh + QStringLiteral(" - neu\r\n"));
    struct Case {
        const char* stored; // none: the key is missing
        bool removes;
    } cases[] = {{nullptr, true}, {"1", true}, {"99999", true}, {"today", false}};
    for (const Case& k : cases) {
        WriteAll(run.LogPath, lines);
        // The settings file is deleted for each case; otherwise the day stored by the case before
        // would count as today and stop the removal.
        QFile::remove(settings);
        // The word today is a marker in the table and is replaced by the computed day number,
        // because the table itself holds fixed texts. A null entry writes nothing, which leaves
        // the key missing.
        if (k.stored)
            ProfileLoadAndSaveItemDIC(QStringLiteral("SpeedTest"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                                      qstrcmp(k.stored, "today") == 0 ? today : QString::fromLatin1(k.stored), settings);
        run.Inputs.DelOldLogRows = true;
        run.Inputs.DelOldLogRowsDays = 30;
        run.Init_Protokolldatei(settings);
        const QString text = FromUtf16Le(ReadAll(run.LogPath));
        EXPECT_EQ(!text.contains(QStringLiteral(" - alt")), k.removes) << (k.stored ? k.stored : "none");
        EXPECT_TRUE(text.contains(QStringLiteral(" - neu")));
        // Today is stored after each case, including the one that had no stored day before.
        EXPECT_EQ(ProfileGetItemWide(QStringLiteral("SpeedTest"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"),
                                     QString(), settings),
                  today);
    }
}
