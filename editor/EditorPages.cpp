#include "editor/EditorPages.h"

#include "core/ProgramPaths.h"
#include "filesystem/FileNames.h"
#include "profiles/ProfileCopyMode.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"

#include <QFileInfo>

QStringList Init_Formatausdruck()
{
    return {QStringLiteral("%p% (yy_mm_dd hh_mm_ss)"), QStringLiteral("yy_mm_dd hh_mm_ss"),
            QStringLiteral("yyyy-mm-dd - ddd hhmm"), QStringLiteral("yyyymmdd_hhmm")};
}

QStringList FormatExpressionControls()
{
    return {QStringLiteral("cboSicherungNameOrdner"), QStringLiteral("cboSicherungNameZipdatei"),
            QStringLiteral("cboBackupordnerUnterordner"), QStringLiteral("cboBackupordnerZipdatei")};
}

QStringList& FilterActionWords()
{
    static QStringList words;
    return words;
}
QStringList& FilterCompareWithWords()
{
    static QStringList words;
    return words;
}
QStringList& FilterTypeWords()
{
    static QStringList words;
    return words;
}
QStringList& FilterUseWithWords()
{
    static QStringList words;
    return words;
}

namespace {
QString sizeWord(int i)
{
    const QStringList& units = GlobalWords().SizeUnitNames;
    return i < units.size() ? units.at(i) : QString();
}
QString copyModeName(int mode)
{
    const QStringList& names = GlobalWords().CopyModeNames;
    return mode < names.size() ? names.at(mode) : QString();
}
} // namespace

void Init_Variables(EditorWordLists& words)
{
    words.ListView_Yes = TL(2565, QStringLiteral("Ja"));
    words.ListView_No = QStringLiteral("-");
    words.m_sWindowStyleWords = {TL(2958, QStringLiteral("Versteckt")),
                                 TL(1028, QStringLiteral("Normal")),
                                 TL(3501, QStringLiteral("Minimiert")),
                                 TL(3502, QStringLiteral("Maximiert")),
                                 TL(3503, QStringLiteral("Normal (ohne Fokus)")),
                                 TL(3504, QStringLiteral("Minimiert (ohne Fokus)"))};
    FilterActionWords() = {TL(5732, QStringLiteral("Ausschließen")), TL(5733, QStringLiteral("Einschließen"))};
    FilterCompareWithWords() = {
        TL(1518, QStringLiteral("Dateiname")),           TL(5735, QStringLiteral("Absoluter Dateipfad")),
        TL(5736, QStringLiteral("Relativer Dateipfad")), TL(3033, QStringLiteral("Dateigröße")),
        TL(5738, QStringLiteral("Dateiattribute")),      TL(5739, QStringLiteral("Dateierstellungsdatum")),
        TL(5740, QStringLiteral("Dateiänderungsdatum")), TL(5741, QStringLiteral("Dateizugriffsdatum")),
        TL(1520, QStringLiteral("Ordnername")),          TL(5743, QStringLiteral("Absoluter Ordnerpfad")),
        TL(5744, QStringLiteral("Relativer Ordnerpfad")), TL(5745, QStringLiteral("Ordnerattribute")),
        TL(5746, QStringLiteral("Ordnererstellungsdatum")), TL(5747, QStringLiteral("Ordneränderungsdatum")),
        TL(5748, QStringLiteral("Ordnerzugriffsdatum")), TL(2273, QStringLiteral("Dateien")),
        TL(1001, QStringLiteral("Ordner"))};
    FilterTypeWords() = {
        TL(5751, QStringLiteral("Text (Platzhalter)")),     TL(5752, QStringLiteral("Text")),
        TL(5753, QStringLiteral("RegEx")),                  TL(5754, QStringLiteral("Dateigröße (Größer als)")),
        TL(5755, QStringLiteral("Dateigröße (Kleiner als)")), TL(5756, QStringLiteral("Alter (Älter als)")),
        TL(5757, QStringLiteral("Alter (Nicht älter als)")), TL(5758, QStringLiteral("Zeitraum (Innerhalb)")),
        TL(5759, QStringLiteral("Zeitraum (Außerhalb)")),   TL(5760, QStringLiteral("Attribute (Alle)")),
        TL(5761, QStringLiteral("Attribute (Einige)")),     TL(5763, QStringLiteral("Attribute (Exakt)")),
        TL(5762, QStringLiteral("Ordnerebene")),            TL(6398, QStringLiteral("Datum (Exakt)")),
        TL(6399, QStringLiteral("Datum (Älter als)")),      TL(6400, QStringLiteral("Datum (Nicht älter als)"))};
    FilterUseWithWords() = {TL(816, QStringLiteral("Quelle")), TL(815, QStringLiteral("Ziel")),
                            TL(5765, QStringLiteral("Quelle und Ziel"))};
}

