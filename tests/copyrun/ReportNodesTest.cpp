#include "GlobalStateScope.h"
#include "WalkStateInEffect.h"
#include "copyrun/ReportNodes.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"
#include "settings/GlobalWords.h"
#include "settings/ProgramOptions.h"

#include <gtest/gtest.h>

namespace {
int g_errors = 0;
void countError(const QString&, const AppError&) { ++g_errors; }

class ReportNodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_errors = 0;
        Mode().Start = StartMode::MainWindow;
        CurrentProfile().CreateNoReport = false;
        CurrentRun().SecondPass = false;
        CurrentRunStatistics().CopyModeClass = CopyModeClassOneWay;
        Options().ReportUseFontColors = false;
        Options().UnicodeSupport = false;
        for (int code = 1; code <= 26; ++code) {
            Options().ReportBackcolor[code] = 0x100 + code;
            Options().ReportFrontcolor[code] = 0x200 + code;
        }
        RunReport().Clear();
    }
    void TearDown() override
    {
        CurrentRun().SecondPass = false;
        RunReport().Clear();
    }
    testing_support::GlobalStateScope state_{countError};
    static ReportGrid& grid(int side) { return RunReport().Grid(side); }
};

TEST_F(ReportNodes, OnlyAMainWindowRunOfAReportingProfileKeepsNodes)
{
    for (StartMode mode : {StartMode::CommandLineRun, StartMode::Scheduler}) {
        Mode().Start = mode;
        EXPECT_EQ(NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/s/a"),
                                  QStringLiteral("a"), 21),
                  0);
    }
    Mode().Start = StartMode::MainWindow;
    CurrentProfile().CreateNoReport = true;
    EXPECT_EQ(NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/s/a"),
                              QStringLiteral("a"), 21),
              0);
    EXPECT_EQ(grid(0).Count() + grid(1).Count(), 0);
}

TEST_F(ReportNodes, AFolderOfExactlyTheSameNameIsUsedAgain)
{
    const int parent = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, false, QStringLiteral("/s"),
                                       QStringLiteral("s"), 1);
    const int docs = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, parent, false, QStringLiteral("/s/docs"),
                                     QStringLiteral("docs"), 4);
    ASSERT_GT(docs, 0);
    // Linux folders differing in case are two folders.
    const int upper = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, parent, false, QStringLiteral("/s/Docs"),
                                      QStringLiteral("Docs"), 1);
    EXPECT_NE(upper, docs);
    // The same name again: the existing node, its caption, picture and action kept.
    EXPECT_EQ(NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, parent, false, QStringLiteral("/s/docs"),
                              QStringLiteral("docs"), 14),
              docs);
    EXPECT_EQ(grid(0).Node(docs).Aktion, 4);
    EXPECT_EQ(grid(0).Node(docs).Image, 4);
    // A file of that name gets a node of its own.
    const int file = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, parent, true, QStringLiteral("/s/docs"),
                                     QStringLiteral("docs"), 21);
    EXPECT_NE(file, docs);
    EXPECT_EQ(grid(0).ChildrenCount(parent), 3);

    EXPECT_TRUE(Node_IsFolder({&grid(0), docs}));
    EXPECT_FALSE(Node_IsFolder({&grid(0), file}));
    EXPECT_EQ(grid(0).Cell(file, QStringLiteral("name")).toString(), QStringLiteral("docs"));
    EXPECT_EQ(grid(0).Cell(file, QStringLiteral("aktion")).toInt(), 21);
    EXPECT_EQ(grid(0).Cell(file, QStringLiteral("fo")).toInt(), 2);
    EXPECT_EQ(grid(0).Indent(file), 1);
}

TEST_F(ReportNodes, TheReversePassOfATwoWayPairWritesToTheOtherGrid)
{
    CurrentRun().SecondPass = true;
    CurrentRunStatistics().CopyModeClass = CopyModeClassTwoWay;
    const int node = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/t/a"),
                                     QStringLiteral("a"), 21);
    EXPECT_EQ(grid(0).Count(), 1);
    EXPECT_TRUE(grid(1).IsValid(node));
    EXPECT_EQ(NodeHinzufuegen(testing_support::WalkStateInEffect(), 1, 0, true, QStringLiteral("/s/b"),
                              QStringLiteral("b"), 21),
              2);
    EXPECT_EQ(grid(0).Count(), 2);
    // A one-way mode keeps its sides in its second pass.
    CurrentRunStatistics().CopyModeClass = CopyModeClassOneWay;
    NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/s/c"), QStringLiteral("c"), 21);
    EXPECT_EQ(grid(0).Count(), 3);
}

