/*
 * Runs the scheduler window as the program's main task, either on screen or as a service that
 * never shows it. Both entries set the start mode and hooks, create the window, give it its
 * callbacks and pass it to one shared runner. That runner loads the window and stays in the event
 * loop until the window reports its unload. The entries differ in their callbacks and in what a
 * signal does: one closes the window, the other sends the engine a "Stop" event.
 */
#include "app/SchedulerMode.h"
#include "start/CloseSignals.h"
#include "app/PasswordPrompt.h"
#include "app/ProgramHooks.h"
#include "app/frmInfo.h"
#include "app/RunModes.h"
#include "core/ExitCodes.h"
#include "core/RunMode.h"
#include "scheduler/TaskFile.h"
#include "scheduler/window/frmScheduler.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

// The task-file log is the window's: it goes when the window has gone.
auto taskFileLogForTheWindow()
{
    return qScopeGuard([] { TaskFileLog() = nullptr; });
}

// Runs the window until it unloads; a SIGTERM or SIGINT is handed to the
// handler on the event loop.
int runWindow(frmScheduler& window, const std::function<void()>& onSignalled, bool show)
{
    // Queued, so that an unload during Form_Load is not lost: exit() has no effect before exec()
    // runs.
    QObject::connect(&window, &frmScheduler::WindowUnloaded, qApp, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    const CloseSignals closeSignals({SIGTERM, SIGINT}, onSignalled);
    if (!closeSignals.Active())
        return ExitCode::StartupFailed;

    window.Engine().UseSystemEvents(QDBusConnection::systemBus());
    window.Form_Load();
    if (window.Unloaded())
        return ExitCode::Ok;
    if (show && !window.isMinimized())
        window.show();
    const int code = QCoreApplication::exec();
    return code == 0 ? ExitCode::Ok : code;
}

} // namespace

void PrepareSchedulerMode(bool service)
{
    RunMode& m = Mode();
    m.Start = StartMode::Scheduler;
    if (!service)
        m.Kind = StartKind::Scheduler;
    InstallProgramHooks(service ? ProgramStart::SchedulerService : ProgramStart::Scheduler);
}

void SetUpSchedulerWindow(frmScheduler& window, bool service)
{
    if (service)
        window.Engine().IsServiceToolRunning = [] { return IsServiceToolRunning(); };
    else {
        window.PasswordCheck = [](int area) { return PasswortÜberprüfen(area); };
        window.InfoBox = [](QWidget* owner) {
            frmInfo about(owner);
            about.exec();
        };
    }
}

int RunHeadlessScheduler()
{
    PrepareSchedulerMode(false);
    // Declared before the window and therefore destroyed after it, so TaskFileLog() is reset only
    // when the window's destructor is done.
    const auto taskFileLog = taskFileLogForTheWindow();

    frmScheduler window;
    SetUpSchedulerWindow(window, false);
    auto closeRequest = [&window] {
        if (!window.Unloaded())
            window.CloseWithMode(UnloadTerminated);
    };
    return runWindow(window, closeRequest, true);
}

int RunSchedulerService()
{
    PrepareSchedulerMode(true);
    const auto taskFileLog = taskFileLogForTheWindow();

    frmScheduler window;
    SetUpSchedulerWindow(window, true);
    // SIGTERM is the service manager's stop.
    auto stop = [&window] {
        // A signal can still arrive between the unload and the queued exit; there is nothing left
        // to stop then.
        if (window.Unloaded())
            return;
        QList<bool> parameters;
        window.Engine().NTservice_ObjectEvent(QStringLiteral("Stop"), parameters);
    };
    return runWindow(window, stop, false);
}
