// Backups of copy mode 5 end to end, the real program run on real trees: ZIP
// archives kept by generation, their names read back by the ZIP manager,
// a file that goes while the archive is written, and the hard links of a
// differential backup.
#include "EngineRunSupport.h"
#include "ZipTestTools.h"
#include "tools/ziptool/ZipEntryModel.h"
#include "tools/ziptool/ZipToolOperations.h"

#include <QFileInfo>
#include <csignal>
#include <functional>
#include <sys/stat.h>

using namespace engine_run;

namespace {

const QByteArray kBadName = "bad\xff.txt";

void writeAt(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray readAt(const QByteArray& path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, qsizetype(n));
    ::close(fd);
    return out;
}

// The general-purpose flags of the archive's central record of the stored
// name; -1 when no record has that name.
int storedNameFlags(const QString& archive, const QByteArray& name)
{
    const QByteArray zip = ReadAll(archive);
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size();
         at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto* p = reinterpret_cast<const uchar*>(zip.constData() + at);
        const int length = p[28] | (p[29] << 8);
        if (zip.mid(at + 46, length) == name)
            return p[8] | (p[9] << 8);
    }
    return -1;
}

int indexOfLine(const QStringList& lines, const QString& start)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

class EngineBackup : public EngineRun {
protected:
    QStringList archives() const { return QDir(path("dst")).entryList({"*.zip"}, QDir::Files, QDir::Name); }

    // A first run of the profile "Gen" (ZIP archives, one generation kept)
    // whose archive then stands as one of an earlier day.
    void firstGeneration(const Tree& tree)
    {
        putTree(path("src"), tree);
        profile("Gen", 5, {{path("src"), path("dst")}},
                "[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=1\n"
                "GenerationsActivated=1\nGenerationsCount=1\n");
        const auto r = run({"Gen"});
        ASSERT_TRUE(r.Finished);
        ASSERT_EQ(r.ExitCode, 0) << show(programLogLines());
        ASSERT_EQ(archives().size(), 1) << show(programLogLines());
        ASSERT_TRUE(QFile::rename(path("dst/") + archives().first(), oldArchive()));
        QFile::remove(data + "/Log/dorader.txt");
    }
    QString oldArchive() const { return path("dst/Gen (20_03_01 10_00_00).zip"); }

