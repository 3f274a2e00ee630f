#include "scheduler/SchedulerAutostart.h"

#include "platform/Registry.h"

namespace {

const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

} // namespace

QString SchedulerAutostartCommand(const QString& programPath)
{
    // Inside a quoted Exec argument '"', '`', '$' and '\' take a backslash;
    // '%' would start a field code and is doubled.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + QStringLiteral("\" -S -a -ws");
}

void Setup_Scheduler_Autostart(const QString& startAtLogin, const QString& programPath)
{
    if (startAtLogin == QLatin1String("1")) {
        platform::RegValue value;
        value.Type = platform::REG_SZ;
        value.Data = SchedulerAutostartCommand(programPath).toUtf8();
        long error = 0;
        platform::RegWriteValue(platform::HKEY_CURRENT_USER, kRunKey, kSchedulerAutostartValue, value, &error);
    } else {
        platform::RegDeleteValue(platform::HKEY_CURRENT_USER, kRunKey, kSchedulerAutostartValue);
    }
}
