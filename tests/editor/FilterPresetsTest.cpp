// The filter page's ready-made rules and menus as data: the presets and the
// system-folder rules, the menus' entries, the row menu per clicked column
// and what its commands change in a row.
#include "editor/FilterPresets.h"

#include "editor/EditorPages.h"
#include "editor/FilterRowTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Checks the ready-made filter rules and the menus that offer them, as data and without the editor
// window. A preset id or system-rule kind gives an optional entry, which is turned into a list row
// whose cells are compared with the expected German texts. Menu entries carry their own command
// next to their id, and row commands change one cell of an existing row. The fixture fills the
// word lists before each test, because the row texts are looked up there. The last test drives the
// filter dialog through a host callback.
class FilterPresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EditorWordLists words;
        Init_Variables(words);
    }
};

EditorRow rowOf(const FilterListEntry& r, bool checked = true)
{
    // The entry's fields are passed by position, and most of them are plain numbers, so a swapped
    // pair would still compile and show up only as wrong cell texts.
    return FilterRow(r.FilterAktion, r.Filtertext, r.CompareWith, r.FilterTyp, r.FilterUseWith, r.TextCase,
                     r.FilterTyp_SizeUnit, r.FilterTyp_TimeUnit, r.FilterTyp_Date1, r.FilterTyp_Date2,
                     r.FilterTyp_Attributes, r.sNotes, r.MatchPartial, checked);
}

QList<int> idsOf(const QList<FilterMenuEntry>& entries)
{
    QList<int> ids;
    for (const FilterMenuEntry& e : entries)
        ids << e.Id;
    return ids;
}

