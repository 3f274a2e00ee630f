#include "backup/ZipComponent.h"
#include "filesystem/NativeFile.h"
#include "filesystem/TreeWalk.h"

#include "settings/Translate.h"

#include "filesystem/FileOps.h"
#include "filesystem/FileTimes.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "platform/SymbolicLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

// Info-ZIP writes no smaller parts.
constexpr qint64 kMinimumPartSize = 64 * 1024;
// The external writers get this long before they are given up on.
constexpr int kToolTimeoutMs = 12 * 60 * 60 * 1000;
constexpr size_t kReadChunk = 1 << 20;

QString withSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString fileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    return !utf8.hasError();
}

bool hasWildcard(const QString& text) { return text.contains(u'*') || text.contains(u'?'); }

// Every entry of a folder: "*", and Windows' "*.*", which matches names
// without a dot too.
bool takesAll(const QString& pattern) { return pattern == u"*" || pattern == u"*.*"; }

bool wildMatch(const QString& pattern, const QString& name)
{
    return takesAll(pattern) || xWildcardMatch(name, pattern);
}

bool entryExists(const QString& path)
{
    struct stat st {};
    return ::lstat(NativeNameBytes(path).constData(), &st) == 0;
}

// A stored name: relative, "/" between parts, no empty, "." or ".." part.
// Empty when the name cannot be made so.
QString storableName(const QString& name)
{
    QStringList parts;
    for (const QString& part : name.split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..")
            return {};
        parts << part;
    }
    return parts.join(u'/');
}

bool sameFileState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

double dateValueOf(const struct timespec& t)
{
    return FileTimeToDateValue(FileTime{qint64(t.tv_sec), qint32(t.tv_nsec)}, false);
}

double creationDateValueOf(int dirFd, const char* name, const struct stat& st)
{
    struct statx sx {};
    if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return FileTimeToDateValue(FileTime{qint64(sx.stx_btime.tv_sec), qint32(sx.stx_btime.tv_nsec)}, false);
    return dateValueOf(st.st_mtim);
}

int percentOf(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 100;
    return int(std::clamp<qint64>(part * 100 / whole, 0, 100));
}

int ratioOf(qint64 compressed, qint64 original)
{
    if (original <= 0)
        return 0;
    return int(std::clamp<qint64>(100 - compressed * 100 / original, 0, 100));
}

QString errnoText(int err) { return GetWin32ErrorText(Win32ErrorFromErrno(err)); }

QString zipErrorText(int code, int systemError = 0)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    if (systemError)
        error.sys_err = systemError;
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

const char* methodName7z(int method) { return method == 14 ? "LZMA" : "Deflate64"; }

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Opens the folder `relative` below dirFd level by level, following no link
// and never leaving dirFd ("..": EXDEV); a link on the way fails with ELOOP,
// anything else that is no folder with ENOTDIR.
int openFolderBeneath(int dirFd, const char* relative)
{
    open_how how {};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, dirFd, relative, &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return int(fd);
    // A kernel without openat2 (or a filter that refuses it).
    int at = ::openat(dirFd, ".", kFolderFlags);
    for (const QByteArray& name : QByteArray(relative).split('/')) {
        if (at < 0 || name.isEmpty() || name == ".")
            continue;
        const int next = name == ".." ? (errno = EXDEV, -1) : ::openat(at, name.constData(), kFolderFlags | O_NOFOLLOW);
        const int err = errno;
        ::close(at);
        at = next;
        errno = err;
    }
    return at;
}

// Opens a folder that an entry of the list names, by its path; below a
// folder held open for a copy run, from the held descriptor, level by level
// and without following a link unless followLinks.
int openNamedFolder(const QByteArray& native, bool followLinks)
{
    if (followLinks)
        return ::open(native.constData(), kFolderFlags);
    const PathAt at(native);
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    if (at.Dir() == AT_FDCWD || at.Name()[0] == '/')
        return ::openat(at.Dir(), at.Name(), kFolderFlags);
    return openFolderBeneath(at.Dir(), at.Name());
}

