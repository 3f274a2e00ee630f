// The file-information table: what it shows for folders, files, one-sided
// entries, pair roots and the nodes that are neither, the reference dates
// looked up under the list's own keys, the action texts from the legend,
// the attribute tooltips, and a fill that fails.
#include "GlobalStateScope.h"
#include "report/ReportFileInfo.h"

#include "ReportTestNodes.h"

#include "copyrun/FileConflicts.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/ReportModel.h"
#include "settings/NumberFormat.h"
#include "settings/TextFormat.h"
#include "core/AppError.h"
#include "core/ErrorHandler.h"
#include "report/ReportLegend.h"
#include "report/ReportTreeModel.h"
#include "settings/DateTimeFormats.h"
#include "settings/StringCollection.h"

#include <gtest/gtest.h>

namespace {

using Row = ReportInfoTable::Row;

// A profile "Work" in "/home/p/" with file-conflict detection, its pair
// "/src" - "/dst", the folder "Sub" holding the file "a b.txt" (on both
// sides) and "new.txt" (source only), and a reference list that knows the
// file on both sides (the target's entry with tag 2) and the folder.
struct InfoReport {
    // Declared before models, which are built from it, so it is constructed first and destroyed
    // last.
    ReportModel store;
    int root = 0, pair = 0, sub = 0, file = 0, lonely = 0;
    // Parallel to lists: the key at index 1 is the profile's path plus its name and belongs to the
    // list at index 1.
    QStringList keys{QStringLiteral("/other/X"), QStringLiteral("/home/p/Work")};
    std::vector<std::shared_ptr<CStringCollection>> lists;
    // Starts on the wrong list, so a fill has to move it to 1 before any reference date can be
    // found.
    int current = 0;

    InfoReport()
    {
        // A global format that date() reads as well, so the expected texts follow it.
        TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
        root = add(0, {QStringLiteral("Work"), QStringLiteral("Work")}, 0, 8, 8);
        for (int side = 0; side < 2; ++side) {
            ReportGrid& g = store.Grid(side);
            // The path and the name joined give "/home/p/Work", the second entry of keys.
            g.SetCell(root, QStringLiteral("profile_pfad"), QStringLiteral("/home/p/"));
            g.SetCell(root, QStringLiteral("profile_name"), QStringLiteral("Work"));
            // With this at 0 the reference date stays empty, which the end of the second test
            // checks.
            g.SetCell(root, QStringLiteral("KM_Sync_Dateikonflikt"), 1);
            g.SetCell(root, QStringLiteral("KM_Sync_Strukturkonflikt"), 0);
            g.SetCell(root, QStringLiteral("KM_Sync_QuelleZielBehandeln"), 0);
        }
        pair = add(root, {QStringLiteral("/src"), QStringLiteral("/dst")}, 1, 11, 12);
        sub = add(pair, {QStringLiteral("Sub"), QStringLiteral("Sub")}, 1, 1, 1);
        // The action codes differ between the sides (16 and 7), so the action text tells which
        // grid it was taken from.
        file = add(sub, {QStringLiteral("a b.txt"), QStringLiteral("a b.txt")}, 2, 16, 7);
        lonely = add(sub, {QStringLiteral("new.txt"), QStringLiteral("new.txt")}, 2, 16, 21);
        ReportGrid& s = store.Grid(0);
        ReportGrid& t = store.Grid(1);
        s.SetCell(file, QStringLiteral("size"), qint64(1500));
        t.SetCell(file, QStringLiteral("size"), qint64(1000));
        // 33 and 32 differ only in bit 1, so the difference cell is expected to hold the tag 1 and
        // the text "R".
        s.SetCell(file, QStringLiteral("attr"), 33u);
        t.SetCell(file, QStringLiteral("attr"), 32u);
        // The modified dates lie 1.25 days apart, while the created dates below are equal and must
        // give no span.
        s.SetCell(file, QStringLiteral("adatum"), 45000.5);
        t.SetCell(file, QStringLiteral("adatum"), 45001.75);
        s.SetCell(file, QStringLiteral("edatum"), 44000.5);
        t.SetCell(file, QStringLiteral("edatum"), 44000.5);
        // Set in the source grid only, so the info text has to be empty when the target side is
        // clicked.
        s.SetCell(file, QStringLiteral("info"), 88);
        s.SetCell(lonely, QStringLiteral("size"), qint64(10));
        s.SetCell(lonely, QStringLiteral("attr"), 32u);

        auto list = std::make_shared<CStringCollection>();
        // The tests rely on exact keys, with upper and lower case kept apart.
        list->SetCompareMode(0);
        list->Add(ReferenceDateText(45000.25), QStringLiteral("/src/Sub/a b.txt"), 0);
        // The path is right but the tag is 2, and the tests expect that the target's reference
        // date is then not found.
        list->Add(ReferenceDateText(44999.25), QStringLiteral("/dst/Sub/a b.txt"), 2);
        // The folder is named "Sub", so this lower-case key must not match. A lookup that ignored
        // case would show 44998.25 for new.txt.
        list->Add(ReferenceDateText(44998.25), QStringLiteral("/src/sub/new.txt"), 0);
        list->Add(QString(), QStringLiteral("/src/Sub/"), 0);
        // The first list is empty and belongs to "/other/X". Reading it by mistake would give no
        // dates at all.
        lists = {std::make_shared<CStringCollection>(), list};
    }
    // Adds one entry to both grids with the same Fo, but with a name and an action code for each
    // side. The returned handle is valid in both grids.
    int add(int parent, const QStringList& names, qint16 fo, qint32 codeS, qint32 codeT)
    {
        return testing_support::AddReportPair(store, parent, names[0], names[1], fo, codeS, codeT);
    }
    // The result points into this object (store, keys, lists, current) and its callback captures
    // this, so it must not outlive the InfoReport. Changes made to the report after the call are
    // seen through the same pointers.
    ReportInfoSources sources()
    {
        ReportInfoSources s;
        s.Model = &store;
        s.GridText = [this](int side, int h, int column) { return models[side]->DisplayText(h, column); };
        s.RefLists = {&keys, &lists, &current};
        return s;
    }
    std::unique_ptr<ReportTreeModel> models[2] = {std::make_unique<ReportTreeModel>(store, 0),
                                                  std::make_unique<ReportTreeModel>(store, 1)};
};

// Formats an expected date exactly as the table is meant to show it.
QString date(double value) { return FormatDateValue(value, TimeFormats().DateTimeDisplayFormat); }

} // namespace

