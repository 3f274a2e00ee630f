// Making files durable by flushing each: the error of every flush stays
// with its own file whichever thread issued it, and a noted file the run
// moved on meanwhile makes its file system synced as a whole rather than
// fail the pair.
#include "copyrun/CopyDurability.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(CopyDurability, EachFlushReportsTheErrorOfItsOwnFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // More items than threads; every third one is no open file at all, and
    // in the other call every fourth. The two calls run at once, on the
    // helpers the program keeps, and each gets the errors of its own items.
    const auto call = [folder](int call, int bad) {
        std::vector<FlushItem> items;
        for (int i = 0; i < 3 * kFlushThreads; ++i) {
            const QByteArray name = "f" + QByteArray::number(call) + "-" + QByteArray::number(i);
            const int fd = i % bad == 1 ? -1 : ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            EXPECT_TRUE(i % bad == 1 || fd >= 0);
            items.push_back({fd, i % bad == 2, 0});
        }
        for (int round = 0; round < 20; ++round) {
            EXPECT_FALSE(FlushEach(items));
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(items[i].Error, int(i) % bad == 1 ? EBADF : 0) << call << ": " << i;
        }
        for (const FlushItem& item : items)
            if (item.Fd >= 0)
                ::close(item.Fd);
    };
    std::thread other(call, 1, 4);
    call(0, 3);
    other.join();
    std::vector<FlushItem> none;
    EXPECT_TRUE(FlushEach(none));
    ::close(folder);
}

TEST(CopyDurability, TheFoldersAboveAFolderAreAddedOnceUpToTheRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/a/b"));
    const int deep = ::open(QFile::encodeName(dir.path() + "/a/b").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int upper = ::open(QFile::encodeName(dir.path() + "/a").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(deep, 0);
    ASSERT_GE(upper, 0);
    std::vector<FlushItem> items;
    std::vector<ino_t> seen;
    ASSERT_TRUE(AddFolderAndParents(deep, items, seen));
    const size_t fromDeep = items.size();
    // b, a, the temporary folder and whatever lies above it on its file system.
    EXPECT_GE(fromDeep, 3u);
    for (const FlushItem& item : items)
        EXPECT_TRUE(item.Folder);
    struct stat root {};
    ASSERT_EQ(::fstat(items.back().Fd, &root), 0);
    struct stat aboveRoot {};
    ASSERT_EQ(::fstatat(items.back().Fd, "..", &aboveRoot, 0), 0);
    EXPECT_TRUE(aboveRoot.st_dev != root.st_dev || aboveRoot.st_ino == root.st_ino) << "the walk stopped below the root";
    // a and the folders above it are in the list already.
    ASSERT_TRUE(AddFolderAndParents(upper, items, seen));
    EXPECT_EQ(items.size(), fromDeep);
    EXPECT_TRUE(FlushEach(items));
    for (const FlushItem& item : items)
        ::close(item.Fd);
    ::close(deep);
    ::close(upper);
}

TEST(CopyDurability, NotedFilesAreMadeDurableWhetherTheyStayedOrWentOn)
{
    struct Case {
        const char* name;
        bool named;
        bool removedAfterwards; // the run moved it on before the pair's end
        bool link;
    };
    const Case cases[] = {
        {"named file", true, false, false},
        {"named file gone since", true, true, false},
        {"named link", true, false, true},
        {"file without a name", false, false, false},
    };
    QString ignored;
    SyncUnflushedFiles(ignored);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.path() + "/new.txt";
        if (c.link) {
            ASSERT_TRUE(QFile::link("elsewhere", file));
        } else {
            testing_support::WriteAll(file, "new");
        }
        const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        struct stat st {};
        ASSERT_EQ(::fstat(folder, &st), 0);
        NoteUnflushedFile(folder, st.st_dev, dir.path(), c.named ? QByteArray("new.txt") : QByteArray());
        ::close(folder);
        if (c.removedAfterwards) {
            ASSERT_TRUE(QFile::remove(file));
        }
        EXPECT_TRUE(HasUnflushedFiles());
        QString failed;
        EXPECT_TRUE(SyncUnflushedFiles(failed)) << failed.toStdString();
        EXPECT_FALSE(HasUnflushedFiles());
    }
}

// The folder of an entry that was deleted or renamed waits for the sync,
// with a trailing "/" of a folder's path or without; one that is gone itself
// by then has nothing left to flush.
TEST(CopyDurability, TheFolderOfAChangedEntryWaitsForTheSyncUnlessItIsGone)
{
    QString ignored;
    SyncUnflushedFiles(ignored);
    for (const char* entry : {"sub/gone.txt", "sub/folder/", "missing/gone.txt"}) {
        SCOPED_TRACE(entry);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/sub"));
        const bool there = QByteArray(entry).startsWith("sub/");
        NoteChangedFolderOf(dir.path() + u'/' + QString::fromUtf8(entry));
        EXPECT_EQ(HasUnflushedFiles(), there);
        QString failed;
        EXPECT_TRUE(SyncUnflushedFiles(failed)) << failed.toStdString();
        EXPECT_FALSE(HasUnflushedFiles());
    }
}

} // namespace