// What an open's error says about the folder in the place of a listed one
// (name in dirFd, when known): a skip reason of a folder, or 0 when it says
// nothing of the kind. O_NOFOLLOW with O_DIRECTORY answers a link with
// ENOTDIR.
int folderChangeOf(int err, int dirFd = -1, const char* name = nullptr)
{
    struct stat st {};
    if (err == ENOTDIR && name && ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        err = ELOOP;
    return err == ELOOP ? ZipSkipReason::FolderIsLink : err == ENOTDIR ? ZipSkipReason::FolderIsNoFolder : 0;
}

// The path that libzip and the external tools write an archive by: where
// it lies below a folder held open for a copy run, the entry in the folder
// the run holds, reached through that folder's descriptor
// (/proc/<pid>/fd/<n>/<name>), so that a link put in the place of a folder on
// the way leads none of the archive's writes, nor the rename of its temporary
// file, elsewhere. Elsewhere the path itself. A path below a held folder
// that cannot be reached from it (a link on the way, or a folder gone) is
// not reachable, and nothing goes by it.
class HeldArchivePath {
public:
    explicit HeldArchivePath(const QString& path) : m_given(path), m_path(path)
    {
        const PathAt at(MakeLongPath(path));
        if (at.Anchored() && !at.IsValid())
            m_error = at.Error();
        if (!at.IsValid() || !at.Anchored() || std::strchr(at.Name(), '/'))
            return;
        m_fd = ::fcntl(at.Dir(), F_DUPFD_CLOEXEC, 0);
        if (m_fd >= 0)
            m_path = QStringLiteral("/proc/%1/fd/%2/").arg(::getpid()).arg(m_fd)
                + NativeNameText(at.Name(), qsizetype(std::strlen(at.Name())));
    }
    HeldArchivePath(const HeldArchivePath&) = delete;
    HeldArchivePath& operator=(const HeldArchivePath&) = delete;
    ~HeldArchivePath()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    const QString& Path() const { return m_path; }
    // The folder it lies in, reached as Path() is.
    QString Folder() const { return folderOf(m_path); }
    bool Reachable() const { return m_error == 0; }
    QString ErrorText() const
    {
        return QString::fromLocal8Bit(std::strerror(m_error)) + QStringLiteral(" (") + m_given + u')';
    }

private:
    QString m_given;
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

struct Candidate {
    QString DiskPath;      // as listed
    QByteArray Native;
    qsizetype Folder = -1; // where it is read from (ZipRun::Folders), by Name
    QByteArray Name;
    QString StoredName;
    struct stat Stat {};   // of the entry itself, a link not followed
    bool IsLink = false;   // stored as the link: its text is the entry's data
    QByteArray LinkText;
    quint32 Attributes = 0;
    double Modified = 0;
    double Accessed = 0;
    double Created = 0;
    bool Existing = false;
    int SkipReason = 0;
    // Filled while the data is read.
    bool Read = false;
    qint64 BytesRead = 0;
    struct stat ReadStat {};
    qint64 CompressedSize = 0;
};

} // namespace

// One zip call: the list worked through, the archive written, checked,
// moved, split and the zipped files deleted.
struct ZipRun {
    ZipComponent& Z;
    ZipEventSink Silent;
    ZipEventSink& Ev;
    std::vector<Candidate> Files;
    QSet<QString> ExistingNames;
    QSet<QString> SeenDiskPaths;
    QSet<QString> LiteralExclusions;
    QStringList PatternExclusions;
    qint64 BytesTotal = 0;
    qint64 BytesSkipped = 0;
    qint64 BytesProcessed = 0;
    qint64 BytesOutput = 0;
    qint64 FilesSkipped = 0;
    qint64 FilesRead = 0;
    int ReportedSkips = 0;
    int Warnings = 0;
    bool Aborted = false;
    bool Written = false; // the archive with this call's files is in place
    std::exception_ptr Exception; // raised inside libzip's reading, thrown again after it
    int LastFilePercent = -1;
    int LastGlobalPercent = -1;
    int SourcesClosed = 0;
    int ToWrite = 0;
    // The file whose data could not be had while the archive was written,
    // and why (a skip reason); -1 when none.
    qsizetype FailedSource = -1;
    int FailedReason = 0;

    // The folders the files are reached through: one an entry of the list
    // names (Parent -1, Name its path), or one met in the listing of its
    // parent (Name its name there). Each is checked, whenever it is opened
    // again, to be the folder seen the first time.
    struct Folder {
        qsizetype Parent = -1;
        QByteArray Name;
        QString DiskPath;
        bool Known = false; // device and inode seen
        dev_t Device = 0;
        ino_t Inode = 0;
        int LeftOut = 0;    // why it is left out (reported once); 0: it is not
    };
    std::vector<Folder> Folders;
    QHash<QByteArray, qsizetype> NamedFolders;
    // The folders open now: a named folder and the folders below it down to
    // the one in use (files are read folder by folder).
    std::vector<std::pair<qsizetype, int>> OpenChain;

    explicit ZipRun(ZipComponent& z) : Z(z), Ev(z.Events ? *z.Events : Silent) {}
    ~ZipRun() { CloseChainFrom(0); }
    ZipRun(const ZipRun&) = delete;
    ZipRun& operator=(const ZipRun&) = delete;

    bool Encrypt() const { return !Z.EncryptionPassword.isEmpty(); }
    bool AbortRequested()
    {
        if (Z.Abort)
            Aborted = true;
        return Aborted;
    }

    int Fail(int code, const QString& detail)
    {
        Z.m_lastDetail = detail;
        return code;
    }

    // ---- the folders ----

    void CloseChainFrom(size_t k)
    {
        while (OpenChain.size() > k) {
            ::close(OpenChain.back().second);
            OpenChain.pop_back();
        }
    }

    void LeaveOut(qsizetype index, int reason)
    {
        Folder& f = Folders[size_t(index)];
        if (f.LeftOut)
            return;
        f.LeftOut = reason;
        ++ReportedSkips;
        Ev.SkippingFolder(Z, f.DiskPath, reason);
    }

    // The folder as a listing saw it, unless it was opened already.
    qsizetype Seen(qsizetype index, const struct stat& st)
    {
        Folder& f = Folders[size_t(index)];
        if (!f.Known) {
            f.Known = true;
            f.Device = st.st_dev;
            f.Inode = st.st_ino;
        }
        return index;
    }

    qsizetype NamedFolder(const QString& path)
    {
        const QByteArray native = NativeNameBytes(path);
        if (const auto found = NamedFolders.constFind(native); found != NamedFolders.constEnd())
            return *found;
        Folder f;
        f.Name = native;
        f.DiskPath = path;
        Folders.push_back(std::move(f));
        NamedFolders.insert(native, qsizetype(Folders.size() - 1));
        return qsizetype(Folders.size() - 1);
    }

    // Takes the folder just opened as the index's folder when it is the one
    // seen before (or the first time); else it is left out. The descriptor
    // stays with the chain.
    int Adopt(qsizetype index, int fd)
    {
        Folder& f = Folders[size_t(index)];
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
            ::close(fd);
            LeaveOut(index, ZipSkipReason::FolderIsNoFolder);
            return -1;
        }
        if (f.Known && (st.st_dev != f.Device || st.st_ino != f.Inode)) {
            ::close(fd);
            LeaveOut(index, ZipSkipReason::FolderReplaced);
            return -1;
        }
        f.Known = true;
        f.Device = st.st_dev;
        f.Inode = st.st_ino;
        OpenChain.emplace_back(index, fd);
        return fd;
    }

    // The descriptor of a folder, opened from its parent's (or, for a named
    // one, by its path) and checked; -1 (errno set) when it cannot be had or
    // is left out.
    int FolderFd(qsizetype index)
    {
        const Folder& f = Folders[size_t(index)];
        if (f.LeftOut) {
            errno = ENOENT;
            return -1;
        }
        for (size_t k = 0; k < OpenChain.size(); ++k) {
            if (OpenChain[k].first == index) {
                CloseChainFrom(k + 1);
                return OpenChain[k].second;
            }
        }
        int fd = -1;
        int parent = -1;
        if (f.Parent < 0) {
            CloseChainFrom(0);
            fd = openNamedFolder(f.Name, Z.EnterFolderLinks);
        } else {
            parent = FolderFd(f.Parent);
            if (parent < 0) {
                // What lies in a folder left out is left out with it.
                const int err = errno;
                Folders[size_t(index)].LeftOut = Folders[size_t(f.Parent)].LeftOut;
                errno = err;
                return -1;
            }
            fd = ::openat(parent, f.Name.constData(), kFolderFlags | O_NOFOLLOW);
        }
        if (fd < 0) {
            const int err = errno;
            if (const int change = folderChangeOf(err, parent, f.Parent < 0 ? nullptr : f.Name.constData()))
                LeaveOut(index, change);
            errno = err;
            return -1;
        }
        return Adopt(index, fd);
    }

    // The files whose folder was left out go without a report of their own.
    void SkipFilesOfLeftOutFolders()
    {
        for (Candidate& c : Files)
            if (c.SkipReason == 0 && c.Folder >= 0 && Folders[size_t(c.Folder)].LeftOut) {
                Skip(c, ZipSkipReason::InLeftOutFolder);
                --ToWrite;
            }
    }

    // ---- gathering the files ----

    // A path that names an entry on disk is that entry, whatever characters
    // it holds (a "*" or "?" is an ordinary character of a name here); only
    // a name, or a path that names nothing, with "*" or "?" is a pattern.
    void SortExclusions()
    {
        LiteralExclusions.clear();
        PatternExclusions.clear();
        for (const QString& entry : std::as_const(Z.FilesToExclude)) {
            if (entry.isEmpty())
                continue;
            const bool byPath = entry.contains(u'/');
            if (hasWildcard(entry) && !(byPath && entryExists(entry)))
                PatternExclusions << entry;
            else
                LiteralExclusions.insert(entry);
        }
    }

    bool Excluded(const QString& diskPath) const
    {
        const QString name = fileNameOf(diskPath);
        if (LiteralExclusions.contains(diskPath) || LiteralExclusions.contains(name))
            return true;
        for (const QString& entry : PatternExclusions)
            if (wildMatch(entry, entry.contains(u'/') ? diskPath : name))
                return true;
        return false;
    }

    QString StoredNameFor(const QString& diskPath) const
    {
        if (!Z.PreservePaths)
            return fileNameOf(diskPath);
        const QString base = withSlash(MakeLongPath(Z.BasePath));
        if (!base.isEmpty() && diskPath.startsWith(base))
            return diskPath.mid(base.size());
        return diskPath;
    }

    // An entry `name` of the folder; listed: what its listing already found.
    void AddCandidate(const QString& diskPath, qsizetype folder, const QByteArray& name,
                      const struct stat* listed = nullptr)
    {
        if (SeenDiskPaths.contains(diskPath))
            return;
        SeenDiskPaths.insert(diskPath);
        Candidate c;
        c.DiskPath = diskPath;
        c.Native = NativeNameBytes(diskPath);
        c.Folder = folder;
        c.Name = name;
        c.StoredName = storableName(StoredNameFor(diskPath));
        const int dirFd = FolderFd(folder);
        if (listed)
            c.Stat = *listed;
        if (dirFd < 0) {
            c.SkipReason = Folders[size_t(folder)].LeftOut ? int(ZipSkipReason::InLeftOutFolder) : int(ZipSkipReason::Missing);
        } else if (!listed && ::fstatat(dirFd, name.constData(), &c.Stat, AT_SYMLINK_NOFOLLOW) != 0) {
            c.SkipReason = ZipSkipReason::Missing;
        } else if (S_ISLNK(c.Stat.st_mode)) {
            // A link is stored as the link itself, whatever it leads to (a
            // file, a folder, nothing): Unix mode S_IFLNK and its text as data.
            if (!ReadLinkTextAt(dirFd, name.constData(), c.LinkText)) {
                c.SkipReason = ZipSkipReason::Missing;
            } else {
                c.IsLink = true;
                c.Stat.st_size = off_t(c.LinkText.size());
                c.ReadStat = c.Stat;
                c.Attributes = Win32Attr::ReparsePoint | Win32Attr::Archive
                    | (fileNameOf(diskPath).startsWith(u'.') ? Win32Attr::Hidden : 0u);
                c.Modified = dateValueOf(c.Stat.st_mtim);
                c.Accessed = dateValueOf(c.Stat.st_atim);
                c.Created = creationDateValueOf(dirFd, name.constData(), c.Stat);
            }
        } else if (!S_ISREG(c.Stat.st_mode)) {
            c.SkipReason = ZipSkipReason::NotARegularFile;
        } else {
            c.Attributes = Win32AttributesOf(dirFd, name.constData(), c.Stat);
            c.Modified = dateValueOf(c.Stat.st_mtim);
            c.Accessed = dateValueOf(c.Stat.st_atim);
            c.Created = creationDateValueOf(dirFd, name.constData(), c.Stat);
        }
        Files.push_back(std::move(c));
    }

    // The files of a folder that match the pattern, in name order, and with
    // ProcessSubfolders those of its sub-folders. Links in it are files of
    // their own, never followed, so a walk cannot go round.
    void AddFolder(const QString& folder, const QString& pattern) { AddFolder(NamedFolder(folder), pattern); }

    // A sub-folder is the folder its parent's listing saw there, opened from
    // the parent without following a link.
    void AddFolder(qsizetype index, const QString& pattern)
    {
        const bool all = takesAll(pattern);
        const int fd = FolderFd(index);
        const int listing = fd < 0 ? -1 : ::openat(fd, ".", kFolderFlags);
        DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!dir) {
            if (listing >= 0)
                ::close(listing);
            return;
        }
        std::vector<std::pair<QString, struct stat>> files;
        std::vector<std::pair<QString, struct stat>> folders;
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QString name = NativeNameText(e->d_name, qsizetype(std::strlen(e->d_name)));
            if (S_ISDIR(st.st_mode))
                folders.emplace_back(name, st);
            else if (all || xWildcardMatch(name, pattern))
                files.emplace_back(name, st);
        }
        ::closedir(dir);
        const auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::sort(files.begin(), files.end(), byName);
        std::sort(folders.begin(), folders.end(), byName);
        const QString prefix = withSlash(Folders[size_t(index)].DiskPath);
        for (const auto& [name, st] : files)
            AddCandidate(prefix + name, index, NativeNameBytes(name), &st);
        if (!Z.ProcessSubfolders || !StackRoomLeft())
            return;
        for (const auto& [name, st] : folders) {
            Folder sub;
            sub.Parent = index;
            sub.Name = NativeNameBytes(name);
            sub.DiskPath = prefix + name;
            sub.Known = true;
            sub.Device = st.st_dev;
            sub.Inode = st.st_ino;
            Folders.push_back(std::move(sub));
            AddFolder(qsizetype(Folders.size() - 1), pattern);
        }
    }

    // A last part "*" (or "*.*") is every entry of its folder; any other
    // entry that names a file or folder on disk is taken as it stands, so
    // that a name holding "*" or "?" is that one file; only what names
    // nothing is a pattern.
    void Gather()
    {
        SortExclusions();
        for (QString entry : std::as_const(Z.FilesToProcess)) {
            if (entry.isEmpty())
                continue;
            if (!entry.startsWith(u'/'))
                entry = withSlash(MakeLongPath(Z.BasePath).isEmpty() ? QStringLiteral("/") : MakeLongPath(Z.BasePath))
                    + entry;
            const QString last = fileNameOf(entry);
            struct stat st {};
            const bool pattern = takesAll(last);
            const qsizetype folder = pattern ? -1 : NamedFolder(folderOf(entry));
            const int dirFd = pattern ? -1 : FolderFd(folder);
            const bool listed = dirFd >= 0 && ::fstatat(dirFd, NativeNameBytes(last).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (pattern || (!listed && hasWildcard(last)))
                AddFolder(folderOf(entry), last);
            else if (listed && S_ISDIR(st.st_mode))
                AddFolder(Seen(NamedFolder(entry), st), QStringLiteral("*"));
            else
                AddCandidate(entry, folder, NativeNameBytes(last), listed ? &st : nullptr);
        }
    }

    // ---- the events of the list ----

    // The facts of the file that the list events share.
    template <typename Event>
    void Describe(const Candidate& c, Event& e) const
    {
        e.FileName = c.StoredName;
        e.Size = c.Stat.st_size;
        e.Attributes = c.Attributes;
        e.LastModified = c.Modified;
        e.LastAccessed = c.Accessed;
        e.Created = c.Created;
        e.Method = Z.CompressionMethod;
        e.Encrypted = Encrypt();
    }

    void Skip(Candidate& c, int reason)
    {
        c.SkipReason = reason;
        ++FilesSkipped;
        BytesSkipped += c.Stat.st_size;
        if (reason >= 13)
            ++ReportedSkips;
        ZipSkippingFileEvent e;
        Describe(c, e);
        e.FilenameOnDisk = c.DiskPath;
        e.Reason = reason;
        Ev.SkippingFile64(Z, e);
    }

    // 0 when the file can be read now, else the skip reason. A link's text
    // is read already, and nobody can lock a link.
    int ReadableNow(const Candidate& c, bool lockedToo)
    {
        if (c.IsLink)
            return 0;
        const int dirFd = FolderFd(c.Folder);
        if (dirFd < 0 && Folders[size_t(c.Folder)].LeftOut)
            return ZipSkipReason::InLeftOutFolder;
        const int fd = dirFd < 0 ? -1 : ::openat(dirFd, c.Name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? ZipSkipReason::Missing : ZipSkipReason::CannotOpen;
        int reason = 0;
        if (!lockedToo && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            reason = ZipSkipReason::Locked;
        ::close(fd);
        return reason;
    }

    void Preprocess()
    {
        const bool with7z = Z.CompressionMethod == 9 || Z.CompressionMethod == 14;
        QSet<QString> namesOfThisCall;
        for (Candidate& c : Files) {
            ZipPreprocessingFileEvent e;
            Describe(c, e);
            e.SourceFilename = c.DiskPath;
            e.Excluded = c.SkipReason == 0 && Excluded(c.DiskPath);
            e.Reason = e.Excluded ? ZipSkipReason::Excluded : 0;
            e.Existing = ExistingNames.contains(storableName(c.StoredName));
            BytesTotal += c.Stat.st_size;
            Ev.ZipPreprocessingFile64(Z, e);
            if (AbortRequested())
                return;
            if (c.SkipReason != 0) {
                Skip(c, c.SkipReason);
                continue;
            }
            if (e.Excluded) {
                Skip(c, ZipSkipReason::Excluded);
                continue;
            }
            c.StoredName = storableName(e.FileName);
            c.Attributes = e.Attributes;
            if (c.StoredName.isEmpty()) {
                Skip(c, ZipSkipReason::NameNotStorable);
                continue;
            }
            if (namesOfThisCall.contains(c.StoredName)
                || (!Z.ReplaceExistingEntries && ExistingNames.contains(c.StoredName))) {
                Skip(c, ZipSkipReason::DuplicateName);
                continue;
            }
            if (const int reason = ReadableNow(c, Z.ZipOpenedFiles)) {
                Skip(c, reason);
                continue;
            }
            // 7z is handed its files in a UTF-8 list.
            if (with7z && !isUtf8(c.Native)) {
                Skip(c, ZipSkipReason::NameNotStorable);
                continue;
            }
            namesOfThisCall.insert(c.StoredName);
            c.Existing = e.Existing;
            ++ToWrite;
        }
    }

    ZipGlobalStatusEvent GlobalState() const
    {
        ZipGlobalStatusEvent g;
        g.FilesTotal = qint64(Files.size());
        g.FilesSkipped = FilesSkipped;
        g.FilesProcessed = FilesRead;
        g.FilesPercent = percentOf(g.FilesProcessed + g.FilesSkipped, g.FilesTotal);
        g.BytesTotal = BytesTotal;
        g.BytesProcessed = BytesProcessed;
        g.BytesSkipped = BytesSkipped;
        g.BytesPercent = percentOf(BytesProcessed, BytesTotal - BytesSkipped);
        g.BytesOutput = BytesOutput;
        g.CompressionRatio = ratioOf(BytesOutput, BytesProcessed);
        return g;
    }

    void FileProgress(const Candidate& c, qint64 done, bool force)
    {
        const int filePercent = percentOf(done, c.Stat.st_size);
        const ZipGlobalStatusEvent g = GlobalState();
        if (force || filePercent != LastFilePercent) {
            LastFilePercent = filePercent;
            ZipFileStatusEvent f;
            f.FileName = c.StoredName;
            f.Size = c.Stat.st_size;
            f.BytesProcessed = done;
            f.BytesPercent = filePercent;
            Ev.FileStatus64(Z, f);
        }
        if (force || g.BytesPercent != LastGlobalPercent) {
            LastGlobalPercent = g.BytesPercent;
            Ev.GlobalStatus64(Z, g);
        }
    }

    // ---- writing through libzip ----

    // The archive's entries by the bytes their names are stored with:
    // libzip's own look-up compares names converted from what it takes for
    // CP437, so a name that is not UTF-8 is never found by its bytes there.
    static QHash<QByteArray, zip_uint64_t> EntriesByStoredBytes(zip_t* za)
    {
        QHash<QByteArray, zip_uint64_t> byName;
        const zip_int64_t entries = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < entries; ++i)
            if (const char* name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW))
                byName.insert(QByteArray(name), zip_uint64_t(i));
        return byName;
    }

    // Opens the listed file for reading; 0, or the errno why not. What
    // stands in its place now is never waited on (a pipe) nor followed (a
    // link): only a regular file is read.
    int OpenRegularFile(const Candidate& c, int& fd)
    {
        // A FIFO or device put where the file was listed is refused, never
        // waited on.
        const int dirFd = FolderFd(c.Folder);
        fd = dirFd < 0 ? -1 : OpenForReadingAt(dirFd, c.Name.constData(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0)
            return errno;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            return 0;
        ::close(fd);
        fd = -1;
        return EINVAL;
    }

    void SourceFailed(size_t index, int reason)
    {
        if (FailedSource < 0) {
            FailedSource = qsizetype(index);
            FailedReason = reason;
        }
    }

    // Before the archive is written again: nothing of this call is read yet.
    void ResetReading()
    {
        for (Candidate& c : Files) {
            c.Read = false;
            c.BytesRead = 0;
        }
        FilesRead = 0;
        BytesProcessed = 0;
        SourcesClosed = 0;
        LastFilePercent = -1;
        LastGlobalPercent = -1;
    }

    // The archive with every file that can be read: one whose data cannot
    // be had now (gone, no longer a file, unreadable since it was listed)
    // is skipped with its reason, and the archive is written again without
    // it, so that it never holds a part of a file and the rest is kept.
    int WriteWithLibzip(const QString& workPath)
    {
        for (;;) {
            FailedSource = -1;
            const int result = WriteWithLibzipOnce(workPath);
            if (result != ZipResult::WriteArchiveFailed || FailedSource < 0 || Aborted)
                return result;
            Skip(Files[size_t(FailedSource)], FailedReason);
            --ToWrite;
            SkipFilesOfLeftOutFolders();
            Z.m_lastDetail.clear();
            ResetReading();
            if (ToWrite == 0)
                return ZipResult::Success;
        }
    }

    struct Reader {
        ZipRun* Run = nullptr;
        size_t Index = 0;
        int Fd = -1;
        zip_error_t Error;
    };

    static zip_int64_t ReaderCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* r = static_cast<Reader*>(state);
        ZipRun& run = *r->Run;
        Candidate& c = run.Files[r->Index];
        try {
            switch (command) {
            case ZIP_SOURCE_OPEN:
                if (!c.IsLink) {
                    if (const int err = run.OpenRegularFile(c, r->Fd)) {
                        run.SourceFailed(r->Index, run.Folders[size_t(c.Folder)].LeftOut ? ZipSkipReason::InLeftOutFolder
                                                   : err == ENOENT                     ? ZipSkipReason::Missing
                                                                                       : ZipSkipReason::CannotOpen);
                        zip_error_set(&r->Error, ZIP_ER_OPEN, err);
                        run.Z.m_lastDetail = c.DiskPath;
                        return -1;
                    }
                }
                c.BytesRead = 0;
                run.LastFilePercent = -1;
                run.FileProgress(c, 0, true);
                return 0;
            case ZIP_SOURCE_READ: {
                if (run.AbortRequested()) {
                    zip_error_set(&r->Error, ZIP_ER_CANCELLED, 0);
                    return -1;
                }
                // A short read is no end of file: only read() answering 0 is.
                size_t done = 0;
                auto* out = static_cast<char*>(data);
                const size_t want = std::min<zip_uint64_t>(length, kReadChunk);
                if (c.IsLink) {
                    done = std::min<size_t>(want, size_t(c.LinkText.size() - c.BytesRead));
                    std::memcpy(out, c.LinkText.constData() + c.BytesRead, done);
                }
                while (!c.IsLink && done < want) {
                    const ssize_t n = ::read(r->Fd, out + done, want - done);
                    if (n < 0) {
                        if (errno == EINTR)
                            continue;
                        zip_error_set(&r->Error, ZIP_ER_READ, errno);
                        run.SourceFailed(r->Index, ZipSkipReason::CannotOpen);
                        run.Z.m_lastDetail = c.DiskPath;
                        return -1;
                    }
                    if (n == 0)
                        break;
                    done += size_t(n);
                }
                c.BytesRead += qint64(done);
                run.BytesProcessed += qint64(done);
                run.FileProgress(c, c.BytesRead, false);
                return zip_int64_t(done);
            }
            case ZIP_SOURCE_CLOSE:
                if (r->Fd >= 0) {
                    ::fstat(r->Fd, &c.ReadStat);
                    ::close(r->Fd);
                    r->Fd = -1;
                }
                if (!c.Read)
                    ++run.FilesRead;
                c.Read = true;
                run.FileProgress(c, c.BytesRead, true);
                if (++run.SourcesClosed == run.ToWrite)
                    run.Ev.WritingZipContentsStatus(run.Z, 0);
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &r->Error);
                if (!st)
                    return -1;
                zip_stat_init(st);
                st->mtime = c.Stat.st_mtim.tv_sec;
                st->size = zip_uint64_t(c.Stat.st_size);
                st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&r->Error, data, length);
            case ZIP_SOURCE_FREE:
                if (r->Fd >= 0)
                    ::close(r->Fd);
                zip_error_fini(&r->Error);
                delete r;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&r->Error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
            }
        } catch (...) {
            run.Exception = std::current_exception();
            zip_error_set(&r->Error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    }

    static int CancelCallback(zip_t*, void* state) { return static_cast<ZipRun*>(state)->AbortRequested() ? 1 : 0; }

    zip_uint32_t ExternalAttributes(const Candidate& c) const
    {
        if (c.IsLink)
            return (zip_uint32_t(S_IFLNK | 0777) << 16) | (c.Attributes & 0xFF);
        mode_t mode = c.Stat.st_mode & 07777;
        if (c.Attributes & Win32Attr::ReadOnly)
            mode &= ~mode_t(0222);
        return (zip_uint32_t(S_IFREG | mode) << 16) | (c.Attributes & 0xFF);
    }

    bool SetEntryMetadata(zip_t* za, zip_int64_t index, const Candidate& c)
    {
        if (zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, ExternalAttributes(c)) < 0)
            return false;
        if (Z.StoreFileTimes && zip_file_set_mtime(za, zip_uint64_t(index), c.Stat.st_mtim.tv_sec, 0) < 0)
            return false;
        return true;
    }

    int WriteWithLibzipOnce(const QString& workPath)
    {
        int error = 0;
        zip_t* za = zip_open(NativeNameBytes(workPath).constData(), ZIP_CREATE, &error);
        if (!za)
            return Fail(ZipResult::WriteArchiveFailed, zipErrorText(error, errno));
        zip_register_cancel_callback_with_state(za, &ZipRun::CancelCallback, nullptr, this);
        const QByteArray password = Z.EncryptionPassword.toUtf8();
        const int level = std::clamp(Z.CompressionLevel, 0, 9);
        const zip_int32_t method = level == 0 ? ZIP_CM_STORE : Z.CompressionMethod;
        const zip_uint16_t encryption = Z.EncryptionMethod == 1 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
        auto failed = [&](int code) {
            const QString detail = QString::fromUtf8(zip_strerror(za));
            zip_discard(za);
            return Fail(code, detail);
        };
        const QHash<QByteArray, zip_uint64_t> existing = EntriesByStoredBytes(za);
        for (size_t i = 0; i < Files.size(); ++i) {
            const Candidate& c = Files[i];
            if (c.SkipReason != 0)
                continue;
            // An entry of the same stored bytes is replaced.
            if (const auto old = existing.constFind(NativeNameBytes(c.StoredName));
                old != existing.constEnd() && zip_delete(za, *old) < 0)
                return failed(ZipResult::WriteArchiveFailed);
            if (AbortRequested()) {
                zip_discard(za);
                return ZipResult::Aborted;
            }
            auto* reader = new Reader;
            reader->Run = this;
            reader->Index = i;
            zip_error_init(&reader->Error);
            zip_source_t* source = zip_source_function(za, &ZipRun::ReaderCallback, reader);
            if (!source) {
                zip_error_fini(&reader->Error);
                delete reader;
                return failed(ZipResult::WriteArchiveFailed);
            }
            const zip_int64_t index = zip_file_add(za, NativeNameBytes(c.StoredName).constData(), source,
                                                   ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(source);
                return failed(ZipResult::WriteArchiveFailed);
            }
            if (zip_set_file_compression(za, zip_uint64_t(index), method, zip_uint32_t(level)) < 0)
                return failed(ZipResult::InvalidSetting);
            if (Encrypt() && zip_file_set_encryption(za, zip_uint64_t(index), encryption, password.constData()) < 0)
                return failed(ZipResult::InvalidSetting);
            if (!SetEntryMetadata(za, index, c))
                return failed(ZipResult::WriteArchiveFailed);
        }
        if (zip_close(za) < 0) {
            const QString zipCloseError = QString::fromUtf8(zip_strerror(za));
            zip_discard(za);
            if (Exception)
                std::rethrow_exception(Exception);
            if (AbortRequested())
                return ZipResult::Aborted;
            return Fail(ZipResult::WriteArchiveFailed, zipCloseError);
        }
        return ZipResult::Success;
    }

    // ---- writing through 7z ----

    int WriteWith7z(const QString& workPath)
    {
        // 7z is given the files by their real paths below "/", and the
        // entries are renamed to their stored names afterwards; "-snl"
        // stores a link as the link itself.
        QTemporaryFile list(QDir::tempPath() + QStringLiteral("/dorader-7z-XXXXXX.txt"));
        if (!list.open())
            return Fail(ZipResult::TempFileFailed, list.errorString());
        std::vector<QString> sevenZipNames(Files.size());
        for (size_t i = 0; i < Files.size(); ++i) {
            Candidate& c = Files[i];
            if (c.SkipReason != 0)
                continue;
            // 7z opens what it is given by its path: the folder it is given
            // is where the checked descriptor leads now.
            const int dirFd = FolderFd(c.Folder);
            char* real = dirFd < 0 ? nullptr : ::realpath(QByteArray("/proc/self/fd/" + QByteArray::number(dirFd)).constData(), nullptr);
            if (!real)
                return Fail(ZipResult::ToolFailed, c.DiskPath + QStringLiteral(": ") + errnoText(errno));
            QByteArray resolved(real + 1);
            std::free(real);
            resolved += (resolved.isEmpty() ? "" : "/") + c.Name;
            sevenZipNames[i] = NativeNameText(resolved);
            list.write(sevenZipNames[i].toUtf8() + '\n');
            if (!c.IsLink)
                ::fstatat(dirFd, c.Name.constData(), &c.ReadStat, AT_SYMLINK_NOFOLLOW);
            FileProgress(c, 0, true);
        }
        list.flush();

        QStringList args{QStringLiteral("a"), QStringLiteral("-tzip"),
                         QStringLiteral("-mm=") + QLatin1String(methodName7z(Z.CompressionMethod)),
                         QStringLiteral("-mx=") + QString::number(std::clamp(Z.CompressionLevel, 0, 9)),
                         QStringLiteral("-mcu=on"), QStringLiteral("-scsUTF-8"), QStringLiteral("-spd"),
                         QStringLiteral("-snl"),
                         QStringLiteral("-bd"), QStringLiteral("-y")};
        CommandOptions options;
        options.WorkingFolder = QStringLiteral("/");
        options.TimeoutMs = kToolTimeoutMs;
        if (Encrypt()) {
            args << (Z.EncryptionMethod == 1 ? QStringLiteral("-mem=AES256") : QStringLiteral("-mem=ZipCrypto"))
                 << QStringLiteral("-p");
            options.StandardInput = Z.EncryptionPassword.toUtf8() + '\n';
        }
        args << workPath << (u'@' + list.fileName());
        const CommandResult result = SystemCommandRunner().Run(ZipComponent::SevenZipProgram(), args, options);
        if (!result.Succeeded())
            return Fail(ZipResult::ToolFailed, ZipComponent::SevenZipProgram() + QStringLiteral(": ") + result.Message());
        if (AbortRequested())
            return ZipResult::Aborted;

        int error = 0;
        zip_t* za = zip_open(NativeNameBytes(workPath).constData(), 0, &error);
        if (!za)
            return Fail(ZipResult::CheckFailed, zipErrorText(error, errno));
        auto failed = [&](int code) {
            const QString detail = QString::fromUtf8(zip_strerror(za));
            zip_discard(za);
            return Fail(code, detail);
        };
        for (size_t i = 0; i < Files.size(); ++i) {
            Candidate& c = Files[i];
            if (c.SkipReason != 0)
                continue;
            const zip_int64_t index = zip_name_locate(za, sevenZipNames[i].toUtf8().constData(), 0);
            if (index < 0)
                return failed(ZipResult::CheckFailed);
            if (sevenZipNames[i] != c.StoredName) {
                const zip_int64_t other = zip_name_locate(za, NativeNameBytes(c.StoredName).constData(), 0);
                if (other >= 0 && other != index && zip_delete(za, zip_uint64_t(other)) < 0)
                    return failed(ZipResult::WriteArchiveFailed);
                if (zip_file_rename(za, zip_uint64_t(index), NativeNameBytes(c.StoredName).constData(),
                                    ZIP_FL_ENC_GUESS)
                    < 0)
                    return failed(ZipResult::WriteArchiveFailed);
            }
            if (!SetEntryMetadata(za, index, c))
                return failed(ZipResult::WriteArchiveFailed);
            c.Read = true;
            ++FilesRead;
            c.BytesRead = c.ReadStat.st_size;
            BytesProcessed += c.BytesRead;
            FileProgress(c, c.BytesRead, true);
        }
        Ev.WritingZipContentsStatus(Z, 0);
        if (zip_close(za) < 0)
            return failed(ZipResult::WriteArchiveFailed);
        return ZipResult::Success;
    }

    // ---- after writing ----

    // The archive reads back with every entry of this call in it.
    int Check(const QString& path)
    {
        int error = 0;
        zip_t* za = zip_open(NativeNameBytes(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!za)
            return Fail(ZipResult::CheckFailed, zipErrorText(error, errno));
        const qint64 total = ToWrite;
        qint64 read = 0;
        BytesOutput = 0;
        const QHash<QByteArray, zip_uint64_t> byName = EntriesByStoredBytes(za);
        for (Candidate& c : Files) {
            if (c.SkipReason != 0)
                continue;
            zip_stat_t st;
            const auto found = byName.constFind(NativeNameBytes(c.StoredName));
            if (found == byName.constEnd() || zip_stat_index(za, *found, 0, &st) < 0) {
                const QString detail = c.StoredName + QStringLiteral(": ")
                    + (found == byName.constEnd() ? zipErrorText(ZIP_ER_NOENT) : QString::fromUtf8(zip_strerror(za)));
                zip_discard(za);
                return Fail(ZipResult::CheckFailed, detail);
            }
            c.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
            BytesOutput += c.CompressedSize;
            ++read;
            Ev.ZipContentsStatus(Z, total, read, percentOf(read, total));
        }
        zip_discard(za);
        return ZipResult::Success;
    }

    void ReportCompletedFiles()
    {
        Ev.GlobalStatus64(Z, GlobalState());
        for (const Candidate& c : Files) {
            if (c.SkipReason != 0 || !c.Read)
                continue;
            ZipFileStatusEvent f;
            f.FileName = c.StoredName;
            f.Size = c.Stat.st_size;
            f.CompressedSize = c.CompressedSize;
            f.BytesProcessed = c.BytesRead;
            f.BytesPercent = 100;
            f.CompressionRatio = ratioOf(c.CompressedSize, c.BytesRead);
            f.FileCompleted = true;
            Ev.FileStatus64(Z, f);
        }
    }

    int MoveIntoPlace(const QString& workPath)
    {
        const QString error = xMoveFile_W(workPath, Z.ZipFilename);
        return error.isEmpty() ? int(ZipResult::Success) : Fail(ZipResult::TempFileFailed, error);
    }

    // Makes the archive written at workPath into the parts of ZipFilename:
    // base.zip (the first), base.z02, base.z03 ... The first part replaces
    // an archive of that name last, so a failure leaves that one in place.
    // archive: the archive's path as the caller reached it (HeldArchivePath).
    int Split(const QString& workPath, const HeldArchivePath& archive)
    {
        const qint64 partSize = std::max(Z.SplitSize, kMinimumPartSize) / 1024;
        // The parts are made, and moved into place, in the archive's folder
        // as the run holds it, never through a link put in its place.
        const QString name = fileNameOf(Z.ZipFilename);
        const QString base = archive.Folder() + u'/'
            + (name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ? name.chopped(4) : name);
        const QString partsBase = archive.Folder() + QStringLiteral("/.") + fileNameOf(base) + QStringLiteral(".parts");
        auto part = [](const QString& b, int n) { return b + QStringLiteral(".z") + QString::asprintf("%02d", n); };
        auto removeParts = [&] {
            QFile::remove(partsBase + QStringLiteral(".zip"));
            for (int n = 1; QFile::exists(part(partsBase, n)); ++n)
                QFile::remove(part(partsBase, n));
        };
        removeParts();
        const CommandResult result = SystemCommandRunner().Run(
            ZipComponent::InfoZipProgram(),
            {QStringLiteral("-q"), QStringLiteral("-s"), QString::number(partSize) + u'k', workPath,
             QStringLiteral("--out"), partsBase + QStringLiteral(".zip")},
            CommandOptions{QString(), QByteArray(), kToolTimeoutMs});
        if (!result.Succeeded()) {
            removeParts();
            return Fail(ZipResult::SplitFailed, ZipComponent::InfoZipProgram() + QStringLiteral(": ") + result.Message());
        }
        int parts = 1;
        while (QFile::exists(part(partsBase, parts)))
            ++parts;
        // Standard order on disk now: z01 .. z(parts-1), then .zip as the last.
        QString error;
        for (int n = 2; n < parts && error.isEmpty(); ++n)
            error = xMoveFile_W(part(partsBase, n), part(base, n));
        if (error.isEmpty() && parts > 1)
            error = xMoveFile_W(partsBase + QStringLiteral(".zip"), part(base, parts));
        if (error.isEmpty())
            error = xMoveFile_W(parts > 1 ? part(partsBase, 1) : partsBase + QStringLiteral(".zip"), archive.Path());
        if (!error.isEmpty()) {
            removeParts();
            return Fail(ZipResult::SplitFailed, error);
        }
        return ZipResult::Success;
    }

    void DeleteZippedFiles()
    {
        for (Candidate& c : Files) {
            if (c.SkipReason != 0 || !c.Read)
                continue;
            if (AbortRequested())
                return;
            ZipDeletingFileEvent e;
            e.FileName = c.DiskPath;
            e.Size = c.Stat.st_size;
            e.Attributes = c.Attributes;
            e.LastModified = c.Modified;
            e.LastAccessed = c.Accessed;
            e.Created = c.Created;
            Ev.DeletingFile64(Z, e);
            if (e.DoNotDelete)
                continue;
            struct stat now {};
            const int dirFd = FolderFd(c.Folder);
            if (dirFd < 0 || ::fstatat(dirFd, c.Name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // already gone, or its folder is no longer there
            if (!sameFileState(now, c.ReadStat) || c.BytesRead != qint64(c.ReadStat.st_size)) {
                ++Warnings;
                Ev.Warning(Z, c.StoredName, ZipWarning::ChangedAfterRead);
                continue;
            }
            if (::unlinkat(dirFd, c.Name.constData(), 0) != 0 && errno != ENOENT) {
                ++Warnings;
                Ev.Warning(Z, c.StoredName, ZipWarning::DeleteFailed);
            }
        }
    }

    int Completed(int result)
    {
        ZipProcessCompletedEvent e;
        static_cast<ZipTotals&>(e) = GlobalState();
        if (!Written)
            e.FilesProcessed = 0;
        e.Result = result;
        Ev.ProcessCompleted64(Z, e);
        return result;
    }

    int Settle()
    {
        if (ReportedSkips > 0)
            return ZipResult::FilesSkipped;
        return Warnings > 0 ? ZipResult::Warnings : ZipResult::Success;
    }

    QString NewWorkPath(const QString& folder) const
    {
        QTemporaryFile probe(withSlash(folder) + QStringLiteral(".dorader-zip-XXXXXX.zip"));
        probe.setAutoRemove(false);
        if (!probe.open())
            return {};
        return probe.fileName();
    }

    int Run()
    {
        Z.Abort = false;
        Z.m_lastDetail.clear();
        if (Z.ZipFilename.isEmpty())
            return Fail(ZipResult::InvalidSetting, QStringLiteral("ZipFilename"));
        if (Z.FilesToProcess.isEmpty())
            return ZipResult::NothingToDo;
        if (!ZipComponent::CanWriteMethod(Z.CompressionMethod, Z.EncryptionPassword))
            return Fail(ZipResult::InvalidSetting, QStringLiteral("CompressionMethod ")
                                                       + QString::number(Z.CompressionMethod));
        const bool archiveExists = QFileInfo::exists(Z.ZipFilename);
        if (archiveExists) {
            int error = 0;
            zip_t* za = zip_open(NativeNameBytes(Z.ZipFilename).constData(), ZIP_RDONLY, &error);
            if (!za)
                return Fail(ZipResult::OpenArchiveFailed, zipErrorText(error, errno));
            const zip_int64_t n = zip_get_num_entries(za, 0);
            for (zip_int64_t i = 0; i < n; ++i)
                if (const char* name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW))
                    ExistingNames.insert(NativeNameText(name, qsizetype(std::strlen(name))));
            zip_discard(za);
        }

        Gather();
        Preprocess();
        if (Aborted)
            return Completed(ZipResult::Aborted);
        Ev.GlobalStatus64(Z, GlobalState());
        if (ToWrite == 0)
            return Completed(Settle());

        // libzip replaces an archive only by a complete new one; the other
        // writers and the split work on a copy that is renamed into place.
        const bool viaTemp = Z.UseTempFile && !Z.TempFolder.isEmpty();
        const bool with7z = Z.CompressionMethod == 9 || Z.CompressionMethod == 14;
        const bool split = Z.SplitSize > 0;
        QString workPath = Z.ZipFilename;
        // The archive's folder as the run holds it (see HeldArchivePath):
        // the work file beside the archive is made there too.
        const HeldArchivePath archive(Z.ZipFilename);
        if (!archive.Reachable())
            return Completed(Fail(ZipResult::OpenArchiveFailed, archive.ErrorText()));
        if (viaTemp || with7z || split) {
            workPath = NewWorkPath(viaTemp ? Z.TempFolder : archive.Folder());
            if (workPath.isEmpty())
                return Completed(Fail(ZipResult::TempFileFailed, viaTemp ? Z.TempFolder : folderOf(Z.ZipFilename)));
            QFile::remove(workPath);
            if (archiveExists && !QFile::copy(archive.Path(), workPath)) {
                QFile::remove(workPath);
                return Completed(Fail(ZipResult::TempFileFailed, workPath));
            }
        }
        auto dropWork = [&] {
            if (workPath != Z.ZipFilename)
                QFile::remove(workPath);
        };

        // The directory is complete before the check begins: a status of the
        // directory after the check would take the handlers back a phase.
        const HeldArchivePath written(workPath);
        int result = with7z ? WriteWith7z(written.Path()) : WriteWithLibzip(written.Path());
        if (result == ZipResult::Success && ToWrite == 0) {
            dropWork();
            return Completed(Settle());
        }
        if (result == ZipResult::Success) {
            Ev.WritingZipContentsStatus(Z, 100);
            result = Check(written.Path());
        }
        if (result != ZipResult::Success) {
            dropWork();
            return Completed(result);
        }
        ReportCompletedFiles();
        if (workPath != Z.ZipFilename) {
            if (viaTemp) {
                Ev.MovingTempFile(Z, 0, workPath, Z.ZipFilename);
                Ev.MovingTempFileStatus(Z, 0);
            }
            result = split ? Split(workPath, archive) : MoveIntoPlace(workPath);
            dropWork();
            if (result != ZipResult::Success)
                return Completed(result);
            if (viaTemp)
                Ev.MovingTempFileStatus(Z, 100);
        }
        Written = true;
        if (Z.DeleteZippedFiles)
            DeleteZippedFiles();
        if (Aborted)
            return Completed(ZipResult::Aborted);
        return Completed(Settle());
    }
};

int ZipComponent::Zip()
{
    try {
        ZipRun run(*this);
        return run.Run();
    } catch (const std::exception& e) {
        m_lastDetail = QString::fromUtf8(e.what());
    } catch (...) {
        m_lastDetail = QStringLiteral("unknown exception");
    }
    return ZipResult::InternalError;
}

int ZipComponent::SplitArchive()
{
    try {
        m_lastDetail.clear();
        if (SplitSize <= 0)
            return ZipResult::Success;
        ZipRun run(*this);
        const HeldArchivePath archive(ZipFilename);
        if (!archive.Reachable())
            return run.Fail(ZipResult::SplitFailed, archive.ErrorText());
        const QString workPath = run.NewWorkPath(archive.Folder());
        if (workPath.isEmpty())
            return run.Fail(ZipResult::TempFileFailed, folderOf(ZipFilename));
        QFile::remove(workPath);
        if (!QFile::copy(archive.Path(), workPath))
            return run.Fail(ZipResult::TempFileFailed, workPath);
        const int result = run.Split(workPath, archive);
        QFile::remove(workPath);
        return result;
    } catch (const std::exception& e) {
        m_lastDetail = QString::fromUtf8(e.what());
    }
    return ZipResult::InternalError;
}

int ZipComponent::GetZipFileInformation(qint64& entries, qint64& compressedSize, qint64& uncompressedSize,
                                        int& ratio, bool& spanned)
{
    entries = compressedSize = uncompressedSize = 0;
    ratio = 0;
    const QString base = ZipFilename.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ? ZipFilename.chopped(4)
                                                                                          : ZipFilename;
    spanned = QFileInfo::exists(base + QStringLiteral(".z01")) || QFileInfo::exists(base + QStringLiteral(".z02"));
    int error = 0;
    zip_t* za = zip_open(NativeNameBytes(ZipFilename).constData(), ZIP_RDONLY, &error);
    if (!za) {
        if (spanned)
            return ZipResult::Success; // the first part of a split archive holds no directory
        m_lastDetail = zipErrorText(error, errno);
        return ZipResult::OpenArchiveFailed;
    }
    entries = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0) {
            compressedSize += qint64(st.comp_size);
            uncompressedSize += qint64(st.size);
        }
    }
    zip_discard(za);
    ratio = ratioOf(compressedSize, uncompressedSize);
    return ZipResult::Success;
}

