#include "scheduler/SchedulerAutostart.h"

#include "platform/MachineDataFolder.h"
#include "platform/Registry.h"

namespace {

const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

} // namespace

QString SchedulerAutostartCommand(const QString& programPath)
{
    return AutostartCommand(programPath, QStringLiteral("-S -a -ws"));
}

QString AutostartCommand(const QString& programPath, const QString& switches)
{
    // Inside a quoted Exec argument '"', '`', '$' and '\' take a backslash;
    // '%' would start a field code and is doubled.
    const auto quoted = [](const QString& text) {
        QString out;
        for (const QChar c : text) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                out += u'\\';
            if (c == u'%')
                out += u'%';
            out += c;
        }
        return u'"' + out + u'"';
    };
    const QString command = quoted(programPath) + u' ' + switches;
    // A start at log-on has to find the data folder of the process that wrote
    // the entry, not the default one.
    if (qEnvironmentVariableIsEmpty("DORADER_DATA"))
        return command;
    return QStringLiteral("env ") + quoted(QStringLiteral("DORADER_DATA=") + MachineDataFolderFromEnvironment()) +
           u' ' + command;
}

void Setup_Scheduler_Autostart(const QString& startAtLogin, const QString& programPath)
{
    SetupAutostartValue(kSchedulerAutostartValue, startAtLogin == QLatin1String("1"),
                        SchedulerAutostartCommand(programPath));
}

void SetupAutostartValue(const QString& valueName, bool on, const QString& command)
{
    if (on) {
        platform::RegValue value;
        value.Type = platform::REG_SZ;
        value.Data = command.toUtf8();
        long error = 0;
        platform::RegWriteValue(platform::HKEY_CURRENT_USER, kRunKey, valueName, value, &error);
    } else {
        platform::RegDeleteValue(platform::HKEY_CURRENT_USER, kRunKey, valueName);
    }
}