    // The backup folders in dst, by name.
    QStringList backupFolders() const
    {
        return QDir(path("dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // One good run of the profile "Gen" (dated backup folders) for each of
    // the names; each run's new folder then stands under that name.
    void generationsNamed(const QStringList& names)
    {
        for (const QString& name : names) {
            ASSERT_EQ(run({"Gen"}).ExitCode, 0) << show(programLogLines());
            QStringList made = backupFolders();
            made.removeIf([&](const QString& f) { return names.contains(f); });
            ASSERT_EQ(made.size(), 1) << show(made);
            ASSERT_TRUE(QDir(path("dst")).rename(made.first(), name));
        }
    }

    // For a run held at its lock probes (a gate on flock): runs `act` once
    // while the probe of src/c.txt, the last file of the archive, waits, and
    // returns once the run has ended; false when no such probe came.
    bool actAtLastLockProbe(QProcess& program, syscall_gate::Gate& gate, const std::function<void()>& act)
    {
        const QString last = QFileInfo(path("src/c.txt")).canonicalFilePath();
        bool acted = false;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            if (!acted && gate.FdPath(call, call.Args[0]) == last && programLog().contains("wird erstellt")) {
                act();
                acted = true;
            }
            gate.Continue(call);
        }
        EXPECT_TRUE(program.waitForFinished(60000));
        return acted;
    }
};

// A file whose name is not UTF-8 joins the source after a first archive.
// The next archive holds every file, that name by its bytes (an entry
// without the UTF-8 flag), and only once it is written and checked does the
// old generation go. The ZIP manager extracts the name byte for byte.
TEST_F(EngineBackup, ANameThatIsNotUtf8IsArchivedByItsBytesAndTheOldArchiveGoesAfterTheNewIsChecked)
{
    firstGeneration({{"a.txt", "one"}, {"sub/b.txt", "two"}});
    writeAt(QFile::encodeName(path("src")) + '/' + kBadName, "x");

    const auto r = run({"Gen"});
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    EXPECT_EQ(r.ExitCode, 0) << show(lines);
    const QStringList now = archives();
    ASSERT_EQ(now.size(), 1) << show(lines);
    const QString archive = path("dst/") + now.first();
    EXPECT_NE(archive, oldArchive());
    const int created = indexOfLine(lines, QStringLiteral("ZIP-Datei '%1' wird erstellt").arg(archive));
    const int removed = indexOfLine(lines, "Lösche alte Sicherungsdatei: " + oldArchive());
    EXPECT_GE(created, 0) << show(lines);
    EXPECT_GT(removed, created) << show(lines);
    EXPECT_TRUE(lines.contains("Dateien: 3 komprimiert")) << show(lines);

    const int flags = storedNameFlags(archive, kBadName);
    ASSERT_GE(flags, 0) << ziptest::RunTool("unzip", {"-Z1", archive}).Output.toStdString();
    EXPECT_EQ(flags & 0x800, 0);
    EXPECT_TRUE(ziptest::UnzipTests(archive));

    ZipEntryModel model;
    ZipToolOperations manager(&model);
    QStringList managerLines;
    manager.Log = [&](const QString& line) { managerLines << line; };
    manager.ZipFile = archive;
    manager.DestFolder = path("out");
    QDir().mkpath(manager.DestFolder);
    manager.ZIP_Unzip();
    EXPECT_EQ(readAt(QFile::encodeName(path("out")) + '/' + kBadName), "x") << show(managerLines);
    EXPECT_EQ(ReadAll(path("out/a.txt")), "one") << show(managerLines);
    EXPECT_EQ(ReadAll(path("out/sub/b.txt")), "two");
}

// Names holding "*" or "?" are files like any other in the archive, and
// counted as such.
TEST_F(EngineBackup, AZipBackupStoresNamesHoldingWildcards)
{
    putTree(path("src"), {{"*x", "1"}, {"*.txt", "2"}, {"?y", "3"}, {"s*/*", "4"}, {"a.txt", "5"}});
    profile("Odd", 5, {{path("src"), path("dst")}}, "[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=1\n");
    const auto r = run({"Odd"});
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    EXPECT_EQ(r.ExitCode, 0) << show(lines);
    ASSERT_EQ(archives().size(), 1) << show(lines);
    EXPECT_EQ(ziptest::UnzipNames(path("dst/") + archives().first()),
              (QStringList{"*.txt", "*x", "?y", "a.txt", "s*/*"}));
    EXPECT_TRUE(lines.contains("Dateien: 5 komprimiert")) << show(lines);
}

// Dated backup folders, one kept: the old folder goes only after the walk
// has filled this run's folder.
TEST_F(EngineBackup, AnOldBackupFolderGoesAfterTheNewOneIsFilled)
{
    putTree(path("src"), {{"a.txt", "new"}});
    putTree(path("dst/Gen (20_03_01 10_00_00)"), {{"a.txt", "old"}});
    profile("Gen", 5, {{path("src"), path("dst")}},
            "[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=1\n");
    const auto r = run({"Gen"});
    ASSERT_TRUE(r.Finished);
    const QStringList lines = programLogLines();
    EXPECT_EQ(r.ExitCode, 0) << show(lines);
    const QStringList folders = QDir(path("dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1) << show(lines);
    EXPECT_EQ(ReadAll(path("dst/") + folders.first() + "/a.txt"), "new");
    const int walked = indexOfLine(lines, "Bearbeite Quelle -->> Ziel");
    const int removed = indexOfLine(lines, "Lösche alten Sicherungsordner: " + path("dst/Gen (20_03_01 10_00_00)"));
    EXPECT_GE(walked, 0) << show(lines);
    EXPECT_GT(removed, walked) << show(lines);
}

// Dated backup folders, two kept, on a small disk: two good runs, then a
// run that fails (a file of the source no longer fits on the disk) or is
// stopped (SIGINT in the middle of a block copy), then a good run again. The run
// that did not finish never counts as a generation: after it both complete
// ones are still there, and the good run after it keeps the newer of them
// beside its own and removes the unfinished one. A folder that took over the
// old data of a generation ("UseOldBackupData") and was not completed gets
// its old name back and counts as that generation. Two pairs that write
// into one backup folder make one generation, complete only once both are.
TEST_F(EngineBackup, ABackupThatDoesNotFinishNeverPushesOutCompleteOnes)
{
    const struct {
        const char* name;
        bool carryOver;
        bool stopped; // else the disk fills up
        bool twoPairs = false;
    } cases[] = {
        {"full disk", false, false},
        {"full disk in the second of two pairs", false, false, true},
        {"full disk, old data taken over", true, false},
        {"stopped", false, true},
        {"stopped, old data taken over", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for four generations, not for the file that fills it.
        if (!mountSmallTmpfs(path("dst"), c.twoPairs ? QStringLiteral("3m") : QStringLiteral("2m")))
            GTEST_SKIP() << "mounting a small file system needs root";
        QDir(path("src")).removeRecursively();
        QDir(path("src2")).removeRecursively();
        Tree tree;
        for (int i = 0; i < 22; ++i)
            tree.insert(QStringLiteral("f%1.txt").arg(i, 2, 10, QChar(u'0')),
                        QString(i == 5 ? 200000 : 3000, QChar(u'a' + i % 26)));
        putTree(path("src"), tree);
        if (c.twoPairs)
            putTree(path("src2"), tree);
        const auto gen = [&](const char* more) {
            const QString options =
                QStringLiteral("[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=2\n"
                               "UseOldBackupData=%1\n[Options]\nCopyMethod=3\nCopyMethodCbytes=4096\n%2")
                    .arg(c.carryOver ? 1 : 0)
                    .arg(QString::fromUtf8(more));
            if (c.twoPairs)
                profile("Gen", 5, {{path("src"), path("dst")}, {path("src2"), path("dst")}},
                        options + "[SourceDestOptions]\nCreateSourceFolderAtDest=1\n[Backup]\nCreateBackupFolderOrder=1\n");
            else
                profile("Gen", 5, {{path("src"), path("dst")}}, options);
        };
        gen("");
        const QStringList earlier = {"Gen (20_03_01 10_00_00)", "Gen (20_03_02 10_00_00)"};
        for (const QString& name : earlier) {
            const auto r = run({"Gen"});
            ASSERT_EQ(r.ExitCode, 0) << show(programLogLines());
            QStringList made = QDir(path("dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            made.removeIf([&](const QString& folder) { return earlier.contains(folder); });
            ASSERT_EQ(made.size(), 1) << show(made);
            ASSERT_TRUE(QDir(path("dst")).rename(made.first(), name));
        }
        const auto folders = [&] {
            return QDir(path("dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        };
        const auto complete = [&](const QString& folder) {
            if (!c.twoPairs)
                return treeOf(path("dst/") + folder) == tree;
            return treeOf(path("dst/") + folder + "/src") == tree && treeOf(path("dst/") + folder + "/src2") == tree;
        };
        const QString fillingSource = path(c.twoPairs ? "src2" : "src");

        if (c.stopped) {
            // 20 KB a second: the copy of f05.txt, newer now than in any
            // backup, takes ten seconds unless the stop ends it.
            putFile(path("src/f05.txt"), tree.value("f05.txt").toUtf8(), 100);
            gen("CopyMethodCLimitKB=20480\n");
            QProcess program;
            syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
            if (!startHeld(program, {"Gen"}, gate))
                GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
            // Stopped in the copy of f05.txt into this run's folder.
            const QString below = QFileInfo(path("dst")).canonicalFilePath() + u'/';
            const QString from = QFileInfo(path("src/f05.txt")).canonicalFilePath();
            bool stopped = false;
            syscall_gate::Call call;
            while (gate.Next(call)) {
                const QString written = gate.FdPath(call, call.Args[call.Number == SYS_copy_file_range ? 2 : 0]);
                if (!stopped && written.startsWith(below) && gate.HoldsOpen(call, from)) {
                    ASSERT_EQ(::kill(pid_t(program.processId()), SIGINT), 0);
                    stopped = true;
                }
                gate.Continue(call);
            }
            ASSERT_TRUE(program.waitForFinished(60000));
            ASSERT_TRUE(stopped) << "the run wrote no copy of f05.txt";
            EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
            gen("");
        } else {
            putLargeFile(fillingSource + "/zz.bin", (c.twoPairs ? 2900 : 1900) << 10, 0);
            const auto full = run({"Gen"});
            ASSERT_TRUE(full.Finished);
            EXPECT_EQ(full.ExitCode, 1) << show(programLogLines());
            ASSERT_TRUE(QFile::remove(fillingSource + "/zz.bin"));
        }
        QStringList now = folders();
        EXPECT_TRUE(now.contains(earlier[0]) && now.contains(earlier[1])) << show(now);
        EXPECT_EQ(now.size(), c.carryOver ? 2 : 3) << show(now);
        EXPECT_TRUE(complete(earlier[1]));
        EXPECT_EQ(hiddenNames(path("dst")).size(), 1) << show(hiddenNames(path("dst")));

        const auto good = run({"Gen"});
        ASSERT_TRUE(good.Finished);
        EXPECT_EQ(good.ExitCode, 0) << show(programLogLines());
        now = folders();
        ASSERT_EQ(now.size(), 2) << show(now) << show(programLogLines());
        EXPECT_EQ(now.first(), earlier[1]);
        EXPECT_TRUE(complete(now.first()));
        EXPECT_TRUE(complete(now.last()));
        EXPECT_EQ(hiddenNames(path("dst")), QStringList());
        ASSERT_EQ(QProcess::execute("umount", {path("dst")}), 0);
        mounts.removeAll(path("dst"));
        QDir(path("dst")).removeRecursively();
    }
}

// Between the list and its turn in the archive a file goes, or a pipe takes
// its place (the run is held at the lock probe of the last file). It is one
// error line; the others are archived, and the old generation stays beside
// the archive that lacks a file.
TEST_F(EngineBackup, AFileThatCannotBeAddedIsOneErrorLineAndTheOthersAreArchived)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "removed");
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        firstGeneration({{"a.txt", "one"}, {"b.txt", "two"}, {"c.txt", "three"}});

        QProcess program;
        syscall_gate::Gate gate({SYS_flock});
        if (!startHeld(program, {"Gen"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        const bool replaced = actAtLastLockProbe(program, gate, [&] {
            EXPECT_TRUE(QFile::remove(path("src/b.txt")));
            if (pipe)
                EXPECT_EQ(::mkfifo(QFile::encodeName(path("src/b.txt")).constData(), 0644), 0);
        });
        ASSERT_TRUE(replaced) << show(programLogLines());
        const QStringList lines = programLogLines();
        EXPECT_EQ(program.exitCode(), 1) << show(lines);
        const QStringList errors = lines.filter("konnte nicht komprimiert werden");
        ASSERT_EQ(errors.size(), 1) << show(lines);
        EXPECT_TRUE(errors.first().contains(path("src/b.txt"))) << show(lines);
        const QStringList now = archives();
        ASSERT_EQ(now.size(), 2) << show(lines);
        EXPECT_EQ(ziptest::UnzipNames(oldArchive()), (QStringList{"a.txt", "b.txt", "c.txt"}));
        EXPECT_EQ(ziptest::UnzipNames(path("dst/") + now.last()), (QStringList{"a.txt", "c.txt"}));
        EXPECT_TRUE(ziptest::UnzipTests(path("dst/") + now.last()));
        EXPECT_TRUE(lines.filter("bleiben erhalten").size() == 1) << show(lines);
    }
}

// ZIP archives, two kept: an archive that lacks a file (it went between the
// list and its turn) is no generation. After it both complete archives are
// still there; the next good run keeps the newer of them beside its own and
// removes the one that lacks the file.
TEST_F(EngineBackup, AnArchiveThatLacksAFileNeverPushesOutCompleteOnes)
{
    putTree(path("src"), {{"a.txt", "one"}, {"b.txt", "two"}, {"c.txt", "three"}});
    profile("Gen", 5, {{path("src"), path("dst")}},
            "[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=1\n"
            "GenerationsActivated=1\nGenerationsCount=2\n");
    const QStringList earlier = {"Gen (20_03_01 10_00_00).zip", "Gen (20_03_02 10_00_00).zip"};
    for (const QString& name : earlier) {
        ASSERT_EQ(run({"Gen"}).ExitCode, 0) << show(programLogLines());
        QStringList made = archives();
        made.removeIf([&](const QString& archive) { return earlier.contains(archive); });
        ASSERT_EQ(made.size(), 1);
        ASSERT_TRUE(QFile::rename(path("dst/") + made.first(), path("dst/") + name));
    }

    QProcess program;
    syscall_gate::Gate gate({SYS_flock});
    if (!startHeld(program, {"Gen"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const bool removed = actAtLastLockProbe(program, gate, [&] { EXPECT_TRUE(QFile::remove(path("src/b.txt"))); });
    ASSERT_TRUE(removed) << show(programLogLines());
    EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
    EXPECT_EQ(archives().size(), 3) << show(archives());
    EXPECT_EQ(hiddenNames(path("dst")).size(), 1);

    putFile(path("src/b.txt"), "two");
    const auto good = run({"Gen"});
    ASSERT_TRUE(good.Finished);
    EXPECT_EQ(good.ExitCode, 0) << show(programLogLines());
    const QStringList now = archives();
    ASSERT_EQ(now.size(), 2) << show(now) << show(programLogLines());
    EXPECT_EQ(now.first(), earlier[1]);
    EXPECT_EQ(ziptest::UnzipNames(path("dst/") + now.last()), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
}

// A differential backup with hard links against a full backup, copy rule
// "newer": only a file of the full backup's very size, time and mode becomes
// a hard link to it; new content with an older time, another size at the
// same time, another time at the same size and another mode alone are
// copies, which keep the source's mode; with or without the permissions
// copied.
TEST_F(EngineBackup, ADifferentialBackupLinksOnlyFilesOfTheFullBackupsSizeTimeAndMode)
{
    const struct {
        const char* name;
        const char* full;
        int fullTime;
        const char* source;
        int sourceTime;
        mode_t sourceMode;
        bool link;
        bool fullOfAnotherOwner = false; // only where the run may give files away
    } cases[] = {
        {"identical.txt", "same", 0, "same", 0, 0644, true},
        {"older-new-content.txt", "old", 0, "new and longer", -100, 0644, false},
        {"same-time-other-size.txt", "ab", 0, "abcd", 0, 0644, false},
        {"same-size-other-time.txt", "xyz0", 0, "xyz1", -100, 0644, false},
        {"made-private.txt", "key", 0, "key", 0, 0600, false},
        {"made-executable.sh", "run", 0, "run", 0, 0755, false},
        {"full-of-another-owner.txt", "own", 0, "own", 0, 0644, true, ::geteuid() == 0},
    };
    const uid_t other = 54321;
    for (const char* options :
         {"", "CopyFileAttr=1\nCopyPermissions=1\n", "CopyPermissions=1\nCopyPermissionsAndOwner=1\n"}) {
        SCOPED_TRACE(options);
        const bool owners = QByteArray(options).contains("Owner");
        for (const char* folder : {"full", "src", "dst"})
            QDir(path(folder)).removeRecursively();
        for (const auto& c : cases) {
            putFile(path("full/") + c.name, c.full, c.fullTime);
            putFile(path("src/") + c.name, c.source, c.sourceTime);
            ASSERT_EQ(::chmod(QFile::encodeName(path("full/") + c.name).constData(), 0644), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(path("src/") + c.name).constData(), c.sourceMode), 0);
            if (c.fullOfAnotherOwner)
                ASSERT_EQ(::lchown(QFile::encodeName(path("full/") + c.name).constData(), other, other), 0);
        }
        profile("Diff", 5, {{path("src"), path("dst")}},
                QStringLiteral("[Options]\nBackupDifferential=1\nBackupDifferentialFolder=%1\nBackupDifferentialHardlinks=1\n%2")
                    .arg(path("full"), QString::fromUtf8(options)));
        const auto r = run({"Diff"});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            struct stat full {}, target {};
            ASSERT_EQ(::stat(QFile::encodeName(path("full/") + c.name).constData(), &full), 0);
            ASSERT_EQ(::stat(QFile::encodeName(path("dst/") + c.name).constData(), &target), 0)
                << show(programLogLines());
            EXPECT_EQ(target.st_ino == full.st_ino, c.link && !(owners && c.fullOfAnotherOwner));
            EXPECT_EQ(target.st_mode & 07777, c.sourceMode);
            if (owners)
                EXPECT_EQ(target.st_uid, ::geteuid());
            EXPECT_EQ(full.st_mode & 07777, mode_t(0644));
            EXPECT_EQ(ReadAll(path("dst/") + c.name), QByteArray(c.source));
            EXPECT_EQ(ReadAll(path("full/") + c.name), QByteArray(c.full));
        }
    }
}

// Dated backup folders, the newest one due for removal taken over by this
// run's folder ("UseOldBackupData"): after the source changed, the new
// backup holds the source as it is now. A changed file replaces its old
// copy, whatever its size and whether it is newer or older than the copy,
// a file that became a folder and a folder that
// became a file replace the old entry, and what the source no longer holds
// stays only where the profile keeps what the target has beyond the source.
// The processing of a preview (which saw this run's folder empty) does the
// same.
TEST_F(EngineBackup, ABackupThatTakesOverOldDataHoldsTheSourceAsItIsNow)
{
    const struct {
        const char* name;
        int count;
        bool deleteDestData;
        bool processed = false;
    } cases[] = {
        {"two kept", 2, false},
        {"one kept, deletions", 1, true},
        {"two kept, processed preview", 2, false, true},
    };
    const Tree before = {{"f1.txt", "v1"}, {"f2.txt", "v1"},   {"f3.txt", "same"},    {"f4.txt", "v1"},
                         {"k", "a file"},  {"d/", ""},        {"d/in.txt", "in"},    {"gone.txt", "gone"}};
    const Tree after = {{"f1.txt", "version 2"}, {"f2.txt", "v2"}, {"f3.txt", "same"}, {"f4.txt", "restored v0"},
                        {"k/", ""}, {"k/in.txt", "k now"}, {"d", "now a file"}, {"new.txt", "new"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        putTree(path("src"), before);
        profile("Gen", 5, {{path("src"), path("dst")}},
                QStringLiteral("[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=%1\n"
                               "UseOldBackupData=1\n[Options]\nDeleteDestData=%2\n")
                    .arg(c.count)
                    .arg(c.deleteDestData ? 1 : 0));
        const auto folders = [&] {
            return QDir(path("dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        };
        for (int day = 1; day <= c.count; ++day) {
            const auto r = run({"Gen"});
            ASSERT_EQ(r.ExitCode, 0) << show(programLogLines());
            QStringList made = folders();
            made.removeIf([](const QString& f) { return f.startsWith("Gen (20_03_0"); });
            ASSERT_EQ(made.size(), 1) << show(made);
            ASSERT_TRUE(QDir(path("dst")).rename(made.first(), QStringLiteral("Gen (20_03_0%1 10_00_00)").arg(day)));
        }

        QDir(path("src")).removeRecursively();
        putTree(path("src"), after);
        for (const char* name : {"f1.txt", "f2.txt", "k/in.txt", "d", "new.txt"})
            putFile(path("src/") + name, after.value(name).toUtf8(), 100);
        putFile(path("src/f4.txt"), after.value("f4.txt").toUtf8(), -100);
        QFile::remove(data + "/Log/dorader.txt");
        const auto r = c.processed ? child_process::Run(QStringLiteral(DORADER_PREVIEW_PROGRAM), {"--process", "Gen"},
                                                        environment(), 120000)
                                   : run({"Gen"});
        ASSERT_TRUE(r.Finished);
        const QStringList lines = programLogLines();
        EXPECT_EQ(r.ExitCode, 0) << show(lines) << r.Out.toStdString();
        EXPECT_EQ(lines.filter("Die alten Sicherungsdaten von").size(), 1) << show(lines);
        const QStringList now = folders();
        ASSERT_EQ(now.size(), c.count) << show(now) << show(lines);
        Tree want = after;
        if (!c.deleteDestData)
            want.insert("gone.txt", "gone");
        EXPECT_EQ(treeOf(path("dst/") + now.last()), want) << show(lines);
        EXPECT_EQ(QFileInfo(path("dst/") + now.last() + "/f2.txt").lastModified(), kBase.addSecs(100));
        EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    }
}

// A backup that leaves a file as it is because the file changed in the
// backup folder after the walk read it (another program writes it while the
// source's copy is written) does not hold the source: an error of the run.
// It is no complete generation and pushes none out: a new folder keeps its
// mark, a folder that took over old data gets that generation's name back.
TEST_F(EngineBackup, ABackupThatLeavesAFileAsItIsIsAnErrorAndNoGeneration)
{
    for (const bool carryOver : {false, true}) {
        SCOPED_TRACE(carryOver ? "old data taken over" : "new folder");
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        putTree(path("src"), {{"a.txt", "one"}});
        putLargeFile(path("src/big.bin"), 200000, 0);
        profile("Gen", 5, {{path("src"), path("dst")}},
                QStringLiteral("[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=2\n"
                               "UseOldBackupData=%1\n[Options]\nCopyMethod=3\nCopyMethodCbytes=4096\n")
                    .arg(carryOver ? 1 : 0));
        const QStringList earlier = {"Gen (20_03_01 10_00_00)", "Gen (20_03_02 10_00_00)"};
        const auto folders = [&] { return backupFolders(); };
        ASSERT_NO_FATAL_FAILURE(generationsNamed(earlier));
        const Tree complete = treeOf(path("dst/") + earlier[1]);
        putLargeFile(path("src/big.bin"), 200000, 100);
        QFile::remove(data + "/Log/dorader.txt");

        QProcess program;
        syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
        if (!startHeld(program, {"Gen"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        const QString below = QFileInfo(path("dst")).canonicalFilePath() + u'/';
        const QString from = QFileInfo(path("src/big.bin")).canonicalFilePath();
        QString edited;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            const QString written = gate.FdPath(call, call.Args[call.Number == SYS_copy_file_range ? 2 : 0]);
            if (edited.isEmpty() && written.startsWith(below) && gate.HoldsOpen(call, from)) {
                QStringList made = folders();
                made.removeIf([&](const QString& f) { return f == earlier[1]; });
                if (made.size() == (carryOver ? 1 : 2)) {
                    edited = path("dst/") + made.last() + "/big.bin";
                    putFile(edited, "written by another program", 200);
                }
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(60000));
        const QStringList lines = programLogLines();
        ASSERT_FALSE(edited.isEmpty()) << "the run wrote no copy of big.bin\n" << show(lines);
        EXPECT_EQ(program.exitCode(), 1) << show(lines);
        EXPECT_EQ(lines.filter("wurde nach dem Einlesen verändert").size(), 1) << show(lines);
        EXPECT_TRUE(lines.last().startsWith("HINWEIS: Es sind 1 Fehler aufgetreten!")) << show(lines);
        const QStringList now = folders();
        EXPECT_TRUE(now.contains(earlier[0]) && now.contains(earlier[1])) << show(now);
        EXPECT_EQ(now.size(), carryOver ? 2 : 3) << show(now);
        EXPECT_EQ(treeOf(path("dst/") + earlier[1]), complete);
        EXPECT_EQ(hiddenNames(path("dst")).size(), 1) << show(hiddenNames(path("dst")));
        // The other program's file is as it wrote it.
        const QString left = carryOver ? path("dst/") + earlier[0] + "/big.bin" : edited;
        EXPECT_EQ(ReadAll(left), "written by another program");
    }
}

// A ZIP backup beside files and folders of the user's own in the target,
// one of a source file's name, one the source lacks, one of a source
// folder's name: the new versions go into the archive, and the user's
// entries stay as they are, neither replaced, cleared away as something the
// source lacks, nor moved into the data protection; the counts name only
// what was compressed. A processed preview of the same profile does the same.
TEST_F(EngineBackup, AZipBackupLeavesTheUsersOwnFilesBesideTheArchiveAlone)
{
    const Tree mine = {{"a.txt", "mine"}, {"extra.txt", "extra"}, {"docs/", ""}, {"docs/notes.txt", "notes"}};
    for (const bool deletions : {false, true})
        for (const bool processed : {false, true}) {
            SCOPED_TRACE(std::string(processed ? "processed preview" : "run") + (deletions ? ", deletions" : ""));
            for (const char* folder : {"src", "dst", "protect"})
                QDir(path(folder)).removeRecursively();
            putTree(path("src"), {{"a.txt", "new"}, {"docs/b.txt", "b"}});
            putTree(path("dst"), mine);
            putFile(path("dst/a.txt"), "mine", -100);
            ASSERT_EQ(::chmod(QFile::encodeName(path("dst/docs")).constData(), 0700), 0);
            profile("Zip", 5, {{path("src"), path("dst")}},
                    QStringLiteral("[Backup]\nZipData=1\nCreateBackupFolder=0\nZipStoreFilePathType=1\n"
                                   "[Options]\nDeleteDestData=%1\nDeleteFilteredDestData=%1\n"
                                   "CopyFolderAttr=1\nCopyPermissions=1\n"
                                   "[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%2\nCreateSubFolder=0\n")
                        .arg(deletions ? 1 : 0)
                        .arg(path("protect")));
            QFile::remove(data + "/Log/dorader.txt");
            const auto r = processed ? child_process::Run(QStringLiteral(DORADER_PREVIEW_PROGRAM),
                                                          {"--process", "Zip"}, environment(), 120000)
                                     : run({"Zip"});
            ASSERT_TRUE(r.Finished);
            const QStringList lines = programLogLines();
            EXPECT_EQ(r.ExitCode, 0) << show(lines);
            const QStringList zips = archives();
            ASSERT_EQ(zips.size(), 1) << show(lines);
            Tree left = treeOf(path("dst"));
            left.remove(zips.first());
            EXPECT_EQ(left, mine) << show(lines);
            EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase.addSecs(-100));
            struct stat folder {};
            ASSERT_EQ(::stat(QFile::encodeName(path("dst/docs")).constData(), &folder), 0);
            EXPECT_EQ(folder.st_mode & 07777, mode_t(0700));
            EXPECT_EQ(treeOf(path("protect")), Tree());
            EXPECT_EQ(ziptest::UnzipNames(path("dst/") + zips.first()), (QStringList{"a.txt", "docs/b.txt"}));
            EXPECT_EQ(lines.filter(QRegularExpression("^Dateien: ")), QStringList{"Dateien: 2 komprimiert"})
                << show(lines);
        }
}

// Dated backup folders, two kept: a run killed at each step that names,
// makes, renames or removes an entry of the backup folders (the calls held
// at the gate, one kill each), with the old data taken over
// ("UseOldBackupData") or a new folder and the oldest removed after it.
// Whatever the kill left, every backup folder is either a complete
// generation as an earlier run left it or marked as unfinished, a mark of
// an earlier generation never outlives that generation's folder, and the
// next run ends with two complete generations and no mark.
TEST_F(EngineBackup, ABackupKilledAtAnyStepLeavesOnlyCompleteOrMarkedFolders)
{
    const Tree before = {{"a.txt", "one"}, {"d/", ""}, {"d/b.txt", "two"}, {"gone.txt", "gone"}};
    const Tree after = {{"a.txt", "one, changed"}, {"d/", ""}, {"d/b.txt", "two"}, {"c.txt", "new"}};
    Tree afterOverOld = after;
    afterOverOld.insert("gone.txt", "gone");
    const QStringList earlier = {"Gen (20_03_01 10_00_00)", "Gen (20_03_02 10_00_00)"};
    const auto folders = [&] { return backupFolders(); };
    // The folder each mark names, by its first line.
    const auto markedNames = [&] {
        QStringList names;
        for (const QString& hidden : hiddenNames(path("dst")))
            if (hidden.startsWith(".dorader-incomplete-"))
                names << QString::fromUtf8(ReadAll(path("dst/") + hidden).split('\n').value(0));
        return names;
    };
    for (const bool carryOver : {true, false}) {
        SCOPED_TRACE(carryOver ? "old data taken over" : "new folder, the oldest removed");
        profile("Gen", 5, {{path("src"), path("dst")}},
                QStringLiteral("[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=2\n"
                               "UseOldBackupData=%1\n")
                    .arg(carryOver ? 1 : 0));
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        QDir(path("kept")).removeRecursively();
        putTree(path("src"), before);
        ASSERT_NO_FATAL_FAILURE(generationsNamed(earlier));
        ASSERT_TRUE(QDir().rename(path("dst"), path("kept")));
        QDir(path("src")).removeRecursively();
        putTree(path("src"), after);
        putFile(path("src/a.txt"), "one, changed", 100);

        int killedAt = 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE("killed at the step " + std::to_string(k));
            QDir(path("dst")).removeRecursively();
            ASSERT_EQ(QProcess::execute("cp", {"-a", path("kept"), path("dst")}), 0);
            const QString dst = QFileInfo(path("dst")).canonicalFilePath() + u'/';
            QProcess program;
            syscall_gate::Gate gate(
                {SYS_mkdir, SYS_mkdirat, SYS_rename, SYS_renameat, SYS_renameat2, SYS_unlink, SYS_unlinkat, SYS_rmdir});
            if (!startHeld(program, {"Gen"}, gate))
                GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
            // The path a call names (its first one), as the child sees it.
            const auto named = [&](const syscall_gate::Call& call) {
                const bool at = call.Number != SYS_mkdir && call.Number != SYS_rename && call.Number != SYS_unlink
                    && call.Number != SYS_rmdir;
                const QString name = QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[at ? 1 : 0]));
                if (!at || name.startsWith(u'/') || int(call.Args[0]) == AT_FDCWD)
                    return name;
                return gate.FdPath(call, call.Args[0]) + u'/' + name;
            };
            int seen = 0;
            bool killed = false;
            syscall_gate::Call call;
            while (gate.Next(call)) {
                if (!killed && named(call).startsWith(dst) && ++seen == k) {
                    ::kill(pid_t(program.processId()), SIGKILL);
                    killed = true;
                }
                gate.Continue(call);
            }
            ASSERT_TRUE(program.waitForFinished(60000));
            if (!killed) {
                EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
                break;
            }
            killedAt = k;
            const QStringList marked = markedNames();
            for (const QString& folder : folders()) {
                if (marked.contains(folder))
                    continue;
                const int i = int(earlier.indexOf(folder));
                // The one new folder that may stand unmarked is a complete one.
                if (i < 0)
                    EXPECT_EQ(treeOf(path("dst/") + folder), carryOver ? afterOverOld : after) << folder.toStdString();
                else
                    EXPECT_EQ(treeOf(path("dst/") + folder), treeOf(path("kept/") + folder)) << folder.toStdString();
            }
            // The generation whose data was taken over is gone with its
            // name (the one being removed keeps its mark up to the moment
            // its folder has gone).
            if (carryOver)
                EXPECT_FALSE(marked.contains(earlier[0]) && !QFileInfo(path("dst/") + earlier[0]).isDir());
            EXPECT_EQ(treeOf(path("dst/") + earlier[1]), treeOf(path("kept/") + earlier[1]));

            // The next run keeps the newest complete generation beside its
            // own and clears away what the kill left.
            QFile::remove(data + "/Log/dorader.txt");
            ASSERT_EQ(run({"Gen"}).ExitCode, 0) << show(programLogLines());
            const QStringList now = folders();
            ASSERT_EQ(now.size(), 2) << show(now) << show(programLogLines());
            for (const QString& folder : now) {
                const Tree held = treeOf(path("dst/") + folder);
                if (folder != earlier[1])
                    EXPECT_TRUE(held == after || (carryOver && held == afterOverOld)) << folder.toStdString();
            }
            EXPECT_EQ(hiddenNames(path("dst")), QStringList());
        }
        EXPECT_GE(killedAt, 4);
    }
}

// A backup folder or ZIP name from the profile that would lead out of the
// target (absolute, or with a ".." component once filled in) is refused
// before anything is made: one error line naming the setting, exit code 1,
// nothing beside the target nor in it. Sub-folders and "." stay in the
// target and work.
TEST_F(EngineBackup, ABackupNameThatLeavesTheTargetIsRefusedBeforeAnythingIsMade)
{
    const QString year = QString::number(QDate::currentDate().year());
    const struct {
        const char* setting;
        const char* name;
        bool zip;
        const char* madeBelowTarget; // empty: refused
    } cases[] = {
        {"BackupFolderName", "../yyyy", false, ""},
        {"BackupFolderName", "/yyyy", false, ""},
        {"BackupFolderName", "yyyy/../../yyyy", false, ""},
        {"ZipFileName", "../yyyy", true, ""},
        {"BackupFolderName", "yyyy/yyyy", false, "Y/Y/a.txt"},
        {"BackupFolderName", ".", false, "a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "=" + c.name);
        QDir(path("pair")).removeRecursively();
        putTree(path("src"), {{"a.txt", "A"}});
        QDir().mkpath(path("pair/dst"));
        profile("Named", 5, {{path("src"), path("pair/dst")}},
                QStringLiteral("[Backup]\nZipData=%1\nCreateBackupFolder=%2\n%3=%4\n")
                    .arg(c.zip ? 1 : 0)
                    .arg(c.zip ? 0 : 1)
                    .arg(QLatin1String(c.setting), QLatin1String(c.name)));
        QFile::remove(data + "/Log/dorader.txt");
        const auto r = run({"Named"});
        ASSERT_TRUE(r.Finished);
        const QStringList lines = programLogLines();
        EXPECT_EQ(QDir(path("pair")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"dst"});
        const QString made = QString::fromLatin1(c.madeBelowTarget).replace(u'Y', year);
        if (made.isEmpty()) {
            EXPECT_EQ(r.ExitCode, 1) << show(lines);
            EXPECT_EQ(treeOf(path("pair/dst")), Tree()) << show(lines);
            EXPECT_EQ(lines
                          .filter(QStringLiteral("aus der Einstellung [Backup] %1 führt aus dem Zielordner hinaus")
                                      .arg(QLatin1String(c.setting)))
                          .size(),
                      1)
                << show(lines);
        } else {
            EXPECT_EQ(r.ExitCode, 0) << show(lines);
            EXPECT_EQ(ReadAll(path("pair/dst/") + made), QByteArray("A")) << show(lines);
        }
    }
}

} // namespace
