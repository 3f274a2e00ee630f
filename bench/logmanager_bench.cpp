// The log manager showing a large log: a 64 MB program log of 400,000 lines
// (UTF-16LE with its mark, CR LF, as the program writes it), shown in the
// pane as the user opens it, against reading and decoding the same file
// with the text layer in the same run. The show reports its time, the time
// of the read alone, their ratio, and what the pane holds once the text is
// in it: the growth of the process's resident memory against the file size.
#include "ResidentMemory.h"
#include "filesystem/TextFile.h"
#include "mainwindow/LogManagerPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLines = 400000;
constexpr qint64 kFileBytes = qint64(64) << 20;

std::unique_ptr<QTemporaryDir> g_dir;
QString g_path;
qint64 g_size = 0;

// Lines of the program log's form, padded so the file comes to 64 MB.
void writeLog()
{
    g_dir = std::make_unique<QTemporaryDir>();
    g_path = g_dir->filePath(QStringLiteral("dorader.txt"));
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const qint64 unitsPerLine = (kFileBytes - 2) / 2 / kLines; // with CR LF
    file.write("\xFF\xFE", 2);
    QString chunk;
    for (int i = 0; i < kLines; ++i) {
        QString line = QStringLiteral("27.12.2026 %1:%2:%3\tDatei kopiert: /home/anna/Dokumente/Projekt %4/Datei_%5.dat")
                           .arg(8 + i / 36000, 2, 10, QChar(u'0'))
                           .arg(i / 600 % 60, 2, 10, QChar(u'0'))
                           .arg(i / 10 % 60, 2, 10, QChar(u'0'))
                           .arg(i % 97)
                           .arg(i, 6, 10, QChar(u'0'));
        line = line.leftJustified(int(unitsPerLine) - 2, u' ', true);
        chunk += line;
        chunk += QStringLiteral("\r\n");
        if (chunk.size() > (1 << 20)) {
            file.write(reinterpret_cast<const char*>(chunk.utf16()), chunk.size() * 2);
            chunk.clear();
        }
    }
    file.write(reinterpret_cast<const char*>(chunk.utf16()), chunk.size() * 2);
    g_size = file.size();
}

double g_decodeSeconds = 0;

void BM_ReadAndDecode(benchmark::State& state)
{
    if (g_path.isEmpty())
        writeLog();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString text;
        XGetFileContentW(g_path, text);
        g_decodeSeconds = timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["file_MB"] = double(g_size) / 1e6;
    state.counters["decode_s"] = g_decodeSeconds;
}

void BM_ShowInThePane(benchmark::State& state)
{
    if (g_path.isEmpty())
        writeLog();
    double shown = 0;
    qint64 held = 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<LogManagerPane>();
        pane->Init_ToolbarLogs();
        pane->resize(1200, 800);
        pane->show();
        QApplication::processEvents();
        const qint64 before = residentBytes();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        pane->ShowLogFiles(0, g_path);
        // Until the first page is laid out and painted.
        pane->rtfLog()->viewport()->repaint();
        QApplication::processEvents();
        shown = timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        held = residentBytes() - before;
        lines = pane->rtfLog()->document()->blockCount();
        pane.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["shown_s"] = shown;
    state.counters["shown_per_decode"] = g_decodeSeconds > 0 ? shown / g_decodeSeconds : 0;
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["held_per_file"] = double(held) / double(g_size);
    state.counters["lines"] = lines;
}

BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowInThePane)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dir.reset();
    return 0;
}
