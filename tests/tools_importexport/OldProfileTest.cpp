// Reading old ".pvd" profiles, converting them into the current profile and
// the companion files, from small fixtures written in both old encodings.
#include "TestSupport.h"
#include "app/HiddenText.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/ProgramPaths.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileDataProtection.h"
#include "profiles/ProfileFile.h"
#include "settings/TextEncoding.h"
#include "tools/importexport/OldCompanionFiles.h"
#include "tools/importexport/OldProfileConvert.h"
#include "tools/importexport/OldProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ReadAll;
using testing_support::Utf16Le;
using testing_support::WriteAll;

namespace {

enum class Encoding { Ansi, Utf16 };

// Writes a fixture with Windows line ends. The text must use bare \n, because an existing \r\n
// would become \r\r\n. The UTF-16 form starts with the byte order mark FF FE, the ANSI form has no
// mark.
void writeIni(const QString& path, const QString& text, Encoding enc)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (enc == Encoding::Ansi)
        WriteAll(path, ToAnsiCodePage(crlf));
    else
        WriteAll(path, QByteArray("\xFF\xFE", 2) + Utf16Le(crlf));
}

// Runs each test with both encodings, so a fixture has to give the same record from an ANSI file
// and from a UTF-16 file.
class OldProfileRead : public ::testing::TestWithParam<Encoding> {
protected:
    QTemporaryDir dir;
    // Each call overwrites the same file, so a test can read several fixtures one after the other.
    QString file(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("p.pvd"));
        writeIni(path, text, GetParam());
        return path;
    }
    // Expects the read to succeed. Tests of failing input call file() and Profil3Laden themselves.
    OldProfileRecord read(const QString& text)
    {
        OldProfileRecord r;
        QString error;
        EXPECT_TRUE(Profil3Laden(file(text), r, error)) << error.toStdString();
        return r;
    }
};

} // namespace

// A missing file counts as an empty one: the read succeeds, fills in the defaults and then applies
// the copy mode rules to them, as if mode 0 had been stored.
TEST(OldProfileReader, MissingFileGivesTheDefaultsAndTheirFixUps)
{
    OldProfileRecord r;
    // The preset text shows that a successful read leaves the error string as it was.
    QString error = QStringLiteral("untouched");
    ASSERT_TRUE(Profil3Laden(QStringLiteral("/nonexistent/old.pvd"), r, error));
    EXPECT_EQ(error, "untouched");
    // QVariant lets whole numbers, reals and texts share one table.
    const struct {
        const char* Key;
        QVariant Value;
    } cases[] = {
        {"Kopiermodus", qint64(0)},
        {"ZeitunterschiedIgnorierenZeit", 3600.0},
        {"Backupordner", QStringLiteral("%SystemDrive%\\V4Backup\\%P%\\")},
        {"KopierroutineD", QStringLiteral("Xcopy \"%1\" \"%3\" /h /r /y")},
        {"KopierroutineCbytes", qint64(300000)},
        {"KopierversucheRegeln", QStringLiteral("112,1,1,1")},
        {"ProtokolleintragEntfernenTage", qint64(30)},
        {"QZVersuche", qint64(10)},
        // copy mode 0 fixes these
        {"NichtvorhandeneDatenKopieren", qint64(1)},
        {"DatenImZielLöschen", qint64(1)},
        {"ZieldateiBehandeln", qint64(3)},
        {"ZieldateiBehandelnZusatzoptionArt", qint64(2)},
        {"KopieDateiendung", QString()},
        {"SicherungGenerationenAnzahl", qint64(0)},
        {"Aktiv0", QStringLiteral("11111")},
        {"Nr1", QStringLiteral("12345")},
        {"Dorader", qint64(1)},
    };
    // Some keys contain umlauts, so they are decoded from UTF-8 before the lookup.
    for (const auto& c : cases)
        EXPECT_EQ(r.Values.value(QString::fromUtf8(c.Key)), c.Value) << c.Key;
    EXPECT_TRUE(r.Sources.isEmpty());
    EXPECT_TRUE(r.Services[0].isEmpty());
    // The default is the time of reading. Date values count days, so 1/24 allows one hour of
    // difference.
    EXPECT_NEAR(r.Real(QStringLiteral("ZeitraumDatum1")), NowDateValue(), 1.0 / 24);
}

