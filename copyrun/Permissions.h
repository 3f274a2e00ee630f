#pragma once
// Permission copying of the copy engine. On Linux the permissions of a file
// or folder are its mode bits (read, write and execute for owner, group and
// others, with set-user-id, set-group-id and sticky), and its owner is the
// owning user; these stand in for the access-control lists and the owner
// that other systems keep; owner and group are copied by number.
//
// Per folder pair NTFS_Check_Init decides whether permissions are copied
// (both file systems keep Unix permissions) and whether hard links can be
// made (they can on the same kind of file systems); a pair on a file system
// that cannot keep them runs without and says so in the logs. CopyNTFS_ACL
// copies one item's mode bits and, when the profile asks, its owner and
// group, and logs and counts a failure; the item itself stays copied.
// Symbolic links have no permissions of their own and are left as they are.
#include <QString>
#include <QtGlobal>

struct ProfileRecord;

struct PermissionCopyState {
    bool SourceOnNtfs = false; // the source root's file system keeps permissions
    bool TargetOnNtfs = false; // the target root's
    // 0 none, 1 every file and folder the walk handles, 2 new and copied ones only.
    quint8 PermissionCopyMode = 0;
};
PermissionCopyState& CurrentPermissionState();

// True when the file system that holds the root keeps Unix permissions and
// hard links; the root gets a trailing "/" when it has none. A root whose
// file system cannot be found is logged (text 458) and counts as without.
bool NTFS_Check(QString& root);

// Sets the permission state for a folder pair from the two roots and the
// profile being run; switches the profile's hard-link backup off where the
// file systems cannot hold hard links.
void NTFS_Check_Init(ProfileRecord& profile, const QString& sourceRoot, const QString& targetRoot);

// Copies the permissions (and the owner) of source to target; true on
// success. A failure is logged (text 1451) and counted as an error of side 0.
bool CopyNTFS_ACL(const QString& sourcePath, const QString& targetPath, bool sourceAsGiven);
// The same for the entries `sourceName` and `targetName` in the folders open
// as sourceDir and targetDir, each the entry itself; the paths name them in
// the log.
bool CopyNTFS_ACL_At(int sourceDir, const char* sourceName, int targetDir, const char* targetName,
                     const QString& sourcePath, const QString& targetPath);

// The copy itself: an empty text on success, else the system error text and
// the failing step in brackets.
QString CopyAcl(const QString& sourcePath, const QString& targetPath, bool sourceAsGiven);

// The name of the user who owns the path; empty with the error text and the
// failing step in braces when it cannot be read.
QString GetFileOwner(const QString& path, QString& errorText);

// The mode bits of the folders the copy makes. Where permissions are not
// copied as a whole, a new folder still takes its source folder's mode bits,
// as a copied file does, so that a private folder stays private; they are
// set once the folder's contents are written (a folder nobody may write to
// is filled first). NoteNewFolder remembers a folder just made and the
// folder it stands for; ApplyNewFolderModes sets the modes of the folders
// noted at or below the path (of every one noted with an empty path), the
// deepest first, and forgets them. A folder gone meanwhile is passed by; a
// mode that cannot be set is logged and counted as CopyNTFS_ACL does.
void NoteNewFolder(const QString& sourcePath, const QString& targetPath);
void ApplyNewFolderModes(const QString& below = QString());
