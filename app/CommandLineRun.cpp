#include "app/CommandLineRun.h"
#include "app/frmKZ.h"
#include "start/CloseSignals.h"
#include "start/WindowFreeRun.h"
#include "ui/WidgetPresenter.h"

#include <QEventLoop>
#include <QPointer>
#include <csignal>

int RunCommandLineMode(const QStringList& profiles, const CommandLineRunOptions& options)
{
    // Where the platform draws into memory only, nobody sees the window: it
    // keeps its state and answers as a shown one, but is never drawn, and
    // no frame of it waits for an answer.
    const bool unseen = !ScreenVisible();
    CommandLineRunOptions shown = options;
    shown.NobodyToAnswer = unseen;
    QPointer<frmKZ> window = new frmKZ(profiles, shown);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Ctrl+C and a signal to end cancel the run as its cancel button does,
    // so that the copy in progress and the logs are finished properly.
    const CloseSignals closeSignals({SIGINT, SIGTERM}, [&window] {
        if (window)
            window->CancelBySignal();
    });
    if (CloseSignals::SignalArrived()) {
        // Stopped while the start set the run up: nothing runs.
        SayStoppedBeforeTheRun();
        delete window.data();
        return kExitRunWithErrors;
    }
    int exitCode = kExitRunWithoutErrors;
    if (unseen)
        window->setUpdatesEnabled(false);
    if (window->Form_Load()) {
        QEventLoop loop;
        QObject::connect(window.data(), &frmKZ::Closed, &loop, &QEventLoop::quit);
        window->ShowForm();
        if (!window->IsClosed())
            loop.exec();
    }
    exitCode = window->ExitCode();
    delete window.data();
    return exitCode;
}
