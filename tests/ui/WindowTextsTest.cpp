/*
 * Exercises the text helpers that windows share: program path parts, command-line quoting, dropped
 * files, captions, the clipboard, text widths and the escapes for rich text and URLs. Most tests
 * walk a table of inputs and expected strings and print the expected string on a failure, so a
 * broken row can be found without a debugger. The widget, font and clipboard tests need a running
 * GUI application object. The tests share no variables, but the clipboard one overwrites the
 * application's clipboard.
 */
#include "ui/WindowTexts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ProgramPath, SplitsTheProgramFileIntoFolderNameAndPath)
{
    const QString full = GetAppFullPathUnicode();
    EXPECT_TRUE(QFileInfo(full).isExecutable()) << full.toStdString();
    EXPECT_EQ(GetAppPathUnicode(), QFileInfo(full).absolutePath());
    // The folder comes back without a trailing slash, so a caller has to add the separator before
    // a file name.
    EXPECT_FALSE(GetAppPathUnicode().endsWith(QLatin1Char('/')));
    // The expected name is that of this test's own executable; renaming the build target breaks
    // this line.
    EXPECT_EQ(GetAppExeNameUnicode(), QStringLiteral("test_ui_WindowTextsTest"));
}

TEST(JoinWindowsCommandLine, QuotesOnlyWhatTheSplitterWouldOtherwiseBreak)
{
    const struct {
        QStringList args;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"-X", "Daily"}, "-X Daily"},
        {{"-Q1", "/home/anna/My Files/", "/media/backup"}, R"(-Q1 "/home/anna/My Files/" /media/backup)"},
        {{""}, R"("")"},
        {{R"(a\b\)"}, R"(a\b\)"},
        {{R"(C:\My Folder\)"}, R"("C:\My Folder\\")"},
        {{R"(say "hi")"}, R"("say \"hi\"")"},
        {{R"(a\"b)"}, R"("a\\\"b")"},
        {{"tab\there"}, "\"tab\there\""},
        {{"Grüße 漢字"}, "\"Grüße 漢字\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinWindowsCommandLine(c.args), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(GetDroppedFileNames, ReplacesTheListOnlyForFileDrops)
{
    // The entry stands for an earlier result; the three refused drops below must leave it in
    // place.
    QStringList files = {QStringLiteral("kept")};
    EXPECT_FALSE(GetDroppedFileNames(nullptr, files));
    QMimeData textOnly;
    // Plain text that looks like a path does not count as a file drop.
    textOnly.setText(QStringLiteral("/etc/passwd"));
    EXPECT_FALSE(GetDroppedFileNames(&textOnly, files));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a"))});
    EXPECT_FALSE(GetDroppedFileNames(&web, files));
    EXPECT_EQ(files, QStringList{QStringLiteral("kept")});

    // In a mixed drop the web address is skipped and the local files keep their order. "#" and
    // "%20" are literal characters of the file name here and must not be decoded.
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/anna/Über uns/漢字.txt")),
                  QUrl(QStringLiteral("https://example.org/skip")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/a#b%20c"))});
    EXPECT_TRUE(GetDroppedFileNames(&drop, files));
    EXPECT_EQ(files, (QStringList{QStringLiteral("/home/anna/Über uns/漢字.txt"), QStringLiteral("/tmp/a#b%20c")}));
}

TEST(SetFormCaptionW, SetsTheCaptionAndStoresItWhenAsked)
{
    QWidget form;
    SetFormCaptionW(&form, QStringLiteral("Profil – Ωμέγα 漢字"), false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Profil – Ωμέγα 漢字"));
    EXPECT_FALSE(form.property("m_sCaption").isValid());
    SetFormCaptionW(&form, QStringLiteral("Gespeichert"), true);
    EXPECT_EQ(form.property("m_sCaption").toString(), QStringLiteral("Gespeichert"));
    // There is nothing to compare for a null form; the call only has to return.
    SetFormCaptionW(nullptr, QStringLiteral("x"), true);
}

TEST(ClipboardSetText, PutsUnicodeTextAndRefusesAnEmptyText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(ClipboardSetText(QStringLiteral("Grüße 😀 漢字")));
    EXPECT_EQ(clipboard->text(), QStringLiteral("Grüße 😀 漢字"));
    EXPECT_FALSE(ClipboardSetText(QString()));
    // The refused empty text must not have cleared what was on the clipboard before.
    EXPECT_EQ(clipboard->text(), QStringLiteral("Grüße 😀 漢字"));
}

TEST(GetTextWidthW, MeasuresInTheWindowsFont)
{
    QWidget window;
    EXPECT_EQ(GetTextWidthW(QString(), &window), 0);
    // Measured before the font changes, as the reference for the larger font.
    const int small = GetTextWidthW(QStringLiteral("漢字 width"), &window);
    QFont big = window.font();
    big.setPointSize(window.font().pointSize() * 3);
    window.setFont(big);
    EXPECT_GT(small, 0);
    // Glyph widths are rounded and need not grow exactly threefold, so the test asks only for more
    // than double.
    EXPECT_GT(GetTextWidthW(QStringLiteral("漢字 width"), &window), small * 2);
}

TEST(WidestTextWidth, IsTheWidthOfTheWidestTextNotTheLongest)
{
    const QFont font;
    const QFontMetrics fm(font);
    // The plain reference answer: measure each text and keep the maximum, 0 for an empty list.
    const auto widest = [&](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, fm.horizontalAdvance(t));
        return w;
    };
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("profile %1").arg(i, 4, 10, QLatin1Char('0'));
    // The rows separate width from character count: a few wide letters against many narrow ones,
    // combining accents that add characters but hardly any width, emoji that take two UTF-16 units
    // each, and a wide text at the end of a long list.
    const QStringList cases[] = {
        {},
        {QStringLiteral("iiiiiiiiiiii"), QStringLiteral("WWWW"), QStringLiteral("lll")},
        {QStringLiteral("abc"), QStringLiteral("漢字漢字"), QStringLiteral("abcdefg")},
        {QStringLiteral("e\u0301\u0301\u0301"), QStringLiteral("ee")},
        {QStringLiteral("😀😀😀"), QStringLiteral("xx")},
        many + QStringList{QStringLiteral("MMMMMMMMMMMM")},
    };
    for (const QStringList& texts : cases) {
        SCOPED_TRACE(texts.value(0).toStdString());
        EXPECT_EQ(WidestTextWidth(texts, font), widest(texts));
    }
}

TEST(GetRtfUnicodeEscapedString2, EscapesForRichText)
{
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {QString(), ""},
        {QStringLiteral(R"(a\b{c})"), R"(a\\b\{c\})"},
        {QStringLiteral("1\r\n2\n3\r4"), R"(1\line 2\'0A3\line 4)"},
        {QStringLiteral("ä\tÿ"), R"(\'E4\'09\'FF)"},
        {QStringLiteral("€"), R"(\u8364?)"},
        {QString(QChar(0xFF01)), R"(\u-255?)"},
        {QString(QChar(0x8000)), R"(\u-32768?)"},
        {QString(QChar(0x7F)) + QChar(0x80), "\x7F\\'80"},
        {QString(QChar(0x100)), R"(\u256?)"},
        {QStringLiteral("😀"), R"(\u-10179?\u-8704?)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRtfUnicodeEscapedString2(c.text, false), QString::fromLatin1(c.expected)) << c.expected;

    EXPECT_EQ(GetRtfUnicodeEscapedString2(QString(), true), QString());
    // With the flag set the text is wrapped in an RTF group, except that an empty text stays
    // empty. The Thai letter in the next check brings a different header with a font table.
    EXPECT_EQ(GetRtfUnicodeEscapedString2(QStringLiteral("a€"), true), QStringLiteral(R"({\rtf1\uc1 a\u8364?})"));
    EXPECT_EQ(GetRtfUnicodeEscapedString2(QStringLiteral("aก"), true),
              QStringLiteral(R"({\rtf1 {\fonttbl{\f0;}}{\rtf1 a\u3585?})"));
}

TEST(URLEncodeUTF8, KeepsLettersAndDigitsAndEscapesEveryOtherByte)
{
    // Each UTF-16 unit is turned into UTF-8 by itself, so the emoji gives two three-byte groups,
    // one for each surrogate, and not a single four-byte one. Punctuation such as "-._~" is
    // escaped too.
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {QString(), ""},
        {QStringLiteral("aZ09"), "aZ09"},
        {QStringLiteral(" "), "%20"},
        {QStringLiteral("ä"), "%C3%A4"},
        {QStringLiteral("-._~"), "%2D%2E%5F%7E"},
        {QStringLiteral("\t"), "%09"},
        {QString(QChar(0)), "%00"},
        {QStringLiteral("€"), "%E2%82%AC"},
        {QStringLiteral("😀"), "%ED%A0%BD%ED%B8%80"},
        {QStringLiteral("Fehler: 5%"), "Fehler%3A%205%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URLEncodeUTF8(c.text), QString::fromLatin1(c.expected)) << c.expected;
}

} // namespace
