/*
 * Formats and tests short texts for display and markup. The routines are independent of each other
 * and work on their arguments alone, except GetAttributesTTT, which reads the table behind
 * GlobalWords and hands exceptions to Fehlerbehandlung.
 */
#include "settings/TextFormat.h"

#include "core/ErrorHandler.h"
#include "settings/GlobalWords.h"

#include <algorithm>

QString QuoteIfNoQuotes(const QString& text)
{
    if (text.contains(QLatin1Char('"')))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool IsDigitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The explicit range refuses digits of other scripts, which QChar::isDigit would accept.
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
    bool upper = true;
    for (QChar& c : out) {
        // Characters that are neither ASCII letters nor separators leave the flag as it is, so it
        // waits for the next ASCII letter: "élan" becomes "éLan".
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
    // The ampersand must go first; done later, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    out.replace(QLatin1String("&"), QLatin1String("&amp;"));
    out.replace(QLatin1String("<"), QLatin1String("&lt;"));
    out.replace(QLatin1String(">"), QLatin1String("&gt;"));
    out.replace(QLatin1String("\""), QLatin1String("&quot;"));
    out.replace(QLatin1String("'"), QLatin1String("&apos;"));
    return out;
}

QString ColorToHtml(quint32 color)
{
    // Masking to one byte drops the higher bits after each shift and ignores the top byte of the
    // colour. 0x00336699 gives 99, 66, 33, so "#996633".
    const auto hex = [](quint32 v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); };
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


namespace {
const QString kModule = QStringLiteral("modGlobalFunctions");
}

QString GetAttributesTTT(quint32 mask)
{
    QString text;
    try {
        if (mask == 0)
            return text;
        const GlobalWordTable& g = GlobalWords();
        // The shortest of the three lists sets the limit, so at(row) stays in range when their
        // lengths differ. Row 0 is passed over.
        const qsizetype rows = std::min({g.AttributeLetters.size(), g.AttributeNames.size(), g.AttributeFlags.size()});
        for (qsizetype row = 1; row < rows; ++row) {
            const quint32 flag = g.AttributeFlags.at(row);
            // A flag of 0 has to be excluded, since (mask & 0) == 0 holds for every mask. A flag
            // of several bits needs them all.
            if (flag != 0 && (mask & flag) == flag)
                text += g.AttributeLetters.at(row) + QStringLiteral(": ") + g.AttributeNames.at(row)
                    + QStringLiteral("\r\n");
        }
        // Removes the last CR LF; an empty text stays empty.
        text.chop(2);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("GetAttributesTTT"), kModule, 0,
                         AppErrorFromException(e, QStringLiteral("GetAttributesTTT")), {mask});
    }
    return text;
}
