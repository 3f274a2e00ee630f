#include "engine/CopyTarget.h"
#include "engine/CopyEntry.h"
#include "copyrun/CopyDurability.h"
#include "copyrun/CopyProgress.h"
#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "core/RunState.h"
#include "engine/RunFolders.h"
#include "filesystem/NativeFile.h"
#include "filesystem/FileNames.h"
#include "filesystem/FindData.h"
#include "filesystem/PathParts.h"
#include "filesystem/TemporaryNames.h"
#include "filesystem/TreeWalk.h"
#include "platform/EntryItself.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/MountCapabilities.h"
#include "platform/NativeName.h"
#include "platform/SymbolicLinks.h"
#include "settings/Translate.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr long kSharingViolation = 32;

SeenCopyFiles::Entry seenEntry(const FindData& data)
{
    SeenCopyFiles::Entry e;
    e.Exists = true;
    // A link to a folder is listed with both marks; what lies under its
    // name is the link itself.
    e.Link = data.Attributes & Win32Attr::ReparsePoint;
    e.Folder = (data.Attributes & Win32Attr::Directory) && !e.Link;
    e.Size = data.Size;
    e.Seconds = data.LastWriteTime.Seconds;
    e.Nanoseconds = data.LastWriteTime.Nanoseconds;
    e.Device = data.Device;
    e.Inode = data.Inode;
    return e;
}

bool asSeen(const struct stat& st, const SeenCopyFiles::Entry& seen)
{
    return seen.Exists && S_ISDIR(st.st_mode) == seen.Folder && S_ISLNK(st.st_mode) == seen.Link
        && qint64(st.st_size) == seen.Size && qint64(st.st_mtim.tv_sec) == seen.Seconds
        && (seen.WholeSeconds || qint32(st.st_mtim.tv_nsec) == seen.Nanoseconds);
}

// Whether the entry `name` in the folder is the one seen there: the same,
// or none where none was seen or what was seen has gone since. A folder
// that came in place of a file is left to the rename, which cannot put a
// file over it and fails as it always did. Sets the error when not.
// folderThere, when given, tells whether that folder stands there.
bool entryAsSeen(int folder, const char* name, const SeenCopyFiles::Entry& seen, bool* folderThere = nullptr)
{
    struct stat st {};
    const bool found = ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (folderThere)
        *folderThere = found && S_ISDIR(st.st_mode) && !seen.Folder;
    if (!found ? errno == ENOENT : asSeen(st, seen) || (S_ISDIR(st.st_mode) && !seen.Folder))
        return true;
    SetLastSystemError(kTargetChangedSinceListed);
    return false;
}

// Renames `from` over `to` (both in the folder on the device) as
// RenameKeepingOldVersion does, but only while the entry under `to` is the
// one seen there, with no moment between the look and the replacement in
// which another program's edit could be lost: see the definition.
bool replaceAsSeen(int folder, dev_t device, const char* from, const char* to,
                   const std::shared_ptr<ReplacedVersion::Steps>& steps, const SeenCopyFiles::Entry* seen);

// What the copy to `target` must find under the target's name; null where
// nothing is checked.
const SeenCopyFiles::Entry* seenAt(const SeenCopyFiles* seen, const QString& target)
{
    return seen ? seen->TargetSeen(target) : nullptr;
}

// One replacement that waits for its commit: the finished temporary file,
// open (its lock marks it as alive), in its folder, also open.
struct WaitingReplacement {
    int Fd = -1;
    int Folder = -1;
    dev_t Device = 0;
    ino_t FolderInode = 0;
    QString FolderPath;
    QByteArray TemporaryName;
    QByteArray TargetName;
    qint64 Bytes = 0;
    std::shared_ptr<BatchedReplacement::Outcome> Outcome;
    bool CheckTarget = false; // the entry under the name must be as Seen says
    SeenCopyFiles::Entry Seen;
    std::shared_ptr<ReplacedVersion::Steps> KeepOld; // the old version's way into the protection
};

struct WaitingBatch {
    std::vector<WaitingReplacement> Files;
    qint64 Bytes = 0;
};

WaitingBatch& waiting()
{
    static WaitingBatch batch;
    return batch;
}

// Whether a waiting replacement is to land on `name` in the folder.
bool waitsFor(dev_t device, ino_t folderInode, const QByteArray& name)
{
    for (const WaitingReplacement& w : waiting().Files)
        if (w.Device == device && w.FolderInode == folderInode && w.TargetName == name)
            return true;
    return false;
}

// A rename that would overtake a waiting one of the same target lets the
// batch go first.
void commitBatchBefore(dev_t device, ino_t folderInode, const QByteArray& name, bool finishDespiteStop)
{
    if (waitsFor(device, folderInode, name))
        CommitWaitingReplacements(finishDespiteStop);
}

bool failWith(int err)
{
    errno = err;
    return FailFromErrno();
}

// A finished file gives way to a stop of the run until it stands under the
// target's name: looked at after each flush (which can take seconds for a
// large file) and just before the rename or link, so that a stop never lets
// a new file replace the old target. True, with the error of a cancelled
// request set, when the copy is to be dropped.
bool stoppedBeforePlacing(bool finishDespiteStop)
{
    if (finishDespiteStop || !CopyStopRequested())
        return false;
    SetLastSystemError(kRequestAborted);
    return true;
}

