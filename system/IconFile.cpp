#include "system/IconFile.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"

#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kHeaderSize = 6;
constexpr int kEntrySize = 16;
constexpr qint64 kLargestIconFile = 64 * 1024 * 1024;

bool readWholeFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    PathAt at(MakeLongPath(path));
    if (!at.IsValid())
        return false;
    const int fd = ::openat(at.Dir(), at.Name(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= kLargestIconFile)
        bytes.append(buffer, n);
    ::close(fd);
    return n == 0;
}

quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

constexpr int kBitmapHeaderSize = 40;

bool isPng(const QByteArray& data) { return data.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); }

// Where the parts of a stored bitmap lie, once its header has been checked
// against the entry and every part found inside the image's data.
struct BitmapLayout {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    qint64 Pixels = 0;     // offset of the colour pixels
    qint64 RowBytes = 0;   // one row of colour pixels
    qint64 Mask = 0;       // offset of the AND mask
    qint64 MaskRowBytes = 0;
};

bool bitmapLayout(const QByteArray& data, int width, int height, BitmapLayout& out)
{
    if (data.size() < kBitmapHeaderSize || u32(data, 0) != kBitmapHeaderSize)
        return false;
    const qint32 headerWidth = qint32(u32(data, 4));
    const qint32 headerHeight = qint32(u32(data, 8));
    const int bits = u16(data, 14);
    const quint32 compression = u32(data, 16);
    const quint32 colorsUsed = u32(data, 32);
    if (headerWidth != width || headerHeight != 2 * height || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    qint64 palette = 0;
    if (bits <= 8) {
        const quint32 most = 1u << bits;
        if (colorsUsed > most)
            return false;
        palette = qint64(colorsUsed ? colorsUsed : most) * 4;
    }
    out.Width = width;
    out.Height = height;
    out.BitCount = bits;
    out.Pixels = kBitmapHeaderSize + palette;
    out.RowBytes = (qint64(width) * bits + 31) / 32 * 4;
    out.Mask = out.Pixels + out.RowBytes * height;
    out.MaskRowBytes = (qint64(width) + 31) / 32 * 4;
    return out.Mask + out.MaskRowBytes * height <= data.size();
}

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
QImage blendBitmap(const QByteArray& data, const BitmapLayout& l, QRgb background)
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

bool IconFile::LoadIconFile(const QString& path)
{
    m_entries.clear();
    if (!readWholeFile(path, m_bytes) || m_bytes.size() < kHeaderSize)
        return false;
    const int count = u16(m_bytes, 4);
    if (u16(m_bytes, 2) != 1 || count < 1 || m_bytes.size() < kHeaderSize + qsizetype(count) * kEntrySize)
        return false;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = kHeaderSize + qsizetype(i) * kEntrySize;
        IconDirEntry e;
        e.Width = quint8(m_bytes[at]);
        e.Height = quint8(m_bytes[at + 1]);
        e.ColorCount = quint8(m_bytes[at + 2]);
        e.Reserved = quint8(m_bytes[at + 3]);
        e.Planes = u16(m_bytes, at + 4);
        e.BitCount = u16(m_bytes, at + 6);
        e.BytesInRes = u32(m_bytes, at + 8);
        e.ImageOffset = u32(m_bytes, at + 12);
        m_entries << e;
    }
    return true;
}

QByteArray IconFile::imageData(int image) const
{
    if (image < 0 || image >= m_entries.size())
        return QByteArray();
    const IconDirEntry& e = m_entries[image];
    if (e.BytesInRes == 0 || qint64(e.ImageOffset) + e.BytesInRes > m_bytes.size())
        return QByteArray();
    return m_bytes.mid(e.ImageOffset, e.BytesInRes);
}

int IconFile::GetIconBitCount(int image) const
{
    if (image < 0 || image >= m_entries.size())
        return 0;
    const IconDirEntry& e = m_entries[image];
    if (qint64(e.ImageOffset) + e.BytesInRes > m_bytes.size())
        return 0;
    if (e.Planes == 1)
        return e.BitCount;
    return e.ColorCount == 2 ? 1 : e.ColorCount == 16 ? 4 : 8;
}

QImage IconFile::IconToPicture(int image, const QColor& background) const
{
    const QByteArray data = imageData(image);
    if (data.isEmpty())
        return QImage();
    const IconDirEntry& e = m_entries[image];
    const int width = e.Width ? e.Width : 256;
    const int height = e.Height ? e.Height : 256;
    const bool blend = GetIconBitCount(image) >= 32;
    if (blend && !background.isValid())
        return QImage();
    if (isPng(data)) {
        const QImage decoded = QImage::fromData(data, "PNG");
        if (decoded.isNull())
            return QImage();
        return blend ? blendImage(decoded, background.rgb()) : decoded.convertToFormat(QImage::Format_ARGB32);
    }
    BitmapLayout layout;
    if (!bitmapLayout(data, width, height, layout))
        return QImage();
    if (blend)
        return layout.BitCount == 32 ? blendBitmap(data, layout, background.rgb()) : QImage();
    const QImage decoded = decodeStoredImage(e, data);
    return decoded.isNull() ? QImage() : decoded.convertToFormat(QImage::Format_ARGB32);
}
