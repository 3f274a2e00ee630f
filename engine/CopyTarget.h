#pragma once
// The target side of every file copy: the new content is written to a
// temporary file in the target's own folder and put in the target's place by
// one rename only once it is complete and carries the source's mode bits and
// times (to the nanosecond); a file that replaces an existing one is on the
// disk first (CopyDurability.h says when the others are). Until then the old
// target stays exactly as it was, so a failed, stopped or crashed copy never
// leaves a half-written file under the target's name.
//
// Every file is written without any name at all where the file system
// allows it (O_TMPFILE), so nothing is left behind when the process dies
// mid-copy. A new file, where nothing stands under the target's name, gets
// that name by one link, which never replaces anything; an entry that
// turned up under the name meanwhile makes it fall back to a temporary name
// and the rename, so it fares as under a rename. A replacement is linked in
// under a temporary name only once it is complete (and flushed, unless it
// waits in a batch), just for its rename. The block copy's partial file and
// a file that another program writes keep their names throughout.
//
// A replacement is either flushed on its own before its rename, or, where
// its record carries a BatchedReplacement, it waits under its temporary name (held open and
// locked, so no clean-up takes it for a leftover) in the batch of waiting
// replacements; CommitWaitingReplacements makes the whole batch durable
// (each file flushed, in parallel) and only then renames each file over its
// target. A
// rename that must not overtake a waiting one of the same target commits
// the batch first.
//
// A target that another process holds locked (an advisory lock, as the
// program's own files take them) is not replaced: the copy fails with the
// sharing violation 32 before anything is written (or, for a file its
// caller found missing, once an entry turns up under its name at the
// rename: see CopyEntry.h, PlannedNew). Paths of any length work.
// Failures leave the thread's last system error set.
#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>
#include <memory>
#include <vector>

struct stat;
struct FindData;
class BatchedReplacement;
class CopyEntry;
class SeenCopyFiles;

// The data protection of a target that a copy replaces. Where the copy's
// record (CopyEntry.h) carries one for its target and the protection armed
// it (DateiLöschen, given it), the old version
// stays where it is until the copy's new file is complete (and flushed
// where replacements are): just before the rename that replaces it, Keep
// takes the entry under the target's name into the protection, beside its
// place; a rename that then fails runs Undo, which takes it out again, and
// one that happened runs Done, which logs and counts it. A copy that fails
// or is stopped before its rename leaves the old version as it was and the
// protection without it. A replacement that waits in the batch takes the
// steps along to its rename.
class ReplacedVersion {
public:
    struct Steps {
        // Takes the entry `name` of the open folder into the protection;
        // false (the last system error set) fails the copy and leaves the
        // entry where it is.
        std::function<bool(int folder, const char* name)> Keep;
        std::function<void()> Undo;
        std::function<void()> Done;
        // For a copy that replaces the target by other means: the old
        // version goes into the protection at once; false when it could not.
        std::function<bool()> Now;
    };

    explicit ReplacedVersion(const QString& target);
    ReplacedVersion(const ReplacedVersion&) = delete;
    ReplacedVersion& operator=(const ReplacedVersion&) = delete;

    void Arm(Steps steps);
    // The one of the copy's record, armed or not, where it is for the
    // record's target; null when none.
    static ReplacedVersion* Of(const CopyEntry& entry);
    // The armed steps, for each rename that replaces the target (null when
    // not armed, or once KeepNow used them).
    std::shared_ptr<Steps> Armed() const { return m_steps; }
    // For a copy that puts its file in place by a way of its own: the old
    // version goes into the protection now (Steps::Now); true when nothing
    // was armed.
    static bool KeepNow(const CopyEntry& entry);

private:
    QString m_target;
    std::shared_ptr<Steps> m_steps;
};

class StagedTarget {
public:
    StagedTarget() = default;
    ~StagedTarget();
    StagedTarget(const StagedTarget&) = delete;
    StagedTarget& operator=(const StagedTarget&) = delete;

