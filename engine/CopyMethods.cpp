#include "engine/CopyMethods.h"
#include "filesystem/ShellOps.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "copyrun/CopyDurability.h"
#include "engine/BlockCopy.h"
#include "copyrun/CopyProgress.h"
#include "copyrun/FileCopyProgress.h"
#include "copyrun/CopyState.h"
#include "engine/CopyTarget.h"
#include "engine/CopyEntry.h"
#include "engine/CopyLog.h"
#include "engine/DeleteItems.h"
#include "engine/ShadowCopy.h"
#include "copyrun/RunContext.h"
#include "copyrun/WalkState.h"
#include "engine/frmKV.h"
#include "filesystem/DriveInfo.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "filesystem/PathParts.h"
#include "filesystem/TextFile.h"
#include "platform/CommandRunner.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "system/Processes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kSharingViolation = 32;
constexpr long kLockViolation = 33;
constexpr long kInternalError = 1359;

constexpr qint64 kStepChunk = qint64(32) << 20;      // method 1: a look at the run per 32 MiB
constexpr qint64 kProgressChunk = qint64(8) << 20;   // method 2: a progress refresh per 8 MB
constexpr qint64 kFallbackBuffer = qint64(1) << 20;  // plain reads and writes

bool failWith(int err)
{
    errno = err;
    return FailFromErrno();
}

// Whether the copy of one file may go on after a step: with progress, what
// the progress display says; without, whether the run was stopped. A
// writer's copy of a file the walk handed over before any stop (onWriter)
// is finished as the walk's own would have been.
bool mayGoOn(bool progress, bool onWriter, qint64 total, qint64 done)
{
    if (progress)
        return CopyProgressCallback(total, done);
    if (onWriter)
        return true;
    // A signal to end reaches the copy at once.
    return !CopyStopRequested();
}

// Copies one file's content with the kernel's copy call, falling back to
// plain reads and writes where the file systems do not support it. Only
// the data regions of the source are copied; holes stay holes. A short
// transfer is never taken for the end of the file: only a transfer of
// nothing is.
class KernelCopy {
public:
    KernelCopy(int in, int out, qint64 chunk, bool noBuffering, bool progress, bool onWriter)
        : m_in(in), m_out(out), m_chunk(chunk), m_noBuffering(noBuffering), m_progress(progress), m_onWriter(onWriter)
    {}

    // A source without holes is copied straight through: looking for its
    // data regions costs more system calls than the copy of a small file.
    bool Run(qint64 knownSize, bool sourceHasHoles)
    {
        m_total = knownSize;
        m_seekable = sourceHasHoles;
        qint64 offset = 0;
        qint64 end = 0;
        for (;;) {
            qint64 data = offset;
            qint64 hole = LLONG_MAX;
            if (m_seekable) {
                data = ::lseek(m_in, offset, SEEK_DATA);
                if (data < 0 && errno == ENXIO) {
                    // No data from here to the end; a file may still end in a hole.
                    struct stat st {};
                    if (::fstat(m_in, &st) != 0)
                        return FailFromErrno();
                    data = st.st_size > offset ? ::lseek(m_in, offset, SEEK_DATA) : -1;
                    if (data < 0) {
                        end = std::max<qint64>(offset, st.st_size);
                        break;
                    }
                } else if (data < 0 && (errno == EINVAL || errno == EOPNOTSUPP)) {
                    m_seekable = false;
                    data = offset;
                } else if (data < 0) {
                    return FailFromErrno();
                }
                if (m_seekable) {
                    hole = ::lseek(m_in, data, SEEK_HOLE);
                    if (hole < 0)
                        hole = LLONG_MAX;
                }
            }
            bool atEnd = false;
            qint64 pos = data;
            if (!copyRegion(pos, hole, atEnd))
                return false;
            offset = pos;
            if (atEnd && !m_seekable) {
                end = pos;
                break;
            }
        }
        // Written from the start into an empty file, the copy already has
        // its length unless it ends in a hole.
        if (sourceHasHoles && ::ftruncate(m_out, end) != 0)
            return FailFromErrno();
        return true;
    }

private:
    // Copies from pos up to `hole` or the end of the file, whichever comes first.
    bool copyRegion(qint64& pos, qint64 hole, bool& atEnd)
    {
        while (pos < hole) {
            const qint64 want = std::min(hole - pos, m_chunk);
            qint64 n = -1;
            const qint64 start = pos;
            if (m_kernel) {
                loff_t inPos = pos, outPos = pos;
                n = ::copy_file_range(m_in, &inPos, m_out, &outPos, size_t(want), 0);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                        return FailFromErrno();
                    m_kernel = false;
                    continue;
                }
            } else {
                if (m_buffer.empty())
                    m_buffer.resize(size_t(kFallbackBuffer));
                n = ::pread(m_in, m_buffer.data(), size_t(std::min<qint64>(want, kFallbackBuffer)), pos);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return FailFromErrno();
                }
                if (n > 0 && !PwriteFully(m_out, m_buffer.data(), n, pos))
                    return false;
            }
            if (n == 0) {
                atEnd = true;
                return true;
            }
            pos += n;
            if (m_noBuffering) {
                // Keep neither file in the cache: what is written goes to the
                // disk now, and the pages of both are dropped.
                ::sync_file_range(m_out, start, n, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE
                                                       | SYNC_FILE_RANGE_WAIT_AFTER);
                ::posix_fadvise(m_out, start, n, POSIX_FADV_DONTNEED);
                ::posix_fadvise(m_in, start, n, POSIX_FADV_DONTNEED);
            }
            m_total = std::max(m_total, pos);
            if (!mayGoOn(m_progress, m_onWriter, m_total, pos)) {
                SetLastSystemError(kRequestAborted);
                return false;
            }
        }
        return true;
    }

    int m_in;
    int m_out;
    qint64 m_chunk;
    bool m_noBuffering;
    bool m_progress;
    bool m_onWriter;
    bool m_seekable = true;
    bool m_kernel = true;
    qint64 m_total = 0;
    std::vector<char> m_buffer;
};

