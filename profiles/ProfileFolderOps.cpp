/*
 * Lists one profile folder and checks names against that listing. NameTakenInFolder builds on
 * ListProfileFolder, so a link falls on the same side of its folder test as a file, while
 * ParentFolderOf just cuts the path text.
 */
#include "profiles/ProfileFolderOps.h"
#include "core/LongPath.h"
#include "filesystem/SystemError.h"
#include "filesystem/TreeWalk.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"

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
        // Some file systems give no type with the name. The stat does not follow links, so a link
        // to a folder stays a link; if it fails, the entry is neither folder nor link and passes
        // for a file.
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

bool NameTakenInFolder(const QString& folder, const QString& name, bool foldersOnly, const QString& except)
{
    QList<ProfileFolderEntry> entries;
    ListProfileFolder(folder, entries);
    for (const ProfileFolderEntry& e : entries) {
        // The excluded name is compared exactly, so renaming "copy" to "Copy" does not collide
        // with itself.
        if (e.IsFolder != foldersOnly || e.Name == except)
            continue;
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ParentFolderOf(const QString& path)
{
    const QString p = WithoutTrailingSlash(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    // "/a/b" gives "/a/"; a path without a slash gives an empty string.
    return slash < 0 ? QString() : p.left(slash + 1);
}
