/*
 * Formats byte counts in the user's locale, splits and joins 64-bit counts, and rewrites short
 * texts. Both size formatters pick a divisor and share the same number and unit-name helpers, so
 * grouping and rounding agree between them. Nothing is kept between calls; the unit names are read
 * from GlobalWords() each time, so sizes formatted before those are filled carry no name from that
 * list.
 */
#include "filesystem/NumberAndTextFormat.h"
#include "settings/GlobalWords.h"

#include <QLocale>

namespace {
constexpr qint64 kKB = 1024;
constexpr qint64 kMB = 1048576;
constexpr qint64 kGB = 1073741824;
constexpr qint64 kTB = 1099511627776LL;
// Switching at 999 MB rather than 1024 MB keeps MB figures to three digits before the decimal
// sign: 1000 MB already shows as 0.98 GB.
constexpr qint64 kAutoGBThreshold = 999 * kMB;
constexpr double kTwoPow32 = 4294967296.0;

// "###,###,##0": the whole count with the user's digit grouping.
QString formatWhole(qint64 bytes) { return QLocale().toString(bytes); }

// "###,##0.00" or "###,##0".
QString formatDivided(qint64 bytes, qint64 divisor, bool withDecimals)
{
    // Rounds instead of cutting: 1792 bytes in KB give 1.75, or 2 without decimals.
    return QLocale().toString(double(bytes) / double(divisor), 'f', withDecimals ? 2 : 0);
}

// " " and the size word of that index; empty while the words are not filled.
QString unitSuffix(int index)
{
    const QStringList& names = GlobalWords().SizeUnitNames;
    if (index < 0 || index >= names.size())
        return {};
    return QLatin1Char(' ') + names.at(index);
}

QString byteSuffix(bool shortByteSuffix)
{
    return shortByteSuffix ? QStringLiteral(" BS") : unitSuffix(0);
}
} // namespace

QString FormatSizeByUnit(int unit, qint64 bytes, bool withUnitName, bool shortByteSuffix, bool withDecimals)
{
    switch (unit) {
    case 0:
        return formatWhole(bytes) + (withUnitName ? byteSuffix(shortByteSuffix) : QString());
    case 1:
    case 2:
    case 3: {
        const qint64 divisor = unit == 1 ? kKB : unit == 2 ? kMB : kGB;
        return formatDivided(bytes, divisor, withDecimals) + (withUnitName ? unitSuffix(unit) : QString());
    }
    case 4:
        // The limits are tested from large to small and are exclusive: exactly 1024 bytes stay a
        // byte count, 1025 become 1.00 KB. Negative counts pass every test and are shown as bytes.
        if (bytes > kAutoGBThreshold)
            return formatDivided(bytes, kGB, withDecimals) + unitSuffix(3);
        if (bytes > kMB)
            return formatDivided(bytes, kMB, withDecimals) + unitSuffix(2);
        if (bytes > kKB)
            return formatDivided(bytes, kKB, withDecimals) + unitSuffix(1);
        return formatWhole(bytes) + byteSuffix(shortByteSuffix);
    case 5:
        return formatDivided(bytes, kTB, true) + (withUnitName ? QStringLiteral(" TB") : QString());
    default:
        return {};
    }
}

QString FormatSizeAuto(qint64 bytes, bool withUnitName)
{
    // Counts positions in the list of unit names, not the unit codes of FormatSizeByUnit: 4 is the
    // TB name here but means automatic there.
    int index = 0;
    QString number;
    if (bytes > kTB) {
        index = 4;
        number = formatDivided(bytes, kTB, true);
    } else if (bytes > kAutoGBThreshold) {
        index = 3;
        number = formatDivided(bytes, kGB, true);
    } else if (bytes > kMB) {
        index = 2;
        number = formatDivided(bytes, kMB, true);
    } else if (bytes > kKB) {
        index = 1;
        number = formatDivided(bytes, kKB, true);
    } else {
        number = formatWhole(bytes);
    }
    return withUnitName ? number + unitSuffix(index) : number;
}

double GetDoubleFromTwoLongs(qint32 high, qint32 low)
{
    // Going through quint32 keeps a negative half from being subtracted: high 0 and low -1 give
    // 4294967295. A double holds whole numbers exactly up to 2^53.
    return double(quint32(high)) * kTwoPow32 + double(quint32(low));
}

void GetTwoLongsFromCurrency(qint64 count, qint32& high, qint32& low)
{
    constexpr qint64 twoPow32 = 4294967296LL;
    const qint64 h = count / twoPow32; // C++ division cuts toward zero
    qint64 rest = count - h * twoPow32;
    // Moves the upper half of the range to negative numbers so that it fits a qint32. For
    // 4294967295, h is 0 and rest becomes -1, which GetDoubleFromTwoLongs turns back into the same
    // count.
    if (rest > 2147483647LL)
        rest -= twoPow32;
    high = qint32(h);
    low = qint32(rest);
}

QString QuoteIfNoQuotes(const QString& text)
{
    // A single quote mark in the middle is enough to leave the text as it is. Empty text becomes a
    // pair of quotes.
    if (text.contains(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool IsDigitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Compares with the ASCII range, so signs, blanks and digits of other scripts fail.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

namespace {
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
} // namespace

bool IsAsciiLetter(const QString& text)
{
    return !text.isEmpty() && isAsciiLetter(text.at(0));
}

QString CapitalizeFirstLetter(const QString& text)
{
    QString out = text;
    // Stays set until an ASCII letter uses it up. Digits and other characters leave it alone,
    // which is why "3rd" becomes "3Rd".
    bool upper = true;
    for (QChar& c : out) {
        if (isAsciiLetter(c)) {
            if (upper) {
                c = c.toUpper();
                upper = false;
            }
        } else if (c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char(':')
                   || c == QLatin1Char('\t')) {
            upper = true;
        }
    }
    return out;
}

QString XmlEscape(const QString& text)
{
    QString out = text;
    // Must come first: run later, it would escape the ampersands of the other entities and turn
    // "&lt;" into "&amp;lt;".
    out.replace(QLatin1String("&"), QLatin1String("&amp;"));
    out.replace(QLatin1String("<"), QLatin1String("&lt;"));
    out.replace(QLatin1String(">"), QLatin1String("&gt;"));
    out.replace(QLatin1String("\""), QLatin1String("&quot;"));
    out.replace(QLatin1String("'"), QLatin1String("&apos;"));
    return out;
}

QString ColorToHtml(quint32 color)
{
    const auto hex = [](quint32 v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); };
    // The lowest byte is written first and the top byte is ignored: 0x00FF8040 gives "#4080FF".
    return QLatin1Char('#') + hex(color) + hex(color >> 8) + hex(color >> 16);
}

QString TrimNull(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString StrFromPtrW(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The sign comes from the top bit of each 16-bit half: for 0xFFFF0001 the high word is -1 and the
// low word 1.
qint16 HiWord(quint32 value) { return qint16(quint16(value >> 16)); }
qint16 LoWord(quint32 value) { return qint16(quint16(value & 0xFFFF)); }

bool IsRunningInIDE() { return false; }
