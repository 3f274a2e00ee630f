// The before and after actions run for real where this machine allows it
// (programs, scripts, folder substitution) and through their exact command
// lines where it does not (services, dial-up, network shares, encrypted
// volumes).
#include "GlobalStateScope.h"
#include "actions/ActionSupport.h"
#include "actions/DialUpActions.h"
#include "actions/DriveActions.h"
#include "actions/ExternalActions.h"
#include "copyrun/FolderPairs.h"
#include "actions/ProgramActions.h"
#include "actions/ScriptActions.h"
#include "actions/ServiceActions.h"
#include "CopyRunFixtures.h"
#include "core/ExitCodes.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "platform/CommandRunner.h"
#include "platform/FolderSubstitutes.h"
#include "profiles/CurrentProfile.h"
#include "system/Processes.h"
#include "TestSupport.h"
#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace testing_support;

namespace {

// Reads and decodes the whole log file anew on every call, so a later call also sees lines written
// since the last one. SetUp deletes the file, so what a test finds here was written by that test.
QString programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }

// NetworkManager as nmcli shows it, with the one connection "Office VPN":
// up tells whether it is connected; hungUp hears every "down".
std::function<CommandResult(const RecordingCommandRunner::Call&)> fakeNmcli(bool& up,
                                                                          std::function<void()> hungUp = {})
{
    // The state is held by reference and has to outlive the responder, while the callback is
    // copied in. contains() compares whole arguments, so "Office VPN" cannot match "up". The query
    // with --active is answered first and returns at once, because it only reports the state and
    // must not change it.
    return [&up, hungUp](const RecordingCommandRunner::Call& c) {
        if (c.Arguments.contains(QStringLiteral("--active")))
            return RecordingCommandRunner::Succeeding(up ? "Office VPN\n" : "");
        if (c.Arguments.contains(QStringLiteral("up")))
            up = true;
        if (c.Arguments.contains(QStringLiteral("down"))) {
            up = false;
            if (hungUp)
                hungUp();
        }
        return RecordingCommandRunner::Succeeding();
    };
}

class ExternalActions : public ::testing::Test {
protected:
    // InitProgramFolders has to come first, since Paths() is read right after it. The profile is
    // replaced by a fresh one, which drops the entries and cancel flags of an earlier test. The
    // empty sleep function lets the actions' waits pass without taking time.
    void SetUp() override
    {
        InitProgramFolders();
        QFile::remove(Paths().ProgramLogFile);
        CurrentProfile() = ProfileRecord();
        CurrentProfile().ProfileName = QStringLiteral("Daily");
        Mode().Start = StartMode::MainWindow;
        SetActionSleep([](int) {});
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The runners that tests install are locals of the test body, so the pointer must not stay
        // in place after the test. The empty functions likewise take away hooks that hold
        // references to such locals.
        SetSystemCommandRunner(nullptr);
        SetActionSleep({});
        SetProgramWaitClock({});
    }

    // Appends one entry to the current profile, in the order in which the programs are later
    // started. Start type 0 belongs to the start phase and 1 to the end phase. The default flags
    // fit every start condition, so a test that is not about conditions can ignore them.
    void addProgram(const QString& file, const QString& parameter, int startType = 0, int wait = 60,
                    const VorgangFlags& flags = kAllVorgangFlags)
    {
        CurrentProfile().Programs << ExtPrgEntry{file, parameter, true, startType, flags, 0, wait, false};
    }
    void addScript(const QString& name, const QByteArray& code, int startType = 0, int timeout = 0)
    {
        // The folder may not exist yet, and the script has to be on disk before the phase runs,
        // because the entry carries only its name and not its code.
        QDir().mkpath(Paths().ScriptsFolder);
        WriteAll(Paths().ScriptsFolder + name, code);
        CurrentProfile().Scripts << VBScriptEntry{true, name, startType, kAllVorgangFlags, timeout};
    }
    void addService(const QString& name, int action, int startType = 0)
    {
        // The display name differs from the service name on purpose: the systemctl lines that the
        // tests expect contain the plain name. Action 0 leads to a start and 2 to a stop.
        CurrentProfile().Services << ExtServiceEntry{name + QStringLiteral(" display"), name, true, startType, action,
                                                     QString(), QString(), QString(), kAllVorgangFlags};
    }

    // The entry type is the same for both uses; the form of the folder makes the difference. A
    // path such as \\nas\backup is mounted through gio, while a local folder is substituted for
    // the letter.
    void addDrive(const QString& letter, const QString& folder, const QString& user = {}, const QString& password = {})
    {
        CurrentProfile().Drives << DriveConnectionEntry{DriveShare, letter, QString(), QString(), true, false,
                                                        folder, user, password};
    }

