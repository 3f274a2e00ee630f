// Folders that another process swaps for a symbolic link while the real
// program ("dorader Profile -h") runs: the run is held at the moment its walk
// opens the folder of a level, after the level above has listed it as a
// folder, and the folder is renamed away and a link to a folder outside the
// pair put in its place. Nothing outside the pair is written, deleted or
// copied; the folder is left alone with a line, and the run ends with an
// error.
#include "EngineRunSupport.h"

#include <QFileInfo>
#include <cstdio>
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
};

class SwappedFolder : public EngineRun, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedFolder, IsLeftAloneAndNothingOutsideThePairIsTouched)
{
    const SwapCase& c = GetParam();
    // The roots hold nothing but the folder, so that the walk's first open
    // of it on either side is that of its own level.
    putTree(path("src"), {{"sub/a.txt", "new a"}, {"sub/b.txt", "new b"}});
    putFile(path("dst/sub/a.txt"), "old a");
    putFile(path("dst/sub/extra.txt"), "extra");
    // The source folder's date lies long before the link is made, so that
    // a date copied onto the link shows.
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("src/sub")).constData(), longAgo, 0), 0);
    const Tree outside = {{"a.txt", "outside a"}, {"keep.txt", "outside keep"}};
    putTree(path("outside"), outside);
    profile("Swap", c.copyMode, {{path("src"), path("dst")}},
            QStringLiteral("[Options]\nDeleteDestData=%1\n").arg(c.copyMode == 0 ? 1 : 0) + QString::fromUtf8(c.more));
    const QString side = path(c.sourceSide ? "src" : "dst");
    const Tree before = treeOf(side + "/sub");

    QProcess program;
    syscall_gate::Gate gate({SYS_openat});
    if (!startHeld(program, {"Swap"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    const QString root = QFileInfo(side).canonicalFilePath();
    bool swapped = false;
    timespec linkTime {};
    syscall_gate::Call call;
    while (gate.Next(call)) {
        if (!swapped && call.Thread == program.processId() && (call.Args[2] & O_DIRECTORY)
            && gate.FdPath(call, call.Args[0]) == root && syscall_gate::TextIn(call.Thread, call.Args[1]).startsWith("sub")) {
            ASSERT_EQ(std::rename(QFile::encodeName(side + "/sub").constData(),
                                  QFile::encodeName(path("moved-away")).constData()),
                      0);
            ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(),
                                QFile::encodeName(side + "/sub").constData()),
                      0);
            swapped = true;
            struct stat made {};
            ASSERT_EQ(::lstat(QFile::encodeName(side + "/sub").constData(), &made), 0);
            linkTime = made.st_mtim;
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(swapped) << "the walk never opened the folder";

    EXPECT_EQ(treeOf(path("outside")), outside);
    EXPECT_EQ(treeOf(path("moved-away")), before);
    // The link itself stays as it was put there.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(side + "/sub").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(st.st_mtim.tv_sec, linkTime.tv_sec);
    if (c.sourceSide) {
        // Nothing read through the link lands in the target.
        EXPECT_EQ(treeOf(path("dst/sub")), (Tree {{"a.txt", "old a"}, {"extra.txt", "extra"}}));
    }
    EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
    const QStringList lines =
        programLogLines().filter(QStringLiteral("an seiner Stelle steht jetzt eine symbolische Verknüpfung"));
    ASSERT_EQ(lines.size(), 1) << show(programLogLines());
    EXPECT_TRUE(lines[0].contains(side + "/sub")) << show(lines);
}

INSTANTIATE_TEST_SUITE_P(Runs, SwappedFolder, ::testing::ValuesIn(kSwapCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
