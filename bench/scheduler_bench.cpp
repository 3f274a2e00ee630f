// Cost of the scheduler's per-tick work: the due test over 1,000 activated
// tasks, and the refresh of 1,000 task files that did not change beside a
// plain read of the same files.
#include "scheduler/DueRules.h"
#include "scheduler/SchedulerClock.h"
#include "settings/DateTimeFormats.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTasks = 1000;

// Time stands still unless the benchmark moves At. Pause returns false at once and never calls the
// function it is given.
struct FixedClock final : SchedulerClock {
    double At = 46100.4;
    double Now() const override { return At; }
    quint64 UpTimeMs() const override { return 1000; }
    bool Pause(qint64, const std::function<bool()>&) override { return false; }
};

void BM_DueTestPass(benchmark::State& state)
{
    InitTimeFormat();
    FixedClock clock;
    // SetClock gets a pointer to a local, so the clock must be taken back with SetClock(nullptr)
    // before this function returns.
    SetClock(&clock);
    TaskListModel list;
    for (int i = 0; i < kTasks; ++i) {
        TaskRow r;
        r.taskname = QStringLiteral("Task %1").arg(i);
        r.dateiname = QStringLiteral("%1.v4t").arg(i + 1);
        r.Checked = true;
        r.StartMode = i % 5; // once, daily, weekly, monthly, interval
        // The clock starts at 46100.4, so with i % 3 == 0 the start date is the clock's own day,
        // and the other tasks lie one or two days ahead.
        r.StartDate = 46100 + i % 3;
        // Times are fractions of a day in whole minutes: task 720 gets 720 / 1440 = 0.5, which is
        // noon.
        r.StartTime = (i % 1440) / 1440.0;
        r.Toleranz = 1.0 / 24;
        // Intervals run from 5 to 64 minutes.
        r.Intervall = (5 + i % 60) / 1440.0;
        r.wt = i % 2 ? QStringLiteral("1010100") : QStringLiteral("1111111");
        r.weeks = QString(53, u'1');
        r.monate = QStringLiteral("101010101010");
        r.MonthDays = QStringLiteral("1,0,15,0,6,6");
        r.MonthWeekdays = QStringLiteral("5,5");
        // Every fourth task has 0 here, the others a time 1.1 days before the clock's start.
        r.LastCheck = i % 4 ? 46099.3 : 0;
        list.Append(r);
    }
    DueTest due;
    due.SchedulingActive = true;
    for (auto _ : state) {
        // The step is one second. The clock runs on across iterations, so the day changes to 46101
        // after about 51,840 of them.
        clock.At += 1.0 / 86400; // one tick later
        due.Timer_GetNextStart(list, false);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
    SetClock(nullptr);
}
BENCHMARK(BM_DueTestPass)->Unit(benchmark::kMillisecond);

// Writes the task files numbered 1 to kTasks into a temporary folder that is deleted with this
// object. A failed write ends the process, so no benchmark runs on a partial set.
struct Files {
    QTemporaryDir dir;
    Files()
    {
        for (int i = 1; i <= kTasks; ++i) {
            TaskRow r;
            r.taskname = QStringLiteral("Task %1").arg(i);
            r.Checked = true;
            r.StartMode = i % 5;
            r.Profiles = {{QStringLiteral("First"), true}, {QStringLiteral("Second"), false}};
            QString error;
            if (!TaskFile::Save(r, TaskFile::PathOf(i, dir.path()), &error))
                qFatal("cannot write %s", qPrintable(error));
        }
    }
};

Files& files()
{
    // Built on the first call and kept until the program ends, so both file benchmarks read the
    // same files and neither times the writing.
    static Files f;
    return f;
}

void BM_RefreshUnchangedTaskFiles(benchmark::State& state)
{
    TaskList list;
    list.TaskFolder = files().dir.path();
    // The first load happens before the timed loop, so the loop meets only files that have not
    // changed since.
    list.Init_Task_List(false, false);
    // A short list would make the refresh look cheaper than it is; after the error the timed loop
    // does not run.
    if (list.Model.Count() != kTasks)
        state.SkipWithError("not every task loaded");
    for (auto _ : state)
        benchmark::DoNotOptimize(list.TaskList_Load());
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_RefreshUnchangedTaskFiles)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfTheTaskFiles(benchmark::State& state)
{
    const QString folder = files().dir.path();
    for (auto _ : state) {
        qint64 bytes = 0;
        // The same numbers and paths as in Files, so the result compares directly with the
        // refresh.
        for (int i = 1; i <= kTasks; ++i) {
            QFile f(TaskFile::PathOf(i, folder));
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_PlainReadOfTheTaskFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