QList<EditorOptionList> Init_Combobox_Values()
{
    QList<EditorOptionList> lists;
    const auto add = [&](const QString& control, QStringList entries, int selected, QList<int> data = {}) {
        lists.append(EditorOptionList{control, std::move(entries), std::move(data), selected});
    };
    add(QStringLiteral("txtBackupOrdner"), {QStringLiteral("%HOME%/DoraderBackup/%P%")}, -1);
    add(QStringLiteral("cboStandard(4)"),
        {TL(2894, QStringLiteral("Profil abbrechen, wenn mindestens ein Laufwerk nicht verbunden werden konnte")),
         TL(2901, QStringLiteral("Profil abbrechen, wenn alle Laufwerke nicht verbunden werden konnten"))},
        0);
    add(QStringLiteral("cboVergleichsmethode"),
        {sizeWord(5), TL(2567, QStringLiteral("Byte für Byte")), TL(5769, QStringLiteral("CRC32 (32-bit)")),
         TL(5770, QStringLiteral("MD5 (128-Bit)")), TL(5771, QStringLiteral("SHA-1 (160-Bit)")),
         TL(5772, QStringLiteral("SHA-2 (256-Bit)")), TL(5773, QStringLiteral("SHA-2 (384-Bit)")),
         TL(5774, QStringLiteral("SHA-2 (512-Bit)"))},
        0);
    add(QStringLiteral("cboFileConflictAction"),
        {TL(827, QStringLiteral("Keine Datei kopieren")), TL(822, QStringLiteral("Quelldatei kopieren")),
         TL(821, QStringLiteral("Zieldatei kopieren")), TL(824, QStringLiteral("Kopien erstellen")),
         TL(3495, QStringLiteral("Quell- und Zieldatei umbenennen und Kopien erstellen")),
         TL(3494, QStringLiteral("Quell- und Zieldatei umbenennen"))},
        -1);
    add(QStringLiteral("cboDatensicherheit"),
        {TL(5775, QStringLiteral("Keine Dateien und Ordner sichern")),
         TL(912, QStringLiteral("Dateien und Ordner von lokalen Laufwerken in den Papierkorb des Desktops verschieben")),
         TL(911, QStringLiteral("Dateien und Ordner in einen Sicherungsordner verschieben"))},
        -1);
    add(QStringLiteral("cboBackupFolderStructure"),
        {TL(6155, QStringLiteral("Mit dem vollständigen Pfad")),
         TL(6156, QStringLiteral("Mit dem Pfad ab dem Zielordnernamen"))},
        0);
    add(QStringLiteral("cboStandard(6)"),
        {sizeWord(5), TL(856, QStringLiteral("Kopiermethode A")), TL(855, QStringLiteral("Kopiermethode B")),
         TL(854, QStringLiteral("Kopiermethode C")), TL(2102, QStringLiteral("Kopiermethode D"))},
        0);
    add(QStringLiteral("cboCopyRuleMain"),
        {TL(779, QStringLiteral("Datei niemals überschreiben")), TL(780, QStringLiteral("Datei immer überschreiben")),
         TL(781, QStringLiteral("Datei überschreiben, wenn das Änderungsdatum der zu kopierenden Datei aktueller ist")),
         TL(778, QStringLiteral("Datei überschreiben, wenn das Änderungsdatum unterschiedlich ist")),
         TL(2170, QStringLiteral("Datei überschreiben, wenn die Dateigröße unterschiedlich ist")),
         TL(2171, QStringLiteral("Datei überschreiben, wenn der Inhalt unterschiedlich ist"))},
        -1);
    add(QStringLiteral("cboCopyRuleAddOn"),
        {TL(2172, QStringLiteral("oder der Inhalt der Dateien unterschiedlich ist")),
         TL(2173, QStringLiteral("und der Inhalt der Dateien unterschiedlich ist")),
         TL(2174, QStringLiteral("oder die Größe der Dateien unterschiedlich ist")),
         TL(2175, QStringLiteral("und die Größe der Dateien unterschiedlich ist"))},
        -1);
    add(QStringLiteral("cboZipSplitCompatible"),
        {TL(6223, QStringLiteral("Standard (7-Zip, WinRAR, WinZip)")), TL(6606, QStringLiteral("Dorader ZIP-Dateimanager"))},
        0);
    add(QStringLiteral("cboSicherungSplitEinheit"), {sizeWord(0), sizeWord(1), sizeWord(2), sizeWord(3)}, -1);
    add(QStringLiteral("cboSicherungZipPfad"),
        {TL(1961, QStringLiteral("kompletten Pfad speichern")), TL(1962, QStringLiteral("Pfad ohne Quellpfad speichern")),
         TL(1963, QStringLiteral("nur Dateinamen speichern"))},
        -1);
    const QString both = TL(814, QStringLiteral("Quelle und Ziel"));
    const QString source = TL(816, QStringLiteral("Quelle"));
    const QString target = TL(815, QStringLiteral("Ziel"));
    add(QStringLiteral("cboStrukturkonfliktDateien"), {both, source, target}, 0);
    add(QStringLiteral("cboStrukturkonfliktOrdner"), {both, source, target}, 0);
    add(QStringLiteral("cboSyncMaster"), {source, target, both}, 0);
    const QStringList kinds = {TL(2272, QStringLiteral("Dateien und Ordner")), TL(2274, QStringLiteral("Nur Dateien")),
                               TL(2275, QStringLiteral("Nur Ordner"))};
    add(QStringLiteral("cboSyncMasterDateiOrdner"), kinds, 0);
    add(QStringLiteral("cboStandard(1)"), kinds, 0);
    add(QStringLiteral("cboStandard(2)"), kinds, 0);
    const QStringList levelNames = {TL(1026, QStringLiteral("Keine")), TL(1027, QStringLiteral("Schnell")),
                                    TL(1028, QStringLiteral("Normal")), TL(1029, QStringLiteral("Maximal"))};
    const QStringList methods = {QStringLiteral("Deflate"), QStringLiteral("Deflate64"), QStringLiteral("BWT"),
                                 QStringLiteral("LZMA"), QStringLiteral("BZip2")};
    for (int i = 0; i < 2; ++i) {
        add(QStringLiteral("cboSicherungKomprimierung(%1)").arg(i), levelNames, 2, {0, 1, 6, 9});
        add(QStringLiteral("cboSicherungKomprimierungsverfahren(%1)").arg(i), methods, 0);
    }
    const QString aes = TL(2630, QStringLiteral("AES 256-Bit"));
    add(QStringLiteral("cboSicherungKomprimierungVerschluesselungsmethode(0)"), {QStringLiteral("ZIP 2.0"), aes}, 0);
    add(QStringLiteral("cboSicherungKomprimierungVerschluesselungsmethode(1)"),
        {TL(1026, QStringLiteral("Keine")), QStringLiteral("ZIP 2.0"), aes}, 0);
    add(QStringLiteral("cboEmailRule"),
        {TL(2253, QStringLiteral("E-Mail immer senden")), TL(2254, QStringLiteral("E-Mail nur bei Fehlern senden")),
         TL(2255, QStringLiteral("E-Mail nur bei Änderungen senden")),
         TL(2256, QStringLiteral("E-Mail nur bei Fehlern sowie Änderungen senden")),
         TL(2257, QStringLiteral("E-Mail nur bei Fehlern oder Änderungen senden")),
         TL(6310, QStringLiteral("E-Mail nur senden, wenn keine Änderungen durchgeführt wurden"))},
        0);
    QStringList modes;
    for (int m = 0; m < 6; ++m)
        modes.append(copyModeName(m));
    add(QStringLiteral("cboCopyMode"), modes, -1);
    add(QStringLiteral("cboFilterAnwendung"),
        {TL(6404, QStringLiteral("Mindestens ein Filter muss zutreffen")),
         TL(6405, QStringLiteral("Alle Filter müssen zutreffen"))},
        0);
    return lists;
}

