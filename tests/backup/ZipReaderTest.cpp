// The reading half of the ZIP component on archives the writing half makes:
// the entries' facts, matching without regard to case, verified reading,
// and extraction that never leaves a damaged or half-written file.
#include "TestSupport.h"
#include "backup/ZipComponent.h"
#include "backup/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString src = dir.path() + QStringLiteral("/src");
        QDir().mkpath(src + QStringLiteral("/Sub/Deep"));
        WriteAll(src + QStringLiteral("/a.v4p"), "PLAINDATA-A");
        WriteAll(src + QStringLiteral("/Sub/b.V4P"), "PLAINDATA-B");
        WriteAll(src + QStringLiteral("/Sub/Deep/c.txt"), "PLAINDATA-C");
        ZipComponent zip;
        zip.ZipFilename = archive = dir.path() + QStringLiteral("/a.zip");
        zip.BasePath = src;
        zip.CompressionMethod = 0;
        zip.CompressionLevel = 0;
        zip.AddFilesToProcess(QStringLiteral("*"));
        ASSERT_EQ(zip.Zip(), ZipResult::Success);
    }
    QTemporaryDir dir;
    QString archive;
};

} // namespace

TEST_F(ZipReaderTest, ListsMatchesAndReadsEntries)
{
    ZipReader r;
    ASSERT_EQ(r.Open(archive), ZipReadResult::Success);
    ASSERT_EQ(r.Entries().size(), 3);
    QVector<qint64> found;
    EXPECT_EQ(r.FindEntries({QStringLiteral("sub/*.v4p")}, false, found), ZipReadResult::Success);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(r.Entries()[int(found[0])].StoredName, QStringLiteral("Sub/b.V4P"));
    EXPECT_EQ(r.FindEntries({QStringLiteral("SUB\\*.txt")}, true, found), ZipReadResult::Success);
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(r.FindEntries({QStringLiteral("*.txt")}, false, found), ZipReadResult::NothingMatched);
    EXPECT_NE(ZipReadResult::NothingMatched, ZipResult::CheckFailed);
    QByteArray data;
    EXPECT_EQ(r.ReadEntry(0, data), ZipReadResult::Success);
    EXPECT_TRUE(data.startsWith("PLAINDATA-"));
    EXPECT_EQ(r.TestAll(), ZipReadResult::Success);
    EXPECT_EQ(r.ReadEntry(7, data), ZipReadResult::NoSuchEntry);
}

TEST_F(ZipReaderTest, ADamagedEntryIsRefusedAndLeavesTheTargetAsItWas)
{
    QByteArray bytes = ReadAll(archive);
    bytes.replace("PLAINDATA-B", "PLAINDATA-X");
    WriteAll(archive, bytes);
    ZipReader r;
    ASSERT_EQ(r.Open(archive), ZipReadResult::Success);
    qint64 failed = -1;
    EXPECT_EQ(r.TestAll(&failed), ZipReadResult::CrcMismatch);
    ASSERT_GE(failed, 0);
    const QString target = dir.path() + QStringLiteral("/out/b.v4p");
    QDir().mkpath(dir.path() + QStringLiteral("/out"));
    WriteAll(target, "current");
    EXPECT_EQ(r.ExtractEntry(failed, target), ZipReadResult::CrcMismatch);
    EXPECT_EQ(ReadAll(target), QByteArray("current"));
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("b.v4p")});
    // A good entry replaces the target whole.
    const qint64 good = failed == 0 ? 1 : 0;
    EXPECT_EQ(r.ExtractEntry(good, target), ZipReadResult::Success);
    EXPECT_TRUE(ReadAll(target).startsWith("PLAINDATA-"));
}

TEST(ZipReaderNames, UnsafeNamesAreNamed)
{
    const struct {
        QByteArray name;
        int reason;
    } cases[] = {
        {"a/b.txt", 0},
        {"folder/", 0},
        {"/etc/x", ZipReadSkipReason::AbsoluteName},
        {"\\x", ZipReadSkipReason::AbsoluteName},
        {"C:x", ZipReadSkipReason::DriveLetter},
        {"a/../b", ZipReadSkipReason::ParentPart},
        {"a\\..\\b", ZipReadSkipReason::ParentPart},
        {"a//b", ZipReadSkipReason::EmptyPart},
        {"a/./b", ZipReadSkipReason::EmptyPart},
        {QByteArray("a\0b", 3), ZipReadSkipReason::NulInName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipReader::UnsafeNameReason(c.name), c.reason) << c.name.toStdString();
}

TEST(ZipReaderOpen, WhatIsNoArchiveIsNotOpened)
{
    QTemporaryDir dir;
    WriteAll(dir.path() + QStringLiteral("/x.zip"), QByteArray(100, 'x'));
    ZipReader r;
    EXPECT_EQ(r.Open(dir.path() + QStringLiteral("/x.zip")), ZipReadResult::NotAnArchive);
    EXPECT_EQ(r.Open(dir.path() + QStringLiteral("/missing.zip")), ZipReadResult::NotAnArchive);
    EXPECT_FALSE(r.IsOpen());
}
