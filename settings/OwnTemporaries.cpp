/*
 * Keeps this process's own temporaries open under a shared lock, in one table guarded by a mutex.
 * A path is either handed over with its descriptor or claimed first and picked up at a later
 * append. An entry leaves the table only when a later hold finds its file deleted.
 */
#include "settings/OwnTemporaries.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Held {
    QMutex lock;
    QHash<QString, int> files; // path -> descriptor holding the shared lock
    QSet<QString> claimed;
};

Held& held()
{
    static Held h;
    return h;
}

// Lets go of the files that were deleted meanwhile; under the lock.
void pruneDeleted(Held& h)
{
    for (auto it = h.files.begin(); it != h.files.end();) {
        struct stat st {};
        if (::fstat(it.value(), &st) != 0 || st.st_nlink == 0) {
            ::close(it.value());
            it = h.files.erase(it);
        } else {
            ++it;
        }
    }
}

void holdLocked(Held& h, const QString& path, int fd)
{
    pruneDeleted(h);
    if (h.files.contains(path)) {
        ::close(fd);
        return;
    }
    ::flock(fd, LOCK_SH | LOCK_NB);
    h.files.insert(path, fd);
}

} // namespace

void HoldOwnTemporary(const QString& path, int fd)
{
    if (fd < 0)
        return;
    Held& h = held();
    const QMutexLocker locker(&h.lock);
    holdLocked(h, path, fd);
}

void ClaimOwnTemporary(const QString& path)
{
    Held& h = held();
    const QMutexLocker locker(&h.lock);
    h.claimed.insert(path);
}

void HoldIfClaimed(const QString& path, int fd)
{
    Held& h = held();
    const QMutexLocker locker(&h.lock);
    if (h.claimed.isEmpty() || !h.claimed.contains(path) || h.files.contains(path))
        return;
    // The duplicate shares the caller's open file description, so the lock taken through it
    // outlives the caller's own close.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0)
        holdLocked(h, path, copy);
}
