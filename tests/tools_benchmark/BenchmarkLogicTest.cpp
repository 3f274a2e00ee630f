// The benchmark's logic without its window: time texts, statistics and best
// markers, [SpeedTest] loading and saving, the start checks, the three copy
// methods on real files, and whole series on temporary folders with a clock
// the test controls, down to the result tables and the CSV bytes.
#include "TestSupport.h"
#include "settings/Ini.h"
#include "tools/benchmark/BenchmarkCopy.h"
#include "tools/benchmark/BenchmarkResults.h"
#include "tools/benchmark/BenchmarkSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace testing_support;

namespace {

// Builds one finished test result without copying anything. An empty failed list means that no
// repetition failed, and it is filled with one false per time, so Failed and Times have the same
// length. A caller that passes its own list has to keep the two lengths equal itself.
CopyTestResult test(quint8 method, qint32 block, QVector<qint64> times, QVector<bool> failed = {})
{
    CopyTestResult t;
    t.Method = method;
    t.BlockSize = block;
    t.Times = times;
    t.Failed = failed.isEmpty() ? QVector<bool>(times.size(), false) : failed;
    return t;
}

// Fills a buffer whose content depends on the position, so a lost, repeated or swapped block shows
// up in the comparison. The term i * 131 alone would repeat after 256 bytes. The term i / 977
// shifts it by one after each 977 bytes: byte 977 becomes 244 instead of 243. The whole pattern
// repeats after 977 * 256 = 250112 bytes, which is no multiple of the block sizes used here.
QByteArray pattern(qint64 size)
{
    QByteArray b(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 977) & 0xFF);
    return b;
}

// Gives a test an empty source and target folder on the real disk. googletest builds a new fixture
// object for each test, so no files carry over from one test to the next.
class BenchmarkLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitProgramFolders();
        source = dir.filePath(QStringLiteral("Quelle"));
        target = dir.filePath(QStringLiteral("Ziel"));
        QDir().mkpath(source);
        QDir().mkpath(target);
    }
    // Removes itself with its content when the fixture is destroyed, so the tests don't delete
    // their files.
    QTemporaryDir dir;
    QString source;
    QString target;
};

} // namespace

// Ticks are divided by the frequency in the second argument of Format_Time. With 1000000000 a tick
// is a nanosecond, so 2500000000 ticks are 2500 ms and print as 2.50 s unless forceMs keeps the
// milliseconds. The step to seconds is taken at 1000 ms, on the value before rounding: 999995000
// ticks are 999.995 ms, which round to the text 1000.00 but keep the unit ms.
TEST(BenchmarkTimes, FormatTimeAndRates)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale c = QLocale::c();
    struct Case {
        qint64 ticks;
        bool unit, forceMs;
        QLocale locale;
        const char* text;
    } cases[] = {
        {500000000, true, false, de, "500,00 ms"},
        {2500000000, true, false, de, "2,50 s"},
        {2500000000, true, true, de, "2500,00 ms"},
        {1250000000, false, true, c, "1250.00"},
        {1000000000, true, false, c, "1.00 s"},
        {999995000, true, false, c, "1000.00 ms"}, // halves away from zero
        {12345000, false, false, c, "12.35"},
        {0, true, false, c, "0.00 ms"},
        {123456000000, true, false, de, "123,46 s"}, // no grouping
    };
    for (const Case& k : cases)
        EXPECT_EQ(Format_Time(k.ticks, 1000000000, k.unit, k.forceMs, k.locale), QString::fromUtf8(k.text)) << k.ticks;
    // 0.125 has an exact binary form, so this is a true half: rounding away from zero gives 0.13,
    // where rounding to the even digit would give 0.12.
    EXPECT_EQ(FormatTwoDecimals(0.125, c), QStringLiteral("0.13"));
    // A German QLocale would by default group the thousands as 1.234,50, so the formatting has to
    // switch the grouping off.
    EXPECT_EQ(FormatTwoDecimals(1234.5, de), QStringLiteral("1234,50"));
}

