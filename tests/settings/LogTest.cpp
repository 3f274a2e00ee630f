// The line format, the error and debug logs, the program log's routing by run
// mode with its live-log rows, the service and ZIP logs, event-log entries and
// opening a log, all on real files in the test data folder.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "platform/EventLog.h"
#include "profiles/CurrentProfile.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/DateTimeFormats.h"
#include "core/DateValue.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <fcntl.h>
#include <sys/file.h>
#include <syslog.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// Bytes are decoded with a fixed UTF-16LE encoding, because the logs carry no byte order mark that
// could tell a reader what they are.
QString logText(const QString& path) { return FromUtf16Le(ReadAll(path)); }

// An entry's closing line break leaves one empty element at the end of the split, and exactly one
// is dropped. "a\r\nb\r\n" gives {a, b}, while "Abc\r\n\r\n" keeps its blank line as {Abc, ""}. An
// empty log gives an empty list, on which last() must not be called; value(0) is fine there.
QStringList logLines(const QString& path)
{
    QStringList lines = logText(path).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text of a line behind its time stamp.
QString textOf(const QString& line) { return line.mid(line.indexOf(QLatin1String(" - ")) + 3); }

// Folders are cleared too, since a test may put a folder in a log's place. The table-driven tests
// also call this between cases, so that the existence of a log belongs to the case at hand.
void removeLogs()
{
    QDir dir(Paths().LogFolder);
    // NoDotAndDotDot is essential: with ".." in the list the recursive removal below would climb
    // out of the log folder.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
}

// Holds a log exclusively, as a process rewriting it would.
class ExclusiveLock {
public:
    // An flock belongs to the open file description, so it also conflicts with other opens in this
    // same process; that is how one test process can play both sides. LOCK_EX blocks until the
    // lock is granted, and O_CREAT makes the file exist even if nothing has been logged yet.
    explicit ExclusiveLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644))
    {
        ::flock(m_fd, LOCK_EX);
    }
    ~ExclusiveLock() { Release(); }
    // Closing the only descriptor gives the lock up. The -1 makes a second call do nothing, which
    // matters because a test may release early and the destructor then calls this again.
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    // Negative once the lock is released, or if the open failed.
    int m_fd;
};

// Starts each test with an empty log folder, main window mode, default options and no hooks. The
// window, the event log and the waits between write attempts are replaced by members that record
// what reaches them, so the tests can check both the files and the calls.
class LogTest : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp and destroyed after TearDown, so it encloses
    // every change the fixture and the test make.
    testing_support::CoreStateScope state_;

    void SetUp() override
    {
        removeLogs();
        Mode() = RunMode{};
        // Main window is the mode that writes the program log and a live row as well; the routing
        // test below varies it.
        Mode().Start = StartMode::MainWindow;
        CurrentLogOptions() = LogOptions{};
        // Hooks set by tests are lambdas holding references to that test's locals, so none may
        // survive into the next test.
        ProgramLogHooks() = LogHooks{};
        CurrentProfile() = ProfileRecord{};
        RunInProgress() = false;
        SetRunHostForm(&host);
        SetSystemEventLog(&events);
        // The waits between write attempts are recorded, not slept.
        SetLogRetrySleep([this](int ms) {
            // The wait is noted before the callback runs, so a callback that looks at the size
            // already counts the wait it is called from.
            retryWaits << ms;
            if (onRetryWait)
                onRetryWait();
        });
    }
    // The globals hold pointers to members of this fixture and a lambda that captures it. They are
    // taken back here, before the fixture is destroyed, or later logging would reach dead objects.
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        SetSystemEventLog(nullptr);
        SetLogRetrySleep({});
    }

    RecordingRunHost host;
    RecordingEventLog events;
    // Milliseconds of each wait in order. An empty list means the writer made a single attempt or
    // none.
    QList<int> retryWaits;
    // Runs inside each recorded wait, which lets a test change the situation between two write
    // attempts without threads or real time.
    std::function<void()> onRetryWait;
    // A reference, not a copy: it follows when a test changes or restores Paths().
    const ProgramPaths& p = Paths();
};

