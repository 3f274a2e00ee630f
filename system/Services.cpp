#include "system/Services.h"

#include "core/RunHost.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "settings/Translate.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace {

constexpr long kAccessDenied = 5;
constexpr long kServiceDoesNotExist = 1060;
constexpr long kServiceDatabaseMissing = 1065;
constexpr long kFileNotFound = 2;

struct Target {
    QString Computer;
    QString User;
    bool UserUnits = false;
};

QStringList baseArgs(const Target& t)
{
    QStringList args;
    if (t.UserUnits)
        args << QStringLiteral("--user");
    const QString host = t.Computer.trimmed();
    if (!host.isEmpty())
        args << QStringLiteral("-H") << (t.User.isEmpty() ? host : t.User + u'@' + host);
    return args;
}

bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return name.isEmpty() || plain.match(name).hasMatch();
}

CommandResult systemctl(const Target& t, const QStringList& args)
{
    // The names end up in the remote login's address: only plain host and
    // user names pass, so neither can be read as an option.
    if (!plainName(t.Computer.trimmed()) || !plainName(t.User)) {
        CommandResult refused;
        refused.ErrorText = QStringLiteral("invalid computer or user name");
        return refused;
    }
    return SystemCommandRunner().Run(QStringLiteral("systemctl"), baseArgs(t) + args);
}

// A failed call as "#number - message": the manager unreachable, the unit
// unknown, or the operation refused.
using Step = ServiceCallStep;
long errorNumber(const CommandResult& r, Step* step)
{
    const QString text = r.Message();
    if (!r.Started) {
        *step = Step::Manager;
        return kFileNotFound;
    }
    if (text.contains(QLatin1String("Failed to connect to bus")) || text.contains(QLatin1String("Failed to connect"))) {
        *step = Step::Manager;
        return kServiceDatabaseMissing;
    }
    if (text.contains(QLatin1String("is masked"))) {
        *step = Step::Operation;
        return 1058; // disabled
    }
    if (r.ExitCode == 5 || text.contains(QLatin1String("not found")) || text.contains(QLatin1String("not loaded"))) {
        *step = Step::Service;
        return kServiceDoesNotExist;
    }
    *step = Step::Operation;
    return r.ExitCode == 4 || text.contains(QLatin1String("Access denied")) || text.contains(QLatin1String("authentication"))
        ? kAccessDenied
        : 1051; // a stop or pause the unit did not take
}

QString errorText(const CommandResult& r, long number)
{
    const QString message = r.Message();
    return message.isEmpty() ? GetWin32ErrorText(number) : QStringLiteral("#%1 - %2").arg(number).arg(message);
}

