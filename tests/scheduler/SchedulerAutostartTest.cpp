#include "scheduler/SchedulerAutostart.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The arguments of a desktop entry's Exec line as a launcher reads them: the
// entry's own escapes first, then the quoting of the line ("%%" is a "%").
QStringList execArguments(const QString& value)
{
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        line += value[i];
    }
    QStringList args;
    QString current;
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes && c == u'\\' && i + 1 < line.size()) {
            current += line[++i];
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (c == u'%' && i + 1 < line.size() && line[i + 1] == u'%') {
            current += c;
            ++i;
        } else if (c == u' ' && !inQuotes) {
            if (any || !current.isEmpty())
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        args << current;
    return args;
}

QString execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return QString();
}

} // namespace

TEST(SchedulerAutostart, TheEntryStartsTheSchedulerWithItsPathAndDataFolderQuoted)
{
    QTemporaryDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedData = qgetenv("DORADER_DATA");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString entry = config.filePath(QStringLiteral("autostart/Dorader 4 Scheduler Winstart.desktop"));
    const QString program = QStringLiteral("/opt/My \"Tools\" $HOME/100%/back\\slash/dorader");
    const QString data = config.filePath(QStringLiteral("My `data` $USER \"x\" 50%\\y"));

    struct Case {
        QByteArray dataVariable;
        QStringList arguments;
    } cases[] = {
        {QByteArray(), {program, "-S", "-a", "-ws"}},
        {QFile::encodeName(data), {"env", "DORADER_DATA=" + data, program, "-S", "-a", "-ws"}},
        // A relative folder is written as the absolute one it stands for.
        {"rel/../data", {"env", "DORADER_DATA=" + QDir::currentPath() + "/data", program, "-S", "-a", "-ws"}},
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
        EXPECT_EQ(execArguments(execLine(text)), c.arguments) << text.constData();
        platform::RegValue value;
        long error = 0;
        ASSERT_TRUE(platform::RegReadValue(platform::HKEY_CURRENT_USER,
                                           QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                                           kSchedulerAutostartValue, &value, &error));
        EXPECT_EQ(QString::fromUtf8(value.Data), SchedulerAutostartCommand(program));
    }
    qunsetenv("DORADER_DATA");
    // Quoting escapes '"', '$' and '\', doubles '%'; the entry's own escaping
    // doubles each backslash once more.
    Setup_Scheduler_Autostart(QStringLiteral("1"), program);
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(
        "\nExec=\"/opt/My \\\\\"Tools\\\\\" \\\\$HOME/100%%/back\\\\\\\\slash/dorader\" -S -a -ws\n"));
    f.close();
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
