// Another process working in the source tree at the moment the run reaches
// a file: the run held at the system call it makes there, the source
// changed, then let go.
//
// Swapped at the copy's open: the run held at the first open of the source
// file, where the file is renamed away and another put under its name, a
// symbolic link to a file outside the pair, or a file from outside renamed
// in (of the listed size and time, so that only its identity tells it
// apart). Whatever the copy method, nothing of the outside file reaches the
// target: the old target stays (a new file is not made), and the run counts
// an error.
//
// Edited before the move deletes it: a move (DeleteSourceData) to another
// file system copies the source, then deletes it. The run held where the
// copy takes the target's name, the source edited there, in place (same
// size, another time) or as editors save (a new file renamed over it). The
// edit stays in the source, the copy stays in the target, and the run says
// so in an error line. The same where the moved files go into the protection
// folder, the source edited while the run takes it away there.
#include "EngineRunSupport.h"

#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine_run;

namespace {

// The entry a path argument of a held call names (relative to the folder
// of the descriptor, or to the process's current folder for AT_FDCWD).
QString entryNamed(const syscall_gate::Call& call, quint64 dirFd, quint64 name)
{
    const QString text = QFile::decodeName(syscall_gate::TextIn(call.Thread, name));
    if (text.startsWith(u'/'))
        return text;
    const QString folder = int(dirFd) == AT_FDCWD
        ? QFileInfo(QStringLiteral("/proc/%1/cwd").arg(call.Thread)).canonicalFilePath()
        : syscall_gate::Gate::FdPath(call, dirFd);
    return folder + u'/' + text;
}

// The entry an open or openat opens.
QString openedEntry(const syscall_gate::Call& call)
{
    return call.Number == SYS_open ? entryNamed(call, quint64(AT_FDCWD), call.Args[0])
                                   : entryNamed(call, call.Args[0], call.Args[1]);
}

// Whether any regular file below the folder holds the bytes.
bool holdsContent(const QString& folder, const QByteArray& bytes)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!QFileInfo(file).isSymLink() && ReadAll(file) == bytes)
            return true;
    }
    return false;
}

struct SwapCase {
    const char* name;
    int copyMethod;
    bool replacement; // the target holds an older copy, else the file is new
    bool link; // a link to the outside file, else the outside file renamed in
    // A new file into an empty target folder, whose sources the walk opens
    // ahead of their copies (the read-ahead); else the target folder holds
    // another file.
    bool emptyTarget;
};

const SwapCase kSwapCases[] = {
    {"BlockCopyNewFileLink", 3, false, true, false},
    {"BlockCopyReplacementLink", 3, true, true, false},
    {"BlockCopyNewFileReadAheadRenamedIn", 3, false, false, true},
    {"BlockCopyNewFileRenamedIn", 3, false, false, false},
    {"BlockCopyReplacementRenamedIn", 3, true, false, false},
    {"KernelCopyNewFileReadAheadRenamedIn", 1, false, false, true},
    {"KernelCopyReplacementRenamedIn", 1, true, false, false},
    {"KernelCopyWithProgressNewFileRenamedIn", 2, false, false, false},
    {"KernelCopyWithProgressReplacementRenamedIn", 2, true, false, false},
};

class SourceSwappedAtOpen : public EngineRun, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SourceSwappedAtOpen, NothingFromOutsideIsCopied)
{
    const SwapCase& c = GetParam();
    const QByteArray source(12000, 'n');
    const QByteArray old(12000, 'o');
    const QByteArray outside(12000, 'S');
    putFile(path("src/a.txt"), source, 100);
    putFile(path("src/k.txt"), "K");
    putFile(path("outside/secret.txt"), outside, 100);
    if (c.replacement)
        putFile(path("dst/a.txt"), old);
    if (c.emptyTarget)
        QDir().mkpath(path("dst"));
    else
        putFile(path("dst/k.txt"), "K");
    profile("Swap", 0, {{path("src"), path("dst")}},
            QStringLiteral("[Options]\nCopyMethod=%1\nCopyMethodCbytes=4096\n").arg(c.copyMethod));
    const QString file = QFileInfo(path("src/a.txt")).canonicalFilePath();

