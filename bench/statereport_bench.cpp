// Cost of the task state report over 500 tasks with 1 MB run logs (a year
// of runs, a few dozen in the last week): the first build of a window
// (every log walked) beside reading the last 32 KB of each log alone, in
// the same run. The report should stay within twice the plain read.
#include "core/DateValue.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/reports/TaskStateReport.h"
#include "settings/DateTimeFormats.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTasks = 500;
constexpr qint64 kLogBytes = 1 << 20;

struct Logs {
    QTemporaryDir dir;
    QString folder;
    QList<TaskRow> rows;
    double now = 0;
    Logs()
    {
        InitTimeFormat();
        now = ToDateValue(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        folder = dir.path() + QStringLiteral("/");
        // Runs every few hours back from now, oldest first, until the file
        // holds about 1 MB.
        const qint64 lineBytes = TaskRunRecord(now, now, 0, false, false).size() * 2;
        const qint64 lines = kLogBytes / lineBytes;
        QString text;
        for (qint64 i = lines - 1; i >= 0; --i) {
            const double start = now - 0.05 - i * 0.2;
            text += TaskRunRecord(start, start + 0.01, int(i % 3), false, false);
        }
        const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        for (int t = 1; t <= kTasks; ++t) {
            QFile f(folder + QString::number(t) + QStringLiteral(".v4ts"));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            TaskRow r;
            r.dateiname = QString::number(t) + QStringLiteral(".v4t");
            r.taskname = QStringLiteral("Task %1").arg(t);
            r.Checked = true;
            rows << r;
        }
    }
};

Logs& logs()
{
    static Logs l;
    return l;
}

void BM_StateReportFirstBuild(benchmark::State& state)
{
    Logs& l = logs();
    TaskStatePageInput in;
    in.Rows = &l.rows;
    in.Now = l.now;
    in.TaskFolder = l.folder;
    for (auto _ : state) {
        TaskStateCache cache; // a new window: every log is read
        const TaskStatePage page = TaskStatus_FillData_HTML(in, cache);
        benchmark::DoNotOptimize(page.Html.size());
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_StateReportFirstBuild)->Unit(benchmark::kMillisecond);

void BM_ReadLast32KOfEachLog(benchmark::State& state)
{
    Logs& l = logs();
    QByteArray buffer(kTaskStateBlockBytes, Qt::Uninitialized);
    for (auto _ : state) {
        qint64 total = 0;
        for (int t = 1; t <= kTasks; ++t) {
            const QByteArray path = (l.folder + QString::number(t) + QStringLiteral(".v4ts")).toLocal8Bit();
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            const off_t size = ::lseek(fd, 0, SEEK_END);
            total += ::pread(fd, buffer.data(), buffer.size(), size - buffer.size());
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_ReadLast32KOfEachLog)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