// Compares the whole file byte for byte. That covers the missing byte order mark, the umlauts, the
// emoji's surrogate pair and the CRLF at the end in one check.
TEST_F(LogTest, FirstLineCreatesTheLogAsUtf16WithoutByteOrderMark)
{
    const QString message = QStringLiteral("Grüße aus Köln 😀");
    // The clock may move on between this call and the log call, so the stamp in the file may equal
    // the reading taken before or the one taken after.
    const QString before = NowTimeStamp();
    LogProtokoll(message);
    const QString after = NowTimeStamp();

    const QByteArray bytes = ReadAll(p.ProgramLogFile);
    const QString stamp = logText(p.ProgramLogFile).section(QStringLiteral(" - "), 0, 0);
    EXPECT_TRUE(stamp == before || stamp == after) << stamp.toStdString();
    EXPECT_EQ(bytes, Utf16Le(stamp + QStringLiteral(" - ") + message + QStringLiteral("\r\n")));

    LogProtokoll(QStringLiteral("second"));
    const QByteArray grown = ReadAll(p.ProgramLogFile);
    // The first line's bytes must still open the file, which shows that the second line was
    // appended and nothing was rewritten.
    EXPECT_TRUE(grown.startsWith(bytes));
    EXPECT_EQ(textOf(logLines(p.ProgramLogFile).value(1)), QStringLiteral("second"));

    // The error log's writer appends the text exactly as given.
    QString error;
    ASSERT_TRUE(LogAppendToFile(p.ErrorLogFile, QStringLiteral("ab"), &error));
    // The length is given because the expected bytes contain zeros: two characters make four
    // bytes, with no stamp and no line break added.
    EXPECT_EQ(ReadAll(p.ErrorLogFile), QByteArray("a\0b\0", 4));
}

TEST_F(LogTest, FailedWritesNameTheirStepAndLandInTheErrorLog)
{
    QString error;
    // The parent folder does not exist, so creating the file fails at the first step and the error
    // text has to begin with that step's name.
    EXPECT_FALSE(LogText(p.LogFolder + QStringLiteral("/missing/x.txt"), QStringLiteral("x"), &error));
    EXPECT_THAT(error.toStdString(), ::testing::StartsWith("CreateFile: #"));

    // A folder in the program log's place is refused with that reason.
    ASSERT_TRUE(QDir().mkpath(p.ProgramLogFile));
    // The caller gets no result from this call; the failure shows up as an entry in the error log,
    // which names the log's path and the reason.
    LogProtokoll(QStringLiteral("lost line"));
    const QString errorLog = logText(p.ErrorLogFile);
    EXPECT_THAT(errorLog.toStdString(),
                HasSubstr(("Beim Schreibzugriff auf die Protokolldatei '" + p.ProgramLogFile
                           + "' trat ein Fehler auf: CreateFile: an ihrer Stelle steht keine gewöhnliche Datei")
                              .toStdString()));
}

