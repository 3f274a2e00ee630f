#pragma once
// One file that a copy acts on, as its caller (the walk, the processing of
// a preview) found it: the record that Datei_Kopieren, every copy method
// and the staged target take in place of path strings and of anything kept
// on the thread.
//
// Promises:
// - Where the caller holds the source's folder open, the copy opens the
//   source from that folder by the name's bytes, never through a link in
//   the entry's place, or takes over the read-ahead's descriptor of it;
//   nothing below the folder is opened by its path. The same holds for the
//   target's folder, in which the copy writes and renames.
// - Where the caller holds no folder (a copy outside a walk, a folder the
//   walk does not hold), the entry is reached from its path, each level
//   opened from its parent without following a link.
// - What the listing saw of both files (Seen) is the copy's measure: a
//   source opened that is not the entry listed is not read, a target that
//   is no longer the one seen is not replaced (CopyTarget.h).
// - The copy methods and the staged target use the paths for the log and
//   the display only (the external program is given names below the folders
//   held). The steps after a copy (dates, permissions, verification,
//   attribute changes, the size watch, the lookup of a process that holds
//   a file) reach both files in the folders held, by the names' bytes; the
//   move by renaming and the ZIP handling still name the files by their
//   paths.
// The record does not own the folders its caller holds; it owns the
// read-ahead's descriptor until a copy takes it (and closes one that no
// copy took), and the target's folder where it opened that itself.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

struct stat;
class BatchedReplacement;
class ReplacedVersion;
class SeenCopyFiles;

class CopyEntry {
public:
    // The target's folder as its caller holds it: the descriptor (-1: not
    // held, the folder is then opened from Path when the copy writes), its
    // device and inode, and its path as the log and the run's bookkeeping
    // name it. PlannedNew: the caller has just found nothing under the
    // target's name, so the copy writes without looking first, and an entry
    // that came meanwhile is found at the rename and then treated as any
    // replaced file (CopyTarget.h); it counts only for a folder held.
    struct HeldTarget {
        int Fd = -1;
        dev_t Device = 0;
        ino_t Inode = 0;
        QString Path;
        bool PlannedNew = false;
    };

    // An entry reached from its paths only: no folder held, nothing seen.
    CopyEntry(const QString& sourcePath, const QString& targetPath);
    // An entry as a walk holds it: the source's folder (-1: not held, the
    // source is then opened from its path) and the name's bytes in it, the
    // target's folder and the name's bytes in it. The two paths name the
    // files for the log and the display, and for a folder not held.
    CopyEntry(int sourceFolder, const QByteArray& sourceName, const HeldTarget& targetFolder,
              const QByteArray& targetName, const QString& sourcePath, const QString& targetPath);
    ~CopyEntry();
    CopyEntry(const CopyEntry&) = delete;
    CopyEntry& operator=(const CopyEntry&) = delete;

    // The read-ahead's descriptor of the source (read-only, its link not
    // followed, no lock taken), which the copy takes over; -1: none.
    void HandOverSource(int fd);

    // The display paths, as the caller names the two files.
    const QString& SourcePath() const { return m_sourcePath; }
    const QString& TargetPath() const { return m_targetPath; }
    // The folders held (-1: none) and the names' bytes in them.
    int SourceFolder() const { return m_sourceFolder; }
    const QByteArray& SourceName() const { return m_sourceName; }
    int TargetFolder() const { return m_targetFolder; }
    const QByteArray& TargetName() const { return m_targetName; }
    // The target folder's path, for the log and the run's bookkeeping.
    const QString& TargetFolderPath() const { return m_targetFolderPath; }
    // The target's folder, for a copy that writes there: the one held, else
    // opened now from the target's path (each level from its parent, no
    // link followed) and then held by the record until it ends. -1 with
    // errno set where it cannot be opened; the next call tries again.
    int OpenTargetFolder();
    dev_t TargetDevice() const { return m_targetDevice; }
    ino_t TargetFolderInode() const { return m_targetFolderInode; }
    bool PlannedNew() const { return m_plannedNew; }

    // What the caller's listing saw of both files (CopyTarget.h); null
    // where nothing is checked. It names the two files it saw, so a copy to
    // another target (RetargetTo) checks no target.
    SeenCopyFiles* Seen() const { return m_seen; }
    void SetSeen(SeenCopyFiles* seen) { m_seen = seen; }

    // A copy made on a writer thread for the walk (WriterPool.h): it is
    // finished whatever the run does meanwhile and reads none of its state
    // (CopyTarget.h: a stop does not keep its file from taking its name).
    bool OnWriter() const { return m_onWriter; }
    void SetOnWriter(bool onWriter) { m_onWriter = onWriter; }

    // The data protection of the target the copy replaces (CopyTarget.h:
    // ReplacedVersion); null where none takes the old version.
    ReplacedVersion* Replaced() const { return m_replaced; }
    void SetReplaced(ReplacedVersion* replaced) { m_replaced = replaced; }
    // The batch in which the copy's replacement may wait for its rename
    // (CopyTarget.h: BatchedReplacement); null where it goes on its own.
    BatchedReplacement* Batch() const { return m_batch; }
    void SetBatch(BatchedReplacement* batch) { m_batch = batch; }

    // The one open of the source for reading, shared with writers: the
    // read-ahead's descriptor (given the sharing lock now), else the name
    // opened from the folder held, else the path; never through a link in
    // the entry's place (ELOOP). -1 with the last system error set.
    int OpenSource();
    // Whether the source is a symbolic link, looked at where the entry is
    // (its text in *text).
    bool SourceIsLink(QByteArray* text) const;
    // The same source copied to another target path (a flat target): no
    // target folder held, the target not checked, nothing handed over.
    void RetargetTo(const QString& targetPath);

private:
    // The target's folder path and name, from the target's path.
    void splitTarget();
    void dropTargetFolder();

private:
    QString m_sourcePath;
    QString m_targetPath;
    int m_sourceFolder = -1;
    QByteArray m_sourceName;
    int m_targetFolder = -1;
    bool m_ownsTargetFolder = false;
    QByteArray m_targetName;
    QString m_targetFolderPath;
    dev_t m_targetDevice = 0;
    ino_t m_targetFolderInode = 0;
    bool m_plannedNew = false;
    int m_readAhead = -1;
    SeenCopyFiles* m_seen = nullptr;
    bool m_onWriter = false;
    ReplacedVersion* m_replaced = nullptr;
    BatchedReplacement* m_batch = nullptr;
};
