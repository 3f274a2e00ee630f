/*
 * Checks who is reported as holding a file open, and the text parsers behind that answer. The
 * first two tests use real files, held by this process and by a child that locks them.
 * GetLockedProcessInfo() returns the number of holders, while the list describes only the first of
 * them in four strings. The parsers for the kernel's lock table and for cgroups get fixed text
 * instead, because the live contents cannot be controlled.
 */
#include "system/LockedFiles.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(LockedFiles, NobodyThenThisProcess)
{
    const QString path = testing_support::DataFolder() + "/held.txt";
    testing_support::WriteAll(path, "x");
    QStringList info, error;
    bool flag = false;
    EXPECT_EQ(GetLockedProcessInfo(path, info, error, flag), 0u);
    EXPECT_TRUE(info.isEmpty());
    EXPECT_FALSE(flag);

    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(GetLockedProcessInfo(path, info, error, flag), 1u);
    ASSERT_EQ(info.size(), 4);
    EXPECT_EQ(info[0], QString::number(::getpid()));
    EXPECT_FALSE(info[1].isEmpty());
    EXPECT_EQ(info[2], QCoreApplication::applicationFilePath());
    EXPECT_FALSE(flag);
}

// The holder of the exclusive lock comes first, ahead of a process that only
// has the file open and would come first by its process id; the analyzer's
// query leaves this process out.
TEST(LockedFiles, TheLockHolderComesFirstAndThisProcessCanBeLeftOut)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/locked.txt";
    testing_support::WriteAll(path, "x");
    QFile mine(path);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    testing_support::ChildHolder holder(path, true);
    // The counts below hold only once the child has the file open and locked, so the test stops
    // here if it is not ready.
    ASSERT_TRUE(holder.Ready());

    QStringList info, error;
    bool flag = false;
    // This process, the flock program and the cat it started.
    EXPECT_EQ(GetLockedProcessInfo(path, info, error, flag), 3u);
    ASSERT_EQ(info.size(), 4);
    EXPECT_EQ(info[0], QString::number(holder.Pid()));
    // The path of a running program has its links resolved, while the search path may lead through
    // one, such as /bin to /usr/bin. The canonical form makes the two comparable.
    EXPECT_EQ(info[2], QFileInfo(QStandardPaths::findExecutable("flock")).canonicalFilePath());

    // Emptied so that the entries of the call before cannot satisfy the next check.
    info.clear();
    EXPECT_EQ(GetLockedProcessInfo(path, info, error, flag, false), 2u);
    EXPECT_EQ(info.value(0), QString::number(holder.Pid()));
    EXPECT_FALSE(flag);

    // Only this process: nobody else.
    QTemporaryDir other;
    const QString own = other.path() + "/own.txt";
    testing_support::WriteAll(own, "x");
    testing_support::HeldLock lock(own);
    info.clear();
    EXPECT_EQ(GetLockedProcessInfo(own, info, error, flag, false), 0u);
    EXPECT_TRUE(info.isEmpty());
}

TEST(LockedFiles, ExclusiveFlockHoldersOfProcLocks)
{
    const QByteArray locks = "1: FLOCK  ADVISORY  WRITE 101 fe:00:5695117 0 EOF\n"
                             "1: -> FLOCK  ADVISORY  WRITE 102 fe:00:5695117 0 EOF\n"
                             "2: FLOCK  ADVISORY  READ  103 fe:00:5695117 0 EOF\n"
                             "3: POSIX  ADVISORY  WRITE 104 fe:00:5695117 0 EOF\n"
                             "4: FLOCK  ADVISORY  WRITE 105 fe:01:5695117 0 EOF\n"
                             "5: FLOCK  ADVISORY  WRITE 106 fe:00:569511 0 EOF\n"
                             "6: OFDLCK ADVISORY  WRITE -1 fe:00:5695117 0 EOF\n"
                             "7: FLOCK  ADVISORY  WRITE 107 103:0a:5695117 0 EOF\n"
                             "garbage\n";
    struct Case { quint32 major, minor; bool anyDevice; QVector<quint32> pids; };
    // Device numbers in the table are hexadecimal, so "103:0a" is 0x103 and 0x0a. For fe:00 only
    // 101 remains: 102 is still waiting ("->"), 103 has a shared lock, 104 a POSIX lock, 105 and
    // 107 are on other devices, and 106 has another inode. With anyDevice the numbers are ignored
    // and the inode alone decides.
    const Case cases[] = {
        {0xfe, 0x00, false, {101}},
        {0xfe, 0x01, false, {105}},
        {0x103, 0x0a, false, {107}},
        {0x08, 0x01, false, {}},
        {0, 0, true, {101, 105, 107}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExclusiveFlockHolders(locks, c.major, c.minor, 5695117, c.anyDevice), c.pids) << c.major << ":" << c.minor;
}

TEST(LockedFiles, AProcessOfAServiceUnitIsAService)
{
    struct Case { const char* cgroup; const char* service; };
    const Case cases[] = {
        {"0::/system.slice/cron.service\n", "cron"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/dorader-scheduler.service\n", "dorader-scheduler"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-gedit-42.scope\n", ""},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", ""},
        {"0::/\n", ""},
        {"12:memory:/system.slice/cron.service\n1:name=systemd:/system.slice/ssh.service\n0::/\n", "ssh"},
        {"4:memory:/process_api/bee4\n", ""},
        {"0::/system.slice/.service\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemdServiceOfCgroup(QString::fromLatin1(c.cgroup)), QString::fromLatin1(c.service)) << c.cgroup;
}

TEST(LockedFiles, ErrorNames)
{
    struct Case { qint64 code; const char* name; };
    // 0x80070005 is error 5 in its HRESULT form and gets the same name. This does not hold for
    // every code: 0x80070057 has a name, but 87, its low part, has none. The codes are 64 bits
    // wide so that these values stay positive.
    const Case cases[] = {{5, "ERROR_ACCESS_DENIED"}, {0x80070005, "ERROR_ACCESS_DENIED"},
                          {6, "ERROR_INVALID_HANDLE"}, {14, "ERROR_OUTOFMEMORY"},
                          {353, "ERROR_MAX_SESSIONS_REACHED"}, {0x80070057, "E_INVALIDARG"},
                          {87, "UNKNOW_ERROR"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLockedProcessInfoErrorString(c.code), QString::fromLatin1(c.name)) << c.code;
    // The number lies far above the highest process id Linux hands out, so no process can have it.
    EXPECT_EQ(GetProcessFilePath(0xFFFFFFF0u), QString());
}

} // namespace
