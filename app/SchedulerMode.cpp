#include "app/SchedulerMode.h"
#include "app/CloseSignals.h"
#include "core/ExitCodes.h"
#include "core/RunMode.h"
#include "app/RunModes.h"
#include "scheduler/SchedulerEngine.h"

#include <QDBusConnection>
#include <functional>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace {

// Runs the engine until its window unloads; a SIGTERM or SIGINT is handed to
// the handler on the event loop.
int runEngine(SchedulerEngine& engine, const std::function<void()>& onSignalled)
{
    QObject::connect(&engine, &SchedulerEngine::Unloaded, qApp, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    const CloseSignals closeSignals({SIGTERM, SIGINT}, onSignalled);
    if (!closeSignals.Active())
        return ExitCode::StartupFailed;

    engine.UseSystemEvents(QDBusConnection::systemBus());
    engine.Form_Load();
    const int code = engine.Closed ? 0 : QCoreApplication::exec();
    return code == 0 ? ExitCode::Ok : code;
}

} // namespace

int RunHeadlessScheduler()
{
    RunMode& m = Mode();
    m.Start = StartMode::Scheduler;
    m.Kind = StartKind::Scheduler;

    HeadlessSchedulerView view;
    SchedulerEngine engine(view);
    // A close request: at once when no task runs, else once the task that is
    // cancelled now has ended.
    auto closeRequest = [&engine] {
        if (engine.Closed)
            return;
        if (engine.Form_QueryUnload(0))
            engine.Form_Unload();
    };
    view.OnClose = [closeRequest] { QTimer::singleShot(0, closeRequest); };
    return runEngine(engine, closeRequest);
}

int RunSchedulerService()
{
    RunMode& m = Mode();
    m.Start = StartMode::Scheduler;

    HeadlessSchedulerView view;
    SchedulerEngine engine(view);
    engine.IsServiceToolRunning = [] { return IsServiceToolRunning(); };
    // SIGTERM is the service manager's stop.
    auto stop = [&engine] {
        if (engine.Closed)
            return;
        QList<bool> parameters;
        engine.NTservice_ObjectEvent(QStringLiteral("Stop"), parameters);
    };
    view.OnClose = [&engine] {
        QTimer::singleShot(0, &engine, [&engine] {
            if (!engine.Closed && engine.Form_QueryUnload(0))
                engine.Form_Unload();
        });
    };
    return runEngine(engine, stop);
}
