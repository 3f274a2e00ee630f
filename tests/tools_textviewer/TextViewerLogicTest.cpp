/*
 * Checks the parts of the text viewer that need no window: stepping from match to match, numbers
 * kept as setting texts, save filters, and files loaded and saved without losing encoding or line
 * ends. Tables of inputs and expected results drive the larger tests. The file tests write raw
 * bytes, load them, and save and compare where the round trip matters. A load returns false and
 * fills in a reason; a save returns an empty string on success and may change the form it was
 * given.
 */
#include "tools/textviewer/TextViewerLogic.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// One call of SearchTextStep: the selection goes in as Before and comes back as After, counted in
// UTF-16 units. Rows that find nothing repeat Before in After, since a failed search must leave
// the selection alone.
struct SearchCase {
    const char* Name;
    const char* Text;
    const char* What;
    bool Forward;
    TextSearchOptions Options;
    TextSelection Before;
    bool Found;
    TextSelection After;
};

} // namespace

TEST(TextViewerSearch, StepsOverTheText)
{
    const TextSearchOptions none;
    // The flags go by position: match case, whole word, wrap.
    const TextSearchOptions wrap{false, false, true};
    const TextSearchOptions matchCase{true, false, false};
    const TextSearchOptions whole{false, true, false};
    //                     0         1         2
    //                     0123456789012345678901234
    const char* text = "Fehler in Datei; fehler2; Fehler";
    // With {0, 6} selected, a forward search goes on at 6 and finds 17. Backward from caret 22 the
    // hit at 17 is passed over, because it would end at 23, and the one at 0 is taken. Wrapping
    // needs a selection: {26, 6} wraps to 0, while a bare caret at 12 finds nothing although
    // "datei" stands at 10.
    const SearchCase cases[] = {
        {"forward from the caret", text, "fehler", true, none, {0, 0}, true, {0, 6}},
        {"forward from a selection goes on after it", text, "fehler", true, none, {0, 6}, true, {17, 6}},
        {"match case skips capitals", text, "fehler", true, matchCase, {0, 0}, true, {17, 6}},
        {"whole word skips fehler2", text, "fehler", true, whole, {0, 6}, true, {26, 6}},
        {"no later match and no selection: no wrap", text, "datei", true, wrap, {12, 0}, false, {12, 0}},
        {"last match selected with wrap: the first match", text, "fehler", true, wrap, {26, 6}, true, {0, 6}},
        {"last match selected without wrap: nothing", text, "fehler", true, none, {26, 6}, false, {26, 6}},
        {"backward from a selection", text, "fehler", false, none, {26, 6}, true, {17, 6}},
        {"backward from the caret ends at or before it", text, "fehler", false, none, {22, 0}, true, {0, 6}},
        {"backward with the first character selected: nothing", text, "F", false, none, {0, 1}, false, {0, 1}},
        {"backward never wraps", text, "datei", false, none, {5, 0}, false, {5, 0}},
        {"empty search text", text, "", true, none, {3, 0}, false, {3, 0}},
        {"not in the text", text, "Warnung", true, wrap, {0, 6}, false, {0, 6}},
        {"whole word at the very end", "ab ab", "ab", false, whole, {5, 0}, true, {3, 2}},
        {"umlauts without case", "GRÖSSE größe", "größe", true, none, {1, 0}, true, {7, 5}},
    };
    for (const SearchCase& c : cases) {
        TextSelection selection = c.Before;
        EXPECT_EQ(SearchTextStep(QString::fromUtf8(c.Text), QString::fromUtf8(c.What), c.Forward, c.Options, selection),
                  c.Found)
            << c.Name;
        EXPECT_EQ(selection.Start, c.After.Start) << c.Name;
        EXPECT_EQ(selection.Length, c.After.Length) << c.Name;
    }
}

TEST(TextViewerSettings, StoredNumbersZoomAndFontSize)
{
    EXPECT_EQ(StoredNumberText(1), QStringLiteral("1"));
    EXPECT_EQ(StoredNumberText(1.5), QStringLiteral("1.5"));
    // Below one the leading zero is dropped: 0.5 becomes ".5".
    EXPECT_EQ(StoredNumberText(0.5), QStringLiteral(".5"));
    EXPECT_EQ(StoredNumberText(9.75), QStringLiteral("9.75"));
    EXPECT_EQ(StoredNumberText(0.1), QStringLiteral(".1"));

    // Both readers take the number at the start and ignore the rest, so "1.5x" gives 1.5 and "1,5"
    // gives 1. A value out of range is replaced, not clamped: the zoom becomes 1, the font size
    // the current one. The ranges differ, as 100 is a font size but no zoom and 0.5 a zoom but no
    // font size.
    const struct {
        const char* Stored;
        double Zoom;
        double FontSize; // with 9.75 as the box's current size
    } cases[] = {
        {".5", 0.5, 9.75},  {"0.5", 0.5, 9.75}, {"1.5x", 1.5, 1.5}, {"12", 12, 12},   {"abc", 1, 9.75},
        {"", 1, 9.75},      {"0", 1, 9.75},     {"-2", 1, 9.75},    {"100", 1, 100}, {"2000", 1, 9.75},
        {"1,5", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ZoomFromStoredText(QString::fromLatin1(c.Stored)), c.Zoom) << c.Stored;
        EXPECT_DOUBLE_EQ(FontSizeFromStoredText(QString::fromLatin1(c.Stored), 9.75), c.FontSize) << c.Stored;
    }
}

