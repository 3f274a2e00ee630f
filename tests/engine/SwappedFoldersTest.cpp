// Folders that another process swaps for a symbolic link while the real
// program ("dorader Profile -h") runs: the run is held at the moment its walk
// opens the folder of a level, after the level above has listed it as a
// folder, and the folder is renamed away and a link to a folder outside the
// pair put in its place. Nothing outside the pair is written, deleted or
// copied; the folder is left alone with a line, and the run ends with an
// error. The same for the folders of the run's own files: its folder in the
// data protection and the folder that holds the marks of unfinished backups.
#include "EngineRunSupport.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>

using namespace engine_run;

namespace {

struct SwapCase {
    const char* name;
    int copyMode;
    bool sourceSide; // the walked side's folder is swapped, else the other side's
    const char* more = "";
    const char* folder = "sub"; // the swapped folder, below the root
};

const SwapCase kSwapCases[] = {
    {"MirrorsTargetFolder", 0, false},
    {"MirrorsSourceFolder", 0, true},
    {"UpdatesTargetFolder", 1, false},
    {"SynchronisesTargetFolder", 3, false},
    {"SynchronisesSourceFolder", 3, true},
    {"BacksUpTargetFolder", 5, false},
    {"BacksUpSourceFolder", 5, true},
    {"MovesSourceFolder", 1, true, "DeleteSourceData=1\nCopyFolderDateAlways=1\n"},
    {"MirrorsTargetFolderWithItsDate", 0, false, "CopyFolderDateAlways=1\nCopyFolderAttr=1\n"},
    // A level further down, opened from the held root in one call or from
    // the folder above it.
    {"MirrorsTargetFolderFurtherDown", 0, false, "", "sub/deep"},
    {"SynchronisesSourceFolderFurtherDown", 3, true, "", "sub/deep"},
};

// Whether the waiting call opens the folder `folder` below the root
// `root` (both without a trailing "/") for reading, as a walk goes into
// it: an openat from the folder above it, or an openat2 from the root.
bool opensFolderBelow(const syscall_gate::Call& call, const QString& root, const QString& folder)
{
    if (call.Number == SYS_openat) {
        const QString whole = root + u'/' + folder;
        const qsizetype slash = whole.lastIndexOf(u'/');
        return (call.Args[2] & O_DIRECTORY) && syscall_gate::Gate::FdPath(call, call.Args[0]) == whole.left(slash)
            && QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[1])) == whole.mid(slash + 1);
    }
    if (call.Number != SYS_openat2 || syscall_gate::Gate::FdPath(call, call.Args[0]) != root
        || QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[1])) != folder)
        return false;
    quint64 flags = 0;
    iovec local{&flags, sizeof flags};
    iovec remote{reinterpret_cast<void*>(call.Args[2]), sizeof flags}; // open_how.flags comes first
    return ::process_vm_readv(call.Thread, &local, 1, &remote, 1, 0) == ssize_t(sizeof flags) && (flags & O_DIRECTORY)
        && !(flags & O_PATH);
}

