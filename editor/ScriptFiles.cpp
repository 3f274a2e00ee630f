/*
 * Lists, reads, writes, creates, renames and copies in script files, handing failures back as text
 * to display. Creating, renaming and copying in first pass the target name through one shared
 * check; reading and saving take a full path and skip it. Creating reserves the name with an empty
 * file, then fills it through the save.
 */
#include "editor/ScriptFiles.h"
#include "settings/StoredFileText.h"

#include "filesystem/FileOps.h"
#include "filesystem/TextFile.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList ListScriptFiles(const QString& folder)
{
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    // Adding 1 to the pattern skips its star, so "*.vbs" leaves ".vbs" to compare with.
    for (const QFileInfo& e : entries)
        if (!e.isDir() && e.fileName().endsWith(QString::fromLatin1(kScriptFilePattern + 1), Qt::CaseInsensitive))
            names.append(e.fileName());
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool ScriptNameAcceptable(const QString& fileName)
{
    return !fileName.isEmpty() && fileName != u"." && fileName != u".." && !fileName.contains(u'/')
        && !fileName.contains(QChar(0));
}

namespace {

QString refusedName(const QString& name)
{
    // For an empty name, "." or ".." no single character is at fault, so the message gets the
    // whole name.
    const QString bad = name.contains(u'/') ? QStringLiteral("/") : name.contains(QChar(0)) ? QStringLiteral("\\0") : name;
    return TL(5220, QStringLiteral("Der Name '%1' enthält das ungültige Zeichen '%2'!"), name, bad);
}

} // namespace

bool ReadScriptFile(const QString& path, QString& text)
{
    if (!QFileInfo(path).isFile()) {
        text = TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), path);
        return false;
    }
    return XGetFileContentW(path, text);
}

// With its byte-order mark: a short script without a line break is not
// recognised as UTF-16 by its content, and would be read back (by this
// dialog and by the run) as single bytes.
QString SaveScriptFile(const QString& path, const QString& text)
{
    QByteArray bytes;
    if (!text.isEmpty()) {
        bytes = QByteArray("\xFF\xFE", 2);
        // The size counts 16-bit units, hence two bytes each: "Hi" is stored as FF FE 48 00 69 00.
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    StoredFileStatus saved;
    if (!ReplaceStoredFile(path, bytes, saved, 0644))
        return StoredFileFaultText(saved);
    return {};
}

QString CreateScriptFile(const QString& folder, const QString& fileName, const QString& text)
{
    if (!ScriptNameAcceptable(fileName))
        return refusedName(fileName);
    // Plain concatenation, so the folder must end in a slash: "/s/" and "a.vbs" give "/s/a.vbs".
    const QString path = folder + fileName;
    QFile file(path);
    // Created only when no file has the name, so a script that appeared
    // meanwhile is never emptied.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    file.close();
    if (text.isEmpty())
        return {};
    const QString error = SaveScriptFile(path, text);
    // Takes back the file reserved above; left behind, it would make a retry under the same name
    // fail.
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

QString RenameScriptFile(const QString& folder, const QString& from, const QString& to)
{
    // Only the new name is checked; the old one is used as it comes.
    if (!ScriptNameAcceptable(to))
        return refusedName(to);
    return xMoveFileNoReplace_W(folder + from, folder + to);
}

QString CopyScriptIntoFolder(const QString& source, const QString& folder)
{
    const QString name = QFileInfo(source).fileName();
    if (!ScriptNameAcceptable(name))
        return refusedName(name);
    QFile file(source);
    if (!file.copy(folder + name))
        return file.errorString();
    return {};
}
