#pragma once
// Reading a Windows icon file (".ico"): its header, the directory entry of
// each image and a picture of one image. The whole file is read once by
// LoadIconFile and kept for the calls that follow.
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

class IconFile {
public:
    // Reads the whole file. True when its header names an icon file (type 1)
    // with at least one image whose directory entries are all there; false
    // for a missing, empty or other file, which then holds no image.
    bool LoadIconFile(const QString& path);

    int ImageCount() const { return int(m_entries.size()); }
    const IconDirEntry& Entry(int image) const { return m_entries[image]; }

    // A picture of the image on the background colour (transparent and
    // half-transparent pixels blended onto it); a null image when the image
    // number is outside the file or its data cannot be decoded.
    QImage IconToPicture(int image, const QColor& background) const;

private:
    QByteArray m_bytes;
    QList<IconDirEntry> m_entries;
};
