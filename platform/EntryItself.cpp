/*
 * Pins a file system entry with a descriptor that does not follow a final link, then reads and
 * changes it through that descriptor, so a rename or replacement meanwhile cannot redirect the
 * change.
 */
#include "platform/EntryItself.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

EntryItself::EntryItself(const QString& path)
{
    const PathAt at(path);
    if (!at.IsValid()) {
        m_error = at.Error();
        return;
    }
    open(at.Dir(), at.Name());
}

EntryItself::EntryItself(int dirFd, const char* name) { open(dirFd, name); }

EntryItself::~EntryItself()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void EntryItself::open(int dirFd, const char* name)
{
    m_fd = ::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0 || ::fstat(m_fd, &m_stat) != 0) {
        // The error is saved before close(), which could overwrite errno.
        m_error = errno ? errno : ENOENT;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    // fchmod() refuses an O_PATH descriptor, but chmod() on this proc path reaches the entry held
    // open.
    m_held = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
}

int EntryItself::ChangeMode(mode_t mode) const
{
    if (m_fd < 0) {
        errno = m_error;
        return -1;
    }
    if (IsLink()) {
        errno = ELOOP;
        return -1;
    }
    return ::chmod(m_held.constData(), mode);
}

int EntryItself::ChangeOwner(uid_t owner, gid_t group) const
{
    if (m_fd < 0) {
        errno = m_error;
        return -1;
    }
    // The empty name with AT_EMPTY_PATH means the descriptor's own entry, so a link's own owner
    // changes, not its target's.
    return ::fchownat(m_fd, "", owner, group, AT_EMPTY_PATH);
}

int StatItself(const QString& path, struct stat& st)
{
    const PathAt at(path);
    if (!at.IsValid()) {
        errno = at.Error();
        return -1;
    }
    return ::fstatat(at.Dir(), at.Name(), &st, AT_SYMLINK_NOFOLLOW);
}
