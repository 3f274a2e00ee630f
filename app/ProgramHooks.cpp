#include "app/ProgramHooks.h"

#include "app/CommandLineRun.h"
#include "app/MainWindowMode.h"
#include "app/ProgramServices.h"
#include "app/ServiceToolMode.h"
#include "backup/ZipSetup.h"
#include "copyrun/ConflictHelpers.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunHooks.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "editor/ProfileEditorOpener.h"
#include "engine/CopyRun.h"
#include "app/frmSyncAction.h"
#include "filesystem/WinLibraries.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/frmMain.h"
#include "platform/CommandRunner.h"
#include "platform/EventLog.h"
#include "platform/SystemEvents.h"
#include "profiles/ProfileInfo.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewDriver.h"
#include "report/ReportWalk.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskFile.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "tools/importexport/OldProfileFile.h"
#include "ui/CommonDialog.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"
#include "ui/WidgetPresenter.h"
#include "ui/frmSelectFileFolderDialog.h"

#include <QApplication>
#include <QDir>

namespace {

constexpr unsigned kMainWindows = StartBit(ProgramStart::MainWindow) | StartBit(ProgramStart::WindowRun);
constexpr unsigned kSchedulers = StartBit(ProgramStart::Scheduler) | StartBit(ProgramStart::SchedulerService);

// A std::function entry of one of the tables.
template <typename F>
ProgramHookSlot entry(const char* name, F& hook, unsigned starts = kEveryStart, const char* why = "",
                      bool atWindowLoad = false)
{
    return {QString::fromLatin1(name), [&hook] { return bool(hook); }, [&hook] { hook = nullptr; }, starts, why,
            atWindowLoad};
}

ProgramHookSlot setter(const char* name, bool (*installed)(), std::function<void()> clear,
                       unsigned starts = kEveryStart, const char* why = "")
{
    return {QString::fromLatin1(name), [installed] { return installed(); }, std::move(clear), starts, why, false};
}

// What the task-file loads could not take goes to the scheduler's log (the
// service's in service mode).
void logTaskFileReports()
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
}

