#include "filesystem/ShellOps.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include "core/ErrorHandler.h"
#include "filesystem/KnownFolders.h"
#include "core/LongPath.h"
#include "platform/CommandRunner.h"
#include "platform/DesktopBus.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("z_Filesystem");
constexpr int kStarted = 42;         // any value above 32 means started
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

void report(const char* procedure, const std::exception& e, const QVariantList& values)
{
    const QString name = QString::fromLatin1(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}

} // namespace

int RemoveEntryAt(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOTDIR && errno != ELOOP)
            return errno;
        return ::unlinkat(parentFd, name, 0) == 0 ? 0 : errno;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    int firstError = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        const int err = RemoveEntryAt(::dirfd(dir), e->d_name);
        if (err && !firstError)
            firstError = err;
    }
    ::closedir(dir);
    if (firstError)
        return firstError;
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

namespace {

int deleteForGood(const QString& path)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray native = NativeNameBytes(QDir::cleanPath(path));
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    const QByteArray name = native.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return EINVAL;
    // Below a pair's root the folder is reached without following a link.
    const int parent = OpenWalkedFolder(folder);
    if (parent < 0)
        return errno;
    const int err = RemoveEntryAt(parent, name.constData());
    ::close(parent);
    return err;
}

int shellDelete(const char* procedure, const QString& path, bool recycleBin)
{
    try {
        int err = 0;
        if (recycleBin)
            err = MoveToTrash(path) ? 0 : errno;
        else
            err = deleteForGood(path);
        if (!err)
            return 0;
        SetLastSystemErrorFromErrno(err);
        return int(GetLastSystemError());
    } catch (const std::exception& e) {
        report(procedure, e, {path, recycleBin});
        return int(Win32ErrorFromErrno(EIO));
    }
}

// One trailing separator off; the root stays.
QString withoutTrailingSeparator(QString path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool isAddress(const QString& file)
{
    if (file.startsWith(QLatin1Char('/')))
        return false;
    const QString scheme = QUrl(file).scheme();
    return scheme.size() > 1 && (file.contains(QLatin1String("://")) || scheme == QLatin1String("mailto"));
}

bool isOpenVerb(const QString& verb)
{
    const QString v = verb.toLower();
    return v.isEmpty() || v == QLatin1String("open") || v == QLatin1String("edit") || v == QLatin1String("explore");
}

// The program a file names: an executable file, or a name found on the PATH.
QString programOf(const QString& file)
{
    if (!file.contains(QLatin1Char('/')) && !QFileInfo::exists(file))
        return QStandardPaths::findExecutable(file);
    const QFileInfo info(file);
    return info.isFile() && info.isExecutable() ? file : QString();
}

int openWithChooser(const QString& file, const QString& workingFolder)
{
    if (!isAddress(file) && SessionDesktopBus().ChooseApplicationFor(file))
        return kStarted;
    // Without a chooser the file opens with its usual program at least.
    return SystemCommandRunner().StartDetached(QStringLiteral("xdg-open"), {file}, workingFolder) ? kStarted
                                                                                                   : kNoAssociation;
}

} // namespace

QString BrowseStartFolder(const QString& startFolder)
{
    if (startFolder.isEmpty())
        return QDir::homePath();
    if (QFileInfo(startFolder).isDir())
        return startFolder;
    const QString parent = QFileInfo(withoutTrailingSeparator(startFolder)).path();
    return QFileInfo(parent).isDir() && parent != QLatin1String(".") ? parent : QDir::homePath();
}

void xMoveSH(const QString& source, const QString& target)
{
    try {
        SystemCommandRunner().Run(QStringLiteral("mv"), {QStringLiteral("-f"), QStringLiteral("--"),
                                                         withoutTrailingSeparator(source),
                                                         withoutTrailingSeparator(target)});
    } catch (const std::exception& e) {
        report("xMoveSH", e, {source, target});
    }
}

int xDeleteFolderSHwide(const QString& path, bool recycleBin)
{
    return shellDelete("xDeleteFolderSHwide", path, recycleBin);
}

int xDeleteFileSHwide(const QString& path, bool recycleBin)
{
    return shellDelete("xDeleteFileSHwide", path, recycleBin);
}

int xDeleteFileSHwideAt(int folder, const QByteArray& name, const QString& path)
{
    try {
        if (MoveToTrashAt(folder, name, path))
            return 0;
        SetLastSystemErrorFromErrno(errno);
        return int(GetLastSystemError());
    } catch (const std::exception& e) {
        report("xDeleteFileSHwideAt", e, {path, true});
        return int(Win32ErrorFromErrno(EIO));
    }
}

