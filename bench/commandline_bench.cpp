// Reading the program's argument text: one long quoted profile entry, and a
// line of as many blanks, by its length.
#include "system/CommandLine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ParseLongEntry(benchmark::State& state)
{
    const QString line = QStringLiteral("-k \"") + QString(state.range(0), u'a') + u'"';
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseCommandLine(line, QStringLiteral("/p/"), false).Valid);
}
BENCHMARK(BM_ParseLongEntry)->Arg(128 << 10)->Unit(benchmark::kMillisecond);

void BM_ParseLongBlanks(benchmark::State& state)
{
    const QString line = QStringLiteral("-k") + QString(state.range(0), u' ') + QStringLiteral("\"x\"");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseCommandLine(line, QStringLiteral("/p/"), false).Valid);
}
BENCHMARK(BM_ParseLongBlanks)->Arg(128 << 10)->Arg(512 << 10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