// A separator is a message of exactly two characters whose first is a known sign. "%=" becomes 50
// equals signs, while "%%x" with three characters and a lone "%" are written as they are.
TEST_F(LogTest, SeparatorsAreTwoCharacterMessagesOnly)
{
    struct Case {
        QString message;
        QString program; // LogProtokoll knows "%" and "$"
        QString service; // LogService knows "%" only
    };
    const QString tempPath = QStringLiteral("%TEMP%\\x");
    const Case cases[] = {
        {QStringLiteral("%="), QString(50, u'='), QString(50, u'=')},
        {QStringLiteral("%-"), QString(50, u'-'), QString(50, u'-')},
        {QStringLiteral("$*"), QString(75, u'*'), QStringLiteral("$*")},
        {tempPath, tempPath, tempPath},
        {QStringLiteral("%%x"), QStringLiteral("%%x"), QStringLiteral("%%x")},
        {QStringLiteral("$ab"), QStringLiteral("$ab"), QStringLiteral("$ab")},
        {QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%")},
    };
    // The same message goes to all three logs. The table has no ZIP column because that log
    // expands nothing: there "%=" must come back as "%=".
    for (const Case& c : cases) {
        LogProtokoll(c.message);
        LogService(c.message);
        LogZipMessages(c.message);
        EXPECT_EQ(textOf(logLines(p.ProgramLogFile).last()), c.program) << c.message.toStdString();
        EXPECT_EQ(textOf(logLines(p.ServiceLogFile).last()), c.service) << c.message.toStdString();
        EXPECT_EQ(textOf(logLines(p.ZipLogFile).last()), c.message) << c.message.toStdString();
    }
    // An error line is never expanded.
    LogProtokoll(QStringLiteral("%="), true);
    EXPECT_EQ(textOf(logLines(p.ProgramLogFile).last()), QStringLiteral("FEHLER: %="));
}

// Colour and boldness go in and out through the pointers. The log may replace what the caller
// asked for, and the values it used must be the same in the caller's variables and in the row.
TEST_F(LogTest, LiveRowsCarryTheLineWithItsColourAndBoldness)
{
    struct Case {
        bool dark;
        bool isError;
        // Colours are Windows colour numbers with red in the lowest byte, so 255 is pure red and
        // 32768 a medium green.
        int color;
        bool bold;
        // What the caller's variables must hold after the call, and what the row must show.
        int usedColor;
        bool usedBold;
    };
    const Case cases[] = {
        {false, true, 32768, false, 255, true},       // light error: red and bold whatever was asked
        {false, false, 32768, true, 32768, true},     // light plain line: as asked
        {true, true, 0, true, 0x595AF1, false},       // dark error without colour: the dark error colour
        {true, true, 10823373, true, 10823373, false}, // dark error keeps the caller's colour, never bold
        {true, false, 255, true, 0xFFFFFF, true},     // dark plain line: the dark text colour
    };
    for (const Case& c : cases) {
        host.LiveLog.clear();
        CurrentLogOptions().ThemeDarkMode = c.dark;
        // Copies, since the call writes back through the pointers and the table is const.
        int color = c.color;
        bool bold = c.bold;
        LogProtokoll(QStringLiteral("boom"), c.isError, &color, &bold);
        EXPECT_EQ(color, c.usedColor);
        EXPECT_EQ(bold, c.usedBold);
        ASSERT_EQ(host.LiveLog.size(), 1);
        const LiveLogRow& row = host.LiveLog[0];
        EXPECT_EQ(row.Text, c.isError ? QStringLiteral("FEHLER: boom") : QStringLiteral("boom"));
        EXPECT_EQ(row.Color, RgbFromWin(c.usedColor));
        EXPECT_EQ(row.Bold, c.usedBold);
        // Outside a run a row has neither a duration nor a moment.
        EXPECT_TRUE(row.Duration.isEmpty());
        EXPECT_EQ(row.Moment, 0.0);
        // The row's time text must equal the stamp in the file, so both have to come from one
        // reading of the clock.
        EXPECT_EQ(row.TimeText + QStringLiteral(" - ") + row.Text, logLines(p.ProgramLogFile).last());
    }

    // During a run the row carries its moment.
    host.LiveLog.clear();
    RunInProgress() = true;
    const double before = NowDateValue();
    LogProtokoll(QStringLiteral("in a run"));
    // The flag is cleared before the first ASSERT, which would leave the test on failure. The row
    // was already made while it was set.
    RunInProgress() = false;
    ASSERT_EQ(host.LiveLog.size(), 1);
    EXPECT_GE(host.LiveLog[0].Moment, before);
    EXPECT_LE(host.LiveLog[0].Moment, NowDateValue());
}

// Sends one error line in each start mode and checks where it lands: program log, live row or
// scheduler hook. In every mode the caller must get back red and bold.
TEST_F(LogTest, ProgramLogRoutesByRunMode)
{
    struct Case {
        StartMode mode;
        bool programLog;
        bool liveRow;
        bool scheduler;
    };
    const Case cases[] = {
        {StartMode::None, true, false, false},
        {StartMode::MainWindow, true, true, false},
        {StartMode::CommandLineRun, true, false, false},
        {StartMode::ServiceTool, true, false, false},
        {StartMode::Scheduler, false, false, true},
    };
    QStringList schedulerLines;
    // Stands in for the scheduler window's log. It receives colour and boldness by reference and
    // sets them itself, because on this route the caller's values come from the hook.
    ProgramLogHooks().SchedulerLog = [&](const QString& message, int& color, bool& bold, bool isError) {
        schedulerLines << message;
        color = isError ? 255 : color;
        bold = isError;
    };
    for (const Case& c : cases) {
        removeLogs();
        host.LiveLog.clear();
        schedulerLines.clear();
        Mode().Start = c.mode;
        // Both start values differ from the expected 255 and true, so a route that forgets to
        // write them back fails.
        int color = 0;
        bool bold = false;
        LogProtokoll(QStringLiteral("%="), true, &color, &bold);
        const int mode = int(c.mode);
        EXPECT_EQ(QFile::exists(p.ProgramLogFile), c.programLog) << mode;
        EXPECT_EQ(host.LiveLog.size(), c.liveRow ? 1 : 0) << mode;
        // The hook gets the raw message, neither expanded to a separator nor prefixed as an error.
        EXPECT_EQ(schedulerLines, c.scheduler ? QStringList{QStringLiteral("%=")} : QStringList{}) << mode;
        EXPECT_EQ(color, 255) << mode;
        EXPECT_TRUE(bold) << mode;
    }

    // Without the scheduler window its lines still reach its log.
    ProgramLogHooks().SchedulerLog = nullptr;
    // The table's last row has left the start mode at Scheduler, and everything from here on
    // depends on that. A row added behind it would change what these lines test.
    LogProtokoll(QStringLiteral("%="));
    // This time the line is no error, so "%=" is expanded to 50 equals signs, as in the program
    // log.
    EXPECT_EQ(textOf(logLines(p.SchedulerLogFile).last()), QString(50, u'='));
    // With this flag set the same call goes to the service log instead of the scheduler log.
    Mode().IsSchedulerService = true;
    LogProtokoll(QStringLiteral("service line"));
    EXPECT_EQ(textOf(logLines(p.ServiceLogFile).last()), QStringLiteral("service line"));
    // The last pass of the loop removed all logs, so a program log found here would have been
    // written on the scheduler route.
    EXPECT_FALSE(QFile::exists(p.ProgramLogFile));
}

// Three lines are logged with the fifth argument true while a profile with its own temporary logs
// is loaded. The run's log gets all three, the program log the two written before NoInstanceCheck
// was set, and the run's error log just the error.
TEST_F(LogTest, ProfileLinesGoToTheRunsLogAndUnderNoinchOnlyThere)
{
    ProfileRecord& profile = CurrentProfile();
    profile.ProfileName = QStringLiteral("Work");
    // Both paths lie in the log folder, so removeLogs clears them before the next test.
    profile.TempLogs.TempLog = p.LogFolder + QStringLiteral("/run.tmp");
    profile.TempLogs.ErrorTempLog = p.LogFolder + QStringLiteral("/run.err.tmp");

    LogProtokoll(QStringLiteral("plain"), false, nullptr, nullptr, true, 4);
    LogProtokoll(QStringLiteral("bad"), true, nullptr, nullptr, true, 0);
    Mode().NoInstanceCheck = true;
    LogProtokoll(QStringLiteral("noinch"), false, nullptr, nullptr, true, 4);

    QStringList program, run;
    for (const QString& l : logLines(p.ProgramLogFile))
        program << textOf(l);
    for (const QString& l : logLines(profile.TempLogs.TempLog))
        run << textOf(l);
    EXPECT_EQ(program, (QStringList{QStringLiteral("plain"), QStringLiteral("FEHLER: bad")}));
    EXPECT_EQ(run, (QStringList{QStringLiteral("plain"), QStringLiteral("FEHLER: bad"), QStringLiteral("noinch")}));
    EXPECT_EQ(logLines(profile.TempLogs.ErrorTempLog).size(), 1);
}

// Covers the stamp in front and the additional line break behind an entry. A blank line is made by
// a second CRLF after the text, not by one before it.
TEST_F(LogTest, ErrorLogEntryForms)
{
    struct Case {
        bool blankLine;
        bool timeStamp;
        QString tail;
    };
    const Case cases[] = {
        {false, true, QStringLiteral(" - Abc\r\n")},
        {false, false, QStringLiteral("Abc\r\n")},
        {true, false, QStringLiteral("Abc\r\n\r\n")},
    };
    for (const Case& c : cases) {
        // Each case starts without a log, so the file's whole text is the one entry.
        QFile::remove(p.ErrorLogFile);
        LogFehler(QStringLiteral("Abc"), c.blankLine, c.timeStamp);
        const QString text = logText(p.ErrorLogFile);
        // The stamp is not known beforehand. It is cut from the text itself and put in front of
        // the expected tail, so everything behind the stamp is compared exactly.
        if (c.timeStamp)
            EXPECT_EQ(text, text.section(QStringLiteral(" - "), 0, 0) + c.tail);
        else
            EXPECT_EQ(text, c.tail);
    }
}

// Each value is added with a comma in front of it, the first one included, so 7 and "acht" give "x
// (, 7, acht)". Without values there are no brackets at all.
TEST_F(LogTest, DebugLineListsItsValuesAfterAComma)
{
    struct Case {
        QVariantList values;
        QString text;
    };
    const Case cases[] = {
        {{}, QStringLiteral("x")},
        {{0}, QStringLiteral("x (, 0)")},
        {{7, QStringLiteral("acht")}, QStringLiteral("x (, 7, acht)")},
    };
    for (const Case& c : cases) {
        // A fresh variable per case, because LogDebug writes the completed line back into the text
        // it is given.
        QString text = QStringLiteral("x");
        LogDebug(text, c.values);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(textOf(logLines(p.DebugLogFile).last()), c.text);
    }
}

TEST_F(LogTest, LockedErrorLogLosesTheEntryUnlessNoinchRetriesOutlastTheLock)
{
    {
        // The block has to end before the second ExclusiveLock below. That one blocks in flock and
        // would wait forever for this one, as both belong to the same thread.
        ExclusiveLock lock(p.ErrorLogFile);
        LogFehler(QStringLiteral("lost entry"));
    }
    EXPECT_FALSE(logText(p.ErrorLogFile).contains(QStringLiteral("lost entry")));
    // An error log that cannot be written reports to the debug log, with the path it could not
    // write.
    const QString debug = textOf(logLines(p.DebugLogFile).value(0));
    EXPECT_THAT(debug.toStdString(), ::testing::StartsWith(("Beim Schreibzugriff auf die Protokolldatei '"
                                                            + p.ErrorLogFile + "' trat ein Fehler auf: #33 - ")
                                                               .toStdString()));

    EXPECT_TRUE(retryWaits.isEmpty()); // one attempt only, without waiting

    // The other program lets the log go while the writer waits after its
    // second failed attempt: the third one writes the entry.
    Mode().NoInstanceCheck = true;
    ExclusiveLock lock(p.ErrorLogFile);
    // Trace: the first attempt fails and waits 300 ms, the second fails and waits again, the lock
    // is released in that wait, and the third attempt succeeds.
    onRetryWait = [&] {
        if (retryWaits.size() == 2)
            lock.Release();
    };
    LogFehler(QStringLiteral("kept entry"));
    EXPECT_EQ(retryWaits, (QList<int>{300, 300})); // 600 ms of retries
    // The entry is the first line of the log, so the one lost earlier was not kept back and
    // written later.
    EXPECT_EQ(textOf(logLines(p.ErrorLogFile).value(0)), QStringLiteral("kept entry"));
}

// A writer keeps its logs open between lines; a line still goes to the file
// the path names at its write: a log replaced (as a trim or an archive does)
// or removed meanwhile is opened anew, and between two lines nobody else is
// kept from holding the log exclusively.
TEST_F(LogTest, EachLineGoesToTheFileThePathNamesAtItsWrite)
{
    const QString& log = p.DebugLogFile;
    LogDebug(QStringLiteral("one"));
    // A separate descriptor stands for another program. Its exclusive lock is requested without
    // blocking, so the check fails at once if the writer still holds a lock after its line.
    const int other = ::open(QFile::encodeName(log).constData(), O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);

    const QString replacement = log + QStringLiteral(".new");
    WriteAll(replacement, Utf16Le(QStringLiteral("kept\r\n")));
    // The rename puts a different file under the same name. A writer that trusted its open handle
    // would append to the old file, which no path leads to any more, and "two" would be lost.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(log).constData()), 0);
    LogDebug(QStringLiteral("two"));
    QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("kept"));
    EXPECT_EQ(textOf(lines[1]), QStringLiteral("two"));

    // After the removal the next line must create the log again, so it holds that line alone and
    // nothing of the earlier content.
    ASSERT_TRUE(QFile::remove(log));
    LogDebug(QStringLiteral("three"));
    lines = logLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(textOf(lines[0]), QStringLiteral("three"));

    // More logs in turn than a writer keeps open: each gets its own lines.
    QStringList logs;
    for (int i = 0; i < 6; ++i)
        logs << p.LogFolder + QStringLiteral("/turn%1.txt").arg(i);
    // Every log gets its first line before any gets its second. By the second round the earliest
    // ones have been pushed out, and reopening them must append rather than truncate: each ends up
    // with "0" and "1".
    for (int round = 0; round < 2; ++round)
        for (const QString& path : std::as_const(logs))
            ASSERT_TRUE(LogAppendToFile(path, QStringLiteral("%1\r\n").arg(round), nullptr));
    for (const QString& path : std::as_const(logs))
        EXPECT_EQ(logLines(path), (QStringList{QStringLiteral("0"), QStringLiteral("1")})) << path.toStdString();
}

