/*
 * Runs a benchmark series: for each file size and method it writes a new test file per repetition,
 * copies it under the clock, deletes both files and then logs the results. RunSeries opens the log
 * and goes on to RunOpenedSeries, which runs Start_Copy_Test and WriteSummary and closes the log.
 * Info carries the plan, facts and counters between the steps; its file, error and note counters
 * are not reset here, so it has to arrive emptied. RunState 1 asks for a stop, and LogPhase helps
 * Log_Text decide which lines reach the message view.
 */
#include "tools/benchmark/BenchmarkSeries.h"

#include "core/DateValue.h"
#include "core/LongPath.h"
#include "settings/NumberFormat.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileOps.h"
#include "filesystem/LogTrim.h"
#include "filesystem/NativeFile.h"
#include "filesystem/PathParts.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/Log.h"
#include "settings/LogArchive.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/SystemInfo.h"
#include "tools/benchmark/BenchmarkCopy.h"
#include "tools/benchmark/BenchmarkResults.h"
#include "ui/ErrorTrap.h"

#include <QThread>
#include <chrono>
#include <cmath>

namespace {

const QString kModule = QStringLiteral("frmBechnmark");
const QString kHashLine = QString(50, u'#');
const QString kDashLine = QString(50, u'-');

// Gives the text's UTF-16 units in the machine's byte order, two bytes each, without a byte-order
// mark. QByteArray copies them, so the result outlives the text.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// 2.5 becomes 2 and 3.5 becomes 4. The limits are checked before the cast, because converting a
// double outside the range of qint32 is undefined.
qint32 wholeNumber(double v)
{
    const double r = std::nearbyint(v); // halves to even
    return r > 2147483647.0 ? 2147483647 : r < -2147483647.0 ? -2147483647 : qint32(r);
}

} // namespace

// Counts nanoseconds of a clock that does not jump when the system time is set. The frequency by
// which durations are divided therefore has to be 1,000,000,000.
qint64 BenchmarkClock::Counter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QDateTime BenchmarkClock::Now() { return QDateTime::currentDateTime(); }

qint64 BenchmarkClock::ProgressMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BenchmarkClock::Wait(int ms) { QThread::msleep(ulong(std::max(ms, 0))); }

bool BenchmarkLogFile::Open(const QString& path, QString& errorText)
{
    Close();
    m_file = std::make_unique<QFile>(path);
    // Without a buffer each line goes to the system at once, so a write error shows up in
    // WriteLogLine and not only at closing. Append keeps what the file already holds.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        errorText = m_file->errorString();
        m_file.reset();
        return false;
    }
    return true;
}

bool BenchmarkLogFile::WriteLogLine(const QString& text)
{
    if (!IsOpen())
        return false;
    const QByteArray bytes = utf16(text + QStringLiteral("\r\n"));
    return m_file->write(bytes) == bytes.size();
}

void BenchmarkLogFile::Close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

QString BenchmarkLogFile::ErrorText() const
{
    return m_file ? m_file->errorString() : QString();
}

BenchmarkRun::BenchmarkRun(BenchmarkClock& clock) : m_clock(clock) {}

// Writes to the log file first and then to the message view. A failed write is reported through
// LogFehler and the view, not through Log_Text itself, which would try the same file again; the
// line still goes on to the view check.
void BenchmarkRun::Log_Text(const QString& text, bool error)
{
    const QString time = FormatDate(m_clock.Now(), TimeFormats().DateTimeDisplayFormat);
    if (!Log.WriteLogLine(time + QStringLiteral(" - ") + text)) {
        const QString why = Log.IsOpen() ? Log.ErrorText() : GetWin32ErrorText(6);
        const QString message = TL(1937,
                                   QStringLiteral("Beim Schreibzugriff auf die Protokolldatei '%1' trat ein "
                                                  "Fehler auf: %2"),
                                   LogPath, why);
        LogFehler(message, false, true);
        if (Hooks.ShowMessage)
            Hooks.ShowMessage(time, message);
    }
    // During the copy tests LogOnlyResult keeps plain lines out of the view, though they have
    // already gone to the file. Errors, and the lines of phases 0 and 2, are shown regardless.
    if (LogPhase == 1 && !error && Inputs.LogOnlyResult)
        return;
    if (Hooks.ShowMessage)
        Hooks.ShowMessage(time, text);
}

