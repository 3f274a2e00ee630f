// The keyboard-shortcut editor without its window: the command list walked
// from four small command-bar sets (every control kind, caption-less boxes,
// excluded toolbars), one combination per command, removal, the mark
// filter, the search, the sort, and [KeyShortcuts] read and written.
#include "ShortcutTestSets.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "tools/editors/ShortcutCommands.h"
#include "tools/editors/ShortcutListModel.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

// One line for each row as "id|IsHeader|BarID|command", so a whole list can be compared at once
// and a difference shows the row it is in.
QString rowsText(const ShortcutListModel& m)
{
    QStringList lines;
    for (int r = 0; r < m.Count(); ++r)
        lines << QStringLiteral("%1|%2|%3|%4").arg(m.Cell(r, "id"), m.Cell(r, "IsHeader"), m.Cell(r, "BarID"),
                                                    m.Cell(r, "command"));
    return lines.join(u'\n');
}

// The first row with this text, or -1. A command can stand in several rows under different texts,
// and sorting moves rows, so a number found earlier does not hold after a sort.
int rowOf(const ShortcutListModel& m, const QString& command)
{
    for (int r = 0; r < m.Count(); ++r)
        if (m.Cell(r, "command") == command)
            return r;
    return -1;
}

// The command texts of the rows that pass the current filters, headers included, in list order.
QStringList shownCommands(const ShortcutListModel& m)
{
    QStringList shown;
    for (int r = 0; r < m.Count(); ++r)
        if (m.RowShown(r))
            shown << m.Cell(r, "command");
    return shown;
}

// Replaces the whole settings file. The leading U+FEFF becomes the UTF-16LE byte order mark when
// it is encoded.
void writeSettings(const QString& text)
{
    testing_support::WriteAll(Paths().SettingsFile, testing_support::Utf16Le(QStringLiteral("\uFEFF") + text));
}

// The expected list is the contract for the other tests here: command 146 stands in two rows with
// different texts, entry 601 has no caption, and only the rows of the last set carry bar 1.
// Headers have the id -1.
TEST(ShortcutCommandListTest, RowsFollowTheWalkOfTheFourSets)
{
    FourSets f;
    ShortcutListModel m;
    m.Init_Menulist(f.pointers(), false);
    const char* expected = "301|0|0|Sprache: Deutsch\n"
                           "302|0|0|Sprache: \n"
                           "-1|1|0|Menü 'Extras'\n"
                           "146|0|0|Tastaturkürzel bearbeiten\n"
                           "-1|1|0|Menü ''\n"
                           "150|0|0|Ohne\n"
                           "151|0|0|Innen: Eins\n"
                           "-1|1|0|Werkzeuge\n"
                           "120|0|0|Kopieren - Alle kopieren\n"
                           "121|0|0|Vorschau\n"
                           "-1|1|0|Menü 'Ansicht'\n"
                           "146|0|0|Tastaturkürzel\n"
                           "-1|1|0|Werkzeuge\n"
                           "113|0|0|Liste\n"
                           "0|0|0|Fenster\n"
                           "600|0|0|Links\n"
                           "601|0|0|\n"
                           "197|0|0|Neu -> Assistent\n"
                           "11|0|0|Suchtext\n"
                           "122|0|0|Versteckt\n"
                           "-1|1|0|symbolleiste 'suche'\n"
                           "14|0|0|Weiter\n"
                           "-1|1|1|Profil-Liste -> Profile\n"
                           "170|0|1|Neu";
    // The literal holds umlauts in UTF-8, so it is decoded as such before the comparison.
    EXPECT_EQ(rowsText(m), QString::fromUtf8(expected));
    // Headers carry the filter mark, commands do not until they have a key.
    EXPECT_EQ(m.Rows()[2].FilterMark, 1);
    EXPECT_EQ(m.Rows()[3].FilterMark, 0);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Tastaturkürzel"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Menübefehl"));

    // The collection keeps equal texts apart and in the walk's order.
    CStringCollection list;
    // Without this the collection could not hold the equal entries that walking the same set twice
    // produces.
    list.AllowDuplicate = true;
    CollectCommands(list, f.sets[1].get(), QStringLiteral("P"), 7);
    CollectCommands(list, f.sets[1].get(), QString(), 7);
    // Each walk of this set gives two entries, counted from 1: 1 and 2 carry the prefix "P -> ", 3
    // and 4 have none because the prefix was empty. The last argument, 7, comes back as the tag.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Key(1), QStringLiteral("TP -> Profile"));
    EXPECT_EQ(list.Key(3), QStringLiteral("TProfile"));
    EXPECT_EQ(list.Tag(4), 7);
}

