/*
 * Finds the drive a path lies on and tells its type, bus, label, serial number and free space,
 * from the mount table, /sys, the udev database and the links in /dev/disk. A path goes through
 * MountOfPath to its mount, then through blockDeviceSysPath to the block device and diskSysPath to
 * the whole disk, whose facts GetDisksProperty reads. Shared state is g_root, put before the paths
 * of these sources, and the mount table that ReadMounts keeps under a lock. Functions that run in
 * trapped turn a standard exception into a reported error and a fallback value.
 */
#include "filesystem/DriveInfo.h"
#include "settings/OwnTemporaries.h"
#include "platform/NativeName.h"

#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "settings/Log.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString kFilesystem = QStringLiteral("z_Filesystem");
const QString kDrive2 = QStringLiteral("z_Drive2");
const QString kEject = QStringLiteral("z_EjectDrive");

// Put before the /proc, /sys, /run and /dev paths read here. The paths callers ask about and the
// mount points given to statvfs do not get it. It has no lock, so it has to be set before other
// threads ask.
QString g_root;

QString sys(const QString& absolute) { return g_root + absolute; }

// T comes from the fallback, and the body's result is converted to it: xGetFreeDiskSize has to
// pass qint64(0), as a plain 0 would cut its sizes to int. Reference arguments that the body set
// before it threw keep their new values.
template <typename T, typename F>
T trapped(const char* procedure, const QString& module, T fallback, F&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        const QString name = QString::fromLatin1(procedure);
        Fehlerbehandlung(name, module, 0, AppErrorFromException(e, name));
        return fallback;
    }
}

// Files under /proc and /sys report a size of 0, so read until the end;
// false on a failed read (data holds what came before it).
bool readToEnd(int fd, QByteArray& data)
{
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        data.append(buffer, n);
    }
}

// Empty for a file that cannot be opened as well as for one without content; after a failed read
// it is the part that was read. Callers take an empty result as a fact that is not there.
QByteArray readFileBytes(const QString& path)
{
    QByteArray data;
    const int fd = ::open(NativeNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    readToEnd(fd, data);
    ::close(fd);
    return data;
}

// Values in /sys end with a line break; untrimmed, comparisons such as that of removable with "1"
// would fail.
QString readSmall(const QString& path) { return QString::fromLatin1(readFileBytes(path)).trimmed(); }

// mountinfo writes blanks, tabs, line breaks and backslashes as \ooo.
QString unescapeOctal(const QByteArray& field)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A blank arrives as \040, which gives 0 * 64 + 4 * 8 + 0 = 32. A backslash without three
        // octal digits behind it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2])
            && octal(field[i + 3])) {
            out.append(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.append(field[i]);
    }
    return NativeNameText(out);
}

// udev writes unsafe characters of labels and link names as \xHH.
QString unescapeHex(const QString& text)
{
    // Decoded as bytes, because one character can take several sequences: \xc3\xa4 becomes two
    // bytes, which only the conversion at the end joins to one letter.
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            bool ok = false;
            const int v = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return QString::fromUtf8(out);
}

const QSet<QString>& pseudoFileSystems()
{
    static const QSet<QString> set{
        QStringLiteral("proc"),      QStringLiteral("sysfs"),      QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),    QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("debugfs"),   QStringLiteral("tracefs"),
        QStringLiteral("pstore"),    QStringLiteral("bpf"),        QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"), QStringLiteral("configfs"),   QStringLiteral("fusectl"),
        QStringLiteral("autofs"),    QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("selinuxfs"), QStringLiteral("nsfs"),       QStringLiteral("rpc_pipefs")};
    return set;
}

