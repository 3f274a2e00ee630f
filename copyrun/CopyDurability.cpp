#include "copyrun/CopyDurability.h"
#include "core/LongPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One file system with unflushed files: a handle of a folder on it keeps
// it reachable for the sync even when that folder is removed meanwhile.
struct PendingFileSystem {
    dev_t Device = 0;
    int Fd = -1;
    QString Folder;
};

std::vector<PendingFileSystem>& pending()
{
    static std::vector<PendingFileSystem> list;
    return list;
}

int& sourceDeletions()
{
    static int depth = 0;
    return depth;
}

} // namespace

bool FlushBeforeRename(bool replacesExistingFile) { return replacesExistingFile || sourceDeletions() > 0; }

SourceDeletedAfterCopy::SourceDeletedAfterCopy() { ++sourceDeletions(); }
SourceDeletedAfterCopy::~SourceDeletedAfterCopy() { --sourceDeletions(); }

void NoteUnflushedFile(int folderFd, dev_t device, const QString& folderPath)
{
    std::vector<PendingFileSystem>& list = pending();
    for (const PendingFileSystem& p : list)
        if (p.Device == device)
            return;
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0)
        list.push_back({device, fd, folderPath});
    else
        ::sync(); // out of handles: sync everything now rather than lose track
}

bool HasUnflushedFiles() { return !pending().empty(); }

bool SyncUnflushedFiles(QString& failedFolder)
{
    std::vector<PendingFileSystem> list;
    list.swap(pending());
    bool ok = true;
    for (const PendingFileSystem& p : list) {
        if (::syncfs(p.Fd) != 0 && ok) {
            SetLastSystemErrorFromErrno(errno);
            failedFolder = p.Folder;
            ok = false;
        }
        ::close(p.Fd);
    }
    return ok;
}
