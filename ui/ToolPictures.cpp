/*
 * Draws command pictures on a 16-unit grid scaled to each icon size, and recolours dark glyphs for
 * dark mode. DrawnToolPicture calls draw for three sizes, and draw picks the magnifier, printer or
 * calendar routine. DarkModePicture is a separate path for existing icons: IsDarkGlyph judges the
 * image of each size, and those it accepts take the dark text colour. Both paths read the mode
 * while they run, so an icon built before a mode change keeps its old colours.
 */
#include "ui/ToolPictures.h"

#include "ui/DarkMode.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kLightFrame(0x4A, 0x5A, 0x70);

// Read at each call, unlike the constants beside it, so a picture drawn later takes the colours
// set by then.
QColor darkText() { return ColorFromWin(DarkModeColors().DarkTextColor); }
const QColor kBlue(0x2F, 0x6F, 0xD0);
const QColor kRed(0xD2, 0x33, 0x2B);

void drawMagnifier(QPainter& p, bool plus, const QColor& frame)
{
    p.setPen(QPen(frame, 1.4));
    p.setBrush(QColor(0xE8, 0xF1, 0xFC));
    p.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    p.setPen(QPen(frame, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.8, 9.8), QPointF(14.3, 14.3));
    p.setPen(QPen(kBlue, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.8, 6.25), QPointF(8.7, 6.25));
    if (plus)
        p.drawLine(QPointF(6.25, 3.8), QPointF(6.25, 8.7));
}

void drawPrinter(QPainter& p, const QColor& frame)
{
    p.setPen(QPen(frame, 0.9));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(0x9A, 0xA6, 0xB5));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 10, 8, 4.5));
    // These lines lie on white paper in both modes, so they do not take the passed frame colour.
    p.setPen(QPen(kLightFrame, 0.7));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x9B, 0x3A));
    p.drawEllipse(QPointF(12.5, 8), 0.8, 0.8);
}

// A sheet with a red top band and a pattern of days: a month's grid, one
// week's row, one day's square, or today's number.
void drawCalendar(QPainter& p, ToolPicture kind, const QColor& frame)
{
    p.setPen(QPen(frame, 0.9));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2, 13, 12.5), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(2, 2.5, 12, 3));
    p.setBrush(QColor(0x9A, 0xA6, 0xB5));
    // The cells stay inside the sheet: column 3, row 2 covers x 10.8 to 12.6 and y 11.8 to 13.4.
    const auto cell = [&](int column, int row) { p.drawRect(QRectF(3 + column * 2.6, 7 + row * 2.4, 1.8, 1.6)); };
    switch (kind) {
    case ToolPicture::CalendarMonth:
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                cell(column, row);
        break;
    case ToolPicture::CalendarWeek:
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                cell(column, row);
        p.setBrush(kBlue);
        for (int column = 0; column < 4; ++column)
            cell(column, 1);
        break;
    case ToolPicture::CalendarDay:
        p.setBrush(kBlue);
        p.drawRect(QRectF(4.5, 7, 7, 6));
        break;
    default: {
        QFont f = p.font();
        f.setBold(true);
        // A size in pixels follows the painter's scale: 8 becomes 16 on the 32-pixel picture.
        f.setPixelSize(8);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(1.5, 5.5, 13, 9), Qt::AlignCenter, QStringLiteral("1"));
        break;
    }
    }
}

QPixmap draw(ToolPicture kind, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    const QColor frame = DarkModeOn() ? darkText() : kLightFrame;
    switch (kind) {
    case ToolPicture::ZoomIn: drawMagnifier(p, true, frame); break;
    case ToolPicture::ZoomOut: drawMagnifier(p, false, frame); break;
    case ToolPicture::Print: drawPrinter(p, frame); break;
    default: drawCalendar(p, kind, frame); break;
    }
    return pixmap;
}

} // namespace

QIcon DrawnToolPicture(ToolPicture kind)
{
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(draw(kind, size));
    return icon;
}

bool IsDarkGlyph(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int dark = 0;
    double saturation = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 128)
                continue;
            const QColor c = QColor::fromRgb(line[x]);
            ++opaque;
            saturation += c.hslSaturationF();
            if (c.lightnessF() < 0.55)
                ++dark;
        }
    }
    // Of 100 opaque pixels, 60 dark ones are enough (600 >= 600) and 59 are not. Testing opaque
    // first makes a fully transparent picture give false without a division by zero.
    return opaque > 0 && saturation / opaque < 0.1 && dark * 10 >= opaque * 6;
}

QIcon DarkModePicture(const QIcon& icon)
{
    if (!DarkModeOn() || icon.isNull())
        return icon;
    QList<QSize> sizes = icon.availableSizes();
    // An icon that lists no sizes of its own is rendered at these three.
    if (sizes.isEmpty())
        sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    const QRgb text = darkText().rgb() & 0xFFFFFF;
    QIcon light;
    bool changed = false;
    for (const QSize& size : sizes) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (IsDarkGlyph(image)) {
            changed = true;
            for (int y = 0; y < image.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                // Keeping each pixel's alpha preserves smooth edges. ARGB32 colours are not
                // premultiplied, so the new colour needs no scaling by alpha.
                for (int x = 0; x < image.width(); ++x)
                    line[x] = (line[x] & 0xFF000000u) | text;
            }
        }
        light.addPixmap(QPixmap::fromImage(image));
    }
    // One glyph among the sizes is enough to return the rebuilt icon, in which the other sizes
    // keep their colours.
    return changed ? light : icon;
}
