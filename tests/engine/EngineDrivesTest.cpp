// Drives that are not there and drives that go away, through the real
// program: an unplugged disk leaves a bare mount point behind, which a run
// must never take for an emptied source or fill as a target; a disk unmounted
// while a run works must stop its pair without anything landing on the disk
// below the mount point. Also: every FIFO, socket and device of a source is
// one line of the log in every kind of run.
#include "EngineRunSupport.h"

#include "settings/Ini.h"

#include <QCryptographicHash>
#include <QProcess>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

using namespace engine_run;

namespace {

class DriveRun : public EngineRun {
protected:
    // The tables of mount points the program reads stand under this folder,
    // so that the machine's own fstab never counts.
    QString tables() const { return path("tables"); }
    QProcessEnvironment environment() const
    {
        return child_process::Environment({{"DORADER_DATA", data},
                                           {"DORADER_MOUNT_TABLES", tables()},
                                           {"QT_QPA_PLATFORM", "offscreen"},
                                           {"QTWEBENGINE_DISABLE_SANDBOX", "1"}});
    }
    child_process::Result runWith(const QStringList& arguments)
    {
        return child_process::Run(kProgram, arguments, environment(), 120000);
    }
    child_process::Result run(const QString& profileName) { return runWith({profileName, "-h"}); }

    void nameInFstab(const QString& mountPoint)
    {
        QDir().mkpath(tables() + "/etc");
        WriteAll(tables() + "/etc/fstab", "# the test's own table\nLABEL=backup " + QFile::encodeName(mountPoint)
                                              + " ext4 noauto,nofail 0 2\n");
    }
    // A unit of the folder ("/etc/systemd/system" or a package's
    // "/usr/lib/systemd/system").
    void nameInMountUnit(const QString& mountPoint, const QString& folder = "/etc/systemd/system")
    {
        QDir().mkpath(tables() + folder);
        WriteAll(tables() + folder + "/backup.mount",
                 "[Unit]\nDescription=Backup disk\n\n[Mount]\nWhat=/dev/disk/by-label/backup\nWhere="
                     + QFile::encodeName(mountPoint) + "\nType=ext4\n");
    }
    // The package's unit, masked by the administrator.
    void nameInMaskedUnit(const QString& mountPoint)
    {
        nameInMountUnit(mountPoint, "/usr/lib/systemd/system");
        QDir().mkpath(tables() + "/etc/systemd/system");
        ASSERT_TRUE(QFile::link("/dev/null", tables() + "/etc/systemd/system/backup.mount"));
    }

    // A fresh ext4 image mounted on the folder; false where that is not
    // allowed (not root, no loop device).
    bool mountDisk(const QString& folder)
    {
        if (::geteuid() != 0)
            return false;
        QDir().mkpath(folder);
        const QString image = path("disk-%1.img").arg(++m_images);
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(64 << 20))
            return false;
        f.close();
        if (QProcess::execute("mkfs.ext4", {"-q", "-F", image}) != 0 || QProcess::execute("mount", {"-o", "loop", image, folder}) != 0)
            return false;
        mounts << folder;
        // A new disk as a user meets it: empty.
        QDir(folder + "/lost+found").removeRecursively();
        return true;
    }
    bool unmount(const QString& folder, bool lazy = false)
    {
        return QProcess::execute("umount", lazy ? QStringList{"-l", folder} : QStringList{folder}) == 0;
    }

    // Folders of files, the shape of a real backup.
    static Tree filesIn(int folders, int files)
    {
        Tree t;
        for (int d = 0; d < folders; ++d)
            for (int f = 0; f < files; ++f)
                t.insert(QStringLiteral("d%1/f%2.txt").arg(d).arg(f), QStringLiteral("content %1 %2").arg(d).arg(f));
        return t;
    }
    static Tree withFolders(Tree t)
    {
        for (const QString& key : t.keys())
            if (const qsizetype slash = key.lastIndexOf(u'/'); slash > 0)
                t.insert(key.left(slash + 1), QString());
        return t;
    }

