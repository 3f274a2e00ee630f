// The files a run keeps about itself beside the profile (the profile with its
// start time, the reference list, the last-run and error logs), followed
// through the real program ("dorader Profile -h") held at its flushes and
// renames: each is on the disk before it takes its name, the reference list
// only after the copies it records, and a run killed at any of these calls
// leaves each file old or new, and a next two-way run that deletes nothing.
// The folders of the pair that a run changed are on the disk before the
// list and the run history take the run, whatever disk the pair is on.
#include "EngineRunSupport.h"

#include <QMap>
#include <QSet>

#include <csignal>
#include <ctime>
#include <cstring>
#include <iterator>
#include <map>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine_run;

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

const QStringList kKept = {"Two.v4p", "Two.v4r", "Two.last.txt", "Two.err.txt"};

class BookkeepingSaves : public EngineRun {
protected:
    QString profileFolder() const { return data + QStringLiteral("/profile"); }

    // A two-way pair synchronised once, with the reference list kept; then a
    // new file on each side for the run under test.
    void layPair()
    {
        for (const QString& folder : {path("src"), path("dst"), profileFolder()})
            QDir(folder).removeRecursively();
        QDir().mkpath(profileFolder());
        putTree(path("src"), {{"a.txt", "a"}, {"sub/s.txt", "s"}});
        QDir().mkpath(path("dst"));
        profile("Two", 3, {{path("src"), path("dst")}}, "[FileConflict]\nActivated=1\n");
        const auto first = run({"Two"});
        ASSERT_EQ(first.ExitCode, 0) << show(programLogLines());
        putFile(path("src/b.txt"), "b", 50);
        putFile(path("dst/sub/d.txt"), "d", 60);
        for (const QString& name : kKept)
            old.insert(name, ReadAll(profileFolder() + u'/' + name));
    }

    // One call of the held run: a flush or a rename into the profile folder.
    struct Seen {
        int Number = 0;
        QString Name;    // what a rename puts in place
        QByteArray Into; // the content it puts there
    };

    // For a call held at the gate: what it is; a rename into the profile
    // folder gets the content it is about to put in place, and `flushed` the
    // inodes flushed so far.
    Seen look(const syscall_gate::Call& call, std::set<ino_t>& flushed)
    {
        Seen seen{call.Number, {}, {}};
        if (call.Number == SYS_fsync || call.Number == SYS_fdatasync) {
            flushed.insert(inodeOf(QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(int(call.Args[0]))));
        } else if (call.Number == SYS_renameat || call.Number == SYS_renameat2) {
            const QString from = syscall_gate::Gate::FdPath(call, call.Args[0]);
            const QString to = syscall_gate::Gate::FdPath(call, call.Args[2]);
            if (to == QFileInfo(profileFolder()).canonicalFilePath()) {
                const QString temp = from + u'/' + QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[1]));
                seen.Name = QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[3]));
                seen.Into = ReadAll(temp);
                EXPECT_TRUE(flushed.count(inodeOf(temp))) << "put in place before its flush: " << seen.Name.toStdString();
            }
        }
        return seen;
    }

    // Whether the held call flushes the profile folder itself, or the
    // profile's new file (unnamed, in that folder).
    bool flushesProfileFolder(const syscall_gate::Call& call) const
    {
        return (call.Number == SYS_fsync || call.Number == SYS_fdatasync)
            && syscall_gate::Gate::FdPath(call, call.Args[0]) == QFileInfo(profileFolder()).canonicalFilePath();
    }
    bool flushesNewProfile(const syscall_gate::Call& call) const
    {
        return (call.Number == SYS_fsync || call.Number == SYS_fdatasync)
            && syscall_gate::Gate::FdPath(call, call.Args[0])
                   .startsWith(QFileInfo(profileFolder()).canonicalFilePath() + QStringLiteral("/#"))
            && ReadAll(QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(int(call.Args[0])))
                   .contains(Utf16Le(QStringLiteral("LastStart=")));
    }

    QMap<QString, QByteArray> old;
};

const std::vector<int> kCalls = {SYS_fsync, SYS_fdatasync, SYS_syncfs, SYS_renameat, SYS_renameat2};

