// Cost of moving profiles between file and record: 1,000 profile files of 200
// keys each (every key the record holds plus unknown ones), each loaded into
// CurrentProfile() and saved back with the dictionary of its load.
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/Ini.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProfiles = 1000;
constexpr int kKeys = 200;

struct Fixture {
    QTemporaryDir dir;
    QStringList paths;

    Fixture()
    {
        // One profile as the saver writes it, filled up with keys it does not know.
        CurrentProfile() = ProfileRecord{};
        const QString model = dir.path() + QStringLiteral("/model.v4p");
        SettingsDictionary dic;
        if (!ProfilSpeichern(model, dic))
            qFatal("cannot write the model profile");
        for (int k = 0; dic.Count() < kKeys; ++k)
            ProfileSaveItemDIC(QStringLiteral("Custom"), QStringLiteral("Key%1").arg(k),
                               QStringLiteral("value %1").arg(k), dic);
        for (int i = 0; i < kProfiles; ++i) {
            paths.append(dir.path() + QStringLiteral("/Profile %1.v4p").arg(i));
            ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("IconFileName"), QStringLiteral("k%1").arg(i),
                               dic);
            QString err;
            if (!ProfileSaveDIC(dic, paths.last(), err))
                qFatal("cannot write %s", qPrintable(err));
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LoadProfiles(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const QString& path : std::as_const(f.paths)) {
            SettingsDictionary dic;
            if (!ProfilLaden(path, dic))
                state.SkipWithError("load failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kProfiles);
}
BENCHMARK(BM_LoadProfiles)->Unit(benchmark::kMillisecond);

void BM_LoadAndSaveProfiles(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const QString& path : std::as_const(f.paths)) {
            SettingsDictionary dic;
            if (!ProfilLaden(path, dic) || !ProfilSpeichern(path, dic))
                state.SkipWithError("load or save failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kProfiles);
}
BENCHMARK(BM_LoadAndSaveProfiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
