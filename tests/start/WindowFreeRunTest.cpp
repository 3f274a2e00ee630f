// "dorader" without a display (neither DISPLAY, WAYLAND_DISPLAY nor
// QT_QPA_PLATFORM set, as from cron or on a server) runs "-h" itself, with
// no window and no window library loaded, and decides as the run window
// does where nobody can answer it. With a platform set, or for a mode it
// does not run, it becomes the window program beside it.
#include "EngineRunSupport.h"
#include "SyscallGate.h"

#include "core/ExitCodes.h"
#include "start/CommandLineRunRules.h"
#include "start/StartSequence.h"
#include "start/WindowFreeRun.h"
#include "start/WindowProgram.h"
#include "settings/Ini.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/syscall.h>

namespace {

using namespace engine_run;

// The libraries ld.so loaded into the process (and into the program it
// became), by file name.
QStringList loadedLibraries(const QString& err)
{
    QStringList names;
    static const QRegularExpression file(QStringLiteral("\\bfile=(\\S+)"));
    for (auto it = file.globalMatch(err); it.hasNext();)
        names << QFileInfo(it.next().captured(1)).fileName();
    names.removeDuplicates();
    return names;
}

bool loads(const QStringList& libraries, const QString& library)
{
    return std::any_of(libraries.begin(), libraries.end(), [&](const QString& l) { return l.startsWith(library); });
}

class WindowFreeRun : public EngineRun {
protected:
    void SetUp() override
    {
        EngineRun::SetUp();
        withoutDisplay = true;
    }
    child_process::Result runWith(const QStringList& args, QProcessEnvironment env = {})
    {
        return child_process::Run(kProgram, args, env.isEmpty() ? environment() : env, 120000);
    }
    // Runs "One -h" held at each folder it makes: `atFolder` is called with
    // the folder's path while the making waits. False (with `skip`) where
    // the kernel holds no calls for a test; else whether it ended.
    bool runHeldAtEachFolder(const std::function<void(const QString&)>& atFolder, QProcess& program, QString& skip)
    {
        program.setProcessEnvironment(environment());
        syscall_gate::Gate gate({SYS_mkdir, SYS_mkdirat});
        gate.Prepare(program);
        program.start(kProgram, {"One", "-h"});
        if (!program.waitForStarted(30000) || !gate.Attach()) {
            skip = "the kernel holds no system calls for a test: " + gate.Error();
            return false;
        }
        syscall_gate::Call call;
        while (gate.Next(call)) {
            const quint64 name = call.Args[call.Number == SYS_mkdirat ? 1 : 0];
            atFolder(QDir::cleanPath(QFile::decodeName(syscall_gate::TextIn(call.Thread, name))));
            gate.Continue(call);
        }
        return program.waitForFinished(60000);
    }
};

TEST_F(WindowFreeRun, RunsTheProfilesAndEndsWithTheRunWindowsExitCodes)
{
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    profile("Broken", 0, {{path("missing"), path("dst2")}});
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        QString said; // on standard error
    };
    const Case cases[] = {
        {"a run", {"One", "-h"}, ExitCode::Ok, {}},
        {"a run with errors", {"Broken", "-h"}, ExitCode::RunReportedErrors, {}},
        {"no profile found", {"Nowhere", "-h"}, ExitCode::NoProfileFound, NoProfileFoundText()},
        {"a syntax error", {"-h"}, ExitCode::StartupFailed, {}},
        {"nobody to confirm -s", {"One", "-h", "-s"}, ExitCode::RunReportedErrors, StartFrameUnanswerableText()},
        {"a window mode", {"One", "-k"}, ExitCode::NoDisplay, NoDisplayText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("dst")).removeRecursively();
        const auto r = runWith(c.args);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.Err.toStdString() << show(programLogLines());
        EXPECT_TRUE(r.Err.contains(c.said)) << r.Err.toStdString();
        // Only the run copies; "-s" without anybody to confirm it runs nothing.
        EXPECT_EQ(ReadAll(path("dst/a.txt")), c.exitCode == ExitCode::Ok ? "one" : "") << c.name;
    }
    EXPECT_TRUE(programLog().contains(StartFrameUnanswerableText())) << show(programLogLines());

