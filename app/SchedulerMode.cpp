#include "app/SchedulerMode.h"
#include "core/ExitCodes.h"
#include "core/RunMode.h"
#include "app/RunModes.h"
#include "scheduler/SchedulerEngine.h"

#include <QDBusConnection>
#include <functional>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

} // namespace

namespace {

// Runs the engine until its window unloads; a SIGTERM or SIGINT is handed to
// onSignal on the event loop through a self-pipe.
int runEngine(SchedulerEngine& engine, const std::function<void()>& onSignalled)
{
    QObject::connect(&engine, &SchedulerEngine::Unloaded, qApp, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return ExitCode::StartupFailed;
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, qApp, [onSignalled] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        onSignalled();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    engine.UseSystemEvents(QDBusConnection::systemBus());
    engine.Form_Load();
    const int code = engine.Closed ? 0 : QCoreApplication::exec();
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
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
