// A held folder anchors the paths below it: they reach the folder held even
// once its path leads elsewhere (a disk unmounted, a folder put in its
// place), and nothing else is anchored.
#include "TestSupport.h"
#include "platform/DeepPath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// The content of the file the path names, read through PathAt.
QByteArray readAt(const QString& path)
{
    const PathAt at(path);
    if (!at.IsValid())
        return "<invalid>";
    const int fd = ::openat(at.Dir(), at.Name(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return QByteArray(buffer, n < 0 ? 0 : int(n));
}

TEST(HeldRoot, PathsBelowReachTheHeldFolderAfterItsPathLeadsElsewhere)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(root + "/sub") && QDir().mkpath(dir.path() + "/disk-other/sub"));
    WriteAll(root + "/sub/file", "held");
    WriteAll(dir.path() + "/disk-other/sub/file", "beside");
    {
        const HeldRoot held(root + "/");
        ASSERT_TRUE(held.IsHeld());
        EXPECT_TRUE(held.StillInPlace());
        // The folder held goes away; an empty folder takes its path, as a
        // bare mount point does.
        ASSERT_EQ(::rename(QFile::encodeName(root).constData(), QFile::encodeName(dir.path() + "/moved").constData()),
                  0);
        ASSERT_TRUE(QDir().mkpath(root + "/sub"));
        EXPECT_FALSE(held.StillInPlace());

        const struct {
            QString path;
            QByteArray expected;
        } cases[] = {
            {root + "/sub/file", "held"},         // below: the folder held
            {root + "//sub/file", "held"},        // however the separators fall
            {dir.path() + "/disk-other/sub/file", "beside"}, // a name that only begins alike
        };
        for (const auto& c : cases)
            EXPECT_EQ(readAt(c.path), c.expected) << c.path.toStdString();

        // Made below the path: it lands in the folder held.
        const PathAt made(root + "/sub/new");
        ASSERT_TRUE(made.IsValid());
        const int fd = ::openat(made.Dir(), made.Name(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/moved/sub/new"));
        EXPECT_FALSE(QFileInfo::exists(root + "/sub/new"));
        // The folder's own path is still looked up as it is.
        struct stat own {};
        const PathAt self(root);
        ASSERT_EQ(::fstatat(self.Dir(), self.Name(), &own, 0), 0);
        struct stat now {};
        ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &now), 0);
        EXPECT_EQ(own.st_ino, now.st_ino);
    }
    // Let go: the path leads where it leads.
    EXPECT_EQ(readAt(root + "/sub/file"), "<missing>");
}

TEST(HeldRoot, AFolderThatCannotBeOpenedHoldsNothing)
{
    QTemporaryDir dir;
    const HeldRoot held(dir.path() + "/missing");
    EXPECT_FALSE(held.IsHeld());
    EXPECT_EQ(held.Error(), ENOENT);
    EXPECT_TRUE(held.StillInPlace());
}

} // namespace
