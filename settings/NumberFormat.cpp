/*
 * Turns byte counts into localized size texts and splits or joins 64-bit counts as 32-bit halves.
 * FormatSizeByUnit uses a given unit or, for unit 4, picks one by size; FormatSizeAuto does the
 * same with two decimals and a TB step. Unit words come from GlobalWords, so they must be filled
 * before a suffix can appear.
 */
#include "settings/NumberFormat.h"
#include "settings/GlobalWords.h"

#include <QLocale>

namespace {
constexpr qint64 kKB = 1024;
constexpr qint64 kMB = 1048576;
constexpr qint64 kGB = 1073741824;
constexpr qint64 kTB = 1099511627776LL;
// From just above 999 MB the text changes to GB, so 1000 MB appears as 0.98 GB.
constexpr qint64 kAutoGBThreshold = 999 * kMB;
constexpr double kTwoPow32 = 4294967296.0;

// "###,###,##0": the whole count with the user's digit grouping.
QString formatWhole(qint64 bytes) { return QLocale().toString(bytes); }

// "###,##0.00" or "###,##0".
QString formatDivided(qint64 bytes, qint64 divisor, bool withDecimals)
{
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
    // This unit adds the size word whatever withUnitName says. The limits are exclusive: exactly
    // 1048576 bytes are shown as 1024 KB, not 1 MB.
    case 4:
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
    // The unsigned casts keep a negative half from being subtracted: high 1 and low -1 give
    // 8589934591.
    return double(quint32(high)) * kTwoPow32 + double(quint32(low));
}

void GetTwoLongsFromCurrency(qint64 count, qint32& high, qint32& low)
{
    constexpr qint64 twoPow32 = 4294967296LL;
    const qint64 h = count / twoPow32; // C++ division cuts toward zero
    qint64 rest = count - h * twoPow32;
    // A low half above the signed range wraps to its negative twin: 3000000000 gives high 0 and
    // low -1294967296, which GetDoubleFromTwoLongs turns back into 3000000000.
    if (rest > 2147483647LL)
        rest -= twoPow32;
    high = qint32(h);
    low = qint32(rest);
}

// The result is signed, so an upper word of 0xFFFF returns -1.
qint16 HiWord(quint32 value) { return qint16(quint16(value >> 16)); }
qint16 LoWord(quint32 value) { return qint16(quint16(value & 0xFFFF)); }
