#include "scheduler/servicetool/ServiceControl.h"
#include "settings/StoredFileText.h"

#include "core/LongPath.h"
#include "core/ProgramPaths.h"
#include "platform/CommandRunner.h"
#include "settings/Translate.h"
#include "system/Services.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr long kServiceExists = 1073;
constexpr long kServiceMissing = 1060;
constexpr long kNoSuchAccount = 1332;

CommandResult userSystemctl(const QStringList& args)
{
    return SystemCommandRunner().Run(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + args);
}

QString failed(const QString& errorText, const char* step)
{
    return errorText + QStringLiteral(" [") + QString::fromLatin1(step) + u']';
}

QString commandFailed(const CommandResult& r, const char* operationStep)
{
    ServiceCallStep step = ServiceCallStep::Operation;
    const QString text = ServiceCommandErrorText(r, &step);
    return failed(text, step == ServiceCallStep::Manager ? "OpenSCManager"
                        : step == ServiceCallStep::Service ? "OpenService"
                                                           : operationStep);
}

// True when systemd knows the unit file (loaded or not, masked included).
bool unitKnown(QString* error)
{
    const CommandResult r = userSystemctl({QStringLiteral("show"), QStringLiteral("--property=LoadState"), kServiceUnitName});
    if (!r.Succeeded()) {
        *error = commandFailed(r, "OpenService");
        return false;
    }
    const QString state = QString::fromUtf8(r.StandardOutput).trimmed().section(u'=', 1);
    if (state.isEmpty() || state == u"not-found") {
        *error = failed(GetWin32ErrorText(kServiceMissing), "OpenService");
        return false;
    }
    return true;
}

// A word of a unit file's command line or environment assignment inside
// double quotes: quotes and backslashes escaped, "%" doubled so it is no
// specifier, "$" doubled so it is no variable.
QString systemdQuoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        else if (c == u'%' || c == u'$')
            out += c;
        out += c;
    }
    return out + u'"';
}

// The steps that give the unit the start type of the list index.
QVector<QStringList> startTypeSteps(int startTypeIndex)
{
    const QString unit = kServiceUnitName;
    switch (startTypeIndex) {
    case 0:
        return {{QStringLiteral("unmask"), unit}, {QStringLiteral("enable"), unit}};
    case 2:
        return {{QStringLiteral("disable"), unit}, {QStringLiteral("mask"), unit}};
    default:
        return {{QStringLiteral("unmask"), unit}, {QStringLiteral("disable"), unit}};
    }
}

} // namespace

QString ServiceUnitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/systemd/user");
}

QString ServiceUnitFile() { return ServiceUnitFolder() + u'/' + kServiceUnitName; }

