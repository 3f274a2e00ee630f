// The reading half of the ZIP component on archives the writing half makes:
// the entries' facts, matching without regard to case, verified reading,
// and extraction that never leaves a damaged or half-written file.
#include "TestSupport.h"
#include "backup/ZipComponent.h"
#include "backup/ZipReader.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

using namespace testing_support;

namespace {

// Checks the reader against small archives built on the spot, so every expected name and byte is
// known beforehand. The fixture zips three short files for the tests that list, read, damage and
// extract; the remaining tests make their own input, one of them through libzip directly. The
// fixture's archive is made anew for each test, so a test may corrupt its copy without touching
// another's.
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
        // The archive lies beside the source folder, not in it, so the "*" below cannot pick up
        // the archive itself.
        zip.ZipFilename = archive = dir.path() + QStringLiteral("/a.zip");
        zip.BasePath = src;
        // The contents must stand in the archive byte for byte: the damage test finds
        // "PLAINDATA-B" by searching the raw file.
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
    // Only the case differs between pattern and name here, in the folder as well as the extension.
    EXPECT_EQ(r.FindEntries({QStringLiteral("sub/*.v4p")}, false, found), ZipReadResult::Success);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(r.Entries()[int(found[0])].StoredName, QStringLiteral("Sub/b.V4P"));
    // A backslash in a pattern separates folders too, and with subfolders on the pattern reaches
    // Sub/Deep/c.txt. The size stays 1 because the earlier match is replaced, not added to.
    EXPECT_EQ(r.FindEntries({QStringLiteral("SUB\\*.txt")}, true, found), ZipReadResult::Success);
    EXPECT_EQ(found.size(), 1);
    // Without subfolders a bare pattern looks at the top level alone, which holds just a.v4p.
    EXPECT_EQ(r.FindEntries({QStringLiteral("*.txt")}, false, found), ZipReadResult::NothingMatched);
    // Codes of the reading and the writing half are compared as plain values, so these two must
    // not share a number.
    EXPECT_NE(ZipReadResult::NothingMatched, ZipResult::CheckFailed);
    QByteArray data;
    EXPECT_EQ(r.ReadEntry(0, data), ZipReadResult::Success);
    // Only the common prefix is checked, so the test does not depend on which file became entry 0.
    EXPECT_TRUE(data.startsWith("PLAINDATA-"));
    EXPECT_EQ(r.TestAll(), ZipReadResult::Success);
    EXPECT_EQ(r.ReadEntry(7, data), ZipReadResult::NoSuchEntry);
}

// Stored names holding "*" or "?" are matched as names: a pattern takes
// them like any other character.
TEST(ZipReaderNames, WildcardCharactersInStoredNamesAreMatchedLikeOthers)
{
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/src");
    QDir().mkpath(src + QStringLiteral("/Sub"));
    for (const char* name : {"*x.v4p", "?.v4p", "a.v4p", "Sub/*.V4P", "b.txt"})
        WriteAll(src + u'/' + QString::fromUtf8(name), name);
    ZipComponent zip;
    zip.ZipFilename = dir.path() + QStringLiteral("/a.zip");
    zip.BasePath = src;
    zip.AddFilesToProcess(QStringLiteral("*"));
    ASSERT_EQ(zip.Zip(), ZipResult::Success);

    ZipReader r;
    ASSERT_EQ(r.Open(zip.ZipFilename), ZipReadResult::Success);
    auto names = [&r](const QStringList& patterns, bool subfolders) {
        QVector<qint64> found;
        r.FindEntries(patterns, subfolders, found);
        QStringList out;
        for (const qint64 i : found)
            out << r.Entries()[int(i)].StoredName;
        out.sort();
        return out;
    };
    EXPECT_EQ(names({QStringLiteral("*.v4p")}, false), (QStringList{"*x.v4p", "?.v4p", "a.v4p"}));
    EXPECT_EQ(names({QStringLiteral("*.v4p")}, true), (QStringList{"*x.v4p", "?.v4p", "Sub/*.V4P", "a.v4p"}));
    // The "?" stands for exactly one character, so "*x.v4p" with two before the dot stays out.
    EXPECT_EQ(names({QStringLiteral("?.v4p")}, false), (QStringList{"?.v4p", "a.v4p"}));
    EXPECT_EQ(names({QStringLiteral("*")}, false), (QStringList{"*x.v4p", "?.v4p", "a.v4p", "b.txt"}));
}

TEST_F(ZipReaderTest, ADamagedEntryIsRefusedAndLeavesTheTargetAsItWas)
{
    QByteArray bytes = ReadAll(archive);
    // The new text has the same length, so sizes and offsets in the archive still hold and it
    // opens normally. Only the recorded CRC no longer fits, which shows once the data is read.
    bytes.replace("PLAINDATA-B", "PLAINDATA-X");
    WriteAll(archive, bytes);
    ZipReader r;
    ASSERT_EQ(r.Open(archive), ZipReadResult::Success);
    // Starting at -1 proves that TestAll reported an index, which the extraction below then uses.
    qint64 failed = -1;
    EXPECT_EQ(r.TestAll(&failed), ZipReadResult::CrcMismatch);
    ASSERT_GE(failed, 0);
    const QString target = dir.path() + QStringLiteral("/out/b.v4p");
    QDir().mkpath(dir.path() + QStringLiteral("/out"));
    WriteAll(target, "current");
    EXPECT_EQ(r.ExtractEntry(failed, target), ZipReadResult::CrcMismatch);
    EXPECT_EQ(ReadAll(target), QByteArray("current"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the test.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("b.v4p")});
    // A good entry replaces the target whole.
    const qint64 good = failed == 0 ? 1 : 0;
    // One of three entries is damaged, so entry 0 is good unless it is the failed one, and then
    // entry 1 is.
    EXPECT_EQ(r.ExtractEntry(good, target), ZipReadResult::Success);
    EXPECT_TRUE(ReadAll(target).startsWith("PLAINDATA-"));
}

