// Sorting a table of 100,000 rows of 5 columns by one column, once by a text
// column and once by a number column, against std::stable_sort of the bare
// key column with the same comparison, in the same run. The table is copied
// before each pass outside the timing; the difference between the two is
// what moving whole rows costs the sort.
#include "ui/TableSort.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kTextColumn = 1;
constexpr int kNumberColumn = 3;

const VariantTable& sourceTable()
{
    static const VariantTable table = [] {
        QRandomGenerator rng(1357);
        VariantTable t;
        t.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            QString name;
            for (int c = 0, n = 4 + int(rng.bounded(12)); c < n; ++c) {
                const int letter = int(rng.bounded(26));
                name += QChar(rng.bounded(2) ? u'a' + letter : u'A' + letter);
            }
            t << VariantRow{i, name, QStringLiteral("C:/Daten/%1.txt").arg(i), rng.bounded(1000000) / 8.0,
                            QDateTime::fromSecsSinceEpoch(1700000000 + i).toString(Qt::ISODate)};
        }
        return t;
    }();
    return table;
}

void BM_SortTable(benchmark::State& state)
{
    const int column = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        VariantTable t = sourceTable();
        state.ResumeTiming();
        Sortiere2DArrayNachSpalteStable(t, column, 0, kRows - 1);
        benchmark::DoNotOptimize(t.constData());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_StableSortKeyColumn(benchmark::State& state)
{
    const int column = int(state.range(0));
    const SortKeyCompare compare;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QVariant> keys;
        keys.reserve(kRows);
        for (const VariantRow& row : sourceTable())
            keys.push_back(row.at(column));
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const QVariant& a, const QVariant& b) { return compare(a, b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_SortTable)->ArgName("column")->Arg(kTextColumn)->Arg(kNumberColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortKeyColumn)
    ->ArgName("column")
    ->Arg(kTextColumn)
    ->Arg(kNumberColumn)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