class SwappedFolder : public EngineRun, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedFolder, IsLeftAloneAndNothingOutsideThePairIsTouched)
{
    const SwapCase& c = GetParam();
    // The roots hold nothing but the folder, so that the walk's first open
    // of it on either side is that of its own level.
    const QString folder = QString::fromUtf8(c.folder);
    putTree(path("src"), {{folder + "/a.txt", "new a"}, {folder + "/b.txt", "new b"}});
    putFile(path("dst/" + folder + "/a.txt"), "old a");
    putFile(path("dst/" + folder + "/extra.txt"), "extra");
    // The source folder's date lies long before the link is made, so that
    // a date copied onto the link shows.
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("src/" + folder)).constData(), longAgo, 0), 0);
    const Tree outside = {{"a.txt", "outside a"}, {"keep.txt", "outside keep"}};
    putTree(path("outside"), outside);
    profile("Swap", c.copyMode, {{path("src"), path("dst")}},
            QStringLiteral("[Options]\nDeleteDestData=%1\n").arg(c.copyMode == 0 ? 1 : 0) + QString::fromUtf8(c.more));
    const QString side = path(c.sourceSide ? "src" : "dst");
    const QString swapped = side + u'/' + folder;
    const Tree before = treeOf(swapped);

    QProcess program;
    syscall_gate::Gate gate({SYS_openat, SYS_openat2});
    if (!startHeld(program, {"Swap"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const QString root = QFileInfo(side).canonicalFilePath();
    bool done = false;
    timespec linkTime {};
    syscall_gate::Call call;
    while (gate.Next(call)) {
        if (!done && call.Thread == program.processId() && opensFolderBelow(call, root, folder)) {
            ASSERT_EQ(
                std::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(path("moved-away")).constData()),
                0);
            ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(), QFile::encodeName(swapped).constData()),
                      0);
            done = true;
            struct stat made {};
            ASSERT_EQ(::lstat(QFile::encodeName(swapped).constData(), &made), 0);
            linkTime = made.st_mtim;
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(done) << "the walk never opened the folder";

    EXPECT_EQ(treeOf(path("outside")), outside);
    EXPECT_EQ(treeOf(path("moved-away")), before);
    // The link itself stays as it was put there.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(swapped).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(st.st_mtim.tv_sec, linkTime.tv_sec);
    if (c.sourceSide) {
        // Nothing read through the link lands in the target.
        EXPECT_EQ(treeOf(path("dst/" + folder)), (Tree{{"a.txt", "old a"}, {"extra.txt", "extra"}}));
    }
    EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
    const QStringList lines =
        programLogLines().filter(QStringLiteral("an seiner Stelle steht jetzt eine symbolische Verknüpfung"));
    ASSERT_EQ(lines.size(), 1) << show(programLogLines());
    EXPECT_TRUE(lines[0].contains(swapped)) << show(lines);
}

INSTANTIATE_TEST_SUITE_P(Runs, SwappedFolder, ::testing::ValuesIn(kSwapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A surplus folder of a mirror's target: at the run's own first open of
// it, another process moves it away and a real folder from outside the pair
// into its place. The open follows no link and succeeds; the folder's
// identity alone tells it from the one listed. It is not deleted, nor
// anything in it.
class MovedInFolder : public EngineRun {};

TEST_F(MovedInFolder, InThePlaceOfASurplusFolderIsNotDeleted)
{
    putFile(path("src/a.txt"), "a");
    putFile(path("dst/a.txt"), "a");
    putTree(path("dst/old"), {{"x.txt", "surplus"}});
    putTree(path("outside"), {{"keep.txt", "outside"}, {"sub/more.txt", "outside too"}});
    const Tree outside = treeOf(path("outside"));
    profile("Mirror", 0, {{path("src"), path("dst")}}, "[Options]\nDeleteDestData=1\n");
    const QString old = QFileInfo(path("dst")).canonicalFilePath() + "/old";

    QProcess program;
    syscall_gate::Gate gate({SYS_openat});
    if (!startHeld(program, {"Mirror"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    bool swapped = false;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        if (!swapped && call.Thread == program.processId() && (call.Args[2] & O_DIRECTORY)
            && QDir::cleanPath(syscall_gate::EntryIn(call, call.Args[0], call.Args[1])) == old) {
            ASSERT_EQ(
                std::rename(QFile::encodeName(old).constData(), QFile::encodeName(path("moved-away")).constData()), 0);
            ASSERT_EQ(std::rename(QFile::encodeName(path("outside")).constData(), QFile::encodeName(old).constData()),
                      0);
            swapped = true;
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(swapped) << "the run never opened the surplus folder";
    EXPECT_EQ(treeOf(old), outside) << show(programLogLines());
    EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
    EXPECT_EQ(programLogLines().filter(QStringLiteral("ein anderer Ordner als beim Auflisten")).size(), 1)
        << show(programLogLines());
}

// The run's own files beside the target and in the data-protection folder:
// the folder the run made or writes them in is swapped for a link to a
// folder outside at the very call that makes, writes or removes one of them.
// The run goes on in the folder it holds open (or stops with an error), and
// nothing outside is made, written or removed.
class SwappedOwnFolder : public EngineRun {
protected:
    void SetUp() override
    {
        EngineRun::SetUp();
        QDir().mkpath(path("outside"));
        QDir().mkpath(path("prot"));
        prot = QFileInfo(path("prot")).canonicalFilePath();
    }
    // Runs the profile held at the calls; `act` once, at the first call
    // `at` picks (given the entry it names), while that call waits. False
    // when no call was picked.
    // processed: the preview's processing (preview_run --process) instead.
    bool runActingAt(const QString& name, const std::vector<int>& numbers,
                     const std::function<QString(const syscall_gate::Call&)>& entryOf,
                     const std::function<bool(const QString&)>& at, const std::function<void(const QString&)>& act,
                     bool processed = false)
    {
        QProcess program;
        syscall_gate::Gate gate(numbers);
        bool started = false;
        if (processed) {
            gate.Prepare(program);
            program.setProcessEnvironment(environment());
            program.setProcessChannelMode(QProcess::ForwardedChannels);
            program.start(QStringLiteral(DORADER_PREVIEW_PROGRAM), {QStringLiteral("--process"), name});
            started = program.waitForStarted(30000) && gate.Attach();
        } else {
            started = startHeld(program, {name}, gate);
        }
        if (!started) {
            skip = gate.Error();
            return false;
        }
        bool acted = false;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            if (!acted) {
                const QString entry = entryOf(call);
                if (!entry.isEmpty() && at(entry)) {
                    act(entry);
                    acted = true;
                }
            }
            gate.Continue(call);
        }
        EXPECT_TRUE(program.waitForFinished(60000));
        exitCode = program.exitCode();
        return acted;
    }
    static QString madeFolder(const syscall_gate::Call& call)
    {
        if (call.Number == SYS_mkdir)
            return syscall_gate::EntryIn(call, quint64(AT_FDCWD), call.Args[0]);
        return syscall_gate::EntryIn(call, call.Args[0], call.Args[1]);
    }
    static QString removedEntry(const syscall_gate::Call& call)
    {
        if (call.Number == SYS_rmdir || call.Number == SYS_unlink)
            return syscall_gate::EntryIn(call, quint64(AT_FDCWD), call.Args[0]);
        return syscall_gate::EntryIn(call, call.Args[0], call.Args[1]);
    }
    // Puts a link to the outside folder where the folder was, the folder
    // itself renamed away.
    void swapForOutside(const QString& folder, const QString& away)
    {
        ASSERT_EQ(std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(away).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(), QFile::encodeName(folder).constData()), 0);
    }
    // Renames the outside folder itself into the folder's place, the folder
    // renamed away.
    void moveInOutside(const QString& folder, const QString& away)
    {
        ASSERT_EQ(std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(away).constData()), 0);
        ASSERT_EQ(std::rename(QFile::encodeName(path("outside")).constData(), QFile::encodeName(folder).constData()),
                  0);
    }
    // A first backup "Gen" of src/a.txt into dated folders in dst, two
    // kept; dst as its path leads.
    QString firstBackupWithGenerations()
    {
        putTree(path("src"), {{"a.txt", "one"}});
        QDir().mkpath(path("dst"));
        profile("Gen", 5, {{path("src"), path("dst")}},
                "[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=2\n");
        return QFileInfo(path("dst")).canonicalFilePath();
    }
    QString protection(bool subFolder) const
    {
        return QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=%2\n")
            .arg(path("prot"))
            .arg(subFolder ? 1 : 0);
    }

    QString prot;
    QString skip;
    int exitCode = -1;
};

// The run's folder in the data protection is made: a link to a folder
// outside takes its name just before. The run stops with an error before
// it protects anything; nothing goes outside.
TEST_F(SwappedOwnFolder, ALinkWhereTheProtectionRunFolderIsMadeIsNotEntered)
{
    putFile(path("src/a.txt"), "new", 100);
    putFile(path("dst/a.txt"), "old");
    profile("Prot", 0, {{path("src"), path("dst")}}, protection(true));
    const bool acted = runActingAt(
        "Prot", {SYS_mkdir, SYS_mkdirat}, madeFolder,
        [&](const QString& entry) { return QFileInfo(entry).path() == prot; },
        [&](const QString& entry) {
            ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(), QFile::encodeName(entry).constData()),
                      0);
        });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run made no folder in the data protection";
    EXPECT_EQ(treeOf(path("outside")), Tree()) << show(programLogLines());
    EXPECT_EQ(exitCode, 1) << show(programLogLines());
    EXPECT_EQ(ReadAll(path("dst/a.txt")), "old");
}

// The same for this run's backup folder in the target: the backup copies
// nothing through the link.
TEST_F(SwappedOwnFolder, ALinkWhereTheBackupFolderIsMadeIsNotEntered)
{
    const QString dst = firstBackupWithGenerations();
    const bool acted = runActingAt(
        "Gen", {SYS_mkdir, SYS_mkdirat}, madeFolder,
        [&](const QString& entry) { return QFileInfo(entry).path() == dst; },
        [&](const QString& entry) {
            ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(), QFile::encodeName(entry).constData()),
                      0);
        });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run made no backup folder";
    EXPECT_EQ(treeOf(path("outside")), Tree()) << show(programLogLines());
    EXPECT_EQ(exitCode, 1) << show(programLogLines());
}

