// The INFO node of a profile in the report: found or added under both root
// nodes, its statistics rows rebuilt from the profile's counters, each side
// with its own figure, worded in the future while a preview is shown and in
// the past afterwards.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunStatistics.h"
#include "settings/NumberFormat.h"
#include "preview/PreviewState.h"
#include "preview/ReportInfos.h"
#include "settings/ProgramOptions.h"

#include <gmock/gmock.h>

namespace {

// The tests work on the one global report and the global counters, so both SetUp and TearDown
// clear them; figures left by another test would otherwise turn up as rows here.
class ReportInfosTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        RunReport().Clear();
        ClearProfileSection(CurrentRunStatistics());
        // The returned number names the same node in both grids, so one value is enough to set the
        // name on the source side (0) and the target side (1).
        profile = RunReport().AddPair(0);
        RunReport().Grid(0).SetName(profile, QStringLiteral("PROFIL: P"));
        RunReport().Grid(1).SetName(profile, QStringLiteral("PROFIL: P"));
    }
    void TearDown() override
    {
        // A test may end with this flag still set, and the row texts depend on it.
        ReportHoldsPreview() = false;
        RunReport().Clear();
        ClearProfileSection(CurrentRunStatistics());
    }

    // The rows under the INFO node of the side: "picture fo aktion|text".
    QStringList rows(int side) const
    {
        const ReportModel& m = RunReport();
        QStringList out;
        // Without any child, value(0) gives 0, the parent of the top-level nodes. The result would
        // then list the profile node itself, and the comparison fails instead of reading past the
        // end.
        const int info = m.Children(profile).value(0);
        for (int row : m.Children(info)) {
            const ReportGrid& g = m.Grid(side);
            // For 6 backed-up files on the source side this gives "27 7 0|Dateien, die gesichert
            // werden: 6", so picture, kind, code and text are compared in one string.
            out << QStringLiteral("%1 %2 %3|%4")
                       .arg(g.Node(row).Image)
                       .arg(g.Fo(row))
                       .arg(g.Aktion(row))
                       .arg(g.NameView(row).toString());
        }
        return out;
    }

    int profile = 0;
};

