/*
 * Holds the fourteen copy templates: their names, their description texts and the settings they
 * stand for. The texts are put together from numbered sentences that pass through TL, so one
 * sentence can serve several templates. CopyTemplateDefinition turns a template number into a copy
 * mode and a list of settings, and ApplyCopyTemplate writes these into a settings dictionary.
 * Template numbers start at 1 in all of these functions. Descriptions and definitions are kept
 * separately, so a change to what a template does needs the matching change in its text.
 */
#include "profiles/CopyTemplates.h"
#include "core/ErrorHandler.h"
#include "profiles/ProfileCopyMode.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <initializer_list>

namespace {

const QString kModule = QStringLiteral("modProfil");
const QString kCrLf = QStringLiteral("\r\n");

// Pairs a text id with its German wording, both of which go to TL. The wording is read as UTF-8,
// so the source must stay in that encoding or the umlauts break.
struct GermanText {
    int Id;
    const char* Text;
};

// The description sentences by text id.
const GermanText kTexts[] = {
    {2341, "Mit diesem Kopiermodus wird eine exakte Kopie des Inhalts vom Quellordner im Zielordner erstellt."},
    {2342, "Mit diesem Kopiermodus werden nur neue oder geänderte Daten vom Quellordner in den Zielordner kopiert."},
    {2343, "Mit diesem Kopiermodus wird der Inhalt des Quellordners in einen neuen Sicherungsordner verschoben."},
    {2344, "Mit diesem Kopiermodus werden Quell- und Zielordner abgeglichen, um beide auf denselben Stand zu bringen."},
    {2345, "Mit diesem Kopiermodus werden Quell- und Zielordner auf fehlende Dateien abgeglichen."},
    {2346, "Löscht Dateien und Ordner, wenn sie seit der letzten Synchronisation im jeweils anderen Ordner entfernt wurden."},
    {2347, "Optional kann bei jedem Dateikonflikt ein Konfliktdialog angezeigt werden, damit der Anwender die Aktion für jede Datei individuell auswählen kann."},
    {2348, "Alle Quelldateien mit einem anderen Änderungsdatum als die gleichnamige Zieldatei werden in den Zielordner kopiert."},
    {2349, "Mit diesem Kopiermodus wird der Inhalt des Quellordners in einen neuen Sicherungsordner kopiert."},
    {2350, "Mit diesem Kopiermodus wird der Inhalt des Quellordners in eine neue ZIP-Datei komprimiert."},
    {2351, "Mit diesem Kopiermodus werden alle Quelldateien mit Archivattribut in einen neuen Sicherungsordner kopiert."},
    {2352, "Mit diesem Kopiermodus werden alle Quelldateien mit Archivattribut in eine neue ZIP-Datei komprimiert."},
    {2353, "Alle Quelldateien mit abweichender Dateigröße im Vergleich zur gleichnamigen Zieldatei werden in den Zielordner kopiert."},
    {2354, "Alle Ordner und Dateien aus dem Quellordner werden in den Zielordner kopiert, wenn sie dort noch nicht vorhanden sind."},
    {2355, "Alle Dateien und Ordner im Zielordner werden gelöscht, wenn sie im Quellordner nicht vorhanden sind."},
    {2356, "Es werden keine Ordner oder Dateien im Quellordner erstellt, gelöscht oder überschrieben."},
    {2357, "Es werden keine Ordner oder Dateien im Zielordner gelöscht."},
    {2363, "Es werden keine Ordner oder Dateien im Quell- und Zielordner gelöscht oder überschrieben."},
    {2366, "Kopiert Dateien mit neuerem Änderungsdatum in beide Richtungen"},
    {2367, "Kopiert fehlende Dateien und Ordner in beide Richtungen."},
    {2368, "Der Sicherungsordner wird im Zielordner mit einem Namen wie '{Profil-Name}{Datum}{Uhrzeit}' erstellt."},
    {2369, "Das Archivattribut der Quelldateien wird nach dem Kopieren entfernt."},
    {2372, "Die ZIP-Datei wird im Zielordner mit einem Namen wie '{Profil-Name}{Datum}{Uhrzeit}.zip' erstellt."},
    {3003, "Die Daten aus dem Quellordner können in eine ZIP-Datei gesichert werden."},
    {3004, "Die maximale Anzahl von Sicherungen kann festgelegt werden."},
    {3009, "Es werden keine Ordner oder Dateien im Quellordner erstellt oder überschrieben."},
    {3014, "Es werden keine Ordner und Dateien im Quell- oder Zielordner gelöscht."},
    {3013, "Führt definierte Aktionen aus, wenn dieselbe Datei seit der letzten Synchronisation in beiden Ordnern geändert wurde."},
    {3015, "Mit diesem Kopiermodus können Ordner und Dateien aus dem Quellordner in einen Zielordner kopiert oder verschoben werden."},
    {3016, "Mit diesem Kopiermodus wird der Inhalt des Quellordners in einen Sicherungsordner kopiert."},
    {3020, "Im Gegensatz zum Kopiermodus '1:1 Kopie' können die Kopierregeln hier individuell festgelegt werden."},
    {3024, "Quelldateien können in den Zielordner verschoben werden."},
    {3029, "Die Kopierregeln können individuell festgelegt werden."},
    {3039, "Die Sicherung kann mit jedem Kopiervorgang in einen neuen Sicherungsordner durchgeführt werden."},
    {3046, "Quelldateien können als ZIP-Datei komprimiert im Ziel erstellt werden."},
    {3019, "KOPIERREGELN"},
    {3011, "LÖSCHREGELN"},
    {2995, "STRUKTURKONFLIKT"},
    {2996, "DATEIKONFLIKT"},
};

// The position gives the template number, not the id: template nr is row nr - 1, so template 8 is
// row 7, id 2331. Moving a row would give templates the wrong names.
const GermanText kNames[kCopyTemplateCount] = {
    {155, "Datenspiegelung"},
    {2330, "Aktualisierung"},
    {2332, "Synchronisation"},
    {2333, "Auffüllen (Synchronisation)"},
    {2334, "Synchronisation mit Strukturkonflikt"},
    {2335, "Synchronisation mit Dateikonflikt"},
    {2336, "Synchronisation mit Strukturkonflikt und Dateikonflikt"},
    {2331, "Archivierung"},
    {2337, "Vollsicherung"},
    {2338, "Vollsicherung in eine ZIP-Datei"},
    {2339, "Inkrementelle Teilsicherung"},
    {2340, "Inkrementelle Teilsicherung in eine ZIP-Datei"},
    {2641, "Differenzielle Teilsicherung"},
    {2642, "Differenzielle Teilsicherung in eine ZIP-Datei"},
};

// Searches the table from the top. An id that is not in it gives an empty string without any
// error, so a mistyped id shows up only as a bare " - " or an empty heading.
QString text(int id)
{
    for (const GermanText& t : kTexts)
        if (t.Id == id)
            return TL(id, QString::fromUtf8(t.Text));
    return QString();
}

// With the German wording, heading(3019) gives "##### KOPIERREGELN #####".
QString heading(int id) { return QStringLiteral("##### ") + text(id) + QStringLiteral(" #####"); }
QString rule(int id) { return QStringLiteral(" - ") + text(id); }

// Lines joined by CR LF; an empty text is an empty line.
QString lines(std::initializer_list<QString> parts)
{
    // A part {} becomes an empty string and so an empty line: A, {}, B gives A, CR LF, CR LF, B.
    // No line end follows the last part.
    QString out;
    // A flag rather than a test for empty output, so that an empty first part would still get its
    // line end.
    bool first = true;
    for (const QString& p : parts) {
        if (!first)
            out += kCrLf;
        out += p;
        first = false;
    }
    return out;
}

// A backup template: its intro, an empty line and its rules.
QString backup(int intro, std::initializer_list<int> rules)
{
    // The intro brings one line end and the first rule starts with another, which makes the empty
    // line between them. Further rules follow without a gap.
    QString out = text(intro) + kCrLf;
    for (int r : rules)
        out += kCrLf + rule(r);
    return out;
}

CopyTemplateSetting set(const char* section, const char* key, const QString& value)
{
    // The last member is AddBits: false means the value replaces what the dictionary holds.
    return {QString::fromLatin1(section), QString::fromLatin1(key), value, false};
}
CopyTemplateSetting on(const char* section, const char* key) { return set(section, key, QStringLiteral("1")); }

// Goes into the settings as decimal text, "32".
constexpr int kArchiveAttribute = 0x20;

// Shared by templates 5 and 7, so both switch on the same deletions.
QList<CopyTemplateSetting> structureConflictOn()
{
    return {on("StructureConflict", "Activated"), on("StructureConflict", "DeleteFiles"),
            on("StructureConflict", "DeleteFolders")};
}

QList<CopyTemplateSetting> fileConflictOn()
{
    // The file name patterns come from GlobalWords at the time of the call, so those words must be
    // loaded before a definition is asked for. value() returns an empty string where the list is
    // too short, instead of failing.
    const QStringList& defaults = GlobalWords().FileNameTemplateDefaults;
    return {on("FileConflict", "Activated"),
            set("FileConflict", "Action", QStringLiteral("0")),
            on("FileConflict", "ShowDialog"),
            set("FileConflict", "FileNameTemplateCopy", defaults.value(0)),
            set("FileConflict", "FileNameTemplateSource", defaults.value(1)),
            set("FileConflict", "FileNameTemplateDest", defaults.value(2)),
            set("FileConflict", "FileNameTemplateSourceDest", defaults.value(3))};
}

QList<CopyTemplateSetting> archiveAttributeRemoved()
{
    // The second entry is written out in full because set() fixes AddBits to false. Here the bit
    // must be added to the attributes a profile already removes, not replace them.
    return {on("Options", "ChangeSourceFileAttr"),
            {QStringLiteral("Options"), QStringLiteral("ChangeSourceFileAttrDel"), QString::number(kArchiveAttribute),
             true}};
}

// The backup target of templates 9 to 14: a backup folder or a ZIP file.
CopyTemplateSetting backupTarget(bool zip)
{
    return zip ? on("Backup", "ZipData") : on("Backup", "CreateBackupFolder");
}

} // namespace

