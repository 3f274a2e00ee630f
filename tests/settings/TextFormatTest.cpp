// The text routines: error texts, the small text helpers, attribute
// tooltips and the case-blind stable sort.
#include "core/LongPath.h"
#include "settings/NumberFormat.h"
#include "settings/TextFormat.h"
#include "settings/TextLists.h"
#include "TestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>

// Compares the text routines with literal expected results, so a change of one character in an
// output shows up here. The ErrorText tests go from errno to a Win32 number and from there to a
// message. The one that passes -1 also depends on the stored last error, which it sets itself
// first. The later tests cover the small helpers, the attribute lines and the sort, and need no
// order among themselves.
TEST(ErrorText, NumbersFromErrnoAreTheOnesCallersTestFor)
{
    struct Case {
        int err;
        long win32;
    };
    // Several errno values may share one number: EACCES and EPERM both give 5. EDOM gives the same
    // 1117 as EIO, while 0 stays 0 and does not become an error.
    const Case cases[] = {{ENOENT, 2},   {ENOTDIR, 3},  {EACCES, 5},    {EPERM, 5},   {EXDEV, 17},
                          {ETXTBSY, 32}, {EAGAIN, 33},  {ENOSPC, 112},  {EDQUOT, 112}, {EEXIST, 183},
                          {ENAMETOOLONG, 206}, {EIO, 1117}, {ECANCELED, 1223}, {0, 0}, {EDOM, 1117}};
    for (const Case& c : cases)
        EXPECT_EQ(Win32ErrorFromErrno(c.err), c.win32) << c.err;
}

TEST(ErrorText, FormsWithAndWithoutNumber)
{
    long n = 2;
    EXPECT_EQ(GetWin32ErrorText(true, n), QStringLiteral("#2 - The system cannot find the file specified."));
    EXPECT_EQ(GetWin32ErrorText(false, n), QStringLiteral("The system cannot find the file specified."));
    EXPECT_EQ(GetWin32ErrorText(2), GetWin32ErrorText(true, n));

    // For zero the number is shown even when the caller asks for none.
    long zero = 0;
    EXPECT_EQ(GetWin32ErrorText(false, zero), QStringLiteral("#0 - No information available"));
    EXPECT_EQ(GetWin32ErrorText(true, zero), QStringLiteral("#0 - No information available"));

    // A number without a message still gives a text, with the number at both ends, so it is not
    // lost.
    long unknown = 4242;
    EXPECT_EQ(GetWin32ErrorText(true, unknown), QStringLiteral("#4242 - Formatmessage Error 317 (4242)"));

    long net = 2250, inet = 12002;
    EXPECT_EQ(GetWin32ErrorText(false, net, QStringLiteral("netmsg.dll")),
              QStringLiteral("The network connection could not be found."));
    EXPECT_EQ(GetWin32ErrorText(false, inet), QStringLiteral("The operation timed out"));
}

TEST(ErrorText, MinusOneTakesTheLastErrorAndHandsItBack)
{
    // The -1 asks for the stored error. EACCES is stored as 5, and n is overwritten with it, so
    // the caller learns which error the text describes.
    SetLastSystemErrorFromErrno(EACCES);
    long n = -1;
    EXPECT_EQ(GetWin32ErrorText(true, n), QStringLiteral("#5 - Access is denied."));
    EXPECT_EQ(n, 5);
}