TEST(TextViewerSettings, SaveAsFilter)
{
    EXPECT_EQ(SaveAsFilterOf(QStringLiteral("/var/log/dorader.txt")), QStringLiteral("(*.txt)|*.txt"));
    EXPECT_EQ(SaveAsFilterOf(QStringLiteral("/tmp/archive.tar.gz")), QStringLiteral("(*.gz)|*.gz"));
    EXPECT_EQ(SaveAsFilterOf(QStringLiteral("/tmp/README")), QStringLiteral("(*.)|*."));
    // The dot in the folder name must not count; only the file name is searched for an extension.
    EXPECT_EQ(SaveAsFilterOf(QStringLiteral("/tmp/v1.2/README")), QStringLiteral("(*.)|*."));
    EXPECT_EQ(SaveAsFilterOf(QString()), QStringLiteral("(*.txt)|*.txt"));
    EXPECT_EQ(SaveAsFilterOf(QStringLiteral("/tmp/")), QStringLiteral("(*.txt)|*.txt"));
}

TEST(TextViewerFiles, EachEncodingIsReadWithoutMarkAndWrittenBackAsItCame)
{
    const QString text = QStringLiteral("Zeile 1 äöü\r\nZeile 2 €\r\n");
    // utf16() gives the machine's own byte order, so these bytes are little-endian only on a
    // little-endian machine.
    QByteArray le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    const struct {
        const char* Name;
        QByteArray Bytes;
        TextFileForm Form;
    } cases[] = {
        {"UTF-16LE without mark", le, TextFileForm::Utf16LE},
        {"UTF-16LE with mark", QByteArray("\xFF\xFE", 2) + le, TextFileForm::Utf16LEMark},
        {"UTF-16BE with mark", QByteArray("\xFE\xFF", 2) + be, TextFileForm::Utf16BEMark},
        {"UTF-16BE without mark", be, TextFileForm::Utf16BE},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TextFileForm::Utf8Mark},
        {"UTF-8", text.toUtf8(), TextFileForm::Utf8},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        WriteAll(path, c.Bytes);
        LoadedTextFile loaded;
        QString reason;
        ASSERT_TRUE(LoadTextFile(path, loaded, reason)) << c.Name;
        EXPECT_EQ(loaded.Text, text) << c.Name;
        EXPECT_EQ(loaded.Form, c.Form) << c.Name;
        TextFileForm form = loaded.Form;
        EXPECT_EQ(SaveTextFile(path, loaded.Text, form), QString()) << c.Name;
        // The mark is stripped from Text on loading, so the save has to put it back from the form
        // alone.
        EXPECT_EQ(ReadAll(path), c.Bytes) << c.Name;
    }

    // Western single-byte text stays so; a character it cannot hold makes
    // the file UTF-8 rather than lose it.
    const QString latin = dir.filePath(QStringLiteral("latin1.txt"));
    // The literal is split because a hex escape would swallow the "e" as another digit. The byte
    // F6 never occurs in UTF-8, which rules that form out.
    WriteAll(latin, QByteArray("Gr\xF6\xDF" "e\r\n"));
    LoadedTextFile loaded;
    QString reason;
    ASSERT_TRUE(LoadTextFile(latin, loaded, reason));
    EXPECT_EQ(loaded.Text, QStringLiteral("Größe\r\n"));
    EXPECT_EQ(loaded.Form, TextFileForm::Latin1);
    TextFileForm form = loaded.Form;
    EXPECT_EQ(SaveTextFile(latin, loaded.Text, form), QString());
    EXPECT_EQ(ReadAll(latin), QByteArray("Gr\xF6\xDF" "e\r\n"));
    // Latin-1 has no euro sign, so this save writes UTF-8 and reports the change through form.
    EXPECT_EQ(SaveTextFile(latin, QStringLiteral("Größe €"), form), QString());
    EXPECT_EQ(form, TextFileForm::Utf8);
    ASSERT_TRUE(LoadTextFile(latin, loaded, reason));
    EXPECT_EQ(loaded.Text, QStringLiteral("Größe €"));
}

