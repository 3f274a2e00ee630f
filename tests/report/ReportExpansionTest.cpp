// Opening and closing the report's folders, and showing only the files
// changed on both sides: which nodes of which grid each command sets, the
// window locked and given back on every way out (a failure included), and
// STOP ending a walk with both grids still in step.
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "report/ReportExpansion.h"
#include "report/ReportWalk.h"

#include <QMap>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A host whose grid lock fails, as a broken window would.
class FailingLockHost : public RecordingRunHost {
public:
    void Report_LockWindows() override
    {
        RecordingRunHost::Report_LockWindows();
        throw std::runtime_error("the grids cannot be frozen");
    }
};

// One profile, its folder pair p and below it: a/ (a/b/ with a file in it,
// and a file), c/ with one file; the codes are those of a preview.
class ReportExpansion : public ::testing::Test {
public:
    void SetUp() override
    {
        SetRunHostForm(&host);
        ReportModel& r = RunReport();
        r.Clear();
        profile = r.AddPair(0);
        for (int side = 0; side < 2; ++side)
            r.Grid(side).SetAktion(profile, AktionProfile);
        pair = add(profile, "p", 1, AktionSourceRoot, AktionTargetRoot);
        a = add(pair, "a", 1, 1, 1);
        b = add(a, "b", 1, 1, 1);
        bFile = add(b, "x", 2, 25, 25);
        aFile = add(a, "y", 2, 16, 21);
        c = add(pair, "c", 1, 1, 1);
        cFile = add(c, "z", 2, 5, 5);
        ReportWalkCalls() = {};
        ReportWalkCalls().HoldsPreview = [this] { return preview; };
        ReportWalkCalls().StopRequested = [this] { return stopAfter >= 0 && steps++ >= stopAfter; };
    }
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        ReportWalkCalls() = {};
        RunReport().Clear();
        Globals().NextRefreshTime = 0;
    }
    int add(int parent, const char* name, qint16 fo, qint32 s, qint32 t)
    {
        ReportModel& r = RunReport();
        const int h = r.AddPair(parent);
        for (int side = 0; side < 2; ++side) {
            r.Grid(side).SetName(h, QString::fromLatin1(name));
            r.Grid(side).SetFo(h, fo);
        }
        r.Grid(0).SetAktion(h, s);
        r.Grid(1).SetAktion(h, t);
        return h;
    }
    // The expanded flags of a grid over the folders, "pabc" order.
    QString open(int side) const
    {
        const ReportGrid& g = RunReport().Grid(side);
        QString s;
        for (int h : {profile, pair, a, b, c})
            s += g.IsExpanded(h) ? u'1' : u'0';
        return s;
    }
    void setAll(bool expanded)
    {
        for (int side = 0; side < 2; ++side)
            for (int h : {profile, pair, a, b, c})
                RunReport().Grid(side).SetExpanded(h, expanded);
    }
    // The window was locked once and given back once, grids included.
    void expectLockedAndReleased() const
    {
        EXPECT_EQ(host.Calls.count(QStringLiteral("DisableControls(1)")), 1) << host.Calls.join(u' ').toStdString();
        EXPECT_EQ(host.Calls.count(QStringLiteral("EnableControls")), 1);
        EXPECT_EQ(host.Calls.filter(QStringLiteral("Report_LockWindows")).size(),
                  host.Calls.filter(QStringLiteral("Report_UnlockWindows")).size());
    }

    RecordingRunHost host;
    bool preview = true;
    int stopAfter = -1;
    int steps = 0;
    int profile = 0, pair = 0, a = 0, b = 0, bFile = 0, aFile = 0, c = 0, cFile = 0;
};

} // namespace