// The names are those of mountinfo, so a FUSE file system appears with its subtype. A network type
// that is not listed passes for a local one: it can end as Fixed in MountDriveType, and
// xGetDriveLabelW then calls statvfs on it.
const QSet<QString>& networkFileSystems()
{
    static const QSet<QString> set{
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),      QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"),     QStringLiteral("ncpfs"),
        QStringLiteral("afs"),        QStringLiteral("9p"),        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),  QStringLiteral("fuse.glusterfs"), QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"),      QStringLiteral("davfs"),     QStringLiteral("fuse.davfs2"),
        QStringLiteral("lustre")};
    return set;
}

// The /sys folder of the mount's block device, or empty.
QString blockDeviceSysPath(const MountEntry& m)
{
    const QString byNumber = QFileInfo(sys(QStringLiteral("/sys/dev/block/%1:%2").arg(m.Major).arg(m.Minor)))
                                 .canonicalFilePath();
    if (!byNumber.isEmpty())
        return byNumber;
    // Some file systems (btrfs) give their mounts a device number of their own;
    // the source names the block device then.
    if (!m.Source.startsWith(QLatin1String("/dev/")))
        return {};
    // The source may be a link, as those in /dev/mapper are; resolved, it gives the kernel's own
    // name, such as dm-0, under which /sys/class/block lists the device.
    QString name = QFileInfo(sys(m.Source)).canonicalFilePath();
    name = QFileInfo(name.isEmpty() ? m.Source : name).fileName();
    return QFileInfo(sys(QStringLiteral("/sys/class/block/") + name)).canonicalFilePath();
}

// The whole disk of a block device's /sys folder: a partition's parent, the
// first device under a mapped device.
QString diskSysPath(const QString& devicePath, int depth = 0)
{
    // The depth bound ends the recursion: counted from 0, up to nine devices are followed, and a
    // longer chain gives an empty path.
    if (devicePath.isEmpty() || depth > 8)
        return {};
    // A partition's folder lies inside that of its disk, so .../sda/sda2 gives .../sda.
    if (QFileInfo::exists(devicePath + QStringLiteral("/partition")))
        return QFileInfo(devicePath).path();
    const QString name = QFileInfo(devicePath).fileName();
    // For a mapped volume dm-0 on sda2, the slave is sda2 and the next call returns its parent
    // sda. A volume spread over several disks is represented by the first slave by name. An md
    // device is not followed: it stands for itself, and busTypeOf reports it as RAID.
    if (name.startsWith(QLatin1String("dm-"))) {
        const QStringList slaves = QDir(devicePath + QStringLiteral("/slaves"))
                                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        if (!slaves.isEmpty())
            return diskSysPath(QFileInfo(devicePath + QStringLiteral("/slaves/") + slaves.first()).canonicalFilePath(),
                               depth + 1);
    }
    return devicePath;
}

