#pragma once
// When the copies of a run are forced to the disk. Every copy is written
// under a temporary name and renamed into place only when complete, so a
// killed run never leaves a half-written file under a real name. What a
// power loss may cost is decided here, in one place:
// - a copy that replaces an existing file is on the disk before its rename,
//   so after a power loss the target holds the whole old file or the whole
//   new one, never an empty or partial one. It is flushed on its own, or,
//   where the walk lets it wait (engine/CopyTarget.h: BatchedReplacement),
//   it waits under its temporary name until a batch of such files is made
//   durable and only then renamed;
// - a copy whose source is deleted right after it (the moving modes, a file
//   kept in the backup folder by copying) is flushed on its own before its
//   rename, never left waiting, or a power loss could take both;
// - any other file that is new in the target is not flushed on its own (one flush
//   per file made the first copy of a tree of small files several times
//   slower than a plain copy); instead the files that a file system received
//   are made durable when the folder pair ends, before the reference list
//   and the run history record the pair. A power loss before that can only
//   lose files that did not exist before, and the next run copies them
//   again;
// - a folder that received or lost a name in any other way (a replacement,
//   a move, a deletion) is flushed at the same point, whatever file system
//   it is on: the list is usually on another disk, and no order of renames
//   holds across two, so a list on the disk could otherwise record a state
//   the pair lost (an old file back in place of its replacement, a deleted
//   file back, which the next two-way run would take for the changed side).
// Files are made durable at the cost their count needs: up to
// kFlushEachLimit files of one file system are flushed each, in parallel
// (new ones with the folders that received their names, and the folders
// above them); more by one syncfs of the file system, which also writes
// whatever else waits there and costs the same for one file as for a few
// hundred. A batch of waiting replacements is never larger than that.
#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <vector>

// The most files of one file system made durable each, by their own flush,
// rather than by one syncfs of the whole file system. bench/durability_bench
// measures both: on a quiet file system they cost the same at about 64
// files, and 256 flushed each take about 15 ms more than a syncfs; with
// other data waiting on the file system a syncfs takes 100 ms and more,
// and flushing each stays the cheaper way up to several hundred files.
constexpr int kFlushEachLimit = 256;
// The threads that issue the flushes of one call at the same time.
constexpr int kFlushThreads = 8;

// One file or folder to flush: Error is 0 once it is on the disk, else the
// errno of the failed flush.
struct FlushItem {
    int Fd = -1;
    bool Folder = false; // fsync, for the names in it; fdatasync for a file
    int Error = 0;
};

// Flushes each item, on up to kFlushThreads threads at once: the caller's
// and helpers that the program keeps for later calls, started the first
// time a call needs them. Every flush is done when it returns. True when
// every flush succeeded.
bool FlushEach(std::vector<FlushItem>& items);

// Adds to the list the folder open as folderFd and every folder above it on
// the same file system (each opened; the caller closes them), skipping
// folders whose inode is already in `seen`. A folder that cannot be opened
// ends the walk up; false then.
bool AddFolderAndParents(int folderFd, std::vector<FlushItem>& items, std::vector<ino_t>& seen);

// Whether a copy must be flushed before it is renamed into place.
bool FlushBeforeRename(bool replacesExistingFile);

// While one lives, every copy is flushed before its rename: the caller
// deletes the source once the copy is done.
class SourceDeletedAfterCopy {
public:
    SourceDeletedAfterCopy();
    ~SourceDeletedAfterCopy();
    SourceDeletedAfterCopy(const SourceDeletedAfterCopy&) = delete;
    SourceDeletedAfterCopy& operator=(const SourceDeletedAfterCopy&) = delete;
};

// Notes that the file `name` was renamed into the folder open as folderFd
// (the folder folderPath, on the device) without a flush of its own. Without
// a name the whole file system is synced.
void NoteUnflushedFile(int folderFd, dev_t device, const QString& folderPath, const QByteArray& name = {});

// Notes that the folder open as folderFd (the folder folderPath, on the
// device) received or lost a name in a way that flushed no folder: a file
// flushed on its own before its rename (a replacement, a move's copy), a
// move, a deletion. The folder is flushed with the noted files, and the
// folders above it, so that the reference list never records a name that
// a power loss can take back, whatever file system the folder is on.
void NoteChangedFolder(int folderFd, dev_t device, const QString& folderPath);

// The same for the folder that holds the entry under the path (a trailing
// "/" is no part of the entry's name). A folder that is gone needs no
// flush; one that cannot be opened makes the system write everything now.
void NoteChangedFolderOf(const QString& path);

// Whether files noted since the last sync are waiting for it.
bool HasUnflushedFiles();

// Makes every file and folder noted since the last call durable (flushed
// each with their folders, or their file system synced) and forgets them. False when
// a flush or sync failed (the data may not be on the disk); the last system
// error is then set and failedFolder names the folder it failed in.
bool SyncUnflushedFiles(QString& failedFolder);
