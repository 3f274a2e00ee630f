// The shortcut wizard over a large profile folder: 10,000 profiles in 500
// folders, made by bench/make-profile-folder.py in a data folder of the
// bench's own (DORADER_DATA). It times, in one run:
//   - building the main list's rows of the folder (Profilliste_FillFromFolder),
//     the reference;
//   - opening the wizard over those rows: both grids copied and shown, the
//     lists, the folder menu and the icons, with its ratio to the reference
//     and the resident memory afterwards.
#include "ResidentMemory.h"
#include "core/ProgramPaths.h"
#include "profiles/ProfileList.h"
#include "settings/DataFolders.h"
#include "tools/wizards/frmShortcutAssistant.h"
#include "system/MainInit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

ProfileList g_list;
double g_rowsSeconds = 0;

void BM_BuildListRows(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Profilliste_FillFromFolder(g_list, Paths().ProfileFolder, QStringLiteral("Profile"));
        g_rowsSeconds = t.nsecsElapsed() / 1e9;
    }
    state.counters["rows"] = g_list.Count();
    state.counters["rows_s"] = g_rowsSeconds;
}

void BM_OpenWizard(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto wizard = std::make_unique<frmShortcutAssistant>(g_list);
        benchmark::DoNotOptimize(wizard->Grid[1].Count());
        seconds = t.nsecsElapsed() / 1e9;
        state.counters["resident_MB"] = double(residentBytes()) / 1e6;
    }
    state.counters["open_s"] = seconds;
    state.counters["ratio_to_rows"] = g_rowsSeconds > 0 ? seconds / g_rowsSeconds : 0;
    state.counters["peak_MB"] = double(peakResidentBytes()) / 1e6;
}

BENCHMARK(BM_BuildListRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWizard)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto dir = std::make_unique<QTemporaryDir>();
    qputenv("DORADER_DATA", dir->path().toUtf8());
    QApplication app(argc, argv);
    InitMain();
    InitMainAll();
    QDir().mkpath(Paths().ProfileFolder);
    const QString maker = QStringLiteral(DORADER_SOURCE_DIR) + QStringLiteral("/bench/make-profile-folder.py");
    if (QProcess::execute(QStringLiteral("python3"), {maker, Paths().ProfileFolder, QStringLiteral("10000"),
                                                      QStringLiteral("500")})
        != 0)
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
