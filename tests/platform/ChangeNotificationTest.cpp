/*
 * Drives a change notification interface with Win32-style calls against real folders in a
 * temporary directory and compares the answers with what inotify must have seen. A test opens a
 * watch through the fixture, changes the disk with plain system calls, polls the handle with a
 * zero timeout, and then re-arms it to check what is forgotten and what is kept. Handles opened
 * through the fixture are closed when the test ends, and the process-wide watch limit and log are
 * put back. Watch counts serve as a second proof, since they show which folders of a tree are
 * really covered.
 */
#include "platform/ChangeNotification.h"

#include "core/LongPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// inotify queues a change inside the call that makes it, so a watch asked
// right after the call has seen it: nothing here waits.
namespace {

using namespace FileNotifyChange;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

void makeFile(const QString& path)
{
    // Creates without writing or truncating, so an existing file would keep its content. The plain
    // call leaves no buffered work that could reach the disk after the next poll.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ::close(fd);
}

// Zero timeout makes this a poll: a change that has not counted by now gives false instead of
// blocking the test.
bool signalled(ChangeNotificationHandle h) { return WaitForSingleObject(h, 0) == kWaitObject0; }

class ChangeNotificationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs before the members are destroyed, so the handles are closed while the folder still
        // exists; its removal by dir_ cannot disturb an open watch.
        for (ChangeNotificationHandle h : open_)
            FindCloseChangeNotification(h);
        // These settings belong to no handle, so a value left here would leak into the next test
        // of the process.
        SetChangeNotificationWatchLimit(0);
        SetChangeNotificationLog({});
    }
    ChangeNotificationHandle watch(const QString& path, bool subtree, quint32 filter)
    {
        const ChangeNotificationHandle h = FindFirstChangeNotificationW(path, subtree, filter);
        // Failed opens are not recorded, so TearDown closes real handles only. A test that closes
        // a handle itself must also take it out of open_.
        if (h != kInvalidChangeHandle)
            open_.push_back(h);
        return h;
    }
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }

    QTemporaryDir dir_;
    std::vector<ChangeNotificationHandle> open_;
};

} // namespace

