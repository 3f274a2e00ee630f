#pragma once
// Services as systemd units: querying, starting, stopping and pausing
// (freezing) a unit on this computer or, through systemctl's own remote
// access, on another one; reading its configuration; listing the units; and
// finding the program's own scheduler service, which runs as a user unit.
// Results are texts: empty for success, else the error with its number and
// the failed step.
#include "platform/CommandRunner.h"

#include <QString>
#include <QStringList>
#include <memory>

constexpr quint32 kServiceStopped = 1;
constexpr quint32 kServiceStartPending = 2;
constexpr quint32 kServiceStopPending = 3;
constexpr quint32 kServiceRunning = 4;
constexpr quint32 kServiceContinuePending = 5;
constexpr quint32 kServicePausePending = 6;
constexpr quint32 kServicePaused = 7;

inline const char* const kSchedulerServiceName = "DoraderService4";

struct ServiceStatusRecord {
    quint32 ServiceType = 0;
    quint32 CurrentState = 0;
    quint32 ControlsAccepted = 0;
    quint32 Win32ExitCode = 0;
    quint32 ServiceSpecificExitCode = 0;
    quint32 CheckPoint = 0;
    quint32 WaitHint = 0;
};

struct ServiceConfigRecord {
    quint32 ServiceType = 0;
    quint32 StartType = 0;
    quint32 ErrorControl = 0;
    QString BinaryPathName;
    QString LoadOrderGroup;
    quint32 TagId = 0;
    QString Dependencies;   // the first one only
    QString ServiceStartName;
    QString DisplayName;
};

// The scheduler service as the service tool shows it.
class CServices {
public:
    QString ServiceName;
    QString DisplayName;
    quint32 ServiceType = 0;
    quint32 CurrentStatus = 0;
    quint32 ControlsAccepted = 0;
    quint32 Win32ExitCode = 0;
    quint32 ServiceSpecificExitCode = 0;
    quint32 CheckPoint = 0;
    quint32 WaitHint = 0;
    quint32 StartType = 0;
    quint32 ErrorControl = 0;
    QString PathName;
    QString LoadOrderGroup;
    quint32 TagID = 0;
    QString Dependencies;
    QString StartName;
};

// A failed systemctl call as "#number - message", and the step it failed
// at: the manager unreachable, the unit unknown, or the operation refused.
enum class ServiceCallStep { Manager, Service, Operation };
QString ServiceCommandErrorText(const CommandResult& result, ServiceCallStep* step);

ServiceStatusRecord ServiceStatus(const QString& computer, const QString& serviceName);
// Other computers are reached with the user's own key-based login; a
// password is never put on a command line, so it is not used here.
quintptr LogonAndImpersonate(const QString& computer, const QString& userName, const QString& password,
                             QString& errorText);
QString ServiceStart(const QString& computer, const QString& serviceName, const QString& userName,
                     const QString& password);
QString ServiceStop(const QString& computer, const QString& serviceName, const QString& userName,
                    const QString& password);
QString ServicePause(const QString& computer, const QString& serviceName, const QString& userName,
                     const QString& password);
ServiceConfigRecord GetServiceConfig(const QString& computer, const QString& serviceName);
QString GetTimerServiceStatus(std::unique_ptr<CServices>& service);
// nameForm 0/1 the display name, else display name, NUL, service name; kind
// 0 services (drivers have no units); state 1 active, 2 inactive, else all.
QString EnumServices(QStringList& list, int nameForm, int kind, int state, const QString& computer,
                     const QString& userName, const QString& password);
