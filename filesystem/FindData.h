#pragma once
// One entry as a directory listing or a look-up of a path describes it: its
// attribute word, its three times and its size. The walks keep this record
// so that they never open a file to learn its dates. A symbolic link is
// described as itself, never as what it leads to.
#include <QString>
#include <QtGlobal>

// A moment in UTC: seconds since 1 January 1970 and the nanoseconds within.
struct FileTime {
    qint64 Seconds = 0;
    qint32 Nanoseconds = 0;
    friend bool operator==(const FileTime&, const FileTime&) = default;
};

struct FindData {
    quint32 Attributes = 0;       // the Windows attribute word (platform/FileAttributes.h)
    FileTime CreationTime;        // the birth time; the last-write time where the file system keeps none
    FileTime LastAccessTime;
    FileTime LastWriteTime;
    bool HasCreationTime = false; // the file system reported a birth time
    qint64 Size = 0;
    QString Name;                 // the entry's own name, without its folder
    // The entry's own device and inode as the look-up saw them (0 where the
    // record was not read from the disk), so that a folder can be told
    // apart from another put in its place meanwhile.
    quint64 Device = 0;
    quint64 Inode = 0;
};

// Looks the entry under the path up. False, with the last system error set,
// when there is none or it cannot be read.
// readArchiveMark false leaves the archive mark unread (Win32AttributesOf).
bool FindEntry(const QString& path, FindData& data, bool readArchiveMark = true);
// The same for the entry `name` in the folder open as dirFd (or AT_FDCWD).
bool FindEntryAt(int dirFd, const char* name, FindData& data, bool readArchiveMark = true);