// A value of the udev database entry of a block device ("8:17").
QString udevProperty(const QString& devNumber, const QString& key)
{
    if (devNumber.isEmpty())
        return {};
    const QByteArray data = readFileBytes(sys(QStringLiteral("/run/udev/data/b") + devNumber));
    // Properties are lines of the form E:KEY=value. The equals sign belongs to the prefix, so that
    // a key does not match a longer one that starts with it.
    const QByteArray prefix = "E:" + key.toLatin1() + '=';
    for (const QByteArray& line : data.split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    return {};
}

// The name of a /dev/disk/<kind> link that points to the block device.
QString diskLinkFor(const QString& kind, const QString& device)
{
    // Without QDir::System, links to device nodes would not be listed. Only the last part of the
    // target is compared, so it does not matter in which folder the link places the node. Where
    // several links point to the device, the first by name is taken.
    const QDir dir(sys(QStringLiteral("/dev/disk/") + kind));
    for (const QFileInfo& link : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == device)
            return unescapeHex(link.fileName());
    return {};
}

// The results are positions in the name table of GetBusTypeName, 0 meaning that no test matched.
// The order of the tests decides, as one disk can match several: a USB stick may be called sdb and
// have both /usb and /host in its path, a SATA disk has /ata and /host. The general SCSI test
// therefore has to stay last.
int busTypeOf(const QString& diskPath, const QString& name)
{
    const auto has = [&](const char* part) { return diskPath.contains(QLatin1String(part)); };
    if (name.startsWith(QLatin1String("md")))
        return 8; // RAID
    if (has("/usb"))
        return 7;
    if (has("/firewire") || has("/fw-host"))
        return 4;
    if (name.startsWith(QLatin1String("nvme")) || has("/nvme/"))
        return 17;
    if (name.startsWith(QLatin1String("mmcblk")))
        return readSmall(diskPath + QStringLiteral("/device/type")) == QLatin1String("MMC") ? 13 : 12;
    if (name.startsWith(QLatin1String("loop")))
        return 15; // backed by a file
    if (name.startsWith(QLatin1String("vd")) || name.startsWith(QLatin1String("xvd")) || has("/virtio"))
        return 14;
    if (has("/session"))
        return 9; // iSCSI
    if (has("/end_device-"))
        return 10; // SAS
    if (has("/ata"))
        return 11; // SATA
    if (name.startsWith(QLatin1String("sd")) || name.startsWith(QLatin1String("sr")) || has("/host"))
        return 1; // SCSI
    return 0;
}

// The printable start of a serial number, as the disk reports it.
QString printableSerial(const QByteArray& bytes)
{
    QString s;
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The first byte outside the printable range ends the serial, so AB12 followed by a zero
        // byte gives AB12. Blanks used as padding go with the trimming.
        if (u < 32 || u > 126)
            break;
        s += QLatin1Char(c);
    }
    return s.trimmed();
}

QString serialOf(const QString& diskPath)
{
    // The udev entry is asked first, by the disk's device number; the files in /sys count only
    // when it has no serial. Among those, the first one with content decides.
    const QString devNumber = readSmall(diskPath + QStringLiteral("/dev"));
    const QString fromUdev = udevProperty(devNumber, QStringLiteral("ID_SERIAL_SHORT"));
    if (!fromUdev.isEmpty())
        return printableSerial(fromUdev.toLatin1());
    for (const char* file : {"/serial", "/device/serial"}) {
        const QByteArray bytes = readFileBytes(diskPath + QLatin1String(file));
        if (!bytes.isEmpty())
            return printableSerial(bytes);
    }
    // SCSI and USB disks: the unit serial number page, behind its 4-byte header.
    const QByteArray page = readFileBytes(diskPath + QStringLiteral("/device/vpd_pg80"));
    if (page.size() > 4)
        return printableSerial(page.mid(4));
    return {};
}

QString mountDeviceNumber(const MountEntry& m)
{
    // Read from the device's folder, not taken from the mount: a btrfs mount has a number of its
    // own, under which udev keeps no entry.
    const QString dev = blockDeviceSysPath(m);
    return dev.isEmpty() ? QString() : readSmall(dev + QStringLiteral("/dev"));
}

QString noPathErrorText()
{
    SetLastSystemError(3);
    return GetWin32ErrorText(3);
}

bool queryVolume(const MountEntry& m, struct statvfs& st, QString& errorText)
{
    if (::statvfs(NativeNameBytes(m.MountPoint).constData(), &st) == 0)
        return true;
    // errno is saved before any other call can change it; the text is then made from the saved
    // error.
    SetLastSystemErrorFromErrno(errno);
    errorText = GetWin32ErrorText(GetLastSystemError());
    return false;
}

} // namespace

void SetSystemFactsRoot(const QString& root) { g_root = root; }

