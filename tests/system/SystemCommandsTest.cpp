// Power actions, dial-up, network drives and services, checked through the
// exact command lines they run.
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "system/DialUp.h"
#include "system/NetworkDrives.h"
#include "system/PowerActions.h"
#include "system/Services.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        // Without a session id, the loginctl lines end after the verb and do not depend on the
        // session the tests run in.
        qunsetenv("XDG_SESSION_ID");
        // The runner is shared by the whole process and records commands instead of running them,
        // so no test really shuts down the machine.
        SetSystemCommandRunner(&runner);
    }
    // The recording runner is a member and dies with the fixture, so the pointer to it has to be
    // taken back first.
    void TearDown() override { SetSystemCommandRunner(nullptr); }
    QString lines() const { return runner.CommandLines().join(u'\n'); }
    RecordingCommandRunner runner;
};

TEST_F(Commands, PowerActionsTable)
{
    // Comparing the joined lines with a single line also proves that one command was run and no
    // more. Force adds -i to poweroff but changes nothing for code 3.
    struct Case { int code; bool force; const char* line; };
    const Case cases[] = {
        {0, false, "systemctl poweroff"}, {0, true, "systemctl poweroff -i"},
        {1, false, "systemctl poweroff"}, {2, false, "systemctl reboot"},
        {3, true, "loginctl terminate-session"}, {4, false, "systemctl suspend"},
        {7, false, "loginctl lock-session"},
    };
    for (const Case& c : cases) {
        runner.Calls.clear();
        EXPECT_TRUE(ExecuteShutdownAction(c.code, c.force)) << c.code;
        EXPECT_EQ(lines(), QString::fromLatin1(c.line)) << c.code;
    }
    // Unknown codes fail without running anything. Code 5 is missing from both lists because it
    // asks a question first and has its own test.
    for (int code : {6, 8, -1}) {
        runner.Calls.clear();
        EXPECT_FALSE(ExecuteShutdownAction(code, false));
        EXPECT_TRUE(runner.Calls.isEmpty());
    }
    // Log lines come before the call.
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO: 'Computer sperren' wird ausgeführt."))) << log.toStdString();
}

TEST_F(Commands, HibernateOnlyWhenAllowed)
{
    // Results answers the calls in order, one each, and DefaultResult serves the calls after that.
    // The text has the form busctl prints: a type letter, then the quoted answer.
    runner.Results = {RecordingCommandRunner::Succeeding("s \"no\"\n")};
    EXPECT_FALSE(ExecuteShutdownAction(5, false));
    EXPECT_EQ(runner.Calls.size(), 1); // no standby instead
    runner.Calls.clear();
    runner.Results = {RecordingCommandRunner::Succeeding("s \"yes\"\n")};
    EXPECT_TRUE(HibernateWindows(true));
    EXPECT_TRUE(lines().endsWith("systemctl hibernate"));
    runner.Calls.clear();
    // With false as the argument, the answer "na" leads to standby, and that counts as success.
    runner.Results = {RecordingCommandRunner::Succeeding("s \"na\"\n")};
    EXPECT_TRUE(HibernateWindows(false));
    EXPECT_TRUE(lines().endsWith("systemctl suspend"));
    // If the question itself cannot be asked, the result is failure.
    runner.Results = {RecordingCommandRunner::NotStarted("no busctl")};
    EXPECT_FALSE(HibernateWindows(true));
}

