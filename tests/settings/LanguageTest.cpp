#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/TextLookup.h"
#include "platform/UserLanguage.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"

#include <QDir>
#include <QFile>
#include "core/LongPath.h"
#include <gtest/gtest.h>

using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

QStringList g_reports;
void recordReport(const QString& report, const AppError&) { g_reports << report; }

QByteArray withBom(const QString& text) { return QByteArray("\xFF\xFE", 2) + Utf16Le(text); }

// Every test starts with German in force, no language files, no stored
// language and a known user language, and leaves the process that way.
class Language : public ::testing::Test {
protected:
    testing_support::CoreStateScope state_{recordReport};

    void SetUp() override
    {
        QDir(Paths().LanguageFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Paths().LanguageFolder));
        QFile::remove(Paths().SettingsFile);
        m_helpFile = Paths().HelpFile;
        Mode().CommandLine.clear();
        SetUserLanguageOverride(QLocale(QLocale::German, QLocale::Germany));
        g_reports.clear();
    }
    void TearDown() override
    {
        LanguageId() = 7;
        LanguageTexts().Clear();
        SetSystemErrorTextsGerman(false);
        Paths().HelpFile = m_helpFile;
        SetUserLanguageOverride(std::nullopt);
        QFile::remove(Paths().SettingsFile);
    }

    static QString langFile(const QString& name) { return Paths().LanguageFolder + "/" + name; }
    static void writeLang(const QString& name, const QString& text) { WriteAll(langFile(name), withBom(text)); }
    static void storeLang(const QString& value)
    {
        ProfileLoadAndSaveItemDIC("General", "Lang", value, QString());
    }
    static QString storedLang()
    {
        return ProfileGetItemWide("General", "Lang", "(none)", QString());
    }

    QString m_helpFile;
};

} // namespace

