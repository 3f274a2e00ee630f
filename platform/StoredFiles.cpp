#include "platform/StoredFiles.h"
#include "core/LongPath.h"
#include "platform/NativeName.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StoredFileStatus faultOf(StoredFileFault fault, int error = 0) { return {fault, error}; }

QByteArray nativePath(const QString& path) { return NativeNameBytes(MakeLongPath(path)); }

// What stands at the name, links followed as far as a regular file; the
// destination is the path a save writes.
StoredFileStatus classify(const QByteArray& native, QByteArray* destination)
{
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return faultOf(StoredFileFault::System, errno);
    if (S_ISREG(st.st_mode)) {
        if (destination)
            *destination = native;
        return {};
    }
    if (!S_ISLNK(st.st_mode))
        return faultOf(StoredFileFault::NotRegular);
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? faultOf(StoredFileFault::DanglingLink) : faultOf(StoredFileFault::System, errno);
    if (!S_ISREG(st.st_mode))
        return faultOf(StoredFileFault::LinkNotRegular);
    if (destination) {
        char* real = ::realpath(native.constData(), nullptr);
        if (!real)
            return faultOf(StoredFileFault::System, errno);
        *destination = QByteArray(real);
        std::free(real);
    }
    return {};
}

// The descriptor open without waiting is kept only for a regular file; it
// then blocks again as a file normally does.
int keepRegular(int fd, const QByteArray& native, StoredFileStatus& status)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        status = faultOf(StoredFileFault::System, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        struct stat named {};
        const bool link = ::lstat(native.constData(), &named) == 0 && S_ISLNK(named.st_mode);
        status = faultOf(link ? StoredFileFault::LinkNotRegular : StoredFileFault::NotRegular);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    status = {};
    return fd;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QByteArray temporaryNameFor(const QByteArray& name)
{
    return '.' + name.left(64) + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".new";
}


// Flushes each descriptor (fsync), all at the same time: the caller takes
// the first, a thread each of the others, so that the waits on the disk
// overlap. The errno of each failed flush, 0 for one that succeeded.
std::vector<int> flushTogether(const std::vector<int>& fds)
{
    std::vector<int> errors(fds.size(), 0);
    const auto flushOne = [&fds, &errors](size_t i) { errors[i] = ::fsync(fds[i]) == 0 ? 0 : errno; };
    std::vector<std::thread> threads;
    for (size_t i = 1; i < fds.size(); ++i) {
        try {
            threads.emplace_back(flushOne, i);
        } catch (const std::system_error&) {
            flushOne(i); // no thread to be had: this one waits on its own
        }
    }
    if (!fds.empty())
        flushOne(0);
    for (std::thread& t : threads)
        t.join();
    return errors;
}

// The folders whose flush the active GatheredFolderFlushes holds, each
// once, by path: no folder is held open meanwhile (a drive the run removes
// at its end must not stay busy), and one that is gone by then is passed by.
struct FolderGathering {
    std::mutex Lock;
    int Depth = 0;
    std::vector<QByteArray> Folders;
};

FolderGathering& gathering()
{
    static FolderGathering g;
    return g;
}

// Takes the descriptor of the folder at the path: flushes and closes it
// now, or closes it and leaves the flush to the gathering while one is
// active. The errno of a failed flush, else 0.
int flushFolder(int dir, const QByteArray& folder)
{
    FolderGathering& g = gathering();
    {
        const std::lock_guard<std::mutex> hold(g.Lock);
        if (g.Depth > 0) {
            if (std::find(g.Folders.begin(), g.Folders.end(), folder) == g.Folders.end())
                g.Folders.push_back(folder);
            ::close(dir);
            return 0;
        }
    }
    const int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return error;
}

// The saves put off (PutOffStoredFileCommits), in the order of their saves.
struct PutOffSave {
    std::unique_ptr<StoredFileWriter> Writer;
    QByteArray Asked; // the path its save was given
    QByteArray Destination; // the file it replaces
    std::function<void(const StoredFileStatus&)> Failed;
    bool Replaces = false; // a file stood there at the save, as Old says
    struct stat Old {};
};

// Whether the file a put-off save replaces is still the one it found (or
// still none): one removed, replaced or changed in its place meanwhile
// (another program's edit, a profile deleted) is newer than the save, which
// then goes, as the earlier save it stands for would have been overwritten.
bool stillAsSaved(const PutOffSave& save, int dir, const QByteArray& name)
{
    struct stat now {};
    if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return !save.Replaces && errno == ENOENT;
    return save.Replaces && now.st_dev == save.Old.st_dev && now.st_ino == save.Old.st_ino
        && now.st_ctim.tv_sec == save.Old.st_ctim.tv_sec && now.st_ctim.tv_nsec == save.Old.st_ctim.tv_nsec;
}

struct PutOffSaves {
    std::mutex Lock;
    std::atomic<int> Count{0};
    std::vector<PutOffSave> Saves;
};

PutOffSaves& putOff()
{
    static PutOffSaves saves;
    return saves;
}

thread_local int t_putOffDepth = 0;

std::vector<PutOffSave> takePutOff()
{
    PutOffSaves& p = putOff();
    std::vector<PutOffSave> taken;
    const std::lock_guard<std::mutex> hold(p.Lock);
    taken.swap(p.Saves);
    p.Count = 0;
    return taken;
}

// Before the file at the path is read, appended to or saved: a put-off save
// of it is committed first.
void commitPutOffOf(const QByteArray& native, const QByteArray& destination = {})
{
    PutOffSaves& p = putOff();
    if (p.Count.load() == 0)
        return;
    bool found = false;
    {
        const std::lock_guard<std::mutex> hold(p.Lock);
        for (const PutOffSave& save : p.Saves)
            found = found || save.Asked == native || save.Destination == native
                || (!destination.isEmpty() && save.Destination == destination);
    }
    if (found)
        CommitPutOffStoredFiles();
}

// A read of a file whose save is put off reads the new file: opened anew,
// with an offset of its own. -1 where no save of it is put off, or it cannot
// be opened so (then it is committed, and the caller reads it in place).
int openPutOff(const QByteArray& native)
{
    PutOffSaves& p = putOff();
    if (p.Count.load() == 0)
        return -1;
    bool found = false;
    {
        const std::lock_guard<std::mutex> hold(p.Lock);
        for (const PutOffSave& save : p.Saves) {
            if (save.Asked != native && save.Destination != native)
                continue;
            found = true;
            const int fd = save.Writer->OpenWritten();
            if (fd >= 0)
                return fd;
        }
    }
    if (found)
        CommitPutOffStoredFiles();
    return -1;
}

} // namespace

