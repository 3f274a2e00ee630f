/*
 * Looks up an entry's display name in the folder's desktop.ini and, where the value is a
 * reference, loads the string from the named library. The value is split at its commas, the
 * library path is expanded through ReplaceSystemvariablen, and the number selects the string.
 */
#include "profiles/LocalizedNames.h"

#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "platform/StringResource.h"
#include "settings/Ini.h"
#include "profiles/Placeholders.h"

#include <QFileInfo>

namespace {

// The string is read into a buffer of 1,024 characters with its closing NUL.
constexpr qsizetype kBufferChars = 1024;

} // namespace

QString GetNameLocal(const QString& folderPath, const QString& entryName)
{
    // Tells the error report how far the work got. It and the texts below stand outside the try
    // block so that the handler can read them.
    int step = 10;
    QString libraryPath, numberText, stripped, read;
    try {
        // Callers pass the folder with its closing separator; one is added
        // when it is missing, so the file is never looked for beside the folder.
        QString iniPath = folderPath;
        if (!iniPath.endsWith(u'/') && !iniPath.endsWith(u'\\'))
            iniPath += u'/';
        iniPath += QStringLiteral("desktop.ini");
        const QFileInfo info(MakeLongPath(iniPath));
        if (!info.exists() || info.isDir())
            return QString();

        step = 20;
        const QString value =
            ProfileGetItemWideOLD(QStringLiteral("LocalizedFileNames"), entryName, QString(), iniPath);
        // A written-out name is returned as it is; so is the empty text of a missing value.
        if (!value.startsWith(u'@'))
            return value;

        step = 30;
        qsizetype start = 0;
        while (start < value.size() && value[start] == u'@')
            ++start;
        stripped = value.mid(start);
        const qsizetype comma = stripped.indexOf(u',');
        if (comma < 0)
            throw AppError(AppErr::SubscriptOutOfRange, QStringLiteral("GetNameLocal"),
                           QStringLiteral("Subscript out of range"));
        libraryPath = stripped.left(comma);
        // Only the part up to the next comma counts: "@a.dll,-101,x" gives "-101", and below that
        // the number 101.
        numberText = stripped.mid(comma + 1).section(u',', 0, 0);

        step = 40;
        // Windows writes the library's path with "\"; the native form has "/".
        libraryPath = ReplaceSystemvariablen(libraryPath, false);
        libraryPath.replace(u'\\', u'/');

        step = 50;
        bool ok = false;
        const qlonglong number = numberText.trimmed().toLongLong(&ok);
        if (!ok)
            throw AppError(AppErr::TypeMismatch, QStringLiteral("GetNameLocal"), QStringLiteral("Type mismatch"));
        const qlonglong resource = number < 0 ? -number : number;

        step = 60;
        // String numbers have 16 bits, so a larger one is treated as not found.
        const std::optional<QString> found =
            resource <= 0xFFFF ? LoadLibraryString(libraryPath, quint32(resource)) : std::nullopt;
        if (!found)
            return QString();
        // One character fewer than the buffer, leaving room for the NUL.
        read = found->left(kBufferChars - 1);
        const qsizetype nul = read.indexOf(QChar(0));
        if (nul >= 0)
            read.truncate(nul);
        return read;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetNameLocal"), QStringLiteral("z_Translate"), step,
                         AppErrorFromException(e, QStringLiteral("GetNameLocal")),
                         {folderPath, entryName, libraryPath, numberText, 0, read});
        // The value without its leading "@", or the empty text when the failure came before step
        // 30.
        return stripped;
    }
}
