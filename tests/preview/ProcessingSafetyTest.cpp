// The processing of a copy preview where the world changes under it: a root
// removed or a drive unmounted between the preview and its processing, a
// target whose file system runs full, and the processing killed in the
// middle of a large copy.
#include "ProcessingRunFixture.h"
#include "TestTrees.h"
#include "copyrun/RunStatistics.h"
#include "core/RunState.h"
#include "engine/CopyRun.h"
#include "ChildProcess.h"
#include "SyscallGate.h"

#include <QProcess>
#include <csignal>

#include <sys/mount.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

class ProcessingSafety : public ProcessingRunFixture {
protected:
    void TearDown() override
    {
        for (const QString& m : mounts_)
            ::umount2(QFile::encodeName(m).constData(), MNT_DETACH);
        ProcessingRunFixture::TearDown();
    }

    // Mounts the folder `from` onto `onto` (both made when missing); false
    // where this process may not mount.
    bool bindMount(const QString& from, const QString& onto)
    {
        QDir().mkpath(from);
        QDir().mkpath(onto);
        if (::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND,
                       nullptr)
                   != 0)
            return false;
        mounts_ << onto;
        return true;
    }
    // A tmpfs of the size on the folder, for a target that runs full.
    bool smallTmpfs(const QString& onto, const QByteArray& size)
    {
        QDir().mkpath(onto);
        if (::mount("tmpfs", QFile::encodeName(onto).constData(), "tmpfs", 0, ("size=" + size).constData()) != 0)
            return false;
        mounts_ << onto;
        return true;
    }
    bool unmount(const QString& folder)
    {
        if (::umount2(QFile::encodeName(folder).constData(), 0) != 0)
            return false;
        mounts_.removeAll(folder);
        return true;
    }

    // Processes the report from a stand-in main window; the run's errors.
    bool processHadErrors()
    {
        StandInMainWindow window;
        MainWindowRuns runs(window);
        runs.Start_Abarbeiten();
        // The run made the window its host; the window goes now.
        SetRunHostForm(&host);
        return runs.LastRunHadErrors;
    }

private:
    QStringList mounts_;
};

// A test that mounts runs as root; elsewhere it runs again as the root of
// a user and mount namespace of its own ("unshare -rm"), whose result is
// then its own, or is skipped where no such namespace can be made.
void runInOwnNamespace()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString test = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    const child_process::Result r = child_process::Run(
        QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + test},
        child_process::Environment(), 120000);
    if (!r.Out.contains(QStringLiteral("[ RUN      ]")))
        GTEST_SKIP() << "mounting for the test needs root or a mount namespace of its own (unshare -rm): "
                     << r.Err.toStdString();
    if (r.Out.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << r.Out.toStdString();
    EXPECT_TRUE(r.Finished && r.ExitCode == 0) << r.Out.toStdString() << r.Err.toStdString();
}

const char* const kSkipNoMount = "the test could not mount a folder, though it runs as root";

// What happens to a root between the preview and the processing.
enum class Gone { Renamed, Unmounted, MountedAgain };

struct GoneRootCase {
    const char* name;
    Gone how;
    bool sourceGone;
};

const GoneRootCase kGoneRoots[] = {
    {"SourceRenamedAway", Gone::Renamed, true},
    {"SourceDriveUnmounted", Gone::Unmounted, true},
    {"TargetDriveUnmounted", Gone::Unmounted, false},
    // The same drive unmounted and mounted again is still the root the
    // preview read: the deletes go ahead.
    {"SourceDriveMountedAgain", Gone::MountedAgain, true},
};

class GoneRoot : public ProcessingSafety, public ::testing::WithParamInterface<GoneRootCase> {};

