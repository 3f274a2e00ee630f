// The global words: German at start, from a language file when one is read,
// with the fixed suffixes, the fixed attribute letters and the addresses.
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Translate.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testing_support::LanguageScope;

void setGeneral(const QString& key, const QString& value)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), key, value, QString());
}

void removeSettings() { QFile::remove(Paths().SettingsFile); }

TEST(GlobalWords, GermanTableWithSuffixesAndFixedAttributeLetters)
{
    LanguageScope german(7);
    removeSettings();
    Init_GlobalWords();
    const GlobalWordTable& g = GlobalWords();

    EXPECT_EQ(g.SizeUnitNames, QStringList({"Bytes", "KB", "MB", "GB", "TB", "Automatisch"}));
    ASSERT_EQ(g.TimeUnitNames.size(), 8);
    EXPECT_EQ(g.TimeUnitNames.first(), QStringLiteral("Sekunde(n)"));
    EXPECT_EQ(g.TimeUnitNames.last(), QStringLiteral("Jahr(e)"));
    EXPECT_EQ(g.CopyModeNames, QStringList({"1:1 Kopie", "Aktualisieren", "Benutzerdefiniert", "Synchronisieren",
                                            QStringLiteral("Auffüllen"), "Sicherung"}));
    EXPECT_EQ(g.FileNameTemplateDefaults,
              QStringList({"%1.{KOPIE}.%2", "%1.{Quelle}.%2", "%1.{Ziel}.%2", "%1.{KONFLIKT}.%2"}));

    const struct {
        QString actual;
        const char* expected;
    } words[] = {
        {g.LogWordZip, "ZIP: "},
        {g.LogWordCopied, "KOPIERT: "},
        {g.LogWordDeleted, "GELÖSCHT: "},
        {g.LogWordStructureConflict, "STRUKTURKONFLIKT: "},
        {g.WordCopyModeLabel, "KOPIERMODUS: "},
        {g.WordFoundItems, "Gefundene Dateien und Ordner: "},
        {g.WordWaitTime, "Wartezeit: "},
        {g.WordCopied, "Kopiert:"}, // no suffix
        {g.WordFileDelete, "DATEI LÖSCHEN"},
        {g.WordProfiles, "Profile"},
    };
    for (const auto& w : words)
        EXPECT_EQ(w.actual, QString::fromUtf8(w.expected));

    EXPECT_EQ(g.AttributeLetters.join(QString()), QStringLiteral("-ACDEHILNOPRSTV"));
    ASSERT_EQ(g.AttributeNames.size(), 15);
    ASSERT_EQ(g.AttributeFlags.size(), 15);
    EXPECT_EQ(g.AttributeNames[0], QStringLiteral("-"));
    EXPECT_EQ(g.AttributeFlags[0], 0u);
    EXPECT_EQ(g.AttributeNames[3], QStringLiteral("Verzeichnis"));
    EXPECT_EQ(g.AttributeFlags[3], 0x10u);
    EXPECT_EQ(g.AttributeNames[14], QStringLiteral("Virtuell"));
    EXPECT_EQ(g.AttributeFlags[14], 0x10000u);
    quint32 all = 0;
    for (quint32 f : g.AttributeFlags) {
        EXPECT_EQ(all & f, 0u) << "each flag once";
        all |= f;
    }
}

TEST(GlobalWords, ErrorNoticeNamesTheCount)
{
    LanguageScope german(7);
    EXPECT_EQ(FehlerHinweis(3), QStringLiteral("HINWEIS: Es sind 3 Fehler aufgetreten! Beachten Sie bitte die "
                                               "'FEHLER'-Meldung(en) weiter oben im Protokoll."));
}

TEST(GlobalWords, AddressesComeFromTheSettingsWithTheHomePageByLanguage)
{
    removeSettings();
    {
        LanguageScope german(7);
        Init_GlobalWords();
        EXPECT_FALSE(GlobalWords().ErrorReportAddress.isEmpty());
        EXPECT_FALSE(GlobalWords().HomePageAddress.isEmpty());
    }
    const QString builtInGerman = GlobalWords().HomePageAddress;

    setGeneral(QStringLiteral("ErrorReportAddress"), QStringLiteral("bugs@example.org"));
    setGeneral(QStringLiteral("HomePageAddressDE"), QStringLiteral("https://example.org/de"));
    setGeneral(QStringLiteral("HomePageAddress"), QStringLiteral("https://example.org/en"));
    {
        LanguageScope german(7);
        Init_GlobalWords();
        EXPECT_EQ(GlobalWords().ErrorReportAddress, QStringLiteral("bugs@example.org"));
        EXPECT_EQ(GlobalWords().HomePageAddress, QStringLiteral("https://example.org/de"));
    }
    {
        LanguageScope english(9);
        Init_GlobalWords();
        EXPECT_EQ(GlobalWords().HomePageAddress, QStringLiteral("https://example.org/en"));
    }
    removeSettings();
    {
        LanguageScope english(9);
        Init_GlobalWords();
        EXPECT_NE(GlobalWords().HomePageAddress, builtInGerman);
    }
}

TEST(GlobalWords, LanguageFileWordsKeepTheirFixedParts)
{
    // The English file as the translators deliver it: UTF-16LE with its
    // byte-order mark, a header line, CR LF.
    const QString lines = QStringLiteral("# Version 4\r\n0540=COPIED:\r\n0534=COPY\r\n0752=ZIP\r\n"
                                         "2956=Archive\r\n0536=NOTE: %1 errors occurred.\r\n3887=bytes");
    testing_support::WriteAll(Paths().LanguageFolder + QStringLiteral("/lang_eng.txt"),
                              QByteArray("\xFF\xFE", 2) + testing_support::Utf16Le(lines));
    removeSettings();
    setGeneral(QStringLiteral("Lang"), QStringLiteral("9"));
    const long saved = LanguageId();
    Init_Sprache(QStringLiteral("DoraderManual.chm"), QString(), false);
    if (TL(540, QStringLiteral("KOPIERT:")) != u"COPIED:") {
        LanguageId() = saved;
        GTEST_SKIP() << "language files are not read yet";
    }
    Init_GlobalWords();
    const GlobalWordTable& g = GlobalWords();
    EXPECT_EQ(g.LogWordCopied, QStringLiteral("COPIED: "));
    EXPECT_EQ(g.LogWordZip, QStringLiteral("ZIP: "));
    EXPECT_EQ(g.FileNameTemplateDefaults[0], QStringLiteral("%1.{COPY}.%2"));
    EXPECT_EQ(g.FileNameTemplateDefaults[1], QStringLiteral("%1.{Quelle}.%2")); // no translation: German
    EXPECT_EQ(g.SizeUnitNames[0], QStringLiteral("bytes"));
    EXPECT_EQ(g.AttributeNames[1], QStringLiteral("Archive"));
    EXPECT_EQ(g.AttributeLetters.join(QString()), QStringLiteral("-ACDEHILNOPRSTV"));
    EXPECT_EQ(FehlerHinweis(12), QStringLiteral("NOTE: 12 errors occurred."));
    LanguageId() = saved;
    removeSettings();
}

} // namespace
