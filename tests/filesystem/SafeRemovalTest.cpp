// Safe removal, checked through the udisks command lines it runs on a
// laid-out machine (no removable drive exists on a build machine).
#include "FakeSystemTree.h"
#include "TestSupport.h"
#include "filesystem/SafeRemoval.h"
#include "platform/CommandRunner.h"

#include <gmock/gmock.h>

namespace {

// Ejects drives of a made-up machine while a recording runner stands in for the system's, so that
// no command is really run. The fixture installs the runner, a test queues the results the
// commands shall give, calls xEjectDrive and compares the recorded lines. Waiting between tries
// goes through the same runner and shows up as "pause 500", which lets one list check commands,
// retries and their order.
const QByteArray kBusy =
    "Error unmounting /dev/sdb1: GDBus.Error:org.freedesktop.UDisks2.Error.DeviceBusy: Error unmounting /dev/sdb1: "
    "target is busy\n";

class SafeRemoval : public ::testing::Test {
protected:
    SafeRemoval() { SetSystemCommandRunner(&runner); }
    // Runs before the members are destroyed, so the global pointer is cleared while the runner
    // still exists.
    ~SafeRemoval() override { SetSystemCommandRunner(nullptr); }

    StandardMachine m;
    RecordingCommandRunner runner;
    // Preset so that a test can show that a successful removal doesn't write to it.
    QString error = QStringLiteral("untouched");
};

const QString kUnmountSdb1 = QStringLiteral("udisksctl unmount -b /dev/sdb1 --no-user-interaction");
const QString kUnmountSdb2 = QStringLiteral("udisksctl unmount -b /dev/sdb2 --no-user-interaction");
const QString kPowerOffSdb = QStringLiteral("udisksctl power-off -b /dev/sdb --no-user-interaction");

TEST_F(SafeRemoval, UnmountsEveryFileSystemOfTheDiskThenPowersItOff)
{
    // The path lies below the mount point, yet the whole disk is handled, including its second
    // partition.
    EXPECT_TRUE(xEjectDrive(m.stick + QStringLiteral("/backup"), error));
    EXPECT_EQ(runner.CommandLines(), (QStringList{kUnmountSdb1, kUnmountSdb2, kPowerOffSdb}));
    EXPECT_EQ(error, QStringLiteral("untouched"));
}

TEST_F(SafeRemoval, ABusyDriveIsTriedAgainAfterHalfASecond)
{
    // Only the first command is given a failure; the repeated unmount and all after it succeed.
    runner.Results << RecordingCommandRunner::Failing(1, kBusy);
    EXPECT_TRUE(xEjectDrive(m.stick, error));
    EXPECT_EQ(runner.CommandLines(),
              (QStringList{kUnmountSdb1, QStringLiteral("pause 500"), kUnmountSdb1, kUnmountSdb2, kPowerOffSdb}));
}

TEST_F(SafeRemoval, GivesUpAfterFourTriesWithTheReason)
{
    runner.DefaultResult = RecordingCommandRunner::Failing(1, kBusy);
    EXPECT_FALSE(xEjectDrive(m.stick, error));
    const QString pause = QStringLiteral("pause 500");
    // Four tries have three pauses between them and none after the last. The second partition and
    // the power-off are never reached.
    EXPECT_EQ(runner.CommandLines(), (QStringList{kUnmountSdb1, pause, kUnmountSdb1, pause, kUnmountSdb1, pause,
                                                  kUnmountSdb1}));
    EXPECT_EQ(error, QString::fromUtf8(kBusy).trimmed() + QStringLiteral(" (udisksctl unmount)"));
}

TEST_F(SafeRemoval, AFailedPowerOffIsRetriedWithoutUnmountingAgain)
{
    // The results are used up in order: two successful unmounts, then the power-off that fails.
    // The retry must resume at the power-off.
    runner.Results << RecordingCommandRunner::Succeeding() << RecordingCommandRunner::Succeeding()
                   << RecordingCommandRunner::Failing(1, "Error powering off drive: device busy\n");
    EXPECT_TRUE(xEjectDrive(m.stick, error));
    EXPECT_EQ(runner.CommandLines(),
              (QStringList{kUnmountSdb1, kUnmountSdb2, kPowerOffSdb, QStringLiteral("pause 500"), kPowerOffSdb}));
}

TEST_F(SafeRemoval, AFileSystemUnmountedMeanwhileCountsAsDone)
{
    // This failure brings no pause and no second try; the next partition follows at once.
    runner.Results << RecordingCommandRunner::Failing(
        1, "Error unmounting /dev/sdb1: GDBus.Error:org.freedesktop.UDisks2.Error.NotMounted: not mounted\n");
    EXPECT_TRUE(xEjectDrive(m.stick, error));
    EXPECT_EQ(runner.CommandLines(), (QStringList{kUnmountSdb1, kUnmountSdb2, kPowerOffSdb}));
}

TEST_F(SafeRemoval, FailsWithoutRunningAnythingWhereNoDiskIs)
{
    struct Case {
        QString path;
        const char* step;
    };
    const Case cases[] = {
        {QStringLiteral("relative"), " (mountinfo)"},
        {m.nas, " (block device)"},
        {m.ram, " (block device)"},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that the text of the row before can't satisfy the checks.
        error.clear();
        EXPECT_FALSE(xEjectDrive(c.path, error)) << c.path.toStdString();
        EXPECT_THAT(error.toStdString(), ::testing::StartsWith("#"));
        EXPECT_THAT(error.toStdString(), ::testing::EndsWith(c.step));
    }
    EXPECT_TRUE(runner.Calls.isEmpty());
}

TEST_F(SafeRemoval, MissingUdisksIsReported)
{
    runner.DefaultResult = RecordingCommandRunner::NotStarted(QStringLiteral("execvp: No such file or directory"));
    EXPECT_FALSE(xEjectDrive(m.usbDisk, error));
    // With no output from a command that never started, the reason comes from the start itself,
    // followed by the step that needed it.
    EXPECT_EQ(error, QStringLiteral("execvp: No such file or directory (udisksctl unmount)"));
    EXPECT_EQ(runner.Calls.first().CommandLine(),
              QStringLiteral("udisksctl unmount -b /dev/sdc1 --no-user-interaction"));
}

} // namespace
