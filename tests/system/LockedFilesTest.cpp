#include "system/LockedFiles.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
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

TEST(LockedFiles, ErrorNames)
{
    struct Case { qint64 code; const char* name; };
    const Case cases[] = {{5, "ERROR_ACCESS_DENIED"}, {0x80070005, "ERROR_ACCESS_DENIED"},
                          {6, "ERROR_INVALID_HANDLE"}, {14, "ERROR_OUTOFMEMORY"},
                          {353, "ERROR_MAX_SESSIONS_REACHED"}, {0x80070057, "E_INVALIDARG"},
                          {87, "UNKNOW_ERROR"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLockedProcessInfoErrorString(c.code), QString::fromLatin1(c.name)) << c.code;
    EXPECT_EQ(GetProcessFilePath(0xFFFFFFF0u), QString());
}

} // namespace