// Failed repetitions are dropped before anything is computed. In the third case 99 and 1 are
// dropped, 12 and 16 remain, and mean and median are both 14. Results are whole ticks, rounded:
// 10, 11, 11 add up to 32, and a third of that becomes 11. When every repetition failed, all three
// values are 0.
TEST(BenchmarkTimes, ShortestMeanAndMedianSkipFailedRepetitions)
{
    struct Case {
        QVector<qint64> times;
        QVector<bool> failed;
        // The number of planned repetitions, which can differ from the number of times. It decides
        // whether mean and median are computed at all: 10 and 11 with two planned repetitions
        // leave both at 0, while 7 and 8 with five planned give 7.5, rounded to 8.
        int reps;
        qint64 min, mean, median;
    } cases[] = {
        {{10, 20, 30, 40}, {}, 4, 10, 25, 25},
        {{30, 10, 20}, {}, 3, 10, 20, 20},
        {{12, 99, 16, 1}, {false, true, false, true}, 4, 12, 14, 14},
        {{10, 11, 11}, {}, 3, 10, 11, 11},
        {{10, 11}, {}, 2, 10, 0, 0}, // two repetitions: shortest only
        {{5, 6, 7}, {true, true, true}, 3, 0, 0, 0},
        {{7, 8}, {false, false}, 5, 7, 8, 8}, // even count halves round up
    };
    for (Case& k : cases) {
        CopyTestResult t = test(MethodA, 0, k.times, k.failed);
        ComputeTestValues(t, k.reps);
        EXPECT_EQ(t.MinTime, k.min);
        EXPECT_EQ(t.MeanTime, k.mean);
        EXPECT_EQ(t.MedianTime, k.median);
    }
}

// The times are chosen so that a different test wins each table. Shortest: both C tests reach 20
// and the earlier one keeps the marker. Mean: B with 30 beats 40 and 43. Median: C with 128 KB has
// 20, 20, 90 and so 20, against 30 and 40.
TEST(BenchmarkTimes, ResultTablesMarkTheBestTestOfEach)
{
    TestRunInfo info;
    info.TestID = QStringLiteral("20260305_140709");
    info.FileSizeValue = 1;
    info.FileSizeUnitText = QStringLiteral("MB");
    info.RepeatCount = 3;
    // The first entry failed in all repetitions. Its values are therefore 0, and it must not win a
    // table with that 0, nor appear in one.
    QVector<CopyTestResult> tests = {
        test(MethodA, 0, {5, 5, 5}, {true, true, true}), // failed throughout: no line
        test(MethodB, 0, {30, 30, 30}),
        test(MethodC, 65536, {20, 40, 60}),
        test(MethodC, 131072, {20, 20, 90}), // ties the shortest time of the earlier C
    };
    // The values must be computed before the tables are built, as the tables print and compare
    // MinTime, MeanTime and MedianTime. The mean of 20, 20, 90 is rounded to 43 whole ticks here,
    // which is why the table says 43.00 and not 43.33.
    for (CopyTestResult& t : tests)
        ComputeTestValues(t, 3);
    QStringList lines = ResultBlockLines(info, tests, 1000, QLocale::c());
    // Drops the lines above the first table, so the comparison below covers the three tables and
    // their information lines. With a frequency of 1000 a tick is a millisecond.
    lines = lines.mid(lines.indexOf(QStringLiteral("--- Kürzeste Kopierzeiten ---")));
    const QStringList expected = {
        QStringLiteral("--- Kürzeste Kopierzeiten ---"),
        QStringLiteral("Kopiermethode B, Kopierzeit: 30.00 ms"),
        QStringLiteral("Kopiermethode C, Blockgröße: 64 KB, Kopierzeit: 20.00 ms <-- Kürzeste Kopierzeit"),
        QStringLiteral("Kopiermethode C, Blockgröße: 128 KB, Kopierzeit: 20.00 ms"),
        QStringLiteral("INFO: Kopiermethode C mit einer Blockgröße von 64 KB erzielte die kürzeste Kopierzeit und "
                       "benötigte nur 20.00 ms für das Kopieren der Testdatei (1 MB)."),
        QStringLiteral("--- Durchschnittliche Kopierzeiten ---"),
        QStringLiteral("Kopiermethode B, Kopierzeit: 30.00 ms <-- Niedrigste Durchschnittszeit"),
        QStringLiteral("Kopiermethode C, Blockgröße: 64 KB, Kopierzeit: 40.00 ms"),
        QStringLiteral("Kopiermethode C, Blockgröße: 128 KB, Kopierzeit: 43.00 ms"),
        QStringLiteral("INFO: Kopiermethode B erzielte die niedrigste Durchschnittszeit und benötigte nur 30.00 ms "
                       "für das Kopieren der Testdatei (1 MB)."),
        QStringLiteral("--- Typische Kopierzeiten (Median) ---"),
        QStringLiteral("Kopiermethode B, Kopierzeit: 30.00 ms"),
        QStringLiteral("Kopiermethode C, Blockgröße: 64 KB, Kopierzeit: 40.00 ms"),
        QStringLiteral("Kopiermethode C, Blockgröße: 128 KB, Kopierzeit: 20.00 ms <-- Niedrigste Medianzeit"),
        QStringLiteral("INFO: Kopiermethode C mit einer Blockgröße von 128 KB erzielte die niedrigste Medianzeit und "
                       "benötigte nur 20.00 ms für das Kopieren der Testdatei (1 MB)."),
    };
    EXPECT_EQ(lines, expected);
    // One test only: no marker and no information line; two repetitions:
    // the shortest table alone.
    info.RepeatCount = 2;
    QVector<CopyTestResult> one = {test(MethodA, 0, {7, 9})};
    ComputeTestValues(one[0], 2);
    lines = ResultBlockLines(info, one, 1000, QLocale::c());
    // The last two lines being the heading and its single entry shows three things at once: no
    // information line follows, no marker is added, and there is no table for mean or median.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("--- Kürzeste Kopierzeiten ---"), QStringLiteral("Kopiermethode A, Kopierzeit: 7.00 ms")}));
    // With two repetitions the mean and median columns hold 0.00 and are not left empty. The
    // second column is 0 although FileSizeValue is 1, so the row doesn't take its size from that
    // field.
    EXPECT_EQ(CsvRows(info, one, 1000),
              QStringList{QStringLiteral("\"20260305_140709\",\"0\",\"A\",\"0\",\"7.00\",\"0.00\",\"0.00\"")});
}

