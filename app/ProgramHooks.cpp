/*
 * Describes the program's hooks as a list of slots and fills hooks for a chosen start. A slot
 * carries a name, a test whether the hook is filled, a way to clear it, the starts that need it
 * and the reason why others do not. programSlots gathers them from call tables, through
 * AddHookTable, and from single hooks, through entry, setter and WindowHookSlot; ProgramHookSlots
 * keeps the result. InstallProgramHooks does not read that list, so a slot added there installs
 * nothing by itself. It has to run before the window of the start is built, as some services are
 * used while the window loads.
 */
#include "app/ProgramHooks.h"

#include "app/CommandLineRun.h"
#include "app/MainWindowMode.h"
#include "app/ProgramServices.h"
#include "app/ServiceToolMode.h"
#include "backup/ZipSetup.h"
#include "controls/Splitter2.h"
#include "copyrun/FileConflicts.h"
#include "copyrun/CopyState.h"
#include "copyrun/RunHooks.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "editor/BenchmarkWindow.h"
#include "editor/ProfileEditorOpener.h"
#include "engine/CopyRun.h"
#include "app/frmSyncAction.h"
#include "filesystem/WinLibraries.h"
#include "mainwindow/MainCommandSet.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/RozodUzarPane.h"
#include "mainwindow/frmMain.h"
#include "platform/ChangeNotification.h"
#include "platform/CommandRunner.h"
#include "platform/EventLog.h"
#include "platform/SystemEvents.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewDriver.h"
#include "report/ReportFileTools.h"
#include "report/ReportWalk.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskFile.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "start/WindowFreeRun.h"
#include "system/WindowSideCalls.h"
#include "tools/benchmark/frmBechnmark.h"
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

// Each start is one bit, and a mask joins those that need a hook. A slot with this mask concerns
// the two starts that open the main window.
constexpr unsigned kMainWindows = StartBit(ProgramStart::MainWindow) | StartBit(ProgramStart::WindowRun);
constexpr unsigned kSchedulers = StartBit(ProgramStart::Scheduler) | StartBit(ProgramStart::SchedulerService);
// Every start of the window program.
constexpr unsigned kWindowProgram = kEveryStart & ~StartBit(ProgramStart::WindowFreeCommandLineRun);
// Unlike kWindowProgram, this mask includes the run without a display, since both command-line
// runs need the copy engine.
constexpr unsigned kCommandLineRuns =
    StartBit(ProgramStart::CommandLineRun) | StartBit(ProgramStart::WindowFreeCommandLineRun);

// A std::function entry of one of the tables.
template <typename F>
ProgramHookSlot entry(const char* name, F& hook, unsigned starts = kEveryStart, const char* why = "",
                      bool atWindowLoad = false)
{
    // Both closures hold the hook by reference, so it must outlive the slot. That is why entry is
    // given the globals behind accessor functions and not a member of a window, which can be gone
    // when the slot is asked.
    return {QString::fromLatin1(name), [&hook] { return bool(hook); }, [&hook] { hook = nullptr; }, starts, why,
            atWindowLoad};
}

ProgramHookSlot setter(const char* name, bool (*installed)(), std::function<void()> clear,
                       unsigned starts = kEveryStart, const char* why = "")
{
    // For a hook that can be reached only through its set function: a separate function tells
    // whether it is installed. The last field is false here, so a hook that is filled when its
    // window loads cannot use this helper and is written out in full, as SetBenchmarkWindowOpener
    // is.
    return {QString::fromLatin1(name), [installed] { return installed(); }, std::move(clear), starts, why, false};
}

template <typename Table>
std::function<Table*()> global(Table& (*table)())
{
    // Turns an accessor returning a reference into one returning a pointer. Global tables and
    // tables inside windows then share one form, where null stands for a window that is not
    // loaded.
    return [table] { return &table(); };
}