TEST(TextHelpers, Table)
{
    EXPECT_EQ(QuoteIfNoQuotes(QStringLiteral("C:/x y")), QStringLiteral("\"C:/x y\""));
    // One quote anywhere, not just at the ends, leaves the text as it is.
    EXPECT_EQ(QuoteIfNoQuotes(QStringLiteral("a\"b")), QStringLiteral("a\"b"));
    EXPECT_FALSE(IsDigitsOnly(QString()));
    EXPECT_TRUE(IsDigitsOnly(QStringLiteral("007")));
    EXPECT_FALSE(IsDigitsOnly(QStringLiteral("1.5")));
    EXPECT_FALSE(IsDigitsOnly(QStringLiteral("١٢"))); // other digits do not count
    EXPECT_TRUE(IsArrayEmpty(QStringList()));
    // A list holding one empty text is not empty; the elements count, not their content.
    EXPECT_FALSE(IsArrayEmpty(QStringList{QString()}));
    EXPECT_TRUE(IsAsciiLetter(QStringLiteral("z:")));
    EXPECT_FALSE(IsAsciiLetter(QStringLiteral("ä")));
    EXPECT_FALSE(IsAsciiLetter(QString()));
    EXPECT_EQ(CapitalizeFirstLetter(QStringLiteral("a:b c")), QStringLiteral("A:B C"));
    EXPECT_EQ(CapitalizeFirstLetter(QStringLiteral("3rd")), QStringLiteral("3Rd"));
    EXPECT_EQ(CapitalizeFirstLetter(QStringLiteral("anna-lena müller")), QStringLiteral("Anna-Lena Müller"));
    // The capital waits for the first ASCII letter: "ä" is passed over and "p" takes it, as "r"
    // does in "3Rd". Inside a word an umlaut starts nothing new, so "Müller" keeps its small "l".
    EXPECT_EQ(CapitalizeFirstLetter(QStringLiteral("äpfel\tbirnen MIX")), QStringLiteral("äPfel\tBirnen MIX"));
    EXPECT_EQ(XmlEscape(QStringLiteral("<a href=\"x\">&'</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;"));
    // Red is the lowest byte: 0x000080FF has red FF, green 80 and blue 00. The next case shows
    // that the top byte is dropped.
    EXPECT_EQ(ColorToHtml(0x000080FFu), QStringLiteral("#FF8000"));
    EXPECT_EQ(ColorToHtml(0xFF123456u), QStringLiteral("#563412"));
    EXPECT_EQ(TrimNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("junk")), QStringLiteral("abc"));
    EXPECT_EQ(TrimNull(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(StrFromPtrW(u"wide"), QStringLiteral("wide"));
    EXPECT_EQ(StrFromPtrW(nullptr), QString());
    // Both halves are signed 16-bit values: 0xFFFF reads as -1, and 0x8000 as 32768 - 65536 =
    // -32768.
    EXPECT_EQ(HiWord(0xFFFF0001u), -1);
    EXPECT_EQ(LoWord(0xFFFF0001u), 1);
    EXPECT_EQ(LoWord(0x00008000u), -32768);
}

TEST(TextFormat, AttributeTooltipLinesInTableOrder)
{
    // The order does not follow the bit values: 0x406 is 0x400 + 0x4 + 0x2, yet the line for 0x400
    // stands between the other two. A mask with no listed bit gives an empty text.
    const std::pair<quint32, QString> cases[] = {
        {0x21, "A: Archiv\r\nR: Schreibschutz"},
        {0x80, "N: Normal"},
        {0x10, "D: Verzeichnis"},
        {0x406, "H: Versteckt\r\nL: Symbolischer Link\r\nS: System"},
        {0x40000, QString()},
        {0, QString()},
    };
    for (const auto& [mask, text] : cases)
        EXPECT_EQ(GetAttributesTTT(mask), text) << mask;
    // The mask has 1 + 3 + 4 + 3 + 3 = 14 bits set, and each must give its own line.
    EXPECT_EQ(GetAttributesTTT(0x17FB7).split("\r\n").size(), 14);
}

TEST(TextLists, SortIgnoresCaseAndKeepsTheOrderOfEqualTexts)
{
    QStringList items{"b", "A", "a", "C"};
    SortCollection(items);
    EXPECT_EQ(items, (QStringList{"A", "a", "b", "C"}));
    // All three forms of "x" are equal to the sort, so they must come out in the order they went
    // in: x, X, x.
    items = {"x", "Y", "X", "x", "y"};
    SortCollection(items);
    EXPECT_EQ(items, (QStringList{"x", "X", "x", "Y", "y"}));
    // Code units, not the locale: "_" (0x5F) comes before the lower-case
    // letters and "ä" after them.
    items = {"b", "_a", "Ä", "a"};
    // The place of "_" tells which way case is folded: against "a" (0x61) it comes first, against
    // "A" (0x41) it would come last.
    SortCollection(items);
    EXPECT_EQ(items, (QStringList{"_a", "a", "b", "Ä"}));
    items.clear();
    SortCollection(items);
    EXPECT_TRUE(items.isEmpty());
}
