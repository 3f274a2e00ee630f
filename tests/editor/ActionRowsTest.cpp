// The action pages' rows as data: the start-condition texts and tooltips,
// the order strings through their rows, moving and sorting, and the rows the
// program, script and service dialogs make (new entries trimmed, edited ones
// as typed, a service of this computer without an account).
#include "editor/ActionRows.h"

#include <gtest/gtest.h>

namespace {

// The expected texts hold umlauts, so the literals are read as UTF-8.
QString s(const char* t) { return QString::fromUtf8(t); }

TEST(ActionRows, StartConditionTextsAndTooltips)
{
    // Flags holds one character per start condition, in the order of the tooltip's lines: "10100"
    // turns on the first and the third. Text shorter than five characters counts as a partial
    // choice, even when it is empty or all ones, and the tooltip then lists just the conditions it
    // finds set.
    const struct {
        const char* Flags;
        const char* Summary;
        const char* Tip;
    } cases[] = {
        {"11111", "Alle ausgewählt",
         "Startbedingungen:\r\n- Beim manuellen Start eines Kopiervorgangs\r\n- Beim Erstellen einer Kopiervorschau\r\n"
         "- Beim Abarbeiten einer Kopiervorschau\r\n- Beim Start durch einen Scheduler-Task\r\n"
         "- Beim Start über die Kommandozeile"},
        {"00000", "Keine ausgewählt", "Keine Startbedingungen aktiviert"},
        {"10100", "Teilweise ausgewählt",
         "Startbedingungen:\r\n- Beim manuellen Start eines Kopiervorgangs\r\n- Beim Abarbeiten einer Kopiervorschau"},
        {"00001", "Teilweise ausgewählt", "Startbedingungen:\r\n- Beim Start über die Kommandozeile"},
        {"", "Teilweise ausgewählt", "Startbedingungen:"},
        {"1111", "Teilweise ausgewählt",
         "Startbedingungen:\r\n- Beim manuellen Start eines Kopiervorgangs\r\n- Beim Erstellen einer Kopiervorschau\r\n"
         "- Beim Abarbeiten einer Kopiervorschau\r\n- Beim Start durch einen Scheduler-Task"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Get_Vorgang_Description(s(c.Flags)), s(c.Summary)) << c.Flags;
        EXPECT_EQ(Get_Vorgang_Description_TTT(s(c.Flags)), s(c.Tip)) << c.Flags;
    }
}

TEST(ActionRows, OrderStringsSurviveTheirRowsAndMoves)
{
    // Each character of Order names a kind, and the character at the same place in Enabled says
    // whether it is ticked. A dropped character takes its flag along: "1x3" with "111" gives two
    // rows and comes back as "13" with "11".
    const struct {
        const char* Order;
        const char* Enabled;
        const char* OrderBack;
        const char* EnabledBack;
        int Rows;
    } cases[] = {
        {"12345", "11111", "12345", "11111", 5},
        {"54321", "10001", "54321", "10001", 5},
        {"1234", "1111", "1234", "1111", 4},
        {"1134", "0110", "1134", "0110", 4}, // a kind named twice stays twice
        {"1x3", "111", "13", "11", 2},       // other characters are dropped
    };
    for (const auto& c : cases) {
        const EditorRows rows = ActionOrderRows(s(c.Order), s(c.Enabled));
        ASSERT_EQ(rows.size(), c.Rows) << c.Order;
        QString enabled, order;
        ActionOrderTexts(rows, enabled, order);
        EXPECT_EQ(order, s(c.OrderBack)) << c.Order;
        EXPECT_EQ(enabled, s(c.EnabledBack)) << c.Order;
    }
    EditorRows rows = ActionOrderRows(s("54321"), s("10001"));
    // The rows follow the order string and not the number of the kind, so kind 5 stands first
    // here.
    EXPECT_EQ(rows.first().Text, s("systemd-Dienste steuern"));
    EXPECT_EQ(rows.last().Text, s("Remote-Verbindung herstellen"));

    // Moves carry the enabling with the kind; the ends move nothing.
    int at = 0;
    // The last argument is true for a move up. A refused move returns false and leaves the index
    // alone; a successful one changes the index so that it still points at the moved row.
    EXPECT_FALSE(MoveEditorRow(rows, at, true));
    EXPECT_EQ(at, 0);
    EXPECT_TRUE(MoveEditorRow(rows, at, false));
    EXPECT_EQ(at, 1);
    at = 4;
    EXPECT_FALSE(MoveEditorRow(rows, at, false));
    QString enabled, order;
    ActionOrderTexts(rows, enabled, order);
    // Kind 5 changed places with kind 4 and took its tick along: "54321" became "45321" and
    // "10001" became "01001".
    EXPECT_EQ(order, s("45321"));
    EXPECT_EQ(enabled, s("01001"));
}

TEST(ActionRows, SortingIsByShownTextIgnoringCaseAndStable)
{
    EditorRows rows;
    for (const char* name : {"b.vbs", "A.vbs", "c.vbs", "a.vbs"})
        rows.append(ScriptRow(true, s(name), 0, kAllVorgangFlags, 0));
    // True asks for descending order. "A.vbs" and "a.vbs" compare equal and must keep the order in
    // which they were appended, so sorting upwards and then reversing the list would fail here.
    SortEditorRows(rows, 0, true);
    QStringList names;
    for (const EditorRow& r : rows)
        names << r.Text;
    EXPECT_EQ(names, (QStringList{s("c.vbs"), s("b.vbs"), s("A.vbs"), s("a.vbs")}));
    rows[0] = ScriptRow(true, s("x.vbs"), 1, kAllVorgangFlags, 0);
    SortEditorRows(rows, 1, false); // "Profil-Ende" before "Profil-Start"
    EXPECT_EQ(rows.first().Text, s("x.vbs"));
}

TEST(ActionRows, ProgramRowsNewTrimmedEditedAsTyped)
{
    ProgramDialogValues v;
    v.File = s("  /usr/bin/tool  ");
    v.Parameters = s(" -x ");
    // Just the file and the parameters are set, so the other cells show the defaults of the dialog
    // values: start type 0, all five conditions, window mode 1 and 60 seconds.
    EditorRow row = NewProgramRow(v);
    EXPECT_TRUE(row.Checked);
    EXPECT_EQ(row.Text, s("/usr/bin/tool"));
    EXPECT_EQ(row.Cell(1).Text, s("-x"));
    EXPECT_EQ(row.Cell(2), (EditorCell{s("Profil-Start"), 0}));
    EXPECT_EQ(row.Cell(3), (EditorCell{s("Alle ausgewählt"), s("11111")}));
    EXPECT_EQ(row.Cell(4), (EditorCell{s("Normal"), 1}));
    EXPECT_EQ(row.Cell(5).Text, s("60"));
    EXPECT_EQ(row.Cell(6).Text, s("-"));
    EXPECT_EQ(row.Cell(6).Data.toInt(), 0);

    row.Checked = false;
    v.StartType = 1;
    v.Operation = s("00000");
    v.Focus = 5;
    v.Seconds = s("0");
    v.Quit = true;
    // An edit takes over the dialog's values but leaves the tick of the row as it was, so a
    // switched-off program is not switched on by editing it.
    EditProgramRow(row, v);
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(row.Text, s("  /usr/bin/tool  "));
    EXPECT_EQ(row.Cell(1).Text, s(" -x "));
    EXPECT_EQ(row.Cell(2), (EditorCell{s("Profil-Ende"), 1}));
    EXPECT_EQ(row.Cell(3), (EditorCell{s("Keine ausgewählt"), s("00000")}));
    EXPECT_EQ(row.Cell(4), (EditorCell{s("Minimiert (ohne Fokus)"), 5}));
    EXPECT_EQ(row.Cell(6).Text, s("Ja"));
    EXPECT_EQ(ProgramDialogValuesOf(row).File, v.File);
    EXPECT_EQ(ProgramDialogValuesOf(row).Operation, v.Operation);
    EXPECT_EQ(ProgramDialogValuesOf(row).Focus, 5);
    EXPECT_TRUE(ProgramDialogValuesOf(row).Quit);
}

TEST(ActionRows, ScriptTimeoutsFromTheShownText)
{
    const struct {
        int Seconds;
        int Ms;
    } cases[] = {{0, 0}, {5, 5000}, {-3, 0}, {9999, 9999000}};
    // The cell keeps the number as given, even a negative one. The milliseconds are worked out
    // from it when they are asked for: below zero counts as 0, and 9999 seconds give 9999000.
    for (const auto& c : cases) {
        const EditorRow row = NewScriptRow({s("a.vbs"), 0, kAllVorgangFlags, c.Seconds});
        EXPECT_EQ(row.Cell(3).Text, QString::number(c.Seconds));
        EXPECT_EQ(ScriptRowTimeoutMs(row), c.Ms) << c.Seconds;
    }
    EditorRow row = NewScriptRow({s("a.vbs"), 0, kAllVorgangFlags, 5});
    row.Checked = false;
    EditScriptRow(row, {s("b.vbs"), 1, s("10000"), 30});
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(row.Text, s("b.vbs"));
    EXPECT_EQ(ScriptDialogValuesOf(row).TimeoutSec, 30);
    EXPECT_EQ(ScriptDialogValuesOf(row).Operation, s("10000"));
}

TEST(ActionRows, ServiceRowsKeepAnAccountOnlyForAnotherComputer)
{
    ExtServiceEntry e;
    e.Name = s("cups");
    e.DisplayName = s("Printing");
    e.Action = 1;
    e.UseWith = kAllVorgangFlags;
    e.Computer = s(" srv ");
    e.User = s(" anna ");
    e.Password = s(" pw ");

    // This computer chosen: the dialog's leftover fields are not taken.
    EditorRow local = NewServiceRow(e, false, false);
    EXPECT_EQ(local.Cell(4).Text, QString());
    EXPECT_EQ(local.Cell(5).Text, QString());
    EXPECT_EQ(local.Cell(6).Data.toString(), QString());
    EXPECT_EQ(local.Cell(2).Text, s("Anhalten"));

    EditorRow remote = NewServiceRow(e, true, false);
    EXPECT_EQ(remote.Cell(4).Text, s("srv"));
    EXPECT_EQ(remote.Cell(5).Text, s("anna"));
    // The text of the cell is what the page shows and its data is the real password, so masking
    // loses nothing.
    EXPECT_EQ(remote.Cell(6), (EditorCell{kMaskedPassword, s("pw")}));
    remote.Checked = false;
    EditServiceRow(remote, e, true, true);
    EXPECT_FALSE(remote.Checked);
    EXPECT_EQ(remote.Cell(4).Text, s(" srv ")); // as typed
    // Unlike the computer name, the password is trimmed on an edit too: " pw " is stored as "pw".
    EXPECT_EQ(remote.Cell(6), (EditorCell{s("pw"), s("pw")}));
    EXPECT_EQ(ServiceEntryOf(remote).Password, s("pw"));

    EditorRows rows{remote, local};
    // Hiding masks a row that has a password and leaves an empty one empty, so the mask does not
    // suggest a password where there is none.
    ShowServicePasswords(rows, false);
    EXPECT_EQ(rows[0].Cell(6).Text, kMaskedPassword);
    EXPECT_EQ(rows[1].Cell(6).Text, QString());
    // Changing the entry back to this computer also clears the password held in the data, not just
    // the shown text.
    EditServiceRow(rows[0], e, false, false);
    EXPECT_EQ(rows[0].Cell(4).Text, QString());
    EXPECT_EQ(rows[0].Cell(6).Data.toString(), QString());
}

} // namespace