QString ServiceUnitText(const QString& programPath, const QString& dataFolder)
{
    QString text = QStringLiteral("[Unit]\n"
                                  "Description=Dorader 4 Scheduler Service\n");
    const QString about =
        TL(6660, QStringLiteral("Ermöglicht das automatische Starten der Dorader Scheduler-Tasks ohne "
                                "Benutzeranmeldung."));
    for (const QString& line : about.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        text += QStringLiteral("# ") + line + u'\n';
    text += QStringLiteral("\n[Service]\n"
                           "Type=notify\n"
                           "ExecStart=")
            + systemdQuoted(programPath) + QStringLiteral(" -NTD\n");
    if (!dataFolder.isEmpty())
        text += QStringLiteral("Environment=") + systemdQuoted(QStringLiteral("DORADER_DATA=") + dataFolder) + u'\n';
    text += QStringLiteral("Environment=QT_QPA_PLATFORM=offscreen\n"
                           "\n[Install]\n"
                           "WantedBy=default.target\n");
    return text;
}

QString OwnAccountName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool IsOwnAccountName(const QString& userName)
{
    QString name = userName.trimmed();
    if (name.startsWith(QLatin1String(".\\")))
        name = name.mid(2);
    return !name.isEmpty() && name == OwnAccountName();
}

QString CreateDoraderService(int accountType, int startTypeIndex, const QString& userName)
{
    // Both account types install the one user unit of this user; the user
    // account names that user.
    if (accountType == 1 && !IsOwnAccountName(userName))
        return failed(GetWin32ErrorText(kNoSuchAccount), "CreateServiceWide");
    const QString file = ServiceUnitFile();
    if (QFile::exists(file))
        return failed(GetWin32ErrorText(kServiceExists), "CreateServiceWide");
    if (!QDir().mkpath(ServiceUnitFolder()))
        return failed(GetWin32ErrorText(5), "CreateServiceWide");
    const QString data = qEnvironmentVariable("DORADER_DATA");
    StoredFileStatus saved;
    if (!ReplaceStoredFile(file, ServiceUnitText(Paths().AppFullPath, data).toUtf8(), saved, 0644))
        return failed(QStringLiteral("#5 - ") + StoredFileFaultText(saved), "CreateServiceWide");
    const CommandResult reload = userSystemctl({QStringLiteral("daemon-reload")});
    if (!reload.Succeeded())
        return commandFailed(reload, "CreateServiceWide");
    for (const QStringList& step : startTypeSteps(startTypeIndex)) {
        if (step.first() == u"unmask" || step.first() == u"disable")
            continue; // a new unit is neither masked nor enabled
        const CommandResult r = userSystemctl(step);
        if (!r.Succeeded())
            return commandFailed(r, "CreateServiceWide");
    }
    return {};
}

namespace {

// Starts or stops the known unit without waiting for it.
QString controlUnit(const QString& verb, const char* step)
{
    QString error;
    if (!unitKnown(&error))
        return error;
    const CommandResult r = userSystemctl({verb, QStringLiteral("--no-block"), kServiceUnitName});
    return r.Succeeded() ? QString() : commandFailed(r, step);
}

} // namespace

QString StartDoraderService() { return controlUnit(QStringLiteral("start"), "StartService"); }

QString StopDoraderService() { return controlUnit(QStringLiteral("stop"), "ControlService"); }

QString DeleteDoraderService()
{
    QString error;
    if (!unitKnown(&error))
        return error;
    for (const QString& verb : {QStringLiteral("disable"), QStringLiteral("unmask")}) {
        const CommandResult r = userSystemctl({verb, kServiceUnitName});
        if (!r.Succeeded())
            return commandFailed(r, "DeleteService");
    }
    const QString file = ServiceUnitFile();
    if (QFile::exists(file) && !QFile::remove(file))
        return failed(GetWin32ErrorText(5), "DeleteService");
    const CommandResult reload = userSystemctl({QStringLiteral("daemon-reload")});
    return reload.Succeeded() ? QString() : commandFailed(reload, "DeleteService");
}

QString ChangeDoraderServiceStartType(int startTypeIndex)
{
    for (const QStringList& step : startTypeSteps(startTypeIndex)) {
        const CommandResult r = userSystemctl(step);
        if (!r.Succeeded()) {
            ServiceCallStep s = ServiceCallStep::Operation;
            return ServiceCommandErrorText(r, &s);
        }
    }
    return {};
}

QString AddLogonAsServiceRight(const QString& userName)
{
    if (!IsOwnAccountName(userName))
        return GetWin32ErrorText(kNoSuchAccount) + QStringLiteral(" (fncLookupAccountName)");
    const CommandResult r = SystemCommandRunner().Run(QStringLiteral("loginctl"), {QStringLiteral("enable-linger")});
    if (r.Succeeded())
        return {};
    ServiceCallStep s = ServiceCallStep::Operation;
    return ServiceCommandErrorText(r, &s) + QStringLiteral(" (LsaAddAccountRights)");
}

bool OwnUserLingers()
{
    const CommandResult r = SystemCommandRunner().Run(
        QStringLiteral("loginctl"), {QStringLiteral("show-user"), QString::number(geteuid()), QStringLiteral("--property=Linger")});
    return r.Succeeded() && QString::fromUtf8(r.StandardOutput).trimmed() == u"Linger=yes";
}