TEST_F(FilterPresetsTest, PresetsAToHAndTheirRows)
{
    struct Case {
        int id;
        int action, target, type, ignoreCase, timeUnit, attributes;
        QString text, shown, typeName, caseText;
    };
    // After C++ unescaping the pattern is ^\\[^\\]+$, ten characters: one backslash, then at least
    // one character that is not a backslash, up to the end. "\a.txt" matches, "\sub\a.txt" does
    // not, so it describes names directly below the root.
    const QString belowRoot = QStringLiteral("^\\\\[^\\\\]+$");
    // Text is what the rule stores and shown is what the list displays. They differ where another
    // field takes part: "24" with time unit 2 is shown as "24 Stunde(n)", and the attribute rule
    // stores "-" but shows "D" for attributes 16.
    const Case cases[] = {
        {3011, 0, 16, 12, 0, 0, 0, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ordnerebene"), QStringLiteral("-")},
        {3001, 0, 10, 2, 0, 0, 0, belowRoot, belowRoot, QStringLiteral("RegEx"), QStringLiteral("-")},
        {3012, 0, 11, 10, 0, 0, 16, QStringLiteral("-"), QStringLiteral("D"), QStringLiteral("Attribute (Einige)"), QStringLiteral("-")},
        {3010, 0, 15, 12, 0, 0, 0, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ordnerebene"), QStringLiteral("-")},
        {3002, 0, 2, 2, 0, 0, 0, belowRoot, belowRoot, QStringLiteral("RegEx"), QStringLiteral("-")},
        {3007, 0, 6, 5, 0, 2, 0, QStringLiteral("24"), QStringLiteral("24 Stunde(n)"), QStringLiteral("Alter (Älter als)"), QStringLiteral("-")},
        {3008, 0, 6, 5, 0, 4, 0, QStringLiteral("1"), QStringLiteral("1 Woche(n)"), QStringLiteral("Alter (Älter als)"), QStringLiteral("-")},
        {3009, 1, 0, 0, 1, 0, 0, QStringLiteral("*.jpg|*.jpeg|*.png|*.bmp|*.gif"),
         QStringLiteral("*.jpg|*.jpeg|*.png|*.bmp|*.gif"), QStringLiteral("Text (Platzhalter)"), QStringLiteral("Ja")},
    };
    ASSERT_EQ(belowRoot.size(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<FilterListEntry> r = FilterPresetOf(c.id);
        // The entry is dereferenced from here on, so a missing preset has to end the test at this
        // point.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->FilterAktion, c.action);
        EXPECT_EQ(r->Filtertext, c.text);
        EXPECT_EQ(r->CompareWith, c.target);
        EXPECT_EQ(r->FilterTyp, c.type);
        EXPECT_EQ(r->FilterUseWith, 0);
        EXPECT_EQ(r->TextCase, c.ignoreCase);
        EXPECT_EQ(r->FilterTyp_TimeUnit, c.timeUnit);
        EXPECT_EQ(r->FilterTyp_Attributes, c.attributes);
        EXPECT_FALSE(r->sNotes.isEmpty());
        const EditorRow row = rowOf(*r);
        EXPECT_EQ(row.Cell(2).Text, c.shown);
        EXPECT_EQ(row.Cell(1).Text, c.typeName);
        EXPECT_EQ(row.Cell(5).Text, c.caseText);
    }
    // The captions are the notes, the entry's own.
    EXPECT_EQ(FilterPresetOf(3009)->sNotes, QStringLiteral("Nur Bilddateien kopieren"));
    // 3003 lies between valid ids, so the presets cannot be treated as one unbroken range; 3000
    // lies before the first.
    EXPECT_FALSE(FilterPresetOf(3003));
    EXPECT_FALSE(FilterPresetOf(3000));
}

TEST_F(FilterPresetsTest, TheMenusLeaveTheWindowsSystemFoldersOutButTheirRulesStay)
{
    EXPECT_EQ(idsOf(FilterPresetMenuEntries()), (QList<int>{3011, 3001, 3012, 3010, 3002, 3007, 3008, 3009}));
    EXPECT_EQ(idsOf(FilterDeleteMenuEntries()), (QList<int>{2001, 2002, 2003}));
    const QStringList texts = {QStringLiteral("?:\\Recycled"), QStringLiteral("?:\\Recycler"),
                               QStringLiteral("?:\\$RECYCLE.BIN"), QStringLiteral("?:\\System Volume Information"),
                               QStringLiteral("%SystemDrive%\\pagefile.sys"), QStringLiteral("%SystemDrive%\\hiberfil.sys")};
    for (int kind = 0; kind < 6; ++kind) {
        const std::optional<FilterListEntry> r = FilterSystemRuleOf(kind);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Filtertext, texts.at(kind));
        // Kinds 0 to 3 name folders and compare with target 9; kinds 4 and 5 name single files and
        // compare with target 1.
        EXPECT_EQ(r->CompareWith, kind < 4 ? 9 : 1);
        EXPECT_EQ(r->FilterUseWith, 2);
        EXPECT_EQ(r->TextCase, 1);
    }
    // Six rules exist, kinds 0 to 5; one step past either end gives an empty optional.
    EXPECT_FALSE(FilterSystemRuleOf(6));
    EXPECT_FALSE(FilterSystemRuleOf(-1));
}

TEST_F(FilterPresetsTest, TheFolderMenusTakeTheTickedFoldersAndCarryTheirOwnCommand)
{
    // The variable is set for this process and removed at the end of the test. The third source
    // uses it to show that the caption and the command carry the expanded path.
    qputenv("DORADER_FILTER_TEST_HOME", "/home/anna");
    const EditorRows sources = {FolderRow(0, QStringLiteral("/data"), true, 0, 0, {}, {}),
                                FolderRow(0, QStringLiteral("/skip"), false, 0, 0, {}, {}),
                                FolderRow(0, QStringLiteral("%DORADER_FILTER_TEST_HOME%/docs"), true, 0, 0, {}, {})};
    const EditorRows targets = {FolderRow(1, QStringLiteral("/backup"), true, 0, 0, {}, {})};
    const QList<FilterMenuEntry> files = FilterFolderMenuEntries(sources, targets, true);
    // Numbering runs on over both lists and skips unticked folders without a gap: /data is 1101,
    // the docs folder 1102, and the target continues with 1103.
    EXPECT_EQ(idsOf(files), (QList<int>{1101, 1102, 1103}));
    EXPECT_EQ(files.at(1).Caption, QStringLiteral("/home/anna/docs"));
    EXPECT_EQ(files.at(1).Command.Folder, QStringLiteral("/home/anna/docs"));
    EXPECT_EQ(files.at(1).Command.Side, QStringLiteral("0"));
    EXPECT_EQ(files.at(2).Command.Side, QStringLiteral("1"));
    EXPECT_EQ(files.at(2).Command.What, FilterMenuCommand::PickFiles);
    EXPECT_EQ(idsOf(FilterFolderMenuEntries(sources, targets, false)), (QList<int>{1501, 1502, 1503}));

    // The 400th folder's file entry has the folder menu's id, and says what it does.
    EditorRows many;
    // File entries count up from 1101, so index 399 gets 1101 + 399 = 1500. The id alone therefore
    // cannot identify an entry, and the command has to say what it does.
    for (int i = 0; i < 401; ++i)
        many << FolderRow(0, QStringLiteral("/f%1").arg(i), true, 0, 0, {}, {});
    const QList<FilterMenuEntry> crowded = FilterFolderMenuEntries(many, {}, true);
    EXPECT_EQ(crowded.at(399).Id, 1500);
    EXPECT_EQ(crowded.at(399).Command.What, FilterMenuCommand::PickFiles);
    EXPECT_EQ(crowded.at(399).Command.Folder, QStringLiteral("/f399"));
    qunsetenv("DORADER_FILTER_TEST_HOME");
}

TEST_F(FilterPresetsTest, TheRowMenuOffersWhatTheClickedColumnCanBecome)
{
    struct Case {
        int action, type, target, useWith, ignoreCase, column;
        QList<int> ids;
        int groupAt; // the entry with a separator before it, -1 none
    };
    // In column 3 an id is 6100 plus the target it sets, and the row's present target is left out:
    // target 0 drops 6100, target 8 drops 6108, target 6 drops 6106. The separator belongs to the
    // second group, not to a fixed id, so it moves from 6108 to 6109 when 6108 is dropped.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, {6000}, -1},
        {0, 0, 0, 0, 0, 0, {6001}, -1},
        {0, 0, 0, 0, 0, 1, {6002, 6003, 6004, 6005, 6006}, 6005},
        {0, 0, 0, 0, 0, 3, {6101, 6102, 6108, 6109, 6110}, 6108},
        {0, 1, 8, 0, 0, 3, {6100, 6101, 6102, 6109, 6110}, 6109},
        {0, 5, 6, 0, 0, 3, {6105, 6107, 6112, 6113, 6114}, 6112},
        {0, 14, 12, 0, 0, 3, {6105, 6106, 6107, 6113, 6114}, 6113},
        {0, 3, 3, 0, 0, 3, {}, -1},   // a size rule's target
        {0, 9, 4, 0, 0, 3, {}, -1},   // an attribute rule's target
        {0, 0, 0, 1, 0, 4, {6020, 6022}, -1},
        {0, 0, 0, 0, 0, 5, {6011}, -1},
        {0, 0, 0, 0, 1, 5, {6010}, -1},
        {0, 0, 0, 0, 2, 5, {}, -1},
        {0, 0, 0, 0, 0, 11, {}, -1},  // the notes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 column %2").arg(c.type).arg(c.column).toStdString());
        const EditorRow row = FilterRow(c.action, QStringLiteral("x"), c.target, c.type, c.useWith, c.ignoreCase, 0, 0,
                                        0, 0, 0, {}, 0, true);
        const QList<FilterMenuEntry> entries = FilterRowMenuEntries(row, c.column);
        EXPECT_EQ(idsOf(entries), c.ids);
        for (const FilterMenuEntry& e : entries) {
            // Compared for each entry, so a separator in a second place fails as well as a missing
            // one.
            EXPECT_EQ(e.BeginGroup, e.Id == c.groupAt) << e.Id;
            EXPECT_EQ(e.Command.What, FilterMenuCommand::RowCommand);
            EXPECT_EQ(e.Command.Value, e.Id);
        }
    }
}

TEST_F(FilterPresetsTest, RowCommandsChangeTheirCellAndTheImageFollowsTheOneRule)
{
    EditorRow row = FilterRow(0, QStringLiteral("*.tmp"), 0, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("n"), 0, false);
    // Puts a marker into the cell for later fields, so the checks at the end can tell whether a
    // command rebuilt the row and lost it.
    row.SetCell(kFilterLaterFieldsCell, QString(), QStringLiteral("later"));
    ASSERT_EQ(row.Image, kFilterImageExcludeFile);

    ASSERT_TRUE(ApplyFilterRowCommand(row, 6001));
    EXPECT_EQ(row.Data.toInt(), 1);
    EXPECT_EQ(row.Text, QStringLiteral("Einschließen"));
    EXPECT_EQ(row.Image, kFilterImageIncludeFile);

    // 6108 sets target 8, a folder target. The image depends on action and target together: the
    // include action set before stays, and the picture changes from file to folder.
    ASSERT_TRUE(ApplyFilterRowCommand(row, 6108));
    EXPECT_EQ(row.Cell(3).Data.toInt(), 8);
    EXPECT_EQ(row.Cell(3).Text, QStringLiteral("Ordnername"));
    EXPECT_EQ(row.Image, kFilterImageIncludeFolder);

    ASSERT_TRUE(ApplyFilterRowCommand(row, 6022));
    EXPECT_EQ(row.Cell(4).Data.toInt(), 2);
    ASSERT_TRUE(ApplyFilterRowCommand(row, 6011));
    EXPECT_EQ(row.Cell(5).Text, QStringLiteral("Ja"));
    ASSERT_TRUE(ApplyFilterRowCommand(row, 6010));
    EXPECT_EQ(row.Cell(5).Data.toInt(), 0);

    // Everything else of the rule stays: text, notes, check state, later fields.
    EXPECT_EQ(row.Cell(2).Data.toString(), QStringLiteral("*.tmp"));
    EXPECT_EQ(row.Cell(11).Text, QStringLiteral("n"));
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(row.Cell(kFilterLaterFieldsCell).Data.toString(), QStringLiteral("later"));

    // 6002 and 6005 are offered in the row menu but change no cell, so they are refused here. 6103
    // and 6111 have the form of target ids, yet no menu above offers them; 6199 and 5999 lie
    // outside the ids used there.
    for (int id : {6002, 6005, 6103, 6111, 6199, 5999})
        EXPECT_FALSE(ApplyFilterRowCommand(row, id)) << id;
}

TEST_F(FilterPresetsTest, TheDialogRefusesALevelListThatIsNotWholeNumbers)
{
    // The list is declared before the dialog, because the Add callback refers to it and must not
    // outlive it.
    QList<FilterListEntry> added;
    FilterDialogHost host;
    host.Add = [&](const FilterListEntry& e) { added << e; };
    frmPE_Filter dialog(host);
    dialog.Form_Activate();
    // Index 12 is the folder-level type, the one whose text comes from txtFolderLevel.
    dialog.cboTyp->setCurrentIndex(12);
    // A refused text shows in Add not being called. The cases cover a bad part after a good one,
    // no number at all, an empty part between commas, and a negative number.
    for (const QString& text : {QStringLiteral("1,x"), QStringLiteral("x"), QStringLiteral("1,,2"), QStringLiteral("-1")}) {
        dialog.txtFolderLevel->setText(text);
        dialog.cmdOK_Click();
        EXPECT_TRUE(added.isEmpty()) << text.toStdString();
    }
    // A blank after the comma is accepted, and the text is stored as typed, not normalised to
    // "1,3".
    dialog.txtFolderLevel->setText(QStringLiteral("1, 3"));
    dialog.cmdOK_Click();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().Filtertext, QStringLiteral("1, 3"));
}

} // namespace