// What the task-file loads could not take goes to the scheduler's log (the
// service's in service mode).
void logTaskFileReports()
{
    // The third argument has two meanings. With an empty key the whole task file was skipped and
    // value holds the reason; with a key, value is the rejected setting and the task goes on with
    // the default. The folder is read when a report arrives, not when the function is installed.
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
    // The reasons are string literals, which live as long as the process, so a slot may keep the
    // bare pointer after this function has returned.
    const char* const mainWindowOnly = "only the main window has a profile list, a report and an about box";
    const char* const schedulerOnly = "only the scheduler's tasks have a conflict rule, a mail, a task list to "
                                      "refresh and excluded times";
    const char* const schedulerWindowOnly = "no other start has the scheduler window";
    const char* const noWindows = "the program without a display has no window, no desktop and nobody at a screen";
    std::vector<ProgramHookSlot> out;

    // The last argument names members that differ from the rest of their table. ResetCursor is
    // narrowed to the window program here, while the other error services keep the table's own
    // starts.
    AddHookTable(out, TableAt<ErrorHandlerServices>{"ErrorServices()", global(&ErrorServices)}, kErrorServicesSlots,
                 {{"ResetCursor", kWindowProgram, "without a window there is no busy cursor to release", false}});
    AddHookTable(out, TableAt<CopyEngineOperations>{"EngineOperations()", global(&EngineOperations)},
                 kEngineOperationSlots);
    AddHookTable(out, TableAt<CopyRunCallTable>{"CopyRunCalls()", global(&CopyRunCalls)}, kCopyRunCallSlots);
    AddHookTable(out, TableAt<CopyEngineHooks>{"CopyHooks()", global(&CopyHooks)}, kCopyHookSlots);
    AddHookTable(out, TableAt<ProfileLogCallTable>{"ProfileLogCalls()", global(&ProfileLogCalls)},
                 kProfileLogCallSlots);
    // The zip hooks belong to every kind of run, but refreshing the scheduler makes sense only
    // where a scheduler exists, so this one member gets a mask of its own.
    AddHookTable(out, TableAt<ZipHandlerHooks>{"ZipHooks()", global(&ZipHooks)}, kZipHookSlots,
                 {{"CheckAndRefresh_Scheduler", kSchedulers, schedulerOnly}});
    AddHookTable(out, TableAt<WindowSideCalls>{"WindowSide()", global(&WindowSide), kWindowProgram, noWindows},
                 kWindowSideSlots);
    // One table, three masks: the viewers need a window, the scheduler's log needs one of the
    // scheduler starts, and the service tool's log needs the tool. A new member without a row here
    // follows the table.
    AddHookTable(out, TableAt<LogHooks>{"ProgramLogHooks()", global(&ProgramLogHooks)}, kProgramLogHookSlots,
                 {{"LogViewer", kWindowProgram, "only a window opens a log in the text viewer", false},
                  {"OpenWithAssociatedProgram", kWindowProgram, "only a window opens a log in the desktop's program",
                   false},
                  {"SchedulerLog", kSchedulers, "only the scheduler window keeps a log of its own"},
                  {"ServiceToolLog", StartBit(ProgramStart::ServiceTool), "only the service tool window keeps its log"}});
    // The whole table is limited to the schedulers, so in other starts an empty member is expected
    // and the reason text says why.
    AddHookTable(out, TableAt<CopyRunHooks>{"RunHooks()", global(&RunHooks), kSchedulers, schedulerOnly, true},
                 kRunHookSlots);
    AddHookTable(out,
                 TableAt<ReportDesktop>{"ReportDesktopServices()", global(&ReportDesktopServices), kWindowProgram,
                                        "only the report's windows open files", false, true},
                 kReportDesktopSlots);
    out.push_back(entry("SplitterErrorBox()", SplitterErrorBox(), kWindowProgram, "only windows have splitters"));
    // Replaces the clearing function that entry has just set, so that clearing the slots leaves
    // the splitters' error box as it is. It works on the last element and must directly follow the
    // push_back.
    out.back().Clear = [] {};

    // A window's defaults are taken when a slot is empty, so only an entry of
    // the program's own counts as filled.
    AddHookTable(out,
                 TableAt<MainWindowCallTable>{"MainWindowCallsTable()", global(&MainWindowCallsTable), kMainWindows,
                                              mainWindowOnly, true},
                 kMainWindowCallSlots, [](const auto& hook) { return bool(hook) && !HoldsMainWindowCallDefault(hook); },
                 {{"ShowInternetUpdate", 0, "its default is the window's own update tool"},
                  {"ShowHelpTopic", 0, "its default is the program's help viewer"},
                  {"OpenProfileEditor", 0,
                   "its default is the editor's opener for one file, the one the program "
                   "uses"}});
    // The mask 0 contains no start, so the three members listed below may stay empty in all of
    // them. Their reason texts say what happens then, for example that an empty ShowModal shows
    // the editor modally.
    AddHookTable(out,
                 TableAt<ProfileEditorHost>{"EditorHost()", global(&EditorHost), kMainWindows, mainWindowOnly, true},
                 kEditorHostSlots,
                 {{"OpenFolder", 0, "empty opens the folder in the desktop's file manager"},
                  {"ShowModal", 0, "empty shows the editor modally"},
                  {"EscapePressed", 0, "empty reads the Esc key itself"}});
    // A clock put into Now replaces the real one; left empty, the real one counts, so no start has
    // to fill it.
    AddHookTable(out,
                 TableAt<ReportWalkCallTable>{"ReportWalkCalls()", global(&ReportWalkCalls), kMainWindows,
                                              mainWindowOnly, true},
                 kReportWalkCallSlots, {{"Now", 0, "empty is the clock"}});
    // The four members listed here have a built-in behaviour when empty. A member added to the
    // table without such a behaviour needs no row, and then counts as required.
    AddHookTable(out, TableAt<MainWindowRunCallTable>{"MainWindowRunCalls()", global(&MainWindowRunCalls)},
                 kMainWindowRunCallSlots,
                 {{"CopyRun", 0, "empty is the engine's run"},
                  {"StartPreview", 0, "empty is the copy preview"},
                  {"StartProcessing", 0, "empty is the preview's processing"},
                  {"ShowStartOrder", 0, "empty shows the start-order dialog"}});
    AddHookTable(out,
                 TableAt<ProfileListHooks>{"frmMain::Profiles().Hooks",
                                           [] {
                                               // The window is looked up each time the slot is
                                               // asked, because the list can be built before the
                                               // main window exists and outlives it. Null tells the
                                               // table's user that there is nothing to test or
                                               // clear at the moment.
                                               frmMain* main = LoadedWindow<frmMain>();
                                               return main ? &main->Profiles().Hooks : nullptr;
                                           },
                                           kMainWindows, mainWindowOnly, true},
                 kProfileListHookSlots);
    AddHookTable(out,
                 TableAt<RozodUzarPaneCalls>{"RozodUzarPane::Calls()",
                                             [] {
                                                 // Two things can be absent: the main window, or a
                                                 // pane of the expected type in that place. The cast
                                                 // gives null for a missing or different pane, so
                                                 // both cases end in the same null.
                                                 frmMain* main = LoadedWindow<frmMain>();
                                                 auto* pane =
                                                     main
                                                         ? dynamic_cast<RozodUzarPane*>(main->Pane(PaneSlot::RozodUzar))
                                                         : nullptr;
                                                 return pane ? &pane->Calls() : nullptr;
                                             },
                                             kMainWindows, mainWindowOnly, true},
                 kRozodUzarPaneCallSlots);
    // The benchmark window opens from the profile editor of the main window.
    AddHookTable(out,
                 TableAt<BenchmarkHooks>{"frmBechnmark::Run().Hooks",
                                         [] {
                                             // The benchmark window comes and goes while the main
                                             // window stays open, so its hooks can be reached only
                                             // between its loading and its closing.
                                             frmBechnmark* bench = LoadedWindow<frmBechnmark>();
                                             return bench ? &bench->Run().Hooks : nullptr;
                                         },
                                         kMainWindows, mainWindowOnly, true, true, true},
                 kBenchmarkHookSlots);

    AddHookTable(out,
                 TableAt<TaskListViewHooks>{"frmScheduler::tvwTask",
                                            [] {
                                                // The hooks are part of the list control itself by
                                                // inheritance, so the cast yields its hook part and
                                                // no separate object. The check for the window comes
                                                // first, since the control is reached through it.
                                                frmScheduler* scheduler = LoadedWindow<frmScheduler>();
                                                return scheduler ? static_cast<TaskListViewHooks*>(scheduler->tvwTask)
                                                                 : nullptr;
                                            },
                                            kSchedulers, schedulerWindowOnly, true},
                 kTaskListViewHookSlots,
                 {{"AskYesNo", 0, "empty asks in the program's message box"},
                  {"ShowMessage", 0, "empty tells in the program's message box"},
                  {"InputBox", 0, "empty asks in the program's input box"}});
    AddHookTable(out,
                 TableAt<SchedulerEngineCalls>{"SchedulerEngine",
                                               [] {
                                                   // The calls are part of the engine in the same way,
                                                   // and the engine belongs to the scheduler window.
                                                   // IsServiceToolRunning is narrowed to the service,
                                                   // so the scheduler started with "-S" may leave it
                                                   // empty.
                                                   frmScheduler* scheduler = LoadedWindow<frmScheduler>();
                                                   return scheduler
                                                              ? static_cast<SchedulerEngineCalls*>(&scheduler->Engine())
                                                              : nullptr;
                                               },
                                               kSchedulers, schedulerWindowOnly, true},
                 kSchedulerEngineCallSlots,
                 {{"IsServiceToolRunning", StartBit(ProgramStart::SchedulerService),
                   "only the service talks to the service tool"}});

    // Hooks outside the call tables. Most have a set function and an installed function; those
    // with a special test, a window lookup or a fill at window load are written out field by
    // field.
    const std::vector<ProgramHookSlot> single = {
        setter(
            "SetSystemColorResolver", SystemColorResolverInstalled, [] { SetSystemColorResolver(nullptr); },
            kWindowProgram, noWindows),
        setter(
            "SetFolderPicker", FolderPickerInstalled, [] { SetFolderPicker({}); }, kWindowProgram, noWindows),
        setter(
            "SetFolderTemplateLister", FolderTemplateListerInstalled, [] { SetFolderTemplateLister({}); },
            kWindowProgram, noWindows),
        setter(
            "SetSystemMessageDelivery", SystemMessageDeliveryInstalled, [] { SetSystemMessageDelivery({}); },
            kWindowProgram, noWindows),
        setter(
            "SetSessionManagerHookup", SessionManagerHookupInstalled, [] { SetSessionManagerHookup({}); },
            kWindowProgram, noWindows),
        setter(
            "SetOldPasswordDecoder", OldPasswordDecoderInstalled, [] { SetOldPasswordDecoder({}); }, kWindowProgram,
            "only the import of old profiles, a window of the main window, reads their passwords"),
        entry("SchedulerTaskImportWindow()", SchedulerTaskImportWindow(), kWindowProgram, noWindows),
        entry("SchedulerFileLockWindow()", SchedulerFileLockWindow(), kWindowProgram, noWindows),
        // A file conflict of a run is put to the user where one can see it;
        // on a screen nobody sees the run decides as one without the dialog.
        {QStringLiteral("SetConflictDialog"), [] { return ConflictDialogInstalled() == ScreenVisible(); },
         [] { SetConflictDialog({}); }, kMainWindows | StartBit(ProgramStart::CommandLineRun),
         "the scheduler's tasks and the service decide a conflict by their rule; "
         "the service tool copies nothing; without a display nobody could answer the dialog",
         false},
        {QStringLiteral("MainCommands::SetProcessing"),
         [] {
             // Filled needs all three: a loaded main window, its command set and a processing
             // function in it. If one is missing the answer is false and not a failed access, so
             // the slot can be asked at any time.
             frmMain* main = LoadedWindow<frmMain>();
             MainCommandSet* set = main ? MainCommandSet::Of(*main) : nullptr;
             return set && set->Commands().HasProcessing();
         },
         [] {
             // Clearing does nothing while no main window or no command set exists.
             frmMain* main = LoadedWindow<frmMain>();
             if (MainCommandSet* set = main ? MainCommandSet::Of(*main) : nullptr)
                 set->Commands().SetProcessing({});
         },
         kMainWindows, mainWindowOnly, true},
        {QStringLiteral("SetBenchmarkWindowOpener"), [] { return BenchmarkWindowOpenerInstalled(); },
         [] { SetBenchmarkWindowOpener({}); }, kMainWindows, "only the main window's profile editor has the benchmark",
         true},
        setter(
            "SetCopyRunEngine", CopyRunEngineInstalled, [] { SetCopyRunEngine({}); }, kCommandLineRuns,
            "only the command-line runs run their profiles through it"),
        entry("TaskFileLog()", TaskFileLog(), kSchedulers, "only the scheduler loads task files"),
        setter(
            "SetChangeNotificationLog", ChangeNotificationLogInstalled, [] { SetChangeNotificationLog({}); },
            kSchedulers, "only the scheduler's tasks watch folders"),
        {QStringLiteral("SetRunHostForm (the scheduler engine)"),
         [] { return RunHostForm() != nullptr && dynamic_cast<RecordingRunHost*>(RunHostForm()) == nullptr; },
         [] { SetRunHostForm(nullptr); }, kSchedulers,
         "the main window's runs and the command-line run window set it at each "
         "run's start",
         true},
        WindowHookSlot("frmScheduler::PasswordCheck", &frmScheduler::PasswordCheck, StartBit(ProgramStart::Scheduler),
                       "the service asks nobody; no other start has the scheduler window"),
        WindowHookSlot("frmScheduler::InfoBox", &frmScheduler::InfoBox, StartBit(ProgramStart::Scheduler),
                       "the service's window is never shown; no other start has "
                       "the scheduler window"),
    };
    out.insert(out.end(), single.begin(), single.end());
    // The service tool describes its own slots. They join the same list at the end, so that one
    // walk over ProgramHookSlots covers them too.
    const std::vector<ProgramHookSlot> tool = ServiceToolHookSlots();
    out.insert(out.end(), tool.begin(), tool.end());
    return out;
}