TEST_P(OldProfileRead, DecodesTheStoredForms)
{
    const QString umlaut = QStringLiteral("Grüße");
    // Section and key names are written here in other capitals than in the lookups below, which
    // have to find them all the same.
    const OldProfileRecord r = read(QStringLiteral(
        "[allgemein]\n"
        "Kopiermodus=5\n"
        "Beschreibung=Zeile 1°^UMLAUT\n"
        "[OPTIONEN]\n"
        "kopierroutined=robocopy ¿%1¿ ¿%3¿\n"
        "SicherungName=\"  \"\n"
        "ZipdateiName=a?b?\n"
        "Backupordner=D:\\Sicherung\n"
        "Kopierversuche=\n"
        "KopierroutineCbytes=4096\n"
        "QZZeitabstand=100\n"
        "DatenLöschen=1\n"
        "BackupordnerWasSichern=7\n"
        "ZeitunterschiedIgnorierenZeit=380920416666667\n"
        "DateiZippen=1\n"
        "Kopierroutine=3\n"
        "KopierversucheVorgangFortsetzen=1\n"
        "SicherungGenerationenAnzahl=4\n"
        "[Filter]\n"
        "Dateigröße=1,5\n").replace(QStringLiteral("UMLAUT"), umlaut));
    // The pair °^ stands for a line break in the stored text.
    EXPECT_EQ(r.Text(QStringLiteral("Beschreibung")), QStringLiteral("Zeile 1\r\n") + umlaut);
    // A stored ¿ stands for a double quote, and so does the ? in the zip file name below.
    EXPECT_EQ(r.Text(QStringLiteral("KopierroutineD")), "robocopy \"%1\" \"%3\"");
    EXPECT_EQ(r.Text(QStringLiteral("SicherungName")), "%P% (yy_mm_dd hh_mm_ss)"); // blank in quotes, mode 5
    EXPECT_EQ(r.Text(QStringLiteral("ZipdateiName")), "a\"b\"");
    // A folder without a closing backslash gets one.
    EXPECT_EQ(r.Text(QStringLiteral("Backupordner")), "D:\\Sicherung\\");
    EXPECT_EQ(r.Number(QStringLiteral("Kopierversuche")), 1); // empty value: the default
    // Numbers outside their range are replaced: 4096 comes back as 10000, the 100 below as 500 and
    // the 7 as 3.
    EXPECT_EQ(r.Number(QStringLiteral("KopierroutineCbytes")), 10000);
    EXPECT_EQ(r.Number(QStringLiteral("QZZeitabstand")), 500);
    EXPECT_EQ(r.Number(QStringLiteral("BackupordnerWasSichern")), 3);
    EXPECT_EQ(r.Number(QStringLiteral("DateiZippen")), 0);                      // mode 5 clears it
    EXPECT_EQ(r.Number(QStringLiteral("KopierversucheVorgangFortsetzen")), 0); // method 3
    EXPECT_EQ(r.Number(QStringLiteral("SicherungGenerationenAnzahl")), 4);     // kept in mode 5
    // Reals are stored with a decimal comma, so 1,5 has to be read as 1.5.
    EXPECT_DOUBLE_EQ(r.Real(QStringLiteral("Dateigröße")), 1.5);
}

// Entries are read by rising number until one is missing or empty. Q2 is missing, so Q3 is not
// read although it is there.
TEST_P(OldProfileRead, ListsEndAtTheFirstEmptyEntry)
{
    const OldProfileRecord r = read(QStringLiteral(
        "[Quellordner]\n"
        "Q0=C:\\A\n" "Q0Check=True\n" "Q0QUK=3\n" "L0=anna\n"
        "Q1=C:\\B\n" "Q1Check=0\n" "Q1QUK=4\n"
        "Q3=C:\\D\n"
        "[Zielordner]\n"
        "Z0=\n" "Z0Check=1\n"
        "[FilterDateien]\n"
        "F0=*.tmp\n" "F0Check=1\n" "F1=\"a,b\"\n"
        "[Netzlaufwerk]\n"
        "LW1=Z:\n" "LW1Check=-1\n" "LW1Ordner=\\\\srv\\share\n" "LW3=Y:\n"
        "[Dienste]\n"
        "D01=Spooler\n" "D02=W32Time\n" "D02Aname=Zeit\n" "D02Vorgang=+-+-+\n" "D11=Spooler\n"));
    ASSERT_EQ(r.Sources.size(), 2);
    // Counts the ticked entries: Q0Check=True counts, Q1Check=0 does not.
    EXPECT_EQ(r.SourcesActivated, 1);
    // The value 3 in Q0QUK sets both flags, and the 4 in Q1QUK sets neither.
    EXPECT_TRUE(r.Sources[0].FlagA && r.Sources[0].FlagB);
    EXPECT_FALSE(r.Sources[1].FlagA || r.Sources[1].FlagB);
    EXPECT_EQ(r.Sources[0].Login, "anna");
    // Z0 is empty, so the list ends before it begins, even though Z0Check is 1.
    EXPECT_TRUE(r.Targets.isEmpty());
    ASSERT_EQ(r.FileFilters.size(), 2);
    // Quotes around a value are taken off, and the comma inside them stays.
    EXPECT_EQ(r.FileFilters[1].Text, "a,b");
    // Drives are numbered from 1. LW2 is missing, so LW3 is dropped.
    ASSERT_EQ(r.Drives.size(), 1);
    EXPECT_EQ(r.Drives[0].Folder, "\\\\srv\\share");
    // The first digit after D picks the list and the second counts from 1: D01 and D02 go into
    // list 0, D11 into list 1.
    ASSERT_EQ(r.Services[0].size(), 2);
    EXPECT_EQ(r.Services[0][0].DisplayName, "Spooler"); // defaults to the name
    // A service without a stored Vorgang gets five minus signs, one for each condition.
    EXPECT_EQ(r.Services[0][0].Conditions, "-----");
    EXPECT_EQ(r.Services[0][1].DisplayName, "Zeit");
    EXPECT_EQ(r.Services[1].size(), 1);
}

