#include "filesystem/Folders.h"
#include "core/ErrorHandler.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "filesystem/FileTimes.h"
#include "filesystem/LongLoop.h"
#include "core/LongPath.h"
#include "filesystem/SystemError.h"
#include "filesystem/EntryAside.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/EntryItself.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("z_Filesystem");
constexpr long kErrorCancelled = 1223;



// The user may make a folder's entries deletable: the owner's write and
// search permission on the folder they are in.
bool makeEntriesDeletable(int dirFd)
{
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return false;
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = mode | S_IWUSR | S_IXUSR;
    if (wanted == mode) {
        errno = EACCES; // already as open as this can make it
        return false;
    }
    return ::fchmod(dirFd, wanted) == 0;
}

bool permissionError(int err) { return err == EACCES || err == EPERM; }

// Removes an empty folder `name` inside dirFd; after a permission failure the
// folder's entries are made deletable and the removal tried once more.
bool removeEmptyFolderAt(int dirFd, const char* name)
{
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    if (!permissionError(errno))
        return false;
    const int first = errno;
    if (!makeEntriesDeletable(dirFd)) {
        errno = first;
        return false;
    }
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

class DeleteWalk {
public:
    DeleteWalk(QString& errorText, bool progress, QStringList* kept = nullptr)
        : m_error(errorText), m_progress(progress), m_kept(kept)
    {
    }

    bool Cancelled = false;

    // Deletes everything inside the folder open as fd, shown as `path`. fd
    // may be replaced by a fresh handle of the same folder.
    bool emptyFolder(int& fd, const QString& path, int depth)
    {
        bool result = true;
        if (RunState() > RunStatePaused) {
            Cancelled = true;
            return result;
        }
        if (m_progress)
            if (RunHost* host = RunHostForm())
                host->SetVorgangInfo(12, path + u'/');
        FolderId self;
        std::vector<FolderEntry> entries;
        if (!FolderIdOf(fd, self) || !ListFolder(fd, entries))
            return result; // cannot be listed: the caller's removal reports it
        m_stack.push_back(self);
        for (const FolderEntry& entry : entries) {
            if (LongLoopKeepAlive()) {
                Cancelled = true;
                break;
            }
            const QString entryPath = path + u'/' + NativeNameText(entry.Name);
            bool isFolder = entry.Type == DT_DIR;
            if (entry.Type == DT_UNKNOWN) {
                struct stat st {};
                isFolder = ::fstatat(fd, entry.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            const bool ok = isFolder ? deleteFolder(fd, entry.Name, entryPath, path, depth)
                                     : deleteFile(fd, entry.Name, entryPath);
            if (!ok)
                result = false;
            if (Cancelled || m_lost)
                break;
        }
        m_stack.pop_back();
        return result;
    }

private:
    void addFileError(const QString& text) { m_error += text + u' '; }
    void addFolderError(int err, const QString& path) { m_error += ErrnoText(err) + u'(' + path + QStringLiteral(") "); }

    // With a look (m_kept), a regular file goes only while it is the one
    // looked at just before: it is set aside in its folder and looked at
    // there, so that an edit made up to that moment shows and the file goes
    // back under its name, kept. Where the file system cannot set it aside,
    // the name is deleted as it was looked at.
    bool deleteFile(int dirFd, const QByteArray& name, const QString& path)
    {
        struct stat seen {};
        if (!m_kept || ::fstatat(dirFd, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            return deleteName(dirFd, name, path);
        EntryAside aside(dirFd, name);
        switch (aside.Result()) {
        case EntryAside::State::Gone:
            return true;
        case EntryAside::State::Unable:
            return deleteName(dirFd, name, path);
        case EntryAside::State::Failed: {
            // Once more where the folder's own mode was in the way.
            const int err = errno;
            if (permissionError(err) && makeEntriesDeletable(dirFd))
                return deleteFile(dirFd, name, path);
            addFileError(ErrnoText(err) + QStringLiteral(" (") + path + u')');
            return false;
        }
        case EntryAside::State::Aside:
            break;
        }
        struct stat now {};
        if (!aside.Look(now) || !SameEntryAs(now, seen, false)) {
            aside.PutBack();
            m_kept->append(path);
            return true;
        }
        if (aside.Remove())
            return true;
        addFileError(ErrnoText(errno) + QStringLiteral(" (") + path + u')');
        return false; // the file goes back under its name
    }

    bool deleteName(int dirFd, const QByteArray& name, const QString& path)
    {
        if (::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT)
            return true;
        const int first = errno;
        QString text = ErrnoText(first) + QStringLiteral(" (") + path + u')';
        if (permissionError(first)) {
            if (!makeEntriesDeletable(dirFd)) {
                addFileError(text + QStringLiteral(" SetFA: ") + ErrnoText(errno));
                return false;
            }
            if (::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT)
                return true;
            text = ErrnoText(errno) + QStringLiteral(" (") + path + u')';
        }
        addFileError(text);
        return false;
    }

    bool deleteFolder(int& dirFd, const QByteArray& name, const QString& path, const QString& parentPath, int depth)
    {
        bool result = true;
        int child = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            if (errno == ENOENT)
                return true;               // gone meanwhile
            if (errno == ELOOP || errno == ENOTDIR)
                return deleteFile(dirFd, name, path); // replaced by a link or a file
            // Not listable: the removal below says why it stays.
        } else {
            FolderId id;
            if (FolderIdOf(child, id) && std::find(m_stack.begin(), m_stack.end(), id) != m_stack.end()) {
                ::close(child);
                addFolderError(ELOOP, path); // a mount that leads back into the tree
                return false;
            }
            if (!StackRoomLeft()) {
                ::close(child);
                addFolderError(ENAMETOOLONG, path); // deeper than the stack allows
                return false;
            }
            const bool release = depth + 1 >= kHeldFolderLevels;
            const FolderId parentId = m_stack.back();
            if (release) {
                ::close(dirFd);
                dirFd = -1;
            }
            result = emptyFolder(child, path, depth + 1);
            if (release && !m_lost && !ReopenParent(child, parentId, dirFd)) {
                addFolderError(errno, parentPath);
                m_lost = true;
            }
            if (child >= 0)
                ::close(child);
            if (m_lost)
                return false;
            if (Cancelled)
                return result; // the folder keeps what is left in it
        }
        if (!removeEmptyFolderAt(dirFd, name.constData())) {
            // A folder that keeps a changed file stays with it, no error.
            if (keeps(path))
                return result;
            addFolderError(errno, path);
            return false;
        }
        return result;
    }

public:
    // Whether a file changed since its look stays in the folder.
    bool keeps(const QString& folder) const
    {
        if (!m_kept)
            return false;
        const QString prefix = folder + u'/';
        return std::any_of(m_kept->cbegin(), m_kept->cend(), [&](const QString& p) { return p.startsWith(prefix); });
    }

private:
    QString& m_error;
    bool m_progress;
    QStringList* m_kept;
    bool m_lost = false; // the way back up the tree is gone; the walk stops
    std::vector<FolderId> m_stack;
};

// Holds the run state at "running" and puts the caller's value back.
class RunStateHold {
public:
    RunStateHold() : m_saved(RunState()) { RunState() = RunStateRunning; }
    ~RunStateHold() { RunState() = m_saved; }

private:
    int m_saved;
};

bool folderAt(const QString& path, struct stat* st)
{
    if (path.isEmpty())
        return false;
    PathAt at(MakeLongPath(WithoutTrailingSlash(path)));
    return at.IsValid() && ::fstatat(at.Dir(), at.Name(), st, 0) == 0 && S_ISDIR(st->st_mode);
}

} // namespace

bool xExistFolder_W(const QString& path)
{
    try {
        struct stat st {};
        return folderAt(path, &st);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xExistFolder_W"), kModule, 10, AppErrorFromException(e, kModule), {path});
        return false;
    }
}

bool xExistFolder_W2(const QString& path, FindData& data)
{
    try {
        struct stat st {};
        if (!folderAt(path, &st))
            return false;
        FindEntry(WithoutTrailingSlash(path), data);
        return true;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xExistFolder_W2"), kModule, 10, AppErrorFromException(e, kModule), {path});
        return false;
    }
}

bool xExistRealFolder_W(const QString& path, FindData* data)
{
    FindData found;
    FindData& d = data ? *data : found;
    return !path.isEmpty() && FindEntry(WithoutTrailingSlash(path), d) && (d.Attributes & Win32Attr::Directory)
           && !(d.Attributes & Win32Attr::ReparsePoint);
}

int xCreatePath_W(const QString& path, QString& errorText)
{
    int step = 10;
    QString level;
    try {
        if (!path.startsWith(u'/')) {
            errorText = TL(1120, QStringLiteral("Der Ordnerpfad '%1' ist ungültig und konnte nicht erstellt werden!"), path);
            return 0;
        }
        step = 20;
        const QByteArray native = NativeNameBytes(MakeLongPath(path));
        const QList<QByteArray> names = native.split('/');
        if (std::all_of(names.begin(), names.end(), [](const QByteArray& n) { return n.isEmpty(); }))
            return 0; // the root itself
        step = 30;
        // Level by level through folder handles, so a path of any depth can
        // be made, and a file in the way is seen as what it is. Below a held
        // folder (a pair's root) the levels begin there and no link is
        // followed: a link in the way is in the way like a file.
        qsizetype rest = 0;
        int fd = OpenHeldFolderAbove(native, rest);
        const int follow = fd >= 0 ? O_NOFOLLOW : 0;
        QList<QByteArray> levels = names;
        if (fd >= 0) {
            level = NativeNameText(native.left(rest - 1));
            levels = native.mid(rest).split('/');
        } else {
            fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        int result = 1;
        for (const QByteArray& name : levels) {
            if (name.isEmpty())
                continue;
            level += u'/' + NativeNameText(name);
            step = 40;
            int next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | follow);
            if (next < 0 && errno == ENOENT) {
                step = 50;
                if (::mkdirat(fd, name.constData(), 0777) == 0 || errno == EEXIST)
                    next = ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | follow);
            }
            if (next < 0) {
                // A file where a folder should be reads as "not a folder";
                // it is reported as the existing entry it is.
                const int err = errno == ENOTDIR ? EEXIST : errno;
                errorText = ErrnoText(err);
                result = 0;
                break;
            }
            ::close(fd);
            fd = next;
        }
        ::close(fd);
        return result;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCreatePath_W"), kModule, step, AppErrorFromException(e, kModule),
                         {path, level});
        return 0;
    }
}

int xCreateDirectory_W(const QString& newPath, const QString& templatePath)
{
    try {
        PathAt at(MakeLongPath(newPath));
        if (!at.IsValid()) {
            SetLastSystemErrorFromErrno(at.Error());
            return 0;
        }
        if (::mkdirat(at.Dir(), at.Name(), 0777) != 0) {
            SetLastSystemErrorFromErrno(errno);
            return 0;
        }
        if (!templatePath.isEmpty()) {
            const quint32 attributes = xGetFileAttributesWide(templatePath);
            if (attributes != 0)
                WriteWin32AttributesAt(at.Dir(), at.Name(), attributes & ~Win32Attr::ReadOnly);
        }
        return 1;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xCreateDirectory_W"), kModule, 10, AppErrorFromException(e, kModule),
                         {newPath, templatePath});
        return 0;
    }
}

