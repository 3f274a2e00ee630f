// The codecs of hidden texts: the hex-pair form, the round trip, the keys as
// configuration and malformed input.
#include "TestSupport.h"
#include "app/HiddenText.h"

#include <gtest/gtest.h>

namespace {

// Fixes what the hex-pair codec gives in both directions, for good and for malformed input. Crypt
// takes its key by reference and fills an empty one with the default key, which lies in
// process-wide state fed by the environment and by a setter. The test that changes that state
// therefore puts it back at its end.
TEST(Crypt, FormIsTwoUpperCaseDigitsPerCharacterXorTheRepeatingKey)
{
    QString key = "BC";
    // 'A' ^ 'B' = 03, 'b' ^ 'C' = 21, 'c' ^ 'B' = 21
    EXPECT_EQ(Crypt("Abc", true, key), "032121");
    EXPECT_EQ(Crypt("032121", false, key), "Abc");
    EXPECT_EQ(Crypt("  Abc ", true, key), "032121"); // trimmed first
    // The character counts as the single byte FF, and FF ^ 42 ('B') = BD.
    EXPECT_EQ(Crypt("ÿ", true, key), "BD");
}

TEST(Crypt, RoundTripsWithTheDefaultKeyItHandsBack)
{
    for (const QString& text : {QString("https://example.org/version.txt"), QString("Ärger & Co. ~ 100%")}) {
        QString key;
        const QString hidden = Crypt(text, true, key);
        EXPECT_EQ(key, CryptDefaultKey());
        EXPECT_EQ(key.size(), 20);
        EXPECT_EQ(hidden.size(), text.size() * 2);
        EXPECT_EQ(hidden, hidden.toUpper());
        QString again;
        EXPECT_EQ(Crypt(hidden, false, again), text);
    }
    EXPECT_EQ(Crypt3(Crypt3("geheim", true), false), "geheim");
    EXPECT_EQ(Crypt3Key().size(), 6);
}

TEST(Crypt, MalformedInputGivesAnEmptyText)
{
    QString key = "K";
    // One bad pair voids the whole text: "ZZ41" gives nothing although 41 is a valid pair.
    for (const char* hidden : {"", "   ", "ABC", "4G", "ZZ41", "4 41"})
        EXPECT_TRUE(Crypt(QString::fromUtf8(hidden), false, key).isEmpty()) << hidden;
    EXPECT_TRUE(Crypt3("123", false).isEmpty());
    EXPECT_TRUE(Crypt(QStringLiteral("Ω"), true, key).isEmpty()); // no single-byte form
}

TEST(Crypt, TheKeysAreConfiguration)
{
    const QString builtIn = CryptDefaultKey();
    const QString builtIn3 = Crypt3Key();
    qputenv("DORADER_CRYPT_KEY", "fromTheEnvironment");
    EXPECT_EQ(CryptDefaultKey(), "fromTheEnvironment");
    SetCryptDefaultKey("set");
    // The key set in code wins over the variable, which is still in the environment here.
    EXPECT_EQ(CryptDefaultKey(), "set");
    QString key;
    EXPECT_EQ(Crypt("x", true, key), QStringLiteral("0B")); // 'x' ^ 's'
    // An empty key withdraws the one set; the variable has to go too before the built-in key
    // returns.
    SetCryptDefaultKey({});
    qunsetenv("DORADER_CRYPT_KEY");
    EXPECT_EQ(CryptDefaultKey(), builtIn);

    SetCrypt3Key("abc");
    // Text and key are equal, so each XOR gives 00.
    EXPECT_EQ(Crypt3("abc", true), "000000");
    SetCrypt3Key({});
    EXPECT_EQ(Crypt3Key(), builtIn3);
}

} // namespace