// ---- page tree ----

namespace {

enum class Shown { Always, Expert, Mode2, Mode3, Mode5 };

struct NodeDef {
    int page;
    int parent; // -1 top level
    long captionId;
    const char* caption;
    long titleId;
    const char* title;
    Shown shown;
    bool bold;
};

// In tree order; ids 0 are texts that are not translated.
const NodeDef kNodes[] = {
    {2, -1, 1531, "Profil", 109, "Info", Shown::Always, false},
    {25, 2, 0, "Scheduler", 0, "Scheduler", Shown::Expert, false},
    {0, -1, 1004, "Kopiermodus", 1004, "Kopiermodus", Shown::Always, true},
    {26, 0, -1, "", -1, "", Shown::Mode2, false},
    {1, 0, 819, "Dateikonflikt", 819, "Dateikonflikt", Shown::Mode3, false},
    {28, 0, 5783, "Strukturkonflikt", 5783, "Strukturkonflikt", Shown::Mode3, false},
    {29, 0, 5784, "Master", 5784, "Master", Shown::Mode3, false},
    {7, 0, 3553, "Referenzdatei", 3553, "Referenzdatei", Shown::Mode3, false},
    {3, 0, 1558, "Sicherungsoptionen", 1558, "Sicherungsoptionen", Shown::Mode5, false},
    {27, 0, 2847, "Datenkompression", 2847, "Datenkompression", Shown::Mode5, false},
    {16, -1, 2659, "Kopierregeln", 3010, "Regeln zum Kopieren von Dateien und Ordnern", Shown::Always, false},
    {31, 16, 117, "Löschen", 1667, "Regeln für das Löschen von Dateien und Ordnern", Shown::Always, false},
    {4, -1, 5776, "Kopieroptionen", 5776, "Kopieroptionen", Shown::Always, false},
    {33, 4, 853, "Kopiermethode", 853, "Kopiermethode", Shown::Expert, false},
    {6, 4, 2295, "Kopierversuche", 2295, "Kopierversuche", Shown::Expert, false},
    {32, 4, 2632, "Ordneroptionen", 5785, "Optionen für das Kopieren von Ordnern", Shown::Expert, false},
    {34, 4, 5738, "Dateiattribute", 5787, "Optionen für das Ändern von Dateiattributen", Shown::Expert, false},
    {5, -1, 1001, "Ordner", 776, "Quell- und Zielordner", Shown::Always, true},
    {10, 5, 92, "Optionen", 2632, "Ordneroptionen", Shown::Always, false},
    {24, -1, 1593, "Filter", 5777, "Filter für Dateien und Ordner", Shown::Always, false},
    {30, 24, 6352, "Assistent", 6349, "Filter-Assistent", Shown::Always, false},
    {22, -1, 92, "Optionen", 1567, "Allgemeine Optionen", Shown::Always, false},
    {9, 22, 1014, "Datensicherheit", 1014, "Datensicherheit", Shown::Always, false},
    {8, 22, 1384, "E-Mail", 1384, "E-Mail", Shown::Expert, false},
    {17, 22, 744, "Kopiervorschau", 744, "Kopiervorschau", Shown::Expert, false},
    {11, 22, 1016, "Profil-Verkettung", 1016, "Profil-Verkettung", Shown::Expert, false},
    {15, 22, 40, "Protokoll", 40, "Protokoll", Shown::Expert, false},
    {21, -1, 2236, "Externe Aktionen", 2236, "Externe Aktionen", Shown::Expert, false},
    {13, 21, 3701, "Laufwerke", 1578, "Laufwerke verbinden", Shown::Expert, false},
    {19, 21, 92, "Optionen", 5654, "Verschlüsselungsprogramme", Shown::Expert, false},
    {12, 21, 1017, "Programme", 1561, "Programme starten", Shown::Expert, false},
    {14, 21, 1021, "Remote-Verbindung", 1579, "Remote-Verbindung herstellen", Shown::Expert, false},
    {18, 21, 2237, "VB-Skripte", 2235, "Visual Basic-Skripte ausführen", Shown::Expert, false},
    {20, 21, 2660, "systemd-Dienste", 2636, "systemd-Dienste steuern", Shown::Expert, false},
    {23, -1, 5779, "Umgebungsvariablen", 992, "Umgebungsvariablen des Programms", Shown::Expert, false},
};

// A text id of 0 is a fixed text; -1 the user-defined copy mode's name.
QString text(long id, const char* german)
{
    if (id == -1)
        return copyModeName(2);
    const QString g = QString::fromUtf8(german);
    return id == 0 ? g : TL(id, g);
}

} // namespace