TEST_P(OldProfileRead, CopyModeRulesAndE_MailGate)
{
    // Copy mode 9 does not exist and falls back to 0. The addresses are dropped because
    // Email_Versenden is not set; the next fixture sets it and keeps them.
    OldProfileRecord r = read(QStringLiteral("[Allgemein]\nKopiermodus=9\n[Optionen]\nEmail_Adressen=a@b.c\n"));
    EXPECT_EQ(r.Number(QStringLiteral("Kopiermodus")), 0);
    EXPECT_TRUE(r.Text(QStringLiteral("Email_Adressen")).isEmpty());
    r = read(QStringLiteral("[Allgemein]\nKopiermodus=4\n[Optionen]\nNichtvorhandeneDatenKopieren=0\n"
                            "DatenImZielLöschen=1\nZipSichern=1\nEmail_Versenden=1\nEmail_Adressen=a@b.c\n"));
    // Mode 4 overrides what was stored: the 0 becomes 1, and the two options below go from 1 to 0.
    EXPECT_EQ(r.Number(QStringLiteral("NichtvorhandeneDatenKopieren")), 1);
    EXPECT_EQ(r.Number(QStringLiteral("DatenImZielLöschen")), 0);
    EXPECT_EQ(r.Number(QStringLiteral("ZipSichern")), 0);
    EXPECT_EQ(r.Text(QStringLiteral("Email_Adressen")), "a@b.c");
    r = read(QStringLiteral("[Allgemein]\nKopiermodus=3\n[Optionen]\nKopieDateiendung=%1.x\n"
                            "KopieDateiendungU=plain\nStrukturkonflikt=1\nGegenüberLöschen=1\n"));
    // In mode 3 the ending %1.x is replaced by %1.{KOPIE}.%2, while a text without a placeholder
    // is kept.
    EXPECT_EQ(r.Text(QStringLiteral("KopieDateiendung")), "%1.{KOPIE}.%2");
    EXPECT_EQ(r.Text(QStringLiteral("KopieDateiendungU")), "plain");
    EXPECT_EQ(r.Number(QStringLiteral("Strukturkonflikt")), 1);
    // A folder that is just a backslash counts as no folder.
    r = read(QStringLiteral("[Optionen]\nBackupordner=\\\n"));
    EXPECT_TRUE(r.Text(QStringLiteral("Backupordner")).isEmpty());
}

// The limit applies to characters and not to bytes, so both encodings have to give the same 4095
// out of 5000.
TEST_P(OldProfileRead, LongValuesAreCutAt4095Characters)
{
    const OldProfileRecord r = read(QStringLiteral("[Quellordner]\nQ0=") + QString(5000, u'x') + u'\n');
    ASSERT_EQ(r.Sources.size(), 1);
    EXPECT_EQ(r.Sources[0].Path.size(), 4095);
}

TEST_P(OldProfileRead, PasswordsAreUnscrambled)
{
    // Crypt3 with true makes the scrambled form here, and the read has to turn it back into the
    // plain text.
    const OldProfileRecord r = read(QStringLiteral("[Quellordner]\nQ0=C:\\A\nP0=%1\n[Optionen]\nZipSichernPW=nohex\n")
                                        .arg(Crypt3(QStringLiteral("geheim"), true)));
    EXPECT_EQ(r.Sources[0].Password, "geheim");
    EXPECT_EQ(r.Text(QStringLiteral("ZipSichernPW")), "nohex"); // no scrambled form: kept as stored
}

TEST_P(OldProfileRead, ValuesThatDoNotConvertFailTheRead)
{
    // Text that is no number, truth value or date fails with 13. A number too large for its field
    // fails with 6, and the limit depends on the field: 300 is too much for Kopierversuche, 40000
    // for QZVersuche.
    const struct {
        const char* Text;
        const char* Number;
    } cases[] = {
        {"[Allgemein]\nKopiermodus=abc\n", "'13 - "},
        {"[Optionen]\nKopierversuche=300\n", "'6 - "},
        {"[Optionen]\nQZVersuche=40000\n", "'6 - "},
        {"[Quellordner]\nQ0=C:\\A\nQ0Check=vielleicht\n", "'13 - "},
        {"[Filter]\nZeitraumDatum1=gestern\n", "'13 - "},
    };
    for (const auto& c : cases) {
        OldProfileRecord r;
        QString error;
        // The path is kept because the error text has to name the file that failed.
        const QString path = file(QString::fromUtf8(c.Text));
        EXPECT_FALSE(Profil3Laden(path, r, error)) << c.Text;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Fehler ") + QString::fromUtf8(c.Number))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("beim Laden des Profils '") + path + QStringLiteral("' aufgetreten!")));
    }
}

