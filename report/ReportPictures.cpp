/*
 * Paints the small pictures for the action codes and hands them out as cached icons. A code goes
 * through rowOf, which turns it into a base shape, a mark and a colour; draw paints the base on a
 * transparent pixmap and drawMark then lays the sign over it. MainListPicture holds the one cache
 * and fills a slot at its first request, while ReportActionPicture narrows the same list to the
 * report's own codes. The painting uses QPixmap, so a QGuiApplication must exist before the first
 * valid request.
 */
#include "report/ReportPictures.h"
#include "copyrun/ReportAktion.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

enum class Base { Folder, File, Badge };
// Missing is no sign to be drawn: it makes draw ask for a dashed, hollow base, and drawMark skips
// it just as it skips None.
enum class Mark { None, Right, Left, Cross, Plus, Funnel, Alert, Swap, Equal, Refresh, Missing, Source, Target };

struct PictureRow {
    Base Shape;
    Mark Sign;
    QRgb Color;      // the mark's colour, or the badge's
    char Letter = 0; // a badge's letter
};

// QColor built from a QRgb ignores the alpha byte and is opaque, so the leading FF only completes
// the value.
constexpr QRgb kGreen = 0xFF2E9B3A;
constexpr QRgb kRed = 0xFFD2332B;
constexpr QRgb kBlue = 0xFF2F6FD0;
constexpr QRgb kOrange = 0xFFE58A12;
constexpr QRgb kGrey = 0xFF7A7A7A;

// Row n is the picture of code n.
PictureRow rowOf(int code)
{
    // A colour of 0 is a filler: those rows have Mark::None, and drawMark returns before it uses
    // the colour. The grey in the two Missing rows is not read either, since drawFolder and
    // drawFile take kGrey themselves.
    switch (code) {
    case AktionFolderNoAction: return {Base::Folder, Mark::None, 0};
    case AktionFileConflictAction: return {Base::File, Mark::Swap, kOrange};
    case AktionFolderDeleted: return {Base::Folder, Mark::Cross, kRed};
    case AktionFolderCreated: return {Base::Folder, Mark::Plus, kGreen};
    case AktionFileNoAction: return {Base::File, Mark::None, 0};
    case AktionFileDeleted: return {Base::File, Mark::Cross, kRed};
    case AktionFileOverwritten: return {Base::File, Mark::Refresh, kBlue};
    case AktionProfile: return {Base::Badge, Mark::None, kBlue, 'P'};
    case AktionFileFiltered: return {Base::File, Mark::Funnel, kGrey};
    case AktionFolderFiltered: return {Base::Folder, Mark::Funnel, kGrey};
    case AktionSourceRoot: return {Base::Folder, Mark::Source, kBlue};
    case AktionTargetRoot: return {Base::Folder, Mark::Target, kGreen};
    case AktionFileError: return {Base::File, Mark::Alert, kRed};
    case AktionFolderError: return {Base::Folder, Mark::Alert, kRed};
    case AktionFolderCreateInTarget: return {Base::Folder, Mark::Right, kGreen};
    case AktionFileCopyRight: return {Base::File, Mark::Right, kGreen};
    case AktionFolderCreateInSource: return {Base::Folder, Mark::Left, kGreen};
    case AktionFileCopyLeft: return {Base::File, Mark::Left, kGreen};
    case AktionFolderMissing: return {Base::Folder, Mark::Missing, kGrey};
    case AktionFileMissing: return {Base::File, Mark::Missing, kGrey};
    case AktionFileCreated: return {Base::File, Mark::Plus, kGreen};
    case AktionInformation: return {Base::Badge, Mark::None, kBlue, 'i'};
    case AktionError: return {Base::Badge, Mark::None, kRed, '!'};
    case AktionFileConflictTwin: return {Base::File, Mark::Swap, kOrange};
    case AktionFileConflict: return {Base::File, Mark::Alert, kOrange};
    case AktionFileNewOnBothSides: return {Base::File, Mark::Equal, kBlue};
    case 28: return {Base::File, Mark::Funnel, kGreen};   // a file a filter rule includes
    case 29: return {Base::Folder, Mark::Funnel, kGreen}; // a folder a filter rule includes
    // An unlisted code would be drawn as a plain file, so the range checks in MainListPicture and
    // ReportActionPicture are what turn it into an empty icon.
    default: return {Base::File, Mark::None, 0};
    }
}

