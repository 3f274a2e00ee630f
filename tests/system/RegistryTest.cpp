#include "system/RegistryAccess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace platform;

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::InitProgramFolders();
        QFile::remove(RegistryFile());
        config = testing_support::DataFolder() + QStringLiteral("/config");
        QDir(config).removeRecursively();
        setenv("XDG_CONFIG_HOME", config.toUtf8().constData(), 1);
    }
    QString config;
};

const QString kKey = QStringLiteral("Software\\Dorader\\Test");

TEST_F(Registry, NumbersAndDefaults)
{
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "n", 7), 7);
    ASSERT_TRUE(WriteRegKey(HKEY_CURRENT_USER, kKey, "n", -5));
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "N", 7), -5); // names ignore case
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, "n", false).toInt(), -5);
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey, "long", "more than four", false), QString());
    EXPECT_EQ(GetRegValueLong(HKEY_CURRENT_USER, kKey, "long", 9), 9);
    EXPECT_EQ(GetRegValueLong(HKEY_LOCAL_MACHINE, kKey, "n", 3), 3); // other hive
}

TEST_F(Registry, TextsSubKeysAndDeletes)
{
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey + "\\A", "x", QString("ab") + QChar(0) + "cd", true), QString());
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey + "\\B", "x", "1", false), QString());
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey + "\\A", "x", false).toString(), QStringLiteral("ab"));
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, kKey + "\\A", "x", "%TEMP%\\y", true), QString());
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey + "\\A", "x", false).toString(), QStringLiteral("%TEMP%\\y"));
    EXPECT_EQ(RegEnumAllKeys(HKEY_CURRENT_USER, kKey), QString("A") + QChar(0) + "B");
    EXPECT_EQ(RegEnumAllKeys(HKEY_CURRENT_USER, kKey + "\\none"), QString());
    DeleteRegValue(HKEY_CURRENT_USER, kKey + "\\A", "x");
    EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, kKey + "\\A", "x", false).isValid());
    DeleteRegValue(HKEY_CURRENT_USER, "Software\\Missing", "x"); // nothing to do, nothing reported
}

TEST_F(Registry, BinaryValuesNeedTwoBytes)
{
    long error = 0;
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, kKey, "b1", {REG_BINARY, QByteArray(1, 'x')}, &error));
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, kKey, "b2", {REG_BINARY, QByteArray("\x01\x02", 2)}, &error));
    EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, kKey, "b1", false).isValid());
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, kKey, "b2", false).toByteArray(), QByteArray("\x01\x02", 2));
}

TEST_F(Registry, RunKeyIsTheAutostartFolder)
{
    const QString run = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    const QString command = QStringLiteral("\"/opt/dorader/dorader\" -scheduler");
    ASSERT_EQ(RegSave(HKEY_CURRENT_USER, run, "Dorader Scheduler", command, false), QString());
    const QString desktop = config + QStringLiteral("/autostart/Dorader Scheduler.desktop");
    ASSERT_TRUE(QFile::exists(desktop));
    EXPECT_TRUE(testing_support::ReadAll(desktop).contains("Type=Application"));
    EXPECT_EQ(RegGetValue(HKEY_CURRENT_USER, run, "Dorader Scheduler", false).toString(), command);
    DeleteRegValue(HKEY_CURRENT_USER, run, "Dorader Scheduler");
    EXPECT_FALSE(QFile::exists(desktop));
}

} // namespace
