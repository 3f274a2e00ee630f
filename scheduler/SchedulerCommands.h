#pragma once
// The scheduler window's commands as data and rules, without a widget:
//   - the rows of its bars: the seven menus of the menu bar, the task context
//     menu (600), the notification-area menu (700) and the toolbar, each row
//     with its command id, caption and tooltip (a text id with its German
//     default, or a fixed text), icon, group mark, start state and the switch
//     that checks it at build time;
//   - which task commands are usable (Change_Menu_Access): a pure function of
//     the number of selected rows, whether scheduling is active and whether
//     the first selected task's two log files exist;
//   - what the dispatcher needs to know of an id: guarded ids act only when
//     the toolbar's control of the id is enabled, toggles reverse their check
//     mark first, 30 to 33 name a grid-line style and 501 to 511 a grid column.
#include <QString>
#include <vector>

// The icon id that shows no picture.
constexpr int kSchedulerNoIcon = 9999;

// The context menus' ids.
constexpr int kSchedulerTaskMenuId = 600;
constexpr int kSchedulerTrayMenuId = 700;
// The toolbar's own context menu.
constexpr int kSchedulerCmdLargeIcons = 50000;
constexpr int kSchedulerCmdShowCaptions = 50001;

// A caption or tooltip: a translated text by id with its German default, or
// (Id 0) a fixed text used as it stands.
struct SchedulerText {
    long Id = 0;
    const char* German = "";
    QString Text() const;
    bool IsEmpty() const { return Id == 0 && (!German || !*German); }
};

enum class SchedulerEntryKind {
    Button,
    Submenu,   // a menu of the menu bar or a sub-menu; its id carries no command
    DropDown,  // a toolbar button that only opens its list
    Radio,     // one of the grid-line items
};

// The switch that checks an entry when the bars are built.
constexpr int kCheckedByNone = 0;
// 1 to 11: column switch n; this one: the notification switch.
constexpr int kCheckedByTraySwitch = -1;

struct SchedulerBarRow {
    SchedulerEntryKind Kind = SchedulerEntryKind::Button;
    int Id = 0;
    SchedulerText Caption;
    SchedulerText Tooltip; // empty: the caption
    int Icon = kSchedulerNoIcon;
    bool Group = false;    // a separator before the entry
    bool Off = false;      // starts disabled
    int CheckedBy = kCheckedByNone;
    std::vector<SchedulerBarRow> Children;

    // The tooltip as shown: the given one, else the caption.
    QString TooltipText() const;
};

// The seven menus of the menu bar, left to right, each a Submenu row.
const std::vector<SchedulerBarRow>& SchedulerMenuBarRows();
// The task context menu and the notification-area menu.
const std::vector<SchedulerBarRow>& SchedulerTaskMenuRows();
const std::vector<SchedulerBarRow>& SchedulerTrayMenuRows();
// The toolbar, left to right.
const std::vector<SchedulerBarRow>& SchedulerToolbarRows();

// The bars the procedures address an entry in.
enum class SchedulerBarPlace {
    MenuBar,   // bar 1
    Toolbar,   // bar 2
    TaskMenu,  // context menu 1 (600)
    TrayMenu,  // context menu 2 (700)
};

// What the availability of the task commands depends on.
struct SchedulerAccessInput {
    int SelectedCount = 0;
    bool SchedulerActive = false;
    // The files named by the first selected row's "ProtokollDateiname" and
    // "ProtokollDateinameLast" exist in the task folder.
    bool TaskLogExists = false;
    bool LastRunLogExists = false;
};

struct SchedulerEntryState {
    SchedulerBarPlace Bar;
    int Id;
    bool Enabled;
    bool operator==(const SchedulerEntryState&) const = default;
};

// The enabled states of the task commands, in the order they are applied;
// every other entry keeps its state.
std::vector<SchedulerEntryState> Change_Menu_Access(const SchedulerAccessInput& input);

// Whether the file a log cell names exists in the task folder (an empty cell
// names none).
bool TaskLogFileExists(const QString& taskFolder, const QString& cell);

// Ids that act only when the toolbar's control of the same id is enabled.
bool IsGuardedSchedulerCommand(int id);
// Ids whose check mark is reversed before they act.
bool IsToggleSchedulerCommand(int id);
// The grid-line style (0 to 3) of 30 to 33; -1 for other ids.
int GridLinesOfCommand(int id);
// The task grid's column number (2 to 12) of 501 to 511 (none for 505); 0 for
// other ids.
int GridColumnOfCommand(int id);
// The menu entry of a grid-line style (30 to 33).
inline int CommandOfGridLines(int style) { return 30 + style; }