    QProcess program;
    syscall_gate::Gate gate({SYS_open, SYS_openat});
    if (!startHeld(program, {"Swap"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    bool swapped = false;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        if (!swapped && openedEntry(call) == file) {
            swapped = true;
            EXPECT_EQ(::rename(QFile::encodeName(file).constData(), QFile::encodeName(path("aside.txt")).constData()),
                      0);
            const QByteArray secret = QFile::encodeName(path("outside/secret.txt"));
            if (c.link)
                EXPECT_EQ(::symlink(secret.constData(), QFile::encodeName(file).constData()), 0);
            else
                EXPECT_EQ(::rename(secret.constData(), QFile::encodeName(file).constData()), 0);
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(swapped) << "the run never opened the source";

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    EXPECT_FALSE(holdsContent(path("dst"), outside)) << show(lines);
    if (c.replacement)
        EXPECT_EQ(ReadAll(path("dst/a.txt")), old);
    else
        EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
    EXPECT_EQ(ReadAll(path("dst/k.txt")), QByteArray("K"));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
    EXPECT_EQ(lines.filter("steht nicht mehr die eingelesene Datei").size(), 1) << show(lines);
}

INSTANTIATE_TEST_SUITE_P(AtTheOpen, SourceSwappedAtOpen, ::testing::ValuesIn(kSwapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// protected: the moved files go into the protection folder (beside the
// source, on its file system), and the run is held where the source is
// taken away there, after its look before the deletion.
struct MoveEditCase {
    const char* name;
    int copyMethod;
    bool inPlace;
    bool protectedMove = false;
};

const MoveEditCase kMoveEditCases[] = {
    {"KernelCopyEditedInPlace", 1, true},
    {"KernelCopySavedAsNewFile", 1, false},
    {"BlockCopyEditedInPlace", 3, true},
    {"BlockCopySavedAsNewFile", 3, false},
    {"ProtectedEditedInPlace", 1, true, true},
    {"ProtectedSavedAsNewFile", 3, false, true},
};

class SourceEditedBeforeMoveDeletesIt : public EngineRun, public ::testing::WithParamInterface<MoveEditCase> {};

TEST_P(SourceEditedBeforeMoveDeletesIt, TheEditStays)
{
    const MoveEditCase& c = GetParam();
    if (!mountSmallTmpfs(path("dst"), QStringLiteral("4m")))
        GTEST_SKIP() << "a move to another file system needs a tmpfs (root)";
    const QByteArray source(12000, 'n');
    const QByteArray edited(12000, 'E');
    putFile(path("src/a.txt"), source, 100);
    putFile(path("src/k.txt"), "K");
    putFile(path("dst/k.txt"), "K");
    QString options =
        QStringLiteral("[Options]\nDeleteSourceData=1\nCopyMethod=%1\nCopyMethodCbytes=4096\n").arg(c.copyMethod);
    if (c.protectedMove) {
        QDir().mkpath(path("prot"));
        options += QStringLiteral("[DataProtection]\nMode=2\nBackupDataType=7\nFolder=%1\nCreateSubFolder=0\n")
                       .arg(path("prot"));
    }
    profile("Move", 2, {{path("src"), path("dst")}}, options);
    const QString file = QFileInfo(path("src/a.txt")).canonicalFilePath();
    const QString target = QFileInfo(path("dst")).canonicalFilePath() + QStringLiteral("/a.txt");

    QProcess program;
    syscall_gate::Gate gate({SYS_linkat, SYS_rename, SYS_renameat, SYS_renameat2});
    if (!startHeld(program, {"Move"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    bool held = false;
    bool copied = false;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        const bool intoTarget = call.Number == SYS_rename ? entryNamed(call, quint64(AT_FDCWD), call.Args[1]) == target
                                                          : entryNamed(call, call.Args[2], call.Args[3]) == target;
        const bool sourceTaken = call.Number != SYS_linkat
            && (call.Number == SYS_rename ? entryNamed(call, quint64(AT_FDCWD), call.Args[0]) == file
                                          : entryNamed(call, call.Args[0], call.Args[1]) == file);
        copied = copied || intoTarget;
        if (!held && (c.protectedMove ? copied && sourceTaken : intoTarget)) {
            held = true;
            if (c.inPlace) {
                const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
                EXPECT_GE(fd, 0);
                EXPECT_EQ(::pwrite(fd, edited.constData(), size_t(edited.size()), 0), ssize_t(edited.size()));
                const timespec times[2] = {{time_t(kBase.addSecs(500).toSecsSinceEpoch()), 0},
                                           {time_t(kBase.addSecs(500).toSecsSinceEpoch()), 0}};
                EXPECT_EQ(::futimens(fd, times), 0);
                ::close(fd);
            } else {
                putFile(path("src/a.txt.new"), edited, 500);
                EXPECT_EQ(
                    ::rename(QFile::encodeName(path("src/a.txt.new")).constData(), QFile::encodeName(file).constData()),
                    0);
            }
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(held) << (c.protectedMove ? "the source was never taken away" : "the copy never took the target's name");

    const QStringList lines = programLogLines();
    EXPECT_EQ(program.exitCode(), 1) << show(lines);
    EXPECT_EQ(ReadAll(path("src/a.txt")), edited) << show(lines);
    EXPECT_EQ(ReadAll(path("dst/a.txt")), source);
    EXPECT_EQ(hiddenNames(path("src")), QStringList());
    EXPECT_EQ(lines.filter("wurde verändert, nachdem sie kopiert wurde").size(), 1) << show(lines);
}

INSTANTIATE_TEST_SUITE_P(AtTheCopysRename, SourceEditedBeforeMoveDeletesIt, ::testing::ValuesIn(kMoveEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