// Limits the callers to about one update a second. The next one is set from the current time: with
// a mark at 5000, a call at 5000 is refused, one at 5001 passes and moves the mark to 6001.
bool BenchmarkRun::progressDue()
{
    const qint64 ms = m_clock.ProgressMs();
    if (ms <= m_nextProgressMs)
        return false;
    m_nextProgressMs = ms + 1000;
    return true;
}

void BenchmarkRun::setAllProgress()
{
    if (Hooks.AllProgress && Info.CopiesTotal > 0)
        Hooks.AllProgress(int(double(Info.CopiesDone) / double(Info.CopiesTotal) * 100.0));
}

// Redraws while the name equals the last one used, and gives up with an empty string after 50
// draws, which the callers take as failure.
QString BenchmarkRun::drawTestName()
{
    for (int draw = 0; draw < 50; ++draw) {
        const QString name = QStringLiteral("DORADER ") + xGetTempFileNameFromTickCount(QStringLiteral("TEST"));
        if (name != Info.LastTestFileName)
            return name;
    }
    return QString();
}

QString BenchmarkRun::CreateTestFile()
{
    const QString folder = xWithBackslash(Inputs.SourceFolder.trimmed());
    const QString name = drawTestName();
    if (name.isEmpty()) {
        Log_Text(QStringLiteral("Error: create test file name"), true);
        return QString();
    }
    Info.LastTestFileName = name;
    Log_Text(TL(3425, QStringLiteral("Testdatei '%1' mit %2 wird in der Quelle erstellt..."), name,
                QString::number(Info.FileSizeValue) + u' ' + Info.FileSizeUnitText));
    QString errorText, step;
    bool created = false;
    const bool ok = WriteBenchmarkTestFile(folder + name, Info.FileSizeBytes, errorText, step, created);
    if (created)
        ++Info.CreatedFiles;
    if (!ok) {
        Log_Text(TL(3426, QStringLiteral("Beim Erstellen der Testdatei '%1' ist ein Fehler aufgetreten: %2 (%3)"),
                    name, errorText, step),
                 true);
        ++Info.ErrorCount;
        // A partly written test file would only fill the source drive.
        if (created) {
            QString ignored;
            xDeleteFile_W(folder + name, true, ignored);
        }
        return QString();
    }
    return name;
}

// Touches the target with an empty file, deletes it and waits half a second before the first timed
// copy. It is a preparation only: failures are neither logged nor counted, and without a created
// file there is no wait.
void BenchmarkRun::CreateWakeUpFile()
{
    const QString folder = xWithBackslash(Inputs.DestFolder.trimmed());
    const QString name = drawTestName();
    if (name.isEmpty())
        return;
    Info.LastTestFileName = name;
    QString errorText, step;
    bool created = false;
    WriteBenchmarkTestFile(folder + name, 0, errorText, step, created);
    if (!created)
        return;
    QString ignored;
    xDeleteFile_W(folder + name, true, ignored);
    m_clock.Wait(500);
}

