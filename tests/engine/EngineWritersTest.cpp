// The copies of new files that the writer threads make, end to end: the
// run logs, counts and lists them as one copy after the other would, in the
// order the walk met them, whichever of them fail; a run killed while
// several writers are busy leaves no half-written file under a real name.
#include "EngineRunSupport.h"
#include "copyrun/CopyDurability.h"
#include "engine/CopyTarget.h"
#include "engine/WriterPool.h"

#include <QDate>
#include <QSet>

#include <csignal>
#include <memory>
#include <dirent.h>
#include <unistd.h>

using namespace engine_run;

namespace {

// The entries of the folder in the order the system lists them, which is
// the order the walk meets them in.
QStringList listedNames(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

// What the profile log must say of the tree, entry by entry in the walk's
// order: "folder REL" for a folder made, "copied REL", or "failed REL" for a
// file in `failing`.
QStringList expectedActions(const QString& root, const QString& rel, const QSet<QString>& failing)
{
    QStringList out;
    for (const QString& name : listedNames(rel.isEmpty() ? root : root + u'/' + rel)) {
        const QString entry = rel.isEmpty() ? name : rel + u'/' + name;
        if (QFileInfo(root + u'/' + entry).isDir()) {
            out << "folder " + entry;
            out << expectedActions(root, entry, failing);
        } else {
            out << (failing.contains(entry) ? "failed " : "copied ") + entry;
        }
    }
    return out;
}

// The same read back from the profile log's lines of a run from src to dst.
QStringList loggedActions(const QString& profileLog, const QString& src, const QString& dst)
{
    QStringList out;
    const QString copied = QStringLiteral("KOPIERT: ");
    const QString folderMade = copied + QStringLiteral("Zielordner '");
    for (const QString& stamped : profileLog.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QString line = stamped.mid(stamped.indexOf(QStringLiteral(" - ")) + 3);
        if (line.startsWith(folderMade)) {
            out << "folder " + line.mid(folderMade.size() + dst.size() + 1).chopped(int(qstrlen("' erstellt.")));
        } else if (line.startsWith(copied)) {
            out << "copied " + line.mid(copied.size() + src.size() + 1).section(QStringLiteral(" -> "), 0, 0);
        } else if (line.contains(QStringLiteral("[CopyFile3] ("))) {
            const qsizetype from = line.indexOf(QStringLiteral("[CopyFile3] (")) + int(qstrlen("[CopyFile3] ("));
            out << "failed " + line.mid(from + src.size() + 1).section(QStringLiteral(" -->> "), 0, 0);
        }
    }
    return out;
}

// The file names of the daily log of copied files, in its order.
QStringList dailyCopied(const QString& logFolder)
{
    QStringList out;
    const QString file =
        logFolder + QStringLiteral("/Dorader") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + ".txt";
    for (const QString& line : FromUtf16Le(ReadAll(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out << line.section(QStringLiteral("; "), 5, 5);
    return out;
}

// The regular files under the root that a user sees (no temporary ones).
QStringList visibleFiles(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size() + 1);
    out.sort();
    return out;
}

const char kLogActions[] = "[Log]\nLogActions=1\nLogActionCopy=1\nLogCopiedFilesDaily=1\n";

// The threads of a run (the read-ahead's, the writers, the flush helpers)
// are started as the work needs them and kept: a run of one new file needs
// one read-ahead helper per side and one writer besides the flush helpers,
// and a run whose replacements are made durable in five batches starts no
// more threads than one of a single batch.
TEST_F(EngineRun, ARunStartsItsThreadsAsItsWorkNeedsThem)
{
    struct Case {
        const char* name;
        int files;
        bool replaces;
    };
    const Case cases[] = {
        {"one new file", 1, false},
        {"replacements in one batch", kReplacementBatchFiles, true},
        {"replacements in five batches", 4 * kReplacementBatchFiles + 1, true},
    };
    std::vector<int> started;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("src")).removeRecursively();
        QDir(path("dst")).removeRecursively();
        QDir().mkpath(path("dst"));
        for (int i = 0; i < c.files; ++i) {
            const QString name = QStringLiteral("f%1.txt").arg(i);
            putFile(path("src/") + name, "new", 100);
            if (c.replaces)
                putFile(path("dst/") + name, "old");
        }
        profile("Threads", 0, {{path("src"), path("dst")}});
        QProcess program;
        syscall_gate::Gate gate({SYS_clone, SYS_clone3});
        if (!startHeld(program, {"Threads"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        int threads = 0;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            ++threads;
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
        EXPECT_EQ(digestsOf(path("dst")), digestsOf(path("src")));
        EXPECT_GE(threads, 1);
        started.push_back(threads);
    }
    EXPECT_LE(started[0], 2 + 1 + (kFlushThreads - 1)) << "threads of a run of one file";
    EXPECT_LE(started[2], started[1]) << "threads started again for each batch";
}

} // namespace

// Many new files, some of them locked by another process, one too large for
// the writers and one a link, in two folders: every line, the daily copy
// log, the counts and the tree are what the walk's order gives.
TEST_F(EngineRun, NewFilesAreLoggedAndCountedInTheWalksOrderWhicheverFail)
{
    Tree tree;
    for (int i = 0; i < 160; ++i)
        tree.insert(QStringLiteral("f%1.txt").arg(i, 3, 10, QChar(u'0')), QString(17 * i % 4096, u'x'));
    for (int i = 0; i < 40; ++i)
        tree.insert(QStringLiteral("sub/g%1.txt").arg(i, 2, 10, QChar(u'0')), QStringLiteral("g%1").arg(i));
    putTree(path("src"), tree);
    putLargeFile(path("src/large.bin"), 9 << 20, 0);
    ASSERT_TRUE(QFile::link("f001.txt", path("src/link.txt")));
    const QSet<QString> locked{"f000.txt", "f077.txt", "f159.txt", "sub/g13.txt"};
    std::vector<std::unique_ptr<HeldLock>> locks;
    for (const QString& name : locked)
        locks.push_back(std::make_unique<HeldLock>(path("src/") + name));
    profile("Many", 0, {{path("src"), path("dst")}}, QString::fromLatin1(kLogActions));

    const auto r = run({"Many"});
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, 1) << show(programLogLines());

    const QString src = path("src");
    const QString dst = path("dst");
    const QStringList expected = expectedActions(src, QString(), locked);
    EXPECT_EQ(loggedActions(fileText(data + "/profile/Many.txt"), src, dst), expected);
    QStringList copiedNames;
    for (const QString& action : expected)
        if (action.startsWith("copied "))
            copiedNames << QFileInfo(action.mid(7)).fileName();
    EXPECT_EQ(dailyCopied(data + "/Log"), copiedNames);
    const RunHistoryRecord record = history("Many").value(0);
    EXPECT_EQ(record.ProfileErrorCount, locked.size());
    EXPECT_EQ(record.FilesCreated[1], copiedNames.size());

    Tree wanted = digestsOf(src);
    for (const QString& name : locked)
        wanted.remove(name);
    EXPECT_EQ(digestsOf(dst), wanted);
    EXPECT_TRUE(QFileInfo(path("dst/link.txt")).isSymLink());
}

// The run held with several writers in the middle of their copies and
// killed there.
TEST_F(EngineRun, AKillWhileSeveralWritersAreBusyLeavesNoHalfWrittenFile)
{
    constexpr int kFiles = 96;
    for (int i = 0; i < kFiles; ++i)
        putLargeFile(path("src/") + QStringLiteral("f%1.bin").arg(i, 2, 10, QChar(u'0')), (1 << 20) + i, i);
    QDir().mkpath(path("dst"));
    profile("Busy", 0, {{path("src"), path("dst")}});
    if (FolderClones(path("dst")))
        GTEST_SKIP() << "the test folder's file system clones files, so a copy cannot be held halfway";

    QProcess program;
    syscall_gate::Gate gate({SYS_copy_file_range, SYS_pwrite64});
    if (!startHeld(program, {"Busy"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    // Copies held in their first write, each on a thread of its own: two
    // write at once however busy the machine is.
    const int wanted = std::min(2, WriterThreadCount());
    std::vector<syscall_gate::Call> held;
    QSet<pid_t> threads;
    const QString target = QFileInfo(path("dst")).canonicalFilePath() + u'/';
    syscall_gate::Call call;
    while (int(held.size()) < wanted && gate.Next(call, 30000)) {
        const QString written = gate.FdPath(call, call.Args[call.Number == SYS_copy_file_range ? 2 : 0]);
        const QString name = written.mid(target.size());
        if (written.startsWith(target) && (name.startsWith(u'.') || syscall_gate::IsUnnamedFile(name))
            && !threads.contains(call.Thread)) {
            held.push_back(call);
            threads.insert(call.Thread);
        } else {
            gate.Continue(call);
        }
    }
    ASSERT_EQ(int(held.size()), wanted) << "fewer copies than writers were under way at once";
    ASSERT_EQ(program.state(), QProcess::Running);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
    ASSERT_TRUE(program.waitForFinished(30000));

    // Whatever stands under a real name is the whole file.
    const Tree source = digestsOf(path("src"));
    const Tree copied = digestsOf(path("dst"));
    const QStringList present = visibleFiles(path("dst"));
    EXPECT_LT(present.size(), kFiles);
    for (const QString& name : present)
        EXPECT_EQ(copied.value(name), source.value(name)) << name.toStdString();

    // The next run completes the copy, and what the first left is gone.
    const auto next = run({"Busy"});
    ASSERT_TRUE(next.Finished);
    EXPECT_EQ(next.ExitCode, 0) << show(programLogLines());
    EXPECT_EQ(digestsOf(path("dst")), source);
    EXPECT_EQ(programLogLines().last(), "Kopiervorgang beendet.") << show(programLogLines());
}
