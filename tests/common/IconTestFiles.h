#pragma once
// Icon files made by the tests: images as an icon file stores them (a
// bitmap with its AND mask, or PNG data) put together with their directory.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QTemporaryDir>
#include <QtEndian>
#include "TestSupport.h"

namespace icon_test {

struct Image {
    int Width = 16;   // 256 is stored as 0
    int Height = 16;
    int Planes = 1;
    int BitCount = 32;
    int ColorCount = 0;
    QByteArray Data;
    qint64 SizeOverride = -1;   // the entry's size field, when not Data's size
    qint64 OffsetOverride = -1; // the entry's offset field
};

inline void put16(QByteArray& b, int v) { char x[2]; qToLittleEndian<quint16>(quint16(v), x); b.append(x, 2); }
inline void put32(QByteArray& b, qint64 v) { char x[4]; qToLittleEndian<quint32>(quint32(v), x); b.append(x, 4); }

// The AND mask, bottom row first, with the bits of the masked pixels set.
inline QByteArray MaskRows(int w, int h, const QList<QPoint>& masked)
{
    const int maskRow = (w + 31) / 32 * 4;
    QByteArray b;
    for (int row = h - 1; row >= 0; --row) {
        QByteArray line(maskRow, '\0');
        for (const QPoint& m : masked)
            if (m.y() == row)
                line[m.x() / 8] = char(quint8(line[m.x() / 8]) | (0x80 >> (m.x() % 8)));
        b.append(line);
    }
    return b;
}

// A 32-bit image: pixels top row first as 0xAARRGGBB, and the pixels whose
// mask bit is set (x, y from the top).
inline QByteArray Bitmap32(int w, int h, const QList<quint32>& pixels, const QList<QPoint>& masked = {})
{
    QByteArray b;
    put32(b, 40); put32(b, w); put32(b, 2 * h); put16(b, 1); put16(b, 32);
    put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0);
    for (int row = h - 1; row >= 0; --row)
        for (int x = 0; x < w; ++x) {
            const quint32 p = pixels.value(row * w + x);
            b.append(char(p & 0xFF)).append(char((p >> 8) & 0xFF)).append(char((p >> 16) & 0xFF)).append(char(p >> 24));
        }
    return b + MaskRows(w, h, masked);
}

// An 8-bit image of one palette colour whose masked pixels are transparent.
inline QByteArray Bitmap8(int w, int h, QRgb colour, const QList<QPoint>& masked = {})
{
    QByteArray b;
    put32(b, 40); put32(b, w); put32(b, 2 * h); put16(b, 1); put16(b, 8);
    put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0); put32(b, 0);
    for (int i = 0; i < 256; ++i)
        put32(b, i == 1 ? (colour & 0xFFFFFF) : 0);
    const int row = (w + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)
        b.append(QByteArray(w, '\1')).append(QByteArray(row - w, '\0'));
    return b + MaskRows(w, h, masked);
}

inline QByteArray Png(const QImage& image)
{
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return b;
}

// The file: header (type, count unless given), entries, then the data.
inline QByteArray File(const QList<Image>& images, int type = 1, int count = -1)
{
    QByteArray b;
    put16(b, 0); put16(b, type); put16(b, count < 0 ? int(images.size()) : count);
    qint64 offset = 6 + 16 * images.size();
    QByteArray data;
    for (const Image& i : images) {
        b.append(char(i.Width & 0xFF)).append(char(i.Height & 0xFF)).append(char(i.ColorCount)).append('\0');
        put16(b, i.Planes); put16(b, i.BitCount);
        put32(b, i.SizeOverride >= 0 ? i.SizeOverride : i.Data.size());
        put32(b, i.OffsetOverride >= 0 ? i.OffsetOverride : offset);
        offset += i.Data.size();
        data.append(i.Data);
    }
    return b + data;
}

// A temporary folder each written file gets a name of its own in.
class IconFileFolder {
public:
    QString Write(const QByteArray& bytes)
    {
        const QString path = Path(QStringLiteral("f%1.ico").arg(++m_count));
        testing_support::WriteAll(path, bytes);
        return path;
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace icon_test