// How an unnamed file gets a name: by its descriptor (AT_EMPTY_PATH, which
// older kernels allow only with CAP_DAC_READ_SEARCH), or through its link
// in /proc/self/fd, which any process may follow to its own files. The
// first that worked is kept for the process.
enum class LinkForm { Unknown, Descriptor, ProcLink };
std::atomic<LinkForm> g_linkForm{LinkForm::Unknown};

bool linkUnnamed(int fd, int folder, const char* name)
{
    const LinkForm form = g_linkForm.load(std::memory_order_relaxed);
    if (form != LinkForm::ProcLink) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) {
            g_linkForm.store(LinkForm::Descriptor, std::memory_order_relaxed);
            return true;
        }
        // Without the capability the call fails as if there were no file.
        if (form == LinkForm::Descriptor || (errno != ENOENT && errno != EPERM))
            return false;
    }
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, link, folder, name, AT_SYMLINK_FOLLOW) != 0)
        return false;
    g_linkForm.store(LinkForm::ProcLink, std::memory_order_relaxed);
    return true;
}

// The errors of an O_TMPFILE open on a file system (or kernel) without it.
bool refusesUnnamed(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || IsUnsupportedError(err); }

// Whether unnamed files can be made and linked in on the device. The first
// file on a device tries the whole way once with an empty file of its own,
// so that no copy is written into a file that could not get its name; a
// device that refused is not asked again (MountCapabilities.h).
bool unnamedFilesWork(int folder, dev_t device)
{
    if (!MountMayHave(device, MountCapability::UnnamedFiles))
        return false;
    static std::mutex lock;
    static std::vector<dev_t> working;
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (const dev_t d : working)
            if (d == device)
                return true;
    }
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (refusesUnnamed(errno))
            NoteMountLacks(device, MountCapability::UnnamedFiles);
        return false;
    }
    FdCloser guard(fd);
    const QByteArray name = NewTemporaryName();
    if (!linkUnnamed(fd, folder, name.constData())) {
        // No link at all (EPERM), no way to name the file (ENOENT from both
        // forms) or no such call: a full or read-only folder says nothing.
        if (errno == EPERM || errno == ENOENT || errno == EMLINK || refusesUnnamed(errno))
            NoteMountLacks(device, MountCapability::UnnamedFiles);
        return false;
    }
    ::unlinkat(folder, name.constData(), 0);
    const std::lock_guard<std::mutex> listGuard(lock);
    working.push_back(device);
    return true;
}

} // namespace

QByteArray PartialCopyName(const QString& target) { return PartialCopyName(NativeNameBytes(xGetFileName(target))); }

QByteArray PartialCopyName(const QByteArray& targetName) { return DerivedTemporaryName(targetName); }

bool IsCopyTemporaryName(const QString& name) { return IsTemporaryName(name); }

namespace {

// Removes the regular file unless a copy holds it (locked), or the link.
bool removeUnheld(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP && ::unlinkat(folder, name, 0) == 0;
    FdCloser guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    return ::unlinkat(folder, name, 0) == 0;
}

// Removes the leftover and says so in the run's logs.
bool removeLeftover(int folder, const QString& folderPath, const QByteArray& name)
{
    if (!removeUnheld(folder, name.constData()))
        return false;
    const QString path = (folderPath.endsWith(u'/') ? folderPath : folderPath + u'/') + NativeNameText(name);
    LogEngineLine(TL(8460, QStringLiteral("Überbleibsel eines abgebrochenen Kopiervorgangs gelöscht: %1"), path));
    return true;
}

} // namespace

int RemoveCopyLeftovers(const QString& folderPath, bool* empty)
{
    if (empty)
        *empty = false;
    const int folder = OpenWalkedFolder(MakeLongPath(folderPath));
    if (folder < 0) {
        if (empty)
            *empty = errno == ENOENT || errno == ENOTDIR; // nothing there is empty; unreadable is not
        return 0;
    }
    FdCloser folderGuard(folder);
    std::vector<FolderEntry> names;
    if (!ListFolder(folder, names))
        return 0;
    int removed = 0;
    for (const FolderEntry& e : names) {
        if ((e.Type == DT_REG || e.Type == DT_LNK || e.Type == DT_UNKNOWN) && IsTemporaryName(e.Name)
            && removeLeftover(folder, folderPath, e.Name))
            ++removed;
    }
    if (empty)
        *empty = size_t(removed) == names.size();
    return removed;
}

bool RemoveCopyLeftoverAt(int folderFd, const QString& folderPath, const QByteArray& name)
{
    return IsTemporaryName(name) && removeLeftover(folderFd, folderPath, name);
}

void RemovePartialCopy(CopyEntry& entry)
{
    const long err = GetLastSystemError();
    const int folder = entry.OpenTargetFolder();
    if (folder >= 0)
        removeUnheld(folder, PartialCopyName(entry.TargetName()).constData());
    SetLastSystemError(err);
}

