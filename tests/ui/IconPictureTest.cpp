// The pictures of icon files' images: the blend of 32-bit images onto the
// background pixel by pixel, the images of fewer bits as stored, and damaged
// entries that give no picture without reading outside the file.
#include "IconTestFiles.h"
#include "TestSupport.h"
#include "system/IconFile.h"
#include "ui/IconPicture.h"

#include <gtest/gtest.h>

using namespace icon_test;

namespace {

class IconPictureTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) { return folder.Write(bytes); }
    IconFileFolder folder;
};

TEST(IconBlend, ChannelFormulaRoundsToTheNearest)
{
    struct Case { int c, b, a, expected; };
    const Case cases[] = {
        {10, 255, 128, 132},  // 10 - (10 - 255) * 127 / 255 = 132.02
        {0, 255, 128, 127},   // exactly 127
        {200, 0, 1, 1},       // 0.78 rounds up, not down
        {100, 0, 1, 0},       // 0.39 rounds down
        {77, 200, 255, 77},   // opaque keeps its colour
        {77, 200, 0, 200},    // transparent takes the background
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendIconChannel(c.c, c.b, c.a), c.expected) << c.c << " " << c.b << " " << c.a;
}

TEST_F(IconPictureTest, ThirtyTwoBitPixelsBlendOntoTheBackground)
{
    // Row 0: opaque red, transparent green, half blue, opaque but masked.
    QList<quint32> pixels(16 * 16, 0xFF102030);
    pixels[0] = 0xFFFF0000;
    pixels[1] = 0x0000FF00;
    pixels[2] = 0x800000FF;
    pixels[3] = 0xFF0A0A0A;
    pixels[16 * 15 + 9] = 0x800A0A0A; // bottom row, the second mask byte
    Image image;
    image.Data = Bitmap32(16, 16, pixels, {{3, 0}, {9, 15}});
    IconFile file;
    ASSERT_TRUE(file.LoadIconFile(write(File({image}))));
    EXPECT_EQ(file.GetIconBitCount(0), 32);
    const QImage picture = IconToPicture(file, 0, QColor(255, 255, 255));
    ASSERT_EQ(picture.size(), QSize(16, 16));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(2, 0), qRgb(127, 127, 255));
    EXPECT_EQ(picture.pixel(3, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(9, 15), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(8, 15), qRgb(0x10, 0x20, 0x30));
    // Another background, and one that is no colour.
    EXPECT_EQ(IconToPicture(file, 0, QColor(0, 0, 100)).pixel(2, 0), qRgb(0, 0, BlendIconChannel(255, 100, 128)));
    EXPECT_TRUE(IconToPicture(file, 0, QColor()).isNull());
    EXPECT_TRUE(IconToPicture(file, 1, Qt::white).isNull());
}

TEST_F(IconPictureTest, FewerBitsComeAsStoredWithTheirTransparency)
{
    Image image;
    image.BitCount = 8;
    image.Data = Bitmap8(16, 16, qRgb(0, 128, 255), {{0, 0}});
    IconFile file;
    ASSERT_TRUE(file.LoadIconFile(write(File({image}))));
    const QImage picture = IconToPicture(file, 0, Qt::white);
    ASSERT_EQ(picture.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(picture.pixel(1, 0), qRgba(0, 128, 255, 255));
}

TEST_F(IconPictureTest, PngAndLargeEntriesBlendAtTheirOwnSize)
{
    QImage png(4, 3, QImage::Format_ARGB32);
    png.fill(qRgba(0, 0, 0, 0));
    png.setPixel(1, 1, qRgba(10, 20, 30, 255));
    png.setPixel(2, 1, qRgba(0, 0, 0, 128));
    Image pngImage;
    pngImage.Width = 4;
    pngImage.Height = 3;
    pngImage.Data = Png(png);

    QList<quint32> pixels(256 * 256, 0x00000000);
    pixels[256 * 255 + 255] = 0xFF00FF00;
    Image large;
    large.Width = 256;
    large.Height = 256;
    large.Data = Bitmap32(256, 256, pixels);

    const QString path = write(File({pngImage, large}));
    const QByteArray before = testing_support::ReadAll(path);
    IconFile file;
    ASSERT_TRUE(file.LoadIconFile(path));
    const QImage a = IconToPicture(file, 0, QColor(200, 100, 50));
    ASSERT_EQ(a.size(), QSize(4, 3));
    EXPECT_EQ(a.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(a.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(a.pixel(2, 1), qRgb(BlendIconChannel(0, 200, 128), BlendIconChannel(0, 100, 128), BlendIconChannel(0, 50, 128)));
    EXPECT_EQ(IconToPicture(file, 0, QColor(200, 100, 50)), a); // the file's bytes stay as they were

    const QImage b = IconToPicture(file, 1, Qt::white);
    ASSERT_EQ(b.size(), QSize(256, 256));
    EXPECT_EQ(b.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(b.pixel(255, 255), qRgb(0, 255, 0));
    EXPECT_EQ(testing_support::ReadAll(path), before);
}

TEST_F(IconPictureTest, DamagedEntriesGiveNoPicture)
{
    const QByteArray good = Bitmap32(16, 16, QList<quint32>(256, 0xFF336699));
    QByteArray wrongWidth = good;
    wrongWidth[4] = 17;
    QByteArray wrongHeader = good;
    wrongHeader[0] = 12;
    QByteArray compressed = good;
    compressed[16] = 3;
    struct Case { const char* what; QByteArray data; qint64 size, offset; bool bitCountKnown; };
    const Case cases[] = {
        {"entry past the end", good, good.size() + 1, -1, false},
        {"offset past the end", good, -1, 1 << 30, false},
        {"offset and size wrap", good, 0xFFFFFFFF, 0xFFFFFFFF, false},
        {"short bitmap", good.left(40 + 16 * 16 * 4 - 1), -1, -1, true},
        {"no mask", good.left(40 + 16 * 16 * 4), -1, -1, true},
        {"header only", good.left(39), -1, -1, true},
        {"width not the entry's", wrongWidth, -1, -1, true},
        {"header size", wrongHeader, -1, -1, true},
        {"compressed", compressed, -1, -1, true},
        {"not PNG after all", QByteArray("\x89PNG\r\n\x1a\n garbage", 17), -1, -1, true},
    };
    for (const Case& c : cases) {
        Image image;
        image.Data = c.data;
        image.SizeOverride = c.size;
        image.OffsetOverride = c.offset;
        IconFile file;
        ASSERT_TRUE(file.LoadIconFile(write(File({image})))) << c.what;
        EXPECT_EQ(file.GetIconBitCount(0), c.bitCountKnown ? 32 : 0) << c.what;
        EXPECT_TRUE(IconToPicture(file, 0, Qt::white).isNull()) << c.what;
    }
    // The same damage to an 8-bit image.
    Image eight;
    eight.BitCount = 8;
    eight.Data = Bitmap8(16, 16, qRgb(1, 2, 3)).chopped(1);
    IconFile file;
    ASSERT_TRUE(file.LoadIconFile(write(File({eight}))));
    EXPECT_TRUE(IconToPicture(file, 0, Qt::white).isNull());
}

} // namespace
