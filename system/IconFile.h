#pragma once
// Reading a Windows icon file (".ico"): its header, the directory entry of
// each image, the colour depth of an image and where the parts of a stored
// bitmap lie. The whole file is read once by LoadIconFile and kept for the
// calls that follow. Nothing outside the file, or outside the image's own
// data, is ever read. The picture of an image is the windows' (ui/IconPicture.h).
#include <QByteArray>
#include <QList>
#include <QString>

struct IconDirEntry {
    quint8 Width = 0;   // 0 stands for 256
    quint8 Height = 0;  // 0 stands for 256
    quint8 ColorCount = 0;
    quint8 Reserved = 0;
    quint16 Planes = 0;
    quint16 BitCount = 0;
    quint32 BytesInRes = 0;
    quint32 ImageOffset = 0;
};

// Where the parts of a stored bitmap lie, once its header has been checked
// against the entry and every part found inside the image's data.
struct IconBitmapLayout {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    qint64 Pixels = 0; // offset of the colour pixels
    qint64 RowBytes = 0; // one row of colour pixels
    qint64 Mask = 0; // offset of the AND mask
    qint64 MaskRowBytes = 0;
};

// True when the image's data holds an uncompressed bitmap of the entry's size
// (1, 4, 8, 24 or 32 bits per pixel) whose palette, pixels and mask all lie
// inside the data.
bool ReadIconBitmapLayout(const QByteArray& data, int width, int height, IconBitmapLayout& out);
// True when the image's data is PNG coded (starts with the PNG signature).
bool IsPngIconImage(const QByteArray& data);

class IconFile {
public:
    // Reads the whole file. True when its header names an icon file (type 1)
    // with at least one image whose directory entries are all there; false
    // for a missing, empty or other file, which then holds no image.
    bool LoadIconFile(const QString& path);
    // The same for a file's bytes read before.
    bool LoadIconBytes(const QByteArray& bytes);
    // The bytes as read.
    const QByteArray& Bytes() const { return m_bytes; }

    int ImageCount() const { return int(m_entries.size()); }
    const IconDirEntry& Entry(int image) const { return m_entries[image]; }

    // Bits per pixel of the image (from its colour count when its planes are
    // not 1: 2 colours 1, 16 colours 4, others 8); 0 when the image number is
    // outside the file or its data lies beyond the file's end.
    int GetIconBitCount(int image) const;

    // The image's stored data; empty when the image number is outside the
    // file or its data (none, or any of it beyond the file's end) is not whole.
    QByteArray ImageData(int image) const;

private:
    QByteArray m_bytes;
    QList<IconDirEntry> m_entries;
};