    // "-e": nobody could close the end frame; the run goes on as its OK
    // button would, with the line in the log.
    const auto ended = runWith({"One", "-h", "-e"});
    EXPECT_EQ(ended.ExitCode, ExitCode::Ok) << ended.Err.toStdString();
    EXPECT_TRUE(programLog().contains(EndFrameSkippedText())) << show(programLogLines());
}

// A profile of the command line that is not there, a profile folder that
// is not there and a chained successor that is missing are named with the
// reason on standard error, and the run ends with exit code 1, while the
// profiles that are there still run: in the run without a window and in
// the run window alike.
TEST_F(WindowFreeRun, WhatTheCommandLineNamesAndIsNotThereIsSaidAndFailsTheRun)
{
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    profile("Chained", 0, {{path("src"), path("dst")}}, "[ProfileChain]\nProfil=Gone\nActive=1\nCL=1\n");
    struct Case {
        const char* name;
        QStringList args;
        QString said; // on standard error
    };
    const Case cases[] = {
        {"a profile not there", {"One", "Nope", "-h"},
         "Das Profil '" + data + "/profile/Nope.v4p' konnte nicht gefunden werden."},
        {"a profile folder not there", {"One", "Sub/", "-h"},
         "Der Profil-Ordner '" + data + "/profile/Sub/' konnte nicht gefunden werden."},
        {"a chained successor not there", {"Chained", "-h"},
         "Das Profil '" + data + "/profile/Gone.v4p' konnte nicht gefunden werden."},
    };
    for (const bool windowFree : {true, false}) {
        withoutDisplay = windowFree;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (windowFree ? ", without a window" : ", in the run window"));
            QDir(path("dst")).removeRecursively();
            const auto r = runWith(c.args);
            ASSERT_TRUE(r.Finished);
            EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors) << r.Err.toStdString() << show(programLogLines());
            EXPECT_TRUE(r.Err.contains(c.said)) << r.Err.toStdString();
            EXPECT_EQ(ReadAll(path("dst/a.txt")), "one");
        }
    }
}

// The run copies at the low priority the options ask for; Ctrl+C in the
// middle of a copy cancels it as the cancel button does: the old target
// stays, no temporary file is left, the logs are finished, and the copy cut
// off is counted in the stop's line, not as an error.
TEST_F(WindowFreeRun, TheRunKeepsItsLowPriorityAndCtrlCCancelsIt)
{
    WriteAll(data + "/Dorader.data", Utf16Le(QStringLiteral("[Options]\r\nPrio=1\r\n")));
    putFile(path("src/big.bin"), "old");
    profile("Big", 0, {{path("src"), path("dst")}});
    ASSERT_EQ(run({"Big"}).ExitCode, 0) << show(programLogLines());
    putLargeFile(path("src/big.bin"), 64 << 20, 100);

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    QString skip;
    const QString partial =
        startHeldAtTemporaryWrite(program, "Big", gate, path("dst"), path("src/big.bin"), 1 << 20, skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_FALSE(partial.isEmpty()) << "the run wrote no temporary file of big.bin";
    EXPECT_EQ(::sched_getscheduler(pid_t(program.processId())), SCHED_IDLE);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGINT), 0);
    syscall_gate::Call call;
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(60000));

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), ExitCode::RunReportedErrors) << show(lines);
    EXPECT_EQ(ReadAll(path("dst/big.bin")), "old");
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
    EXPECT_TRUE(fileText(data + "/profile/Big.txt")
                    .contains("Das Profil 'Big' wurde gestoppt! 1 Datei(en) wurden nicht mehr kopiert, ihre Ziele "
                              "blieben unverändert."));
    EXPECT_TRUE(lines.filter("FEHLER").isEmpty()) << show(lines);
    EXPECT_TRUE(lines.filter("HINWEIS: Es sind").isEmpty()) << show(lines);
    ASSERT_EQ(history("Big").size(), 2);
    for (const RunHistoryRecord& record : history("Big"))
        EXPECT_EQ(record.ProfileErrorCount, 0);
}

