#include "app/SchedulerMode.h"
#include "app/CloseSignals.h"
#include "app/PasswordPrompt.h"
#include "app/RunModes.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "scheduler/TaskFile.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

// What the task-file loads could not take goes to the scheduler's log (the
// service's in service mode), for the life of the window.
auto logTaskFileReports()
{
    TaskFileLog() = [](const QString& task, const QString& key, const QString& value) {
        if (key.isEmpty())
            LogProtokoll(TL(8402, QStringLiteral("Die Task-Datei '%1' wurde übersprungen: %2"),
                            QDir(Paths().TaskFolder).filePath(task), value),
                         true);
        else
            LogProtokoll(TL(8403, QStringLiteral("Task '%1': %2 hat den ungültigen Wert '%3'; es gilt der "
                                                 "Standardwert."),
                            task, key, value));
    };
    return qScopeGuard([] { TaskFileLog() = nullptr; });
}

// Runs the window until it unloads; a SIGTERM or SIGINT is handed to the
// handler on the event loop.
int runWindow(frmScheduler& window, const std::function<void()>& onSignalled, bool show)
{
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

int RunHeadlessScheduler()
{
    RunMode& m = Mode();
    m.Start = StartMode::Scheduler;
    m.Kind = StartKind::Scheduler;
    const auto taskFileReports = logTaskFileReports();

    frmScheduler window;
    window.PasswordCheck = [](int area) { return PasswortÜberprüfen(area); };
    auto closeRequest = [&window] {
        if (!window.Unloaded())
            window.CloseWithMode(UnloadTerminated);
    };
    return runWindow(window, closeRequest, true);
}

int RunSchedulerService()
{
    RunMode& m = Mode();
    m.Start = StartMode::Scheduler;
    const auto taskFileReports = logTaskFileReports();

    frmScheduler window;
    window.Engine().IsServiceToolRunning = [] { return IsServiceToolRunning(); };
    // SIGTERM is the service manager's stop.
    auto stop = [&window] {
        if (window.Unloaded())
            return;
        QList<bool> parameters;
        window.Engine().NTservice_ObjectEvent(QStringLiteral("Stop"), parameters);
    };
    return runWindow(window, stop, false);
}
