/*
 * Draws the two palette images pixel by pixel. The swatch image turns a table of hex colour
 * strings into a grid on a black ground, while the spectrum gives a base colour to each column and
 * varies its brightness from top to bottom. Both functions build a new QImage on each call and
 * share no changing state.
 */
#include "options/ColourPalettes.h"

#include <QColor>
#include <QStringList>

namespace {

const char* const kSwatchRows[7] = {
    "FF0000 FFFF00 00FF00 00FFFF 0000FF FF00FF FFFFFF E6E6E6 D9D9D9 CCCCCC BFBFBF B3B3B3 A6A6A6 999999 8C8C8C 808080",
    "DF0029 F9F400 009F62 00B2EB 3D117B E2007F 737373 666666 595959 4D4D4D 404040 333333 262626 1A1A1A 0D0D0D 000000",
    "F39E77 F6B580 F9CD8A FFF99D C7E19E A8D59D 89CA9D 8CCCCA 8DCFF4 94AAD6 9595C6 9681B7 AE88B8 C790BA F4A0BD F49F9B",
    "EA6B48 F09450 F5B757 FDF666 A9D46D 78C470 2FB472 3CB8B5 3FBBEF 5F8AC5 666EB0 6A4F9A 8E569B AF5D9C ED6B9E EC6B76",
    "DF0029 E7651A EE9C00 F9F400 7DC622 00B03B 009F62 00A49E 00B2EB 0069B3 324395 3D117B 66097B 92007B E2007F E10057",
    "960018 9B410E A06800 A8A400 528413 007524 00693F 006D69 00779E 004477 1E2A63 260751 420451 610051 980053 970038",
    "6C000E 702D07 744A00 7A7700 3A5F0B 005418 004B2C 004E4B 005572 002F55 131C46 190439 2E0239 440039 6E003B 6D0026",
};

// White at the top, the colour at mid height, nearly black at the bottom.
QColor shade(const QColor& full, int y, int height)
{
    // The height must be above 1, or the division is by zero. With 260 rows, y 0 gives t 0 and y
    // 259 gives exactly 1.
    const double t = double(y) / double(height - 1);
    const auto mix = [](int a, int b, double f) { return int(a + (b - a) * f + 0.5); };
    if (t <= 0.5) {
        const double f = t / 0.5;
        return QColor(mix(255, full.red(), f), mix(255, full.green(), f), mix(255, full.blue(), f));
    }
    // The factor ends at 0.95, so the lowest row keeps a trace of its colour: a channel of 255
    // comes down to int(255 - 242.25 + 0.5) = 13.
    const double f = (t - 0.5) / 0.5 * 0.95;
    return QColor(mix(full.red(), 0, f), mix(full.green(), 0, f), mix(full.blue(), 0, f));
}

} // namespace

QImage SwatchPalette()
{
    QImage image(191, 83, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int row = 0; row < 7; ++row) {
        const QStringList colours = QString::fromLatin1(kSwatchRows[row]).split(u' ');
        for (int col = 0; col < colours.size(); ++col) {
            // The hex text carries no alpha, so the top byte is set here: "DF0029" becomes
            // 0xFFDF0029, the form Format_RGB32 pixels take.
            const QRgb rgb = 0xFF000000u | colours.at(col).toUInt(nullptr, 16);
            for (int y = 1 + row * 12; y < 1 + row * 12 + 11 && y < image.height(); ++y)
                for (int x = 1 + col * 12; x < 1 + col * 12 + 11 && x < image.width(); ++x)
                    image.setPixel(x, y, rgb);
        }
    }
    return image;
}

QImage SpectrumPalette()
{
    QImage image(275, 260, QImage::Format_RGB32);
    for (int x = 0; x < 275; ++x) {
        QColor full;
        // Columns 0 to 253 spread the hues 0 to 300. Hue 300 is magenta, and stopping there keeps
        // red from coming round again.
        if (x < 254)
            full = QColor::fromHsv(int(x * 300.0 / 253.0), 255, 255);
        else if (x < 260)
            full = QColor(255, 105, 180);
        else
            full = QColor(128, 128, 128);
        for (int y = 0; y < 260; ++y) {
            const QColor c = x < 260 ? shade(full, y, 260)
                                     : QColor::fromRgb(int(255 * (1.0 - 0.95 * y / 259.0)),
                                                       int(255 * (1.0 - 0.95 * y / 259.0)),
                                                       int(255 * (1.0 - 0.95 * y / 259.0)));
            image.setPixel(x, y, c.rgb());
        }
    }
    return image;
}
