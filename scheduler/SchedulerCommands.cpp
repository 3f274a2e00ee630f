/*
 * Builds the rows of the scheduler window's bars as constant tables and answers rule questions
 * about command ids. The helpers button, withTip, checkedBy, submenu and radio assemble rows that
 * nest inside one initialiser, and the four functions ending in Rows build their table on the
 * first call and hand out a reference to it afterwards. Rows keep text ids, which Text() resolves
 * when a caption is asked for. Change_Menu_Access turns the selection and the scheduling state
 * into a list of states for the caller to apply, and the functions at the end sort ids into groups
 * by their number ranges. Nothing here touches a widget or keeps state apart from the tables.
 */
#include "scheduler/SchedulerCommands.h"
#include "settings/Translate.h"

#include <QFileInfo>

// The translation is looked up at each call, so the row tables can be built once and hold ids with
// German defaults instead of finished strings. Id 0 skips the lookup and gives the literal as it
// stands.
QString SchedulerText::Text() const
{
    // The literals contain umlauts and are read as UTF-8. A null pointer counts as an empty text.
    const QString german = QString::fromUtf8(German ? German : "");
    return Id ? TL(Id, german) : german;
}

// A tooltip with Id 0 still counts as given when it has a literal, as the one of toolbar entry 16
// does. Toolbar entry 10 has neither id nor literal and so shows its caption.
QString SchedulerBarRow::TooltipText() const
{
    return Tooltip.IsEmpty() ? Caption.Text() : Tooltip.Text();
}

namespace {

using K = SchedulerEntryKind;
constexpr int kNo = kSchedulerNoIcon;

// The base of all rows: Kind stays Button and no switch checks the entry. The two flags are
// positional, so a call ending in "15, true, true" means icon 15, a separator before the entry and
// a disabled start.
SchedulerBarRow button(int id, SchedulerText caption, int icon, bool group = false, bool off = false)
{
    SchedulerBarRow row;
    row.Id = id;
    row.Caption = caption;
    row.Icon = icon;
    row.Group = group;
    row.Off = off;
    return row;
}

// Takes the row by value and returns the changed copy, so that calls nest inside an initialiser
// list. It works on a submenu row as well as on a button.
SchedulerBarRow withTip(SchedulerBarRow row, SchedulerText tip)
{
    row.Tooltip = tip;
    return row;
}

// Links the row to the switch that decides its check mark: a column switch from 1 to 11, or
// kCheckedByTraySwitch.
SchedulerBarRow checkedBy(SchedulerBarRow row, int checkedBy)
{
    row.CheckedBy = checkedBy;
    return row;
}

// Also builds the toolbar's drop-downs; the caller picks the kind. There is no parameter for the
// start state, so such a row starts enabled.
SchedulerBarRow submenu(K kind, int id, SchedulerText caption, int icon, bool group,
                        std::vector<SchedulerBarRow> children)
{
    SchedulerBarRow row = button(id, caption, icon, group);
    row.Kind = kind;
    row.Children = std::move(children);
    return row;
}

// Used for ids 30 to 33, which GridLinesOfCommand turns back into styles 0 to 3.
SchedulerBarRow radio(int id, SchedulerText caption)
{
    SchedulerBarRow row = button(id, caption, kNo);
    row.Kind = K::Radio;
    return row;
}

// Texts that occur in more than one place, kept once so that the same command reads alike in each
// bar. kActivate is a caption in the menus but the tooltip of toolbar entry 1, whose caption is
// shorter.
const SchedulerText kActivate{2162, "Scheduler aktivieren"};
const SchedulerText kProgress{2057, "Fortschritt"};
const SchedulerText kProgressTip{2931, "Wechselt während eines Task-Laufs zwischen Task-Liste und Fortschrittsanzeige"};
const SchedulerText kLog{40, "Protokoll"};
const SchedulerText kOptions{92, "Optionen"};
const SchedulerText kQuit{71, "Beenden"};
const SchedulerText kHelp{98, "Hilfe"};

// The entries of "Berichte" in the menu and in the toolbar's drop-down.
std::vector<SchedulerBarRow> reportRows()
{
    // The separators before 43 and 46 split the list into the status overview, the three calendar
    // views and the run report. All five ids lie in the range that IsToggleSchedulerCommand treats
    // as toggles.
    return {
        button(47, {6775, "Task-Statusübersicht"}, kNo),
        button(43, {6769, "Starttermine: Monatsübersicht"}, kNo, true),
        button(44, {6770, "Starttermine: Wochenübersicht"}, kNo),
        button(45, {6771, "Starttermine: Tagesübersicht"}, kNo),
        button(46, {6719, "Task-Lauf-Bericht"}, kNo, true),
    };
}

} // namespace

