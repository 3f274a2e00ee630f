#pragma once
// What the recursive folder walks share: reading one folder's names, telling
// folders apart by device and inode (so a walk notices when it meets a folder
// it is already inside), and giving up the handles of upper folders in a
// very deep tree so that the walk never runs out of handles.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <sys/types.h>
#include <vector>

struct FolderId {
    dev_t Device = 0;
    ino_t Inode = 0;
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

struct FolderEntry {
    QByteArray Name;
    unsigned char Type = 0; // DT_DIR, DT_LNK, DT_REG, ... or DT_UNKNOWN
};

// Every name in the folder open as fd except "." and "..", in the order the
// system returns them. False with errno set when the folder cannot be read.
bool ListFolder(int fd, std::vector<FolderEntry>& entries);
// The same read through the handle itself, from where it stands: for a
// handle opened for this listing alone (it is at the folder's end after).
bool ListOpenedFolder(int fd, std::vector<FolderEntry>& entries);

// The device and inode of an open folder. False with errno set on failure.
bool FolderIdOf(int fd, FolderId& id);
// The same for the folder a path names, opened as a walk reaches it: below a
// held folder from its descriptor, and never through a link in its place or
// on the way (no folder then: false).
bool FolderIdOfFolderItself(const QString& path, FolderId& id);

// Visits the folder open as fd and every folder above it ("..") up to the
// top of the file system tree, while `visit` returns true. The handle is
// closed.
void VisitFoldersUpwards(int fd, const std::function<bool(const FolderId&)>& visit);
// VisitFoldersUpwards for several folders that share the folders above
// them: where a walk comes to a folder whose way to the top an earlier
// walk of the same object went, it goes on along that way without opening
// those folders again. For the moment of one look at a run's folders.
class FolderChains {
public:
    void VisitUpwards(int fd, const std::function<bool(const FolderId&)>& visit);

private:
    // A folder of a way to the top, and the folder above it (none: the top).
    std::map<std::pair<dev_t, ino_t>, std::optional<FolderId>> m_up;
};
// Whether the folder open as fd is the folder `outer` or lies below it. The
// handle is closed.
bool FolderWithin(int fd, const FolderId& outer);

// The deepest level a walk that reports what it finds goes into: the root of
// the walk is level 1, and a folder below level kMaxFolderDepth is not
// entered (the walk says so). However deep a tree is, the walks and what
// works on their reports then stay far within the stack.
constexpr int kMaxFolderDepth = 1000;

// Whether a walk that calls itself for each level may go one level deeper:
// false once the calling thread has less than a safe reserve of its stack
// left, so that no tree, however deep, runs a walk out of its stack.
bool StackRoomLeft();

// Levels whose handles stay open; below this depth a walk closes the handle of
// the folder it leaves for a sub-folder and reopens it afterwards.
constexpr int kHeldFolderLevels = 64;

// Reopens a folder that was closed while the walk was in its sub-folder open
// as childFd, through the child's "..". False with errno set when it cannot be
// opened or is no longer the folder it was (the tree was moved meanwhile).
bool ReopenParent(int childFd, const FolderId& expected, int& fd);
