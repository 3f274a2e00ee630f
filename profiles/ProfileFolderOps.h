#pragma once
// The file-system steps the profile tree operations share: listing one
// folder by native names and telling whether a name is taken in a folder.
// Moves go through xMoveFileNoReplace_W, which never replaces a target.
//
// Profile references are compared without regard to letter case, so two
// profiles or folders whose names differ only in case could not be told
// apart by a chain or a task. A name counts as taken when an entry of that
// name exists in any letter case.
#include <QString>
#include <QStringList>

struct ProfileFolderEntry {
    QString Name;
    bool IsFolder = false;  // a real folder, not a link to one
    bool IsLink = false;
};

// The entries of a folder, "." and ".." left out; false when it cannot be
// listed.
bool ListProfileFolder(const QString& folder, QList<ProfileFolderEntry>& entries);

// True when the folder holds an entry called name in any letter case, other
// than the entry called `except` (exactly). With foldersOnly only folders
// count, else only files.
bool NameTakenInFolder(const QString& folder, const QString& name, bool foldersOnly,
                       const QString& except = QString());

// The parent folder of a native path, with its trailing "/"; a trailing "/"
// of the path itself is ignored.
QString ParentFolderOf(const QString& path);
