#pragma once
// The drive page's list as data: the rows the drive dialog's values make
// when an entry is added or edited, the dialog's values of a row, the
// password cells by the list's one display state, and the page's test
// buttons. A test connect or disconnect runs the run's own steps for one
// entry (actions/DriveActions.h) with the encryption programs and templates
// the page shows; the message to show comes back, and the row keeps the
// drive that a connect used in the hidden value of cell 1, so a disconnect
// finds a drive that was connected under an automatic entry. No password
// reaches a message.
#include "actions/DriveActions.h"
#include "editor/EditorRows.h"

#include <QString>

// What the drive dialog hands over, each text trimmed: the kind, the letter
// ("X:", a folder, or the automatic entry's text), the volumes (one per
// line), the drive name, the folder, the user name, the password and the
// container file.
struct DriveDialogValues {
    int Kind = 0;
    QString Letter, Volume, Name, Folder, User, Password, Container;
};

// The password cell's text: empty without a password, else the password
// while passwords are shown, ten "*" while they are masked.
QString DrivePasswordText(const QString& password, bool shown);
// LWhinzufügen: an active row of the values.
EditorRow NewDriveRow(const DriveDialogValues& values, bool passwordsShown);
// LWbearbeiten: the row rewritten in place; its check state and the drive a
// test connect used stay. Trailing CR LF pairs of the volumes are dropped.
void EditDriveRow(EditorRow& row, const DriveDialogValues& values, bool passwordsShown);
// What the dialog is filled with to edit the row.
DriveDialogValues DriveDialogValuesOf(const EditorRow& row);
// LW_Show_Password: every password cell by the new state.
void ShowDrivePasswords(EditorRows& rows, bool shown);

// A message of the test buttons: none when Text is empty.
struct DriveTestMessage {
    QString Text;
    int Style = 0; // MsgBoxStyle
};
// LWverbinden and LWtrennen on one row (entry: its number, for the name of
// an automatic mount point).
DriveTestMessage DriveTestConnect(EditorRow& row, int entry, const DriveCryptSettings& crypt);
DriveTestMessage DriveTestDisconnect(EditorRow& row, const DriveCryptSettings& crypt);
// The folder (folder true) or drive LW_Open_Folder opens for the row.
QString DriveRowOpenPath(const EditorRow& row, bool folder);
