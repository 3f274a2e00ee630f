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
#include "start/WindowProgram.h"
#include "settings/Ini.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sched.h>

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
