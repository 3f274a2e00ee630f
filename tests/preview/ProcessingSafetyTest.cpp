// The processing of a copy preview where the world changes under it: a root
// removed or a drive unmounted between the preview and its processing, a
// target whose file system runs full, and the processing killed in the
// middle of a large copy.
#include "ProcessingRunFixture.h"
#include "TestTrees.h"
#include "core/RunState.h"
#include "engine/CopyRun.h"

#include <QRandomGenerator>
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
        if (::geteuid() != 0
            || ::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND,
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
        if (::geteuid() != 0
            || ::mount("tmpfs", QFile::encodeName(onto).constData(), "tmpfs", 0, ("size=" + size).constData()) != 0)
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

const char* const kSkipNoMount =
    "mounting a folder for the test needs root (CI runs the tests as root)";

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
    if (c.how == Gone::Renamed)
        ASSERT_TRUE(QDir().rename(gone, aside));
    else
        ASSERT_TRUE(unmount(gone));
    const bool stays = c.how != Gone::MountedAgain;
    if (!stays)
        ASSERT_TRUE(bindMount(drive, gone));
    const int runsBefore = int(history(file).size());
    EXPECT_EQ(processHadErrors(), stays) << programLog().toStdString();

    EXPECT_EQ(QFile::exists(path(side + "/extra.txt")), stays);
    EXPECT_EQ(QFile::exists(path(side + "/extradir/x.txt")), stays);
    EXPECT_TRUE(QFile::exists(path(side + "/keep.txt")));
    const QStringList lines = logLines();
    EXPECT_EQ(lines.contains(QStringLiteral("'Kopiervorschau abarbeiten' wurde wegen eines Fehlers abgebrochen.")), stays)
        << programLog().toStdString();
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

// A file of the size in random content (no holes, nothing to compress).
void putRandomFile(const QString& file, qint64 size)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::vector<quint32> block(1 << 16);
    QRandomGenerator random(7);
    for (qint64 written = 0; written < size;) {
        random.fillRange(block.data(), qsizetype(block.size()));
        const qint64 n = std::min<qint64>(size - written, qint64(block.size() * sizeof(quint32)));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(block.data()), n), n);
        written += n;
    }
}

// The copy onto a full file system fails for each copy method; the old file
// stays as it was, no temporary file is left, and the error is counted.
TEST_F(ProcessingSafety, AFullTargetFailsCleanlyAndKeepsTheOldFile)
{
    const char* const methods[] = {"[Options]\nCopyMethod=2\n", "[Options]\nCopyMethod=3\n"};
    if (!smallTmpfs(path("dst"), "1m"))
        GTEST_SKIP() << "mounting a 1 MB tmpfs for a full target needs root (CI runs the tests as root)";
    putRandomFile(path("src/big.bin"), 3 << 20);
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

} // namespace
