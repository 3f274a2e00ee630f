// The copy methods side by side with cp in the same run: one file of 1 GB and
// a tree of 20,000 small files (made by shared/bench/make-tree.py, found
// through DORADER_MAKE_TREE or beside the checkout). Methods 1 to 3 flush
// every file to the disk before renaming it into place, cp does not; the
// "cp + fsync" rows flush cp's files afterwards (coreutils' sync FILE...),
// which is the fair comparison for safety.
#include "engine/CopyMethods.h"
#include "copyrun/CopyState.h"
#include "profiles/CurrentProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The source data for all rows, made once. The copies go into the same temporary folder, so source
// and target share a file system, and the folder's destructor removes everything.
struct BenchData {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/dorader-copybench-XXXXXX")};
    QString bigFile;
    QString tree;
    QStringList treeFiles; // relative paths
    QStringList treeFolders;

    BenchData()
    {
        bigFile = dir.path() + QStringLiteral("/big.bin");
        QFile f(bigFile);
        f.open(QIODevice::WriteOnly);
        // 262,144 words of 4 bytes are 1,048,576 bytes; written 1,024 times they give the 1 << 30
        // bytes that BM_BigFile counts per pass.
        std::vector<quint32> block(1 << 18); // 1 MB
        QRandomGenerator gen(1);
        for (int mb = 0; mb < 1024; ++mb) {
            gen.fillRange(block.data(), qsizetype(block.size()));
            f.write(reinterpret_cast<const char*>(block.data()), qint64(block.size() * 4));
        }
        f.close();

        tree = dir.path() + QStringLiteral("/tree");
        QString script = qEnvironmentVariable("DORADER_MAKE_TREE");
        // The shared folder lies beside the checkout (or beside the folder of
        // worktrees that holds it).
        const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");
        // The variable wins, then the nearer folder: once script is set, later candidates are
        // passed over. For a source in /w/prog/bench these are /w/shared and then /shared.
        for (const char* up : {"/../shared", "/../../shared"}) {
            const QString candidate = source + QLatin1String(up) + QStringLiteral("/bench/make-tree.py");
            if (script.isEmpty() && QFileInfo::exists(candidate))
                script = candidate;
        }
        // execute() waits for the script to end, so the walk below does not start on a half-made
        // tree.
        QProcess::execute(QStringLiteral("python3"), {script, tree, QStringLiteral("--files"),
                                                      QStringLiteral("20000"), QStringLiteral("--mean-size"),
                                                      QStringLiteral("4096")});
        QDirIterator it(tree, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The extra 1 drops the slash after the tree's path, so the same relative name can be
            // appended to source and target.
            const QString rel = path.mid(tree.size() + 1);
            if (it.fileInfo().isDir())
                treeFolders << rel;
            else
                treeFiles << rel;
        }
        // A parent's path is a prefix of its children's and therefore sorts first; BM_SmallFiles
        // relies on this, because mkdir creates one level only.
        treeFolders.sort(); // parents before their sub-folders
    }
};

BenchData& data()
{
    static BenchData d;
    return d;
}

// Starts each row from a fresh profile and engine state, so nothing carries over from the row
// before. The cp rows pass 0 or -1 too; the -1 becomes 255 in the quint8, which does not matter as
// they never reach CopyFileNeu.
void useMethod(int method)
{
    CurrentProfile() = ProfileRecord{};
    CurrentProfile().CopyMethod = quint8(method);
    CurrentProfile().CopyMethodCbytes = 1 << 20;
    CopyState() = CopyEngineState{};
}

// With -f a missing path is no error, which the first pass needs.
void removeTree(const QString& path)
{
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path});
}

void BM_BigFile(benchmark::State& state)
{
    const int method = int(state.range(0));
    const QString source = data().bigFile;
    const QString target = data().dir.path() + QStringLiteral("/big-copy.bin");
    useMethod(method);
    for (auto _ : state) {
        // The last pass's copy is removed off the clock, so each pass creates a new file. On the
        // first pass there is nothing to remove and the result is ignored.
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        if (method == 0) {
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("--preserve=mode,timestamps"), source, target});
        } else if (method == -1) {
            // Both commands are timed, so this row includes the wait for the disk.
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("--preserve=mode,timestamps"), source, target});
            QProcess::execute(QStringLiteral("sync"), {target});
        } else {
            QString error;
            qint32 flags = 0;
            if (CopyFileNeu(source, target, error, 1 << 30, flags) != 0)
                state.SkipWithError(error.toUtf8().constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * (qint64(1) << 30));
}

void BM_SmallFiles(benchmark::State& state)
{
    const int method = int(state.range(0));
    const BenchData& d = data();
    const QString target = d.dir.path() + QStringLiteral("/tree-copy");
    useMethod(method);
    for (auto _ : state) {
        state.PauseTiming();
        // Needed for more than equal conditions: if the target folder still existed, cp -r would
        // put the tree inside it as tree-copy/tree, and the paths handed to sync would be wrong.
        removeTree(target);
        state.ResumeTiming();
        if (method <= 0) {
            QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), QStringLiteral("--preserve=mode,timestamps"), d.tree, target});
            if (method == -1) {
                // One sync process receives all the paths, so the row pays for a single process
                // start; building the list is timed as well.
                QStringList files;
                for (const QString& rel : d.treeFiles)
                    files << target + u'/' + rel;
                QProcess::execute(QStringLiteral("sync"), files);
            }
            continue;
        }
        // The folders must exist before the files are copied. Making them stays on the clock
        // because cp -r has to do the same work.
        QDir().mkpath(target);
        for (const QString& rel : d.treeFolders)
            QDir().mkdir(target + u'/' + rel);
        for (const QString& rel : d.treeFiles) {
            QString error;
            qint32 flags = 0;
            if (CopyFileNeu(d.tree + u'/' + rel, target + u'/' + rel, error, 0, flags) != 0) {
                state.SkipWithError(error.toUtf8().constData());
                // Leaves only the loop over the files; the rest of this pass's tree is not copied.
                break;
            }
        }
    }
    // Counts files, not folders, so the rate reads as files per second.
    state.SetItemsProcessed(state.iterations() * d.treeFiles.size());
}

// 0 is cp, -1 cp followed by an fsync of every copied file, 1..3 the methods.
void methods(benchmark::internal::Benchmark* b)
{
    for (const int m : {0, -1, 1, 2, 3})
        b->Arg(m);
}

} // namespace

// Wall-clock time is required, since cp and sync work in child processes whose processor time is
// not counted for this one.
BENCHMARK(BM_BigFile)->Apply(methods)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles)->Apply(methods)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The application object comes before the benchmarks, which build the data and start child
    // processes through Qt on first use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
