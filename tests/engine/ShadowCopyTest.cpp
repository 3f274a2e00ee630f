/*
 * Tests the life of a volume snapshot: Init_VSS_Start takes it for a folder, SnapshotPathOfFile
 * leads to a file's old state in it, and Init_VSS_Ende releases it. The outcome is read from the
 * shared ShadowCopy() object and from what the test added to the program log. The fixture points
 * the code at the helper program built beside the tests. The full pass needs root and a btrfs
 * volume on a loop device, and skips itself where these can't be had.
 */
#include "core/ProgramPaths.h"
#include "engine/ShadowCopy.h"
#include "profiles/CurrentProfile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString programLog() { return testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile)); }

// Waits until the entry is removed from its folder; the time only guards
// against a hang.
bool removed(const QString& path)
{
    return QTest::qWaitFor([&] { return !QFileInfo::exists(path); }, 60000);
}

class Shadow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        QDir().mkpath(Paths().TempFolder);
        profile.VSS = true;
        VSSClass::HelperProgram() = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/snapagent64");
        // The log may already hold lines from earlier tests, so its length here marks where
        // added() starts.
        before = programLog().size();
    }
    // Runs after skipped tests and after the last test's own release too, so Init_VSS_Ende must
    // bear a call with nothing left to release.
    void TearDown() override { Init_VSS_Ende(); }
    QString added() const { return programLog().mid(before); }
    ProfileRecord profile;
    qsizetype before = 0;
};

TEST_F(Shadow, OffWithoutTheProfileOption)
{
    profile.VSS = false;
    Init_VSS_Start(profile, QStringLiteral("/dev/shm"));
    EXPECT_FALSE(ShadowCopy().SnapshotReady);
    EXPECT_EQ(added(), QString());
}

TEST_F(Shadow, MissingHelperIsReportedAndTheRunGoesOn)
{
    // The helper path is shared by all tests; SetUp sets it again before the next one.
    VSSClass::HelperProgram() = testing_support::DataFolder() + QStringLiteral("/no-helper");
    Init_VSS_Start(profile, QDir::homePath());
    EXPECT_FALSE(ShadowCopy().SnapshotReady);
    const QString log = added();
    // Which message appears depends on whether the home folder counts as being on a local drive.
    EXPECT_TRUE(log.contains("ShellExecute error") || log.contains("nicht auf einem lokalen Laufwerk")) << log.toStdString();
}

TEST_F(Shadow, ErrorNames)
{
    EXPECT_EQ(VSS_GetErrorText(qint32(0x80042316)), "VSS_E_SNAPSHOT_SET_IN_PROGRESS");
    EXPECT_EQ(VSS_GetErrorText(0x0004230A), "VSS_S_ASYNC_FINISHED");
    EXPECT_TRUE(VSS_GetErrorText(2).startsWith("#2 - "));
}

TEST_F(Shadow, OneSnapshotServesAVolumeAndLockedFilesReadTheOldState)
{
    if (::geteuid() != 0 || QProcess::execute("sh", {"-c", "command -v mkfs.btrfs >/dev/null"}) != 0)
        GTEST_SKIP() << "needs root and mkfs.btrfs to make a btrfs volume";
    QTemporaryDir place;
    const QString image = place.filePath("volume.img");
    const QString mnt = place.filePath("mnt");
    QDir().mkpath(mnt);
    ASSERT_EQ(QProcess::execute("truncate", {"-s", "256M", image}), 0);
    ASSERT_EQ(QProcess::execute("mkfs.btrfs", {"-q", image}), 0);
    if (QProcess::execute("mount", {"-o", "loop", image, mnt}) != 0)
        GTEST_SKIP() << "cannot mount a loop device here";
    QDir().mkpath(mnt + "/a");
    QDir().mkpath(mnt + "/b");
    testing_support::WriteAll(mnt + "/a/f.txt", "before");

    Init_VSS_Start(profile, mnt + "/a");
    if (!ShadowCopy().SnapshotReady) {
        // GTEST_SKIP returns at once, so the volume must be unmounted first, or the temporary
        // folder would be cleared with it still mounted.
        QProcess::execute("umount", {mnt});
        GTEST_SKIP() << "the loop volume does not count as a fixed disk here: " << added().toStdString();
    }
    testing_support::WriteAll(mnt + "/a/f.txt", "after");
    EXPECT_EQ(testing_support::ReadAll(SnapshotPathOfFile(mnt + "/a/f.txt")), QByteArray("before"));
    const qsizetype mark = programLog().size();
    Init_VSS_Start(profile, mnt + "/b"); // same volume: nothing new
    EXPECT_EQ(programLog().mid(mark), QString());
    // Kept before the release, because the removal is checked afterwards.
    const QString snapshot = ShadowCopy().DevicePath;
    Init_VSS_Ende();
    EXPECT_TRUE(added().contains("wurde freigegeben")) << added().toStdString();
    EXPECT_TRUE(removed(snapshot));
    QProcess::execute("umount", {mnt});
}

} // namespace