// Follows two commands through a series of key presses. Each result depends on the keys assigned
// before it, so the order of the steps matters.
TEST(ShortcutEditingTest, OneCombinationPerCommandOnAllItsRows)
{
    FourSets f;
    ShortcutListModel m;
    m.Init_Menulist(f.pointers(), false);
    // This row and the next one both belong to command 146, once from a menu and once from a
    // toolbar; what is set on one has to appear on the other.
    const int menuRow = rowOf(m, "Tastaturkürzel bearbeiten");
    const int barRow = rowOf(m, "Tastaturkürzel");
    const int copyRow = rowOf(m, "Kopieren - Alle kopieren");
    using R = ShortcutListModel::KeyResult;

    EXPECT_EQ(m.KeyDown(2, Qt::Key_S, Qt::ControlModifier), R::Ignored); // a header
    // A modifier pressed alone is no combination yet. Ignoring it lets the user hold Ctrl first
    // without storing anything.
    EXPECT_EQ(m.KeyDown(menuRow, Qt::Key_Control, Qt::ControlModifier), R::Ignored);
    EXPECT_FALSE(m.Changed());
    EXPECT_EQ(m.KeyDown(menuRow, Qt::Key_S, Qt::ControlModifier), R::Assigned);
    EXPECT_TRUE(m.Changed());
    // Both rows of command 146 show it and pass the mark filter.
    EXPECT_EQ(m.RowText(barRow), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(m.Rows()[barRow].FilterMark, 1);
    // Another command cannot take it; the command itself pressing it again
    // changes nothing.
    QString text;
    // The combination is handed back in `text` even when it is refused, so a caller can name it in
    // a message.
    EXPECT_EQ(m.KeyDown(copyRow, Qt::Key_S, Qt::ControlModifier, &text), R::Taken);
    EXPECT_EQ(text, QStringLiteral("Ctrl+S"));
    EXPECT_TRUE(m.RowText(copyRow).isEmpty());
    // The owner is compared by command and not by row: pressing the key on the other row of 146
    // gives Unchanged, not Taken.
    EXPECT_EQ(m.KeyDown(barRow, Qt::Key_S, Qt::ControlModifier), R::Unchanged);
    // A text written by hand in another case is the same combination.
    EXPECT_EQ(m.AssignShortcut(copyRow, QStringLiteral("ctrl+s")), R::Taken);
    // A new key replaces the old one, which becomes free.
    EXPECT_EQ(m.KeyDown(barRow, Qt::Key_F5, {}), R::Assigned);
    EXPECT_EQ(m.RowText(menuRow), QStringLiteral("F5"));
    // Succeeds only because F5 replaced Ctrl+S on command 146 just before; the same press on this
    // row was refused above.
    EXPECT_EQ(m.KeyDown(copyRow, Qt::Key_S, Qt::ControlModifier), R::Assigned);
    // Ctrl+Delete on a row with a key removes it from every row of the
    // command; Delete on a row without one assigns "Del".
    EXPECT_EQ(m.KeyDown(menuRow, Qt::Key_Delete, Qt::ControlModifier), R::Removed);
    EXPECT_TRUE(m.RowText(barRow).isEmpty());
    EXPECT_EQ(m.Rows()[barRow].FilterMark, 0);
    EXPECT_EQ(m.KeyDown(barRow, Qt::Key_Delete, {}), R::Assigned);
    EXPECT_EQ(m.RowText(menuRow), QStringLiteral("Del"));

    // The mark filter shows the headers and the commands with a key.
    m.SetMarkFilter(true);
    // At this point command 146 has "Del" and the copy command has "Ctrl+S", so both are listed,
    // while "Liste" has no key and is hidden.
    const QStringList marked = shownCommands(m);
    EXPECT_TRUE(marked.contains("Menü 'Extras'"));
    EXPECT_TRUE(marked.contains("Tastaturkürzel bearbeiten"));
    EXPECT_TRUE(marked.contains("Kopieren - Alle kopieren"));
    EXPECT_FALSE(marked.contains("Liste"));
    // "Entfernen" clears every row, the headers' marks too.
    m.Reset_All_Shortcuts();
    // The filter is still on, and with the headers' marks cleared too no row is left to show.
    EXPECT_TRUE(shownCommands(m).isEmpty());
    m.SetMarkFilter(false);
    EXPECT_EQ(shownCommands(m).size(), m.Count());
    for (const ShortcutRow& r : m.Rows())
        EXPECT_TRUE(r.Text.isEmpty());
}

// First the text filter, then the sort. Columns count from 1 in SortByColumn: 1 is the shortcut, 2
// the command.
TEST(ShortcutEditingTest, SearchFromTheThirdCharacterAndSortBothWays)
{
    FourSets f;
    ShortcutListModel m;
    m.Init_Menulist(f.pointers(), false);
    // Written in capitals to show that the search ignores case.
    m.SearchCommands(QStringLiteral("TAST"));
    QStringList shown = shownCommands(m);
    EXPECT_TRUE(shown.contains("Tastaturkürzel bearbeiten"));
    EXPECT_TRUE(shown.contains("Werkzeuge")); // headers stay
    EXPECT_FALSE(shown.contains("Liste"));
    // The result of "TAST" stays in place; a short text neither filters nor lifts the filter.
    m.SearchCommands(QStringLiteral("Li")); // two letters change nothing
    EXPECT_EQ(shownCommands(m), shown);
    m.SearchCommands(QStringLiteral("lis"));
    EXPECT_TRUE(shownCommands(m).contains("Liste"));
    EXPECT_FALSE(shownCommands(m).contains("Tastaturkürzel bearbeiten"));
    // An empty text is the exception to the three-letter rule: it brings all rows back.
    m.SearchCommands(QString());
    EXPECT_EQ(shownCommands(m).size(), m.Count());

    // Two keys in rows that lie apart, so the sort by shortcut further down has something to
    // order. Both rows are looked up before sorting moves them.
    m.AssignShortcut(rowOf(m, "Liste"), QStringLiteral("F3"));
    m.AssignShortcut(rowOf(m, "Weiter"), QStringLiteral("Alt+B"));
    m.SortByColumn(2);
    EXPECT_EQ(m.SortDirection(), Qt::AscendingOrder);
    EXPECT_EQ(m.Cell(0, "command"), QStringLiteral("")); // entry 601 has no caption
    EXPECT_EQ(m.Cell(m.Count() - 1, "command"), QStringLiteral("Werkzeuge"));
    // A second sort turns the direction, so "Werkzeuge" goes from the last row to the first.
    m.SortByColumn(2);
    EXPECT_EQ(m.Cell(0, "command"), QStringLiteral("Werkzeuge"));
    // Column 1 after that: the direction turns once more.
    m.SortByColumn(1);
    EXPECT_EQ(m.SortDirection(), Qt::AscendingOrder);
    // Rows without a key have an empty text and come first when ascending, so the two keys end up
    // last, "Alt+B" before "F3".
    EXPECT_EQ(m.RowText(m.Count() - 2), QStringLiteral("Alt+B"));
    EXPECT_EQ(m.RowText(m.Count() - 1), QStringLiteral("F3"));
}

// Tests of the [KeyShortcuts] section. A command takes three numbered keys there: IDn, Keyn and
// Barn, with n counting up from 0.
class ShortcutStoreTest : public ::testing::Test {
protected:
    // Entries stored by an earlier test would otherwise be loaded onto the rows of the next one.
    void SetUp() override { QFile::remove(Paths().SettingsFile); }
    QString stored(const QString& key) const
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        return ProfileGetItemDIC(QStringLiteral("KeyShortcuts"), key, QStringLiteral("<none>"), dic);
    }
    // The model needs its rows before this call, as LoadKeys puts the stored texts onto rows that
    // exist.
    void load(ShortcutListModel& m) const
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        m.LoadKeys(dic);
    }
    FourSets f;
};

