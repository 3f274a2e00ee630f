#pragma once
// Whether a folder stands for a drive that is there. An unplugged disk
// leaves its mount point behind as an empty folder of the disk below it, so
// an existing folder is no proof that its drive is ready:
// - a mount point that the system names (a line of /etc/fstab, or a systemd
//   mount unit's "Where=" in /etc/systemd/system, /run/systemd/system, the
//   generator folders below /run/systemd, /usr/lib/systemd/system or
//   /lib/systemd/system, a unit masked in an earlier folder naming nothing)
//   and on which nothing is mounted is a drive that is not there, and so is
//   a folder below it;
// - a file system is known again by a stable identity: its UUID where it
//   has one (the kernel's, else /dev/disk/by-uuid), else statfs's f_fsid;
//   never the device number, which changes when a disk is plugged in again.
//
// The environment variable DORADER_MOUNT_TABLES names a folder that stands
// for "/" when the fstab and the unit folders are read (tests lay their own
// tables there).
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The mount points the system's tables name, without a trailing "/" and
// never "/"; without vendorUnits only fstab and the units below /etc and
// /run (the system's own disks, not the file systems packages mount).
QStringList ConfiguredMountPoints(bool vendorUnits);

// The named mount point with nothing mounted on it that the folder is, or
// lies below (a mount point of fstab or of /etc or /run only, and none
// mounted in between); empty when there is none.
QString UnmountedConfiguredMount(const QString& folder);

struct MountTables;

// While one lives on a thread, the calls above on that thread read the
// system's tables (fstab and the unit folders) once, at the first that needs
// them, and keep them: a run looks at its roots against the tables as they
// were when it first looked. Without one, every call reads them again.
class MountTablesReadOnce {
public:
    MountTablesReadOnce();
    ~MountTablesReadOnce();
    MountTablesReadOnce(const MountTablesReadOnce&) = delete;
    MountTablesReadOnce& operator=(const MountTablesReadOnce&) = delete;

private:
    std::unique_ptr<std::optional<MountTables>> m_tables;
    std::optional<MountTables>* m_outer;
};

// The folder a file system is mounted on that holds the folder (the longest
// matching mount point of /proc/self/mountinfo); empty when none is known.
QString MountPointOf(const QString& folder);

// Whether a file system is mounted on the folder itself.
bool SomethingMountedOn(const QString& folder);

// The identity of the file system that holds the folder ("uuid:…" or
// "fsid:…"); empty when it cannot be told.
QString FileSystemIdentity(const QString& folder);