TEST_F(Commands, DialUp)
{
    // In its terse output nmcli writes a colon inside a name as \: and the backslash has to go
    // again, giving "work:vpn". The old entry is replaced, not added to.
    runner.Results = {RecordingCommandRunner::Succeeding("Home\nwork\\:vpn\n")};
    QStringList entries{"old"};
    QString error;
    EXPECT_EQ(GetRASEntries(entries, error), 2);
    EXPECT_EQ(entries, (QStringList{"Home", "work:vpn"}));

    runner.Results = {RecordingCommandRunner::Succeeding("")};
    EXPECT_EQ(GetRASEntries(entries, error), 0);
    EXPECT_EQ(entries.size(), 2); // left as it was

    // Exit status 10 is turned into the name of the matching RAS error, and the returned handle is
    // 0.
    runner.Results = {RecordingCommandRunner::Failing(10, "Error: unknown connection 'x'.")};
    EXPECT_EQ(RAS_Start_Connection("x", error), 0u);
    EXPECT_EQ(error, "ERROR_CANNOT_FIND_PHONEBOOK_ENTRY");

    runner.Calls.clear();
    runner.Results = {RecordingCommandRunner::Succeeding("Other\nHome\n"), RecordingCommandRunner::Succeeding()};
    error.clear();
    int count = 0;
    // "home" does not match the active "Home", yet the count still covers both active connections.
    EXPECT_FALSE(IsRASConnected("home", error, count)); // case counts
    EXPECT_EQ(count, 2);
    // Hanging up lists the active connections first and only then takes the named one down, hence
    // two results.
    runner.Results = {RecordingCommandRunner::Succeeding("Other\nHome\n"), RecordingCommandRunner::Succeeding()};
    EXPECT_TRUE(RASauflegen("Home", error));
    EXPECT_TRUE(lines().endsWith("nmcli connection down id Home"));
    // "Home" is not active here: the call returns false but leaves the error text empty. That is
    // why the text is cleared beforehand.
    runner.Results = {RecordingCommandRunner::Succeeding("Other\n")};
    error.clear();
    EXPECT_FALSE(RASauflegen("Home", error));
    EXPECT_TRUE(error.isEmpty());

    QString many;
    // 257 names are too many: the call returns 0 with an error instead of a shortened list.
    for (int i = 0; i < 257; ++i)
        many += QStringLiteral("c%1\n").arg(i);
    runner.Results = {RecordingCommandRunner::Succeeding(many.toUtf8())};
    EXPECT_EQ(GetRASEntries(entries, error), 0);
    EXPECT_EQ(error, "RasEnumEntriesWide: ERROR_BUFFER_TOO_SMALL");
    // Numbers without a known name, 0 among them, share one text.
    EXPECT_EQ(GetRASErrorName(799), "UNKNOWN ERROR");
    EXPECT_EQ(GetRASErrorName(0), "UNKNOWN ERROR");
    EXPECT_EQ(GetRASErrorName(600), "PENDING");
    EXPECT_EQ(GetRASErrorName(691), "ERROR_AUTHENTICATION_FAILURE");
}

TEST_F(Commands, NetworkDrives)
{
    EXPECT_EQ(ConnectNetworkDriveW("\\\\nas\\backup", "Z:", "OFFICE\\anna", "s3cret", true), QString());
    ASSERT_EQ(runner.Calls.size(), 1);
    // The share \\nas\backup becomes nas/backup, and the user OFFICE\anna goes in front of the
    // host with a semicolon between domain and name.
    EXPECT_EQ(runner.Calls[0].CommandLine(), "gio mount smb://OFFICE;anna@nas/backup");
    EXPECT_EQ(runner.Calls[0].StandardInput, QByteArray("s3cret\n")); // never on the command line
    long error = -1;
    // The earlier connect is remembered under its drive letter, so Z: leads back to the share. The
    // error starts at -1 to show that success sets it to 0.
    EXPECT_EQ(GetUNCFromMappedDrive("Z:", error), "\\\\nas\\backup");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(DisconnectNetworkDriveW("Z:"), QString());
    // Unmounting names the share without the user that was used to mount it.
    EXPECT_EQ(runner.Calls.back().CommandLine(), "gio mount -u smb://nas/backup");
    error = 77;
    EXPECT_EQ(GetUNCFromMappedDrive(testing_support::DataFolder(), error), QString());
    EXPECT_EQ(error, 77); // a local path is not asked about

    runner.Results = {RecordingCommandRunner::Failing(2, "gio: smb://nas/x: Failed to mount Windows share")};
    const QString failed = ConnectNetworkDriveW("//nas/x", "", "", "", false);
    // The message is built from a number, the tool's own text and the tool's name in brackets.
    // Without a password nothing is sent to standard input.
    EXPECT_EQ(failed, "#1208 - gio: smb://nas/x: Failed to mount Windows share [gio]");
    EXPECT_TRUE(runner.Calls.back().StandardInput.isEmpty());
    EXPECT_TRUE(IsUNCPath("\\\\a\\b"));
    EXPECT_FALSE(IsUNCPath("/home/a"));
}