TEST_F(ShortcutStoreTest, StoredEntriesGoOnTheRowsOfTheirIdAndBar)
{
    // Each case is a section and the texts its rows must show, an empty text meaning no key. In
    // the first case ID1 is missing, so reading stops after ID0 and F6 never reaches command 120.
    // In the third, Bar0 is no number: that entry alone is skipped and reading goes on with ID1.
    const struct {
        const char* name;
        const char* section;
        // command text -> shown shortcut
        std::vector<std::pair<const char*, const char*>> rows;
    } cases[] = {
        {"a gap ends the list", "ID0=146\r\nKey0=F5\r\nBar0=0\r\nID2=120\r\nKey2=F6\r\nBar2=0\r\n",
         {{"Tastaturkürzel bearbeiten", "F5"}, {"Tastaturkürzel", "F5"}, {"Kopieren - Alle kopieren", ""}}},
        {"the bar must match", "ID0=170\r\nKey0=F7\r\nBar0=1\r\n", {{"Neu", "F7"}, {"Neu -> Assistent", ""}}},
        {"a bar that is no number is passed over",
         "ID0=146\r\nKey0=F5\r\nBar0=x\r\nID1=120\r\nKey1=F6\r\nBar1=0\r\n",
         {{"Tastaturkürzel", ""}, {"Kopieren - Alle kopieren", "F6"}}},
        {"several ids, an empty key and a missing bar show nowhere",
         "ID0=146,120\r\nKey0=F5\r\nBar0=0\r\nID1=121\r\nKey1=\r\nBar1=0\r\nID2=113\r\nKey2=F8\r\n"
         "ID3=601\r\nKey3=Hyper+Q\r\nBar3=0\r\n",
         {{"Tastaturkürzel", ""}, {"Kopieren - Alle kopieren", ""}, {"Liste", ""}, {"", "Hyper+Q"}}},
    };
    for (const auto& c : cases) {
        writeSettings(QStringLiteral("[KeyShortcuts]\r\n") + QString::fromLatin1(c.section));
        // A new model for each case, so that keys from the case before cannot remain on its rows.
        ShortcutListModel m;
        m.Init_Menulist(f.pointers(), false);
        load(m);
        // Loading is no edit, so it must not set the changed mark.
        EXPECT_FALSE(m.Changed()) << c.name;
        // The last case looks for an empty command text, which is the row of entry 601. Its
        // "Hyper+Q" appears exactly as stored, so loading does not drop a text it cannot match to
        // a key.
        for (const auto& [command, text] : c.rows)
            EXPECT_EQ(m.RowText(rowOf(m, QString::fromUtf8(command))), QString::fromUtf8(text))
                << c.name << ": " << command;
    }
}