bool TargetIsFree(int folderFd, const char* name, bool* replacedThere)
{
    if (replacedThere)
        *replacedThere = false;
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A symbolic link is replaced as a file is; nothing there, or
        // nothing we could replace anyway, is left to the rename to tell.
        if (replacedThere && errno == ELOOP)
            *replacedThere = true;
        return true;
    }
    FdCloser guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return true;
    if (replacedThere)
        *replacedThere = !S_ISDIR(st.st_mode);
    if (!S_ISREG(st.st_mode))
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return true;
    SetLastSystemError(kSharingViolation);
    return false;
}

StagedTarget::~StagedTarget()
{
    if (!m_done)
        Discard();
}

bool StagedTarget::openFolder(CopyEntry& entry, bool mayDeferProbe)
{
    m_target = entry.TargetPath();
    m_seen = entry.Seen();
    m_replaced = ReplacedVersion::Of(entry);
    m_batch = entry.Batch();
    m_finishDespiteStop = entry.OnWriter();
    m_folderPath = entry.TargetFolderPath();
    m_targetName = entry.TargetName();
    if (m_targetName.isEmpty())
        return failWith(EISDIR);
    // The folder the copy's caller holds, or the one the record opened.
    m_folder = entry.OpenTargetFolder();
    if (m_folder < 0)
        return FailFromErrno();
    m_device = entry.TargetDevice();
    m_folderInode = entry.TargetFolderInode();
    // The caller has just found nothing under the name; the rename makes
    // sure it stays so (renameIntoPlace).
    if (mayDeferProbe && entry.PlannedNew() && MountMayHave(m_device, MountCapability::RenameNoReplace)) {
        m_probeDeferred = true;
        return true;
    }
    return TargetIsFree(m_folder, m_targetName.constData(), &m_replaces);
}

bool StagedTarget::targetAsSeen()
{
    const SeenCopyFiles::Entry* seen = seenAt(m_seen, m_target);
    if (!seen)
        return true;
    // Where nothing was seen and the copy's start found no file either,
    // nothing is looked up: a rename that can refuse to replace does so.
    if (!seen->Exists && !m_replaces)
        return true;
    return entryAsSeen(m_folder, m_targetName.constData(), *seen);
}

bool StagedTarget::renameIntoPlace(bool flushed, const char** step)
{
    *step = "MoveFileEx";
    if (!targetAsSeen())
        return false;
    if (m_probeDeferred) {
        if (::renameat2(m_folder, m_tempName.constData(), m_folder, m_targetName.constData(), RENAME_NOREPLACE) == 0)
            return true;
        const int err = errno;
        if (err != EEXIST && err != EINVAL && !IsUnsupportedError(err))
            return FailFromErrno();
        if (err != EEXIST)
            NoteMountLacks(m_device, MountCapability::RenameNoReplace);
        // What came meanwhile where the walk saw nothing is not replaced.
        if (err == EEXIST) {
            const SeenCopyFiles::Entry* seen = seenAt(m_seen, m_target);
            if (seen && !seen->Exists) {
                SetLastSystemError(kTargetChangedSinceListed);
                return false;
            }
        }
        // Something stands under the name after all: it is replaced only as
        // any other replaced file is.
        if (!TargetIsFree(m_folder, m_targetName.constData(), &m_replaces))
            return false;
        if (m_replaces && !flushed && FlushBeforeRename(true)) {
            const int fd = ::openat(m_folder, m_tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
            if (!synced) {
                *step = "FlushFileBuffers";
                FailFromErrno();
            }
            if (fd >= 0)
                ::close(fd);
            if (!synced)
                return false;
            if (stopped())
                return false;
        }
    }
    return replaceAsSeen(m_folder, m_device, m_tempName.constData(), m_targetName.constData(), takeOldVersion(),
                         seenAt(m_seen, m_target));
}

std::shared_ptr<ReplacedVersion::Steps> StagedTarget::takeOldVersion() const
{
    return m_replaced ? m_replaced->Armed() : nullptr;
}

bool StagedTarget::stopped() const { return stoppedBeforePlacing(m_finishDespiteStop); }

bool StagedTarget::createUnnamed()
{
    if (!unnamedFilesWork(m_folder, m_device))
        return false;
    m_fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        if (refusesUnnamed(errno))
            NoteMountLacks(m_device, MountCapability::UnnamedFiles);
        return false;
    }
    m_unnamed = true;
    return true;
}

bool StagedTarget::linkIntoPlace(bool* linked, const char** step)
{
    *linked = false;
    *step = "MoveFileEx";
    // A file that replaces an entry goes through a temporary name and the
    // rename, which looks at that entry.
    if (m_replaces)
        return nameUnnamed();
    if (!targetAsSeen())
        return false;
    if (linkUnnamed(m_fd, m_folder, m_targetName.constData())) {
        *linked = true;
        m_unnamed = false;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) == 0)
            return true;
        // Not all of the data may have reached the file system: the name
        // it has just got goes again.
        FailFromErrno();
        ::unlinkat(m_folder, m_targetName.constData(), 0);
        *step = "CloseHandle";
        return false;
    }
    if (errno != EEXIST)
        return FailFromErrno();
    // An entry came under the name meanwhile: the file gets a temporary
    // name and goes on to the rename, which decides about that entry.
    return nameUnnamed();
}