StoredFileStatus CheckStoredFile(const QString& path, QByteArray* destination)
{
    const QByteArray native = nativePath(path);
    const StoredFileStatus status = classify(native, destination);
    if (status.Missing() && destination)
        *destination = native;
    return status;
}

int OpenStoredFileForReading(const QString& path, StoredFileStatus& status)
{
    const QByteArray native = nativePath(path);
    if (const int fd = openPutOff(native); fd >= 0) {
        status = {};
        return fd;
    }
    status = classify(native, nullptr);
    if (!status.Ok())
        return -1;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = faultOf(StoredFileFault::System, errno);
        return -1;
    }
    return keepRegular(fd, native, status);
}

void CommitPutOffSaveOf(const QString& path) { commitPutOffOf(nativePath(path)); }

int OpenStoredFileForAppending(const QString& path, mode_t mode, StoredFileStatus& status)
{
    const QByteArray native = nativePath(path);
    commitPutOffOf(native);
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat st {};
        const bool link = ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
        status = classify(native, nullptr);
        if (!status.Ok() && !status.Missing())
            return -1;
        // A link is followed only to the regular file it leads to, and never
        // creates one; anything else is opened as the entry itself.
        const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
            | (link ? 0 : O_CREAT | O_NOFOLLOW);
        const int fd = ::open(native.constData(), flags, mode);
        if (fd >= 0)
            return keepRegular(fd, native, status);
        // A link put there meanwhile, or a linked file that went: look again.
        if (errno != ELOOP && !(link && errno == ENOENT)) {
            status = faultOf(StoredFileFault::System, errno);
            return -1;
        }
    }
    status = faultOf(StoredFileFault::System, ESTALE);
    return -1;
}

StoredFileWriter::~StoredFileWriter() { Cancel(); }

bool StoredFileWriter::fail(int error)
{
    Cancel();
    m_status = faultOf(StoredFileFault::System, error);
    return false;
}

