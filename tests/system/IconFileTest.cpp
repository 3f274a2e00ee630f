// Icon files: what loads, from a path or from bytes read before, and the
// colour depth of an image.
#include "IconTestFiles.h"
#include "system/IconFile.h"

#include <gtest/gtest.h>

using namespace icon_test;

namespace {

// Each bad input goes through both loaders, from a path and from bytes, with a fresh IconFile each
// time so that no earlier load can affect the result.
TEST(IconFile, BadFilesDoNotLoad)
{
    IconFileFolder folder;
    Image image;
    image.Data = Bitmap32(16, 16, {});
    struct Case { const char* what; QByteArray bytes; };
    // An icon file has a 6-byte header and one 16-byte entry per image. Cutting at 6 + 16 * 2 = 38
    // bytes leaves two entries where the count says three. The five bytes stop one short of the
    // header and need an explicit length, because they begin with a zero byte.
    const Case cases[] = {
        {"cursor", File({image}, 2)},
        {"count beyond the file", File({image}, 1, 3).left(6 + 16 * 2)},
        {"no images", File({}, 1, 0)},
        {"five bytes", QByteArray("\0\0\1\0\1", 5)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        IconFile file;
        EXPECT_FALSE(file.LoadIconFile(folder.Write(c.bytes))) << c.what;
        EXPECT_EQ(file.ImageCount(), 0) << c.what;
        EXPECT_TRUE(file.ImageData(0).isEmpty()) << c.what;
        IconFile fromBytes;
        EXPECT_FALSE(fromBytes.LoadIconBytes(c.bytes)) << c.what;
        EXPECT_EQ(fromBytes.ImageCount(), 0) << c.what;
    }
    IconFile file;
    EXPECT_FALSE(file.LoadIconFile(folder.Path(QStringLiteral("missing.ico"))));
}

TEST(IconFile, BytesLoadAsTheFileDoes)
{
    IconFileFolder folder;
    Image image;
    image.Data = Bitmap32(16, 16, QList<quint32>(256, 0xFF336699));
    const QByteArray bytes = File({image, image});
    IconFile read;
    ASSERT_TRUE(read.LoadIconFile(folder.Write(bytes)));
    IconFile given;
    ASSERT_TRUE(given.LoadIconBytes(bytes));
    EXPECT_EQ(read.Bytes(), bytes);
    EXPECT_EQ(given.ImageCount(), 2);
    EXPECT_EQ(given.ImageData(1), read.ImageData(1));
    EXPECT_EQ(given.ImageData(1), image.Data);
}

TEST(IconFile, BitCountFromPlanesOrColours)
{
    IconFileFolder folder;
    struct Case { int planes, bits, colours, expected; };
    // The bit count is used only with one plane: {2, 24, 0} gives 8. Otherwise the colours decide:
    // 16 gives 4, 2 gives 1, and 0 gives 8.
    const Case cases[] = {{1, 8, 0, 8}, {1, 32, 0, 32}, {0, 0, 16, 4}, {0, 0, 2, 1}, {0, 0, 0, 8}, {2, 24, 0, 8}};
    for (const Case& c : cases) {
        Image image;
        image.Planes = c.planes;
        image.BitCount = c.bits;
        image.ColorCount = c.colours;
        // Eight filler bytes are no bitmap, so the depth can only come from the directory entry.
        image.Data = QByteArray(8, 'x');
        IconFile file;
        ASSERT_TRUE(file.LoadIconFile(folder.Write(File({image}))));
        EXPECT_EQ(file.GetIconBitCount(0), c.expected) << c.planes << " " << c.colours;
        EXPECT_EQ(file.GetIconBitCount(1), 0);
    }
}

} // namespace
