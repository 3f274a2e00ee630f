/*
 * Hands the error report two callbacks, one describing the primary screen and one naming the
 * top-level windows; both work without a GUI application.
 */
#include "ui/ErrorReportWindows.h"
#include "system/ErrorReport.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

QString screenText()
{
    // The cast gives null when no application object exists or only a QCoreApplication runs; the
    // text then starts with "0x0x".
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return QStringLiteral("0x0x") + ScreenColorDepthText(0);
    // size() counts device-independent pixels: 1920x1080 at ratio 2 is reported as 3840x2160.
    const QSize size = screen->size() * screen->devicePixelRatio();
    return QStringLiteral("%1x%2x").arg(size.width()).arg(size.height()) + ScreenColorDepthText(screen->depth());
}

QStringList loadedWindowNames()
{
    QStringList names;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return names;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Popups, tooltips and tool windows are top-level widgets too and are left out here.
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        const QString name = w->objectName();
        names.append(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name);
    }
    return names;
}

} // namespace

void InstallErrorReportWindows() { SetErrorReportWindows({screenText, loadedWindowNames}); }
