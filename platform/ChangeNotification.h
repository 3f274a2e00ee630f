#pragma once
// Folder change notifications with the calls of the Windows change-
// notification API, on inotify. A watch is opened on one folder or on its
// whole subtree with a filter of change kinds; its handle is signalled while
// a change of those kinds waits, re-armed by FindNextChangeNotification, and
// closed by FindCloseChangeNotification.
//
// A subtree watch is one inotify watch per folder. Symbolic links below the
// named folder are never followed. A folder that appears in the tree is
// watched as soon as its creation is read and then listed once, so that what
// was made in it before its watch counts too. Subfolders that cannot be read
// are left out and named once per watch through the log callback. When the
// system's watches run out (fs.inotify.max_user_watches) the open fails as a
// whole, never watching part of a tree; a watch that runs out later, on a new
// subfolder, fails its next re-arming with error 64 like a lost folder.
//
// Filter bits and what they answer to: file and folder names: created,
// deleted, moved in or out; attributes and security: attribute changes; size
// and last write: writes and the close of a written file; last access:
// reads; creation: creations. A filter without any of these bits fails with
// error 87. A queue overflow of the kernel counts as one change. A watched
// folder that is deleted or whose volume is unmounted signals, and its next
// re-arming fails with error 64. Errors are set as the thread's last system
// error (core/LongPath.h).
//
// Nothing here waits unless asked: WaitForSingleObject with a timeout of 0
// reads what the kernel has queued and answers at once.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace FileNotifyChange {
constexpr quint32 FileName = 0x1;
constexpr quint32 DirName = 0x2;
constexpr quint32 Attributes = 0x4;
constexpr quint32 Size = 0x8;
constexpr quint32 LastWrite = 0x10;
constexpr quint32 LastAccess = 0x20;
constexpr quint32 Creation = 0x40;
constexpr quint32 Security = 0x100;
constexpr quint32 All = FileName | DirName | Attributes | Size | LastWrite | LastAccess | Creation | Security;
} // namespace FileNotifyChange

// 0 is no handle; a failed open answers kInvalidChangeHandle.
using ChangeNotificationHandle = qintptr;
constexpr ChangeNotificationHandle kInvalidChangeHandle = -1;

constexpr quint32 kWaitObject0 = 0;
constexpr quint32 kWaitTimeout = 0x102;
constexpr quint32 kWaitFailed = 0xFFFFFFFF;
constexpr quint32 kWaitInfinite = 0xFFFFFFFF;

// Opens a watch; kInvalidChangeHandle on failure, last system error set.
ChangeNotificationHandle FindFirstChangeNotificationW(const QString& path, bool watchSubtree, quint32 filter);
// Re-arms a signalled watch: the changes read so far are forgotten. False
// with error 64 when the watched folder is gone, 6 for an unknown handle.
bool FindNextChangeNotification(ChangeNotificationHandle handle);
bool FindCloseChangeNotification(ChangeNotificationHandle handle);
// kWaitObject0 when a change waits, kWaitTimeout when none came within
// timeoutMs (kWaitInfinite waits for one), kWaitFailed for an unknown handle.
quint32 WaitForSingleObject(ChangeNotificationHandle handle, quint32 timeoutMs);

// True when this thread's last failed open ran out of watches.
bool ChangeNotificationHitWatchLimit();
// The text of the failure when the watches ran out, naming the setting.
QString ChangeNotificationWatchLimitText();
// The system's limit of watches per user, 0 when it cannot be read.
long MaxUserWatches();

// The log of the notifications: folders left out of a subtree watch. The
// scheduler's start-up puts the program log in place; unset, the lines go
// nowhere.
using ChangeNotificationLog = std::function<void(const QString& text)>;
void SetChangeNotificationLog(ChangeNotificationLog log);
bool ChangeNotificationLogInstalled();

// Folders watched over all open handles, and the bytes of one handle's
// watch table (for the benchmarks).
int ChangeNotificationWatchCount();
qint64 ChangeNotificationTableBytes(ChangeNotificationHandle handle);
// The descriptor a handle's changes arrive on, -1 for an unknown handle.
int ChangeNotificationDescriptor(ChangeNotificationHandle handle);

// Tests lower the number of folders watched over all handles; 0 leaves only
// the kernel's limit.
void SetChangeNotificationWatchLimit(int limit);

// The inotify events a filter asks the kernel for, and whether one event's
// mask counts as a change under the filter.
quint32 InotifyMaskOfFilter(quint32 filter, bool watchSubtree);
bool InotifyEventMatchesFilter(quint32 eventMask, quint32 filter);
