#pragma once
// Every hook a library offers the program above it, in one list: the tables
// of calls (ErrorServices, EngineOperations, CopyRunCalls, CopyHooks,
// ZipHooks, RunHooks, ProgramLogHooks, ProfileLogCalls, ReportWalkCalls,
// EditorHost, MainWindowCallsTable, TaskFileLog), the run host, the main
// window's processing and the Set... functions of the pickers, resolvers and
// listers. Each way the program starts fills the slots it uses through
// InstallProgramHooks (what belongs to a window is filled when that window
// loads); a slot a start never uses names the reason.
//
// Left out are the seams whose empty value is the library's own system
// implementation (the command runner, the desktop bus, the event log, the
// tray shell, the sound output, ...): nothing above fills them. The answers
// and stand-ins only tests put in (TestOnlyHookSlots) stay empty in the
// program.
#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

enum class ProgramStart {
    MainWindow,       // no switch
    WindowRun,        // "-k", "-r", "-ra" in the main window
    CommandLineRun,   // "-h"
    Scheduler,        // "-S"
    SchedulerService, // "-NTD"
    ServiceTool,      // "-ST"
};
constexpr int ProgramStartCount = 6;
const char* ProgramStartName(ProgramStart start);

constexpr unsigned StartBit(ProgramStart start) { return 1u << unsigned(start); }
constexpr unsigned kEveryStart = (1u << ProgramStartCount) - 1;

struct ProgramHookSlot {
    QString Name;
    std::function<bool()> IsSet;
    // Empties the slot again.
    std::function<void()> Clear;
    // The starts that fill it (StartBit), and why the others never use it.
    unsigned Starts = kEveryStart;
    const char* NotNeededWhy = "";
    // Filled when the start's window loads rather than before it.
    bool AtWindowLoad = false;

    bool NeededBy(ProgramStart start) const { return (Starts & StartBit(start)) != 0; }
};

// The slots the program fills.
const std::vector<ProgramHookSlot>& ProgramHookSlots();
// The answers and recording stand-ins of the tests: never set by the program.
const std::vector<ProgramHookSlot>& TestOnlyHookSlots();

// Fills the slots of the start that do not belong to a window (safe to call
// more than once). The mode's entry calls it before it makes its window.
void InstallProgramHooks(ProgramStart start);

// A window of the type this process has loaded.
template <typename W>
W* LoadedWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<W*>(widget))
            return window;
    return nullptr;
}

// A hook member of the start's window, filled when the window is made.
template <typename W, typename F>
ProgramHookSlot WindowHookSlot(const char* name, F W::*hook, unsigned starts, const char* why)
{
    return {QString::fromLatin1(name),
            [hook] {
                W* window = LoadedWindow<W>();
                return window && bool(window->*hook);
            },
            [hook] {
                if (W* window = LoadedWindow<W>())
                    window->*hook = nullptr;
            },
            starts, why, true};
}