int RemoveDirectoryForce_W(const QString& path)
{
    try {
        PathAt at(MakeLongPath(path));
        if (!at.IsValid()) {
            SetLastSystemErrorFromErrno(at.Error());
            return 0;
        }
        if (::unlinkat(at.Dir(), at.Name(), AT_REMOVEDIR) == 0)
            return 1;
        const int first = errno;
        if (!WriteWin32AttributesAt(at.Dir(), at.Name(), Win32Attr::Normal)) {
            SetLastSystemErrorFromErrno(errno);
            return 0;
        }
        if (::unlinkat(at.Dir(), at.Name(), AT_REMOVEDIR) == 0)
            return 1;
        SetLastSystemErrorFromErrno(errno == ENOENT ? first : errno);
        return 0;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("RemoveDirectoryForce_W"), kModule, 10, AppErrorFromException(e, kModule), {path});
        return 0;
    }
}

int xDeleteFolder_W(const QString& pathIn, QString& errorText, bool progress, bool deleteFolder)
{
    return xDeleteFolderAsLooked_W(pathIn, errorText, progress, deleteFolder, nullptr);
}

int xDeleteFolderAsLooked_W(const QString& pathIn, QString& errorText, bool progress, bool deleteFolder,
                            QStringList* kept)
{
    RunStateHold hold;
    int step = 10;
    const QString path = WithoutTrailingSlash(pathIn);
    try {
        step = 20;
        PathAt at(MakeLongPath(path));
        bool result = true;
        bool isLink = false;
        DeleteWalk walk(errorText, progress, kept);
        int fd = at.IsValid() ? ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (fd < 0 && at.IsValid()) {
            struct stat st {};
            isLink = ::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        }
        step = 30;
        if (fd >= 0) {
            result = walk.emptyFolder(fd, path, 0);
            if (fd >= 0)
                ::close(fd);
        }
        step = 40;
        if (walk.Cancelled) {
            errorText += GetWin32ErrorText(kErrorCancelled) + QStringLiteral(" (") + path + QStringLiteral(") ");
            return 0;
        }
        if (deleteFolder) {
            step = 50;
            // A link given as the folder is removed as the link; what it leads
            // to is not touched.
            const bool removed = isLink ? (::unlinkat(at.Dir(), at.Name(), 0) == 0 || errno == ENOENT)
                                        : RemoveDirectoryForce_W(path) != 0;
            if (!removed && walk.keeps(path))
                return 1;
            if (!removed) {
                if (isLink)
                    SetLastSystemErrorFromErrno(errno);
                errorText += GetWin32ErrorText(GetLastSystemError()) + u'(' + path + QStringLiteral(") ");
                result = false;
            }
            step = 60;
            // Gone after all (deleted by someone else meanwhile, or never
            // there): that is what the caller wanted.
            struct stat st {};
            if (!result && at.IsValid() && ::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0
                && errno == ENOENT) {
                result = true;
                errorText.clear();
            }
        }
        return result ? 1 : 0;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("xDeleteFolder_W"), kModule, step, AppErrorFromException(e, kModule),
                         {path, errorText});
        return 0;
    }
}
