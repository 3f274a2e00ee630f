// Cost of the folder monitoring: one tick over 20 quiet watched folders, a
// burst of 10,000 changes read by one tick, and (with DORADER_WATCH_TREE set
// to a tree, see bench/watch-bench.sh) a subtree watch on that tree beside
// "inotifywait -r -m" on the same tree: the seconds until each watches every
// folder, and the size of the watch table.
#include "platform/ChangeNotification.h"
#include "scheduler/FolderMonitoring.h"
#include "scheduler/SchedulerClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Times are counted in days here, so 60 * kSecond is one minute.
constexpr double kSecond = 1.0 / 86400.0;

void makeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// An empty second folder leaves the row with one folder to watch, as the burst benchmark uses it.
MonitoringCells watchedRow(const QString& a, const QString& b)
{
    MonitoringCells row;
    row.LW1 = a;
    row.LW2 = b;
    row.UberwachungFlags = FileNotifyChange::FileName | FileNotifyChange::LastWrite;
    row.UberwachungCountMax = 1000000;
    return row;
}

void BM_TickTwentyQuietFolders(benchmark::State& state)
{
    QTemporaryDir dir;
    FolderMonitoring monitoring;
    monitoring.SchedulerActive = true;
    std::vector<MonitoringCells> rows;
    for (int t = 0; t < 10; ++t) {
        const QString a = dir.path() + QStringLiteral("/t%1a").arg(t), b = dir.path() + QStringLiteral("/t%1b").arg(t);
        QDir().mkpath(a);
        QDir().mkpath(b);
        rows.push_back(watchedRow(a, b));
    }
    const double now = Clock().Now();
    // The first tick of a row opens its watches. Done here, it stays out of the timed loop, where
    // one iteration is a tick over all ten rows.
    for (MonitoringCells& row : rows)
        monitoring.Timer_GetNextStart_Monitoring(row, now, 60 * kSecond);
    for (auto _ : state)
        for (MonitoringCells& row : rows)
            benchmark::DoNotOptimize(monitoring.Timer_GetNextStart_Monitoring(row, now, 60 * kSecond));
    state.counters["folders"] = double(ChangeNotificationWatchCount());
    // The watch count takes no handle and so covers all open watches; any left open here would be
    // added to the folders BM_RecursiveWatch reports.
    for (MonitoringCells& row : rows)
        monitoring.Stop_Monitoring(row);
}
BENCHMARK(BM_TickTwentyQuietFolders)->Unit(benchmark::kMillisecond);