std::vector<ProgramHookSlot> programSlots()
{
    const char* const mainWindowOnly = "only the main window has a profile list, a report and an about box";
    const char* const schedulerOnly = "only the scheduler's tasks have a conflict rule, a mail, a task list to "
                                      "refresh and excluded times";
    ErrorHandlerServices& errors = ErrorServices();
    CopyEngineOperations& operations = EngineOperations();
    CopyRunCallTable& progress = CopyRunCalls();
    CopyEngineHooks& copy = CopyHooks();
    ZipHandlerHooks& zip = ZipHooks();
    CopyRunHooks& run = RunHooks();
    ProfileLogCallTable& profileLog = ProfileLogCalls();
    LogHooks& log = ProgramLogHooks();
    MainWindowCallTable& window = MainWindowCallsTable();
    ProfileEditorHost& editor = EditorHost();
    ReportWalkCallTable& walk = ReportWalkCalls();
    return {
        entry("ErrorServices().ResetCursor", errors.ResetCursor),
        entry("ErrorServices().BuildReport", errors.BuildReport),
        entry("ErrorServices().WriteErrorLog", errors.WriteErrorLog),
        entry("ErrorServices().ContextBlock", errors.ContextBlock),
        entry("ErrorServices().MailsBugReports", errors.MailsBugReports),
        entry("ErrorServices().MailBugReport", errors.MailBugReport),
        entry("ErrorServices().WriteServiceLog", errors.WriteServiceLog),
        entry("EngineOperations().CopyFile", operations.CopyFile),
        entry("EngineOperations().DeleteFile", operations.DeleteFile),
        entry("EngineOperations().DeleteFolder", operations.DeleteFolder),
        entry("EngineOperations().LogCopiedFile", operations.LogCopiedFile),
        entry("CopyRunCalls().ShowAction", progress.ShowAction),
        entry("CopyRunCalls().ShowElapsedTimes", progress.ShowElapsedTimes),
        entry("CopyRunCalls().ShowPairProgress", progress.ShowPairProgress),
        entry("CopyRunCalls().AnimateTrayIcon", progress.AnimateTrayIcon),
        entry("CopyRunCalls().CountLoggedConflict", progress.CountLoggedConflict),
        entry("CopyHooks().BackupDaten", copy.BackupDaten),
        entry("CopyHooks().FolderExcluded", copy.FolderExcluded),
        entry("CopyHooks().AddInfoStatistik", copy.AddInfoStatistik),
        entry("ZipHooks().CheckLockedFile", zip.CheckLockedFile),
        entry("ProfileLogCalls().LogProfileLine", profileLog.LogProfileLine),
        entry("ProfileLogCalls().LoadedProfileName", profileLog.LoadedProfileName),
        entry("ProgramLogHooks().LogViewer", log.LogViewer),
        entry("ProgramLogHooks().PlayWaveSound", log.PlayWaveSound),
        entry("ProgramLogHooks().OpenWithAssociatedProgram", log.OpenWithAssociatedProgram),
        setter("SetSystemColorResolver", SystemColorResolverInstalled, [] { SetSystemColorResolver(nullptr); }),
        setter("SetFolderPicker", FolderPickerInstalled, [] { SetFolderPicker({}); }),
        setter("SetFolderTemplateLister", FolderTemplateListerInstalled, [] { SetFolderTemplateLister({}); }),
        setter("SetSystemMessageDelivery", SystemMessageDeliveryInstalled, [] { SetSystemMessageDelivery({}); }),
        setter("SetSessionManagerHookup", SessionManagerHookupInstalled, [] { SetSessionManagerHookup({}); }),
        entry("OwnProfileIconBackground()", OwnProfileIconBackground()),
        setter("SetOldPasswordDecoder", OldPasswordDecoderInstalled, [] { SetOldPasswordDecoder({}); }),
        entry("SchedulerTaskImportWindow()", SchedulerTaskImportWindow()),
        entry("SchedulerFileLockWindow()", SchedulerFileLockWindow()),
        // A file conflict of a run is put to the user where one can see it.
        {QStringLiteral("SetConflictDialogHandler (with a screen)"),
         [] { return ConflictDialogHandlerInstalled() || !ScreenVisible(); }, [] { SetConflictDialogHandler({}); },
         kMainWindows | StartBit(ProgramStart::CommandLineRun),
         "the scheduler's tasks and the service decide a conflict by their rule; the service tool copies nothing",
         false},

        entry("MainWindowCallsTable().CheckPassword", window.CheckPassword, kMainWindows, mainWindowOnly),
        entry("MainWindowCallsTable().RegisterProgramCommands", window.RegisterProgramCommands, kMainWindows,
              mainWindowOnly),
        entry("EditorHost().CheckPassword", editor.CheckPassword, kMainWindows, mainWindowOnly, true),
        entry("EditorHost().SetEditedProfile", editor.SetEditedProfile, kMainWindows, mainWindowOnly, true),
        entry("EditorHost().StatusbarSetTextLeft", editor.StatusbarSetTextLeft, kMainWindows, mainWindowOnly, true),
        entry("ReportWalkCalls().StopRequested", walk.StopRequested, kMainWindows, mainWindowOnly, true),
        entry("ReportWalkCalls().ShowReportProgress", walk.ShowReportProgress, kMainWindows, mainWindowOnly, true),
        entry("ReportWalkCalls().HoldsPreview", walk.HoldsPreview, kMainWindows, mainWindowOnly, true),
        {QStringLiteral("MainCommands::SetProcessing"),
         [] {
             frmMain* main = LoadedWindow<frmMain>();
             MainCommandSet* set = main ? MainCommandSet::Of(*main) : nullptr;
             return set && set->Commands().HasProcessing();
         },
         [] {
             frmMain* main = LoadedWindow<frmMain>();
             if (MainCommandSet* set = main ? MainCommandSet::Of(*main) : nullptr)
                 set->Commands().SetProcessing({});
         },
         kMainWindows, mainWindowOnly, true},

        setter("SetCopyRunEngine", CopyRunEngineInstalled, [] { SetCopyRunEngine({}); },
               StartBit(ProgramStart::CommandLineRun), "only the command-line run window runs its profiles through it"),

        entry("TaskFileLog()", TaskFileLog(), kSchedulers, "only the scheduler loads task files"),
        entry("RunHooks().SchedulerTaskNoConflictDialog", run.SchedulerTaskNoConflictDialog, kSchedulers,
              schedulerOnly, true),
        entry("RunHooks().SendTaskEmail", run.SendTaskEmail, kSchedulers, schedulerOnly, true),
        entry("RunHooks().CheckAndRefresh_Scheduler", run.CheckAndRefresh_Scheduler, kSchedulers, schedulerOnly, true),
        entry("RunHooks().InAusschlusszeit", run.InAusschlusszeit, kSchedulers, schedulerOnly, true),
        entry("ZipHooks().CheckAndRefresh_Scheduler", zip.CheckAndRefresh_Scheduler, kSchedulers, schedulerOnly, true),
        entry("ProgramLogHooks().SchedulerLog", log.SchedulerLog, kSchedulers,
              "only the scheduler window keeps a log of its own", true),
        {QStringLiteral("SetRunHostForm (the scheduler engine)"),
         [] { return RunHostForm() != nullptr && dynamic_cast<RecordingRunHost*>(RunHostForm()) == nullptr; },
         [] { SetRunHostForm(nullptr); }, kSchedulers,
         "the main window's runs and the command-line run window set it at each run's start", true},
        WindowHookSlot("frmScheduler::PasswordCheck", &frmScheduler::PasswordCheck, StartBit(ProgramStart::Scheduler),
                       "the service asks nobody; no other start has the scheduler window"),
        WindowHookSlot("frmScheduler::InfoBox", &frmScheduler::InfoBox, StartBit(ProgramStart::Scheduler),
                       "the service's window is never shown; no other start has the scheduler window"),
        {QStringLiteral("SchedulerEngine::IsServiceToolRunning"),
         [] {
             frmScheduler* scheduler = LoadedWindow<frmScheduler>();
             return scheduler && bool(scheduler->Engine().IsServiceToolRunning);
         },
         [] {
             if (frmScheduler* scheduler = LoadedWindow<frmScheduler>())
                 scheduler->Engine().IsServiceToolRunning = nullptr;
         },
         StartBit(ProgramStart::SchedulerService), "only the service talks to the service tool", true},

        entry("ProgramLogHooks().ServiceToolLog", log.ServiceToolLog, StartBit(ProgramStart::ServiceTool),
              "only the service tool window keeps its log", true),
        ServiceToolPasswordSlot(),
    };
}