// The preview planned deletes on one side because the other side lacks the
// entries; where that other side is gone when the processing comes, the
// processing deletes nothing, ends with an error and counts it.
TEST_P(GoneRoot, DeletesNothingOnceTheOtherRootIsNotTheOneThePreviewRead)
{
    const GoneRootCase& c = GetParam();
    // The side that goes is a drive mounted on its folder where the case
    // unmounts it; the unmount leaves the empty, readable mount point.
    const QString gone = path(c.sourceGone ? "src" : "dst");
    const QString drive = path(c.sourceGone ? "src-drive" : "dst-drive");
    if (c.how != Gone::Renamed && ::geteuid() != 0)
        return runInOwnNamespace();
    if (c.how != Gone::Renamed && !bindMount(drive, gone))
        GTEST_SKIP() << kSkipNoMount;
    QString file;
    if (c.sourceGone) {
        // A mirror: what the target holds beyond the source is deleted.
        tree("src", {"keep.txt"});
        tree("dst", {"keep.txt", "extra.txt", "extradir/x.txt"});
        file = profile("Gone", {{"src", "dst"}}, {}, 0);
    } else {
        // Both ways: what the target lost since the last run goes in the
        // source too.
        tree("src", {"keep.txt", "extra.txt", "extradir/x.txt"});
        file = profile("Gone", {{"src", "dst"}}, "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n",
                       3);
        ASSERT_EQ(RunCopyEngine({file}, true), 0) << programLog().toStdString();
        ASSERT_TRUE(QFile::remove(path("dst/extra.txt")));
        ASSERT_TRUE(QDir(path("dst/extradir")).removeRecursively());
    }
    const QString side = c.sourceGone ? "dst" : "src";
    preview({file});
    ASSERT_TRUE(ReportHoldsPreview());

    const QString aside = gone + QStringLiteral(".aside");
    if (c.how == Gone::Renamed) {
        ASSERT_TRUE(QDir().rename(gone, aside));
    } else {
        ASSERT_TRUE(unmount(gone));
    }
    const bool stays = c.how != Gone::MountedAgain;
    if (!stays) {
        ASSERT_TRUE(bindMount(drive, gone));
    }
    const int runsBefore = int(history(file).size());
    EXPECT_EQ(processHadErrors(), stays) << programLog().toStdString();

    EXPECT_EQ(QFile::exists(path(side + "/extra.txt")), stays);
    EXPECT_EQ(QFile::exists(path(side + "/extradir/x.txt")), stays);
    EXPECT_TRUE(QFile::exists(path(side + "/keep.txt")));
    const QStringList lines = logLines();
    // The processing stops at the root that is not the one the preview
    // read, or earlier, at the pair's check of a drive the last complete
    // run found there.
    const bool stopped = lines.contains(QStringLiteral("'Kopiervorschau abarbeiten' wurde wegen eines Fehlers abgebrochen."))
        || !lines.filter(QStringLiteral("konnte nicht gefunden werden! (das Laufwerk ist nicht bereit")).isEmpty();
    EXPECT_EQ(stopped, stays) << programLog().toStdString();
    const QList<RunHistoryRecord> runs = history(file);
    ASSERT_EQ(runs.size(), runsBefore + 1);
    EXPECT_EQ(runs.last().ProfileErrorCount >= 1, stays);
    EXPECT_EQ(runs.last().FilesDeleted[0] + runs.last().FilesDeleted[1], stays ? 0 : 1);
    if (c.how == Gone::Renamed) {
        ASSERT_TRUE(QDir().rename(aside, gone));
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, GoneRoot, ::testing::ValuesIn(kGoneRoots),
                         [](const auto& info) { return std::string(info.param.name); });

// The copy onto a full file system fails for each copy method; the old file
// stays as it was, no temporary file is left, and the error is counted.
TEST_F(ProcessingSafety, AFullTargetFailsCleanlyAndKeepsTheOldFile)
{
    const char* const methods[] = {"[Options]\nCopyMethod=2\n", "[Options]\nCopyMethod=3\n"};
    if (::geteuid() != 0)
        return runInOwnNamespace();
    if (!smallTmpfs(path("dst"), "1m"))
        GTEST_SKIP() << kSkipNoMount;
    putLargeFile(path("src/big.bin"), 3 << 20, 100);
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        WriteAll(path("dst/big.bin"), "old");
        QFile::remove(Paths().ProgramLogFile);
        const QString file = profile("Full", {{"src", "dst"}}, QString::fromUtf8(method), 0);
        preview({file});
        ASSERT_TRUE(ReportHoldsPreview());
        const int runsBefore = int(history(file).size());
        EXPECT_TRUE(processHadErrors()) << programLog().toStdString();

        EXPECT_EQ(ReadAll(path("dst/big.bin")), QByteArray("old"));
        EXPECT_EQ(QDir(path("dst")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"big.bin"});
        const QStringList lines = logLines();
        EXPECT_EQ(lines.filter(QStringLiteral("Beim Kopieren trat ein Fehler auf: ")).size(), 1)
            << programLog().toStdString();
        const QList<RunHistoryRecord> runs = history(file);
        ASSERT_EQ(runs.size(), runsBefore + 1);
        EXPECT_EQ(runs.last().ProfileErrorCount, 1);
        EXPECT_EQ(runs.last().FilesOverwritten[1], 0);
    }
}

// ---------------------------------------------------------------------------
// A processing killed in the middle of a large copy