namespace {

QVector<MountEntry> parseMounts(const QByteArray& data)
{
    QVector<MountEntry> mounts;
    for (const QByteArray& line : data.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        qsizetype dash = -1;
        // The optional fields before the dash vary in number, so type and source are counted from
        // the dash. In "36 35 8:17 / /mnt/data rw shared:1 - ext4 /dev/sdb1 rw" the dash is field
        // 7, the type 8 and the source 9.
        for (qsizetype i = 6; i < f.size(); ++i)
            if (f[i] == "-") {
                dash = i;
                break;
            }
        // Skips the empty piece behind the last line break and lines cut short. A dash at 6 or
        // later also ensures that fields 2, 4 and 5 exist.
        if (dash < 0 || dash + 2 >= f.size())
            continue;
        MountEntry m;
        const QList<QByteArray> dev = f[2].split(':');
        if (dev.size() == 2) {
            m.Major = dev[0].toInt();
            m.Minor = dev[1].toInt();
        }
        m.MountPoint = unescapeOctal(f[4]);
        m.ReadOnly = f[5].split(',').contains("ro");
        m.FileSystem = unescapeOctal(f[dash + 1]);
        m.Source = unescapeOctal(f[dash + 2]);
        mounts.append(m);
    }
    return mounts;
}

// The system's mount table, read again only when it changed: the kernel
// marks an open mountinfo with a priority event at every mount, unmount and
// change of a mount's options in the process's namespace, so a poll that
// finds none tells that the table read last is still the one.
struct HeldMountTable {
    // Guards the fields below and the file position behind Fd: the poll, seek and read of one
    // caller must not mix with those of another.
    std::mutex Lock;
    int Fd = -1;
    // True while Mounts holds a table read through the open Fd; without it, a poll that finds no
    // change would say nothing about Mounts.
    bool Read = false;
    QVector<MountEntry> Mounts;
};

HeldMountTable& heldMountTable()
{
    static HeldMountTable held;
    return held;
}

// Asks without waiting. A poll that reports a change also marks it as seen, so after true the
// table has to be read again or the descriptor given up; otherwise the change would be lost. A
// failed poll counts as a change.
bool mountTableChanged(int fd)
{
    pollfd p{fd, POLLPRI, 0};
    int got = 0;
    do
        got = ::poll(&p, 1, 0);
    while (got < 0 && errno == EINTR);
    return got != 0 && (got < 0 || (p.revents & (POLLPRI | POLLERR | POLLNVAL)) != 0);
}

// The previous read left the position at the end, so without the seek the next one would find
// nothing.
bool readHeldMountTable(int fd, QByteArray& data) { return ::lseek(fd, 0, SEEK_SET) == 0 && readToEnd(fd, data); }

} // namespace

QVector<MountEntry> ReadMounts()
{
    const QString path = sys(QStringLiteral("/proc/self/mountinfo"));
    // Tables laid out by a test are plain files, which tell no change.
    if (!g_root.isEmpty())
        return parseMounts(readFileBytes(path));
    HeldMountTable& held = heldMountTable();
    const std::lock_guard<std::mutex> hold(held.Lock);
    if (held.Fd < 0) {
        // Stays open between calls, since the kernel reports changes per open descriptor. A mount
        // that comes between the open and the read is reported by the next poll, which costs one
        // more read but misses nothing.
        held.Fd = ::open(path.toLatin1().constData(), O_RDONLY | O_CLOEXEC);
        held.Read = false;
        if (held.Fd < 0)
            return parseMounts(readFileBytes(path));
    } else if (held.Read && !mountTableChanged(held.Fd)) {
        return held.Mounts;
    }
    QByteArray data;
    if (!readHeldMountTable(held.Fd, data)) {
        ::close(held.Fd);
        // Giving up the descriptor makes the next call open a new one; this call answers from a
        // single read of its own.
        held.Fd = -1;
        held.Read = false;
        return parseMounts(readFileBytes(path));
    }
    held.Mounts = parseMounts(data);
    held.Read = true;
    return held.Mounts;
}

