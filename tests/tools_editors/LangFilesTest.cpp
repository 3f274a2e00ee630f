// The language-file editor's files: the open rules, saving and reopening,
// lang.txt made from the English file, the folder's list, and the log rows.
#include "TestSupport.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "tools/editors/LangFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

// Each case writes one file and compares the result of reading it with the entry made for the log.
// A file holding just the mark counts as opened, although it has no text.
TEST(LangFiles, OpenRules)
{
    QTemporaryDir dir;
    const QByteArray mark("\xFF\xFE", 2);
    // The two characters outside ASCII show that the text is read as UTF-16, with the mark or
    // without it.
    const QByteArray text = Utf16Le(QStringLiteral("# x\r\n0001=Ä€\r\n"));
    struct Case {
        const char* name;
        QByteArray bytes; // null: no file
        LangOpenResult result;
    };
    // The explicit length of 6 keeps the zero bytes, which would otherwise end the C string. The
    // 8-bit text has 38 bytes, an even number, so it gets past the length rule and must be refused
    // for its content.
    const QList<Case> cases = {
        {"with the mark", mark + text, LangOpenResult::Loaded},
        {"without the mark", text, LangOpenResult::Loaded},
        {"only the mark", mark, LangOpenResult::OnlyMark},
        {"missing", QByteArray(), LangOpenResult::Missing},
        {"odd byte count", mark + text + 'x', LangOpenResult::OddLength},
        {"binary data", mark + QByteArray("\x00\x00\x01\x02\x00\xD8", 6) + text, LangOpenResult::NotText},
        {"8-bit text", QByteArray("0001=Hallo Welt, das ist kein UTF-16\r\n"), LangOpenResult::NoUnicodeHeader},
        {"empty", QByteArray(""), LangOpenResult::NoUnicodeHeader},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        // Null and empty differ here: QByteArray("") is not null, so a file of zero bytes is
        // written and the result is NoUnicodeHeader, not Missing.
        if (!c.bytes.isNull())
            WriteAll(path, c.bytes);
        const LangFileText read = ReadLangFileForEditing(path);
        EXPECT_EQ(read.Result, c.result) << c.name;
        LangLogEntry entry;
        const bool reported = LangOpenFailureEntry(read, path, &entry);
        EXPECT_EQ(reported, c.result != LangOpenResult::Loaded && c.result != LangOpenResult::OnlyMark) << c.name;
        if (c.result == LangOpenResult::Loaded) {
            EXPECT_EQ(read.Text, QStringLiteral("# x\r\n0001=Ä€\r\n")) << c.name; // no mark in the text
        }
    }
    // The folder itself, as the command for German hands it over.
    const LangFileText folder = ReadLangFileForEditing(dir.path() + u'/');
    EXPECT_EQ(folder.Result, LangOpenResult::Missing);
    LangLogEntry entry;
    ASSERT_TRUE(LangOpenFailureEntry(folder, dir.path() + u'/', &entry));
    EXPECT_EQ(entry.Text, QStringLiteral("Die Sprachdatei '%1/' konnte nicht gefunden werden!").arg(dir.path()));
    EXPECT_TRUE(entry.Fehlermeldung);
}

