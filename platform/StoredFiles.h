#pragma once
// The program's own stored files (settings, profiles, task files and their
// status, reference lists, run histories, logs, language files) are opened
// so that no open can block, and nothing is read or written through an
// entry that is not a regular file: a FIFO, socket, device or folder, or a
// symbolic link to anything but a regular file (a link to nothing included),
// is refused. A link to a regular file is followed; a save replaces the file
// it leads to, and the link stays.
//
// A whole-file save writes a new file in the folder of the file it replaces,
// flushes it and only then renames it over the old one; on any failure the
// new file goes and the old one stays as it was.
#include <QByteArray>
#include <QString>

#include <cerrno>
#include <functional>
#include <initializer_list>
#include <sys/types.h>

enum class StoredFileFault {
    None,
    NotRegular,     // a folder, FIFO, socket or device stands at the path
    LinkNotRegular, // a symbolic link to one of those
    DanglingLink,   // a symbolic link to nothing
    System,         // a system call failed (Error holds errno)
};

struct StoredFileStatus {
    StoredFileFault Fault = StoredFileFault::None;
    int Error = 0; // errno of a failed call (ENOENT for a file that is not there)
    bool Ok() const { return Fault == StoredFileFault::None; }
    bool Missing() const { return Fault == StoredFileFault::System && Error == ENOENT; }
};

// A folder flush that failed after its caller had gone on: the folder by its
// path, and why.
struct StoredFileFailure {
    QByteArray Path;
    StoredFileStatus Status;
};

// What stands at the path for a save: None for a regular file, a link to one
// or nothing at all (then Error is ENOENT); the fault otherwise. destination
// receives the path a save writes (the file a link leads to).
StoredFileStatus CheckStoredFile(const QString& path, QByteArray* destination = nullptr);

// Opens the stored file for reading (O_CLOEXEC); -1 with the status when it
// cannot be (a missing file: System with ENOENT). Never waits on a FIFO or
// device: those are refused before and after the open.
int OpenStoredFileForReading(const QString& path, StoredFileStatus& status);

// Opens the stored file for appending, created with the mode when missing;
// never truncates, never blocks. -1 with the status on failure.
int OpenStoredFileForAppending(const QString& path, mode_t mode, StoredFileStatus& status);

// A whole-file save in steps, for content written in pieces: Begin, Write
// as often as needed, Commit. Nothing replaces the old file before Commit
// has the new one written whole and flushed; a writer destroyed without a
// Commit leaves the old file and no new one.
class StoredFileWriter {
public:
    StoredFileWriter() = default;
    ~StoredFileWriter();
    StoredFileWriter(const StoredFileWriter&) = delete;
    StoredFileWriter& operator=(const StoredFileWriter&) = delete;

    // A new file gets newMode; one that replaces another takes the old one's
    // permissions (and owner, where the process may give it).
    bool Begin(const QString& path, mode_t newMode = 0600);
    bool Write(const char* data, qsizetype size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    bool Commit();
    // As Commit; while a PutOffStoredFileCommits lives on the thread, the
    // commit is put off instead (true at once), and a failure of it then
    // is told to failedLater.
    bool Commit(std::function<void(const StoredFileStatus&)> failedLater);
    void Cancel();

    bool Active() const { return m_fd >= 0; }
    // The new file written so far, opened anew for reading (with an offset
    // of its own); -1 where it cannot be.
    int OpenWritten() const;
    const StoredFileStatus& Status() const { return m_status; }

private:
    friend bool CommitStoredFiles(std::initializer_list<StoredFileWriter*> writers);
    friend class PutOffStoredFileCommits;
    // The two halves of Commit: the new file on the disk, then in place
    // under its name (only ever after the first).
    bool flushNewFile();
    bool putInPlace();
    bool fail(int error);
    bool nameByCopy();

    static constexpr qsizetype kWritebackBytes = qsizetype(1) << 20;

    StoredFileStatus m_status;
    int m_dir = -1;
    int m_fd = -1;
    off_t m_written = 0; // bytes written since Begin
    QByteArray m_asked; // the path Begin was given
    QByteArray m_folder;   // the path of m_dir
    QByteArray m_name;     // of the file replaced, in m_dir
    QByteArray m_tempName; // the new file's name while it has one
    bool m_unnamed = false; // written as an unnamed file, named at the commit
};

// Commits the writers together: their new files are flushed at the same
// time, each waiting on the disk once for all of them; only then is each
// renamed into place, in the order given, and each folder that received a
// name flushed once. A writer that is not active is left out. False when any
// failed; its Status says why, its old file stays, and the others are
// committed all the same. The commits put off so far go first, with them.
bool CommitStoredFiles(std::initializer_list<StoredFileWriter*> writers);

// While one lives on the thread, a save committed with a failedLater (see
// StoredFileWriter::Commit) waits, written whole but neither flushed nor
// named, for the next commit of several files (CommitStoredFiles) or for
// CommitPutOffStoredFiles, and is flushed at the same time as those files:
// a save whose order asks only that it be on the disk before it takes its
// name waits on the disk once with them instead of once on its own. A
// read, an append or a save of the same file commits it first. One never
// committed (a killed process) leaves the old file.
class PutOffStoredFileCommits {
public:
    PutOffStoredFileCommits();
    ~PutOffStoredFileCommits();
    PutOffStoredFileCommits(const PutOffStoredFileCommits&) = delete;
    PutOffStoredFileCommits& operator=(const PutOffStoredFileCommits&) = delete;

    // Takes the writer's file over, to be committed later.
    static void Take(StoredFileWriter& writer, std::function<void(const StoredFileStatus&)> failedLater);
};

// Commits the saves put off so far (see PutOffStoredFileCommits); false
// when one failed.
bool CommitPutOffStoredFiles();
// Whether a save is put off.
bool HasPutOffStoredFiles();
// Commits the put-off saves when one of them is the file under the path
// (as a read, an append or a save of it does before it touches the file).
void CommitPutOffSaveOf(const QString& path);

// While one lives, a commit puts its file in place at once but leaves the
// flush of the folder that received the name to it: the folders of all the
// saves made meanwhile are flushed together, each once, when it ends (or at
// Flush), opened again by their paths. A crash before that leaves each file
// either old or new, as a crash before any commit does. The gathering is the process's: one is active at a
// time (an inner one adds to the outer). Each folder whose flush fails is
// told to `failed`, at Flush and at the end alike.
class GatheredFolderFlushes {
public:
    explicit GatheredFolderFlushes(std::function<void(const StoredFileFailure&)> failed = {});
    ~GatheredFolderFlushes();
    GatheredFolderFlushes(const GatheredFolderFlushes&) = delete;
    GatheredFolderFlushes& operator=(const GatheredFolderFlushes&) = delete;
    // Flushes the folders gathered so far; false when one failed.
    bool Flush();

private:
    std::function<void(const StoredFileFailure&)> m_failed;
};

// Begin, Write and Commit of the bytes in one call.
bool ReplaceStoredFile(const QString& path, const QByteArray& bytes, StoredFileStatus& status,
                       mode_t newMode = 0600);