TEST_F(ReportExpansion, EachCommandSetsItsFoldersInTheGridsItNames)
{
    // Folder states "profile pair a b c" of the source and the target grid.
    struct Case {
        const char* Name;
        bool StartOpen;
        bool Preview;
        std::function<void(ReportExpansion&)> Run;
        const char* Source;
        const char* Target;
    };
    const Case cases[] = {
        // A preview: mirrored; the pair root stays open when closing; the
        // opened folders open their profile root too.
        {"225 preview", false, true, [](ReportExpansion&) { Report_AlleOrdnerAufklappen(true, true); }, "11111", "11111"},
        {"226 preview", true, true, [](ReportExpansion&) { Report_AlleOrdnerAufklappen(false, true); }, "11000", "11000"},
        // A copy run's report: each grid on its own, pair roots closed too.
        {"226 run", true, false, [](ReportExpansion&) { Report_AlleOrdnerAufklappen(false, true); }, "10000", "10000"},
        {"225 run", false, false, [](ReportExpansion&) { Report_AlleOrdnerAufklappen(true, true); }, "11111", "11111"},
        {"224", false, true, [](ReportExpansion&) { Report_AlleProfileAufklappen(true); }, "10000", "10000"},
        {"245", true, true, [](ReportExpansion&) { Report_AlleProfileAufklappen(false); }, "01111", "01111"},
        // 210/211: the node and its whole subtree; mirrored only with a preview.
        {"210 mirrored", false, true, [](ReportExpansion& t) { Report_OrdnerAufklappen(1, t.a, true, true); }, "00110", "00110"},
        {"210 one grid", false, false, [](ReportExpansion& t) { Report_OrdnerAufklappen(1, t.a, true, false); }, "00000", "00110"},
        {"211 one grid", true, false, [](ReportExpansion& t) { Report_OrdnerAufklappen(0, t.a, false, false); }, "11001", "11111"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        host.Calls.clear();
        setAll(k.StartOpen);
        preview = k.Preview;
        k.Run(*this);
        EXPECT_EQ(open(0), QString::fromLatin1(k.Source));
        EXPECT_EQ(open(1), QString::fromLatin1(k.Target));
        expectLockedAndReleased();
    }
}

TEST_F(ReportExpansion, AFolderWithoutSubtreeOnlyLocksAndUnlocks)
{
    const int empty = add(pair, "e", 1, 1, 1);
    setAll(false);
    Report_OrdnerAufklappen(0, empty, true, true);
    Report_OrdnerAufklappen(0, cFile, true, true);
    EXPECT_EQ(open(0), QStringLiteral("00000"));
    EXPECT_FALSE(RunReport().Grid(0).IsExpanded(empty));
    EXPECT_EQ(host.Calls.count(QStringLiteral("EnableControls")), 2);
}

TEST_F(ReportExpansion, OnlyTheFilesChangedOnBothSidesStayWithTheirFoldersOpen)
{
    setAll(false);
    Report_RemoveAndShowOnlyFilesEditedOnBothSides(true);
    ReportModel& r = RunReport();
    EXPECT_TRUE(r.IsValid(bFile));
    EXPECT_TRUE(r.IsValid(b));
    EXPECT_TRUE(r.IsValid(a));
    EXPECT_FALSE(r.IsValid(aFile));
    EXPECT_FALSE(r.IsValid(c)) << "a folder left empty goes whatever its code";
    EXPECT_FALSE(r.IsValid(cFile));
    EXPECT_TRUE(r.IsValid(pair)) << "pair and profile roots stay";
    EXPECT_EQ(r.Grid(0).Count(), r.Grid(1).Count());
    // b holds the file; a and the roots open so that it is seen.
    EXPECT_TRUE(r.Grid(0).IsExpanded(b) && r.Grid(1).IsExpanded(b));
    EXPECT_TRUE(r.Grid(0).IsExpanded(a) && r.Grid(0).IsExpanded(profile));
    expectLockedAndReleased();
}

TEST_F(ReportExpansion, StopEndsTheWalkAfterTheCurrentNodeWithTheGridsInStep)
{
    // The refresh is due at every node, so events run and the bar moves.
    double now = 1e7; // later than any refresh the program set before
    ReportWalkCalls().Now = [&now] { return now += 1; };
    QList<int> progress;
    ReportWalkCalls().ShowReportProgress = [&progress](int p) { progress << p; };
    setAll(false);
    stopAfter = 1;
    Report_AlleOrdnerAufklappen(true, true);
    // Opening runs from the last node up: c/z, then c, then STOP.
    EXPECT_EQ(open(0), QStringLiteral("11001"));
    EXPECT_EQ(open(0), open(1));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 0);
    for (int p : progress)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    expectLockedAndReleased();

    stopAfter = 0;
    steps = 0;
    host.Calls.clear();
    Report_RemoveAndShowOnlyFilesEditedOnBothSides(true);
    EXPECT_FALSE(RunReport().IsValid(cFile));
    EXPECT_TRUE(RunReport().IsValid(c)) << "stopped after the first node";
    EXPECT_EQ(RunReport().Grid(0).Count(), RunReport().Grid(1).Count());
    expectLockedAndReleased();
}

TEST_F(ReportExpansion, AFailureNeverLeavesTheWindowLocked)
{
    FailingLockHost failing;
    SetRunHostForm(&failing);
    Report_AlleOrdnerAufklappen(true, true);
    Report_AlleProfileAufklappen(true);
    Report_OrdnerAufklappen(0, a, true, true);
    Report_RemoveAndShowOnlyFilesEditedOnBothSides(true);
    EXPECT_EQ(failing.Calls.count(QStringLiteral("DisableControls(1)")), 4) << failing.Calls.join(u' ').toStdString();
    EXPECT_EQ(failing.Calls.count(QStringLiteral("EnableControls")), 4);
    EXPECT_EQ(failing.Calls.filter(QStringLiteral("Report_UnlockWindows")).size(), 4);
}
