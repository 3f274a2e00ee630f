#pragma once
// The recycle bin: the freedesktop trash. An item on the file system of the
// user's home trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash)
// goes there; an item on another file system goes to the trash at the top of
// that file system ($topdir/.Trash/$uid when an administrator set it up, else
// $topdir/.Trash-$uid). The item is renamed into files/ after its record
// (info/<name>.trashinfo: original path and deletion time) was written, so
// it can be put back. A name too long to take the record's ".trashinfo"
// within the file system's name limit is cut short in the trash, with a mark
// of the whole name; the record holds the item's path, its own name
// included. An item is never copied across file systems and never
// deleted: when no trash can take it, the call fails and the item stays.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Moves the file, folder or link (the link itself) into the trash. On
// success trashedAs (when given) gets its path inside the trash. On failure
// returns false with errno set.
bool MoveToTrash(const QString& path, QString* trashedAs = nullptr);
// The same of the entry `name` of the folder open as `folder` (a folder a
// walk holds), which `path` names: the entry is moved from that descriptor,
// however the folder's path leads now; the path chooses the trash and is
// what its record holds.
bool MoveToTrashAt(int folder, const QByteArray& name, const QString& path, QString* trashedAs = nullptr);

// The folder of the home trash (it may not exist yet).
QString HomeTrashFolder();

// The trash folders that items inside the folder may go to besides the
// home trash: those at the top of the folder's file system ($topdir/.Trash-$uid,
// and $topdir/.Trash/$uid where the shared trash is set up), which may not
// exist yet.
QStringList TopTrashFoldersFor(const QString& folder);