// Each of the run's own files is flushed before it takes its name, and the
// reference list takes its name only once the files and folders the run
// made are on the disk.
TEST_F(BookkeepingSaves, EachIsFlushedBeforeItTakesItsNameAndTheListAfterTheCopies)
{
    layPair();
    QProcess program;
    syscall_gate::Gate gate(kCalls);
    if (!startHeld(program, {"Two"}, gate))
        GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
    std::set<ino_t> flushed;
    bool synced = false;
    QStringList placed;
    syscall_gate::Call call;
    while (gate.Next(call)) {
        synced = synced || call.Number == SYS_syncfs;
        const Seen seen = look(call, flushed);
        if (seen.Name == "Two.v4r") {
            // The copies, their folders and the folders above them.
            for (const QString& made : {path("dst/b.txt"), path("src/sub/d.txt"), path("dst"), path("src/sub"), path("src")})
                EXPECT_TRUE(synced || flushed.count(inodeOf(made))) << "the list before " << made.toStdString();
        }
        if (!seen.Name.isEmpty())
            placed << seen.Name;
        gate.Continue(call);
    }
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
    placed.sort();
    QStringList expected = kKept;
    expected.sort();
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(ReadAll(path("dst/b.txt")), "b");
    EXPECT_EQ(ReadAll(path("src/sub/d.txt")), "d");
}