    // Takes the entry's target folder and creates a new temporary file there
    // (an unnamed one where the file system has them; Fd() is the same
    // either way).
    bool CreateFresh(CopyEntry& entry);
    // Opens the temporary file of a fixed name in the entry's target folder
    // (made when missing), read and write; with truncate it is emptied.
    bool OpenNamed(CopyEntry& entry, const QByteArray& temporaryName, bool truncate);
    // Takes the entry's target folder and reserves a temporary name there
    // without making the file, for a program that writes the file itself.
    bool Reserve(CopyEntry& entry);

    int Fd() const { return m_fd; }
    int FolderFd() const { return m_folder; }
    // The device of the target's folder.
    dev_t Device() const { return m_device; }
    QString TemporaryPath() const;
    QString TargetPath() const { return m_target; }

    // Gives the temporary file the source's mode bits and times, flushes it
    // where it replaces a file, closes it and renames it over the target. On failure the file is
    // removed and failedStep (when given) names the step: "SetFileTime",
    // "FlushFileBuffers", "CloseHandle" or "MoveFileEx".
    bool Commit(const struct stat& source, const char** failedStep = nullptr);
    // Renames the file that a program wrote under `relativeName` (relative
    // to the target's folder; its own mode and times stay) over the target,
    // flushed first where it replaces a file.
    bool CommitWritten(const QByteArray& relativeName);
    // Makes, under the name Reserve took, a copy of the symbolic link
    // `fromName` in the folder fromDir (its text and times, see
    // platform/SymbolicLinks.h) and renames it over the target.
    bool CommitLink(int fromDir, const char* fromName);
    // Closes the file and leaves it under its temporary name.
    void Keep();
    // Closes the file and removes it. The destructor does the same unless the
    // file was committed or kept.
    void Discard();

private:
    // mayDeferProbe: a new file whose target the caller found missing looks
    // for an entry under the name only when its rename finds one.
    bool openFolder(CopyEntry& entry, bool mayDeferProbe = false);
    // Renames the finished file (closed, and flushed where `flushed`) over
    // the target; sets *step to the step that failed.
    bool renameIntoPlace(bool flushed, const char** step);
    // Whether the entry under the target's name is what the copy's
    // SeenCopyFiles says the walk saw there; sets the error when not.
    bool targetAsSeen();
    // Makes the unnamed file in the target's folder; false (nothing made)
    // where the file system has none or refused it, then a named one is made.
    bool createUnnamed();
    // Links the finished unnamed file (still open) in under the target's
    // name and closes it; an entry that came meanwhile gives the file a
    // temporary name for the rename instead (*linked false, true returned).
    bool linkIntoPlace(bool* linked, const char** step);
    // Gives the unnamed file (still open) a temporary name, locked.
    bool nameUnnamed();
    // The steps that take the old version under the target's name into the
    // data protection at the rename (ReplacedVersion); null when none.
    std::shared_ptr<ReplacedVersion::Steps> takeOldVersion() const;
    // Whether the run's stop keeps the finished file from its name.
    bool stopped() const;
    // Hands the finished file to the batch of the record's
    // BatchedReplacement; false when it cannot wait (no handle left) and
    // goes on its own.
    bool joinBatch(BatchedReplacement& batch, qint64 bytes);

    QString m_target;
    const SeenCopyFiles* m_seen = nullptr; // the copy's, where its caller saw the files
    ReplacedVersion* m_replaced = nullptr; // the record's
    BatchedReplacement* m_batch = nullptr; // the record's
    bool m_finishDespiteStop = false; // a writer's copy (CopyEntry::OnWriter)
    QString m_folderPath;
    int m_folder = -1; // the copy's record holds it
    bool m_probeDeferred = false; // no entry under the target's name was looked for yet
    dev_t m_device = 0;
    ino_t m_folderInode = 0;
    int m_fd = -1;
    QByteArray m_targetName;
    QByteArray m_tempName; // empty while the file has no name (m_unnamed)
    bool m_unnamed = false;
    bool m_done = false;
    bool m_replaces = false; // a regular file stood under the target's name when the copy began
};

