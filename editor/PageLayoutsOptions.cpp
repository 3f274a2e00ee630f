/*
 * Describes ten editor pages as item lists and hands one out by page number through
 * OptionPageLayouts. Some pages are a single braced list; others start a local layout and append
 * to it, from a table of texts in a loop or from generationsGroup. Containers stay open across
 * those statements, so a frame begun in the first list may get its end() only two statements
 * later, and the C++ braces do not show where it closes. Small helpers give the folder and
 * password buttons the same face and tooltip wherever they are used. No state is kept between
 * calls.
 */
#include "editor/PageLayouts.h"

using namespace Page;

// The profile, the profile chain, the log, the data protection, the backup
// and compression options, e-mail, the copy preview, the copy attempts and
// the scheduler tasks.
//
// Frames carry the caption of the heading that stands at their top. Captions
// of text boxes and lists stand above them, short ones (units, "Passwort")
// beside them; a dependent option is indented under the box that governs it.
namespace {

// Decodes as UTF-8 because the texts hold umlauts and the button faces symbols such as ⇄ and ◉.
QString s(const char* text) { return QString::fromUtf8(text); }

// These helpers return a single item and not a layout, so they can be written directly inside a
// braced page list. Here the wording is the button's own text; the button for choosing a folder
// shows "..." and has its wording in the tooltip.
PageItem openFolderButton(const char* name) { return button(s(name), 1602, s("Ordner öffnen")); }
PageItem chooseFolderButton(const char* name) { return button(s(name), 0, s("...")).tip(5211, s("Ordner auswählen")); }
// The index is that of the button and need not match the password box beside it: button 0 stands
// by txtPW(0), button 3 by txtPW(1) and button 1 by txtSicherungZipPW(0). Deriving one from the
// other would connect the wrong pair.
PageItem showPasswordButton(int index)
{
    return button(QStringLiteral("cmdShowPassword(%1)").arg(index), 0, s("◉"))
        .tip(5912, s("Passwort im Klartext anzeigen"));
}

// The generations to keep: a number of backups or a number of days, each
// an option button with its spin box and unit.
PageLayout generationsGroup(const char* name, const char* countBox, const char* countUnit, int countId,
                            const char* countText, const char* daysBox, const char* daysUnit)
{
    // The options have no text of their own; the box and the unit label in the same row say what
    // they mean, for example a number followed by "Tage". Option 0 is always the count and option
    // 1 the days. The last end() closes the group only, so a frame around it must be closed by the
    // caller. The unit of the days is fixed, that of the count is passed in, as the two callers
    // word it differently.
    return {
        group(s(name)),
        row(), option(0, 0, {}), control(s(countBox)), label(s(countUnit), countId, s(countText)), stretch(), end(),
        row(), option(1, 0, {}), control(s(daysBox)), label(s(daysUnit), 3648, s("Tage")), stretch(), end(),
        end(),
    };
}

PageLayout profilePage()
{
    // The symbol's picture items and its two buttons share one row: cmdProfilsymbol(0) chooses a
    // file, cmdProfilsymbol(1) deletes it. The notes stand outside that row, after its end().
    return {
        label(s("Label1(16)"), 1517, s("Profil-Dateiname")),
        control(s("txtProfildateiname")),
        label(s("Label1(15)"), 2609, s("Profil-Ordner")),
        row(),
        control(s("txtProfilordner")),
        openFolderButton("cmdProfilordner"),
        end(),
        label(s("Label1(21)"), 2607, s("Profil-Symbol")),
        row(),
        control(s("picIcon")),
        control(s("icProfileIcon")),
        button(s("cmdProfilsymbol(0)"), 0, s("...")).tip(3214, s("Symboldatei auswählen")),
        button(s("cmdProfilsymbol(1)"), 0, s("✕")).tip(3213, s("Symboldatei löschen")),
        stretch(),
        end(),
        label(s("Label1(95)"), 3802, s("Notizen")),
        control(s("txtBeschreibung")),
        stretch(),
    };
}

PageLayout chainPage()
{
    // The frame nvFrame1(37) is still open when this list ends. The conditions added by the loop
    // therefore fall inside it, below their label.
    PageLayout l = {
        heading(92, s("Optionen"), s("Label1(40)")),
        control(s("chkProfilverkettungAktiviert"), 850, s("Folgendes Profil nach diesem Profil automatisch starten:")),
        control(s("cboProfilChain")).indent(),
        frame(0, {}, s("nvFrame1(37)")),
        label(s("Label1(29)"), 851, s("Startbedingungen für das verkettete Profil:")),
    };
    // The position in this table becomes the index of the check box, so "Beim Erstellen einer
    // Kopiervorschau" is chkVerkettungStartenBei(1). Reordering the entries would put a text on a
    // different box.
    const struct {
        int Id;
        const char* Text;
    } conditions[] = {{6499, "Beim manuellen Start eines Kopiervorgangs"},
                      {6500, "Beim Erstellen einer Kopiervorschau"},
                      {6501, "Beim Start durch einen Scheduler-Task"},
                      {6502, "Beim Start über die Kommandozeile"}};
    // The bound repeats the length of the table by hand: after adding an entry it must become 5,
    // or the new box is missing, while a bound above the length would read past the end of the
    // array. indent() applies to the control before << appends it.
    for (int i = 0; i < 4; ++i)
        l << control(QStringLiteral("chkVerkettungStartenBei(%1)").arg(i), conditions[i].Id, s(conditions[i].Text))
                 .indent();
    // This end() closes the frame opened in the first list. The box after it governs the chain as
    // a whole and so stands outside the frame with the start conditions.
    l << end()
      << control(s("chkProfilverkettungNichtStarten"), 1795,
                 s("Das verkettete Profil nur starten, wenn der Start dieses Profils nicht abgebrochen wurde"))
      << stretch();
    return l;
}

PageLayout logPage()
{
    // No frame is opened on this page; the indent alone shows which boxes belong to
    // ChkLogFileActions.
    PageLayout l = {
        heading(92, s("Optionen"), s("Label1(88)")),
        control(s("ChkLogFileActions"), 952, s("Folgende Aktionen während eines Kopiervorgangs protokollieren:")),
    };
    // The order sets the box index and does not follow the numbers: 949 belongs to
    // chkOptAktionLoggen(0) and 948 to chkOptAktionLoggen(1). Sorting the table by number would
    // swap the meaning of the boxes.
    const struct {
        int Id;
        const char* Text;
    } actions[] = {{949, "Löschvorgänge"},   {948, "Kopieraktionen"}, {947, "gefilterte Daten"},
                   {946, "gesicherte Daten"}, {1865, "Dateikonflikte"}, {1864, "Strukturkonflikte"}};
    for (int i = 0; i < 6; ++i)
        l << control(QStringLiteral("chkOptAktionLoggen(%1)").arg(i), actions[i].Id, s(actions[i].Text)).indent();
    // The indent is set on the row, so the box for the days and its unit move in together below
    // the check box that governs them.
    l << control(s("chkOptProtokollEintraegeLoeschen"), 950, s("Alte Einträge aus der Profil-Protokolldatei entfernen"))
      << row().indent() << control(s("txtTageProtokollLoeschen")) << label(s("Label1(38)"), 1586, s("Tag(e)"))
      << stretch() << end()
      << control(s("chkLogTempordner"), 951,
                 s("Profil-Protokolldatei im temp-Ordner des Datenordners öffnen"))
      << control(s("chkOptLogKopieren"), 953,
                 s("Alle kopierten Dateien in eine täglich erstellte Protokolldatei protokollieren"))
      << control(s("chkOptLogCopyLogToDest"), 6389, s("Profil-Protokolldatei in jeden Zielordner kopieren"))
      << stretch();
    return l;
}

PageLayout mailPage()
{
    // The address box is indented below the check box that switches the sending on, and its
    // tooltip gives the separator for several addresses, a comma. The last label is the caption
    // for the boxes that the loop adds.
    PageLayout l = {
        control(s("chkSendLogByEmail"), 1307, s("Protokoll an folgende E-Mail-Adressen senden:")),
        control(s("txtMailEmpfaenger")).tip(3635, s("Trennen Sie mehrere E-Mail-Adressen durch ein Komma")).indent(),
        label(s("Label1(96)"), 3632, s("E-Mail-Versandregel")),
        control(s("cboEmailRule")),
        heading(92, s("Optionen"), s("Label1(98)")),
        control(s("chkEmailAktionenVersenden"), 3637, s("Protokollierte Aktionen per E-Mail versenden")),
        label(s("Label1(136)"), 3636, s("Wann soll die E-Mail versendet werden?")),
    };
    // Two entries concern a scheduler task and differ only in the service: index 2 is the task
    // alone, index 3 the task through the scheduler service. As in the other tables, the position
    // is the box index, so a new case belongs at the end, with the loop bound raised from 5 to 6.
    const struct {
        int Id;
        const char* Text;
    } when[] = {{6509, "Nach einem manuellen Kopiervorgang"},
                {6510, "Nach dem Abarbeiten einer Kopiervorschau"},
                {6511, "Nach einem Kopiervorgang über einen Scheduler-Task"},
                {6512, "Nach einem Kopiervorgang über einen Scheduler-Task (Scheduler-Dienst)"},
                {6513, "Nach einem Kopiervorgang über die Kommandozeile"}};
    for (int i = 0; i < 5; ++i)
        l << control(QStringLiteral("chkOptEmailVersendenBei(%1)").arg(i), when[i].Id, s(when[i].Text)).indent();
    // Added after the loop, because it has to come behind the last check box.
    l << stretch();
    return l;
}

PageLayout previewPage()
{
    // The four indented boxes depend on chkCopyPreviewUseActions, the only one at the frame's own
    // level. The frame has a name but an empty caption, since that first box already serves as its
    // heading.
    return {
        frame(0, {}, s("nvFrame1(5)")),
        control(s("chkCopyPreviewUseActions"), 6334, s("Folgende Aktionen nach einer Kopiervorschau durchführen:")),
        control(s("chkDuplikateAusblenden"), 181, s("Identische Dateien und Ordner ohne Aktion entfernen")).indent(),
        control(s("chkReportEntfernenDatenOhneAktion"), 3002,
                s("Dateien und Ordner ohne Aktion oder nicht vorhanden entfernen"))
            .indent(),
        control(s("chkGefilterteAusblenden"), 182, s("Gefilterte Dateien und Ordner entfernen")).indent(),
        control(s("chkGefilterteOhneLoeschAusblenden"), 183, s("Gefilterte Dateien und Ordner ohne Löschaktion entfernen"))
            .indent(),
        end(),
        stretch(),
    };
}

PageLayout retriesPage()
{
    // Both rows close with their own end() before the label for the error rules, so that label and
    // its text box take the full width of the frame instead of joining the row above. The next
    // end() closes the frame.
    return {
        frame(0, {}, s("nvFrame1(32)")),
        control(s("chkOptStandard(19)"), 3151, s("Unterbrochenen Kopiervorgang einer Datei fortsetzen")),
        row(),
        label(s("Label1(89)"), 2296, s("Anzahl der Kopierversuche")),
        control(s("stbAlle(6)")),
        stretch(),
        end(),
        row(),
        label(s("Label1(77)"), 2297, s("Zeitabstand zwischen den Kopierversuchen")),
        control(s("stbAlle(7)")),
        label(s("Label1(78)"), 1583, s("Sekunde(n)")),
        stretch(),
        end(),
        label(s("Label1(81)"), 2410, s("Regeln für den Umgang mit Fehlermeldungen")),
        control(s("txtKopierversuche")),
        end(),
        stretch(),
    };
}

// Label1(82), Label1(145) and Label1(146) are given a name but no text by this layout, so they are
// not leftovers to be removed as blank. The last frame, nvFrame1(16), remains open at the end of
// the braced list, because its option group is appended afterwards.
PageLayout dataProtectionPage()
{
    // The recycle bin's settings button is not offered: the freedesktop
    // trash has no settings dialog.
    PageLayout l = {
        label(s("Label1(23)"), 914, s("Daten sichern, die gelöscht, verschoben oder überschrieben werden")),
        control(s("cboDatensicherheit")),
        frame(2616, s("Welche Daten sollen gesichert werden?"), s("nvFrame1(23)")),
        control(s("chkDatensicherheitWelcheSichern(0)"), 2613, s("Alle zu löschenden Daten")),
        control(s("chkDatensicherheitWelcheSichern(1)"), 2614, s("Alle zu überschreibenden Daten")),
        control(s("chkDatensicherheitWelcheSichern(2)"), 2615, s("Alle zu verschiebenden Daten")),
        control(s("chkDatensicherheitWelcheSichern(3)"), 806,
                s("Alle Sicherungsgenerationen, die mit dem Kopiermodus 'Sicherung' erstellt wurden")),
        end(),
        frame(2841, s("Sicherungsordner"), s("nvFrame1(13)")),
        row(),
        control(s("txtBackupOrdner")),
        chooseFolderButton("cmdBackupOrdner"),
        openFolderButton("cmdBackupordnerExplorer"),
        button(s("cmdOrdnerConvert"), 0, s("⇄"))
            .tip(3332, s("Laufwerksbuchstabe in '%{Laufwerksbuchstabe}:{Laufwerksname}%' konvertieren und umgekehrt")),
        end(),
        label(s("Label1(82)")),
        label(s("lblLabels(4)"), 1009, s("Anmeldeinformationen (nur für Netzwerkordner)")),
        row(),
        label(s("Label1(67)"), 1002, s("Benutzername")),
        control(s("txtLogin(0)")),
        label(s("Label1(69)"), 1003, s("Passwort")),
        control(s("txtPW(0)")),
        showPasswordButton(0),
        end(),
        end(),
        frame(2849, s("Unterordner"), s("nvFrame1(14)")),
        control(s("chkDataBackupCreateSubFolder"), 2848, s("Unterordner im Sicherungsordner erstellen")),
        label(s("Label1(142)"), 6505, s("Namensformat für den Unterordner")),
        control(s("cboBackupordnerUnterordner")),
        label(s("Label1(145)")),
        end(),
        frame(2847, s("Datenkompression"), s("nvFrame1(15)")),
        control(s("chkDataBackupZipFiles"), 908, s("Dateien in eine ZIP-Datei komprimieren")),
        label(s("Label1(143)"), 6506, s("Namensformat für die ZIP-Datei")),
        control(s("cboBackupordnerZipdatei")),
        label(s("Label1(146)")),
        end(),
        frame(805, s("Sicherungsgenerationen"), s("nvFrame1(16)")),
        control(s("chkDataBackupGenerations"), 5975, s("Sicherungsgenerationen erstellen")),
    };
    // generationsGroup closes its own group, so the end() after it belongs to the frame
    // nvFrame1(16). Only then may the frame for the storage path begin; without that end() it
    // would be nested in the generations frame.
    l << generationsGroup("optBackupGenerationen", "stbAlle(0)", "Label1(0)", 2784, "Datensicherungen", "stbAlle(1)",
                          "Label1(14)")
      << end() << frame(6332, s("Speicherpfad"), s("nvFrame1(39)")) << control(s("cboBackupFolderStructure")) << end()
      << stretch();
    return l;
}

PageLayout backupPage()
{
    // The option group for the folder order sits inside a row, beside its label. Of the end() that
    // follow, the first closes the group, the second the row and the third the frame nvFrame1(73).
    // nvFrame1(74) then opens and is left open for the next two statements.
    PageLayout l = {
        frame(2841, s("Sicherungsordner"), s("nvFrame1(73)")),
        control(s("chkSicherungCreateBackupfolder"), 801, s("Sicherungsordner im Ziel erstellen")),
        label(s("Label1(117)"), 2862, s("Namensformat für den Sicherungsordner")),
        control(s("cboSicherungNameOrdner")),
        label(s("Label1(63)")),
        control(s("chkSicherungCreateNewBackupFolderForEachSource"), 3953,
                s("Für jeden Quellordner einen neuen Sicherungsordner erstellen")),
        row(),
        label(s("Label1(22)"), 1557, s("Reihenfolge:")),
        group(s("optReihenfolgeSicherungsordner")),
        option(0, 799, s("Quellordner \\ Sicherungsordner")),
        option(1, 800, s("Sicherungsordner \\ Quellordner")),
        end(),
        stretch(),
        end(),
        end(),
        frame(805, s("Sicherungsgenerationen"), s("nvFrame1(74)")),
        control(s("chkSicherungGenerations"), 5975, s("Sicherungsgenerationen erstellen")),
    };
    // The count goes into txtSicherungGenerationen(0) and the days into
    // txtSicherungGenerationen(1), matching options 0 and 1 of the group.
    l << generationsGroup("optSicherungGenerationen", "txtSicherungGenerationen(0)", "Label1(37)", 1858, "Sicherungen",
                          "txtSicherungGenerationen(1)", "Label1(54)");
    // Continues the open frame nvFrame1(74): the check box on taking over old data still belongs
    // to the generations, and the first end() in this list closes that frame, not one opened here.
    l += PageLayout{
        control(s("chkUseOldSicherungData"), 2370,
                s("Beim Löschen alter Sicherungen die Daten in die neue Sicherung übernehmen")),
        end(),
        frame(92, s("Optionen"), s("nvFrame1(48)")),
        control(s("chkSicherungDifferenziell"), 2779,
                s("Differenzielle Sicherung basierend auf einer Vollsicherung erstellen")),
        label(s("Label1(94)"), 2780, s("Vollsicherungsordner")),
        row(),
        control(s("txtSicherungPfadVollsicherung")),
        chooseFolderButton("cmdSicherungPfadVollsicherung"),
        openFolderButton("cmdSicherungPfadVollsicherungOpen"),
        end(),
        label(s("Label1(144)"), 1009, s("Anmeldeinformationen (nur für Netzwerkordner)")),
        row(),
        label(s("Label1(90)"), 1002, s("Benutzername")),
        control(s("txtLogin(1)")),
        label(s("Label1(125)"), 1003, s("Passwort")),
        control(s("txtPW(1)")),
        showPasswordButton(3),
        end(),
        control(s("chkSicherungDifferenziellHardlink"), 2778, s("Hardlinks erstellen")),
        control(s("chkSicherungNurBeiArchivattribut"), 1960,
                s("Sicherung nur bei vorhandenem Archivattribut durchführen")),
        control(s("chkSicherungLogdateiKopieren"), 2606, s("Protokolldatei in den Sicherungsordner kopieren")),
        end(),
        stretch(),
    };
    return l;
}

PageLayout compressionPage()
{
    // The box that turns compression on stands above all frames, as it concerns the whole page. In
    // the frames for splitting, encryption and the temporary folder, the first box governs the
    // rows below it, which are indented as whole rows. The nvFrame1 numbers run 35, 44, 2, 76, 77,
    // 78; they are names and say nothing about the order on the page.
    return {
        control(s("chkSicherungCompressFiles"), 803, s("Dateien komprimieren")),
        frame(2860, s("ZIP-Dateiname"), s("nvFrame1(35)")),
        control(s("cboSicherungNameZipdatei")),
        label(s("Label1(64)")),
        end(),
        frame(92, s("Optionen"), s("nvFrame1(44)")),
        control(s("chkSicherungAlleQuellenInEineZipdatei"), 3790, s("Dateien aller Quellordner in eine ZIP-Datei sichern")),
        control(s("chkSicherungDateiberechtigungenSpeichern"), 3627, s("Dateiberechtigungen speichern")),
        control(s("chkSicherungZipDateiLoeschen"), 2602, s("vorhandene ZIP-Datei löschen")),
        row(),
        label(s("Label1(68)"), 1949, s("Dateipfade speichern:")),
        control(s("cboSicherungZipPfad")),
        stretch(),
        end(),
        end(),
        frame(2847, s("Datenkompression"), s("nvFrame1(2)")),
        row(),
        label(s("Label1(84)"), 804, s("Kompressionsmethode")),
        control(s("cboSicherungKomprimierungsverfahren(0)")),
        label(s("Label1(47)"), 2603, s("Kompressionsgrad")),
        control(s("cboSicherungKomprimierung(0)")),
        stretch(),
        end(),
        end(),
        frame(5971, s("Dateiaufteilung"), s("nvFrame1(76)")),
        control(s("chkSicherungSplitZipFiles"), 2861, s("ZIP-Datei in mehrere Archive aufteilen")),
        row().indent(),
        label(s("Label1(65)"), 5737, s("Dateigröße")),
        control(s("txtSicherungSplitGroesse")),
        control(s("cboSicherungSplitEinheit")),
        stretch(),
        end(),
        row().indent(),
        label(s("Label1(35)"), 6222, s("Kompatibilität")),
        control(s("cboZipSplitCompatible")),
        stretch(),
        end(),
        end(),
        frame(5973, s("Datenverschlüsselung"), s("nvFrame1(77)")),
        control(s("chkSicherungEncryptZipFile"), 802, s("ZIP-Datei verschlüsseln")),
        row().indent(),
        label(s("Label1(85)"), 2605, s("Verschlüsselungsmethode")),
        control(s("cboSicherungKomprimierungVerschluesselungsmethode(0)")),
        stretch(),
        end(),
        row().indent(),
        label(s("Label1(73)"), 1003, s("Passwort")),
        control(s("txtSicherungZipPW(0)")),
        showPasswordButton(1),
        end(),
        end(),
        frame(719, s("Temporäre Erstellung von ZIP-Dateien"), s("nvFrame1(78)")),
        control(s("chkSicherungZipTempFolder"), 1879, s("ZIP-Datei in dem folgenden Ordner temporär erstellen:")),
        row().indent(),
        control(s("txtZipTempordner")),
        chooseFolderButton("cmdZipTempordner"),
        openFolderButton("cmdZipTempFolderOpen"),
        end(),
        end(),
        stretch(),
    };
}

PageLayout tasksPage()
{
    // The table has no command row from a helper, only one button. Its face is passed with number
    // 0 and only its tooltip has a number, as with the symbol buttons on the other pages.
    return {
        label(s("Label1(92)"), 6088, s("Das Profil wird mit den folgenden Scheduler-Tasks gestartet:")),
        control(s("lvwTask")),
        row(),
        button(s("cmdStartScheduler"), 0, s("Scheduler")).tip(5644, s("Dorader Scheduler starten")),
        stretch(),
        end(),
    };
}

} // namespace

// Gives an empty layout for a number that has no case here, among them the pages that
// ListPageLayouts builds. The page number is the only link between a page and its function, so a
// new builder stays unused until it has a case in this switch.
PageLayout OptionPageLayouts(int page)
{
    switch (page) {
    case 2:
        return profilePage();
    case 3:
        return backupPage();
    case 6:
        return retriesPage();
    case 8:
        return mailPage();
    case 9:
        return dataProtectionPage();
    case 11:
        return chainPage();
    case 15:
        return logPage();
    case 17:
        return previewPage();
    case 25:
        return tasksPage();
    case 27:
        return compressionPage();
    default:
        return {};
    }
}
