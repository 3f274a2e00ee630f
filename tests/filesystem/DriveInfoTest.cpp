// Drive facts: on a laid-out machine with a stick, external and internal
// disks, a DVD, a share and a RAM disk, and on the real mounts of this
// machine (/ and /tmp) checked against findmnt, lsblk and stat.
#include "FakeSystemTree.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "filesystem/DriveInfo.h"
#include "platform/CommandRunner.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sys/mount.h>

using namespace testing_support;

namespace {

// Checks what the drive functions report for a path: drive type, file system, label, flags, free
// space, the disk behind it and the list of drives. Tests on this fixture get a fresh
// StandardMachine each, whose members are the paths to ask about, so expected values are fixed in
// tables. The plain tests cover bus names and temporary file names, and then the real machine.
// There askTools collects what the system's tools print into a ToolFacts, and the same path is put
// to the functions for comparison, or the test is skipped where the machine gives no basis for
// one.
class DriveFacts : public ::testing::Test {
protected:
    StandardMachine m;
};

TEST_F(DriveFacts, TypeLabelAndFileSystemPerDrive)
{
    // The two type columns belong to two functions: type is what xGetDriveTypeString stores,
    // typeWithBusTest is what xGetDriveType returns. They differ only for m.usbDisk, 3 against 2,
    // because only the second takes the bus into account.
    struct Case {
        QString path;
        int type;
        const char* typeText;
        int typeWithBusTest;
        const char* fileSystem;
        const char* label;
    };
    const Case cases[] = {
        // A file that is not there yet still belongs to the stick.
        {m.stick + QStringLiteral("/backup/not-yet.txt"), 2, "Wechseldatenträger", 2, "vfat", "MY STICK"},
        // A label of blanks only is no label.
        {m.stickSecond, 2, "Wechseldatenträger", 2, "ext4", ""},
        // An external hard disk reports fixed media but is removed like a stick.
        {m.usbDisk, 3, "Lokaler Datenträger", 2, "ext4", ""},
        {m.nvme + QStringLiteral("/x"), 3, "Lokaler Datenträger", 3, "ext4", ""},
        {m.lvm, 3, "Lokaler Datenträger", 3, "xfs", ""},
        {m.sata, 3, "Lokaler Datenträger", 3, "btrfs", ""},
        {m.dvd, 5, "CD/DVD", 5, "iso9660", ""},
        {m.nas + QStringLiteral("/share"), 4, "Netzlaufwerk", 4, "?", ""},
        {m.ram, 6, "RAM-Disk", 6, "tmpfs", ""},
        {m.cgroup, 0, "?", 0, "cgroup2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // No row expects -1, so a call that leaves the output unwritten fails here.
        int type = -1;
        EXPECT_EQ(xGetDriveTypeString(c.path, type), QString::fromUtf8(c.typeText));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(xGetDriveType(c.path), c.typeWithBusTest);
        QString error = QStringLiteral("untouched");
        EXPECT_EQ(xGetDriveFileSystem_W(c.path, error), QString::fromUtf8(c.fileSystem));
        // The file system call empties the message when it has an answer, even for the unknown
        // type 0. For a share (type 4) it returns "?" and leaves the caller's text as it was.
        EXPECT_EQ(error, c.type == 4 ? QStringLiteral("untouched") : QString());
        quint32 flags = 0;
        error = QStringLiteral("untouched");
        EXPECT_EQ(xGetDriveLabelW(c.path, error, flags), QString::fromUtf8(c.label));
        // Unlike the file system call, the label call does not touch the message on success, so a
        // caller must empty it beforehand to tell success from failure.
        EXPECT_EQ(error, QStringLiteral("untouched"));
    }
}

// An empty and a relative path lead to no drive. That is type 1, distinct from type 0 for a mount
// of unknown kind, though both give the text "?". The file system is then "-", not "?", and the
// message starts with error number 3.
TEST_F(DriveFacts, PathsWithoutADriveAreReportedAsSuch)
{
    for (const QString& path : {QString(), QStringLiteral("relative/path")}) {
        int type = -1;
        EXPECT_EQ(xGetDriveTypeString(path, type), QStringLiteral("?"));
        EXPECT_EQ(type, 1);
        EXPECT_EQ(xGetDriveType(path), 1);
        QString error;
        EXPECT_EQ(xGetDriveFileSystem_W(path, error), QStringLiteral("-"));
        EXPECT_THAT(error.toStdString(), ::testing::StartsWith("#3 - "));
        // Emptied so that the label call has to write the message itself instead of passing on the
        // one left by the file system call.
        error.clear();
        quint32 flags = 7;
        EXPECT_EQ(xGetDriveLabelW(path, error, flags), QString());
        EXPECT_THAT(error.toStdString(), ::testing::StartsWith("#3 - "));
        EXPECT_EQ(xGetFreeDiskSize(path), 0);
        EXPECT_EQ(GetPhysicalDriveFromPath(path), QString());
    }
}

TEST_F(DriveFacts, FileSystemFlagsTellCaseAndReadOnly)
{
    QString error;
    quint32 flags = 0;
    xGetDriveLabelW(m.stick, error, flags);
    EXPECT_EQ(flags, 0x2u); // FAT keeps the case of names but ignores it
    xGetDriveLabelW(m.nvme, error, flags);
    // Only the two case bits are compared, since a file system may report further flags. The stick
    // above is compared whole and must have no other bit set.
    EXPECT_EQ(flags & 0x3u, 0x3u);
}

TEST_F(DriveFacts, DiskKindBusAndSerial)
{
    struct Case {
        QString path;
        const char* physical;
        const char* kind;
        const char* bus;
        const char* serial;
    };
    // The expected device is the whole disk, not a partition or volume on it. m.lvm and m.sata are
    // different drives with different file systems, yet both lead to /dev/sda and so share kind,
    // bus and serial.
    const Case cases[] = {
        {m.stick, "/dev/sdb", "HDD", "USB", "4C530001"},
        {m.nvme, "/dev/nvme0n1", "NVMe", "NVMe", "S4EVNX0R123456"},
        {m.lvm, "/dev/sda", "SSD", "SATA", "WD-12345"},
        {m.sata, "/dev/sda", "SSD", "SATA", "WD-12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(GetPhysicalDriveFromPath(c.path), QString::fromLatin1(c.physical));
        QString kind, bus, serial;
        GetDriveInfoFromDeviceID(c.path, kind, bus, serial);
        EXPECT_EQ(kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(bus, QString::fromLatin1(c.bus));
        EXPECT_EQ(serial, QString::fromLatin1(c.serial));
    }
}

// An output holding "__UNSET__" on entry means the caller does not want it, and it keeps that
// text. An empty one is filled in.
TEST_F(DriveFacts, UnsetOutputsAreLeftAlone)
{
    const QString unset = QStringLiteral("__UNSET__");
    QString kind = unset, bus = unset, serial;
    GetDriveInfoFromDeviceID(m.nvme, kind, bus, serial);
    EXPECT_EQ(kind, unset);
    EXPECT_EQ(bus, unset);
    EXPECT_EQ(serial, QStringLiteral("S4EVNX0R123456"));

    // The bus is found along with the kind even when only the kind is wanted.
    kind.clear();
    serial = unset;
    GetDriveInfoFromDeviceID(m.nvme, kind, bus, serial);
    EXPECT_EQ(kind, QStringLiteral("NVMe"));
    EXPECT_EQ(bus, QStringLiteral("NVMe"));
    EXPECT_EQ(serial, unset);

    // No disk behind a share: nothing is written.
    kind = QStringLiteral("k");
    bus = QStringLiteral("b");
    serial = QStringLiteral("s");
    GetDriveInfoFromDeviceID(m.nas, kind, bus, serial);
    EXPECT_EQ(kind + bus + serial, QStringLiteral("kbs"));
    EXPECT_EQ(GetPhysicalDriveFromPath(m.nas), QString());
}

TEST_F(DriveFacts, DriveListHoldsRealDrivesOnce)
{
    // The order is part of the expectation. The share is listed although no local disk is behind
    // it, while m.ram and m.cgroup are left out.
    EXPECT_EQ(AllDriveRoots(), (QStringList{m.stick, m.stickSecond, m.usbDisk, m.nvme, m.lvm, m.sata, m.dvd, m.nas}));
    EXPECT_EQ(GetAllDriveString(false), AllDriveRoots().join(QLatin1Char(' ')));
    EXPECT_EQ(GetAllDriveString(true), QString());
}

// Only the lowest byte counts: 0x107 becomes 7 and gives "USB", and -1 becomes 255, which has no
// name. 20 is the last value with a name, so 21 is "Unknown" again.
TEST(BusTypeName, NamesTheLowestByte)
{
    const std::pair<long, const char*> cases[] = {
        {0, "Unknown"}, {1, "SCSI"}, {4, "FireWire (IEEE 1394)"}, {7, "USB"}, {11, "SATA"}, {12, "SD/eMMC"},
        {15, "Virtual (FB)"}, {17, "NVMe"}, {20, "MAX"}, {21, "Unknown"}, {0x107, "USB"}, {-1, "Unknown"}};
    for (const auto& [value, name] : cases)
        EXPECT_EQ(GetBusTypeName(value), QString::fromLatin1(name)) << value;
}

// The prefix is cut to three characters, "Profile" to "Pro", followed by up to four hex digits.
// The file is created at once and empty, which keeps the next call from choosing the same name. A
// trailing slash on the folder makes no difference.
TEST(TempFileNames, UniqueNumberZeroCreatesAFreshFile)
{
    QTemporaryDir dir;
    const QString first = xGetTempFileNameWIDE(dir.path(), 0, QStringLiteral("Profile"));
    const QString second = xGetTempFileNameWIDE(dir.path() + QLatin1Char('/'), 0, QStringLiteral("Profile"));
    const QRegularExpression form(QStringLiteral("^Pro[0-9A-F]{1,4}\\.tmp$"));
    for (const QString& name : {first, second}) {
        EXPECT_TRUE(form.match(QFileInfo(name).fileName()).hasMatch()) << name.toStdString();
        EXPECT_EQ(QFileInfo(name).path(), dir.path());
        EXPECT_TRUE(QFileInfo(name).isFile());
        EXPECT_EQ(QFileInfo(name).size(), 0);
    }
    EXPECT_NE(first, second);

    // With a number of its own the name is only made.
    const QString named = xGetTempFileNameWIDE(dir.path(), 0x51A2B, QStringLiteral("ab"));
    // Only the low 16 bits of the number go into the name, so 0x51A2B gives 1A2B. A prefix shorter
    // than three characters is used as it is.
    EXPECT_EQ(named, dir.path() + QStringLiteral("/ab1A2B.tmp"));
    EXPECT_FALSE(QFileInfo::exists(named));
}

TEST(TempFileNames, FailureIsLoggedAndEmpty)
{
    // Removed first, so that the text found below can only come from this call and not from an
    // earlier failure.
    QFile::remove(Paths().ErrorLogFile);
    EXPECT_EQ(xGetTempFileNameWIDE(QStringLiteral("/no/such/folder"), 0, QStringLiteral("VDL")), QString());
    EXPECT_THAT(FromUtf16Le(ReadAll(Paths().ErrorLogFile)).toStdString(),
                ::testing::HasSubstr("xGetTempFileNameWIDE: #"));
}

TEST(TempFileNames, TickCountNames)
{
    // A number, optionally with up to four decimals that do not end in zero, then a capital letter
    // and a digit from 1 to 9, as in "1234.5K7.txt". The extension is passed without its dot.
    const QRegularExpression form(QStringLiteral("^[0-9]+([.,][0-9]{0,3}[1-9])?[A-Z][1-9](\\.txt)?$"));
    for (const QString& ext : {QString(), QStringLiteral("txt")}) {
        const QString name = xGetTempFileNameFromTickCount(ext);
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(name.endsWith(QLatin1String(".txt")), !ext.isEmpty());
    }
}

// What the system's own tools say of the drive that holds a path.
struct ToolFacts {
    QString target, source, fileSystem, label;
    qint64 freeBytes = -1;
    QString diskName;
    bool removable = false;
    bool rotational = false;
};

// Reads one value from a KEY="value" line as findmnt and lsblk print it with -P. The first match
// counts and a missing key gives an empty string. The key is not anchored, so "NAME" would also
// match inside "PKNAME".
QString pairValue(const QString& pairs, const QString& key)
{
    const QRegularExpression re(key + QStringLiteral("=\"([^\"]*)\""));
    return re.match(pairs).captured(1);
}

ToolFacts askTools(const QString& path)
{
    ProcessCommandRunner run;
    ToolFacts t;
    // With -T findmnt looks up the mount that holds the path, so the path need not be a mount
    // point itself.
    const QString pairs = QString::fromUtf8(
        run.Run(QStringLiteral("findmnt"), {QStringLiteral("-P"), QStringLiteral("-n"), QStringLiteral("-o"),
                                            QStringLiteral("TARGET,SOURCE,FSTYPE,LABEL"), QStringLiteral("-T"), path})
            .StandardOutput);
    t.target = pairValue(pairs, QStringLiteral("TARGET"));
    t.source = pairValue(pairs, QStringLiteral("SOURCE"));
    t.fileSystem = pairValue(pairs, QStringLiteral("FSTYPE"));
    t.label = pairValue(pairs, QStringLiteral("LABEL"));
    const QStringList blocks = QString::fromLatin1(
        run.Run(QStringLiteral("stat"), {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("%f %S"), path})
            .StandardOutput).split(QLatin1Char(' '));
    // Free blocks times block size: "1000 4096" gives 4096000 bytes. The second number still
    // carries the line end, hence the trim.
    if (blocks.size() == 2)
        t.freeBytes = blocks[0].toLongLong() * blocks[1].trimmed().toLongLong();
    if (t.source.startsWith(QLatin1String("/dev/"))) {
        // NAME has to be asked for before PKNAME, because pairValue takes the first match and
        // would otherwise return the parent's name for NAME. The -d keeps the output to the device
        // itself, without those below it.
        const QString lsblk = QString::fromUtf8(
            run.Run(QStringLiteral("lsblk"), {QStringLiteral("-P"), QStringLiteral("-n"), QStringLiteral("-d"),
                                              QStringLiteral("-o"), QStringLiteral("NAME,PKNAME,RM,ROTA"), t.source})
                .StandardOutput);
        const QString parent = pairValue(lsblk, QStringLiteral("PKNAME"));
        // A partition names its disk as parent, so sda1 gives sda. A whole disk has no parent and
        // stands for itself.
        t.diskName = parent.isEmpty() ? pairValue(lsblk, QStringLiteral("NAME")) : parent;
        t.removable = pairValue(lsblk, QStringLiteral("RM")) == QLatin1String("1");
        t.rotational = pairValue(lsblk, QStringLiteral("ROTA")) == QLatin1String("1");
    }
    return t;
}

TEST(RealMounts, FactsOfRootAndTmpMatchTheSystemTools)
{
    for (const QString& path : {QStringLiteral("/"), QStringLiteral("/tmp")}) {
        SCOPED_TRACE(path.toStdString());
        const ToolFacts t = askTools(path);
        if (t.target.isEmpty())
            GTEST_SKIP() << "findmnt gives no answer here";

        const auto mount = MountOfPath(path);
        ASSERT_TRUE(mount.has_value());
        EXPECT_EQ(mount->MountPoint, t.target);

        QString error;
        EXPECT_EQ(xGetDriveFileSystem_W(path, error), t.fileSystem);
        EXPECT_EQ(error, QString());
        quint32 flags = 0;
        EXPECT_EQ(xGetDriveLabelW(path, error, flags), t.label.trimmed());
        EXPECT_EQ(error, QString());

        // Other programs write meanwhile; the figures agree within 256 MiB.
        ASSERT_GT(t.freeBytes, 0);
        EXPECT_NEAR(double(xGetFreeDiskSize(path)), double(t.freeBytes), 256.0 * 1024 * 1024);

        // Tested on tmpfs first, as it has no device for lsblk to describe. The result is compared
        // with xGetDriveTypeString and not with xGetDriveType, whose bus test may call an external
        // fixed disk removable.
        int expected = DriveType::Fixed;
        if (t.fileSystem == QLatin1String("tmpfs"))
            expected = DriveType::RamDisk;
        else if (t.removable)
            expected = DriveType::Removable;
        int type = -1;
        const QString text = xGetDriveTypeString(path, type);
        EXPECT_EQ(type, expected);
        EXPECT_FALSE(text.isEmpty());

        // Without a device under /dev/, as with tmpfs, there is no disk to compare.
        if (!t.diskName.isEmpty()) {
            EXPECT_EQ(GetPhysicalDriveFromPath(path), QStringLiteral("/dev/") + t.diskName);
            QString kind, bus, serial;
            GetDriveInfoFromDeviceID(path, kind, bus, serial);
            if (t.rotational)
                EXPECT_EQ(kind, QStringLiteral("HDD"));
            else
                EXPECT_NE(kind, QStringLiteral("HDD"));
            EXPECT_FALSE(bus.isEmpty());
        }
        // RAM disks are exempt because the drive list leaves them out.
        EXPECT_TRUE(AllDriveRoots().contains(t.target) || expected == DriveType::RamDisk);
    }
}

// The table a process read once is read again after every mount, unmount
// and change of a mount's options, however soon after the last look.
TEST(RealMounts, MountsAndUnmountsAreSeenAtTheNextLook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mount table holds resolved paths, so a temporary folder reached through a symbolic link
    // would not compare equal to its mount point.
    const QString point = QFileInfo(dir.path()).canonicalFilePath();
    const QByteArray native = QFile::encodeName(point);
    // Remembered before mounting: after the unmount the folder must belong to this mount again.
    const QString outer = MountOfPath(point)->MountPoint;
    if (::mount("none", native.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto mounted = MountOfPath(point);
    ASSERT_TRUE(mounted.has_value());
    EXPECT_EQ(mounted->MountPoint, point);
    EXPECT_EQ(mounted->FileSystem, QStringLiteral("tmpfs"));
    EXPECT_FALSE(mounted->ReadOnly);
    // Makes just this mount read-only. Mount point and file system stay the same, so only a fresh
    // reading of the options can show the change.
    ASSERT_EQ(::mount("none", native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    EXPECT_TRUE(MountOfPath(point)->ReadOnly);
    ASSERT_EQ(::umount(native.constData()), 0);
    EXPECT_EQ(MountOfPath(point)->MountPoint, outer);
}

} // namespace
