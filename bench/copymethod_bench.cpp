// The copy-method benchmark's own figure for method A on a 256 MB test file
// against "cp" followed by "sync -d" of the copied file in the same run, on
// a folder of the build tree's disk (BENCH_DIR chooses another). Both start
// with the source flushed and dropped from the page cache and end with the
// copy's data on the device, so the two figures should agree within 25 %:
// that shows the benchmark measures the device, not the cache. Counters:
// method_a_s and cp_sync_s (seconds per copy) and their ratio.
#include "tools/benchmark/BenchmarkCopy.h"
#include "tools/benchmark/BenchmarkSeries.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr qint64 kMegabytes = 256;

QString benchFolder()
{
    const QByteArray chosen = qgetenv("BENCH_DIR");
    return chosen.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(chosen);
}

void BM_MethodAAgainstCpSync(benchmark::State& state)
{
    QTemporaryDir dir(benchFolder() + QStringLiteral("/copymethod-XXXXXX"));
    const QString source = dir.filePath(QStringLiteral("Quelle"));
    const QString target = dir.filePath(QStringLiteral("Ziel"));
    QDir().mkpath(source);
    QDir().mkpath(target);
    BenchmarkClock clock;
    BenchmarkRun run(clock);
    run.Inputs.SourceFolder = source;
    run.Inputs.DestFolder = target;
    run.Info.SourceFolder = source + u'/';
    run.Info.TargetFolder = target + u'/';
    run.Info.RepeatCount = 1;
    run.Info.FileSizeValue = int(kMegabytes);
    run.Info.FileSizeUnitText = QStringLiteral("MB");
    run.Info.FileSizeBytes = kMegabytes << 20;
    run.LogPath = dir.filePath(QStringLiteral("benchmark.txt"));
    QString error;
    if (!run.OpenRunLog(error)) {
        state.SkipWithError("cannot open the benchmark log");
        return;
    }
    double methodA = 0, cpSync = 0;
    for (auto _ : state) {
        CopyTestResult result;
        run.Test_Copy_Method(MethodA, 0, result);
        if (result.Failed.value(0, true)) {
            state.SkipWithError("method A failed");
            return;
        }
        const double a = double(result.Times[0]) / double(clock.Frequency());
        state.SetIterationTime(a);
        methodA += a;

        const QString from = source + QStringLiteral("/cp.bin");
        const QString to = target + QStringLiteral("/cp.bin");
        QString why, step;
        bool created = false;
        if (!WriteBenchmarkTestFile(from, run.Info.FileSizeBytes, why, step, created)) {
            state.SkipWithError("cannot write the test file");
            return;
        }
        DropFileFromCache(from);
        QProcess cp;
        QElapsedTimer timer;
        timer.start();
        cp.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp -- \"$1\" \"$2\" && sync -d -- \"$2\""),
                                        QStringLiteral("sh"), from, to});
        cp.waitForFinished(-1);
        cpSync += double(timer.nsecsElapsed()) / 1e9;
        if (cp.exitCode() != 0) {
            state.SkipWithError("cp or sync failed");
            return;
        }
        QFile::remove(from);
        QFile::remove(to);
    }
    const double n = double(state.iterations());
    state.counters["method_a_s"] = methodA / n;
    state.counters["cp_sync_s"] = cpSync / n;
    state.counters["ratio"] = cpSync > 0 ? methodA / cpSync : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * (kMegabytes << 20));
}
BENCHMARK(BM_MethodAAgainstCpSync)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