// Without this line the parameterised tests above would not run at all.
INSTANTIATE_TEST_SUITE_P(Encodings, OldProfileRead, ::testing::Values(Encoding::Ansi, Encoding::Utf16));

TEST(OldProfileReader, OddAndTruncatedUtf16FilesDoNotCrash)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pvd"));
    QByteArray bytes = QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("[Allgemein]\r\nKopiermodus=3\r\n[Quellordner]\r\nQ0=C:\\A"));
    // The extra byte leaves half a UTF-16 character at the end; the text before it still has to be
    // read.
    WriteAll(path, bytes + 'x'); // odd byte count
    OldProfileRecord r;
    QString error;
    EXPECT_TRUE(Profil3Laden(path, r, error));
    EXPECT_EQ(r.Number(QStringLiteral("Kopiermodus")), 3);
    // Three bytes less removes the final A, which takes two, and half of the backslash before it.
    // The copy mode stands further up and has to survive.
    WriteAll(path, bytes.left(bytes.size() - 3)); // cut inside a character
    EXPECT_TRUE(Profil3Laden(path, r, error));
    EXPECT_EQ(r.Number(QStringLiteral("Kopiermodus")), 3);
}

// ---- conversion ----

namespace {

// ANSI alone is enough here, since the tests above compare both encodings. The static folder lasts
// until the program ends, and each call overwrites the file in it.
OldProfileRecord readText(const QString& text)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.pvd"));
    writeIni(path, text, Encoding::Ansi);
    OldProfileRecord r;
    QString error;
    EXPECT_TRUE(Profil3Laden(path, r, error)) << error.toStdString();
    return r;
}

// Converts, saves and loads the saved file back.
const ProfileRecord& convertSaveLoad(const OldProfileRecord& old)
{
    static QTemporaryDir dir;
    QString error;
    // The conversion puts its result into the current profile, which is why the save below needs
    // nothing but a path.
    EXPECT_TRUE(ConvertProfil(old, error)) << error.toStdString();
    const QString path = dir.filePath(QStringLiteral("Neu.v4p"));
    // Removes the file of an earlier call, so that a failed save cannot go unnoticed by loading
    // the old one.
    QFile::remove(path);
    EXPECT_TRUE(ProfilSpeichern(path)) << ProfileLastSaveError().toStdString();
    // Emptied before loading, so that each value checked later must have come from the file and
    // not from the conversion.
    CurrentProfile() = ProfileRecord{};
    EXPECT_TRUE(ProfilLaden(path));
    // This is a reference to the one current profile. The next call overwrites it, so a caller has
    // to finish its checks on one result before converting again.
    return CurrentProfile();
}

} // namespace

