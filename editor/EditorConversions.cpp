/*
 * Converts stored profile values into what the controls show and back, as functions without state.
 * Split sizes are calculated with whole numbers in ten-thousandths of a byte, so no binary
 * fraction distorts them. A split size that cannot be read gives nullopt, while levels and times
 * fall back to a fixed value.
 */
#include "editor/EditorConversions.h"

#include <limits>

QString RetryRulesToLines(const QString& stored)
{
    QString out;
    out.reserve(stored.size() + stored.size() / 8);
    int commas = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c != u',') {
            out += c;
            continue;
        }
        // The fourth comma ends a rule of four fields, so the first three stay commas.
        if (++commas < 4) {
            out += c;
            continue;
        }
        out += QStringLiteral("\r\n");
        commas = 0;
        // The character after a replaced comma is taken as it stands.
        if (i + 1 < stored.size())
            out += stored.at(++i);
    }
    return out;
}

QString RetryRulesFromLines(const QString& lines)
{
    QString out = lines;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    out.replace(u'\n', u',');
    out.replace(u'\r', u',');
    return out;
}

qint64 SplitUnitFactor(int unitIndex)
{
    switch (unitIndex) {
    case 1: return 1024;
    case 2: return 1024 * 1024;
    case 3: return 1024LL * 1024 * 1024;
    default: return 1;
    }
}

QString SplitSizeToText(Currency bytes, int unitIndex, const QLocale& locale)
{
    const qint64 factor = SplitUnitFactor(unitIndex);
    // Units are ten-thousandths; round the quotient half away from zero.
    const qint64 units = bytes.Units;
    // Negating in unsigned arithmetic also works for the smallest 64-bit number, whose magnitude
    // does not fit the signed type.
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    // 1500 bytes in KB: 15,000,000 units plus 512, divided by 1024, give 14648, shown as 1 and
    // "4648".
    const quint64 q = (magnitude + quint64(factor) / 2) / quint64(factor);
    const quint64 whole = q / Currency::Scale;
    // Padding keeps leading zeros: a remainder of 500 is "0500" and ends as "05", not "5".
    QString fraction = QString::number(q % Currency::Scale).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = (negative && q != 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    return text;
}

std::optional<Currency> SplitSizeFromText(const QString& text, int unitIndex, const QLocale& locale)
{
    const QString t = text.trimmed();
    const QString point = locale.decimalPoint();
    const qsizetype at = t.indexOf(point);
    const QString wholePart = at < 0 ? t : t.left(at);
    const QString fracPart = at < 0 ? QString() : t.mid(at + point.size());
    if (wholePart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if ((!wholePart.isEmpty() && !IsDigitsOnly(wholePart)) || (!fracPart.isEmpty() && !IsDigitsOnly(fracPart)))
        return std::nullopt;
    // Eighteen digits fit 64 bits, so toLongLong below cannot overflow.
    if (wholePart.size() > 18)
        return std::nullopt;
    const qint64 whole = wholePart.isEmpty() ? 0 : wholePart.toLongLong();
    // Four decimals, the fifth rounding half up.
    QString digits = fracPart.left(5).leftJustified(5, u'0');
    qint64 frac = digits.left(4).toLongLong();
    // The carry may lift frac to 10000, as "0,99999" does; added to the whole part it correctly
    // gives 1,0000.
    bool carry = digits.at(4) >= u'5';
    // Digits beyond the fifth only matter for an exact half, which they can
    // only push up; half already rounds up.
    if (carry)
        ++frac;
    const qint64 factor = SplitUnitFactor(unitIndex);
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // Both limits are tested by division, before the multiplication that could overflow.
    if (whole > (max - frac) / Currency::Scale)
        return std::nullopt;
    const qint64 units = whole * Currency::Scale + frac;
    if (units > max / factor)
        return std::nullopt;
    return Currency{units * factor};
}

int CompressionLevelToIndex(int level)
{
    for (int i = 0; i < 4; ++i)
        if (kCompressionLevels[i] == level)
            return i;
    return 2;
}

int CompressionIndexToLevel(int index)
{
    return index >= 0 && index < 4 ? kCompressionLevels[index] : 6;
}

QList<int> BitsToBoxes(qint64 value, const QList<int>& bits)
{
    QList<int> boxes;
    boxes.reserve(bits.size());
    for (int bit : bits)
        boxes.append((value & bit) != 0 ? 1 : 0);
    return boxes;
}

qint64 BoxesToBits(const QList<int>& boxValues, const QList<int>& bits)
{
    qint64 sum = 0;
    // Stops at the shorter list, so a surplus bit or box counts as clear.
    for (qsizetype i = 0; i < bits.size() && i < boxValues.size(); ++i)
        if (boxValues.at(i) == 1)
            sum += bits.at(i);
    return sum;
}

QTime SecondsToTimeOfDay(double seconds)
{
    // The negated comparison also catches NaN, and the upper limit keeps the conversion to qint64
    // defined.
    if (!(seconds >= 0) || seconds > 1e15)
        return QTime(0, 0);
    const qint64 whole = qint64(seconds);
    // 90000 seconds leave 3600 and show as 01:00:00.
    return QTime(0, 0).addSecs(int(whole % 86400));
}

qint32 TimeOfDayToSeconds(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
}

QString WithCrLf(const QString& text)
{
    QString out = text;
    // Existing pairs shrink to LF first; otherwise their CR and LF would each grow into a full
    // break.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    out.replace(u'\n', QStringLiteral("\r\n"));
    return out;
}