// Everything is drawn on a 16-unit grid and scaled.
void drawFolder(QPainter& p, bool missing)
{
    // The outline has a tab at the upper left: the top edge runs at y 4 as far as x 6, then slopes
    // down to the body's edge at 5.5.
    QPainterPath path;
    path.moveTo(1, 4);
    path.lineTo(6, 4);
    path.lineTo(7.5, 5.5);
    path.lineTo(15, 5.5);
    path.lineTo(15, 14);
    path.lineTo(1, 14);
    path.closeSubpath();
    if (missing) {
        p.setPen(QPen(QColor(kGrey), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(QPen(QColor(0xB0, 0x86, 0x25), 0.8));
        p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    }
    p.drawPath(path);
    // The lighter front panel is filled, so it is left out for a missing folder, which must stay
    // hollow.
    if (!missing) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF8, 0xD7, 0x7E));
        p.drawRect(QRectF(1.5, 7, 13, 6.5));
    }
}

void drawFile(QPainter& p, bool missing)
{
    QPainterPath path;
    path.moveTo(3, 1);
    path.lineTo(10, 1);
    path.lineTo(13, 4);
    path.lineTo(13, 15);
    path.lineTo(3, 15);
    path.closeSubpath();
    if (missing) {
        p.setPen(QPen(QColor(kGrey), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(QPen(QColor(0x6B, 0x6B, 0x6B), 0.8));
        p.setBrush(Qt::white);
    }
    p.drawPath(path);
    // The two lines of the folded corner use the pen set above, so they are dashed too when the
    // file is missing.
    p.drawLine(QPointF(10, 1), QPointF(10, 4));
    p.drawLine(QPointF(10, 4), QPointF(13, 4));
}

void drawBadge(QPainter& p, QColor color, char letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont f = p.font();
    f.setBold(true);
    // A pixel size is scaled by the painter like the shapes: 11 units give 11 pixels in the small
    // picture and 22 in the large one. A point size would also depend on the resolution of the
    // device.
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QString(QChar(letter)));
}

// The mark sits in the lower right quarter, on a white disc so it reads on
// the picture and on a dark row alike.
void drawMark(QPainter& p, Mark mark, QColor color)
{
    if (mark == Mark::None || mark == Mark::Missing)
        return;
    // The disc runs from 7 to 16 on both axes, so its centre c is (11.5, 11.5). The signs are
    // placed relative to c and move along if the disc is moved.
    const QRectF disc(7, 7, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = disc.center();
    switch (mark) {
    case Mark::Right:
    case Mark::Left: {
        // d mirrors the arrow about the centre. For Right the shaft runs from x 8.5 to the tip at
        // 14.5; for Left, d is -1, the tip lands at 8.5 and both barbs end at x 11.
        const double d = mark == Mark::Right ? 1 : -1;
        p.drawLine(QPointF(c.x() - 3 * d, c.y()), QPointF(c.x() + 3 * d, c.y()));
        p.drawLine(QPointF(c.x() + 3 * d, c.y()), QPointF(c.x() + 0.5 * d, c.y() - 2.5));
        p.drawLine(QPointF(c.x() + 3 * d, c.y()), QPointF(c.x() + 0.5 * d, c.y() + 2.5));
        break;
    }
    case Mark::Cross:
        p.drawLine(QPointF(c.x() - 2.5, c.y() - 2.5), QPointF(c.x() + 2.5, c.y() + 2.5));
        p.drawLine(QPointF(c.x() - 2.5, c.y() + 2.5), QPointF(c.x() + 2.5, c.y() - 2.5));
        break;
    case Mark::Plus:
        p.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
        break;
    case Mark::Funnel: {
        QPainterPath f;
        f.moveTo(c.x() - 3, c.y() - 2.5);
        f.lineTo(c.x() + 3, c.y() - 2.5);
        f.lineTo(c.x() + 0.7, c.y() + 0.3);
        f.lineTo(c.x() + 0.7, c.y() + 3);
        f.lineTo(c.x() - 0.7, c.y() + 2.2);
        f.lineTo(c.x() - 0.7, c.y() + 0.3);
        f.closeSubpath();
        // The funnel is filled, so it gets a thinner pen: its stem is only 1.4 units wide, and the
        // 1.6 pen would swell it.
        p.setPen(QPen(color, 0.8));
        p.setBrush(color);
        p.drawPath(f);
        break;
    }
    case Mark::Alert:
        p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 0.8));
        // The round cap makes this point a dot as wide as the pen.
        p.drawPoint(QPointF(c.x(), c.y() + 2.8));
        break;
    case Mark::Swap:
        p.drawLine(QPointF(c.x() - 3, c.y() - 1.5), QPointF(c.x() + 3, c.y() - 1.5));
        p.drawLine(QPointF(c.x() + 3, c.y() - 1.5), QPointF(c.x() + 1.5, c.y() - 3));
        p.drawLine(QPointF(c.x() + 3, c.y() + 1.5), QPointF(c.x() - 3, c.y() + 1.5));
        p.drawLine(QPointF(c.x() - 3, c.y() + 1.5), QPointF(c.x() - 1.5, c.y() + 3));
        break;
    case Mark::Equal:
        p.drawLine(QPointF(c.x() - 2.5, c.y() - 1.3), QPointF(c.x() + 2.5, c.y() - 1.3));
        p.drawLine(QPointF(c.x() - 2.5, c.y() + 1.3), QPointF(c.x() + 2.5, c.y() + 1.3));
        break;
    case Mark::Refresh:
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at 60 degrees and spans 280, which leaves a gap of 80 on the right; the short
        // line below starts close to the arc's beginning and serves as its arrowhead.
        p.drawArc(QRectF(c.x() - 2.7, c.y() - 2.7, 5.4, 5.4), 60 * 16, 280 * 16);
        p.drawLine(QPointF(c.x() + 1.4, c.y() - 2.4), QPointF(c.x() + 2.9, c.y() - 3.2));
        break;
    case Mark::Source:
    case Mark::Target:
        // Source and target roots share this filled dot and differ only by the colour in their
        // rows, blue and green.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, 2.8, 2.8);
        break;
    default:
        break;
    }
}