    QStringList notReadyLines(bool source, const QString& root)
    {
        return programLogLines().filter(QStringLiteral("FEHLER: Der %1 '%2' konnte nicht gefunden werden! (")
                                            .arg(source ? "Quellordner" : "Zielordner", root));
    }

private:
    int m_images = 0;
};

// A pair whose root stands for a drive that is not there is left out with
// the missing folder's error and its reason, and nothing is deleted or made;
// an empty root that is what it seems is taken as it is.
struct NotThereCase {
    const char* name;
    bool diskIsSource;
    const char* named; // "fstab", "unit", "masked" or "" (the disk's mount point in no table)
    const char* below; // the pair's folder on the disk ("" the mount point itself)
    bool earlierRun;   // one good run over the mounted disk first
    bool unmounted;    // else the disk stays mounted and is emptied (source) or new (target)
    bool refused;
};

const NotThereCase kNotThere[] = {
    {"SourceInFstab", true, "fstab", "", false, true, true},
    {"SourceInMountUnit", true, "unit", "", false, true, true},
    {"SourceOnlyKnownFromTheLastRun", true, "", "", true, true, true},
    {"SourceEmptiedOnItsOwnDisk", true, "fstab", "", true, false, false},
    {"TargetInFstab", false, "fstab", "", false, true, true},
    {"TargetInMountUnit", false, "unit", "", true, true, true},
    {"TargetBelowAMountPointInFstab", false, "fstab", "/Backup", true, true, true},
    {"TargetNewEmptyDisk", false, "fstab", "", false, false, false},
    {"TargetOnlyKnownFromTheLastRun", false, "", "", true, true, true},
    {"TargetInAMaskedUnit", false, "masked", "", false, true, false},
};

class DriveNotThere : public DriveRun, public ::testing::WithParamInterface<NotThereCase> {};

