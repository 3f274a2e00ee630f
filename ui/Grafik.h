#pragma once
// Pictures of windows and their saving, and two screen facts. Pictures are
// saved through the image writers the program has (PNG, JPEG and the other
// formats the image plugins bring); there is no graphics library to start or
// stop, so StartGdiPlus and StopGdiPlus always succeed. A capture from the
// screen falls back to the window's own painting where the window system
// refuses screen copies (Wayland; an off-screen platform).
#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

bool StartGdiPlus();
void StopGdiPlus();

// The name of a picture-library status (1 "Generic Error." ... 20 "Property
// Not Supported.", others "Unknown GDI+ Error.").
QString GdipStatusName(int status);
// Returns the status; any status but 0 is shown in a message box titled
// "GDI Error".
int GdipCheck(int status);

// The image writer's format for a MIME type (compared ignoring case), in
// format; false when no writer takes that type.
bool GetEncoderClsid(const QString& mimeType, QByteArray& format);

// Save the picture as a PNG file, or as a JPEG file of a quality clamped to
// 0..100; the file is replaced only when the whole picture was written. A
// missing writer is shown in a message box titled "Encoder Error".
bool SavePictureAsPNG(const QImage& picture, const QString& path);
bool SavePictureAsJPEG(const QImage& picture, const QString& path, int quality);

// The window raised and painted, then taken from the screen with its frame
// (screenCopy) or painted by itself (CaptureActiveForm3).
QImage CaptureForm2(QWidget* window, bool screenCopy);
// The window as it paints itself; a null picture for no window.
QImage CaptureActiveForm3(QWidget* window);
// The area of width by height pixels at (x, y) of the window's inside
// (clientArea) or of the whole window with its frame, copied from the screen;
// where the screen cannot be copied, the window's own painting of that area
// (the frame, which the window manager draws, then stays black).
QImage CaptureWindowBitmap(QWidget* window, bool clientArea, int x, int y, int width, int height);

// ScreenColorDepthText of the primary screen's depth.
QString GetScreenColorDepthText();
// The logical DPI divided by 96: 1.0 at 96, 1.25 at 120.
double DpiFactor(double logicalDpi);
// DpiFactor of the primary screen's horizontal logical DPI (1.0 without one).
double GetDpiFactor();
