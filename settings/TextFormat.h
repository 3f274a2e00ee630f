#pragma once
// Small text routines: quoting, the digit and letter tests, capitalising, XML
// escaping, HTML colours, NUL trimming, and the tooltip text of an attribute
// mask.
#include <QString>
#include <QtGlobal>

// The text in double quotes unless it already holds a double quote anywhere.
QString QuoteIfNoQuotes(const QString& text);

// True for a non-empty text made of "0" to "9" only.
bool IsDigitsOnly(const QString& text);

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

// One line per attribute of the global attribute table whose bits are all
// set in the mask ("A: Archiv"), in table order, joined by CR LF; empty for a
// mask of 0 or of bits the table does not know.
QString GetAttributesTTT(quint32 mask);