QList<EditorPageNode> PageTreeNodes(int copyMode, bool expertView, bool folderOnly)
{
    QList<EditorPageNode> nodes;
    for (const NodeDef& n : kNodes) {
        if (folderOnly && n.page != 5)
            continue;
        bool shown = false;
        switch (n.shown) {
        case Shown::Always: shown = true; break;
        case Shown::Expert: shown = expertView; break;
        case Shown::Mode2: shown = copyMode == CopyModeUserDefined; break;
        case Shown::Mode3: shown = copyMode == CopyModeSynchronise; break;
        case Shown::Mode5: shown = copyMode == CopyModeBackup; break;
        }
        if (!shown)
            continue;
        nodes.append(EditorPageNode{PageNodeKey(n.page), n.parent < 0 ? QString() : PageNodeKey(n.parent),
                                    text(n.captionId, n.caption), n.bold});
    }
    return nodes;
}

QString PageNodeKey(int page)
{
    return QStringLiteral("c%1").arg(page);
}

int PageOfNodeKey(const QString& key)
{
    if (key.size() < 2 || key.at(0) != u'c')
        return -1;
    bool ok = false;
    const int page = key.mid(1).toInt(&ok);
    return ok && page >= 0 && page < kEditorPageCount && PageNodeKey(page) == key ? page : -1;
}

