// The report store alone at the size of a large preview: 1,000,000 node
// pairs (entries on both sides, as for two equal trees) in 1,000 folders of
// 1,000 files under one profile and one folder pair, added through the pair
// layer with the cells the scan writes; then every file found by its name,
// every node walked by position, every folder's children sorted by kind and
// name in both grids, every node's row asked, a walk back in tree order
// removing files as it goes, and every second file pair removed. The build
// reports what the store takes: the growth of the process's resident memory
// per node pair and the peak resident memory of the process.
#include "ResidentMemory.h"
#include "copyrun/ReportModel.h"
#include "bench/ResidentMemory.h"

#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <numeric>

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 1000;

std::unique_ptr<ReportModel> g_model;
QVector<int> g_folders;

// The files come in an order the sort must change: numbered from the end.
QString fileName(int folder, int file)
{
    return QStringLiteral("Datei_%1_%2.dat").arg(folder).arg(kFilesPerFolder - file, 4, 10, QChar(u'0'));
}

void setEntry(ReportModel& m, int node, int side, const QString& name, qint16 fo, qint32 aktion, qint64 size)
{
    ReportGrid& g = m.Grid(side);
    g.SetName(node, name);
    g.SetFo(node, fo);
    g.SetAktion(node, aktion);
    g.SetImage(node, side == 0 ? aktion : 0);
    g.SetCell(node, QStringLiteral("size"), size);
    g.SetCell(node, QStringLiteral("attr"), fo == 1 ? 16 : 32);
    g.SetCell(node, QStringLiteral("adatum"), 46000.25 + size % 97);
    g.SetCell(node, QStringLiteral("edatum"), 46000.5);
    g.SetCell(node, QStringLiteral("zdatum"), 46001.0);
    g.SetCell(node, QStringLiteral("info"), 0);
}

void build()
{
    g_model = std::make_unique<ReportModel>();
    g_folders.clear();
    ReportModel& m = *g_model;
    const int root = m.AddPair(0);
    for (int side = 0; side < 2; ++side) {
        m.Grid(side).SetName(root, QStringLiteral("PROFIL: Bench"));
        m.Grid(side).SetAktion(root, 8);
        m.Grid(side).SetCell(root, QStringLiteral("profile_path"), QStringLiteral("/p/Bench.v4p"));
    }
    const int pair = m.AddPair(root);
    for (int side = 0; side < 2; ++side)
        setEntry(m, pair, side, side == 0 ? QStringLiteral("/quelle") : QStringLiteral("/ziel"), 1, 11 + side, 0);
    for (int f = 0; f < kFolders; ++f) {
        const int folder = m.AddPair(pair);
        g_folders << folder;
        for (int side = 0; side < 2; ++side)
            setEntry(m, folder, side, QStringLiteral("Ordner_%1").arg(f), 1, 1, 0);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const int file = m.AddPair(folder);
            // Each side's scan has its own copy of the name.
            for (int side = 0; side < 2; ++side)
                setEntry(m, file, side, fileName(f, i), 2, 5, qint64(i) * 4096 + f);
        }
    }
}

void BM_BuildThroughThePairLayer(benchmark::State& state)
{
    qint64 grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_model.reset();
        const qint64 before = residentBytes();
        state.ResumeTiming();
        build();
        state.PauseTiming();
        grown = residentBytes() - before;
        state.ResumeTiming();
    }
    const double pairs = double(g_model->Count());
    state.counters["node_pairs"] = pairs;
    state.counters["bytes_per_pair"] = double(grown) / pairs;
    state.counters["store_MB"] = double(grown) / 1e6;
    state.counters["peak_MB"] = double(peakResidentBytes()) / 1e6;
    state.SetItemsProcessed(state.iterations() * qint64(pairs));
}

void BM_FindByName(benchmark::State& state)
{
    if (!g_model)
        build();
    const ReportGrid& g = g_model->Grid(1);
    qint64 found = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFolders; ++f) {
            for (int i = 0; i < kFilesPerFolder; i += 10)
                found += g.FindChildByName(g_folders[f], fileName(f, i)) != 0;
        }
    }
    state.counters["found"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder / 10));
}

void BM_WalkByPosition(benchmark::State& state)
{
    if (!g_model)
        build();
    const ReportModel& m = *g_model;
    const ReportGrid& g0 = m.Grid(0);
    const ReportGrid& g1 = m.Grid(1);
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < m.Count(); ++i) {
            const int h = m.HandleAt(i);
            sum += g0.Size(h) + g1.Attributes(h) + m.Position(h);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * m.Count());
}

// Each folder's children by kind, then by name, in both grids at once.
void BM_SortEveryLevel(benchmark::State& state)
{
    if (!g_model)
        build();
    ReportModel& m = *g_model;
    const ReportGrid& g = m.Grid(0);
    for (auto _ : state) {
        for (int folder : g_folders) {
            const QVector<int>& children = m.Children(folder);
            QVector<int> order(children.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const ReportNodeData x = g.Node(children[a]);
                const ReportNodeData y = g.Node(children[b]);
                return x.Fo != y.Fo ? x.Fo < y.Fo : QString::compare(x.Name, y.Name, Qt::CaseInsensitive) < 0;
            });
            m.ReorderChildren(folder, order);
        }
        // The positions follow on the first question.
        benchmark::DoNotOptimize(m.Position(m.HandleAt(m.Count() - 1)));
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

// The row of every node among its parent's children, as a view model asks
// for the parent of each item it shows (folders of 1,000 files).
void BM_RowOfEveryNode(benchmark::State& state)
{
    if (!g_model)
        build();
    const ReportModel& m = *g_model;
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < m.Count(); ++i)
            sum += m.Row(m.HandleAt(i));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * m.Count());
}

// A walk from the last node back in tree order that removes every file with
// an odd number as it goes, as the report's reductions do.
void BM_WalkBackRemovingAsItGoes(benchmark::State& state)
{
    qint64 removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build();
        ReportModel& m = *g_model;
        state.ResumeTiming();
        for (int node = m.LastInOrder(); node != 0;) {
            const int before = m.PreviousInOrder(node);
            if (m.Grid(0).Fo(node) == 2 && (node & 1)) {
                m.RemovePair(node);
                ++removed;
            }
            node = before;
        }
    }
    state.counters["removed"] = double(removed) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

void BM_RemoveHalf(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!g_model || g_model->Count() < kFolders * kFilesPerFolder)
            build();
        ReportModel& m = *g_model;
        state.ResumeTiming();
        for (int folder : g_folders) {
            const QVector<int> children = m.Children(folder);
            for (int i = 0; i < children.size(); i += 2)
                m.RemovePair(children[i]);
        }
        benchmark::DoNotOptimize(m.HandleAt(m.Count() / 2));
    }
    state.counters["left"] = double(g_model->Count());
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder / 2);
}

} // namespace

BENCHMARK(BM_BuildThroughThePairLayer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkByPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEveryLevel)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowOfEveryNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkBackRemovingAsItGoes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveHalf)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
