/*
 * Keeps a table, local to the process, from drive names to folders and rewrites paths through it.
 * Names pass through key() before they are stored or looked up, and folders through clean() before
 * they are stored or compared, so different spellings of the same name or folder match.
 */
#include "platform/FolderSubstitutes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

QHash<QString, QString>& substitutes()
{
    static QHash<QString, QString> map;
    return map;
}

QString key(const QString& drive)
{
    // " s:\" and "S:/" both become "S:"; "\" alone becomes empty, which DefineFolderSubstitute
    // refuses.
    QString k = drive.trimmed();
    while (k.endsWith(u'\\') || k.endsWith(u'/'))
        k.chop(1);
    return k.toUpper();
}

QString clean(const QString& folder) { return QDir::cleanPath(QDir::fromNativeSeparators(folder)); }

} // namespace

long DefineFolderSubstitute(const QString& drive, const QString& folder)
{
    const QString k = key(drive);
    if (k.isEmpty() || substitutes().contains(k))
        return 85;
    if (!QFileInfo(folder).isDir())
        return 3;
    substitutes().insert(k, clean(folder));
    return 0;
}

long RemoveFolderSubstitute(const QString& drive, const QString& folder)
{
    const QString k = key(drive);
    const auto it = substitutes().constFind(k);
    if (it == substitutes().constEnd() || *it != clean(folder))
        return 2;
    substitutes().remove(k);
    return 0;
}

QString FolderSubstituteOf(const QString& drive) { return substitutes().value(key(drive)); }

QString ResolveFolderSubstitute(const QString& path)
{
    for (auto it = substitutes().constBegin(); it != substitutes().constEnd(); ++it) {
        const QString& name = it.key();
        if (path.size() < name.size() || path.left(name.size()).toUpper() != name)
            continue;
        // With "S:" standing for "/data", "s:\a\b" leaves "\a\b" here and gives "/data/a/b", while
        // "S:x" is no match because no separator follows the name.
        const QString rest = path.mid(name.size());
        if (rest.isEmpty())
            return *it;
        if (rest[0] == u'\\' || rest[0] == u'/')
            return (it->endsWith(u'/') ? *it : *it + u'/') + QDir::fromNativeSeparators(rest.mid(1));
    }
    return path;
}
