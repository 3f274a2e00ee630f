// The run report of a task whose run log holds 100,000 runs (one every few
// minutes over a year): the whole page built with no filter, against reading
// the same file and splitting it into lines alone, in the same run; and a
// rebuild with the log unchanged, which reads nothing again.
#include "core/DateValue.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/reports/RunLogLines.h"
#include "scheduler/reports/TaskRunReport.h"
#include "settings/DateTimeFormats.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRuns = 100000;

struct Log {
    QTemporaryDir dir;
    QString folder;
    QString path;
    double now = 0;
    Log()
    {
        folder = dir.path() + u'/';
        path = folder + QStringLiteral("3.v4ts");
        now = ToDateValue(QDateTime(QDate(2026, 5, 5), QTime(12, 0)));
        QString text;
        for (int i = 0; i < kRuns; ++i) {
            const double start = now - 365.0 + i * (365.0 / kRuns);
            text += TaskRunRecord(start, start + (i % 50) / 1440.0, i % 7 == 0 ? 2 : 0, i % 3 == 0, i % 11 == 0);
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
};

Log& log()
{
    static Log l;
    return l;
}

TaskRunReportPage build(TaskRunLogCache& cache)
{
    TaskRunReportInput in = TaskRunReport_PrepareInput(10, 0, QStringLiteral("Task"), QStringLiteral("3.v4t"),
                                                       log().folder, cache);
    in.Now = log().now;
    in.Filter.Period = 0;
    return TaskRunReport_FillData_HTML(in);
}

void ReadAndSplit(benchmark::State& state)
{
    for (auto _ : state) {
        QStringList lines;
        ReadRunLogLines(log().path, &lines);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(ReadAndSplit)->Unit(benchmark::kMillisecond);

void FirstBuild(benchmark::State& state)
{
    for (auto _ : state) {
        TaskRunLogCache cache;
        const TaskRunReportPage page = build(cache);
        benchmark::DoNotOptimize(page.Html);
        state.counters["shown"] = page.Shown;
    }
}
BENCHMARK(FirstBuild)->Unit(benchmark::kMillisecond);

void RebuildUnchanged(benchmark::State& state)
{
    TaskRunLogCache cache;
    build(cache);
    for (auto _ : state) {
        const TaskRunReportPage page = build(cache);
        benchmark::DoNotOptimize(page.Html);
    }
}
BENCHMARK(RebuildUnchanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TimeFormats() = {QStringLiteral("dd.mm.yyyy"), QStringLiteral("hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
