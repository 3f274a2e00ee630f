// The picker's tree listing a flat folder of 20,000 files until every row is
// there, beside a plain listing of the same folder with file information
// (QDirIterator and QFileInfo) in the same run. The folder is made by
// shared/bench/make-tree.py (found through DORADER_MAKE_TREE or beside the
// checkout).
#include "ui/ShellTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The script's file count, the least number of rows accepted and the items per iteration all come
// from here, so they change together.
constexpr int kFiles = 20000;

// Makes the folder on the first call and returns the same path afterwards. The temporary directory
// is declared first because the lambda needs its path, and being static it lasts until the program
// ends.
const QString& flatFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/dorader-pickerbench-XXXXXX"));
    static const QString folder = [] {
        const QString tree = dir.path() + QStringLiteral("/flat");
        QString script = qEnvironmentVariable("DORADER_MAKE_TREE");
        const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath();
        // The environment variable wins, as candidates are tried only while script is empty; then
        // the first one that exists is taken, relative to this source file.
        for (const char* up : {"/../../shared/bench/make-tree.py", "/../../../shared/bench/make-tree.py"})
            if (script.isEmpty() && QFileInfo::exists(source + QLatin1String(up)))
                script = source + QLatin1String(up);
        // execute() waits for the script to end, so listing starts only after it. A folder left
        // short shows up in the row checks of both benchmarks.
        QProcess::execute(QStringLiteral("python3"), {script, tree, QStringLiteral("--files"),
                                                      QString::number(kFiles), QStringLiteral("--depth"),
                                                      QStringLiteral("0")});
        return tree;
    }();
    return folder;
}

void BM_PickerTreeFlatFolder(benchmark::State& state)
{
    const QString folder = flatFolder();
    for (auto _ : state) {
        // A new model for each iteration, so no rows are carried over from the last one.
        ShellTreeModel model;
        model.ShowFiles = true;
        model.SetRoot(folder);
        // The files are counted as children of the first top-level row.
        const int rows = model.rowCount(model.index(0, 0));
        if (rows < kFiles)
            state.SkipWithError("the tree does not hold every file");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_PickerTreeFlatFolder)->Unit(benchmark::kMillisecond);

void BM_QDirIteratorFlatFolder(benchmark::State& state)
{
    const QString folder = flatFolder();
    for (auto _ : state) {
        int rows = 0;
        // Without NoDotAndDotDot the count would include two entries that are not files of the
        // folder.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Keeps the type query from being optimised away.
            benchmark::DoNotOptimize(info.isDir());
            ++rows;
        }
        if (rows < kFiles)
            state.SkipWithError("the listing does not hold every file");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_QDirIteratorFlatFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the tree's icons need the window system
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