bool StagedTarget::nameUnnamed()
{
    // Locked first, as every copy's named file is.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QByteArray name = NewTemporaryName();
        if (linkUnnamed(m_fd, m_folder, name.constData())) {
            m_tempName = name;
            m_unnamed = false;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return FailFromErrno();
}

bool StagedTarget::CreateFresh(CopyEntry& entry)
{
    if (!openFolder(entry, true))
        return false;
    // No file needs a name until it is complete: a replacement gets its
    // temporary one only for its rename.
    if (createUnnamed())
        return true;
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_tempName = NewTemporaryName();
        m_fd = ::openat(m_folder, m_tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempName.clear();
        return FailFromErrno();
    }
    // The lock tells the clean-up of leftovers that this copy is alive. The
    // file is new and nobody else's, so the lock cannot be refused.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    return true;
}

bool StagedTarget::OpenNamed(CopyEntry& entry, const QByteArray& temporaryName, bool truncate)
{
    if (!openFolder(entry))
        return false;
    m_tempName = temporaryName;
    m_fd = ::openat(m_folder, m_tempName.constData(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0600);
    if (m_fd < 0) {
        m_tempName.clear();
        return FailFromErrno();
    }
    // Two copies of the same file never write one partial file at once.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(m_fd);
        m_fd = -1;
        m_tempName.clear();
        m_done = true;
        if (err == EWOULDBLOCK) {
            SetLastSystemError(kSharingViolation);
            return false;
        }
        return failWith(err);
    }
    return true;
}

bool StagedTarget::Reserve(CopyEntry& entry)
{
    if (!openFolder(entry))
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_tempName = NewTemporaryName();
        struct stat st {};
        if (::fstatat(m_folder, m_tempName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return true;
    }
    return failWith(EEXIST);
}

QString StagedTarget::TemporaryPath() const
{
    if (m_tempName.isEmpty())
        return {};
    return (m_folderPath.endsWith(u'/') ? m_folderPath : m_folderPath + u'/') + NativeNameText(m_tempName);
}

bool StagedTarget::Commit(const struct stat& source, const char** failedStep)
{
    const timespec times[2] = {source.st_atim, source.st_mtim};
    const char* step = nullptr;
    const bool flush = FlushBeforeRename(m_replaces);
    BatchedReplacement* batch =
        m_replaces && flush && !FlushBeforeRename(false) && m_batch && !m_batch->m_taken ? m_batch : nullptr;
    // Marked while the file still has the mode it was made with, its owner's to write.
    MarkWrittenFile(m_fd, m_device, 0600);
    if (::fchmod(m_fd, source.st_mode & 07777) != 0 || ::futimens(m_fd, times) != 0)
        step = "SetFileTime";
    else if (batch && joinBatch(*batch, qint64(source.st_size)))
        return true;
    else if (flush && ::fdatasync(m_fd) != 0)
        step = "FlushFileBuffers";
    if (step)
        FailFromErrno();
    else if (stopped())
        step = "MoveFileEx";
    // An unnamed file lives only while it is open: it gets its name first.
    bool linked = false;
    if (!step && m_unnamed) {
        commitBatchBefore(m_device, m_folderInode, m_targetName, m_finishDespiteStop);
        const char* linkStep = nullptr;
        if (!linkIntoPlace(&linked, &linkStep))
            step = linkStep;
    }
    if (!linked) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && !step) {
            FailFromErrno();
            step = "CloseHandle";
        }
        if (!step)
            commitBatchBefore(m_device, m_folderInode, m_targetName, m_finishDespiteStop);
        const char* renameStep = nullptr;
        if (!step && !renameIntoPlace(flush, &renameStep))
            step = renameStep;
    }
    if (step) {
        if (failedStep)
            *failedStep = step;
        Discard();
        return false;
    }
    if (!flush && !(m_replaces && FlushBeforeRename(true)))
        NoteUnflushedFile(m_folder, m_device, m_folderPath, m_targetName);
    else
        NoteChangedFolder(m_folder, m_device, m_folderPath);
    m_done = true;
    return true;
}

bool StagedTarget::CommitWritten(const QByteArray& relativeName)
{
    const int fd = ::openat(m_folder, relativeName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return FailFromErrno();
    FdCloser guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FailFromErrno();
    if (!S_ISREG(st.st_mode))
        return failWith(EISDIR);
    bool replaces = false;
    if (!TargetIsFree(m_folder, m_targetName.constData(), &replaces))
        return false;
    if (const SeenCopyFiles::Entry* seen = seenAt(m_seen, m_target);
        seen && !entryAsSeen(m_folder, m_targetName.constData(), *seen))
        return false;
    // Whatever marks the program copied along, the file is a new one.
    MarkWrittenFile(fd, st.st_dev, st.st_mode);
    const bool flush = FlushBeforeRename(replaces);
    if (flush && ::fdatasync(fd) != 0)
        return FailFromErrno();
    if (stopped())
        return false;
    commitBatchBefore(m_device, m_folderInode, m_targetName, m_finishDespiteStop);
    if (!replaceAsSeen(m_folder, m_device, relativeName.constData(), m_targetName.constData(), takeOldVersion(),
                       seenAt(m_seen, m_target)))
        return false;
    if (!flush)
        NoteUnflushedFile(m_folder, m_device, m_folderPath, m_targetName);
    else
        NoteChangedFolder(m_folder, m_device, m_folderPath);
    return true;
}

bool StagedTarget::CommitLink(int fromDir, const char* fromName)
{
    if (!CopyLinkAt(fromDir, fromName, m_folder, m_tempName.constData()))
        return FailFromErrno();
    commitBatchBefore(m_device, m_folderInode, m_targetName, m_finishDespiteStop);
    if (const SeenCopyFiles::Entry* seen = seenAt(m_seen, m_target);
        seen && !entryAsSeen(m_folder, m_targetName.constData(), *seen)) {
        Discard();
        return false;
    }
    if (stopped()) {
        Discard();
        return false;
    }
    if (!replaceAsSeen(m_folder, m_device, m_tempName.constData(), m_targetName.constData(), takeOldVersion(),
                       seenAt(m_seen, m_target))) {
        Discard();
        return false;
    }
    NoteUnflushedFile(m_folder, m_device, m_folderPath, m_targetName);
    m_done = true;
    return true;
}

void StagedTarget::Keep()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_done = true;
}