std::optional<MountEntry> MountOfPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QString existing = QDir::cleanPath(path);
    // A path that does not exist yet is answered by its nearest existing folder: for
    // /mnt/usb/new/a that is /mnt/usb while new is missing. The climb ends at the root at the
    // latest.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    // Links are resolved, because a link can lead to another mount than the one it lies on.
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;

    std::optional<MountEntry> best;
    for (const MountEntry& m : ReadMounts()) {
        const QString& mp = m.MountPoint;
        // The added slash keeps /mnt/usb2 from counting as inside /mnt/usb. Of the mounts that
        // hold the path the longest wins: for /mnt/usb/a, /mnt/usb with 8 characters beats the
        // root with 1.
        const bool holds = mp == QLatin1String("/") || canonical == mp
                           || canonical.startsWith(mp + QLatin1Char('/'));
        // A later mount on the same point hides the earlier one.
        if (holds && (!best || mp.size() >= best->MountPoint.size()))
            best = m;
    }
    return best;
}

// The name of the device that is mounted, such as sda1, where MountDisk gives sda. Empty when no
// block device is found, as for network mounts.
QString MountBlockDevice(const MountEntry& mount)
{
    const QString dev = blockDeviceSysPath(mount);
    return dev.isEmpty() ? QString() : QFileInfo(dev).fileName();
}

QString MountDisk(const MountEntry& mount)
{
    const QString disk = diskSysPath(blockDeviceSysPath(mount));
    return disk.isEmpty() ? QString() : QFileInfo(disk).fileName();
}

QString BlockDeviceUuid(const QString& device)
{
    return device.isEmpty() ? QString() : diskLinkFor(QStringLiteral("by-uuid"), device);
}

QString BlockDeviceOfUuid(const QString& uuid)
{
    // A slash could lead the path out of the by-uuid folder.
    if (uuid.isEmpty() || uuid.contains(QLatin1Char('/')))
        return {};
    const QFileInfo link(sys(QStringLiteral("/dev/disk/by-uuid/") + uuid));
    return link.isSymLink() ? QFileInfo(link.symLinkTarget()).fileName() : QString();
}

// The file system type is tested first, as it settles the mounts that have no disk to look up;
// only what is left is judged by its device.
int MountDriveType(const MountEntry& m)
{
    if (pseudoFileSystems().contains(m.FileSystem))
        return DriveType::Unknown;
    if (networkFileSystems().contains(m.FileSystem))
        return DriveType::Network;
    if (m.FileSystem == QLatin1String("tmpfs") || m.FileSystem == QLatin1String("ramfs"))
        return DriveType::RamDisk;
    const QString device = MountBlockDevice(m);
    if (m.FileSystem == QLatin1String("iso9660") || device.startsWith(QLatin1String("sr")))
        return DriveType::CdRom;
    if (device.startsWith(QLatin1String("zram")) || device.startsWith(QLatin1String("ram")))
        return DriveType::RamDisk;
    if (!device.isEmpty()) {
        DiskFacts facts;
        // This is the kernel's flag for removable media. A USB hard disk usually has it at 0 and
        // ends as Fixed here; xGetDriveType then goes by the bus.
        if (GetDisksProperty(MountDisk(m), facts) && facts.Removable)
            return DriveType::Removable;
    }
    // Local file systems without a block device of their own (overlay, zfs)
    // live on the machine's disks.
    return DriveType::Fixed;
}

bool GetDisksProperty(const QString& disk, DiskFacts& facts)
{
    return trapped("GetDisksProperty", kEject, false, [&] {
        if (disk.isEmpty() || disk.contains(QLatin1Char('/')))
            return false;
        // The entries of /sys/class/block are links. The resolved path names the controllers on
        // the way to the disk, and busTypeOf searches it for parts such as /usb.
        const QString path = QFileInfo(sys(QStringLiteral("/sys/class/block/") + disk)).canonicalFilePath();
        if (path.isEmpty())
            return false;
        facts.Name = disk;
        facts.BusType = busTypeOf(path, disk);
        facts.Removable = readSmall(path + QStringLiteral("/removable")) == QLatin1String("1");
        const QString rotational = readSmall(path + QStringLiteral("/queue/rotational"));
        // A value that cannot be read is kept apart from 0; otherwise such a disk would pass for
        // one without seek penalty.
        facts.HasSeekPenaltyFact = !rotational.isEmpty();
        facts.SeekPenalty = rotational == QLatin1String("1");
        facts.Serial = serialOf(path);
        return true;
    });
}

