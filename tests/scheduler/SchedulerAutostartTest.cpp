#include "scheduler/SchedulerAutostart.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SchedulerAutostart, TheEntryStartsTheSchedulerWithItsPathQuoted)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString entry = config.filePath(QStringLiteral("autostart/Dorader 4 Scheduler Winstart.desktop"));
    const QString program = QStringLiteral("/opt/My \"Tools\" $HOME/100%/back\\slash/dorader");

    Setup_Scheduler_Autostart(QStringLiteral("1"), program);
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    // Quoting escapes '"', '$' and '\', doubles '%'; the entry's own escaping
    // doubles each backslash once more.
    EXPECT_TRUE(text.contains(
        "\nExec=\"/opt/My \\\\\"Tools\\\\\" \\\\$HOME/100%%/back\\\\\\\\slash/dorader\" -S -a -ws\n"))
        << text.constData();
    platform::RegValue value;
    long error = 0;
    ASSERT_TRUE(platform::RegReadValue(platform::HKEY_CURRENT_USER,
                                       QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                                       kSchedulerAutostartValue, &value, &error));
    EXPECT_EQ(QString::fromUtf8(value.Data), SchedulerAutostartCommand(program));
    EXPECT_EQ(SchedulerAutostartCommand(QStringLiteral("/usr/bin/dorader")),
              QStringLiteral("\"/usr/bin/dorader\" -S -a -ws"));

    Setup_Scheduler_Autostart(QStringLiteral("0"), program);
    EXPECT_FALSE(QFile::exists(entry));
    Setup_Scheduler_Autostart(QStringLiteral("0"), program); // already absent: nothing happens
    EXPECT_FALSE(QFile::exists(entry));

    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}
