// The block copy: continuing a broken copy, the marker time of an incomplete
// copy, the bandwidth limit, and what a copy that breaks off leaves.
#include "CopyFixture.h"
#include "TestSupport.h"

#include "engine/BlockCopy.h"
#include "engine/CopyEntry.h"
#include "engine/CopyTarget.h"
#include "engine/frmKV.h"

#include <QDateTime>
#include <QDir>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

FileTime utc(int y, int mo, int d, int h, int mi, int s = 0, qint32 ns = 0)
{
    return {QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch(), ns};
}

// The block copy of two files reached from their paths.
int copyWrite(const QString& source, const QString& target, QString& error)
{
    CopyEntry entry(source, target);
    return CopyFileWrite(WalkStateOf(RunRecordsNow()), entry, error);
}

} // namespace

TEST(BlockCopyMarkerTime, GoesBackByTheFirstUnitThatCan)
{
    struct Case {
        FileTime source, marker;
    };
    const Case cases[] = {
        {utc(1980, 1, 1, 1, 1), utc(1980, 1, 1, 1, 1)},
        {utc(1980, 1, 1, 0, 30), utc(1980, 1, 1, 0, 29)},
        {utc(1980, 1, 1, 5, 0), utc(1980, 1, 1, 4, 0)},
        {utc(1980, 1, 9, 5, 0), utc(1980, 1, 8, 5, 0)},
        {utc(1980, 3, 15, 12, 0), utc(1980, 2, 15, 12, 0)},
        {utc(2020, 6, 2, 8, 15, 7, 123456789), utc(2019, 6, 2, 8, 15, 7, 123456789)},
        // Days the earlier month or year lacks become its last day.
        {utc(2020, 2, 29, 10, 0), utc(2019, 2, 28, 10, 0)},
        {utc(1980, 3, 31, 10, 0), utc(1980, 2, 29, 10, 0)},
    };
    for (const Case& c : cases) {
        const FileTime got = BlockCopyMarkerTime(c.source);
        EXPECT_EQ(got.Seconds, c.marker.Seconds) << QDateTime::fromSecsSinceEpoch(c.source.Seconds, Qt::UTC)
                                                        .toString(Qt::ISODate)
                                                        .toStdString();
        EXPECT_EQ(got.Nanoseconds, c.marker.Nanoseconds);
    }
}

class BlockCopyTest : public CopyFixture {
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        CurrentProfile().CopyMethod = 3;
        source = randomBytes(1000000, 3);
        src = tmp.path(QStringLiteral("source.bin"));
        makeFile(src, source);
        dst = tmp.path(QStringLiteral("target.bin"));
        partial = tmp.path(QString::fromLatin1(PartialCopyName(dst)));
    }

    QByteArray source;
    QString src, dst, partial;
};

TEST_F(BlockCopyTest, ABrokenCopyContinuesFromTheLastMatchingBlockOfItsPartialFile)
{
    // The partial file is the start of the source with its first bytes
    // marked: where the copy continues, the marked bytes stay; where it
    // starts again, they are overwritten.
    struct Case {
        const char* name;
        bool continueCopies;
        int failedAttempts;
        qsizetype partialSize;
        bool continues;
    };
    const Case cases[] = {
        {"continues", true, 1, 100000, true},
        {"first attempt starts afresh", true, 0, 100000, false},
        {"continuing switched off", false, 1, 100000, false},
        {"partial no longer than two blocks and 1 KB", true, 1, 2 * 32768 + 1024, false},
        {"partial as large as the source", true, 1, 1000000, false},
    };
    const QByteArray mark("MARK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree::write(partial, mark + source.mid(mark.size(), c.partialSize - mark.size()));
        TempTree::write(dst, "old");
        CurrentProfile().CopyAttempsContCopy = c.continueCopies;
        CopyState().FailedAttempts = c.failedAttempts;
        QString error;
        ASSERT_EQ(copyWrite(src, dst, error), 0) << error.toStdString();
        const QByteArray copied = TempTree::read(dst);
        ASSERT_EQ(copied.size(), source.size());
        EXPECT_EQ(copied.mid(4), source.mid(4));
        EXPECT_EQ(copied.left(4), c.continues ? mark : source.left(4));
        EXPECT_FALSE(QFileInfo::exists(partial));
    }
}