std::vector<ProgramHookSlot> testOnlySlots()
{
    MainWindowRunCallTable& runs = MainWindowRunCalls();
    return {
        setter("SetMsgBoxAnswer", MsgBoxAnswerInstalled, [] { SetMsgBoxAnswer({}); }),
        setter("SetInputBoxAnswer", InputBoxAnswerInstalled, [] { SetInputBoxAnswer({}); }),
        setter("SetHelpTopicViewer", HelpTopicViewerInstalled, [] { SetHelpTopicViewer({}); }),
        setter("SetStartOrderAnswer", StartOrderAnswerInstalled, [] { SetStartOrderAnswer({}); }),
        setter("SetCommonDialogRunner", CommonDialogRunnerInstalled, [] { SetCommonDialogRunner({}); }),
        // Empty entries stand for the engine's run, the preview, the
        // processing and the start-order dialog themselves.
        entry("MainWindowRunCalls().CopyRun", runs.CopyRun),
        entry("MainWindowRunCalls().StartPreview", runs.StartPreview),
        entry("MainWindowRunCalls().StartProcessing", runs.StartProcessing),
        entry("MainWindowRunCalls().ShowStartOrder", runs.ShowStartOrder),
        {QStringLiteral("SetSystemCommandRunner (a recording runner)"),
         [] { return dynamic_cast<RecordingCommandRunner*>(&SystemCommandRunner()) != nullptr; },
         [] { SetSystemCommandRunner(nullptr); }, kEveryStart, "", false},
        {QStringLiteral("SetSystemEventLog (a recording log)"),
         [] { return dynamic_cast<RecordingEventLog*>(&SystemEventLog()) != nullptr; },
         [] { SetSystemEventLog(nullptr); }, kEveryStart, "", false},
        {QStringLiteral("SetRunHostForm (a recording host)"),
         [] { return dynamic_cast<RecordingRunHost*>(RunHostForm()) != nullptr; }, [] { SetRunHostForm(nullptr); },
         kEveryStart, "", false},
    };
}

} // namespace

const char* ProgramStartName(ProgramStart start)
{
    switch (start) {
    case ProgramStart::MainWindow: return "main window";
    case ProgramStart::WindowRun: return "-k/-r/-ra in the main window";
    case ProgramStart::CommandLineRun: return "-h";
    case ProgramStart::Scheduler: return "-S";
    case ProgramStart::SchedulerService: return "-NTD";
    case ProgramStart::ServiceTool: return "-ST";
    }
    return "";
}

const std::vector<ProgramHookSlot>& ProgramHookSlots()
{
    static const std::vector<ProgramHookSlot> slots = programSlots();
    return slots;
}

const std::vector<ProgramHookSlot>& TestOnlyHookSlots()
{
    static const std::vector<ProgramHookSlot> slots = testOnlySlots();
    return slots;
}

void InstallProgramHooks(ProgramStart start)
{
    InstallProgramServices();
    switch (start) {
    case ProgramStart::MainWindow:
    case ProgramStart::WindowRun:
        InstallMainWindowServices();
        if (ScreenVisible())
            InstallSyncActionDialog();
        break;
    case ProgramStart::CommandLineRun:
        SetCopyRunEngine(RunCopyEngine);
        if (ScreenVisible())
            InstallSyncActionDialog();
        break;
    case ProgramStart::Scheduler:
        logTaskFileReports();
        break;
    case ProgramStart::SchedulerService:
        logTaskFileReports();
        // Nobody sits before the service: what the libraries would ask
        // takes its fallback, and the text goes to the service's log.
        SetPresenter(std::make_unique<HeadlessPresenter>([](const QString& text) { LogService(text); }));
        break;
    case ProgramStart::ServiceTool:
        break;
    }
}
