/*
 * Splits names and paths as plain text, checks their form and obtains file sizes, going to the
 * disk only where an entry, an open file or the running program has to be looked up. Lookups by
 * path go through xExistFileWFD_W, which refuses an empty path or one ending in "/", so these give
 * an empty name or size 0. Sizes from find records and from two halves share one range check,
 * while the size of an open file is returned as fstat reports it. No state is kept between calls.
 */
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/NativeFile.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "settings/Log.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"

#include <QCryptographicHash>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {
// Far below the largest qint64, so a size that passes this limit converts without loss.
constexpr quint64 kSizeValueMax = 922337203685477ULL;

QString sizeFailedText(const QString& name, const QString& errorText)
{
    return TL(1766, QStringLiteral("Die Größe der Datei '%1' konnte nicht bestimmt werden: %2"), name, errorText);
}

// A size within the program's size range as it is; one beyond it is logged
// (text 1766) and only its low 32 bits are handed back.
qint64 sizeInRange(quint64 size, const QString& name, const QString& errorText)
{
    if (size <= kSizeValueMax)
        return qint64(size);
    const QString text = sizeFailedText(name, errorText);
    LogProtokoll(text, true);
    LogFehler(text);
    return qint64(size & 0xFFFFFFFFu);
}

// Resolves links and relative parts; empty when the path cannot be resolved, for instance because
// it does not exist.
QByteArray canonical(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}
} // namespace

QString xGetFileName(const QString& path, QChar separator)
{
    // Without a separator lastIndexOf gives -1, so the text is taken from position 0, which is all
    // of it.
    return path.mid(path.lastIndexOf(separator) + 1);
}

QString xGetFileNameWithoutExtension(const QString& path, QChar separator)
{
    const QString name = xGetFileName(path, separator);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString xGetExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString xRemoveExtensionTemp(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

QString NameCutToFit(const QString& name, qsizetype extraBytes)
{
    constexpr qsizetype kLongestName = NAME_MAX;
    constexpr qsizetype kLongestExtension = 16;
    const QByteArray bytes = NativeNameBytes(name);
    if (bytes.size() + extraBytes <= kLongestName)
        return name;
    // A dot at position 0 starts no extension, so a long name such as ".abc..." is cut as a stem.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 && name.size() - dot <= kLongestExtension ? name.mid(dot) : QString();
    const QString mark =
        u'~' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(8));
    QString stem = name.left(name.size() - extension.size());
    // Example: 300 ASCII letters plus ".txt" with extraBytes 0 leave 255 - 13 = 242 bytes for the
    // stem, and the result has exactly 255.
    const qsizetype room = kLongestName - extraBytes - NativeNameBytes(mark + extension).size();
    // The limit counts bytes but the cut goes by UTF-16 units, so the stem is encoded again after
    // each cut.
    while (!stem.isEmpty() && NativeNameBytes(stem).size() > room) {
        stem.chop(1);
        // Half of a surrogate pair is no character, so its other half goes too.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + mark + extension;
}

QString xGetFileNameFromFile_W(const QString& path)
{
    FindData data;
    return xExistFileWFD_W(path, data) ? data.Name : QString();
}

bool xIsPathValid(const QString& path)
{
    // Only blanks are skipped, not tabs, and the caller's path keeps them.
    qsizetype begin = 0, end = path.size();
    while (begin < end && path.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && path.at(end - 1) == QLatin1Char(' '))
        --end;
    const QStringView text = QStringView(path).mid(begin, end - begin);
    if (text.isEmpty() || text.front() != u'/')
        return false;
    for (const QChar c : text)
        if (QStringView(u"*?\"<>|").contains(c) || c.isNull())
            return false;
    return !text.contains(u"//");
}

bool xFileNameOK(const QString& name)
{
    for (const QChar c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

qint64 xGetFileSizeByPath_W(const QString& path)
{
    FindData data;
    return xExistFileWFD_W(path, data) ? xGetFileSizeByWFD_W(data) : 0;
}

qint64 xGetFileSizeByWFD_W(const FindData& findData)
{
    // A find call reports no size for folders and links.
    if (findData.Attributes & (Win32Attr::Directory | Win32Attr::ReparsePoint))
        return 0;
    // A negative size becomes a huge unsigned value here and so takes the out-of-range way.
    if (quint64(findData.Size) <= kSizeValueMax)
        return findData.Size;
    return sizeInRange(quint64(findData.Size), findData.Name, LastErrorText());
}

qint64 xGetFileSizeByHandle(int fd, const QString& fileName, QString& errorText)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FailFromErrno();
        errorText = LastErrorText();
        LogFehler(sizeFailedText(fileName, errorText));
        return 0;
    }
    return qint64(st.st_size);
}

// Example: high 1 and low 5 give 4,294,967,301; high 214,749 and low 7 exceed the range and give
// 7.
qint64 xGetFileSizeByValues(quint32 low, quint32 high, const QString& fileName)
{
    // Both halves are plain unsigned parts of the size; a low half of all ones
    // is a size like any other (4,294,967,295 bytes with a high half of 0).
    const quint64 size = (quint64(high) << 32) | low;
    return sizeInRange(size, fileName, QString::number(size) + QStringLiteral(" Bytes"));
}

void xGetFileVersion_W(const QString& path, long& major, long& minor, long& revision)
{
    const QByteArray self = canonical("/proc/self/exe");
    // Without the empty check, two failed lookups would compare as equal.
    if (self.isEmpty() || canonical(NativeNameBytes(path)) != self)
        return;
    major = DORADER_VERSION_MAJOR;
    minor = DORADER_VERSION_MINOR;
    revision = DORADER_VERSION_REVISION;
}
