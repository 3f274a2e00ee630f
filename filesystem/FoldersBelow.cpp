/*
 * Walks from a root folder down a list of names, one openat per level, holding a single folder
 * handle between steps and passing the last one to the result. Links below the root stop the walk,
 * while the root itself may be reached through one. Path grows before each step, so after a
 * failure it names the level that stopped it.
 */
#include "filesystem/FoldersBelow.h"

#include "platform/NativeName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isLinkIn(int folder, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

FolderBelow OpenFolderBelow(const QByteArray& root, const QStringList& parts, bool create, const QString& leaf,
                            QList<QByteArray>* made)
{
    FolderBelow out;
    out.Path = root;
    constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = ::open(root.constData(), kFolderFlags);
    if (fd < 0) {
        out.Error = errno;
        return out;
    }
    for (const QString& part : parts) {
        const QByteArray name = NativeNameBytes(part);
        out.Path += '/' + name;
        int next = ::openat(fd, name.constData(), kFolderFlags | O_NOFOLLOW);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(fd, name.constData(), 0777) == 0) {
                if (made)
                    made->append(out.Path);
            } else if (errno != EEXIST) {
                out.Error = errno;
                ::close(fd);
                return out;
            }
            // After EEXIST someone else made the entry, so it is opened but not listed in made.
            next = ::openat(fd, name.constData(), kFolderFlags | O_NOFOLLOW);
        }
        if (next < 0) {
            // Saved first, since the look in isLinkIn can overwrite errno.
            out.Error = errno;
            if (isLinkIn(fd, name))
                out.Result = FolderBelow::Outcome::ThroughLink;
            ::close(fd);
            return out;
        }
        ::close(fd);
        fd = next;
    }
    // The leaf is only looked at; a missing one passes.
    if (!leaf.isEmpty() && isLinkIn(fd, NativeNameBytes(leaf))) {
        out.Path += '/' + NativeNameBytes(leaf);
        out.Result = FolderBelow::Outcome::ThroughLink;
        ::close(fd);
        return out;
    }
    out.Result = FolderBelow::Outcome::Open;
    out.m_fd = std::make_unique<FdCloser>(fd);
    return out;
}
