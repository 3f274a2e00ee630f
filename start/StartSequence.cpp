/*
 * Takes the process from its arguments to an exit code. RunStart stores the caller's calls, builds
 * the argument text and runs startProgram inside handlers that turn exceptions into a report. The
 * steps share the global Mode(), Globals() and Calls(), so their order matters: the first switch
 * sets the mode flags, settings and language come next, and splitting the command line completes
 * what the display check and the final hand-over read. Where the caller left a mode's call empty,
 * the start ends as it does without a display.
 */
#include "start/StartSequence.h"
#include "core/DateValue.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/UserPresenter.h"
#include "settings/DataFolders.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Log.h"
#include "settings/OrphanedTemporaries.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "start/RequiredComponents.h"
#include "system/AppTitle.h"
#include "system/CommandLine.h"
#include "system/MainInit.h"
#include "system/SystemInfo.h"

#include <QTextStream>
#include <new>

namespace {

const QString kProcedure = QStringLiteral("SubMain");
const QString kModule = QStringLiteral("basMain");

void printLine(const QString& text)
{
    QTextStream err(stderr);
    err << text << Qt::endl;
}

// The calls of the program that runs the start.
StartCalls& Calls()
{
    // Created at the first use and filled by RunStart; the helpers here reach the host's windows
    // through it.
    static StartCalls calls;
    return calls;
}

bool screenVisible() { return Calls().ScreenVisible && Calls().ScreenVisible(); }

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
    // The flags read here are settled only once startProgram has dealt with the command line, so
    // it calls this after the split.
    const RunMode& m = Mode();
    if (m.IsSchedulerService)
        LogService(text, false);
    else if (!m.IsCommandLineRun && screenVisible() && Calls().ShowMessage)
        Calls().ShowMessage(text, MsgBoxStyle::Exclamation, QString());
}

// A window mode without a display: said in the error log and on standard
// error.
int noDisplay()
{
    const QString text = NoDisplayText();
    LogFehler(text);
    printLine(text);
    return ExitCode::NoDisplay;
}