// A run without a window has nobody to read the log: each error line of the
// program log is said on standard error too, as it stands in the log. The
// run window keeps its lines in the window and the logs.
TEST_F(WindowFreeRun, EachErrorLineGoesToStandardErrorWithoutAWindowOnly)
{
    putFile(path("src/a.txt"), "one");
    putFile(path("afile"), "in the way");
    profile("Broken", 0, {{path("missing"), path("dst")}, {path("src"), path("afile/dst")}});
    for (const bool windowFree : {true, false}) {
        SCOPED_TRACE(windowFree ? "without a window" : "in the run window");
        withoutDisplay = windowFree;
        QFile::remove(data + "/Log/dorader.txt");
        const auto r = runWith({"Broken", "-h"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors) << r.Err.toStdString();
        const QStringList errors = programLogLines().filter(QRegularExpression("^FEHLER: "));
        ASSERT_GE(errors.size(), 2) << show(programLogLines());
        EXPECT_TRUE(errors.filter(path("missing")).size() == 1) << show(errors);
        EXPECT_TRUE(errors.filter(path("afile")).size() >= 1) << show(errors);
        for (const QString& line : errors) {
            const QString said = line.mid(QStringLiteral("FEHLER: ").size());
            EXPECT_EQ(r.Err.count(said), windowFree ? 1 : 0) << said.toStdString() << "\n" << r.Err.toStdString();
        }
    }
}

// A source or target folder that is a file is said to be a file, and a
// value of the settings that the loader cannot read is named in the
// program's language (here German, as no language is chosen).
TEST_F(WindowFreeRun, ARootThatIsAFileAndABadSettingAreNamedForWhatTheyAre)
{
    putFile(path("afile"), "in the way");
    putFile(path("src/a.txt"), "one");
    WriteAll(data + "/Dorader.data", Utf16Le(QStringLiteral("[Log]\r\nArchiveMB=abc\r\n")));
    profile("Files", 0, {{path("afile"), path("dst")}, {path("src"), path("afile")}});
    const auto r = runWith({"Files", "-h"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors) << r.Err.toStdString();
    const QStringList lines = programLogLines();
    EXPECT_TRUE(lines.contains("FEHLER: Der Quellordner '" + path("afile") + "' ist eine Datei, kein Ordner!"))
        << show(lines);
    EXPECT_TRUE(lines
                    .filter(QRegularExpression("^FEHLER: Der Zielordner '" + QRegularExpression::escape(path("afile"))
                                               + "/?' ist eine Datei, kein Ordner!$"))
                    .size()
                == 1)
        << show(lines);
    EXPECT_TRUE(lines.filter("konnte nicht gefunden werden").isEmpty()) << show(lines);
    EXPECT_TRUE(fileText(data + "/Log/error.txt")
                    .contains("OptionenLaden: [Log] \"ArchiveMB\" = \"abc\" in " + data
                              + "/Dorader.data ist kein gültiger int32-Wert; es gilt der Standardwert \"50\"."))
        << fileText(data + "/Log/error.txt").toStdString();
}

// A folder of the data folder that another process made between the look
// and the make (runs started together on a new data folder) is the folder
// the run wanted: it runs.
TEST_F(WindowFreeRun, AFolderAnotherProcessMadeMeanwhileIsTheFolderTheRunWanted)
{
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    const QString log = data + "/Log";
    bool made = false;
    QProcess program;
    QString skip;
    const bool ended = runHeldAtEachFolder(
        [&](const QString& folder) {
            if (!made && folder == log)
                made = QDir().mkdir(log);
        },
        program, skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(made) << "the program made no log folder";
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), ExitCode::Ok) << err.toStdString();
    EXPECT_FALSE(err.contains("Can't create folder")) << err.toStdString();
    EXPECT_EQ(ReadAll(path("dst/a.txt")), "one");
}

// A run that could write none of its logs and records (a data folder that
// takes no writes) still copies, but ends with exit code 1 and one line on
// standard error that names the first file it could not write.
TEST_F(WindowFreeRun, ARunThatCouldWriteNoneOfItsLogsFailsWithOneLine)
{
    // As root only a read-only mount refuses a write.
    const bool root = ::geteuid() == 0;
    if (root && !mountSmallTmpfs(data, "16m"))
        GTEST_SKIP() << "no tmpfs could be mounted on the data folder";
    QDir().mkpath(data + "/profile");
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    for (const bool windowFree : {true, false}) {
        SCOPED_TRACE(windowFree ? "without a window" : "in the run window");
        withoutDisplay = windowFree;
        if (root)
            ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,rw", data}), 0);
        QDir(path("dst")).removeRecursively();
        ASSERT_EQ(runWith({"One", "-h"}).ExitCode, ExitCode::Ok) << show(programLogLines());
        QDir(path("dst")).removeRecursively();
        if (root)
            ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,ro", data}), 0);
        else
            ASSERT_EQ(QProcess::execute("chmod", {"-R", "a-w", data}), 0);
        const QString logBefore = programLog();
        const auto r = runWith({"One", "-h"});
        if (!root)
            QProcess::execute("chmod", {"-R", "u+w", data});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::RunReportedErrors) << r.Err.toStdString();
        EXPECT_EQ(ReadAll(path("dst/a.txt")), "one");
        EXPECT_EQ(programLog(), logBefore);
        const QStringList said = r.Err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(said.size(), 1) << r.Err.toStdString();
        EXPECT_TRUE(
            said[0].startsWith("Die Protokolle oder die Aufzeichnungen des Laufs konnten nicht geschrieben "
                               "werden ('"
                               + data + "/"))
            << r.Err.toStdString();
    }
}