    // Declared before dir, so it is built first and destroyed last: the temporary folder is
    // already gone when this scope ends, and TearDown has run before both.
    testing_support::GlobalStateScope state_;
    QTemporaryDir dir;
};

TEST(ActionStartConditions, ServiceAndProgramEntriesReadTheFlagsDifferently)
{
    // The first three characters answer for run kinds 0 to 2, the fourth for start mode 2 and the
    // fifth for start mode 1. For services a match on either side is enough: "10000" with kind 0
    // fits in start modes 0, 1 and 2. For programs the start mode decides which character counts,
    // so the same flags fail in mode 1, where "00001" passes. A string shorter than five
    // characters is accepted, as "1" shows.
    struct Case {
        VorgangFlags flags;
        int runKind, startMode;
        bool service, program;
    } cases[] = {
        {"10000", 0, 0, true, true},   {"10000", 0, 2, true, false}, // a scheduler's copy run
        {"10000", 0, 1, true, false},  {"10000", 1, 0, false, false},
        {"01000", 1, 0, true, true},   {"00100", 2, 0, true, true},
        {"00010", 1, 2, true, false},  // a scheduler's preview fits only services
        {"00001", 0, 1, true, true},   {"00000", 0, 0, false, false},
        {"1", 0, 0, true, true},       {"x1111", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.toStdString());
        EXPECT_EQ(ServiceConditionsFit(c.flags, c.runKind, c.startMode), c.service);
        EXPECT_EQ(ProgramConditionsFit(c.flags, c.runKind, c.startMode), c.program);
    }
}

TEST_F(ExternalActions, ProgramsAreJudgedByTheirExitCodes)
{
    addProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 0\""));
    addProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 1\""));
    bool go = true;
    // The last argument is the number of errors counted so far. One failing program makes the
    // whole call false, although the one before it succeeded; the go flag is a separate answer and
    // changes only when the profile asks for it.
    EXPECT_FALSE(Program_Start_All(true, 0, go, 0));
    EXPECT_TRUE(go); // CancelProfileIfError is off
    const QString log = programLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Programm '/bin/sh' ist beendet."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Beim Starten des Programms '/bin/sh' ist ein Fehler aufgetreten: 1")));
}

TEST_F(ExternalActions, StopRequestAndCancelRulesOfPrograms)
{
    // An exit status keeps only the low eight bits, so -99 arrives as 256 - 99 = 157 and has to be
    // recognised in that form as the stop request.
    addProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 157\"")); // -99 as an exit status reads 157 here
    addProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 3\""));
    addProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 4\""));
    CurrentProfile().CancelProfileIfError = true;
    bool go = true;
    EXPECT_FALSE(Program_Start_All(true, 0, go, 0));
    EXPECT_FALSE(go);
    // The stop request and both failing programs ran, and each logged the stop.
    EXPECT_EQ(programLog().count(QStringLiteral("Das Profil wird gestoppt.")), 3);
    // The stop request must not show up as an error number, unlike the exit codes 3 and 4 of the
    // other two programs.
    EXPECT_FALSE(programLog().contains(QStringLiteral("aufgetreten: 157")));

    // At the end, with errors already counted, no end program starts.
    CurrentProfile() = ProfileRecord();
    // The fresh profile has dropped the three programs above and their cancel flag, so this end
    // program is the only entry left.
    addProgram(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 5\""), 1);
    CurrentProfile().CancelPrgEndIfError = true;
    go = true;
    // Both calls differ only in the error count. With one error the program is skipped, which
    // counts as success; with none it runs and its exit code 5 makes the result false, which also
    // proves that it was started.
    EXPECT_TRUE(Program_Start_All(false, 0, go, 1));
    EXPECT_FALSE(Program_Start_All(false, 0, go, 0));
}

TEST_F(ExternalActions, AMissingProgramOrOneThatCannotStartIsAFailure)
{
    const QString notExecutable = dir.filePath(QStringLiteral("plain.bin"));
    // The literal is split because E is a hexadecimal digit: written in one piece, the escape
    // would swallow it and no longer mean the byte 7F. With the execute permission set below, the
    // file is found and fails only when it is started, so it takes a different path, with a
    // different log line, than the missing program.
    WriteAll(notExecutable, "\x7f" "ELF broken");
    QFile(notExecutable).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    addProgram(dir.filePath(QStringLiteral("missing")), QString());
    addProgram(notExecutable, QString());
    bool go = true;
    EXPECT_FALSE(Program_Start_All(true, 0, go, 0));
    const QString log = programLog();
    EXPECT_TRUE(log.contains(QStringLiteral("konnte nicht gefunden werden!")));
    EXPECT_TRUE(log.contains(QStringLiteral("ShellAndGetProcessID (")));
}

