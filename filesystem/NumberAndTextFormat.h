#pragma once
// Small stateless helpers the whole program leans on: byte counts as text in
// bytes, KB, MB, GB or TB (with the user's digit grouping and decimal sign),
// 64-bit counts to and from two 32-bit halves, and a few text routines
// (quoting, digit test, capitalising, NUL trimming, XML escaping, HTML colours).
// None of them touches a file.
#include <QString>
#include <QtGlobal>
#include <iterator>

// Size as text. unit: 0 bytes, 1 KB, 2 MB, 3 GB, 4 automatic (GB above
// 999 MB, MB above 1 MB, KB above 1 KB, else bytes; its unit name is always
// appended), 5 TB (always two decimals, " TB"); any other unit gives "". The
// unit names come from GlobalWords().SizeUnitNames; a name missing there is
// left off and the number stands alone.
QString FormatSizeByUnit(int unit, qint64 bytes, bool withUnitName, bool shortByteSuffix, bool withDecimals);

// Size in the largest fitting unit up to TB, two decimals except for bytes.
QString FormatSizeAuto(qint64 bytes, bool withUnitName);

// high x 4,294,967,296 + low, each half taken as unsigned.
double GetDoubleFromTwoLongs(qint32 high, qint32 low);

// The two halves of a count; for non-negative counts the low half is the low
// 32 bits seen as a signed number.
void GetTwoLongsFromCurrency(qint64 count, qint32& high, qint32& low);

// The text in double quotes unless it already holds a double quote anywhere.
QString QuoteIfNoQuotes(const QString& text);

// True for a non-empty text made of "0" to "9" only.
bool IsDigitsOnly(const QString& text);

// True when the list was never filled.
template <typename List>
bool IsArrayEmpty(const List& list)
{
    return std::empty(list);
}

// True when the first character is an ASCII letter (the drive-letter test).
bool IsAsciiLetter(const QString& text);

// Upper-cases each ASCII letter that starts the text or follows "-", a blank,
// ":" or a tab; nothing is lower-cased ("anna-lena müller" -> "Anna-Lena
// Müller", "3rd" -> "3Rd").
QString CapitalizeFirstLetter(const QString& text);

// "&", "<", ">", '"' and "'" as XML entities.
QString XmlEscape(const QString& text);

// "#RRGGBB" of a colour value whose lowest byte is red, then green, then blue.
QString ColorToHtml(quint32 color);

// The text up to its first NUL.
QString TrimNull(const QString& text);

// A copy of a NUL-terminated UTF-16 string; empty for a null pointer.
QString StrFromPtrW(const char16_t* text);

// The high and low 16 bits of a 32-bit value as signed numbers.
qint16 HiWord(quint32 value);
qint16 LoWord(quint32 value);

// False in the delivered program.
bool IsRunningInIDE();
