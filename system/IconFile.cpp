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

} // namespace

bool IsPngIconImage(const QByteArray& data) { return data.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); }

bool ReadIconBitmapLayout(const QByteArray& data, int width, int height, IconBitmapLayout& out)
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

bool IconFile::LoadIconFile(const QString& path)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        bytes.clear();
    return LoadIconBytes(bytes);
}

bool IconFile::LoadIconBytes(const QByteArray& bytes)
{
    m_entries.clear();
    m_bytes = bytes;
    if (m_bytes.size() < kHeaderSize)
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

QByteArray IconFile::ImageData(int image) const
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
