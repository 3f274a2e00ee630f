// The block copy: continuing a broken copy, the marker time of an incomplete
// copy, and the bandwidth limit.
#include "CopyFixture.h"
#include "TestSupport.h"

#include "engine/BlockCopy.h"
#include "engine/CopyTarget.h"

#include <QDateTime>

namespace {

FileTime utc(int y, int mo, int d, int h, int mi, int s = 0, qint32 ns = 0)
{
    return {QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch(), ns};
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
        ASSERT_EQ(CopyFileWrite(src, dst, error, true), 0) << error.toStdString();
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
    EXPECT_EQ(CopyFileWrite(src, target, error, true), 112);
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
    ASSERT_EQ(CopyFileWrite(src, target, error, true), 0) << error.toStdString();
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
        const int result = CopyFileWrite(src, dst, error, true);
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
    EXPECT_EQ(CopyFileWrite(tmp.path(QStringLiteral("missing.bin")), dst, error, true), 2);
    EXPECT_TRUE(error.startsWith(QStringLiteral("#2 - "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [OpenFile]")));
    EXPECT_EQ(TempTree::read(dst), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(partial));

    EXPECT_EQ(CopyFileWrite(src, tmp.path(QStringLiteral("no-folder/t.bin")), error, true), 2);
    EXPECT_TRUE(error.endsWith(QStringLiteral(" [CreateFile]"))) << error.toStdString();
}