// A run killed at any of its flushes and renames, the one between the last
// copy and the list's save among them: each of its files holds what it held
// before or what the run put in place, whole; the next two-way run
// completes the pair and deletes nothing.
TEST_F(BookkeepingSaves, AKilledRunLeavesEachOldOrNewAndTheNextRunDeletesNothing)
{
    // The calls of a whole run, to kill at each in turn.
    layPair();
    int calls = 0;
    {
        QProcess program;
        syscall_gate::Gate gate(kCalls);
        if (!startHeld(program, {"Two"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        syscall_gate::Call call;
        while (gate.Next(call)) {
            ++calls;
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
    }
    ASSERT_GT(calls, 4);

    bool atListSave = false;
    for (int killAt = 0; killAt < calls; ++killAt) {
        SCOPED_TRACE(killAt);
        old.clear();
        layPair();
        QProcess program;
        syscall_gate::Gate gate(kCalls);
        ASSERT_TRUE(startHeld(program, {"Two"}, gate)) << gate.Error().toStdString();
        std::set<ino_t> flushed;
        QMap<QString, QByteArray> now = old;
        syscall_gate::Call call;
        for (int i = 0; gate.Next(call); ++i) {
            if (i == killAt) {
                // A rename held here has not happened.
                const Seen seen = look(call, flushed);
                atListSave = atListSave || seen.Name == "Two.v4r";
                ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
                gate.Continue(call);
                break;
            }
            const Seen seen = look(call, flushed);
            if (!seen.Name.isEmpty())
                now.insert(seen.Name, seen.Into);
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        for (const QString& name : kKept)
            EXPECT_EQ(ReadAll(profileFolder() + u'/' + name), now.value(name)) << name.toStdString();

        const auto next = run({"Two"});
        EXPECT_EQ(next.ExitCode, 0) << show(programLogLines());
        const Tree both = {{"a.txt", "a"}, {"b.txt", "b"}, {"sub/", ""}, {"sub/d.txt", "d"}, {"sub/s.txt", "s"}};
        EXPECT_EQ(treeOf(path("src")), both);
        EXPECT_EQ(treeOf(path("dst")), both);
        const RunHistoryRecord last = history("Two").value(history("Two").size() - 1);
        EXPECT_EQ(last.FilesDeleted, (std::array<qint64, 2>{0, 0}));
    }
    EXPECT_TRUE(atListSave) << "no run was killed as the list was about to take its name";
}

} // namespace

namespace {

// A flush that fails is an error of the run, with its line, also where it
// comes after the run has gone on: the start time's save (its old profile
// stays) and the flush of the profile folder at the profile's end.
TEST_F(BookkeepingSaves, AFlushThatFailsLateIsAnErrorOfTheRun)
{
    struct Case {
        const char* name;
        bool startTime; // else the profile folder at the end
    };
    for (const Case& c : {Case{"start time", true}, Case{"profile folder", false}}) {
        SCOPED_TRACE(c.name);
        old.clear();
        layPair();
        QProcess program;
        syscall_gate::Gate gate(kCalls);
        if (!startHeld(program, {"Two"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        bool failed = false;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            if (!failed && (c.startTime ? flushesNewProfile(call) : flushesProfileFolder(call))) {
                failed = true;
                gate.Fail(call, EIO);
                continue;
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_TRUE(failed);
        const QStringList lines = programLogLines();
        if (c.startTime) {
            EXPECT_EQ(ReadAll(profileFolder() + QStringLiteral("/Two.v4p")), old.value("Two.v4p"));
            const QString errors = FromUtf16Le(ReadAll(data + QStringLiteral("/Log/error.txt")));
            EXPECT_TRUE(errors.contains(profileFolder() + QStringLiteral("/Two.v4p"))) << errors.toStdString();
        } else {
            EXPECT_EQ(program.exitCode(), 1) << show(lines);
            EXPECT_FALSE(lines.filter(QFileInfo(profileFolder()).canonicalFilePath()).filter("fsync").isEmpty())
                << show(lines);
            EXPECT_EQ(history("Two").last().ProfileErrorCount, 1);
        }
        EXPECT_EQ(ReadAll(path("dst/b.txt")), "b");
    }
}

} // namespace

namespace {

// A folder as the flushes see it.
struct FolderId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator<(const FolderId& o) const { return Device != o.Device ? Device < o.Device : Inode < o.Inode; }
};

FolderId idOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? FolderId{st.st_dev, st.st_ino} : FolderId{};
}

// With the folder pair on a file system of its own (a tmpfs) and the data
// folder on another, where the order of renames within one file system
// keeps nothing in order: every folder of the pair that received or lost a
// name is flushed (or its file system synced) before the reference list
// takes its name and before the run history records the run.
TEST_F(BookkeepingSaves, TheFoldersThatReceivedOrLostANameAreFlushedBeforeTheListAndTheHistory)
{
    const char* const twoWay = "[FileConflict]\nActivated=1\n";
    const char* const deleting = "[FileConflict]\nActivated=1\n[StructureConflict]\nActivated=1\nDeleteFiles=1\n";
    const char* const moving = "[Options]\nDeleteSourceData=1\n";
    const struct Case {
        const char* name;
        int copyMode;
        const char* options;
        Tree before; // the source of a first run (none where empty)
        Tree source; // then laid over the source, with newer times
        QStringList removed; // then taken from the source
        QStringList target; // files put into the target, older, before the run
        QStringList changed; // the folders (below the test's) to be flushed
        bool withList;
        bool sourceOutside = false; // the source on the data folder's file system
    } cases[] = {
        {"Replace", 0, "[Options]\nCompareFileContent=1\n", {}, {{"a.txt", "new"}}, {}, {"a.txt"}, {"pair/dst"}, false},
        {"BatchedReplace",
         0,
         "[Options]\nCopyFileDate=1\n",
         {},
         {{"a.txt", "new"}, {"b.txt", "new"}},
         {},
         {"a.txt", "b.txt"},
         {"pair/dst"},
         false},
        {"TwoWayExchange",
         3,
         twoWay,
         {{"a.txt", "old"}, {"sub/c.txt", "c"}},
         {{"sub/c.txt", "new"}},
         {},
         {},
         {"pair/dst/sub"},
         true},
        {"Delete", 3, deleting, {{"a.txt", "a"}, {"sub/b.txt", "b"}}, {}, {"sub/b.txt"}, {}, {"pair/dst/sub"}, true},
        {"Move", 2, moving, {}, {{"a.txt", "a"}}, {}, {}, {"pair/src", "pair/dst"}, false},
        {"MoveAcrossFileSystems", 2, moving, {}, {{"a.txt", "a"}}, {}, {}, {"src", "pair/dst"}, false, true},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString base = path(name);
        if (!mountSmallTmpfs(base + "/pair", QStringLiteral("16m")))
            GTEST_SKIP() << "the folder pair on a file system of its own needs a tmpfs mount (as root)";
        const QString src = base + (c.sourceOutside ? "/src" : "/pair/src");
        const QString dst = base + "/pair/dst";
        QDir().mkpath(src);
        QDir().mkpath(dst);
        profile(name, c.copyMode, {{src, dst}}, QString::fromUtf8(c.options));
        if (!c.before.isEmpty()) {
            putTree(src, c.before);
            ASSERT_EQ(run({name}).ExitCode, 0) << show(programLogLines());
        }
        for (auto it = c.source.begin(); it != c.source.end(); ++it)
            putFile(src + u'/' + it.key(), it.value().toUtf8(), 100);
        for (const QString& gone : c.removed)
            ASSERT_TRUE(QFile::remove(src + u'/' + gone));
        for (const QString& file : c.target)
            putFile(dst + u'/' + file, "old");
        std::map<FolderId, QString> changed;
        for (const QString& folder : c.changed)
            changed[idOf(base + u'/' + folder)] = folder;

        QProcess program;
        syscall_gate::Gate gate({SYS_fsync, SYS_fdatasync, SYS_syncfs, SYS_renameat, SYS_renameat2, SYS_write});
        if (!startHeld(program, {name}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        ++tried;
        const QString profiles = QFileInfo(profileFolder()).canonicalFilePath();
        const QString history = profiles + u'/' + name + ".v4d";
        std::set<FolderId> flushed;
        std::set<dev_t> synced;
        bool listPlaced = false;
        bool historyWritten = false;
        const auto expectFlushed = [&](const char* before) {
            for (const auto& [id, folder] : changed)
                EXPECT_TRUE(flushed.count(id) || synced.count(id.Device))
                    << folder.toStdString() << " not flushed before " << before;
        };
        syscall_gate::Call call;
        while (gate.Next(call)) {
            const QString fd = QStringLiteral("/proc/%1/fd/%2").arg(call.Thread).arg(int(call.Args[0]));
            if (call.Number == SYS_fsync || call.Number == SYS_fdatasync) {
                flushed.insert(idOf(fd));
            } else if (call.Number == SYS_syncfs) {
                synced.insert(idOf(fd).Device);
            } else if (call.Number == SYS_write) {
                if (!historyWritten && syscall_gate::Gate::FdPath(call, call.Args[0]) == history) {
                    historyWritten = true;
                    expectFlushed("the run history records the run");
                }
            } else if (syscall_gate::Gate::FdPath(call, call.Args[2]) == profiles
                       && QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[3])).endsWith(".v4r")) {
                listPlaced = true;
                expectFlushed("the reference list takes its name");
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
        EXPECT_TRUE(historyWritten);
        EXPECT_EQ(listPlaced, c.withList);
        for (auto it = c.source.begin(); it != c.source.end(); ++it)
            EXPECT_EQ(ReadAll(dst + u'/' + it.key()), it.value().toUtf8()) << it.key().toStdString();
        for (const QString& gone : c.removed)
            EXPECT_FALSE(QFileInfo::exists(dst + u'/' + gone)) << gone.toStdString();
        if (c.copyMode == 2) {
            EXPECT_FALSE(QFileInfo::exists(src + "/a.txt"));
        }
    }
    EXPECT_EQ(tried, int(std::size(cases)));
}

} // namespace

namespace {

// Waits until the coarse clock, by which file systems stamp a change, has
// moved on from the file's change time by more than two of its steps (two
// seconds where the times stand on whole milliseconds): only from then on
// does a change of the file in its place show in its change time, and the
// run trusts a list's change time only then.
void waitPastChangeTime(const QString& file)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    struct timespec tick {};
    ASSERT_EQ(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
    const qint64 second = 1000000000;
    const qint64 step = st.st_ctim.tv_nsec % 1000000 == 0 ? 2 * second : tick.tv_sec * second + tick.tv_nsec;
    const qint64 changed = qint64(st.st_ctim.tv_sec) * second + st.st_ctim.tv_nsec;
    for (;;) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (qint64(now.tv_sec) * second + now.tv_nsec - changed > 2 * step)
            return;
        ::sched_yield();
    }
}

} // namespace

// A two-way run that changed nothing leaves its reference list as it was,
// without reading it again to find that out; a list changed in its place
// while the run went on holds nothing the run could trust and is gone at
// the end (the next run starts as a first synchronisation), the pair as it
// was.
TEST_F(BookkeepingSaves, ANoChangeRunKeepsItsListUnreadAndRemovesOneChangedInPlace)
{
    for (const bool changeInPlace : {false, true}) {
        SCOPED_TRACE(changeInPlace ? "changed in place" : "untouched");
        old.clear();
        layPair();
        ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
        const QString list = profileFolder() + QStringLiteral("/Two.v4r");
        const QByteArray before = ReadAll(list);
        ASSERT_TRUE(before.contains(Utf16Le(QStringLiteral("\r\na.txt\r\n"))));
        const ino_t inode = inodeOf(list);
        waitPastChangeTime(list);

        QProcess program;
        syscall_gate::Gate gate({SYS_openat, SYS_read, SYS_pread64});
        if (!startHeld(program, {"Two"}, gate))
            GTEST_SKIP() << "the kernel holds no system calls for a test: " << gate.Error().toStdString();
        const QString canonical = QFileInfo(list).canonicalFilePath();
        int opens = 0;
        int readsAfterSaveOpened = 0;
        syscall_gate::Call call;
        while (gate.Next(call)) {
            if (call.Number == SYS_openat) {
                if (QFile::decodeName(syscall_gate::TextIn(call.Thread, call.Args[1])).endsWith("/Two.v4r")
                    && ++opens == 2 && changeInPlace) {
                    // The save is about to look at the list: another program
                    // has just renamed a file in it, in its place.
                    QByteArray other = before;
                    other.replace(Utf16Le(QStringLiteral("\r\na.txt\r\n")), Utf16Le(QStringLiteral("\r\nx.txt\r\n")));
                    QFile file(list);
                    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                    ASSERT_EQ(file.write(other), other.size());
                }
            } else if (opens >= 2 && syscall_gate::Gate::FdPath(call, call.Args[0]) == canonical) {
                ++readsAfterSaveOpened;
            }
            gate.Continue(call);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(opens, 2) << "the load's open and the save's";
        EXPECT_EQ(readsAfterSaveOpened, 0);
        if (changeInPlace) {
            EXPECT_FALSE(QFileInfo::exists(list));
        } else {
            EXPECT_EQ(program.exitCode(), 0) << show(programLogLines());
            EXPECT_EQ(ReadAll(list), before);
            EXPECT_EQ(inodeOf(list), inode);
        }
        const Tree both = {{"a.txt", "a"}, {"b.txt", "b"}, {"sub/", ""}, {"sub/d.txt", "d"}, {"sub/s.txt", "s"}};
        EXPECT_EQ(treeOf(path("src")), both);
        EXPECT_EQ(treeOf(path("dst")), both);
    }
}

// Where the list is old enough to be kept as it is, a run that changed its
// entries still writes them: a new file, one gone from both sides (not met
// again), a folder gone from both sides, a file with a new time.
TEST_F(BookkeepingSaves, ARunThatChangesEntriesWritesThemOverAListItCouldHaveKept)
{
    const QString list = profileFolder() + QStringLiteral("/Two.v4r");
    auto line = [](const char* text) {
        return Utf16Le(QStringLiteral("\r\n") + QLatin1String(text) + QStringLiteral("\r\n"));
    };
    const struct Case {
        const char* name;
        std::function<void()> change;
        const char* added; // a line the list holds after the run
        const char* dropped; // a line it no longer holds
    } cases[] = {
        {"a new file", [&] { putFile(path("src/n.txt"), "n", 70); }, "n.txt", nullptr},
        {"a file gone from both sides",
         [&] {
             QFile::remove(path("src/a.txt"));
             QFile::remove(path("dst/a.txt"));
         },
         nullptr, "a.txt"},
        {"a folder gone from both sides",
         [&] {
             QDir(path("src/sub")).removeRecursively();
             QDir(path("dst/sub")).removeRecursively();
         },
         nullptr, "sub"},
        {"a new time", [&] { putFile(path("src/a.txt"), "a", 80); }, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        old.clear();
        layPair();
        ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
        const QByteArray before = ReadAll(list);
        ASSERT_TRUE(before.contains(line("a.txt")) && before.contains(line("sub")));
        c.change();
        waitPastChangeTime(list);
        ASSERT_EQ(run({"Two"}).ExitCode, 0) << show(programLogLines());
        const QByteArray after = ReadAll(list);
        EXPECT_NE(after, before);
        if (c.added)
            EXPECT_TRUE(after.contains(line(c.added)));
        if (c.dropped)
            EXPECT_FALSE(after.contains(line(c.dropped)));
        EXPECT_EQ(treeOf(path("src")), treeOf(path("dst")));
    }
}
