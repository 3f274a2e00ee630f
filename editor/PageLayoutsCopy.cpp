/*
 * Supplies the layouts of the copy, rule, conflict and option pages as flat lists of items.
 * CopyPageLayouts picks one builder by page number, and the builder returns a new list on each
 * call, so no state is shared. Nesting exists only through order: each frame, row, column and
 * group stays open until its own end(), and one end() too few or too many moves the items after it
 * into another container. The number in a control's name identifies it, not its place:
 * chkOptKopierregeln 0 to 19 are spread over pages 4, 10, 16, 26 and 31, each number used once.
 */
#include "editor/PageLayouts.h"

using namespace Page;

// The copy mode and its templates, the copy and deletion rules, the file
// and structure conflicts, the master folder, the reference file and the
// copy options.
namespace {

// Decodes the literals as UTF-8, which the umlauts, the typographic quotes and the button symbol
// need. Some control names contain umlauts too, so names go through here as well as captions.
QString s(const char* text) { return QString::fromUtf8(text); }

PageLayout copyModePage()
{
    // The two lists have no caption of their own because the heading above each one names it. The
    // pictures are ordered by position, not by number: 0 and 1 are the folders at the two ends,
    // with 2 and 3, the sync sign and the arrow, between them. The layout places both of these and
    // does not choose between them.
    return {
        heading(1004, s("Kopiermodus"), s("Label1(1)")),
        control(s("cboCopyMode")),
        display(s("txtVorlageBeschreibung(1)")),
        heading(2838, s("Kopiervorlage"), s("Label1(13)")),
        row(),
        control(s("cboStandard(0)")),
        button(s("cmdVorlageUebernehmen"), 2952, s("Übernehmen")),
        end(),
        display(s("txtVorlageBeschreibung(0)")),
        heading(5809, s("Kopierrichtung"), s("Label1(5)")),
        row(),
        picture(s("imgCopyDir(0)"), s("folder")),
        picture(s("imgCopyDir(2)"), s("sync")),
        picture(s("imgCopyDir(3)"), s("arrow")),
        picture(s("imgCopyDir(1)"), s("folder")),
        stretch(),
        end(),
        stretch(),
    };
}

// Page 16: which files are taken, how existing ones are overwritten and
// which time differences count as equal.
PageLayout copyRulesPage()
{
    // One text for both time boxes. It goes with tip id 4092 in both places, so the two tooltips
    // have the same translation as well as the same German text.
    const QString hms = s("Stunden:Minuten:Sekunden");
    // An indented check box depends on the nearest one above with less indentation: 14 on 6, and
    // both 4 and 5 on 3. Where row() is indented, the step belongs to the row item and its
    // children keep indent 0. Where two end() calls follow each other, the first closes the row
    // and the second the frame. chkOptKopierregeln(17) has neither id nor text, so its caption is
    // empty and only the list beside it says what it switches.
    return {
        frame(6498, s("Dateiauswahl und Verschiebeoptionen"), s("nvFrame1(10)")),
        control(s("chkOptKopierregeln(0)"), 787, s("Nicht vorhandene Dateien und Ordner kopieren")),
        control(s("chkOptKopierregeln(6)"), 784, s("Nur Dateien mit vorhandenem Archivattribut kopieren")),
        control(s("chkOptKopierregeln(14)"), 3940, s("Dateien ohne Archivattribut filtern")).indent(),
        control(s("chkOptKopierregeln(3)"), 790, s("Quelldateien in den Zielordner verschieben")),
        control(s("chkOptKopierregeln(4)"), 2243,
                s("Alle Ordner in der Quelle löschen, die nach dem Verschieben leer sind"))
            .indent(),
        control(s("chkOptKopierregeln(5)"), 3337,
                s("Alle Ordner in der Quelle löschen, die bereits vor dem Verschieben leer waren"))
            .indent(),
        end(),
        frame(782, s("Regeln für das Überschreiben von Dateien"), s("nvFrame1(11)")),
        control(s("cboCopyRuleMain")),
        row(),
        control(s("chkOptKopierregeln(17)")),
        control(s("cboCopyRuleAddOn")),
        stretch(),
        end(),
        end(),
        frame(5983, s("Zeitunterschied von Dateien ignorieren"), s("nvFrame1(12)")),
        control(s("chkOptKopierregeln(18)"), 5979,
                s("Dateien mit einem exakten Zeitunterschied beim Änderungsdatum gleichbehandeln")),
        row().indent(),
        label(s("Label1(52)"), 5981, s("Exakter Zeitunterschied:")),
        control(s("dtpAlle(0)")).tip(4092, hms),
        stretch(),
        end(),
        control(s("chkOptKopierregeln(19)"), 5980, s("Dateien mit einem abweichenden Änderungsdatum gleichbehandeln")),
        row().indent(),
        label(s("Label1(2)"), 5982, s("Maximaler Zeitunterschied:")),
        control(s("dtpAlle(1)")).tip(4092, hms),
        stretch(),
        end(),
        end(),
    };
}

// Page 31: target data deleted when missing in, or filtered from, the source.
PageLayout deletePage()
{
    // Both rows use text id 5808, so a translation changes the two captions together, but the
    // labels need different names, Label1(32) and Label1(36), to be told apart. Each list sits
    // below the check box it belongs to: cboStandard(1) goes with 9 and cboStandard(2) with 10.
    return {
        control(s("chkOptKopierregeln(9)"), 786, s("Daten im Ziel löschen, die in der Quelle nicht vorhanden sind")),
        row().indent(),
        label(s("Label1(32)"), 5808, s("Zu löschende Daten:")),
        control(s("cboStandard(1)")),
        stretch(),
        end(),
        control(s("chkOptKopierregeln(10)"), 785, s("Daten im Ziel löschen, die in der Quelle gefiltert sind")),
        row().indent(),
        label(s("Label1(36)"), 5808, s("Zu löschende Daten:")),
        control(s("cboStandard(2)")),
        stretch(),
        end(),
    };
}

// Page 26: the user-defined mode's own rules, with the ZIP settings of a
// source file stored as a ZIP file in the target.
PageLayout userDefinedPage()
{
    // Labels and fields are paired by position alone, so a line added to or removed from one
    // column needs the same change in the other. The fourth line on the right is a row, which
    // keeps the password box and its button together as one line beside the label for the
    // password. The four end() calls at the bottom close that row, the right column, the outer row
    // and the frame, in this order. The button's text has id 0, so its symbol is the same in every
    // language.
    return {
        control(s("chkOptKopierregeln(11)"), 4084, s("Alle Quelldateien ohne Ordnerstruktur im Zielordner speichern")),
        control(s("chkOptKopierregeln(2)"), 788, s("Quelldatei als ZIP-Datei im Ziel speichern")),
        frame(0, {}, s("nvFrame1(82)")).indent(),
        // Captions in one column, their lists in the next, line by line.
        row(),
        column(),
        label(s("Label1(61)"), 804, s("Kompressionsmethode")),
        label(s("Label1(66)"), 2603, s("Kompressionsgrad")),
        label(s("Label1(55)"), 2605, s("Verschlüsselungsmethode")),
        label(s("Label1(56)"), 1003, s("Passwort")),
        end(),
        column(),
        control(s("cboSicherungKomprimierungsverfahren(1)")),
        control(s("cboSicherungKomprimierung(1)")),
        control(s("cboSicherungKomprimierungVerschluesselungsmethode(1)")),
        row(),
        control(s("txtSicherungZipPW(1)")),
        button(s("cmdShowPassword(2)"), 0, s("\u25CE")).tip(5912, s("Passwort im Klartext anzeigen")),
        end(),
        end(),
        end(),
        end(),
    };
}

// On the structure-conflict page (0) and the master page (1): shown while a
// profile has both on, which the pages otherwise exclude.
PageItem syncClashNote(int index)
{
    // The text is shared, but each page needs a label of its own name: index 0 gives
    // lblSyncClash(0) and index 1 gives lblSyncClash(1). The adjacent literals join into one
    // string under one text id, so the spaces at the ends of the pieces are needed to keep the
    // words apart.
    return note(8732,
                s("Löschen über den Strukturkonflikt und über das Master-Verzeichnis sind beide eingeschaltet, "
                  "schließen sich aber aus. Der Lauf folgt bei Dateien nur dem Master-Verzeichnis; bei Ordnern geht "
                  "der Strukturkonflikt vor, wenn dort „Ordner löschen“ gewählt ist. Schalten Sie eines von beiden aus."),
                QStringLiteral("lblSyncClash(%1)").arg(index));
}

// Page 28: deletions of what the other side removed since the last run.
PageLayout structureConflictPage()
{
    // One switch stands above two rows that depend on it, one for files and one for folders, each
    // with its own check box and the list that refines it. Being in the same row is all that ties
    // a list to its check box here. The switch shares text id 2863 with the one on page 29, so
    // both pages show the same caption although they are different controls.
    return {
        note(5969,
             s("Löschen von Dateien und Ordnern, die nach der letzten Synchronisation im gegenüberliegenden Ordner "
               "nicht mehr vorhanden sind"),
             s("Label1(107)")),
        control(s("chkOptStrukturkonflikt"), 2863, s("Löschen von Dateien und Ordnern")),
        row().indent(),
        control(s("chkOptDateiGegenueberLoeschen"), 811, s("Dateien löschen")),
        control(s("cboStrukturkonfliktDateien")),
        end(),
        row().indent(),
        control(s("chkOptOrdnerGegenueberLoeschen"), 70, s("Ordner löschen")),
        control(s("cboStrukturkonfliktOrdner")),
        end(),
        syncClashNote(0),
    };
}

// Page 29: one side as the master for deletions.
PageLayout masterPage()
{
    // Each column holds a label with its list directly below, unlike page 26, where a column holds
    // only labels or only fields. The two pairs can therefore be changed independently of each
    // other. The free space after the second column is inside the row and so lies to the right of
    // both.
    return {
        control(s("chkOptMasterAktiv"), 2863, s("Löschen von Dateien und Ordnern")),
        row().indent(),
        column(),
        label(s("Label1(70)"), 2271, s("Master-Verzeichnis")),
        control(s("cboSyncMaster")),
        end(),
        column(),
        label(s("Label1(71)"), 5810, s("Zu löschende Elemente")),
        control(s("cboSyncMasterDateiOrdner")),
        end(),
        stretch(),
        end(),
        syncClashNote(1),
    };
}

// Page 7: the reference list of the last synchronisation.
PageLayout referencePage()
{
    // The row exists only to put free space beside the button. The page has no field with a key,
    // just the info text and this one action, which runs through the button's name.
    return {
        note(6131, s("Die Referenzdatei enthält eine Liste aller Dateien und Ordner der letzten Synchronisation"),
             s("Label1(76)")),
        row(),
        button(s("cmdReferenzlisteZuruecksetzen"), 2239, s("Referenzdatei löschen")),
        stretch(),
        end(),
    };
}

// Page 1: what a synchronisation does with a file changed on both sides.
// One detail frame at a time is shown, the one of the chosen action.
PageLayout fileConflictPage()
{
    // The frames' numbers do not follow the action numbers: actions 0, 3, 4 and 5 use nvFrame1 1,
    // 45, 43 and 59, so whatever shows them has to go by name. The label after each name box
    // starts without id and text, leaving it free for a preview. Action 4 has two boxes with one
    // such label each, since source and target get separate names. In the first frame the indent
    // follows the chain of dependencies: automatic closing is at 2, its seconds and the option to
    // stop showing the window at 3, the timeout count at 4.
    return {
        frame(819, s("Dateikonflikt"), s("nvFrame1(18)")),
        control(s("chkFileConflict"), 826, s("Bei einem Dateikonflikt folgende Aktion durchführen:")),
        control(s("cboFileConflictAction")).indent(),
        end(),
        // Action 0: the conflict window.
        frame(0, {}, s("nvFrame1(1)")),
        control(s("chkFileConflictDialog"), 1771, s("Dateikonflikt-Fenster für die Auswahl einer Aktion anzeigen")),
        label(s("Label1(105)"), 3489, s("Wann soll das Dateikonflikt-Fenster angezeigt werden?")).indent(),
        control(s("chkFileConflictShowWith(0)"), 6514, s("Während eines manuell gestarteten Kopiervorgangs")).indent(2),
        control(s("chkFileConflictShowWith(1)"), 6515, s("Während des Erstellens einer Kopiervorschau")).indent(2),
        control(s("chkFileConflictShowWith(2)"), 6503, s("Während eines Kopiervorgangs über einen Scheduler-Task"))
            .indent(2),
        control(s("chkFileConflictShowWith(3)"), 6504, s("Während eines Kopiervorgangs über die Kommandozeile"))
            .indent(2),
        label(s("Label1(106)"), 3486, s("Timeout")).indent(),
        control(s("chkFileConflictDialogCloseAutomatic"), 5970, s("Dateikonflikt-Fenster automatisch schließen"))
            .indent(2),
        row().indent(3),
        control(s("stbFileConflictDialogCloseAutomaticSeconds")),
        label(s("Label1(53)"), 4100, s("Sekunden Wartezeit")),
        stretch(),
        end(),
        control(s("chkFileConflictDialogCloseAutomaticCancel"), 3487, s("Dateikonflikt-Fenster nicht mehr anzeigen"))
            .indent(3),
        row().indent(4),
        control(s("stbFileConflictDialogCancelTimeoutCount")),
        label(s("Label1(12)"), 3488, s("Zeitüberschreitung(en)")),
        stretch(),
        end(),
        end(),
        // Action 3: the name of the copy.
        frame(0, {}, s("nvFrame1(45)")),
        label(s("Label1(46)"), 825, s("Name der Dateikopie:")),
        control(s("txtKopieendung(0)")),
        label(s("Label1(39)")),
        end(),
        // Action 4: new names of the source and the target file.
        frame(0, {}, s("nvFrame1(43)")),
        label(s("Label1(3)"), 3497, s("Neuer Name der Quelldatei und der Kopie im Zielordner:")),
        control(s("txtKopieendung(1)")),
        label(s("Label1(6)")),
        label(s("Label1(4)"), 3498, s("Neuer Name der Zieldatei und der Kopie im Quellordner:")),
        control(s("txtKopieendung(2)")),
        label(s("Label1(8)")),
        end(),
        // Action 5: one new name for both.
        frame(0, {}, s("nvFrame1(59)")),
        label(s("Label1(11)"), 3542, s("Neuer Name der Quell- und Zieldatei:")),
        control(s("txtKopieendung(3)")),
        label(s("Label1(9)")),
        end(),
        frame(92, s("Optionen"), s("nvFrame1(17)")),
        control(s("chkOptDateidkonflikt_InhaltPruefen(0)"), 3496,
                s("Dateivergleich durchführen, wenn kein Dateikonflikt erkannt wurde")),
        control(s("chkOptDateidkonflikt_InhaltPruefen(1)"), 4090,
                s("Dateigröße vergleichen, wenn kein Dateikonflikt erkannt wurde")),
        control(s("chkOptKopieImmerUeberschreiben"), 820, s("Vorhandene Dateien mit Kopie überschreiben")),
        end(),
    };
}

// Page 4: integrity checks, file properties and locked files.
PageLayout copyOptionsPage()
{
    // Headings divide this page, and unlike frames they contain nothing and take no end(), so a
    // section simply runs to the next heading. Controls from two numbered sets are mixed here,
    // which makes the set name as important as the number: chkOptStandard(12) concerns
    // compression, chkOptKopierregeln(12) the owner. Check box 11 shares a row with its size limit
    // and the unit because its caption leads into the number. Check box 13 of the copy rules is
    // indented by 2, since it depends on 12, which in turn depends on 7.
    return {
        heading(6495, s("Integritätsprüfung und Fehlerbehandlung"), s("Label1(140)")),
        control(s("chkOptStandard(18)"), 3554,
                s("Zieldatei löschen, wenn die Quelldatei nicht fehlerfrei kopiert werden konnte")),
        control(s("chkOptStandard(17)"), 3138, s("Dateigröße vor dem Kopieren auf Änderungen überwachen")),
        row().indent(),
        label(s("Label1(19)"), 3140, s("Zeitabstand:")),
        control(s("stbAlle(2)")),
        label(s("Label1(20)"), 1582, s("ms")),
        stretch(),
        end(),
        control(s("chkOptStandard(10)"), 861, s("Nach dem Kopieren Dateien vergleichen")),
        row().indent(),
        control(s("chkOptStandard(11)"), 2936, s("Keinen Vergleich ab der folgenden Dateigröße durchführen:")),
        control(s("stbAlle(3)")),
        label(s("Label1(10)"), 3889, s("MB")),
        stretch(),
        end(),
        row().indent(),
        label(s("Label1(114)"), 5993, s("Dateivergleichsmethode")),
        control(s("cboVergleichsmethode")),
        stretch(),
        end(),
        heading(6496, s("Übertragung von Dateieigenschaften und Metadaten"), s("Label1(139)")),
        control(s("chkOptKopierregeln(7)"), 863, s("Zugriffsberechtigungen von Dateien und Ordnern übertragen")),
        control(s("chkOptKopierregeln(8)"), 864, s("Nur beim Kopieren oder Erstellen von Dateien und Ordnern")).indent(),
        control(s("chkOptKopierregeln(12)"), 3924, s("Zusätzlich den Besitzer übertragen")).indent(),
        control(s("chkOptKopierregeln(13)"), 3928,
                s("Keine Fehlermeldung anzeigen, wenn der Besitzer nicht ermittelt werden konnte"))
            .indent(2),
        control(s("chkOptKopierregeln(15)"), 3941,
                s("Zugriffsberechtigungen bei der Option 'Dateien und Ordner in einen Sicherungsordner verschieben' "
                  "übertragen"))
            .indent(),
        control(s("chkOptStandard(16)"), 2240, s("Dateidatum nach dem Kopieren einer Datei übertragen")),
        control(s("chkOptStandard(14)"), 2892, s("Attribute der Quelldateien auf vorhandene Zieldateien übertragen")),
        control(s("chkOptStandard(15)"), 2893,
                s("Groß- und Kleinschreibung der Quelldateien auf vorhandene Zieldateien übertragen")),
        control(s("chkOptStandard(9)"), 6129, s("NTFS-Datenkompression bei der kopierten Zieldatei aktivieren")),
        control(s("chkOptStandard(12)"), 6130, s("Nur wenn die Quelldatei komprimiert ist")).indent(),
        heading(6497, s("Umgang mit gesperrten und geöffneten Dateien"), s("Label1(137)")),
        control(s("chkOptStandard(13)"), 3677,
                s("Snapshot (btrfs/LVM) zum Kopieren gesperrter Dateien verwenden")),
        control(s("chkOptStandard(22)"), 6201, s("Blockierenden Prozess gesperrter Dateien ermitteln")),
    };
}

// Page 33: the copy method, its speed limit, the external program of
// method D and the block parameters of method C and the comparison.
PageLayout copyMethodPage()
{
    // The markers are meant to be read by the user. This text must not go through arg(), which
    // would replace %1 to %3 instead of showing them.
    const QString params = s("%1 = Quelldatei, %2 = Zieldatei, %3 = Zielordner");
    return {
        frame(0, {}, s("nvFrame1(31)")),
        row(),
        label(s("Label1(30)"), 853, s("Kopiermethode")),
        control(s("cboStandard(6)")),
        button(s("cmdTesttool"), 5502, s("Kopiergeschwindigkeit testen")).tip(5502, s("Kopiergeschwindigkeit testen")),
        stretch(),
        end(),
        control(s("chkOptStandard(20)"), 5967, s("Dateipufferung deaktivieren")),
        row(),
        label(s("Label1(79)"), 4091, s("Kopiergeschwindigkeit begrenzen:")),
        control(s("stbAlle(14)")),
        label(s("Label1(75)"), 3792, s("Bytes/s")),
        stretch(),
        end(),
        group(s("optCopyDcommand")),
        option(0, 5977, s("Externes Kopierprogramm")),
        control(s("txtKopierroutineD")).indent(),
        row().indent(),
        label(s("Label1(128)"), 5961, s("Kommandozeilenparameter")).tip(5976, params),
        control(s("txtKopierroutineDparam")).tip(5976, params),
        end(),
        option(1, 6175, s("Quelldatei löschen")),
        control(s("chkOptStandard(21)"), 6176, s("Sicheres Löschen")).indent(),
        end(),
        end(),
        frame(3546, s("Optionen für Kopiermethode C und Dateivergleich"), s("nvFrame1(40)")),
        row(),
        column(),
        label(s("Label1(60)"), 1742, s("Datenblock")),
        label(s("Label1(59)"), 1743, s("Pause")),
        end(),
        column(),
        control(s("stbAlle(4)")),
        control(s("stbAlle(5)")),
        end(),
        column(),
        label(s("Label1(57)"), 3887, s("Bytes")),
        label(s("Label1(58)"), 1582, s("ms")),
        end(),
        stretch(),
        end(),
        end(),
    };
}

// Page 32: what is done with folders.
PageLayout folderOptionsPage()
{
    // These check boxes are independent of one another, so none is indented. Two of the names
    // contain a capital Ü and have to be written exactly as in the field table, or the layout
    // would place a control that the table does not know.
    return {
        control(s("chkOptKeineLeerenOrdnerErstellen"), 789, s("Während des Kopiervorgangs entstandene leere Ordner löschen")),
        control(s("chkOrdnerErstellenDatumÜbertragen"), 2241, s("Ordnerdatum nach dem Erstellen eines Ordners übertragen")),
        control(s("chkOptOrdnerAttributeKopieren"), 2897,
                s("Attribute der Quellordner auf vorhandene Zielordner übertragen")),
        control(s("chkOptOrdnerGrossKleinschreibungKopieren"), 2896,
                s("Groß- und Kleinschreibung der Quellordner auf vorhandene Zielordner übertragen")),
        control(s("chkOptOrdnerDatumaufZielÜbertragen"), 6391,
                s("Datum der Quellordner auf vorhandene Zielordner übertragen")),
    };
}

// One side of page 34: the switch, then a column of attributes to set and
// one of attributes to clear.
void attributeFrame(PageLayout& l, bool source)
{
    const QString side = source ? s("Quelle") : s("Ziel");
    // The first arg() fills %1 and %2 in one go and the second fills %3. For the source,
    // box("ReadOnly", 0) gives "chk_DateiattributeQuelleReadOnly(0)"; for the target,
    // box("Hidden", 1) gives "chk_DateiattributeZielHidden(1)".
    const auto box = [&side](const char* attribute, int k) {
        return s("chk_Dateiattribute%1%2(%3)").arg(side, s(attribute)).arg(k);
    };
    // The frame has no caption because the switch on its first line already says which side it is
    // for.
    l << frame(0, {}, source ? s("nvFrame1(63)") : s("nvFrame1(64)"));
    // The parentheses are needed: << binds tighter than ?:, so without them the list expression
    // would become the condition.
    l << (source ? control(s("chkChangeAttributesSourceFile"), 866, s("Attribute der Quelldatei ändern"))
                 : control(s("chkChangeAttributesDestFile"), 867, s("Attribute der Zieldatei ändern")));
    l << row().indent();
    // k is both the column and the number in the check box names: 0 holds the attributes to set, 1
    // those to clear.
    for (int k : {0, 1}) {
        l << column();
        // The headings are the only visible difference between the columns, whose check boxes have
        // the same captions. Their numbers follow no common pattern (45 and 44 for the source, 25
        // and 26 for the target), so they are written out instead of being computed from k.
        if (k == 0)
            l << heading(1245, s("Aktivieren"), source ? s("Label1(45)") : s("Label1(25)"));
        else
            l << heading(117, s("Löschen"), source ? s("Label1(44)") : s("Label1(26)"));
        l << control(box("ReadOnly", k), 2959, s("Schreibschutz"));
        l << control(box("Hidden", k), 2958, s("Versteckt"));
        l << control(box("Archiv", k), 2956, s("Archiv"));
        l << end();
    }
    // The columns are closed inside the loop, so these two end() calls belong to the row and the
    // frame. The list is balanced again afterwards, which lets the next frame be appended at the
    // top level.
    l << stretch() << end() << end();
}

PageLayout attributesPage()
{
    PageLayout l;
    // The order of the calls is the order on the page, source above target.
    attributeFrame(l, true);
    attributeFrame(l, false);
    return l;
}

// Page 22: what a run shows and determines besides copying.
PageLayout generalOptionsPage()
{
    // Check boxes 6 and 34 both depend on 5, the folder statistics. That is why 34 stands between
    // 6 and 7: an indented item has to follow its parent directly or after another dependent item,
    // whatever its number.
    return {
        control(s("chkOptStandard(3)"), 901, s("Fortschritt in Prozent zwischen Quell- und Zielordner anzeigen")),
        control(s("chkOptStandard(4)"), 899, s("Datei- und Ordneraktionen vom Kopiervorgang nicht im Report anzeigen")),
        control(s("chkOptStandard(5)"), 903, s("Ordnerstatistik von Quelle und Ziel nach einem Kopiervorgang ermitteln")),
        control(s("chkOptStandard(6)"), 3342,
                s("Fehlermeldung im Protokoll anzeigen, wenn die Ordnerstatistik unterschiedlich ist"))
            .indent(),
        control(s("chkOptStandard(34)"), 4105, s("Datei- und Ordnerfilter beim Ermitteln der Ordnerstatistik verwenden"))
            .indent(),
        control(s("chkOptStandard(7)"), 2197,
                s("Freien Speicherplatz der Quell- und Ziellaufwerke nach einem Vorgang ermitteln")),
        control(s("chkOptStandard(8)"), 2895,
                s("Alle externen USB-Geräte sicher entfernen, die während eines Kopiervorgangs verwendet wurden")),
    };
}

// Page 10: junction points, the 64-bit redirection and whether the source
// and target folders are reachable.
PageLayout folderChecksPage()
{
    // The numbers and the pause are lined up in three columns of two lines: label, box and unit.
    // Only the pause has a unit, so an empty label fills the first line of the third column;
    // without it "ms" would move up beside the number of checks. That label has no name either, so
    // PageLayoutNames leaves it out. The four check boxes numbered 0 to 3 and the row below them
    // are all indented under the main switch for the reachability check.
    return {
        control(s("chkOptKopierregeln(1)"), 2972, s("Keine NTFS-Verbindungspunkte durchsuchen")),
        control(s("chkOptKopierregeln(16)"), 4108, s("64-Bit-Dateisystemweiterleitung deaktivieren (hier ohne Wirkung)")),
        control(s("chkQuelleZielUeberpruefen"), 900, s("Quell- und Zielordner auf Erreichbarkeit prüfen")),
        control(s("chkOptQuelleZielUeberpruefen(0)"), 2617, s("Quellordner überprüfen")).indent(),
        control(s("chkOptQuelleZielUeberpruefen(1)"), 2618, s("Zielordner überprüfen")).indent(),
        control(s("chkOptQuelleZielUeberpruefen(2)"), 3942, s("Keine Überprüfung bei der Kopiervorschau durchführen"))
            .indent(),
        control(s("chkOptQuelleZielUeberpruefen(3)"), 4111, s("Überprüfung beim Start des Kopiervorgangs durchführen"))
            .indent(),
        row().indent(),
        column(),
        label(s("Label1(33)"), 906, s("Anzahl der Überprüfungen:")),
        label(s("Label1(34)"), 905, s("Zeitabstand zwischen den Überprüfungen:")),
        end(),
        column(),
        control(s("txtVersuche")),
        control(s("txtZeitabstand")),
        end(),
        column(),
        label({}),
        label(s("Label1(17)"), 1582, s("ms")),
        end(),
        stretch(),
        end(),
    };
}

} // namespace

PageLayout CopyPageLayouts(int page)
{
    // A new page needs its builder and a case here. EditorPageLayout asks this function first, so
    // a number handled here hides a layout of the same number in the other two sources.
    switch (page) {
    case 0:
        return copyModePage();
    case 1:
        return fileConflictPage();
    case 4:
        return copyOptionsPage();
    case 7:
        return referencePage();
    case 10:
        return folderChecksPage();
    case 16:
        return copyRulesPage();
    case 22:
        return generalOptionsPage();
    case 26:
        return userDefinedPage();
    case 28:
        return structureConflictPage();
    case 29:
        return masterPage();
    case 31:
        return deletePage();
    case 32:
        return folderOptionsPage();
    case 33:
        return copyMethodPage();
    case 34:
        return attributesPage();
    // Empty is the signal for EditorPageLayout to go on to the next source, not an error.
    default:
        return {};
    }
}
