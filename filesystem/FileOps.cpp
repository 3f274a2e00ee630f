#include "filesystem/FileOps.h"
#include "core/ReadBuffer.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "filesystem/TemporaryNames.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"
#include "platform/SymbolicLinks.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kErrFileNotFound = 2;
constexpr long kErrAccessDenied = 5;
constexpr long kErrNotSameDevice = 17;

bool endsWithSeparator(const QString& path) { return path.endsWith(QLatin1Char('/')); }

// A path resolved for the *at calls; false (last system error set) when a
// folder on the way cannot be opened.
bool valid(const PathAt& at)
{
    if (at.IsValid())
        return true;
    SetLastSystemErrorFromErrno(at.Error());
    return false;
}

// Windows wildcard match of one name: "*" any run (also none), "?" exactly
// one character; every other character, "\" included, matches itself.

// A fresh name for a temporary entry beside the target; short enough for any
// folder, whatever the length of the target's own name.
QByteArray temporaryName() { return NewTemporaryName(); }

// Where an entry goes: a name relative to a folder descriptor, as a resolved
// path gives it or as a caller that holds the folder names it.
struct TargetAt {
    TargetAt(const PathAt& at) : dir(at.Dir()), name(at.Name()) {}
    TargetAt(int folder, const char* entry) : dir(folder), name(entry) {}
    int Dir() const { return dir; }
    const char* Name() const { return name; }
    int dir;
    const char* name;
};

// Puts the temporary entry in place under the target's name: replacing, or
// for the moves that must not overwrite, only when the target is missing.
bool placeEntry(int dir, const char* temp, const TargetAt& to, bool replace)
{
    if (replace)
        return ::renameat(dir, temp, to.Dir(), to.Name()) == 0 || FailFromErrno();
    if (::renameat2(dir, temp, to.Dir(), to.Name(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return FailFromErrno();
    // File system without the no-replace flag: a hard link never replaces.
    if (::linkat(dir, temp, to.Dir(), to.Name(), 0) == 0) {
        ::unlinkat(dir, temp, 0);
        return true;
    }
    return FailFromErrno();
}

// Copies the extended attributes; a target file system that keeps none is
// no error (its files count as having the archive mark), nor are attributes
// of namespaces an ordinary user may not write.
bool copyXattrs(int from, int to)
{
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize <= 0)
        return true;
    QByteArray names(listSize, '\0');
    const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
    if (got <= 0)
        return true;
    for (const QByteArray& name : names.left(got).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t valueSize = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (valueSize < 0)
            continue;
        QByteArray value(valueSize, '\0');
        const ssize_t n = ::fgetxattr(from, name.constData(), value.data(), size_t(value.size()));
        if (n < 0)
            continue;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(n), 0) != 0) {
            if (errno == ENOTSUP)
                return true;
            if (name.startsWith("user."))
                return FailFromErrno();
        }
    }
    return true;
}

bool copyContent(int from, const struct stat& fromStat, int to)
{
    if (CloneFileData(from, fromStat, to))
        return true;
    qint64 left = fromStat.st_size;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(std::min<qint64>(left, 1 << 30)), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return FailFromErrno();
        // Fall back to plain reads and writes from where the copy stands.
        ReadBuffer buffer(1 << 20);
        while (left > 0) {
            const qint64 got = ReadFully(from, buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
            if (got < 0)
                return false;
            if (got == 0)
                break;
            if (!WriteFully(to, buffer.data(), got))
                return false;
            left -= got;
        }
        break;
    }
    return true;
}