QPixmap draw(int code, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before painting; the transparent fill
    // also lets the row's background show around the shape.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the pixmap: the factor is 1 for size 16 and 2 for size 32. Pen
    // widths grow with it, so a 0.8 outline becomes 1.6 pixels.
    p.scale(size / 16.0, size / 16.0);
    const PictureRow row = rowOf(code);
    switch (row.Shape) {
    case Base::Folder: drawFolder(p, row.Sign == Mark::Missing); break;
    case Base::File: drawFile(p, row.Sign == Mark::Missing); break;
    case Base::Badge: drawBadge(p, QColor(row.Color), row.Letter); break;
    }
    // The mark comes last because its white disc has to cover part of the base. For a badge this
    // call does nothing, as the badge rows carry Mark::None.
    drawMark(p, row.Sign, QColor(row.Color));
    return pixmap;
}

} // namespace

QIcon MainListPicture(int image)
{
    constexpr int kImages = 29;
    // Indexed by the image number itself, hence one slot more than there are images; slot 0 stays
    // empty. A new picture needs both a case in rowOf and a higher kImages.
    static std::array<QIcon, kImages + 1> pictures;
    if (image < 1 || image > kImages)
        return QIcon();
    QIcon& icon = pictures[std::size_t(image)];
    // A slot is null until its first request. Both sizes go into one icon, so Qt can choose the
    // better fit for the size it has to show.
    if (icon.isNull()) {
        icon.addPixmap(draw(image, 16));
        icon.addPixmap(draw(image, 32));
    }
    return icon;
}

QIcon ReportActionPicture(int code)
{
    // Images 28 and 29 exist in the shared list but are no action codes, so they are cut off here.
    return code >= 1 && code <= 27 ? MainListPicture(code) : QIcon();
}

int ReportPictureOf(int image, int fo)
{
    // A node's own image is returned without a range check; a number outside the list gives an
    // empty icon later, in MainListPicture.
    if (image != 0)
        return image;
    return fo == 1 ? AktionFolderNoAction : AktionFileNoAction;
}