// Below this size the kernel's own read-ahead takes in the whole file.
constexpr qint64 kSequentialHintSize = qint64(256) << 10;

// Methods 1 and 2: the whole copy of one file; 0 or the system error.
// sourceIsLink: the source turned out to be a symbolic link, which is
// copied as the link (nothing was written). snapshot: the source's copy in
// the snapshot of the copy state `engine`, read in place of the source.
long kernelCopyFile(CopyEntry& entry, bool progress, bool noBuffering, bool& sourceIsLink,
                    const CopyEngineState* engine = nullptr, const QString& snapshot = QString())
{
    sourceIsLink = false;
    const bool fromSnapshot = !snapshot.isEmpty();
    // Opened once, relative to the folder the walk holds open where it does
    // (or taken over from the walk's read-ahead); the link itself is never
    // followed.
    const int in = fromSnapshot ? OpenSnapshotSource(*engine, snapshot) : entry.OpenSource();
    if (in < 0) {
        sourceIsLink = !fromSnapshot && errno == ELOOP;
        return GetLastSystemError();
    }
    FdCloser inGuard(in);
    // The open file's own size, times and mode, not the listing's: a source
    // changed since it was listed is copied as it is now, and its copy
    // carries the times of that content.
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        FailFromErrno();
        return GetLastSystemError();
    }
    if (!S_ISREG(st.st_mode)) {
        failWith(EISDIR);
        return GetLastSystemError();
    }
    // Only the entry listed under the name is read: another file put there
    // meanwhile (from outside the pair, say) is not copied.
    if (fromSnapshot ? !SeenCopyFiles::SnapshotAsListed(entry, st) : !SeenCopyFiles::SourceIsListed(entry, st))
        return kSourceNotAsListed;
    if (st.st_size > kSequentialHintSize)
        ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    StagedTarget out;
    if (!out.CreateFresh(entry))
        return GetLastSystemError();
    // A clone is all or nothing: the progress goes from nothing to done.
    bool copied = CloneFileData(in, st, out.Fd(), out.Device());
    if (copied && !mayGoOn(progress, entry.OnWriter(), st.st_size, st.st_size)) {
        SetLastSystemError(kRequestAborted);
        out.Discard();
        return GetLastSystemError();
    }
    KernelCopy copy(in, out.Fd(), progress ? kProgressChunk : kStepChunk, noBuffering, progress, entry.OnWriter());
    const bool holes = qint64(st.st_blocks) * 512 < qint64(st.st_size);
    if (!copied)
        copied = copy.Run(st.st_size, holes);
    // Written to while it was read, the copy may hold part of the old and
    // part of the new content: it goes, and the old target stays.
    struct stat afterRead {};
    if (copied && SourceChangedWhileCopied(in, st, &afterRead)) {
        out.Discard();
        SetLastSystemError(kSourceChangedWhileCopied);
        return kSourceChangedWhileCopied;
    }
    if (copied && !fromSnapshot)
        SeenCopyFiles::CheckSourceRead(entry, in, st, &afterRead);
    // A writer's copy is a new file, flushed with the others at the pair's
    // end: its data starts for the disk now, while the run copies the next
    // ones, so that the end waits for little more than the last files. (On
    // the walk's own thread the call would hold up the walk instead.)
    if (copied && entry.OnWriter() && st.st_size > 0)
        ::sync_file_range(out.Fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!copied || !out.Commit(st)) {
        out.Discard();
        return GetLastSystemError();
    }
    return 0;
}