// The start-up steps; the process's exit code.
int startProgram(bool withoutDisplay)
{
    RunMode& m = Mode();
    Globals().ProgramStartTime = NowDateValue();
    if (!IsWin7OrLater()) {
        StartupMessage(QStringLiteral("OS not supported"), MsgBoxStyle::Exclamation, QString());
        return ExitCode::StartupFailed;
    }
    m.Start = StartMode::None;
    Globals().ProgramName = QStringLiteral("Dorader");
    const QString& arguments = m.CommandLine;
    // Done before the set-up steps, because the component check below already asks for
    // IsSchedulerService.
    ChooseRunModeFromFirstSwitch(arguments);

    InitMain();
    if (const QString layout = InitMainAll(); !layout.isEmpty()) {
        StartupMessage(layout, MsgBoxStyle::Exclamation, QStringLiteral("ERROR"));
        return ExitCode::StartupFailed;
    }

    // The whole argument text must match, so a further argument leads past this branch. It stands
    // before the component check, so a missing dep folder does not keep the service from being
    // uninstalled.
    if (arguments == u"-ServiceUninstall") {
        if (!Calls().UninstallService)
            return noDisplay();
        const QString error = Calls().UninstallService();
        if (error.isEmpty())
            return ExitCode::Ok;
        StartupMessage(error, MsgBoxStyle::Exclamation, QStringLiteral("-ServiceUninstall"));
        return ExitCode::StartupFailed;
    }

    // The switch may stand anywhere in the text. Through the short circuit only a restart waits;
    // if the wait returns false, the process ends with Ok and without a message.
    if (arguments.contains(QStringLiteral("-RESTART"))
        && !WaitForMutexRelease(QStringLiteral("DoraderMain4"), 5000, 500))
        return ExitCode::Ok;

    if (!m.IsSchedulerService) {
        if (const QString missing = CheckRequiredComponents(Paths().AppFolder, RequiredComponentFiles());
            !missing.isEmpty()) {
            StartupMessage(missing, MsgBoxStyle::Exclamation, QStringLiteral("ERROR"));
            return ExitCode::StartupFailed;
        }
    }

    // Kept beyond the block because the notice waits until the command line is split and the run
    // mode is known; a help or version request returns without giving it.
    QString unreadableSettings;
    {
        // The settings check, the language and the global words each read
        // the main settings file: it is read once for them all.
        const SettingsReadsShared settingsReadOnce;
        unreadableSettings = unreadableSettingsReason();
        StartLanguage(Paths().AppFolder + QStringLiteral("/lang"));
        // What a killed run of another instance left in the data folder.
        RemoveOrphanedTemporaries(Paths().TempFolder, Paths().ProfileFolder);
        // The reason once more, now in the language of the interface.
        if (!unreadableSettings.isEmpty())
            unreadableSettings = unreadableSettingsReason();
    }

    // Asked for before the scan: nothing is started.
    if (const CommandLineQuery request = CommandLineQueryOf(arguments); request != CommandLineQuery::None) {
        QTextStream out(stdout);
        if (request == CommandLineQuery::Help)
            out << CommandLineUsage();
        else
            out << Globals().ProgramName << u' ' << ProgramVersion().Text << Qt::endl;
        return ExitCode::Ok;
    }

    // Without arguments the split below is skipped, and this false then stands for the later
    // checks.
    m.IsCommandLineRun = false;
    if (!arguments.isEmpty()) {
        QString error;
        if (!SplitKommando(error)) {
            // Said here too, because the return below does not reach the notice that follows a
            // good split.
            if (!unreadableSettings.isEmpty())
                tellUnreadableSettings(unreadableSettings);
            LogFehler(error, false, true);
            if (m.IsSchedulerService) {
                LogService(error, false);
                printLine(error);
            } else {
                StartupMessage(error, MsgBoxStyle::Information, QString());
            }
            return ExitCode::StartupFailed;
        }
    }

    if (!unreadableSettings.isEmpty())
        tellUnreadableSettings(unreadableSettings);
    Globals().AppTitle = GetAppTitle(QString());

    // Needs the finished split, because ModeWithoutWindow reads the command-line options as well
    // as the mode flags. Further up, a command-line run could not be told from a window mode.
    if (withoutDisplay && !ModeWithoutWindow())
        return noDisplay();

    if (CommandLine().InstallService) {
        if (!Calls().InstallService)
            return noDisplay();
        // The three mode fields are set before the call, so that the installation already runs as
        // the service tool.
        m.IsServiceTool = true;
        m.RunModeIndex = RunModeIndexes::ServiceTool;
        m.Start = StartMode::ServiceTool;
        return Calls().InstallService();
    }
    // Without a call for the mode the start ends with NoDisplay even when a display exists.
    return Calls().OpenModeWindow ? Calls().OpenModeWindow() : noDisplay();
}

// Start-up errors of a missing or broken component (339, 372) and of missing
// memory (7) get a message of their own; the error text is the one the
// error carries.
QString startupFailureText(long number, const QString& description)
{
    // Appended to both texts below. A std::bad_alloc caught in RunStart arrives as 7 and "Out of
    // memory", which the built-in German text turns into "Fehler 7 - Out of memory".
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
        StartupMessage(text, MsgBoxStyle::Critical, QString());
    }
    return ExitCode::StartupFailed;
}

} // namespace

void StartupMessage(const QString& text, int style, const QString& title)
{
    printLine(text);
    if (screenVisible() && Calls().ShowMessage)
        Calls().ShowMessage(text, style, title);
}

QString NoDisplayText()
{
    return TL(8601, QStringLiteral("Es gibt keine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY ist "
                                   "gesetzt): das Fenster kann nicht gezeigt werden. Ohne Anzeige "
                                   "laufen \"<Profil> -h\" und \"-NTD\"."));
}

