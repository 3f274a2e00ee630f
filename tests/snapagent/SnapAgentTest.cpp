// The snapshot helper as a copy run meets it: a real helper process on this
// test's data folder, spoken to over its socket.
#include "core/ProgramPaths.h"
#include "snapagent/SnapProtocol.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the snapshot helper as a separate process and checks its answers, its end and who may reach
// its socket. For each fixture test SetUp starts a new helper and lets the test begin once the
// console reports the socket ready; TearDown releases a helper that is still running. Requests go
// through SnapRoundTrip, and start replies are parsed into Received, Result and Text. The
// SnapRequests and SnapPaths tests at the end call the parsing and path functions directly and
// need no process.
class Helper : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        QDir().mkpath(Paths().TempFolder);
        process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/snapagent64"));
        // The helper's Message.log is looked for in this folder by the release test.
        process.setWorkingDirectory(work.path());
        process.start();
        ASSERT_TRUE(process.waitForStarted(30000));
        // The helper says on its console when its socket takes connections.
        const QByteArray ready("Waiting for client connection...");
        // Output can arrive in pieces that split the awaited line, so it is collected before the
        // search. The wait also stops when the process ends, so a helper that quits early fails at
        // once and not after a minute.
        QByteArray console;
        (void)QTest::qWaitFor(
            [&] {
                console += process.readAllStandardOutput();
                return console.contains(ready) || process.state() == QProcess::NotRunning;
            },
            60000); // against a hang only
        ASSERT_TRUE(console.contains(ready)) << console.toStdString();
        ASSERT_TRUE(QFile::exists(SnapSocketPath()));
    }
    void TearDown() override
    {
        // Tests that released the helper themselves have nothing left to end here. The kill is for
        // a helper that does not finish within 30 seconds of the request.
        if (process.state() != QProcess::NotRunning) {
            QString error;
            SnapRoundTrip(SnapSocketPath(), SnapReleaseRequest(), 30000, &error);
            if (!process.waitForFinished(30000))
                process.kill();
        }
    }
    // The transport error is dropped, so callers check Received before they rely on Result or
    // Text.
    SnapStartReply start(const QString& path)
    {
        QString error;
        return ParseSnapStartReply(SnapRoundTrip(SnapSocketPath(), SnapStartRequest(path), 60000, &error));
    }
    // Declared before the process and so destroyed after it: the working folder outlives the
    // helper that runs in it.
    QTemporaryDir work;
    QProcess process;
};

TEST_F(Helper, ReleaseWithoutSnapshotEndsTheHelper)
{
    QString error;
    // A release is answered with "1" even if no snapshot was made.
    EXPECT_EQ(SnapRoundTrip(SnapSocketPath(), SnapReleaseRequest(), 30000, &error), QByteArray("1"));
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(work.filePath("Message.log")));
}

TEST_F(Helper, VolumesWithoutSnapshotsAndLettersFailWithAText)
{
    const SnapStartReply letter = ParseSnapStartReply([&] {
        QString error;
        // The length 14 is 13 characters plus the closing NUL. Without it QByteArray would stop
        // before the NUL, and the request would stay incomplete.
        return SnapRoundTrip(SnapSocketPath(), QByteArray("start drive C\0", 14), 30000, &error);
    }());
    ASSERT_TRUE(letter.Received);
    EXPECT_NE(letter.Result, 0);
    EXPECT_TRUE(letter.Text.startsWith("Error 3 = volume")) << letter.Text.toStdString();

    // The 200 letters make a long request but stay below the 255 bytes that common Linux file
    // systems allow for one name.
    const QString deep = testing_support::DataFolder() + QStringLiteral("/") + QString(200, u'a');
    QDir().mkpath(deep);
    const SnapStartReply plain = start(deep);
    ASSERT_TRUE(plain.Received);
    if (plain.Result != 0) { // the test folder is rarely on a snapshot volume
        EXPECT_TRUE(plain.Text.startsWith("Error ")) << plain.Text.toStdString();
    }
}

// A path may hold the release word; the helper then makes the snapshot and
// keeps serving instead of releasing it at once and ending.
TEST_F(Helper, APathHoldingTheReleaseWordIsNoRelease)
{
    const QString folder = testing_support::DataFolder() + QStringLiteral("/freevss");
    QDir().mkpath(folder);
    ASSERT_TRUE(start(folder).Received);
    // The first reply alone would not show that the helper stays; a second answer needs one that
    // is still serving.
    const SnapStartReply again = start(folder);
    EXPECT_TRUE(again.Received) << "the helper ended after a path holding \"freevss\"";
}

TEST_F(Helper, OtherUsersAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // Prepared before the fork, so that the child needs no allocation, whose lock another thread
    // might have held at that moment.
    const QByteArray socketPath = QFile::encodeName(SnapSocketPath());
    // The socket is the owner's only: another user cannot even open it.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. Exit code 3 keeps a failed switch apart from 1 (access granted) and 0
        // (refused).
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(3);
        // access() checks the real user id, which setuid called as root changes too. Write
        // permission is what Linux asks for to connect to a socket file.
        const int ok = ::access(socketPath.constData(), W_OK) == 0 ? 1 : 0;
        ::_exit(ok);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code below has a meaning only if the child ended by itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user could open the helper's socket";
}

