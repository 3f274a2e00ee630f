#pragma once
// Reading a Windows icon file (".ico"): its header, the directory entry of
// each image, the colour depth of an image and a picture of one image. The
// whole file is read once by LoadIconFile and kept for the calls that follow.
// Nothing outside the file, or outside the image's own data, is ever read: an
// image whose data, bitmap header, pixels or mask do not fit gives no picture.
#include <QByteArray>
#include <QColor>
#include <QImage>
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

// The colour of a 32-bit pixel (c) with alpha a over the background value b:
// c - (c - b) * (255 - a) / 255, rounded to the nearest integer.
int BlendIconChannel(int c, int b, int alpha);

class IconFile {
public:
    // Reads the whole file. True when its header names an icon file (type 1)
    // with at least one image whose directory entries are all there; false
    // for a missing, empty or other file, which then holds no image.
    bool LoadIconFile(const QString& path);

    int ImageCount() const { return int(m_entries.size()); }
    const IconDirEntry& Entry(int image) const { return m_entries[image]; }

    // Bits per pixel of the image (from its colour count when its planes are
    // not 1: 2 colours 1, 16 colours 4, others 8); 0 when the image number is
    // outside the file or its data lies beyond the file's end.
    int GetIconBitCount(int image) const;

    // A picture of the image. An image of fewer than 32 bits per pixel comes
    // as it is stored, its transparent pixels transparent. A 32-bit image is
    // blended onto the background: every pixel takes BlendIconChannel of its
    // alpha (0 where its mask bit is set), and the picture is opaque. A PNG
    // coded image is decoded as PNG and blended the same way. A null image
    // when the image number is outside the file, the background is not a
    // valid colour or the image's data cannot be decoded.
    QImage IconToPicture(int image, const QColor& background) const;

private:
    QByteArray imageData(int image) const;
    QByteArray m_bytes;
    QList<IconDirEntry> m_entries;
};
