// A target file edited by another program at the very moment the run takes
// it away: the run held at the system call that would replace or remove the
// file's name (a rename over it or away from it, an unlink), the file edited
// in place there (same size, another time), then let go. Whatever the run
// looked at before that call, the edit stays under the file's name, no copy
// or temporary file is left beside it, and the run logs the file as changed
// since it was read. So too where the run deletes a folder whole, where a
// folder takes the file's place, and where a move renames its source over it.
#include "EngineRunSupport.h"

#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine_run;

namespace {

// What the complete run, undisturbed, leaves under the file's name.
enum class Outcome { Replaced, Deleted, Folder };

struct LastMomentCase {
    const char* name;
    int copyMode;
    const char* more;           // further profile lines
    Outcome outcome;
    const char* file = "a.txt"; // below dst
    int exitCode = 0;           // of the disturbed run
};

const char* const kTwoWay = "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n";
const char* const kMirrorDeleting = "[Options]\nCopyFileDate=1\nDeleteDestData=1\n";

const LastMomentCase kLastMomentCases[] = {
    {"TwoWayReplacement", 3, kTwoWay, Outcome::Replaced},
    {"TwoWayDeletion", 3, kTwoWay, Outcome::Deleted},
    {"MirrorReplacement", 0, "[Options]\nCopyFileDate=1\n", Outcome::Replaced},
    {"TwoWayPacedBlockCopyReplacement", 3,
     "[FileConflict]\nActivated=1\n[Options]\nCopyMethod=3\nCopyMethodCbytes=4096\nCopyMethodCpause=1\n",
     Outcome::Replaced},
    {"MirrorDeletion", 0, kMirrorDeleting, Outcome::Deleted},
    // The file inside a folder the source no longer has: the folder that
    // keeps it cannot go, an error of the run.
    {"MirrorFolderDeletedWhole", 0, kMirrorDeleting, Outcome::Deleted, "gone/a.txt", 1},
    // The source's file became a folder, which takes the target file's place.
    {"TwoWayFileGivesWayToFolder", 3, kTwoWay, Outcome::Folder},
    // A move within one file system renames its source over the target.
    {"MoveRenamesOverFile", 2, "[Options]\nCopyFileRule=5\nDeleteSourceData=1\n", Outcome::Replaced},
};

class LastMomentEdit : public EngineRun, public ::testing::WithParamInterface<LastMomentCase> {
protected:
    // The pair of the case, ready for the run under test: dst/a.txt of
    // 12000 bytes is to be replaced by the source's (all 'n') or deleted.
    void layPair(const LastMomentCase& c);
    // The folder a descriptor of the held call names ("." of the process
    // for AT_FDCWD), with a slash.
    static QString folderOf(const syscall_gate::Call& call, quint64 fd)
    {
        const QString folder = int(fd) == AT_FDCWD
            ? QFileInfo(QStringLiteral("/proc/%1/cwd").arg(call.Thread)).canonicalFilePath()
            : syscall_gate::Gate::FdPath(call, fd);
        return folder + u'/';
    }
    static QString entry(const syscall_gate::Call& call, quint64 fd, quint64 name)
    {
        const QString text = QFile::decodeName(syscall_gate::TextIn(call.Thread, name));
        return text.startsWith(u'/') ? text : folderOf(call, fd) + text;
    }
    // Whether the held call renames something over `file`, renames `file`
    // away or unlinks it.
    static bool takesAway(const syscall_gate::Call& call, const QString& file)
    {
        switch (call.Number) {
        case SYS_rename:
            return entry(call, quint64(AT_FDCWD), call.Args[0]) == file || entry(call, quint64(AT_FDCWD), call.Args[1]) == file;
        case SYS_renameat:
        case SYS_renameat2:
            return entry(call, call.Args[0], call.Args[1]) == file || entry(call, call.Args[2], call.Args[3]) == file;
        case SYS_unlink:
            return entry(call, quint64(AT_FDCWD), call.Args[0]) == file;
        case SYS_unlinkat:
            return entry(call, call.Args[0], call.Args[1]) == file;
        default:
            return false;
        }
    }
    // Writes the bytes over the file's start, in place (the same inode),
    // and gives it the time.
    static void editInPlace(const QString& file, const QByteArray& bytes, const QDateTime& time)
    {
        const QByteArray native = QFile::encodeName(file);
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << native.constData();
        ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), ssize_t(bytes.size()));
        const qint64 s = time.toSecsSinceEpoch();
        const timespec times[2] = {{time_t(s), 0}, {time_t(s), 0}};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    }
};

