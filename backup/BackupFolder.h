#pragma once
#include <optional>
// The data-protection backup folder of a profile run ([DataProtection] Mode
// 2): BackupordnerExist makes it once per profile (connected with its
// account, named by the profile's folder template with an optional dated
// sub-folder per run, created); BackupDaten places one file or folder that
// the run is about to overwrite, delete or move into it, keeping the item's
// folder structure; BackupDatenR moves a folder tree into it.
//
// An item is moved (or, for a file the caller moves away itself, copied);
// with "CopyNTFS" it is copied and then deleted. A file that a copy
// replaces stays in its place until the copy's new file is complete, and
// only then gets its second name in the backup folder (BackupKeepVersion). A symbolic link, also one
// handed over as a folder, is placed as the link itself; nothing is ever
// entered or moved through a link. Every failure is logged and
// answered with 0; the item then stays where it was. The folder of the run
// is CurrentProfile().DataProtectionRunFolder (without a trailing "/").
//
// The item's place below the backup folder: with "BackupFolderStructure" 0
// its whole path (/home/anna/x.txt goes to <backup>/home/anna/x.txt), with 1
// its path below the root of its side of the folder pair, under the root's
// own name (root /data/Quelle/, item /data/Quelle/a/x.txt: <backup>/Quelle/a/
// x.txt).
#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Prepares the run's backup folder when the profile's mode is 2. A failure
// adds 1 to errorCount and clears ok (the caller then skips the walk).
void BackupordnerExist(qint32& errorCount, bool& ok);

// At the end of the profile's pairs: the run's backup folder when nothing
// went into it (always when it is this run's dated sub-folder), and the
// folders above it that BackupordnerExist made for it, as far as each is
// empty. A folder that holds anything stays, and so does one that was there
// before the run.
void RemoveEmptyBackupordner();
// At the profile's end: removes the folders the run made inside its backup
// folder that hold nothing (made for a version it then did not keep),
// deepest first. Folders that were there before stay.
void RemoveUnusedBackupSubfolders();
// The outermost folder that BackupordnerExist made for the run's backup
// folder (that folder or one above it); empty when it made none.
QString BackupFolderMadeByRun();
// At the profile's end, after the two above: lets go of the profile's
// data-protection folder, which BackupordnerExist holds open for the run.
// While it is held, the run folder and everything the run makes, moves or
// removes in it are reached from its descriptor, no link followed below it.
void ReleaseBackupordner();

// Places the item (a file for the reasons 1, 2, 14 and 15, a folder for 5)
// in the backup folder; side 0 the source, 1 the target side of the pass.
// 1 on success, 0 on failure with errorText set.
qint32 BackupDaten(const QString& path, qint32 reason, int side, QString& errorText);

// For a file that a copy replaces, at the moment of its replacement (the
// new file complete): a second name of it (a hard link; across file systems,
// or with "CopyNTFS", a copy) where BackupDaten would move it, the file
// itself left where it is. 1 with dest set, or 0 with errorText (logged).
// The file is the entry `name` of the folder open as `folder` (the folder a
// walk holds), which `path` names: the second name is made from that
// descriptor, no link followed, however the folder's path leads now; the
// path only places it in the backup folder and names it in the log.
qint32 BackupKeepVersion(int folder, const QByteArray& name, const QString& path, int side, QString& dest,
                         QString& errorText);
// The replacement of a file kept so happened: the copy in the backup folder
// is logged and counted as a backed-up file of the side.
void BackupVersionKept(const QString& dest, int side);
// It did not happen: the copy in the backup folder goes again.
void BackupVersionDropped(const QString& dest);

// Moves the content of sourceFolder into targetFolder (created when missing)
// and removes sourceFolder; fileCount grows by one per file placed. 1 or 0.
qint32 BackupDatenR(const QString& sourceFolder, const QString& targetFolder, qint32& fileCount);

// One entry of a folder listing, in name order. Links are never folders; a
// folder that is itself a link lists nothing.
struct BackupListEntry {
    QString Name;
    bool IsFolder = false;
    bool IsLink = false;
    quint32 Attributes = 0;  // the Windows attribute word
    double Modified = 0;     // date value, local time
    qint64 Size = 0;
};
QVector<BackupListEntry> ListBackupFolder(const QString& folder);
// The same of the data-protection folder or a folder in it: while the run
// holds the data-protection folder (BackupordnerExist), the folder it holds,
// reached from its descriptor however its path leads now.
QVector<BackupListEntry> ListProtectionFolder(const QString& folder);
// The protection folder's descriptor, opened from the held folder without
// following a link, while the run holds the folder it lies in (-1 where that
// open fails); nothing where the run does not hold it.
std::optional<int> OpenHeldProtectionFolder(const QString& folder);
// The same of the folder open as dirFd (O_RDONLY | O_DIRECTORY), which it
// closes.
QVector<BackupListEntry> ListBackupFolderAt(int dirFd);

// The suffix for the next copy of `name` in `folder` (ending with "/"); the
// copy is named NumberedCopyStem(name) and the suffix.
QString GetBackupDateiname(const QString& folder, const QString& name);

// What the numbered copies of `name` are named by before their number: the
// name itself, or, where the name and a number would not fit into one name
// of the file system, the name cut short with a mark of the whole name
// (NameCutToFit), so that copies of two long names never share their
// numbers.
QString NumberedCopyStem(const QString& name);
