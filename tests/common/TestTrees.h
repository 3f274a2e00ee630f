#pragma once
// Real trees for the tests: written from and read back into maps of
// relative path to content ("rel/" for a folder), each file with a
// modification time counted in seconds from one fixed moment.
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace testing_support {

inline const QDateTime kBase(QDate(2026, 3, 2), QTime(10, 0, 0));

// "rel" -> content; "rel/" for a folder.
using Tree = QMap<QString, QString>;

inline Tree treeOf(const QString& root)
{
    Tree out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        if (it.fileInfo().isDir())
            out.insert(rel + u'/', QString());
        else
            out.insert(rel, QString::fromUtf8(ReadAll(path)));
    }
    return out;
}

// Writes the file with its modification time the seconds after kBase.
inline void putFile(const QString& path, const QByteArray& content, int secondsAfterBase = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, content);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(kBase.addSecs(secondsAfterBase), QFileDevice::FileModificationTime);
}

inline void putTree(const QString& root, const Tree& tree)
{
    QDir().mkpath(root);
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QString path = root + u'/' + it.key();
        if (it.key().endsWith(u'/'))
            QDir().mkpath(path);
        else
            putFile(path, it.value().toUtf8());
    }
}

} // namespace testing_support