const QString kPreviewProgram = QStringLiteral(DORADER_PREVIEW_PROGRAM);

struct KilledCase {
    const char* name;
    const char* killedRun; // profile lines of the processing that is killed
    const char* nextRun;   // and of the one after it
    qint64 size;
    bool oldTarget;
    qint64 partialBytes; // what the temporary file holds before the kill
    bool unnamed;        // written without a name where the file system has that
    bool protect = false; // the data protection keeps replaced versions in path("protect")
};

// The processing is held at its first write into a temporary file of
// big.bin that already holds partialBytes and killed there: the block copy
// once it has written a part, the kernel's copy the moment it starts.
const KilledCase kKilledCases[] = {
    {"BlockCopyOverAnOldTarget", "[Options]\nCopyMethod=3\nCopyMethodCLimitKB=4194304\n", "[Options]\nCopyMethod=3\n",
     8 << 20, true, 32768, false},
    {"KernelCopyOfANewFile", "", "", 128 << 20, false, 0, true},
    {"KernelCopyOverAProtectedOldTarget", "", "", 128 << 20, true, 0, true, true},
};

class KilledProcessing : public ProcessingSafety, public ::testing::WithParamInterface<KilledCase> {
protected:
    // The headless program previews and processes the profile in a data
    // folder of its own.
    void SetUp() override
    {
        ProcessingSafety::SetUp();
        data = path("child-data");
        QDir().mkpath(data + QStringLiteral("/profile"));
    }
    void childProfile(const char* more, bool protect)
    {
        const QString protection =
            protect ? QStringLiteral("[DataProtection]\nMode=2\nFolder=%1\nCreateSubFolder=0\n").arg(path("protect"))
                    : QString();
        const QString file = profile("Big", {{"src", "dst"}}, protection + QString::fromUtf8(more), 0);
        const QString there = data + QStringLiteral("/profile/Big.v4p");
        QFile::remove(there);
        ASSERT_TRUE(QFile::copy(file, there));
    }
    void start(QProcess& program)
    {
        program.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", data}}));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(kPreviewProgram, {QStringLiteral("--process"), QStringLiteral("Big")});
        ASSERT_TRUE(program.waitForStarted(30000));
    }
    QString childLog() const
    {
        return FromUtf16Le(ReadAll(data + QStringLiteral("/Log/dorader.txt")));
    }
    QString data;
};

