/*
 * Builds the layouts of eleven editor pages as data: each page function returns a PageLayout
 * value, and ListPageLayouts picks the function by page number. A layout is one flat sequence of
 * items in which a splitter, column, frame, group or row stays open until its own end(), so
 * nesting depends on order alone, and a missing end() draws what follows into the wrong container.
 * The program, script and service pages are joined from pieces with operator+, their button rows
 * coming from listButtons. Nothing is kept between calls.
 */
#include "editor/PageLayouts.h"

using namespace Page;

// The source and target folders with their options, the filters, and the
// external actions: drives, programs, remote connection, scripts, services
// and environment variables.
namespace {

// The literals hold umlauts and symbols such as ▾, so they must be decoded as UTF-8; a Latin-1
// conversion would garble them.
QString n(const char* name) { return QString::fromUtf8(name); }

// Describes one command button before it has a name: Face is what the button shows, Tip and
// TipText go together into its tooltip. The pointers are only borrowed, so they need storage that
// outlives the call, as string literals have.
struct ListButton {
    const char* Face;
    int Tip;
    const char* TipText;
};

// A row of the list's command buttons name(0), name(1), ... under it.
PageLayout listButtons(const char* name, std::initializer_list<ListButton> buttons)
{
    // Opened here and closed by the end() below, so the result is complete in itself and can stand
    // between any two pieces of a page.
    PageLayout items{row()};
    // The position in the list gives the name: with cmdPrg, "+" becomes cmdPrg(0) and the sixth
    // entry, "▼", cmdPrg(5). Inserting an entry renames all buttons behind it, and code that finds
    // a button by name has to follow.
    int i = 0;
    for (const ListButton& b : buttons)
        items.append(button(QStringLiteral("%1(%2)").arg(n(name)).arg(i++), 0, n(b.Face)).tip(b.Tip, n(b.TipText)));
    items.append(stretch());
    items.append(end());
    return items;
}

// Works on its own copy of the left operand, so both operands stay unchanged. A chain of + runs
// from left to right and keeps the pieces in the order in which they are written.
PageLayout operator+(PageLayout a, const PageLayout& b)
{
    a.append(b);
    return a;
}

// Page 5: the source and target lists side by side (or one above the
// other), the folder-assignment preview below them, the options under both.
PageLayout foldersPage()
{
    // splOrdner0 has two parts: the inner splOrdner1 with both columns, and lvwFolder(2). The
    // first two end() close the columns, the third splOrdner1; moving lvwFolder(2) above that
    // third one would put it beside the two lists. Further down, chkOptStandard(2) follows the
    // end() of the option group and has its own indent, because it is not one of the two choices.
    return {
        splitter(n("splOrdner0"), 1, 65),
        splitter(n("splOrdner1"), 2),
        column(n("picOrdnerQuelle")), bars(n("cbrOrdner1")), control(n("lvwFolder(0)")), end(),
        column(n("picOrdnerZiel")), bars(n("cbrOrdner2")), control(n("lvwFolder(1)")), end(),
        end(),
        control(n("lvwFolder(2)")),
        end(),
        frame(0, {}, n("nvFrame1(41)")),
        control(n("chkOptStandard(0)"), 1668, n("1:1-Zuordnung aller Quell- und Zielordner")),
        control(n("chkOptStandard(1)"), 758, n("Automatische Erstellung des Quellordners im Zielordner")),
        group(n("optQuelleInZielErstellen")).indent(),
        option(0, 763, n("Nur der letzte Ordnername")),
        option(1, 762, n("Vollständiger Quellordnerpfad")),
        end(),
        control(n("chkOptStandard(2)"), 1886, n("Inklusive Computername eines Netzwerkordners (//Computer/Freigabe)")).indent(2),
        end(),
    };
}

// Page 24: the filter rules with their buttons (symbols; the meaning is in
// the tooltips; the arrows beside 0 and 3 open their menus) and the search.
PageLayout filtersPage()
{
    // listButtons would not do here, since the arrows stand among the buttons under names of their
    // own: counted by position, the copy button, cmdFilter(2), would get the number 3.
    return {
        row(),
        button(n("cmdFilter(0)"), 0, n("+")).tip(1478, n("Filter hinzufügen")),
        button(n("cmdFilterArrow(0)"), 0, n("▾")).tip(5834, n("Mehrere Dateifilter hinzufügen")),
        button(n("cmdFilter(1)"), 0, n("✎")).tip(1033, n("Filter bearbeiten")),
        button(n("cmdFilter(2)"), 0, n("❐")).tip(5990, n("Filter kopieren")),
        button(n("cmdFilter(3)"), 0, n("−")).tip(5987, n("Filter entfernen")),
        button(n("cmdFilterArrow(3)"), 0, n("▾")).tip(5848, n("Alle Filter entfernen")),
        button(n("cmdFilter(4)"), 0, n("▲")).tip(5988, n("Filter in der Liste nach oben verschieben")),
        button(n("cmdFilter(5)"), 0, n("▼")).tip(5989, n("Filter in der Liste nach unten verschieben")),
        button(n("cmdFilter(6)"), 0, n("★")).tip(5851, n("Filtervorlagen")),
        button(n("cmdFilter(7)"), 0, n("▶")).tip(6348, n("Filtervorschau erstellen")),
        stretch(),
        control(n("txtFilterSearch")),
        button(n("cmdSearchFilter"), 0, n("⌕")).tip(1479, n("Spalte 'Filtertext' durchsuchen")),
        end(),
        control(n("lvwFilter")),
        row(),
        label(n("Label1(150)"), 8970, n("Filterkombination")),
        control(n("cboFilterAnwendung")),
        stretch(),
        end(),
        control(n("chkOptStandard(24)"), 930, n("Inhalt gefilterter Ordner in der Kopiervorschau anzeigen")),
    };
}

// Page 30: the filter preview, source and target trees side by side.
PageLayout filterPreviewPage()
{
    // Only the two trees lie inside the splitter; the bar comes before it and so stays outside.
    return {
        bars(n("cbrFilterPreview")),
        splitter(n("splFilter"), 2),
        control(n("tvwFilter(0)")),
        control(n("tvwFilter(1)")),
        end(),
    };
}

PageLayout programsPage()
{
    // The chkOptStandard numbers run across pages, with 24 on the filter page, 27 and 28 here and
    // 19 on the page for the copy attempts, so a new box needs a number that no other page uses.
    return PageLayout{control(n("lvwPrg"))}
        + listButtons("cmdPrg", {{"+", 5720, "Programm hinzufügen"},
                                 {"✎", 5723, "Programm bearbeiten"},
                                 {"✕", 5999, "Programm entfernen"},
                                 {"▶", 6003, "Programm starten"},
                                 {"▲", 6000, "Programm in der Tabelle nach oben verschieben"},
                                 {"▼", 6001, "Programm in der Tabelle nach unten verschieben"}})
        + PageLayout{
        heading(92, n("Optionen")),
        control(n("chkOptStandard(27)"), 3143, n("Profil abbrechen, wenn ein Programm einen Fehler zurückgibt")),
        control(n("chkOptStandard(28)"), 2611,
                n("Programme für Profil-Ende nicht starten, wenn während des Kopiervorgangs Fehler aufgetreten sind")),
    };
}

PageLayout drivesPage()
{
    // Each waiting time has a row of its own, which keeps the unit beside its box. The unit labels
    // are given no name and can therefore repeat. The stbAlle boxes are numbered across pages too:
    // 13 and 9 here, 8 on the remote page.
    return {
        control(n("lvwLW")),
        heading(92, n("Optionen")),
        row(),
        control(n("chkLW_ProfilAbbrechen")),
        control(n("cboStandard(4)")),
        end(),
        row(),
        control(n("stbAlle(13)"), 3797, n("Wartezeit nach erfolgreicher Verbindung aller Laufwerke")),
        label({}, 1583, n("Sekunde(n)")),
        stretch(),
        end(),
        row(),
        control(n("stbAlle(9)"), 6220, n("Wartezeit vor dem Trennen eines Laufwerks")),
        label({}, 1583, n("Sekunde(n)")),
        stretch(),
        end(),
    };
}

PageLayout remotePage()
{
    // The two settings below chkRAS are indented because they depend on it. The first stretch
    // belongs to the row, the second, after end(), to the page.
    return {
        control(n("chkRAS"), 1579, n("Remote-Verbindung herstellen")),
        control(n("cboStandard(3)")).indent(),
        row(),
        control(n("stbAlle(8)"), 879, n("Wartezeit nach erfolgreicher Herstellung der Remote-Verbindung")).indent(),
        label({}, 1583, n("Sekunde(n)")),
        stretch(),
        end(),
        stretch(),
    };
}

PageLayout scriptsPage()
{
    // The first six faces match those of the program page and get the same numbers 0 to 5. The
    // additional "..." stands last as cmdVBScript(6), which leaves the others unchanged.
    return PageLayout{control(n("lvwVBScript"))}
        + listButtons("cmdVBScript", {{"+", 6046, "Neues VB-Skript erstellen"},
                                      {"✎", 5722, "VB-Skript bearbeiten"},
                                      {"✕", 6005, "VB-Skript entfernen"},
                                      {"▶", 6008, "VB-Skript starten"},
                                      {"▲", 6006, "VB-Skript in der Tabelle nach oben verschieben"},
                                      {"▼", 6007, "VB-Skript in der Tabelle nach unten verschieben"},
                                      {"...", 5721, "VB-Skript auswählen"}})
        + PageLayout{
        heading(92, n("Optionen")),
        control(n("chkOptStandard(33)"), 3141, n("Profil abbrechen, wenn ein VB-Skript mit einem Fehler beendet wurde")),
    };
}

// Page 19: one frame per encryption program with its path and the
// parameter templates of its commands.
PageLayout cryptPage()
{
    // The TrueCrypt and VeraCrypt frames share these texts together with their numbers 5645, 6367
    // and 6017. Bitlocker speaks of unlocking and locking and has its own.
    const QString connect = n("Parameter zum Verbinden eines Laufwerks");
    const QString container = n("Parameter zum Verbinden einer Containerdatei");
    const QString disconnect = n("Parameter zum Trennen eines Laufwerks");
    // The txtCryptApp index stands for the program. Its drive parameters use the same index, its
    // container parameters the index plus 2: VeraCrypt, index 2, has
    // txtCryptAppParameterConnect(2) and (4). Index 3 is already TrueCrypt's container box, so a
    // fourth program could not take it for its drive parameters.
    return {
        frame(0, n("Bitlocker")),
        control(n("txtCryptApp(0)")),
        control(n("txtCryptAppParameterConnect(0)"), 5642, n("Parameter zum Entsperren eines Laufwerks")),
        control(n("txtCryptAppParameterDisconnect(0)"), 5641, n("Parameter zum Sperren eines Laufwerks")),
        end(),
        frame(0, n("TrueCrypt")),
        control(n("txtCryptApp(1)")),
        control(n("txtCryptAppParameterConnect(1)"), 5645, connect),
        control(n("txtCryptAppParameterConnect(3)"), 6367, container),
        control(n("txtCryptAppParameterDisconnect(1)"), 6017, disconnect),
        end(),
        frame(0, n("VeraCrypt")),
        control(n("txtCryptApp(2)")),
        control(n("txtCryptAppParameterConnect(2)"), 5645, connect),
        control(n("txtCryptAppParameterConnect(4)"), 6367, container),
        control(n("txtCryptAppParameterDisconnect(2)"), 6017, disconnect),
        end(),
        stretch(),
    };
}

PageLayout servicesPage()
{
    // A button's number tells its action only together with the list's name: "▲" is cmdService(3)
    // here but cmdPrg(4) on the program page, as this list has no start button before it.
    return PageLayout{control(n("lvwDienst"))}
        + listButtons("cmdService", {{"+", 5724, "Dienst hinzufügen"},
                                     {"...", 2623, "Dienst bearbeiten"},
                                     {"✕", 6011, "Dienst entfernen"},
                                     {"▲", 6012, "Dienst in der Tabelle nach oben verschieben"},
                                     {"▼", 6013, "Dienst in der Tabelle nach unten verschieben"},
                                     {"👁", 5912, "Passwort im Klartext anzeigen"},
                                     {"⚙", 6125, "Diensteverwaltung"}})
        + PageLayout{
        heading(92, n("Optionen")),
        control(n("chkDienstBeiFehlerAbbrechen"), 3142,
                n("Profil abbrechen, wenn bei der Änderung eines Dienststatus ein Fehler auftritt")),
    };
}

// Page 21: the order of the external actions before and after the run.
PageLayout actionOrderPage()
{
    // Index 0 is the profile start and index 1 the profile end, for the lists and for their arrow
    // buttons alike. The arrows stand in a column inside the row, hence two end() in succession:
    // the first closes the column, the second the row.
    return {
        note(2621, n("Hier legen Sie die Startreihenfolge der externen Aktionen fest")),
        heading(5707, n("Profil-Start")),
        row(),
        control(n("lstExterneOptionen(0)")),
        column(),
        button(n("cmdUpExtern(0)"), 0, n("▲")),
        button(n("cmdDownExtern(0)"), 0, n("▼")),
        stretch(),
        end(),
        end(),
        heading(5708, n("Profil-Ende")),
        row(),
        control(n("lstExterneOptionen(1)")),
        column(),
        button(n("cmdUpExtern(1)"), 0, n("▲")),
        button(n("cmdDownExtern(1)"), 0, n("▼")),
        stretch(),
        end(),
        end(),
    };
}

PageLayout environmentPage()
{
    // Unlike the note on the page for the start order, this one is given a name, Label1(132).
    return {
        control(n("lvwVars")),
        note(6408, n("INFO: Doppelklick kopiert den Variablennamen in die Zwischenablage"), n("Label1(132)")),
    };
}

} // namespace

// Returns an empty layout for a page number not listed here. The numbers do not overlap with those
// of OptionPageLayouts, so at most one of the two functions has a layout for a given page; a new
// page must keep it that way.
PageLayout ListPageLayouts(int page)
{
    switch (page) {
    case 5:
        return foldersPage();
    case 12:
        return programsPage();
    case 13:
        return drivesPage();
    case 14:
        return remotePage();
    case 18:
        return scriptsPage();
    case 19:
        return cryptPage();
    case 20:
        return servicesPage();
    case 21:
        return actionOrderPage();
    case 23:
        return environmentPage();
    case 24:
        return filtersPage();
    case 30:
        return filterPreviewPage();
    default:
        return {};
    }
}