void StagedTarget::Discard()
{
    const long err = GetLastSystemError();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_tempName.constData(), 0);
    m_done = true;
    SetLastSystemError(err);
}

bool StagedTarget::joinBatch(BatchedReplacement& batch, qint64 bytes)
{
    WaitingBatch& list = waiting();
    if (!list.Files.empty()
        && (int(list.Files.size()) >= kReplacementBatchFiles || list.Bytes + bytes > kReplacementBatchBytes))
        CommitWaitingReplacements(m_finishDespiteStop);
    commitBatchBefore(m_device, m_folderInode, m_targetName, m_finishDespiteStop);
    // A waiting file is held under its temporary name, so that the steps
    // after the copy reach it.
    if (m_unnamed && !nameUnnamed())
        return false;
    const int folder = ::fcntl(m_folder, F_DUPFD_CLOEXEC, 0);
    if (folder < 0)
        return false; // out of handles: this one is flushed and renamed on its own
    WaitingReplacement w;
    w.Fd = m_fd;
    w.Folder = folder;
    w.Device = m_device;
    w.FolderInode = m_folderInode;
    w.FolderPath = m_folderPath;
    w.TemporaryName = m_tempName;
    w.TargetName = m_targetName;
    w.Bytes = bytes;
    w.Outcome = batch.m_outcome;
    if (const SeenCopyFiles::Entry* seen = seenAt(m_seen, m_target)) {
        w.CheckTarget = true;
        w.Seen = *seen;
    }
    w.KeepOld = takeOldVersion();
    list.Files.push_back(std::move(w));
    list.Bytes += bytes;
    batch.m_taken = true;
    batch.m_temporaryPath = TemporaryPath();
    m_fd = -1;
    m_done = true;
    return true;
}

BatchedReplacement::BatchedReplacement() : m_outcome(std::make_shared<Outcome>()) {}

void BatchedReplacement::OnDone(std::function<void()> done) { m_outcome->Done.push_back(std::move(done)); }

void BatchedReplacement::OnFailed(FailedCallback failed) { m_outcome->Failed.push_back(std::move(failed)); }

bool HasWaitingReplacements() { return !waiting().Files.empty(); }

namespace {

// How one waiting replacement ended: Error 0 when it stands under its name,
// else the Windows error number and the step that failed.
struct PlacedOutcome {
    int Error = 0;
    long Code = 0;
    const char* Step = "";
};

// Closes the flushed file of the batch and renames it over the target, once
// the target is still the one the listing saw; a file that does not get
// there is removed. After a stop (seen here or by another file of the
// batch) no file takes its target's name.
// The stop is asked for as a copy asks (which may serve the program's
// events) on the batch's own thread only; a helper sees the signal to end,
// or the run's state once the signal or a button has stopped the run.
PlacedOutcome placeWaiting(WaitingReplacement& w, int flushError, std::atomic<bool>& stopped, bool ownThread,
                           bool finishDespiteStop)
{
    const auto stopSeen = [ownThread, finishDespiteStop] {
        if (ownThread)
            return stoppedBeforePlacing(finishDespiteStop);
        if (finishDespiteStop
            || (!EndSignalPending().load(std::memory_order_relaxed) && RunState() <= RunStatePaused))
            return false;
        SetLastSystemError(kRequestAborted);
        return true;
    };
    int err = flushError;
    const char* step = "FlushFileBuffers";
    if (::close(w.Fd) != 0 && err == 0) {
        err = errno;
        step = "CloseHandle";
    }
    bool stop = false;
    if (err == 0 && (stopped.load() || stopSeen())) {
        stopped.store(true);
        stop = true;
        err = ECANCELED;
        step = "MoveFileEx";
    }
    bool changed = false;
    if (err == 0 && w.CheckTarget && !entryAsSeen(w.Folder, w.TargetName.constData(), w.Seen)) {
        changed = true;
        err = EEXIST;
        step = "MoveFileEx";
    }
    bool renameFailed = false;
    if (err == 0
        && !replaceAsSeen(w.Folder, w.Device, w.TemporaryName.constData(), w.TargetName.constData(), w.KeepOld,
                          w.CheckTarget ? &w.Seen : nullptr)) {
        renameFailed = true;
        step = "MoveFileEx";
    }
    PlacedOutcome out;
    if (err == 0 && !renameFailed)
        NoteChangedFolder(w.Folder, w.Device, w.FolderPath);
    if (err != 0 || renameFailed) {
        const long renameError = GetLastSystemError();
        ::unlinkat(w.Folder, w.TemporaryName.constData(), 0);
        if (renameFailed)
            SetLastSystemError(renameError);
        else if (changed)
            SetLastSystemError(kTargetChangedSinceListed);
        else if (stop)
            SetLastSystemError(kRequestAborted);
        else
            SetLastSystemErrorFromErrno(err);
        out.Error = err != 0 ? err : EIO;
        out.Code = GetLastSystemError();
        out.Step = step;
    }
    return out;
}

// Runs each group on a thread of its own, up to a few at once; one group, or
// none to be had, on the calling thread.
void runSideBySide(const std::vector<std::vector<size_t>>& groups,
                   const std::function<void(const std::vector<size_t>&, bool ownThread)>& run)
{
    constexpr size_t kRenameThreads = 8;
    const size_t threads = std::min(kRenameThreads, groups.size());
    std::atomic<size_t> next{0};
    const auto work = [&](bool ownThread) {
        for (size_t g = next++; g < groups.size(); g = next++)
            run(groups[g], ownThread);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work, false);
        } catch (const std::system_error&) {
            break; // the calling thread does the rest
        }
    }
    work(true);
    for (std::thread& h : helpers)
        h.join();
}

} // namespace