TEST_F(ExternalActions, ProgramArgumentsAreNeverReadByAShell)
{
    const QString marker = dir.filePath(QStringLiteral("marker"));
    // A shell would end the echo command at the semicolon and run touch, which would create the
    // marker. Passed on directly, the semicolon is just text that echo prints, and the program
    // ends with 0.
    addProgram(QStringLiteral("/bin/echo"), QStringLiteral("a;touch ") + marker);
    bool go = true;
    EXPECT_TRUE(Program_Start_All(true, 0, go, 0));
    EXPECT_FALSE(QFile::exists(marker));
}

// The programs below run until the test lets them go.
TEST_F(ExternalActions, AProgramPastItsWaitTimeLetsTheRunGoOn)
{
    const HeldPipe held(dir.filePath(QStringLiteral("held")));
    // Each look at the wait's clock finds it a second later.
    SetProgramWaitClock([now = qint64(0)]() mutable { return now++; });
    // cat reads from the held pipe and does not end by itself while held is in scope, so only the
    // wait time of 1 second can end the wait. With the clock above, that takes a few looks and no
    // real second. A program that is still running then is not a failure, hence the true result
    // below.
    addProgram(QStringLiteral("/bin/cat"), dir.filePath(QStringLiteral("held")), 0, 1);
    bool go = true;
    EXPECT_TRUE(Program_Start_All(true, 0, go, 0));
    EXPECT_TRUE(programLog().contains(QStringLiteral("Wartezeit von 1 Sekunde(n) abgelaufen")));
}

TEST_F(ExternalActions, CancellingTheRunEndsAProgramWaitWithoutALine)
{
    const HeldPipe held(dir.filePath(QStringLiteral("held")));
    HookedRunHost host;
    // Declared after the host it points to, so it is destroyed before it.
    HostScope scope(&host);
    // The cancel comes from inside the host's event hook, so the test needs neither a timer nor a
    // second thread. The call below still returns true: a cancelled run is not a failure of the
    // program.
    host.OnEvents = [] { RunState() = RunStateCancelledByUser; };
    addProgram(QStringLiteral("/bin/cat"), dir.filePath(QStringLiteral("held")), 0, 0);
    bool go = true;
    EXPECT_TRUE(Program_Start_All(true, 0, go, 0));
    EXPECT_FALSE(programLog().contains(QStringLiteral("ist beendet")));
}

TEST_F(ExternalActions, ScriptsReportThroughExitCode)
{
    // The result is the text of ExitCode, and it stays empty when the script never sets it. A
    // number such as -99 comes back as text too. Main is called by its exact name after the script
    // has been loaded, so a lower-case main is only defined and never run.
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"var x = 1;", ""},
        {"ExitCode = '0';", "0"},
        {"ExitCode = 'disk full';", "disk full"},
        {"function Main() { ExitCode = -99; }", "-99"},
        {"function main() { ExitCode = 'x'; }", ""}, // only Main is called
        {"ExitCode = Profil + '|' + ErrorCount + '|' + CopyToSource;", "Daily|4|0"},
        {"ExitCode = '' + [Profil];", "Daily"}, // the bracket form reads the same value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The second argument reaches the script as ErrorCount: 4 here, together with the profile
        // name from SetUp, gives "Daily|4|0". Read as JavaScript, [Profil] is an array with one
        // element, and joining it to an empty string yields that element's text.
        EXPECT_EQ(VBScript_Start(QString(), 4, QString::fromUtf8(c.code)), QString::fromUtf8(c.result));
    }
    // An uncaught script error comes back through the same return value as ExitCode, as the
    // error's name, a dash and its message.
    EXPECT_TRUE(VBScript_Start(QString(), 0, QStringLiteral("nosuch();")).startsWith(QStringLiteral("ReferenceError - ")));
}