// Two kinds of bad value are repaired differently. Text that is no whole number falls back to the
// default, so 12x gives 30 and not 12. A number outside its range goes to the nearest limit: 20000
// rows become 9999 and a block start of 0 becomes 1. An unknown option index or unit is replaced
// by the default.
TEST(BenchmarkSettingsStore, LoadsDefaultsAndRepairsBadValues)
{
    SettingsDictionary empty;
    const BenchmarkInputs d = LoadSpeedTestSettings(empty);
    EXPECT_EQ(d.FileSizes, QStringLiteral("100"));
    EXPECT_EQ(d.FileSizesFormat, 2);
    EXPECT_EQ(d.TestRepeatCount, 5);
    EXPECT_EQ(d.LogMaxRows, 500);
    EXPECT_TRUE(d.DelOldLogRows);
    EXPECT_EQ(d.DelOldLogRowsDays, 30);
    // No copy method is preselected, so a start with untouched settings ends at the first check,
    // the one for a missing method.
    EXPECT_FALSE(d.CopyMethod[0] || d.CopyMethod[1] || d.CopyMethod[2]);

    SettingsDictionary dic;
    const auto set = [&](const char* key, const char* value) {
        ProfileSaveItemDIC(QStringLiteral("SpeedTest"), QString::fromLatin1(key), QString::fromLatin1(value), dic);
    };
    set("TestRepeatCount", "viele");   // no number: default
    set("LogMaxRows", "20000");        // above 9999
    set("BlockStartSize", "0");        // below 1
    set("DatablockOption", "7");       // no option index
    set("FileSizeFormatRange", "1");   // KB: the end may be 1024
    set("FileEndSize", "1024");
    set("FileSizesFormat", "-1");      // no unit
    set("CopyMethodC", "1");
    set("DelOldLogRowsDays", "12x");
    const BenchmarkInputs in = LoadSpeedTestSettings(dic);
    EXPECT_EQ(in.TestRepeatCount, 5);
    EXPECT_EQ(in.LogMaxRows, 9999);
    EXPECT_EQ(in.BlockStartSize, 1);
    EXPECT_EQ(in.DatablockOption, 0);
    EXPECT_EQ(in.FileEndSize, 1024);
    EXPECT_EQ(in.FileSizesFormat, 2);
    EXPECT_TRUE(in.CopyMethod[2]);
    EXPECT_EQ(in.DelOldLogRowsDays, 30);
    set("FileSizeFormatRange", "2"); // MB: at most 999
    // The dictionary still holds 1024 for the file end size; the unit alone has changed. The upper
    // limit is thus chosen from the loaded unit, and the same stored number is cut to 999 for MB
    // but kept for KB.
    EXPECT_EQ(LoadSpeedTestSettings(dic).FileEndSize, 999);
}

