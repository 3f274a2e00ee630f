/*
 * Turns a list fixed at build time into file names and reports the first one missing from the
 * program's dep folder.
 */
#include "start/RequiredComponents.h"

#include <QFileInfo>

#ifndef DORADER_REQUIRED_COMPONENTS
#define DORADER_REQUIRED_COMPONENTS ""
#endif

QStringList RequiredComponentFiles()
{
    // Empty parts are dropped, so a list such as "a||b|" gives a and b.
    return QString::fromUtf8(DORADER_REQUIRED_COMPONENTS).split(u'|', Qt::SkipEmptyParts);
}

QString CheckRequiredComponents(const QString& programFolder, const QStringList& files)
{
    const QString dep = programFolder + QStringLiteral("/dep");
    if (!QFileInfo(dep).isDir())
        return QStringLiteral("Folder 'dep' is missing!");
    for (const QString& file : files) {
        const QString path = dep + u'/' + file;
        if (!QFileInfo::exists(path))
            return QStringLiteral("File '") + path + QStringLiteral("' is missing!");
    }
    return {};
}