// Runs the repetitions of one method, or of one block size of method C, and fills the three lists
// of the result, index i holding repetition i + 1. A repetition without a test file or with a
// failed copy keeps time 0 and is marked in Failed; the loop goes on with the next.
void BenchmarkRun::Test_Copy_Method(int method, qint32 blockSize, CopyTestResult& result)
{
    const int reps = std::max(Info.RepeatCount, 0);
    result.Times = QVector<qint64>(reps, 0);
    result.Rates = QVector<double>(reps, 0.0);
    result.Failed = QVector<bool>(reps, false);
    Log_Text(TL(3411, QStringLiteral("Kopiermethode: %1"), QString(QChar(u'A' + method))));
    if (blockSize > 0) {
        QString notice;
        // A block larger than the file shrinks to its size, and a size reached this way is not
        // tested again. For a file of 10,240 bytes and blocks of 4, 16 and 32 KB, 4096 is tested,
        // 16384 becomes 10240 and is tested, and 32768 becomes 10240 as well, is found in
        // TestedBlockSizes and skipped.
        if (Info.FileSizeBytes < blockSize) {
            notice = TL(6601,
                        QStringLiteral("Der zu testende Datenblock ist größer als die Testdatei und wird daher auf "
                                       "die Dateigröße reduziert: %1 -> %2"),
                        FormatTwoDecimals(double(blockSize) / 1024.0, QLocale()),
                        FormatSizeByUnit(0, Info.FileSizeBytes, true, false, false));
            blockSize = qint32(std::max<qint64>(Info.FileSizeBytes, 0));
            result.BlockSize = blockSize;
            ++Info.NoteCount;
        }
        const QString blockKb = FormatSizeByUnit(1, blockSize, true, false, false);
        Log_Text(TL(3412, QStringLiteral("Datenblock: %1"), blockKb));
        // The commas on both sides keep 4096 from being found inside 14096.
        const QString mark = u',' + QString::number(blockSize) + u',';
        if (!notice.isEmpty()) {
            Log_Text(notice);
            if (Info.TestedBlockSizes.contains(mark)) {
                Log_Text(TL(6600,
                            QStringLiteral("Der Datenblock mit der Größe %1 wurde schon getestet. Der Kopiertest wird "
                                           "übersprungen."),
                            blockKb));
                ++Info.NoteCount;
                // With each repetition marked as failed, the test gets no time and so no table
                // line or CSV row. The plan has counted its repetitions, so they are added as
                // done, or the total would not reach 100 percent.
                result.Failed.fill(true);
                Info.CopiesDone += reps;
                setAllProgress();
                return;
            }
        }
        Info.TestedBlockSizes += mark;
    }
    Log_Text(TL(3646, QStringLiteral("Quelle: %1"), Info.SourceFolder));
    Log_Text(TL(3647, QStringLiteral("Ziel: %1"), Info.TargetFolder));
    QString errorText;
    // Called from within the timed copy, so it returns at once unless an update is due. True lets
    // the copy go on, false asks it to stop.
    const BenchCopyProgress progress = [this](qint64 total, qint64 done) {
        if (!progressDue())
            return true;
        if (Hooks.FileProgress && total > 0)
            Hooks.FileProgress(int(double(done) / double(total) * 100.0));
        const bool stop = RunState == 1;
        if (Hooks.ProcessEvents)
            Hooks.ProcessEvents();
        return !stop;
    };
    for (int i = 0; i < reps; ++i) {
        ++Info.CopiesDone;
        setAllProgress();
        if (Hooks.FileProgress)
            Hooks.FileProgress(0);
        const QString name = CreateTestFile();
        if (name.isEmpty()) {
            result.Failed[i] = true;
            continue;
        }
        Log_Text(TL(3417, QStringLiteral("Kopiervorgang %1 von %2 gestartet..."), i + 1, reps));
        const QString source = Info.SourceFolder + name;
        const QString target = Info.TargetFolder + name;
        // The file has just been written and may still be in the system's cache; reading it from
        // there would not measure the source drive.
        DropFileFromCache(source);
        const qint64 r1 = m_clock.Counter();
        const qint64 r2 = m_clock.Counter();
        const qint64 overhead = r2 - r1;
        // No update is due in the first second, so short copies are not slowed by the hooks.
        m_nextProgressMs = m_clock.ProgressMs() + 1000;
        QString copyError;
        long code = 0;
        qint64 t0 = 0, t1 = 0;
        // Each case reads the clock directly around its copy call, so nothing else falls into the
        // time. Method A gets no progress routine and therefore reports nothing while it copies.
        switch (method) {
        case MethodA:
            t0 = m_clock.Counter();
            code = BenchCopyWhole(source, target, copyError);
            t1 = m_clock.Counter();
            break;
        case MethodB:
            m_nextProgressMs = m_clock.ProgressMs() + 1000;
            t0 = m_clock.Counter();
            code = BenchCopyChunked(source, target, copyError, progress);
            t1 = m_clock.Counter();
            break;
        default:
            t0 = m_clock.Counter();
            code = CopyFileWriteST(source, target, copyError, blockSize, progress);
            t1 = m_clock.Counter();
            break;
        }
        if (code != 0) {
            errorText = copyError;
            Log_Text(TL(3418, QStringLiteral("Beim Kopieren der Testdatei ist ein Fehler aufgetreten: %1"), errorText),
                     true);
            // The repetition does not end here: the deletion below also has to remove what a
            // failed copy may have left in the target.
            result.Failed[i] = true;
            ++Info.ErrorCount;
        } else {
            ++Info.CopiedFiles;
        }
        Log_Text(TL(3421, QStringLiteral("Kopiervorgang %1 von %2 beendet."), i + 1, reps));
        if (!result.Failed[i]) {
            // The overhead is the cost of reading the clock, taken from two readings in a row.
            // With 40 counts of it, a span of 300,000,040 gives 300,000,000, or 0.3 s. For a file
            // of 104,857,600 bytes that makes 333.3333 MB/s; a time of 0 gets rate 0 instead of a
            // division by zero.
            result.Times[i] = (t1 - t0) - overhead;
            const double seconds = double(result.Times[i]) / double(Frequency());
            result.Rates[i] = result.Times[i] == 0
                                  ? 0.0
                                  : std::round(double(Info.FileSizeBytes) / seconds / 1048576.0 * 10000.0) / 10000.0;
            Log_Text(TL(3422, QStringLiteral("Kopierdauer: %1"), Format_Time(result.Times[i], Frequency(), true, false, Locale)));
            Log_Text(TL(3423, QStringLiteral("Datendurchsatz: %1 MB/s"), FormatTwoDecimals(result.Rates[i], Locale)));
        }
        if (errorText.isEmpty() && Hooks.FileProgress)
            Hooks.FileProgress(100);
        Log_Text(TL(3424, QStringLiteral("Testdatei wird in Quelle und Ziel gelöscht...")));
        QString ignored;
        xDeleteFile_W(source, true, ignored);
        xDeleteFile_W(target, true, ignored);
        Info.DeletedFiles += 2;
    }
}

