// The keyed string collection against std::map for 1,000,000 keys: filling,
// looking every key up, and walking all entries. The map is keyed by the
// lower-cased key, so both answer the same questions (keys compare ignoring
// case); the collection walks in list order, the map in key order.
#include "settings/StringCollection.h"

#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kKeys = 1'000'000;

// The map's own key is the lower-cased text, so the spelling that was added is kept here; the walk
// reads it to match the collection's Key().
struct MapEntry {
    QString key;
    QString item;
    qint32 tag;
};
using KeyMap = std::map<QString, MapEntry>;

// Path-like keys in a shuffled order, so neither container sees them sorted.
const std::vector<QString>& keys()
{
    // Built once, on the first call. The running number i ends up in the file name, so no two keys
    // are equal even where the folders repeat: i = 1000 gives Folder30\Sub1000\File1000.TXT.
    static const std::vector<QString> k = [] {
        std::vector<QString> v;
        v.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i)
            v.push_back(QStringLiteral("Folder%1\\Sub%2\\File%3.TXT").arg(i % 97).arg(i % 1013).arg(i));
        // The fixed seed gives both containers the same order, and repeated runs of one build too.
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
        return v;
    }();
    return k;
}

const QString kItem = QStringLiteral("an item text");

// Tags count up from 0 in the order of adding, the same numbering as in the map's version, so the
// sums of both lookups can be compared.
void fill(CStringCollection& c)
{
    qint32 tag = 0;
    for (const QString& k : keys())
        c.Add(kItem, k, tag++);
}

// Folding the key is part of the timed work, since the map needs it to ignore case. emplace would
// keep the first of two equal keys, but the list holds none.
void fill(KeyMap& m)
{
    qint32 tag = 0;
    for (const QString& k : keys())
        m.emplace(k.toLower(), MapEntry{k, kItem, tag++});
}

// Filled on the first call and then shared by the lookup and the walk. Both fetch it before their
// loop, so the filling is not timed.
const CStringCollection& filledCollection()
{
    static const CStringCollection c = [] {
        CStringCollection x;
        fill(x);
        return x;
    }();
    return c;
}

const KeyMap& filledMap()
{
    static const KeyMap m = [] {
        KeyMap x;
        fill(x);
        return x;
    }();
    return m;
}

void BM_Collection_Insert(benchmark::State& state)
{
    (void)keys();
    // The keys were made above, so the first pass does not pay for building and shuffling a
    // million strings.
    for (auto _ : state) {
        CStringCollection c;
        fill(c);
        benchmark::DoNotOptimize(c.Count());
        // Emptying the container is kept off the clock; the destructor, which runs after timing
        // resumes, then finds no entries left.
        state.PauseTiming();
        c.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Collection_Insert)->Unit(benchmark::kMillisecond);

void BM_Map_Insert(benchmark::State& state)
{
    (void)keys();
    for (auto _ : state) {
        KeyMap m;
        fill(m);
        benchmark::DoNotOptimize(m.size());
        state.PauseTiming();
        m.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Map_Insert)->Unit(benchmark::kMillisecond);

void BM_Collection_Lookup(benchmark::State& state)
{
    const CStringCollection& c = filledCollection();
    for (auto _ : state) {
        // 64 bits are needed: the tags 0 to 999,999 add up to 499,999,500,000.
        qint64 sum = 0;
        for (const QString& k : keys())
            sum += c.Tag(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Collection_Lookup)->Unit(benchmark::kMillisecond);

void BM_Map_Lookup(benchmark::State& state)
{
    const KeyMap& m = filledMap();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QString& k : keys()) {
            const auto it = m.find(k.toLower());
            // A missing key would count as -1; here every key is found, because the map was filled
            // from the same list.
            sum += it == m.end() ? -1 : it->second.tag;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Map_Lookup)->Unit(benchmark::kMillisecond);

void BM_Collection_Iterate(benchmark::State& state)
{
    const CStringCollection& c = filledCollection();
    for (auto _ : state) {
        qint64 sum = 0;
        // Positions run from 1 up to and including Count().
        for (qint32 p = 1; p <= c.Count(); ++p)
            sum += c.Item(p).size() + c.Key(p).size() + c.Tag(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Collection_Iterate)->Unit(benchmark::kMillisecond);

void BM_Map_Iterate(benchmark::State& state)
{
    const KeyMap& m = filledMap();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const auto& [fold, e] : m)
            sum += e.item.size() + e.key.size() + e.tag;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Map_Iterate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
