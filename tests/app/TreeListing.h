#pragma once
// The files below a folder as "relative/path=contents", sorted: what a run
// left in a tree, in one comparable value.
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace testing_support {

inline QStringList FilesWithContents(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out << QDir(folder).relativeFilePath(path) + u'=' + QString::fromUtf8(ReadAll(path));
    }
    out.sort();
    return out;
}

} // namespace testing_support