void Init_Vorlagen_Name(CopyTemplateTexts& names)
{
    try {
        // Slot 0 stays untouched, so the array needs one slot more than there are templates. If an
        // exception ends the loop, the names set so far remain.
        for (int nr = 1; nr <= kCopyTemplateCount; ++nr)
            names[size_t(nr)] = TL(kNames[nr - 1].Id, QString::fromUtf8(kNames[nr - 1].Text));
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_Vorlagen_Name"), kModule, 10, AppErrorFromException(e, kModule));
    }
}

// The mode texts come first because the descriptions of templates 1 to 7 are built from them;
// filling them later would leave those descriptions without their main part.
void Init_Vorlagen_Beschreibung(CopyTemplateTexts& descriptions, CopyModeTexts& modes)
{
    try {
        modes[0] = lines({text(2341), {}, heading(3019), {}, rule(2348), rule(2353), rule(2354), {}, heading(3011), {},
                          rule(2355), rule(2356)});
        modes[1] = lines({text(2342), {}, heading(3019), {}, rule(2348), rule(2353), rule(2354), {}, heading(3011), {},
                          rule(2357), rule(2356)});
        // This text and modes[5] are used by no template: they describe modes whose rules the user
        // chooses, while the backup templates have wordings of their own below.
        modes[2] = lines({text(3015), {}, rule(3020), rule(3046), rule(3024), rule(3009)});
        modes[3] = lines({text(2344), {}, heading(3019), {}, rule(2366), rule(2367)});
        modes[4] = lines({text(2345), {}, heading(3019), {}, rule(2367), {}, heading(3011), {}, rule(2363)});
        modes[5] = lines({text(3016), {}, rule(3029), rule(3039), rule(3003), rule(3004)});

        descriptions[1] = modes[0];
        descriptions[2] = modes[1];
        descriptions[3] = modes[3];
        descriptions[4] = modes[4];

        // The closing {} adds a line end after the rule. In template 7 that line end and the two
        // of gap come together, which leaves two empty lines before the file conflict heading.
        const QString structureBlock = lines({heading(2995), {}, rule(2346), {}});
        const QString fileBlock = lines({heading(2996), {}, rule(3013), rule(2347)});
        // The first line end closes the line before, the second leaves one empty line.
        const QString gap = kCrLf + kCrLf;
        descriptions[7] = modes[3] + gap + structureBlock + gap + fileBlock;
        // Template 6 handles file conflicts only, so in place of the structure block it states
        // that nothing is deleted.
        descriptions[6] = modes[3] + gap + heading(3011) + gap + rule(3014) + gap + fileBlock;
        descriptions[5] = modes[3] + gap + structureBlock;

        // Rule 2368 names the backup folder and 2372 the ZIP file. Rule 2369, the archive
        // attribute being removed, belongs to templates 9 to 12, the same ones that get
        // archiveAttributeRemoved() in CopyTemplateDefinition. Templates 11 and 13 share an intro
        // and differ in that rule alone, as do 12 and 14.
        descriptions[8] = backup(2343, {2368});
        descriptions[9] = backup(2349, {2368, 2369});
        descriptions[10] = backup(2350, {2372, 2369});
        descriptions[11] = backup(2351, {2368, 2369});
        descriptions[12] = backup(2352, {2372, 2369});
        descriptions[13] = backup(2351, {2368});
        descriptions[14] = backup(2352, {2372});
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Init_Vorlagen_Beschreibung"), kModule, 10, AppErrorFromException(e, kModule));
    }
}