// Saving replaces the whole section: keys that are no longer known disappear, while other sections
// stay. The day of the last log removal doesn't belong to the window's inputs and has to be
// carried over. If it were lost, the next opening would remove old log entries again on the same
// day.
TEST(BenchmarkSettingsStore, SavingRewritesTheSectionAndKeepsTheRemovalDay)
{
    SettingsDictionary dic;
    ProfileSaveItemDIC(QStringLiteral("SpeedTest"), QStringLiteral("RemoveOldLogEntriesLastCheckDate"), QStringLiteral("46086"), dic);
    ProfileSaveItemDIC(QStringLiteral("SpeedTest"), QStringLiteral("Stale"), QStringLiteral("x"), dic);
    ProfileSaveItemDIC(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("y"), dic);
    BenchmarkInputs in;
    // The blanks around the folder are stored and loaded as typed. The start checks accept such a
    // folder, so nothing needs to trim it here.
    in.SourceFolder = QStringLiteral(" /daten/quelle ");
    in.CopyMethod[1] = true;
    in.DatablockOption = 1;
    in.TestRepeatCount = 9;
    SaveSpeedTestSettings(in, dic);
    // Dictionary keys have the form section, bar, key. The exact count catches both a leftover key
    // and a missing one, and it has to change when a setting is added or removed.
    int keys = 0;
    for (const QString& k : dic.Keys())
        keys += k.startsWith(QStringLiteral("SpeedTest|"), Qt::CaseInsensitive) ? 1 : 0;
    EXPECT_EQ(keys, 24); // the window's 23 keys and the removal day
    EXPECT_FALSE(dic.Contains(QStringLiteral("SpeedTest|Stale")));
    EXPECT_EQ(dic.Value(QStringLiteral("Other|Key")), QStringLiteral("y"));
    EXPECT_EQ(dic.Value(QStringLiteral("SpeedTest|RemoveOldLogEntriesLastCheckDate")), QStringLiteral("46086"));
    EXPECT_EQ(dic.Value(QStringLiteral("SpeedTest|SourceFolder")), QStringLiteral(" /daten/quelle "));
    EXPECT_EQ(dic.Value(QStringLiteral("SpeedTest|CopyMethodB")), QStringLiteral("1"));
    EXPECT_EQ(dic.Value(QStringLiteral("SpeedTest|DatablockOption")), QStringLiteral("1"));
    const BenchmarkInputs back = LoadSpeedTestSettings(dic);
    EXPECT_EQ(back.TestRepeatCount, 9);
    EXPECT_EQ(back.SourceFolder, in.SourceFolder);
}