TEST_F(LogTest, NothingIsWrittenBeforeThePathsAreFixed)
{
    // A copy is needed, since the fields are cleared in the global object itself.
    const ProgramPaths saved = Paths();
    Paths().ErrorLogFile.clear();
    Paths().DebugLogFile.clear();
    Paths().ProgramLogFile.clear();
    // This setting is what makes the error log retry when it is locked, so the empty wait list
    // below shows that an empty path is given up without retrying.
    Mode().NoInstanceCheck = true;
    LogFehler(QStringLiteral("early"));
    LogDebug(QStringLiteral("early"));
    LogProtokoll(QStringLiteral("early"));
    // The paths must be back before the last check, because p refers to this same object and its
    // log folder is listed there.
    Paths() = saved;
    EXPECT_TRUE(retryWaits.isEmpty()); // no retries against an empty path
    EXPECT_TRUE(QDir(p.LogFolder).entryList(QDir::Files).isEmpty());
}

// Four threads append 500 lines each to one log. A lost line breaks the total of 2000, and a torn
// or mixed one breaks the length or the letter count.
TEST_F(LogTest, ConcurrentWritersNeverSplitALine)
{
    constexpr int kWriters = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([w] {
            // "writer 0 " has 9 characters, plus 200 repeats of the thread's own letter a to d.
            // None of these letters occurs in "writer"; a fifth thread would use e, which does,
            // and the count below would be 201.
            const QString text = QStringLiteral("writer %1 ").arg(w) + QString(200, QChar(u'a' + w));
            for (int i = 0; i < kLines; ++i)
                LogText(Paths().ServiceLogFile, text, nullptr);
        });
    for (auto& t : writers)
        t.join();
    const QStringList lines = logLines(p.ServiceLogFile);
    ASSERT_EQ(lines.size(), kWriters * kLines);
    for (const QString& line : lines) {
        // LogText adds a line break but no stamp, so the length is 9 + 200.
        ASSERT_EQ(line.size(), 209);
        // The last character is the thread's letter, and it must occur exactly 200 times.
        ASSERT_EQ(line.count(line.back()), 200);
    }
}

