/*
 * Runs the service tool window, either interactively or hidden for a silent installation, and
 * supplies the hook list for its link to the service. The interactive run installs the hooks and
 * the password prompt before loading the window, then stays in the event loop until the window
 * reports that it was closed. The silent run needs no event loop: loading the window does the
 * work, and the window is then asked for the result.
 */
#include "app/ServiceToolMode.h"

#include "start/CloseSignals.h"
#include "app/PasswordPrompt.h"
#include "app/ProgramHooks.h"
#include "core/CommandLineOptions.h"
#include "core/ExitCodes.h"
#include "core/RunMode.h"
#include "scheduler/servicetool/ServiceToolLink.h"
#include "scheduler/servicetool/frmServiceTool.h"

#include <QApplication>
#include <QGuiApplication>

#include <csignal>

void PrepareServiceToolMode()
{
    Mode().Start = StartMode::ServiceTool;
    InstallProgramHooks(ProgramStart::ServiceTool);
}

void SetUpServiceToolWindow(frmServiceTool& window)
{
    window.PasswordCheck = [](int area) { return PasswortÜberprüfen(area); };
}

std::vector<ProgramHookSlot> ServiceToolHookSlots()
{
    const char* const toolOnly = "no other start has the service tool window";
    std::vector<ProgramHookSlot> slots{WindowHookSlot("frmServiceTool::PasswordCheck", &frmServiceTool::PasswordCheck,
                                                      StartBit(ProgramStart::ServiceTool), toolOnly)};
    AddHookTable(slots,
                 TableAt<ServiceToolLinkHooks>{"frmServiceTool::Link()",
                                               [] {
                                                   // The window is looked up when the lambda is called,
                                                   // so the list can be built before one exists;
                                                   // without a loaded tool window the result is null.
                                                   frmServiceTool* tool = LoadedWindow<frmServiceTool>();
                                                   return tool ? static_cast<ServiceToolLinkHooks*>(&tool->Link())
                                                               : nullptr;
                                               },
                                               StartBit(ProgramStart::ServiceTool), toolOnly, true},
                 kServiceToolLinkHookSlots);
    return slots;
}

int RunServiceTool()
{
    PrepareServiceToolMode();
    frmServiceTool window;
    SetUpServiceToolWindow(window);
    // The window's Closed signal alone is to end the loop; Qt would otherwise also quit by itself
    // when the last visible window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &frmServiceTool::Closed, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    const CloseSignals closeSignals({SIGTERM, SIGINT}, [&window] { window.close(); });
    if (!closeSignals.Active())
        return ExitCode::StartupFailed;
    if (!window.Form_Load())
        return ExitCode::Ok;
    window.show();
    if (CommandLine().StartedAtLogon)
        window.showMinimized();
    const int code = QCoreApplication::exec();
    return code == 0 ? ExitCode::Ok : code;
}

int RunSilentServiceInstall()
{
    // Sets only the start mode, without the hooks and the password prompt of the interactive run.
    // The result of Form_Load is not used; InstallFailed decides the exit code.
    Mode().Start = StartMode::ServiceTool;
    frmServiceTool window(true);
    window.Form_Load();
    return window.InstallFailed() ? ExitCode::StartupFailed : ExitCode::Ok;
}