// The name under which a block copy keeps the partial data of a target in
// the target's folder (filesystem/TemporaryNames.h: derived from the
// target's name, so the next attempt finds it).
QByteArray PartialCopyName(const QString& target);
// The same for the target's name in its folder.
QByteArray PartialCopyName(const QByteArray& targetName);
// True for the names of the copy's temporary and partial files (exactly the
// forms of filesystem/TemporaryNames.h); the walks of a run leave them alone.
bool IsCopyTemporaryName(const QString& name);
// Removes what copies that were cut off (the program killed, the machine
// down) left in the folder: regular files of the copy's temporary and partial
// names that no copy holds open (a copy in progress holds a lock on its
// file), and links of the temporary names (a link lives under such a name
// only between two calls of its copy). Each removal is a line of the run's
// logs. Only for a folder the run writes to. Returns how many it removed; a
// folder that cannot be read is left.
// empty, when given, tells whether the folder holds nothing else, as
// xDirEmpty_W would answer after the removal (a folder that is not there
// counts as empty, one that cannot be read does not).
int RemoveCopyLeftovers(const QString& folderPath, bool* empty = nullptr);
// The same for one entry of the folder folderPath, already open as folderFd
// (a walk that lists the folder anyway): true when it was such a leftover
// and is gone.
bool RemoveCopyLeftoverAt(int folderFd, const QString& folderPath, const QByteArray& name);
// Removes the entry's partial file (PartialCopyName) in its target folder
// unless a copy holds it; the last system error stays as it was.
void RemovePartialCopy(CopyEntry& entry);

// Fails with the sharing violation (32) when another open file holds a lock
// on the regular file `name` in the folder; true when it does not or there is
// no such file. replacedThere, when given, tells whether an entry that a
// rename replaces (a file of any kind or a symbolic link, not a folder)
// stands under the name.
bool TargetIsFree(int folderFd, const char* name, bool* replacedThere = nullptr);

// Renames `from` over `to` (both in the folder): the old version under `to`
// goes into the protection just before where steps are given, and out again
// when the rename fails. False with the last system error set (and errno,
// where the rename failed).
bool RenameKeepingOldVersion(int folder, const char* from, const char* to,
                             const std::shared_ptr<ReplacedVersion::Steps>& steps);

// Where the copy's record (CopyEntry.h) carries one, the copy that replaces
// a file (through StagedTarget::Commit, not flushed on its own) may join the
// batch of waiting replacements instead of being flushed and renamed at once. The
// caller learns from Taken() whether it did; the file then stands under its
// final name only once the batch is committed, and the callbacks given say
// how that went. The batch is bounded by count and bytes: a copy that finds
// it full commits it first.
class BatchedReplacement {
public:
    BatchedReplacement();
    BatchedReplacement(const BatchedReplacement&) = delete;
    BatchedReplacement& operator=(const BatchedReplacement&) = delete;

    bool Taken() const { return m_taken; }
    // The file's temporary path while it waits (empty unless taken).
    QString TemporaryPath() const { return m_temporaryPath; }
    // Run when the file is in place; the failure callback gets the Windows
    // error number and the name of the step that failed ("FlushFileBuffers",
    // "CloseHandle" or "MoveFileEx", as StagedTarget::Commit names them); the
    // file is then removed and the old target left as it was.
    using FailedCallback = std::function<void(long code, const char* step)>;
    void OnDone(std::function<void()> done);
    void OnFailed(FailedCallback failed);

    struct Outcome {
        std::vector<std::function<void()>> Done;
        std::vector<FailedCallback> Failed;
    };

private:
    friend class StagedTarget;
    std::shared_ptr<Outcome> m_outcome;
    bool m_taken = false;
    QString m_temporaryPath;
};

// The error of a copy that left its target alone because the entry under
// the target's name is not the one the walk saw there (an application's own
// code, beside the system's).
constexpr long kTargetChangedSinceListed = 0x20000001;

