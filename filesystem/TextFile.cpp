#include "filesystem/TextFile.h"
#include "core/ErrorHandler.h"
#include "filesystem/FileNames.h"
#include "core/LongPath.h"
#include "filesystem/NativeFile.h"
#include "settings/Translate.h"
#include "settings/TextEncoding.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr qint64 kZeroBlock = 8192;
constexpr qint64 kMaxReadSize = 2147483647; // one read of a signed 32-bit byte count

QString openFailedText(const QString& path)
{
    return TL(2746, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden: %2"), path, LastErrorText());
}

// Opens the file for a whole-file operation and reads its size; -1 with the
// open-failure message (2746) in `message`.
int openWhole(const QString& path, int flags, FileShare share, QString& message, qint64& size)
{
    const int fd = OpenShared(path, flags, share);
    if (fd < 0) {
        message = openFailedText(path);
        return -1;
    }
    QString sizeError;
    size = xGetFileSizeByHandle(fd, path, sizeError);
    return fd;
}

QString utf16LE(const QByteArray& bytes, qsizetype skipUnits)
{
    const qsizetype units = bytes.size() / 2;
    if (units <= skipUnits)
        return {};
    // The units as they stand: fromUtf16 would take a leading U+FEFF or
    // U+FFFE of the text for a mark of its own (dropping it, or reading the
    // rest in the other byte order).
    return QStringView(reinterpret_cast<const char16_t*>(bytes.constData()) + skipUnits, units - skipUnits).toString();
}

QByteArray swapPairs(QByteArray bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

} // namespace

bool XGetFileContentW(const QString& path, QString& text)
{
    text.clear();
    qint64 size = 0;
    const int fd = openWhole(path, O_RDONLY, FileShare::ReadWrite, text, size);
    if (fd < 0)
        return false;
    FdCloser guard(fd);
    if (size == 0)
        return true;
    if (size > kMaxReadSize) {
        guard.close();
        Fehlerbehandlung(QStringLiteral("XGetFileContentW"), QStringLiteral("z_Filesystem"), 40,
                         AppError(AppErr::Overflow, QStringLiteral("XGetFileContentW"), QStringLiteral("Overflow")),
                         {path, size});
        return false;
    }
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 got = ReadFully(fd, bytes.data(), size);
    if (got < 0) {
        text = TL(2884, QStringLiteral("Beim Lesen von Datei '%1' ist ein Fehler aufgetreten: %2"), path,
                  LastErrorText());
        return false;
    }
    bytes.truncate(got); // the file shrank while it was read
    if (bytes.isEmpty())
        return true;
    TextFileForm form = TextFileForm::Utf16LE;
    text = DecodeTextFileBytes(bytes, &form);
    // A UTF-8 mark with nothing behind it reads as no text.
    return !(form == TextFileForm::Utf8Mark && bytes.size() == 3);
}

TextFileForm TextFileFormOf(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return TextFileForm::Utf16LE;
    if (CheckBOM(bytes, BomKind::Utf16LE))
        return TextFileForm::Utf16LEMark;
    if (CheckBOM(bytes, BomKind::Utf16BE))
        return TextFileForm::Utf16BEMark;
    if (CheckBOM(bytes, BomKind::Utf8))
        return TextFileForm::Utf8Mark;
    if (IsUTF16LE(bytes))
        return TextFileForm::Utf16LE;
    if (IsUTF16BE(bytes))
        return TextFileForm::Utf16BE;
    if (IsUTF8(bytes))
        return TextFileForm::Utf8;
    return TextFileForm::Latin1;
}

QString DecodeTextFileBytesAs(const QByteArray& bytes, TextFileForm form)
{
    switch (form) {
    case TextFileForm::Utf16LE: return utf16LE(bytes, 0);
    case TextFileForm::Utf16LEMark: return utf16LE(bytes, 1);
    case TextFileForm::Utf16BE: return utf16LE(swapPairs(bytes), 0);
    case TextFileForm::Utf16BEMark: return utf16LE(swapPairs(bytes), 1);
    case TextFileForm::Utf8: return FromUTF8(bytes, 0);
    case TextFileForm::Utf8Mark: return bytes.size() > 3 ? FromUTF8(bytes, 3) : QString();
    case TextFileForm::Latin1: return ByteArrayToString(bytes);
    }
    return {};
}

QString DecodeTextFileBytes(const QByteArray& bytes, TextFileForm* form)
{
    const TextFileForm found = TextFileFormOf(bytes);
    if (form)
        *form = found;
    return DecodeTextFileBytesAs(bytes, found);
}

bool EncodeTextFileBytes(const QString& text, TextFileForm form, QByteArray& bytes)
{
    bytes.clear();
    const auto utf16 = [&](bool bigEndian, bool mark) {
        bytes.reserve(text.size() * 2 + 2);
        if (mark)
            bytes.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
        for (QChar c : text) {
            const char16_t u = c.unicode();
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            bytes.append(bigEndian ? hi : lo);
            bytes.append(bigEndian ? lo : hi);
        }
    };
    switch (form) {
    case TextFileForm::Utf16LE: utf16(false, false); return true;
    case TextFileForm::Utf16LEMark: utf16(false, true); return true;
    case TextFileForm::Utf16BE: utf16(true, false); return true;
    case TextFileForm::Utf16BEMark: utf16(true, true); return true;
    case TextFileForm::Utf8Mark: bytes = QByteArray("\xEF\xBB\xBF", 3);
        [[fallthrough]];
    case TextFileForm::Utf8: bytes += text.toUtf8(); return true;
    case TextFileForm::Latin1:
        for (QChar c : text) {
            if (c.unicode() > 0xFF)
                return false;
        }
        bytes = text.toLatin1();
        return true;
    }
    return false;
}

bool xReplaceFileContentWithZeros(const QString& path, QString& errorText, bool truncate)
{
    qint64 size = 0;
    const int fd = openWhole(path, O_WRONLY | O_NOFOLLOW, FileShare::None, errorText, size);
    if (fd < 0)
        return false;
    FdCloser guard(fd);
    if (size == 0)
        return true;

    const std::vector<char> zeros(kZeroBlock, '\0');
    bool ok = true;
    for (qint64 left = size; left > 0 && ok; left -= kZeroBlock)
        ok = WriteFully(fd, zeros.data(), std::min(left, kZeroBlock));
    if (ok && ::fsync(fd) != 0)
        ok = FailFromErrno();
    if (!ok) {
        errorText = TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
                       LastErrorText());
        return false;
    }
    if (truncate) {
        const char* failedCall = nullptr;
        if (::lseek(fd, 0, SEEK_SET) != 0)
            failedCall = "SetFilePointer";
        else if (::ftruncate(fd, 0) != 0)
            failedCall = "SetEndOfFile";
        if (failedCall) {
            FailFromErrno();
            errorText = TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"), path,
                           LastErrorText(), failedCall);
        }
    }
    return true;
}

long xCanOpenFile_W(const QString& path, QString& errorText)
{
    const int fd = OpenShared(path, O_RDONLY, FileShare::ReadWrite);
    if (fd < 0) {
        errorText = LastErrorText();
        return -1;
    }
    ::close(fd);
    return 0;
}

quint32 xSetFilePointerPos(int fd, qint64 position, int moveMethod, qint32& low, qint32& high,
                           const QString& fileName)
{
    Q_UNUSED(fileName);
    low = qint32(quint32(quint64(position) & 0xFFFFFFFFu));
    high = qint32(quint32(quint64(position) >> 32));
    const int whence = moveMethod == 1 ? SEEK_CUR : moveMethod == 2 ? SEEK_END : SEEK_SET;
    const off_t result = ::lseek(fd, off_t(position), whence);
    if (result < 0) {
        FailFromErrno();
        return 0xFFFFFFFFu;
    }
    high = qint32(quint32(quint64(result) >> 32));
    return quint32(quint64(result) & 0xFFFFFFFFu);
}
