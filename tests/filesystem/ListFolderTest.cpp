// The listing of one folder, through a handle of its own and through the
// caller's freshly opened handle: every name but "." and ".." exactly once
// with its type, also where the names take many reads of the system's
// listing; the caller's handle lists the same again; a handle of a file
// lists nothing.
#include "filesystem/TreeWalk.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

std::map<QByteArray, unsigned char> byName(const std::vector<FolderEntry>& entries)
{
    std::map<QByteArray, unsigned char> names;
    for (const FolderEntry& e : entries)
        EXPECT_TRUE(names.emplace(e.Name, e.Type).second) << e.Name.constData();
    return names;
}

TEST(ListFolder, EveryNameOnceWithItsTypeThroughEitherHandle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Far more than one read of the listing takes.
    std::map<QByteArray, unsigned char> expected;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray name = QByteArray::number(i) + QByteArray(60, 'n');
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        expected[name] = DT_REG;
    }
    ASSERT_EQ(::mkdirat(folder, "sub", 0700), 0);
    expected["sub"] = DT_DIR;
    ASSERT_EQ(::symlinkat("sub", folder, "link"), 0);
    expected["link"] = DT_LNK;

    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(folder, entries));
    EXPECT_EQ(byName(entries), expected);
    // The caller's handle is untouched: it lists the same again.
    ASSERT_TRUE(ListFolder(folder, entries));
    EXPECT_EQ(byName(entries), expected);
    ::close(folder);

    const int fresh = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fresh, 0);
    ASSERT_TRUE(ListOpenedFolder(fresh, entries));
    EXPECT_EQ(byName(entries), expected);
    ::close(fresh);

    const int file = ::open((root + "/0" + QByteArray(60, 'n')).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    errno = 0;
    EXPECT_FALSE(ListOpenedFolder(file, entries));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_TRUE(entries.empty());
    ::close(file);
}

} // namespace
