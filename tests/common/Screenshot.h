#pragma once
// Saves what a window shows as a PNG under the build folder
// (<test programs>/screenshots/<name>.png), for a person to look at; the
// tests do not compare these pictures.
#include <QCoreApplication>
#include <QDir>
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

} // namespace testing_support