TEST_F(BlockCopyTest, TheResumePointIsTheLastBlockThatMatches)
{
    // Partial file of 100,000 bytes whose last 32,768 bytes match: the copy
    // goes on at 67,232; when that block differs, one block further back.
    TempTree::write(partial, source.left(100000));
    const int in = ::open(NativeNameBytes(src).constData(), O_RDONLY);
    const int out = ::open(NativeNameBytes(partial).constData(), O_RDWR);
    long code = 0;
    QString error;
    qint64 offset = -1;
    CompareFileContent(in, out, code, error, 100000, 32768, offset);
    EXPECT_EQ(offset, 67232);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(::pwrite(out, "x", 1, 80000), 1);
    CompareFileContent(in, out, code, error, 100000, 32768, offset);
    EXPECT_EQ(offset, 67232 - 32768);
    for (qint64 at = 0; at < 100000; at += 30000)
        ASSERT_EQ(::pwrite(out, "y", 1, at), 1);
    CompareFileContent(in, out, code, error, 100000, 32768, offset);
    EXPECT_EQ(offset, 0);
    ::close(in);
    ::close(out);
}

TEST_F(BlockCopyTest, ACopyBrokenByAFullDiskKeepsItsPartialFileAndContinuesLater)
{
    const QString small = mountSmallTmpfs(tmp.path(QStringLiteral("small")), QStringLiteral("1m"));
    if (small.isEmpty())
        GTEST_SKIP() << "mounting a 1 MB tmpfs for a full target needs root (mount -t tmpfs)";
    const QByteArray big = randomBytes(3 << 20, 8);
    makeFile(src, big);
    const QString target = small + QStringLiteral("/t.bin");
    makeFile(target, "old", 0644, {1400000000, 0});
    const QString part = small + u'/' + QString::fromLatin1(PartialCopyName(target));

    QString error;
    EXPECT_EQ(copyWrite(src, target, error), 112);
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [WriteFile1]"))) << error.toStdString();
    EXPECT_EQ(TempTree::read(target), QByteArray("old"));
    const struct stat kept = statOf(part);
    ASSERT_GT(kept.st_size, 2 * 32768 + 1024);
    EXPECT_EQ(kept.st_mtim.tv_sec, 1600000000 - 366 * 86400);

    ASSERT_TRUE(resizeTmpfs(small, QStringLiteral("8m")));
    // Mark the start of the partial file: a copy that goes on keeps it.
    const int fd = ::open(NativeNameBytes(part).constData(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "MARK", 4, 0), 4);
    ::close(fd);
    CopyState().FailedAttempts = 1;
    ASSERT_EQ(copyWrite(src, target, error), 0) << error.toStdString();
    const QByteArray copied = TempTree::read(target);
    EXPECT_EQ(copied.left(4), QByteArray("MARK"));
    EXPECT_EQ(copied.mid(4), big.mid(4));
    EXPECT_EQ(statOf(target).st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(entriesOf(small), QStringList{QStringLiteral("t.bin")});
}

// The limit is measured on a clock that only the copy's sleeps (and a slow
// stretch of the disk) move on: the time the copy took is the bytes over the
// rate; after a stall far below the limit the rest is held at the limit
// again instead of going out in one burst.
TEST_F(BlockCopyTest, TheBandwidthLimitHoldsTheRate)
{
    constexpr qint64 kLimit = 2 << 20; // bytes per second
    constexpr quint64 kSecond = 1000000000ull;
    constexpr double kBlockSeconds = 32768.0 / double(kLimit);
    struct Case {
        const char* name;
        quint64 stall; // once the copy has run one second
        double seconds;
    };
    const Case cases[] = {
        {"steady", 0, 2.5},
        {"after a stall", 3 * kSecond, 1 + 3 + 1.5},
    };
    const QByteArray data = randomBytes(5 << 20, 4);
    makeFile(src, data);
    CurrentProfile().CopyMethodCLimitKB = kLimit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quint64 now = 0;
        bool stalled = false;
        SetBandwidthClock({[&] {
                               if (!stalled && c.stall > 0 && now >= kSecond) {
                                   stalled = true;
                                   now += c.stall;
                               }
                               return now;
                           },
                           [&](quint64 wait) { now += wait; }});
        QString error;
        const int result = copyWrite(src, dst, error);
        SetBandwidthClock({});
        ASSERT_EQ(result, 0) << error.toStdString();
        EXPECT_NEAR(double(now) / double(kSecond), c.seconds, kBlockSeconds);
        EXPECT_EQ(TempTree::read(dst), data);
    }
}