int CommitWaitingReplacements(bool finishDespiteStop)
{
    WaitingBatch batch;
    std::swap(batch, waiting());
    // A batch is small enough for each of its files to be flushed on its
    // own, in parallel, which costs less than a syncfs of the file system
    // (that also writes whatever else waits there). The error of a failed
    // flush stays with its file.
    static_assert(kReplacementBatchFiles <= kFlushEachLimit);
    std::vector<FlushItem> flushes;
    flushes.reserve(batch.Files.size());
    for (const WaitingReplacement& w : batch.Files)
        flushes.push_back({w.Fd, false, 0});
    FlushEach(flushes);
    // The renames of different folders go side by side (each one waits for
    // the file system's journal, and a folder's lock holds up only its own);
    // a folder's keep their order, and what the callbacks report is reported
    // here afterwards, in the batch's order. A batch whose old versions go
    // into the data protection is placed on this thread alone, one by one.
    std::vector<PlacedOutcome> placed(batch.Files.size());
    std::atomic<bool> stopped{false};
    const auto placeGroup = [&](const std::vector<size_t>& group, bool ownThread) {
        for (const size_t i : group)
            placed[i] = placeWaiting(batch.Files[i], flushes[i].Error, stopped, ownThread, finishDespiteStop);
    };
    std::vector<std::vector<size_t>> groups;
    const bool keepsOld = std::any_of(batch.Files.begin(), batch.Files.end(),
                                      [](const WaitingReplacement& w) { return w.KeepOld != nullptr; });
    for (size_t i = 0; i < batch.Files.size(); ++i) {
        const WaitingReplacement& w = batch.Files[i];
        auto same = std::find_if(groups.begin(), groups.end(), [&](const std::vector<size_t>& g) {
            const WaitingReplacement& first = batch.Files[g.front()];
            return keepsOld || (first.Device == w.Device && first.FolderInode == w.FolderInode);
        });
        if (same == groups.end())
            groups.push_back({i});
        else
            same->push_back(i);
    }
    int failures = 0;
    const auto report = [&](size_t i) {
        WaitingReplacement& w = batch.Files[i];
        const PlacedOutcome& out = placed[i];
        try {
            if (out.Error != 0) {
                ++failures;
                SetLastSystemError(out.Code);
                for (const auto& failed : w.Outcome->Failed)
                    failed(out.Code, out.Step);
            } else {
                for (const auto& done : w.Outcome->Done)
                    done();
            }
        } catch (const std::exception& e) {
            Fehlerbehandlung(QStringLiteral("CommitWaitingReplacements"), QStringLiteral("CopyTarget"), 10,
                             AppErrorFromException(e, QStringLiteral("CommitWaitingReplacements")),
                             {NativeNameText(w.TargetName)});
        }
        ::close(w.Folder);
    };
    if (groups.size() > 1) {
        runSideBySide(groups, placeGroup);
        for (size_t i = 0; i < batch.Files.size(); ++i)
            report(i);
    } else {
        // One folder (or the data protection's): each file's report follows
        // its own rename, as the next file's steps may add lines of their own.
        for (size_t i = 0; i < batch.Files.size(); ++i) {
            placed[i] = placeWaiting(batch.Files[i], flushes[i].Error, stopped, true, finishDespiteStop);
            report(i);
        }
    }
    return failures;
}

SeenCopyFiles::SeenCopyFiles(const QString& source, const FindData& sourceSeen, const QString& target,
                             const FindData* targetSeen, bool checkTarget, bool wholeSeconds)
    : m_source(MakeLongPath(source)), m_sourceSeen(seenEntry(sourceSeen)), m_target(MakeLongPath(target)),
      m_checkTarget(checkTarget)
{
    if (targetSeen)
        m_targetSeen = seenEntry(*targetSeen);
    m_sourceSeen.WholeSeconds = m_targetSeen.WholeSeconds = wholeSeconds;
}