TEST_F(LogTest, ServiceLineGoesToTheServiceToolOnlyInServiceMode)
{
    // The wish to send is ignored outside service mode, yet the line is still logged, which is why
    // three lines are expected at the end.
    LogService(QStringLiteral("not sent"), true);
    Mode().IsSchedulerService = true;
    LogService(QStringLiteral("kept here"), false);
    LogService(QStringLiteral("sent"), true);
    ASSERT_EQ(host.Calls.size(), 1);
    // What is sent is the complete line as it stands in the log, with its stamp.
    EXPECT_EQ(host.Calls[0], QStringLiteral("Send_Service_State(") + logLines(p.ServiceLogFile).last() + u')');
    EXPECT_EQ(logLines(p.ServiceLogFile).size(), 3);
}

TEST_F(LogTest, ZipLinesNameTheLoadedProfile)
{
    // No profile name is set yet, so the line gets no prefix.
    LogZipMessages(QStringLiteral("skipped"));
    CurrentProfile().ProfileName = QStringLiteral("Daily");
    // The path is used untrimmed. Its leading blank follows the one in the prefix, which gives the
    // two blanks in the expected text.
    CurrentProfile().DisplayPath = QStringLiteral(" \\ Work \\ ");
    LogZipMessages(QStringLiteral("warning"));
    const QStringList lines = logLines(p.ZipLogFile);
    EXPECT_EQ(textOf(lines.value(0)), QStringLiteral("skipped"));
    EXPECT_EQ(textOf(lines.value(1)), QStringLiteral("[PROFIL:  \\ Work \\ Daily] - warning"));
}

