#pragma once
// Every hook a library offers the program above it, in one list: every slot
// of the tables of calls (each table lists its own slots beside its
// declaration, core/HookSlots.h), the hooks of the windows' parts (the
// profile list, the RozodUzar pane, the benchmark, the task grid, the
// scheduler engine, the service tool's link), the run host and the Set...
// functions of the pickers, resolvers, lists and logs. Each way the program
// starts fills the slots it uses through InstallProgramHooks (what belongs
// to a window is filled when that window is made or loads); a slot a start
// never uses names the reason, and a slot whose empty value is the real
// behaviour says so.
//
// Left out are the seams whose empty value is the library's own system
// implementation and that only tests replace (the clocks, the command
// runner, the desktop bus, the event log, the tray shell, the sound
// output, ...); each says so at its declaration. The answers and stand-ins
// only tests put in (TestOnlyHookSlots) stay empty in the program.
#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <tuple>
#include <vector>

enum class ProgramStart {
    MainWindow,       // no switch
    WindowRun,        // "-k", "-r", "-ra" in the main window
    CommandLineRun,   // "-h"
    Scheduler,        // "-S"
    SchedulerService, // "-NTD"
    ServiceTool,      // "-ST"
    // "-h" in the program without a display, which loads no window library
    // (start/WindowFreeRun.h): only the slots below the windows.
    WindowFreeCommandLineRun,
};
constexpr int ProgramStartCount = 7;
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
    // Never filled: its empty value is the real behaviour (NotNeededWhy).
    bool EmptyByDesign = false;
    // Filled in a window the user opens from the start's window (the
    // benchmark of the profile editor), while that window is open.
    bool InOpenedWindow = false;

    bool NeededBy(ProgramStart start) const { return (Starts & StartBit(start)) != 0; }
};

// The slots the program fills.
const std::vector<ProgramHookSlot>& ProgramHookSlots();
// The answers and recording stand-ins of the tests: never set by the program.
const std::vector<ProgramHookSlot>& TestOnlyHookSlots();

// Fills the slots of the start that do not belong to a window, on top of
// the services the program installed at its own start (InstallProgramServices
// in the window program, InstallDataServices in the program without a
// display); safe to call more than once. The mode's entry calls it before it
// makes its window.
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
            starts,
            why,
            true};
}

// A slot of a table that is filled otherwise than the table: in other
// starts (and why not in the rest), or with Starts 0 never, its empty value
// being the real behaviour (and why).
struct SlotRule {
    const char* Slot;
    unsigned Starts;
    const char* Why;
    bool AtWindowLoad = true;
};

// Where a table lives and who fills it.
template <typename Table>
struct TableAt {
    const char* Name;
    // The table; null while the window that holds it is not loaded.
    std::function<Table*()> Where;
    unsigned Starts = kEveryStart;
    const char* NotNeededWhy = "";
    bool AtWindowLoad = false;
    // The library fills the table itself (the desktop's own services, a
    // window's construction): its slots are never emptied.
    bool LibraryFilled = false;
    // The table belongs to a window the user opens from the start's window.
    bool InOpenedWindow = false;
};

// Every slot of a table's list (core/HookSlots.h), each filled as the table
// says unless a rule names it. A rule's name that is not in the list is kept
// as a slot that is never set, so a stale name shows in the check.
template <typename Table, typename List, typename IsSet>
void AddHookTable(std::vector<ProgramHookSlot>& out, const TableAt<Table>& at, const List& list, IsSet isSet,
                  std::initializer_list<SlotRule> rules = {})
{
    std::vector<bool> met(rules.size(), false);
    std::apply(
        [&](const auto&... slot) {
            (
                [&] {
                    auto field = slot.Field;
                    ProgramHookSlot s;
                    s.Name = QString::fromLatin1(at.Name) + u'.' + QString::fromLatin1(slot.Name);
                    auto where = at.Where;
                    s.IsSet = [where, field, isSet] {
                        Table* table = where();
                        return table && isSet(table->*field);
                    };
                    if (at.LibraryFilled)
                        s.Clear = [] {};
                    else
                        s.Clear = [where, field] {
                            if (Table* table = where())
                                table->*field = nullptr;
                        };
                    s.Starts = at.Starts;
                    s.NotNeededWhy = at.NotNeededWhy;
                    s.AtWindowLoad = at.AtWindowLoad;
                    s.InOpenedWindow = at.InOpenedWindow;
                    int i = 0;
                    for (const SlotRule& rule : rules) {
                        if (qstrcmp(rule.Slot, slot.Name) == 0) {
                            s.Starts = rule.Starts;
                            s.NotNeededWhy = rule.Why;
                            s.AtWindowLoad = rule.AtWindowLoad;
                            s.EmptyByDesign = rule.Starts == 0;
                            met[size_t(i)] = true;
                        }
                        ++i;
                    }
                    out.push_back(std::move(s));
                }(),
                ...);
        },
        list.Slots);
    int i = 0;
    for (const SlotRule& rule : rules) {
        if (!met[size_t(i++)])
            out.push_back({QString::fromLatin1(at.Name) + u'.' + QString::fromLatin1(rule.Slot)
                               + QStringLiteral(" (no such slot)"),
                           [] { return false; }, [] {}, kEveryStart, "", false});
    }
}

template <typename Table, typename List>
void AddHookTable(std::vector<ProgramHookSlot>& out, const TableAt<Table>& at, const List& list,
                  std::initializer_list<SlotRule> rules = {})
{
    AddHookTable(
        out, at, list, [](const auto& hook) { return bool(hook); }, rules);
}