bool ModeWithoutWindow()
{
    const RunMode& m = Mode();
    const CommandLineOptions& o = CommandLine();
    // In the order the mode's window is chosen.
    if (o.InstallService || m.IsServiceTool)
        return o.InstallService;
    // Reached with InstallService off and no service tool. A command-line run needs
    // RunInProgressWindow on and IsScheduler off: with IsCommandLineRun true but both
    // RunInProgressWindow and IsSchedulerService false the result is false, and a start without a
    // display ends in noDisplay.
    return m.IsSchedulerService || (!m.IsScheduler && m.IsCommandLineRun && o.RunInProgressWindow);
}

namespace {

// The order of the rows matters, since the first prefix that fits wins: "-ST" also starts with
// "-S", so the shorter one has to come later. With SetsKind false, ChooseRunModeFromFirstSwitch
// does not use the Kind in the "-ST" row.
constexpr FirstSwitchMode kFirstSwitchModes[] = {
    {"-NTD", RunModeIndexes::SchedulerService, &RunMode::IsSchedulerService, true, StartKind::SchedulerService},
    {"-ST", RunModeIndexes::ServiceTool, &RunMode::IsServiceTool, false, StartKind::MainWindow},
    {"-S", RunModeIndexes::Scheduler, &RunMode::IsScheduler, true, StartKind::Scheduler},
};

} // namespace

const FirstSwitchMode* FirstSwitchModeOf(const QString& text)
{
    for (const FirstSwitchMode& mode : kFirstSwitchModes)
        if (text.startsWith(QLatin1String(mode.Prefix)))
            return &mode;
    return nullptr;
}

void ChooseRunModeFromFirstSwitch(const QString& arguments)
{
    RunMode& m = Mode();
    if (const FirstSwitchMode* mode = FirstSwitchModeOf(arguments)) {
        // Flag is a pointer to a member of RunMode, so the row itself says which flag is raised.
        // The other mode flags are not cleared.
        m.*(mode->Flag) = true;
        m.RunModeIndex = mode->RunModeIndex;
        if (mode->SetsKind)
            m.Kind = mode->Kind;
    } else {
        m.RunModeIndex = RunModeIndexes::MainWindow;
        m.Kind = StartKind::MainWindow;
    }
}

void StartLanguage(const QString& shippedLanguageFolder)
{
    // Only the exact text "1" selects lang.txt; any other value hands Init_Sprache an empty name.
    const QString useLangTxt =
        ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("UseLangTxt"), QStringLiteral("0"), QString());
    Init_Sprache(QStringLiteral("DoraderManual.chm"), useLangTxt == u"1" ? QStringLiteral("lang.txt") : QString(), true,
                 shippedLanguageFolder);
    Init_GlobalWords();
}

int RunStart(const QStringList& args, const StartCalls& calls, bool noDisplay)
{
    Calls() = calls;
    Mode().CommandLine = CommandLineFromArguments(args);
    SetErrorPresenter(screenVisible() && calls.ShowErrorReport ? calls.ShowErrorReport : printReport);

    // Failure is the starting value, so the handlers that only call Fehlerbehandlung leave
    // StartupFailed as the result.
    int code = ExitCode::StartupFailed;
    try {
        code = startProgram(noDisplay);
    } catch (const AppError& e) {
        if (e.Number == 339 || e.Number == 372 || e.Number == 7)
            code = reportStartupFailure(e.Number, e.Description);
        else
            Fehlerbehandlung(kProcedure, kModule, 0, e);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one. It shares the text for error 7.
        code = reportStartupFailure(7, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Fehlerbehandlung(kProcedure, kModule, 0, AppErrorFromException(e, kProcedure));
    }
    // The handlers above fall through to here, so the mutex is released after a caught failure as
    // well as after a normal end.
    xReleaseAppMutex();
    return code;
}