TEST_F(ReportInfosTest, EveryRowInBothTensesWithEachSidesFigure)
{
    // The figures are {source, target}. In every pair at least one is above zero, because a row
    // appears on both sides as soon as one side has something to show.
    RunStatistics& s = CurrentRunStatistics();
    s.FilesFiltered = {1, 2};
    s.FilesOverwritten = {0, 3};
    s.FilesCreated = {4, 0};
    s.FilesDeleted = {0, 5};
    s.FilesBackedUp = {6, 0};
    s.FoldersCreated = {7, 8};
    s.FoldersDeleted = {9, 0};
    s.FoldersFiltered = {0, 10};
    s.SideErrors = {11, 12};
    // The index is the side written to, so this row is crossed: the source column says "in das
    // Ziel kopiert" with 1234567, the target column says "in die Quelle kopiert" with 0.
    s.BytesCopied = {0, 1234567};
    Options().ShowColumnSize = true;
    Options().ShowColumnSizeFormat = 2;
    // The expected sizes come from the formatter with the same unit 2 as the option above, so the
    // test does not fix the formatter's own output.
    const QString copied = FormatSizeByUnit(2, 1234567, true, false, true);
    const QString none = FormatSizeByUnit(2, 0, true, false, true);
    struct Tense {
        bool previewing;
        QStringList source;
        QStringList target;
    };
    const Tense tenses[] = {
        {true,
         {"9 3 9|Dateien, die gefiltert werden: 1", "7 4 7|Dateien, die überschrieben werden: 0",
          "21 5 21|Dateien, die erstellt werden: 4", "6 6 6|Dateien, die gelöscht werden: 0",
          "27 7 0|Dateien, die gesichert werden: 6", "4 8 4|Ordner, die erstellt werden: 7",
          "3 9 3|Ordner, die gelöscht werden: 9", "10 10 10|Ordner, die gefiltert werden: 0",
          "23 11 13|Fehlermeldungen: 11", "16 12 16|Daten, die in das Ziel kopiert werden: " + copied},
         {"9 3 9|Dateien, die gefiltert werden: 2", "7 4 7|Dateien, die überschrieben werden: 3",
          "21 5 21|Dateien, die erstellt werden: 0", "6 6 6|Dateien, die gelöscht werden: 5",
          "27 7 0|Dateien, die gesichert werden: 0", "4 8 4|Ordner, die erstellt werden: 8",
          "3 9 3|Ordner, die gelöscht werden: 0", "10 10 10|Ordner, die gefiltert werden: 10",
          "23 11 13|Fehlermeldungen: 12", "18 12 18|Daten, die in die Quelle kopiert werden: " + none}},
        {false,
         {"9 3 9|Dateien gefiltert: 1", "7 4 7|Dateien überschrieben: 0", "21 5 21|Dateien erstellt: 4",
          "6 6 6|Dateien gelöscht: 0", "27 7 0|Dateien gesichert: 6", "4 8 4|Ordner erstellt: 7",
          "3 9 3|Ordner gelöscht: 9", "10 10 10|Ordner gefiltert: 0", "23 11 13|Fehlermeldungen: 11",
          "16 12 16|Daten ins Ziel kopiert: " + copied},
         {"9 3 9|Dateien gefiltert: 2", "7 4 7|Dateien überschrieben: 3", "21 5 21|Dateien erstellt: 0",
          "6 6 6|Dateien gelöscht: 5", "27 7 0|Dateien gesichert: 0", "4 8 4|Ordner erstellt: 8",
          "3 9 3|Ordner gelöscht: 0", "10 10 10|Ordner gefiltert: 10", "23 11 13|Fehlermeldungen: 12",
          "18 12 18|Daten in die Quelle kopiert: " + none}},
    };
    int target = 0;
    // Passing true only prepares the INFO node. The second argument is an output: it starts at 0
    // and must come back as the profile's number, as both grids share their numbering.
    Report_InitInfos(profile, target, true);
    EXPECT_EQ(target, profile); // the twin handed back
    // The second round runs on the report the first one left. Rows that were appended rather than
    // rebuilt would give 20 instead of 10, and the old tense would still be there.
    for (const Tense& t : tenses) {
        SCOPED_TRACE(t.previewing ? "previewing" : "after processing");
        ReportHoldsPreview() = t.previewing;
        int z = 0;
        Report_InitInfos(profile, z);
        // One INFO node per side, the first child, whatever the calls before.
        ASSERT_EQ(RunReport().Children(profile).size(), 1);
        // The size is asserted beforehand because first() must not be called on an empty list.
        const int info = RunReport().Children(profile).first();
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(RunReport().Grid(side).NameView(info), QStringLiteral("INFO"));
            EXPECT_EQ(RunReport().Grid(side).Aktion(info), AktionInformation);
            EXPECT_EQ(RunReport().Grid(side).Fo(info), 0);
        }
        EXPECT_EQ(rows(0), t.source);
        EXPECT_EQ(rows(1), t.target);
    }
}

TEST_F(ReportInfosTest, OnlyFiguresAboveZeroMakeRowsAndInitMakesNone)
{
    // One side above zero is enough: the target's 3 also brings a row with 0 on the source side,
    // while the counters at zero on both sides bring none.
    CurrentRunStatistics().FilesDeleted = {0, 3};
    int z = 0;
    Report_InitInfos(profile, z, true);
    EXPECT_TRUE(rows(0).isEmpty());
    ReportHoldsPreview() = true;
    Report_InitInfos(profile, z);
    EXPECT_EQ(rows(0), QStringList{"6 6 6|Dateien, die gelöscht werden: 0"});
    EXPECT_EQ(rows(1), QStringList{"6 6 6|Dateien, die gelöscht werden: 3"});
    // With the counters back at zero the next call must take the old row away, but keep the INFO
    // node: the two remaining nodes are the profile and INFO.
    ClearProfileSection(CurrentRunStatistics());
    Report_InitInfos(profile, z);
    EXPECT_TRUE(rows(0).isEmpty());
    EXPECT_TRUE(rows(1).isEmpty());
    EXPECT_EQ(RunReport().Count(), 2);
}

TEST_F(ReportInfosTest, TheInfoNodeIsFoundAfterOtherChildrenAndExpandedWhenAsked)
{
    Options().ExpandInfoSection = true;
    int z = 0;
    Report_InitInfos(profile, z, true);
    // The folder pair is added after INFO exists, so the next call has to pick INFO out among
    // several children. A second INFO node would make three children instead of two.
    const int pair = RunReport().AddPair(profile);
    Report_InitInfos(profile, z);
    ASSERT_EQ(RunReport().Children(profile).size(), 2);
    const int info = RunReport().Children(profile).first();
    EXPECT_NE(info, pair);
    EXPECT_TRUE(RunReport().Grid(0).IsExpanded(info));
    EXPECT_TRUE(RunReport().Grid(1).IsExpanded(info));
}

} // namespace
