// Cost of the ZIP file manager beside Info-ZIP's unzip in the same run:
// listing an archive of 100,000 entries into the entry table's model against
// "unzip -Z1" (within 2x, the whole run's peak memory under 150 MB), and
// testing and extracting a big archive against "unzip -tq" and "unzip -oq"
// (within 1.3x and 1.5x). The big archive is 256 MB of original data here
// (the "--big-mb=N" option sets it), to spare the disk of shared build
// machines; the figures scale with it (at 1024 MB the whole run takes about
// three minutes and 4 GB of temporary space). The listing and the archive's
// facts run once with TZ unset and once with the zone file pinned, which
// shows what pinning it at the program's start saves.
#include "BenchProgram.h"
#include "ResidentMemory.h"
#include "platform/SessionEnvironment.h"
#include "tools/ziptool/ZipEntryModel.h"
#include "tools/ziptool/ZipToolOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <zip.h>

namespace {

constexpr int kEntries = 100000;
int g_bigMb = 256;

int runTool(const QStringList& args, const QString& workingFolder = {})
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral("unzip"), args);
    p.waitForFinished(-1);
    return p.exitCode();
}

struct Archives {
    QTemporaryDir dir;
    QString many, big;
    Archives()
    {
        // 100,000 small stored entries in 100 folders.
        many = dir.path() + QStringLiteral("/many.zip");
        int error = 0;
        zip_t* za = zip_open(many.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        static const char data[] = "a few bytes of data";
        for (int i = 0; i < kEntries; ++i) {
            const QByteArray name = QStringLiteral("folder%1/file%2.txt").arg(i % 100).arg(i).toUtf8();
            zip_source_t* s = zip_source_buffer(za, data, sizeof data - 1, 0);
            const zip_int64_t at = zip_file_add(za, name.constData(), s, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(za, zip_uint64_t(at), ZIP_CM_STORE, 0);
        }
        zip_close(za);
        // Files of half-compressible data, zipped by Info-ZIP.
        const QString src = dir.path() + QStringLiteral("/src");
        QDir().mkpath(src);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int mb = 0; mb < g_bigMb; ++mb) {
            for (qsizetype i = 0; i < block.size(); i += 2)
                block[i] = char(QRandomGenerator::global()->generate()), block[i + 1] = 'x';
            QFile f(src + QStringLiteral("/part%1.bin").arg(mb / 32));
            f.open(QIODevice::Append);
            f.write(block);
        }
        big = dir.path() + QStringLiteral("/big.zip");
        QProcess zip;
        zip.setWorkingDirectory(src);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q1r"), big, QStringLiteral(".")});
        zip.waitForFinished(-1);
        QDir(src).removeRecursively();
    }
    QString out(const char* name) const
    {
        const QString path = dir.path() + u'/' + QLatin1String(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }
};

Archives& archives()
{
    static Archives a;
    return a;
}

// Argument 0 runs with TZ unset, so that the C library looks at
// /etc/localtime again at every time conversion (libzip's and the date
// cells'); 1 with the zone file pinned as the program's start pins it.
void chooseZone(const benchmark::State& state)
{
    if (state.range(0) == 0)
        qunsetenv("TZ");
    else
        PinTimeZoneFile();
    ::tzset();
}

void BM_ListIntoTableModel(benchmark::State& state)
{
    chooseZone(state);
    ZipEntryModel model;
    ZipToolOperations ops(&model);
    ops.ZipFile = archives().many;
    for (auto _ : state) {
        ops.ZIP_Show_Content();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
    state.counters["peak_MB"] = double(peakResidentBytes()) / (1 << 20);
    PinTimeZoneFile();
}
BENCHMARK(BM_ListIntoTableModel)->ArgName("zone_pinned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The archive's facts read through libzip, which converts every entry's
// time: the same two zone settings.
void BM_InfoOfManyEntries(benchmark::State& state)
{
    chooseZone(state);
    ZipEntryModel model;
    ZipToolOperations ops(&model);
    ops.ZipFile = archives().many;
    QStringList lines;
    ops.Log = [&](const QString& t) { lines << t; };
    for (auto _ : state) {
        lines.clear();
        ops.ZIP_Show_Info();
    }
    if (!lines.contains(QStringLiteral("Dateianzahl: %1").arg(kEntries)))
        state.SkipWithError(lines.join(u'|').toUtf8().constData());
    PinTimeZoneFile();
}
BENCHMARK(BM_InfoOfManyEntries)->ArgName("zone_pinned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipZ1(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool({QStringLiteral("-Z1"), archives().many}));
}
BENCHMARK(BM_UnzipZ1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TestBigArchive(benchmark::State& state)
{
    ZipEntryModel model;
    ZipToolOperations ops(&model);
    ops.ZipFile = archives().big;
    QStringList lines;
    ops.Log = [&](const QString& t) { lines << t; };
    for (auto _ : state)
        ops.ZIP_Check_File();
    if (!lines.last().startsWith(QStringLiteral("Es wurden keine Fehler")))
        state.SkipWithError(lines.last().toUtf8().constData());
    state.SetBytesProcessed(state.iterations() * qint64(g_bigMb) * (1 << 20));
}
BENCHMARK(BM_TestBigArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UnzipTq(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool({QStringLiteral("-tq"), archives().big}));
    state.SetBytesProcessed(state.iterations() * qint64(g_bigMb) * (1 << 20));
}
BENCHMARK(BM_UnzipTq)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExtractBigArchive(benchmark::State& state)
{
    ZipEntryModel model;
    ZipToolOperations ops(&model);
    ops.ZipFile = archives().big;
    ops.SkipExisting = false;
    ops.DestFolder = archives().out("ours");
    for (auto _ : state)
        ops.ZIP_Unzip();
    state.SetBytesProcessed(state.iterations() * qint64(g_bigMb) * (1 << 20));
}
BENCHMARK(BM_ExtractBigArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UnzipOq(benchmark::State& state)
{
    const QString out = archives().out("unzip");
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool({QStringLiteral("-oq"), archives().big, QStringLiteral("-d"), out}));
    state.SetBytesProcessed(state.iterations() * qint64(g_bigMb) * (1 << 20));
}
BENCHMARK(BM_UnzipOq)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--big-mb="))
            g_bigMb = std::max(1, QByteArray(argv[i]).mid(9).toInt());
    BenchEnvironment environment;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
