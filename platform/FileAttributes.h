#pragma once
// The Windows attribute word the program works with, read from and written to
// Linux files:
//   D (0x10)  a folder, or a symbolic link that leads to one
//   H (0x2)   the name begins with "."
//   R (0x1)   the owner has no write permission
//   L (0x400) a symbolic link
//   P (0x200) a sparse file (fewer blocks allocated than its size needs)
//   A (0x20)  the archive mark, kept in the extended attribute
//             "user.dorader.attrib": "1" on every file the program writes or
//             marks; a file has it unless the program cleared it and the
//             file has not been written since (its modification time and
//             size still match the ones recorded when the mark was cleared),
//             so a file that another program made or changed has it too;
//             where the file system keeps no extended attributes a file
//             always has it (the first refusal is remembered for the mount,
//             platform/MountCapabilities.h, and the mark not asked for there
//             again). A folder has it only when it was set.
//   (0x40)    a FIFO, a socket or a device: an entry with no content to
//             copy, which is never opened for reading
//   N (0x80)  when none of the above is set.
// Other bits read as 0. Writing sets or clears R (the owner's write
// permission) and A; the other bits describe what an entry is and cannot be
// written. Symbolic links are never changed through their target.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <sys/types.h>

struct stat;

namespace Win32Attr {
constexpr quint32 ReadOnly = 0x1;
constexpr quint32 Hidden = 0x2;
constexpr quint32 System = 0x4;
constexpr quint32 Directory = 0x10;
constexpr quint32 Archive = 0x20;
constexpr quint32 Device = 0x40;
constexpr quint32 Normal = 0x80;
constexpr quint32 Temporary = 0x100;
constexpr quint32 Sparse = 0x200;
constexpr quint32 ReparsePoint = 0x400;
constexpr quint32 Compressed = 0x800;
constexpr quint32 Offline = 0x1000;
constexpr quint32 NotContentIndexed = 0x2000;
constexpr quint32 Encrypted = 0x4000;
constexpr quint32 Virtual = 0x10000;
constexpr quint32 Invalid = 0xFFFFFFFF; // what the system answers for a path it cannot read
} // namespace Win32Attr

// The word of the entry under a path (the entry itself, a link not followed).
// False with errno set when the entry cannot be read.
bool ReadWin32Attributes(const QString& path, quint32* word);
// The same for the entry `name` in the folder open as dirFd (or AT_FDCWD),
// whose lstat is already known; `name` is the entry's own last name.
// Without readArchiveMark the mark is not asked for (one call less per
// entry): A then stands as a missing mark would, set on a file or link and
// clear on a folder, for callers that do not look at it.
quint32 Win32AttributesOf(int dirFd, const char* name, const struct stat& st, bool readArchiveMark = true);

// Sets R and A of the entry as the word says. False with errno set when the
// entry is missing or its permissions cannot be changed.
bool WriteWin32Attributes(const QString& path, quint32 word);
bool WriteWin32AttributesAt(int dirFd, const char* name, quint32 word);

// Sets the archive mark of a regular file the program has just written, open
// as fd (for reading or writing) on the device `device`, whatever marks it
// came with: one call on the open file, nothing looked up, nothing asked on a
// file system that keeps no extended attributes. `mode` is the file's mode;
// where it denies the owner writing, which the call needs, that permission is
// lent for the call. A mark that cannot be set is no failure of the write.
void MarkWrittenFile(int fd, dev_t device, mode_t mode);
