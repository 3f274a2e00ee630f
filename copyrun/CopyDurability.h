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
//   durable with one sync per file system and only then renamed;
// - a copy whose source is deleted right after it (the moving modes, a file
//   kept in the backup folder by copying) is flushed on its own before its
//   rename, never left waiting, or a power loss could take both;
// - any other file that is new in the target is not flushed on its own (one flush
//   per file made the first copy of a tree of small files several times
//   slower than a plain copy); instead every file system that received such
//   files is synced once when the folder pair ends, before the reference
//   list and the run history record the pair. A power loss before that can
//   only lose files that did not exist before, and the next run copies them
//   again.
#include <QString>
#include <sys/types.h>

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

// Notes that a file was renamed into the folder open as folderFd (the
// folder folderPath, on the device) without a flush of its own.
void NoteUnflushedFile(int folderFd, dev_t device, const QString& folderPath);

// Whether files noted since the last sync are waiting for it.
bool HasUnflushedFiles();

// Syncs every file system that received unflushed files and forgets them.
// False when a sync failed (the data may not be on the disk); the last
// system error is then set and failedFolder names a folder of that file
// system.
bool SyncUnflushedFiles(QString& failedFolder);