// The run's folder in the data protection took nothing and goes at the
// profile's end: the protection folder is swapped for a link to a folder
// outside that holds a folder of that name. That one stays; the run's own
// goes from the folder it made it in.
TEST_F(SwappedOwnFolder, AnEmptiedProtectionRunFolderGoesFromTheFolderItWasMadeIn)
{
    putFile(path("src/a.txt"), "same");
    putFile(path("dst/a.txt"), "same");
    profile("Prot", 0, {{path("src"), path("dst")}}, protection(true));
    QString made;
    const bool acted = runActingAt(
        "Prot", {SYS_rmdir, SYS_unlinkat}, removedEntry,
        [&](const QString& entry) { return QFileInfo(entry).path() == prot; },
        [&](const QString& entry) {
            made = QFileInfo(entry).fileName();
            QDir().mkpath(path("outside/") + made);
            swapForOutside(path("prot"), path("prot-away"));
        });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run removed nothing in the data protection";
    EXPECT_EQ(treeOf(path("outside")), (Tree{{made + u'/', QString()}})) << show(programLogLines());
    EXPECT_EQ(treeOf(path("prot-away")), Tree()) << show(programLogLines());
    EXPECT_EQ(exitCode, 0) << show(programLogLines());
}

// Dated backup folders, one kept: the second backup's check removes its own
// mark of an unfinished backup, marks the old generation and removes it.
// Just as it removes its mark, the target folder is swapped for a link to a
// folder outside that holds a file of the mark's name. The marks are
// written and removed in the target folder the run holds; the file outside
// stays as it was.
TEST_F(SwappedOwnFolder, MarksOfUnfinishedBackupsStayInTheHeldTargetFolder)
{
    putTree(path("src"), {{"a.txt", "one"}});
    profile("Gen", 5, {{path("src"), path("dst")}},
            "[Backup]\nCreateBackupFolder=1\nGenerationsActivated=1\nGenerationsCount=1\n");
    ASSERT_EQ(run({"Gen"}).ExitCode, 0) << show(programLogLines());
    const QStringList first = QDir(path("dst")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(first.size(), 1);
    ASSERT_TRUE(QDir(path("dst")).rename(first.first(), "Gen (20_03_01 10_00_00)"));
    const QString dst = QFileInfo(path("dst")).canonicalFilePath();
    Tree outside;
    const bool acted = runActingAt(
        "Gen", {SYS_unlink, SYS_unlinkat}, removedEntry,
        [&](const QString& entry) {
            return QFileInfo(entry).path() == dst && QFileInfo(entry).fileName().startsWith(".dorader-incomplete-");
        },
        [&](const QString& entry) {
            const QString name = QFileInfo(entry).fileName();
            outside = {{name, QString::fromUtf8(ReadAll(entry))}};
            putFile(path("outside/") + name, ReadAll(entry));
            swapForOutside(path("dst"), path("dst-away"));
        });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run removed no mark";
    EXPECT_EQ(treeOf(path("outside")), outside) << show(programLogLines());
    EXPECT_EQ(exitCode, 0) << show(programLogLines());
    // The new generation alone, complete and unmarked.
    const QStringList now = QDir(path("dst-away")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(now.size(), 1) << show(programLogLines());
    EXPECT_NE(now.first(), "Gen (20_03_01 10_00_00)");
    EXPECT_EQ(ReadAll(path("dst-away/") + now.first() + "/a.txt"), "one");
    EXPECT_EQ(hiddenNames(path("dst-away")), QStringList());
}

// The first backup with generations: the mark of this run's backup folder
// is written before the folder is made. Just as the mark is opened, the
// target folder is swapped for a link to a folder outside. The mark goes
// into the target folder the run holds, and nothing of the backup goes
// outside. The same where a preview of the backup is processed.
class SwappedOwnFolderAtMark : public SwappedOwnFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(SwappedOwnFolderAtMark, TheFirstMarkOfABackupGoesIntoTheHeldTargetFolder)
{
    const QString dst = firstBackupWithGenerations();
    const bool acted = runActingAt(
        "Gen", {SYS_openat}, madeFolder,
        [&](const QString& entry) {
            return QFileInfo(entry).path() == dst && QFileInfo(entry).fileName().startsWith(".dorader-marking-");
        },
        [&](const QString&) { swapForOutside(path("dst"), path("dst-away")); }, GetParam());
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run wrote no mark";
    EXPECT_EQ(treeOf(path("outside")), Tree()) << show(programLogLines());
    EXPECT_FALSE(hiddenNames(path("dst-away")).isEmpty()) << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Runs, SwappedOwnFolderAtMark, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Processed" : "Run"); });

// The data protection zips what the run moved into it, the protection
// folder itself the run's folder: once something went into it, the folder
// is swapped for a link to a folder outside that holds a folder of its
// own. The archive takes what the run protected in the folder it holds;
// nothing outside is zipped or removed.
TEST_F(SwappedOwnFolder, TheProtectionFolderIsZippedAsHeld)
{
    putFile(path("src/a.txt"), "same");
    putFile(path("dst/a.txt"), "same");
    putFile(path("dst/extra.txt"), "protected");
    putTree(path("outside"), {{"keep/x.txt", "outside"}});
    const Tree outside = treeOf(path("outside"));
    profile("Prot", 0, {{path("src"), path("dst")}},
            "[Options]\nDeleteDestData=1\n" + protection(false) + "ZipData=1\n");
    bool moved = false;
    const bool acted = runActingAt(
        "Prot", {SYS_rename, SYS_renameat, SYS_renameat2, SYS_openat},
        [&](const syscall_gate::Call& call) -> QString {
            if (call.Number == SYS_openat)
                return (call.Args[2] & O_DIRECTORY) ? syscall_gate::EntryIn(call, call.Args[0], call.Args[1])
                                                    : QString();
            const QString to = call.Number == SYS_rename ? syscall_gate::EntryIn(call, quint64(AT_FDCWD), call.Args[1])
                                                         : syscall_gate::EntryIn(call, call.Args[2], call.Args[3]);
            moved = moved || to.startsWith(prot + u'/');
            return {};
        },
        [&](const QString& entry) { return moved && QDir::cleanPath(entry) == prot; },
        [&](const QString&) { swapForOutside(path("prot"), path("prot-away")); });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run opened the data protection folder after nothing went into it";
    EXPECT_EQ(treeOf(path("outside")), outside) << show(programLogLines());
    EXPECT_EQ(exitCode, 0) << show(programLogLines());
    const QStringList kept = QDir(path("prot-away")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1) << show(kept) << show(programLogLines());
    EXPECT_TRUE(kept.first().endsWith(".zip")) << show(kept);
}

// The steps after a copy (permissions, dates, verification, attribute
// changes) work on the file the copy placed and on the source it read: at
// the copy's placing of its file under the target's name (the new file's
// link or a replacement's rename), another process moves the target's
// folder (or the source's folder) away and puts a folder from outside the pair
// under its name, the folder itself or a link to it. Nothing outside is
// read, changed or given times; each step lands on the files of the pair,
// and the run reports no failure of a step it did.
struct AfterCopyCase {
    const char* name;
    const char* options;
    bool sourceSide; // the source's folder is swapped, else the target's
    bool asLink; // a link to the outside folder, else the folder itself
};

const AfterCopyCase kAfterCopyCases[] = {
    {"Verification", "CompareFileContent=1\nDelDestFileIfError=1\n", false, false},
    {"VerificationThroughLink", "CompareFileContent=1\nDelDestFileIfError=1\n", false, true},
    {"VerificationOfTheSource", "CompareFileContent=1\n", true, false},
    {"Dates", "CopyFileDate=1\n", false, false},
    {"DatesOfTheSource", "CopyFileDate=1\n", true, false},
    {"Permissions", "CopyPermissions=1\n", false, false},
    {"TargetAttributes", "ChangeDestFileAttr=1\nChangeDestFileAttrSet=1\nChangeDestFileAttrDel=0\n", false, false},
    {"SourceAttributes", "ChangeSourceFileAttr=1\nChangeSourceFileAttrSet=1\nChangeSourceFileAttrDel=0\n", true, false},
};

class SwappedAfterCopy : public EngineRun, public ::testing::WithParamInterface<AfterCopyCase> {};

TEST_P(SwappedAfterCopy, StepsAfterTheCopyStayInThePair)
{
    const AfterCopyCase& c = GetParam();
    // The source is older than the outside file and private; the outside
    // file is as large, other in content, and open to all.
    putFile(path("src/sub/new.txt"), "new content", 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("src/sub/new.txt")).constData(), 0600), 0);
    putFile(path("dst/sub/keep.txt"), "keep");
    putFile(path("outside/new.txt"), "outside!!!!", 5000);
    ASSERT_EQ(::chmod(QFile::encodeName(path("outside/new.txt")).constData(), 0644), 0);
    const QString outsideFile = path("outside/new.txt");
    struct stat outsideBefore {};
    ASSERT_EQ(::lstat(QFile::encodeName(outsideFile).constData(), &outsideBefore), 0);
    profile("After", 1, {{path("src"), path("dst")}}, QStringLiteral("[Options]\n") + QString::fromUtf8(c.options));
    const QString placed = QFileInfo(path("dst")).canonicalFilePath() + "/sub/new.txt";
    const QString swapped = path(c.sourceSide ? "src/sub" : "dst/sub");

    QProcess program;
    // A new file takes its name by a link of the unnamed file it was
    // written as, a replacement by a rename.
    syscall_gate::Gate gate({SYS_rename, SYS_renameat, SYS_renameat2, SYS_linkat});
    if (!startHeld(program, {"After"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    bool done = false;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        const QString to = call.Number == SYS_rename ? syscall_gate::EntryIn(call, quint64(AT_FDCWD), call.Args[1])
                                                     : syscall_gate::EntryIn(call, call.Args[2], call.Args[3]);
        if (!done && QDir::cleanPath(to) == placed) {
            // The placing goes on in the folder the copy holds.
            ASSERT_EQ(
                std::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(path("moved-away")).constData()),
                0);
            if (c.asLink)
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(path("outside")).constData(), QFile::encodeName(swapped).constData()),
                    0);
            else
                ASSERT_EQ(
                    std::rename(QFile::encodeName(path("outside")).constData(), QFile::encodeName(swapped).constData()),
                    0);
            done = true;
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_TRUE(done) << "the copy never placed its file";

    // The outside file, wherever it now stands, as it was.
    const QString outsideNow = c.asLink ? outsideFile : swapped + "/new.txt";
    EXPECT_EQ(ReadAll(outsideNow), QByteArray("outside!!!!")) << show(programLogLines());
    struct stat outsideAfter {};
    ASSERT_EQ(::lstat(QFile::encodeName(outsideNow).constData(), &outsideAfter), 0);
    EXPECT_EQ(outsideAfter.st_mode, outsideBefore.st_mode);
    EXPECT_EQ(outsideAfter.st_mtim.tv_sec, outsideBefore.st_mtim.tv_sec);
    EXPECT_EQ(outsideAfter.st_mtim.tv_nsec, outsideBefore.st_mtim.tv_nsec);
    EXPECT_EQ(outsideAfter.st_ctim.tv_sec, outsideBefore.st_ctim.tv_sec);
    EXPECT_EQ(outsideAfter.st_ctim.tv_nsec, outsideBefore.st_ctim.tv_nsec);

    // The copy stands in the folder it was placed in, with what the
    // steps gave it from the source it read.
    const QString copy = c.sourceSide ? path("dst/sub/new.txt") : path("moved-away/new.txt");
    const QString source = c.sourceSide ? path("moved-away/new.txt") : path("src/sub/new.txt");
    EXPECT_EQ(ReadAll(copy), QByteArray("new content")) << show(programLogLines());
    struct stat copied {};
    struct stat read {};
    ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &copied), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(source).constData(), &read), 0);
    const QByteArray options(c.options);
    if (options.contains("CopyFileDate"))
        EXPECT_EQ(copied.st_mtim.tv_sec, read.st_mtim.tv_sec);
    if (options.contains("CopyPermissions"))
        EXPECT_EQ(copied.st_mode & 0777, 0600u);
    if (options.contains("ChangeDestFileAttr"))
        EXPECT_EQ(copied.st_mode & 0222, 0u);
    if (options.contains("ChangeSourceFileAttr"))
        EXPECT_EQ(read.st_mode & 0222, 0u);
    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Runs, SwappedAfterCopy, ::testing::ValuesIn(kAfterCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A surplus file of a mirror's target goes into the data protection: at
// the moment the protection makes the folder that takes it, its folder in
// the target is swapped for a link to a folder outside, or a folder from
// outside is renamed into its place. The second name in the protection
// comes from the folder the walk holds, so that the outside file of the
// same name is neither taken into the protection nor removed, and the
// user's own file is not lost.
class SwappedFolderAtProtection : public SwappedOwnFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(SwappedFolderAtProtection, TakesNothingFromOutsideIntoTheProtection)
{
    const bool movedIn = GetParam();
    putFile(path("src/sub/a.txt"), "a");
    putFile(path("dst/sub/a.txt"), "a");
    putFile(path("dst/sub/x.txt"), "mine");
    putTree(path("outside"), {{"x.txt", "outside"}});
    const Tree outside = treeOf(path("outside"));
    profile("Prot", 0, {{path("src"), path("dst")}}, "[Options]\nDeleteDestData=1\n" + protection(false));
    const QString sub = QFileInfo(path("dst/sub")).canonicalFilePath();
    const QString away = path("away");
    const bool acted = runActingAt(
        "Prot", {SYS_mkdir, SYS_mkdirat}, madeFolder,
        [&](const QString& entry) { return entry.startsWith(prot + u'/'); },
        [&](const QString&) { movedIn ? moveInOutside(sub, away) : swapForOutside(sub, away); });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run made no folder in the data protection";
    const Tree kept = treeOf(prot);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_NE(it.value(), QStringLiteral("outside")) << it.key().toStdString() << show(programLogLines());
    EXPECT_EQ(treeOf(movedIn ? sub : path("outside")), outside) << show(programLogLines());
    // The user's file stays where it was moved, or is kept in the protection.
    const bool inProtection = std::find(kept.cbegin(), kept.cend(), QStringLiteral("mine")) != kept.cend();
    EXPECT_TRUE(inProtection || treeOf(away).value(QStringLiteral("x.txt")) == QStringLiteral("mine"))
        << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Runs, SwappedFolderAtProtection, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("MovedInFolder") : std::string("Link");
                         });

