/*
 * Checks the text encoding functions: recognising byte order marks, UTF-16 without a mark and
 * valid UTF-8, converting between bytes and text, and reading or writing files. Tables of byte
 * strings sit right at the limits where an answer flips, and each row is run through the function
 * in a loop. The file tests create their folder under DataFolder first, then write real files and
 * read them back.
 */
#include "settings/TextEncoding.h"

#include "TestSupport.h"
#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::DataFolder;
using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

// Swaps the two bytes of each UTF-16 code unit, so A goes from 41 00 to 00 41. No mark is added.
QByteArray Utf16Be(const QString& text)
{
    QByteArray le = Utf16Le(text);
    for (qsizetype i = 0; i + 1 < le.size(); i += 2)
        std::swap(le[i], le[i + 1]);
    return le;
}

QString FileIn(const QString& name) { return DataFolder() + QStringLiteral("/encoding/") + name; }

struct BomCase {
    QByteArray bytes;
    long kind;
    bool expected;
};

TEST(CheckBOM, MatchesOnlyTheWholeMarkOfTheAskedKind)
{
    const BomCase cases[] = {
        {"\xEF\xBB\xBFx", BomKind::Utf8, true},
        {"\xEF\xBB\xBF", BomKind::Utf8, true},
        {"\xEF\xBB", BomKind::Utf8, false},
        {"\xFF\xFE", BomKind::Utf16LE, true},
        {"\xFF", BomKind::Utf16LE, false},
        {"\xFE\xFF\x00\x41", BomKind::Utf16BE, true},
        {"\xFF\xFE", BomKind::Utf16BE, false},
        {"\xFE\xFF", BomKind::Utf16LE, false},
        {"\xFF\xFE", BomKind::Utf8, false},
        {"\xEF\xBB\xBF", 2, false},
        {"\xFF\xFE", 0, false},
        {"", BomKind::Utf8, false},
    };
    for (const BomCase& c : cases)
        EXPECT_EQ(CheckBOM(c.bytes, c.kind), c.expected) << c.bytes.toHex().constData() << " kind " << c.kind;
}

struct Utf16Case {
    const char* name;
    QByteArray bytes;
    bool le;
    bool be;
};

TEST(Utf16ContentTests, ClassifyBytesByLineBreaksAndHighBytes)
{
    const QString ascii11 = QStringLiteral("abcdefghijk"); // 22 bytes in UTF-16
    // 510 characters fill 1020 bytes, so the replacement at 1020 appends CR LF as the last four
    // bytes. The length 4 is passed because a plain literal would end at its first zero byte.
    QByteArray crlfAt1020 = Utf16Le(QString(510, QChar(0x4E2D)));
    crlfAt1020.replace(1020, 4, QByteArray("\x0D\x00\x0A\x00", 4));
    QByteArray crlfAt1024 = Utf16Le(QString(520, QChar(0x4E2D)));
    crlfAt1024.replace(1024, 4, QByteArray("\x0D\x00\x0A\x00", 4));

    // Two signs count. CR LF is accepted at offsets 0, 4 and 1020 but not at 2 or 1024, and needs
    // at least 8 bytes of input. Otherwise more than 20 bytes are needed, and the first ten units
    // must stay below U+1000: U+0FFF passes, U+1000 fails, but as the eleventh or later unit it
    // does no harm.
    const Utf16Case cases[] = {
        {"4 bytes: too short for both tests", Utf16Le(QStringLiteral("AB")), false, false},
        {"CR LF at 0 in 7 bytes", QByteArray("\x0D\x00\x0A\x00\x41\x00\x42", 7), false, false},
        {"CR LF at 0 in 8 bytes", Utf16Le(QStringLiteral("\r\nAB")), true, false},
        {"CR LF at 4", Utf16Le(QStringLiteral("AB\r\nCD")), true, false},
        {"CR LF only at 2, short", Utf16Le(QStringLiteral("A\r\nBCD")), false, false},
        {"CR LF only at 2, long: high bytes decide", Utf16Le(QStringLiteral("A\r\nBCDEFGHIJK")), true, false},
        {"BE CR LF at 0", Utf16Be(QStringLiteral("\r\nAB")), false, true},
        {"22 bytes ASCII LE", Utf16Le(ascii11), true, false},
        {"22 bytes ASCII BE", Utf16Be(ascii11), false, true},
        {"20 bytes ASCII LE", Utf16Le(ascii11.left(10)), false, false},
        {"21 bytes ASCII LE", Utf16Le(ascii11.left(10)) + "x", true, false},
        {"U+1000 among the first ten", Utf16Le(QStringLiteral("abc") + QChar(0x1000) + QStringLiteral("defghij")),
         false, false},
        {"U+0FFF among the first ten", Utf16Le(QStringLiteral("abc") + QChar(0x0FFF) + QStringLiteral("defghij")),
         true, false},
        {"U+1000 after the first ten", Utf16Le(ascii11 + QChar(0x1000)), true, false},
        {"CJK with CR LF at 1020", crlfAt1020, true, false},
        {"CJK with CR LF at 1024 (beyond the scan)", crlfAt1024, false, false},
        {"UTF-8 text", QByteArray("Hello world, this is plain UTF-8 text"), false, false},
    };
    for (const Utf16Case& c : cases) {
        EXPECT_EQ(IsUTF16LE(c.bytes), c.le) << c.name;
        EXPECT_EQ(IsUTF16BE(c.bytes), c.be) << c.name;
    }
}

