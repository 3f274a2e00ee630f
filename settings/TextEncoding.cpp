/*
 * Converts text to and from UTF-8 and Windows-1252 bytes and judges from raw bytes which encoding
 * a file holds. The functions share no state, so a reader calls them in turn: CheckBOM first, then
 * the content tests, then a decoder. No decoder skips a mark by itself; the caller passes FromUTF8
 * a start index behind it. Whole strings on their way to UTF-8 pass through
 * withLoneSurrogatesReplaced first. The two functions that take a path report trouble through
 * their results: false from the header test, a message from the save.
 */
#include "settings/TextEncoding.h"
#include "settings/StoredFileText.h"

#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "core/AppError.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// What the system's conversion reports for an empty input.
constexpr long kInvalidParameter = 87;
// Classic runtime numbers for a file that cannot be created or written.
constexpr long kFileAccessError = 75;
constexpr long kDeviceIoError = 57;

// Shared by the content test and the header read, so DoesFileHaveUnicodeHeader loads as many bytes
// as looksLikeUtf16 scans for a line break.
constexpr int kContentScanLimit = 1024;

// Windows-1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Plain char may be signed, in which case 0xFF would read as -1 and pass a test such as "at most
// 0x0F".
unsigned char byteAt(const QByteArray& bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes.at(i));
}

// The shared shape of the two UTF-16 content tests: `low` is the offset of
// the low byte inside a code unit (0 for little endian, 1 for big endian).
bool looksLikeUtf16(const QByteArray& bytes, int low)
{
    const qsizetype n = bytes.size();
    const int high = 1 - low;
    if (n >= 8) {
        // The 4 taken off keeps i + 3 inside the array: with 8 bytes, end is 4 and the last round
        // reads bytes 4 to 7. The outer test on n keeps end from going negative.
        const qsizetype end = std::min<qsizetype>(n, kContentScanLimit) - 4;
        for (qsizetype i = 0; i <= end; i += 4) {
            if (byteAt(bytes, i + low) == 0x0D && byteAt(bytes, i + high) == 0
                && byteAt(bytes, i + 2 + low) == 0x0A && byteAt(bytes, i + 2 + high) == 0)
                return true;
        }
    }
    if (n <= 20)
        return false;
    // A high byte of at most 0x0F means a character below U+1000, which takes in Latin, Greek and
    // Cyrillic. Single-byte text such as "abcd" fails at once, because its letters (0x61 and up)
    // stand where high bytes are expected.
    for (int unit = 0; unit < 10; ++unit) {
        if (byteAt(bytes, unit * 2 + high) > 0x0F)
            return false;
    }
    return true;
}

// The system conversion writes U+FFFD for a surrogate without its partner;
// Qt would write "?".
QString withLoneSurrogatesReplaced(const QString& text)
{
    QString out = text;
    const qsizetype n = out.size();
    // One unit replaces one unit, so n stays valid. A complete pair is stepped over as a whole, or
    // its low half would be taken for a lone one. D83D D83D DE00 becomes FFFD D83D DE00.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            out[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return out;
}

} // namespace

bool CheckBOM(const QByteArray& bytes, long kind)
{
    switch (kind) {
    case BomKind::Utf8:
        return bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF");
    case BomKind::Utf16LE:
        return bytes.size() >= 2 && bytes.startsWith("\xFF\xFE");
    case BomKind::Utf16BE:
        return bytes.size() >= 2 && bytes.startsWith("\xFE\xFF");
    default:
        return false;
    }
}

QString FromUTF8(const QByteArray& bytes, long startIndex)
{
    // A negative index counts as 0. An index equal to the size throws too, so a file of nothing
    // but a 3-byte mark, read from index 3, ends in the error and not in an empty text.
    const qsizetype start = std::max<long>(startIndex, 0);
    if (start >= bytes.size())
        throw AppError(kInvalidParameter, QStringLiteral("FromUTF8"), QStringLiteral("MultiByteToWideChar"));
    // A leading mark is text like any other here (U+FEFF), as the system
    // conversion keeps it; the caller has decided about marks already.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // Stateless makes a sequence cut off at the end count as invalid now, instead of being held
    // back for a further call.
    return decoder.decode(QByteArrayView(bytes).sliced(start));
}

