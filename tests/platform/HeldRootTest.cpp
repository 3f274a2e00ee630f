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

// Below a held folder no link is followed on the way to an entry, at any
// depth and however long the path: a link where a folder was fails as a
// link, except one entered on purpose.
TEST(HeldRoot, NoLinkOnTheWayIsFollowedButOneEnteredOnPurpose)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/root";
    ASSERT_TRUE(QDir().mkpath(root + "/real/deep") && QDir().mkpath(dir.path() + "/outside/deep"));
    WriteAll(root + "/real/deep/file", "inside");
    WriteAll(dir.path() + "/outside/deep/file", "outside");
    WriteAll(dir.path() + "/outside/file", "outside");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + "/outside").constData(),
                        QFile::encodeName(root + "/link").constData()),
              0);
    ASSERT_EQ(::symlink("real", QFile::encodeName(root + "/real/deep/up").constData()), 0);
    // A path longer than the system takes in one piece.
    QString longWay = root + "/real";
    const QByteArray longName(200, 'n');
    int level = ::open(QFile::encodeName(longWay).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 25 && level >= 0; ++i) {
        longWay += u'/' + QString::fromLatin1(longName);
        ASSERT_EQ(::mkdirat(level, longName.constData(), 0700), 0);
        const int next = ::openat(level, longName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(level);
        level = next;
    }
    ASSERT_GE(level, 0);
    ASSERT_EQ(::symlinkat(QFile::encodeName(dir.path() + "/outside").constData(), level, "link"), 0);
    ::close(level);

    const HeldRoot held(root);
    ASSERT_TRUE(held.IsHeld());
    const struct {
        QString path;
        QByteArray expected;
    } cases[] = {
        {root + "/real/deep/file", "inside"},
        {root + "/link/file", "<invalid>"},      // a link one level down
        {root + "/link/deep/file", "<invalid>"}, // and further down
        {longWay + "/link/deep/file", "<invalid>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readAt(c.path), c.expected) << c.path.toStdString();
    EXPECT_EQ(PathAt(root + "/link/deep/file").Error(), ELOOP);
    // The walk's own open of a folder refuses a link in its place.
    EXPECT_EQ(OpenWalkedFolder(root + "/link"), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(OpenWalkedFolder(root + "/real/deep/file"), -1);
    EXPECT_EQ(errno, ENOTDIR);
    {
        const EnteredLink entered(root + "/link");
        EXPECT_EQ(readAt(root + "/link/deep/file"), "outside");
        const int fd = OpenWalkedFolder(root + "/link/");
        EXPECT_GE(fd, 0);
        if (fd >= 0)
            ::close(fd);
        // Only that link: another below it is still refused.
        EXPECT_EQ(readAt(root + "/real/deep/up/deep/file"), "<invalid>");
    }
    EXPECT_EQ(readAt(root + "/link/file"), "<invalid>");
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
