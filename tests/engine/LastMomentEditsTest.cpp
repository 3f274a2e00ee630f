// A target file edited by another program at the very moment the run takes
// it away: the run held at the system call that would replace or remove the
// file's name (a rename over it or away from it, an unlink), the file edited
// in place there (same size, another time), then let go. Whatever the run
// looked at before that call, the edit stays under the file's name, no copy
// or temporary file is left beside it, and the run logs the file as changed
// since it was read.
#include "EngineRunSupport.h"

#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine_run;

namespace {

struct LastMomentCase {
    const char* name;
    int copyMode;
    const char* more;  // further profile lines
    bool deleted;      // the run deletes the file rather than replace it
};

const char* const kTwoWay = "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n";

const LastMomentCase kLastMomentCases[] = {
    {"TwoWayReplacement", 3, kTwoWay, false},
    {"TwoWayDeletion", 3, kTwoWay, true},
    {"MirrorReplacement", 0, "[Options]\nCopyFileDate=1\n", false},
    {"TwoWayPacedBlockCopyReplacement", 3,
     "[FileConflict]\nActivated=1\n[Options]\nCopyMethod=3\nCopyMethodCbytes=4096\nCopyMethodCpause=1\n", false},
    {"MirrorDeletion", 0, "[Options]\nCopyFileDate=1\nDeleteDestData=1\n", true},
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
    const QString file = QFileInfo(path("dst/a.txt")).canonicalFilePath();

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

    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    EXPECT_EQ(ReadAll(path("dst/a.txt")), edited);
    EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase.addSecs(500));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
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

    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    if (c.deleted)
        EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
    else
        EXPECT_EQ(ReadAll(path("dst/a.txt")), QByteArray(12000, 'n'));
    EXPECT_EQ(hiddenNames(path("dst")), QStringList());
}

void LastMomentEdit::layPair(const LastMomentCase& c)
{
    // A block of its own per 4 KiB for the paced copy; the same size before
    // and after the edit, so only its time tells it apart.
    const QByteArray old = QByteArray(12000, 'o');
    if (c.copyMode == 3) {
        putFile(path("src/a.txt"), old);
        putFile(path("src/k.txt"), "K");
        profile("Edit", 3, {{path("src"), path("dst")}}, c.more);
        ASSERT_EQ(run({"Edit"}).ExitCode, 0) << show(programLogLines());
        if (c.deleted)
            ASSERT_TRUE(QFile::remove(path("src/a.txt")));
        else
            putFile(path("src/a.txt"), QByteArray(12000, 'n'), 100);
    } else {
        putFile(path("src/k.txt"), "K");
        if (!c.deleted)
            putFile(path("src/a.txt"), QByteArray(12000, 'n'), 100);
        putFile(path("dst/a.txt"), old);
        putFile(path("dst/k.txt"), "K");
        profile("Edit", c.copyMode, {{path("src"), path("dst")}}, c.more);
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheRenameOrUnlink, LastMomentEdit, ::testing::ValuesIn(kLastMomentCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
