#include "profiles/ProfileFolderOps.h"
#include "filesystem/FindData.h"
#include "filesystem/LongPath.h"
#include "filesystem/SystemError.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ListProfileFolder(const QString& folder, QList<ProfileFolderEntry>& entries)
{
    entries.clear();
    const int fd = OpenFolder(MakeLongPath(WithoutTrailingSlash(folder)));
    if (fd < 0)
        return false;
    std::vector<FolderEntry> names;
    const bool ok = ListFolder(fd, names);
    for (const FolderEntry& e : names) {
        ProfileFolderEntry entry;
        entry.Name = NativeNameText(e.Name);
        unsigned char type = e.Type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, e.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        entry.IsFolder = type == DT_DIR;
        entry.IsLink = type == DT_LNK;
        entries << entry;
    }
    ::close(fd);
    return ok;
}

bool ProfileFileExists(const QString& path)
{
    FindData data;
    return FindEntry(path, data) && !(data.Attributes & Win32Attr::Directory);
}

bool NameTakenInFolder(const QString& folder, const QString& name, bool foldersOnly, const QString& except)
{
    QList<ProfileFolderEntry> entries;
    ListProfileFolder(folder, entries);
    for (const ProfileFolderEntry& e : entries) {
        if (e.IsFolder != foldersOnly || e.Name == except)
            continue;
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString MoveNoReplace(const QString& source, const QString& target)
{
    PathAt from(MakeLongPath(WithoutTrailingSlash(source)));
    if (!from.IsValid())
        return ErrnoText(from.Error());
    PathAt to(MakeLongPath(WithoutTrailingSlash(target)));
    if (!to.IsValid())
        return ErrnoText(to.Error());
    int rc = ::renameat2(from.Dir(), from.Name(), to.Dir(), to.Name(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
        // A file system without the no-replace flag (a folder moved below
        // itself gives EINVAL as well and fails again below). A file is
        // linked to its new name, which fails when that name is taken, and
        // then unlinked from the old; a folder is renamed only after its
        // new name was found free.
        struct stat st {};
        if (::fstatat(from.Dir(), from.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return ErrnoText(errno);
        if (!S_ISDIR(st.st_mode)) {
            rc = ::linkat(from.Dir(), from.Name(), to.Dir(), to.Name(), 0);
            if (rc == 0)
                rc = ::unlinkat(from.Dir(), from.Name(), 0);
        } else {
            struct stat existing {};
            if (::fstatat(to.Dir(), to.Name(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
                return ErrnoText(EEXIST);
            rc = ::renameat(from.Dir(), from.Name(), to.Dir(), to.Name());
        }
    }
    if (rc == 0) {
        SetLastSystemError(0);
        return QString();
    }
    return ErrnoText(errno);
}

QString ParentFolderOf(const QString& path)
{
    const QString p = WithoutTrailingSlash(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? QString() : p.left(slash + 1);
}
