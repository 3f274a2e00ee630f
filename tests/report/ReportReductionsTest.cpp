// The report's reductions and folder expansion over a small report of one
// profile: which node pairs each reduction takes out of both grids, by the
// action codes on both sides, and which folders each expansion mode opens.
#include "ReportTestTree.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "report/ReportReductions.h"
#include "report/ReportWalk.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// d/ holds only identical entries; f/ is a filtered folder; k/ is a
// filtered folder whose target is to be deleted; n/ holds a file to copy.
const testing_support::ReportTestEntry kReport[] = {
    {"d/", 1, 1},       {"d/same", 5, 5},   {"d/both", 26, 26}, {"d/gone", 5, 20}, {"d/e/", 1, 19},
    {"f/", 10, 19},     {"f/x", 9, 20},     {"k/", 10, 3},      {"k/y", 9, 6},     {"n/", 1, 1},
    {"n/new", 16, 21},  {"n/old", 20, 5},   {"n/filt", 9, 20},  {"n/fdel", 9, 6},  {"n/ff", 9, 9},
    {"c/", 15, 4},      {"c/z", 16, 21},
};

class ReportReductions : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRunHostForm(&host);
        ReportModel& r = RunReport();
        r.Clear();
        profile = r.AddPair(0);
        for (int side = 0; side < 2; ++side)
            r.Grid(side).SetAktion(profile, AktionProfile);
        info = r.AddPair(profile);
        r.Grid(0).SetAktion(info, AktionInformation);
        pair = addFolderPair(profile);
        nodes = testing_support::AddReportTestEntries(r, pair, kReport);
    }
    void TearDown() override
    {
        RunReport().Clear();
        SetRunHostForm(nullptr);
    }
    static int addFolderPair(int profileNode)
    {
        ReportModel& r = RunReport();
        const int node = r.AddPair(profileNode);
        for (int side = 0; side < 2; ++side)
            r.Grid(side).SetFo(node, 1);
        r.Grid(0).SetAktion(node, AktionSourceRoot);
        r.Grid(1).SetAktion(node, AktionTargetRoot);
        return node;
    }
    // The entries still in the report.
    QSet<QString> left() const
    {
        QSet<QString> out;
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (RunReport().IsValid(it.value()))
                out << it.key();
        return out;
    }
    static QSet<QString> all()
    {
        QSet<QString> out;
        for (const testing_support::ReportTestEntry& e : kReport)
            out << QString::fromLatin1(e.Path);
        return out;
    }

    RecordingRunHost host;
    int profile = 0, info = 0, pair = 0;
    QMap<QString, int> nodes;
};

