// What a file system cannot do is remembered per device, or per pair of
// devices, from any thread; the archive mark on a file system without
// extended attributes is refused once and then not asked for again.
#include "TestSupport.h"
#include "platform/FileAttributes.h"
#include "platform/MountCapabilities.h"

#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

// Devices far from any real one, so that the real file systems of the
// process keep their answers.
constexpr dev_t kDevice = dev_t(0x7fff0000);

TEST(MountCapabilities, RemembersEachDeviceAndPairFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                NoteMountLacks(kDevice + dev_t(t), MountCapability::Cloning, kDevice + 100);
                EXPECT_TRUE(MountMayHave(kDevice + 50, MountCapability::Cloning));
                NoteMountLacks(kDevice + dev_t(t), MountCapability::ExtendedAttributes);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 8; ++t) {
        const dev_t device = kDevice + dev_t(t);
        EXPECT_FALSE(MountMayHave(device, MountCapability::ExtendedAttributes));
        // The pair's refusal holds for that pair only.
        EXPECT_FALSE(MountMayHave(device, MountCapability::Cloning, kDevice + 100));
        EXPECT_TRUE(MountMayHave(device, MountCapability::Cloning, kDevice + 101));
        EXPECT_TRUE(MountMayHave(device, MountCapability::Cloning));
    }
    NoteMountLacks(kDevice + 60, MountCapability::Cloning);
    EXPECT_FALSE(MountMayHave(kDevice + 60, MountCapability::Cloning, kDevice + 100));
    EXPECT_TRUE(MountMayHave(kDevice + 60, MountCapability::ExtendedAttributes));
}

// A ramfs keeps no extended attributes: clearing the archive mark succeeds
// without one (a file there always has the mark), and the refusal is
// remembered for the mount.
TEST(MountCapabilities, AFileSystemWithoutExtendedAttributesIsAskedOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (::geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("ramfs"),
                                                       QStringLiteral("ramfs"), dir.path()})
               != 0)
        GTEST_SKIP() << "mounting a ramfs needs root";
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{dir.path()};
    WriteAll(dir.path() + "/a.txt", "a");
    WriteAll(dir.path() + "/b.txt", "b");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/a.txt").constData(), &st), 0);
    EXPECT_TRUE(MountMayHave(st.st_dev, MountCapability::ExtendedAttributes));

    for (const char* name : {"/a.txt", "/b.txt"}) {
        SCOPED_TRACE(name);
        const QString file = dir.path() + name;
        EXPECT_TRUE(WriteWin32Attributes(file, Win32Attr::Normal)) << std::strerror(errno);
        quint32 word = 0;
        ASSERT_TRUE(ReadWin32Attributes(file, &word));
        EXPECT_TRUE(word & Win32Attr::Archive);
        EXPECT_FALSE(MountMayHave(st.st_dev, MountCapability::ExtendedAttributes));
    }
}

} // namespace
