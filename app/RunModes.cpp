/*
 * Decides whether a start mode may run in this process, using one named mutex per mode as the sign
 * that the mode is already active. Each Check_Start function records the mode, probes for a
 * holder, then takes a mutex and begins listening for window requests. A later start that finds
 * the mutex held asks the holder to raise its window and gives up. The Is...Running functions use
 * the same probe without taking anything, and ToolsBeenden asks a holder to close.
 */
#include "app/RunModes.h"
#include "system/AppTitle.h"
#include "core/ErrorHandler.h"
#include "app/InstanceWindow.h"
#include "core/RunMode.h"
#include "platform/NamedMutex.h"
#include "system/MainInit.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

namespace {

const QString kModule = QStringLiteral("basMain");

// Acquire and IsHeldByAnyone must both get this form, or a probe would miss the holder:
// "DoraderMain4" becomes "Global\DoraderMain4". Window requests use the bare name instead.
QString fullName(const QString& name) { return QStringLiteral("Global\\") + name; }

// Takes the mode's mutex into ModeMutex and opens the door for window
// requests of later starts. When another process took it in the moment
// since the probe, the mode still starts, as two starts at the same instant
// always could.
void holdModeMutex(const QString& name)
{
    // Only the process that got the mutex listens, so requests sent under this name have one
    // receiver.
    if (ModeMutex().Acquire(ProgramMutexFolder(), fullName(name), NamedMutex::Kind::Exclusive))
        ListenForWindowRequests(name);
}

bool restarting() { return Mode().CommandLine.contains(QStringLiteral("-RESTART")); }

bool guarded(const char* procedure, StartMode start, const QString& name)
{
    bool mayStart = false;
    try {
        // Set before the check, so the mode is already recorded if an error is reported, and it
        // stays set when the start is refused.
        Mode().Start = start;
        if (!CheckForPrgInstance(name, QString()))
            return false;
        holdModeMutex(name);
        mayStart = true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QString::fromLatin1(procedure), kModule, 0,
                         AppErrorFromException(e, QString::fromLatin1(procedure)));
    }
    return mayStart;
}

bool probe(const char* procedure, const QString& name)
{
    // A probe that throws is reported and answers false, so false can also mean that the state
    // could not be determined.
    bool present = false;
    try {
        present = IsMutexPresent(name);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QString::fromLatin1(procedure), kModule, 0,
                         AppErrorFromException(e, QString::fromLatin1(procedure)));
    }
    return present;
}

} // namespace

NamedMutex& ModeMutex()
{
    // Static, so the mutex object outlives the check that acquired it and lasts until the process
    // exits.
    static NamedMutex mutex;
    return mutex;
}

bool IsMutexPresent(const QString& name)
{
    return NamedMutex::IsHeldByAnyone(ProgramMutexFolder(), fullName(name));
}

bool CheckForPrgInstance(const QString& name, const QString& captionSuffix)
{
    bool mayStart = true;
    try {
        // A restart passes without a probe, so a predecessor still holding the mutex neither
        // blocks it nor gets a raise request.
        if (restarting())
            return true;
        if (IsMutexPresent(name)) {
            SendWindowRequest(name, WindowRequest::Raise, Globals().AppTitle + captionSuffix);
            mayStart = false;
        }
    } catch (const std::exception& e) {
        // After a failed probe mayStart is still true: the error is reported and the start goes
        // ahead. In guarded, an exception that reaches its handler refuses the start.
        Fehlerbehandlung(QStringLiteral("CheckForPrgInstance"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("CheckForPrgInstance")), {name, captionSuffix});
    }
    return mayStart;
}

bool Check_Start_Dorader()
{
    bool mayStart = false;
    try {
        Mode().Start = StartMode::MainWindow;
        // With "-noinch" the && stops at its first operand, so no running window is probed for or
        // raised.
        if (!Mode().CommandLine.contains(QStringLiteral("-noinch"))
            && !CheckForPrgInstance(QStringLiteral("DoraderMain4"), QString()))
            return false;
        // Under "-noinch" the first main window keeps the mutex; this one
        // starts beside it without.
        holdModeMutex(QStringLiteral("DoraderMain4"));
        mayStart = true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Check_Start_Dorader"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Check_Start_Dorader")));
    }
    return mayStart;
}

bool Check_Start_Scheduler()
{
    return guarded("Check_Start_Scheduler", StartMode::Scheduler, QStringLiteral("DoraderScheduler4"));
}

bool Check_Start_ServiceTool()
{
    return guarded("Check_Start_ServiceTool", StartMode::ServiceTool, QStringLiteral("DoraderServiceTool4"));
}

bool Check_Start_Dienst()
{
    bool mayStart = false;
    try {
        Mode().Start = StartMode::Scheduler;
        // Probes directly instead of through CheckForPrgInstance, so "-RESTART" does not skip this
        // test and a refusal is logged rather than raising a window.
        if (IsMutexPresent(QStringLiteral("DoraderSchedulerStart4"))) {
            LogService(TL(352, QStringLiteral("Der Dienst kann nicht gestartet werden, solange der Scheduler noch "
                                              "aktiviert ist!")),
                       false);
            return false;
        }
        holdModeMutex(QStringLiteral("DoraderSchedulerService4"));
        mayStart = true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Check_Start_Dienst"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("Check_Start_Dienst")));
    }
    return mayStart;
}

bool IsSchedulerRunning() { return probe("IsSchedulerRunning", QStringLiteral("DoraderScheduler4")); }
bool IsSchedulerServiceRunning() { return probe("IsSchedulerServiceRunning", QStringLiteral("DoraderSchedulerStart4")); }
bool IsServiceToolRunning() { return probe("IsServiceToolRunning", QStringLiteral("DoraderServiceTool4")); }

// Takes the bare mutex name, such as "DoraderServiceTool4". Without a holder nothing is sent, and
// the caller gets no result either way.
void ToolsBeenden(const QString& name, const QString& caption)
{
    try {
        if (IsMutexPresent(name))
            SendWindowRequest(name, WindowRequest::Close, caption);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("ToolsBeenden"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("ToolsBeenden")), {name, caption});
    }
}