// A real btrfs volume on a loop device: a file changed after the snapshot is
// read in its old state from the snapshot, and the release removes it.
TEST_F(Helper, BtrfsSnapshotKeepsTheOldContent)
{
    if (::geteuid() != 0 || QProcess::execute("sh", {"-c", "command -v mkfs.btrfs >/dev/null"}) != 0)
        GTEST_SKIP() << "needs root and mkfs.btrfs to make a btrfs volume";
    QTemporaryDir place;
    const QString image = place.filePath("volume.img");
    const QString mountPoint = place.filePath("mnt");
    QDir().mkpath(mountPoint);
    // The image is sparse: it has a size of 256 MB but takes up disk space only as blocks are
    // written.
    ASSERT_EQ(QProcess::execute("truncate", {"-s", "256M", image}), 0);
    ASSERT_EQ(QProcess::execute("mkfs.btrfs", {"-q", image}), 0);
    if (QProcess::execute("mount", {"-o", "loop", image, mountPoint}) != 0)
        GTEST_SKIP() << "cannot mount a loop device here";
    const QString file = mountPoint + "/data/a.txt";
    QDir().mkpath(mountPoint + "/data");
    testing_support::WriteAll(file, "old");

    const SnapStartReply made = start(file);
    ASSERT_TRUE(made.Received);
    ASSERT_EQ(made.Result, 0) << made.Text.toStdString();
    // Must come after the successful start reply, or the snapshot could already hold "new".
    testing_support::WriteAll(file, "new");
    // After a start with Result 0, Text is the snapshot's path and no longer an error message.
    const QString inSnapshot = SnapshotPathOf(file, mountPoint, made.Text);
    EXPECT_EQ(testing_support::ReadAll(inSnapshot), QByteArray("old"));
    EXPECT_EQ(testing_support::ReadAll(file), QByteArray("new"));

    QString error;
    // Released here and not left to TearDown, since the volume is unmounted before that runs.
    EXPECT_EQ(SnapRoundTrip(SnapSocketPath(), SnapReleaseRequest(), 30000, &error), QByteArray("1"));
    EXPECT_TRUE(process.waitForFinished(30000));
    // Looked up while the volume is still mounted; after the unmount a path below it would be gone
    // in any case.
    EXPECT_FALSE(QFileInfo::exists(made.Text));
    QProcess::execute("umount", {mountPoint});
}

TEST(SnapRequests, ReadsWhatArrivedSoFar)
{
    // Rows with a byte count hold NULs that a plain literal would lose: "start drive /home/a" is
    // 19 bytes, and the NUL makes 20. The release word counts after the path's NUL, where both
    // flags are set, but not inside the path.
    struct Case {
        QByteArray received;
        bool complete, start, release;
        const char* path;
    } cases[] = {
        {QByteArray("start drive /home/a\0", 20), true, true, false, "/home/a"},
        {"start drive /home/a", false, false, false, ""}, // the NUL is still to come
        {"start dr", false, false, false, ""},
        {QByteArray("freevss\0\0", 9), true, false, true, ""},
        {QByteArray("start drive /srv/freevss/x\0", 27), true, true, false, "/srv/freevss/x"},
        {QByteArray("start drive /srv/x\0freevss", 26), true, true, true, "/srv/x"},
        {"freevss start drive /x", false, false, false, ""}, // a start waits for its NUL
        {"", false, false, false, ""},
    };
    for (const Case& c : cases) {
        // An unfinished start must show no path, so that a path cut off in transit is not taken
        // for the whole one.
        const SnapRequest r = ParseSnapRequest(c.received);
        EXPECT_EQ(r.Complete, c.complete) << c.received.toStdString();
        EXPECT_EQ(r.Start, c.start) << c.received.toStdString();
        EXPECT_EQ(r.Release, c.release) << c.received.toStdString();
        EXPECT_EQ(r.Path, QString::fromUtf8(c.path)) << c.received.toStdString();
    }
    // Builds and parses the same request, so both sides must agree on the encoding of letters
    // outside ASCII.
    EXPECT_EQ(ParseSnapRequest(SnapStartRequest(QStringLiteral("/ä/b"))).Path, QStringLiteral("/ä/b"));
}

TEST(SnapPaths, MapsPathsUnderTheVolume)
{
    EXPECT_EQ(SnapshotPathOf("/mnt/v/a/b", "/mnt/v", "/mnt/v/.s"), "/mnt/v/.s/a/b");
    // The volume itself maps to the snapshot folder, and a slash at the end of the volume changes
    // nothing.
    EXPECT_EQ(SnapshotPathOf("/mnt/v", "/mnt/v/", "/mnt/v/.s"), "/mnt/v/.s");
    // "/mnt/v2/a" begins with the text "/mnt/v" but lies outside that folder, so the match must
    // end at a path separator. The result is then empty.
    EXPECT_EQ(SnapshotPathOf("/mnt/v2/a", "/mnt/v", "/mnt/v/.s"), "");
}

} // namespace
