#pragma once
// One benchmark series, headless: the run record, the benchmark log file and
// its line writer, the test files, the timed copies of each method, the
// result output and the start command's run with its summary. The window
// hands in its inputs and shows what the hooks report; tests drive it with a
// clock of their own.
//
// Times: the counter of BenchmarkClock (std::chrono::steady_clock, 10^9
// counts per second). Before each timed copy the test file is flushed and
// dropped from the page cache; every copy ends with fdatasync of the target
// inside the timed span, so the figures are the device's. Progress displays
// and event processing happen at most once a second during a copy.
//
// The stop request is the run's own flag (0 runs, 1 stop), not the program's
// copy-run state, so a benchmark never resumes or stops a copy run.
#include "core/HookSlots.h"
#include "tools/benchmark/BenchmarkRecords.h"
#include "tools/benchmark/BenchmarkSettings.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class BenchmarkClock {
public:
    virtual ~BenchmarkClock() = default;
    // The high-resolution counter and its counts per second.
    virtual qint64 Counter();
    virtual qint64 Frequency() { return 1000000000; }
    // The local date and time: log stamps, test ids, the start time.
    virtual QDateTime Now();
    // Monotonic milliseconds that pace the progress displays.
    virtual qint64 ProgressMs();
    // A pause (the wake-up file's wait, the wait for a new test id).
    virtual void Wait(int ms);
};

// The benchmark log: UTF-16LE lines without byte-order mark, opened for one
// run, appended to with one write per line, readable by others meanwhile.
class BenchmarkLogFile {
public:
    bool Open(const QString& path, QString& errorText);
    bool IsOpen() const { return m_file && m_file->isOpen(); }
    bool WriteLogLine(const QString& text);
    void Close();
    QString ErrorText() const;

private:
    std::unique_ptr<QFile> m_file;
};

struct BenchmarkHooks {
    // One line for the log view (time stamp and text).
    std::function<void(const QString& time, const QString& text)> ShowMessage;
    std::function<void(int percent)> FileProgress; // pbrFile
    std::function<void(int percent)> AllProgress;  // pbrAll
    std::function<void(const QString& text)> ProgressLabel;
    std::function<void()> ProcessEvents;
};
// Every slot by name (core/HookSlots.h).
inline constexpr auto kBenchmarkHookSlots = ListHookSlots(
    HookSlotOf("ShowMessage", &BenchmarkHooks::ShowMessage),
    HookSlotOf("FileProgress", &BenchmarkHooks::FileProgress),
    HookSlotOf("AllProgress", &BenchmarkHooks::AllProgress),
    HookSlotOf("ProgressLabel", &BenchmarkHooks::ProgressLabel),
    HookSlotOf("ProcessEvents", &BenchmarkHooks::ProcessEvents));
static_assert(ListsEveryMember<BenchmarkHooks>(kBenchmarkHookSlots));

class BenchmarkRun {
public:
    explicit BenchmarkRun(BenchmarkClock& clock);

    TestRunInfo Info;
    BenchmarkInputs Inputs;
    BenchmarkHooks Hooks;
    int RunState = 0; // 0 runs, 1 a stop was asked for
    quint8 LogPhase = 0;
    QString LogPath;  // the benchmark log
    QString CsvPath;  // "benchmark.csv" in the log folder
    QLocale Locale;   // decimal sign of the times in the log
    BenchmarkLogFile Log;

    qint64 Frequency() const { return m_clock.Frequency(); }

    // Writes one entry: file first, then the view unless only results are
    // shown and this is an ordinary line of the tests.
    void Log_Text(const QString& text, bool error = false);

    // The series (after the start checks and with the log open).
    void Start_Copy_Test();
    // The start command's part after the checks: opens the log (false with
    // the message text when it cannot), then runs the series, writes the
    // summary and closes the log, also after an unexpected error.
    bool OpenRunLog(QString& openError);
    void RunOpenedSeries();
    bool RunSeries(QString& openError);

    void Test_Copy_Method(int method, qint32 blockSize, CopyTestResult& result);
    QString CreateTestFile();
    void CreateWakeUpFile();
    // The result block and CSV rows of one file size.
    void WriteResults(QVector<CopyTestResult>& tests);
    void WriteSummary();
    // The drive facts of the source or target folder.
    void GatherDriveFacts(const QString& folder, bool source);

    // Archiving and daily removal of old entries when the window opens.
    void Init_Protokolldatei(const QString& settingsFile);

private:
    QString drawTestName();
    bool progressDue();
    void setAllProgress();

    BenchmarkClock& m_clock;
    qint64 m_nextProgressMs = 0;
};