void BenchmarkRun::GatherDriveFacts(const QString& folder, bool source)
{
    QString type, fileSystem, bus, storage, serial;
    const std::optional<MountEntry> mount = MountOfPath(folder);
    // For a network drive no bus, storage or serial number is asked for and these fields stay
    // empty; on other drives a missing type, bus or serial number becomes "-".
    if (mount && MountDriveType(*mount) == DriveType::Network) {
        type = TL(3508, QStringLiteral("Netzlaufwerk"));
        fileSystem = mount->FileSystem;
    } else {
        int code = 0;
        type = xGetDriveTypeString(folder, code);
        if (type.isEmpty())
            type = QStringLiteral("-");
        QString err;
        fileSystem = xGetDriveFileSystem_W(folder, err);
        QString kind;
        GetDriveInfoFromDeviceID(folder, kind, bus, serial);
        if (bus.isEmpty())
            bus = QStringLiteral("-");
        if (serial.isEmpty())
            serial = QStringLiteral("-");
        storage = kind == QLatin1String("HDD") ? TL(6541, QStringLiteral("Mechanisch"))
                                                : TL(6542, QStringLiteral("Elektronisch"));
    }
    if (source) {
        Info.SourceDriveType = type;
        Info.SourceFileSystem = fileSystem;
        Info.SourceBusType = bus;
        Info.SourceStorage = storage;
        Info.SourceSerial = serial;
    } else {
        Info.TargetDriveType = type;
        Info.TargetFileSystem = fileSystem;
        Info.TargetBusType = bus;
        Info.TargetStorage = storage;
        Info.TargetSerial = serial;
    }
}