// The error of a copy that a stop of the run cut off or kept from taking
// its target's name (the system's "the request was aborted").
constexpr long kRequestAborted = 1235;

// What the walk saw of the two files of the copy it is about to make, as the
// copy's record (CopyEntry.h) carries it. The copy of `source` to `target`
// (as the walk names them):
// - puts its file in place only while the entry under the target's name is
//   still the one seen there: a file of the size and modification time seen
//   (or none at all, where the walk saw none or what it saw has gone since,
//   for instance into data protection); otherwise the copy fails with
//   kTargetChangedSinceListed and the entry stays as it is. Each replacement
//   looks up the name just before its rename, and then, where the file
//   system can, makes the rename one that trades the new file and the old
//   entry (RENAME_EXCHANGE) and looks at the old entry once more under the
//   temporary name: an edit made up to that moment is caught there, the two
//   trade back and the copy goes, so no edit made before the replacement is
//   lost. A new file costs no look-up where the rename itself refuses to
//   replace anything.
// - finds out, from the file it read, whether the source still has the size
//   and modification time seen once its content is read; a source changed
//   meanwhile is still put in place, but with the modification time seen,
//   so that every later run takes the source for newer than its copy.
// A copy to another target than the one seen (a flat target), or of another
// source, is not held to what was seen of it.
class SeenCopyFiles {
public:
    // target: the entry seen under the target's name; null where the walk
    // found none. checkTarget false: the copy may replace what it finds (a
    // conflict copy under a name of its own). An empty source: its read is
    // not checked. wholeSeconds: the times seen hold whole seconds only (as
    // a report keeps them), and only those are compared.
    SeenCopyFiles(const QString& source, const FindData& sourceSeen, const QString& target, const FindData* targetSeen,
                  bool checkTarget = true, bool wholeSeconds = false);
    SeenCopyFiles(const SeenCopyFiles&) = delete;
    SeenCopyFiles& operator=(const SeenCopyFiles&) = delete;

    bool SourceChanged() const { return m_sourceChanged; }
    // Whether the copy left the target alone because it was not as seen
    // (the single-file copy notes it).
    bool TargetLeft() const { return m_targetLeft; }
    void NoteTargetLeft() { m_targetLeft = true; }
    // A caller that reports a source found to be another entry than the one
    // seen as changed since it was read (LogChangedSinceListed) itself: the
    // copy then leaves it without an error of its own and notes it here.
    void TakeSourceLeft() { m_takesSourceLeft = true; }
    bool TakesSourceLeft() const { return m_takesSourceLeft; }
    bool SourceLeft() const { return m_sourceLeft; }
    void NoteSourceLeft() { m_sourceLeft = true; }
    // The copy's read, made on another thread, found the source changed.
    void NoteSourceChanged() { m_sourceChanged = true; }

    // Each of these looks at the SeenCopyFiles of the copy's record, where
    // it has one and it names the record's source (or target).

    // For the copy methods once their source, open as fd, is read: when
    // the source differs now from what was seen, the modification time in
    // `st` becomes the one seen. `now`, where given, is the source's fstat
    // taken after the read, which spares another.
    static void CheckSourceRead(const CopyEntry& entry, int fd, struct stat& st, const struct stat* now = nullptr);
    // Whether the entry under the target's name is as seen (true where
    // nothing is checked); for a copy that does not go through a
    // StagedTarget.
    static bool TargetAsSeen(const CopyEntry& entry);
    // Whether the source was found changed once it was read.
    static bool SourceReadChanged(const CopyEntry& entry);
    // For a copy that first waited for its source to settle: the source as
    // it stands now is the one seen, and the copy is judged against that.
    static void SourceSettled(const CopyEntry& entry);
    // For the copy methods once they opened the source as the file st
    // describes (its fstat), before they read it: whether it is the entry
    // listed under the name, the same device and inode (where the listing
    // read them) and a regular file where a file was listed. True where
    // nothing names the source; false sets kSourceNotAsListed.
    static bool SourceIsListed(const CopyEntry& entry, const struct stat& st);
    // The same for the source's copy in a snapshot, on another device: the
    // kind, size and modification time listed.
    static bool SnapshotAsListed(const CopyEntry& entry, const struct stat& st);
    // Notes what the copy read of the source (the fstat of the file it
    // read, the same at the end of the read as at its start), for the steps
    // after the copy; a copy made by another program notes what it looked
    // at before it ran.
    static void NoteSourceRead(const CopyEntry& entry, const struct stat& st);
    // What the copy read of the source, as NoteSourceRead noted it; null
    // when nothing was noted for it.
    static const struct stat* SourceRead(const CopyEntry& entry);