QByteArray ToUTF8(const QString& text)
{
    if (text.isEmpty())
        throw AppError(kInvalidParameter, QStringLiteral("ToUTF8"), QStringLiteral("WideCharToMultiByte"));
    return withLoneSurrogatesReplaced(text).toUtf8();
}

QByteArray StringToUTF8Bytes(const QString& text)
{
    if (text.isEmpty())
        return {};
    return withLoneSurrogatesReplaced(text).toUtf8();
}

QByteArray CharToUTF8Bytes(char16_t unit)
{
    const unsigned c = unit;
    QByteArray out;
    // Dividing by 64 and 4096 splits off groups of six bits. U+00E4 is 228: 228 / 64 = 3 gives C3,
    // and 228 % 64 = 36 gives A4. U+20AC takes the last branch and gives E2 82 AC.
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 + c / 64));
        out.append(char(0x80 + c % 64));
    } else {
        out.append(char(0xE0 + (c / 4096) % 16));
        out.append(char(0x80 + (c / 64) % 64));
        out.append(char(0x80 + c % 64));
    }
    return out;
}

QString ByteArrayToString(const QByteArray& bytes)
{
    // Unlike FromAnsiCodePage, byte 0x80 becomes U+0080 here and not the euro sign.
    return QString::fromLatin1(bytes);
}

bool IsUTF8(const QByteArray& bytes)
{
    // Only the lengths are compared. An invalid byte comes back as U+FFFD, which takes three
    // bytes, so 61 E4 62 grows from 3 bytes to 5 and fails. Pure ASCII passes.
    return ToUTF8(FromUTF8(bytes, 0)).size() == bytes.size();
}

bool IsUTF16LE(const QByteArray& bytes) { return looksLikeUtf16(bytes, 0); }

bool IsUTF16BE(const QByteArray& bytes) { return looksLikeUtf16(bytes, 1); }

bool DoesFileHaveUnicodeHeader(const QString& path, bool alsoWithoutMark)
{
    try {
        QFile file(MakeLongPath(path));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 size = file.size();
        if (size <= 1)
            return false;
        const qint64 n = std::min<qint64>(size, kContentScanLimit);
        const QByteArray head = file.read(n);
        // A short read counts as no header, so the tests below see the full head or nothing.
        if (head.size() != n)
            return false;
        if (head.startsWith("\xFF\xFE"))
            return true;
        return alsoWithoutMark && IsUTF16LE(head);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("DoesFileHaveUnicodeHeader"), QStringLiteral("Unicode"), 0,
                         AppErrorFromException(e, QStringLiteral("DoesFileHaveUnicodeHeader")), {path});
        return false;
    }
}

QString ConvertAndSaveTextAsUTF8(const QString& path, const QString& text)
{
    const QByteArray bytes = StringToUTF8Bytes(text);
    // Returns the same empty result as a successful save; a file already at the path keeps its
    // content.
    if (bytes.isEmpty())
        return {};
    auto failure = [](long number, const QString& description) {
        return QStringLiteral("ConvertAndSaveTextAsUTF8 %1: %2").arg(number).arg(description);
    };
    // A short write or a failed rename must not pass for a saved page.
    StoredFileStatus saved;
    // Only a System fault is reported as 57; the other faults become 75.
    if (!ReplaceStoredFile(MakeLongPath(path), bytes, saved, 0644))
        return failure(saved.Fault == StoredFileFault::System ? kDeviceIoError : kFileAccessError,
                       StoredFileFaultText(saved));
    return {};
}

QString FromAnsiCodePage(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kAnsiHigh[b - 0x80]) : QChar(b));
    }
    return out;
}

unsigned char AnsiCode(QChar c)
{
    const char16_t u = c.unicode();
    // These characters have their own number as code. U+0080 to U+009F are left to the table
    // search, where U+0081 is found at index 1 and gives 0x81, while U+0080 is absent and gives
    // "?".
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    const auto* hit = std::find(kAnsiHigh.begin(), kAnsiHigh.end(), u);
    return hit == kAnsiHigh.end() ? '?' : static_cast<unsigned char>(0x80 + (hit - kAnsiHigh.begin()));
}

QByteArray ToAnsiCodePage(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A character outside the BMP is one character the code page lacks.
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // One "?" stands for the whole pair, hence the extra step. A lone surrogate goes
            // through AnsiCode and also ends as "?".
            out.append('?');
            ++i;
            continue;
        }
        out.append(char(AnsiCode(text.at(i))));
    }
    return out;
}