TEST_F(ShortcutStoreTest, SaveWritesOneEntryPerCommandAndDropsTheSectionWhenEmpty)
{
    // Only the entry for 170 fits a row: "146,120" is no single id and 999 is no command in the
    // list. The [Options] section is there to show that saving leaves other sections alone.
    writeSettings(QStringLiteral("[Options]\r\nThemeDarkMode=0\r\n[KeyShortcuts]\r\nID0=146,120\r\nKey0=F9\r\nBar0=0\r\n"
                                 "ID1=999\r\nKey1=F10\r\nBar1=0\r\nID2=170\r\nKey2=Ctrl+N\r\nBar2=1\r\n"));
    ShortcutListModel m;
    m.Init_Menulist(f.pointers(), false);
    load(m);
    m.AssignShortcut(rowOf(m, "Liste"), QStringLiteral("Ctrl+Alt+L"));
    // Set on the second row of command 146 and shown on both. It is saved as ID0 because the
    // command's first row stands before the rows of 113 and 170.
    m.AssignShortcut(rowOf(m, "Tastaturkürzel"), QStringLiteral("NUM 5"));
    QString error;
    ASSERT_TRUE(m.SaveKeys(Paths().SettingsFile, error)) << error.toStdString();
    // In the list's order, command 146 once although it stands in two rows;
    // the entries no row shows are gone.
    const char* expected[][2] = {{"ID0", "146"}, {"Key0", "NUM 5"}, {"Bar0", "0"},
                                 {"ID1", "113"}, {"Key1", "Ctrl+Alt+L"}, {"Bar1", "0"},
                                 {"ID2", "170"}, {"Key2", "Ctrl+N"}, {"Bar2", "1"},
                                 {"ID3", "<none>"}};
    // The missing ID3 shows that the list ends after three entries and that nothing of the old
    // section is left behind them.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stored(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    EXPECT_EQ(ProfileGetItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"), {}, dic), QStringLiteral("0"));

    // With no key left the whole section goes, its heading included, but the file stays because it
    // still holds [Options].
    m.Reset_All_Shortcuts();
    ASSERT_TRUE(m.SaveKeys(Paths().SettingsFile, error));
    EXPECT_FALSE(testing_support::FromUtf16Le(testing_support::ReadAll(Paths().SettingsFile)).contains("KeyShortcuts"));
    EXPECT_FALSE(testing_support::ReadAll(Paths().SettingsFile).isEmpty());
}

} // namespace