    // An entry as seen: whether there was one, and what it was.
    struct Entry {
        bool Exists = false;
        bool Folder = false;
        bool Link = false;
        qint64 Size = 0;
        qint64 Seconds = 0;
        qint32 Nanoseconds = 0;
        bool WholeSeconds = false;
        quint64 Device = 0; // 0: not read from the disk
        quint64 Inode = 0;
    };
    // What the copy to `target` must find under the target's name: null
    // where nothing is to be checked.
    const Entry* TargetSeen(const QString& target) const;

private:
    // This one where it names the source, else null.
    static SeenCopyFiles* ofSource(const CopyEntry& entry);

    QString m_source;
    Entry m_sourceSeen;
    QString m_target;
    bool m_checkTarget;
    Entry m_targetSeen;
    bool m_sourceChanged = false;
    bool m_targetLeft = false;
    bool m_takesSourceLeft = false;
    bool m_sourceLeft = false;
    std::shared_ptr<struct stat> m_sourceRead;
};

// A copy's finished file gives way to a stop of the run (RunState 2 or more)
// until it stands under the target's name: the stop is looked at after each
// flush and just before each rename or link into place, and a stopped copy
// fails with the error of a cancelled request (1235), its file removed and
// the old target left as it was (nothing of it taken into the protection);
// a batch of waiting replacements is dropped whole. A copy whose record is
// a writer's (CopyEntry::OnWriter) is finished whatever the run does: the
// walk handed it over before any stop (WriterPool.h).

// The limits of one batch; each waiting file holds two handles.
constexpr int kReplacementBatchFiles = 128;
constexpr qint64 kReplacementBatchBytes = qint64(256) << 20;

// Whether replacements wait for their commit.
bool HasWaitingReplacements();
// Flushes each waiting replacement (in parallel: CopyDurability.h), then
// renames them over their targets in the order they came, and runs their
// callbacks. A file whose flush failed is not renamed: it fails with that
// error. finishDespiteStop: a stop of the run keeps none of them from its
// name (a writer's copy commits the batch before its own rename). Returns
// how many failed.
int CommitWaitingReplacements(bool finishDespiteStop = false);

// The error of a copy whose source was written to while it was read: what
// it read may be part old, part new content, so it never takes the
// target's name (an application's own code, beside the system's).
constexpr long kSourceChangedWhileCopied = 0x20000002;

// Whether the source open as fd is no longer as it was when its copy began
// (atOpen, its fstat then): another size, modification or change time.
// `now`, where given, receives the fstat taken for it.
bool SourceChangedWhileCopied(int fd, const struct stat& atOpen, struct stat* now = nullptr);
// The same for a source read by another program, looked up by its path.
bool SourceChangedWhileCopied(const QString& source, const struct stat& atOpen);
// The reason a run gives for such a copy.
QString SourceChangedWhileCopiedText(const QString& source);

// The error of a copy that read nothing because the file it opened under the
// source's name is not the entry the walk listed there (another file, or
// another kind of entry, put in its place meanwhile): the old target stays,
// and the next run decides (an application's own code, beside the system's).
constexpr long kSourceNotAsListed = 0x20000003;
// The reason a run gives for such a copy.
QString SourceNotAsListedText(const QString& source);