TEST(IsUTF8, IsTrueExactlyForValidUtf8)
{
    // Some literals are split before a letter such as e, since it would otherwise be read as part
    // of the hex escape. The rejected rows include cut-off sequences, the overlong form C0 80, the
    // encoded surrogate ED A0 80 and a lone continuation byte.
    const struct {
        QByteArray bytes;
        bool expected;
    } cases[] = {
        {"plain", true},
        {"Gr\xC3\xBC\xC3\x9F" "e", true},
        {"\xF0\x9F\x98\x80", true},
        {QByteArray("a\0b", 3), true},
        {"\xEF\xBB\xBFmark", true},
        {"Gr\xFC\xDF" "e", false},
        {"\xF0\x9F\x98", false},
        {"\xF0\x9F\x98" "A", false},
        {"\xC0\x80", false},
        {"\xED\xA0\x80", false},
        {"\xC3\x28", false},
        {"\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUTF8(c.bytes), c.expected) << c.bytes.toHex().constData();
}

TEST(Utf8Conversions, RaiseTheSystemErrorForEmptyInput)
{
    try {
        // Empty input raises instead of giving false, and the error names FromUTF8 as its source,
        // not IsUTF8.
        IsUTF8({});
        FAIL() << "empty array accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 87);
        EXPECT_EQ(e.Source, QStringLiteral("FromUTF8"));
        EXPECT_EQ(e.Description, QStringLiteral("MultiByteToWideChar"));
    }
    EXPECT_THROW(FromUTF8("abc", 3), AppError);
    try {
        ToUTF8(QString());
        FAIL() << "empty text accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("ToUTF8"));
        EXPECT_EQ(e.Description, QStringLiteral("WideCharToMultiByte"));
    }
    // Unlike ToUTF8, this function answers empty text with empty bytes and no error.
    EXPECT_TRUE(StringToUTF8Bytes(QString()).isEmpty());
}

TEST(Utf8Conversions, DecodeFromTheStartIndexAndReplaceEachBadByte)
{
    EXPECT_EQ(FromUTF8("\xEF\xBB\xBF\xC3\xA4x", 3), QStringLiteral("äx"));
    EXPECT_EQ(FromUTF8("abc", 0), QStringLiteral("abc"));
    // The start index counts bytes. From 0 the mark is decoded as the character U+FEFF; from 3, as
    // above, it's skipped.
    EXPECT_EQ(FromUTF8("\xEF\xBB\xBF" "a", 0), QStringLiteral("\uFEFFa"));
    EXPECT_EQ(FromUTF8("a\xFC\xDF", 0), QStringLiteral("a\uFFFD\uFFFD"));
    EXPECT_EQ(ToUTF8(QStringLiteral("ä€")), QByteArray("\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ(ToUTF8(QString(QChar(0xD800)) + QStringLiteral("a")), QByteArray("\xEF\xBF\xBD" "a"));
    EXPECT_EQ(StringToUTF8Bytes(QStringLiteral("😀")), QByteArray("\xF0\x9F\x98\x80"));
}

TEST(CharToUTF8Bytes, EncodesEveryCodeUnitOnItsOwn)
{
    EXPECT_EQ(CharToUTF8Bytes(0x7F), QByteArray("\x7F"));
    EXPECT_EQ(CharToUTF8Bytes(0x00), QByteArray(1, '\0'));
    EXPECT_EQ(CharToUTF8Bytes(0xE4), QByteArray("\xC3\xA4"));
    EXPECT_EQ(CharToUTF8Bytes(0x20AC), QByteArray("\xE2\x82\xAC"));
    // A surrogate is encoded by its bits instead of being replaced: D83D splits into 1101, 100000
    // and 111101, giving ED, A0 and BD. The loop skips surrogates because toUtf8 replaces a lone
    // one and so can't serve as reference.
    EXPECT_EQ(CharToUTF8Bytes(0xD83D), QByteArray("\xED\xA0\xBD"));
    // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop; a char16_t would
    // wrap to 0.
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        ASSERT_EQ(CharToUTF8Bytes(char16_t(u)), QString(QChar(char16_t(u))).toUtf8()) << u;
    }
}

TEST(SingleByteTexts, WidenBytesAndMapTheWesternCodePage)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString widened = ByteArrayToString(all);
    ASSERT_EQ(widened.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(widened.at(b).unicode(), b);

    const QString ansi = FromAnsiCodePage(all);
    EXPECT_EQ(ansi.at(0x80), QChar(0x20AC));
    EXPECT_EQ(ansi.at(0x81), QChar(0x81));
    EXPECT_EQ(ansi.at(0x9F), QChar(0x178));
    EXPECT_EQ(ansi.at(0xBF), QChar(0xBF));
    EXPECT_EQ(ansi.at(0xE4), QChar(0xE4));
    EXPECT_EQ(ToAnsiCodePage(ansi), all);
    // Characters the code page lacks become a question mark, and the emoji yields a single one
    // despite its two code units. U+0080 is lost as well, because byte 80 stands for the euro
    // sign.
    EXPECT_EQ(ToAnsiCodePage(QStringLiteral("Ā😀€") + QChar(0x80)), QByteArray("??\x80?"));
}

TEST(DoesFileHaveUnicodeHeader, LooksAtTheMarkOrTheFirstBytes)
{
    QDir().mkpath(FileIn(QString()));
    const QString ascii = QStringLiteral("abcdefghijk");
    // The flag matters for bare.txt alone: its text has no mark, so it's recognised just when the
    // content may be examined. Big-endian text is refused either way.
    const struct {
        const char* name;
        QByteArray bytes;
        bool withoutFlag;
        bool withFlag;
    } cases[] = {
        {"one.bin", "\xFF", false, false},
        {"mark.bin", "\xFF\xFE", true, true},
        {"marked.txt", "\xFF\xFE" + Utf16Le(ascii), true, true},
        {"bare.txt", Utf16Le(ascii), false, true},
        {"be.txt", "\xFE\xFF" + Utf16Be(ascii), false, false},
        {"utf8.txt", "plain UTF-8 text that is long enough", false, false},
        {"big.txt", "\xFF\xFE" + Utf16Le(QString(4000, QLatin1Char('x'))), true, true},
    };
    for (const auto& c : cases) {
        const QString path = FileIn(QString::fromLatin1(c.name));
        WriteAll(path, c.bytes);
        EXPECT_EQ(DoesFileHaveUnicodeHeader(path, false), c.withoutFlag) << c.name;
        EXPECT_EQ(DoesFileHaveUnicodeHeader(path, true), c.withFlag) << c.name;
    }
    EXPECT_FALSE(DoesFileHaveUnicodeHeader(FileIn(QStringLiteral("missing.txt")), true));
}

TEST(ConvertAndSaveTextAsUTF8, WritesUtf8WithoutMarkAndReplacesTheFile)
{
    QDir().mkpath(FileIn(QString()));
    const QString path = FileIn(QStringLiteral("page.html"));
    EXPECT_EQ(ConvertAndSaveTextAsUTF8(path, QStringLiteral("a")), QString());
    EXPECT_EQ(ReadAll(path), QByteArray("a"));
    EXPECT_EQ(ConvertAndSaveTextAsUTF8(path, QStringLiteral("ä€😀")), QString());
    EXPECT_EQ(ReadAll(path), QByteArray("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"));

    // Empty text reports success without touching the disk: the 9 bytes written before (2 + 3 + 4)
    // remain, and a new file isn't created.
    EXPECT_EQ(ConvertAndSaveTextAsUTF8(path, QString()), QString());
    EXPECT_EQ(ReadAll(path).size(), 9) << "an empty text must leave the file alone";
    const QString never = FileIn(QStringLiteral("never.html"));
    EXPECT_EQ(ConvertAndSaveTextAsUTF8(never, QString()), QString());
    EXPECT_FALSE(QFile::exists(never));
}

TEST(ConvertAndSaveTextAsUTF8, ReportsAFileThatCannotBeWritten)
{
    // The folder doesn't exist and isn't created by the call. The failure comes back as text
    // starting with the function's name, not as an exception.
    const QString result = ConvertAndSaveTextAsUTF8(FileIn(QStringLiteral("no/such/folder/page.html")),
                                                    QStringLiteral("x"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("ConvertAndSaveTextAsUTF8 "))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral(": "))) << result.toStdString();
}

} // namespace