TEST_F(ChangeNotificationTest, EachFilterBitAnswersToItsChangesOnly)
{
    // Failure messages print these as numbers, counted from CreateFile as 0 up to ChmodRoot as 8.
    enum Op { CreateFile, DeleteFile, RenameFile, MakeDir, RemoveDir, ChmodFile, WriteFile, ReadFile, ChmodRoot };
    struct Case {
        quint32 Filter;
        Op Change;
        bool Counts;
    } const cases[] = {
        {FileName, CreateFile, true},   {FileName, DeleteFile, true}, {FileName, RenameFile, true},
        {FileName, MakeDir, false},     {FileName, ChmodFile, false}, {DirName, MakeDir, true},
        {DirName, RemoveDir, true},     {DirName, CreateFile, false}, {DirName, ChmodFile, false},
        {Attributes, ChmodFile, true},  {Attributes, CreateFile, false}, {Attributes, ReadFile, false},
        {Security, ChmodFile, true},    {Security, WriteFile, false}, {Size, WriteFile, true},
        {Size, ChmodFile, false},       {LastWrite, WriteFile, true}, {LastWrite, ReadFile, false},
        {LastAccess, ReadFile, true},   {LastAccess, ChmodFile, false}, {Creation, CreateFile, true},
        {Creation, MakeDir, true},      {Creation, DeleteFile, false},
        // The watched folder itself is no change in it.
        {Attributes, ChmodRoot, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh numbered root for each case keeps changes apart, because the watches of earlier
        // cases stay open until TearDown.
        const QString root = path(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/d")));
        {
            // The block ends before the watch is opened: closing the file flushes "data" to disk,
            // and a later flush would count as a write in the case under test.
            QFile file(root + QStringLiteral("/f"));  // a read of no bytes is no access
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("data");
        }
        const QByteArray f = native(root + QStringLiteral("/f"));
        const ChangeNotificationHandle h = watch(root, false, c.Filter);
        ASSERT_NE(h, kInvalidChangeHandle);
        char byte = 'x';
        switch (c.Change) {
        case CreateFile: makeFile(root + QStringLiteral("/new")); break;
        case DeleteFile: ::unlink(f.constData()); break;
        case RenameFile: ::rename(f.constData(), native(root + QStringLiteral("/g")).constData()); break;
        case MakeDir: ::mkdir(native(root + QStringLiteral("/nd")).constData(), 0755); break;
        case RemoveDir: ::rmdir(native(root + QStringLiteral("/d")).constData()); break;
        case ChmodFile: ::chmod(f.constData(), 0600); break;
        case ChmodRoot: ::chmod(native(root).constData(), 0750); break;
        case WriteFile: {
            const int fd = ::open(f.constData(), O_WRONLY | O_CLOEXEC);
            // Overwrites the first byte, so "data" becomes "xata" and stays 4 bytes long. The Size
            // case still expects a signal: a write counts even when the length does not change.
            EXPECT_EQ(::write(fd, &byte, 1), 1);
            ::close(fd);
            break;
        }
        case ReadFile: {
            const int fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
            EXPECT_GE(::read(fd, &byte, 1), 0);
            ::close(fd);
            break;
        }
        }
        EXPECT_EQ(signalled(h), c.Counts) << "filter " << c.Filter << " change " << c.Change;
    }
}

TEST_F(ChangeNotificationTest, AFilterOfNoKnownBitAndAMissingFolderFail)
{
    // Called directly rather than through watch(), as no handle is expected that would need
    // closing.
    EXPECT_EQ(FindFirstChangeNotificationW(dir_.path(), true, 0), kInvalidChangeHandle);
    EXPECT_EQ(GetLastSystemError(), 87);
    EXPECT_EQ(FindFirstChangeNotificationW(path(QStringLiteral("missing")), true, FileName), kInvalidChangeHandle);
    EXPECT_EQ(GetLastSystemError(), 2);
    // Tells these failures apart from a tree that is too large, which returns the same invalid
    // handle.
    EXPECT_FALSE(ChangeNotificationHitWatchLimit());
}

TEST_F(ChangeNotificationTest, SubfoldersCountOnlyInASubtreeWatchAndReArmingForgetsWhatWasRead)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a/b"))));
    const ChangeNotificationHandle flat = watch(dir_.path(), false, FileName);
    const ChangeNotificationHandle tree = watch(dir_.path(), true, FileName);
    makeFile(path(QStringLiteral("a/b/f")));
    // The file lies two levels down, so only the subtree watch may report it.
    EXPECT_FALSE(signalled(flat));
    EXPECT_TRUE(signalled(tree));
    EXPECT_TRUE(FindNextChangeNotification(tree));
    EXPECT_FALSE(signalled(tree));
    // A file directly in the root must reach both watches. The flat one has not signalled yet and
    // needs no re-arming; the tree one was re-armed above.
    makeFile(path(QStringLiteral("top")));
    EXPECT_TRUE(signalled(flat));
    EXPECT_TRUE(signalled(tree));
    // A change between the wait and the re-arming is kept for the next wait.
    EXPECT_TRUE(FindNextChangeNotification(tree));
    EXPECT_FALSE(signalled(tree));
    makeFile(path(QStringLiteral("between")));
    // No wait has read "between" yet, so re-arming must not drop it along with the changes already
    // reported.
    EXPECT_TRUE(FindNextChangeNotification(tree));
    EXPECT_TRUE(signalled(tree));
}

TEST_F(ChangeNotificationTest, WhatIsMadeInANewSubfolderBeforeItsWatchCountsAndItIsWatchedAfterwards)
{
    const ChangeNotificationHandle h = watch(dir_.path(), true, FileName);
    ASSERT_NE(h, kInvalidChangeHandle);
    // The folder itself is no file name change; the files in it are, made
    // before the watch has read the folder's creation.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("new/deeper"))));
    makeFile(path(QStringLiteral("new/deeper/f")));
    // With this filter the signal can come only from "f", which was made before "new/deeper" had a
    // watch. It has to be found by looking into the new folders.
    EXPECT_TRUE(signalled(h));
    EXPECT_TRUE(FindNextChangeNotification(h));
    EXPECT_FALSE(signalled(h));
    // The second file shows that the search also left a watch on "new/deeper". The count of 3
    // below is the root, "new" and "new/deeper".
    makeFile(path(QStringLiteral("new/deeper/g")));
    EXPECT_TRUE(signalled(h));
    EXPECT_EQ(ChangeNotificationWatchCount(), 3);
}

TEST_F(ChangeNotificationTest, LinksAreNeverFollowedSoLoopsEnd)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("d"))));
    // "up" leads back to the root and "self" to "d" itself, so a walk that followed either would
    // never end.
    ASSERT_EQ(::symlink("..", native(path(QStringLiteral("d/up"))).constData()), 0);
    ASSERT_EQ(::symlink(".", native(path(QStringLiteral("d/self"))).constData()), 0);
    QTemporaryDir outside;
    ASSERT_EQ(::symlink(native(outside.path()).constData(), native(path(QStringLiteral("out"))).constData()), 0);
    const ChangeNotificationHandle h = watch(dir_.path(), true, FileName);
    ASSERT_NE(h, kInvalidChangeHandle);
    // The root and "d"; none of the three links adds a watch.
    EXPECT_EQ(ChangeNotificationWatchCount(), 2);
    makeFile(outside.path() + QStringLiteral("/f"));
    EXPECT_FALSE(signalled(h));
    // A link made later is not followed either.
    ASSERT_EQ(::symlink(native(outside.path()).constData(), native(path(QStringLiteral("d/later"))).constData()), 0);
    // The new link counts as a file name change although it points to a folder.
    EXPECT_TRUE(signalled(h));
    EXPECT_TRUE(FindNextChangeNotification(h));
    EXPECT_EQ(ChangeNotificationWatchCount(), 2);
}

