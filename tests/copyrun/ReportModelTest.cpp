// The report store's pair layer: a table of operations on one model, each
// followed by the shape of both grids in position order, the notices a view
// model would hear, and the position <-> handle mapping; then the cells, the
// run's node adding through the pair layer, and the name look-up.
#include "GlobalStateScope.h"
#include "WalkStateInEffect.h"
#include "TestSupport.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "core/ErrorHandler.h"
#include "core/RunMode.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "profiles/CurrentProfile.h"
#include "settings/ProgramOptions.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Both grids in position order: one "source|target" per node, indented by
// level, "-" for an empty placeholder.
QString shape(const ReportModel& m)
{
    QStringList rows;
    for (int i = 0; i < m.Count(); ++i) {
        const int h = m.HandleAt(i);
        QString row = QString(m.Level(h), u'.');
        for (int side = 0; side < 2; ++side) {
            const ReportNodeData n = m.Grid(side).Node(h);
            row += (side ? QStringLiteral("|") : QString()) + (n.Placeholder ? QStringLiteral("-") : n.Name);
        }
        rows << row;
    }
    return rows.join(u' ');
}

// The structural notices, as "ins P r", "rm P r-r", "mv P" and "reset".
class Recorder : public ReportChangeListener {
public:
    QStringList Events;
    void RowsInserted(int parent, int first, int last) override { add("ins", parent, first, last); }
    void RowsRemoved(int parent, int first, int last) override { add("rm", parent, first, last); }
    void RowsMoved(int parent, const QVector<int>&) override { Events << QStringLiteral("mv %1").arg(parent); }
    void ModelReset() override { Events << QStringLiteral("reset"); }

private:
    void add(const char* what, int parent, int first, int last)
    {
        Events << QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(parent).arg(
                      first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    }
};

TEST(ReportStore, PairOperationsKeepTheTwinsAndThePositions)
{
    ReportModel m;
    Recorder rec;
    m.AddListener(&rec);
    QMap<QString, int> h; // node names -> handles
    const auto add = [&](const QString& name, const QString& parent, int realSide) {
        const int handle = m.AddPair(h.value(parent, 0), realSide);
        for (int side = 0; side < 2; ++side) {
            if (realSide < 0 || realSide == side)
                m.Grid(side).SetName(handle, name);
        }
        h[name] = handle;
    };
    struct Step {
        const char* label;
        std::function<void()> op;
        const char* shape;
        const char* events;
    };
    const Step steps[] = {
        {"a profile pair", [&] { add("P", "", -1); }, "P|P", "ins 0 0"},
        {"a source-only entry", [&] { add("a", "P", 0); }, "P|P .a|-", "ins 1 0"},
        {"a target-only entry", [&] { add("b", "P", 1); }, "P|P .a|- .-|b", "ins 1 1"},
        {"a folder on both sides", [&] { add("c", "P", -1); }, "P|P .a|- .-|b .c|c", "ins 1 2"},
        {"a child of an inner folder", [&] { add("a1", "a", 0); }, "P|P .a|- ..a1|- .-|b .c|c", "ins 2 0"},
        {"the placeholder filled",
         [&] {
             m.Grid(1).SetPlaceholder(h["a"], false);
             m.Grid(1).SetName(h["a"], QStringLiteral("a"));
         },
         "P|P .a|a ..a1|- .-|b .c|c", ""},
        {"one level reordered", [&] { EXPECT_TRUE(m.ReorderChildren(h["P"], {2, 0, 1})); },
         "P|P .c|c .a|a ..a1|- .-|b", "mv 1"},
        {"no permutation changes nothing", [&] { EXPECT_FALSE(m.ReorderChildren(h["P"], {0, 0, 1})); },
         "P|P .c|c .a|a ..a1|- .-|b", ""},
        {"a second profile", [&] { add("Q", "", -1); }, "P|P .c|c .a|a ..a1|- .-|b Q|Q", "ins 0 1"},
        {"both sets of children removed", [&] { m.RemoveChildren(h["a"]); }, "P|P .c|c .a|a .-|b Q|Q", "rm 2 0"},
        {"one side emptied: the twin keeps its entry", [&] { m.ClearSide(0, h["a"]); },
         "P|P .c|c .-|a .-|b Q|Q", ""},
        {"one side emptied: the pair goes with its last entry", [&] { m.ClearSide(1, h["b"]); },
         "P|P .c|c .-|a Q|Q", "rm 1 2"},
        {"a pair removed with both sub-trees", [&] { m.RemovePair(h["P"]); }, "Q|Q", "rm 0 0"},
        {"cleared", [&] { m.Clear(); }, "", "reset"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        rec.Events.clear();
        s.op();
        EXPECT_EQ(shape(m), QString::fromLatin1(s.shape));
        EXPECT_EQ(rec.Events.join(u','), QString::fromLatin1(s.events));
        EXPECT_EQ(m.Grid(0).Count(), m.Grid(1).Count());
        for (int i = 0; i < m.Count(); ++i) {
            const int node = m.HandleAt(i);
            EXPECT_EQ(m.Position(node), i);
            EXPECT_EQ(m.Children(m.Parent(node)).indexOf(node), m.Row(node)) << "row of node " << i;
        }
        // Back through the tree order without positions.
        int visited = 0;
        for (int node = m.LastInOrder(); node != 0; node = m.PreviousInOrder(node))
            EXPECT_EQ(m.Position(node), m.Count() - 1 - visited++);
        EXPECT_EQ(visited, m.Count());
    }
    EXPECT_FALSE(m.IsValid(h["a1"]));
    EXPECT_EQ(m.HandleAt(0), 0);
    EXPECT_EQ(m.Position(h["Q"]), -1);
    m.RemoveListener(&rec);
}

// Positions stay right when nodes are added in the middle of the tree, as a
// walk adds the files of a folder after its sub-folders' contents.
TEST(ReportStore, PositionsAfterAddingInTheMiddle)
{
    ReportModel m;
    const int p = m.AddPair(0);
    const int a = m.AddPair(p);
    const int b = m.AddPair(p);
    EXPECT_EQ(m.Position(b), 2);
    const int a1 = m.AddPair(a); // before b in tree order
    EXPECT_EQ(m.Position(a1), 2);
    EXPECT_EQ(m.Position(b), 3);
    const int b1 = m.AddPair(b); // at the end
    EXPECT_EQ(m.Position(b1), 4);
    EXPECT_EQ(m.HandleAt(4), b1);
    EXPECT_EQ(m.HandleAt(5), 0);
}

// A walk from the last node back that removes as it goes (as the report's
// reductions do) sees every node once, each folder after everything below it.
TEST(ReportStore, AWalkBackInTreeOrderMayRemoveTheNodeItStandsOn)
{
    ReportModel m;
    QStringList names;
    const auto add = [&](int parent, const QString& name) {
        const int h = m.AddPair(parent);
        m.Grid(0).SetName(h, name);
        return h;
    };
    const int p = add(0, QStringLiteral("P"));
    const int a = add(p, QStringLiteral("a"));
    add(a, QStringLiteral("a1"));
    add(a, QStringLiteral("a2"));
    const int b = add(p, QStringLiteral("b"));
    add(b, QStringLiteral("b1"));
    add(p, QStringLiteral("c"));
    for (int node = m.LastInOrder(); node != 0;) {
        const int before = m.PreviousInOrder(node);
        names << m.Grid(0).NameView(node).toString() + (m.Children(node).isEmpty() ? QString() : QStringLiteral("+"));
        // Every leaf but "a1" goes; a folder left empty goes with it.
        if (node != p && m.Grid(0).NameView(node) != u"a1" && m.Children(node).isEmpty())
            m.RemovePair(node);
        node = before;
    }
    EXPECT_EQ(names.join(u' '), QStringLiteral("c b1 b a2 a1 a+ P+"));
    EXPECT_EQ(shape(m), QStringLiteral("P| .a| ..a1|"));
    EXPECT_EQ(m.Row(m.HandleAt(2)), 0);
}

TEST(ReportStore, TypedCellsReadEmptyUntilWrittenAndColumnTextsAreWorkedOut)
{
    ReportModel m;
    ReportGrid& g = m.Grid(0);
    const int n = m.AddPair(0);
    for (const char* cell : {"size", "attr", "adatum", "edatum", "zdatum", "info", "size2"})
        EXPECT_FALSE(g.Cell(n, QLatin1String(cell)).isValid()) << cell;
    EXPECT_EQ(g.ColumnText(n, 5), QString());
    g.SetCell(n, QStringLiteral("size"), qint64(5) << 32);
    g.SetCell(n, QStringLiteral("attr"), 32);
    g.SetCell(n, QStringLiteral("adatum"), 46000.5);
    g.SetCell(n, QStringLiteral("info"), QStringLiteral("02"));
    EXPECT_EQ(g.Cell(n, QStringLiteral("size")).toLongLong(), qint64(5) << 32);
    EXPECT_EQ(g.Cell(n, QStringLiteral("adatum")).toDouble(), 46000.5);
    EXPECT_EQ(g.Cell(n, QStringLiteral("info")).toString(), QStringLiteral("02"));
    EXPECT_EQ(g.Info(n).ToNumber(), 2);
    g.SetCell(n, QStringLiteral("info"), 9);
    EXPECT_EQ(g.Cell(n, QStringLiteral("info")).toInt(), 9);
    EXPECT_FALSE(g.SizeText(n, 0).isEmpty());
    EXPECT_FALSE(g.AttributeText(n).isEmpty());
    // The twin's cells are its own.
    EXPECT_FALSE(m.Grid(1).Cell(n, QStringLiteral("size")).isValid());
    // Further cells only where written; a caption only where it is not the name.
    g.SetCell(n, QStringLiteral("profile_path"), QStringLiteral("/p/x.v4p"));
    EXPECT_EQ(g.Cell(n, QStringLiteral("profile_path")).toString(), QStringLiteral("/p/x.v4p"));
    g.SetName(n, QStringLiteral("x"));
    g.SetCaption(n, QStringLiteral("x"));
    EXPECT_EQ(g.Node(n).Caption, QStringLiteral("x"));
    g.SetCaption(n, QStringLiteral("{\\rtf x}"));
    EXPECT_EQ(g.Node(n).Caption, QStringLiteral("{\\rtf x}"));
    // The picture rule: a file left without action shows the default picture.
    g.SetFo(n, 2);
    g.SetAktionWithPicture(n, 5);
    EXPECT_EQ(g.Node(n).Image, 0);
    g.SetAktionWithPicture(n, 16);
    EXPECT_EQ(g.Node(n).Image, 16);
    g.SetFo(n, 1);
    g.SetAktionWithPicture(n, 5);
    EXPECT_EQ(g.Node(n).Image, 5);
    // The marks of the report filter.
    g.SetHidden(n, true);
    g.SetExpanded(n, true);
    EXPECT_TRUE(g.IsHidden(n));
    EXPECT_TRUE(g.IsExpanded(n));
    EXPECT_FALSE(m.Grid(1).IsHidden(n));
}

// The cell notices, as "side handle cell".
class CellRecorder : public ReportChangeListener {
public:
    QStringList Cells;
    void CellChanged(int side, int handle, const QString& cell) override
    {
        Cells << QStringLiteral("%1 %2 %3").arg(side).arg(handle).arg(cell);
    }
};

// A listener that holds its cell notices hears none per cell, and at the
// release one of each kind per side; the others hear every cell meanwhile,
// and the holder hears each again after its release.
TEST(ReportStore, HeldCellNoticesComeOncePerKindAtTheRelease)
{
    ReportModel m;
    CellRecorder held, other;
    m.AddListener(&held);
    m.AddListener(&other);
    const int a = m.AddPair(0);
    const int b = m.AddPair(0, 0);
    m.HoldCellNotices(&held);
    m.HoldCellNotices(&held);
    for (int i = 0; i < 3; ++i)
        m.Grid(0).SetName(a, QStringLiteral("a%1").arg(i));
    m.Grid(0).SetExpanded(a, true);
    m.Grid(1).SetAktion(b, 7);
    m.ClearSide(0, a);
    EXPECT_TRUE(held.Cells.isEmpty());
    EXPECT_EQ(other.Cells.size(), 6);

    m.ReleaseCellNotices(&held);
    EXPECT_EQ(held.Cells, (QStringList{"0 0 ", "0 0 marks", "0 0 name", "1 0 name"}));
    held.Cells.clear();
    m.ReleaseCellNotices(&held);
    EXPECT_TRUE(held.Cells.isEmpty()) << "a second release tells nothing";
    m.Grid(0).SetName(b, QStringLiteral("b"));
    EXPECT_EQ(held.Cells, QStringList{"0 2 name"});

    // A listener that goes while it holds leaves nothing behind.
    m.HoldCellNotices(&held);
    m.RemoveListener(&held);
    m.Grid(0).SetName(b, QStringLiteral("c"));
    m.AddListener(&held);
    held.Cells.clear();
    m.Grid(0).SetName(b, QStringLiteral("d"));
    EXPECT_EQ(held.Cells, QStringList{"0 2 name"});
}

TEST(ReportStore, NamesAreFoundExactlyAndByKind)
{
    ReportModel m;
    ReportGrid& g = m.Grid(0);
    const int p = m.AddPair(0);
    QVector<int> nodes;
    for (const char* name : {"Docs", "docs", "docs"}) {
        nodes << m.AddPair(p, 0);
        g.SetName(nodes.last(), QLatin1String(name));
    }
    g.SetFo(nodes[0], 1);
    g.SetFo(nodes[1], 2);
    g.SetFo(nodes[2], 1);
    EXPECT_EQ(g.FindChildByName(p, QStringLiteral("Docs")), nodes[0]);
    EXPECT_EQ(g.FindChildByName(p, QStringLiteral("docs")), nodes[1]);
    EXPECT_EQ(g.FindChildByName(p, QStringLiteral("docs"), 1), nodes[2]);
    EXPECT_EQ(g.FindChildByName(0, QStringLiteral("docs")), 0);
    m.RemovePair(nodes[1]);
    EXPECT_EQ(g.FindChildByName(p, QStringLiteral("docs")), nodes[2]);
    // Many names: the table grows and still finds each.
    for (int i = 0; i < 5000; ++i)
        g.SetName(m.AddPair(p, 0), QStringLiteral("f%1").arg(i));
    const int f4711 = g.FindChildByName(p, QStringLiteral("f4711"));
    ASSERT_GT(f4711, 0);
    EXPECT_EQ(g.Node(f4711).Name, QStringLiteral("f4711"));
}

// The look-up table is made on the first look-up, from the nodes as they
// are then: what was renamed, removed or emptied before is not found under
// its old name, and a twin that shared its name keeps it when the other is
// renamed.
TEST(ReportStore, NamesChangedBeforeTheFirstLookUpAreFoundAsTheyAreNow)
{
    ReportModel m;
    ReportGrid& source = m.Grid(0);
    ReportGrid& target = m.Grid(1);
    const int p = m.AddPair(0);
    const auto pair = [&](const QString& name) {
        const int h = m.AddPair(p);
        source.SetName(h, name);
        target.SetName(h, name);
        return h;
    };
    const int renamed = pair(QStringLiteral("old"));
    const int removed = pair(QStringLiteral("gone"));
    const int emptied = pair(QStringLiteral("half"));
    const int kept = pair(QStringLiteral("kept"));
    source.SetName(renamed, QStringLiteral("new"));
    m.RemovePair(removed);
    m.ClearSide(1, emptied);

    struct Case {
        int Side;
        const char* Name;
        int Found;
    };
    for (const Case& c : {Case{0, "old", 0}, Case{0, "new", renamed}, Case{1, "old", renamed}, Case{1, "new", 0},
                          Case{0, "gone", 0}, Case{1, "gone", 0}, Case{0, "half", emptied}, Case{1, "half", 0},
                          Case{0, "kept", kept}, Case{1, "kept", kept}})
        EXPECT_EQ(m.Grid(c.Side).FindChildByName(p, QString::fromLatin1(c.Name)), c.Found) << c.Side << c.Name;
    EXPECT_EQ(target.NameView(renamed), u"old");

    // Once made, the table follows each change.
    target.SetName(kept, QStringLiteral("later"));
    const int added = pair(QStringLiteral("added"));
    EXPECT_EQ(target.FindChildByName(p, QStringLiteral("kept")), 0);
    EXPECT_EQ(target.FindChildByName(p, QStringLiteral("later")), kept);
    EXPECT_EQ(source.FindChildByName(p, QStringLiteral("kept")), kept);
    EXPECT_EQ(target.FindChildByName(p, QStringLiteral("added")), added);
}

// The run adds through the pair layer.
class RunNodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mode().Start = StartMode::MainWindow;
        CurrentProfile().CreateNoReport = false;
        CurrentRun().SecondPass = false;
        CurrentRunStatistics().CopyModeClass = CopyModeClassOneWay;
        Options().ReportUseFontColors = false;
        Options().UnicodeSupport = false;
        RunReport().Clear();
    }
    void TearDown() override
    {
        CurrentRun().SecondPass = false;
        CurrentRunStatistics().CopyModeClass = CopyModeClassOneWay;
        RunReport().Clear();
    }
    testing_support::GlobalStateScope state_{[](const QString&, const AppError&) {}};
};