QString xGetDriveTypeString(const QString& path, int& type)
{
    return trapped("xGetDriveTypeString", kFilesystem, QString(), [&] {
        const auto mount = MountOfPath(path);
        // Uses the type of MountDriveType as it is, so a USB hard disk can be named a local drive
        // here while xGetDriveType calls it removable.
        type = !path.startsWith(QLatin1Char('/')) ? DriveType::NoRootFolder
               : mount                            ? MountDriveType(*mount)
                                                  : DriveType::Unknown;
        switch (type) {
        case DriveType::Removable: return TL(3509, QStringLiteral("Wechseldatenträger"));
        case DriveType::Fixed: return TL(3506, QStringLiteral("Lokaler Datenträger"));
        case DriveType::Network: return TL(3508, QStringLiteral("Netzlaufwerk"));
        case DriveType::CdRom: return QStringLiteral("CD/DVD");
        case DriveType::RamDisk: return TL(3507, QStringLiteral("RAM-Disk"));
        default: return QStringLiteral("?");
        }
    });
}

QString xGetDriveLabelW(const QString& path, QString& errorText, quint32& fsFlags)
{
    return trapped("xGetDriveLabelW", kFilesystem, QString(), [&]() -> QString {
        const auto mount = MountOfPath(path);
        if (!mount) {
            errorText = noPathErrorText();
            return {};
        }
        // Answered before statvfs, which can block while a server does not reply. errorText and
        // fsFlags stay as they came.
        if (MountDriveType(*mount) == DriveType::Network)
            return {};
        struct statvfs st {};
        if (!queryVolume(*mount, st, errorText))
            return {};
        static const QSet<QString> caseBlind{QStringLiteral("vfat"), QStringLiteral("msdos"),
                                             QStringLiteral("exfat"), QStringLiteral("iso9660")};
        // Bit 0x1 is left out for file systems that ignore case in names: vfat gives 0x2, ext4
        // 0x3, and ext4 mounted read-only 0x80003.
        fsFlags = caseBlind.contains(mount->FileSystem) ? 0x2u : 0x3u;
        if (st.f_flag & ST_RDONLY)
            fsFlags |= 0x80000u;

        const QString device = MountBlockDevice(*mount);
        if (device.isEmpty())
            return {};
        QString label = unescapeHex(udevProperty(mountDeviceNumber(*mount), QStringLiteral("ID_FS_LABEL_ENC")));
        if (label.isEmpty())
            label = diskLinkFor(QStringLiteral("by-label"), device);
        // A label of blanks alone counts as none; any other keeps its outer blanks.
        return label.trimmed().isEmpty() ? QString() : label;
    });
}

// A dash stands for a failure, with the reason in errorText, and a question mark for a network
// mount, for which errorText keeps what it held. It does not run in trapped, so exceptions reach
// the caller.
QString xGetDriveFileSystem_W(const QString& path, QString& errorText)
{
    const auto mount = MountOfPath(path);
    if (!mount) {
        errorText = noPathErrorText();
        return QStringLiteral("-");
    }
    if (MountDriveType(*mount) == DriveType::Network)
        return QStringLiteral("?");
    struct statvfs st {};
    if (!queryVolume(*mount, st, errorText))
        return QStringLiteral("-");
    errorText.clear();
    return mount->FileSystem;
}

QString GetWinDir()
{
    return QStringLiteral("/usr/share");
}