TEST_F(ExternalActions, PlaceholdersAreValuesNotCode)
{
    ProfileRecord& p = CurrentProfile();
    // Laid out as the loader lays a profile's folders out: from index 0 on.
    p.Sources.resize(2);
    p.Sources[0].Folder = QStringLiteral("/off");
    // If the folder were pasted into the script between quotes, its own quote would close the
    // string early and the rest would set ExitCode to "injected". Handed over as a value, it comes
    // back character for character.
    p.Sources[1].Folder = QStringLiteral("/a'; ExitCode='injected'; '");
    p.Sources[1].Check = true;
    EXPECT_EQ(VBScript_Start(QString(), 0, QStringLiteral("ExitCode = Source1;")),
              QStringLiteral("/a'; ExitCode='injected'; '"));
    // Only one of the two folders is checked, so there is a Source1 and no Source2. typeof is used
    // because it yields "undefined" even for a name that does not exist, where reading the name
    // itself would throw.
    EXPECT_EQ(VBScript_Start(QString(), 0, QStringLiteral("ExitCode = typeof Source2;")), QStringLiteral("undefined"));
}

TEST_F(ExternalActions, EachScriptRunsInAFreshEngineAndTimesOut)
{
    addScript(QStringLiteral("a.js"), "ExitCode = 'first';");
    // This script sets no ExitCode. In an engine shared with a.js it would still find "first"
    // there and be reported as failed; the line that it ended normally shows that nothing was
    // carried over.
    addScript(QStringLiteral("b.js"), "var untouched = 1;");
    // The last argument is this script's time limit. Without it the endless loop would never hand
    // control back and the test would hang.
    addScript(QStringLiteral("loop.js"), "while (true) {}", 0, 1);
    bool go = true;
    EXPECT_FALSE(VBScript_Start_All(true, 0, go, 0));
    EXPECT_TRUE(go);
    const QString log = programLog();
    EXPECT_TRUE(log.contains(QStringLiteral("VB-Skript 'b.js' ist beendet."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Zeitüberschreitung")));
}

TEST_F(ExternalActions, AScriptStopRequestStopsTheStartPhaseOnly)
{
    // The text after -99 does not matter: the result only has to begin with it to count as a stop
    // request. That is not an error, so the phase returns true while go turns false. Unlike
    // programs, where the remaining entries still run after a stop, the next script is not started
    // at all.
    addScript(QStringLiteral("stop.js"), "function Main() { ExitCode = '-99 enough'; }");
    addScript(QStringLiteral("after.js"), "ExitCode = 'should not run';");
    bool go = true;
    EXPECT_TRUE(VBScript_Start_All(true, 0, go, 0));
    EXPECT_FALSE(go);
    EXPECT_TRUE(programLog().contains(QStringLiteral("Das Profil wird gestoppt. (-99)")));
    EXPECT_FALSE(programLog().contains(QStringLiteral("after.js")));
}

TEST_F(ExternalActions, ServicesRunThroughSystemctl)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    // The show query is answered before the name is looked at, so the broken service also appears
    // as loaded and inactive. Its failure then comes from the start command itself and not from
    // the state query.
    runner.Responder = [](const RecordingCommandRunner::Call& c) {
        if (c.Arguments.contains(QStringLiteral("show")))
            return RecordingCommandRunner::Succeeding("LoadState=loaded\nActiveState=inactive\nFreezerState=running\n");
        if (c.Arguments.contains(QStringLiteral("broken.service")) || c.Arguments.contains(QStringLiteral("broken")))
            return RecordingCommandRunner::Failing(1, "Job failed");
        return RecordingCommandRunner::Succeeding();
    };
    addService(QStringLiteral("cups"), 0);
    addService(QStringLiteral("broken"), 0);
    addService(QStringLiteral("cron"), 2);
    qint64 errors = 0;
    bool go = true;
    EXPECT_FALSE(DiensteStartenBeenden(go, 0, 0, errors));
    // Only the broken service counts as an error, and cron, which stands after it, is still
    // stopped.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(go);
    const QStringList lines = runner.CommandLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("systemctl start --no-block cups"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("systemctl stop --no-block cron")));

    // With the cancel flag the first failure ends the phase.
    runner.Calls.clear();
    CurrentProfile().ServicesCancelProfile = true;
    errors = 0;
    EXPECT_FALSE(DiensteStartenBeenden(go, 0, 0, errors));
    EXPECT_FALSE(go);
    EXPECT_FALSE(runner.CommandLines().join(u'\n').contains(QStringLiteral("cron")));
}

TEST_F(ExternalActions, DialUpThroughNmcliLeavesAConnectionThatWasUpAlready)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    ProfileRecord& p = CurrentProfile();
    p.RasActivated = true;
    p.RasConnection = QStringLiteral("Office VPN");
    bool up = false;
    runner.Responder = fakeNmcli(up);
    bool go = true;
    // Connecting first asks nmcli for the active connections and brings this one up only if it is
    // not among them. Hanging up depends on what was found here, so the two calls belong together
    // as a pair.
    EXPECT_TRUE(DFÜ_Verbinden(go));
    EXPECT_TRUE(runner.CommandLines().join(u'\n').contains(QStringLiteral("nmcli connection up id 'Office VPN'")))
        << runner.CommandLines().join(u'\n').toStdString();
    qint64 errors = 0;
    DFÜ_Beenden(errors);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(up);

    // Up before the run: it stays up after it.
    up = true;
    EXPECT_TRUE(DFÜ_Verbinden(go));
    DFÜ_Beenden(errors);
    EXPECT_TRUE(up);
}

