#include "ui/Grafik.h"
#include "platform/StoredFiles.h"
#include "system/ErrorReport.h"
#include "ui/MsgBoxW.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QBuffer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

bool savePicture(const QImage& picture, const QString& path, const QString& mimeType, int quality,
                 const QString& noEncoderText)
{
    if (GdipCheck(picture.isNull() ? 2 : 0) != 0) // no picture to make a bitmap of
        return false;
    QByteArray format;
    if (!GetEncoderClsid(mimeType, format)) {
        MsgBoxW(noEncoderText, MsgBoxStyle::OkOnly, {.Title = QStringLiteral("Encoder Error")});
        return false;
    }
    // Encoded in memory and saved whole: a full disk leaves no cut picture.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(picture))
        return false;
    StoredFileStatus saved;
    return ReplaceStoredFile(path, encoded.data(), saved, 0644);
}

} // namespace

bool StartGdiPlus() { return true; }

void StopGdiPlus() {}

QString GdipStatusName(int status)
{
    static const char* const kNames[] = {
        "Generic Error.",        "Invalid Parameter.",     "Out Of Memory.",       "Object Busy.",
        "Insufficient Buffer.",  "Not Implemented.",       "Win32 Error.",         "Wrong State.",
        "Aborted.",              "File Not Found.",        "Value Overflow.",      "Access Denied.",
        "Unknown Image Format.", "FontFamily Not Found.",  "FontStyle Not Found.", "Not TrueType Font.",
        "Unsupported Gdiplus Version.", "Gdiplus Not Initialized.", "Property Not Found.", "Property Not Supported."};
    if (status >= 1 && status <= int(std::size(kNames)))
        return QString::fromLatin1(kNames[status - 1]);
    return QStringLiteral("Unknown GDI+ Error.");
}

int GdipCheck(int status)
{
    if (status != 0)
        MsgBoxW(GdipStatusName(status) + QStringLiteral(" GDI+ Error:") + QString::number(status), MsgBoxStyle::OkOnly,
                {.Title = QStringLiteral("GDI Error")});
    return status;
}

bool GetEncoderClsid(const QString& mimeType, QByteArray& format)
{
    for (const QByteArray& type : QImageWriter::supportedMimeTypes()) {
        if (QString::fromLatin1(type).compare(mimeType, Qt::CaseInsensitive) != 0)
            continue;
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(type);
        if (formats.isEmpty())
            continue;
        format = formats.first();
        return true;
    }
    return false;
}

bool SavePictureAsPNG(const QImage& picture, const QString& path)
{
    return savePicture(picture, path, QStringLiteral("image/png"), -1,
                       QStringLiteral("Can't determine the proper encoder."));
}

bool SavePictureAsJPEG(const QImage& picture, const QString& path, int quality)
{
    return savePicture(picture, path, QStringLiteral("image/jpeg"), std::clamp(quality, 0, 100),
                       QStringLiteral("Konnte keinen passenden Encoder ermitteln."));
}

QImage CaptureForm2(QWidget* window, bool screenCopy)
{
    if (!window)
        return QImage();
    window->raise();
    window->repaint();
    QCoreApplication::processEvents();
    if (!screenCopy)
        return CaptureActiveForm3(window);
    const QRect frame = window->window()->frameGeometry();
    return CaptureWindowBitmap(window, false, 0, 0, frame.width(), frame.height());
}

QImage CaptureActiveForm3(QWidget* window)
{
    return window ? window->grab().toImage() : QImage();
}

QImage CaptureWindowBitmap(QWidget* window, bool clientArea, int x, int y, int width, int height)
{
    if (!window || width <= 0 || height <= 0)
        return QImage();
    // The area in the window's own coordinates: the whole-window area starts
    // at the frame's corner, which lies above and left of the inside.
    QRect area(x, y, width, height);
    if (!clientArea) {
        const QPoint frameCorner = window->window()->frameGeometry().topLeft();
        const QPoint insideCorner = window->mapToGlobal(QPoint(0, 0));
        area.translate(frameCorner - insideCorner);
    }
    if (QScreen* screen = window->screen()) {
        // The inside is copied from the window, the whole window from the
        // screen, since the frame lies outside the window's own surface.
        const QPoint onScreen = window->mapToGlobal(area.topLeft()) - screen->geometry().topLeft();
        const QPixmap copy = clientArea ? screen->grabWindow(window->winId(), x, y, width, height)
                                        : screen->grabWindow(0, onScreen.x(), onScreen.y(), width, height);
        if (!copy.isNull() && copy.size() == QSize(width, height)) // copies at a device ratio differ
            return copy.toImage();
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QRect painted = area.intersected(window->rect());
    if (!painted.isEmpty())
        window->render(&picture, painted.topLeft() - area.topLeft(), QRegion(painted));
    return picture;
}

QString GetScreenColorDepthText()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return ScreenColorDepthText(screen ? screen->depth() : 0);
}

double DpiFactor(double logicalDpi) { return logicalDpi / 96.0; }

double GetDpiFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? DpiFactor(screen->logicalDotsPerInchX()) : 1.0;
}