// The returned reference stays valid while the program runs, and callers share the one table.
const std::vector<SchedulerBarRow>& SchedulerMenuBarRows()
{
    // In the column menu the switch number is the id less 500, so 508 is checked by switch 8,
    // while GridColumnOfCommand gives column 9 for the same id. There is no entry 505, and the
    // column function leaves that id out as well.
    static const std::vector<SchedulerBarRow> rows = {
        submenu(K::Submenu, 0, {0, "Scheduler"}, kNo, false,
                {
                    button(1, kActivate, 4),
                    button(11, kLog, 11, true),
                    button(10, kOptions, 6, true),
                    button(14, kQuit, 10, true),
                }),
        submenu(K::Submenu, 0, {72, "Task"}, kNo, false,
                {
                    button(7, {1247, "Task starten"}, 15, true, true),
                    button(8, {1248, "Task anhalten"}, 16, false, true),
                    button(9, {1249, "Task abbrechen"}, 17, false, true),
                    button(5, {1734, "Task bearbeiten"}, 14, true),
                    button(18, {2928, "Task umbenennen"}, 137),
                    button(19, {5667, "Task kopieren"}, 138, true),
                    button(20, {5668, "Task löschen"}, 139),
                    button(6, {1973, "Task-Protokoll anzeigen"}, 18, true),
                    button(25, {6067, "Task-Protokoll des letzten Task-Laufs anzeigen"}, kNo),
                    // The tasks of program versions 2 and 3.
                    button(27, {6115, "Scheduler-Tasks aus Dorader Version 2 oder 3 importieren"}, kNo, true),
                }),
        submenu(K::Submenu, 0, {79, "Ansicht"}, kNo, false,
                {
                    withTip(button(3, kProgress, 19, false, true), kProgressTip),
                    submenu(K::Submenu, 0, {5585, "Tabellenlinien"}, 34, true,
                            {
                                radio(30, {5586, "Keine Linien anzeigen"}),
                                radio(31, {5587, "Nur horizontale Linien anzeigen"}),
                                radio(32, {5588, "Nur vertikale Linien anzeigen"}),
                                radio(33, {5589, "Horizontale und vertikale Linien anzeigen"}),
                            }),
                    button(35, {678, "Schriftart"}, 32, true),
                }),
        submenu(K::Submenu, 500, {2712, "Spalten"}, kNo, false,
                {
                    checkedBy(button(501, {5656, "Spalte 'Status' anzeigen"}, kNo), 1),
                    checkedBy(button(502, {5657, "Spalte 'Startart' anzeigen"}, kNo), 2),
                    checkedBy(button(503, {5658, "Spalte 'Startzeit' anzeigen"}, kNo), 3),
                    checkedBy(button(504, {5632, "Spalte 'Startoptionen' anzeigen"}, kNo), 4),
                    checkedBy(button(506, {5660, "Spalte 'Zeitabstand' anzeigen"}, kNo), 6),
                    checkedBy(button(507, {5661, "Spalte 'Toleranz' anzeigen"}, kNo), 7),
                    checkedBy(button(508, {5662, "Spalte 'Nächster Start' anzeigen"}, kNo), 8),
                    checkedBy(button(509, {2488, "Spalte 'Letzter Start' anzeigen"}, kNo), 9),
                    checkedBy(button(510, {5664, "Spalte 'Laufzeit' anzeigen"}, kNo), 10),
                    checkedBy(button(511, {5665, "Spalte 'Profile' anzeigen"}, kNo), 11),
                    button(17, {2489, "Spaltenbreite anpassen"}, 20, true),
                }),
        submenu(K::Submenu, 0, {6766, "Berichte"}, kNo, false, reportRows()),
        submenu(K::Submenu, 0, {93, "Tools"}, kNo, false,
                {
                    button(40, {6128, "Aufgabenplanung"}, kNo),
                    button(39, {6127, "Datenträgerverwaltung"}, kNo),
                    button(38, {6125, "Diensteverwaltung"}, kNo),
                    button(36, {5011, "Journal-Anzeige"}, kNo),
                    button(37, {6212, "Systemmonitor"}, kNo),
                }),
        submenu(K::Submenu, 0, {97, "?"}, kNo, false,
                {
                    button(13, {109, "Info"}, 9),
                    button(12, kHelp, 8, true),
                }),
    };
    return rows;
}