// A number outside 1 to 14 returns the default CopyTemplate; ApplyCopyTemplate recognises that by
// a negative CopyMode.
CopyTemplate CopyTemplateDefinition(int nr)
{
    CopyTemplate t;
    // Used by the backup templates 8 to 14 only.
    const CopyTemplateSetting alwaysOverwrite = on("Options", "CopyFileRule");
    switch (nr) {
    case 1: t.CopyMode = CopyModeOneToOne; break;
    case 2: t.CopyMode = CopyModeUpdate; break;
    case 3: t.CopyMode = CopyModeSynchronise; break;
    case 4: t.CopyMode = CopyModeFillUp; break;
    case 5:
        t.CopyMode = CopyModeSynchronise;
        t.Settings = structureConflictOn();
        break;
    case 6:
        t.CopyMode = CopyModeSynchronise;
        t.Settings = fileConflictOn();
        break;
    case 7:
        t.CopyMode = CopyModeSynchronise;
        // The two lists write to different sections, so joining them sets no key twice.
        t.Settings = structureConflictOn() + fileConflictOn();
        break;
    case 8:
        t.CopyMode = CopyModeBackup;
        // The one template that sets DeleteSourceData, which makes it a move rather than a copy.
        t.Settings = {alwaysOverwrite, on("Options", "DontCreateEmptyFolders"), on("Options", "DeleteSourceData"),
                      on("Backup", "CreateBackupFolder")};
        break;
    case 9:
    case 10:
        t.CopyMode = CopyModeBackup;
        // The even number of each pair is the ZIP variant: 9 sets CreateBackupFolder, 10 sets
        // ZipData. The list type is spelled out because a bare braced list cannot stand to the
        // left of +.
        t.Settings = QList<CopyTemplateSetting>{alwaysOverwrite, backupTarget(nr == 10)} + archiveAttributeRemoved();
        break;
    case 11:
    case 12:
        t.CopyMode = CopyModeBackup;
        // Selecting by the archive attribute and then removing it makes the backup incremental: a
        // file is taken again only once the attribute has been set anew, as Windows does when a
        // file changes.
        t.Settings = QList<CopyTemplateSetting>{alwaysOverwrite, backupTarget(nr == 12),
                                                on("Options", "CopyFilesWithArchivAttr"),
                                                on("Options", "FilterFilesWithoutArchivAttr")}
                     + archiveAttributeRemoved();
        break;
    case 13:
    case 14:
        t.CopyMode = CopyModeBackup;
        // The same selection without the removal: the attribute stays, so a later run takes the
        // file again. That is what makes these two differential.
        t.Settings = {alwaysOverwrite, backupTarget(nr == 14), on("Options", "CopyFilesWithArchivAttr"),
                      on("Options", "FilterFilesWithoutArchivAttr")};
        break;
    default: break;
    }
    return t;
}

// Only the copy mode and the keys the template lists are written; other entries of the dictionary
// keep their values. An unknown number returns false before anything is written.
bool ApplyCopyTemplate(int nr, SettingsDictionary& dic)
{
    const CopyTemplate t = CopyTemplateDefinition(nr);
    if (t.CopyMode < 0)
        return false;
    ProfileSaveItemDIC(QStringLiteral("General"), QStringLiteral("CopyMode"), QString::number(t.CopyMode), dic);
    for (const CopyTemplateSetting& s : t.Settings) {
        QString value = s.Value;
        if (s.AddBits) {
            bool ok = false;
            // Text that is no number, an empty one included, counts as 0. With 32 to add, "2"
            // becomes 2 | 32 = 34, "33" stays 33 because the bit is already in it, and an empty
            // value becomes 32. Applying the template twice therefore changes nothing more.
            const qint64 present = ProfileGetItemDIC(s.Section, s.Key, QString(), dic).toLongLong(&ok);
            value = QString::number((ok ? present : 0) | s.Value.toLongLong());
        }
        ProfileSaveItemDIC(s.Section, s.Key, value, dic);
    }
    return true;
}
