// The profile list pane over a large profile folder: 10,000 profiles in 500
// folders, made by bench/make-profile-folder.py in a data folder of the
// bench's own (DORADER_DATA). It times, in one run:
//   - a plain walk that lists every folder and opens and reads every profile
//     file into a settings dictionary (what the fill cannot do without);
//   - the pane's fill of the list (Init_Profilliste), with its ratio to the
//     plain walk and the resident memory the process has afterwards;
//   - a search over all names that finds nothing (every row examined), the
//     root ticked (the check pass-down over every row), all folders expanded,
//     and the saved state written into a dictionary.
#include "ResidentMemory.h"
#include "core/ProgramPaths.h"
#include "mainwindow/MainWindowPane.h"
#include "mainwindow/ProfileListModel.h"
#include "mainwindow/ProfileListPane.h"
#include "mainwindow/frmMain.h"
#include "profiles/FilterCompare.h"
#include "profiles/ProfileFolderOps.h"
#include "profiles/ProfileList.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "settings/DataFolders.h"
#include "system/MainInit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<frmMain> g_window;
ProfileListPane* g_pane = nullptr;
double g_walkSeconds = 0;

void walk(const QString& folder, int& files)
{
    QList<ProfileFolderEntry> entries;
    ListProfileFolder(folder, entries);
    for (const ProfileFolderEntry& e : entries) {
        if (e.IsFolder) {
            walk(folder + e.Name + u'/', files);
        } else if (e.Name.endsWith(QLatin1String(".v4p"), Qt::CaseInsensitive)) {
            SettingsDictionary dic;
            ProfileLoadDIC(folder + e.Name, dic);
            files += dic.IsEmpty() ? 0 : 1;
        }
    }
}

void BM_PlainWalk(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        int files = 0;
        walk(Paths().ProfileFolder, files);
        g_walkSeconds = t.nsecsElapsed() / 1e9;
        state.counters["profiles"] = files;
    }
    state.counters["walk_s"] = g_walkSeconds;
}

void BM_Fill(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_pane->Init_Profilliste();
        seconds = t.nsecsElapsed() / 1e9;
    }
    state.counters["rows"] = g_window->Profiles().Count();
    state.counters["fill_s"] = seconds;
    state.counters["ratio_to_walk"] = g_walkSeconds > 0 ? seconds / g_walkSeconds : 0;
    state.counters["resident_MB"] = double(residentBytes()) / 1e6;
    state.counters["peak_MB"] = double(peakResidentBytes()) / 1e6;
}

template <typename Step>
void timed(benchmark::State& state, Step step)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        step();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_SearchAllNames(benchmark::State& state)
{
    CommandBarControl* box = g_pane->cbrProfil()->FindControl(ProfileCommand::SearchBox);
    box->SetEditText(QStringLiteral("kein solcher Name"));
    timed(state, [] {
        g_window->Profiles().Select(g_window->Profiles().Root());
        g_pane->Profilliste_Search(false, false);
    });
}

void BM_TickTheRoot(benchmark::State& state)
{
    timed(state, [] {
        ProfileListModel* m = g_pane->Model();
        m->setData(m->IndexOf(g_window->Profiles().Root()), Qt::Checked, Qt::CheckStateRole);
    });
}

void BM_ExpandAll(benchmark::State& state)
{
    timed(state, [] {
        g_pane->cbrProfil_Execute(190, nullptr);
        g_pane->cbrProfil_Execute(189, nullptr);
    });
}

void BM_WriteSavedState(benchmark::State& state)
{
    timed(state, [] {
        SettingsDictionary dic;
        ExitRows rows(dic);
        g_pane->Profilliste_ZustandOrdnerSpeichern(rows);
        g_pane->Profilliste_ZustandAktivierterProfileSpeichern(rows);
        benchmark::DoNotOptimize(dic.IsEmpty());
    });
}

BENCHMARK(BM_PlainWalk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllNames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickTheRoot)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandAll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSavedState)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_dir = std::make_unique<QTemporaryDir>();
    qputenv("DORADER_DATA", g_dir->path().toUtf8());
    QApplication app(argc, argv);
    InitMain();
    InitMainAll();
    QDir().mkpath(Paths().ProfileFolder);
    const QString maker = QStringLiteral(DORADER_SOURCE_DIR) + QStringLiteral("/bench/make-profile-folder.py");
    if (QProcess::execute(QStringLiteral("python3"), {maker, Paths().ProfileFolder, QStringLiteral("10000"),
                                                      QStringLiteral("500")})
        != 0)
        return 2;
    Options().SaveProfilActivateState = true;
    g_window = std::make_unique<frmMain>();
    InstallProfileListPane(*g_window);
    g_pane = ProfileListPaneOf(*g_window);
    g_pane->InitToolbars(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    g_dir.reset();
    return 0;
}