QString xGetTempFileNameWIDE(const QString& folder, quint32 unique, const QString& prefix)
{
    return trapped("xGetTempFileNameWIDE", kFilesystem, QString(), [&]() -> QString {
        QString base = folder;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        base += prefix.left(3);
        const auto nameFor = [&](quint32 n) {
            return base + QString::number(n & 0xFFFFu, 16).toUpper() + QStringLiteral(".tmp");
        };
        // With a number given, the name is only built, neither checked nor created: /tmp, 0x1A2B
        // and the prefix abcd give /tmp/abc1A2B.tmp. Only the low 16 bits count, so 0x10000 starts
        // a search just as 0 does.
        if (unique & 0xFFFFu)
            return nameFor(unique);

        // Start somewhere different each time, then take the first free name.
        quint32 n = QRandomGenerator::global()->bounded(1u, 0x10000u);
        int err = EEXIST;
        // n runs up to 0xFFFF and goes on at 1, so the 0xFFFF tries reach each number from 1 on
        // once, wherever they start.
        for (int tries = 0; tries < 0xFFFF; ++tries, n = n % 0xFFFFu + 1) {
            const QString candidate = nameFor(n);
            // O_EXCL makes the check and the creation one step, so two programs cannot get the
            // same name. Errors other than EEXIST, such as a missing folder, end the search.
            const int fd = ::open(NativeNameBytes(MakeLongPath(candidate)).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // Held while it exists: a later start must not take it for
                // the leftover of a killed run.
                HoldOwnTemporary(candidate, fd);
                return candidate;
            }
            err = errno;
            if (err != EEXIST)
                break;
        }
        SetLastSystemErrorFromErrno(err);
        LogFehler(QStringLiteral("xGetTempFileNameWIDE: ") + GetWin32ErrorText(GetLastSystemError()));
        return {};
    });
}

QString xGetTempFileNameFromTickCount(const QString& extension)
{
    return trapped("xGetTempFileNameFromTickCount", kFilesystem, QString(), [&] {
        timespec ts{};
        ::clock_gettime(CLOCK_BOOTTIME, &ts);
        // Milliseconds since the start of the system, time in suspend included. 12345600 gives
        // 1234 and a rest of 5600, so with a point as decimal sign the name is 1234.56 plus a
        // random letter and digit, as in 1234.56K7.tmp. The rest is padded to four digits: 50 is
        // written as 005, not as 5. No file is created.
        const qint64 ticks = qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
        QString name = QString::number(ticks / 10000);
        if (const qint64 frac = ticks % 10000) {
            QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            name += QLocale::system().decimalPoint() + digits;
        }
        auto* rng = QRandomGenerator::global();
        name += QChar(u'A' + rng->bounded(26));
        name += QChar(u'1' + rng->bounded(9));
        if (!extension.isEmpty())
            name += QLatin1Char('.') + extension;
        return name;
    });
}

qint64 xGetFreeDiskSize(const QString& path)
{
    return trapped("xGetFreeDiskSize", kFilesystem, qint64(0), [&]() -> qint64 {
        const auto mount = MountOfPath(path);
        if (!mount)
            return 0;
        struct statvfs st {};
        QString ignored;
        if (!queryVolume(*mount, st, ignored))
            return 0;
        // Both factors are widened before they are multiplied, so the product does not overflow
        // where the system's types have 32 bits. A result of 0 can also mean that there is no
        // mount or that the query failed.
        return qint64(st.f_bfree) * qint64(st.f_frsize);
    });
}

QStringList AllDriveRoots()
{
    QStringList roots;
    for (const MountEntry& m : ReadMounts()) {
        const int type = MountDriveType(m);
        // The range test relies on the numeric order of the DriveType values.
        if (type < DriveType::Removable || type > DriveType::CdRom)
            continue;
        bool systemArea = false;
        // The slash in the comparison matters: /dev/shm is in a system area, /development is not.
        for (const char* area : {"/proc", "/sys", "/dev"})
            if (m.MountPoint == QLatin1String(area) || m.MountPoint.startsWith(QLatin1String(area) + QLatin1Char('/')))
                systemArea = true;
        // Packaged read-only images (snaps) are no drives a user chooses.
        if (systemArea || m.FileSystem == QLatin1String("squashfs") || roots.contains(m.MountPoint))
            continue;
        roots << m.MountPoint;
    }
    return roots;
}