TEST_F(ExternalActions, AFolderSubstitutionIsADriveForTheRun)
{
    ProfileRecord& p = CurrentProfile();
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    // The letter "0" names no drive; connecting replaces it with a letter, here A:, and writes
    // that back into the entry.
    p.Drives << DriveConnectionEntry{DriveShare, QStringLiteral("0"), QString(), QString(), true, false,
                                     folder, QString(), QString()};
    p.DrivesWaitSeconds = 0;
    p.WaitSecondsBeforeDisconnect = 0;
    // The pair has to be in place before the drives are connected, because connecting rewrites its
    // source folder. %MDL:1% stands for the first drive entry, and the backslash becomes a slash:
    // "%MDL:1%\sub" turns into the data folder followed by "/sub".
    CurrentFolderPairs().Pairs = {FolderPair{QStringLiteral("%MDL:1%\\sub"), {}, 0, 0, 0, 0, QStringLiteral("/t"), {}}};
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, false, errors, nullptr);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(p.Drives[0].Letter, QStringLiteral("A:"));
    EXPECT_EQ(FolderSubstituteOf(QStringLiteral("A:")), QDir::cleanPath(folder));
    EXPECT_EQ(CurrentFolderPairs().Pairs[0].SourceFolder, QDir::cleanPath(folder) + QStringLiteral("/sub"));
    LaufwerkEntfernen(errors, false, nullptr);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(FolderSubstituteOf(QStringLiteral("A:")).isEmpty());
    // The folder pairs are kept apart from the profile, so the fresh profile in SetUp would not
    // remove them.
    CurrentFolderPairs().Pairs.clear();
}

TEST_F(ExternalActions, EncryptedVolumePasswordsGoOnStandardInputOnly)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    runner.DefaultResult = RecordingCommandRunner::Failing(1, "wrong password");
    ProfileRecord& p = CurrentProfile();
    const QString program = dir.filePath(QStringLiteral("veracrypt"));
    // An empty file is enough, since the command goes to the recording runner and the file is
    // never executed.
    WriteAll(program, "");
    p.CryptAppPath[2] = program;
    p.CryptAppParameterConnect[4] = DefaultCryptConnectTemplate(4, true);
    p.Drives << DriveConnectionEntry{DriveVeraCryptContainer, dir.filePath(QStringLiteral("mnt point")),
                                     dir.filePath(QStringLiteral("box.hc")), QString(), true, false,
                                     QString(), QString(), QStringLiteral("s3cret")};
    p.CancelProfil = true;
    bool go = true;
    qint64 errors = 0;
    LaufwerkVerbinden(go, false, errors, nullptr);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(go);
    ASSERT_EQ(runner.Calls.size(), 1);
    // The list is compared argument by argument, so the mount point with a space in its name has
    // to stay one argument and the password must not be among them.
    EXPECT_EQ(runner.Calls[0].Arguments,
              (QStringList{QStringLiteral("--text"), QStringLiteral("--non-interactive"), QStringLiteral("--stdin"),
                           QStringLiteral("--mount"), dir.filePath(QStringLiteral("box.hc")),
                           dir.filePath(QStringLiteral("mnt point"))}));
    // The newline ends the password as a line of input.
    EXPECT_EQ(runner.Calls[0].StandardInput, QByteArray("s3cret\n"));
    EXPECT_FALSE(programLog().contains(QStringLiteral("s3cret")));
}

