#pragma once
// The action pages' lists as data: the texts the program, script and service
// rows show (start point, start conditions and their tooltip, window state,
// service action), the rows the program, script and service dialogs' values
// make when an entry is added or edited and the values a row hands to its
// dialog, moving and sorting rows (their order is the order the run keeps),
// the service passwords by the list's one display state, and the order
// lists' moves. Everything here works on EditorRows; the window only shows
// them.
#include "editor/EditorRows.h"
#include "profiles/ProfileActions.h"

#include <QString>
#include <QStringList>

// "Alle ausgewählt" for "11111", "Keine ausgewählt" for "00000",
// "Teilweise ausgewählt" for anything else (exact comparison).
QString Get_Vorgang_Description(const VorgangFlags& flags);
// The tooltip over the start-condition cell: the title line and one line
// per set condition, CR LF between them; "Keine Startbedingungen aktiviert"
// for "00000".
QString Get_Vorgang_Description_TTT(const VorgangFlags& flags);
// The five start conditions' captions, in flag order.
QStringList VorgangCaptions();
// "Profil-Start" for 0, "Profil-Ende" for anything else.
QString StartTypeText(int startType);
// The six window states in index order, and one by index (a stored index
// outside 0 to 5 shows as its number).
QStringList WindowStateNames();
QString WindowStateName(int index);
// "Starten", "Anhalten" or "Beenden" for the service actions 0, 1, 2.
QString ServiceActionText(int action);

// Moves row one place up or down; false (nothing changed) at the end of
// the list or without a valid row. row follows the moved row.
bool MoveEditorRow(EditorRows& rows, int& row, bool up);
// Sorts by the shown text of the column (0 the row text), ignoring case;
// rows of equal text keep their order.
void SortEditorRows(EditorRows& rows, int column, bool descending);

// What the program dialog holds: the texts as typed, the list positions,
// the start-condition boxes joined, the wait time's text.
struct ProgramDialogValues {
    QString File, Parameters;
    int StartType = 0;
    VorgangFlags Operation = kAllVorgangFlags;
    int Focus = 1;
    QString Seconds = QStringLiteral("60");
    bool Quit = false;
};
// Prg_New: an active row, path and parameters without leading and
// trailing blanks.
EditorRow NewProgramRow(const ProgramDialogValues& v);
// Prg_Edit: the row rewritten in place as typed; its check state stays.
void EditProgramRow(EditorRow& row, const ProgramDialogValues& v);
ProgramDialogValues ProgramDialogValuesOf(const EditorRow& row);

// What the script dialog hands over.
struct ScriptDialogValues {
    QString File;
    int StartType = 0;
    VorgangFlags Operation = kAllVorgangFlags;
    int TimeoutSec = 0;
};
EditorRow NewScriptRow(const ScriptDialogValues& v);
void EditScriptRow(EditorRow& row, const ScriptDialogValues& v);
// The dialog's presets of a row; the time-out read from the shown text.
ScriptDialogValues ScriptDialogValuesOf(const EditorRow& row);
// The test run's time-out in milliseconds from the row's "Wartezeit" text:
// the seconds times 1,000, 0 (none) for 0 or less.
int ScriptRowTimeoutMs(const EditorRow& row);

// Dienst_New: an active row of the dialog's entry, computer, user and
// password trimmed; a service of this computer (remote false) keeps no
// account. The password cell follows the list's display state.
EditorRow NewServiceRow(const ExtServiceEntry& chosen, bool remote, bool passwordsShown);
// Dienst_Edit: computer and user as typed, the password trimmed; the check
// state stays.
void EditServiceRow(EditorRow& row, const ExtServiceEntry& chosen, bool remote, bool passwordsShown);
// The entry a row hands to the service dialog.
ExtServiceEntry ServiceEntryOf(const EditorRow& row);
// Dienst_Show_Password: every password cell by the new state.
void ShowServicePasswords(EditorRows& rows, bool shown);
