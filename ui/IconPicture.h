#pragma once
// The picture of an image of an icon file read by IconFile (system/IconFile.h).
#include <QColor>
#include <QImage>

class IconFile;

// The colour of a 32-bit pixel (c) with alpha a over the background value b:
// c - (c - b) * (255 - a) / 255, rounded to the nearest integer.
int BlendIconChannel(int c, int b, int alpha);

// A picture of the image. An image of fewer than 32 bits per pixel comes as it
// is stored, its transparent pixels transparent. A 32-bit image is blended
// onto the background: every pixel takes BlendIconChannel of its alpha (0
// where its mask bit is set), and the picture is opaque. A PNG coded image is
// decoded as PNG and blended the same way. A null image when the image number
// is outside the file, the background is not a valid colour or the image's
// data, bitmap header, pixels or mask do not fit or cannot be decoded.
QImage IconToPicture(const IconFile& file, int image, const QColor& background);
