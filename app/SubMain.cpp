#include "app/SubMain.h"
#include "settings/OwnTemporaries.h"
#include "scheduler/views/HtmlView.h"
#include "app/ProgramServices.h"
#include "ui/AppTitle.h"
#include "system/CommandLine.h"
#include "app/CommandLineRunStart.h"
#include "core/ErrorHandler.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "settings/DataFolders.h"
#include "app/RequiredComponents.h"
#include "core/RunMode.h"
#include "app/RunModes.h"
#include "app/SchedulerMode.h"
#include "app/ServiceToolMode.h"
#include "scheduler/servicetool/ServiceControl.h"
#include "app/MainWindowMode.h"
#include "app/frmError.h"
#include "app/frmSyncAction.h"
#include "platform/SessionEnvironment.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Log.h"
#include "system/MainInit.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "core/DateValue.h"
#include "system/SystemInfo.h"
#include "ui/MsgBoxW.h"
#include "ui/WidgetPresenter.h"

#include <QApplication>
#include <QTextStream>
#include <new>

#include <unistd.h>

namespace {

const QString kProcedure = QStringLiteral("SubMain");
const QString kModule = QStringLiteral("basMain");

void printLine(const QString& text)
{
    QTextStream err(stderr);
    err << text << Qt::endl;
}

// Set when the program chose the offscreen platform itself because there is
// no display: only the modes without a window go on then.
bool g_noDisplay = false;

// A message that ends the start: printed for a user in a terminal, and shown
// in a box where there is a screen.
void startupMessage(const QString& text, int style, const QString& title)
{
    printLine(text);
    if (!!ScreenVisible())
        MsgBoxW(text, style, {.Title = title});
}

void printReport(const QString& report, const AppError&) { printLine(report); }

// Why the main settings file cannot be read, empty when it can (or is not
// there). Asked before anything writes to it; the notice that follows is the
// one word about it, so the store's refusals leave no more lines.
QString unreadableSettingsReason()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    if (dic.State() != SettingsDictionary::LoadState::Unreadable)
        return {};
    ProfileUnreadableReported(Paths().SettingsFile);
    return dic.LoadError();
}

// The program goes on with the defaults: the error log says so, a user at a
// window gets it in a box, a terminal and the service's log get the line.
void tellUnreadableSettings(const QString& reason)
{
    const QString text = TL(8401, QStringLiteral("Die Einstellungsdatei '%1' kann nicht gelesen werden (%2). Das "
                                                 "Programm arbeitet mit den Standardeinstellungen und schreibt nichts "
                                                 "in diese Datei."),
                            Paths().SettingsFile, reason);
    LogFehler(text);
    printLine(text);
    const RunMode& m = Mode();
    if (m.IsSchedulerService)
        LogService(text, false);
    else if (!m.IsCommandLineRun && !!ScreenVisible())
        MsgBoxW(text, MsgBoxStyle::Exclamation);
}

// True when the mode chosen shows no window: the command-line run "-h", the
// scheduler service and the silent service installation. In the order
// openModeWindow tests the flags.
bool modeWithoutWindow()
{
    const RunMode& m = Mode();
    const CommandLineOptions& o = CommandLine();
    if (o.InstallService || m.IsServiceTool)
        return o.InstallService;
    return m.IsSchedulerService || (!m.IsScheduler && m.IsCommandLineRun && o.RunInProgressWindow);
}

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
    if (m.IsServiceTool)
        return Check_Start_ServiceTool() ? RunServiceTool() : ExitCode::Ok;
    if (m.IsSchedulerService)
        return Check_Start_Dienst() ? RunSchedulerService() : ExitCode::Ok;
    if (m.IsScheduler) {
        if (const QString refusal = webEngineRefusal(); !refusal.isEmpty()) {
            LogFehler(refusal);
            startupMessage(refusal, MsgBoxStyle::Exclamation, QString());
            return ExitCode::WebEngineRefused;
        }
        return Check_Start_Scheduler() ? RunHeadlessScheduler() : ExitCode::Ok;
    }
    if (m.IsCommandLineRun && o.RunInProgressWindow) {
        // The command-line run window has no instance check.
        m.Start = StartMode::CommandLineRun;
        m.Kind = StartKind::CommandLineRun;
        // A file conflict is put to the user where there is one to see it;
        // a run without a screen leaves it as a run without the dialog does.
        if (!!ScreenVisible())
            InstallSyncActionDialog();
        return StartCommandLineRunWindow();
    }
    if (!Check_Start_Dorader())
        return ExitCode::Ok;
    m.IsMainWindow = true;
    // A file conflict of a run is put to the user where there is one to see it.
    if (!!ScreenVisible())
        InstallSyncActionDialog();
    return RunMainWindowMode();
}