// Starts from inputs that pass and spoils them per case, so the fault found comes from that
// change. The first case breaks the method and the source folder together and must report the
// method: the checks run in the order method, blocks, folders, file sizes, and stop at the first
// fault.
TEST_F(BenchmarkLogic, StartChecksStopAtTheFirstFault)
{
    BenchmarkInputs ok;
    ok.CopyMethod[2] = true;
    // Blanks around the folder and around the numbers in the block list are allowed, and an empty
    // optional means that no fault was found.
    ok.SourceFolder = u' ' + source + u' ';
    ok.DestFolder = target;
    ok.DatablockSizes = QStringLiteral("4, 8 ,16");
    ASSERT_FALSE(CheckBenchmarkInputs(ok, QLocale::c()));
    struct Case {
        std::function<void(BenchmarkInputs&)> change;
        // The toolbar command of the page where the input stands, so that the window can switch to
        // it: 60 is the copy method, 70 the folders. The repetition count carries 0, as none of
        // these page commands.
        int page;
        long id;
    } cases[] = {
        {[](BenchmarkInputs& i) { i.CopyMethod[2] = false; i.SourceFolder.clear(); }, 60, 3399},
        {[](BenchmarkInputs& i) { i.DatablockSizes = QStringLiteral("  "); }, 60, 3400},
        {[](BenchmarkInputs& i) { i.DatablockSizes = QStringLiteral("4,8,"); }, 60, 6537},
        {[](BenchmarkInputs& i) { i.DatablockSizes = QStringLiteral("4,acht"); }, 60, 6537},
        {[](BenchmarkInputs& i) { i.DatablockSizes = QStringLiteral("4,0"); }, 60, 6537},
        {[](BenchmarkInputs& i) { i.DatablockOption = 1; i.BlockStartSize = 200; i.BlockEndSize = 100; }, 60, 3402},
        {[](BenchmarkInputs& i) { i.DatablockOption = 1; i.BlockStartSize = 100; i.BlockEndSize = 100; }, 60, 3403},
        {[](BenchmarkInputs& i) { i.SourceFolder = QStringLiteral("   "); }, 70, 2975},
        {[&](BenchmarkInputs& i) { i.SourceFolder = source + QStringLiteral("/fehlt "); }, 70, 5005},
        {[](BenchmarkInputs& i) { i.DestFolder.clear(); }, 70, 2977},
        {[&](BenchmarkInputs& i) { i.DestFolder = target + QStringLiteral("/fehlt"); }, 70, 5006},
        {[](BenchmarkInputs& i) { i.FileSizes = QString(); }, 80, 6538},
        {[](BenchmarkInputs& i) { i.FileSizes = QStringLiteral("1,,2"); }, 80, 6539},
        {[](BenchmarkInputs& i) { i.TestRepeatCount = 0; }, 0, 6540},
    };
    for (const Case& k : cases) {
        // A new copy per case, so that one change does not leak into the next.
        BenchmarkInputs in = ok;
        k.change(in);
        const std::optional<BenchmarkInputFault> f = CheckBenchmarkInputs(in, QLocale::c());
        // Must stop the test when no fault is returned, since the lines below read through the
        // optional.
        ASSERT_TRUE(f) << k.id;
        EXPECT_EQ(f->Page, k.page);
        EXPECT_EQ(f->TextId, k.id);
    }
    // The not-found text quotes the folder as typed; C off skips the block checks.
    BenchmarkInputs in = ok;
    in.SourceFolder = QStringLiteral(" /gibt/es/nicht ");
    EXPECT_EQ(CheckBenchmarkInputs(in, QLocale::c())->Message,
              QStringLiteral("Der Quellordner ' /gibt/es/nicht ' konnte nicht gefunden werden!"));
    in = ok;
    // With A chosen and C off, the unreadable block list does not matter and the inputs pass.
    in.CopyMethod[0] = true;
    in.CopyMethod[2] = false;
    in.DatablockSizes = QStringLiteral("x");
    EXPECT_FALSE(CheckBenchmarkInputs(in, QLocale::c()));
}

// A loop includes its end only if a step lands on it: from 4 in steps of 128 the last value is
// 900, since 1028 is past 1024. A negative step counts down, here 10, 6, 2. A direction that
// cannot reach the end gives an empty list, and so does a step of 0, which would otherwise run
// forever.
TEST(BenchmarkPlan, CountsCopiesOfTheInputs)
{
    EXPECT_EQ(CountingLoop(4, 1024, 128), (QVector<long>{4, 132, 260, 388, 516, 644, 772, 900}));
    EXPECT_EQ(CountingLoop(10, 1, -4), (QVector<long>{10, 6, 2}));
    EXPECT_TRUE(CountingLoop(5, 1, 1).isEmpty());
    EXPECT_TRUE(CountingLoop(1, 5, 0).isEmpty());
    BenchmarkInputs in;
    in.CopyMethod[0] = in.CopyMethod[2] = true;
    in.DatablockSizes = QStringLiteral("4,8,16");
    in.FileSizes = QStringLiteral("10,100");
    // Method C counts once per block size: A plus three blocks make 4 tests, times 2 file sizes,
    // times the 5 default repetitions, gives 40 copies.
    const BenchmarkTestCount c = CountBenchmarkTests(in);
    EXPECT_EQ(c.FileSizes, 2);
    EXPECT_EQ(c.Repetitions, 5);
    EXPECT_EQ(c.Methods, 4);
    EXPECT_EQ(c.Total, 40);
    // Switches from the typed list to the range. From 9 to 3 there is no file size, so the total
    // is 0 whatever the methods are.
    in.FileSizeOption = 1;
    in.FileStartSize = 9;
    in.FileEndSize = 3;
    EXPECT_EQ(CountBenchmarkTests(in).Total, 0);
}

