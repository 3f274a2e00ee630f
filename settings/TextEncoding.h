#pragma once
// Tells which encoding the bytes of a text file hold and converts between
// strings and UTF-8 bytes, the way the text-file reader combines them: the
// byte-order mark first, then the content tests (UTF-16 LE, UTF-16 BE,
// UTF-8), else the Western single-byte code page (Windows-1252), which stands
// for the system's ANSI code page everywhere in the program.
#include <QByteArray>
#include <QString>

// Byte-order mark kinds of CheckBOM.
namespace BomKind {
constexpr long Utf8 = 1;
constexpr long Utf16LE = 3;
constexpr long Utf16BE = 4;
} // namespace BomKind

// True when the bytes begin with the mark of that kind (1 EF BB BF, 3 FF FE,
// 4 FE FF); false for any other kind.
bool CheckBOM(const QByteArray& bytes, long kind);

// The text of bytes[startIndex..] decoded as UTF-8, each invalid byte becoming
// U+FFFD. Throws AppError(87, "FromUTF8", "MultiByteToWideChar") when that
// range is empty.
QString FromUTF8(const QByteArray& bytes, long startIndex = 0);

// The UTF-8 bytes of the text; a lone surrogate becomes U+FFFD. Throws
// AppError(87, "ToUTF8", "WideCharToMultiByte") for an empty text.
QByteArray ToUTF8(const QString& text);

// As ToUTF8, but an empty text gives an empty array and no error.
QByteArray StringToUTF8Bytes(const QString& text);

// The 1 to 3 UTF-8 bytes of one UTF-16 code unit; a surrogate unit is
// encoded on its own.
QByteArray CharToUTF8Bytes(char16_t unit);

// One character per byte, its code equal to the byte (0-255).
QString ByteArrayToString(const QByteArray& bytes);

// True when decoding the bytes as UTF-8 and encoding the text again gives as
// many bytes as went in. The conversions' errors reach the caller (an empty
// array throws).
bool IsUTF8(const QByteArray& bytes);

// True when the bytes look like UTF-16 text without a mark: a CR LF found at
// one of the offsets 0, 4, 8, ... of the first 1024 bytes, or, for more than
// 20 bytes, the high bytes of the first ten code units all at most 0x0F.
bool IsUTF16LE(const QByteArray& bytes);
bool IsUTF16BE(const QByteArray& bytes);

// True when the file starts with FF FE or, with alsoWithoutMark, its first
// bytes (at most 1024) pass IsUTF16LE. Files of under 2 bytes and files that
// cannot be opened give false.
bool DoesFileHaveUnicodeHeader(const QString& path, bool alsoWithoutMark);

// Writes the text as UTF-8 without a mark, replacing the file atomically.
// An empty text writes nothing. Result: empty when done, else
// "ConvertAndSaveTextAsUTF8 <number>: <description>".
QString ConvertAndSaveTextAsUTF8(const QString& path, const QString& text);

// The Windows-1252 code page: bytes to text (the five unassigned bytes map to
// the C1 controls of the same number), and text to bytes with "?" for every
// character the code page cannot hold.
QString FromAnsiCodePage(const QByteArray& bytes);
QByteArray ToAnsiCodePage(const QString& text);
// The code of one character in that code page, 63 ("?") when it has none.
unsigned char AnsiCode(QChar c);