// The folder that holds the target, open for the *at calls and the
// caller's to close (AT_FDCWD for a bare name relative to the working
// folder); -1 with errno set when it cannot be opened.
int openTargetFolder(const TargetAt& to)
{
    const QByteArray name(to.Name());
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return to.Dir() == AT_FDCWD ? AT_FDCWD : ::openat(to.Dir(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QByteArray folder = slash == 0 ? QByteArray("/") : name.left(slash);
    return ::openat(to.Dir(), folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Makes a temporary entry in the target's folder with `create` (which gets
// the folder and a fresh name and answers an fd, 0 for no fd, or -1 with
// errno); retries when the name is taken.
int createTemporary(int folder, QByteArray& temp, const std::function<int(int, const char*)>& create)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        temp = temporaryName();
        const int rc = create(folder, temp.constData());
        if (rc >= 0 || errno != EEXIST)
            return rc;
    }
    return -1;
}

bool dropTemporary(int dir, const QByteArray& temp)
{
    const long err = GetLastSystemError();
    ::unlinkat(dir, temp.constData(), 0);
    SetLastSystemError(err);
    return false;
}

// Copies a regular file to a temporary name beside the target, flushes and
// checks it and puts it in place. The source is left alone.
bool copyRegularAcross(int fromDir, const char* fromName, const struct stat& st, const TargetAt& to, bool replace)
{
    const int in = OpenForReadingAt(fromDir, fromName, O_RDONLY | O_NOFOLLOW);
    if (in < 0)
        return FailFromErrno();
    FdCloser inGuard(in);

    const int folder = openTargetFolder(to);
    if (folder == -1)
        return FailFromErrno();
    FdCloser folderGuard(folder);
    QByteArray temp;
    const int out = createTemporary(folder, temp, [](int dir, const char* name) {
        return ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    });
    if (out < 0)
        return FailFromErrno();
    FdCloser outGuard(out);

    const timespec times[2] = {st.st_atim, st.st_mtim};
    struct stat written {};
    bool ok = copyContent(in, st, out) && copyXattrs(in, out);
    if (ok && ::fchmod(out, st.st_mode & 07777) != 0)
        ok = FailFromErrno();
    if (ok) {
        // Only root may hand a file to another owner; otherwise the mover owns it.
        [[maybe_unused]] const int owned = ::fchown(out, st.st_uid, st.st_gid);
        if (::futimens(out, times) != 0)
            ok = FailFromErrno();
    }
    if (ok && ::fsync(out) != 0)
        ok = FailFromErrno();
    if (ok && ::fstat(out, &written) != 0)
        ok = FailFromErrno();
    if (ok && written.st_size != st.st_size) {
        errno = EIO;
        ok = FailFromErrno();
    }
    if (ok)
        ok = outGuard.close();
    if (ok)
        ok = placeEntry(folder, temp.constData(), to, replace);
    return ok || dropTemporary(folder, temp);
}

bool copyLinkAcross(int fromDir, const char* fromName, const TargetAt& to, bool replace)
{
    const int folder = openTargetFolder(to);
    if (folder == -1)
        return FailFromErrno();
    FdCloser folderGuard(folder);
    QByteArray temp;
    const auto make = [fromDir, fromName](int dir, const char* name) {
        return CopyLinkAt(fromDir, fromName, dir, name) ? 0 : -1;
    };
    if (createTemporary(folder, temp, make) < 0)
        return FailFromErrno();
    return placeEntry(folder, temp.constData(), to, replace) || dropTemporary(folder, temp);
}

bool moveAcrossFileSystems(const PathAt& from, const PathAt& to, bool replace)
{
    struct stat st {};
    if (::fstatat(from.Dir(), from.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return FailFromErrno();
    bool ok = false;
    if (S_ISREG(st.st_mode)) {
        ok = copyRegularAcross(from.Dir(), from.Name(), st, to, replace);
    } else if (S_ISLNK(st.st_mode)) {
        ok = copyLinkAcross(from.Dir(), from.Name(), to, replace);
    } else {
        SetLastSystemError(kErrNotSameDevice);
        return false;
    }
    if (!ok)
        return false;
    // The copy is in place; a source that cannot be removed is reported.
    return ::unlinkat(from.Dir(), from.Name(), 0) == 0 || FailFromErrno();
}

// rename without replacing, also where the file system lacks the flag.
int renameNoReplace(const PathAt& from, const PathAt& to)
{
    const int rc = ::renameat2(from.Dir(), from.Name(), to.Dir(), to.Name(), RENAME_NOREPLACE);
    if (rc == 0 || (errno != EINVAL && errno != ENOSYS))
        return rc;
    struct stat st {};
    if (::fstatat(to.Dir(), to.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (::fstatat(from.Dir(), from.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
        if (::linkat(from.Dir(), from.Name(), to.Dir(), to.Name(), 0) != 0)
            return -1;
        return ::unlinkat(from.Dir(), from.Name(), 0);
    }
    return ::renameat(from.Dir(), from.Name(), to.Dir(), to.Name());
}

QString moveFile(const QString& source, const QString& target, bool replace)
{
    const PathAt from(MakeLongPath(source));
    const PathAt to(MakeLongPath(target));
    if (!valid(from) || !valid(to))
        return LastErrorText();
    const int rc = replace ? ::renameat(from.Dir(), from.Name(), to.Dir(), to.Name()) : renameNoReplace(from, to);
    if (rc == 0)
        return {};
    if (errno != EXDEV) {
        FailFromErrno();
        return LastErrorText();
    }
    return moveAcrossFileSystems(from, to, replace) ? QString() : LastErrorText();
}

timespec toTimespec(const FileTime& t) { return timespec{time_t(t.Seconds), long(t.Nanoseconds)}; }

} // namespace

bool xWildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    // The pattern's "*" is a wildcard before anything else: a "*" or "?" in
    // the name is a character like any other, which only a "?" or a "*" of
    // the pattern (or the same literal) matches.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool xExistFileWFD_W(const QString& path, FindData& findData)
{
    if (path.isEmpty() || endsWithSeparator(path)) {
        SetLastSystemError(kErrFileNotFound);
        return false;
    }
    return FindEntry(path, findData);
}

bool xExistFile_W(const QString& path)
{
    if (path.isEmpty() || endsWithSeparator(path))
        return false;
    const PathAt at(MakeLongPath(path));
    struct stat st {};
    return (valid(at) && ::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0) || FailFromErrno();
}

bool xIsSymbolicLink_W(const QString& path, QByteArray* linkText)
{
    if (path.isEmpty() || endsWithSeparator(path))
        return false;
    const PathAt at(MakeLongPath(path));
    struct stat st {};
    if (!at.IsValid() || ::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return false;
    return !linkText || ReadLinkTextAt(at.Dir(), at.Name(), *linkText);
}

bool xExistFile(const QString& path)
{
    return xExistFile_W(path);
}

QString xFindFirstMatch_W(const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : pattern.left(slash);
    const QString namePattern = pattern.mid(slash + 1);
    if (namePattern.isEmpty())
        return {};
    const int fd = OpenFolder(MakeLongPath(folder));
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        FailFromErrno();
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    QString best;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = NativeNameText(QByteArray(entry->d_name));
        if (xWildcardMatch(name, namePattern) && (!found || name < best)) {
            best = name;
            found = true;
        }
    }
    ::closedir(dir);
    if (!found) {
        SetLastSystemError(kErrFileNotFound);
        return {};
    }
    return slash < 0 ? best : pattern.left(slash + 1) + best;
}

bool xExistFilePattern_W(const QString& pattern)
{
    return !xFindFirstMatch_W(pattern).isEmpty();
}

QString xMoveFile_W(const QString& source, const QString& target)
{
    return moveFile(source, target, true);
}

QString xMoveFileNoReplace_W(const QString& source, const QString& target)
{
    return moveFile(source, target, false);
}

QString xLinkOrCopyFile_W(const QString& source, const QString& target, bool copyOnly)
{
    const PathAt from(MakeLongPath(source));
    if (!valid(from))
        return LastErrorText();
    return xLinkOrCopyFileAt_W(from.Dir(), from.Name(), target, copyOnly);
}

namespace {

// The second name (or the copy) of the entry, made beside the target under
// a temporary name and put in place.
QString linkOrCopyTo(int folder, const char* name, const TargetAt& to, bool copyOnly)
{
    if (!copyOnly) {
        const int dir = openTargetFolder(to);
        if (dir == -1) {
            FailFromErrno();
            return LastErrorText();
        }
        const FdCloser dirGuard(dir);
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QByteArray temp = temporaryName();
            if (::linkat(folder, name, dir, temp.constData(), 0) == 0) {
                if (::renameat(dir, temp.constData(), to.Dir(), to.Name()) == 0)
                    return {};
                FailFromErrno();
                const QString error = LastErrorText();
                ::unlinkat(dir, temp.constData(), 0);
                return error;
            }
            if (errno == EEXIST)
                continue;
            if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP && errno != ENOSYS) {
                FailFromErrno();
                return LastErrorText();
            }
            break;
        }
    }
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        FailFromErrno();
        return LastErrorText();
    }
    bool ok = false;
    if (S_ISREG(st.st_mode))
        ok = copyRegularAcross(folder, name, st, to, true);
    else if (S_ISLNK(st.st_mode))
        ok = copyLinkAcross(folder, name, to, true);
    else
        SetLastSystemError(kErrNotSameDevice);
    return ok ? QString() : LastErrorText();
}

} // namespace

QString xLinkOrCopyFileAt_W(int folder, const char* name, const QString& target, bool copyOnly)
{
    const PathAt to(MakeLongPath(target));
    if (!valid(to))
        return LastErrorText();
    return linkOrCopyTo(folder, name, to, copyOnly);
}

QString xLinkOrCopyFileAt_W(int folder, const char* name, int targetFolder, const char* targetName, bool copyOnly)
{
    return linkOrCopyTo(folder, name, TargetAt(targetFolder, targetName), copyOnly);
}

QString xMoveFileWithDate_W(const QString& source, const QString& target, long& errorCode)
{
    FindData kept;
    if (!xExistFileWFD_W(source, kept)) {
        errorCode = GetLastSystemError();
        return QStringLiteral("FindFirstFile1: ") + LastErrorText();
    }
    const QString moved = xMoveFile_W(source, target);
    if (!moved.isEmpty()) {
        errorCode = GetLastSystemError();
        return moved;
    }
    // A rename keeps the times and the attributes, and the copy across file
    // systems carries them over; setting the times once more makes the
    // result the same whichever way the file went.
    const PathAt to(MakeLongPath(target));
    const timespec times[2] = {toTimespec(kept.LastAccessTime), toTimespec(kept.LastWriteTime)};
    if (!valid(to) || ::utimensat(to.Dir(), to.Name(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        if (to.IsValid())
            FailFromErrno();
        errorCode = GetLastSystemError();
        return QStringLiteral("SetFileTime: ") + LastErrorText();
    }
    return {};
}

long xDeleteFile_W(const QString& path, bool force, QString& errorText)
{
    errorText.clear();
    const PathAt at(MakeLongPath(path));
    if (!valid(at)) {
        if (GetLastSystemError() == 2 || GetLastSystemError() == 3)
            return 1;
        errorText = LastErrorText() + QStringLiteral(" (") + path + QLatin1Char(')');
        return 0;
    }
    return xDeleteFileAt_W(at.Dir(), at.Name(), path, force, errorText);
}

long xDeleteFileAt_W(int folder, const char* name, const QString& shownPath, bool force, QString& errorText)
{
    errorText.clear();
    const auto attempt = [&]() -> bool {
        struct stat st {};
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return FailFromErrno();
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
            SetLastSystemError(kErrAccessDenied); // read-only: refused as on Windows
            return false;
        }
        return ::unlinkat(folder, name, 0) == 0 || FailFromErrno();
    };
    const auto notThere = [] { return GetLastSystemError() == 2 || GetLastSystemError() == 3; };
    const auto withPath = [&shownPath](const QString& text) {
        return text + QStringLiteral(" (") + shownPath + QLatin1Char(')');
    };

    if (attempt() || notThere())
        return 1;
    errorText = withPath(LastErrorText());
    if (!force)
        return 0;

    struct stat st {};
    int rc = ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW);
    if (rc == 0)
        rc = ::fchmodat(folder, name, (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
    if (rc != 0) {
        FailFromErrno();
        errorText += QStringLiteral(" SetFA: ") + LastErrorText();
        return 0;
    }
    if (attempt() || notThere()) {
        errorText.clear();
        return 1;
    }
    errorText = withPath(LastErrorText());
    return 0;
}
