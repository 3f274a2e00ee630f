/*
 * Checks how the scheduler's systemd user unit is installed, started, stopped, reconfigured,
 * queried and removed, by comparing the unit file and the exact command lines. Most tests share a
 * fixture that sends the unit file to a temporary folder and replaces the global command runner
 * with a recording one, whose Responder supplies systemctl's answers. Tests change those answers
 * midway and clear Runner.Calls between steps, so that a comparison covers only the calls since
 * then. The functions return an error text, and an empty one means success. The last test uses no
 * fixture and drives the real user systemd, but only on request.
 */
#include "scheduler/servicetool/ServiceControl.h"

#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "system/Services.h"

#include <QFile>
#include <QTemporaryDir>

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Compared as a whole command line, so a show call that asks for other properties does not get the
// LoadState answer but the plain success.
const QString kShow = QStringLiteral("systemctl --user show --property=LoadState DoraderService4.service");

// The user's own folders and command runner for one test: units go into a
// temporary XDG data folder, and systemctl answers from the script.
class ServiceControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_xdg.isValid());
        m_savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_xdg.path().toUtf8());
        m_savedPath = Paths().AppFullPath;
        // The runner is reached through a global pointer, while the object is a member of the
        // fixture. TearDown has to clear the pointer before the fixture is destroyed.
        SetSystemCommandRunner(&Runner);
        // The lambda holds the fixture, not copies of its values, so a test that sets LoadState or
        // MaskFails later changes the next answer.
        Runner.Responder = [this](const RecordingCommandRunner::Call& call) {
            if (call.CommandLine() == kShow)
                return RecordingCommandRunner::Succeeding(LoadState.toUtf8());
            if (call.Arguments.contains(QStringLiteral("mask")) && MaskFails)
                return RecordingCommandRunner::Failing(1, "Failed to mask unit: Access denied");
            return RecordingCommandRunner::Succeeding();
        };
    }
    void TearDown() override
    {
        SetSystemCommandRunner(nullptr);
        qputenv("XDG_DATA_HOME", m_savedXdg);
        Paths().AppFullPath = m_savedPath;
    }
    // systemd looks for a user's units below systemd/user in the XDG data folder, so moving that
    // variable moves the unit file too.
    QString UnitFile() const { return m_xdg.path() + QStringLiteral("/systemd/user/DoraderService4.service"); }

    RecordingCommandRunner Runner;
    QString LoadState = QStringLiteral("LoadState=loaded\n");
    bool MaskFails = false;

private:
    QTemporaryDir m_xdg;
    QByteArray m_savedXdg;
    QString m_savedPath;
};

TEST_F(ServiceControlTest, TheUnitFileIsWrittenByteForByteWithThePathQuotedForSystemd)
{
    // The path holds the characters that need care in a unit file: a blank, a percent sign, a
    // dollar sign, a quote and a backslash.
    Paths().AppFullPath = QStringLiteral("/opt/my apps/50%$\"x\\dorader");
    // Read from the environment because the unit is expected to carry over whatever value the test
    // run has.
    const QByteArray data = qgetenv("DORADER_DATA");
    ASSERT_EQ(CreateDoraderService(0, 1, QString()), QString());
    // The quotes keep the blank inside one argument. systemd expands % and $ itself, so both are
    // doubled, while the quote and the backslash get a backslash: 50%$"x\dorader becomes
    // 50%%$$\"x\\dorader.
    const QByteArray expected =
        "[Unit]\n"
        "Description=Dorader 4 Scheduler Service\n"
        "# Erm\xC3\xB6glicht das automatische Starten der Dorader Scheduler-Tasks ohne Benutzeranmeldung.\n"
        "\n[Service]\n"
        "Type=notify\n"
        "ExecStart=\"/opt/my apps/50%%$$\\\"x\\\\dorader\" -NTD\n"
        "Environment=\"DORADER_DATA=" + data + "\"\n"
        "Environment=QT_QPA_PLATFORM=offscreen\n"
        "\n[Install]\n"
        "WantedBy=default.target\n";
    EXPECT_EQ(testing_support::ReadAll(UnitFile()), expected);
}