QHash<QString, QString> properties(const QByteArray& output)
{
    QHash<QString, QString> out;
    for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

ServiceStatusRecord statusOf(const Target& t, const QString& name)
{
    ServiceStatusRecord s;
    const CommandResult r = systemctl(t, {QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState,FreezerState,ExecMainStatus"), name});
    if (!r.Succeeded())
        return s;
    const auto p = properties(r.StandardOutput);
    if (p.value(QStringLiteral("LoadState")) == u"not-found" || p.value(QStringLiteral("LoadState")).isEmpty())
        return s;
    const QString active = p.value(QStringLiteral("ActiveState"));
    const QString freezer = p.value(QStringLiteral("FreezerState"));
    s.ServiceType = 0x10; // a process of its own
    if (active == u"active" || active == u"reloading") {
        s.CurrentState = freezer == u"frozen" ? kServicePaused
            : freezer == u"freezing"           ? kServicePausePending
            : freezer == u"thawing"            ? kServiceContinuePending
                                               : kServiceRunning;
        s.ControlsAccepted = 1 | 2; // stop, pause and continue
    } else if (active == u"activating") {
        s.CurrentState = kServiceStartPending;
    } else if (active == u"deactivating") {
        s.CurrentState = kServiceStopPending;
    } else {
        s.CurrentState = kServiceStopped;
    }
    s.Win32ExitCode = p.value(QStringLiteral("ExecMainStatus")).toUInt();
    return s;
}

// Runs one operation with the step suffixes of the procedure.
QString operate(const char* procedure, const char* operationStep, const Target& t, const QString& name,
                const QStringList& args)
{
    const CommandResult r = systemctl(t, args);
    if (r.Succeeded())
        return {};
    Step step = Step::Operation;
    const long n = errorNumber(r, &step);
    const char* stepName = step == Step::Manager ? "OpenSCManager" : step == Step::Service ? "OpenService" : operationStep;
    Q_UNUSED(name);
    return errorText(r, n) + QStringLiteral(" [") + QString::fromLatin1(procedure) + u'\\'
        + QString::fromLatin1(stepName) + u']';
}

// Up to 20 fresh queries 500 ms apart until the unit reaches the state.
quint32 waitForState(const Target& t, const QString& name, quint32 wanted)
{
    quint32 last = 0;
    for (int i = 0; i < 20; ++i) {
        ProcessPendingEvents();
        last = statusOf(t, name).CurrentState;
        if (last == wanted)
            break;
        SystemCommandRunner().Pause(500);
    }
    return last;
}

QString firstArgv(const QString& execStart)
{
    // "{ path=/usr/bin/x ; argv[]=/usr/bin/x -a ; ... }"
    const qsizetype a = execStart.indexOf(QLatin1String("argv[]="));
    if (a < 0)
        return {};
    const qsizetype end = execStart.indexOf(QLatin1String(" ;"), a);
    return execStart.mid(a + 7, end < 0 ? -1 : end - a - 7).trimmed();
}

ServiceConfigRecord configOf(const Target& t, const QString& name)
{
    ServiceConfigRecord c;
    const CommandResult r = systemctl(t, {QStringLiteral("show"),
                                          QStringLiteral("--property=LoadState,UnitFileState,ExecStart,Requires,User,Description,Slice"),
                                          name});
    if (!r.Succeeded())
        return c;
    const auto p = properties(r.StandardOutput);
    if (p.value(QStringLiteral("LoadState")) == u"not-found" || p.value(QStringLiteral("LoadState")).isEmpty())
        return c;
    const QString state = p.value(QStringLiteral("UnitFileState"));
    c.ServiceType = 0x10;
    // A unit that is only not enabled can still be started by hand.
    c.StartType = state == u"enabled" || state == u"enabled-runtime" ? 2 // automatic
        : state == u"masked" || state == u"masked-runtime"           ? 4 // disabled
                                                                     : 3; // on demand
    c.ErrorControl = 1;
    c.BinaryPathName = firstArgv(p.value(QStringLiteral("ExecStart")));
    c.LoadOrderGroup = p.value(QStringLiteral("Slice"));
    c.Dependencies = p.value(QStringLiteral("Requires")).section(u' ', 0, 0);
    c.ServiceStartName = p.value(QStringLiteral("User"));
    c.DisplayName = p.value(QStringLiteral("Description"));
    return c;
}

struct UnitLine {
    QString Name;    // without ".service"
    QString Active;
    QString Description;
};

QVector<UnitLine> unitLines(const QByteArray& output)
{
    QVector<UnitLine> out;
    for (const QString& raw : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = raw.simplified().split(u' ');
        if (f.size() < 4 || !f[0].endsWith(QLatin1String(".service")))
            continue;
        out.push_back({f[0].chopped(8), f[2], f.mid(4).join(u' ')});
    }
    return out;
}

} // namespace

QString ServiceCommandErrorText(const CommandResult& result, ServiceCallStep* step)
{
    ServiceCallStep s = ServiceCallStep::Operation;
    const long n = errorNumber(result, &s);
    if (step)
        *step = s;
    return errorText(result, n);
}

ServiceStatusRecord ServiceStatus(const QString& computer, const QString& serviceName)
{
    return statusOf({computer, QString(), false}, serviceName);
}

quintptr LogonAndImpersonate(const QString& computer, const QString& userName, const QString& password,
                             QString& errorText)
{
    Q_UNUSED(password);
    long error = 0;
    if (!plainName(computer.trimmed()))
        error = 1210; // invalid computer name
    else if (!plainName(userName))
        error = 1326; // unknown user name
    if (error) {
        errorText = TL(3284, QStringLiteral("Beim Login trat ein Fehler auf: %1"),
                       GetWin32ErrorText(error) + QStringLiteral(" (LogonUserWIDE)"));
        return 0;
    }
    return 1;
}

QString ServiceStart(const QString& computer, const QString& serviceName, const QString& userName,
                     const QString& password)
{
    ProcessPendingEvents();
    QString result;
    if (!LogonAndImpersonate(computer, userName, password, result))
        return result;
    return operate("ServiceStart", "StartService", {computer, userName, false}, serviceName,
                   {QStringLiteral("start"), QStringLiteral("--no-block"), serviceName});
}

QString ServiceStop(const QString& computer, const QString& serviceName, const QString& userName,
                    const QString& password)
{
    ProcessPendingEvents();
    QString result;
    if (!LogonAndImpersonate(computer, userName, password, result))
        return result;
    const Target t{computer, userName, false};
    result = operate("ServiceStop", "ControlService", t, serviceName,
                     {QStringLiteral("stop"), QStringLiteral("--no-block"), serviceName});
    if (result.isEmpty())
        waitForState(t, serviceName, kServiceStopped);
    return result;
}

QString ServicePause(const QString& computer, const QString& serviceName, const QString& userName,
                     const QString& password)
{
    ProcessPendingEvents();
    QString result;
    if (!LogonAndImpersonate(computer, userName, password, result))
        return result;
    const Target t{computer, userName, false};
    result = operate("ServicePause", "ControlService", t, serviceName, {QStringLiteral("freeze"), serviceName});
    if (result.isEmpty() && waitForState(t, serviceName, kServicePaused) == kServiceRunning)
        result = TL(3437, QStringLiteral("Der Dienst '%1' auf dem Computer '%2' konnte nicht angehalten werden!"),
                    serviceName, computer);
    return result;
}

ServiceConfigRecord GetServiceConfig(const QString& computer, const QString& serviceName)
{
    return configOf({computer, QString(), false}, serviceName);
}

QString GetTimerServiceStatus(std::unique_ptr<CServices>& service)
{
    service.reset();
    const Target t{QString(), QString(), true};
    const CommandResult r = systemctl(t, {QStringLiteral("list-units"), QStringLiteral("--type=service"),
                                          QStringLiteral("--all"), QStringLiteral("--plain"),
                                          QStringLiteral("--no-legend"), QStringLiteral("--no-pager")});
    if (!r.Succeeded()) {
        Step step = Step::Manager;
        const long n = errorNumber(r, &step);
        return QStringLiteral("GetTimerServiceStatus/OpenSCManager: ") + errorText(r, n);
    }
    // The list holds loaded units only: a unit whose file systemd knows but
    // has not loaded (or a masked one) is installed too, so the unit itself
    // is asked.
    const QString wanted = QString::fromLatin1(kSchedulerServiceName);
    QString description;
    for (const UnitLine& u : unitLines(r.StandardOutput)) {
        if (u.Name == wanted) { // letter case counts
            description = u.Description;
            break;
        }
    }
    const ServiceStatusRecord st = statusOf(t, wanted);
    const ServiceConfigRecord c = configOf(t, wanted);
    if (c.ServiceType == 0)
        return {}; // systemd knows no such unit
    auto s = std::make_unique<CServices>();
    s->ServiceName = wanted;
    s->DisplayName = description.isEmpty() ? c.DisplayName : description;
    s->ServiceType = c.ServiceType;
    s->CurrentStatus = st.CurrentState ? st.CurrentState : kServiceStopped;
    s->ControlsAccepted = st.ControlsAccepted;
    s->Win32ExitCode = st.Win32ExitCode;
    s->ServiceSpecificExitCode = st.ServiceSpecificExitCode;
    s->CheckPoint = st.CheckPoint;
    s->WaitHint = st.WaitHint;
    s->StartType = c.StartType;
    s->ErrorControl = c.ErrorControl;
    s->PathName = c.BinaryPathName;
    s->LoadOrderGroup = c.LoadOrderGroup;
    s->TagID = c.TagId;
    s->Dependencies = c.Dependencies;
    s->StartName = c.ServiceStartName;
    service = std::move(s);
    return {};
}

QString EnumServices(QStringList& list, int nameForm, int kind, int state, const QString& computer,
                     const QString& userName, const QString& password)
{
    if (kind != 0)
        return {}; // drivers are not units
    QString result;
    if (!LogonAndImpersonate(computer, userName, password, result))
        return result;
    QStringList args{QStringLiteral("list-units"), QStringLiteral("--type=service"), QStringLiteral("--all"),
                     QStringLiteral("--plain"), QStringLiteral("--no-legend"), QStringLiteral("--no-pager")};
    const CommandResult r = systemctl({computer, userName, false}, args);
    if (!r.Succeeded()) {
        Step step = Step::Manager;
        const long n = errorNumber(r, &step);
        return errorText(r, n) + (step == Step::Manager ? QStringLiteral(" (OpenSCManager)") : QStringLiteral(" (EnumServicesStatus)"));
    }
    for (const UnitLine& u : unitLines(r.StandardOutput)) {
        const bool isActive = u.Active == u"active" || u.Active == u"activating" || u.Active == u"reloading";
        if ((state == 1 && !isActive) || (state == 2 && isActive))
            continue;
        const QString display = u.Description.left(250).trimmed();
        const QString name = u.Name.left(250).trimmed();
        list << (nameForm == 0 || nameForm == 1 ? display : display + QChar(0) + name);
    }
    return {};
}