bool isLockResult(long result) { return result == kSharingViolation || result == kLockViolation; }

// Methods 1 and 2 with the one retry from the snapshot.
long copyWithSnapshotRetry(CopyEngineState& s, CopyEntry& entry, qint64 size, bool progress, bool noBuffering,
                           bool& sourceIsLink)
{
    QString from;
    bool switched = false;
    for (;;) {
        if (progress)
            StartCopyProgress(size, kCopyQuickRefresh, kCopyFullRefresh);
        const long result = kernelCopyFile(entry, progress, noBuffering, sourceIsLink, &s, from);
        if (result == 0 || switched || sourceIsLink || !s.ShadowCopyActive || !isLockResult(result))
            return result;
        const QString snapshot = ShadowCopyPathOf(s, entry.SourcePath());
        if (snapshot.isEmpty())
            return result;
        from = snapshot;
        s.ShadowCopySourcePath = snapshot;
        s.UsedShadowCopy = true;
        switched = true;
    }
}

void showCopied()
{
    if (RunHost* host = RunHostForm())
        host->SetLabel1(16, GlobalWords().WordCopied);
}

void showNotAvailable()
{
    DropHeldCopyFigures();
    if (RunHost* host = RunHostForm()) {
        host->SetVorgangInfo(13, QStringLiteral("-"));
        host->SetFortschritt(1, 0, GlobalWords().WordNotAvailable);
    }
}