TEST(OldProfileConversion, OptionsFoldersAndActionsSurviveSaveAndLoad)
{
    // One fixture covers many sections, so that all of them pass through a single save and load.
    // The scrambled password fills the %1 behind P0.
    const ProfileRecord& p = convertSaveLoad(readText(QStringLiteral(
        "[Allgemein]\nKopiermodus=1\nBeschreibung=a°^b\n"
        "[Optionen]\nBinaervergleichAUTO=0\nKopierregel_BinaervergleichMethode=2\n"
        "KopierroutineAUTO=0\nKopierroutine=1\nDateigroesseUeberwachenAbstand=2\n"
        "Email_Versenden=1\nEmail_Aktionen_Versenden=0\nEmail_Adressen=a@b.c\n"
        "PrgAusführenEndeText=C:\\bin\\after.exe\nPrgAusführenKopiervorgang=3\nPrgAusführenVorschau=1\n"
        "ScriptAusführenStartText=C:\\Skripte\\vorher.vbs\nScriptAusführenKopiervorgang=1\n"
        "ScriptAusführenEndeText=nachher.vbs\nScriptTimeout=25\n"
        "[Quellordner]\nQ0=C:\\Daten\nQ0Check=1\nQ0QUK=2\nL0=anna\nP0=%1\n"
        "[Zielordner]\nZ0=E:\\Ziel\nZ0Check=1\n"
        "[Netzlaufwerk]\nLW1=Z:\nLW1Check=1\nLW1Ordner=\\\\srv\\s\nLW2=ohne\n"
        "[Dienste]\nD01=A\nD02=B\nD02Vorgang=+-+-+\nD11=C\nD11Check=1\n"
        "[ProfilAusführen]\nActive=1\nProfil=\\Arbeit\\Nacht\n")
                                                      .arg(Crypt3(QStringLiteral("pw"), true))));
    EXPECT_EQ(p.CopyMode, 1);
    EXPECT_EQ(p.Notes, "a\r\nb");
    // Both method numbers move up by one: compare method 2 becomes 3, and copy method 1 becomes 2.
    EXPECT_EQ(p.FileContentCompareMethod, 3);
    EXPECT_EQ(p.CopyMethod, 2);
    // The interval is multiplied by a thousand on conversion, so 2 becomes 2000.
    EXPECT_EQ(p.MonitorFileSizeInterval, 2000);
    EXPECT_TRUE(p.SendMail);
    EXPECT_FALSE(p.SendLoggedActions);
    EXPECT_EQ(p.Emails, "a@b.c");
    ASSERT_EQ(p.Sources.size(), 1);
    EXPECT_EQ(p.Sources[0].Folder, "C:\\Daten");
    EXPECT_EQ(p.Sources[0].Login, "anna");
    EXPECT_EQ(p.Sources[0].Password, "pw");
    ASSERT_FALSE(p.Targets.isEmpty());
    EXPECT_EQ(p.Targets[0].Folder, "E:\\Ziel");
    EXPECT_EQ(p.Drives.value(0).Letter, "Z:");
    // The second drive is stored as "ohne", which becomes the letter "0".
    EXPECT_EQ(p.Drives.value(1).Letter, "0");
    // The two old service lists are joined into one, list 0 first. StartType keeps the list an
    // entry came from: 0 for A and B, 1 for C.
    ASSERT_EQ(p.Services.size(), 3);
    EXPECT_EQ(p.Services[2].Name, "C");
    EXPECT_EQ(p.Services[1].StartType, 0);
    EXPECT_EQ(p.Services[2].StartType, 1);
    // Each plus sign becomes 1 and each minus sign 0: ----- gives 00000 and +-+-+ gives 10101.
    EXPECT_EQ(p.Services[0].UseWith, "00000");
    EXPECT_EQ(p.Services[1].UseWith, "10101");
    // Only the end program is filled in, so there is one entry and its start type is 1.
    ASSERT_EQ(p.Programs.size(), 1);
    EXPECT_EQ(p.Programs[0].File, "C:\\bin\\after.exe");
    EXPECT_EQ(p.Programs[0].StartType, 1);
    // The value 3 with the preview set gives the same five digits as the scripts' value 1 below,
    // where no preview is set.
    EXPECT_EQ(p.Programs[0].Operation, "10010");
    ASSERT_EQ(p.Scripts.size(), 2);
    // A script keeps only its file name: C:\Skripte\vorher.vbs becomes vorher.vbs.
    EXPECT_EQ(p.Scripts[0].File, "vorher.vbs");
    EXPECT_EQ(p.Scripts[1].File, "nachher.vbs");
    EXPECT_EQ(p.Scripts[0].Operation, "10010");
    EXPECT_EQ(p.Scripts[1].TimeoutSec, 25);
    EXPECT_EQ(p.ChainProfile, "\\Arbeit\\Nacht");
}

TEST(OldProfileConversion, WindowsDefaultsGiveWayToTheCurrentOnes)
{
    const ProfileRecord& p = convertSaveLoad(readText(QStringLiteral("[Allgemein]\nKopiermodus=1\n")));
    // The fixture names no backup folder, so the reader fills in its old default; the conversion
    // has to replace that with the current one.
    EXPECT_TRUE(p.DataProtectionFolder.startsWith(DefaultDataProtectionFolder())) << p.DataProtectionFolder.toStdString();
    // The old default copy command calls Xcopy and must not be carried over either.
    EXPECT_FALSE(p.CopyMethodD.contains(QStringLiteral("Xcopy")));
    // This call overwrites the profile that p refers to as well, so the checks on p have to stand
    // above it. A folder the user chose is kept, unlike the old default.
    const ProfileRecord& q = convertSaveLoad(readText(QStringLiteral("[Optionen]\nBackupordner=D:\\Alt\n")));
    EXPECT_TRUE(q.DataProtectionFolder.startsWith(QStringLiteral("D:\\Alt\\")));
}