// Slots that are filled while a substitute answers in place of the user or the system. The run
// host appears in both lists with opposite tests: a recording host counts as filled here and as
// empty among the program's slots, a real host the other way round. Clearing either slot sets the
// same pointer to null.
std::vector<ProgramHookSlot> testOnlySlots()
{
    return {
        setter("SetMsgBoxAnswer", MsgBoxAnswerInstalled, [] { SetMsgBoxAnswer({}); }),
        setter("SetInputBoxAnswer", InputBoxAnswerInstalled, [] { SetInputBoxAnswer({}); }),
        setter("SetHelpTopicViewer", HelpTopicViewerInstalled, [] { SetHelpTopicViewer({}); }),
        setter("SetStartOrderAnswer", StartOrderAnswerInstalled, [] { SetStartOrderAnswer({}); }),
        setter("SetCommonDialogRunner", CommonDialogRunnerInstalled, [] { SetCommonDialogRunner({}); }),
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
    // Has no default label, so a compiler can warn when a new start is added without a name. The
    // empty text after the switch is left for a value outside the enumeration.
    switch (start) {
    case ProgramStart::MainWindow: return "main window";
    case ProgramStart::WindowRun: return "-k/-r/-ra in the main window";
    case ProgramStart::CommandLineRun: return "-h";
    case ProgramStart::Scheduler: return "-S";
    case ProgramStart::SchedulerService: return "-NTD";
    case ProgramStart::ServiceTool: return "-ST";
    case ProgramStart::WindowFreeCommandLineRun: return "-h without a display";
    }
    return "";
}

const std::vector<ProgramHookSlot>& ProgramHookSlots()
{
    // Built at the first call and kept until the process ends, so callers may hold the reference.
    // Because the list is not rebuilt when a window opens or closes, the slots look their windows
    // up when asked.
    static const std::vector<ProgramHookSlot> slots = programSlots();
    return slots;
}

const std::vector<ProgramHookSlot>& TestOnlyHookSlots()
{
    // Kept apart from the program's slots because the meaning is reversed: a filled slot here says
    // that a substitute is in place, not that a start is complete.
    static const std::vector<ProgramHookSlot> slots = testOnlySlots();
    return slots;
}

// The main-window mode and the command-line run both call this before they create their window.
// Slots marked as filled at window load are still empty when it returns.
void InstallProgramHooks(ProgramStart start)
{
    if (start == ProgramStart::WindowFreeCommandLineRun) {
        // The program without a display fills its own slots, none of the
        // windows'.
        InstallWindowFreeRunHooks();
        return;
    }
    // A file conflict of a run is put to the user where one can see it; a
    // run on a screen nobody sees decides as one without the dialog.
    const bool runsAskConflicts = start == ProgramStart::MainWindow || start == ProgramStart::WindowRun
                                  || start == ProgramStart::CommandLineRun;
    // The SetConflictDialog slot compares installed with visible. On a screen nobody sees both are
    // false, which counts as filled, so the dialog must be left out here under the same condition.
    // Scheduler, service and service tool do not get it at all.
    if (runsAskConflicts && ScreenVisible())
        InstallSyncActionDialog();
    switch (start) {
    case ProgramStart::MainWindow:
    case ProgramStart::WindowRun:
        // Both main-window starts get the same services: the password check and the command that
        // opens the about box. Whether profiles run at once is decided later, from the window's
        // start requests.
        InstallMainWindowServices();
        break;
    case ProgramStart::CommandLineRun:
        // Has to be set before the command-line window loads, as its profiles are run through this
        // function.
        SetCopyRunEngine(RunCopyEngine);
        break;
    case ProgramStart::Scheduler:
        // Set before the scheduler loads its task files, so that a file skipped during the first
        // load already reaches the log.
        logTaskFileReports();
        SetChangeNotificationLog([](const QString& text) { LogProtokoll(text); });
        break;
    case ProgramStart::SchedulerService:
        // The same two reports as for the scheduler window, followed by the presenter, which only
        // the service replaces here.
        logTaskFileReports();
        // A folder a task's watch leaves out is named in the scheduler's log.
        SetChangeNotificationLog([](const QString& text) { LogProtokoll(text); });
        // Nobody sits before the service: what the libraries would ask
        // takes its fallback, and the text goes to the service's log.
        SetPresenter(std::make_unique<HeadlessPresenter>([](const QString& text) { LogService(text); }));
        break;
    // The service tool takes nothing from this function. The run without a display has already
    // returned at the top; its label only completes the switch, so that a newly added start stands
    // out.
    case ProgramStart::ServiceTool:
    case ProgramStart::WindowFreeCommandLineRun: break;
    }
}