bool StoredFileWriter::Begin(const QString& path, mode_t newMode)
{
    Cancel();
    m_written = 0;
    QByteArray destination;
    m_status = CheckStoredFile(path, &destination);
    if (!m_status.Ok() && !m_status.Missing())
        return false;
    m_asked = nativePath(path);
    commitPutOffOf(m_asked, destination);
    const bool replacing = m_status.Ok();
    m_status = {};
    const qsizetype slash = destination.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : destination.left(slash);
    m_name = destination.mid(slash + 1);
    m_folder = folder;
    m_dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dir < 0)
        return fail(errno);

    struct stat old {};
    const bool haveOld = replacing && ::fstatat(m_dir, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(old.st_mode);
    const mode_t mode = haveOld ? (old.st_mode & 07777) : newMode;
    // Unnamed while it is written, so that a kill leaves nothing behind.
    m_fd = ::openat(m_dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    m_unnamed = m_fd >= 0;
    if (m_fd < 0) {
        m_tempName = temporaryNameFor(m_name);
        m_fd = ::openat(m_dir, m_tempName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
        if (m_fd < 0) {
            m_tempName.clear();
            return fail(errno);
        }
    }
    if (haveOld) {
        ::fchmod(m_fd, mode); // the umask took bits of the old mode
        if (::geteuid() == 0 && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
            (void)::fchown(m_fd, old.st_uid, old.st_gid);
    }
    return true;
}

bool StoredFileWriter::Write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        return false;
    if (!writeAll(m_fd, data, size))
        return fail(errno);
    // A large piece is sent on its way to the disk at once, so that the
    // flush of the commit finds most of a large file written already.
    if (size >= kWritebackBytes)
        (void)::sync_file_range(m_fd, m_written, size, SYNC_FILE_RANGE_WRITE);
    m_written += size;
    return true;
}

int StoredFileWriter::OpenWritten() const
{
    if (m_fd < 0)
        return -1;
    if (!m_unnamed)
        return ::openat(m_dir, m_tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    return ::open(self.constData(), O_RDONLY | O_CLOEXEC);
}

bool StoredFileWriter::Commit() { return flushNewFile() && putInPlace(); }

bool StoredFileWriter::Commit(std::function<void(const StoredFileStatus&)> failedLater)
{
    if (t_putOffDepth == 0 || m_fd < 0 || !failedLater)
        return Commit();
    PutOffStoredFileCommits::Take(*this, std::move(failedLater));
    return true;
}

bool StoredFileWriter::flushNewFile()
{
    if (m_fd < 0)
        return false;
    if (::fsync(m_fd) != 0)
        return fail(errno);
    return true;
}

bool StoredFileWriter::putInPlace()
{
    if (m_fd < 0)
        return false;
    if (m_unnamed) {
        m_tempName = temporaryNameFor(m_name);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::linkat(AT_FDCWD, self.constData(), m_dir, m_tempName.constData(), AT_SYMLINK_FOLLOW) != 0
            && !nameByCopy())
            return false;
    }
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return fail(errno);
    }
    m_fd = -1;
    if (::renameat(m_dir, m_tempName.constData(), m_dir, m_name.constData()) != 0)
        return fail(errno);
    m_tempName.clear();
    const int folderError = flushFolder(m_dir, m_folder);
    m_dir = -1;
    // The file is in place, but its name may not be on the disk.
    if (folderError != 0) {
        m_status = faultOf(StoredFileFault::System, folderError);
        return false;
    }
    return true;
}

// Without /proc the unnamed file cannot be named: its content goes into a
// named one instead, flushed as well.
bool StoredFileWriter::nameByCopy()
{
    const int named = ::openat(m_dir, m_tempName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                               0600);
    if (named < 0) {
        const int err = errno;
        m_tempName.clear();
        return fail(err);
    }
    struct stat st {};
    bool ok = ::fstat(m_fd, &st) == 0 && ::fchmod(named, st.st_mode & 07777) == 0;
    if (ok && ::geteuid() == 0)
        (void)::fchown(named, st.st_uid, st.st_gid);
    char buffer[65536];
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(named, buffer, n);
        at += n;
    }
    if (ok)
        ok = ::fsync(named) == 0;
    const int err = errno;
    ::close(named);
    ::close(m_fd);
    m_fd = ::openat(m_dir, m_tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (!ok || m_fd < 0)
        return fail(ok ? errno : err);
    m_unnamed = false;
    return true;
}

void StoredFileWriter::Cancel()
{
    const int saved = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_dir >= 0) {
        if (!m_tempName.isEmpty())
            ::unlinkat(m_dir, m_tempName.constData(), 0);
        ::close(m_dir);
    }
    m_dir = -1;
    m_tempName.clear();
    m_unnamed = false;
    errno = saved;
}

bool ReplaceStoredFile(const QString& path, const QByteArray& bytes, StoredFileStatus& status, mode_t newMode)
{
    StoredFileWriter writer;
    const bool ok = writer.Begin(path, newMode) && writer.Write(bytes) && writer.Commit();
    status = writer.Status();
    return ok;
}

