/*
 * Hides and restores texts by XOR with a repeating key; Crypt and Crypt3 share codec and differ in
 * where their key comes from. keyFrom looks the key up anew at each call and takes the first
 * non-empty one of the configured, the environment's and the built-in key. Both directions need
 * the same key.
 */
#include "app/HiddenText.h"
#include "settings/HexDigit.h"

#include <array>

namespace {

QString& configuredDefaultKey()
{
    static QString key;
    return key;
}

QString& configuredKey3()
{
    static QString key;
    return key;
}

// The built-in keys are joined from their character codes at run time, so
// that neither stands in the program file as one readable string.
template <std::size_t N>
QString fromCodes(const std::array<char16_t, N>& codes)
{
    QString key;
    for (const char16_t code : codes)
        key.append(QChar(code));
    return key;
}

QString builtInDefaultKey()
{
    static constexpr std::array<char16_t, 20> codes = {0x4B, 0x38, 0x71, 0x5A, 0x33, 0x77, 0x4E, 0x70, 0x56, 0x36,
                                                       0x74, 0x48, 0x31, 0x63, 0x59, 0x67, 0x44, 0x35, 0x6A, 0x52};
    return fromCodes(codes);
}

QString builtInKey3()
{
    static constexpr std::array<char16_t, 6> codes = {0x70, 0x34, 0x54, 0x78, 0x39, 0x4D};
    return fromCodes(codes);
}

QString keyFrom(const QString& configured, const char* variable, QString (*builtIn)())
{
    if (!configured.isEmpty())
        return configured;
    const QString fromEnvironment = qEnvironmentVariable(variable);
    return fromEnvironment.isEmpty() ? builtIn() : fromEnvironment;
}

QString codec(const QString& input, bool encode, const QString& key)
{
    // Blanks at either end of a plain text are therefore lost on the way there and back.
    const QString text = input.trimmed();
    if (text.isEmpty() || key.isEmpty())
        return {};
    QString out;
    if (encode) {
        out.reserve(text.size() * 2);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c > 0xFF)
                return {};
            // Example: "A" (41 hex) under a key character "B" (42 hex) gives 03. The zero fill
            // keeps it two digits wide, which decoding relies on.
            const unsigned value = (c ^ key[i % key.size()].unicode()) & 0xFF;
            out += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
        }
        return out;
    }
    if (text.size() % 2 != 0)
        return {};
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        // Two digits make one character, so digits 6 and 7 are character 3 and use the key
        // character for place 3, as encoding did.
        const qsizetype at = i / 2;
        out += QChar(char16_t(((high << 4) | low) ^ (key[at % key.size()].unicode() & 0xFF)));
    }
    return out;
}

} // namespace

QString CryptDefaultKey() { return keyFrom(configuredDefaultKey(), "DORADER_CRYPT_KEY", builtInDefaultKey); }
QString Crypt3Key() { return keyFrom(configuredKey3(), "DORADER_CRYPT3_KEY", builtInKey3); }
void SetCryptDefaultKey(const QString& key) { configuredDefaultKey() = key; }
void SetCrypt3Key(const QString& key) { configuredKey3() = key; }

QString Crypt(const QString& text, bool encode, QString& key)
{
    // Writes into the caller's string, so a later call with the same variable uses the key found
    // here.
    if (key.isEmpty())
        key = CryptDefaultKey();
    return codec(text, encode, key);
}

QString Crypt3(const QString& text, bool encode) { return codec(text, encode, Crypt3Key()); }
