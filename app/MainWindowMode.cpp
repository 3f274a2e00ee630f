#include "app/MainWindowMode.h"
#include "start/CloseSignals.h"
#include "app/InstanceWindow.h"
#include "app/PasswordPrompt.h"
#include "app/ProgramHooks.h"
#include "app/frmInfo.h"
#include "core/CommandLineOptions.h"
#include "core/RunMode.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "preview/PreviewReadAhead.h"
#include "start/CommandLineRunRules.h"
#include "system/CommandLine.h"

#include <QApplication>
#include <QTimer>
#include <csignal>

MainWindowStart MainWindowStartFromCommandLine()
{
    const CommandLineOptions& o = CommandLine();
    MainWindowStart start;
    if (o.RozodUzarDigit >= 1 && o.ProfileArgs.size() == 2) {
        start.RozodUzarDigit = o.RozodUzarDigit;
        start.RozodUzarSource = o.ProfileArgs[0];
        start.RozodUzarTarget = o.ProfileArgs[1];
    } else if (Mode().IsCommandLineRun && (o.RunCopy || o.RunPreview || o.RunPreviewAndProcess)) {
        CommandLineRequest& run = start.Run;
        run.Pending = true;
        run.RunCopy = o.RunCopy;
        run.RunPreview = o.RunPreview;
        run.RunPreviewAndProcess = o.RunPreviewAndProcess;
        run.NoProfileChaining = o.NoProfileChaining;
        run.EndAction = o.CommandLineEndAction;
        run.ForceEndAction = o.ForceEndAction;
        run.SkipEndActionOnErrors = o.EndActionOnlyWithoutErrors;
        // Looked up once the window's live log shows the lines: a profile
        // that is not there is said there, in the log and on standard error.
        run.LookUpProfiles = [] {
            const QStringList profiles = CommandLineRunProfiles();
            if (profiles.isEmpty())
                ReportNoProfileFound();
            return profiles;
        };
    }
    start.Minimized = o.StartMinimized;
    start.NoInch = o.NoInstanceCheck;
    start.EndActionGiven = o.CommandLineEndAction != 255;
    return start;
}

void InstallMainWindowServices()
{
    MainWindowCallTable& calls = MainWindowCallsTable();
    calls.CheckPassword = [](int area) { return PasswortÜberprüfen(area); };
    calls.RegisterProgramCommands = [](frmMain& window) {
        window.SetCommandHandler(157, [&window] {
            frmInfo about(&window);
            about.exec();
        });
    };
}

void PrepareMainWindowMode()
{
    Mode().Start = StartMode::MainWindow;
    Mode().Kind = StartKind::MainWindow;
    InstallProgramHooks(Mode().IsCommandLineRun ? ProgramStart::WindowRun : ProgramStart::MainWindow);
}

int RunMainWindowMode()
{
    PrepareMainWindowMode();
    frmMain window(MainWindowStartFromCommandLine());
    // A signal to end is the close box: a run in progress keeps the window.
    // It is taken from the start on, so that it never ends the process
    // without the window's close; one that comes while the window loads
    // closes it once it is shown.
    bool shown = false;
    bool closeWhenShown = false;
    const CloseSignals closeSignals({SIGTERM, SIGHUP}, [&] {
        if (shown)
            QTimer::singleShot(0, &window, &QWidget::close);
        else
            closeWhenShown = true;
    });
    // A read-ahead the load started for a preview that never ran ends
    // with the window.
    struct ReadAheadEnd {
        ~ReadAheadEnd() { DropPreviewReadAhead(); }
    } readAheadEnd;
    if (!window.Form_Load())
        return window.ExitCode();
    // Only the first main window answers; one of "-noinch" starts beside it.
    if (!CommandLine().NoInstanceCheck)
        ListenForWindowRequests(QStringLiteral("DoraderMain4"));
    QObject::connect(&window, &frmMain::Closed, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QApplication::setQuitOnLastWindowClosed(false);
    window.show();
    shown = true;
    if (closeWhenShown)
        QTimer::singleShot(0, &window, &QWidget::close);
    // The window may have closed in events run while it loaded (a run it
    // started, a request); the loop runs only while it is open.
    if (!window.IsClosed())
        QCoreApplication::exec();
    StopListeningForWindowRequests();
    return window.ExitCode();
}