TEST_F(Commands, ServicesStopPauseAndErrors)
{
    // stop, then the unit is stopping, then stopped
    runner.Results = {RecordingCommandRunner::Succeeding(),
                      RecordingCommandRunner::Succeeding("LoadState=loaded\nActiveState=deactivating\n"),
                      RecordingCommandRunner::Succeeding("LoadState=loaded\nActiveState=inactive\n")};
    EXPECT_EQ(ServiceStop("", "cups", "", ""), QString());
    // With --no-block the command returns before the unit has stopped, so the state has to be
    // asked until it is inactive. The wait between two questions goes through the runner as well
    // and counts as a call.
    EXPECT_EQ(runner.Calls[0].CommandLine(), "systemctl stop --no-block cups");
    EXPECT_EQ(runner.Calls.size(), 4); // stop, query, pause, query

    runner.Calls.clear();
    runner.Results.clear();
    // Every question is answered with "active", however many are asked, so the freeze never takes
    // effect and the call has to give up with its own message.
    runner.DefaultResult = RecordingCommandRunner::Succeeding("LoadState=loaded\nActiveState=active\n");
    EXPECT_EQ(ServicePause("", "cups", "", ""),
              "Der Dienst 'cups' auf dem Computer '' konnte nicht angehalten werden!");
    EXPECT_EQ(runner.Calls[0].CommandLine(), "systemctl freeze cups");
    runner.DefaultResult = RecordingCommandRunner::Succeeding();

    // The bracketed end names the step that failed: a refused freeze counts as ControlService, an
    // unknown unit as OpenService.
    runner.Results = {RecordingCommandRunner::Failing(1, "Failed to freeze unit cups.service: Operation not supported")};
    EXPECT_TRUE(ServicePause("", "cups", "", "").endsWith(" [ServicePause\\ControlService]"));
    runner.Results = {RecordingCommandRunner::Failing(5, "Failed to start x.service: Unit x.service not found.")};
    EXPECT_TRUE(ServiceStart("", "x", "", "").endsWith(" [ServiceStart\\OpenService]"));

    runner.Calls.clear();
    EXPECT_EQ(ServiceStart("server1", "cups", "admin", "pw"), QString());
    // A server given by name is reached with -H, and the user is put in front of it. The password
    // must not appear, as command lines can be seen by other processes.
    EXPECT_EQ(runner.Calls[0].CommandLine(), "systemctl -H admin@server1 start --no-block cups");
    EXPECT_FALSE(runner.Calls[0].CommandLine().contains("pw"));
    runner.Calls.clear();
    // A server name with a leading dash would be read as an option, so it is refused as a login
    // error before any command runs.
    EXPECT_TRUE(ServiceStart("-oProxyCommand=x", "cups", "", "").startsWith("Beim Login trat ein Fehler auf: "));
    EXPECT_TRUE(runner.Calls.isEmpty());
}

TEST_F(Commands, SchedulerServiceAndList)
{
    // The second unit differs from the third only in case and must be passed over; the name is
    // matched exactly, without its .service ending.
    const QByteArray units = "cups.service loaded active running CUPS Scheduler\n"
                             "doraderservice4.service loaded active running wrong case\n"
                             "DoraderService4.service loaded inactive dead Dorader scheduler\n";
    // Three answers for three questions: the list of units, the state of the one found, and its
    // settings. "enabled" becomes start type 2, and the path is the part of ExecStart between
    // argv[]= and the next semicolon.
    runner.Results = {RecordingCommandRunner::Succeeding(units),
                      RecordingCommandRunner::Succeeding("LoadState=loaded\nActiveState=inactive\n"),
                      RecordingCommandRunner::Succeeding("LoadState=loaded\nUnitFileState=enabled\nDescription=Dorader scheduler\n"
                                                         "ExecStart={ path=/opt/d ; argv[]=/opt/d -service ; ignore_errors=no }\n")};
    std::unique_ptr<CServices> service;
    EXPECT_EQ(GetTimerServiceStatus(service), QString());
    ASSERT_TRUE(service);
    EXPECT_EQ(service->ServiceName, "DoraderService4");
    EXPECT_EQ(service->CurrentStatus, kServiceStopped);
    EXPECT_EQ(service->StartType, 2u);
    EXPECT_EQ(service->PathName, "/opt/d -service");
    EXPECT_TRUE(runner.Calls[0].CommandLine().startsWith("systemctl --user list-units"));

    runner.Results = {RecordingCommandRunner::Succeeding(units)};
    QStringList list;
    EXPECT_EQ(EnumServices(list, 2, 0, 2, "", "", ""), QString());
    // Two of the three units are active and left out. The entry holds the description, a NUL and
    // the name.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], QString("Dorader scheduler") + QChar(0) + "DoraderService4");
}

} // namespace