TEST(TextViewerFiles, ReadingGivesWhatDecodingTheBytesGives)
{
    const QString text = QStringLiteral("Zeile 1\r\nZeile 2 \u20AC");
    const QByteArray le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The explicit lengths keep the constructor from stopping at a zero byte, as in FE FF 00 41.
    const QByteArray cases[] = {
        QByteArray(),
        le,
        le + QByteArray("\x41", 1), // an odd last byte
        QByteArray("\xFF\xFE", 2), // a mark and nothing behind it
        QByteArray("\xFF\xFE", 2) + le,
        QByteArray("\xFF\xFE", 2) + le + QByteArray("\x41", 1),
        QByteArray("\xFE\xFF\x00\x41", 4),
        QByteArray("\xEF\xBB\xBF", 3),
        text.toUtf8(),
        QByteArray("Gr\xF6\xDF" "e"),
        QByteArray(300000, 'x') + le, // more than any single chunk
    };
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray& bytes : cases) {
        const QString path = dir.filePath(QStringLiteral("case%1.txt").arg(++n));
        WriteAll(path, bytes);
        TextFileForm form{};
        // Decoding the whole array at once is the reference; reading the file must give the same
        // text and form.
        const QString decoded = DecodeTextFileBytes(bytes, &form);
        LoadedTextFile loaded;
        QString reason;
        ASSERT_TRUE(LoadTextFile(path, loaded, reason)) << n;
        EXPECT_EQ(loaded.Text, decoded) << n;
        EXPECT_EQ(loaded.Form, form) << n;
    }
}

TEST(TextViewerFiles, AFileLongerThanItsSizeIsReadToItsEnd)
{
    // The system's files give their size as 0 and hold text all the same.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.exists())
        GTEST_SKIP() << "no /proc";
    LoadedTextFile loaded;
    QString reason;
    ASSERT_TRUE(LoadTextFile(status.fileName(), loaded, reason)) << reason.toStdString();
    EXPECT_TRUE(loaded.Text.startsWith(QStringLiteral("Name:"))) << loaded.Text.left(40).toStdString();
    // The line feed ties the match to a line's start, so "PPid:" cannot satisfy it.
    EXPECT_TRUE(loaded.Text.contains(QStringLiteral("\nPid:")));
    EXPECT_TRUE(loaded.Text.endsWith(u'\n'));
}

TEST(TextViewerFiles, FailuresGiveTheReasonAndLeaveTheFile)
{
    QTemporaryDir dir;
    LoadedTextFile loaded;
    QString reason;
    EXPECT_FALSE(LoadTextFile(dir.filePath(QStringLiteral("missing.txt")), loaded, reason));
    EXPECT_FALSE(reason.isEmpty());

    // The missing file has been checked by now; only the rest needs a folder that refuses writes.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/old.txt");
    WriteAll(path, QByteArray("alt"));
    // Without the write bit on the folder nothing can be created, renamed or removed in it. The
    // checks before it is restored are EXPECTs, so a failure cannot leave the folder locked when
    // QTemporaryDir clears up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    TextFileForm form = TextFileForm::Utf8;
    EXPECT_FALSE(SaveTextFile(path, QStringLiteral("neu"), form).isEmpty());
    EXPECT_FALSE(SaveTextFile(folder + QStringLiteral("/new.txt"), QStringLiteral("neu"), form).isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), QByteArray("alt"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.txt")));
}

TEST(TextViewerFiles, LineEndsComeBackAsTheTextHadThem)
{
    // One CR LF anywhere decides for CR LF, and a text without a break gets it too. LF wins only
    // when no CR stands directly before a line feed.
    EXPECT_EQ(LineEndOf(QStringLiteral("a\r\nb\r\n")), QStringLiteral("\r\n"));
    EXPECT_EQ(LineEndOf(QStringLiteral("a\nb\n")), QStringLiteral("\n"));
    EXPECT_EQ(LineEndOf(QStringLiteral("a\r\nb\n")), QStringLiteral("\r\n"));
    EXPECT_EQ(LineEndOf(QStringLiteral("eine Zeile")), QStringLiteral("\r\n"));
    // A bare LF first: a CR LF further on still decides, a lone CR does not.
    EXPECT_EQ(LineEndOf(QStringLiteral("\na\nb\r\nc")), QStringLiteral("\r\n"));
    EXPECT_EQ(LineEndOf(QStringLiteral("a\rb\nc\r")), QStringLiteral("\n"));
    EXPECT_EQ(LineEndOf(QStringLiteral("a\r\rb\n\r")), QStringLiteral("\n"));
    EXPECT_EQ(TextWithLineEnds(QStringLiteral("a\nb\n"), QStringLiteral("\r\n")), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(TextWithLineEnds(QStringLiteral("a\nb"), QStringLiteral("\n")), QStringLiteral("a\nb"));
}