// The old version of a target file that a mirror replaces goes to the trash
// or into the data-protection folder just before the copy takes its name.
// The target's folder is swapped for a folder from outside as the copy
// makes its new file there: the old version is taken from the folder the
// walk holds, and the outside file of the same name stays where it is.
class SwappedFolderAtReplacement : public SwappedOwnFolder, public ::testing::WithParamInterface<bool> {};

TEST_P(SwappedFolderAtReplacement, TheOldVersionGoesFromTheHeldFolder)
{
    const bool toTrash = GetParam();
    const QString name = QStringLiteral("replaced-at-swap.txt");
    putFile(path("src/sub/") + name, "new", 100);
    putFile(path("dst/sub/") + name, "old");
    putTree(path("outside"), {{name, "outside"}});
    const Tree outside = treeOf(path("outside"));
    profile("Old", 0, {{path("src"), path("dst")}},
            toTrash ? QStringLiteral("[DataProtection]\nMode=1\nBackupDataType=3\n") : protection(false));
    const QString sub = QFileInfo(path("dst/sub")).canonicalFilePath();
    const QString away = path("away");
    const bool acted = runActingAt(
        "Old", {SYS_openat},
        [](const syscall_gate::Call& call) -> QString {
            if (!(call.Args[2] & O_CREAT) && (call.Args[2] & O_TMPFILE) != O_TMPFILE)
                return {};
            return QDir::cleanPath(syscall_gate::EntryIn(call, call.Args[0], call.Args[1]));
        },
        [&](const QString& entry) { return entry == sub || QFileInfo(entry).path() == sub; },
        [&](const QString&) { moveInOutside(sub, away); });
    if (!skip.isEmpty())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << skip.toStdString();
    ASSERT_TRUE(acted) << "the run made no new file in the target's folder";
    EXPECT_EQ(treeOf(sub), outside) << show(programLogLines());
    QStringList taken; // the contents the trash or the protection folder took
    if (toTrash) {
        const QString trash = qEnvironmentVariable("HOME") + QStringLiteral("/.local/share/Trash/files");
        for (const QString& entry : QDir(trash).entryList({name + u'*'}, QDir::Files))
            taken << QString::fromUtf8(ReadAll(trash + u'/' + entry));
    } else {
        taken = treeOf(prot).values();
    }
    EXPECT_FALSE(taken.contains(QStringLiteral("outside"))) << show(programLogLines());
    EXPECT_TRUE(taken.contains(QStringLiteral("old")) || ReadAll(away + u'/' + name) == "old")
        << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Runs, SwappedFolderAtReplacement, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Trash") : std::string("ProtectionFolder");
                         });