TEST(OldProfileConversion, FilterRows)
{
    const ProfileRecord& p = convertSaveLoad(readText(QStringLiteral(
        "[Filter]\nDateiPlatzhalter=0\nDateiGrossKleinschreibung=0\nOrdnerGrossKleinschreibung=1\nDateiInkEx=0\n"
        "TageFiltern=1\nTageVergleichsdatum=2\nTageFilternArt=1\nTageAnzahl=12\nTageFilternZeitart=4\n"
        "DateigrößeFiltern=1\nDateigröße=3221225472\nDateigrößeTyp=3\n"
        "AttributeFilternOrdner=1\nAttributeFilternSetOrdner=2\n"
        "[FilterDateien]\nF0=*.tmp\nF0Check=1\nF1=C:\\x\\y.txt\n"
        "[FilterOrdner]\nF0=Cache\nF0Check=1\n")));
    const ProfileFilterList& f = p.Filters;
    // The order is fixed: the two file filters, the folder filter, then one row each for age, size
    // and attributes.
    ASSERT_EQ(f.Count, 6);
    // Rows count from 1. IgnoreCase is the opposite of the old setting, so a stored 0 becomes 1
    // for files and a stored 1 becomes 0 for folders. The size is stored in bytes: 3221225472 /
    // 1024³ = 3, which gives the text "3" with size unit 3. A null text is not compared.
    const struct {
        int Row;
        bool Activated;
        int Action, Target, Type, IgnoreCase;
        const char* Text;
    } rows[] = {
        {1, true, 1, 0, 0, 1, "*.tmp"},
        {2, false, 1, 1, 1, 1, "C:\\x\\y.txt"},
        {3, true, 0, 8, 1, 0, "Cache"},
        {4, true, 0, 7, 6, 0, "12"},
        {5, true, 0, 3, 4, 0, "3"},
        {6, true, 0, 11, 10, 0, nullptr},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(f.Activated.value(r.Row), r.Activated) << r.Row;
        EXPECT_EQ(f.Action.value(r.Row), r.Action) << r.Row;
        EXPECT_EQ(f.Target.value(r.Row), r.Target) << r.Row;
        EXPECT_EQ(f.Type.value(r.Row), r.Type) << r.Row;
        EXPECT_EQ(f.IgnoreCase.value(r.Row), r.IgnoreCase) << r.Row;
        // All six rows share the same UseWith value, so it is not part of the table.
        EXPECT_EQ(f.UseWith.value(r.Row), 2) << r.Row;
        if (r.Text)
            EXPECT_EQ(f.Text.value(r.Row), QString::fromUtf8(r.Text)) << r.Row;
    }
    EXPECT_EQ(f.TimeUnit.value(4), 4);
    EXPECT_EQ(f.SizeUnit.value(5), 3);
    EXPECT_EQ(f.Attributes.value(6), 2);
}

TEST(OldProfileConversion, ValueOutOfTheCurrentRangeFailsInsteadOfSaving)
{
    OldProfileRecord old = readText(QStringLiteral("[Optionen]\nZieldateiBehandelnZusatzoptionArt=1\n"));
    // Set directly in the record, because the reader already refuses 40000 for this key; this way
    // the conversion's own range check is reached.
    old.Set(QStringLiteral("QZVersuche"), qint64(70000));
    QString error;
    EXPECT_FALSE(ConvertProfil(old, error));
    EXPECT_FALSE(error.isEmpty());
}

// ---- companion files ----

namespace {

QString readUtf16(const QString& path) { return testing_support::FromUtf16Le(ReadAll(path)); }

} // namespace

// Covers the three parts of an old list. Roots become R records with slashes and a closing slash,
// folders become A records with root number, own number and relative path, and files become B
// records with folder number, time and name.
TEST(OldReferenceFile, RecordsInTheCurrentForm)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("a.vr2"));
    const QString neu = dir.filePath(QStringLiteral("a.v4r"));
    // The last two files show that a comma inside quotes belongs to the name and that a name
    // without quotes is accepted.
    WriteAll(old, ToAnsiCodePage(QStringLiteral("0,\"Root\"\r\n0,\"C:\\Daten\\\"\r\n1,\"E:\\Ziel\"\r\n0,\"Folders\"\r\n"
                                                "0,5,\"\"\r\n0,6,\"\\Sub\\Grün\"\r\n7,0,\"Files\"\r\n"
                                                "6,380920416666667,\"a, b.txt\"\r\n5,380920416666667,x\r\n")));
    QString error;
    ConvertSyncRefFile(old, neu, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The old time is the local date value times 1e10: 380920416666667 stands for
    // 38092.0416666667, one in the morning. The new list holds it in UTC with the same factor, so
    // the expected number depends on the time zone and is worked out here.
    const QString utc = QString::number(qint64(std::llround(LocalDateValueToUtc(38092.0416666667) * 1e10)));
    EXPECT_EQ(readUtf16(neu), QStringLiteral("R\r\n-\r\n0\r\nC:/Daten/\r\n" "R\r\n-\r\n1\r\nE:/Ziel/\r\n"
                                             "A\r\n0\r\n5\r\n\r\n" "A\r\n0\r\n6\r\nSub/Grün\r\n"
                                             "B\r\n6\r\n%1\r\na, b.txt\r\n" "B\r\n5\r\n%1\r\nx\r\n")
                                  .arg(utc));
}