TEST(TextLookup, FillsPlaceholdersInOnePass)
{
    struct Case {
        const char* name;
        QString text;
        QStringList params;
        QString expected;
    };
    const QStringList ten{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"};
    const Case cases[] = {
        {"parameters in any order", "%2 before %1", {"a", "b"}, "b before a"},
        {"a parameter holding a placeholder", "%1 %2", {"%2", "word"}, "%2 word"},
        {"a parameter holding a line break mark", "%1|%2", {"%0", "x"}, "%0|x"},
        {"two digits", "%10/%1", ten, "p10/p1"},
        {"two digits with too few parameters", "%10", {"one"}, "%10"},
        {"line break", "%1%0word", {"x"}, "x\r\nword"},
        {"line breaks without parameters", "a%0b%0", {}, "a\r\nb\r\n"},
        {"missing parameter stays", "%1 and %3", {"a", "b"}, "a and %3"},
        {"percent without digit", "100% of %1", {"all"}, "100% of all"},
        {"trailing percent", "done %", {}, "done %"},
        {"repeated placeholder", "%1-%1", {"z"}, "z-z"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(TLv(1, tc.text, tc.params), tc.expected) << tc.name;

    EXPECT_EQ(TL(5, "%1 von %2 Dateien, %3", 3, 10L, QString("fertig")), "3 von 10 Dateien, fertig");
}

TEST_F(Language, TextsOfTheLanguageFileReplaceTheGermanOnes)
{
    writeLang("lang_eng.txt", "# Version 4.1\r\n"
                              "# Translator: someone\r\n"
                              "0012=%1%0word\r\n"
                              "0013=Files: %1 of %2\r\n"
                              "0536=   \r\n"
                              "0014=\r\n"
                              "0020=first\r\n"
                              "0020=second\r\n");
    storeLang("9");
    Init_Sprache("DoraderManual.chm", QString(), true);
    ASSERT_EQ(LanguageId(), 9);
    EXPECT_EQ(Paths().HelpFile, Paths().AppFolder + "/DoraderManual.chm");

    EXPECT_EQ(TL(12, "Deutsch %1", "x"), "x\r\nword");
    EXPECT_EQ(TL(13, "Dateien: %1 von %2", 3, 7), "Files: 3 of 7");
    EXPECT_EQ(TL(536, "Nur Leerzeichen %1", "a"), "Nur Leerzeichen a"); // a line of only blanks is no text
    EXPECT_EQ(TL(14, "Leer"), "Leer");
    EXPECT_EQ(TL(20, "Doppelt"), "second");
    EXPECT_EQ(TL(99, "Fehlt %1", "b"), "Fehlt b");
    EXPECT_EQ(TL(0, "Null"), "Null");
    EXPECT_EQ(TL(-12, "Negativ"), "Negativ");
    // The platform layer's texts take the same way.
    EXPECT_EQ(CoreTLv(13, "Dateien: %1 von %2", {"3", "7"}), "Files: 3 of 7");

    // The collection holds what a load of the file gives, in its order, and
    // TL follows the collection once that is changed.
    CStringCollection loaded;
    LoadLanguageFile(langFile("lang_eng.txt"), loaded);
    CStringCollection& texts = LanguageTexts();
    ASSERT_EQ(texts.Count(), loaded.Count());
    for (qint32 i = 1; i <= loaded.Count(); ++i) {
        EXPECT_EQ(texts.Key(i), loaded.Key(i));
        EXPECT_EQ(texts.Item(i), loaded.Item(i));
    }
    texts.SetItem("T13", "changed %1");
    EXPECT_EQ(TL(13, "Dateien: %1", 3), "changed 3");

    LanguageId() = 7; // German ignores the store
    EXPECT_EQ(TL(12, "Deutsch %1", "x"), "Deutsch x");
}

TEST_F(Language, ChoosesTheLanguageAndStoresTheChoice)
{
    struct Case {
        const char* name;
        QString stored;           // [General] "Lang" before; empty: key missing
        QLocale user;
        QString commandLine;
        QString langTxtRequest;
        QStringList files;        // language files present
        bool save;
        long expectedId;
        QString expectedStored;
        QString expectedText;     // TL(1, "deutsch")
    };
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QStringList all{"lang_eng.txt", "lang_por.txt", "lang_fre.txt", "lang.txt", "lang_bpo.txt"};
    const Case cases[] = {
        {"user language, primary only", "0", brazil, "", "", all, true, 22, "22", "lang_por.txt"},
        {"missing key counts as 0", "", brazil, "", "", all, true, 22, "22", "lang_por.txt"},
        {"not in the list", "3", german, "", "", all, true, 9, "9", "lang_eng.txt"},
        {"German loads nothing", "7", brazil, "", "", all, true, 7, "7", "deutsch"},
        {"Brazilian by setting", "1046", german, "", "", all, true, 1046, "1046", "lang_bpo.txt"},
        {"file missing falls back to English", "12", german, "", "", {"lang_eng.txt"}, true, 9, "9",
         "lang_eng.txt"},
        {"English missing too", "12", german, "", "", {}, true, 9, "9", "deutsch"},
        {"-tl in capitals", "12", german, "-TL", "", all, true, 999999, "999999", "lang.txt"},
        {"-tl with a further switch", "12", german, "-tl -S", "", all, true, 12, "12", "lang_fre.txt"},
        {"lang.txt request", "12", german, "", "lang.txt", all, true, 999999, "999999", "lang.txt"},
        {"lang.txt requested but missing", "12", german, "", "lang.txt", {"lang_eng.txt"}, true, 9, "9",
         "lang_eng.txt"},
        {"stored 999999 alone", "999999", german, "", "", all, true, 9, "9", "lang_eng.txt"},
        {"no save", "0", brazil, "", "", all, false, 22, "0", "lang_por.txt"},
        {"not a number: the user's language", "abc", german, "", "", all, true, 7, "7", "deutsch"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        for (const QString& f : tc.files)
            writeLang(f, "# Version\r\n0001=" + f + "\r\n");
        if (!tc.stored.isEmpty())
            storeLang(tc.stored);
        SetUserLanguageOverride(tc.user);
        Mode().CommandLine = tc.commandLine;

        Init_Sprache("DoraderManual.chm", tc.langTxtRequest, tc.save);
        EXPECT_EQ(LanguageId(), tc.expectedId);
        EXPECT_EQ(storedLang(), tc.expectedStored.isEmpty() ? "(none)" : tc.expectedStored);
        EXPECT_EQ(TL(1, "deutsch"), tc.expectedText);
        // The system's error texts inside the lines speak their language.
        EXPECT_EQ(GetWin32ErrorText(5L), tc.expectedText == "deutsch" ? QStringLiteral("#5 - Zugriff verweigert.")
                                                                     : QStringLiteral("#5 - Access is denied."));
        EXPECT_EQ(Paths().HelpFile,
                  tc.expectedId == 7 ? m_helpFile : Paths().AppFolder + "/DoraderManual.chm");
        EXPECT_TRUE(g_reports.isEmpty());
    }
}

TEST_F(Language, ReadsOnlyWellFormedTextLines)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected; // "key=item" in file order of first appearance
    };
    const Case cases[] = {
        {"text line right after the mark is not entered", withBom("0001=one\r\n0002=two"), {"T2=two"}},
        {"without the mark the first line counts", Utf16Le("0001=one\r\n0002=two"), {"T1=one", "T2=two"}},
        {"LF only, with the mark: nothing", withBom("0001=one\n0002=two\n"), {}},
        {"LF only, without the mark: one long text", Utf16Le("0001=one\n0002=two"), {"T1=one\n0002=two"}},
        {"lone CR stays in the text", withBom("\r\n0003=a\rb\r\n"), {"T3=a\rb"}},
        {"comments and malformed lines", withBom("\r\n#0004=comment\r\n0005 x\r\n12a4=x\r\n 123=x\r\n0006=\r\n"
                                                "0007=  \r\n0008=kept  \r\n"),
         {"T8=kept  "}},
        {"leading zeros, no trimming", withBom("\r\n0536= spaced = text \r\n"), {"T536= spaced = text "}},
        {"last line ends at NUL", withBom(QString("\r\n0009=end") + QChar(0) + "junk"), {"T9=end"}},
        {"later line of an id wins", withBom("\r\n0010=first\r\n0011=x\r\n0010=second"), {"T10=second", "T11=x"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        WriteAll(langFile("case.txt"), tc.bytes);
        CStringCollection texts;
        texts.Add("old", "Told");
        LoadLanguageFile(langFile("case.txt"), texts);
        QStringList got;
        for (int p = 1; p <= texts.Count(); ++p)
            got << texts.Key(p) + "=" + texts.Item(p);
        EXPECT_EQ(got, tc.expected);
    }
    EXPECT_TRUE(g_reports.isEmpty());
}

TEST_F(Language, UnreadableOrEmptyFilesLeaveTheTextsAsTheyWere)
{
    CStringCollection texts;
    texts.Add("kept", "T1");

    LoadLanguageFile(langFile("missing.txt"), texts);
    ASSERT_TRUE(QDir().mkpath(langFile("folder.txt")));
    LoadLanguageFile(langFile("folder.txt"), texts);
    EXPECT_TRUE(g_reports.isEmpty()); // skipped silently
    EXPECT_EQ(texts.Item("T1"), "kept");

    WriteAll(langFile("empty.txt"), {});
    LoadLanguageFile(langFile("empty.txt"), texts);
    ASSERT_EQ(g_reports.size(), 1);
    EXPECT_TRUE(g_reports[0].contains("LoadLanguageFile"));
    EXPECT_TRUE(g_reports[0].contains("z_Translate"));
    EXPECT_EQ(texts.Count(), 1);
    EXPECT_EQ(texts.Item("T1"), "kept");
}

TEST_F(Language, CompareFormCountsPlaceholdersAndRefusesBadLines)
{
    writeLang("cmp.txt", "# Version\r\n"
                         "\r\n"
                         "   \r\n"
                         "0536=\r\n"
                         "0012=%1%0word\r\n"
                         "0013=%1 %2 %0 and %0 %12\r\n"
                         "0014=100%\r\n"
                         "0015=plain\r\n");
    CStringCollection texts;
    EXPECT_EQ(LoadLanguageFileForCompare(langFile("cmp.txt"), texts), 3);
    EXPECT_EQ(texts.Item("T536"), "0-0|0536=");
    EXPECT_EQ(texts.Item("T12"), "1-1|0012=%1%0word");
    EXPECT_EQ(texts.Item("T13"), "2-2|0013=%1 %2 %0 and %0 %12");
    EXPECT_EQ(texts.Item("T14"), "0-0|0014=100%");
    EXPECT_EQ(texts.Item("T15"), "0-0|0015=plain");
    EXPECT_EQ(texts.Count(), 5);

    QString breaks;
    for (int i = 0; i < 20; ++i)
        breaks += "%0";
    writeLang("breaks.txt", "\r\n0001=" + breaks);
    EXPECT_EQ(LoadLanguageFileForCompare(langFile("breaks.txt"), texts), 1);
    EXPECT_EQ(texts.Item("T1"), "0-15|0001=" + breaks);

    struct Bad {
        const char* name;
        QString text;
        long number;
        int entriesKept;
    };
    const Bad bad[] = {
        {"id given twice", "\r\n0001=a\r\n0002=b\r\n0001=c\r\n", 8, 2},
        {"id not a number", "\r\n0001=a\r\nab12=b\r\n", 13, 1},
    };
    for (const Bad& tc : bad) {
        SCOPED_TRACE(tc.name);
        writeLang("bad.txt", tc.text);
        CStringCollection t;
        long number = 0;
        try {
            LoadLanguageFileForCompare(langFile("bad.txt"), t);
        } catch (const AppError& e) {
            number = e.Number;
        }
        EXPECT_EQ(number, tc.number);
        EXPECT_EQ(t.Count(), tc.entriesKept);
    }

    CStringCollection untouched;
    untouched.Add("x", "T9");
    EXPECT_EQ(LoadLanguageFileForCompare(langFile("missing.txt"), untouched), 0);
    EXPECT_EQ(untouched.Count(), 1);
}

TEST(UserLanguage, LocalesMapToLanguageIdentifiers)
{
    struct Case {
        QLocale locale;
        long id;
    };
    const Case cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 1046},
        {QLocale(QLocale::Portuguese, QLocale::Portugal), 0x0816},
        {QLocale(QLocale::German, QLocale::Austria), 0x0407},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0x0409},
        {QLocale(QLocale::Serbian, QLocale::Serbia), 0x041a},
        {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), 0x0414},
        {QLocale(QLocale::Luxembourgish, QLocale::Luxembourg), 0x046e},
        {QLocale::c(), 0},
        {QLocale(QLocale::Zulu, QLocale::SouthAfrica), 0},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(LanguageIdFromLocale(tc.locale), tc.id) << tc.locale.name().toStdString();
}