TEST(ReportFileInfo, AFilePairShowsBothSidesTheirDifferencesAndTheClickedSidesFacts)
{
    InfoReport r;
    ReportInfoTable table;
    table.Init(false);
    // Without the header there is one line per Row value. Columns 0 and 4 hold captions, 1 the
    // source, 2 the difference, 3 the target and 5 the facts of the entry.
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.Cell(Row::SizeRow, 0).Text, QStringLiteral("Größe:  "));
    EXPECT_EQ(table.Cell(Row::ReferenceRow, 4).Text, QStringLiteral("     Info:  "));
    EXPECT_TRUE(table.Cell(Row::SizeRow, 0).Bold);

    ASSERT_EQ(Report_ShowDateiInfo(table, r.sources(), r.file, 0), ReportInfoFill::Filled);
    // The key is the clicked side followed by the entry's position, not its handle. A later call
    // compares against it to see whether anything has to be done.
    EXPECT_EQ(table.Key(), QStringLiteral("0%1").arg(r.store.Position(r.file)));
    EXPECT_EQ(r.current, 1) << "the current list moves to the pair's profile";
    const auto text = [&](Row row, int column) { return table.Cell(row, column).Text; };
    EXPECT_EQ(text(Row::SizeRow, 1), FormatSizeAuto(1500, true));
    EXPECT_EQ(text(Row::SizeRow, 3), FormatSizeAuto(1000, true));
    // 1500 - 1000 = 500 bytes.
    EXPECT_EQ(text(Row::SizeRow, 2), FormatSizeAuto(500, true));
    // The tag keeps the raw attribute bits beside the text, and the tooltip is made from those
    // bits.
    EXPECT_EQ(table.Cell(Row::AttributeRow, 1).Tag, 33u);
    EXPECT_EQ(table.Cell(Row::AttributeRow, 3).Tag, 32u);
    EXPECT_EQ(text(Row::AttributeRow, 1), r.models[0]->DisplayText(r.file, 6));
    EXPECT_EQ(text(Row::AttributeRow, 2), QStringLiteral("R"));
    EXPECT_EQ(table.Cell(Row::AttributeRow, 2).Tag, 1u);
    EXPECT_EQ(text(Row::ModifiedRow, 1), date(45000.5));
    EXPECT_EQ(text(Row::ModifiedRow, 3), date(45001.75));
    EXPECT_EQ(text(Row::ModifiedRow, 2), GetDateFromDiff(45000.5, 45001.75));
    // Without this check, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(text(Row::ModifiedRow, 2).isEmpty());
    EXPECT_EQ(text(Row::CreatedRow, 2), QString()) << "equal dates give no span";
    // The list's keys are exact: the target's entry has tag 2.
    EXPECT_EQ(text(Row::ReferenceRow, 1), date(45000.25));
    // The list does hold "/dst/Sub/a b.txt", but only under tag 2.
    EXPECT_EQ(text(Row::ReferenceRow, 3), QString());
    EXPECT_EQ(text(Row::SizeRow, 5), QStringLiteral("a b.txt"));
    // Both folders are shown whichever side is clicked. They are built from the pair root's name
    // on that side and the folder names below it, with a slash at the end.
    EXPECT_EQ(text(Row::AttributeRow, 5), QStringLiteral("/src/Sub/"));
    EXPECT_EQ(text(Row::CreatedRow, 5), QStringLiteral("/dst/Sub/"));
    EXPECT_EQ(text(Row::ModifiedRow, 5), ReportActionName(16));
    EXPECT_EQ(text(Row::ReferenceRow, 5), GetDateiInfo(88));
    EXPECT_FALSE(GetDateiInfo(88).isEmpty());

    // The attribute tooltips name the bits of the cell; column 6 shows its text.
    EXPECT_EQ(ReportInfoTooltip(table, table.RowOf(Row::AttributeRow), 2), GetAttributesTTT(1));
    // Guards the tooltip check above against comparing nothing with nothing.
    EXPECT_FALSE(GetAttributesTTT(1).isEmpty());
    EXPECT_EQ(ReportInfoTooltip(table, table.RowOf(Row::AttributeRow), 5), QStringLiteral("/src/Sub/"));
    EXPECT_EQ(ReportInfoTooltip(table, table.RowOf(Row::SizeRow), 2), QString());

    // The same row of the same grid again: nothing to do; the twin row of
    // the other grid fills with the target's name, action and reason.
    EXPECT_EQ(Report_ShowDateiInfo(table, r.sources(), r.file, 0), ReportInfoFill::Unchanged);
    // The key begins with the side, so the same entry clicked in the other grid is a new one and
    // fills again.
    EXPECT_EQ(Report_ShowDateiInfo(table, r.sources(), r.file, 1), ReportInfoFill::Filled);
    EXPECT_EQ(text(Row::ModifiedRow, 5), ReportActionName(7));
    EXPECT_EQ(text(Row::ReferenceRow, 5), QString());
}