// Replaces "%1", "%2" and "%3" in one pass from left to right.
QString substitute(const QString& text, const QString& p1, const QString& p2, const QString& p3)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size()) {
            const QChar c = text[i + 1];
            if (c == u'1' || c == u'2' || c == u'3') {
                out += c == u'1' ? p1 : c == u'2' ? p2 : p3;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The one regular file a program left in a folder, relative to the folder's
// parent; empty when there is none or more than one.
QByteArray singleFileIn(int parentFd, const QByteArray& folderName)
{
    const int fd = ::openat(parentFd, folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    QByteArray found;
    int count = 0;
    while (dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        ++count;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            found = folderName + '/' + name;
    }
    ::closedir(dir);
    return count == 1 ? found : QByteArray();
}

int deleteSourceInstead(const ProfileRecord& p, const QString& source, QString& errorText)
{
    // A link has no content of its own to overwrite.
    if (p.CopyMethodDsecureDelete && !xIsSymbolicLink_W(source)) {
        QString zeroError;
        if (!xReplaceFileContentWithZeros(source, zeroError, false)) {
            // The file is still deleted, but the user asked for its content to
            // be overwritten first; that this did not happen must be seen.
            LogProtokoll(TL(6177, QStringLiteral("Beim Überschreiben des Inhalts der Datei '%1' ist ein Fehler "
                                                 "aufgetreten: %2"),
                            source, zeroError),
                         true);
        }
    }
    QString deleteError;
    if (xDeleteFile_W(source, true, deleteError) == 0) {
        errorText = TL(3926, QStringLiteral("Beim Löschen der Quelldatei '%1' trat ein Fehler auf: %2"), source,
                       deleteError);
        return 1;
    }
    NoteChangedFolderOf(source);
    errorText.clear();
    return 0;
}

// A symbolic link is copied as the link itself, by every method: its text
// and its own times, never what it leads to. A target file system that
// holds no links refuses each one with its own error; nothing is followed
// instead.
int copyLink(CopyEntry& entry, const QByteArray& text, QString& errorText)
{
    StagedTarget stage;
    if (entry.SourceFolder() >= 0) {
        // The link in the folder held, by its name.
        if (stage.Reserve(entry) && stage.CommitLink(entry.SourceFolder(), entry.SourceName().constData()))
            return 0;
    } else if (const PathAt from(entry.SourcePath()); !from.IsValid()) {
        SetLastSystemErrorFromErrno(from.Error());
    } else if (stage.Reserve(entry) && stage.CommitLink(from.Dir(), from.Name())) {
        return 0;
    }
    // 50 where the target's file system holds no links.
    const int result = int(GetLastSystemError());
    errorText = GetWin32ErrorText(result) + QStringLiteral(" (") + TL(2961, QStringLiteral("Symbolischer Link"))
                + QStringLiteral(" -> ") + NativeNameText(text) + u')';
    return result;
}

} // namespace

namespace {

// A folder held open for as long as an external program works in it, and
// the names by which the program reaches entries there: through this
// process's descriptor of the folder ("/proc/<pid>/fd/<n>/<name>"), which
// leads to the folder held, never along its path.
class HeldForProgram {
public:
    HeldForProgram() = default;
    HeldForProgram(const HeldForProgram&) = delete;
    HeldForProgram& operator=(const HeldForProgram&) = delete;
    ~HeldForProgram()
    {
        if (m_owned && m_fd >= 0)
            ::close(m_fd);
    }
    void Open(const QString& folder)
    {
        m_fd = OpenWalkedFolder(MakeLongPath(folder));
        m_owned = true;
    }
    // A folder someone else holds open.
    void Take(int fd)
    {
        m_fd = fd;
        m_owned = false;
    }
    bool IsHeld() const { return m_fd >= 0; }
    // The entry `name` itself in the folder held.
    bool LookAt(const QByteArray& name, struct stat& st) const
    {
        return ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    // Whether the entry is another, or changed, since it was looked at.
    bool ChangedSince(const QByteArray& name, const struct stat& then) const
    {
        struct stat now {};
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return !LookAt(name, now) || now.st_dev != then.st_dev || now.st_ino != then.st_ino
               || now.st_size != then.st_size || !same(now.st_mtim, then.st_mtim) || !same(now.st_ctim, then.st_ctim);
    }
    QString Below(const QString& name) const
    {
        const QString folder = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(m_fd);
        return name.isEmpty() ? folder : folder + u'/' + name;
    }

private:
    int m_fd = -1;
    bool m_owned = false;
};

} // namespace

QStringList ExternalCopyArguments(const QString& parameterTemplate, const QString& source, const QString& target,
                                  const QString& targetFolder)
{
    QStringList arguments = SplitWindowsCommandLine(parameterTemplate);
    for (QString& a : arguments)
        a = substitute(a, source, target, targetFolder);
    return arguments;
}

int CopyFileExtern(const ProfileRecord& p, CopyEntry& entry, QString& errorText)
{
    const QString& source = entry.SourcePath();
    const QString& target = entry.TargetPath();
    int result = 0;
    try {
        if (p.CopyMethodDtype == 1)
            return deleteSourceInstead(p, source, errorText);

        const QStringList plain = SplitWindowsCommandLine(p.CopyMethodDparam);
        const bool namesFile = plain.join(u' ').contains(QLatin1String("%2"));
        const bool namesFolder = plain.join(u' ').contains(QLatin1String("%3"));

        // The program writes under a temporary name (or into a temporary
        // folder) beside the target; only what it completed replaces it.
        StagedTarget stage;
        QString fileArg = target;
        QString folderArg = xGetParentFolder(target);
        QByteArray folderName;
        // The program opens what it is given itself: it is given names in
        // the folders this run holds open, which lead to those folders
        // whatever another process puts on their paths meanwhile.
        // The source's folder is the one the run holds for it, where it does.
        HeldForProgram sourceFolder;
        if (entry.SourceFolder() >= 0)
            sourceFolder.Take(entry.SourceFolder());
        else
            sourceFolder.Open(xGetParentFolder(source));
        HeldForProgram targetFolder;
        // The temporary folder goes from the folder the stage holds, by its
        // name, whatever is on its path by then.
        auto dropFolder = [&] {
            if (!folderName.isEmpty())
                RemoveEntryAt(stage.FolderFd(), folderName.constData());
        };
        if (namesFile || namesFolder) {
            if (!stage.Reserve(entry)) {
                result = int(GetLastSystemError());
                errorText = GetWin32ErrorText(result);
                return result;
            }
            fileArg = stage.TemporaryPath();
            if (namesFolder) {
                folderName = NativeNameBytes(xGetFileName(fileArg)) + ".d";
                if (::mkdirat(stage.FolderFd(), folderName.constData(), 0700) != 0) {
                    FailFromErrno();
                    result = int(GetLastSystemError());
                    errorText = GetWin32ErrorText(result);
                    return result;
                }
                folderArg = fileArg + QStringLiteral(".d");
            }
            targetFolder.Take(stage.FolderFd());
        }
        if (!sourceFolder.IsHeld()) {
            FailFromErrno();
            result = int(GetLastSystemError());
            errorText = GetWin32ErrorText(result);
            dropFolder();
            return result;
        }

        struct stat before {};
        // The source as the program finds it: in the folder held for it.
        const QByteArray sourceName =
            entry.SourceFolder() >= 0 ? entry.SourceName() : NativeNameBytes(xGetFileName(source));
        const bool sourceKnown = sourceFolder.LookAt(sourceName, before);
        // Only the entry listed under the name is handed to the program.
        if (sourceKnown && !SeenCopyFiles::SourceIsListed(entry, before)) {
            result = int(kSourceNotAsListed);
            errorText = SourceNotAsListedText(source);
            dropFolder();
            return result;
        }
        if (sourceKnown)
            SeenCopyFiles::NoteSourceRead(entry, before);
        const QString exitText = ShellAndWaitArguments(
            p.CopyMethodD,
            ExternalCopyArguments(p.CopyMethodDparam, sourceFolder.Below(xGetFileName(source)),
                                  targetFolder.IsHeld() ? targetFolder.Below(xGetFileName(fileArg)) : fileArg,
                                  !targetFolder.IsHeld() ? folderArg
                                  : namesFolder          ? targetFolder.Below(xGetFileName(folderArg))
                                                         : targetFolder.Below(QString())));
        bool numeric = false;
        const int code = exitText.toInt(&numeric);
        if (!numeric) {
            // The program did not start: that is a failed copy, never a success.
            result = GetLastSystemError() != 0 ? int(GetLastSystemError()) : 1;
            errorText = exitText;
            dropFolder();
            return result;
        }
        if (code != 0) {
            errorText = QStringLiteral("Exit code: ") + exitText;
            dropFolder();
            return code;
        }
        if (namesFile || namesFolder) {
            QByteArray written = NativeNameBytes(xGetFileName(fileArg));
            struct stat st {};
            if (!namesFile || ::fstatat(stage.FolderFd(), written.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                written = namesFolder ? singleFileIn(stage.FolderFd(), folderName) : QByteArray();
            if (written.isEmpty()) {
                SetLastSystemError(2);
                result = 2;
                errorText = GetWin32ErrorText(result) + QStringLiteral(" (") + target + u')';
            } else if (sourceKnown && sourceFolder.ChangedSince(sourceName, before)) {
                // What the program wrote may be torn; the staged file goes
                // with the stage.
                SetLastSystemError(kSourceChangedWhileCopied);
                result = int(kSourceChangedWhileCopied);
                errorText = SourceChangedWhileCopiedText(source);
            } else if (!stage.CommitWritten(written)) {
                result = int(GetLastSystemError());
                errorText = GetWin32ErrorText(result);
            }
            dropFolder();
        }
        if (result == 0)
            errorText.clear();
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CopyFileExtern"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("CopyFileExtern")), {source, target});
        // An internal error never passes for a copied file.
        if (result == 0) {
            result = int(kInternalError);
            errorText = GetWin32ErrorText(kInternalError);
        }
        return result;
    }
}

long CopyFileOnWriter(CopyEntry& entry, bool noBuffering, bool& sourceIsLink)
{
    entry.SetOnWriter(true);
    return kernelCopyFile(entry, false, noBuffering, sourceIsLink);
}

int TakeWriterCopy(const ProfileRecord& p, long result, QString& errorText, qint64 size)
{
    errorText.clear();
    showCopied();
    if (p.CopyMethod == CopyMethodSystemProgress) {
        StartCopyProgress(size, kCopyQuickRefresh, kCopyFullRefresh);
        if (result == 0 && size > 0)
            CopyProgressCallback(size, size);
        if (result == 0)
            ShowCopyDone(size);
    } else {
        showNotAvailable();
    }
    if (result != 0)
        errorText = GetWin32ErrorText(result);
    return int(result);
}

int CopyFileNeu(const QString& source, const QString& target, QString& errorText, qint64 size, qint32& copyFlags)
{
    CopyEntry entry(source, target);
    // Reached through the engine's operations, whose callers hold no run:
    // the records in effect.
    WalkState state = WalkStateOf(RunRecordsNow());
    return CopyFileNeu(state, entry, errorText, size, copyFlags);
}

int CopyFileNeu(WalkState& state, CopyEntry& entry, QString& errorText, qint64 size, qint32& copyFlags)
{
    const QString& source = entry.SourcePath();
    const QString& target = entry.TargetPath();
    errorText.clear();
    int result = 0;
    try {
        const ProfileRecord& p = state.Profile;
        // Deleting the source instead of copying it removes a link as well.
        // Methods 1 and 2 learn that the source is a link when they open it.
        QByteArray linkText;
        const bool kernelMethod = IsSystemCopyMethod(p.CopyMethod);
        if (!kernelMethod && !(p.CopyMethod == CopyMethodExternal && p.CopyMethodDtype == 1)
            && entry.SourceIsLink(&linkText))
            return copyLink(entry, linkText, errorText);
        bool sourceIsLink = false;
        auto asLink = [&] {
            if (!entry.SourceIsLink(&linkText))
                return false;
            result = copyLink(entry, linkText, errorText);
            return true;
        };
        switch (p.CopyMethod) {
        case CopyMethodSystemProgress: {
            if (p.CopyMethodNoBuffer)
                copyFlags |= COPY_FILE_NO_BUFFERING;
            showCopied();
            result = int(copyWithSnapshotRetry(state.Copy, entry, size, true, (copyFlags & COPY_FILE_NO_BUFFERING) != 0,
                                               sourceIsLink));
            if (sourceIsLink && asLink())
                return result;
            if (result == 0)
                ShowCopyDone(size);
            break;
        }
        case CopyMethodOwnBlocks: {
            showCopied();
            result = CopyFileWrite(state, entry, errorText);
            CopyEngineState& s = state.Copy;
            if (s.ShadowCopyActive && isLockResult(result)) {
                const QString snapshot = ShadowCopyPathOf(state.Copy, source);
                if (!snapshot.isEmpty()) {
                    s.ShadowCopySourcePath = snapshot;
                    s.UsedShadowCopy = true;
                    errorText.clear();
                    result = CopyFileWrite(state, entry, errorText, snapshot);
                }
            }
            if (result == 0)
                ShowCopyDone(size);
            return result;
        }
        case CopyMethodExternal: showNotAvailable(); return CopyFileExtern(p, entry, errorText);
        default:
            showCopied();
            showNotAvailable();
            result = int(copyWithSnapshotRetry(state.Copy, entry, size, false, false, sourceIsLink));
            if (sourceIsLink && asLink())
                return result;
            break;
        }
        if (result != 0)
            errorText = GetWin32ErrorText(result);
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CopyFileNeu"), QStringLiteral("frmKV"), 0,
                         AppErrorFromException(e, QStringLiteral("CopyFileNeu")), {source, target, size});
        if (result == 0) {
            result = int(kInternalError);
            errorText = GetWin32ErrorText(kInternalError);
        }
        return result;
    }
}

void AutoKopiermethode(WalkState& state)
{
    ProfileRecord& p = state.Profile;
    if (p.CopyMethod == CopyMethodAutomatic)
        p.CopyMethod = CopyMethodSystemProgress;
}

void AutoVergleichsmethode(WalkState& state)
{
    ProfileRecord& p = state.Profile;
    if (p.FileContentCompareMethod != 0)
        return;
    p.FileContentCompareMethod = 1;
    const RunContext& run = state.Run;
    for (const QString& root : {run.CurrentSourceRoot, run.CurrentTargetRoot}) {
        if (root.startsWith(QLatin1String("\\\\")))
            return;
        const auto mount = MountOfPath(root);
        if (mount && MountDriveType(*mount) == DriveType::Network)
            return;
    }
    p.FileContentCompareMethod = 4;
}

void InstallCopyEngineOperations()
{
    CopyEngineOperations& o = EngineOperations();
    o.CopyFile = static_cast<int (*)(const QString&, const QString&, QString&, qint64, qint32&)>(CopyFileNeu);
    o.DeleteFile = [](const QString& path, int& side, bool deleteFile, int& reason) {
        return DateiLöschen(path, side, deleteFile, reason);
    };
    o.DeleteFolder = OrdnerLöschen;
    o.LogCopiedFile = Log_DateiKopieren;
}
