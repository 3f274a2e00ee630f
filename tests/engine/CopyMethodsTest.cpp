// The copy methods on real files: content, times and mode bits, sparse
// files, files that grow, full targets, locked files and the snapshot retry,
// stops, and the external program with its arguments.
#include "CopyFixture.h"
#include "TestSupport.h"

#include "core/RunHost.h"
#include "copyrun/CopyDurability.h"
#include "engine/CopyMethods.h"
#include "engine/CopyEntry.h"
#include "engine/CopyTarget.h"
#include "engine/frmKV.h"
#include "copyrun/RunContext.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileNames.h"
#include "filesystem/TemporaryNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <optional>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>

namespace {

// The label goes into SCOPED_TRACE, so that a failure inside a loop over the methods says which
// pass it came from; 3 gives "method 3".
QString methodName(int method)
{
    return QStringLiteral("method %1").arg(method);
}

// A shell script the external copy method can run; it writes its arguments,
// one per line, to `record` and then copies as cp would.
QString writeRecordingCopier(const QString& path, const QString& record)
{
    // One redirection covers the whole loop, so each run truncates the record and it holds the
    // arguments of the latest run alone. The record's path stands between single quotes in the
    // script and must not contain one itself. Through exec, the exit status of cp becomes that of
    // the script.
    TempTree::write(path, QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '")
                              + NativeNameBytes(record) + "'\nexec cp --preserve=timestamps \"$@\"\n");
    ::chmod(NativeNameBytes(path).constData(), 0755);
    return path;
}

} // namespace

// Drives CopyFileNeu in its two forms, by paths and by an entry with open folders. Both helpers
// choose the method by writing it into the shared current profile and leave it there; what a test
// sets in the other profile fields stays in force over several calls, until SetUp resets the
// profile for the next test.
class CopyMethodsTest : public CopyFixture {
protected:
    // Gives back the result code of the copy: 0 for success, otherwise codes such as 32 for a
    // locked file or 1235 for a stopped run. The text is handed out on success too, so whatever
    // the caller's string held before is replaced.
    int copy(int method, const QString& source, const QString& target, QString* error = nullptr)
    {
        CurrentProfile().CopyMethod = quint8(method);
        QString text;
        qint32 flags = 0;
        // The size is taken from the path just before the call. For a source that another thread
        // is appending to, it is therefore a value that may be out of date by the time the copy
        // reads.
        const int rc = CopyFileNeu(source, target, text, QFileInfo(source).size(), flags);
        if (error)
            *error = text;
        return rc;
    }
    // The copy of an entry whose folders the caller holds.
    int copy(int method, CopyEntry& entry)
    {
        CurrentProfile().CopyMethod = quint8(method);
        QString text;
        qint32 flags = 0;
        // The walk state is built from the run records after the method is in the profile, so a
        // test has to make its changes to profile and run state before it calls this.
        WalkState state = WalkStateOf(RunRecordsNow());
        return CopyFileNeu(state, entry, text, QFileInfo(entry.SourcePath()).size(), flags);
    }
};

// Each pass has its own source and target folder, named after method and case, so the final
// listing of the folder shows what this one copy left and nothing from an earlier pass.
TEST_F(CopyMethodsTest, EveryMethodKeepsContentTimesAndModeAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        qsizetype size;
    };
    // The sizes are chosen around the 32768 bytes that SetUp puts into CopyMethodCbytes: nothing
    // at all, less than one block, exactly two blocks (65536), and 5242897 bytes, which is 160
    // full blocks and a rest of 17.
    const Case cases[] = {{"empty", 0}, {"small", 100}, {"twoBlocks", 65536}, {"odd", 5 * 1048576 + 17}};
    for (const int method : {1, 2, 3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((methodName(method) + QStringLiteral(" ") + QLatin1String(c.name)).toStdString());
            const QString src = tmp.path(QStringLiteral("src-%1-%2").arg(method).arg(c.name));
            const QString dstFolder = tmp.path(QStringLiteral("dst-%1-%2").arg(method).arg(c.name));
            QDir().mkpath(dstFolder);
            const QString dst = dstFolder + QStringLiteral("/file.bin");
            // The size doubles as the seed, so a case has the same content for every method and on
            // every run. For size 0 the generator still fills one word, of which no byte is taken.
            const QByteArray content = randomBytes(c.size, quint32(c.size));
            makeFile(src, content, 0640);
            // The old target is read-only: it is replaced all the same.
            makeFile(dst, "old target", 0444, {1500000000, 1});

            QString error;
            ASSERT_EQ(copy(method, src, dst, &error), 0) << error.toStdString();
        PaintRunDisplay();
            EXPECT_EQ(error, QString());
            EXPECT_EQ(TempTree::read(dst), content);
            const struct stat s = statOf(src), d = statOf(dst);
            EXPECT_EQ(d.st_mtim.tv_sec, s.st_mtim.tv_sec);
            // Seconds and nanoseconds are compared apart: the source carries 1600000000 s and
            // 123456789 ns, so a method that rounds the time to whole seconds passes the line
            // above and fails here.
            EXPECT_EQ(d.st_mtim.tv_nsec, s.st_mtim.tv_nsec);
            // The mask drops the file type and keeps the permission bits with setuid, setgid and
            // sticky. The expected value is the source's 0640; a copy that kept the mode of the
            // target it replaced would show 0444.
            EXPECT_EQ(d.st_mode & 07777, s.st_mode & 07777);
            // The listing includes hidden entries, so a temporary file with a leading dot that was
            // left beside the target would fail this.
            EXPECT_EQ(entriesOf(dstFolder), QStringList{QStringLiteral("file.bin")});
        }
    }
}

