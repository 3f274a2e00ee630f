// The live log pane taking 1,000,000 rows as a long run writes them: in
// batches of 1,000 rows with the window's pending events processed after each
// batch (the run's keep-alive), the pane shown on the offscreen platform so
// that the list lays out, scrolls and paints as it would on the screen. Beside
// it, in the same run, the same texts built into a QStringList with the same
// keep-alive. The counters give the rows, how often the list learned of new
// rows, the growth of the process's resident memory and its peak.
#include "ui/LiveLogPane.h"
#include "bench/ResidentMemory.h"
#include "ui/CommandBars.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 1000000;
constexpr int kBatch = 1000;

class BenchHost : public LiveLogHost {
public:
    bool LiveLogLocked() const override { return false; }
    int MainSplitterOrientation() const override { return 1; }
    void SetMainSplitterOrientation(int) override {}
    int MainSplitterPosition() const override { return 0; }
    void SetMainSplitterPosition(int) override {}
    int MainSplitterControl1MinSize() const override { return 0; }
    void ShowProgramOptions(int) override {}
    void ShowFileLock(const QString&, const QString&) override {}
    void ShowErrorLog() override {}
};

// The time text of row i: a run writes about a hundred lines a second.
QString timeText(int i)
{
    const int second = i / 100;
    return QStringLiteral("01/03/2026 %1:%2:%3")
        .arg(12 + second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

QString lineText(int i)
{
    return QStringLiteral("Kopiere Datei '/home/anna/Dokumente/Ordner_%1/Datei_%2.dat'").arg(i / 1000).arg(i % 1000);
}

// Builds each row's texts as the log writer does, and hands it on.
template <typename Take>
void writeRows(Take&& take)
{
    QString time;
    for (int i = 0; i < kRows; ++i) {
        if (i % 100 == 0)
            time = timeText(i);
        LiveLogRow row;
        row.TimeText = time;
        row.Moment = 46082.5 + i / 8640000.0;
        row.Text = lineText(i);
        take(std::move(row));
        if (i % kBatch == kBatch - 1)
            QCoreApplication::processEvents();
    }
}

void BM_LiveLogPaneAppend(benchmark::State& state)
{
    qint64 grown = 0;
    int flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchHost host;
        auto pane = std::make_unique<LiveLogPane>(host, LiveLogPane::Flavour::MainWindow);
        pane->resize(900, 300);
        pane->LogWindow_Init();
        pane->LogWindow_InitToolbar(32);
        pane->show();
        QCoreApplication::processEvents();
        flushes = 0;
        QObject::connect(pane.get(), &LiveLogPane::RowsShown, [&flushes] { ++flushes; });
        const qint64 before = residentBytes();
        state.ResumeTiming();

        writeRows([&pane](LiveLogRow&& row) { pane->AddRow(row); });
        pane->FlushRows();

        state.PauseTiming();
        if (pane->Rows().rowCount() != kRows)
            state.SkipWithError("the list does not show every row");
        grown = residentBytes() - before;
        pane.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["shown_times"] = flushes;
    state.counters["grown_MB"] = double(grown) / 1e6;
    state.counters["peak_MB"] = double(peakResidentBytes()) / 1e6;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LiveLogPaneAppend)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_QStringListOfTheSameTexts(benchmark::State& state)
{
    qint64 grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<QStringList>();
        const qint64 before = residentBytes();
        state.ResumeTiming();

        writeRows([&list](LiveLogRow&& row) { list->append(row.TimeText + QLatin1String(" - ") + row.Text); });

        state.PauseTiming();
        grown = residentBytes() - before;
        benchmark::DoNotOptimize(list->size());
        list.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["grown_MB"] = double(grown) / 1e6;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QStringListOfTheSameTexts)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
