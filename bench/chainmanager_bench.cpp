// The chain manager over 5,000 profiles in 100 folders (made by
// bench/make-profile-folder.py), 1,000 of them leaders of a chain. It times,
// in one run and against the settings store alone on the same files:
//   - loading every profile file into a dictionary (the comparison), and
//     the window's opening: the list, the stored chains, the grid;
//   - loading and saving every profile file (the comparison), and the
//     window's save after a box of every chain row was changed (every file
//     read again, the 1,000 leaders written).
// The counters give each ratio (openings: the best of three of each); the
// aim is 1.5 at the most.
#include "core/ProgramPaths.h"
#include "editor/frmProfilChain.h"
#include "profiles/ProfileFolderOps.h"
#include "settings/DataFolders.h"
#include "settings/Ini.h"
#include "system/MainInit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
QStringList g_files;
double g_loadSeconds = 0;
double g_loadSaveSeconds = 0;

void collect(const QString& folder, QStringList& files)
{
    QList<ProfileFolderEntry> entries;
    ListProfileFolder(folder, entries);
    for (const ProfileFolderEntry& e : entries) {
        if (e.IsFolder)
            collect(folder + e.Name + u'/', files);
        else if (e.Name.endsWith(QLatin1String(".v4p"), Qt::CaseInsensitive))
            files << folder + e.Name;
    }
}

// Profile 2k names profile 2k + 1, for the first 1,000 even k.
void addChains()
{
    g_files.sort();
    const QString& base = Paths().ProfileFolder;
    for (int k = 0; k < 1000 && 2 * k + 1 < g_files.size(); ++k) {
        QString reference = g_files[2 * k + 1].mid(base.size());
        reference.chop(4);
        reference.replace(u'/', u'\\');
        SettingsDictionary dic;
        ProfileLoadDIC(g_files[2 * k], dic);
        ProfileSaveItemDIC("ProfileChain", "Profil", u'\\' + reference, dic);
        ProfileSaveItemDIC("ProfileChain", "Active", "1", dic);
        ProfileSaveItemDIC("ProfileChain", "Dorader", "1", dic);
        QString error;
        ProfileSaveDIC(dic, g_files[2 * k], error);
    }
}

void BM_StoreLoad(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QStringList files;
        collect(Paths().ProfileFolder, files);
        int loaded = 0;
        for (const QString& f : files) {
            SettingsDictionary dic;
            ProfileLoadDIC(f, dic);
            loaded += dic.IsEmpty() ? 0 : 1;
        }
        const double seconds = t.nsecsElapsed() / 1e9;
        g_loadSeconds = g_loadSeconds > 0 ? std::min(g_loadSeconds, seconds) : seconds;
        state.counters["profiles"] = loaded;
    }
    state.counters["load_s"] = g_loadSeconds;
}

void BM_OpenChainManager(benchmark::State& state)
{
    double seconds = 0;
    int chains = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        frmProfilChain window;
        const double s = t.nsecsElapsed() / 1e9;
        seconds = seconds > 0 ? std::min(seconds, s) : s;
        chains = 0;
        for (const ProfileChainRow* r : window.Rows().Rows())
            chains += r->Follower ? 1 : 0;
        window.bChangeMade = false;
    }
    // The rows alone, without the window.
    QElapsedTimer t;
    t.start();
    ProfileChainRows rows;
    rows.Init_Profil_List(Paths().ProfileFolder, QStringLiteral("Profile"));
    state.counters["rows_only_s"] = t.nsecsElapsed() / 1e9;
    state.counters["chains"] = chains;
    state.counters["open_s"] = seconds;
    state.counters["ratio_to_load"] = g_loadSeconds > 0 ? seconds / g_loadSeconds : 0;
}

void BM_StoreLoadAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QStringList files;
        collect(Paths().ProfileFolder, files);
        for (const QString& f : files) {
            SettingsDictionary dic;
            ProfileLoadDIC(f, dic);
            QString error;
            ProfileSaveDIC(dic, f, error);
        }
        g_loadSaveSeconds = t.nsecsElapsed() / 1e9;
    }
    state.counters["load_save_s"] = g_loadSaveSeconds;
}

void BM_SaveChainManager(benchmark::State& state)
{
    frmProfilChain window;
    double seconds = 0;
    int flip = 0;
    for (auto _ : state) {
        flip = 1 - flip;
        for (ProfileChainRow* r : window.Rows().Rows())
            if (r->Follower)
                window.Rows().SetValue(r, 5, flip);
        QElapsedTimer t;
        t.start();
        window.Save_Changes();
        seconds = t.nsecsElapsed() / 1e9;
    }
    window.bChangeMade = false;
    state.counters["save_s"] = seconds;
    state.counters["ratio_to_load_save"] = g_loadSaveSeconds > 0 ? seconds / g_loadSaveSeconds : 0;
}

// The best of three: the first opening in a process also pays for the
// toolkit's fonts and styles, which the program has loaded long before.
BENCHMARK(BM_StoreLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenChainManager)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoadAndSave)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChainManager)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    if (QProcess::execute(QStringLiteral("python3"),
                          {maker, Paths().ProfileFolder, QStringLiteral("5000"), QStringLiteral("100")})
        != 0)
        return 2;
    collect(Paths().ProfileFolder, g_files);
    addChains();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dir.reset();
    return 0;
}