TEST_P(KilledProcessing, LeavesNoTruncatedFileAndTheNextRunCompletes)
{
    const KilledCase& c = GetParam();
    putLargeFile(path("src/big.bin"), c.size, 100);
    putTree(path("src"), {{"small.txt", "small"}});
    QDir().mkpath(path("dst"));
    if (c.oldTarget)
        putFile(path("dst/big.bin"), "old");
    childProfile(c.killedRun, c.protect);
    if (FolderClones(path("dst")))
        GTEST_SKIP() << "the test folder's file system clones files, so a copy cannot be cut off halfway";

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    gate.Prepare(program);
    start(program);
    if (program.state() != QProcess::Running || !gate.Attach())
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    // Every write goes on until one is about to write into the temporary
    // file of big.bin; the processing is killed while it waits there.
    const QString partial =
        syscall_gate::HoldAtTemporaryWrite(gate, path("dst"), path("src/big.bin"), c.partialBytes);
    ASSERT_FALSE(partial.isEmpty()) << "the processing wrote no temporary file of big.bin\n"
                                    << childLog().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);
    // The preview was done: what is written now is the processing's.
    EXPECT_TRUE(childLog().contains(QStringLiteral("Kopiervorschau abarbeiten"))) << childLog().toStdString();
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
        EXPECT_EQ(ReadAll(path("dst/big.bin")), QByteArray("old"));
    else
        EXPECT_FALSE(QFileInfo::exists(path("dst/big.bin")));
    // The protected old version stays in place until its successor is
    // complete, and the protection holds nothing of it before.
    if (c.protect)
        EXPECT_TRUE(QDir(path("protect")).isEmpty() || !QFileInfo::exists(path("protect")))
            << QDir(path("protect")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();

    // The next preview and its processing complete, and the leftover is
    // gone without ever being taken for a file of either side.
    childProfile(c.nextRun, c.protect);
    const Tree source = digestsOf(path("src"));
    const child_process::Result next = child_process::Run(
        kPreviewProgram, {QStringLiteral("--process"), QStringLiteral("Big")},
        child_process::Environment({{"DORADER_DATA", data}}), 120000);
    ASSERT_TRUE(next.Finished);
    EXPECT_EQ(next.ExitCode, 0) << next.Err.toStdString() << childLog().toStdString();
    EXPECT_EQ(digestsOf(path("dst")), source);
    EXPECT_EQ(digestsOf(path("src")), source);
    // Once replaced, the old version is the one the protection holds.
    if (c.protect) {
        Tree kept = treeOf(path("protect"));
        kept.removeIf([](const auto& entry) { return entry.key().endsWith(u'/'); });
        ASSERT_EQ(kept.size(), 1) << kept.keys().join(u' ').toStdString();
        EXPECT_TRUE(kept.firstKey().startsWith(path("dst/big.bin").mid(1))) << kept.firstKey().toStdString();
        EXPECT_EQ(kept.first(), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, KilledProcessing, ::testing::ValuesIn(kKilledCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A file the user changed in a folder after the preview saw it is neither
// replaced nor deleted by the processing, nor copied over its twin: it
// stays as the user left it, and so does its twin, with a line each,
// counted as a file conflict for the next run to decide.
struct ChangedSincePreviewCase {
    const char* name;
    int copyMode;
    Tree source;
    Tree target;
    QStringList changed; // the files changed after the preview
    // Where set, the content of another file of the same size and time that
    // is renamed over each changed one, so that only its identity tells it
    // from the file the preview saw; else each is edited in place.
    const char* renamedIn = nullptr;
};

const ChangedSincePreviewCase kChangedSincePreview[] = {
    // a.txt is to be replaced, b.txt (only in the target) deleted.
    {"Mirror", 0, {{"a.txt", "new"}}, {{"a.txt", "old"}, {"b.txt", "extra"}}, {"dst/a.txt", "dst/b.txt"}},
    // The source's newer a.txt is to go over the target's.
    {"TwoWay", 3, {{"a.txt", "new"}}, {{"a.txt", "old"}}, {"dst/a.txt"}},
    // The source edited after the preview is not the file it showed: the
    // target keeps its old version.
    {"SourceEdited", 0, {{"a.txt", "new"}}, {{"a.txt", "old"}}, {"src/a.txt"}},
    // Found out only at the copy's open of the source.
    {"SourceRenamedIn", 0, {{"a.txt", "new"}}, {{"a.txt", "old"}}, {"src/a.txt"}, "wen"},
};

class ChangedSincePreview : public ProcessingSafety,
                            public ::testing::WithParamInterface<ChangedSincePreviewCase> {};

TEST_P(ChangedSincePreview, LeavesTheFileAsTheUserLeftIt)
{
    const ChangedSincePreviewCase& c = GetParam();
    for (auto it = c.source.begin(); it != c.source.end(); ++it)
        putFile(path("src/" + it.key()), it.value().toUtf8(), 100);
    for (auto it = c.target.begin(); it != c.target.end(); ++it)
        putFile(path("dst/" + it.key()), it.value().toUtf8(), 0);
    const QString file = profile("Changed", {{"src", "dst"}}, {}, c.copyMode);
    preview({file});
    ASSERT_TRUE(ReportHoldsPreview());
    const QByteArray edit = c.renamedIn ? QByteArray(c.renamedIn) : QByteArray("the user's edit");
    for (const QString& changed : c.changed) {
        if (!c.renamedIn) {
            putFile(path(changed), edit, 50);
            continue;
        }
        putFile(path("renamed-in"), edit, 100);
        ASSERT_EQ(
            ::rename(QFile::encodeName(path("renamed-in")).constData(), QFile::encodeName(path(changed)).constData()),
            0);
    }

    process();

    const QStringList lines = logLines();
    for (const QString& changed : c.changed) {
        EXPECT_EQ(ReadAll(path(changed)), edit) << changed.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Die Datei '%1' wurde nach dem Einlesen verändert und bleibt, wie "
                                                  "sie ist; der nächste Lauf entscheidet über sie.")
                                       .arg(path(changed))))
            << programLog().toStdString();
    }
    for (auto it = c.target.begin(); it != c.target.end(); ++it)
        if (c.changed.contains("src/" + it.key()))
            EXPECT_EQ(ReadAll(path("dst/" + it.key())), it.value().toUtf8()) << it.key().toStdString();
    EXPECT_EQ(CurrentRunStatistics().FileConflicts, c.changed.size()) << programLog().toStdString();
    // Left as the preview's own look would have left it: no failed copy.
    if (c.renamedIn)
        EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 0) << programLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, ChangedSincePreview, ::testing::ValuesIn(kChangedSincePreview),
                         [](const auto& info) { return std::string(info.param.name); });