// The start-up steps; the process's exit code.
int startProgram()
{
    RunMode& m = Mode();
    Globals().ProgramStartTime = NowDateValue();
    if (!IsWin7OrLater()) {
        startupMessage(QStringLiteral("OS not supported"), MsgBoxStyle::Exclamation, QString());
        return ExitCode::StartupFailed;
    }
    m.Start = StartMode::None;
    Globals().ProgramName = QStringLiteral("Dorader");
    const QString& arguments = m.CommandLine;
    ChooseRunModeFromFirstSwitch(arguments);

    InitMain();
    if (const QString layout = InitMainAll(); !layout.isEmpty()) {
        startupMessage(layout, MsgBoxStyle::Exclamation, QStringLiteral("ERROR"));
        return ExitCode::StartupFailed;
    }

    if (arguments == u"-ServiceUninstall") {
        const QString error = DeleteDoraderService();
        if (error.isEmpty())
            return ExitCode::Ok;
        startupMessage(error, MsgBoxStyle::Exclamation, QStringLiteral("-ServiceUninstall"));
        return ExitCode::StartupFailed;
    }

    if (arguments.contains(QStringLiteral("-RESTART"))
        && !WaitForMutexRelease(QStringLiteral("DoraderMain4"), 5000, 500))
        return ExitCode::Ok;

    if (!m.IsSchedulerService) {
        if (const QString missing = CheckRequiredComponents(Paths().AppFolder, RequiredComponentFiles());
            !missing.isEmpty()) {
            startupMessage(missing, MsgBoxStyle::Exclamation, QStringLiteral("ERROR"));
            return ExitCode::StartupFailed;
        }
    }

    QString unreadableSettings = unreadableSettingsReason();
    StartLanguage(Paths().AppFolder + QStringLiteral("/lang"));
    // What a killed run of another instance left in the data folder.
    RemoveOrphanedTemporaries(Paths().TempFolder, Paths().ProfileFolder);
    // The reason once more, now in the language of the interface.
    if (!unreadableSettings.isEmpty())
        unreadableSettings = unreadableSettingsReason();

    // Asked for before the scan: nothing is started.
    if (const CommandLineQuery request = CommandLineQueryOf(arguments); request != CommandLineQuery::None) {
        QTextStream out(stdout);
        if (request == CommandLineQuery::Help)
            out << CommandLineUsage();
        else
            out << Globals().ProgramName << u' ' << ProgramVersion().Text << Qt::endl;
        return ExitCode::Ok;
    }

    m.IsCommandLineRun = false;
    if (!arguments.isEmpty()) {
        QString error;
        if (!SplitKommando(error)) {
            if (!unreadableSettings.isEmpty())
                tellUnreadableSettings(unreadableSettings);
            LogFehler(error, false, true);
            if (m.IsSchedulerService) {
                LogService(error, false);
                printLine(error);
            } else {
                startupMessage(error, MsgBoxStyle::Information, QString());
            }
            return ExitCode::StartupFailed;
        }
    }

    if (!unreadableSettings.isEmpty())
        tellUnreadableSettings(unreadableSettings);
    Globals().AppTitle = GetAppTitle(QString());

    if (g_noDisplay && !modeWithoutWindow()) {
        const QString text = TL(8601, QStringLiteral("Es gibt keine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY ist "
                                                     "gesetzt): das Fenster kann nicht gezeigt werden. Ohne Anzeige "
                                                     "laufen \"<Profil> -h\" und \"-NTD\"."));
        LogFehler(text);
        printLine(text);
        return ExitCode::NoDisplay;
    }

    if (CommandLine().InstallService) {
        m.IsServiceTool = true;
        m.RunModeIndex = 2;
        m.Start = StartMode::ServiceTool;
        return RunSilentServiceInstall();
    }
    return openModeWindow();
}

// Start-up errors of a missing or broken component (339, 372) and of missing
// memory (7) get a message of their own; the error text is the one the
// error carries.
QString startupFailureText(long number, const QString& description)
{
    const QString detail = TL(6080, QStringLiteral("Fehler %1 - %2"), number, description);
    if (number == 7)
        return TL(357, QStringLiteral("Nicht genügend Arbeitsspeicher zum Starten der Anwendung verfügbar. Bitte "
                                      "schließen Sie alle nicht benötigten Programme."))
               + QStringLiteral("\r\n\r\n") + detail;
    return TL(2412, QStringLiteral("Eine benötigte Systemkomponente (OCX/DLL) fehlt, ist veraltet oder ungültig. Bitte "
                                   "installieren Sie die Anwendung erneut, um den Fehler zu korrigieren."))
           + QStringLiteral("\r\n\r\n") + detail;
}

int reportStartupFailure(long number, const QString& description)
{
    const QString text = startupFailureText(number, description);
    LogFehler(text, false, true);
    if (Mode().IsSchedulerService) {
        LogService(text, false);
        printLine(text);
    } else {
        startupMessage(text, MsgBoxStyle::Critical, QString());
    }
    return ExitCode::StartupFailed;
}

} // namespace

void StartLanguage(const QString& shippedLanguageFolder)
{
    InstallShippedLanguageFiles(shippedLanguageFolder, Paths().LanguageFolder);
    const QString useLangTxt =
        ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("UseLangTxt"), QStringLiteral("0"), QString());
    Init_Sprache(QStringLiteral("DoraderManual.chm"), useLangTxt == u"1" ? QStringLiteral("lang.txt") : QString(),
                 true);
    Init_GlobalWords();
}

int SubMain(int argc, char** argv)
{
    PinTimeZoneFile();
    InstallProgramServices();
    // Without a display the toolkit would abort at its start. The program
    // then draws into memory: the modes without a window run, a window mode
    // says that it needs a display. A platform the user chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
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
    Mode().CommandLine = CommandLineFromArguments(args);
    SetErrorPresenter(!ScreenVisible() ? printReport : ShowErrorReportDialog);

    int code = ExitCode::StartupFailed;
    try {
        code = startProgram();
    } catch (const AppError& e) {
        if (e.Number == 339 || e.Number == 372 || e.Number == 7)
            code = reportStartupFailure(e.Number, e.Description);
        else
            Fehlerbehandlung(kProcedure, kModule, 0, e);
    } catch (const std::bad_alloc&) {
        code = reportStartupFailure(7, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Fehlerbehandlung(kProcedure, kModule, 0, AppErrorFromException(e, kProcedure));
    }
    xReleaseAppMutex();
    return code;
}