TEST_F(ChangeNotificationTest, ATreeBeyondTheWatchLimitIsNotWatchedInPart)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a/b/c"))));
    // The tree needs 4 watches: the root, "a", "a/b" and "a/b/c". With 3 allowed the call must
    // fail and give back those it had already placed, hence the count of 0.
    SetChangeNotificationWatchLimit(3);
    EXPECT_EQ(FindFirstChangeNotificationW(dir_.path(), true, FileName), kInvalidChangeHandle);
    EXPECT_TRUE(ChangeNotificationHitWatchLimit());
    EXPECT_EQ(ChangeNotificationWatchCount(), 0);
    EXPECT_TRUE(ChangeNotificationWatchLimitText().contains(QStringLiteral("fs.inotify.max_user_watches")));

    // Within the limit the tree is watched; a folder beyond it loses the watch.
    SetChangeNotificationWatchLimit(4);
    const ChangeNotificationHandle h = watch(dir_.path(), true, FileName);
    ASSERT_NE(h, kInvalidChangeHandle);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a/b/c/d"))));
    // "d" would be the fifth watch. Making a folder is no file name change, so the signal here
    // reports the loss of the watch, and re-arming then fails.
    EXPECT_TRUE(signalled(h));
    EXPECT_FALSE(FindNextChangeNotification(h));
    EXPECT_EQ(GetLastSystemError(), 64);
}

TEST_F(ChangeNotificationTest, ADeletedRootSignalsAndFailsWith64)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("w/sub"))));
    const ChangeNotificationHandle h = watch(path(QStringLiteral("w")), true, Attributes);
    ASSERT_NE(h, kInvalidChangeHandle);
    ASSERT_TRUE(QDir(path(QStringLiteral("w"))).removeRecursively());
    // The filter asks for attributes only, yet losing the root has to wake the waiter, who learns
    // the reason from the failed re-arming.
    EXPECT_TRUE(signalled(h));
    EXPECT_FALSE(FindNextChangeNotification(h));
    EXPECT_EQ(GetLastSystemError(), 64);
    EXPECT_TRUE(FindCloseChangeNotification(h));
    // The handle was closed just above; forgetting it keeps TearDown from closing it a second
    // time.
    open_.clear();
    EXPECT_EQ(ChangeNotificationWatchCount(), 0);
}

