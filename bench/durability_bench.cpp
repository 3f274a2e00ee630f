// What it costs to make freshly written files durable, by the two ways a
// run has (copyrun/CopyDurability.h): each file flushed on its own, issued
// in parallel by FlushEach (for new files with their folder and the folders
// above it, as the end of a folder pair does), or one syncfs of the whole
// file system. Per count of files (1 to 10,000) and file size (4 and 16
// KiB), with the file system otherwise quiet and with 64 MiB of another
// file waiting unflushed, which a syncfs writes as well. The timed span is
// the flush alone; the files are written before it and removed after it.
// The figures choose kFlushEachLimit. Wall-clock time, the median of three.
// The files lie in DORADER_BENCH_DIR (default the temporary folder).
#include "copyrun/CopyDurability.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

enum Way { SyncFileSystem, FlushFiles, FlushFilesAndFolders };
constexpr qint64 kOtherDirtyBytes = qint64(64) << 20;

QString benchFolder()
{
    const QByteArray dir = qgetenv("DORADER_BENCH_DIR");
    return (dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)) + QStringLiteral("/dorader-durability-XXXXXX");
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void BM_MakeDurable(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray content(qsizetype(state.range(1)), 'd');
    const Way way = Way(state.range(2));
    const bool otherDirty = state.range(3) != 0;
    const QByteArray otherBlock(1 << 20, 'o');
    QTemporaryDir dir(benchFolder());
    const QByteArray root = QFile::encodeName(dir.path());
    const int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!dir.isValid() || folder < 0) {
        state.SkipWithError("no folder for the files");
        return;
    }
    ::syncfs(folder);
    for (auto _ : state) {
        state.PauseTiming();
        if (otherDirty) {
            const int other = ::openat(folder, "other", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            for (qint64 n = 0; n < kOtherDirtyBytes && other >= 0; n += otherBlock.size())
                writeAll(other, otherBlock);
            ::close(other);
        }
        std::vector<FlushItem> items;
        for (int i = 0; i < count; ++i) {
            const QByteArray name = "f" + QByteArray::number(i);
            const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || !writeAll(fd, content)) {
                state.SkipWithError("cannot write the files");
                return;
            }
            items.push_back({fd, false, 0});
        }
        state.ResumeTiming();
        bool ok = true;
        if (way == SyncFileSystem) {
            ok = ::syncfs(folder) == 0;
        } else {
            std::vector<ino_t> seen;
            if (way == FlushFilesAndFolders)
                ok = AddFolderAndParents(folder, items, seen);
            ok = FlushEach(items) && ok;
        }
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("a flush failed");
        for (const FlushItem& item : items)
            ::close(item.Fd);
        for (int i = 0; i < count; ++i)
            ::unlinkat(folder, ("f" + QByteArray::number(i)).constData(), 0);
        ::unlinkat(folder, "other", 0);
        ::syncfs(folder); // the next round starts with nothing waiting
        state.ResumeTiming();
    }
    ::close(folder);
    state.counters["files"] = count;
}

void durabilityCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"files", "bytes", "way", "dirty"});
    for (const int dirty : {0, 1})
        for (const int bytes : {4096, 16384})
            for (const int files : {1, 10, 32, 64, 100, 128, 256, 1000, 10000})
                for (const int way : {SyncFileSystem, FlushFiles, FlushFilesAndFolders})
                    b->Args({files, bytes, way, dirty});
}

} // namespace

BENCHMARK(BM_MakeDurable)
    ->Apply(durabilityCases)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // 10,000 files stay open until their flush.
    rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