TEST(ZipReaderNames, UnsafeNamesAreNamed)
{
    // Reason 0 means the name is accepted; a single trailing slash, as in "folder/", does not
    // count as an empty part. The name with a NUL is given its length of 3, since otherwise it
    // would end at the NUL and be just "a".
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
    // A missing file gives the same result as a file of the wrong kind, and the reader stays
    // closed after both.
    EXPECT_EQ(r.Open(dir.path() + QStringLiteral("/missing.zip")), ZipReadResult::NotAnArchive);
    EXPECT_FALSE(r.IsOpen());
}

// The names entries are known and extracted by, in the full and the quick
// listing alike: a name that is not UTF-8 by its bytes (not as the CP437
// text libzip would make of it), a UTF-8 name as it is, and an Info-ZIP
// Unicode path field for exactly the stored bytes as its UTF-8 name.
TEST(ZipReaderNames, NamesComeBackAsTheBytesTheyWereStoredWith)
{
    QTemporaryDir dir;
    const QString archive = dir.path() + QStringLiteral("/names.zip");
    const QByteArray oem = "caf\x82.txt";
    // The field is built as a version byte of 1, the CRC-32 of the stored name in four bytes, then
    // the UTF-8 name: 1 + 4 + 9 = 14 bytes for "café.txt".
    QByteArray unicode("\x01", 1);
    // The CRC is taken over the stored CP437 bytes, not the UTF-8 name; it ties the field to
    // exactly that stored name.
    const uLong crc = ::crc32(0, reinterpret_cast<const Bytef*>(oem.constData()), uInt(oem.size()));
    // Lowest byte first: a CRC of 0x12345678 would be added as 78 56 34 12.
    for (int b = 0; b < 4; ++b)
        unicode += char((crc >> (8 * b)) & 0xFF);
    unicode += QStringLiteral("café.txt").toUtf8();
    int error = 0;
    zip_t* za = zip_open(archive.toUtf8().constData(), ZIP_CREATE, &error);
    ASSERT_NE(za, nullptr);
    // The order here fixes the entry indexes 0 to 2, and the expected list further down follows
    // it.
    for (const QByteArray& name : {QByteArray("bad\xff.txt"), QStringLiteral("grün.txt").toUtf8(), oem}) {
        // libzip reads the buffer only at zip_close, so it must live until then; a string literal
        // does, and the final 0 tells libzip not to free it.
        zip_source_t* data = zip_source_buffer(za, "x", 1, 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), data, name == oem ? ZIP_FL_ENC_CP437 : 0);
        ASSERT_GE(index, 0);
        if (name == oem)
            ASSERT_EQ(zip_file_extra_field_set(za, zip_uint64_t(index), 0x7a7a, ZIP_EXTRA_FIELD_NEW,
                                               reinterpret_cast<const zip_uint8_t*>(unicode.constData()),
                                               zip_uint16_t(unicode.size()), ZIP_FL_CENTRAL | ZIP_FL_LOCAL),
                      0);
    }
    ASSERT_EQ(zip_close(za), 0);
    // libzip writes no Unicode path field itself: its id goes in afterwards.
    QByteArray bytes = ReadAll(archive);
    // The id 0x7a7a appears in the file as "zz", once in the local header and once in the central
    // directory. A count of exactly 2 shows that the replacement touches nothing else.
    ASSERT_EQ(bytes.count("zz"), 2);
    // "up" is the bytes 75 70, which read lowest byte first give 0x7075, the id of the Unicode
    // path field. The length is unchanged, so all offsets stay valid.
    WriteAll(archive, bytes.replace("zz", "up"));

    const QStringList expected{NativeNameText(QByteArray("bad\xff.txt")), QStringLiteral("grün.txt"),
                               QStringLiteral("café.txt")};
    ZipReader r;
    ASSERT_EQ(r.Open(archive), ZipReadResult::Success);
    QVector<ZipEntryInfo> quick;
    ASSERT_EQ(ZipReader::ListEntries(archive, quick), ZipReadResult::Success);
    ASSERT_EQ(r.Entries().size(), 3);
    ASSERT_EQ(quick.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Entries()[i].StoredName, expected[i]) << i;
        EXPECT_EQ(quick[i].StoredName, expected[i]) << i;
    }
    // The text form must lead back to the stored bytes without loss, even for 0xFF, which never
    // occurs in UTF-8.
    EXPECT_EQ(NativeNameBytes(r.Entries()[0].StoredName), QByteArray("bad\xff.txt"));
}