TEST_F(ChangeNotificationTest, AQueueOverflowIsOneChangeAndFoldersMadeMeanwhileAreWatched)
{
    makeFile(path(QStringLiteral("x")));
    makeFile(path(QStringLiteral("y")));
    const ChangeNotificationHandle h = watch(dir_.path(), true, Attributes);
    ASSERT_NE(h, kInvalidChangeHandle);
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const int queued = limit.readAll().trimmed().toInt();
    // Alternating files: the kernel merges only repeats of its last event.
    const QByteArray x = native(path(QStringLiteral("x"))), y = native(path(QStringLiteral("y")));
    // Two events per round and queued / 2 + 2 rounds exceed the queue: with 16384 allowed, 8194
    // rounds make 16388 events.
    for (int i = 0; i <= queued / 2 + 1; ++i) {
        ::chmod(x.constData(), (i & 1) ? 0600 : 0644);
        ::chmod(y.constData(), (i & 1) ? 0600 : 0644);
    }
    // Made while the queue is full: its creation is lost.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("late"))));
    EXPECT_TRUE(signalled(h));
    EXPECT_TRUE(FindNextChangeNotification(h));
    EXPECT_FALSE(signalled(h));
    // The root and "late". Since the creation event was lost, only a new walk of the tree after
    // the overflow can have found the folder.
    EXPECT_EQ(ChangeNotificationWatchCount(), 2);
    // Creating the file does not count under Attributes; the chmod that follows does.
    makeFile(path(QStringLiteral("late/f")));
    ::chmod(native(path(QStringLiteral("late/f"))).constData(), 0600);
    EXPECT_TRUE(signalled(h));
}

TEST_F(ChangeNotificationTest, AFolderMovedOutOfTheTreeNoLongerCountsAndOneMovedInDoes)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a/b"))));
    ASSERT_TRUE(QDir().mkpath(outside.path() + QStringLiteral("/in/deep")));
    const ChangeNotificationHandle h = watch(dir_.path(), true, FileName | DirName);
    ASSERT_EQ(::rename(native(path(QStringLiteral("a"))).constData(), native(outside.path() + QStringLiteral("/a")).constData()), 0);
    ASSERT_EQ(::rename(native(outside.path() + QStringLiteral("/in")).constData(), native(path(QStringLiteral("in"))).constData()), 0);
    EXPECT_TRUE(signalled(h));
    EXPECT_TRUE(FindNextChangeNotification(h));
    // The root, "in" and "in/deep". An inotify watch stays with a folder when it is moved, so
    // those on "a" and "a/b" have to be removed explicitly or the file made outside would still
    // signal.
    EXPECT_EQ(ChangeNotificationWatchCount(), 3);
    makeFile(outside.path() + QStringLiteral("/a/b/f"));
    EXPECT_FALSE(signalled(h));
    makeFile(path(QStringLiteral("in/deep/f")));
    EXPECT_TRUE(signalled(h));
}

TEST_F(ChangeNotificationTest, AnUnreadableSubfolderIsLeftOutAndNamedOnce)
{
    // Root reads every folder; the watch is opened by a child without those
    // rights, which reports through its exit code.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("open/inner"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("closed/inner"))));
    ::chmod(native(dir_.path()).constData(), 0755);
    ::chmod(native(path(QStringLiteral("open"))).constData(), 0777);
    ::chmod(native(path(QStringLiteral("closed"))).constData(), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process has no right left to change it. A
        // run that is not root keeps its own user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        QStringList lines;
        SetChangeNotificationLog([&](const QString& text) { lines << text; });
        const ChangeNotificationHandle h = FindFirstChangeNotificationW(dir_.path(), true, FileName);
        // A folder made later is watched too.
        ::mkdir(native(path(QStringLiteral("open/later"))).constData(), 0755);
        // Called for its effect, not its result: reading the queue is what puts a watch on
        // "open/later" before the count is taken.
        WaitForSingleObject(h, 0);
        // Exactly one line may be logged, naming "closed". The exit code is 98 for no handle, 97
        // for a wrong log, otherwise the watch count. _exit skips destructors, so the child does
        // not delete the folder the parent still uses.
        const bool named = lines.size() == 1 && lines[0].contains(path(QStringLiteral("closed"))) &&
                           lines[0].contains(QStringLiteral("#5 - Access is denied."));
        ::_exit(h == kInvalidChangeHandle ? 98 : named ? ChangeNotificationWatchCount() : 97);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(native(path(QStringLiteral("closed"))).constData(), 0755);
    // The rights of "closed" are restored before this check can end the test, as the temporary
    // folder could otherwise not be emptied by an ordinary user.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99)
        GTEST_SKIP() << "cannot take the rights of user 65534 here";
    // The root, "open", "open/inner" and "open/later".
    EXPECT_EQ(WEXITSTATUS(status), 4);
}
