/*
 * Builds folders, files and symbolic links that imitate the kernel's view of disks and mounts, and
 * points the drive code at them through SetSystemFactsRoot. Disks come first, then partitions and
 * mapped devices, which refer to folders made before them; mounts tie a device number, file system
 * and source to a real folder. StandardMachine uses these steps to lay out a ready set of drives
 * and keeps the mount paths for the tests. The facts root is global state, so only one tree should
 * be alive at a time.
 */
#pragma once
// A small machine laid out under a temporary folder the way the kernel and
// udev show it (/proc/self/mountinfo, /sys/dev/block, /sys/class/block,
// /dev/disk/by-label and by-uuid), with real folders as mount points so that
// statvfs answers for them. Installed as the root of the drive facts for the
// lifetime of the object.
#include "filesystem/DriveInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

// The temporary folder has two halves: "root" holds the imitated system files and "mnt" the real
// folders that serve as mount points.
class FakeSystemTree {
public:
    FakeSystemTree()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        // Resolved, because the mount points written to mountinfo should hold no symbolic links,
        // just as the kernel lists them.
        m_root = QDir(m_dir.path()).canonicalPath();
        SetSystemFactsRoot(m_root + QStringLiteral("/root"));
    }
    ~FakeSystemTree() { SetSystemFactsRoot(QString()); }

    FakeSystemTree(const FakeSystemTree&) = delete;
    FakeSystemTree& operator=(const FakeSystemTree&) = delete;

    // A disk at a device path below /sys/devices, e.g.
    // "pci0000:00/0000:00:14.0/usb1/1-1/host6/target6:0:0/6:0:0:0/block/sdb".
    void AddDisk(const QString& devicePath, const QString& devNumber, bool removable, int rotational,
                 const QMap<QString, QByteArray>& files = {})
    {
        // The last part of the device path is the device's name: a path ending in "block/sdb"
        // gives /sys/class/block/sdb.
        const QString dir = sys(QStringLiteral("/sys/devices/") + devicePath);
        write(dir + QStringLiteral("/dev"), devNumber.toLatin1() + '\n');
        write(dir + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
        // A negative value leaves the file out, for a disk that does not say whether it rotates.
        if (rotational >= 0)
            write(dir + QStringLiteral("/queue/rotational"), QByteArray::number(rotational) + '\n');
        // Keys are paths relative to the disk's folder, such as "device/serial"; write makes the
        // folders between.
        for (auto it = files.begin(); it != files.end(); ++it)
            write(dir + QLatin1Char('/') + it.key(), it.value());
        link(dir, QStringLiteral("/sys/dev/block/") + devNumber);
        link(dir, QStringLiteral("/sys/class/block/") + QFileInfo(dir).fileName());
    }

    void AddPartition(const QString& diskDevicePath, const QString& name, const QString& devNumber)
    {
        // The partition's folder lies inside its disk's folder, as in sysfs, so the parent of the
        // resolved link for sdb1 is sdb.
        const QString dir = sys(QStringLiteral("/sys/devices/") + diskDevicePath + QLatin1Char('/') + name);
        write(dir + QStringLiteral("/dev"), devNumber.toLatin1() + '\n');
        write(dir + QStringLiteral("/partition"), "1\n");
        link(dir, QStringLiteral("/sys/dev/block/") + devNumber);
        link(dir, QStringLiteral("/sys/class/block/") + name);
    }

    // A mapped device (LVM, encryption) over another block device.
    void AddMappedDevice(const QString& name, const QString& devNumber, const QString& under)
    {
        const QString dir = sys(QStringLiteral("/sys/devices/virtual/block/") + name);
        write(dir + QStringLiteral("/dev"), devNumber.toLatin1() + '\n');
        QDir().mkpath(dir + QStringLiteral("/slaves"));
        // The device underneath must have been added already: its class link is resolved here to
        // the real folder, so that slaves/sda2 leads into sda's folder. For a missing device
        // canonicalFilePath returns an empty path.
        QFile::link(QFileInfo(sys(QStringLiteral("/sys/class/block/") + under)).canonicalFilePath(),
                    dir + QStringLiteral("/slaves/") + under);
        link(dir, QStringLiteral("/sys/dev/block/") + devNumber);
        link(dir, QStringLiteral("/sys/class/block/") + name);
    }

    // A udev link such as by-label/MY\x20STICK -> ../../sdb1.
    void AddDiskLink(const QString& kind, const QString& name, const QString& device)
    {
        // The name is used as given, so the caller passes it with udev's escapes. The target is
        // relative and no device node is made for it, so what the link offers is the device name
        // in its target, not a file to open.
        const QString dir = sys(QStringLiteral("/dev/disk/") + kind);
        QDir().mkpath(dir);
        QFile::link(QStringLiteral("../../") + device, dir + QLatin1Char('/') + name);
    }

    // A mount at a real folder below the tree; the folder's path is returned.
    QString AddMount(const QString& folder, const QString& devNumber, const QString& fileSystem,
                     const QString& source, const QString& options = QStringLiteral("rw,relatime"))
    {
        // The folder lies on the file system of the temporary folder, so statvfs reports that
        // one's sizes whatever file system type is named here.
        const QString mountPoint = m_root + QStringLiteral("/mnt/") + folder;
        QDir().mkpath(mountPoint);
        QString escaped = mountPoint;
        // The kernel writes a blank in a mount path as \040, since blanks separate the fields:
        // "stick two" becomes "stick\040two". The path returned to the caller keeps its blank.
        escaped.replace(QLatin1Char(' '), QStringLiteral("\\040"));
        // The first mount of StandardMachine gives "21 1 8:17 / <folder> rw,relatime shared:1 -
        // vfat /dev/sdb1 rw". The options go into the field for the mount itself; the last field
        // stays "rw", even for the read-only DVD. The five strings are filled in by one call, so a
        // percent sign in one of them is not taken for a placeholder.
        m_mountinfo += QStringLiteral("%1 1 %2 / %3 %4 shared:1 - %5 %6 rw\n")
                           .arg(++m_mountId)
                           .arg(devNumber, escaped, options, fileSystem, source)
                           .toUtf8();
        // Writes the whole table again with every mount so far; before the first call there is no
        // mountinfo file.
        write(sys(QStringLiteral("/proc/self/mountinfo")), m_mountinfo);
        return mountPoint;
    }

    // The folder above both halves, not the root given to SetSystemFactsRoot.
    QString Root() const { return m_root; }

private:
    // Turns an absolute system path into its place in the tree, so /sys/class/block becomes
    // <root>/root/sys/class/block.
    QString sys(const QString& absolute) const { return m_root + QStringLiteral("/root") + absolute; }

    void link(const QString& target, const QString& linkPath)
    {
        // Only the link's own path is mapped; the target must already be a path inside the tree.
        // QFile::link does not overwrite, so a second device with the same number or name leaves
        // the first link in place.
        const QString path = sys(linkPath);
        QDir().mkpath(QFileInfo(path).path());
        QFile::link(target, path);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A file that exists is replaced; one that cannot be opened ends the setup with an
        // exception rather than leaving a tree with gaps.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + path.toStdString());
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_root;
    QByteArray m_mountinfo;
    // Raised before use, so the first mount gets the id 21.
    int m_mountId = 20;
};

// The machine most drive tests use: a USB stick with two partitions, a USB
// hard disk, an NVMe disk, a SATA SSD carrying an LVM volume, a DVD, a
// network share, a RAM disk and a pseudo file system.
struct StandardMachine {
    FakeSystemTree tree;
    // The mount points as AddMount returns them, unescaped.
    QString stick, stickSecond, usbDisk, nvme, sata, lvm, dvd, nas, ram, cgroup;

    static constexpr const char* StickDisk =
        "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
    static constexpr const char* UsbHardDisk =
        "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host7/target7:0:0/7:0:0:0/block/sdc";
    static constexpr const char* NvmeDisk = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
    static constexpr const char* SataDisk = "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
    static constexpr const char* DvdDrive = "pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0";

    StandardMachine()
    {
        // The stick reports itself as rotating, like the USB hard disk below; the removable flag
        // is what differs between the two. The size 4 must be given because the first byte is
        // zero, where a plain C string would end.
        tree.AddDisk(QLatin1String(StickDisk), QStringLiteral("8:16"), true, 1,
                     {{QStringLiteral("device/vpd_pg80"), QByteArray("\x00\x80\x00\x0c", 4) + "  4C530001\x01zz"}});
        tree.AddPartition(QLatin1String(StickDisk), QStringLiteral("sdb1"), QStringLiteral("8:17"));
        tree.AddPartition(QLatin1String(StickDisk), QStringLiteral("sdb2"), QStringLiteral("8:18"));
        tree.AddDisk(QLatin1String(UsbHardDisk), QStringLiteral("8:32"), false, 1);
        tree.AddPartition(QLatin1String(UsbHardDisk), QStringLiteral("sdc1"), QStringLiteral("8:33"));
        tree.AddDisk(QLatin1String(NvmeDisk), QStringLiteral("259:0"), false, 0,
                     {{QStringLiteral("device/serial"), "S4EVNX0R123456      \n"}});
        tree.AddPartition(QLatin1String(NvmeDisk), QStringLiteral("nvme0n1p1"), QStringLiteral("259:1"));
        tree.AddDisk(QLatin1String(SataDisk), QStringLiteral("8:0"), false, 0,
                     {{QStringLiteral("device/vpd_pg80"), QByteArray("\x00\x80\x00\x08", 4) + "WD-12345"}});
        tree.AddPartition(QLatin1String(SataDisk), QStringLiteral("sda2"), QStringLiteral("8:2"));
        // Comes after sda2, whose class link it resolves.
        tree.AddMappedDevice(QStringLiteral("dm-0"), QStringLiteral("253:0"), QStringLiteral("sda2"));
        // Has no partitions; its mount uses the number of the whole device, 11:0.
        tree.AddDisk(QLatin1String(DvdDrive), QStringLiteral("11:0"), true, 1);

        // Stands for the label "MY STICK" in udev's escaping. The second partition's label
        // consists of two blanks only, and it has no by-uuid link.
        tree.AddDiskLink(QStringLiteral("by-label"), QStringLiteral("MY\\x20STICK"), QStringLiteral("sdb1"));
        tree.AddDiskLink(QStringLiteral("by-label"), QStringLiteral("\\x20\\x20"), QStringLiteral("sdb2"));
        tree.AddDiskLink(QStringLiteral("by-uuid"), QStringLiteral("1234-ABCD"), QStringLiteral("sdb1"));
        tree.AddDiskLink(QStringLiteral("by-uuid"), QStringLiteral("0f1e2d3c-aaaa-bbbb-cccc-000000000001"),
                         QStringLiteral("nvme0n1p1"));

        stick = tree.AddMount(QStringLiteral("stick"), QStringLiteral("8:17"), QStringLiteral("vfat"),
                              QStringLiteral("/dev/sdb1"));
        // The blank in the folder name makes this mount go through the escaping in AddMount.
        stickSecond = tree.AddMount(QStringLiteral("stick two"), QStringLiteral("8:18"), QStringLiteral("ext4"),
                                    QStringLiteral("/dev/sdb2"));
        usbDisk = tree.AddMount(QStringLiteral("usbdisk"), QStringLiteral("8:33"), QStringLiteral("ext4"),
                                QStringLiteral("/dev/sdc1"));
        nvme = tree.AddMount(QStringLiteral("nvme"), QStringLiteral("259:1"), QStringLiteral("ext4"),
                             QStringLiteral("/dev/nvme0n1p1"));
        // The source does not contain the name dm-0; the number 253:0 leads to it through
        // /sys/dev/block, and its slaves folder leads on to sda2.
        lvm = tree.AddMount(QStringLiteral("lvm"), QStringLiteral("253:0"), QStringLiteral("xfs"),
                            QStringLiteral("/dev/mapper/vg-data"));
        // btrfs gives its mounts a device number of their own.
        sata = tree.AddMount(QStringLiteral("sata"), QStringLiteral("0:45"), QStringLiteral("btrfs"),
                             QStringLiteral("/dev/sda2"));
        dvd = tree.AddMount(QStringLiteral("dvd"), QStringLiteral("11:0"), QStringLiteral("iso9660"),
                            QStringLiteral("/dev/sr0"), QStringLiteral("ro,relatime"));
        // This mount and the two after it have numbers without a block device and sources that are
        // no device paths, so nothing in the tree leads from them to a disk.
        nas = tree.AddMount(QStringLiteral("nas"), QStringLiteral("0:50"), QStringLiteral("nfs4"),
                            QStringLiteral("server:/export"));
        ram = tree.AddMount(QStringLiteral("ram"), QStringLiteral("0:51"), QStringLiteral("tmpfs"),
                            QStringLiteral("tmpfs"));
        cgroup = tree.AddMount(QStringLiteral("cg"), QStringLiteral("0:30"), QStringLiteral("cgroup2"),
                               QStringLiteral("cgroup2"));
    }
};