QString GetAllDriveString(bool lettersOnly)
{
    return trapped("GetAllDriveString", kFilesystem, QString(), [&] {
        return lettersOnly ? QString() : AllDriveRoots().join(QLatin1Char(' ')).trimmed();
    });
}

QString GetPhysicalDriveFromPath(const QString& path)
{
    return trapped("GetPhysicalDriveFromPath", kDrive2, QString(), [&]() -> QString {
        const auto mount = MountOfPath(path);
        if (!mount)
            return {};
        const QString disk = MountDisk(*mount);
        return disk.isEmpty() ? QString() : QStringLiteral("/dev/") + disk;
    });
}

QString GetBusTypeName(long busType)
{
    static const char* const names[] = {"Unknown", "SCSI", "ATAPI", "ATA", "FireWire (IEEE 1394)", "SSA",
                                        "Fibre Channel", "USB", "RAID", "iSCSI", "SAS", "SATA", "SD/eMMC",
                                        "MMC", "Virtual", "Virtual (FB)", "Spaces", "NVMe", "SCM", "UFS",
                                        "MAX"};
    // Only the low byte counts, so 0x107 gives 7, USB. 0 and values above 20 give Unknown.
    // busTypeOf returns positions in this table, so its entries must not move.
    const long v = busType & 0xFF;
    return QString::fromLatin1(v >= 1 && v <= 20 ? names[v] : names[0]);
}

void GetDriveInfoFromDeviceID(const QString& path, QString& kind, QString& busName, QString& serial)
{
    trapped("GetDriveInfoFromDeviceID", kDrive2, 0, [&] {
        // The three texts are input too: one that comes in as this marker is not wanted. The bus
        // name is also written when only the kind is wanted. Without a disk, all three stay as
        // they came.
        const QString unset = QStringLiteral("__UNSET__");
        const QString physical = GetPhysicalDriveFromPath(path);
        DiskFacts facts;
        // Cuts off the five characters of "/dev/" that GetPhysicalDriveFromPath put in front.
        if (physical.isEmpty() || !GetDisksProperty(physical.mid(5), facts))
            return 0;
        const bool wantKind = kind != unset;
        if (wantKind || busName != unset)
            busName = GetBusTypeName(facts.BusType);
        if (wantKind && facts.HasSeekPenaltyFact) {
            // Without seek penalty, the bus names the kind where it tells more than SSD: 17 gives
            // NVMe, while a SATA disk with 11 gives SSD. Where the disk reports no rotational
            // value, kind is left alone.
            static const QSet<int> ownKind{12, 13, 14, 15, 17, 18, 19};
            kind = facts.SeekPenalty               ? QStringLiteral("HDD")
                   : ownKind.contains(facts.BusType) ? GetBusTypeName(facts.BusType)
                                                    : QStringLiteral("SSD");
        }
        if (serial != unset)
            serial = facts.Serial;
        return 0;
    });
}

int xGetDriveType(const QString& path)
{
    return trapped("xGetDriveType", kEject, 0, [&] {
        if (!path.startsWith(QLatin1Char('/')))
            return DriveType::NoRootFolder;
        const auto mount = MountOfPath(path);
        if (!mount)
            return DriveType::Unknown;
        const int type = MountDriveType(*mount);
        if (type != DriveType::Fixed)
            return type;
        // Disks in external cases report fixed media, yet they are unplugged
        // like sticks: they count as removable.
        DiskFacts facts;
        // 7 is USB and 4 is FireWire. MountDisk follows a mapped volume down to its disk, so an
        // encrypted USB disk is recognised as well.
        if (GetDisksProperty(MountDisk(*mount), facts) && (facts.BusType == 7 || facts.BusType == 4))
            return DriveType::Removable;
        return type;
    });
}