// The entries carry the same ids as in the menu bar's task menu, so a command means the same from
// either place. Their enabled states are separate: Change_Menu_Access addresses them under
// TaskMenu.
const std::vector<SchedulerBarRow>& SchedulerTaskMenuRows()
{
    static const std::vector<SchedulerBarRow> rows = {
        button(5, {1734, "Task bearbeiten"}, 14),
        button(18, {2928, "Task umbenennen"}, 137),
        button(19, {5667, "Task kopieren"}, 138, true),
        button(20, {5668, "Task löschen"}, 139),
        button(6, {1973, "Task-Protokoll anzeigen"}, 18, true),
        button(25, {6067, "Task-Protokoll des letzten Task-Laufs anzeigen"}, kNo),
    };
    return rows;
}

// Activate and quit have ids of their own here, 23 and 24 instead of 1 and 14. Id 23 therefore
// lies outside the guarded range 1 to 5 and does not depend on the toolbar's control.
const std::vector<SchedulerBarRow>& SchedulerTrayMenuRows()
{
    static const std::vector<SchedulerBarRow> rows = {
        button(23, kActivate, 4),
        button(21, {5503, "Fenster wiederherstellen"}, kNo, true),
        checkedBy(button(22, {693, "Benachrichtigungen anzeigen"}, kNo, true), kCheckedByTraySwitch),
        button(24, kQuit, 10, true),
    };
    return rows;
}

const std::vector<SchedulerBarRow>& SchedulerToolbarRows()
{
    // The table comes from a lambda called on the spot, because the report list and the dock
    // helper have to exist before the initialiser list that uses them.
    static const std::vector<SchedulerBarRow> rows = [] {
        std::vector<SchedulerBarRow> reports = reportRows();
        SchedulerBarRow reportsDropDown = submenu(K::DropDown, 42, {6766, "Berichte"}, 80, false, reports);
        // Shortens the eight docking entries, which have no tooltip of their own. Their ids start
        // at 600, a number that kSchedulerTaskMenuId also uses, there for a context menu as a
        // whole.
        auto dock = [](int id, long text, const char* german, int icon, bool group = false) {
            return button(id, {text, german}, icon, group);
        };
        // Entry 1 starts enabled and entry 2 disabled, since scheduling is off until it is
        // activated. Entries 3, 7, 8 and 9 start disabled too. Entries 6 and 11 share a caption,
        // and the tooltip of 6 tells them apart.
        return std::vector<SchedulerBarRow>{
            withTip(button(1, {1245, "Aktivieren"}, 4), kActivate),
            withTip(button(2, {1246, "Deaktivieren"}, 5, false, true), {2161, "Scheduler deaktivieren"}),
            withTip(button(3, kProgress, 19, false, true), kProgressTip),
            withTip(button(4, {2475, "Neu"}, 13, true), {1250, "Neuen Task erstellen"}),
            withTip(button(5, {2707, "Bearbeiten"}, 14), {1735, "Task-Einstellungen bearbeiten"}),
            withTip(button(6, kLog, 18), {1973, "Task-Protokoll anzeigen"}),
            withTip(button(7, {2709, "Start"}, 15, true, true), {1247, "Task starten"}),
            withTip(button(8, {1743, "Pause"}, 16, false, true), {1248, "Task anhalten"}),
            withTip(button(9, {2711, "Stop"}, 17, false, true), {1249, "Task abbrechen"}),
            withTip(button(41, {6674, "Kalender"}, 60, true),
                    {6675, "Zeigt die Starttermine eines Tasks im Monatskalender"}),
            reportsDropDown,
            button(10, kOptions, 6, true),
            withTip(submenu(K::DropDown, 26, {6160, "Fenster"}, 23, false,
                            {
                                dock(600, 6162, "Fenster links andocken", 50),
                                dock(601, 6163, "Fenster rechts andocken", 51),
                                dock(602, 6164, "Fenster oben andocken", 52),
                                dock(603, 6165, "Fenster unten andocken", 53),
                                dock(604, 6166, "Fenster oben links andocken", 54, true),
                                dock(605, 6167, "Fenster oben rechts andocken", 55),
                                dock(606, 6168, "Fenster unten links andocken", 56),
                                dock(607, 6169, "Fenster unten rechts andocken", 57),
                            }),
                    {6161, "Fensterposition festlegen"}),
            button(11, kLog, 11, true),
            withTip(button(15, {0, "Dorader"}, 7, true), {2933, "Dorader starten"}),
            withTip(button(16, {90, "Dienst"}, 12), {0, "Dorader Service Tool starten"}),
            button(12, kHelp, 8, true),
            button(14, kQuit, 10, true),
        };
    }();
    return rows;
}