QString ZipComponent::GetErrorDescription(int kind, int code) const
{
    if (kind == ZipTextWarning) {
        switch (code) {
        case ZipWarning::DeleteFailed: return TL(8252, QStringLiteral("Die gepackte Datei konnte nicht gelöscht werden."));
        case ZipWarning::ChangedAfterRead:
            return TL(8253, QStringLiteral("Die Datei wurde nach dem Packen geändert und nicht gelöscht."));
        default: return TL(8254, QStringLiteral("Unbekannte Warnung."));
        }
    }
    if (kind == ZipTextSkipReason) {
        switch (code) {
        case ZipSkipReason::Excluded: return TL(8255, QStringLiteral("Die Datei ist ausgeschlossen."));
        case ZipSkipReason::NotARegularFile: return TL(8256, QStringLiteral("Der Eintrag ist keine normale Datei."));
        case ZipSkipReason::Locked: return TL(8257, QStringLiteral("Die Datei ist von einem anderen Prozess gesperrt."));
        case ZipSkipReason::CannotOpen: return TL(8258, QStringLiteral("Die Datei kann nicht zum Lesen geöffnet werden."));
        case ZipSkipReason::Missing: return TL(8259, QStringLiteral("Die Datei existiert nicht."));
        case ZipSkipReason::NameNotStorable: return TL(8260, QStringLiteral("Der Name der Datei kann im Archiv nicht gespeichert werden."));
        case ZipSkipReason::DuplicateName:
            return TL(8261, QStringLiteral("Eine andere Datei dieses Vorgangs wird unter demselben Namen gespeichert."));
        case ZipSkipReason::InLeftOutFolder: return TL(8652, QStringLiteral("Ihr Ordner wird ausgelassen."));
        case ZipSkipReason::FolderIsLink:
            return TL(8653, QStringLiteral("An der Stelle des Ordners steht jetzt eine symbolische Verknüpfung."));
        case ZipSkipReason::FolderIsNoFolder:
            return TL(8654, QStringLiteral("An der Stelle des Ordners steht jetzt etwas anderes als ein Ordner."));
        case ZipSkipReason::FolderReplaced:
            return TL(8655, QStringLiteral("An der Stelle des Ordners steht jetzt ein anderer Ordner als beim Auflisten."));
        default: return TL(8262, QStringLiteral("Unbekannter Grund."));
        }
    }
    QString text;
    switch (code) {
    case ZipResult::Success: text = TL(8263, QStringLiteral("Erfolgreich.")); break;
    case ZipResult::Aborted: text = TL(8264, QStringLiteral("Der Vorgang wurde abgebrochen.")); break;
    case ZipResult::Warnings: text = TL(8265, QStringLiteral("Der Vorgang wurde mit Warnungen beendet.")); break;
    case ZipResult::FilesSkipped: text = TL(8266, QStringLiteral("Einige Dateien wurden übersprungen.")); break;
    case ZipResult::OpenArchiveFailed: text = TL(8267, QStringLiteral("Die vorhandene ZIP-Datei kann nicht gelesen werden.")); break;
    case ZipResult::WriteArchiveFailed: text = TL(8268, QStringLiteral("Die ZIP-Datei kann nicht geschrieben werden.")); break;
    case ZipResult::InvalidSetting: text = TL(8269, QStringLiteral("Eine Einstellung des ZIP-Vorgangs ist ungültig.")); break;
    case ZipResult::NothingToDo: text = TL(8270, QStringLiteral("Es sind keine Dateien zu verarbeiten.")); break;
    case ZipResult::InternalError: text = TL(8271, QStringLiteral("Ein interner Fehler ist aufgetreten.")); break;
    case ZipResult::TempFileFailed: text = TL(8272, QStringLiteral("Die temporäre ZIP-Datei kann nicht angelegt oder verschoben werden.")); break;
    case ZipResult::SplitFailed: text = TL(8273, QStringLiteral("Die ZIP-Datei kann nicht in Teile aufgeteilt werden.")); break;
    case ZipResult::ToolFailed: text = TL(8274, QStringLiteral("Das Programm für diese Komprimierungsmethode ist fehlgeschlagen.")); break;
    case ZipResult::CheckFailed: text = TL(8275, QStringLiteral("Die geschriebene ZIP-Datei lässt sich nicht wieder lesen.")); break;
    default: text = TL(8276, QStringLiteral("Unbekannter Fehler.")); break;
    }
    if (code != ZipResult::Success && !m_lastDetail.isEmpty())
        text += QStringLiteral(" (") + m_lastDetail + u')';
    return text;
}

bool ZipComponent::CanWriteMethod(int method, const QString& password)
{
    // 7z takes no password beyond ASCII for ZIP encryption.
    const bool asciiPassword = std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() < 128; });
    switch (method) {
    case 0:
    case 8:
    case 12: return zip_compression_method_supported(method, 1) != 0;
    case 9:
    case 14:
        return asciiPassword
            && (!QStandardPaths::findExecutable(SevenZipProgram()).isEmpty()
                || QFileInfo(SevenZipProgram()).isExecutable());
    default: return false;
    }
}

QString& ZipComponent::SevenZipProgram()
{
    static QString program = QStringLiteral("7z");
    return program;
}

QString& ZipComponent::InfoZipProgram()
{
    static QString program = QStringLiteral("zip");
    return program;
}