// Gathers the facts, works out the plan, then tests one file size after another. The folders come
// first, because the drive and cluster queries use them, and they need their closing separator,
// because file names are appended directly.
void BenchmarkRun::Start_Copy_Test()
{
    Info.SourceFolder = xWithBackslash(Inputs.SourceFolder.trimmed());
    Info.TargetFolder = xWithBackslash(Inputs.DestFolder.trimmed());
    QString cpu;
    long cores = 0, threads = 0;
    quint64 memory = 0;
    GetHardwareSystemInfo(cpu, cores, threads, memory);
    Info.CpuText = cpu + QStringLiteral(" (") + TL(6619, QStringLiteral("%1 Kerne / %2 Threads"), cores, threads) +
                   u')';
    Info.RamBytes = qint64(memory);
    GatherDriveFacts(Info.SourceFolder, true);
    GatherDriveFacts(Info.TargetFolder, false);
    Info.RepeatCount = Inputs.TestRepeatCount;
    Info.TargetClusterSize = GetClusterSize(Info.TargetFolder);
    Info.SourceClusterSize = GetClusterSize(Info.SourceFolder);

    // The plan: methods (C once per block size) times file sizes.
    Info.CopiesTotal = 0;
    Info.CopiesDone = 0;
    if (Inputs.CopyMethod[0])
        Info.CopiesTotal += Info.RepeatCount;
    if (Inputs.CopyMethod[1])
        Info.CopiesTotal += Info.RepeatCount;
    const bool typedBlocks = Inputs.DatablockOption == 0;
    QStringList blocks;
    if (Inputs.CopyMethod[2]) {
        if (typedBlocks)
            blocks = Inputs.DatablockSizes.trimmed().split(u',');
        else
            for (long v : CountingLoop(Inputs.BlockStartSize, Inputs.BlockEndSize, Inputs.BlockStepSize))
                blocks << QString::number(v);
        Info.CopiesTotal += int(blocks.size()) * Info.RepeatCount;
    }
    QStringList sizes;
    if (Inputs.FileSizeOption == 0) {
        sizes = Inputs.FileSizes.trimmed().split(u',');
        Info.FileSizeUnit = Inputs.FileSizesFormat;
    } else {
        for (long v : CountingLoop(Inputs.FileStartSize, Inputs.FileEndSize, Inputs.FileStepSize))
            sizes << QString::number(v);
        Info.FileSizeUnit = Inputs.FileSizeFormatRange;
    }
    static const char* const unitWords[] = {"Bytes", "KB", "MB"};
    static const long unitIds[] = {3887, 3888, 3889};
    // Serves as index into the three tables of units, so it has to stay between 0 and 2.
    const int unit = std::clamp(Info.FileSizeUnit, 0, 2);
    Info.FileSizeUnitText = TL(unitIds[unit], QString::fromLatin1(unitWords[unit]));
    // Up to here the count covers one file size. With method A, two block sizes of C, 3
    // repetitions and 4 file sizes it becomes (3 + 2 * 3) * 4 = 36.
    Info.CopiesTotal *= int(sizes.size());
    CreateWakeUpFile();

    for (int s = 0; s < sizes.size(); ++s) {
        Log_Text(kHashLine);
        // WriteResults leaves the phase at 2, so it is set back for each file size; the line above
        // is still written under the earlier phase.
        LogPhase = 1;
        Info.TestedBlockSizes.clear();
        Info.FileSizeValue = wholeNumber(ParseListNumber(sizes[s]).value_or(0));
        bool separator = false;
        QVector<CopyTestResult> tests(1);
        int added = 0;
        // The list starts with one empty result, which the first test takes over; later tests
        // append. If no test is added, the empty one remains and produces no table line. The
        // returned reference is valid only until the next append, so each test is finished before
        // the next is added.
        const auto addTest = [&](quint8 method, qint32 block) -> CopyTestResult& {
            if (added > 0)
                tests.append(CopyTestResult{});
            ++added;
            CopyTestResult& t = tests.last();
            t.Method = method;
            t.BlockSize = block;
            return t;
        };
        static const qint64 unitFactor[] = {1, 1024, 1048576};
        // Multiplied in 64 bits: 4096 MB are 4,294,967,296 bytes, more than a qint32 holds.
        Info.FileSizeBytes = qint64(Info.FileSizeValue) * unitFactor[unit];
        if (sizes.size() > 1) {
            Log_Text(TL(6545, QStringLiteral("Starte Kopiertest %1 von %2 mit Dateigröße %3"), s + 1,
                        int(sizes.size()), QString::number(Info.FileSizeValue) + u' ' + Info.FileSizeUnitText));
            Log_Text(kHashLine);
        }
        if (Inputs.CopyMethod[0]) {
            separator = true;
            CopyTestResult& t = addTest(MethodA, 0);
            Test_Copy_Method(MethodA, 0, t);
            if (Hooks.ProcessEvents)
                Hooks.ProcessEvents();
        }
        if (Inputs.CopyMethod[1] && RunState == 0) {
            CopyTestResult& t = addTest(MethodB, 0);
            if (separator)
                Log_Text(kDashLine);
            Test_Copy_Method(MethodB, 0, t);
            if (Hooks.ProcessEvents)
                Hooks.ProcessEvents();
            separator = true;
        }
        if (Inputs.CopyMethod[2] && RunState == 0) {
            for (const QString& entry : blocks) {
                const qint32 kb = wholeNumber(ParseListNumber(entry).value_or(0));
                // A typed size above 4096 KB is left out without a result, but the plan has
                // counted it, so its repetitions are added to the done ones. It counts as a note,
                // yet is logged as an error so that LogOnlyResult does not hide it.
                if (typedBlocks && kb > 4096) {
                    Info.CopiesDone += Info.RepeatCount;
                    if (Hooks.ProgressLabel)
                        Hooks.ProgressLabel(QString::number(Info.CopiesDone) + QStringLiteral(" \\ ") +
                                            QString::number(Info.CopiesTotal));
                    Log_Text(TL(3536, QStringLiteral("Die Blockgröße %1 KB ist zu groß und kann nicht verwendet werden!"),
                                entry),
                             true);
                    ++Info.NoteCount;
                    continue;
                }
                CopyTestResult& t = addTest(MethodC, kb * 1024);
                if (separator)
                    Log_Text(kDashLine);
                Test_Copy_Method(MethodC, kb * 1024, t);
                if (Hooks.ProcessEvents)
                    Hooks.ProcessEvents();
                separator = true;
                if (RunState == 1)
                    break;
            }
        }
        Log_Text(kDashLine);
        // After a stop this file size gets no result block and no CSV rows; those of earlier sizes
        // have already been handled.
        if (RunState == 1)
            return;
        WriteResults(tests);
    }
}