QStringList Init_Menu_Caption()
{
    QStringList titles(kEditorPageCount);
    for (const NodeDef& n : kNodes)
        titles[n.page] = text(n.titleId, n.title);
    return titles;
}

// ---- help and screenshots ----

QString HelpTopicOfPage(int page)
{
    static const char* const topics[kEditorPageCount] = {
        "profil-eigenschaften_kopiermodus.htm",
        "profil-eigenschaften_kopiermodus-synchronisieren-dateikonflikt.htm",
        "profil-eigenschaften_info.htm",
        "profil-eigenschaften_kopiermodus-sicherung.htm",
        "profil-eigenschaften_kopieroptionen.htm",
        "profil-eigenschaften_quellordner-zielordner.htm",
        "profil-eigenschaften_kopierversuche.htm",
        "profil-eigenschaften_kopiermodus-synchronisieren-referenzliste.htm",
        "profil-eigenschaften_email.htm",
        "profil-eigenschaften_datensicherheit.htm",
        "profil-eigenschaften_quellordner-zielordner-optionen.htm",
        "profil-eigenschaften_profilverkettung.htm",
        "profil-eigenschaften_programme-starten.htm",
        "profil-eigenschaften_laufwerke-verbinden.htm",
        "profil-eigenschaften_remote-verbindung-herstellen.htm",
        "profil-eigenschaften_protokoll.htm",
        "profil-eigenschaften_kopierregeln.htm",
        "profil-eigenschaften_kopiervorschau.htm",
        "profil-eigenschaften_visual-basic-skripte-ausfuehren.htm",
        "profil-eigenschaften_laufwerke-verbinden.htm#f3",
        "profil-eigenschaften_windows-dienste-steuern.htm",
        "profil-eigenschaften_externe-aktionen.htm",
        "profil-eigenschaften_optionen-allgemein.htm",
        "referenz_windows-umgebungsvariablen.htm",
        "profil-eigenschaften_dateifilter-ordnerfilter.htm",
        "profil-eigenschaften_info.htm",
        "profil-eigenschaften_kopiermodus-benutzerdefiniert.htm",
        "profil-eigenschaften_kopiermodus-sicherung-zip-datenkompression.htm",
        "profil-eigenschaften_kopiermodus-synchronisieren-strukturkonflikt.htm",
        "profil-eigenschaften_kopiermodus-synchronisieren-master.htm",
        "profil-eigenschaften_ordnerfilter-assistent.htm",
        "profil-eigenschaften_loeschregeln.htm",
        "profil-eigenschaften_ordneroptionen.htm",
        "profil-eigenschaften_kopiermethode.htm",
        "profil-eigenschaften_dateiattribute.htm",
    };
    return page >= 0 && page < kEditorPageCount ? QString::fromLatin1(topics[page]) : QString();
}

QString ScreenshotFileName(const QString& profileName, int number, const QString& pageTitle, int format)
{
    QString extension;
    switch (format) {
    case ScreenshotPng: extension = QStringLiteral(".png"); break;
    case ScreenshotBmp: extension = QStringLiteral(".bmp"); break;
    case ScreenshotJpeg: extension = QStringLiteral(".jpg"); break;
    default: return {};
    }
    QString name = QStringLiteral("P_%1_%2_%3").arg(profileName, QString::number(number).rightJustified(2, u'0'), pageTitle);
    // The nine characters a file name may not hold.
    for (QChar& c : name)
        if (!xFileNameOK(QString(c)))
            c = u'_';
    return name + extension;
}

QString ScreenshotFolderFor(const QString& profilePath)
{
    const QString root = Paths().ProfileFolder;
    const QString folder = QFileInfo(profilePath).path() + u'/';
    QString sub;
    if (folder.startsWith(root))
        sub = folder.mid(root.size());
    return Paths().ScreenshotFolder + sub;
}

int PageAfterViewChange(int copyMode, bool expertView, bool folderOnly, const QString& selectedKey)
{
    const QList<EditorPageNode> nodes = PageTreeNodes(copyMode, expertView, folderOnly);
    if (nodes.isEmpty())
        return 0;
    if (folderOnly)
        return nodes.first().Page();
    if (!selectedKey.isEmpty())
        for (const EditorPageNode& n : nodes)
            if (n.Key == selectedKey)
                return n.Page();
    return nodes.value(nodes.size() > 1 ? 1 : 0).Page();
}
