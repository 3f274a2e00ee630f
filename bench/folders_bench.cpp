// Cost of the folder walks and of log trimming: deleting a tree of 5,000
// files (against "rm -rf" on the same tree), the per-entry keep-alive, and
// trimming a 16 MB log whose first half is old.
#include "filesystem/Folders.h"
#include "filesystem/LogTrim.h"
#include "filesystem/LongLoop.h"
#include "settings/DateTimeFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds 50 folders of 100 empty files for the two deletion benchmarks, which rebuild the tree
// with the clock stopped because each pass removes it. The parent of the root must already exist,
// as mkdir creates a single level. The keep-alive is timed alone in a bare loop, while the log
// benchmark writes its file afresh for each pass and checks how much is left.
void makeTree(const QString& root)
{
    const QByteArray base = QFile::encodeName(root);
    ::mkdir(base.constData(), 0777);
    for (int d = 0; d < 50; ++d) {
        const QByteArray dir = base + "/d" + QByteArray::number(d);
        ::mkdir(dir.constData(), 0777);
        for (int f = 0; f < 100; ++f)
            ::close(::open((dir + "/f" + QByteArray::number(f)).constData(), O_WRONLY | O_CREAT, 0666));
    }
}

void BM_DeleteFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(root);
        state.ResumeTiming();
        QString err;
        benchmark::DoNotOptimize(xDeleteFolder_W(root, err, false, true));
    }
    // 50 folders plus 50 x 100 files make 5,050 entries; the root itself is not counted.
    state.SetItemsProcessed(state.iterations() * 5050);
}
BENCHMARK(BM_DeleteFolder)->Unit(benchmark::kMillisecond);

void BM_RmRf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    // The quotes keep a path with spaces together as one argument.
    const QByteArray cmd = "rm -rf '" + QFile::encodeName(root) + "'";
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(root);
        state.ResumeTiming();
        // std::system waits for the command, so starting the shell and rm is part of the measured
        // time.
        benchmark::DoNotOptimize(std::system(cmd.constData()));
    }
    state.SetItemsProcessed(state.iterations() * 5050);
}
BENCHMARK(BM_RmRf)->Unit(benchmark::kMillisecond);

void BM_KeepAlive(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LongLoopKeepAlive());
}
BENCHMARK(BM_KeepAlive);

void BM_CutLogfile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/log.txt");
    // A fixed day keeps the outcome independent of the clock.
    const QDate today(2024, 4, 5);
    QString text;
    const QString body = QString(60, u'x');
    for (int i = 0; i < 100000; ++i) {
        // The first 50,000 lines are dated 30 days back, 6 March 2024, well beyond the 7 passed to
        // Cut_Logfile; the others carry today's date.
        const QDate day = today.addDays(i < 50000 ? -30 : 0);
        text += FormatDate(QDateTime(day, QTime(12, 0)), TimeFormats().DateTimeDisplayFormat) + QStringLiteral(" - ")
            + body + QStringLiteral("\r\n");
    }
    // Two bytes per UTF-16 unit, copied once so that text conversion stays out of the loop.
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (auto _ : state) {
        state.PauseTiming();
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        // Closing flushes the buffered data, so the trim finds the complete file.
        f.close();
        state.ResumeTiming();
        const QString err = Cut_Logfile(path, 7, today);
        if (!err.isEmpty())
            state.SkipWithError(qPrintable(err));
        // Old and new lines are equally long, so about half the bytes should remain; the 100 bytes
        // are slack.
        if (QFileInfo(path).size() > bytes.size() / 2 + 100)
            state.SkipWithError("nothing trimmed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CutLogfile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