// A new file waits for the sync at the end of the pair; a replacement and a
// copy whose source goes next are flushed before their rename, but the
// folder that received the name waits for that sync all the same.
TEST_F(CopyMethodsTest, EveryCopyLeavesTheFolderThatReceivedItsNameForTheFinalSync)
{
    struct Case {
        const char* name;
        bool targetThere;
        bool sourceDeletedNext;
    };
    const Case cases[] = {
        {"new", false, false},
        {"replaced", true, false},
        {"moved", false, true},
    };
    QString ignored;
    // Whatever is still waiting is synced first, so that HasUnflushedFiles further down answers
    // for the copy just made and for nothing before it.
    SyncUnflushedFiles(ignored);
    for (const int method : {1, 2, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((methodName(method) + QStringLiteral(" ") + QLatin1String(c.name)).toStdString());
            const QString src = tmp.path(QStringLiteral("durable-src-%1-%2").arg(method).arg(c.name));
            const QString dst = tmp.path(QStringLiteral("durable-dst-%1-%2").arg(method).arg(c.name));
            makeFile(src, "new content");
            if (c.targetThere)
                makeFile(dst, "old content");
            // The mark holds for as long as the object lives. It is made before the copy and
            // destroyed right after it, so it covers this one copy and does not reach into the
            // next case.
            std::optional<SourceDeletedAfterCopy> deletedNext;
            if (c.sourceDeletedNext)
                deletedNext.emplace();
            ASSERT_EQ(copy(method, src, dst), 0);
            deletedNext.reset();
            EXPECT_EQ(TempTree::read(dst), "new content");
            // This holds in all three cases, also where the content was flushed before the rename,
            // because the folder with the new name in it is still waiting.
            EXPECT_TRUE(HasUnflushedFiles());
            QString failed;
            // Besides being checked, this sync empties the list, which the next pass relies on.
            EXPECT_TRUE(SyncUnflushedFiles(failed)) << failed.toStdString();
            EXPECT_FALSE(HasUnflushedFiles());
        }
    }
}

TEST_F(CopyMethodsTest, ASparseFileOfTwoGigabytesKeepsItsContentAndItsHoles)
{
    // The cast comes before the shift, since 2 << 30 is 2147483648 and does not fit a 32-bit int.
    constexpr qint64 kSize = qint64(2) << 30;
    const QString src = tmp.path(QStringLiteral("sparse.img"));
    // Three different seeds give three different pieces, so a piece written to the wrong offset is
    // noticed. Together they are 75096 bytes of data in a file of 2 GiB; the rest is holes.
    const QByteArray head = randomBytes(4096, 1), middle = randomBytes(70000, 2), tail = randomBytes(1000, 3);
    {
        const int fd = ::open(NativeNameBytes(src).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, head.constData(), size_t(head.size()), 0), head.size());
        // The middle piece begins at 1073741824 + 123 = 1073741947, off any block boundary. The
        // edges between data and hole thus fall inside a block, where a copy that works in whole
        // blocks could lose or shift bytes.
        ASSERT_EQ(::pwrite(fd, middle.constData(), size_t(middle.size()), kSize / 2 + 123), middle.size());
        // This piece ends exactly at kSize, and that gives the file its length; no separate
        // truncate is needed.
        ASSERT_EQ(::pwrite(fd, tail.constData(), size_t(tail.size()), kSize - tail.size()), tail.size());
        ::close(fd);
    }
    for (const int method : {1, 2, 3, 4}) {
        SCOPED_TRACE(methodName(method).toStdString());
        const QString dst = tmp.path(QStringLiteral("sparse-copy-%1.img").arg(method));
        ASSERT_EQ(copy(method, src, dst), 0);
        const struct stat d = statOf(dst);
        EXPECT_EQ(d.st_size, kSize);
        // st_blocks counts units of 512 bytes whatever the block size of the file system. The
        // limit of 64 MiB leaves ample room for metadata and for data rounded up to blocks, while
        // a copy with its holes written out would take about 2 GiB.
        EXPECT_LT(qint64(d.st_blocks) * 512, qint64(64) << 20) << "the holes were filled";
        QFile f(dst);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(head.size()), head);
        // Reading starts 10 bytes before the piece and goes 10 bytes past it, 70020 bytes in all,
        // so the zeros on both sides are checked along with the data.
        f.seek(kSize / 2 + 123 - 10);
        EXPECT_EQ(f.read(middle.size() + 20), QByteArray(10, '\0') + middle + QByteArray(10, '\0'));
        f.seek(kSize - tail.size());
        // One byte more than the tail is asked for. If the copy ran on past kSize, the read would
        // give 1001 bytes and the comparison would fail.
        EXPECT_EQ(f.read(tail.size() + 1), tail);
        f.close();
        QFile::remove(dst);
    }
}