// Returns fifteen assignments and applies none itself, so the rule can be checked without a
// window. With two rows selected and scheduling off, the first thirteen are enabled and the last
// two follow the log files.
std::vector<SchedulerEntryState> Change_Menu_Access(const SchedulerAccessInput& input)
{
    using P = SchedulerBarPlace;
    const bool anySelected = input.SelectedCount > 0;
    // While scheduling is active no task may be started, edited, renamed, copied or deleted
    // through these entries, whatever is selected.
    const bool mayAct = anySelected && !input.SchedulerActive;
    std::vector<SchedulerEntryState> states;
    for (int id : {5, 19, 18})
        states.push_back({P::TaskMenu, id, mayAct});
    for (P bar : {P::MenuBar, P::Toolbar}) {
        for (int id : {7, 5, 6})
            states.push_back({bar, id, mayAct});
        // The toolbar has no entry 25, so this state goes to the menu bar alone.
        if (bar == P::MenuBar)
            states.push_back({bar, 25, mayAct});
    }
    for (int id : {18, 19, 20})
        states.push_back({P::MenuBar, id, mayAct});
    // The context menu's two log entries ask whether the file exists and not whether scheduling is
    // active, so a log can be read from there while the scheduler works.
    states.push_back({P::TaskMenu, 6, anySelected && input.TaskLogExists});
    states.push_back({P::TaskMenu, 25, anySelected && input.LastRunLogExists});
    return states;
}

// Joins folder and cell with exactly one slash when the folder does not end in several: "/t" and
// "/t/" both lead to "/t/a.txt". An empty folder leaves the cell as it stands.
bool TaskLogFileExists(const QString& taskFolder, const QString& cell)
{
    if (cell.isEmpty())
        return false;
    QString folder = taskFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    // A directory with the name of the log does not count as one.
    return QFileInfo(folder + cell).isFile();
}

// The range covers activate, deactivate, the progress view, new and edit.
bool IsGuardedSchedulerCommand(int id)
{
    return id >= 1 && id <= 5;
}

// The single ids are the notification switch and the calendar, the range holds the reports.
// Columns are asked through GridColumnOfCommand, so 505 is no toggle either.
bool IsToggleSchedulerCommand(int id)
{
    return id == 22 || id == 41 || (id >= 43 && id <= 47) || GridColumnOfCommand(id) != 0;
}

// Style 0 is valid (no lines), so "not a grid-line command" has to be -1.
int GridLinesOfCommand(int id)
{
    return id >= 30 && id <= 33 ? id - 30 : -1;
}

// Columns start at 2, which leaves 0 free to mean "no column": 501 gives 2 and 511 gives 12.
int GridColumnOfCommand(int id)
{
    return id >= 501 && id <= 511 && id != 505 ? id - 499 : 0;
}