TEST_F(ServiceControlTest, InstallingRunsTheCommandsOfTheStartTypeAndRefusesOtherAccounts)
{
    struct Case {
        int account;
        int startType;
        QString user;
        QStringList commands;
        QString errorEnd; // empty: installed
    };
    const QString own = OwnAccountName();
    const QStringList reload{QStringLiteral("systemctl --user daemon-reload")};
    const QList<Case> cases{
        {0, 0, {}, reload + QStringList{"systemctl --user enable DoraderService4.service"}, {}},
        {0, 1, {}, reload, {}},
        {1, 2, own, reload + QStringList{"systemctl --user mask DoraderService4.service"}, {}},
        {1, 1, QStringLiteral(".\\") + own, reload, {}},
        {1, 0, own + QStringLiteral("x"), {}, QStringLiteral(" [CreateServiceWide]")},
        {1, 0, QStringLiteral("  "), {}, QStringLiteral(" [CreateServiceWide]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " " + std::to_string(c.startType));
        // Without this, the second case would meet the first one's unit and be refused as already
        // existing.
        QFile::remove(UnitFile());
        Runner.Calls.clear();
        const QString error = CreateDoraderService(c.account, c.startType, c.user);
        if (c.errorEnd.isEmpty()) {
            EXPECT_EQ(error, QString());
            EXPECT_TRUE(QFile::exists(UnitFile()));
        } else {
            EXPECT_TRUE(error.startsWith(QLatin1String("#1332 - "))) << error.toStdString();
            EXPECT_TRUE(error.endsWith(c.errorEnd));
            EXPECT_FALSE(QFile::exists(UnitFile()));
        }
        EXPECT_EQ(Runner.CommandLines(), c.commands);
    }
    // An installed unit is not installed over.
    ASSERT_EQ(CreateDoraderService(0, 1, QString()), QString());
    Runner.Calls.clear();
    // The existing unit is noticed before any command runs, so the refusal leaves it as it was.
    EXPECT_EQ(CreateDoraderService(0, 0, QString()),
              QStringLiteral("#1073 - The specified service already exists. [CreateServiceWide]"));
    EXPECT_TRUE(Runner.Calls.isEmpty());
}

TEST_F(ServiceControlTest, StartStopAndRemovalDriveTheUserUnitWithoutWaiting)
{
    ASSERT_EQ(CreateDoraderService(0, 0, QString()), QString());
    Runner.Calls.clear();
    EXPECT_EQ(StartDoraderService(), QString());
    EXPECT_EQ(StopDoraderService(), QString());
    EXPECT_EQ(DeleteDoraderService(), QString());
    // Start, stop and removal each ask first whether the unit is known. With --no-block systemctl
    // returns once the job is queued, so success does not mean that the unit already runs or has
    // stopped. Removal disables and unmasks the unit and then reloads systemd, but issues no stop.
    EXPECT_EQ(Runner.CommandLines(),
              (QStringList{kShow, "systemctl --user start --no-block DoraderService4.service", kShow,
                           "systemctl --user stop --no-block DoraderService4.service", kShow,
                           "systemctl --user disable DoraderService4.service",
                           "systemctl --user unmask DoraderService4.service", "systemctl --user daemon-reload"}));
    EXPECT_FALSE(QFile::exists(UnitFile()));

    // A unit systemd does not know fails at the unit, before any operation.
    LoadState = QStringLiteral("LoadState=not-found\n");
    Runner.Calls.clear();
    for (const QString& error : {StartDoraderService(), StopDoraderService(), DeleteDoraderService()})
        EXPECT_EQ(error, QStringLiteral("#1060 - The specified service does not exist as an installed service. [OpenService]"));
    // One question for each of the three calls and nothing after it.
    EXPECT_EQ(Runner.CommandLines(), (QStringList{kShow, kShow, kShow}));

    // A refused start names the step and systemctl's own words.
    LoadState = QStringLiteral("LoadState=masked\n");
    // Replaces the fixture's script, so any command other than the question now fails. A masked
    // unit still counts as known, which is why the start is attempted at all.
    Runner.Responder = [this](const RecordingCommandRunner::Call& call) {
        return call.CommandLine() == kShow
            ? RecordingCommandRunner::Succeeding(LoadState.toUtf8())
            : RecordingCommandRunner::Failing(1, "Failed to start DoraderService4.service: Unit DoraderService4.service is masked.");
    };
    // This failure and the denied mask in the next test both exit with 1 but carry different
    // numbers, so the number is not taken from the exit code.
    EXPECT_EQ(StartDoraderService(),
              QStringLiteral("#1058 - Failed to start DoraderService4.service: Unit DoraderService4.service is masked. [StartService]"));
}

TEST_F(ServiceControlTest, StartTypeChangesUnmaskEnableDisableAndMask)
{
    const QString unit = QStringLiteral(" DoraderService4.service");
    // Unmasking comes first because systemd refuses to enable a masked unit. For index 2 the unit
    // is disabled before it is masked.
    const QList<std::pair<int, QStringList>> cases{
        {0, {"systemctl --user unmask" + unit, "systemctl --user enable" + unit}},
        {1, {"systemctl --user unmask" + unit, "systemctl --user disable" + unit}},
        {2, {"systemctl --user disable" + unit, "systemctl --user mask" + unit}},
    };
    for (const auto& [index, commands] : cases) {
        Runner.Calls.clear();
        EXPECT_EQ(ChangeDoraderServiceStartType(index), QString());
        EXPECT_EQ(Runner.CommandLines(), commands);
    }
    // The disable before it still succeeds, so the error reported is that of the second command.
    MaskFails = true;
    EXPECT_EQ(ChangeDoraderServiceStartType(2), QStringLiteral("#5 - Failed to mask unit: Access denied"));
}

TEST_F(ServiceControlTest, TheLogonRightIsLingeringOfTheOwnUserOnly)
{
    EXPECT_EQ(AddLogonAsServiceRight(OwnAccountName()), QString());
    EXPECT_EQ(AddLogonAsServiceRight(QStringLiteral(".\\") + OwnAccountName()), QString());
    // Without a user name loginctl acts on the caller, so the command could not serve another
    // account. Such a name is therefore refused before anything runs.
    EXPECT_EQ(Runner.CommandLines(), (QStringList{"loginctl enable-linger", "loginctl enable-linger"}));
    Runner.Calls.clear();
    EXPECT_EQ(AddLogonAsServiceRight(QStringLiteral("somebody-else")),
              QStringLiteral("#1332 - No mapping between account names and security IDs was done. (fncLookupAccountName)"));
    EXPECT_TRUE(Runner.Calls.isEmpty());
}

TEST_F(ServiceControlTest, TheStateSeesUnitsThatAreNotLoadedAndReadsDisabledAsManual)
{
    struct Case {
        QByteArray show;
        bool installed;
        quint32 startType;
        quint32 state;
    };
    // Enabled gives start type 2, disabled and static both give 3, and masked gives 4. A frozen
    // unit counts as paused although its ActiveState is active. In the last row the zeros are
    // never compared, as no service object is expected.
    const QList<Case> cases{
        {"LoadState=loaded\nUnitFileState=disabled\nActiveState=inactive\n", true, 3, kServiceStopped},
        {"LoadState=loaded\nUnitFileState=enabled\nActiveState=active\nFreezerState=frozen\n", true, 2, kServicePaused},
        {"LoadState=masked\nUnitFileState=masked\nActiveState=inactive\n", true, 4, kServiceStopped},
        {"LoadState=loaded\nUnitFileState=static\nActiveState=activating\n", true, 3, kServiceStartPending},
        {"LoadState=not-found\nActiveState=inactive\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show.toStdString());
        // list-units does not list a unit that was never loaded.
        Runner.Responder = [&](const RecordingCommandRunner::Call& call) {
            return call.Arguments.contains(QStringLiteral("list-units")) ? RecordingCommandRunner::Succeeding("")
                                                                         : RecordingCommandRunner::Succeeding(c.show);
        };
        std::unique_ptr<CServices> service;
        // A unit that is not installed is no error: the text is empty and the pointer stays null.
        EXPECT_EQ(GetTimerServiceStatus(service), QString());
        // Stops the test on a mismatch, and the check below then keeps the row without a service
        // from reading through a null pointer.
        ASSERT_EQ(bool(service), c.installed);
        if (service) {
            EXPECT_EQ(service->StartType, c.startType);
            EXPECT_EQ(service->CurrentStatus, c.state);
        }
    }
}

} // namespace

namespace {

// The user's own systemd, only when asked for: it installs, starts, stops
// and removes the real unit of this user.
TEST(ServiceControlSystemd, ARealInstallStartStopAndRemoval)
{
    if (qEnvironmentVariable("DORADER_TEST_SYSTEMD") != u"1")
        GTEST_SKIP() << "set DORADER_TEST_SYSTEMD=1 to install, start, stop and remove the user's real unit";
    {
        QProcess probe;
        // The printed state is judged and not the exit code, because systemctl also exits with a
        // failure for a manager that is reachable but degraded.
        probe.start(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("is-system-running")});
        const bool ran = probe.waitForStarted() && probe.waitForFinished(30000);
        const QString state = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        if (!ran || state.isEmpty() || state == u"offline")
            GTEST_SKIP() << "no systemd user manager is reachable here ("
                         << (ran ? (state.isEmpty() ? QString::fromUtf8(probe.readAllStandardError()).trimmed() : state)
                                 : QStringLiteral("systemctl did not run"))
                                .toStdString()
                         << ")";
    }
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME"); // the folder the user's systemd reads
    Paths().AppFullPath = QStringLiteral(DORADER_PROGRAM);
    // Start type 1 does not enable the unit, so the query below has to report 3.
    ASSERT_EQ(CreateDoraderService(0, 1, QString()), QString());
    std::unique_ptr<CServices> service;
    EXPECT_EQ(GetTimerServiceStatus(service), QString());
    ASSERT_TRUE(service);
    EXPECT_EQ(service->StartType, 3u);
    EXPECT_EQ(StartDoraderService(), QString());
    EXPECT_EQ(StopDoraderService(), QString());
    EXPECT_EQ(DeleteDoraderService(), QString());
    // The pointer still holds the object from the first query, so this also checks that a query
    // clears an earlier result.
    EXPECT_EQ(GetTimerServiceStatus(service), QString());
    EXPECT_FALSE(service);
    qputenv("XDG_DATA_HOME", saved);
}

} // namespace