// A file written to while it is read is never put in place: the copy
// either ends before the writer comes (and is what the file held) or fails
// as changed while copied and leaves nothing under the target's name.
TEST_F(CopyMethodsTest, AFileThatGrowsWhileCopiedIsNeverPutInPlaceMixed)
{
    const QByteArray initial = randomBytes(1 << 20, 11);
    const QByteArray appended = randomBytes(2 << 20, 12);
    // The block copy is held at 4 MB/s so that the writer is still appending
    // while the copy reads.
    CurrentProfile().CopyMethodCLimitKB = 4 << 20;
    for (const int method : {1, 2, 3, 4}) {
        SCOPED_TRACE(methodName(method).toStdString());
        const QString src = tmp.path(QStringLiteral("growing-%1").arg(method));
        const QString dst = tmp.path(QStringLiteral("growing-copy-%1").arg(method));
        TempTree::write(src, initial);
        std::atomic<bool> started{false};
        // The writer opens the source before it raises the flag, and the copy waits for the flag.
        // Without this the copy could be over before the writer had begun, and the test would show
        // nothing.
        std::thread writer([&] {
            const int fd = ::open(NativeNameBytes(src).constData(), O_WRONLY | O_APPEND);
            started = true;
            // 2 MiB in steps of 16384 bytes makes 128 writes. With the 2 ms pause after each, the
            // writer is busy for at least 256 ms.
            for (qsizetype at = 0; at < appended.size(); at += 16384) {
                [[maybe_unused]] const ssize_t n = ::write(fd, appended.constData() + at, 16384);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ::close(fd);
        });
        while (!started)
            std::this_thread::yield();
        const int rc = copy(method, src, dst);
        // The join comes before the checks because both the continue and a failed ASSERT leave the
        // scope, and destroying a thread that is still joinable ends the program. It also means
        // that nothing is writing any more when the files are compared.
        writer.join();
        // Timing decides between two valid outcomes. If the change was noticed, nothing may stand
        // under the target's name; the folder had no older target, so a plain check for existence
        // is enough.
        if (rc == int(kSourceChangedWhileCopied)) {
            EXPECT_FALSE(QFileInfo::exists(dst));
            continue;
        }
        ASSERT_EQ(rc, 0);
        const QByteArray copied = TempTree::read(dst);
        EXPECT_GE(copied.size(), initial.size());
        // A successful copy has to be what the file held at one moment, which is a prefix of the
        // full content. A copy made after three appended blocks, for example, has 1048576 + 49152
        // = 1097728 bytes and must equal exactly that many from the start.
        EXPECT_EQ(copied, (initial + appended).left(copied.size())) << "the copy is not what the file held";
    }
}

TEST_F(CopyMethodsTest, AFullTargetFileSystemFailsCleanlyAndKeepsTheOldTarget)
{
    const QString small = mountSmallTmpfs(tmp.path(QStringLiteral("small")), QStringLiteral("2m"));
    if (small.isEmpty())
        GTEST_SKIP() << "mounting a 2 MB tmpfs for a full target needs root (mount -t tmpfs)";
    const QString src = tmp.path(QStringLiteral("big.bin"));
    // 4 MiB cannot fit on the 2 MiB mount, with or without the old target of 64 KiB, so the copy
    // has to run out of room.
    makeFile(src, randomBytes(4 << 20, 5));
    const QString dst = small + QStringLiteral("/target.bin");
    const QByteArray old = randomBytes(65536, 6);
    makeFile(dst, old, 0644, {1400000000, 42});
    // Switched off because method 3 may otherwise keep a partial copy, as the test of the stopped
    // copy shows for a stop, and the listing below allows the old target only.
    CurrentProfile().CopyAttempsContCopy = false;

    for (const int method : {1, 2, 3, 4}) {
        SCOPED_TRACE(methodName(method).toStdString());
        QString error;
        const int rc = copy(method, src, dst, &error);
        EXPECT_NE(rc, 0);
        EXPECT_FALSE(error.isEmpty());
        // Method 4 reports what its external program returned, so for it no more than a failure is
        // expected. The methods that write the file themselves have to name the full target by its
        // code, 112.
        if (method != 4) {
            EXPECT_EQ(rc, 112) << error.toStdString();
        }
        EXPECT_EQ(TempTree::read(dst), old);
        // The old target is dated 1400000000 and the source 1600000000, so this would also catch a
        // failed copy that left the content alone but touched the date.
        EXPECT_EQ(statOf(dst).st_mtim.tv_sec, 1400000000);
        EXPECT_EQ(entriesOf(small), QStringList{QStringLiteral("target.bin")});
    }
}

TEST_F(CopyMethodsTest, AStoppedCopyFailsAndLeavesTheOldTarget)
{
    const QString src = tmp.path(QStringLiteral("src.bin"));
    makeFile(src, randomBytes(3 << 20, 9));
    for (const int method : {1, 2, 3}) {
        for (const bool keepPartial : {true, false}) {
            SCOPED_TRACE((methodName(method) + (keepPartial ? " keeping" : " dropping")).toStdString());
            const QString folder = tmp.path(QStringLiteral("stop-%1-%2").arg(method).arg(keepPartial));
            QDir().mkpath(folder);
            const QString dst = folder + QStringLiteral("/t.bin");
            makeFile(dst, "old", 0644, {1400000000, 0});
            CurrentProfile().CopyAttempsContCopy = keepPartial;
            // The stop is set before the copy starts, so no thread or timing is involved: the copy
            // finds the run already stopped.
            RunState() = RunStateStopProfile;
            QString error;
            EXPECT_EQ(copy(method, src, dst, &error), 1235);
            RunState() = RunStateRunning;
            EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
            if (method == 3) {
                EXPECT_EQ(error, QStringLiteral("Kopiervorgang wurde gestoppt"));
            }
            QStringList expected{QStringLiteral("t.bin")};
            // Of these methods only the third keeps what it has written so far, and only with
            // CopyAttempsContCopy on. In the other five combinations the old target stands alone
            // in its folder.
            if (method == 3 && keepPartial) {
                // Put in front because entriesOf sorts by name, and the partial copy's name comes
                // before "t.bin".
                expected.prepend(QString::fromLatin1(PartialCopyName(dst)));
                // Until it is complete the partial copy carries the marker time:
                // the source's a year earlier.
                const struct stat part = statOf(folder + u'/' + expected.first());
                // The expected time is 1600000000 - 366 * 86400 = 1568377600. A partial copy is
                // thereby told from a complete one by its date, even if the two had the same size.
                EXPECT_EQ(part.st_mtim.tv_sec, 1600000000 - 366 * 86400);
            }
            EXPECT_EQ(entriesOf(folder), expected);
        }
    }
}

// What copies that were cut off left goes; a copy in progress holds its file
// locked and keeps it, and names that only look like the copy's own (a
// user's files, a damaged check, the forms of earlier versions) stay.
TEST_F(CopyMethodsTest, LeftoversOfCutOffCopiesGoUnlessACopyHoldsThem)
{
    const QString folder = tmp.path(QStringLiteral("leftovers"));
    QDir().mkpath(folder);
    const QString fresh = QString::fromLatin1(NewTemporaryName());
    const QString held = QString::fromLatin1(NewTemporaryName());
    const QString partial = QString::fromLatin1(PartialCopyName(folder + QStringLiteral("/t.bin")));
    // The name of a partial copy depends on the target it belongs to, so two targets in one folder
    // do not share a partial file.
    EXPECT_NE(PartialCopyName(folder + QStringLiteral("/u.bin")), partial.toLatin1());
    QString badCheck = fresh;
    // Changes one character, the fifth from the end, to one that is certain to differ: a '0'
    // becomes '1', anything else becomes '0'. The name keeps its length and form and no longer
    // matches its own check.
    badCheck[badCheck.size() - 5] = badCheck[badCheck.size() - 5] == u'0' ? u'1' : u'0';
    // The first name has a valid form and survives only through the lock taken below. The others
    // have no lock and must be kept for their names alone; upper case counts as a different name
    // as well.
    const QStringList kept{held,
                           badCheck,
                           fresh.toUpper(),
                           partial + QStringLiteral(".d"),
                           QStringLiteral(".dorader-1a.tmp"),
                           QStringLiteral(".t.bin.dorader-part"),
                           QStringLiteral(".notes.dorader-part"),
                           QStringLiteral(".dorader-cache.tmp"),
                           QStringLiteral(".dorader-.part"),
                           QStringLiteral(".dorader-%1.part").arg(QString(40, u'a')),
                           QStringLiteral(".dorader-x.txt"),
                           QStringLiteral("t.bin")};
    for (const QString& name : kept + QStringList{fresh, partial})
        makeFile(folder + u'/' + name, "x");
    const int lock = ::open(NativeNameBytes(folder + u'/' + held).constData(), O_RDONLY);
    // A flock belongs to the open file, not to the process. When RemoveCopyLeftovers opens the
    // same file again, it meets this lock just as it would meet one of another process.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // Of the 14 files made above, the two that go are the fresh temporary name and the partial
    // copy, neither of them locked.
    EXPECT_EQ(RemoveCopyLeftovers(folder), 2);
    ::close(lock);
    QStringList expected = kept, got = entriesOf(folder);
    // Both lists are sorted by the same rule, because the names above stand in no particular order
    // and a folder listing may sort differently.
    expected.sort();
    got.sort();
    EXPECT_EQ(got, expected);
}

TEST_F(CopyMethodsTest, ALockedSourceIsReadFromTheSnapshot)
{
    // The source volume and its snapshot: the same relative path, with the
    // state the file had when the snapshot was taken.
    const QString volume = tmp.path(QStringLiteral("volume"));
    const QString snapshot = tmp.path(QStringLiteral("snapshot"));
    QDir().mkpath(volume + QStringLiteral("/docs"));
    QDir().mkpath(snapshot + QStringLiteral("/docs"));
    const QString src = volume + QStringLiteral("/docs/a.txt");
    const QString shadow = snapshot + QStringLiteral("/docs/a.txt");
    // The two contents differ so that the result shows which file was read; with equal contents a
    // read of the locked file would go unnoticed.
    makeFile(src, "live content");
    makeFile(shadow, "snapshot content");

    const int lock = ::open(NativeNameBytes(src).constData(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    for (const int method : {1, 2, 3}) {
        SCOPED_TRACE(methodName(method).toStdString());
        const QString dst = tmp.path(QStringLiteral("copy-%1.txt").arg(method));
        // Takes away the snapshot that the previous pass set up. Without the reset, the second
        // method would find it active and the expected 32 would not come.
        CopyState() = CopyEngineState{};
        EXPECT_EQ(copy(method, src, dst), 32) << "without a snapshot the lock is a failure";

        CopyEngineState& s = CopyState();
        s.ShadowCopyActive = true;
        // The snapshot path is the source path with the volume's root exchanged for the
        // snapshot's: volume/docs/a.txt becomes snapshot/docs/a.txt. The check of
        // ShadowCopySourcePath at the end of the loop relies on this.
        s.ShadowCopyVolumeRoot = volume;
        s.ShadowCopyDevicePath = snapshot;
        ASSERT_EQ(copy(method, src, dst), 0);
        EXPECT_EQ(TempTree::read(dst), QByteArray("snapshot content"));
        EXPECT_TRUE(s.UsedShadowCopy);
        EXPECT_EQ(s.ShadowCopySourcePath, shadow);
    }
    ::close(lock);
}

TEST_F(CopyMethodsTest, ALockedTargetFailsWithTheSharingViolationAfterOneSnapshotTry)
{
    const QString volume = tmp.path(QStringLiteral("volume"));
    const QString snapshot = tmp.path(QStringLiteral("snapshot"));
    QDir().mkpath(volume);
    QDir().mkpath(snapshot);
    makeFile(volume + QStringLiteral("/a.txt"), "live");
    makeFile(snapshot + QStringLiteral("/a.txt"), "snap");
    const QString dst = tmp.path(QStringLiteral("target.txt"));
    makeFile(dst, "old");
    const int targetLock = ::open(NativeNameBytes(dst).constData(), O_RDONLY);
    // A shared lock is enough here: a target that somebody merely reads under a lock is not
    // replaced either.
    ASSERT_EQ(::flock(targetLock, LOCK_SH), 0);
    for (const int method : {1, 2, 3}) {
        SCOPED_TRACE(methodName(method).toStdString());
        CopyState() = CopyEngineState{};
        CopyEngineState& s = CopyState();
        s.ShadowCopyActive = true;
        s.ShadowCopyVolumeRoot = volume;
        s.ShadowCopyDevicePath = snapshot;
        QString error;
        // The source is free and the lock is on the target, so reading from the snapshot cannot
        // help. The copy still tries it, which UsedShadowCopy shows, and then has to end with the
        // violation instead of trying on.
        EXPECT_EQ(copy(method, volume + QStringLiteral("/a.txt"), dst, &error), 32);
        EXPECT_TRUE(s.UsedShadowCopy);
        EXPECT_TRUE(error.startsWith(QStringLiteral("#32 - "))) << error.toStdString();
        EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
    }
    ::close(targetLock);
}

// The result has to be as if the template were first split into arguments and the paths put in
// afterwards, in one pass. Quotes in the template group words and disappear; quotes in a path are
// ordinary characters.
TEST(ExternalCopyArguments, SubstitutesEachArgumentOnceAndNeverSplitsAPath)
{
    struct Case {
        QString templ, source, target, folder;
        QStringList expected;
    };
    // %1 stands for the source, %2 for the target and %3 for the target's folder. In the last case
    // "--to=%3/" becomes "--to=/t/", while the "%3" that came in with the source "/s/%3" stays,
    // because inserted text is not searched again.
    const Case cases[] = {
        {QStringLiteral("\"%1\" \"%3\" /h /r /y"), QStringLiteral("/c/a/b.txt"), QStringLiteral("/d/x/b.txt"),
         QStringLiteral("/d/x"),
         {QStringLiteral("/c/a/b.txt"), QStringLiteral("/d/x"), QStringLiteral("/h"), QStringLiteral("/r"),
          QStringLiteral("/y")}},
        // Quotes, blanks and placeholders inside a path stay inside its argument.
        {QStringLiteral("\"%1\" \"%2\""), QStringLiteral("/a/x\" -rf \"%2 y.txt"), QStringLiteral("/t/z"),
         QStringLiteral("/t"), {QStringLiteral("/a/x\" -rf \"%2 y.txt"), QStringLiteral("/t/z")}},
        {QStringLiteral("--to=%3/ %1"), QStringLiteral("/s/%3"), QStringLiteral("/t/%1"), QStringLiteral("/t"),
         {QStringLiteral("--to=/t/"), QStringLiteral("/s/%3")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExternalCopyArguments(c.templ, c.source, c.target, c.folder), c.expected) << c.templ.toStdString();
}

TEST_F(CopyMethodsTest, TheExternalProgramGetsEachPathAsOneArgumentAndWritesBesideTheTarget)
{
    const QString record = tmp.path(QStringLiteral("args.txt"));
    CurrentProfile().CopyMethodD = writeRecordingCopier(tmp.path(QStringLiteral("copier.sh")), record);
    // The name has a single quote, double quotes, blanks, an ampersand and a dollar sign. If the
    // call went through a shell command line at any point, at least one of them would split or
    // change the path.
    const QString src = tmp.path(QStringLiteral("it's \"quoted\" & $spaced.txt"));
    makeFile(src, "payload");
    QDir().mkpath(tmp.path(QStringLiteral("out")));
    const QString dst = tmp.path(QStringLiteral("out/it's \"quoted\" & $spaced.txt"));
    makeFile(dst, "old");

    for (const QString& param : {DefaultExternalCopierParameters(), QStringLiteral("\"%1\" \"%2\"")}) {
        SCOPED_TRACE(param.toStdString());
        CurrentProfile().CopyMethodDparam = param;
        QString error;
        ASSERT_EQ(copy(4, src, dst, &error), 0) << error.toStdString();
        EXPECT_EQ(TempTree::read(dst), QByteArray("payload"));
        EXPECT_EQ(statOf(dst).st_mtim.tv_nsec, 123456789);
        EXPECT_EQ(entriesOf(tmp.path(QStringLiteral("out"))), QStringList{xGetFileName(dst)});
        // The script ends each argument with a line break, so the split would give an empty last
        // piece; SkipEmptyParts drops it.
        const QStringList args = QString::fromUtf8(TempTree::read(record)).split(u'\n', Qt::SkipEmptyParts);
        // The two paths are counted from the end, because the parameters may put options of their
        // own in front of them.
        ASSERT_GE(args.size(), 2);
        // The program reaches both files through the folders the run holds
        // open, and writes under a temporary name in the target's folder.
        const QString held = QStringLiteral("/proc/%1/fd/").arg(QCoreApplication::applicationPid());
        // The number in the path is the id of this test process, since it is the one that has the
        // folders open. The program reaches them through /proc, where the entry leads to the open
        // folder itself, whatever now stands at the folder's old path.
        EXPECT_TRUE(args[args.size() - 2].startsWith(held)) << args[args.size() - 2].toStdString();
        EXPECT_TRUE(args[args.size() - 2].endsWith(u'/' + xGetFileName(src))) << args[args.size() - 2].toStdString();
        EXPECT_TRUE(args.last().startsWith(held)) << args.last().toStdString();
        EXPECT_TRUE(xGetFileName(args.last()).startsWith(QStringLiteral(".dorader-"))) << args.last().toStdString();
        // Puts the old content back, so that the second set of parameters has to produce "payload"
        // itself and cannot pass on the result of the first.
        makeFile(dst, "old");
    }
}

// The program opens what it is given itself: a folder on either side that
// another process swaps for a link to a folder outside, just as the program
// starts, leads it nowhere else than into the folders the copy began with.
TEST_F(CopyMethodsTest, TheExternalProgramReachesOnlyTheFoldersTheCopyHolds)
{
    for (const bool sourceSide : {true, false}) {
        SCOPED_TRACE(sourceSide ? "source folder swapped" : "target folder swapped");
        // Each pass gets a tree of its own, because the script moves one of its folders away and
        // leaves a link in its place.
        TempTree tree;
        const QString src = tree.path(QStringLiteral("src/a.txt"));
        const QString dst = tree.path(QStringLiteral("dst/a.txt"));
        for (const char* folder : {"src", "dst", "outside"})
            QDir().mkpath(tree.path(QLatin1String(folder)));
        makeFile(src, "payload");
        makeFile(tree.path(QStringLiteral("outside/a.txt")), "outside");
        const QString swapped = tree.path(sourceSide ? QStringLiteral("src") : QStringLiteral("dst"));
        const QString copier = tree.path(QStringLiteral("copier.sh"));
        // The swap is done by the copier itself, so it is certain to happen after the program was
        // started and before cp opens a file. Exit code 9 means that the swap failed, and would
        // show up as the result of the copy.
        TempTree::write(copier, "#!/bin/sh\nmv '" + NativeNameBytes(swapped) + "' '" + NativeNameBytes(swapped)
                                    + ".away' && ln -s '" + NativeNameBytes(tree.path(QStringLiteral("outside")))
                                    + "' '" + NativeNameBytes(swapped) + "' || exit 9\nexec cp \"$1\" \"$2\"\n");
        ::chmod(NativeNameBytes(copier).constData(), 0755);
        CurrentProfile().CopyMethodD = copier;
        CurrentProfile().CopyMethodDparam = QStringLiteral("\"%1\" \"%2\"");
        QString error;
        const int rc = copy(4, src, dst, &error);
        // A write that followed the target's path would change this file or leave another one
        // beside it, which the listing catches. A read that followed the source's path would show
        // in the copy, as "outside" instead of "payload".
        EXPECT_EQ(TempTree::read(tree.path(QStringLiteral("outside/a.txt"))), QByteArray("outside"));
        EXPECT_EQ(entriesOf(tree.path(QStringLiteral("outside"))), QStringList{QStringLiteral("a.txt")});
        if (sourceSide) {
            // Read from the folder held; the target's path is untouched.
            ASSERT_EQ(rc, 0) << error.toStdString();
            EXPECT_EQ(TempTree::read(dst), QByteArray("payload"));
        } else {
            // Written into the folder held, now beside its old path.
            EXPECT_EQ(rc, 0) << error.toStdString();
            // The rename to the final name happens in the held folder as well, so the finished
            // file is found under the name that folder has now.
            EXPECT_EQ(TempTree::read(tree.path(QStringLiteral("dst.away/a.txt"))), QByteArray("payload"));
        }
    }
}

TEST_F(CopyMethodsTest, AFailingOrMissingExternalProgramIsAFailureAndLeavesTheTarget)
{
    const QString src = tmp.path(QStringLiteral("a.txt"));
    const QString dst = tmp.path(QStringLiteral("b.txt"));
    makeFile(src, "new");
    const QString exit2 = tmp.path(QStringLiteral("exit2.sh"));
    TempTree::write(exit2, "#!/bin/sh\nexit 2\n");
    ::chmod(NativeNameBytes(exit2).constData(), 0755);

    struct Case {
        QString program;
        int expected;
        QString textStart;
    };
    // All three give 2, so the text has to tell them apart: the first program ran and returned 2
    // as its exit code, the other two could not be started. One of those is a full path, the other
    // a bare name.
    const Case cases[] = {
        {exit2, 2, QStringLiteral("Exit code: 2")},
        {tmp.path(QStringLiteral("no-such-copier")), 2, QStringLiteral("ShellAndWait (#2 - ")},
        {QStringLiteral("no-such-copier-on-the-path"), 2, QStringLiteral("ShellAndWait (#2 - ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        // Written anew for each program, so that a target damaged in one pass does not carry over
        // into the next.
        makeFile(dst, "old");
        CurrentProfile().CopyMethodD = c.program;
        QString error;
        EXPECT_EQ(copy(4, src, dst, &error), c.expected);
        EXPECT_TRUE(error.startsWith(c.textStart)) << error.toStdString();
        EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
        EXPECT_EQ(entriesOf(tmp.root()).filter(QStringLiteral(".dorader-")), QStringList());
    }
}

TEST_F(CopyMethodsTest, TheExternalMethodCanDeleteTheSourceInstead)
{
    const QString src = tmp.path(QStringLiteral("gone.txt"));
    // The source is read-only, which must not keep it from being deleted.
    makeFile(src, "secret", 0444);
    // With type 1, method 4 removes the source and copies nothing. A target path is still passed,
    // and the last check makes sure that no file appears there.
    CurrentProfile().CopyMethodDtype = 1;
    CurrentProfile().CopyMethodDsecureDelete = true;
    QString error = QStringLiteral("stale");
    EXPECT_EQ(copy(4, src, tmp.path(QStringLiteral("unused.txt")), &error), 0);
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(QFileInfo::exists(src));
    EXPECT_FALSE(QFileInfo::exists(tmp.path(QStringLiteral("unused.txt"))));
}

TEST_F(CopyMethodsTest, TheProgressPanelShowsWhatTheMethodCanTell)
{
    RecordingRunHost host;
    SetRunHostForm(&host);
    const QString src = tmp.path(QStringLiteral("a.bin"));
    makeFile(src, randomBytes(1234567));
    struct Case {
        int method;
        QString bytes;
        int percent;
        QString barText;
    };
    // The expected text comes from the formatter itself, so the test checks which number is shown
    // and does not depend on how sizes are written.
    const QString size = FormatSizeByUnit(0, 1234567, false, false, false);
    // Method 1 cannot tell how far it is, so the panel shows a dash, an empty bar and a text that
    // says so. Methods 2 and 3 end with the full size and 100 percent, without a text on the bar.
    const Case cases[] = {{1, QStringLiteral("-"), 0, QStringLiteral("Nicht verfügbar")},
                          {2, size, 100, QString()},
                          {3, size, 100, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(methodName(c.method).toStdString());
        // The values are replaced inside the same object, so the pointer registered above stays
        // good while nothing shown in the previous pass remains.
        host = RecordingRunHost{};
        ASSERT_EQ(copy(c.method, src, tmp.path(QStringLiteral("b.bin"))), 0);
        // The end of the file is held until the display is painted.
        PaintRunDisplay();
        EXPECT_EQ(host.Label1[16], QStringLiteral("Kopiert:"));
        EXPECT_EQ(host.VorgangInfo[13], c.bytes);
        EXPECT_EQ(host.Fortschritt[1], c.percent);
        EXPECT_EQ(host.FortschrittText[1], c.barText);
    }
    SetRunHostForm(nullptr);
}

TEST_F(CopyMethodsTest, TheAutomaticChoicesBecomeConcreteOnlyWhenUnset)
{
    CurrentRun().CurrentSourceRoot = tmp.root() + u'/';
    CurrentRun().CurrentTargetRoot = tmp.root() + u'/';
    struct Case {
        quint8 method, compare, expectedMethod, expectedCompare;
    };
    // 0 is the unset value: from 0 and 0 the choices become method 2 and comparison 4. The pairs
    // 3, 5 and 4, 1 were set already and have to come back unchanged.
    for (const Case& c : {Case{0, 0, 2, 4}, Case{3, 5, 3, 5}, Case{4, 1, 4, 1}}) {
        CurrentProfile().CopyMethod = c.method;
        CurrentProfile().FileContentCompareMethod = c.compare;
        WalkState state = WalkStateOf(RunRecordsNow());
        AutoKopiermethode(state);
        AutoVergleichsmethode(state);
        EXPECT_EQ(CurrentProfile().CopyMethod, c.expectedMethod);
        EXPECT_EQ(CurrentProfile().FileContentCompareMethod, c.expectedCompare);
    }
}

// On a file system that clones, every method gives a copy that shares the
// source's data, holds its content and ends its progress at done.
TEST_F(CopyMethodsTest, WhereTheFileSystemClonesTheCopySharesTheData)
{
    const QString image = tmp.path(QStringLiteral("btrfs.img"));
    const QString mount = tmp.path(QStringLiteral("btrfs"));
    QDir().mkpath(mount);
    // Creates the empty image, which truncate would not do for a missing file. The temporary QFile
    // closes it again at the end of the statement.
    QFile(image).open(QIODevice::WriteOnly);
    // The order matters: each step needs the one before it, and the first that fails ends the
    // chain and skips the test. truncate sets the length to 209715200 bytes without writing them,
    // so the image takes up little room.
    if (::geteuid() != 0 || ::truncate(NativeNameBytes(image).constData(), 200 << 20) != 0
        || QProcess::execute(QStringLiteral("mkfs.btrfs"), {QStringLiteral("-q"), image}) != 0
        || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, mount}) != 0)
        GTEST_SKIP() << "a btrfs to clone on needs root, mkfs.btrfs and a loop device";
    // Unmounts on every way out of the test body, also when an ASSERT returns early. The fixture's
    // temporary folder outlives this local object, so the mount is gone before that folder is.
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mount};
    // Whether the file's first extent is shared with another file.
    auto shared = [](const QString& path) {
        const int fd = ::open(NativeNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
        // The struct fiemap ends in an array without a size of its own, so the buffer has room for
        // the header and one extent behind it. It is zeroed, which makes the query start at offset
        // 0, and aligned for the cast below.
        alignas(fiemap) char buffer[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
        auto* map = reinterpret_cast<fiemap*>(buffer);
        map->fm_length = FIEMAP_MAX_OFFSET;
        // Has the file's data written out first; until then a new file may not have its final
        // extents on disk.
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = 1;
        // If the file could not be opened, the ioctl fails on the bad descriptor and the answer is
        // false. An empty file maps no extent and gives false as well.
        const bool ok = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1;
        ::close(fd);
        return ok && (map->fm_extents[0].fe_flags & FIEMAP_EXTENT_SHARED);
    };
    RecordingRunHost host;
    SetRunHostForm(&host);
    const QString src = mount + QStringLiteral("/src.bin");
    // Btrfs can keep very small files inside its metadata, where there is no extent to share; 3
    // MiB is far above that.
    const QByteArray content = randomBytes(3 << 20);
    makeFile(src, content);
    for (const int method : {1, 2, 3}) {
        SCOPED_TRACE(methodName(method).toStdString());
        host = RecordingRunHost{};
        const QString dst = mount + QStringLiteral("/dst-%1.bin").arg(method);
        QString error;
        ASSERT_EQ(copy(method, src, dst, &error), 0) << error.toStdString();
        PaintRunDisplay();
        EXPECT_EQ(TempTree::read(dst), content);
        EXPECT_TRUE(shared(dst));
        EXPECT_EQ(statOf(dst).st_mtim.tv_nsec, statOf(src).st_mtim.tv_nsec);
        // Method 1 is left out because it gives no percentage, as
        // TheProgressPanelShowsWhatTheMethodCanTell expects.
        if (method != 1)
            EXPECT_EQ(host.Fortschritt[1], 100);
    }
    SetRunHostForm(nullptr);
}

// The walk hands its open folders to the copy and names the target it found
// missing; an entry that stands under that name after all is not replaced
// while another process holds it, and is replaced, flushed first, when
// nobody does. The source is read through the open source folder.
TEST_F(CopyMethodsTest, ATargetThatTurnsUpAfterItWasFoundMissingIsReplacedOnlyAsAnyReplacement)
{
    struct Case {
        const char* name;
        bool locked;
        int result;
        QByteArray target; // afterwards
    };
    // Both cases start from the same late target. Without a lock it is replaced like any other;
    // with one the result is 32 and its content stays "came meanwhile".
    const Case cases[] = {{"free", false, 0, "new content"}, {"locked", true, 32, "came meanwhile"}};
    QString ignored;
    SyncUnflushedFiles(ignored);
    for (const int method : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((methodName(method) + QStringLiteral(" ") + QLatin1String(c.name)).toStdString());
            const QString srcFolder = tmp.path(QStringLiteral("late-src-%1-%2/").arg(method).arg(c.name));
            const QString dstFolder = tmp.path(QStringLiteral("late-dst-%1-%2/").arg(method).arg(c.name));
            QDir().mkpath(srcFolder);
            QDir().mkpath(dstFolder);
            makeFile(srcFolder + QStringLiteral("a.txt"), "new content");
            const int sourceFd = ::open(NativeNameBytes(srcFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const int targetFd = ::open(NativeNameBytes(dstFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(sourceFd, 0);
            ASSERT_GE(targetFd, 0);
            // Device and inode are read from the open descriptor and not from the path, so they
            // describe the very folder the copy is going to write into.
            struct stat folder {};
            ASSERT_EQ(::fstat(targetFd, &folder), 0);
            const QString dst = dstFolder + QStringLiteral("a.txt");
            // Found missing by the caller, but there by the time of the copy.
            makeFile(dst, "came meanwhile");
            int lock = -1;
            if (c.locked) {
                lock = ::open(NativeNameBytes(dst).constData(), O_RDONLY | O_CLOEXEC);
                // The copy opens the target for itself, so this lock stands in its way as that of
                // another process would.
                ASSERT_EQ(::flock(lock, LOCK_SH), 0);
            }
            {
                // The entry gets both the open folders with the plain names and the full paths. It
                // lives in a block of its own, so it is gone before the test, which opened the two
                // descriptors, closes them.
                CopyEntry entry(sourceFd, "a.txt", {targetFd, folder.st_dev, folder.st_ino, dstFolder, true}, "a.txt",
                                srcFolder + QStringLiteral("a.txt"), dst);
                EXPECT_EQ(copy(method, entry), c.result);
            }
            if (lock >= 0)
                ::close(lock);
            EXPECT_EQ(TempTree::read(dst), c.target);
            EXPECT_EQ(entriesOf(dstFolder), QStringList{QStringLiteral("a.txt")});
            // The folder of a replacement waits for the sync at the end of
            // the pair; a copy that left the target alone changed no folder.
            EXPECT_EQ(HasUnflushedFiles(), c.result == 0);
            // The replaced target leaves its folder waiting, so the list is emptied here;
            // otherwise the locked case would find it filled and its check would fail.
            SyncUnflushedFiles(ignored);
            ::close(sourceFd);
            ::close(targetFd);
        }
    }
}

// Where the caller holds both folders, every method reads the source and
// writes the target through them: folders that another process swaps for
// links to an outside folder before the copy starts lead nowhere else.
TEST_F(CopyMethodsTest, ACopyThroughHeldFoldersOpensNothingByItsPath)
{
    const QString copier = tmp.path(QStringLiteral("plain-copier.sh"));
    // With -P, cp copies a symbolic link as a link. Without it, cp would follow "link text", which
    // leads to nothing, and fail.
    TempTree::write(copier, "#!/bin/sh\nexec cp -P \"$1\" \"$2\"\n");
    ::chmod(NativeNameBytes(copier).constData(), 0755);
    CurrentProfile().CopyMethodD = copier;
    CurrentProfile().CopyMethodDparam = QStringLiteral("\"%1\" \"%2\"");
    CurrentProfile().CopyMethodDtype = 0;
    for (const int method : {1, 2, 3, 4}) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(
                (methodName(method) + (link ? QStringLiteral(" link") : QStringLiteral(" file"))).toStdString());
            const QString base = tmp.path(QStringLiteral("held-%1-%2/").arg(method).arg(link));
            for (const char* folder : {"src", "dst", "outside"})
                QDir().mkpath(base + QLatin1String(folder));
            // The link's text names no existing file. A method that opened what the link leads to
            // would have nothing to read, so the copy must be made of the link itself.
            if (link)
                ASSERT_EQ(::symlink("link text", NativeNameBytes(base + QStringLiteral("src/a.txt")).constData()), 0);
            else
                makeFile(base + QStringLiteral("src/a.txt"), "payload");
            // It has the same name as the source and, with 7 bytes, the same length as "payload",
            // so a mix-up would show in the content and not in the size.
            makeFile(base + QStringLiteral("outside/a.txt"), "outside");
            // Both folders are opened before the swap below. A descriptor stays with its folder
            // when that is renamed, so from then on it leads to src.away or dst.away and the old
            // path does not.
            const int sourceFd =
                ::open(NativeNameBytes(base + QStringLiteral("src")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const int targetFd =
                ::open(NativeNameBytes(base + QStringLiteral("dst")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(sourceFd, 0);
            ASSERT_GE(targetFd, 0);
            struct stat folder {};
            ASSERT_EQ(::fstat(targetFd, &folder), 0);
            // Both folders go away from their paths; links to the outside
            // folder take their places.
            for (const char* side : {"src", "dst"}) {
                // After this, src and dst are links to the outside folder, which holds a file of
                // the same name. Anything opened by its path would therefore succeed there, and
                // only the contents could tell.
                const QByteArray path = NativeNameBytes(base + QLatin1String(side));
                ASSERT_EQ(::rename(path.constData(), (path + ".away").constData()), 0);
                ASSERT_EQ(::symlink(NativeNameBytes(base + QStringLiteral("outside")).constData(), path.constData()),
                          0);
            }
            {
                // The paths given here are the old ones, which lead outside by now. They are
                // passed on purpose: the copy has to work through the descriptors and the plain
                // names.
                CopyEntry entry(sourceFd, "a.txt",
                                {targetFd, folder.st_dev, folder.st_ino, base + QStringLiteral("dst/"), true}, "a.txt",
                                base + QStringLiteral("src/a.txt"), base + QStringLiteral("dst/a.txt"));
                EXPECT_EQ(copy(method, entry), 0);
            }
            EXPECT_EQ(TempTree::read(base + QStringLiteral("outside/a.txt")), QByteArray("outside"));
            EXPECT_EQ(entriesOf(base + QStringLiteral("outside")), QStringList{QStringLiteral("a.txt")});
            const QByteArray copied = NativeNameBytes(base + QStringLiteral("dst.away/a.txt"));
            if (link) {
                // readlink adds no end mark. The buffer is zeroed and one byte less than its size
                // is offered, so the text is always terminated; 9 is the length of "link text".
                char text[32] = {};
                EXPECT_EQ(::readlink(copied.constData(), text, sizeof text - 1), 9);
                EXPECT_STREQ(text, "link text");
            } else {
                EXPECT_EQ(TempTree::read(base + QStringLiteral("dst.away/a.txt")), QByteArray("payload"));
            }
            EXPECT_EQ(entriesOf(base + QStringLiteral("dst.away")), QStringList{QStringLiteral("a.txt")});
            ::close(sourceFd);
            ::close(targetFd);
        }
    }
}