TEST(OldReferenceFile, EdgeCases)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("a.vrl"));
    const QString neu = dir.filePath(QStringLiteral("a.v4r"));
    // An empty old list gives neither a file nor an error, and one that does not begin with "Root"
    // gives an empty file. Until "Folders" is met each line counts as a root, so "NotFolders"
    // becomes a root path. Bare headings with no entries fail.
    const struct {
        const char* Old;
        bool Fails;
        const char* New; // nullptr: no file
    } cases[] = {
        {"", false, nullptr},
        {"1,\"Other\"\r\n0,\"C:\\\"\r\n", false, ""},
        {"0,\"Root\"\r\n0,\"C:\\\"\r\n0,\"NotFolders\"\r\n", false, "R\r\n-\r\n0\r\nC:/\r\nR\r\n-\r\n0\r\nNotFolders/\r\n"},
        {"0,\"Root\"\r\n0,\"Folders\"\r\n0,\"Files\"\r\n", true, nullptr},
    };
    for (const auto& c : cases) {
        // A list left by the case before would make the check for an existing file pass wrongly.
        QFile::remove(neu);
        WriteAll(old, QByteArray(c.Old));
        QString error;
        ConvertSyncRefFile(old, neu, error);
        EXPECT_EQ(!error.isEmpty(), c.Fails) << c.Old;
        EXPECT_EQ(QFile::exists(neu), c.New != nullptr) << c.Old;
        if (c.New)
            EXPECT_EQ(readUtf16(neu), QString::fromUtf8(c.New)) << c.Old;
    }
}

// A failed conversion must not cost the user the list that is already there.
TEST(OldReferenceFile, FailedConversionLeavesTheExistingListAlone)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("a.vr2"));
    const QString neu = dir.filePath(QStringLiteral("a.v4r"));
    WriteAll(neu, QByteArray("keep"));
    // The x stands where a number is expected, which fails with 13 after the headings have been
    // read.
    WriteAll(old, QByteArray("0,\"Root\"\r\n0,\"Folders\"\r\nx,0,\"y\"\r\n"));
    QString error;
    ConvertSyncRefFile(old, neu, error);
    EXPECT_TRUE(error.startsWith(QStringLiteral("13 - "))) << error.toStdString();
    EXPECT_EQ(ReadAll(neu), "keep");
    error.clear();
    // The folder of the new list does not exist, so nothing can be written there and an error has
    // to come back.
    ConvertSyncRefFile(old, dir.filePath(QStringLiteral("missing/a.v4r")), error);
    EXPECT_FALSE(error.isEmpty());
}

TEST(OldReferenceFile, ConvertedListIsReadByTheCopyRun)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("p.vr2"));
    const QString profile = dir.filePath(QStringLiteral("p.v4p"));
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString dst = dir.filePath(QStringLiteral("dst"));
    // The target is root 0 and the source root 1. Folder 3, "Unter", names root 1 and the file
    // names folder 3, so the file belongs to the source at Unter/f.txt.
    WriteAll(old, ToAnsiCodePage(QStringLiteral("0,\"Root\"\r\n0,\"%1/\"\r\n1,\"%2/\"\r\n0,\"Folders\"\r\n"
                                                "0,1,\"\"\r\n1,2,\"\"\r\n1,3,\"Unter\"\r\n0,0,\"Files\"\r\n"
                                                "3,380920416666667,\"f.txt\"\r\n")
                                     .arg(dst, src)));
    QString error;
    ConvertSyncRefFile(old, dir.filePath(QStringLiteral("p.v4r")), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QDir().mkpath(src);
    QDir().mkpath(dst);
    ProfileRecord& p = CurrentProfile();
    p = ProfileRecord{};
    // The list is found by the profile's folder and name, so these two have to lead to the p.v4r
    // written above.
    p.ProfileFolder = dir.path() + u'/';
    p.ProfileName = QStringLiteral("p");
    p.Sources.resize(1);
    p.Sources[0].Folder = src;
    p.Sources[0].Check = true;
    p.Targets.resize(1);
    p.Targets[0].Folder = dst;
    p.Targets[0].Check = true;
    (void)profile;
    CStringCollection list;
    ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
    // A list that cannot be read is put aside under this name, so its absence shows that the
    // converted one was accepted.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.v4r.damaged"))));
    EXPECT_TRUE(list.ExistKey(src + QStringLiteral("/Unter/"))) << list.Count();
    EXPECT_TRUE(list.ExistKey(src + QStringLiteral("/Unter/f.txt")));
}