// A signal to end that comes as the run is set up (held at the making of the
// log folder, or of the temporary folder) stops it as a stopped run:
// exit code 1, nothing copied, and the line in the log; in the run window
// as well.
TEST_F(WindowFreeRun, ASignalAsTheRunIsSetUpStopsItWithALine)
{
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    for (const auto& [windowFree, at] : {std::pair{true, "/Log"}, {true, "/temp"}, {false, "/Log"}}) {
        SCOPED_TRACE(std::string(at) + (windowFree ? ", without a window" : ", in the run window"));
        withoutDisplay = windowFree;
        for (const char* folder : {"/Log", "/temp", "/Task", "/Screenshot", "/Archive", "/lang"})
            QDir(data + folder).removeRecursively();
        QDir(path("dst")).removeRecursively();
        bool sent = false;
        QProcess program;
        QString skip;
        const bool ended = runHeldAtEachFolder(
            [&](const QString& folder) {
                if (!sent && folder == data + at)
                    sent = ::kill(pid_t(program.processId()), SIGTERM) == 0;
            },
            program, skip);
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(sent) << "the program never came to the point";
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), ExitCode::RunReportedErrors) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
        EXPECT_TRUE(programLogLines().contains(StoppedBeforeTheRunText())) << show(programLogLines());
    }
}

// The process of a run without a display never maps a window library; with
// a platform set the start is the window program's.
TEST_F(WindowFreeRun, LoadsNoWindowLibraryAndHandsAStartWithAPlatformToTheWindowProgram)
{
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    QProcessEnvironment env = environment();
    env.insert("LD_DEBUG", "files");
    const auto alone = runWith({"One", "-h"}, env);
    EXPECT_EQ(alone.ExitCode, ExitCode::Ok);
    const QStringList libraries = loadedLibraries(alone.Err);
    ASSERT_TRUE(loads(libraries, "libQt6Core")) << alone.Err.left(2000).toStdString();
    for (const char* window : {"libQt6Widgets", "libQt6PrintSupport", "libQt6Gui"})
        EXPECT_FALSE(loads(libraries, window)) << window << "\n" << libraries.join(u' ').toStdString();

    env.insert("QT_QPA_PLATFORM", "offscreen");
    const auto windowed = runWith({"One", "-h"}, env);
    EXPECT_EQ(windowed.ExitCode, ExitCode::Ok);
    EXPECT_TRUE(loads(loadedLibraries(windowed.Err), "libQt6Widgets")) << windowed.Err.left(2000).toStdString();
}

// Without the window program beside it, a start that needs it ends with
// exit code 3 and names the file.
TEST_F(WindowFreeRun, AMissingWindowProgramIsNamedAndTheStartFails)
{
    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    const QString copy = alone.path() + "/dorader";
    ASSERT_TRUE(QFile::copy(kProgram, copy));
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // In the language the settings choose, the system's reason too.
    const struct {
        const char* lang; // [General] "Lang"
        const char* text;
    } cases[] = {
        {"9", "The window program '%1' cannot be started: #2 - The system cannot find the file specified."},
        {"7", "Das Fensterprogramm '%1' kann nicht gestartet werden: #2 - Das System kann die angegebene Datei "
              "nicht finden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ProfileLoadAndSaveItemDIC("General", "Lang", c.lang, env.value("DORADER_DATA") + "/Dorader.data");
        const auto r = child_process::Run(copy, {"One", "-h"}, env);
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, ExitCode::StartupFailed);
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.text).arg(alone.path() + "/" + kWindowProgramName)))
            << r.Err.toStdString();
    }
}

} // namespace
