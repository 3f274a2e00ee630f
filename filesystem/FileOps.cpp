#include "filesystem/FileOps.h"
#include "filesystem/LongPath.h"
#include "filesystem/NativeFile.h"
#include "platform/NativePath.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long kErrAccessDenied = 5;
constexpr long kErrNotSameDevice = 17;

bool endsWithSeparator(const QString& path) { return path.endsWith(QLatin1Char('/')); }

// Windows wildcard match of one name: "*" any run (also none), "?" exactly
// one character; every other character, "\" included, matches itself.
bool wildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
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

// The path to give the system for a file in the folder of `path` with a
// fresh name; the folder part is kept as SysPath resolved it.
QByteArray temporarySibling(const QByteArray& sysTarget)
{
    const quint64 r = QRandomGenerator::global()->generate64();
    return SiblingPath(sysTarget, ".dorader-" + QByteArray::number(r, 16) + ".tmp");
}

// Places `from` (a fresh temporary file) under `to`: replacing or, for the
// moves that must not overwrite, only when `to` does not exist.
bool placeFile(const char* from, const char* to, bool replace)
{
    if (replace)
        return ::rename(from, to) == 0 || FailFromErrno();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return FailFromErrno();
    // File system without the no-replace flag: a hard link cannot replace.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return true;
    }
    return FailFromErrno();
}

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
        // Attributes of other namespaces (security, trusted) may be refused
        // to an ordinary user, and a target file system without extended
        // attributes takes none; only a refused user attribute on a file
        // system that has them is an error.
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(n), 0) != 0) {
            if (errno == ENOTSUP)
                return true;
            if (name.startsWith("user."))
                return FailFromErrno();
        }
    }
    return true;
}

bool copyContent(int from, int to, qint64 size)
{
    qint64 left = size;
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
        // Fall back to plain reads and writes from where we are.
        std::vector<char> buffer(1 << 20);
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

// Copies a regular file to a temporary name beside the target, checks it and
// puts it in place. The source is left alone.
bool copyRegularAcross(const char* source, const struct stat& st, const SysPath& target, bool replace)
{
    const int in = ::open(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return FailFromErrno();
    FdCloser inGuard(in);

    QByteArray temp;
    int out = -1;
    for (int attempt = 0; attempt < 10 && out < 0; ++attempt) {
        temp = temporarySibling(target.bytes());
        out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0)
        return FailFromErrno();
    FdCloser outGuard(out);

    struct stat written {};
    const timespec times[2] = {st.st_atim, st.st_mtim};
    bool ok = copyContent(in, out, st.st_size) && copyXattrs(in, out);
    if (ok && ::fchmod(out, st.st_mode & 07777) != 0)
        ok = FailFromErrno();
    if (ok) {
        if (::fchown(out, st.st_uid, st.st_gid) != 0) {
            // Only root may give a file away; the mover's ownership stands.
        }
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
        ok = placeFile(temp.constData(), target.c_str(), replace);
    if (!ok) {
        const long err = GetLastSystemError();
        ::unlink(temp.constData());
        SetLastSystemError(err);
    }
    return ok;
}

bool copyLinkAcross(const char* source, const SysPath& target, bool replace)
{
    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(source, link.data(), size_t(link.size()));
    if (n < 0)
        return FailFromErrno();
    link.truncate(n);
    QByteArray temp;
    int rc = -1;
    for (int attempt = 0; attempt < 10 && rc != 0; ++attempt) {
        temp = temporarySibling(target.bytes());
        rc = ::symlink(link.constData(), temp.constData());
        if (rc != 0 && errno != EEXIST)
            break;
    }
    if (rc != 0)
        return FailFromErrno();
    if (!placeFile(temp.constData(), target.c_str(), replace)) {
        const long err = GetLastSystemError();
        ::unlink(temp.constData());
        SetLastSystemError(err);
        return false;
    }
    return true;
}

bool moveAcrossFileSystems(const SysPath& source, const SysPath& target, bool replace)
{
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0)
        return FailFromErrno();
    bool ok = false;
    if (S_ISREG(st.st_mode)) {
        ok = copyRegularAcross(source.c_str(), st, target, replace);
    } else if (S_ISLNK(st.st_mode)) {
        ok = copyLinkAcross(source.c_str(), target, replace);
    } else {
        SetLastSystemError(kErrNotSameDevice);
        return false;
    }
    if (!ok)
        return false;
    if (::unlink(source.c_str()) != 0)
        return FailFromErrno(); // the copy is in place; the source could not be removed
    return true;
}

QString moveFile(const QString& source, const QString& target, bool replace)
{
    const SysPath from(source);
    const SysPath to(target);
    int rc;
    if (replace) {
        rc = ::rename(from.c_str(), to.c_str());
    } else {
        rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st {};
            if (::lstat(to.c_str(), &st) == 0) {
                errno = EEXIST;
            } else if (::lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                rc = ::link(from.c_str(), to.c_str());
                if (rc == 0)
                    ::unlink(from.c_str());
            } else {
                rc = ::rename(from.c_str(), to.c_str());
            }
        }
    }
    if (rc == 0)
        return {};
    if (errno != EXDEV) {
        FailFromErrno();
        return LastErrorText();
    }
    if (!moveAcrossFileSystems(from, to, replace))
        return LastErrorText();
    return {};
}

} // namespace