TEST_F(ReportReductions, EachReductionTakesItsPairsOutOfBothGrids)
{
    struct Case {
        const char* what;
        std::function<void()> reduce;
        QStringList gone;
    };
    const QList<Case> cases = {
        {"filtered, mode 0", [] { Report_RemoveFilteredFiles(0, false); },
         {"f/", "f/x", "k/", "k/y", "n/filt", "n/fdel", "n/ff"}},
        {"filtered folders, mode 1", [] { Report_RemoveFilteredFiles(1, false); }, {"f/", "f/x", "k/", "k/y"}},
        // Mode 2 keeps what is to be deleted on the target side.
        {"filtered without deletions, mode 2", [] { Report_RemoveFilteredFiles(2, false); },
         {"f/", "f/x", "n/filt", "n/ff"}},
        {"no action", [] { Report_RemoveFilesNoAction(false); },
         {"d/", "d/same", "d/both", "d/gone", "d/e/", "n/old"}},
        {"identical", [] { Report_RemoveIdenticalFiles(false); }, {"d/same", "d/both"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        nodes.clear();
        SetUp();
        k.reduce();
        QSet<QString> expected = all();
        for (const QString& g : k.gone)
            expected.remove(g);
        EXPECT_EQ(left(), expected);
        EXPECT_EQ(RunReport().Grid(0).Count(), RunReport().Grid(1).Count());
        EXPECT_TRUE(RunReport().IsValid(pair));
        EXPECT_TRUE(RunReport().IsValid(info));
        EXPECT_TRUE(host.Calls.contains(QStringLiteral("pbrFortschritt(1)=100;")));
    }
}

TEST_F(ReportReductions, AProfileGoesWhenNoneOfItsPairsHasEntriesLeft)
{
    ReportModel& r = RunReport();
    // A second profile: its INFO node and an empty folder pair.
    const int empty = r.AddPair(0);
    r.AddPair(empty);
    addFolderPair(empty);
    Report_RemoveProfilesNoActions(false);
    EXPECT_TRUE(r.IsValid(profile));
    EXPECT_FALSE(r.IsValid(empty));
    r.RemoveChildren(pair);
    Report_RemoveProfilesNoActions(false);
    EXPECT_EQ(r.Count(), 0);
    EXPECT_TRUE(host.Calls.filter(QStringLiteral("DisableControls")).isEmpty());
}

TEST_F(ReportReductions, TheExpansionModesOpenTheFoldersOfTheirActions)
{
    struct Case {
        quint8 mode;
        QStringList open;
    };
    // k/ (10, 3) opens for any action, and without filtering through its
    // deletion; f/ only for filtering; c/ for copying; n/ for its files;
    // d/ for the file new on both sides.
    const Case cases[] = {{0, {"d/", "f/", "k/", "n/", "c/"}}, {2, {"d/", "k/", "n/", "c/"}}, {1, {"n/", "c/"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.mode));
        for (int node : nodes)
            for (int side = 0; side < 2; ++side)
                RunReport().Grid(side).SetExpanded(node, false);
        Report_AlleOrdnerMitAktionenAufklappen(k.mode, false);
        QStringList open;
        for (const testing_support::ReportTestEntry& e : kReport) {
            const int node = nodes.value(QString::fromLatin1(e.Path));
            if (RunReport().Grid(0).IsExpanded(node)) {
                open << QString::fromLatin1(e.Path);
                EXPECT_TRUE(RunReport().Grid(1).IsExpanded(node));
            }
        }
        EXPECT_EQ(open, k.open);
        // The pair root was set collapsed, but the folders opened below it
        // open it again, so that they are seen.
        EXPECT_TRUE(RunReport().Grid(0).IsExpanded(pair));
    }
}

TEST_F(ReportReductions, AsACommandTheWalkLocksAndUnlocksTheWindow)
{
    Report_RemoveIdenticalFiles(true);
    const QStringList expected = {"DisableControls(1)", "Report_LockWindows", "EnableControls",
                                  "Report_UnlockWindows(0)"};
    QStringList seen;
    for (const QString& call : host.Calls)
        if (expected.contains(call))
            seen << call;
    EXPECT_EQ(seen, expected);
}

// STOP ends the walk after the node it was given at; what was removed
// stays, the window is freed as after a whole walk.
TEST_F(ReportReductions, StopEndsTheWalkAfterTheCurrentNode)
{
    int steps = 0;
    ReportWalkCalls().StopRequested = [&] { return ++steps >= 3; };
    Report_RemoveIdenticalFiles(true);
    ReportWalkCalls() = {};
    Globals().NextRefreshTime = 0;
    // Three nodes from the end (c/z, c/, n/ff) were looked at: none of them
    // is identical, so everything is still there.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(left(), all());
    EXPECT_TRUE(host.Calls.contains("EnableControls"));
    EXPECT_EQ(host.Calls.last(), "StatusbarSetTextLeft()") << host.Calls.join(u',').toStdString();
    // Without STOP the same command takes the identical pairs out.
    Report_RemoveIdenticalFiles(true);
    EXPECT_FALSE(left().contains("d/same"));
}

} // namespace