TEST_F(BlockCopyTest, AFailureBeforeTheTargetIsOpenLeavesEverythingAsItWas)
{
    TempTree::write(dst, "old");
    QString error;
    EXPECT_EQ(copyWrite(tmp.path(QStringLiteral("missing.bin")), dst, error), 2);
    EXPECT_TRUE(error.startsWith(QStringLiteral("#2 - "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [OpenFile]")));
    EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(partial));

    EXPECT_EQ(copyWrite(src, tmp.path(QStringLiteral("no-folder/t.bin")), error), 2);
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [CreateFile]"))) << error.toStdString();

    // A folder is no file to copy.
    const QString folder = tmp.path(QStringLiteral("folder"));
    QDir().mkpath(folder);
    EXPECT_EQ(copyWrite(folder, dst, error), 5);
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [OpenFile]"))) << error.toStdString();
    EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(partial));
}

namespace {

// The descriptor this process holds open on the file, or -1.
int openDescriptorOf(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
        if (QFileInfo(QStringLiteral("/proc/self/fd/") + name).symLinkTarget() == wanted)
            return name.toInt();
    }
    return -1;
}

} // namespace

// A copy that breaks off after a quarter of a megabyte: the old target stays
// in every case; the partial file is kept with the marker time for the next
// attempt only when continuing is on and what it holds is the source's.
TEST_F(BlockCopyTest, ACopyThatBreaksOffMidwayLeavesTheOldTargetAndKeepsOnlyAGoodPartialFile)
{
    enum class Break { ReadFails, WriteFails, Stopped, SourceChanged };
    struct Case {
        const char* name;
        Break what;
        long code;
        const char* textEnd;
        bool partialIsGood;
    };
    const Case cases[] = {
        {"the source cannot be read", Break::ReadFails, 6, " [ReadFile1]", true},
        {"the target cannot grow", Break::WriteFails, 223, " [WriteFile1]", true},
        {"the run is stopped", Break::Stopped, 1235, "Kopiervorgang wurde gestoppt", true},
        {"the source is written to", Break::SourceChanged, kSourceChangedWhileCopied, "", false},
    };
    // The fake clock stands still, so under any limit the copy waits after
    // every block; the eighth wait is where it breaks off.
    CurrentProfile().CopyMethodCLimitKB = 1 << 30;
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    for (const Case& c : cases) {
        for (const bool keepPartial : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (keepPartial ? ", keeping" : ", dropping"));
            makeFile(dst, "old", 0644, {1400000000, 0});
            QFile::remove(partial);
            CurrentProfile().CopyAttempsContCopy = keepPartial;
            int waits = 0;
            SetBandwidthClock({[] { return quint64(0); },
                               [&](quint64) {
                                   if (++waits != 8)
                                       return;
                                   switch (c.what) {
                                   case Break::ReadFails: {
                                       // The copy's source descriptor can no longer read.
                                       const int in = openDescriptorOf(src);
                                       const int writeOnly = ::open(NativeNameBytes(src).constData(), O_WRONLY);
                                       ::dup2(writeOnly, in);
                                       ::close(writeOnly);
                                       break;
                                   }
                                   case Break::WriteFails: {
                                       const rlimit full {rlim_t(8 * 32768), unlimited.rlim_max};
                                       ::setrlimit(RLIMIT_FSIZE, &full);
                                       break;
                                   }
                                   case Break::Stopped:
                                       RunState() = RunStateStopProfile;
                                       break;
                                   case Break::SourceChanged: {
                                       const int fd = ::open(NativeNameBytes(src).constData(), O_WRONLY | O_APPEND);
                                       [[maybe_unused]] const ssize_t n = ::write(fd, "x", 1);
                                       ::close(fd);
                                       break;
                                   }
                                   }
                               }});
            QString error;
            const int result = copyWrite(src, dst, error);
            SetBandwidthClock({});
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            RunState() = RunStateRunning;
            makeFile(src, source);

            EXPECT_EQ(result, int(c.code)) << error.toStdString();
            EXPECT_TRUE(error.endsWith(QLatin1String(c.textEnd)) && !error.isEmpty()) << error.toStdString();
            EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
            EXPECT_EQ(statOf(dst).st_mtim.tv_sec, 1400000000);
            const bool kept = keepPartial && c.partialIsGood;
            ASSERT_EQ(QFileInfo::exists(partial), kept);
            if (kept) {
                const QByteArray part = TempTree::read(partial);
                EXPECT_GE(part.size(), 8 * 32768);
                EXPECT_LT(part.size(), source.size());
                EXPECT_EQ(part, source.left(part.size()));
                EXPECT_EQ(statOf(partial).st_mtim.tv_sec, 1600000000 - 366 * 86400);
            }
            QStringList expected{QStringLiteral("source.bin"), QStringLiteral("target.bin")};
            if (kept)
                expected.prepend(QFileInfo(partial).fileName());
            EXPECT_EQ(entriesOf(tmp.path(QString())), expected);
        }
    }
}