void BenchmarkRun::WriteResults(QVector<CopyTestResult>& tests)
{
    QString id = TestIdOf(m_clock.Now());
    // The ID changes once a second, so two small file sizes can finish with the same one. Waiting
    // in steps of 20 ms until the second changes keeps the IDs of successive blocks apart.
    while (id == Info.TestID) {
        m_clock.Wait(20);
        id = TestIdOf(m_clock.Now());
    }
    Info.TestID = id;
    // Set before the first result line, or LogOnlyResult would keep the results out of the view.
    LogPhase = 2;
    // Has to come before ResultBlockLines and CsvRows, which read these values.
    for (CopyTestResult& t : tests)
        ComputeTestValues(t, Info.RepeatCount);
    for (const QString& line : ResultBlockLines(Info, tests, Frequency(), Locale))
        Log_Text(line);
    if (!Inputs.LogCSV)
        return;
    if (!xExistFile_W(CsvPath)) {
        QString ignored;
        LogText(CsvPath, CsvHeaderLine(), &ignored);
    }
    QFile csv(CsvPath);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Log_Text(TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), CsvPath,
                    csv.errorString()));
        ++Info.ErrorCount;
        return;
    }
    for (const QString& row : CsvRows(Info, tests, Frequency())) {
        const QByteArray bytes = utf16(row + QStringLiteral("\r\n"));
        // QFile buffers, so only the flush shows whether the row reached the system. The first
        // failure ends the writing and counts as one error.
        if (csv.write(bytes) != bytes.size() || !csv.flush()) {
            Log_Text(TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"),
                        CsvPath, csv.errorString()));
            ++Info.ErrorCount;
            break;
        }
    }
    csv.close();
}

