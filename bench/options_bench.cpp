// Cost of the options dialog over a main settings file that also holds
// 20,000 keys of other sections: opening it (controls made and filled) and
// saving it, beside the settings store's own load and save of the same file.
#include "core/ProgramPaths.h"
#include "options/frmMainOptions.h"
#include "settings/Ini.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>
#include <benchmark/benchmark.h>

namespace {

// Stands in for the main window behind the dialog: the lists come back empty, the profile list and
// owner window are null, and the rest does nothing.
struct NoMainWindow : OptionsHost {
    void OptionenLadenMain(bool) override {}
    std::vector<FolderIconEntry> FolderIcons() const override { return {}; }
    std::vector<ReportColourRow> Init_Reportlegende() const override { return {}; }
    const ProfileList* ProfileRows() const override { return nullptr; }
    void PreviewTheme(int) override {}
    QWidget* OwnerWindow() const override { return nullptr; }
};

struct Fixture {
    QTemporaryDir dir;
    NoMainWindow host;

    // The paths are set before the file is written because ProfileSaveDIC takes its target from
    // Paths(), where the benchmarks look for it too.
    Fixture()
    {
        Paths().SettingsFile = dir.path() + QStringLiteral("/Dorader.data");
        Paths().GlobalDataFile = dir.path() + QStringLiteral("/Global.data");
        SettingsDictionary fresh;
        // 200 sections of 100 keys make the 20,000 entries; s = 3, k = 7 gives "value 7 of 3"
        // under Other3, Key7.
        for (int s = 0; s < 200; ++s)
            for (int k = 0; k < 100; ++k)
                ProfileSaveItemDIC(QStringLiteral("Other%1").arg(s), QStringLiteral("Key%1").arg(k),
                                   QStringLiteral("value %1 of %2").arg(k).arg(s), fresh);
        QString err;
        if (!ProfileSaveDIC(fresh, Paths().SettingsFile, err))
            qFatal("cannot write %s", qPrintable(err));
    }
};

// Built on the first call, ahead of the timed loop, and kept until the program ends, so the file
// is written once and its folder outlives every benchmark.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OpenOptionsDialog(benchmark::State& state)
{
    Fixture& f = fixture();
    // The dialog lives for one iteration, so its destruction is part of the measured time.
    for (auto _ : state) {
        frmMainOptions dlg(&f.host);
        dlg.Form_Load();
        benchmark::DoNotOptimize(dlg.m_bOptionsChanged);
    }
}
BENCHMARK(BM_OpenOptionsDialog)->Unit(benchmark::kMillisecond);

void BM_SaveOptionsDialog(benchmark::State& state)
{
    Fixture& f = fixture();
    // One dialog, opened before timing starts, serves every save.
    frmMainOptions dlg(&f.host);
    dlg.Form_Load();
    for (auto _ : state)
        if (!dlg.Options_Save())
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveOptionsDialog)->Unit(benchmark::kMillisecond);

// The first save after the dialog was opened, as OK after a change makes it.
void BM_OpenThenSaveOptionsDocument(benchmark::State& state)
{
    // The call matters for its effect, not for f: run alone through a filter, this benchmark would
    // otherwise have neither paths nor a settings file.
    Fixture& f = fixture();
    QString err;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh document for each iteration makes every timed save the first one after a load;
        // loading and destruction stay outside the clock.
        auto doc = std::make_unique<OptionsDocument>();
        doc->Options_Load(Paths().SettingsFile);
        state.ResumeTiming();
        if (!doc->Options_Save({Paths().SettingsFile, Paths().GlobalDataFile, false, 0}, err))
            state.SkipWithError(qPrintable(err));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    (void)f;
}
BENCHMARK(BM_OpenThenSaveOptionsDocument)->Unit(benchmark::kMillisecond);

// The same save without the reload of the options that follows it.
void BM_SaveOptionsDocument(benchmark::State& state)
{
    Fixture& f = fixture();
    // Loaded once, so from the second iteration on the save is a repeated one.
    OptionsDocument doc;
    doc.Options_Load(Paths().SettingsFile);
    QString err;
    for (auto _ : state)
        if (!doc.Options_Save({Paths().SettingsFile, Paths().GlobalDataFile, false, 0}, err))
            state.SkipWithError(qPrintable(err));
    (void)f;
}
BENCHMARK(BM_SaveOptionsDocument)->Unit(benchmark::kMillisecond);

void BM_StoreLoadAndSave(benchmark::State& state)
{
    Fixture& f = fixture();
    QString err;
    for (auto _ : state) {
        // Starts empty each time, so the whole file is read again before it is written back.
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        if (!ProfileSaveDIC(dic, Paths().SettingsFile, err))
            state.SkipWithError(qPrintable(err));
    }
    (void)f;
}
BENCHMARK(BM_StoreLoadAndSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform on construction; a value set outside
    // is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
