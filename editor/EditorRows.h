#pragma once
// The rows of the editor's list pages as data: what each row procedure puts
// into a row (check box, text, the row's own hidden value, and per cell a
// text and a hidden value), which is also what the collector reads back. The
// layouts are the contract between the load and the save; the window's list
// views show these rows and may decorate texts, never the hidden values.
//
// Cells are numbered from 1; Cells[0] is unused.
#include "profiles/ProfileActions.h"

#include <QList>
#include <QString>
#include <QVariant>

struct EditorCell {
    QString Text;
    QVariant Data;
    friend bool operator==(const EditorCell&, const EditorCell&) = default;
};

struct EditorRow {
    bool Checked = false;
    QString Text;
    QVariant Data;
    int Image = 0;             // the picture of the main window's list the row shows, 0 for none
    QList<EditorCell> Cells;   // Cells[i] is cell i
    EditorCell Cell(int i) const { return i >= 0 && i < Cells.size() ? Cells.at(i) : EditorCell{}; }
    void SetCell(int i, const QString& text, const QVariant& data = {});
    friend bool operator==(const EditorRow&, const EditorRow&) = default;
};
using EditorRows = QList<EditorRow>;

// The text a password cell shows while passwords are masked.
inline const QString kMaskedPassword = QStringLiteral("**********");
// The drive list's text for a letter chosen when the run connects: "[" the
// automatic word in upper case "]".
QString AutomaticDriveLetterText();

// Ordner_hinzufügen_zur_Liste, list 0 (source) or 1 (target). Source cells:
// 1 and 2 the two exclusion flags (hidden 1/0, text "Ja" or "-"), 3 the user
// name, 4 the password (hidden; ten "*" when not empty). Target cells: 1 the
// user name, 2 the password.
EditorRow FolderRow(int list, const QString& path, bool checked, int noSubfolders, int noRootFiles,
                    const QString& user, const QString& password);
// Ordner_GetSelectCount: the checked rows.
int Ordner_GetSelectCount(const EditorRows& rows);

// Filter_Add_to_Listview: the row's hidden value the action; hidden values
// of cells 1 to 10 and 12: type, text, target, use-with, ignore case,
// attributes, size unit, time unit, value 1, value 2, match partial; cell 11
// the notes as text. The shown texts and the image are those of
// FilterRowTexts.h.
// The hidden cell beyond the columns that carries what a row's stored
// parameters hold after their twelfth field (a later version's fields), so
// that editing the filter list never drops them.
inline constexpr int kFilterLaterFieldsCell = 13;
EditorRow FilterRow(int action, const QString& text, int target, int type, int useWith, int ignoreCase, int sizeUnit,
                    int timeUnit, int value1, int value2, int attributes, const QString& notes, int matchPartial,
                    bool activated);

// The name a drive row shows for its kind 0 to 5 (its row text).
QString DriveKindName(int kind);
// LW_Add_to_List: the row text the kind's name, its hidden value the kind; cell 1 the letter (the
// automatic text for "0"), 2 the identifier (kinds 0 to 3 its first line,
// " ..." when more follow; kinds 4 and 5 the container path), 3 name,
// 4 folder, 5 user name, 6 the password (hidden), 7 the whole identifier.
EditorRow DriveRow(bool active, int kind, const QString& letter, const QString& volume, const QString& name,
                   const QString& folder, const QString& user, const QString& password, const QString& container);
// What the collector stores for a drive row: the letter when cell 1 shows a
// drive name ("X:") or an absolute folder (a mount point), else "0"; the
// identifier from cell 7 for kinds 0 to 3 and from cell 2 for kinds 4 and 5,
// trimmed, trailing CR LF pairs removed.
QString DriveRowLetter(const EditorRow& row);
QString DriveRowIdentifier(const EditorRow& row);

// Prg_Add_to_List: row text the program; cell 1 parameters; hidden values
// of cells 2, 3, 4 start type, start conditions, window style; cell 5 text
// the seconds to wait; hidden value of cell 6 the quit flag.
EditorRow ProgramRow(bool active, const QString& file, const QString& parameters, int startType,
                     const VorgangFlags& operation, int focus, int waitSeconds, bool quit);
// VBScript_add_to_list: row text the script; hidden values of cells 1, 2, 3
// start type, start conditions, time-out.
EditorRow ScriptRow(bool active, const QString& file, int startType, const VorgangFlags& operation, int timeoutSec);
// Dienst_Add_To_List: row text the display name, the row's hidden value the
// service name; hidden values of cells 1, 2, 3 start type, action, start
// conditions; cell 4 computer, 5 user name, 6 the password (hidden).
EditorRow ServiceRow(bool checked, const QString& displayName, const QString& serviceName, int startType,
                     int action, const VorgangFlags& useWith, const QString& computer, const QString& user,
                     const QString& password);

// The name of an action kind 1 to 5 as the order lists show it.
QString ActionKindName(int kind);
// lstExterneOptionen: one entry per digit of the first five characters of the order text that is 1 to 5 (other
// characters add nothing), its hidden value the digit, checked when the
// enabling character at the same place is a digit other than "0" (a missing
// or other character counts as "0").
EditorRows ActionOrderRows(const QString& order, const QString& activated);
// The enabling and order texts of the entries, one character each.
void ActionOrderTexts(const EditorRows& rows, QString& activated, QString& order);
