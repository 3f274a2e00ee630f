#pragma once
// Saves what a window shows as a PNG under the build folder
// (<test programs>/screenshots/<name>.png), for a person to look at; the
// tests do not compare these pictures.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testing_support {

inline QString SaveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    window->grab().save(path, "PNG");
    return path;
}

// The window with an open pop-up painted where it opened, for menus that
// are windows of their own.
inline QString SaveScreenshotWithPopup(QWidget* window, QWidget* popup, const QString& name)
{
    QPixmap shot = window->grab();
    QPainter p(&shot);
    p.drawPixmap(popup->pos() - window->pos(), popup->grab());
    p.end();
    QLabel label;
    label.setPixmap(shot);
    label.resize(shot.size());
    return SaveScreenshot(&label, name);
}

} // namespace testing_support