TEST_P(LastMomentEdit, TheEditStays)
{
    const LastMomentCase& c = GetParam();
    layPair(c);
    const QByteArray edited = QByteArray(12000, 'E');
    const QString target = path("dst/") + QLatin1String(c.file);
    const QString file = QFileInfo(target).canonicalFilePath();

    QProcess program;
    syscall_gate::Gate gate({SYS_rename, SYS_renameat, SYS_renameat2, SYS_unlink, SYS_unlinkat});
    if (!startHeld(program, {"Edit"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    bool held = false;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        if (!held && takesAway(call, file)) {
            held = true;
            editInPlace(file, edited, kBase.addSecs(500));
        }
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_TRUE(held) << "the run never took the target's name away";

    EXPECT_EQ(program.exitCode(), c.exitCode) << show(programLogLines());
    EXPECT_EQ(ReadAll(target), edited);
    EXPECT_EQ(QFileInfo(target).lastModified(), kBase.addSecs(500));
    EXPECT_EQ(hiddenNames(QFileInfo(target).path()), QStringList());
    if (c.copyMode == 2) { // the move did not take place: its source stays
        EXPECT_EQ(ReadAll(path("src/") + QLatin1String(c.file)), QByteArray(12000, 'n'));
    }
    const QStringList lines = programLogLines();
    EXPECT_EQ(lines.filter("' wurde nach dem Einlesen verändert und bleibt, wie sie ist;").size(), 1) << show(lines);
}

// Where the file system refuses the renames that trade places or refuse to
// replace (as some network and FUSE mounts do), the replacement or deletion
// is made as before: looked at, then renamed over or unlinked.
TEST_P(LastMomentEdit, WithoutExchangingRenamesTheRunStillReplacesAndDeletes)
{
    const LastMomentCase& c = GetParam();
    layPair(c);
    QProcess program;
    syscall_gate::Gate gate({SYS_renameat2});
    if (!startHeld(program, {"Edit"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    int refused = 0;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        if (call.Args[4] & (RENAME_EXCHANGE | RENAME_NOREPLACE)) {
            ++refused;
            gate.Fail(call, EINVAL);
        } else {
            gate.Continue(call);
        }
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_GT(refused, 0) << "the run asked for no rename that trades places or refuses to replace";

    const QString target = path("dst/") + QLatin1String(c.file);
    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    if (c.outcome == Outcome::Deleted)
        EXPECT_FALSE(QFileInfo::exists(target));
    else if (c.outcome == Outcome::Folder)
        EXPECT_TRUE(QFileInfo(target).isDir());
    else
        EXPECT_EQ(ReadAll(target), QByteArray(12000, 'n'));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
}

void LastMomentEdit::layPair(const LastMomentCase& c)
{
    // A block of its own per 4 KiB for the paced copy; the same size before
    // and after the edit, so only its time tells it apart.
    const QByteArray old = QByteArray(12000, 'o');
    const QString file = QLatin1String(c.file);
    if (c.copyMode == 3) {
        putFile(path("src/") + file, old);
        putFile(path("src/k.txt"), "K");
        profile("Edit", 3, {{path("src"), path("dst")}}, c.more);
        ASSERT_EQ(run({"Edit"}).ExitCode, 0) << show(programLogLines());
        if (c.outcome != Outcome::Replaced) {
            ASSERT_TRUE(QFile::remove(path("src/") + file));
        }
        if (c.outcome == Outcome::Folder)
            putFile(path("src/") + file + QStringLiteral("/inner.txt"), "I", 100);
        else if (c.outcome == Outcome::Replaced)
            putFile(path("src/") + file, QByteArray(12000, 'n'), 100);
    } else {
        putFile(path("src/k.txt"), "K");
        if (c.outcome == Outcome::Replaced)
            putFile(path("src/") + file, QByteArray(12000, 'n'), 100);
        putFile(path("dst/") + file, old);
        putFile(path("dst/k.txt"), "K");
        profile("Edit", c.copyMode, {{path("src"), path("dst")}}, c.more);
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheRenameOrUnlink, LastMomentEdit, ::testing::ValuesIn(kLastMomentCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