// Runs the three methods over sizes on both sides of the block limits: an exact multiple, a short
// last block, a block larger than the file, an empty file, and a chunked copy that ends 7 bytes
// past 3 MB.
TEST_F(BenchmarkLogic, EveryMethodCopiesTheBytesAndStopsOnRequest)
{
    struct Case {
        qint64 size;
        int method;
        qint32 block;
    } cases[] = {
        {1048576, MethodA, 0},    {1048576, MethodB, 0},     {1048576, MethodC, 65536},
        {100000, MethodC, 65536}, {100000, MethodC, 1 << 20}, {0, MethodC, 4096},
        {0, MethodA, 0},          {3 * 1048576 + 7, MethodB, 0},
    };
    const QString from = source + QStringLiteral("/t.bin");
    const QString to = target + QStringLiteral("/t.bin");
    for (const Case& k : cases) {
        const QByteArray data = pattern(k.size);
        WriteAll(from, data);
        WriteAll(to, QByteArray(5000000, 'x')); // replaced and cut to the new length
        QString error;
        QVector<qint64> seen;
        // Called by methods B and C with the bytes done so far. Returning true lets the copy go
        // on, and returning false aborts it. BenchCopyWhole takes no such callback and cannot be
        // stopped this way.
        const BenchCopyProgress progress = [&](qint64, qint64 done) {
            seen << done;
            return true;
        };
        const long code = k.method == MethodA   ? BenchCopyWhole(from, to, error)
                          : k.method == MethodB ? BenchCopyChunked(from, to, error, progress)
                                                : CopyFileWriteST(from, to, error, k.block, progress);
        EXPECT_EQ(code, 0) << error.toStdString();
        EXPECT_EQ(ReadAll(to), data) << k.size << " " << k.method;
        // 1048576 / 65536 = 16 reports. With 100000 bytes there is a single report at 65536: the
        // remaining 34464 bytes are written without one, so progress must not be relied on to
        // reach the file size.
        if (k.method == MethodC && k.size == 1048576)
            EXPECT_EQ(seen.size(), 16); // 16 full blocks, then a read of nothing
        if (k.method == MethodC && k.size == 100000 && k.block == 65536)
            EXPECT_EQ(seen, QVector<qint64>{65536}); // one full block, then the short last one
    }
    WriteAll(from, pattern(4 << 20));
    QString error;
    const BenchCopyProgress stop = [](qint64, qint64) { return false; };
    // Both stoppable methods return the same code for an abort. The error text starts with the
    // number, and the block copy also appends the step that failed in brackets.
    EXPECT_EQ(BenchCopyChunked(from, to, error, stop), kErrorRequestAborted);
    EXPECT_TRUE(error.startsWith(QStringLiteral("#1235 - "))) << error.toStdString();
    EXPECT_EQ(CopyFileWriteST(from, to, error, 65536, stop), kErrorRequestAborted);
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [WriteFile1]")));
    // The exact code depends on the system, so the test asks for any code but 0 and checks the
    // form of the text instead.
    EXPECT_NE(CopyFileWriteST(source + QStringLiteral("/fehlt"), to, error, 4096), 0);
    EXPECT_TRUE(error.startsWith(u'#') && error.endsWith(QStringLiteral(" [OpenFile]"))) << error.toStdString();
    // Missing target folders are not created by the copy; it fails.
    EXPECT_NE(BenchCopyWhole(from, target + QStringLiteral("/kein/ordner/x"), error), 0);
    EXPECT_TRUE(error.startsWith(u'#'));

    // The test file holds data on the device, not a hole.
    QString why, step;
    bool created = false;
    ASSERT_TRUE(WriteBenchmarkTestFile(from, 2 << 20, why, step, created));
    EXPECT_TRUE(created);
    const QByteArray written = ReadAll(from);
    EXPECT_EQ(written.size(), 2 << 20);
    // Evenly spread random bytes would hold about one zero in 256, or 0.4 percent, well below the
    // limit of one percent. A file made of holes would read back as zeros throughout. The next
    // check rules out one 4096-byte block written over and over.
    EXPECT_EQ(written.count('\0') < written.size() / 100, true);
    EXPECT_NE(written.left(4096), written.mid(4096, 4096));
    EXPECT_GT(GetClusterSize(source), 0);
    EXPECT_EQ(GetClusterSize(source + QStringLiteral("/fehlt/x")), 0);
}
