/*
 * The constructor's rename decides the state, and looking, removing and putting back touch the
 * disk only while that is Aside. Removing or forgetting the entry ends this, otherwise the
 * destructor renames it back.
 */
#include "filesystem/EntryAside.h"
#include "filesystem/TemporaryNames.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// The temporary name keeps the folder part, so "sub/a.txt" moves within "sub/"; without a slash
// lastIndexOf gives -1 and the prefix is empty.
EntryAside::EntryAside(int folder, const QByteArray& name)
    : m_folder(folder), m_name(name), m_aside(name.left(name.lastIndexOf('/') + 1) + NewTemporaryName()),
      m_state(State::Aside)
{
    if (::renameat2(folder, name.constData(), folder, m_aside.constData(), RENAME_NOREPLACE) == 0)
        return;
    const int err = errno;
    m_state = err == ENOENT ? State::Gone
        : err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP ? State::Unable
                                                                                 : State::Failed;
    m_aside.clear();
    errno = err;
}

EntryAside::~EntryAside() { PutBack(); }

bool EntryAside::Look(struct stat& now) const
{
    return m_state == State::Aside && ::fstatat(m_folder, m_aside.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
}

bool EntryAside::Remove()
{
    // True here says only that nothing stands aside; after Unable or Failed nothing was unlinked.
    if (m_state != State::Aside)
        return true;
    if (::unlinkat(m_folder, m_aside.constData(), 0) != 0 && errno != ENOENT)
        return false;
    m_state = State::Gone;
    m_aside.clear();
    return true;
}

void EntryAside::PutBack()
{
    if (m_state != State::Aside)
        return;
    // Keeps the errno of a failed Remove() readable after the destructor has run.
    const int err = errno;
    ::renameat2(m_folder, m_aside.constData(), m_folder, m_name.constData(), RENAME_NOREPLACE);
    m_state = State::Gone;
    m_aside.clear();
    errno = err;
}

bool SameEntryAs(const struct stat& now, const struct stat& seen, bool changeTime)
{
    const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    // Only the kind bits of the mode count, so a chmod shows through the change time alone.
    return now.st_dev == seen.st_dev && now.st_ino == seen.st_ino && (now.st_mode & S_IFMT) == (seen.st_mode & S_IFMT)
        && now.st_size == seen.st_size && same(now.st_mtim, seen.st_mtim)
        && (!changeTime || same(now.st_ctim, seen.st_ctim));
}
