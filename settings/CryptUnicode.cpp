#include "settings/CryptUnicode.h"

#include "core/ErrorHandler.h"
#include "core/AppError.h"
#include "settings/HexDigit.h"
#include "settings/TextEncoding.h"

#include <array>

namespace {

QString& configuredKey()
{
    static QString key;
    return key;
}

// The built-in key is joined from its character codes at run time so that
// it never stands in the program file as one readable string.
QString builtInKey()
{
    static constexpr std::array<char16_t, 14> codes = {
        0x52, 0x37, 0x6B, 0x51, 0x32, 0x76, 0x4C, 0x39, 0x78, 0x54, 0x34, 0x6D, 0x46, 0x38};
    QString key;
    for (const char16_t code : codes)
        key.append(QChar(code));
    return key;
}

char16_t parseGroup(const QString& text, qsizetype at)
{
    unsigned value = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int d = HexDigitValue(text.at(i));
        // The report names the position only: the group is part of a password.
        if (d < 0)
            throw AppError(AppErr::TypeMismatch, QStringLiteral("CryptUnicode"),
                           QStringLiteral("Type mismatch: no hexadecimal number at position %1").arg(at + 1));
        value = value * 16 + unsigned(d);
    }
    return char16_t(value);
}

} // namespace

QString DefaultScrambleKey()
{
    if (!configuredKey().isEmpty())
        return configuredKey();
    const QString fromEnvironment = qEnvironmentVariable("DORADER_SCRAMBLE_KEY");
    return fromEnvironment.isEmpty() ? builtInKey() : fromEnvironment;
}

void SetDefaultScrambleKey(const QString& key) { configuredKey() = key; }

QString CryptUnicode(const QString& text, bool scramble, const QString& key)
{
    try {
        if (text.isEmpty())
            return {};
        if (!scramble && text.size() % 4 != 0)
            return {};
        const QString k = key.isEmpty() ? DefaultScrambleKey() : key;
        const qsizetype count = scramble ? text.size() : text.size() / 4;
        QString out;
        out.reserve(scramble ? count * 4 : count);
        qsizetype pos = 0;
        for (qsizetype i = 0; i < count; ++i) {
            pos = pos % k.size() + 1;
            const char16_t keyValue = AnsiCode(k.at(pos - 1));
            if (scramble) {
                const unsigned v = text.at(i).unicode() ^ keyValue;
                out += QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
            } else {
                out.append(QChar(char16_t(parseGroup(text, i * 4) ^ keyValue)));
            }
        }
        return out;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("CryptUnicode"), QStringLiteral("modUNICODE"), 0,
                         AppErrorFromException(e, QStringLiteral("CryptUnicode")));
        return {};
    }
}
