// The copy engine end to end where things go wrong or both sides move: the
// real program ("dorader Profile -h") killed or stopped by a signal in the
// middle of a large copy, leftovers of cut-off copies and names that only
// look like them, a target whose file system runs full, files another
// process holds locked, and two-way runs with changes, deletions and
// conflicts on both sides.
#include "EngineRunSupport.h"
#include "copyrun/CopyDurability.h"
#include "core/ExitCodes.h"
#include "core/LongPath.h"
#include "engine/CopyTarget.h"
#include "filesystem/TemporaryNames.h"

#include <QTest>
#include <QDirIterator>

#include <csignal>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace engine_run;

namespace {

// ---------------------------------------------------------------------------
// A run killed in the middle of a large copy

struct KilledCase {
    const char* name;
    int copyMode;
    const char* killedRun; // profile lines of the run that is killed
    const char* nextRun;   // and of the run after it
    qint64 size;
    bool oldTarget;
    qint64 partialBytes; // what the temporary file holds before the kill
    bool unnamed;        // written without a name where the file system has that
};

// The run is held at its first write into a temporary file of big.bin that
// already holds partialBytes and killed there: the block copy once it has
// written a part, the kernel's copy the moment it starts.
const KilledCase kKilledCases[] = {
    {"BlockCopyOverAnOldTarget", 0, "[Options]\nCopyMethod=3\nCopyMethodCLimitKB=4194304\n", "[Options]\nCopyMethod=3\n",
     8 << 20, true, 32768, false},
    {"KernelCopyOfANewFile", 0, "", "", 128 << 20, false, 0, true},
    {"KernelCopyOverAnOldTarget", 0, "", "", 128 << 20, true, 0, true},
    {"KernelCopyOfATwoWayRun", 3, "[FileConflict]\nActivated=1\n", "[FileConflict]\nActivated=1\n", 128 << 20, false,
     0, true},
};

class KilledRun : public EngineRun, public ::testing::WithParamInterface<KilledCase> {};

TEST_P(KilledRun, LeavesNoTruncatedFileAndTheNextRunCompletes)
{
    const KilledCase& c = GetParam();
    putLargeFile(path("src/big.bin"), c.size, 100);
    putTree(path("src"), {{"small.txt", "small"}});
    QDir().mkpath(path("dst"));
    if (c.oldTarget)
        putFile(path("dst/big.bin"), "old");
    profile("Big", c.copyMode, {{path("src"), path("dst")}}, QString::fromUtf8(c.killedRun));

    // Lets every write go on until one is about to write into the temporary
    // file of big.bin, and kills the run while it waits there.
    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    QString skip;
    const QString partial =
        startHeldAtTemporaryWrite(program, "Big", gate, path("dst"), path("src/big.bin"), c.partialBytes, skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_FALSE(partial.isEmpty()) << "the run wrote no temporary file of big.bin";
    ASSERT_EQ(program.state(), QProcess::Running);
    // A file without a name leaves nothing behind when its process dies.
    const bool unnamed = syscall_gate::IsUnnamedFile(partial);
    EXPECT_EQ(unnamed, c.unnamed && FolderTakesUnnamedFiles(path("dst"))) << partial.toStdString();
    const QStringList left = unnamed ? QStringList() : QStringList{partial};
    EXPECT_EQ(hiddenNames(path("dst")), left);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(hiddenNames(path("dst")), left);

    // The copy was cut off while its temporary file was there, so the real
    // name holds what it held before.
    if (!unnamed) {
        EXPECT_LT(QFileInfo(path("dst/") + partial).size(), c.size);
    }
    if (c.oldTarget)
        EXPECT_EQ(ReadAll(path("dst/big.bin")), "old");
    else
        EXPECT_FALSE(QFileInfo::exists(path("dst/big.bin")));

    profile("Big", c.copyMode, {{path("src"), path("dst")}}, QString::fromUtf8(c.nextRun));
    const Tree source = digestsOf(path("src"));
    const auto next = run({"Big"});
    ASSERT_TRUE(next.Finished);
    EXPECT_EQ(next.ExitCode, 0) << show(programLogLines());
    // The leftover is gone and was never taken for a file of either side.
    EXPECT_EQ(digestsOf(path("dst")), source);
    EXPECT_EQ(digestsOf(path("src")), source);
    EXPECT_EQ(programLogLines().last(), "Kopiervorgang beendet.") << show(programLogLines());
    if (unnamed) {
        EXPECT_EQ(programLogLines().filter("Überbleibsel eines abgebrochenen Kopiervorgangs").size(), 0)
            << show(programLogLines());
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, KilledRun, ::testing::ValuesIn(kKilledCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// New files written without a name

// An entry that another program puts under a new file's name while the copy
// is being written is left as it is: the copy's file goes, with the line of
// a target changed since it was listed, and nothing is left behind.
struct LateEntryCase {
    const char* name;
    int copyMode;
    bool folder; // the late entry is a folder (holding a file), else a file
};

const LateEntryCase kLateEntries[] = {
    {"FileInAOneToOneRun", 0, false},
    {"FolderInAOneToOneRun", 0, true},
    {"FileInATwoWayRun", 3, false},
};

class LateEntry : public EngineRun, public ::testing::WithParamInterface<LateEntryCase> {};

TEST_P(LateEntry, StaysAsItIsAndTheCopyGoes)
{
    const LateEntryCase& c = GetParam();
    putTree(path("src"), {{"a.txt", "new"}, {"k.txt", "K"}});
    QDir().mkpath(path("dst"));
    profile("Late", c.copyMode, {{path("src"), path("dst")}});
    if (FolderClones(path("dst")))
        GTEST_SKIP() << "the test folder's file system clones files, so a copy writes nothing to hold it at";

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    if (!startHeld(program, {"Late"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    // The entry comes at the first write into the copy of a.txt.
    const bool placed = syscall_gate::ActAtTemporaryWrite(gate, path("dst"), path("src/a.txt"), [&] {
        putFile(path(c.folder ? "dst/a.txt/inside" : "dst/a.txt"), "theirs", 200);
    });
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(placed) << "the run wrote no copy of a.txt";

    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    // (A two-way run goes on with the late file as a change of the target.)
    if (c.copyMode != 3) {
        EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "new"}, {"k.txt", "K"}}));
    }
    const Tree theirs = c.folder ? Tree{{"a.txt/", ""}, {"a.txt/inside", "theirs"}} : Tree{{"a.txt", "theirs"}};
    Tree target = theirs;
    target.insert("k.txt", "K");
    EXPECT_EQ(treeOf(path("dst")), target);
    if (!c.folder) {
        EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase.addSecs(200));
    }
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter("' wurde nach dem Einlesen verändert und bleibt, wie sie ist;").size(), 1) << show(lines);
    EXPECT_EQ(lines.filter("Beim Kopieren trat ein Fehler auf: ").size(), 0) << show(lines);
}

INSTANTIATE_TEST_SUITE_P(Entries, LateEntry, ::testing::ValuesIn(kLateEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// The copies of new files come out the same where the file system makes no
// files without a name (or an old kernel refuses the call in its own way),
// and where a file without a name can only be linked in through /proc (an
// older kernel, without the capability to link a descriptor): each is
// learnt from the first refusal, not asked again for every file.
struct UnnamedRefusalCase {
    const char* name;
    int call;  // the system call refused, or 0
    int error; // with this error
};

const UnnamedRefusalCase kUnnamedRefusals[] = {
    {"Unrefused", 0, 0},
    {"NotSupported", SYS_openat, EOPNOTSUPP},
    {"TakenForAFolder", SYS_openat, EISDIR},
    {"NoLinkByDescriptor", SYS_linkat, ENOENT},
};

class UnnamedRefused : public EngineRun, public ::testing::WithParamInterface<UnnamedRefusalCase> {};

// What of each entry a copy must keep: content, mode bits and the
// modification time to the nanosecond.
QMap<QString, QString> entriesOf(const QString& root)
{
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
            continue;
        QString value = QStringLiteral("%1 ").arg(st.st_mode & 07777, 0, 8);
        if (!S_ISDIR(st.st_mode))
            value += QStringLiteral("%1.%2 ").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec) + ReadAll(file);
        out.insert(file.mid(root.size()), value);
    }
    return out;
}

TEST_P(UnnamedRefused, NewFilesComeOutTheSameAndTheRefusalIsLearntOnce)
{
    const UnnamedRefusalCase& c = GetParam();
    putTree(path("src"), {{"a.txt", "A"}, {"run.sh", "#!/bin/sh\n"}, {"sub/b.txt", "B"}, {"sub/c.txt", "C"}});
    ASSERT_EQ(::chmod(QFile::encodeName(path("src/run.sh")).constData(), 0750), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("src/sub/c.txt")).constData(), 0604), 0);
    const timespec times[2] = {{1700000000, 5}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("src/sub/b.txt")).constData(), times, 0), 0);
    QDir().mkpath(path("dst"));
    profile("New", 0, {{path("src"), path("dst")}});

    QProcess program;
    syscall_gate::Gate gate({SYS_openat, SYS_linkat});
    if (!startHeld(program, {"New"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    // Only the calls in the target count (the program's own files are
    // saved through Qt, which makes unnamed files of its own).
    const QString target = QFileInfo(path("dst")).canonicalFilePath();
    const auto inTarget = [&](const syscall_gate::Call& call, int folderArg) {
        const QString folder = gate.FdPath(call, call.Args[folderArg]);
        return folder == target || folder.startsWith(target + u'/');
    };
    int unnamedOpens = 0, descriptorLinks = 0, refused = 0;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        const bool unnamedOpen =
            call.Number == SYS_openat && (call.Args[2] & O_TMPFILE) == O_TMPFILE && inTarget(call, 0);
        const bool descriptorLink = call.Number == SYS_linkat && (call.Args[4] & AT_EMPTY_PATH) && inTarget(call, 2);
        unnamedOpens += unnamedOpen;
        descriptorLinks += descriptorLink;
        if (call.Number == c.call && (unnamedOpen || descriptorLink)) {
            ++refused;
            gate.Fail(call, c.error);
        } else {
            gate.Continue(call);
        }
    }
    ASSERT_TRUE(program.waitForFinished(30000));

    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    EXPECT_EQ(entriesOf(path("dst")), entriesOf(path("src")));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    EXPECT_EQ(hiddenNames(path("dst/sub")), QStringList());
    EXPECT_EQ(programLogLines().filter("Beim Kopieren trat ein Fehler auf: ").size(), 0) << show(programLogLines());
    EXPECT_EQ(history("New").value(0).FilesCreated[1], 4);
    if (c.call == 0 && FolderTakesUnnamedFiles(path("dst"))) {
        EXPECT_GE(unnamedOpens, 4);
    }
    if (c.call == SYS_openat) {
        EXPECT_EQ(unnamedOpens, 1);
    }
    if (c.call == SYS_linkat) {
        EXPECT_EQ(descriptorLinks, 1);
    }
    if (c.call != 0) {
        EXPECT_EQ(refused, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, UnnamedRefused, ::testing::ValuesIn(kUnnamedRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The program's own temporary names

// Files that only look like the program's temporaries are the user's and go
// as any other file; what a cut-off copy really left goes, with a line, only
// on a side the run writes to.
struct TemporaryNamesCase {
    const char* name;
    int copyMode;
    bool sourceWritten; // a two-way run writes to its source too
    bool mirror;        // the target's surplus entries go
};

const TemporaryNamesCase kTemporaryNames[] = {
    {"OneToOne", 0, false, true},
    {"Update", 1, false, false},
    {"Synchronise", 3, true, false},
};

class TemporaryNames : public EngineRun, public ::testing::WithParamInterface<TemporaryNamesCase> {};

TEST_P(TemporaryNames, OnlyRealLeftoversArePassedOverAndOnlyAWrittenSideLosesThem)
{
    const TemporaryNamesCase& c = GetParam();
    const Tree users = {{"a.txt", "A"},
                        {".notes.dorader-part", "notes"},
                        {".dorader-cache.tmp", "cache"},
                        {".dorader-.part", "part"},
                        {".dorader-1a.tmp", "one"}};
    const Tree targetOnly = {{".t.txt.dorader-part", "an earlier version's leftover"}};
    const QString sourceLeftover = QString::fromLatin1(PartialCopyName(path("src/a.txt")));
    const QString targetLeftover = QString::fromLatin1(NewTemporaryName());
    putTree(path("src"), users);
    putTree(path("dst"), targetOnly);
    putFile(path("src/") + sourceLeftover, "cut off");
    putFile(path("dst/") + targetLeftover, "cut off");
    profile("Names", c.copyMode, {{path("src"), path("dst")}});

    const auto r = run({"Names"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    Tree source = users, target = users;
    if (!c.mirror)
        target.insert(targetOnly);
    if (c.sourceWritten)
        source.insert(targetOnly);
    else
        source.insert(sourceLeftover, "cut off");
    EXPECT_EQ(treeOf(path("src")), source);
    EXPECT_EQ(treeOf(path("dst")), target);
    QStringList removed{path("dst/") + targetLeftover};
    if (c.sourceWritten)
        removed << path("src/") + sourceLeftover;
    QStringList logged;
    for (const QString& line : programLogLines().filter("Überbleibsel eines abgebrochenen Kopiervorgangs gelöscht: "))
        logged << line.mid(line.indexOf(u'/'));
    logged.sort();
    removed.sort();
    EXPECT_EQ(logged, removed) << show(programLogLines());
}

INSTANTIATE_TEST_SUITE_P(Modes, TemporaryNames, ::testing::ValuesIn(kTemporaryNames),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A run ended by a signal

// Ctrl+C or a signal to end in the middle of a large copy cancels the run as
// its cancel button does: the copy stops, its temporary file goes, the old
// target stays, the reference list stays as it was, the logs are finished
// and the exit code says that the run did not complete.
struct SignalCase {
    const char* name;
    int signal;
    int copyMode;
};

const SignalCase kSignals[] = {
    {"InterruptATwoWayRun", SIGINT, 3},
    {"TerminateATwoWayRun", SIGTERM, 3},
    {"InterruptAOneWayRun", SIGINT, 0},
};

class SignalledRun : public EngineRun, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalledRun, CancelsTheCopyInProgressAndEndsWithExitCodeOne)
{
    const SignalCase& c = GetParam();
    putTree(path("src"), {{"small.txt", "small"}, {"big.bin", "old"}});
    // The conflict detection keeps the two-way run's reference list.
    const QString conflicts = c.copyMode == 3 ? QStringLiteral("[FileConflict]\nActivated=1\n") : QString();
    profile("Big", c.copyMode, {{path("src"), path("dst")}}, conflicts + QStringLiteral("[Options]\nCopyMethod=3\n"));
    ASSERT_EQ(run({"Big"}).ExitCode, 0) << show(programLogLines());
    const QString references = data + "/profile/Big.v4r";
    const QByteArray referencesBefore = ReadAll(references);
    ASSERT_EQ(QFileInfo::exists(references), c.copyMode == 3);

    // 8 MB at 256 KB a second: the copy runs for half a minute unless it
    // is stopped.
    putLargeFile(path("src/big.bin"), 8 << 20, 100);
    profile("Big", c.copyMode, {{path("src"), path("dst")}},
            conflicts + QStringLiteral("[Options]\nCopyMethod=3\nCopyMethodCLimitKB=262144\n"));
    QProcess program;
    start(program, {"Big"});
    const QString partial = path("dst/") + QString::fromLatin1(PartialCopyName(path("dst/big.bin")));
    (void)QTest::qWaitFor([&] { return QFileInfo(partial).size() > 0 || program.state() != QProcess::Running; }, 60000);
    ASSERT_GT(QFileInfo(partial).size(), 0) << "the copy of big.bin did not begin";
    ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
    ASSERT_TRUE(program.waitForFinished(60000));

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    EXPECT_EQ(ReadAll(path("dst/big.bin")), "old");
    EXPECT_EQ(QFileInfo::exists(references), c.copyMode == 3);
    EXPECT_EQ(ReadAll(references), referencesBefore);
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter("PROFIL: Big").size(), 2) << show(lines);
    EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
    EXPECT_TRUE(fileText(data + "/profile/Big.txt").contains("Das Profil 'Big' wurde gestoppt!"));
    EXPECT_EQ(history("Big").size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRun, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A stopped run with the data protection on

// The profile's lines that keep every replaced version in the folder.
QString protectedBy(const QString& folder)
{
    return QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n").arg(folder);
}
// And those that move them to the trash.
const QString kTrashed = QStringLiteral("[DataProtection]\nMode=1\nBackupDataType=3\n");

// While one lives, the trash of the test's programs is the folder's.
class TrashIn {
public:
    explicit TrashIn(const QString& home) : m_before(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    }
    ~TrashIn() { qputenv("XDG_DATA_HOME", m_before); }

private:
    QByteArray m_before;
};

// The files below the folder, by their paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

// A large source replaces a small old file while the data protection keeps
// replaced versions; Ctrl+C or a signal to end arrives while the copy is
// being written. The old file never leaves its place before its successor
// is complete: it stays byte for byte, the protection holds nothing, no
// temporary name is left, and the counts say that nothing was replaced or
// backed up.
struct StoppedCase {
    const char* name;
    int signal;
    int copyMode;
    const char* options;
    bool trash = false; // the old versions go to the trash, else into a folder
};

const StoppedCase kStoppedCases[] = {
    {"InterruptAKernelCopy", SIGINT, 0, ""},
    {"TerminateABlockCopy", SIGTERM, 0, "[Options]\nCopyMethod=3\n"},
    {"TerminateATwoWayRun", SIGTERM, 3, "[FileConflict]\nActivated=1\n"},
    {"InterruptACopyThatTrashesTheOldFile", SIGINT, 0, "", true},
};

class StopsOfBig : public EngineRun {
protected:
    // After the second run of "Big", which was stopped: the protection
    // holds nothing, and the run's record counts nothing replaced or kept.
    void expectNothingReplacedOrKept(const QString& protect)
    {
        EXPECT_EQ(filesBelow(protect), QStringList());
        ASSERT_EQ(history("Big").size(), 2);
        const RunHistoryRecord record = history("Big").last();
        EXPECT_EQ(record.FilesOverwritten[1], 0);
        EXPECT_EQ(record.FilesBackedUp[1], 0);
    }
};

class StoppedProtectedRun : public StopsOfBig, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(StoppedProtectedRun, KeepsTheOldFileInPlaceAndNothingInTheProtection)
{
    const StoppedCase& c = GetParam();
    const TrashIn trash(path("home"));
    const QString protect = c.trash ? path("home/Trash") : path("protect");
    putFile(path("src/big.bin"), "old");
    profile("Big", c.copyMode, {{path("src"), path("dst")}},
            (c.trash ? kTrashed : protectedBy(protect)) + QString::fromUtf8(c.options));
    ASSERT_EQ(run({"Big"}).ExitCode, 0) << show(programLogLines());
    putLargeFile(path("src/big.bin"), 64 << 20, 100);
    const QByteArray old = ReadAll(path("dst/big.bin"));
    const QDateTime oldTime = QFileInfo(path("dst/big.bin")).lastModified();
    ASSERT_EQ(old, "old");

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    QString skip;
    const QString partial =
        startHeldAtTemporaryWrite(program, "Big", gate, path("dst"), path("src/big.bin"), 1 << 20, skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_FALSE(partial.isEmpty()) << "the run wrote no temporary file of big.bin";
    // In the middle of the copy the old file is still where it was.
    EXPECT_EQ(ReadAll(path("dst/big.bin")), old);
    EXPECT_EQ(filesBelow(protect), QStringList());
    ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
    syscall_gate::Call call;
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(60000));

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
    EXPECT_EQ(ReadAll(path("dst/big.bin")), old);
    EXPECT_EQ(QFileInfo(path("dst/big.bin")).lastModified(), oldTime);
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    expectNothingReplacedOrKept(protect);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedProtectedRun, ::testing::ValuesIn(kStoppedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A stop while a finished copy is flushed

// Whether the signal sent to the process has been taken by one of its
// threads (its handler runs then), so that what the test lets go on next
// happens after it.
bool signalTaken(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true; // gone
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) == 0;
    return false;
}

// Sends the signal to the program while it waits at the held call, lets
// the call go on once a thread of the program took the signal, and every
// call after it, until the program has ended.
void signalWhileHeld(QProcess& program, syscall_gate::Gate& gate, syscall_gate::Call& call, int signal)
{
    ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return signalTaken(program.processId()); }, 30000));
    gate.Continue(call);
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(60000));
}

// Waits at the gate (on the flush calls) for the flush of a file of the
// size below the folder, under any name but `keep` (the old target's): the
// finished copy of a large file, about to be made durable. False when the
// run flushed none.
bool nextFlushOfCopy(syscall_gate::Gate& gate, syscall_gate::Call& call, const QString& folder, qint64 size,
                     const QString& keep)
{
    const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
    while (gate.Next(call)) {
        if (call.Number != SYS_syncfs) {
            const QString file = gate.FdPath(call, call.Args[0]);
            const QString open = QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(int(call.Args[0]));
            if (file.startsWith(inside) && file.mid(inside.size()) != keep && QFileInfo(open).size() == size)
                return true;
        }
        gate.Continue(call);
    }
    return false;
}

// The data of a large file is written and its copy is being flushed (which
// takes seconds for such a file) when Ctrl+C or a signal to end comes: the
// copy never takes the target's name. The old file stays byte for byte and
// nothing of it reaches the protection, the copy's file goes, the log and
// the exit code say the run was stopped. So for a replacement that waits
// in the batch, one flushed on its own, the file an external program wrote,
// and a two-way run, in the run window and in the run without a window.
struct FlushStopCase {
    const char* name;
    int signal;
    int copyMode;
    const char* options;
    bool trash = false;      // the old versions go to the trash, else into a folder
    bool windowFree = false; // "dorader" without a display, else the run window
};

const FlushStopCase kFlushStops[] = {
    {"TerminateABatchedReplacement", SIGTERM, 0, ""},
    {"InterruptABatchedReplacementWithoutAWindow", SIGINT, 0, "", false, true},
    {"TerminateAReplacementFlushedOnItsOwn", SIGTERM, 0, "[Options]\nCompareFileContent=1\n", true},
    {"InterruptAnExternalProgramsCopy", SIGINT, 0, "[Options]\nCopyMethod=4\n"},
    {"TerminateATwoWayRun", SIGTERM, 3, "[FileConflict]\nActivated=1\n"},
};

class FlushStoppedRun : public StopsOfBig, public ::testing::WithParamInterface<FlushStopCase> {};

TEST_P(FlushStoppedRun, KeepsTheOldFileAndDropsTheFlushedCopy)
{
    const FlushStopCase& c = GetParam();
    withoutDisplay = c.windowFree;
    const TrashIn trash(path("home"));
    const QString protect = c.trash ? path("home/Trash") : path("protect");
    putFile(path("src/big.bin"), "old");
    profile("Big", c.copyMode, {{path("src"), path("dst")}},
            (c.trash ? kTrashed : protectedBy(protect)) + QString::fromUtf8(c.options));
    ASSERT_EQ(run({"Big"}).ExitCode, 0) << show(programLogLines());
    constexpr qint64 size = 16 << 20;
    putLargeFile(path("src/big.bin"), size, 100);
    const QDateTime oldTime = QFileInfo(path("dst/big.bin")).lastModified();
    const QString references = data + "/profile/Big.v4r";
    const QByteArray referencesBefore = ReadAll(references);

    QProcess program;
    syscall_gate::Gate gate({SYS_fdatasync, SYS_fsync, SYS_syncfs});
    if (!startHeld(program, {"Big"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    syscall_gate::Call call;
    ASSERT_TRUE(nextFlushOfCopy(gate, call, path("dst"), size, "big.bin")) << "the run flushed no copy of big.bin";
    EXPECT_EQ(ReadAll(path("dst/big.bin")).left(16), "old");
    EXPECT_EQ(filesBelow(protect), QStringList());
    ASSERT_NO_FATAL_FAILURE(signalWhileHeld(program, gate, call, c.signal));

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    EXPECT_EQ(ReadAll(path("dst/big.bin")).left(16), "old");
    EXPECT_EQ(QFileInfo(path("dst/big.bin")).lastModified(), oldTime);
    EXPECT_EQ(QDir(path("dst")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"big.bin"});
    EXPECT_EQ(ReadAll(references), referencesBefore);
    EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
    EXPECT_TRUE(fileText(data + "/profile/Big.txt").contains("Das Profil 'Big' wurde gestoppt!"));
    expectNothingReplacedOrKept(protect);
}

INSTANTIATE_TEST_SUITE_P(Signals, FlushStoppedRun, ::testing::ValuesIn(kFlushStops),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop that comes once the last file is in place, while the folder pair's
// new files are made durable, stops a run that has nothing left to copy:
// the files stay, and the log and the exit code say the run was stopped.
TEST_F(EngineRun, AStopAfterTheLastFileIsInPlaceIsNamedInTheLog)
{
    for (const bool windowFree : {false, true}) {
        SCOPED_TRACE(windowFree ? "without a window" : "in the run window");
        withoutDisplay = windowFree;
        QDir(path("dst")).removeRecursively();
        QDir(data + "/Log").removeRecursively();
        putFile(path("src/new.txt"), "new");
        profile("New", 0, {{path("src"), path("dst")}});
        QProcess program;
        syscall_gate::Gate gate({SYS_fdatasync, SYS_fsync, SYS_syncfs});
        if (!startHeld(program, {"New"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        const QString placed = QFileInfo(dir.path()).canonicalFilePath() + "/dst/new.txt";
        syscall_gate::Call call;
        bool held = false;
        while (!held && gate.Next(call)) {
            held = call.Number == SYS_syncfs || gate.FdPath(call, call.Args[0]) == placed;
            if (!held)
                gate.Continue(call);
        }
        ASSERT_TRUE(held) << "the run made new.txt durable by no flush";
        EXPECT_EQ(ReadAll(path("dst/new.txt")), "new");
        ASSERT_NO_FATAL_FAILURE(signalWhileHeld(program, gate, call, SIGTERM));

        const QStringList lines = programLogLines();
        EXPECT_EQ(program.exitCode(), 1) << show(lines);
        EXPECT_EQ(ReadAll(path("dst/new.txt")), "new");
        EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
        EXPECT_FALSE(lines.contains("Kopiervorgang beendet.")) << show(lines);
    }
}

// A run that completes keeps the old version in the protection folder and
// the new one in the target, and counts one of each, whether the
// replacement goes on its own, waits in a batch, or is a move, and where
// the protection folder lies on another file system (a tmpfs, as root).
TEST_F(EngineRun, ACompletedReplacementKeepsTheOldVersionInTheProtection)
{
    const struct {
        const char* name;
        int copyMode;
        const char* options;
        bool trash = false;
        bool otherFileSystem = false;
    } cases[] = {
        {"Batched", 0, ""},
        {"AcrossFileSystems", 0, "", false, true},
        {"OnItsOwn", 0, "[Options]\nCompareFileContent=1\n"},
        {"TwoWay", 3, "[FileConflict]\nActivated=1\n"},
        {"Moving", 2, "[Options]\nDeleteSourceData=1\n"},
        {"Trashed", 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString src = path(name + "/src");
        const QString dst = path(name + "/dst");
        const QString protect = c.trash ? path(name + "/home/Trash/files") : path(name + "/protect");
        const TrashIn trash(path(name + "/home"));
        if (c.otherFileSystem && !mountSmallTmpfs(protect))
            continue; // mounting needs root
        putFile(src + "/a.txt", "old");
        profile(name, c.copyMode, {{src, dst}}, (c.trash ? kTrashed : protectedBy(protect)) + QString::fromUtf8(c.options));
        ASSERT_EQ(run({name}).ExitCode, 0) << show(programLogLines());
        putFile(src + "/a.txt", "new", 100);
        putFile(dst + "/a.txt", "old");
        const auto r = run({name});
        ASSERT_TRUE(r.Finished);
        EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
        EXPECT_EQ(ReadAll(dst + "/a.txt"), "new");
        EXPECT_EQ(hiddenNames(dst), QStringList());
        const QStringList kept = filesBelow(protect);
        ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
        EXPECT_TRUE(kept[0].startsWith(c.trash ? QStringLiteral("a.txt") : dst.mid(1) + "/a.txt"))
            << kept[0].toStdString();
        EXPECT_EQ(ReadAll(protect + u'/' + kept[0]), "old");
        const RunHistoryRecord record = history(name).last();
        EXPECT_EQ(record.FilesOverwritten[1], 1);
        EXPECT_EQ(record.FilesBackedUp[1], c.trash ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------
// A target on a full file system

struct FullTargetCase {
    const char* name;
    const char* options;
};

const FullTargetCase kFullTargets[] = {
    {"KernelCopy", "[Options]\nCopyMethod=2\n"},
    {"BlockCopy", "[Options]\nCopyMethod=3\n"},
    {"BlockCopyContinuingNoTry", "[Options]\nCopyMethod=3\nCopyAttempsContCopy=0\n"},
};

class FullTarget : public EngineRun, public ::testing::WithParamInterface<FullTargetCase> {};

TEST_P(FullTarget, FailsCleanlyAndKeepsTheOldFile)
{
    if (!mountSmallTmpfs(path("dst")))
        GTEST_SKIP() << "mounting a 1 MB tmpfs for a full target needs root (mount -t tmpfs)";
    putFile(path("dst/big.bin"), "old");
    putLargeFile(path("src/big.bin"), 3 << 20, 100);
    profile("Full", 0, {{path("src"), path("dst")}}, QString::fromUtf8(GetParam().options));

    const auto r = run({"Full"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1) << show(programLogLines());
    EXPECT_EQ(ReadAll(path("dst/big.bin")), "old");
    EXPECT_EQ(QDir(path("dst")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"big.bin"});
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter("Beim Kopieren trat ein Fehler auf: ").size(), 1) << show(lines);
    EXPECT_TRUE(lines.last().startsWith("HINWEIS: Es sind 1 Fehler aufgetreten!")) << show(lines);
    const RunHistoryRecord record = history("Full").value(0);
    EXPECT_EQ(record.ProfileErrorCount, 1);
    EXPECT_EQ(record.FilesOverwritten[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, FullTarget, ::testing::ValuesIn(kFullTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Replacements made durable in one batch

// The run held at the flush of its batch of replaced files, while one target
// becomes a folder (EngineRun::failOneRenameOfTheBatch).
TEST_F(EngineRun, ARenameThatFailsAtTheBatchCommitIsACopyError)
{
    layBatchOfReplacements();
    QProcess program;
    syscall_gate::Gate gate(batchFlushCalls());
    if (!startHeld(program, {"Batch"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    failOneRenameOfTheBatch(program, gate);
}

// With the data protection on, the batch keeps the old versions of the
// files it replaced, and of the one whose rename failed nothing: that file
// is no longer there to keep, and nothing is taken before its rename.
TEST_F(EngineRun, ABatchKeepsInTheProtectionOnlyTheVersionsItReplaced)
{
    const QString protect = path("protect");
    layBatchOfReplacements(protectedBy(protect));
    QProcess program;
    syscall_gate::Gate gate(batchFlushCalls());
    if (!startHeld(program, {"Batch"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    failOneRenameOfTheBatch(program, gate);
    const QString kept = protect + path("dst");
    EXPECT_EQ(filesBelow(protect), (QStringList{path("dst/a.txt.0001").mid(1), path("dst/c.txt.0001").mid(1)}));
    EXPECT_EQ(ReadAll(kept + "/a.txt.0001"), "old");
    EXPECT_EQ(history("Batch").value(0).FilesBackedUp[1], 2);
}

// Every replacement of a batch is flushed on its own (in parallel), and
// none is renamed over its target before its flush returned. A failed
// flush fails its file as a failed sync of the batch did: the target keeps
// its old content and date, no temporary file stays, and the copy error
// names the system's error.
// A case of the flush tests: how many files the run makes durable, and
// whether their flushes fail.
struct FlushCase {
    const char* name;
    int files;
    bool fails;
};

TEST_F(EngineRun, EveryReplacementOfABatchIsFlushedBeforeItsRenameAndAFailedFlushLeavesTheOldTarget)
{
    const FlushCase cases[] = {
        {"a few", 3, false},
        {"a few, the flushes fail", 3, true},
        {"more than one batch", kReplacementBatchFiles + 2, false},
    };
    for (const FlushCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        QDir(data + "/Log").removeRecursively();
        QFile::remove(data + "/profile/Batch.v4d"); // the run history
        const QStringList names = layReplacements(c.files);
        QProcess program;
        syscall_gate::Gate gate(batchFlushCalls());
        if (!startHeld(program, {"Batch"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        QStringList flushed;
        int syncs = 0;
        syscall_gate::Call call;
        while (nextFlushIn(gate, call, path("dst"))) {
            if (call.Number == SYS_syncfs)
                ++syncs;
            else
                flushed << gate.FdPath(call, call.Args[0]);
            // No more targets are replaced than flushes were let go.
            int replaced = 0;
            for (const QString& name : names)
                replaced += ReadAll(path("dst/") + name) != "old";
            EXPECT_LE(replaced, syncs + flushed.size() - 1) << "a target was replaced before its flush";
            if (c.fails)
                gate.Fail(call, EIO);
            else
                gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(syncs, 0);
        flushed.removeDuplicates();
        EXPECT_EQ(flushed.size(), c.files);

        const QStringList lines = programLogLines();
        EXPECT_EQ(program.exitCode(), c.fails ? 1 : 0) << show(lines);
        EXPECT_EQ(hiddenNames(path("dst")), QStringList());
        for (const QString& name : names) {
            EXPECT_EQ(ReadAll(path("dst/") + name), c.fails ? "old" : "new") << name.toStdString();
            EXPECT_EQ(QFileInfo(path("dst/") + name).lastModified(), kBase.addSecs(c.fails ? 0 : 100));
        }
        const RunHistoryRecord record = history("Batch").value(0);
        EXPECT_EQ(record.FilesOverwritten[1], c.fails ? 0 : c.files);
        EXPECT_EQ(record.ProfileErrorCount, c.fails ? c.files : 0);
        const QStringList errors = lines.filter("Beim Kopieren trat ein Fehler auf: ");
        ASSERT_EQ(errors.size(), c.fails ? c.files : 0) << show(lines);
        // The run's lines, the system's reason inside them, are German.
        SetSystemErrorTextsGerman(true);
        const QString ioError = GetWin32ErrorText(Win32ErrorFromErrno(EIO));
        SetSystemErrorTextsGerman(false);
        for (const QString& error : errors)
            EXPECT_TRUE(error.contains(ioError)) << error.toStdString();
    }
}

// Ctrl+C while a batch of replacements waits for its flush: every target
// keeps its old content and no temporary file stays; the stop is one line
// that says how many files it left, not an error per file, and the run
// counts no error (the exit code still says the run was cancelled).
TEST_F(EngineRun, AStopThatDropsABatchIsOneLineNotAnErrorPerFile)
{
    const QStringList names = layReplacements(5);
    QProcess program;
    syscall_gate::Gate gate(batchFlushCalls());
    if (!startHeld(program, {"Batch"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    syscall_gate::Call held;
    ASSERT_TRUE(nextFlushIn(gate, held, path("dst"))) << "the program flushed no batch";
    EXPECT_EQ(hiddenNames(path("dst")).size(), names.size());
    // The signal goes to the thread held in the flush, which makes the call
    // again once the signal's handler has run: from then on the stop holds.
    ASSERT_EQ(::syscall(SYS_tgkill, pid_t(program.processId()), held.Thread, SIGINT), 0);
    std::vector<syscall_gate::Call> others;
    syscall_gate::Call call;
    bool again = false;
    while (!again && gate.Next(call)) {
        again = call.Thread == held.Thread && call.Number == held.Number;
        if (!again)
            others.push_back(call);
    }
    ASSERT_TRUE(again) << "the held flush was not made again after the signal";
    gate.Continue(call);
    for (const syscall_gate::Call& other : others)
        gate.Continue(other);
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(30000));

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), ExitCode::RunReportedErrors) << show(lines);
    for (const QString& name : names)
        EXPECT_EQ(ReadAll(path("dst/") + name), "old") << name.toStdString();
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    EXPECT_EQ(lines.filter("Beim Kopieren trat ein Fehler auf").size(), 0) << show(lines);
    EXPECT_EQ(lines.filter("HINWEIS: Es sind").size(), 0) << show(lines);
    EXPECT_EQ(lines.filter("wurde gestoppt!"),
              QStringList{"Das Profil 'Batch' wurde gestoppt! 5 Datei(en) wurden nicht mehr kopiert, ihre Ziele "
                          "blieben unverändert."})
        << show(lines);
    EXPECT_TRUE(lines.contains("Kopiervorgang gestoppt.")) << show(lines);
    const RunHistoryRecord record = history("Batch").value(0);
    EXPECT_EQ(record.ProfileErrorCount, 0);
    EXPECT_EQ(record.FilesOverwritten[1], 0);
}

// A batch over several folders places their files side by side; what became
// of each file is its own. Held at the batch's first flush, one target turns
// into a folder (its rename fails) and another one is rewritten (changed
// since the listing): those two stay as they are now, each with its own line
// naming it, and every other file of every folder is replaced.
TEST_F(EngineRun, ABatchOverSeveralFoldersReportsEachFilesOutcomeForItself)
{
    const QStringList folders{"d1", "d2", "d3", "d4", "d5", "d6"};
    QStringList files;
    for (const QString& folder : folders)
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            files << folder + u'/' + QLatin1String(name);
            putFile(path("src/") + files.last(), "new", 100);
            putFile(path("dst/") + files.last(), "old");
        }
    profile("Batch", 0, {{path("src"), path("dst")}}, "[Options]\nCopyFileDate=1\n");
    QProcess program;
    syscall_gate::Gate gate(batchFlushCalls());
    if (!startHeld(program, {"Batch"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const auto flushInTarget = [&](const syscall_gate::Call& call) {
        for (const QString& folder : folders)
            if (flushesTemporaryIn(call, path("dst/") + folder))
                return true;
        return false;
    };
    syscall_gate::Call call;
    bool held = false;
    while (!held && gate.Next(call)) {
        held = flushInTarget(call);
        if (!held)
            gate.Continue(call);
    }
    ASSERT_TRUE(held) << "the program flushed no batch";
    for (const QString& file : files)
        EXPECT_EQ(ReadAll(path("dst/") + file), "old") << file.toStdString();
    const QString failed = QStringLiteral("d2/b.txt");
    const QString changed = QStringLiteral("d5/c.txt");
    ASSERT_TRUE(QFile::remove(path("dst/") + failed));
    putFile(path("dst/") + failed + "/inside", "kept");
    putFile(path("dst/") + changed, "theirs", 50);
    gate.Continue(call);
    while (gate.Next(call))
        gate.Continue(call);
    ASSERT_TRUE(program.waitForFinished(30000));

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    for (const QString& file : files) {
        if (file == failed || file == changed)
            continue;
        EXPECT_EQ(ReadAll(path("dst/") + file), "new") << file.toStdString();
        EXPECT_EQ(QFileInfo(path("dst/") + file).lastModified(), kBase.addSecs(100)) << file.toStdString();
    }
    EXPECT_EQ(ReadAll(path("dst/") + failed + "/inside"), "kept");
    EXPECT_EQ(ReadAll(path("dst/") + changed), "theirs");
    for (const QString& folder : folders)
        EXPECT_EQ(hiddenNames(path("dst/") + folder), QStringList()) << folder.toStdString();
    const QStringList errors = lines.filter("Beim Kopieren trat ein Fehler auf: ");
    ASSERT_EQ(errors.size(), 1) << show(lines);
    EXPECT_TRUE(errors[0].contains(path("dst/") + failed)) << show(lines);
    const QStringList left = lines.filter("nach dem Einlesen verändert");
    ASSERT_EQ(left.size(), 1) << show(lines);
    EXPECT_TRUE(left[0].contains(path("dst/") + changed)) << show(lines);
    const RunHistoryRecord record = history("Batch").value(0);
    EXPECT_EQ(record.ProfileErrorCount, 1);
    EXPECT_EQ(record.FilesOverwritten[1], files.size() - 2);
}

// A symbolic link that a file replaces (a one-way copy over a link, and a
// two-way run that replaces a link on either side) is replaced as any file
// is: the new file is on the disk before its rename puts it in place.
TEST_F(EngineRun, AFileThatReplacesALinkIsFlushedBeforeItsRename)
{
    // A link whose own time is older than the files, so that they win.
    const auto oldLink = [](const QString& link) {
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(link).constData()), 0);
        const timespec times[2] = {{kBase.toSecsSinceEpoch(), 0}, {kBase.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(link).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        const QString name = QStringLiteral("Links%1").arg(mode);
        const QString src = path(name + "/src");
        const QString dst = path(name + "/dst");
        putFile(src + "/a.txt", "new", 100);
        oldLink(dst + "/a.txt");
        if (mode == 3) {
            putFile(dst + "/b.txt", "newer", 100);
            oldLink(src + "/b.txt");
        }
        profile(name, mode, {{src, dst}});
        // The inode of each hidden regular file in the two folders.
        const auto temporaries = [&] {
            QMap<QString, ino_t> found;
            for (const QString& folder : {src, dst})
                for (const QString& hidden : hiddenNames(folder)) {
                    struct stat st {};
                    const QString file = folder + u'/' + hidden;
                    if (::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode))
                        found.insert(file, st.st_ino);
                }
            return found;
        };
        QProcess program;
        syscall_gate::Gate gate({SYS_fdatasync, SYS_fsync, SYS_syncfs, SYS_renameat, SYS_renameat2});
        if (!startHeld(program, {name}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        std::set<ino_t> flushed;
        bool synced = false;
        int renamed = 0;
        QMap<QString, ino_t> before;
        // What a rename took away from the hidden names was flushed first.
        const auto checkRenamed = [&] {
            const QMap<QString, ino_t> now = temporaries();
            for (auto it = before.begin(); it != before.end(); ++it)
                if (!now.contains(it.key())) {
                    ++renamed;
                    EXPECT_TRUE(synced || flushed.count(it.value())) << "renamed before its flush: " << it.key().toStdString();
                }
            before.clear();
        };
        syscall_gate::Call call;
        while (gate.Next(call)) {
            checkRenamed();
            if (call.Number == SYS_syncfs) {
                synced = true;
            } else if (call.Number == SYS_fdatasync || call.Number == SYS_fsync) {
                struct stat st {};
                const QString open = QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(int(call.Args[0]));
                if (::stat(QFile::encodeName(open).constData(), &st) == 0)
                    flushed.insert(st.st_ino);
            } else {
                before = temporaries();
            }
            gate.Continue(call);
        }
        checkRenamed();
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
        EXPECT_EQ(renamed, mode == 3 ? 2 : 1);
        EXPECT_EQ(ReadAll(dst + "/a.txt"), "new");
        EXPECT_FALSE(QFileInfo(dst + "/a.txt").isSymLink());
        if (mode == 3) {
            EXPECT_EQ(ReadAll(src + "/b.txt"), "newer");
            EXPECT_FALSE(QFileInfo(src + "/b.txt").isSymLink());
        }
    }
}

// New entries of a folder pair are made durable before the pair is
// recorded: a few by flushing each with the folders that received them (a
// new folder up to the pair's target and above), many by one syncfs, chosen
// by the count of what the run wrote alone. A failed flush is logged and
// counted as a failed sync is. The new entries are links, copied on the
// walk's thread, and files, which the writer threads copy.
TEST_F(EngineRun, NewEntriesAreFlushedEachOrSyncedByCountAndAFailureIsLogged)
{
    const FlushCase cases[] = {
        {"few, flushed each", 2, false},
        {"few, a flush fails", 2, true},
        {"many, synced", kFlushEachLimit + 1, false},
        {"many, the sync fails", kFlushEachLimit + 1, true},
    };
    QString firstErrorLine;
    for (const bool links : {true, false}) {
        for (const FlushCase& c : cases) {
            SCOPED_TRACE(std::string(links ? "links, " : "files, ") + c.name);
            QDir(path("src")).removeRecursively();
            QDir(path("dst")).removeRecursively();
            QDir(data + "/Log").removeRecursively();
            const QString record = data + "/profile/New.v4d";
            QFile::remove(record);
            QDir().mkpath(path("src/sub"));
            QDir().mkpath(path("dst"));
            const auto name = [links](int i) { return QStringLiteral("%1%2").arg(links ? "l" : "f").arg(i); };
            for (int i = 0; i < c.files; ++i) {
                if (links)
                    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere%1").arg(i), path("src/sub/") + name(i)));
                else
                    WriteAll(path("src/sub/") + name(i), "new");
            }
            profile("New", 0, {{path("src"), path("dst")}});
            QProcess program;
            syscall_gate::Gate gate({SYS_fsync, SYS_fdatasync, SYS_syncfs});
            if (!startHeld(program, {"New"}, gate))
                GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
            const QString dst = QFileInfo(path("dst")).canonicalFilePath();
            QStringList flushedFolders;
            QStringList flushedFiles;
            int syncs = 0;
            syscall_gate::Call call;
            while (gate.Next(call)) {
                const QString file = gate.FdPath(call, call.Args[0]);
                const bool folder = file == dst || file == dst + "/sub";
                const bool written = call.Number == SYS_fdatasync && file.startsWith(dst + "/sub/");
                const bool ours = call.Number == SYS_syncfs || folder || written;
                if (call.Number == SYS_syncfs)
                    ++syncs;
                else if (folder)
                    flushedFolders << file;
                else if (written)
                    flushedFiles << file.mid(dst.size() + 5);
                if (ours)
                    EXPECT_FALSE(QFileInfo::exists(record)) << "the run was recorded before its copies were durable";
                if (ours && c.fails)
                    gate.Fail(call, EIO);
                else
                    gate.Continue(call);
            }
            ASSERT_TRUE(program.waitForFinished(30000));
            const bool each = c.files <= kFlushEachLimit;
            EXPECT_EQ(syncs, each ? 0 : 1);
            if (each) {
                EXPECT_TRUE(flushedFolders.contains(dst + "/sub")) << flushedFolders.join(u' ').toStdString();
                EXPECT_TRUE(flushedFolders.contains(dst)) << flushedFolders.join(u' ').toStdString();
            } else {
                EXPECT_EQ(flushedFolders, QStringList());
            }
            // A link has nothing to flush but its folder's entry.
            flushedFiles.sort();
            QStringList expectedFiles;
            for (int i = 0; i < (each && !links ? c.files : 0); ++i)
                expectedFiles << name(i);
            expectedFiles.sort();
            EXPECT_EQ(flushedFiles, expectedFiles);
            if (links)
                EXPECT_EQ(QFileInfo(path("dst/sub/l0")).symLinkTarget(), path("dst/sub/elsewhere0"));
            else
                EXPECT_EQ(ReadAll(path("dst/sub/f0")), "new");

            const QStringList lines = programLogLines();
            EXPECT_EQ(program.exitCode(), c.fails ? 1 : 0) << show(lines);
            EXPECT_EQ(history("New").value(0).ProfileErrorCount, c.fails ? 1 : 0);
            const QStringList failures = lines.filter("syncfs: ");
            ASSERT_EQ(failures.size(), c.fails ? 1 : 0) << show(lines);
            if (!c.fails)
                continue;
            if (firstErrorLine.isEmpty())
                firstErrorLine = failures[0];
            EXPECT_EQ(failures[0], firstErrorLine);
        }
    }
}

// A moving run onto another file system copies each file; the source goes
// only after its copy was flushed on its own, never while it waits for a
// batch.
TEST_F(EngineRun, AMovingRunDeletesASourceOnlyOnceItsCopyIsOnTheDisk)
{
    for (const bool replaces : {true, false}) {
        SCOPED_TRACE(replaces ? "replacing" : "new");
        if (!mountSmallTmpfs(path(replaces ? "dst1" : "dst2"), QStringLiteral("4m")))
            GTEST_SKIP() << "mounting a tmpfs for a target on another file system needs root";
        const QString dst = path(replaces ? "dst1" : "dst2");
        putFile(path("src/f.txt"), "new", 100);
        if (replaces)
            putFile(dst + "/f.txt", "old");
        profile("Move", 5, {{path("src"), dst}}, "[Options]\nDeleteSourceData=1\n");

        QProcess program;
        syscall_gate::Gate gate({SYS_fdatasync, SYS_fsync, SYS_syncfs});
        if (!startHeld(program, {"Move"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        const QString folder = QFileInfo(dst).canonicalFilePath() + u'/';
        bool flushed = false;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            const QString file = gate.FdPath(call, call.Args[0]);
            const QString name = file.mid(folder.size());
            if (call.Number == SYS_fdatasync && file.startsWith(folder)
                && (name.startsWith(u'.') || syscall_gate::IsUnnamedFile(name))) {
                flushed = true;
                EXPECT_TRUE(QFileInfo::exists(path("src/f.txt"))) << "the source went before its copy was flushed";
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_TRUE(flushed) << "the copy was never flushed on its own";
        EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
        EXPECT_FALSE(QFileInfo::exists(path("src/f.txt")));
        EXPECT_EQ(ReadAll(dst + "/f.txt"), "new");
    }
}

// ---------------------------------------------------------------------------
// A source another process holds locked

TEST_F(EngineRun, ALockedFileIsRetriedUntilItIsFreeOrCountedAsAnError)
{
    struct Case {
        const char* name;
        bool freed; // the lock goes once the second try is announced
        int exitCode;
        const char* target;
        const char* logLine;
    };
    const Case cases[] = {
        {"freed", true, 0, "new", "Kopierversuch erfolgreich."},
        {"stays locked", false, 1, "old", "Kopierversuche fehlgeschlagen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data + "/Log").removeRecursively();
        putFile(path("src/f.txt"), "new", 100);
        putFile(path("dst/f.txt"), "old");
        profile("Locked", 0, {{path("src"), path("dst")}}, "[Options]\nCopyAttemps=3\nCopyAttempsInterval=1\n");
        HeldLock lock(path("src/f.txt"));
        // The run is held at each of its locks; the first lock of the source
        // after the second try was announced is that try's, and the test's
        // own lock goes just before it.
        QProcess program;
        syscall_gate::Gate gate({SYS_flock});
        if (!startHeld(program, {"Locked"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        const QString source = QFileInfo(path("src/f.txt")).canonicalFilePath();
        bool released = false;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            if (c.freed && !released && gate.FdPath(call, call.Args[0]) == source
                && programLog().contains("Kopierversuch Nr.2/3")) {
                lock.Release();
                released = true;
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(released, c.freed);
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << show(programLogLines());
        EXPECT_EQ(ReadAll(path("dst/f.txt")), c.target);
        EXPECT_EQ(hiddenNames(path("dst")), QStringList());
        const QStringList lines = programLogLines();
        EXPECT_TRUE(lines.contains("Kopierversuch Nr.2/3 in 1 Sekunden...")) << show(lines);
        EXPECT_EQ(lines.contains("Kopierversuch Nr.3/3 in 1 Sekunden..."), !c.freed) << show(lines);
        EXPECT_TRUE(lines.contains(c.logLine)) << show(lines);
    }
}

// ---------------------------------------------------------------------------
// Two-way runs

// After a first synchronisation both sides change: files are changed, added
// and deleted on either side, and one file is changed on both, which the
// profile's conflict action resolves. A third run changes nothing.
struct TwoWayCase {
    const char* name;
    int action;
    Tree source; // where the conflicting file ends up
    Tree target;
};

const TwoWayCase kTwoWayCases[] = {
    {"LeaveIt", 0, {{"f.txt", "S"}}, {{"f.txt", "T"}}},
    {"CopySource", 1, {{"f.txt", "S"}}, {{"f.txt", "S"}}},
    {"CopyTarget", 2, {{"f.txt", "T"}}, {{"f.txt", "T"}}},
    {"CreateCopies", 3, {{"f.txt", "S"}, {"f.{KOPIE}.txt", "T"}}, {{"f.txt", "T"}, {"f.{KOPIE}.txt", "S"}}},
    {"RenameBothAndCreateCopies", 4,
     {{"f.{Quelle}.txt", "S"}, {"f.{Ziel}.txt", "T"}},
     {{"f.{Quelle}.txt", "S"}, {"f.{Ziel}.txt", "T"}}},
    {"RenameBoth", 5, {{"f.{KONFLIKT}.txt", "S"}}, {{"f.{KONFLIKT}.txt", "T"}}},
};

class TwoWayRun : public EngineRun, public ::testing::WithParamInterface<TwoWayCase> {};

TEST_P(TwoWayRun, ChangesAndDeletionsOnBothSidesAndTheConflictAction)
{
    const TwoWayCase& c = GetParam();
    const Tree start = {{"keep.txt", "K"},          {"s.txt", "S1"}, {"t.txt", "T1"}, {"gone-in-target.txt", "G"},
                        {"folder/", ""},            {"folder/inner.txt", "I"},      {"f.txt", "old"}};
    putTree(path("src"), start);
    profile("Both", 3, {{path("src"), path("dst")}},
            QStringLiteral("[FileConflict]\nActivated=1\nAction=%1\n"
                           "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n")
                .arg(c.action));
    ASSERT_EQ(run({"Both"}).ExitCode, 0) << show(programLogLines());
    ASSERT_EQ(treeOf(path("dst")), start);

    QFile::remove(path("dst/gone-in-target.txt"));
    QDir(path("src/folder")).removeRecursively();
    putFile(path("src/s.txt"), "S2", 100);
    putFile(path("dst/t.txt"), "T2", 100);
    putFile(path("src/new-src.txt"), "NS");
    putFile(path("dst/new-dst.txt"), "ND");
    putFile(path("src/f.txt"), "S", 100);
    putFile(path("dst/f.txt"), "T", 200);

    const auto r = run({"Both"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 0) << show(programLogLines());
    Tree source = {{"keep.txt", "K"}, {"s.txt", "S2"}, {"t.txt", "T2"}, {"new-src.txt", "NS"}, {"new-dst.txt", "ND"}};
    Tree target = source;
    source.insert(c.source);
    target.insert(c.target);
    EXPECT_EQ(treeOf(path("src")), source);
    EXPECT_EQ(treeOf(path("dst")), target);
    const RunHistoryRecord record = history("Both").value(1);
    EXPECT_EQ(record.FilesDeleted[0], 1);   // gone-in-target.txt
    EXPECT_EQ(record.FoldersDeleted[1], 1); // folder
    EXPECT_EQ(record.ProfileErrorCount, 0);

    const auto third = run({"Both"});
    ASSERT_TRUE(third.Finished);
    EXPECT_EQ(third.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("src")), source);
    EXPECT_EQ(treeOf(path("dst")), target);
}

INSTANTIATE_TEST_SUITE_P(ConflictActions, TwoWayRun, ::testing::ValuesIn(kTwoWayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The target of a two-way run's replacement edited by another program while
// the copy that is to replace it is being written (the run held at its first
// write): the edit stays, and the next run meets the pair as a conflict.
TEST_F(EngineRun, ATargetEditedWhileItsReplacementIsWrittenStays)
{
    putTree(path("src"), {{"a.txt", "one"}, {"k.txt", "K"}});
    profile("Two", 3, {{path("src"), path("dst")}},
            "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n");
    ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
    putFile(path("src/a.txt"), "two", 100);
    if (FolderClones(path("dst")))
        GTEST_SKIP() << "the test folder's file system clones files, so a copy writes nothing to hold it at";

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    if (!startHeld(program, {"Two"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const bool edited = syscall_gate::ActAtTemporaryWrite(gate, path("dst"), path("src/a.txt"),
                                                          [&] { putFile(path("dst/a.txt"), "edited", 200); });
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(edited) << "the run wrote no copy of a.txt";

    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "two"}, {"k.txt", "K"}}));
    EXPECT_EQ(treeOf(path("dst")), (Tree{{"a.txt", "edited"}, {"k.txt", "K"}}));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter("' wurde nach dem Einlesen verändert und bleibt, wie sie ist;").size(), 1) << show(lines);
    EXPECT_EQ(history("Two").value(1).FilesOverwritten[1], 0);

    const auto next = run({"Two"});
    ASSERT_TRUE(next.Finished);
    EXPECT_EQ(next.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(treeOf(path("src")), (Tree{{"a.txt", "two"}, {"k.txt", "K"}}));
    EXPECT_EQ(treeOf(path("dst")), (Tree{{"a.txt", "edited"}, {"k.txt", "K"}}));
    EXPECT_TRUE(programLogLines().filter("Dateikonflikt").size() > 0) << show(programLogLines());
}

// Runs against a side that refuses every write: a read-only mount of the
// folder on itself as root (mounted read-write again after), its mode
// otherwise.
class RefusedWrites : public EngineRun {
protected:
    void refuseWrites(const QString& folder)
    {
        if (::geteuid() == 0) {
            ASSERT_EQ(QProcess::execute("mount", {"--bind", folder, folder}), 0);
            mounts << folder;
            ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,ro,bind", folder}), 0);
        } else {
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    void allowWrites(const QString& folder)
    {
        if (::geteuid() == 0) {
            // Stays a mount point until the test ends: a run that found the
            // folder mounted expects a mount there again.
            ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,rw,bind", folder}), 0);
        } else {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
};

// A file conflict whose winner cannot be copied (the target read-only)
// stays a conflict: the next run settles it by its action again, and the
// other side's version never replaces the winner.
TEST_F(RefusedWrites, AConflictWhoseWinnerCouldNotBeCopiedIsMetAgain)
{
    struct Case {
        const char* name;
        int action;
        const char* readOnly; // the side that refuses the winner
        const char* src;      // the files after the run that is refused and the next one
        const char* dst;
    };
    const Case cases[] = {
        {"the source's file", 1, "dst", "S", "S"},
        {"the target's file", 2, "src", "T", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        QFile::remove(data + "/profile/Two.v4r");
        putTree(path("src"), {{"f.txt", "old"}, {"k.txt", "K"}});
        profile("Two", 3, {{path("src"), path("dst")}},
                QStringLiteral("[FileConflict]\nActivated=1\nAction=%1\n"
                               "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n")
                    .arg(c.action));
        ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
        putFile(path("src/f.txt"), "S", 100);
        putFile(path("dst/f.txt"), "T", 200);

        refuseWrites(path(c.readOnly));
        const auto refused = run({"Two"});
        allowWrites(path(c.readOnly));
        ASSERT_TRUE(refused.Finished);
        EXPECT_NE(refused.ExitCode, 0) << show(programLogLines());
        EXPECT_EQ(treeOf(path("src")), (Tree{{"f.txt", "S"}, {"k.txt", "K"}}));
        EXPECT_EQ(treeOf(path("dst")), (Tree{{"f.txt", "T"}, {"k.txt", "K"}}));

        ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
        EXPECT_EQ(treeOf(path("src")), (Tree{{"f.txt", c.src}, {"k.txt", "K"}}));
        EXPECT_EQ(treeOf(path("dst")), (Tree{{"f.txt", c.dst}, {"k.txt", "K"}}));
    }
}

// A two-way run that its error limit ends early still saves the reference
// list. What the walk did not reach keeps its entries there: the complete
// run after it deletes on the target what the source deleted since the last
// synchronisation, and copies none of it back.
TEST_F(RefusedWrites, ARunEndedByItsErrorLimitKeepsTheListOfWhatItDidNotReach)
{
    const Tree start = {{"a.txt", "A"}, {"m.txt", "M"}, {"z.txt", "Z"}, {"sub/", ""}, {"sub/s.txt", "S"}};
    putTree(path("src"), start);
    profile("Two", 3, {{path("src"), path("dst")}},
            "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n");
    ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());

    // The first entry the walk meets fails: a new file the target refuses.
    putFile(path("src/0-new.txt"), "N");
    QFile::remove(path("src/z.txt"));
    QFile::remove(path("src/sub/s.txt"));
    const QString dst = path("dst");
    refuseWrites(dst);
    WriteAll(data + "/Dorader.data",
             Utf16Le(QStringLiteral("[Options]\r\nCancelOperationReachErrorCount=1\r\n"
                                    "CancelOperationReachErrorCountNumber=1\r\n")));
    const auto ended = run({"Two"});
    allowWrites(dst);
    ASSERT_TRUE(ended.Finished);
    EXPECT_NE(ended.ExitCode, 0);
    EXPECT_TRUE(programLog().contains("Das Profil 'Two' wurde aufgrund eines Fehlers gestoppt!"))
        << show(programLogLines());
    EXPECT_EQ(treeOf(dst), start); // it ended before it reached anything else

    QFile::remove(data + "/Dorader.data");
    ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
    const Tree synced = {{"0-new.txt", "N"}, {"a.txt", "A"}, {"m.txt", "M"}, {"sub/", ""}};
    EXPECT_EQ(treeOf(path("src")), synced);
    EXPECT_EQ(treeOf(dst), synced);
}

// ---------------------------------------------------------------------------
// A source written to while it is copied

// Each copy method, held once its copy of the source has begun (after its
// first block where it writes in blocks), while another program rewrites
// the source: the copy, which may hold part old and part new content, never
// takes the target's name; the old target (or no file) stays, nothing is
// left beside it, the run counts an error and ends with 1, and the next run
// copies the new content.
struct TornCase {
    const char* name;
    const char* options;
    qint64 size;
    qint64 heldAfter; // bytes of the copy written when the source is rewritten
    bool oldTarget;
};

const TornCase kTornCases[] = {
    {"KernelCopy", "[Options]\nCopyMethod=1\n", 40 << 20, 1, true},
    {"KernelCopyWithProgress", "[Options]\nCopyMethod=2\n", 20 << 20, 1, true},
    {"BlockCopy", "[Options]\nCopyMethod=3\nCopyMethodCbytes=1048576\n", 4 << 20, 1, true},
    {"BlockCopyThatMayGoOnLater", "[Options]\nCopyMethod=3\nCopyMethodCbytes=1048576\nCopyAttempsContCopy=1\n",
     4 << 20, 1, true},
    {"WriterPoolOfANewFile", "[Options]\nCopyMethod=1\n", 1 << 20, 0, false},
    {"ExternalProgram", "[Options]\nCopyMethod=4\nCopyMethodD=/bin/cp\nCopyMethodDparam=%1 %2\n", 4 << 20, 0, true},
};

class TornCopy : public EngineRun, public ::testing::WithParamInterface<TornCase> {};

TEST_P(TornCopy, IsDiscardedCountedAsAnErrorAndCopiedByTheNextRun)
{
    const TornCase& c = GetParam();
    putLargeFile(path("src/big.bin"), c.size, 100);
    if (c.oldTarget)
        putFile(path("dst/big.bin"), "old");
    QDir().mkpath(path("dst"));
    profile("Torn", 0, {{path("src"), path("dst")}}, QString::fromUtf8(c.options));
    if (FolderClones(path("dst")))
        GTEST_SKIP() << "the test folder's file system clones files, so a copy writes nothing to hold it at";

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    if (!startHeld(program, {"Torn"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const auto rewrite = [&] {
        QFile f(path("src/big.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray block(1 << 20, 'N');
        for (qint64 at = 0; at < c.size; at += block.size())
            ASSERT_EQ(f.write(block.constData(), std::min<qint64>(block.size(), c.size - at)),
                      std::min<qint64>(block.size(), c.size - at));
    };
    const bool rewritten = syscall_gate::ActAtTemporaryWrite(gate, path("dst"), path("src/big.bin"), rewrite, c.heldAfter);
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_TRUE(rewritten) << "the run wrote no copy of big.bin";

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    if (c.oldTarget)
        EXPECT_EQ(ReadAll(path("dst/big.bin")), "old");
    else
        EXPECT_FALSE(QFileInfo::exists(path("dst/big.bin")));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    EXPECT_EQ(lines.filter("wurde während des Kopierens verändert; die Kopie wurde verworfen").size(), 1) << show(lines);
    EXPECT_EQ(history("Torn").value(0).ProfileErrorCount, 1);

    const auto next = run({"Torn"});
    ASSERT_TRUE(next.Finished);
    EXPECT_EQ(next.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(digestsOf(path("dst")), digestsOf(path("src")));
}

INSTANTIATE_TEST_SUITE_P(CopyMethods, TornCopy, ::testing::ValuesIn(kTornCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What the log says of a copy is what the target holds

// A source that another program appends to, or only re-dates, while the run
// waits for its size to settle ("MonitorFileSize"; the first wait of the
// run's thread is held at the gate while the file changes): the copy is of
// the source as it has settled, put in place and counted as created with
// the source's final time, and no line says it was not copied.
TEST_F(EngineRun, ACopyThatWaitedForItsSourceIsJudgedByTheSettledSource)
{
    const struct {
        const char* name;
        bool grows;
    } cases[] = {{"appended to", true}, {"re-dated", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        QDir().mkpath(path("dst"));
        putFile(path("src/a.txt"), "first part", 0);
        profile("Watch", 1, {{path("src"), path("dst")}},
                "[Options]\nMonitorFileSize=1\nMonitorFileSizeInterval=100\n");
        QFile::remove(data + "/Log/dorader.txt");
        QProcess program;
        syscall_gate::Gate gate({SYS_clock_nanosleep, SYS_nanosleep});
        if (!startHeld(program, {"Watch"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        bool changed = false;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            if (!changed && call.Thread == pid_t(program.processId())) {
                putFile(path("src/a.txt"), c.grows ? "first part, second part" : "first part", 200);
                changed = true;
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(60000));
        const QStringList lines = programLogLines();
        ASSERT_TRUE(changed);
        EXPECT_EQ(program.exitCode(), 0) << show(lines);
        EXPECT_EQ(ReadAll(path("dst/a.txt")), c.grows ? "first part, second part" : "first part");
        EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase.addSecs(200));
        EXPECT_EQ(lines.filter("während des Kopierens verändert").size(), 0) << show(lines);
        EXPECT_EQ(history("Watch").value(0).FilesCreated[1], 1) << show(lines);
    }
}

// "DelDestFileIfError": the source, newer than its copy, cannot be read
// (the gate refuses its open); the old target goes, as the option says,
// but through the data protection, and the run logs and counts it as
// deleted.
TEST_F(EngineRun, ATargetDeletedAfterAFailedCopyGoesThroughTheDataProtection)
{
    putFile(path("src/a.txt"), "new", 100);
    putFile(path("dst/a.txt"), "old", 0);
    QDir().mkpath(path("prot"));
    profile("Del", 2, {{path("src"), path("dst")}},
            QStringLiteral("[Options]\nCopyFileRule=2\nDelDestFileIfError=1\n"
                           "[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=0\n")
                .arg(path("prot")));
    QProcess program;
    syscall_gate::Gate gate({SYS_openat});
    if (!startHeld(program, {"Del"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const QString source = QFileInfo(path("src/a.txt")).canonicalFilePath();
    int refused = 0;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        const QString name = QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[1]));
        const QString opened = name.startsWith(u'/') ? name : gate.FdPath(call, call.Args[0]) + u'/' + name;
        if (opened == source) {
            ++refused;
            gate.Fail(call, EACCES);
        } else {
            gate.Continue(call);
        }
    }
    ASSERT_TRUE(program.waitForFinished(60000));
    const QStringList lines = programLogLines();
    ASSERT_GT(refused, 0);
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
    const QStringList kept = filesBelow(path("prot"));
    ASSERT_EQ(kept.size(), 1) << show(kept);
    EXPECT_TRUE(kept[0].contains("a.txt")) << show(kept);
    EXPECT_EQ(ReadAll(path("prot/") + kept[0]), "old");
    EXPECT_EQ(history("Del").value(0).FilesDeleted[1], 1) << show(lines);
    EXPECT_FALSE(lines.contains("Es wurden keine Änderungen durchgeführt.")) << show(lines);
}

// A replacement that fails (the old target is immutable) with the data
// protection on: the old file stays, and the folders the run made in its
// protection folder for the version it could not keep go again, its dated
// run folder with them; the protection folder that was there stays.
TEST_F(EngineRun, AFailedReplacementLeavesNoEmptyFoldersInTheDataProtection)
{
    putFile(path("src/deep/er/a.txt"), "new", 100);
    putFile(path("dst/deep/er/a.txt"), "old", 0);
    QDir().mkpath(path("prot"));
    if (QProcess::execute("chattr", {"+i", path("dst/deep/er/a.txt")}) != 0)
        GTEST_SKIP() << "the test folder's file system refuses the immutable flag";
    profile(
        "Nest", 1, {{path("src"), path("dst")}},
        QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=3\nFolder=%1\nCreateSubFolder=1\n").arg(path("prot")));
    const auto r = run({"Nest"});
    QProcess::execute("chattr", {"-i", path("dst/deep/er/a.txt")});
    const QStringList lines = programLogLines();
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1) << show(lines);
    EXPECT_EQ(ReadAll(path("dst/deep/er/a.txt")), "old");
    EXPECT_EQ(QDir(path("prot")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << show(lines);
}

} // namespace