TEST_F(ExternalActions, OrderAndCancelRulesOfThePhases)
{
    ProfileRecord& p = CurrentProfile();
    // Index 0 of both lists belongs to the start phase and index 1 to the end phase.
    p.ExternalActivated = {QStringLiteral("11111"), QStringLiteral("11111")};
    p.ExternalNr = {QStringLiteral("43512"), QStringLiteral("34512")};
    addScript(QStringLiteral("stop.js"), "ExitCode = -99;");
    const QString marker = dir.filePath(QStringLiteral("ran"));
    addProgram(QStringLiteral("/bin/touch"), marker);
    bool go = true;
    qint64 errors = 0;
    // The result is false because the profile was stopped, yet the error count stays 0: a stop
    // request is not an error.
    EXPECT_FALSE(RunExternalActions(kPhaseProfileStart, 0, go, errors));
    EXPECT_FALSE(QFile::exists(marker)); // the script came first and stopped the profile
    EXPECT_EQ(errors, 0);

    // The end phase runs in full for a stopped profile.
    p.Programs[0].StartType = 1;
    EXPECT_FALSE(RunExternalActions(kPhaseProfileEnd, 0, go, errors));
    EXPECT_TRUE(QFile::exists(marker));

    // A kind switched off in the enabling string does not run.
    QFile::remove(marker);
    p.ExternalActivated[1] = QStringLiteral("01111");
    RunExternalActions(kPhaseProfileEnd, 0, go, errors);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ExternalActions, DriveStopRulesAndAShareMountedThroughGio)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    bool shareFails = false;
    // Unmounting, recognised by -u, succeeds even while the share is set to fail. The flag is
    // captured by reference so that each case can switch it after the responder has been
    // installed.
    runner.Responder = [&shareFails](const RecordingCommandRunner::Call& c) {
        return shareFails && !c.Arguments.contains(QStringLiteral("-u"))
            ? RecordingCommandRunner::Failing(2, "gio: Failed to mount Windows share")
            : RecordingCommandRunner::Succeeding();
    };
    int sleeps = 0;
    // Replaces the silent sleep from SetUp with one that counts, which shows whether the wait
    // after connecting took place without spending the time.
    SetActionSleep([&sleeps](int) { ++sleeps; });
    const QString good = dir.filePath(QStringLiteral("good"));
    QDir().mkpath(good);
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case {
        const char* what;
        int cancelType;
        bool shareFails;
        QString third;
        bool go;
        qint64 errors;
        bool thirdConnected, waited;
    } cases[] = {
        // The second entry fails: the third is not tried, the share's wait still happens.
        {"stop at the first failure", 0, false, good, false, 1, false, true},
        // Others connected: the profile goes on and the failure is not counted.
        {"stop only when all fail, one failed", 1, false, good, true, 0, true, true},
        {"stop only when all fail, all failed", 1, true, missing, false, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentProfile() = ProfileRecord();
        ProfileRecord& p = CurrentProfile();
        p.CancelProfil = true;
        p.CancelProfilType = quint8(c.cancelType);
        p.DrivesWaitSeconds = 1;
        addDrive(QStringLiteral("M:"), QStringLiteral("\\\\nas\\backup"), QStringLiteral("anna"), QStringLiteral("pw1"));
        addDrive(QStringLiteral("N:"), missing);
        addDrive(QStringLiteral("O:"), c.third);
        shareFails = c.shareFails;
        runner.Calls.clear();
        sleeps = 0;
        bool go = true;
        qint64 errors = 0;
        LaufwerkVerbinden(go, false, errors, nullptr);
        EXPECT_EQ(go, c.go);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(!FolderSubstituteOf(QStringLiteral("O:")).isEmpty(), c.thirdConnected);
        EXPECT_EQ(sleeps > 0, c.waited);
        ASSERT_FALSE(runner.Calls.isEmpty());
        // The user name goes into the address and the password only to standard input. The unmount
        // line checked further down has no user name in it.
        EXPECT_EQ(runner.Calls[0].CommandLine(), QStringLiteral("gio mount smb://anna@nas/backup"));
        EXPECT_EQ(runner.Calls[0].StandardInput, QByteArray("pw1\n"));

        LaufwerkEntfernen(errors, false, nullptr);
        // The count goes on in the same variable, so equality means that removing added nothing.
        // Entries that never connected are passed over, as the missing unmount line of the last
        // case shows.
        EXPECT_EQ(errors, c.errors); // each connected drive removed without error
        EXPECT_TRUE(FolderSubstituteOf(QStringLiteral("O:")).isEmpty());
        EXPECT_EQ(runner.CommandLines().contains(QStringLiteral("gio mount -u smb://nas/backup")), !c.shareFails);
    }
    EXPECT_FALSE(programLog().contains(QStringLiteral("pw1")));
}

