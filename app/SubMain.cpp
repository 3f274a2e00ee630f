#include "app/SubMain.h"
#include "app/CommandLineRunStart.h"
#include "app/MainWindowMode.h"
#include "app/ProgramServices.h"
#include "app/RunModes.h"
#include "app/SchedulerMode.h"
#include "app/ServiceToolMode.h"
#include "app/frmError.h"
#include "core/ExitCodes.h"
#include "core/RunMode.h"
#include "platform/SessionEnvironment.h"
#include "scheduler/servicetool/ServiceControl.h"
#include "scheduler/views/HtmlView.h"
#include "settings/Language.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "start/CloseSignals.h"
#include "start/StartSequence.h"
#include "system/CommandLine.h"
#include "ui/MsgBoxW.h"
#include "ui/WidgetPresenter.h"

#include <QApplication>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Set when the program chose the offscreen platform itself because there is
// no display: only the modes without a window go on then.
bool g_noDisplay = false;

// Why the web engine of the scheduler's views would not start: it refuses
// to run as root with its sandbox, which only the user may switch off.
// Empty when it may start.
QString webEngineRefusal()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return {};
    return TL(8602, QStringLiteral("Der Scheduler startet nicht: seine Ansichten brauchen die Web-Engine (Qt "
                                   "WebEngine), und die startet unter dem Benutzer root nicht mit ihrer Sandbox. "
                                   "Starten Sie den Scheduler als gewöhnlicher Benutzer, oder erlauben Sie die "
                                   "Web-Engine ohne Sandbox mit der Umgebungsvariablen QTWEBENGINE_DISABLE_SANDBOX=1."));
}

// The window of the mode, in the order the flags are tested.
int openModeWindow()
{
    RunMode& m = Mode();
    const CommandLineOptions& o = CommandLine();
    // The toolkit's own texts (the buttons of its boxes, the print preview,
    // the file dialogs) in the program's language, where the toolkit has it.
    UseSystemButtonLanguage(LanguageId());
    if (m.IsServiceTool)
        return Check_Start_ServiceTool() ? RunServiceTool() : ExitCode::Ok;
    if (m.IsSchedulerService)
        return Check_Start_Dienst() ? RunSchedulerService() : ExitCode::Ok;
    if (m.IsScheduler) {
        if (const QString refusal = webEngineRefusal(); !refusal.isEmpty()) {
            LogFehler(refusal);
            StartupMessage(refusal, MsgBoxStyle::Exclamation, QString());
            return ExitCode::WebEngineRefused;
        }
        return Check_Start_Scheduler() ? RunHeadlessScheduler() : ExitCode::Ok;
    }
    if (m.IsCommandLineRun && o.RunInProgressWindow) {
        // The command-line run window has no instance check.
        m.Start = StartMode::CommandLineRun;
        m.Kind = StartKind::CommandLineRun;
        return StartCommandLineRunWindow();
    }
    if (!Check_Start_Dorader())
        return ExitCode::Ok;
    m.IsMainWindow = true;
    return RunMainWindowMode();
}

} // namespace

int SubMain(int argc, char** argv)
{
    // A command-line run takes a signal to end from the first step on, so
    // that one that comes while the start sets it up stops it as a run.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0)
            CloseSignals::TakeEarly({SIGINT, SIGTERM});
    PinTimeZoneFile();
    // The program's services, once for every start; each mode's entry adds
    // its own (InstallProgramHooks).
    InstallProgramServices();
    // Without a display the toolkit would abort at its start. The program
    // then draws into memory: the modes without a window run, a window mode
    // says that it needs a display. A platform the user chose is kept.
    if (!DisplayOrPlatformNamed()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        g_noDisplay = true;
    }
    EnsureRuntimeFolder();
    SilenceWindowManagerNotes();
    PrepareWebViews();
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return RunProgram(args);
}

int RunProgram(const QStringList& args)
{
    StartCalls calls;
    calls.ScreenVisible = [] { return ScreenVisible(); };
    calls.ShowMessage = [](const QString& text, int style, const QString& title) {
        MsgBoxW(text, style, {.Title = title});
    };
    calls.ShowErrorReport = ShowErrorReportDialog;
    calls.UninstallService = [] { return DeleteDoraderService(); };
    calls.InstallService = [] { return RunSilentServiceInstall(); };
    calls.OpenModeWindow = openModeWindow;
    return RunStart(args, calls, g_noDisplay);
}