TEST_P(DriveNotThere, IsAMissingFolderAndTouchesNothing)
{
    const NotThereCase& c = GetParam();
    const QString disk = path("disk");
    const QString other = path(c.diskIsSource ? "dst" : "src");
    if (!mountDisk(disk))
        GTEST_SKIP() << "mounting an ext4 image needs root and a loop device";
    if (QString(c.named) == "fstab")
        nameInFstab(disk);
    else if (QString(c.named) == "unit")
        nameInMountUnit(disk);
    else if (QString(c.named) == "masked")
        nameInMaskedUnit(disk);
    const Tree files = filesIn(3, 4);
    const QString source = c.diskIsSource ? disk + c.below : other;
    const QString target = c.diskIsSource ? other : disk + c.below;
    putTree(source, files);
    profile("Mirror", 0, {{source, target}}, "[Options]\nDeleteDestData=1\n");
    if (c.earlierRun) {
        ASSERT_EQ(run("Mirror").ExitCode, 0) << show(programLogLines());
        ASSERT_EQ(treeOf(target), withFolders(files));
    } else if (c.diskIsSource) {
        putTree(target, files); // what an earlier backup left
    }
    const Tree targetBefore = treeOf(target);

    if (c.unmounted) {
        ASSERT_TRUE(unmount(disk));
        ASSERT_EQ(treeOf(disk), Tree()) << "the bare mount point is an empty folder";
    } else if (c.diskIsSource) {
        QDir(disk + "/d0").removeRecursively();
        QDir(disk + "/d1").removeRecursively();
        QDir(disk + "/d2").removeRecursively();
    }
    QFile::remove(data + "/Log/dorader.txt");
    const auto r = run("Mirror");
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();

    if (c.refused) {
        EXPECT_EQ(r.ExitCode, 1) << show(lines);
        EXPECT_EQ(notReadyLines(c.diskIsSource, disk + c.below).size(), 1) << show(lines);
        EXPECT_EQ(treeOf(disk), Tree()) << "nothing was made on the disk below the mount point";
        EXPECT_EQ(treeOf(other), c.diskIsSource ? targetBefore : withFolders(files));
    } else {
        EXPECT_EQ(r.ExitCode, 0) << show(lines);
        EXPECT_EQ(notReadyLines(c.diskIsSource, disk + c.below), QStringList()) << show(lines);
        EXPECT_EQ(treeOf(target), treeOf(source));
        EXPECT_EQ(treeOf(target).size(), c.diskIsSource ? 0 : withFolders(files).size());
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveNotThere, ::testing::ValuesIn(kNotThere),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare mount point is no disk whatever it holds: the marker file an
// administrator leaves in it ("NOT_MOUNTED") or a file manager's leftovers
// change nothing. Nor does what happened to the profile and the data folder
// since the good run: what that run found goes with the profile.
struct BareCase {
    const char* name;
    bool diskIsSource;
    bool twoWay;        // a synchronisation that carries deletions over, else a mirror
    bool inFstab;       // else only the last complete run knows the disk
    const char* marker; // the file in the bare mount point ("" none)
    const char* since;  // what changed since the good run: "renamed", "grouped", "registry removed"
};

const BareCase kBare[] = {
    {"SourceInFstabWithAMarker", true, false, true, "NOT_MOUNTED", ""},
    {"SourceKnownFromTheLastRunWithAMarker", true, false, false, ".directory", ""},
    {"TwoWayTargetWithAMarker", false, true, false, "NOT_MOUNTED", ""},
    {"TwoWaySourceWithAMarker", true, true, false, "NOT_MOUNTED", ""},
    {"MirrorTargetWithAMarker", false, false, false, "NOT_MOUNTED", ""},
    {"AfterTheProfileWasRenamed", true, false, false, "", "renamed"},
    {"AfterTheProfileMovedIntoAGroup", true, false, false, "", "grouped"},
    {"AfterTheRegistryFileWentAway", true, false, false, "", "registry removed"},
};

class BareMountPoint : public DriveRun, public ::testing::WithParamInterface<BareCase> {};

TEST_P(BareMountPoint, IsNotTheDisk)
{
    const BareCase& c = GetParam();
    const QString disk = path("disk");
    const QString other = path(c.diskIsSource ? "dst" : "src");
    if (!mountSmallTmpfs(disk, "16m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    if (c.inFstab)
        nameInFstab(disk);
    const QString source = c.diskIsSource ? disk : other;
    const QString target = c.diskIsSource ? other : disk;
    putTree(source, filesIn(3, 4));
    QDir().mkpath(target);
    profile("K", c.twoWay ? 3 : 0, {{source, target}},
            c.twoWay ? "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n"
                     : "[Options]\nDeleteDestData=1\n");
    ASSERT_EQ(run("K").ExitCode, 0) << show(programLogLines());
    ASSERT_EQ(treeOf(target), withFolders(filesIn(3, 4)));

    QString name = "K";
    const QString since(c.since);
    if (since == "renamed" || since == "grouped") {
        name = since == "renamed" ? "Renamed" : "Group/K";
        QDir().mkpath(data + "/profile/Group");
        ASSERT_TRUE(QFile::rename(profilePath("K"), profilePath(name)));
    } else if (since == "registry removed") {
        QFile::remove(data + "/Registry.ini");
    }
    ASSERT_TRUE(unmount(disk));
    mounts.removeAll(disk);
    if (*c.marker)
        putFile(disk + "/" + c.marker, "the backup disk is not mounted");
    const Tree bare = treeOf(disk);
    const Tree otherBefore = treeOf(other);

    QFile::remove(data + "/Log/dorader.txt");
    const auto r = run(name);
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    EXPECT_EQ(r.ExitCode, 1) << show(lines);
    const QStringList refused = notReadyLines(c.diskIsSource, disk);
    ASSERT_EQ(refused.size(), 1) << show(lines);
    // Where no table names it, the line says which folder held the disk
    // and how to go on.
    if (!c.inFstab) {
        EXPECT_TRUE(refused[0].contains("'" + disk + "'")) << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains("Hängen Sie das Laufwerk ein")) << refused[0].toStdString();
    }
    EXPECT_EQ(treeOf(disk), bare) << "the bare mount point was written";
    EXPECT_EQ(treeOf(other), otherBefore) << "the other side was changed";
}

INSTANTIATE_TEST_SUITE_P(Drives, BareMountPoint, ::testing::ValuesIn(kBare),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk mounted on the folder again is the disk, the same one or another;
// only an empty root on another file system than the last run found there
// is taken for missing: a source, and either side of a synchronisation.
struct AgainCase {
    const char* name;
    bool diskIsSource;
    bool twoWay;
    bool emptyNewDisk; // else the new disk holds a file
    bool refused;
};

const AgainCase kAgain[] = {
    {"NewSourceDiskWithFiles", true, false, false, false},
    {"NewEmptySourceDisk", true, false, true, true},
    {"NewEmptyTwoWayTargetDisk", false, true, true, true},
    {"NewEmptyTwoWaySourceDisk", true, true, true, true},
    {"NewEmptyMirrorTargetDisk", false, false, true, false},
};

class DiskMountedAgain : public DriveRun, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(DiskMountedAgain, IsTheDiskUnlessEmptyOnAnotherFileSystem)
{
    const AgainCase& c = GetParam();
    const QString disk = path("disk");
    const QString other = path(c.diskIsSource ? "dst" : "src");
    if (!mountSmallTmpfs(disk, "16m"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString source = c.diskIsSource ? disk : other;
    const QString target = c.diskIsSource ? other : disk;
    putTree(source, filesIn(2, 3));
    QDir().mkpath(target);
    profile("K", c.twoWay ? 3 : 0, {{source, target}}, c.twoWay ? "" : "[Options]\nDeleteDestData=1\n");
    ASSERT_EQ(run("K").ExitCode, 0) << show(programLogLines());

    ASSERT_TRUE(unmount(disk));
    mounts.removeAll(disk);
    ASSERT_TRUE(mountSmallTmpfs(disk, "16m"));
    if (!c.emptyNewDisk)
        putFile(disk + "/new.txt", "new");
    const Tree diskBefore = treeOf(disk);
    const Tree otherBefore = treeOf(other);

    QFile::remove(data + "/Log/dorader.txt");
    const auto r = run("K");
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    if (c.refused) {
        EXPECT_EQ(r.ExitCode, 1) << show(lines);
        EXPECT_EQ(notReadyLines(c.diskIsSource, disk).size(), 1) << show(lines);
        EXPECT_EQ(treeOf(disk), diskBefore);
        EXPECT_EQ(treeOf(other), otherBefore);
    } else {
        EXPECT_EQ(r.ExitCode, 0) << show(lines);
        EXPECT_EQ(notReadyLines(c.diskIsSource, disk), QStringList()) << show(lines);
        EXPECT_EQ(treeOf(target), treeOf(source));
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DiskMountedAgain, ::testing::ValuesIn(kAgain),
                         [](const auto& info) { return std::string(info.param.name); });

// The drive record of a root ([RootDrives]) whose mount point is neither
// the folder nor a folder above it (a damaged or hand-edited profile, one
// from another machine) cannot be the folder's: it is ignored with one
// line, the pair runs, and the run writes the folder's own record. One whose
// mount point holds the folder, with nothing mounted there now, still
// refuses the pair.
TEST_F(DriveRun, ADriveRecordThatCannotBeTheFoldersIsIgnoredAndReplaced)
{
    struct Case {
        const char* name;
        bool sourceSide;
        QString mountPoint;
        bool refused;
    };
    const Case cases[] = {
        {"a source record of another place", true, "/elsewhere/mnt", false},
        {"a target record of another place", false, "/elsewhere/mnt", false},
        {"a record of a name that begins alike", true, path("sr"), false},
        {"a source record of a folder above", true, dir.path(), true},
        {"a target record of the folder itself", false, path("dst"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("dst")).removeRecursively();
        putFile(path("src/a.txt"), "one");
        const QString root = path(c.sourceSide ? "src" : "dst");
        const QString key = "R"
            + QString::fromLatin1(QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
        profile("P", 0, {{path("src"), path("dst")}}, "[RootDrives]\n" + key + "=|" + c.mountPoint + "\n");
        QFile::remove(data + "/Log/dorader.txt");
        const auto r = run("P");
        ASSERT_TRUE(r.Finished);
        const QStringList lines = programLogLines();
        const QStringList ignored = lines.filter("' im Profil nennt den Einhängepunkt '" + c.mountPoint + "'");
        const QString record = ProfileGetItemWide("RootDrives", key, {}, profilePath("P"));
        if (c.refused) {
            EXPECT_EQ(r.ExitCode, 1) << show(lines);
            EXPECT_EQ(notReadyLines(c.sourceSide, root).size(), 1) << show(lines);
            EXPECT_TRUE(ignored.isEmpty()) << show(lines);
            EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
            EXPECT_EQ(record, "|" + c.mountPoint);
        } else {
            EXPECT_EQ(r.ExitCode, 0) << show(lines);
            EXPECT_EQ(ignored.size(), 1) << show(lines);
            EXPECT_EQ(ReadAll(path("dst/a.txt")), "one");
            const QString mountPoint = record.mid(record.indexOf(u'|') + 1);
            EXPECT_TRUE(mountPoint == "/" || root.startsWith(mountPoint)) << record.toStdString();
        }
    }
}

// The profile's own actions before the run (here a program of the user's
// that mounts the disk) come first; the pair's folders are checked after
// them.
TEST_F(DriveRun, TheFoldersAreCheckedAfterTheProfilesOwnActions)
{
    const QString disk = path("disk");
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    QDir().mkpath(disk);
    nameInFstab(disk);
    const QString script = path("mount-disk.sh");
    WriteAll(script, "#!/bin/sh\nmount -t tmpfs -o size=4m tmpfs '" + QFile::encodeName(disk) + "' && echo new > '"
                         + QFile::encodeName(disk) + "/new.txt'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mounts << disk;
    profile("K", 0, {{disk, path("dst")}},
            "[ExtPrg]\nP1File=" + script + "\nP1Activated=1\nP1StartType=0\nP1Operation=11111\n"
            "P1ContinueProfilWaitTime=60\n");
    QDir().mkpath(path("dst"));

    const auto r = run("K");
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("dst")), (Tree{{"new.txt", "new\n"}}));
}

// A disk unmounted lazily while the run copies (the program still holds it
// open, its mount point is bare again): the pair stops with an error at the
// next folder, and not one file or folder lands on the disk below.
struct GoneCase {
    const char* name;
    bool diskIsSource;
    bool preview; // the processing of a preview ("-ra -X"), else "-h"
};

const GoneCase kGone[] = {
    {"Target", false, false},
    {"Source", true, false},
    {"TargetOfAProcessedPreview", false, true},
    {"SourceOfAProcessedPreview", true, true},
};

class DriveGoneMidRun : public DriveRun, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(DriveGoneMidRun, StopsThePairAndWritesNothingBelowTheMountPoint)
{
    const bool diskIsSource = GetParam().diskIsSource;
    const QString disk = path("disk");
    if (!mountDisk(disk))
        GTEST_SKIP() << "mounting an ext4 image needs root and a loop device";
    const QString source = diskIsSource ? disk : path("src");
    const QString target = diskIsSource ? path("dst") : disk;
    // Files at the root as well: the bare mount point is there to take them.
    Tree files = filesIn(8, 20);
    for (int f = 0; f < 40; ++f)
        files.insert(QStringLiteral("top%1.txt").arg(f), QStringLiteral("top %1").arg(f));
    putTree(source, files);
    profile("Backup", 0, {{source, target}}, "[Options]\nDeleteDestData=1\n");

    // Held at a new file's link into its folder, well into the run.
    syscall_gate::Gate gate({SYS_linkat});
    QProcess program;
    gate.Prepare(program);
    program.setProcessEnvironment(environment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(kProgram, GetParam().preview ? QStringList{"Backup", "-ra", "-X"} : QStringList{"Backup", "-h"});
    ASSERT_TRUE(program.waitForStarted(30000));
    if (!gate.Attach())
        GTEST_SKIP() << gate.Error().toStdString();
    syscall_gate::Call call;
    for (int links = 0; links < 10; ++links) {
        ASSERT_TRUE(gate.Next(call)) << "the program made fewer files than expected";
        if (links < 9)
            gate.Continue(call);
    }
    ASSERT_TRUE(unmount(disk, true));
    gate.Continue(call);
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(60000));

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    EXPECT_EQ(notReadyLines(diskIsSource, disk).size(), 1) << show(lines);
    EXPECT_EQ(treeOf(disk), Tree()) << "nothing lies on the disk below the mount point";
    EXPECT_LT(treeOf(target).size(), withFolders(files).size()) << "the copy stopped";
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveGoneMidRun, ::testing::ValuesIn(kGone),
                         [](const auto& info) { return std::string(info.param.name); });

// Every FIFO, socket and device of the source is passed over with one line
// of its own, whatever its permissions, in the copy run and in a preview
// and its processing.
struct SpecialCase {
    const char* name;
    int copyMode;
    bool preview; // "-ra -X" in the main window, else "-h"
};

const SpecialCase kSpecials[] = {
    {"OneToOneRun", 0, false},
    {"SynchroniseRun", 3, false},
    {"OneToOnePreview", 0, true},
    {"SynchronisePreview", 3, true},
};

class SpecialFiles : public DriveRun, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialFiles, GetOneLineEachInEveryRun)
{
    const SpecialCase& c = GetParam();
    putTree(path("src"), {{"plain.txt", "plain"}, {"sub/inner.txt", "inner"}});
    QStringList specials;
    const auto addSocket = [&](const QString& file) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(file);
        ASSERT_LT(size_t(native.size()), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
        ::close(fd);
    };
    for (const char* folder : {"", "sub/"}) {
        for (const mode_t permissions : {mode_t(0644), mode_t(0), mode_t(03)}) {
            const QString stem = path("src/") + folder + QString::number(permissions, 8);
            ASSERT_EQ(::mkfifo(QFile::encodeName(stem + "-fifo").constData(), 0600), 0);
            specials << stem + "-fifo";
            addSocket(stem + "-sock");
            specials << stem + "-sock";
            if (::geteuid() == 0) {
                ASSERT_EQ(::mknod(QFile::encodeName(stem + "-chr").constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
                specials << stem + "-chr";
            }
        }
    }
    for (const QString& s : specials)
        ::chmod(QFile::encodeName(s).constData(), mode_t(QFileInfo(s).fileName().section(u'-', 0, 0).toInt(nullptr, 8)));
    profile("Specials", c.copyMode, {{path("src"), path("dst")}});

    const auto r = c.preview ? runWith({"Specials", "-ra", "-X"}) : run("Specials");
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    EXPECT_EQ(r.ExitCode, 0) << show(lines);
    // A preview is a run of its own before its processing: a line in each.
    const int runs = c.preview ? 2 : 1;
    for (const QString& s : specials)
        EXPECT_EQ(lines.filter("Die Datei '" + s + "' ist keine gewöhnliche Datei und wird übergangen.").size(), runs)
            << s.toStdString() << show(lines);
    EXPECT_EQ(treeOf(path("dst")), (Tree{{"plain.txt", "plain"}, {"sub/", ""}, {"sub/inner.txt", "inner"}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles, ::testing::ValuesIn(kSpecials),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
