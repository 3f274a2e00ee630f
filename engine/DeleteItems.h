#pragma once
// Every deletion, overwrite and move of a copy run goes through here, so that
// the profile's data protection ([DataProtection] Mode and BackupDataType)
// decides what happens to the item: it goes to the trash (Mode 1, the
// freedesktop trash), is kept in the run's backup folder (Mode 2), or is
// deleted. Nothing ever falls back to deleting when the trash or the backup
// folder cannot take an item: the item stays and the caller gets the error.
// The three procedures never stop the run; an empty result is success. A
// symbolic link is always handled as the link itself.
#include "copyrun/CopyState.h"
#include <QByteArray>
#include <QString>

struct FindData;
struct stat;
class ReplacedVersion;
struct WalkState;

// A file to be deleted as the caller saw it: when the entry under the path
// is another one by now (its kind, size or modification time differ), the
// deletion leaves it where it is, reports no error and sets Changed. A file
// deleted outright is first renamed aside in its folder and looked at
// there, so that an edit made up to the moment of the deletion stays.
// WholeSeconds: the time seen holds whole seconds only (as a report keeps
// it), and only those are compared. Read, when given, is what a copy read
// of the file (the fstat of its open file), and takes the place of Seen:
// the entry must be that regular file, of the same device and inode, size,
// modification and change time (the change time only before the set-aside,
// whose rename moves it on). Where the listing read the device and inode,
// they must be the same too. Folder and Name, where the caller holds them:
// the folder open as the walk listed it and the entry's name in it, through
// which the look and the deletion reach the file instead of its path (which
// then only names it in the log and in the protection folder).
struct SeenFile {
    const FindData& Seen;
    bool Changed = false;
    bool WholeSeconds = false;
    const struct stat* Read = nullptr;
    int Folder = -1;
    QByteArray Name{};
};

// A file. `deleteFile`: the caller wants it gone. Reason 14 becomes 2 when
// the backup folder covers moved files and the file is to be deleted.
// A file about to be overwritten (reason 1, deleteFile false) that is given
// with its copy's ReplacedVersion (`replacing`, CopyTarget.h) is not moved
// into the backup folder now: it stays where it is, and the copy that
// replaces it takes it there at the moment of its rename.
QString DateiLöschen(const QString& path, int& side, bool deleteFile, int& reason, SeenFile* seen = nullptr,
                     ReplacedVersion* replacing = nullptr);

// The line and the count of a file that a run left alone because it changed
// after the walk read it: a file conflict for the next run to decide; in a
// backup an error of the run, as the backup then lacks the file as it is
// (the profile and the statistics of the state).
void LogChangedSinceListed(const WalkState& state, const QString& path);

// A folder with its content. `generation`: an old backup generation.
// `emptyOnly`: remove the folder only when it holds nothing; a folder that
// still holds anything is left exactly where it is (result "1"), never moved
// to the trash or the backup folder. A symbolic link given as the folder is
// removed, or moved to the trash or the backup folder, as the link itself;
// what it leads to is never touched, and a removal of empty folders leaves
// it where it is.
QString OrdnerLöschen(QString& path, int& side, bool generation, bool emptyOnly);

// The source report grid as the removal of emptied folders marks it: the
// folder pair's root node and its sub-tree.
class MovedFoldersReport {
public:
    virtual ~MovedFoldersReport() = default;
    // Marks the node whose full path is `folderWithSlash` (found by its
    // name `lastName` in the sub-tree) as a deleted folder.
    virtual void MarkFolderDeleted(const QString& folderWithSlash, const QString& lastName) = 0;
};

// After a folder pair of a moving run: removes the folders in
// MovedSourceFolders that the move left empty, deepest first, never the
// pair's source root; logs and counts each one and marks it in the report
// when one is given. The folders and the root are the state's.
void DeleteEmptyFoldersAfterMovingQuelle(WalkState& state, MovedFoldersReport* report);