TEST_F(ReportNodes, ColoursComeFromTheActionCodeWhenTheOptionsSaySo)
{
    const int plain = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/s/a"),
                                      QStringLiteral("a"), 7);
    EXPECT_EQ(grid(0).Node(plain).Colors.Back, -1);
    Options().ReportUseFontColors = true;
    const int coloured = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/s/b"),
                                         QStringLiteral("b"), 7);
    EXPECT_EQ(grid(0).Node(coloured).Colors.Back, 0x107);
    EXPECT_EQ(grid(0).Node(coloured).Colors.Text, 0x207);
    EXPECT_EQ(grid(0).Node(coloured).SelectedColors.Back, -1);

    // The legend also colours the selection; the other node gets its own code's colours.
    const int other = grid(1).Add(0);
    grid(1).SetAktion(other, 9);
    Node_SetColorAndFont({&grid(0), plain}, {&grid(1), other}, true);
    EXPECT_EQ(grid(0).Node(plain).SelectedColors.Text, 0x207);
    EXPECT_EQ(grid(1).Node(other).Colors.Back, 0x109);
    EXPECT_EQ(g_errors, 0);

    // A code outside 1 to 26 is an error and changes nothing.
    grid(1).SetAktion(other, 27);
    grid(1).SetColors(other, {});
    Node_SetColorAndFont({&grid(1), other}, {}, false);
    EXPECT_EQ(grid(1).Node(other).Colors.Back, -1);
    EXPECT_EQ(g_errors, 1);
}

TEST_F(ReportNodes, UnicodeSupportEscapesTheCaptionButNotTheName)
{
    Options().UnicodeSupport = true;
    const int node = NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QStringLiteral("/s/ä"),
                                     QStringLiteral("ä"), 21);
    EXPECT_NE(grid(0).Node(node).Caption, QStringLiteral("ä"));
    EXPECT_TRUE(grid(0).Node(node).Caption.contains(QStringLiteral("\\")));
    EXPECT_EQ(grid(0).Node(node).Name, QStringLiteral("ä"));
}

TEST_F(ReportNodes, AnUnknownParentIsAnError)
{
    EXPECT_EQ(NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 99, true, QStringLiteral("/s/a"),
                              QStringLiteral("a"), 21),
              0);
    EXPECT_EQ(g_errors, 1);
}

TEST_F(ReportNodes, CopyModeNamesAndClasses)
{
    const int classes[] = {0, 0, 0, 1, 1, 2};
    for (int mode = 0; mode <= 5; ++mode) {
        CurrentProfile().CopyMode = quint8(mode);
        EXPECT_EQ(GetKopiermodusName(CurrentProfile(), CurrentRunStatistics()),
                  GlobalWords().CopyModeNames.value(mode));
        EXPECT_EQ(CurrentRunStatistics().CopyModeClass, classes[mode]);
    }
    EXPECT_EQ(GlobalWords().CopyModeNames.value(3), QStringLiteral("Synchronisieren"));
    CurrentProfile().CopyMode = 6;
    EXPECT_EQ(GetKopiermodusName(CurrentProfile(), CurrentRunStatistics()), QString());
    EXPECT_EQ(CurrentRunStatistics().CopyModeClass, 2);
}

TEST(ReportModel, RemovedNodesTakeTheirSubtreeAndKeepOtherIndices)
{
    ReportGrid g;
    const int a = g.Add(0);
    g.SetName(a, QStringLiteral("x"));
    const int child = g.Add(a);
    g.SetName(child, QStringLiteral("c"));
    const int b = g.Add(0);
    g.SetName(b, QStringLiteral("x")); // a later sibling of the same name
    EXPECT_EQ(g.FindChildByName(0, QStringLiteral("x")), a);

    g.RemoveItem(a);
    EXPECT_FALSE(g.IsValid(a));
    EXPECT_FALSE(g.IsValid(child));
    EXPECT_EQ(g.Count(), 1);
    EXPECT_EQ(g.FindChildByName(0, QStringLiteral("x")), b);
    EXPECT_EQ(g.ChildrenCount(0), 1);
    const int c = g.Add(0);
    EXPECT_GT(c, b); // no index is given out twice
    EXPECT_EQ(g.Add(a), 0); // nothing goes under a removed node

    // Renaming moves the node in the look-up.
    g.SetName(b, QStringLiteral("y"));
    EXPECT_EQ(g.FindChildByName(0, QStringLiteral("x")), 0);
    EXPECT_EQ(g.FindChildByName(0, QStringLiteral("y")), b);
    g.SetCell(c, QStringLiteral("size"), 42);
    EXPECT_EQ(g.Cell(c, QStringLiteral("size")).toInt(), 42);
}
} // namespace