TEST_F(LogTest, EventEntriesUseTheProgramTitle)
{
    LogWinEvent(101, QStringLiteral("Task failed"), 1);
    ASSERT_EQ(events.Entries.size(), 1);
    EXPECT_EQ(events.Entries[0].Source, QStringLiteral("Dorader"));
    EXPECT_EQ(events.Entries[0].EventId, 101);
    EXPECT_EQ(events.Entries[0].EventType, 1);
    EXPECT_EQ(events.Entries[0].Message, QStringLiteral("Task failed"));

    // When the source cannot be registered the entry is dropped, so the count stays at one.
    events.RefuseRegistration = true;
    LogWinEvent(100, QStringLiteral("Task done"), 4);
    EXPECT_EQ(events.Entries.size(), 1);

    // Event types 1, 2 and 4 map to the syslog priorities for errors, warnings and information.
    EXPECT_EQ(SyslogEventLog::Priority(1), LOG_ERR);
    EXPECT_EQ(SyslogEventLog::Priority(2), LOG_WARNING);
    EXPECT_EQ(SyslogEventLog::Priority(4), LOG_INFO);
}

TEST_F(LogTest, ShowLogFileChoosesViewerOrAssociatedProgram)
{
    // All three ways out write to one list with their own prefix (info, extern, viewer), so a
    // check sees which one was taken and in what order.
    QStringList opened;
    PresenterScope presenter;
    presenter.Answer = [&](const UserBox& box) {
        opened << QStringLiteral("info:") + box.Prompt;
        return MsgBoxResult::Ok;
    };
    // Captured by reference, so the last part can make the desktop refuse without setting a new
    // hook.
    bool desktopOpens = true;
    ProgramLogHooks().OpenWithAssociatedProgram = [&](const QString& path) {
        opened << QStringLiteral("extern:") + path;
        return desktopOpens;
    };
    ProgramLogHooks().LogViewer = [&](const QString& path, bool locked, const QString& search, QObject*) {
        opened << QStringLiteral("viewer:%1:%2:%3").arg(path).arg(locked).arg(search);
    };
    const QString log = p.LogFolder + QStringLiteral("/big.txt");

    // A missing log is reported in a box before a viewer or program is chosen.
    Show_LogFile(log, false, true, nullptr, QString());
    EXPECT_EQ(opened.value(0), QStringLiteral("info:Die Protokolldatei '") + log + QStringLiteral("' existiert nicht."));

    struct Case {
        qint64 size;
        bool internal;
        bool openInternal;
        bool viewer;
    };
    // The size decides first: 10490000 bytes may still open in the viewer, one byte more goes to
    // the associated program even if the viewer was asked for. Below the limit either the argument
    // or the option is enough for the viewer.
    const Case cases[] = {
        {10490000, false, true, true},
        {10490001, true, true, false},
        {100, false, false, false},
        {100, true, false, true},
    };
    for (const Case& c : cases) {
        opened.clear();
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Resizing the emptied file gives it the wanted length without writing ten million bytes.
        ASSERT_TRUE(f.resize(c.size));
        f.close();
        CurrentLogOptions().OpenLogInternal = c.openInternal;
        Show_LogFile(log, c.internal, true, nullptr, QStringLiteral("FEHLER"));
        EXPECT_EQ(opened.value(0), c.viewer ? QStringLiteral("viewer:") + log + QStringLiteral(":1:FEHLER")
                                            : QStringLiteral("extern:") + log)
            << c.size;
    }

    // Without an internal viewer every log opens in its associated program.
    opened.clear();
    ProgramLogHooks().LogViewer = nullptr;
    // The internal viewer is asked for here, but with no hook set the request falls through to the
    // associated program.
    Show_LogFile(log, true, true, nullptr, QString());
    EXPECT_EQ(opened.value(0), QStringLiteral("extern:") + log);

    // A desktop without a program for text files: a box names the file.
    opened.clear();
    desktopOpens = false;
    Show_LogFile(log, true, true, nullptr, QString());
    // The order matters: the program is tried first, and the box follows once the hook has
    // returned false.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.value(0), QStringLiteral("extern:") + log);
    EXPECT_TRUE(
        opened.value(1).startsWith(QStringLiteral("info:Die Protokolldatei '") + log + QStringLiteral("' ist zu groß")))
        << opened.value(1).toStdString();
}

} // namespace