// 10,000 files made before the tick (all queued), or by a writer that is
// still at work while the tick reads; either way one tick reads the queue
// empty and counts at most 5.
void BM_BurstOfTenThousand(benchmark::State& state)
{
    const bool concurrent = state.range(0) != 0;
    int maxCount = 0;
    int minCount = 1 << 30;
    bool drained = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        FolderMonitoring monitoring;
        monitoring.SchedulerActive = true;
        MonitoringCells row = watchedRow(dir->path(), QString());
        // Narrowed to names, so that only the creation of the files is asked for and not their
        // write times.
        row.UberwachungFlags = FileNotifyChange::FileName;
        const double now = Clock().Now();
        // Opens the watch before any file is made; without this tick the burst would go unseen.
        monitoring.Timer_GetNextStart_Monitoring(row, now, 60 * kSecond);
        const QByteArray base = QFile::encodeName(dir->path()) + "/f";
        std::atomic<int> made{0};
        auto burst = [&] {
            for (int i = 0; i < 10000; ++i) {
                makeFile(base + QByteArray::number(i));
                ++made;
            }
        };
        std::thread writer;
        if (concurrent) {
            writer = std::thread(burst);
            // Lets the timed tick start with changes already queued while the writer still has up
            // to 9,000 files to make.
            while (made < 1000)
                std::this_thread::yield();
        } else {
            burst();
        }
        state.ResumeTiming();
        monitoring.Timer_GetNextStart_Monitoring(row, now, 60 * kSecond);
        state.PauseTiming();
        // Joined after the clock has stopped, so the writer's remaining files are not timed, and
        // before made, base and the folder go away, which the thread still uses.
        if (concurrent)
            writer.join();
        maxCount = std::max(maxCount, row.UberwachungCount[0]);
        minCount = std::min(minCount, row.UberwachungCount[0]);
        if (!concurrent) {
            // With a timeout of 0, poll answers at once: 0 means nothing is left to read, 1 that
            // the tick left changes behind. With a concurrent writer this would prove nothing, as
            // files may arrive after the tick.
            pollfd p{ChangeNotificationDescriptor(row.UberwachungHandle[0]), POLLIN, 0};
            drained = drained && ::poll(&p, 1, 0) == 0;
        }
        // The watch is closed before the folder goes, so deleting 10,000 files raises no further
        // changes.
        monitoring.Stop_Monitoring(row);
        dir.reset();
        state.ResumeTiming();
    }
    state.counters["count_min"] = minCount;
    state.counters["count_max"] = maxCount;
    if (!concurrent)
        state.counters["drained"] = drained ? 1 : 0;
    if (maxCount > 5 || minCount < 1 || !drained)
        state.SkipWithError("the burst was not counted 1 to 5 times or not drained in one tick");
}
// The iterations are fixed because the costly setup is not timed; chosen by measured time, they
// could repeat it far more often.
BENCHMARK(BM_BurstOfTenThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The second field of statm is the resident size in pages: with pages of 4,096 bytes, 2,560 pages
// give 10,240 KiB. A file that can't be read gives 0.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void BM_RecursiveWatch(benchmark::State& state)
{
    const QString tree = qEnvironmentVariable("DORADER_WATCH_TREE");
    if (tree.isEmpty()) {
        state.SkipWithError("set DORADER_WATCH_TREE (bench/watch-bench.sh does)");
        return;
    }
    double ours = 0, theirs = 0, tableMiB = 0, residentMiB = 0;
    int folders = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        const ChangeNotificationHandle h =
            FindFirstChangeNotificationW(tree, true, FileNotifyChange::FileName | FileNotifyChange::DirName);
        ours = timer.nsecsElapsed() / 1e9;
        if (h == kInvalidChangeHandle) {
            state.SkipWithError(ChangeNotificationHitWatchLimit() ? "out of watches" : "cannot watch the tree");
            return;
        }
        // Count, table size and memory are read while the handle is open. It is closed before
        // inotifywait starts, so the two never hold watches on the tree together.
        folders = ChangeNotificationWatchCount();
        tableMiB = ChangeNotificationTableBytes(h) / 1048576.0;
        residentMiB = (residentKiB() - before) / 1024.0;
        FindCloseChangeNotification(h);

        // The same tree with inotifywait; it says "Watches established."
        // once every folder is watched.
        QProcess p;
        // inotifywait reports its progress on standard error, so waiting and reading must both use
        // that channel.
        p.setReadChannel(QProcess::StandardError);
        timer.restart();
        p.start(QStringLiteral("inotifywait"),
                {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("-e"), QStringLiteral("create"), tree});
        QByteArray err;
        // The text is collected because the message may arrive in pieces. The loop also ends when
        // the process stops or stays silent for ten minutes; the missing message then turns into
        // -1 below.
        while (!err.contains("Watches established.") && p.waitForReadyRead(600000))
            err += p.readAll();
        theirs = err.contains("Watches established.") ? timer.nsecsElapsed() / 1e9 : -1;
        // With -m it would run on until killed.
        p.kill();
        p.waitForFinished();
        if (theirs < 0) {
            state.SkipWithError(("inotifywait did not establish its watches: " + err.toStdString()).c_str());
            return;
        }
    }
    state.counters["folders"] = folders;
    state.counters["ours_s"] = ours;
    state.counters["inotifywait_s"] = theirs;
    // Below 1 the subtree watch was faster: 0.5 s against 2 s gives 0.25.
    state.counters["ratio"] = ours / theirs;
    state.counters["table_MiB"] = tableMiB;
    state.counters["rss_MiB"] = residentMiB;
}
BENCHMARK(BM_RecursiveWatch)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
