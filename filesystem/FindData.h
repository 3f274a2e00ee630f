#pragma once
// The directory entry record the file-system layer hands around: what a find
// call tells about one entry without opening it (attributes, the three times,
// the size as two 32-bit halves, the name). Filled from lstat/statx of the
// entry itself: a symbolic link is described as the link, never as its
// target. Attribute bits use the Windows numbering the rest of the program
// tests for (FileAttr below).
//
// How the bits are made on Linux:
//   Directory  the entry is a folder, or a link that points to one
//   Hidden     the name begins with "."
//   ReadOnly   the owner has no write permission (links: never)
//   ReparsePoint  the entry is a symbolic link
//   SparseFile a regular file with fewer blocks allocated than its size needs
//   Archive    kept in the extended attribute "user.dorader.attrib": a regular
//              file has it unless that attribute holds "0" (a file system
//              without extended attributes therefore always shows it)
//   Normal     no other bit is set
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <ctime>
#include <sys/types.h>

namespace FileAttr {
constexpr quint32 ReadOnly = 0x1;
constexpr quint32 Hidden = 0x2;
constexpr quint32 System = 0x4;
constexpr quint32 Directory = 0x10;
constexpr quint32 Archive = 0x20;
constexpr quint32 Normal = 0x80;
constexpr quint32 Temporary = 0x100;
constexpr quint32 SparseFile = 0x200;
constexpr quint32 ReparsePoint = 0x400;
constexpr quint32 Compressed = 0x800;
constexpr quint32 Offline = 0x1000;
constexpr quint32 NotContentIndexed = 0x2000;
constexpr quint32 Encrypted = 0x4000;
constexpr quint32 Virtual = 0x10000;
} // namespace FileAttr

// The extended attribute that holds the archive bit, and its "cleared" value.
inline constexpr const char* kArchiveXattrName = "user.dorader.attrib";
inline constexpr const char* kArchiveClearedValue = "0";

struct FindData {
    quint32 FileAttributes = 0;
    timespec CreationTime{};     // birth time where the file system records it, else {0, 0}
    timespec LastAccessTime{};
    timespec LastWriteTime{};
    quint32 FileSizeHigh = 0;    // regular files only; folders and links carry 0
    quint32 FileSizeLow = 0;
    QString FileName;            // the last part of the path, as stored on disk

    // Linux facts the walks need (loop detection by device and inode).
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Mode = 0;             // st_mode of the entry itself
    bool HasCreationTime = false;
};

// Fills the record for the entry named by the native path (not following a
// final symbolic link). False with errno set when there is no such entry.
// The name is taken from the path's last part; the record is left partly
// filled on failure.
bool FillFindData(const QByteArray& nativePath, FindData& out);

// The attribute bits of an entry from its lstat facts; nativePath is used for
// the archive attribute and, for a link, to see whether it points to a folder.
quint32 NativeFileAttributes(const QByteArray& nativePath, const QByteArray& name, mode_t mode,
                             qint64 size, qint64 blocks512);
