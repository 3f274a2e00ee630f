// Names in bytes and as text: every byte string survives the way through a
// QString and back, and paths longer than the system limit are reached
// through folder handles.
#include "TestSupport.h"
#include "filesystem/FindData.h"
#include "filesystem/Folders.h"
#include "platform/DeepPath.h"
#include "platform/NativeName.h"

#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(NativeName, BytesSurviveTheText)
{
    struct Case {
        QByteArray bytes;
        QString text; // null: only the round trip is checked
    };
    // Each byte that is not part of well-formed UTF-8 is expected as one QChar at 0xDC00 plus the
    // byte: 0xFF gives U+DCFF, and the cut-off pair E2 82 gives U+DCE2 U+DC82. The overlong form
    // C0 AF must become two such units and not a slash, which would split the name into two path
    // components.
    const Case cases[] = {
        {"plain", QStringLiteral("plain")},
        {"\xc3\xa4\xc3\xb6\xc3\xbc", QStringLiteral("äöü")},
        {"\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"bad \xff", QStringLiteral("bad ") + QChar(0xDCFF)},
        {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},           // overlong "/"
        {"\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)}, // an encoded surrogate
        {"cut \xe2\x82", QStringLiteral("cut ") + QChar(0xDCE2) + QChar(0xDC82)},
        {"\xf4\x90\x80\x80", QString()},                                 // above U+10FFFF
        {"new\nline", QStringLiteral("new\nline")},
    };
    for (const Case& c : cases) {
        const QString text = NativeNameText(c.bytes);
        if (!c.text.isNull()) {
            EXPECT_EQ(text, c.text) << c.bytes.toHex().toStdString();
        }
        EXPECT_EQ(NativeNameBytes(text), c.bytes) << c.bytes.toHex().toStdString();
    }
    // Every single byte value.
    QByteArray all;
    // Starts at 1 because a file name cannot hold a zero byte. In rising order no lead byte is
    // followed by a continuation byte, so each value from 0x80 up is malformed here.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(NativeNameBytes(NativeNameText(all)), all);
}

TEST(NativeName, InvalidNameGivenAsText)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/bad \xfe name";
    // Made from the raw bytes, so that the folder's real name does not depend on the conversion
    // being tested.
    ASSERT_EQ(::mkdir(folder.constData(), 0777), 0);
    const QString path = NativeNameText(folder);
    EXPECT_TRUE(xExistFolder_W(path));
    QString err;
    EXPECT_EQ(xDeleteFolder_W(path, err, false, true), 1) << err.toStdString();
    struct stat st {};
    EXPECT_NE(::lstat(folder.constData(), &st), 0);
}

// A file URI carries the name's own bytes, percent-encoded, and reads back
// as the same name.
TEST(NativeName, FileUrisKeepTheBytes)
{
    const struct {
        QByteArray Name;
        QByteArray Uri;
    } cases[] = {
        {"/a b/c.txt", "file:///a%20b/c.txt"},
        {"/caf\xC3\xA9/x", "file:///caf%C3%A9/x"},
        {"/caf\xE9 \xFF", "file:///caf%E9%20%FF"},
        {"/line\nbreak/%25#?", "file:///line%0Abreak/%2525%23%3F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString name = NativeNameText(c.Name);
        EXPECT_EQ(NativeFileUri(name), c.Uri);
        EXPECT_EQ(QByteArray::fromPercentEncoding(NativeFileUri(name).mid(7)), c.Name);
    }
}

TEST(DeepPath, ShortAndLongPaths)
{
    QTemporaryDir dir;
    {
        PathAt at(dir.path());
        EXPECT_TRUE(at.IsValid());
        EXPECT_EQ(at.Dir(), AT_FDCWD);
    }
    QString deep = dir.path();
    QString err;
    // Each step adds a slash and 250 characters, short enough for one name, until the path as a
    // whole is at least three times PATH_MAX.
    while (deep.size() < 3 * PATH_MAX)
        deep += u'/' + QString(250, u'z');
    ASSERT_EQ(xCreatePath_W(deep, err), 1);
    PathAt at(deep + QStringLiteral("/file"));
    ASSERT_TRUE(at.IsValid());
    // Past the limit the parent folder is given as a handle and the last name alone, ready for
    // openat; a short path stays relative to AT_FDCWD.
    EXPECT_NE(at.Dir(), AT_FDCWD);
    EXPECT_STREQ(at.Name(), "file");
    const int fd = ::openat(at.Dir(), at.Name(), O_WRONLY | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    FindData data;
    EXPECT_TRUE(FindEntry(deep + QStringLiteral("/file"), data));
    EXPECT_EQ(data.Name, QStringLiteral("file"));

    PathAt missingLeaf(deep + QStringLiteral("/nofile"));
    EXPECT_TRUE(missingLeaf.IsValid()); // the call itself says the entry is missing
    PathAt missingFolder(deep + QStringLiteral("/no/such/file"));
    EXPECT_FALSE(missingFolder.IsValid());
    EXPECT_EQ(missingFolder.Error(), ENOENT);
    EXPECT_EQ(xDeleteFolder_W(dir.path() + u'/' + QString(250, u'z'), err, false, true), 1);
}

} // namespace
