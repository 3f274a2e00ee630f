#pragma once
// Drive facts. A drive is a mounted volume: the drive of a path is the mount
// that holds it (the longest mount point above the nearest existing folder of
// the path, after symbolic links are resolved). Its type, label, file system
// and free space come from /proc/self/mountinfo, statvfs and the udev names
// under /dev/disk; the disk behind it, its bus, kind and serial number from
// /sys. Nothing here needs rights beyond reading those files, and a fact that
// cannot be read is answered as unknown, never guessed from another drive.
//
// Drive type numbers: 0 unknown (also pseudo file systems such as proc),
// 1 no root folder (an empty or relative path), 2 removable, 3 fixed,
// 4 network, 5 CD/DVD, 6 RAM disk (tmpfs, ramfs).
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace DriveType {
constexpr int Unknown = 0;
constexpr int NoRootFolder = 1;
constexpr int Removable = 2;
constexpr int Fixed = 3;
constexpr int Network = 4;
constexpr int CdRom = 5;
constexpr int RamDisk = 6;
} // namespace DriveType

// One line of /proc/self/mountinfo.
struct MountEntry {
    QString MountPoint;   // absolute, escapes decoded
    QString FileSystem;   // "ext4", "vfat", "nfs4", ...
    QString Source;       // "/dev/sdb1", "server:/export", "tmpfs", ...
    int Major = 0;        // the device number of the mounted file system
    int Minor = 0;
    bool ReadOnly = false;
};

// Every mount in the system's order; empty when mountinfo cannot be read.
QVector<MountEntry> ReadMounts();
// The mount that holds the path; none for an empty or relative path.
std::optional<MountEntry> MountOfPath(const QString& path);
// The type of a mount without the removable test for fixed disks.
int MountDriveType(const MountEntry& mount);
// The kernel names behind a mount: the block device ("sdb1") and the whole
// disk it belongs to ("sdb"; for a mapped device the disk under it). Empty
// when the mount has no block device.
QString MountBlockDevice(const MountEntry& mount);
QString MountDisk(const MountEntry& mount);
// The file-system UUID of a block device from /dev/disk/by-uuid, or empty.
QString BlockDeviceUuid(const QString& device);
// The block device a /dev/disk/by-uuid link points to, or empty.
QString BlockDeviceOfUuid(const QString& uuid);

// What /sys tells of one disk.
struct DiskFacts {
    QString Name;             // "sda", "nvme0n1"
    int BusType = 0;          // in the storage bus numbering of GetBusTypeName
    bool Removable = false;   // the kernel's removable-media flag
    bool HasSeekPenaltyFact = false;
    bool SeekPenalty = false; // a rotating disk
    QString Serial;           // printable characters only, trimmed
};
// Reads the facts of a disk by its kernel name; false when the disk is not known.
bool GetDisksProperty(const QString& disk, DiskFacts& facts);

// The type text of the path's drive (translated); the number goes to type.
QString xGetDriveTypeString(const QString& path, int& type);
// The volume label; empty for network drives (errorText untouched) and for
// volumes without one. fsFlags gets 0x1 case-sensitive names, 0x2 names kept
// as written and 0x80000 read-only volume. On failure errorText gets the
// system error text.
QString xGetDriveLabelW(const QString& path, QString& errorText, quint32& fsFlags);
// The file-system name; "?" for network drives, "-" on failure (errorText
// the system error text; emptied on success).
QString xGetDriveFileSystem_W(const QString& path, QString& errorText);
// The system folder that holds shared resources of the installed programs.
QString GetWinDir();
// With unique 0 creates a new empty file named from the first three
// characters of the prefix, four hexadecimal digits and ".tmp" in the folder;
// with another number only makes that name. Empty on failure, which is
// written to the error log.
QString xGetTempFileNameWIDE(const QString& folder, quint32 unique, const QString& prefix);
// A file name made of the millisecond tick count ÷ 10,000, a random letter
// and digit, and "." with the extension when one is given.
QString xGetTempFileNameFromTickCount(const QString& extension);
// All free bytes of the path's volume (reserved blocks included); 0 on failure.
qint64 xGetFreeDiskSize(const QString& path);
// The mount points of the drives (removable, fixed, network and optical
// volumes outside the system's own /proc, /sys and /dev), each once.
QStringList AllDriveRoots();
// The drive roots separated by one blank. There are no drive letters here,
// so the letters-only form is empty.
QString GetAllDriveString(bool lettersOnly);
// "/dev/" and the disk behind the path's drive, or empty.
QString GetPhysicalDriveFromPath(const QString& path);
// The bus name of a storage bus type (lowest byte counts).
QString GetBusTypeName(long busType);
// Kind ("HDD", "SSD" or a bus name), bus name and serial number of the disk
// behind the path, each only when its variable does not hold "__UNSET__";
// outputs stay untouched when there is no disk or the fact is unknown.
void GetDriveInfoFromDeviceID(const QString& path, QString& kind, QString& busName, QString& serial);
// The drive type with fixed disks on USB or FireWire reported as removable.
int xGetDriveType(const QString& path);

// Tests lay out a fake /proc, /sys and /dev under a folder; empty restores "/".
void SetSystemFactsRoot(const QString& root);