SeenCopyFiles* SeenCopyFiles::ofSource(const CopyEntry& entry)
{
    SeenCopyFiles* seen = entry.Seen();
    return seen && !seen->m_source.isEmpty() && seen->m_source == entry.SourcePath() ? seen : nullptr;
}

const SeenCopyFiles::Entry* SeenCopyFiles::TargetSeen(const QString& target) const
{
    if (!m_checkTarget || m_target != target)
        return nullptr;
    return &m_targetSeen;
}

void SeenCopyFiles::CheckSourceRead(const CopyEntry& entry, int fd, struct stat& st, const struct stat* now)
{
    SeenCopyFiles* seen = ofSource(entry);
    if (!seen)
        return;
    seen->m_sourceRead = std::make_shared<struct stat>(st);
    if (now) {
        if (asSeen(*now, seen->m_sourceSeen))
            return;
    } else if (struct stat taken{}; ::fstat(fd, &taken) == 0 && asSeen(taken, seen->m_sourceSeen)) {
        return;
    }
    seen->m_sourceChanged = true;
    st.st_mtim = timespec{time_t(seen->m_sourceSeen.Seconds), long(seen->m_sourceSeen.Nanoseconds)};
}

bool SeenCopyFiles::TargetAsSeen(const CopyEntry& entry)
{
    const Entry* seen = seenAt(entry.Seen(), entry.TargetPath());
    if (!seen)
        return true;
    if (entry.TargetFolder() >= 0)
        return entryAsSeen(entry.TargetFolder(), entry.TargetName().constData(), *seen);
    const PathAt at(entry.TargetPath());
    if (!at.IsValid())
        return true; // the move will tell
    return entryAsSeen(at.Dir(), at.Name(), *seen);
}

void SeenCopyFiles::SourceSettled(const CopyEntry& entry)
{
    SeenCopyFiles* seen = entry.Seen();
    if (!seen || seen->m_source != entry.SourcePath())
        return;
    struct stat st {};
    if (entry.SourceFolder() >= 0
            ? ::fstatat(entry.SourceFolder(), entry.SourceName().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            : StatItself(seen->m_source, st) != 0)
        return; // the copy's open will tell
    Entry& e = seen->m_sourceSeen;
    e.Exists = true;
    e.Folder = S_ISDIR(st.st_mode);
    e.Link = S_ISLNK(st.st_mode);
    e.Size = qint64(st.st_size);
    e.Seconds = qint64(st.st_mtim.tv_sec);
    e.Nanoseconds = qint32(st.st_mtim.tv_nsec);
}

bool SeenCopyFiles::SourceReadChanged(const CopyEntry& entry)
{
    const SeenCopyFiles* seen = ofSource(entry);
    return seen && seen->m_sourceChanged;
}

bool SeenCopyFiles::SourceIsListed(const CopyEntry& entry, const struct stat& st)
{
    const SeenCopyFiles* seen = ofSource(entry);
    if (!seen)
        return true;
    const Entry& listed = seen->m_sourceSeen;
    const bool sameKind = S_ISREG(st.st_mode) && !listed.Folder && !listed.Link;
    const bool sameEntry =
        listed.Inode == 0 || (quint64(st.st_dev) == listed.Device && quint64(st.st_ino) == listed.Inode);
    if (sameKind && sameEntry)
        return true;
    SetLastSystemError(kSourceNotAsListed);
    return false;
}

bool SeenCopyFiles::SnapshotAsListed(const CopyEntry& entry, const struct stat& st)
{
    const SeenCopyFiles* seen = entry.Seen();
    if (!seen || seen->m_source.isEmpty() || asSeen(st, seen->m_sourceSeen))
        return true;
    SetLastSystemError(kSourceNotAsListed);
    return false;
}

void SeenCopyFiles::NoteSourceRead(const CopyEntry& entry, const struct stat& st)
{
    if (SeenCopyFiles* seen = ofSource(entry))
        seen->m_sourceRead = std::make_shared<struct stat>(st);
}

const struct stat* SeenCopyFiles::SourceRead(const CopyEntry& entry)
{
    const SeenCopyFiles* seen = ofSource(entry);
    return seen ? seen->m_sourceRead.get() : nullptr;
}

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool changedSince(const struct stat& now, const struct stat& then)
{
    return now.st_size != then.st_size || !sameTime(now.st_mtim, then.st_mtim) || !sameTime(now.st_ctim, then.st_ctim);
}

} // namespace

bool SourceChangedWhileCopied(int fd, const struct stat& atOpen, struct stat* now)
{
    struct stat taken {};
    struct stat& st = now ? *now : taken;
    return ::fstat(fd, &st) != 0 || changedSince(st, atOpen);
}

bool SourceChangedWhileCopied(const QString& source, const struct stat& atOpen)
{
    struct stat now {};
    return StatItself(MakeLongPath(source), now) != 0 || changedSince(now, atOpen);
}

QString SourceChangedWhileCopiedText(const QString& source)
{
    return TL(8947, QStringLiteral("Die Quelldatei '%1' wurde während des Kopierens verändert; die Kopie wurde verworfen, "
                                   "der nächste Lauf kopiert sie erneut."),
              source);
}