TEST_F(ExternalActions, ScriptCancelRulesDependOnThePhase)
{
    struct Case {
        const char* what;
        const char* first;
        bool startPhase, cancelProfile;
        // An error in the start phase makes the result false in either case, but go turns false
        // and second.js is skipped only when the profile has ScriptsCancelProfile set. In the end
        // phase go stays true and the second script runs, whatever the first one returned.
        bool result, go, secondRan;
    } cases[] = {
        {"an error stops the start phase when the profile says so", "ExitCode = 'bad';", true, true, false, false, false},
        {"an error alone does not", "ExitCode = 'bad';", true, false, false, true, true},
        {"a stop request at the end changes nothing", "ExitCode = -99;", false, false, true, true, true},
        {"an error at the end never stops", "ExitCode = 'bad';", false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is the evidence for whether second.js ran, so lines left from the previous case
        // must go first.
        QFile::remove(Paths().ProgramLogFile);
        CurrentProfile() = ProfileRecord();
        CurrentProfile().ProfileName = QStringLiteral("Daily");
        CurrentProfile().ScriptsCancelProfile = c.cancelProfile;
        const int startType = c.startPhase ? 0 : 1;
        addScript(QStringLiteral("first.js"), c.first, startType);
        addScript(QStringLiteral("second.js"), "var quiet = 1;", startType);
        bool go = true;
        EXPECT_EQ(VBScript_Start_All(c.startPhase, 0, go, 0), c.result);
        EXPECT_EQ(go, c.go);
        EXPECT_EQ(programLog().contains(QStringLiteral("second.js")), c.secondRan);
    }
}

TEST_F(ExternalActions, EntriesWhoseStartConditionsDoNotFitAreLeftOut)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    runner.Responder = [](const RecordingCommandRunner::Call& c) {
        return c.Arguments.contains(QStringLiteral("show"))
            ? RecordingCommandRunner::Succeeding("LoadState=loaded\nActiveState=inactive\nFreezerState=running\n")
            : RecordingCommandRunner::Succeeding();
    };
    const QString marker = dir.filePath(QStringLiteral("ran"));
    // Only for command-line runs: a copy run from the main window leaves them out.
    addProgram(QStringLiteral("/bin/touch"), marker, 0, 60, QStringLiteral("00001"));
    addScript(QStringLiteral("cmdline.js"), "ExitCode = 'ran';");
    CurrentProfile().Scripts[0].Operation = QStringLiteral("00001");
    addService(QStringLiteral("cups"), 0);
    CurrentProfile().Services[0].UseWith = QStringLiteral("01000"); // previews only
    bool go = true;
    qint64 errors = 0;
    // Entries that are left out count as success, so all three calls return true although nothing
    // was started.
    EXPECT_TRUE(Program_Start_All(true, 0, go, 0));
    EXPECT_TRUE(VBScript_Start_All(true, 0, go, 0));
    EXPECT_TRUE(DiensteStartenBeenden(go, 0, 0, errors));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(programLog().contains(QStringLiteral("cmdline.js")));
    // This searches the joined command lines for a piece of text; state queries with show may
    // appear, since they do not contain it.
    EXPECT_FALSE(runner.CommandLines().join(u'\n').contains(QStringLiteral("start"))) << runner.CommandLines().join(u'\n').toStdString();

    // The same entries in a command-line run.
    Mode().Start = StartMode::CommandLineRun;
    CurrentProfile().Services[0].UseWith = QStringLiteral("00001");
    EXPECT_TRUE(Program_Start_All(true, 0, go, 0));
    EXPECT_FALSE(VBScript_Start_All(true, 0, go, 0)); // its ExitCode reads as an error
    EXPECT_TRUE(DiensteStartenBeenden(go, 0, 0, errors));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(programLog().contains(QStringLiteral("cmdline.js")));
    EXPECT_TRUE(runner.CommandLines().contains(QStringLiteral("systemctl start --no-block cups")));
}

TEST_F(ExternalActions, AFailedDialUpStopsTheProfileBeforeItsOtherActions)
{
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    // The connection is reported as not active, so the start phase has to try to bring it up, and
    // that attempt fails with exit code 4. The program entry is there only to show, through its
    // marker, that nothing after the dial-up runs.
    runner.Responder = [](const RecordingCommandRunner::Call& c) {
        if (c.Arguments.contains(QStringLiteral("--active")))
            return RecordingCommandRunner::Succeeding("");
        if (c.Arguments.contains(QStringLiteral("up")))
            return RecordingCommandRunner::Failing(4, "Error: Connection activation failed: no secrets");
        return RecordingCommandRunner::Succeeding();
    };
    ProfileRecord& p = CurrentProfile();
    p.RasActivated = true;
    p.RasConnection = QStringLiteral("Office VPN");
    p.ExternalActivated = {QStringLiteral("11111"), QStringLiteral("11111")};
    p.ExternalNr = {QStringLiteral("13452"), QStringLiteral("34512")};
    const QString marker = dir.filePath(QStringLiteral("ran"));
    addProgram(QStringLiteral("/bin/touch"), marker);
    bool go = true;
    qint64 errors = 0;
    EXPECT_FALSE(RunExternalActions(kPhaseProfileStart, 0, go, errors));
    EXPECT_FALSE(go);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(programLog().contains(QStringLiteral("konnte nicht hergestellt werden. Das Profil wird abgebrochen.")))
        << programLog().toStdString();
}