TEST(ReportFileInfo, FoldersOneSidedEntriesPairRootsAndTheRest)
{
    InfoReport r;
    const struct {
        const char* what;
        // A pointer to member, so that the table can name a node before its handle is read from r.
        int InfoReport::*node;
        int side;
        ReportInfoFill result;
        // An empty size means the side has no entry, while a folder or pair root shows the
        // formatted size 0. The sizes stay in their own columns: "source only" is clicked on the
        // target side and still has its 10 bytes in the source column, next to the target's action
        // 21.
        QString sourceSize, targetSize, sourceFolder, targetFolder, action;
    } cases[] = {
        {"folder", &InfoReport::sub, 0, ReportInfoFill::Filled, FormatSizeAuto(0, true), FormatSizeAuto(0, true),
         "/src/", "/dst/", ReportActionName(1)},
        {"source only", &InfoReport::lonely, 1, ReportInfoFill::Filled, FormatSizeAuto(10, true), "", "/src/Sub/",
         "/dst/Sub/", ReportActionName(21)},
        {"pair root, source grid", &InfoReport::pair, 0, ReportInfoFill::Filled, FormatSizeAuto(0, true),
         FormatSizeAuto(0, true), "", "", ""},
        {"pair root, target grid", &InfoReport::pair, 1, ReportInfoFill::Filled, FormatSizeAuto(0, true),
         FormatSizeAuto(0, true), "", "", ""},
        {"profile root", &InfoReport::root, 0, ReportInfoFill::Emptied, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportInfoTable table;
        table.Init(false);
        // A pair shown before: emptying takes its values and its tags.
        ASSERT_EQ(Report_ShowDateiInfo(table, r.sources(), r.file, 0), ReportInfoFill::Filled);
        EXPECT_EQ(Report_ShowDateiInfo(table, r.sources(), r.*c.node, c.side), c.result);
        EXPECT_EQ(table.Cell(Row::SizeRow, 1).Text, c.sourceSize);
        EXPECT_EQ(table.Cell(Row::SizeRow, 3).Text, c.targetSize);
        EXPECT_EQ(table.Cell(Row::AttributeRow, 5).Text, c.sourceFolder);
        EXPECT_EQ(table.Cell(Row::CreatedRow, 5).Text, c.targetFolder);
        EXPECT_EQ(table.Cell(Row::ModifiedRow, 5).Text, c.action);
        EXPECT_EQ(table.Cell(Row::SizeRow, 0).Text, QStringLiteral("Größe:  ")) << "captions stay";
        // A profile root is neither file, folder nor pair. The key has to go with the values, or a
        // click back on the earlier pair would count as unchanged and leave the table empty.
        if (c.result == ReportInfoFill::Emptied) {
            EXPECT_EQ(table.Key(), QString());
            for (int column = 1; column <= 3; ++column) {
                // Tags are checked apart from the texts, since a tag left behind would still
                // produce a tooltip over an empty cell.
                EXPECT_EQ(table.Cell(Row::AttributeRow, column).Tag, 0u);
                EXPECT_EQ(ReportInfoTooltip(table, table.RowOf(Row::AttributeRow), column), QString());
            }
        }
    }

    // A one-sided file: no target values and no differences; the reference
    // date is looked up under the exact path ("Sub", not "sub").
    ReportInfoTable table;
    table.Init(false);
    Report_ShowDateiInfo(table, r.sources(), r.lonely, 0);
    // The reference row is left out because it has its own check below.
    for (Row row : {Row::SizeRow, Row::AttributeRow, Row::CreatedRow, Row::ModifiedRow}) {
        EXPECT_EQ(table.Cell(row, 2).Text, QString());
        EXPECT_EQ(table.Cell(row, 3).Text, QString());
    }
    // The source has the attributes 32, but with no target there is nothing to compare them with,
    // so the bits must not appear as a difference.
    EXPECT_EQ(table.Cell(Row::AttributeRow, 2).Tag, 0u);
    // The list holds a date for "/src/sub/new.txt" only.
    EXPECT_EQ(table.Cell(Row::ReferenceRow, 1).Text, QString());

    // Without conflict detection the profile's list is not read.
    for (int side = 0; side < 2; ++side)
        r.store.Grid(side).SetCell(r.root, QStringLiteral("KM_Sync_Dateikonflikt"), 0);
    table.Init(false);
    Report_ShowDateiInfo(table, r.sources(), r.file, 0);
    // The list still holds 45000.25 for this file, so an empty cell shows that the switch was
    // obeyed. The size below shows that the fill itself took place.
    EXPECT_EQ(table.Cell(Row::ReferenceRow, 1).Text, QString());
    EXPECT_EQ(table.Cell(Row::SizeRow, 1).Text, FormatSizeAuto(1500, true));
}

TEST(ReportFileInfo, DarkModeAddsAHeaderRowAboveTheValues)
{
    InfoReport r;
    ReportInfoTable table;
    table.Init(true);
    // The header takes index 0 and moves each value row down by one. Row names still find their
    // line through RowOf(), but a plain index has to allow for the shift.
    ASSERT_EQ(table.RowCount(), 6);
    EXPECT_EQ(table.Cell(0, 1).Text, QStringLiteral("Quelle"));
    EXPECT_EQ(table.Cell(0, 2).Text, QStringLiteral("Unterschied"));
    EXPECT_EQ(table.Cell(0, 3).Text, QStringLiteral("Ziel"));
    EXPECT_EQ(table.Cell(1, 0).Text, QStringLiteral("Größe:  "));
    Report_ShowDateiInfo(table, r.sources(), r.file, 0);
    EXPECT_EQ(ReportInfoTooltip(table, 2, 2), GetAttributesTTT(1)) << "the attribute tooltips sit on the third row";
    // Index 1 is the size row here. Without the header it would be the attribute row, so a fixed
    // index in the tooltip code would fail one of these two checks.
    EXPECT_EQ(ReportInfoTooltip(table, 1, 2), QString());
}

TEST(ReportFileInfo, TheActionTextsComeFromTheLegendAndTheConflictHandling)
{
    // GetDateiAktion() takes a legend row and not an action code, so the codes are translated
    // first.
    const int conflictAction = ReportLegendRowOf(2);
    const struct {
        // The handling value changes the text only for some actions: code 2 with 3 or 5 and code
        // 24 with 4 give a conflict text, while code 16 with 4 keeps its own name. Codes 5 and 25
        // give a dash, and the rows -1 and 26 give an empty text.
        int row, handling;
        QString text;
    } cases[] = {
        {ReportLegendRowOf(5), 0, "-"},
        {ReportLegendRowOf(25), 4, "-"},
        {conflictAction, 3, "Eine Kopie der Quell- und Zieldatei im jeweils anderen Ordner erstellen"},
        {ReportLegendRowOf(24), 4, "Quell- und Zieldatei umbenennen und eine Kopie im jeweils anderen Ordner erstellen"},
        {conflictAction, 5, "Quell- und Zieldatei umbenennen"},
        {conflictAction, 0, ReportActionName(2)},
        {ReportLegendRowOf(16), 4, ReportActionName(16)},
        {-1, 0, ""},
        {26, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDateiAktion(c.row, c.handling), c.text) << c.row << " " << c.handling;
}

TEST(ReportFileInfo, AFailedFillReportsAndShowsNoPair)
{
    // Static, so the handler below can count without capturing anything. The value survives a
    // repeated run in the same process, hence the reset on the next line.
    static int reported = 0;
    reported = 0;
    const testing_support::GlobalStateScope state{[](const QString&, const AppError&) { ++reported; }};
    InfoReport r;
    ReportInfoTable table;
    table.Init(false);
    ReportInfoSources broken = r.sources();
    // The return type has to be written out: a body that only throws would be deduced as void and
    // would not fit the callback.
    broken.GridText = [](int, int, int) -> QString { throw AppError(5, QStringLiteral("test"), QStringLiteral("x")); };
    EXPECT_THROW(Report_ShowDateiInfo(table, broken, r.file, 0), std::exception);
    // The error is reported once and still reaches the caller.
    EXPECT_EQ(reported, 1);
    // The empty key is what allows the retry below. Had the failed fill kept it, the same click
    // would return Unchanged.
    EXPECT_EQ(table.Key(), QString());
    EXPECT_EQ(table.Cell(Row::SizeRow, 1).Text, QString());
    // The same row fills on the next click.
    EXPECT_EQ(Report_ShowDateiInfo(table, r.sources(), r.file, 0), ReportInfoFill::Filled);
}

TEST(ReportFileInfo, NamesWithANewlineOrBytesThatAreNotUtf8AreShownAsTheyAre)
{
    InfoReport r;
    // Bytes that are not UTF-8 arrive as lone surrogates from the path layer.
    const QString odd = QStringLiteral("line\nbreak ") + QChar(0xDC80) + QChar(0xDCFF) + QStringLiteral(".txt");
    for (int side = 0; side < 2; ++side)
        r.store.Grid(side).SetName(r.file, odd);
    // Added to the profile's own list under the new name. The entry for "a b.txt" no longer
    // matches, so the expected date is 45100.5 and not 45000.25.
    r.lists[1]->Add(ReferenceDateText(45100.5), QStringLiteral("/src/Sub/") + odd, 0);
    ReportInfoTable table;
    table.Init(false);
    // The target side is clicked, yet column 1 still shows the source's reference date.
    Report_ShowDateiInfo(table, r.sources(), r.file, 1);
    EXPECT_EQ(table.Cell(Row::SizeRow, 5).Text, odd);
    EXPECT_EQ(table.Cell(Row::ReferenceRow, 1).Text, date(45100.5));
    // The tree model has to hand out the name unchanged as well, with no replacement characters
    // and no cut at the newline.
    EXPECT_EQ(r.models[1]->IndexOf(r.file).data().toString(), odd);
}