// The converted list is one the copy run reads: names with line ends take
// the list's own form, and an old list whose records do not hang together
// is refused instead of giving a list that would be put aside as damaged.
TEST(OldReferenceFile, ConvertedListReadsBackOrIsRefused)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("p.vr2"));
    const QString neu = dir.filePath(QStringLiteral("p.v4r"));
    // A valid beginning for most cases: root 0 is C:\Daten, and folder 1 with its empty name is
    // that root itself.
    const QString head = QStringLiteral("0,\"Root\"\r\n0,\"C:\\Daten\"\r\n0,\"Folders\"\r\n0,1,\"\"\r\n");
    const QString files = QStringLiteral("0,0,\"Files\"\r\n");
    // The first two cases have a line end inside a file name and a folder name and must convert.
    // The others are refused: a line end in a root, a folder under the unknown root 5, a file in
    // the unknown folder 7, a time that is no number, and the name "/0041".
    const struct {
        QString Old;
        QString Key; // empty: refused
    } cases[] = {
        {head + files + QStringLiteral("1,380920416666667,\"a\r\nb.txt\"\r\n"), QStringLiteral("C:/Daten/a\r\nb.txt")},
        {head + QStringLiteral("0,2,\"Unter\nOrdner\"\r\n") + files, QStringLiteral("C:/Daten/Unter\nOrdner/")},
        {QStringLiteral("0,\"Root\"\r\n0,\"C:\\Da\r\nten\"\r\n"), {}},
        {head + QStringLiteral("5,2,\"Unter\"\r\n"), {}},
        {head + files + QStringLiteral("7,380920416666667,\"a.txt\"\r\n"), {}},
        {head + files + QStringLiteral("1,notime,\"a.txt\"\r\n"), {}},
        {head + files + QStringLiteral("1,380920416666667,\"/0041\"\r\n"), {}},
    };
    ProfileRecord& p = CurrentProfile();
    p = ProfileRecord{};
    p.ProfileFolder = dir.path() + u'/';
    p.ProfileName = QStringLiteral("p");
    for (const auto& c : cases) {
        // Stands for an earlier list, which a refused conversion has to leave as it is.
        WriteAll(neu, QByteArray("keep"));
        WriteAll(old, ToAnsiCodePage(c.Old));
        QString error;
        ConvertSyncRefFile(old, neu, error);
        if (c.Key.isEmpty()) {
            EXPECT_FALSE(error.isEmpty()) << c.Old.toStdString();
            EXPECT_EQ(ReadAll(neu), "keep") << c.Old.toStdString();
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, true);
        EXPECT_FALSE(QFile::exists(neu + QStringLiteral(".damaged"))) << c.Old.toStdString();
        EXPECT_TRUE(list.ExistKey(c.Key)) << c.Old.toStdString();
        // Clears the put-aside list of a failed case, so that it does not make the following cases
        // fail too.
        QFile::remove(neu + QStringLiteral(".damaged"));
    }
    // The current profile is shared by all tests and still points into the temporary folder, which
    // is deleted when this test ends.
    p = ProfileRecord{};
}

TEST(OldLogFile, LinesAreReEncodedWithTheirEnds)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("a.log"));
    const QString neu = dir.filePath(QStringLiteral("a.txt"));
    // Holds three kinds of line end: CR LF, a single CR and none at all after the last line. Each
    // line has to come out with CR LF.
    WriteAll(old, ToAnsiCodePage(QStringLiteral("01.02.2004 10:00:00 - Start - Größe\r\nohne\rletzte")));
    QString error;
    ConvertLogFile(old, neu, error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(readUtf16(neu), QStringLiteral("01.02.2004 10:00:00 - Start - Größe\r\nohne\r\nletzte\r\n"));
    WriteAll(old, QByteArray());
    ConvertLogFile(old, neu, error);
    EXPECT_EQ(ReadAll(neu), QByteArray()); // an empty log gives an empty one
    // Removed so that the check below shows that a missing log creates no file.
    QFile::remove(neu);
    ConvertLogFile(dir.filePath(QStringLiteral("none.log")), neu, error);
    // A profile without a log is a normal case and not an error.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(neu));
}

TEST(OldLogFile, UnreadableOrUnwritableFails)
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("a.log"));
    WriteAll(old, QByteArray("x\r\n"));
    QString error;
    ConvertLogFile(old, dir.filePath(QStringLiteral("no/a.txt")), error);
    EXPECT_TRUE(error.startsWith(QStringLiteral("CreateFile: "))) << error.toStdString();
    // The superuser can read a file whatever its permissions say, so this part would fail when run
    // as root.
    if (geteuid() != 0) {
        QFile::setPermissions(old, QFileDevice::Permissions());
        error.clear();
        ConvertLogFile(old, dir.filePath(QStringLiteral("a.txt")), error);
        EXPECT_TRUE(error.endsWith(QStringLiteral(" (Open File ") + old + u')')) << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    }
}

// Needs a file system that tells capitals apart, since A.LOG and A.log have to exist side by side.
TEST(OldCompanionFile, ExactNameFirstThenTheOnlyCaseBlindOne)
{
    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("A.LOG")), "x");
    EXPECT_EQ(FindCompanionFile(dir.filePath(QStringLiteral("A.log"))), dir.filePath(QStringLiteral("A.LOG")));
    WriteAll(dir.filePath(QStringLiteral("A.log")), "y");
    EXPECT_EQ(FindCompanionFile(dir.filePath(QStringLiteral("A.log"))), dir.filePath(QStringLiteral("A.log")));
    // No file has exactly this name, and two differ from it only in capitals. The choice would be
    // a guess, so nothing is returned.
    EXPECT_TRUE(FindCompanionFile(dir.filePath(QStringLiteral("a.log"))).isEmpty()); // two candidates
    EXPECT_TRUE(FindCompanionFile(dir.filePath(QStringLiteral("b.log"))).isEmpty());
}
