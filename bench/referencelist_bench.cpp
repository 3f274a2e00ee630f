// Cost of a profile's reference list: saving and loading a list of 100,000
// files in 1,000 folders under one folder pair (into the list the preview
// keeps and into the table a copy run keeps), saving it again unchanged and
// with one file changed, as a run without changes and one with a single
// change end, and loading a damaged list without line ends (zero-filled by
// a crash), by its size.
#include "copyrun/FolderPairs.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReferenceTable.h"
#include "copyrun/RunStatistics.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

void setUp(const QTemporaryDir& dir)
{
    CurrentProfile().ProfileFolder = dir.path() + u'/';
    CurrentProfile().ProfileName = QStringLiteral("Bench");
    FolderPair pair;
    pair.SourceFolder = pair.SourceFolderStored = QStringLiteral("/srv/Quelle");
    pair.TargetFolder = pair.TargetFolderStored = QStringLiteral("/mnt/Ziel");
    CurrentFolderPairs().Pairs = {pair};
}

void fill(CStringCollection& list)
{
    list.Clear();
    list.SetCompareMode(0);
    const QString time = ReferenceDateText(ToDateValue(QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0))));
    for (int d = 0; d < kFolders; ++d) {
        const QString folder = QStringLiteral("/srv/Quelle/Ordner %1/").arg(d);
        list.Add(QString(), folder, 0);
        for (int f = 0; f < kFilesPerFolder; ++f)
            list.Add(time, folder + QStringLiteral("Datei %1.txt").arg(f), 0);
    }
}

void BM_SaveReferenceList(benchmark::State& state)
{
    QTemporaryDir dir;
    setUp(dir);
    CStringCollection list;
    for (auto _ : state) {
        state.PauseTiming();
        fill(list);
        // A list written anew each time, not one found unchanged.
        QFile::remove(ReferenceListPath(CurrentProfile()));
        state.ResumeTiming();
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_SaveReferenceList)->Unit(benchmark::kMillisecond);

// Loading the saved list into the list the preview keeps, or into the table
// of a copy run.
template <typename Into>
void BM_LoadReferenceList(benchmark::State& state)
{
    QTemporaryDir dir;
    setUp(dir);
    CStringCollection list;
    fill(list);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    Into into;
    for (auto _ : state) {
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), into, false);
        benchmark::DoNotOptimize(into.Count());
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_LoadReferenceList<CStringCollection>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReferenceList<ReferenceTable>)->Unit(benchmark::kMillisecond);

// Saving the table a run loaded, every entry met again; with the argument 1
// one file's time changed first.
void BM_SaveReferenceTableAgain(benchmark::State& state)
{
    QTemporaryDir dir;
    setUp(dir);
    CStringCollection list;
    fill(list);
    ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), list, false);
    const bool change = state.range(0) != 0;
    const QString changed = QStringLiteral("/srv/Quelle/Ordner 500/Datei 50.txt");
    ReferenceTable table;
    double date = ToDateValue(QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0)));
    for (auto _ : state) {
        state.PauseTiming();
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), table, true); // every entry confirmed
        if (change)
            table.Upsert(changed, date += 1.0 / 86400);
        state.ResumeTiming();
        ReferenzlisteSpeichern(CurrentProfile(), CurrentFolderPairs(), RunState(), table, false);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_SaveReferenceTableAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadListWithoutLineEnds(benchmark::State& state)
{
    QTemporaryDir dir;
    setUp(dir);
    const QByteArray zeros(state.range(0), '\0');
    CStringCollection list;
    for (auto _ : state) {
        state.PauseTiming();
        // The damaged list is moved aside by each load; only the new one stays.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        QFile file(ReferenceListPath(CurrentProfile()));
        if (!file.open(QIODevice::WriteOnly) || file.write(zeros) != zeros.size()) {
            state.SkipWithError("cannot write the list");
            return;
        }
        file.close();
        state.ResumeTiming();
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
    }
}
BENCHMARK(BM_LoadListWithoutLineEnds)->Arg(8 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