// Follows a text through saving, reopening and the program's loader, then tries a save into a
// folder that refuses new files.
TEST(LangFiles, SaveWritesTheMarkAndPassesTheOpenTestAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lang_fre.txt"));
    WriteAll(path, Utf16Le(QStringLiteral("# alt\r\n"))); // no mark before
    const QString text = QStringLiteral("# Français\r\n0001=Fenêtre %1\r\n0002=Ω");
    QString error;
    ASSERT_TRUE(WriteLangFile(path, text, &error)) << error.toStdString();
    // Compares the bytes: the mark is added though the old file had none, and no line end is put
    // after the last line.
    EXPECT_EQ(ReadAll(path), QByteArray("\xFF\xFE", 2) + Utf16Le(text));
    const LangFileText again = ReadLangFileForEditing(path);
    EXPECT_EQ(again.Result, LangOpenResult::Loaded);
    EXPECT_EQ(again.Text, text);
    CStringCollection loaded;
    LoadLanguageFile(path, loaded);
    // The loader's key is "T" and the id without leading zeros, so 0001 is found as "T1".
    EXPECT_EQ(loaded.Item(QStringLiteral("T1")), QStringLiteral("Fenêtre %1"));

    // A save that cannot be written says why and leaves the old file whole.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Taking away the write permission does not stop every user or system, so a probe file tells
    // whether it worked. If the probe can be created, the failing save is not tested.
    if (!QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly)) {
        EXPECT_FALSE(WriteLangFile(path, QStringLiteral("# neu"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(path), QByteArray("\xFF\xFE", 2) + Utf16Le(text));
    }
    // Gives the permission back, as QTemporaryDir needs it to remove the files in the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The first call finds an empty folder and reports the English file as missing. The second has to
// get past a read-only source and an older lang.txt.
TEST(LangFiles, LangTxtIsAWritableCopyOfTheEnglishFile)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_EQ(CreateLangTxt(dir.path(), &error), LangCreateResult::EnglishMissing);
    const QByteArray english = QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("# E\r\n0001=One"));
    const QString source = dir.filePath(QStringLiteral("lang_eng.txt"));
    WriteAll(source, english);
    // A plain file copy can take over the source's permissions, so a read-only source shows that
    // the target is made writable in its own right.
    QFile::setPermissions(source, QFile::ReadOwner);
    WriteAll(dir.filePath(QStringLiteral("lang.txt")), QByteArray("old"));
    ASSERT_EQ(CreateLangTxt(dir.path(), &error), LangCreateResult::Created);
    const QString target = dir.filePath(QStringLiteral("lang.txt"));
    EXPECT_EQ(ReadAll(target), english);
    EXPECT_TRUE(QFile::permissions(target) & QFile::WriteOwner);
}

// "lang.txt" has 8 characters and "lang_abcd.txt" 13, so both drop out. "lang_fre.bak" has 12 but
// the wrong ending, and "lang_dir.txt" fits by name but is a folder.
TEST(LangFiles, TheFolderListsTwelveCharacterLanguageFiles)
{
    QTemporaryDir dir;
    for (const char* name : {"lang_eng.txt", "lang_deu.txt", "lang.txt", "lang_abcd.txt", "lang_fre.bak"})
        WriteAll(dir.filePath(QString::fromLatin1(name)), QByteArray("\xFF\xFE", 2));
    QDir().mkpath(dir.filePath(QStringLiteral("lang_dir.txt")));
    QStringList names = GetAllLangFiles(dir.path()).split(u'|');
    // Splitting at the last "|" leaves an empty piece, which is taken off before the names are
    // compared.
    EXPECT_EQ(names.takeLast(), QString()); // every name is followed by "|"
    // Sorted because the test asks for no particular order in the list.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("lang_deu.txt"), QStringLiteral("lang_eng.txt")}));
    QTemporaryDir empty;
    EXPECT_EQ(GetAllLangFiles(empty.path()), QString());
}

TEST(LangFiles, LogRowsColoursAndSeparators)
{
    struct Case {
        LangLogEntry in;
        bool dark;
        QString text;
        long color;
        bool bold;
    };
    // "$-" becomes 75 dashes and "%=" 50 equals signs, but an error message keeps its text as it
    // is. An error without a colour gets 255 and bold in light mode, 0x595AF1 without bold in dark
    // mode; a colour of its own is kept, yet bold is still dropped in the dark. A plain entry in
    // 255 turns white in dark mode and stays bold.
    const QList<Case> cases = {
        {{QStringLiteral("$-"), false, 0, false, {}}, false, QString(75, u'-'), 0, false},
        {{QStringLiteral("%="), false, 0, false, {}}, false, QString(50, u'='), 0, false},
        {{QStringLiteral("$-"), true, 0, false, {}}, false, QStringLiteral("$-"), 255, true},
        {{QStringLiteral("err"), true, 0, false, {}}, true, QStringLiteral("err"), 0x595AF1, false},
        {{QStringLiteral("err"), true, 0x123456, true, {}}, true, QStringLiteral("err"), 0x123456, false},
        {{QStringLiteral("red"), false, 255, true, {}}, true, QStringLiteral("red"), 0xFFFFFF, true},
        {{QStringLiteral("blue"), false, 0xFF0000, false, {}}, false, QStringLiteral("blue"), 0xFF0000, false},
    };
    for (const Case& c : cases) {
        const LangLogEntry row = ComposeLogLangEntry(c.in, c.dark);
        EXPECT_EQ(row.Text, c.text);
        EXPECT_EQ(row.TextColor, c.color) << c.in.Text.toStdString();
        EXPECT_EQ(row.TextBold, c.bold) << c.in.Text.toStdString();
    }
}