bool CommitStoredFiles(std::initializer_list<StoredFileWriter*> writers)
{
    std::vector<PutOffSave> putOffSaves = takePutOff();
    std::vector<StoredFileWriter*> active;
    std::vector<int> fds;
    for (const PutOffSave& save : putOffSaves) {
        if (!stillAsSaved(save, save.Writer->m_dir, save.Writer->m_name)) {
            save.Writer->Cancel();
            continue;
        }
        active.push_back(save.Writer.get());
        fds.push_back(save.Writer->m_fd);
    }
    for (StoredFileWriter* w : writers) {
        if (w && w->Active()) {
            active.push_back(w);
            fds.push_back(w->m_fd);
        }
    }
    const std::vector<int> errors = flushTogether(fds);
    bool ok = true;
    {
        // The folders of the group are flushed together too, or left to the
        // gathering already active. A folder that fails its flush fails the
        // saves whose names it holds.
        GatheredFolderFlushes folders([&ok, &active](const StoredFileFailure& failed) {
            ok = false;
            for (StoredFileWriter* w : active)
                if (w->m_folder == failed.Path && w->m_status.Ok())
                    w->m_status = failed.Status;
        });
        for (size_t i = 0; i < active.size(); ++i) {
            if (errors[i] != 0)
                ok = active[i]->fail(errors[i]) && ok;
            else
                ok = active[i]->putInPlace() && ok;
        }
    }
    for (const PutOffSave& save : putOffSaves)
        if (!save.Writer->m_status.Ok())
            save.Failed(save.Writer->m_status);
    return ok;
}

PutOffStoredFileCommits::PutOffStoredFileCommits() { ++t_putOffDepth; }

PutOffStoredFileCommits::~PutOffStoredFileCommits() { --t_putOffDepth; }

void PutOffStoredFileCommits::Take(StoredFileWriter& writer, std::function<void(const StoredFileStatus&)> failedLater)
{
    auto taken = std::make_unique<StoredFileWriter>();
    taken->m_status = writer.m_status;
    taken->m_dir = std::exchange(writer.m_dir, -1);
    taken->m_fd = std::exchange(writer.m_fd, -1);
    taken->m_written = writer.m_written;
    taken->m_asked = writer.m_asked;
    taken->m_folder = writer.m_folder;
    taken->m_name = writer.m_name;
    taken->m_tempName = std::exchange(writer.m_tempName, QByteArray());
    taken->m_unnamed = std::exchange(writer.m_unnamed, false);
    PutOffSave save{nullptr, writer.m_asked, writer.m_folder + '/' + writer.m_name, std::move(failedLater)};
    if (writer.m_folder == "/")
        save.Destination = '/' + writer.m_name;
    save.Replaces = ::fstatat(taken->m_dir, taken->m_name.constData(), &save.Old, AT_SYMLINK_NOFOLLOW) == 0;
    save.Writer = std::move(taken);
    PutOffSaves& p = putOff();
    const std::lock_guard<std::mutex> hold(p.Lock);
    p.Saves.push_back(std::move(save));
    p.Count = int(p.Saves.size());
}

bool HasPutOffStoredFiles() { return putOff().Count.load() > 0; }

bool CommitPutOffStoredFiles()
{
    if (putOff().Count.load() == 0)
        return true;
    return CommitStoredFiles({});
}

GatheredFolderFlushes::GatheredFolderFlushes(std::function<void(const StoredFileFailure&)> failed)
    : m_failed(std::move(failed))
{
    const std::lock_guard<std::mutex> hold(gathering().Lock);
    ++gathering().Depth;
}

GatheredFolderFlushes::~GatheredFolderFlushes()
{
    bool last = false;
    {
        const std::lock_guard<std::mutex> hold(gathering().Lock);
        last = --gathering().Depth == 0;
    }
    if (last)
        Flush();
}

bool GatheredFolderFlushes::Flush()
{
    std::vector<QByteArray> folders;
    {
        const std::lock_guard<std::mutex> hold(gathering().Lock);
        folders.swap(gathering().Folders);
    }
    std::vector<int> fds;
    std::vector<QByteArray> opened;
    std::vector<StoredFileFailure> failures;
    for (const QByteArray& folder : folders) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            fds.push_back(fd);
            opened.push_back(folder);
        } else if (errno != ENOENT && errno != ENOTDIR) {
            // A folder the run removed (a drive taken away) has nothing to
            // flush; one that cannot be opened keeps its names unflushed.
            failures.push_back({folder, faultOf(StoredFileFault::System, errno)});
        }
    }
    const std::vector<int> errors = flushTogether(fds);
    for (size_t i = 0; i < fds.size(); ++i) {
        ::close(fds[i]);
        if (errors[i] != 0)
            failures.push_back({opened[i], faultOf(StoredFileFault::System, errors[i])});
    }
    if (m_failed)
        for (const StoredFileFailure& failure : failures)
            m_failed(failure);
    return failures.empty();
}
