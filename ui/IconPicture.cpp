#include "ui/IconPicture.h"
#include "system/IconFile.h"

#include <QtEndian>

namespace {

constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;

// Decodes one stored bitmap image with the image reader, as an icon file of
// its own that holds only this image.
QImage decodeStoredImage(const IconDirEntry& e, const QByteArray& data)
{
    QByteArray single(kHeaderSize + kEntrySize, '\0');
    char* p = single.data();
    qToLittleEndian<quint16>(1, p + 2);
    qToLittleEndian<quint16>(1, p + 4);
    p[6] = char(e.Width);
    p[7] = char(e.Height);
    p[8] = char(e.ColorCount);
    qToLittleEndian<quint16>(e.Planes, p + 10);
    qToLittleEndian<quint16>(e.BitCount, p + 12);
    qToLittleEndian<quint32>(quint32(data.size()), p + 14);
    qToLittleEndian<quint32>(kHeaderSize + kEntrySize, p + 18);
    single.append(data);
    return QImage::fromData(single, "ICO");
}

QRgb blendPixel(int red, int green, int blue, int alpha, QRgb background)
{
    return qRgb(BlendIconChannel(red, qRed(background), alpha), BlendIconChannel(green, qGreen(background), alpha),
                BlendIconChannel(blue, qBlue(background), alpha));
}

// A 32-bit bitmap blended onto the background, pixel by pixel in the stored
// order (bottom row first), the mask making a pixel fully transparent.
QImage blendBitmap(const QByteArray& data, const IconBitmapLayout& l, QRgb background)
{
    QImage picture(l.Width, l.Height, QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    for (int i = 0; i < l.Height; ++i) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(l.Height - 1 - i));
        for (int j = 0; j < l.Width; ++j) {
            const uchar* px = bytes + l.Pixels + i * l.RowBytes + qint64(j) * 4;
            const uchar maskByte = bytes[l.Mask + i * l.MaskRowBytes + j / 8];
            const bool transparent = maskByte & (0x80 >> (j % 8));
            line[j] = blendPixel(px[2], px[1], px[0], transparent ? 0 : px[3], background);
        }
    }
    return picture;
}

QImage blendImage(const QImage& decoded, QRgb background)
{
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    QImage picture(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            out[x] = blendPixel(qRed(in[x]), qGreen(in[x]), qBlue(in[x]), qAlpha(in[x]), background);
    }
    return picture;
}

} // namespace

int BlendIconChannel(int c, int b, int alpha)
{
    // c - (c - b) * (255 - a) / 255 lies between b and c, so the numerator
    // below is never negative; a quotient never ends in exactly one half,
    // since 255 is odd, so adding 127 rounds to the nearest.
    const int numerator = 255 * c - (c - b) * (255 - alpha);
    return (numerator + 127) / 255;
}

QImage IconToPicture(const IconFile& file, int image, const QColor& background)
{
    const QByteArray data = file.ImageData(image);
    if (data.isEmpty())
        return QImage();
    const IconDirEntry& e = file.Entry(image);
    const int width = e.Width ? e.Width : 256;
    const int height = e.Height ? e.Height : 256;
    const bool blend = file.GetIconBitCount(image) >= 32;
    if (blend && !background.isValid())
        return QImage();
    if (IsPngIconImage(data)) {
        const QImage decoded = QImage::fromData(data, "PNG");
        if (decoded.isNull())
            return QImage();
        return blend ? blendImage(decoded, background.rgb()) : decoded.convertToFormat(QImage::Format_ARGB32);
    }
    IconBitmapLayout layout;
    if (!ReadIconBitmapLayout(data, width, height, layout))
        return QImage();
    if (blend)
        return layout.BitCount == 32 ? blendBitmap(data, layout, background.rgb()) : QImage();
    const QImage decoded = decodeStoredImage(e, data);
    return decoded.isNull() ? QImage() : decoded.convertToFormat(QImage::Format_ARGB32);
}
