#include "scheduler/SchedulerAutostart.h"
#include "platform/DesktopApplications.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The command a launcher starts for the entry's Exec line (the entry's own
// escaping undone first).
DesktopCommand execCommand(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec=")) {
            DesktopApplication app;
            app.Exec = QString::fromUtf8(line.mid(5)).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            const QList<DesktopCommand> commands = DesktopCommandsFor(app, {});
            return commands.size() == 1 ? commands[0] : DesktopCommand{};
        }
    return {};
}

} // namespace

TEST(SchedulerAutostart, TheEntryStartsTheSchedulerWithItsPathAndDataFolderQuoted)
{
    QTemporaryDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedData = qgetenv("DORADER_DATA");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString entry = config.filePath(QStringLiteral("autostart/Dorader 4 Scheduler Winstart.desktop"));
    // A program the launcher finds, under a name that needs every escape.
    const QString program = config.filePath(QStringLiteral("My \"Tools\" $HOME/`x`/back\\slash/dorader"));
    QDir().mkpath(QFileInfo(program).absolutePath());
    QFile exe(program);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    const QString data = config.filePath(QStringLiteral("My `data` $USER \"x\" 50%\\y"));
    const QStringList switches = {"-S", "-a", "-ws"};

    struct Case {
        QByteArray dataVariable;
        DesktopCommand command;
    } cases[] = {
        {QByteArray(), {program, switches}},
        {QFile::encodeName(data), {env, QStringList{"DORADER_DATA=" + data, program} + switches}},
        // A relative folder is written as the absolute one it stands for.
        {"rel/../data", {env, QStringList{"DORADER_DATA=" + QDir::currentPath() + "/data", program} + switches}},
    };
    for (const Case& c : cases) {
        if (c.dataVariable.isNull())
            qunsetenv("DORADER_DATA");
        else
            qputenv("DORADER_DATA", c.dataVariable);
        Setup_Scheduler_Autostart(QStringLiteral("1"), program);
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        f.close();
        const DesktopCommand started = execCommand(text);
        EXPECT_EQ(started.Program, c.command.Program) << text.constData();
        EXPECT_EQ(started.Arguments, c.command.Arguments) << text.constData();
        platform::RegValue value;
        long error = 0;
        ASSERT_TRUE(platform::RegReadValue(platform::HKEY_CURRENT_USER,
                                           QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                                           kSchedulerAutostartValue, &value, &error));
        EXPECT_EQ(QString::fromUtf8(value.Data), SchedulerAutostartCommand(program));
    }
    qunsetenv("DORADER_DATA");
    EXPECT_EQ(SchedulerAutostartCommand(QStringLiteral("/usr/bin/dorader")),
              QStringLiteral("\"/usr/bin/dorader\" -S -a -ws"));

    Setup_Scheduler_Autostart(QStringLiteral("0"), program);
    EXPECT_FALSE(QFile::exists(entry));
    Setup_Scheduler_Autostart(QStringLiteral("0"), program); // already absent: nothing happens
    EXPECT_FALSE(QFile::exists(entry));

    qputenv("DORADER_DATA", savedData);
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}