QString SourceNotAsListedText(const QString& source)
{
    return TL(8987,
              QStringLiteral("Unter dem Namen der Quelldatei '%1' steht nicht mehr die eingelesene Datei; sie "
                             "wurde nicht kopiert, der nächste Lauf entscheidet über sie."),
              source);
}

ReplacedVersion::ReplacedVersion(const QString& target) : m_target(MakeLongPath(target)) {}

void ReplacedVersion::Arm(Steps steps) { m_steps = std::make_shared<Steps>(std::move(steps)); }

ReplacedVersion* ReplacedVersion::Of(const CopyEntry& entry)
{
    ReplacedVersion* old = entry.Replaced();
    return old && old->m_target == entry.TargetPath() ? old : nullptr;
}

bool ReplacedVersion::KeepNow(const CopyEntry& entry)
{
    ReplacedVersion* old = Of(entry);
    const std::shared_ptr<Steps> steps = old ? std::exchange(old->m_steps, nullptr) : nullptr;
    return !steps || !steps->Now || steps->Now();
}

bool RenameKeepingOldVersion(int folder, const char* from, const char* to,
                             const std::shared_ptr<ReplacedVersion::Steps>& steps)
{
    if (steps && steps->Keep && !steps->Keep(folder, to))
        return false;
    if (::renameat(folder, from, folder, to) != 0) {
        const int err = errno;
        FailFromErrno();
        const long code = GetLastSystemError();
        if (steps && steps->Undo)
            steps->Undo();
        SetLastSystemError(code);
        errno = err;
        return false;
    }
    if (steps && steps->Done)
        steps->Done();
    return true;
}

namespace {

// Puts the entry under `from` back under `to` after an exchange that took
// what stood under `to` away: exchanged back, or, where that fails, moved
// back over the copy.
void exchangeBack(int folder, const char* from, const char* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0)
        ::renameat(folder, from, folder, to);
}

bool replaceAsSeen(int folder, dev_t device, const char* from, const char* to,
                   const std::shared_ptr<ReplacedVersion::Steps>& steps, const SeenCopyFiles::Entry* seen)
{
    // Nothing to compare with, or a folder seen there (which no file
    // replaces): the plain rename.
    if (!seen || seen->Folder)
        return RenameKeepingOldVersion(folder, from, to, steps);
    const auto undo = [&steps](long code) {
        if (steps && steps->Undo)
            steps->Undo();
        SetLastSystemError(code);
        return false;
    };
    // A rename the mount cannot do is noted as lacking there and the plain
    // rename does the work; any other failure is the rename's own.
    const auto failed = [&](int err, MountCapability kind) {
        if (err == EINVAL || IsUnsupportedError(err)) {
            NoteMountLacks(device, kind);
            if (steps && steps->Undo)
                steps->Undo();
            return RenameKeepingOldVersion(folder, from, to, steps);
        }
        errno = err;
        FailFromErrno();
        const long code = GetLastSystemError();
        undo(code);
        errno = err;
        return false;
    };
    // Where nothing was seen, the rename refuses to replace what came
    // meanwhile.
    const auto withoutReplacing = [&]() {
        if (!MountMayHave(device, MountCapability::RenameNoReplace))
            return RenameKeepingOldVersion(folder, from, to, steps);
        if (steps && steps->Keep && !steps->Keep(folder, to))
            return false;
        if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
            if (steps && steps->Done)
                steps->Done();
            return true;
        }
        const int err = errno;
        if (err == EEXIST)
            return undo(kTargetChangedSinceListed);
        return failed(err, MountCapability::RenameNoReplace);
    };
    if (!seen->Exists)
        return withoutReplacing();
    if (!MountMayHave(device, MountCapability::RenameExchange))
        return RenameKeepingOldVersion(folder, from, to, steps);
    // The new file and the old entry trade places in one step; the old one,
    // now under the temporary name, is then looked at: an edit made up to
    // that moment shows there, and the two trade back, so that the edit
    // stays and the copy goes. The look before this (the caller's) only
    // spares the data protection an entry that had changed already.
    if (steps && steps->Keep && !steps->Keep(folder, to))
        return false;
    if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
        const int err = errno;
        // Gone since it was seen (or into the protection): nothing is
        // replaced, and nothing that comes meanwhile will be.
        struct stat st {};
        if (err == ENOENT && ::fstatat(folder, from, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (steps && steps->Undo)
                steps->Undo();
            return withoutReplacing();
        }
        return failed(err, MountCapability::RenameExchange);
    }
    bool folderThere = false;
    if (!entryAsSeen(folder, from, *seen, &folderThere) || folderThere) {
        exchangeBack(folder, from, to);
        if (folderThere) {
            // As the rename would have failed over a folder.
            errno = EISDIR;
            FailFromErrno();
            const long code = GetLastSystemError();
            undo(code);
            errno = EISDIR;
            return false;
        }
        return undo(kTargetChangedSinceListed);
    }
    // The old entry is what was seen: it goes (its data kept where the
    // protection took it).
    ::unlinkat(folder, from, 0);
    if (steps && steps->Done)
        steps->Done();
    return true;
}

} // namespace
