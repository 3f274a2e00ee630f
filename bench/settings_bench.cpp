// Cost of the settings store on a large file: 200 sections of 100 keys each.
#include "settings/Ini.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSections = 200;
constexpr int kKeys = 100;

QString sectionName(int s) { return QStringLiteral("Section%1").arg(s); }
QString keyName(int k) { return QStringLiteral("Key%1").arg(k); }

// Holds a file of 200 * 100 = 20,000 entries and the dictionary loaded from it. The three
// benchmarks share one instance, so a change to either is seen by those that run later.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    SettingsDictionary dic;

    Fixture()
    {
        path = dir.path() + QStringLiteral("/bench.data");
        SettingsDictionary fresh;
        for (int s = 0; s < kSections; ++s)
            for (int k = 0; k < kKeys; ++k)
                ProfileSaveItemDIC(sectionName(s), keyName(k), QStringLiteral("value %1 of %2").arg(k).arg(s), fresh);
        QString err;
        if (!ProfileSaveDIC(fresh, path, err))
            qFatal("cannot write %s", qPrintable(err));
        // The dictionary is read back from the file instead of keeping the one built above, so
        // saving and lookup work on what a load yields.
        ProfileLoadDIC(path, dic);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ProfileLoadDIC(benchmark::State& state)
{
    Fixture& f = fixture();
    // Declared outside the loop: from the second iteration on, the load is handed the dictionary
    // the previous one filled.
    SettingsDictionary dic;
    for (auto _ : state) {
        ProfileLoadDIC(f.path, dic);
        benchmark::DoNotOptimize(dic.Count());
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeys);
}
BENCHMARK(BM_ProfileLoadDIC)->Unit(benchmark::kMillisecond);

void BM_ProfileSaveDIC(benchmark::State& state)
{
    Fixture& f = fixture();
    QString err;
    for (auto _ : state) {
        // This writes over the file that BM_ProfileLoadDIC reads, with the content that was loaded
        // from it.
        if (!ProfileSaveDIC(f.dic, f.path, err))
            state.SkipWithError(qPrintable(err));
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeys);
}
BENCHMARK(BM_ProfileSaveDIC)->Unit(benchmark::kMillisecond);

void BM_ProfileGetItemDIC(benchmark::State& state)
{
    Fixture& f = fixture();
    // The names are built before the timed loop, so formatting and lower-casing are not counted as
    // lookup time.
    QStringList sections, keys;
    // Section 3 was stored as "Section3" and is asked for as "section3", while section 2 keeps its
    // spelling.
    for (int s = 0; s < kSections; ++s)
        sections.append(s % 2 ? sectionName(s).toLower() : sectionName(s)); // half in another case
    for (int k = 0; k < kKeys; ++k)
        keys.append(keyName(k));
    for (auto _ : state) {
        for (const QString& s : sections)
            for (const QString& k : keys)
                benchmark::DoNotOptimize(ProfileGetItemDIC(s, k, QString(), f.dic));
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeys);
}
BENCHMARK(BM_ProfileGetItemDIC)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
