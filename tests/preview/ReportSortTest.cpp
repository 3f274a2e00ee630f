// The report's sort: every folder of every profile, at every depth, ordered
// folders first and then by name, both grids by one permutation, so each
// pair keeps its two sides; the profile's INFO node and its folder pairs keep
// their places.
#include "TestSupport.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "preview/ReportSort.h"

#include <gmock/gmock.h>

namespace {

class ReportSortTest : public ::testing::Test {
protected:
    void SetUp() override { RunReport().Clear(); }
    void TearDown() override { RunReport().Clear(); }

    // A pair under the parent: the source's and the target's name ("" a
    // placeholder of the other side's name), its kind.
    int add(int parent, const QString& source, const QString& target, qint16 fo, qint32 aktion = 0)
    {
        ReportModel& m = RunReport();
        const int realSide = source.isEmpty() ? 1 : target.isEmpty() ? 0 : -1;
        const int node = m.AddPair(parent, realSide);
        m.Grid(0).SetName(node, source.isEmpty() ? target : source);
        m.Grid(1).SetName(node, target.isEmpty() ? source : target);
        for (int side = 0; side < 2; ++side) {
            m.Grid(side).SetFo(node, fo);
            m.Grid(side).SetAktion(node, aktion);
        }
        return node;
    }

    // The whole report in tree order: depth, source name | target name.
    static QStringList rows()
    {
        const ReportModel& m = RunReport();
        QStringList out;
        for (int i = 0; i < m.Count(); ++i) {
            const int h = m.HandleAt(i);
            out << QString(m.Level(h), u' ') + m.Grid(0).NameView(h).toString() + u'|'
                       + m.Grid(1).NameView(h).toString();
        }
        return out;
    }
};

TEST_F(ReportSortTest, EveryLevelOfEveryProfileWithTwinsKept)
{
    // The first profile is the deeper one: its deepest level is sorted too.
    const int p1 = add(0, QStringLiteral("PROFIL: one"), QStringLiteral("PROFIL: one"), 0, AktionProfile);
    add(p1, QStringLiteral("INFO"), QStringLiteral("INFO"), 0, AktionInformation);
    const int pairB = add(p1, QStringLiteral("/src/b"), QStringLiteral("/dst/b"), 1, AktionSourceRoot);
    const int pairA = add(p1, QStringLiteral("/src/a"), QStringLiteral("/dst/a"), 1, AktionSourceRoot);
    add(pairB, QStringLiteral("a-b"), QStringLiteral("a-b.zip"), 2);
    add(pairB, QStringLiteral("a"), QStringLiteral("a.zip"), 2);
    add(pairB, QString(), QStringLiteral("Z.zip"), 2);
    const int deep = add(pairB, QStringLiteral("sub"), QString(), 1);
    const int deeper = add(deep, QStringLiteral("x"), QStringLiteral("x"), 1);
    add(deeper, QStringLiteral("y"), QStringLiteral("y"), 2);
    add(deeper, QStringLiteral("X"), QString(), 2);
    add(deeper, QString(), QStringLiteral("x"), 2);
    add(deep, QStringLiteral("b"), QStringLiteral("b"), 2);
    add(deep, QStringLiteral("A"), QStringLiteral("A"), 1);
    add(pairA, QStringLiteral("file"), QStringLiteral("file"), 2);
    add(pairA, QString(), QStringLiteral("Data"), 1);
    add(pairA, QStringLiteral("data"), QString(), 1);
    const int p2 = add(0, QStringLiteral("PROFIL: two"), QStringLiteral("PROFIL: two"), 0, AktionProfile);
    const int pair2 = add(p2, QStringLiteral("/s"), QStringLiteral("/t"), 1, AktionSourceRoot);
    add(pair2, QStringLiteral("n"), QStringLiteral("n"), 2);
    add(pair2, QStringLiteral("m"), QStringLiteral("m"), 2);

    Report_Sortieren();

    const QStringList expected{
        "PROFIL: one|PROFIL: one",
        " INFO|INFO",
        " /src/b|/dst/b",
        "  sub|sub",
        "   A|A",
        "   x|x",
        "    X|X",
        "    x|x",
        "    y|y",
        "   b|b",
        "  a|a.zip",
        "  a-b|a-b.zip",
        "  Z.zip|Z.zip",
        " /src/a|/dst/a",
        "  Data|Data",
        "  data|data",
        "  file|file",
        "PROFIL: two|PROFIL: two",
        " /s|/t",
        "  m|m",
        "  n|n",
    };
    EXPECT_EQ(rows(), expected);
    // Sorting again changes nothing.
    Report_Sortieren();
    EXPECT_EQ(rows(), expected);
}

// Names order as the full case folding orders them, also where ASCII and
// other characters meet: letters that fold to ASCII ones (the Kelvin sign,
// the long s), umlauts, "_" between the upper and the lower letters,
// prefixes, and names equal but for case.
TEST_F(ReportSortTest, NamesOrderByTheirFullCaseFolding)
{
    const QStringList names = {QStringLiteral("b"),       QStringLiteral("_a"),     QStringLiteral("Zeta"),
                               QStringLiteral("\u212Aelvin"), QStringLiteral("kelvin"), QStringLiteral("Kelvin"),
                               QStringLiteral("\u017Fun"),   QStringLiteral("sun"),    QStringLiteral("Sun"),
                               QStringLiteral("\u00C4pfel"), QStringLiteral("apfel"),  QStringLiteral("AB"),
                               QStringLiteral("ab"),      QStringLiteral("abc"),    QStringLiteral("a"),
                               QStringLiteral("Z_"),      QStringLiteral("z")};
    const int p = add(0, QStringLiteral("PROFIL: p"), QStringLiteral("PROFIL: p"), 0, AktionProfile);
    const int pair = add(p, QStringLiteral("/src"), QStringLiteral("/dst"), 1, AktionSourceRoot);
    for (const QString& name : names)
        add(pair, name, name, 2);

    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    });
    Report_Sortieren();
    QStringList sorted;
    for (const int child : RunReport().Children(pair))
        sorted << RunReport().Grid(0).NameView(child).toString();
    EXPECT_EQ(sorted, expected);
}

} // namespace