void BenchmarkRun::WriteSummary()
{
    const auto count = [](qint32 n) { return FormatSizeByUnit(0, n, false, false, false); };
    Log_Text(kDashLine);
    if (RunState == 1)
        Log_Text(TL(3404, QStringLiteral("Der Test wurde vom Anwender gestoppt.")));
    Log_Text(TL(255, QStringLiteral("Dauer: %1"),
                GetDateFromDiff(ToDateValue(Info.StartTime), ToDateValue(m_clock.Now()))));
    Log_Text(TL(6631, QStringLiteral("Erstellte Testdateien: %1"), count(Info.CreatedFiles)));
    Log_Text(TL(6632, QStringLiteral("Kopierte Testdateien: %1"), count(Info.CopiedFiles)));
    Log_Text(TL(6633, QStringLiteral("Gelöschte Testdateien: %1"), count(Info.DeletedFiles)));
    Log_Text(TL(6634, QStringLiteral("Fehler: %1"), count(Info.ErrorCount)));
    Log_Text(TL(6635, QStringLiteral("Hinweise: %1"), count(Info.NoteCount)));
}

bool BenchmarkRun::OpenRunLog(QString& openError)
{
    QString why;
    if (!Log.Open(LogPath, why)) {
        openError = TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), LogPath, why);
        return false;
    }
    Info.LogFileOpen = true;
    return true;
}

// True means that the log could be opened and the series was run, not that its copies succeeded.
// openError is set only with false.
bool BenchmarkRun::RunSeries(QString& openError)
{
    if (!OpenRunLog(openError))
        return false;
    RunOpenedSeries();
    return true;
}

void BenchmarkRun::RunOpenedSeries()
{
    // A 1 left from a stopped run would cut the new one short.
    RunState = 0;
    Info.StartTime = m_clock.Now();
    TrapErrors(QStringLiteral("Start_Copy_Test"), kModule, [&] { Start_Copy_Test(); },
               {Inputs.DatablockSizes, Info.SourceFolder, Info.TargetFolder});
    // A stop leaves the phase at 1, where LogOnlyResult would hide the summary. The log is closed
    // only afterwards, because the summary goes into it.
    LogPhase = 0;
    TrapErrors(QStringLiteral("cmdTest_Click"), kModule, [&] { WriteSummary(); }, {RunState});
    Log.Close();
    Info.LogFileOpen = false;
}

// Archives if the option is set, then removes old entries at most once a day, the day of the last
// check being kept in the settings file.
void BenchmarkRun::Init_Protokolldatei(const QString& settingsFile)
{
    if (Options().ArchiveLogFiles)
        ArchivLogFile(LogPath, ArchiveBenchmarkLog);
    if (!Inputs.DelOldLogRows)
        return;
    const QString key = QStringLiteral("RemoveOldLogEntriesLastCheckDate");
    // An unreadable date gives 0, which does not equal the current day, so the check is made.
    const double stored =
        ProfileGetItemWide(QStringLiteral("SpeedTest"), key, QStringLiteral("0"), settingsFile).trimmed().toDouble();
    const QDateTime now = m_clock.Now();
    const qint64 today = qint64(std::floor(ToDateValue(now)));
    if (double(today) == stored)
        return;
    // Saved before the trimming, so a failed attempt is not repeated on the same day.
    ProfileLoadAndSaveItemDIC(QStringLiteral("SpeedTest"), key, QString::number(today), settingsFile);
    const int days = Inputs.DelOldLogRowsDays;
    LogProtokoll(TL(2699,
                    QStringLiteral("Entferne Protokolleinträge, die älter als %1 Tage sind, aus der Protokolldatei "
                                   "'%2' ..."),
                    days, LogPath));
    const QString error = Cut_Logfile(LogPath, days, now.date());
    if (!error.isEmpty()) {
        const QString message = TL(1509,
                                   QStringLiteral("Beim Löschen von alten Protokolleinträgen in der Protokolldatei "
                                                  "'%1' ist ein Fehler aufgetreten: %2"),
                                   LogPath, error);
        LogProtokoll(message);
        LogFehler(message, false, true);
    }
}
