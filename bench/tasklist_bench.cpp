// The scheduler window's task list: 2,000 task files loaded and shown in the
// grid beside loading the same files through the settings store alone; a
// second load with no file changed; 100,000 rows put straight into the
// model, shown and scrolled from top to bottom; the run's peak memory. Every
// task has a section in the service status file, as after a day of runs.
#include "ResidentMemory.h"
#include "core/ProgramPaths.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskList.h"
#include "scheduler/TaskListCommands.h"
#include "scheduler/TaskTexts.h"
#include "scheduler/window/TaskListView.h"
#include "settings/DataFolders.h"
#include "settings/Ini.h"
#include "system/MainInit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTasks = 2000;
constexpr int kRows = 100000;

// Held by pointer so that main decides when the folder is made and when it is deleted.
std::unique_ptr<QTemporaryDir> g_dir;
// Seconds of the last iteration, kept as the base for later benchmarks' ratios. If a filter leaves
// the earlier benchmark out, they stay 0 and the ratio is reported as 0.
double g_storeSeconds = 0;
double g_firstSeconds = 0;

QString folder() { return g_dir->path() + QStringLiteral("/Task/"); }

void writeTasks()
{
    QDir().mkpath(folder());
    // every task has ended once: the status file holds a section for each
    SettingsDictionary status;
    for (int i = 1; i <= kTasks; ++i)
        ProfileSaveItemDIC(QStringLiteral("%1.v4t").arg(i), QStringLiteral("Status"), QStringLiteral("2"), status);
    QString statusError;
    if (!ProfileSaveDIC(status, Paths().ServiceTaskStatusFile, statusError))
        qFatal("cannot write %s", qPrintable(statusError));
    // The remainders spread the values: every third task is checked, start modes run from 0 to 8,
    // and the start time is a minute of the day as a fraction of a day. Task 720 gets 0.5, task
    // 1440 wraps to 0.
    for (int i = 1; i <= kTasks; ++i) {
        TaskRow r;
        r.taskname = QStringLiteral("Task %1").arg(i);
        r.Checked = i % 3 == 0;
        r.StartMode = i % 9;
        r.StartTime = (i % 1440) / 1440.0;
        r.Profiles = {{QStringLiteral("First"), true}, {QStringLiteral("Sub\\Second"), false}};
        QString error;
        if (!TaskFile::Save(r, TaskFile::PathOf(i, folder()), &error))
            qFatal("cannot write %s", qPrintable(error));
    }
}

// Members are built in the order they stand in: the engine takes the view and the grid takes the
// engine, so the order must stay.
struct Window {
    HeadlessSchedulerView view;
    SchedulerEngine engine{view};
    TaskListView grid{engine};
    Window()
    {
        engine.Tasks.TaskFolder = folder();
        grid.resize(1200, 800);
        grid.show();
        QApplication::processEvents();
    }
    // repaint() draws at once, where update() would only queue the drawing, so a timer around this
    // call includes it.
    void paint()
    {
        grid.viewport()->repaint();
        QApplication::processEvents();
    }
};

void BM_LoadThroughSettingsStore(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint64 keys = 0;
        for (int i = 1; i <= kTasks; ++i) {
            SettingsDictionary dic;
            ProfileLoadDIC(TaskFile::PathOf(i, folder()), dic);
            keys += dic.Count();
        }
        g_storeSeconds = timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(keys);
    }
    state.counters["store_s"] = g_storeSeconds;
}

// One window serves all iterations, so the second and third load into a grid already filled;
// g_firstSeconds keeps the last.
void BM_InitTaskListShown(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.grid.Init_Task_List(false, false);
        w.paint();
        g_firstSeconds = timer.nsecsElapsed() / 1e9;
    }
    if (w.engine.Tasks.Model.Count() != kTasks)
        state.SkipWithError("not every task loaded");
    // The share of the display cells and of the loader proper.
    QElapsedTimer part;
    // Both parts run after the loop, so they feed the counters but not the benchmark's own time.
    part.start();
    for (int i = 0; i < kTasks; ++i)
        FillTaskDisplayCells(w.engine.Tasks.Model.Row(i));
    state.counters["display_s"] = part.nsecsElapsed() / 1e9;
    part.restart();
    for (int i = 1; i <= kTasks; ++i) {
        TaskRow row;
        TaskFile::Load(TaskFile::PathOf(i, folder()), row, 46000.5);
    }
    state.counters["loader_s"] = part.nsecsElapsed() / 1e9;
    state.counters["first_s"] = g_firstSeconds;
    state.counters["first_per_store"] = g_storeSeconds > 0 ? g_firstSeconds / g_storeSeconds : 0;
}

void BM_InitTaskListUnchanged(benchmark::State& state)
{
    Window w;
    // This untimed load gives the new window its rows, so that the timed loads can find nothing
    // changed.
    w.grid.Init_Task_List(false, false);
    w.paint();
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        w.grid.Init_Task_List(true, false);
        w.paint();
        seconds = timer.nsecsElapsed() / 1e9;
    }
    state.counters["again_s"] = seconds;
    state.counters["again_per_first"] = g_firstSeconds > 0 ? seconds / g_firstSeconds : 0;
}

void BM_HundredThousandRowsShownAndScrolled(benchmark::State& state)
{
    Window w;
    double filled = 0, scrolled = 0;
    qint64 held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<TaskRow> rows;
        rows.reserve(kRows);
        // Read before the first row is made, so that the difference covers the rows' texts as well
        // as what the grid adds while shown and scrolled.
        const qint64 before = residentBytes();
        for (int i = 0; i < kRows; ++i) {
            TaskRow r;
            r.dateiname = QStringLiteral("%1.v4t").arg(i + 1);
            r.taskname = QStringLiteral("Row %1").arg(i);
            r.StartMode = i % 14;
            r.COL_StartMode = StartModeName(r.StartMode);
            r.COL_Status = QStringLiteral("-");
            r.COL_NextStart = QStringLiteral("-");
            r.COL_LastStart = QStringLiteral("-");
            rows.append(std::move(r));
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        w.engine.Tasks.Model.Assign(std::move(rows));
        w.paint();
        filled = timer.nsecsElapsed() / 1e9;
        timer.restart();
        QScrollBar* bar = w.grid.verticalScrollBar();
        for (int step = 0; step <= 50; ++step) {
            // Multiplying first makes the last of the 51 positions the exact end: with a maximum
            // of 99,970, dividing first would stop at 99,950.
            bar->setValue(bar->maximum() * step / 50);
            w.paint();
        }
        scrolled = timer.nsecsElapsed() / 1e9;
        held = residentBytes() - before;
    }
    state.counters["filled_s"] = filled;
    state.counters["scrolled_s"] = scrolled;
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["peak_MB"] = double(peakResidentBytes()) / 1e6;
}

// Benchmarks run in the order registered here: the store's time must exist before
// BM_InitTaskListShown divides by it, and that one's before BM_InitTaskListUnchanged does.
BENCHMARK(BM_LoadThroughSettingsStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InitTaskListShown)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InitTaskListUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HundredThousandRowsShownAndScrolled)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is built, so this has to come first. A value
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_dir = std::make_unique<QTemporaryDir>();
    qputenv("DORADER_DATA", g_dir->path().toUtf8());
    QApplication app(argc, argv);
    InitMain();
    InitMainAll();
    writeTasks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deletes the folder while the application object still exists; the global's own destructor
    // would run only after app is gone.
    g_dir.reset();
    return 0;
}