bool xExistFileWFD_W(const QString& path, FindData& findData)
{
    if (path.isEmpty() || endsWithSeparator(path))
        return false;
    const SysPath sys(path);
    if (!FillFindData(sys.bytes(), findData))
        return FailFromErrno();
    return true;
}

bool xExistFile_W(const QString& path)
{
    if (path.isEmpty() || endsWithSeparator(path))
        return false;
    const SysPath sys(path);
    struct stat st {};
    return ::lstat(sys.c_str(), &st) == 0 || FailFromErrno();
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
    const SysPath sys(folder);
    DIR* dir = ::opendir(sys.c_str());
    if (!dir) {
        FailFromErrno();
        return {};
    }
    QString best;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = PathFromNative(raw);
        if (wildcardMatch(name, namePattern) && (!found || name < best)) {
            best = name;
            found = true;
        }
    }
    ::closedir(dir);
    if (!found) {
        SetLastSystemError(2);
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

QString xMoveFileWithDate_W(const QString& source, const QString& target, long& errorCode)
{
    FindData kept;
    if (!xExistFileWFD_W(source, kept)) {
        if (source.isEmpty() || endsWithSeparator(source))
            SetLastSystemError(2);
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
    const SysPath to(target);
    const timespec times[2] = {kept.LastAccessTime, kept.LastWriteTime};
    if (::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        FailFromErrno();
        errorCode = GetLastSystemError();
        return QStringLiteral("SetFileTime: ") + LastErrorText();
    }
    return {};
}

long xDeleteFile_W(const QString& path, bool force, QString& errorText)
{
    errorText.clear();
    const SysPath sys(path);
    const auto attempt = [&sys]() -> bool {
        struct stat st {};
        if (::lstat(sys.c_str(), &st) != 0)
            return FailFromErrno();
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
            SetLastSystemError(kErrAccessDenied); // read-only: refused as on Windows
            return false;
        }
        return ::unlink(sys.c_str()) == 0 || FailFromErrno();
    };
    const auto notThere = [] { return GetLastSystemError() == 2 || GetLastSystemError() == 3; };
    const auto withPath = [&path](const QString& text) { return text + QStringLiteral(" (") + path + QLatin1Char(')'); };

    if (attempt())
        return 1;
    if (notThere())
        return 1;
    errorText = withPath(LastErrorText());
    if (!force)
        return 0;

    struct stat st {};
    int rc = ::lstat(sys.c_str(), &st);
    if (rc == 0)
        rc = ::fchmodat(AT_FDCWD, sys.c_str(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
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
