#pragma once
// One folder pair of a profile in a copy run: the checks that both folders
// can be reached (with their logins), the final target root (the backup
// name's folder and the source folder's name appended) created when missing,
// the permission mode, the checksum provider, the ZIP set-up and the shadow
// copy of the source's volume, the totals the progress display needs, and the
// walk itself: once in the one-way copy modes, twice with the roots exchanged
// in the two-way modes. After the walk come the ZIP backup, the folder sizes
// and the removal of source folders a moving run emptied.
//
// A folder that cannot be reached is an error of the profile and skips the
// pair; in copy mode 3 with conflict detection it stops the profile (the
// reference list is then not saved, so a missing side is never taken for
// deleted content). Right before each pass both roots are checked again: a
// root that vanished or cannot be listed once the checks are done stops the
// pair the same way, before anything could be deleted.
#include <QString>
#include <QtGlobal>

class frmKV;
struct ProfileRunState;
struct RunStatistics;
struct WalkState;

void ProcessFolderPair(frmKV& form, int index, ProfileRunState& st);

// Releases the run's snapshot of a source volume; the copy methods no longer
// read from it.
void EndShadowCopy(WalkState& state);
// Takes a snapshot of the source root's volume where one is wanted and
// possible, and lets the copy methods read from it.
void StartPairShadowCopy(WalkState& state, const QString& sourceRoot);

// The copies of the pair that were not flushed one by one reach the disk
// before anything records the pair as done; a failure means files may be
// missing after a power loss, which is an error of the profile (counted in
// the statistics given).
void SyncPairCopies(RunStatistics& statistics);

// A drive root is a mount point here (or "/").
bool IsDriveRoot(const QString& root);

// With the profile's "DetermineFolderSize": the sizes of the pair's two
// roots (the state's Run) logged and, in the main window, written into the
// pair's folder nodes of the report (0: none); with "CompareFolderSize" a
// difference is an error of the profile.
void PairFolderSizes(WalkState& state, const qint32 nodes[2]);

// True when the folder is there and its entries can be listed; otherwise
// false with the system's reason.
bool FolderListable(const QString& folder, QString& reason);

// Items (files and folders) and bytes below the root that the side's
// folder rules let the walk see.
void CountPairTotals(const WalkState& state, bool sourceSide, const QString& root, qint64& items, qint64& bytes);
