/*
 * Fills one process-wide table of display words, file-name patterns, attribute data and two
 * addresses. Words go to TL as an id with their German text, and small helpers add the fixed parts
 * around them. The first call of GlobalWords builds the table with the built-in addresses;
 * Init_GlobalWords later builds a second one, with the addresses looked up in the settings, and
 * assigns it over the first. References to the table stay valid across this, but the texts in it
 * are replaced.
 */
#include "settings/GlobalWords.h"

#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/Translate.h"

namespace {

// These addresses are used as they stand in the first table and serve as lookup defaults in the
// one built at start-up.
const QString kDefaultErrorReportAddress = QStringLiteral("support@dorader.example");
const QString kDefaultHomePageGerman = QStringLiteral("https://www.dorader.example/de/");
const QString kDefaultHomePage = QStringLiteral("https://www.dorader.example/en/");

struct Word {
    long Id;
    const char* German;
};

// Keeps the order of the words, because callers pick an entry by its position. The suffix is added
// after TL, so it is the same in every language.
QStringList translated(std::initializer_list<Word> words, const QString& suffix = QString())
{
    QStringList out;
    for (const Word& w : words)
        out.append(TL(w.Id, QString::fromUtf8(w.German)) + suffix);
    return out;
}

// The suffix stays out of the translated text, so a translation cannot lose the blank or colon
// that log lines rely on. It is read as Latin-1, the German text as UTF-8.
QString word(long id, const char* german, const char* suffix = "")
{
    return TL(id, QString::fromUtf8(german)) + QString::fromLatin1(suffix);
}

// Joined with + rather than arg(), so that %1 and %2 survive for whoever fills the pattern:
// "KOPIE" gives "%1.{KOPIE}.%2".
QString fileNameTemplate(long id, const char* german)
{
    return QStringLiteral("%1.{") + TL(id, QString::fromUtf8(german)) + QStringLiteral("}.%2");
}

struct AttributeRow {
    char Letter;
    long Id;
    const char* German;
    quint32 Flag;
};

// The order here fixes the row numbers of the three attribute lists: with "-" in front, 'A' is row
// 1 and 'V' row 14. A row inserted in the middle shifts all later ones.
constexpr AttributeRow kAttributes[] = {
    {'A', 2956, "Archiv", 0x20},
    {'C', 2963, "Komprimiert", 0x800},
    {'D', 5612, "Verzeichnis", 0x10},
    {'E', 2960, "Verschlüsselt", 0x4000},
    {'H', 2958, "Versteckt", 0x2},
    {'I', 5615, "Nicht indiziert", 0x2000},
    {'L', 2961, "Symbolischer Link", 0x400},
    {'N', 1028, "Normal", 0x80},
    {'O', 2964, "Offline", 0x1000},
    {'P', 2966, "Sparse-Datei", 0x200},
    {'R', 2959, "Schreibschutz", 0x1},
    {'S', 2957, "System", 0x4},
    {'T', 2962, "Temporär", 0x100},
    {'V', 5623, "Virtuell", 0x10000},
};

// Works on a local table and returns it whole, so an exception halfway leaves the shared table as
// it was.
GlobalWordTable build(bool readAddresses)
{
    GlobalWordTable g;
    g.SizeUnitNames = translated(
        {{3887, "Bytes"}, {3888, "KB"}, {3889, "MB"}, {3890, "GB"}, {3891, "TB"}, {1198, "Automatisch"}});
    g.TimeUnitNames = translated({{1583, "Sekunde(n)"}, {1584, "Minute(n)"}, {1585, "Stunde(n)"},
                                  {1586, "Tag(e)"}, {1587, "Woche(n)"}, {1588, "Monat(e)"},
                                  {1589, "Quartal(e)"}, {1590, "Jahr(e)"}});

    g.WordFileCopy = word(2049, "DATEI KOPIEREN");
    g.WordFileMove = word(3133, "DATEI VERSCHIEBEN");
    g.WordFileCompress = word(2050, "DATEI KOMPRIMIEREN");
    g.WordFileDelete = word(2051, "DATEI LÖSCHEN");
    g.WordFolderDelete = word(2052, "ORDNER LÖSCHEN");
    g.WordFileBackup = word(2055, "DATEI SICHERN");
    g.WordFolderBackup = word(2056, "ORDNER SICHERN");
    g.WordRecycleBin = word(2134, "Papierkorb");
    g.WordProfileCaps = word(532, "PROFIL");
    g.WordProfiles = word(533, "Profile");
    g.WordWaitTime = word(535, "Wartezeit:", " ");
    g.WordCopyModeLabel = word(1883, "KOPIERMODUS:", " ");
    g.WordSourceLabel = word(1884, "QUELLE:", " ");
    g.WordTargetLabel = word(1885, "ZIEL:", " ");
    g.WordCompareSourceTarget = word(252, "Vergleiche Quelle und Ziel");
    g.WordFoundItems = word(2536, "Gefundene Dateien und Ordner:", " ");
    g.WordNotAvailable = word(2053, "Nicht verfügbar");
    g.WordCopied = word(22, "Kopiert:");
    g.WordProcessed = word(19, "Verarbeitet:");
    g.WordChanges = word(3008, "Änderung(en)");
    g.LogWordDeleted = word(539, "GELÖSCHT:", " ");
    g.LogWordCopied = word(540, "KOPIERT:", " ");
    g.LogWordZip = word(752, "ZIP", ": ");
    g.LogWordFiltered = word(541, "GEFILTERT:", " ");
    g.LogWordBackup = word(542, "SICHERUNG:", " ");
    g.LogWordFileConflict = word(1862, "DATEIKONFLIKT:", " ");
    g.LogWordStructureConflict = word(1863, "STRUKTURKONFLIKT:", " ");

    g.FileNameTemplateDefaults = {fileNameTemplate(534, "KOPIE"), fileNameTemplate(816, "Quelle"),
                                  fileNameTemplate(815, "Ziel"), fileNameTemplate(3474, "KONFLIKT")};
    g.CopyModeNames = translated({{147, "1:1 Kopie"}, {148, "Aktualisieren"}, {149, "Benutzerdefiniert"},
                                  {150, "Synchronisieren"}, {151, "Auffüllen"}, {152, "Sicherung"}});

    // The language decides only which home page is taken; the error report address has one key for
    // all languages.
    const bool german = LanguageId() == 7;
    if (readAddresses) {
        const QString general = QStringLiteral("General");
        // The default stands in when the file cannot be read or lacks the key. A key with nothing
        // after "=" gives an empty address.
        g.ErrorReportAddress = ProfileGetItemWide(general, QStringLiteral("ErrorReportAddress"),
                                                  kDefaultErrorReportAddress, QString());
        g.HomePageAddress = german ? ProfileGetItemWide(general, QStringLiteral("HomePageAddressDE"),
                                                        kDefaultHomePageGerman, QString())
                                   : ProfileGetItemWide(general, QStringLiteral("HomePageAddress"),
                                                        kDefaultHomePage, QString());
    } else {
        g.ErrorReportAddress = kDefaultErrorReportAddress;
        g.HomePageAddress = german ? kDefaultHomePageGerman : kDefaultHomePage;
    }

    // The three lists start with the same "no attribute" row and grow together in the loop, so one
    // index fits them all.
    g.AttributeLetters = {QStringLiteral("-")};
    g.AttributeNames = {QStringLiteral("-")};
    g.AttributeFlags = {0};
    for (const AttributeRow& row : kAttributes) {
        g.AttributeLetters.append(QString(QLatin1Char(row.Letter)));
        g.AttributeNames.append(TL(row.Id, QString::fromUtf8(row.German)));
        g.AttributeFlags.append(row.Flag);
    }
    return g;
}

} // namespace

GlobalWordTable& GlobalWords()
{
    // The German table until start-up fills it, without touching any file.
    static GlobalWordTable table = build(false);
    return table;
}

// The assignment takes no lock, so it belongs before other threads read the table.
void Init_GlobalWords() { GlobalWords() = build(true); }

// Asks TL on each call instead of keeping the text in the table, because the count is part of it.
QString FehlerHinweis(long errorCount)
{
    return TL(536,
              QStringLiteral("HINWEIS: Es sind %1 Fehler aufgetreten! Beachten Sie bitte die "
                             "'FEHLER'-Meldung(en) weiter oben im Protokoll."),
              errorCount);
}
