#include "ui/IconFile.h"
#include "core/LongPath.h"
#include "platform/DeepPath.h"

#include <QPainter>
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

} // namespace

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

QImage IconFile::IconToPicture(int image, const QColor& background) const
{
    if (image < 0 || image >= m_entries.size())
        return QImage();
    const IconDirEntry& e = m_entries[image];
    if (qint64(e.ImageOffset) + e.BytesInRes > m_bytes.size())
        return QImage();
    // The one image as an icon file of its own, which the image reader takes.
    QByteArray single(kHeaderSize + kEntrySize, '\0');
    char* p = single.data();
    qToLittleEndian<quint16>(1, p + 2);
    qToLittleEndian<quint16>(1, p + 4);
    p[6] = char(e.Width);
    p[7] = char(e.Height);
    p[8] = char(e.ColorCount);
    qToLittleEndian<quint16>(e.Planes, p + 10);
    qToLittleEndian<quint16>(e.BitCount, p + 12);
    qToLittleEndian<quint32>(e.BytesInRes, p + 14);
    qToLittleEndian<quint32>(kHeaderSize + kEntrySize, p + 18);
    single.append(m_bytes.mid(e.ImageOffset, e.BytesInRes));
    const QImage decoded = QImage::fromData(single, "ICO");
    if (decoded.isNull())
        return QImage();
    QImage picture(decoded.size(), QImage::Format_RGB32);
    picture.fill(background);
    QPainter painter(&picture);
    painter.drawImage(0, 0, decoded);
    return picture;
}