TEST_F(RunNodes, EachEntryIsOnePairAndItsCounterpartFillsIt)
{
    struct Add {
        int side;
        bool isFile;
        const char* name;
        int aktion;
    };
    struct Case {
        const char* label;
        bool reversePass;
        std::vector<Add> adds;
        const char* shape;
    };
    const Case cases[] = {
        {"a moved file: source node, then its copy", false, {{0, true, "m", 6}, {1, true, "m", 21}}, "m|m"},
        {"a copy named for a ZIP archive", false, {{0, true, "z", 6}, {1, true, "z.zip", 21}}, "z|z.zip"},
        {"the target first, then the source", false, {{1, true, "f", 9}, {0, true, "f", 9}}, "f|f"},
        {"entries of one side only", false, {{0, true, "a", 6}, {1, true, "b", 6}}, "a|- -|b"},
        {"a file and a folder of one name", false, {{1, false, "x", 1}, {0, true, "x", 6}}, "-|x x|-"},
        {"a folder after a file of its name on the same side", false, {{0, true, "y", 6}, {0, false, "y", 1}},
         "y|- y|-"},
        {"a folder of the same name used again", false, {{0, false, "d", 1}, {0, false, "d", 4}}, "d|-"},
        {"names differing in case", false, {{0, false, "D", 1}, {1, false, "d", 4}}, "D|- -|d"},
        {"the reverse pass swaps the sides", true, {{0, true, "r", 21}}, "-|r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunReport().Clear();
        CurrentRun().SecondPass = c.reversePass;
        CurrentRunStatistics().CopyModeClass = c.reversePass ? CopyModeClassTwoWay : CopyModeClassOneWay;
        for (const Add& a : c.adds)
            EXPECT_GT(NodeHinzufuegen(testing_support::WalkStateInEffect(), a.side, 0, a.isFile, QString(),
                                      QLatin1String(a.name), a.aktion),
                      0);
        EXPECT_EQ(shape(RunReport()), QString::fromLatin1(c.shape));
    }
    // The reused folder keeps its action; the filled node gets its own.
    RunReport().Clear();
    CurrentRun().SecondPass = false;
    CurrentRunStatistics().CopyModeClass = CopyModeClassOneWay;
    const int moved =
        NodeHinzufuegen(testing_support::WalkStateInEffect(), 0, 0, true, QString(), QStringLiteral("m"), 6);
    EXPECT_EQ(NodeHinzufuegen(testing_support::WalkStateInEffect(), 1, 0, true, QString(), QStringLiteral("m"), 21),
              moved);
    EXPECT_EQ(RunReport().Grid(0).Node(moved).Aktion, 6);
    EXPECT_EQ(RunReport().Grid(1).Node(moved).Aktion, 21);
    EXPECT_EQ(RunReport().Grid(1).Node(moved).Image, 21);
}

} // namespace
