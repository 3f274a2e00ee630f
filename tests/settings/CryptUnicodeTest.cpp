/*
 * Checks the scrambling of stored passwords in both directions. Each UTF-16 unit of the text is
 * XORed with a value from the repeating key and written as four hex digits, and the same key turns
 * the digits back. A call without a key uses the default one: the key set in the program comes
 * before the environment variable, and that before the built-in key. Since both settings are
 * process-wide, the fixture clears them after each test.
 */
#include "settings/CryptUnicode.h"

#include "core/RunMode.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Keeps each test's changes to the default key to itself.
class CryptUnicodeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetDefaultScrambleKey(QString());
        qunsetenv("DORADER_SCRAMBLE_KEY");
    }
};

// The samples are chosen by unit, not by character: an emoji takes two units, and the fifth text
// holds a zero, 0xFFFF and half of a surrogate pair. The result must have four digits for each of
// them.
const QString kSamples[] = {
    QStringLiteral("secret"),
    QStringLiteral("Grüße aus Köln, Straße 5"),
    QStringLiteral("😀 outside the BMP 𝄞"),
    QStringLiteral("Ünïcödé: Ωμέγα, Привет, 漢字, עברית"),
    QString(QChar(0)) + QStringLiteral("nul") + QChar(0xFFFF) + QChar(0xD800),
    QStringLiteral("a key shorter than this text repeats from its first character"),
};

TEST_F(CryptUnicodeTest, RoundTripsWithTheDefaultAndAGivenKey)
{
    const QString keys[] = {QString(), QStringLiteral("k"), QStringLiteral("€ä"), QStringLiteral("Kéy-😀")};
    const QRegularExpression scrambledForm(QStringLiteral("^([0-9A-F]{4})+$"));
    for (const QString& key : keys) {
        for (const QString& clear : kSamples) {
            const QString scrambled = CryptUnicode(clear, true, key);
            EXPECT_EQ(scrambled.size(), clear.size() * 4);
            EXPECT_TRUE(scrambledForm.match(scrambled).hasMatch()) << scrambled.toStdString();
            EXPECT_EQ(CryptUnicode(scrambled, false, key), clear) << key.toStdString();
            EXPECT_EQ(CryptUnicode(scrambled.toLower(), false, key), clear) << "lower-case digits";
        }
    }
}

// Unicode text keeps its full 16 bits while the key counts by code page. So 0x41 ^ 0x80 gives 00C1
// for a euro key, but a euro in the text gives 0x20AC ^ 0x41 = 20ED.
TEST_F(CryptUnicodeTest, XorsEachUnitWithTheRepeatingKeysCodePageValue)
{
    EXPECT_EQ(CryptUnicode(QStringLiteral("AAA"), true, QStringLiteral("A")), QStringLiteral("000000000000"));
    // Key "AB" (0x41, 0x42) repeats from its first character.
    EXPECT_EQ(CryptUnicode(QStringLiteral("AAA"), true, QStringLiteral("AB")), QStringLiteral("000000030000"));
    // The euro sign counts as its Western code page value 0x80.
    EXPECT_EQ(CryptUnicode(QStringLiteral("A"), true, QStringLiteral("€")), QStringLiteral("00C1"));
    EXPECT_EQ(CryptUnicode(QString(QChar(0x20AC)), true, QStringLiteral("A")), QStringLiteral("20ED"));
    EXPECT_EQ(CryptUnicode(QStringLiteral("00C1"), false, QStringLiteral("€")), QStringLiteral("A"));
}

TEST_F(CryptUnicodeTest, DefaultKeyIsFourteenAsciiLettersAndDigitsAndCanBeConfigured)
{
    const QString builtIn = DefaultScrambleKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{14}$")).match(builtIn).hasMatch());
    const QString clear = QStringLiteral("mail password");
    const QString stored = CryptUnicode(clear, true);
    EXPECT_EQ(stored, CryptUnicode(clear, true, builtIn));
    EXPECT_NE(stored, CryptUnicode(clear, true, QStringLiteral("other")));

    qputenv("DORADER_SCRAMBLE_KEY", "FromEnvironment1");
    EXPECT_EQ(DefaultScrambleKey(), QStringLiteral("FromEnvironment1"));
    EXPECT_NE(CryptUnicode(clear, true), stored);
    SetDefaultScrambleKey(QStringLiteral("SetInProgram22"));
    EXPECT_EQ(CryptUnicode(clear, true), CryptUnicode(clear, true, QStringLiteral("SetInProgram22")));
    EXPECT_EQ(CryptUnicode(CryptUnicode(clear, true), false), clear);

    SetDefaultScrambleKey(QString());
    qunsetenv("DORADER_SCRAMBLE_KEY");
    EXPECT_EQ(DefaultScrambleKey(), builtIn);
    EXPECT_EQ(CryptUnicode(stored, false), clear) << "values stored earlier read back";
}

TEST_F(CryptUnicodeTest, MalformedScrambledValuesGiveAnEmptyPassword)
{
    const long errorsBefore = ErrorCount();
    EXPECT_EQ(CryptUnicode(QString(), true), QString());
    EXPECT_EQ(CryptUnicode(QString(), false), QString());
    for (const char* odd : {"00410", "004100", "0041004"})
        EXPECT_EQ(CryptUnicode(QString::fromLatin1(odd), false, QStringLiteral("A")), QString()) << odd;
    EXPECT_EQ(ErrorCount(), errorsBefore) << "a length that is not a multiple of 4 is no error";

    EXPECT_EQ(CryptUnicode(QStringLiteral("00000003"), false, QStringLiteral("A")), QStringLiteral("AB"));

    // Here the length fits but a character is no hex digit. Prefixes, signs and blanks that number
    // parsers often accept are refused too, and a valid first group such as 0041 does not yield a
    // partial password.
    for (const char* bad : {"ZZZZ", "0041GGGG", "0x41", " 041", "-041", "+041", "hunter22"}) {
        const long before = ErrorCount();
        EXPECT_EQ(CryptUnicode(QString::fromLatin1(bad), false, QStringLiteral("A")), QString()) << bad;
        EXPECT_EQ(ErrorCount(), before + 1) << bad << " must reach the error handler";
    }
}

} // namespace