// A process that ends after a fatal error while a profile runs: the dial-up
// connection its start phase brought up is hung up on the way out, once, and
// not again when the profile's end phase already did it.
TEST(ProgramEndChild, EndsWhileAProfileRuns)
{
    // The variable is set only by the parent test below, so in an ordinary test run this one skips
    // itself. Its value also decides whether the end phase runs before the program ends.
    const QString mode = qEnvironmentVariable("DORADER_TEST_CHILD");
    if (!mode.startsWith(u"program-end-"))
        GTEST_SKIP() << "runs only as the child of TheProgramEndTakesDownWhatTheProfileBroughtUp";
    // Printed before anything else and flushed by endl, so that the parent learns the folder to
    // remove even if this process ends abruptly.
    std::cout << "DATA:" << DataFolder().toStdString() << std::endl;
    InitProgramFolders();
    Mode().Start = StartMode::MainWindow;
    SetActionSleep([](int) {});
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    bool up = false;
    runner.Responder = fakeNmcli(up, [] { std::cout << "HUNG UP" << std::endl; });
    ProfileRecord& p = CurrentProfile();
    p.RasActivated = true;
    p.RasConnection = QStringLiteral("Office VPN");
    p.ExternalActivated = {QStringLiteral("10000"), QStringLiteral("10000")};
    p.ExternalNr = {QStringLiteral("12345"), QStringLiteral("12345")};
    bool go = true;
    qint64 errors = 0;
    RunExternalActions(kPhaseProfileStart, 0, go, errors);
    if (mode == u"program-end-after-end-phase")
        RunExternalActions(kPhaseProfileEnd, 0, go, errors);
    std::cout << "ENDING" << std::endl;
    // Called while the runner and the connection state are still in scope, because the hang-up on
    // the way out goes through them. The ENDING line before it lets the parent tell whether that
    // hang-up came from here or from the end phase.
    ProgrammBeenden();
}

TEST(ProgramEnd, TheProgramEndTakesDownWhatTheProfileBroughtUp)
{
    for (const char* mode : {"program-end-during-run", "program-end-after-end-phase"}) {
        SCOPED_TRACE(mode);
        // Ended at once, the child cannot remove its temporary folders.
        QTemporaryDir childTemp;
        // The child's temporary folders are created below childTemp through TMPDIR, so they
        // disappear with it when this round of the loop ends.
        const auto r = child_process::RunSelf(
            QStringLiteral("ProgramEndChild.EndsWhileAProfileRuns"),
            child_process::Environment({{"DORADER_TEST_CHILD", mode}, {"TMPDIR", childTemp.path()}}));
        ASSERT_TRUE(r.Finished) << r.Err.toStdString();
        EXPECT_EQ(r.ExitCode, ExitCode::EndedAfterError) << r.Out.toStdString();
        // Exactly one: none would mean that the connection was left up, and two that the program
        // end repeated what the end phase had already done.
        EXPECT_EQ(r.Out.count(QStringLiteral("HUNG UP")), 1) << r.Out.toStdString();
        // Hung up before the end (during the run), or by the end phase.
        const bool atTheEnd = r.Out.indexOf(QStringLiteral("HUNG UP")) > r.Out.indexOf(QStringLiteral("ENDING"));
        EXPECT_EQ(atTheEnd, QString::fromLatin1(mode) == u"program-end-during-run") << r.Out.toStdString();
        // The offset 5 is the length of "DATA:", and the text up to the next line break is the
        // folder. The check for a found position matters because the folder is deleted with all
        // its contents: without the marker, some other piece of the output would be taken as the
        // path.
        if (const qsizetype at = r.Out.indexOf(QStringLiteral("DATA:")); at >= 0)
            QDir(r.Out.mid(at + 5).section(u'\n', 0, 0).trimmed()).removeRecursively();
    }
}

} // namespace
