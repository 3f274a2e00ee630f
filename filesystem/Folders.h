#pragma once
// Folders: whether one is there, creating a whole path level by level,
// creating one folder after a template, and deleting a folder tree.
//
// The tree delete keeps the window that hosts the run alive, shows the folder
// it is working in and stops when the user cancels; a cancelled delete is a
// failure that says entries are left. It never follows a symbolic link: a
// link inside the tree is removed as the link itself, and what it leads to is
// left alone. Folders are told apart by device and inode, so a bind mount
// that leads back into the tree cannot make the walk go round. Trees deeper
// than the system's path limit are walked through folder handles.
//
// Paths are native ("/" separated, absolute); every call routes them through
// MakeLongPath. Creations and deletes answer nonzero on success and 0 on
// failure with an error text; the tests answer true or false.
#include "filesystem/FindData.h"
#include <QString>
#include <QStringList>

// True when a folder (or a link to one) is there. A plain file is not a
// folder. One trailing "/" is ignored.
bool xExistFolder_W(const QString& path);
// The same test; the record receives what the look-up found for the entry.
bool xExistFolder_W2(const QString& path, FindData& data);

// True when a folder itself is there: a symbolic link is not, whatever it
// leads to. What a run writes into, descends into or deletes is tested this
// way, so that it never goes through a link. The record (when given)
// receives what the look-up found.
bool xExistRealFolder_W(const QString& path, FindData* data = nullptr);

// Creates every missing folder of an absolute path from the top down. 1 when
// the whole path exists afterwards. 0 with text 1120 for a path that is not
// absolute, 0 with the error text untouched for the root itself, and 0 with
// the system error text when a level cannot be created, a file standing
// where a folder should be included; the levels made so far stay.
int xCreatePath_W(const QString& path, QString& errorText);

// Creates one folder; with a template it takes over the template's archive
// mark. A template that is a link gives a plain folder. The new folder stays
// writable even when the template is read-only, so it can be filled.
int xCreateDirectory_W(const QString& newPath, const QString& templatePath = QString());

// Deletes everything inside the folder and, with deleteFolder, the folder
// itself; read-only entries included. The run state is held at "running" for
// the duration and put back afterwards. Failed entries are collected in the
// error text (each failed file as "<system error> (<path>) ", each folder
// that stays as "<system error>(<path>) ") and make the result 0; a cancel
// makes it 0 with "#1223 - ... (<path>) " added. A folder that is gone at the
// end counts as deleted. With progress, the folder being worked in is shown
// in element 12 of the run host's status labels.
int xDeleteFolder_W(const QString& path, QString& errorText, bool progress, bool deleteFolder);

// As xDeleteFolder_W, but with no moment in which another program's edit of a
// file inside could be lost: each regular file is looked at, renamed aside in
// its folder, looked at again there (device, inode, size, modification time)
// and deleted, or put back under its name where it changed in between. The
// files that stay so are appended to `kept`; the folders that hold them stay
// too, with no error (the result is 1 when nothing else failed).
int xDeleteFolderAsLooked_W(const QString& path, QString& errorText, bool progress, bool deleteFolder,
                            QStringList* kept);

// Removes one empty folder; when that fails, clears its read-only mark and
// tries once more.
int RemoveDirectoryForce_W(const QString& path);