QString xGetErrorTextFromSH(long code, bool withCode)
{
    struct Row {
        long code;
        const char* text;
    };
    static const Row rows[] = {
        {0x71, "The source and destination files are the same file."},
        {0x72, "Multiple file paths were specified in the source buffer, but only one destination file path."},
        {0x73, "Rename operation was specified but the destination path is a different directory. Use the move "
               "operation instead."},
        {0x74, "The source is a root directory, which cannot be moved or renamed."},
        {0x75, "The operation was cancelled by the user, or silently cancelled if the appropriate flags were "
               "supplied to SHFileOperation."},
        {0x76, "The destination is a subtree of the source."},
        {0x78, "Security settings denied access to the source."},
        {0x79, "The source or destination path exceeded or would exceed MAX_PATH."},
        {0x7A, "The operation involved multiple destination paths, which can fail in the case of a move operation."},
        {0x7C, "The path in the source or destination or both was invalid."},
        {0x7D, "The source and destination have the same parent folder."},
        {0x7E, "The destination path is an existing file."},
        {0x80, "The destination path is an existing folder."},
        {0x81, "The name of the file exceeds MAX_PATH."},
        {0x82, "The destination is a read-only CD-ROM, possibly unformatted."},
        {0x83, "The destination is a read-only DVD, possibly unformatted."},
        {0x84, "The destination is a writable CD-ROM, possibly unformatted."},
        {0x85, "The file involved in the operation is too large for the destination media or file system."},
        {0x86, "The source is a read-only CD-ROM, possibly unformatted."},
        {0x87, "The source is a read-only DVD, possibly unformatted."},
        {0x88, "The source is a writable CD-ROM, possibly unformatted."},
        {0xB7, "MAX_PATH was exceeded during the operation."},
        {0x402, "An unknown error occurred. This is typically due to an invalid path in the source or destination."},
        {0x10000, "An unspecified error occurred on the destination."},
        {0x10074, "Destination is a root directory and cannot be renamed."},
    };
    try {
        QString text = QStringLiteral("Unknown error.");
        for (const Row& r : rows)
            if (r.code == code)
                text = QString::fromLatin1(r.text);
        return withCode ? QString::number(code) + QStringLiteral(" - ") + text : text;
    } catch (const std::exception& e) {
        report("xGetErrorTextFromSH", e, {qlonglong(code), withCode});
        return {};
    }
}

void xShowFileAttributesWide(const QString& path, QObject* /*owner*/)
{
    try {
        SessionDesktopBus().ShowItemProperties({path});
    } catch (const std::exception& e) {
        report("xShowFileAttributesWide", e, {path});
    }
}

int xShellExecute_W(const QString& verb, const QString& file, const QString& parameters,
                    const QString& workingFolder, int /*showState*/, bool openWith)
{
    if (openWith)
        return openWithChooser(file, workingFolder);
    if (file.isEmpty())
        return kFileNotFound;
    int result = kNoAssociation;
    if (isAddress(file)) {
        if (isOpenVerb(verb))
            result = SystemCommandRunner().StartDetached(QStringLiteral("xdg-open"), {file}, workingFolder)
                         ? kStarted
                         : kNoAssociation;
    } else if (const QString program = programOf(file); !program.isEmpty()) {
        if (isOpenVerb(verb))
            return SystemCommandRunner().StartDetached(program, SplitWindowsCommandLine(parameters), workingFolder)
                       ? kStarted
                       : kFileNotFound;
    } else if (!QFileInfo::exists(file)) {
        return kFileNotFound;
    } else if (isOpenVerb(verb)) {
        result = SystemCommandRunner().StartDetached(QStringLiteral("xdg-open"), {file}, workingFolder)
                     ? kStarted
                     : kNoAssociation;
    }
    return result == kNoAssociation ? openWithChooser(file, workingFolder) : result;
}

void xShellOpen(const QString& file, const QString& parameters, bool openWith)
{
    xShellExecute_W(QStringLiteral("open"), file, parameters, QString(), 1, openWith);
}

void xOpenFolderInExplorer(const QString& folder, bool onlyIfExists)
{
    if (onlyIfExists && !QFileInfo(folder).isDir())
        return;
    SystemCommandRunner().StartDetached(QStringLiteral("xdg-open"), {folder});
}

void xSelectFileInExplorer(const QString& path)
{
    xOpenFolderAndSelectItems(path);
}
