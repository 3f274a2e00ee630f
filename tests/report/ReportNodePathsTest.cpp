/*
 * Checks how a node's path, profile and pair folders are found by climbing from it through its
 * parents. PathTree builds one small tree in a store, with the same names and kinds on both sides
 * but different action codes at the pair roots. The tests then ask the lookup functions about
 * handles of that tree, mostly from tables of cases. Each test builds its own tree, so no state
 * passes between them.
 */
#include "report/ReportNodePaths.h"

#include "copyrun/ReportAktion.h"

#include <gtest/gtest.h>

namespace {

// Profile "P" with two folder pairs: the root "/" holding "x" and
// "/home/u/Daten" holding "Sub/a.txt", "with \\ back", "deep/er/still/f",
// and an INFO node with one line.
struct PathTree {
    ReportModel store;
    int profile, rootPair, x, pair, sub, file, odd, deep, deepFile, info, line;
    PathTree()
    {
        profile = add(0, "P", 0, AktionProfile, AktionProfile);
        store.Grid(0).SetCell(profile, QStringLiteral("profile_path"), QStringLiteral("/p/P.v4p"));
        // A pair root carries the source mark in the left grid and the target mark in the right
        // one. The lookups for the source and target folder depend on this difference.
        rootPair = add(profile, "/", 1, AktionSourceRoot, AktionTargetRoot);
        x = add(rootPair, "x", 1, 1, 1);
        pair = add(profile, "/home/u/Daten", 1, AktionSourceRoot, AktionTargetRoot);
        sub = add(pair, "Sub", 1, 1, 1);
        file = add(sub, "a.txt", 2, 5, 5);
        odd = add(pair, "with \\ back\nline", 2, 5, 5);
        // The calls nest from the inside out: "deep" is added first, then "er" below it, then
        // "still". Just the innermost handle is kept.
        deep = add(add(add(pair, "deep", 1, 1, 1), "er", 1, 1, 1), "still", 1, 1, 1);
        deepFile = add(deep, "f", 2, 5, 5);
        info = add(profile, "INFO", 0, 22, 22);
        line = add(info, "a line", 3, 3, 3);
    }
    int add(int parent, const char* name, qint16 fo, qint32 left, qint32 right)
    {
        const int h = store.AddPair(parent);
        for (int side = 0; side < 2; ++side) {
            store.Grid(side).SetName(h, QString::fromUtf8(name));
            store.Grid(side).SetFo(h, fo);
            store.Grid(side).SetAktion(h, side == 0 ? left : right);
        }
        return h;
    }
};

} // namespace

TEST(ReportNodePaths, FullPathsJoinWithOneSlash)
{
    PathTree t;
    // The root is the special case: its name is already a slash, so asking for a closing one still
    // gives "/". Without its name it gives an empty text, or "/" if the slash is asked for. A file
    // gets no closing slash even when one is requested.
    const struct {
        int node;
        bool slash, withoutName;
        QString path;
    } cases[] = {
        {t.rootPair, false, false, "/"},
        {t.rootPair, true, false, "/"},
        {t.rootPair, false, true, ""},
        {t.rootPair, true, true, "/"},
        {t.x, false, false, "/x"},
        {t.x, true, false, "/x/"},
        {t.x, false, true, "/"},
        {t.pair, true, false, "/home/u/Daten/"},
        {t.sub, false, false, "/home/u/Daten/Sub"},
        {t.sub, true, false, "/home/u/Daten/Sub/"},
        {t.sub, false, true, "/home/u/Daten/"},
        {t.sub, true, true, "/home/u/Daten/"},
        {t.file, true, false, "/home/u/Daten/Sub/a.txt"},
        {t.file, false, true, "/home/u/Daten/Sub/"},
        {t.odd, false, false, "/home/u/Daten/with \\ back\nline"},
        {t.deepFile, false, false, "/home/u/Daten/deep/er/still/f"},
        {t.profile, false, false, "P"},
        {0, false, false, ""},
    };
    for (const auto& c : cases)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(Report_GetFullpathOfNode(t.store.Grid(side), c.node, c.slash, c.withoutName), c.path)
                << c.node << " " << c.slash << c.withoutName;
}

TEST(ReportNodePaths, MarkedAncestorsAndKinds)
{
    PathTree t;
    const ReportGrid& left = t.store.Grid(0);
    const ReportGrid& right = t.store.Grid(1);
    EXPECT_EQ(Report_GetProfil(left, t.profile), t.profile);
    EXPECT_EQ(Report_GetProfil(right, t.deepFile), t.profile);
    EXPECT_EQ(Report_GetProfil(left, t.line), t.profile);
    EXPECT_EQ(Report_GetProfilPath(left, t.deepFile), "/p/P.v4p");
    EXPECT_EQ(Report_GetQuellordnerFromNode(left, t.deepFile), "/home/u/Daten");
    EXPECT_EQ(Report_GetZielordnerFromNode(right, t.deepFile), "/home/u/Daten");
    EXPECT_EQ(Report_GetZielordnerFromNode(right, t.x), "/");
    // The right grid has no source mark, so the climb passes the pair root and stops at the
    // profile, whose name is "P".
    EXPECT_EQ(Report_GetQuellordnerFromNode(right, t.file), "P") << "the wrong grid ends at the profile root";
    // The climb begins at the node itself, so a pair root finds its own folder.
    EXPECT_EQ(Report_GetQuellordnerFromNode(left, t.pair), "/home/u/Daten");

    // Kinds 1 and 2 count as folder or file. The profile and INFO rows have kind 0 and the text
    // line has 3, so they do not, and neither does handle 0.
    const struct {
        int node;
        bool folderOrFile;
    } kinds[] = {{t.profile, false}, {t.rootPair, true}, {t.sub, true}, {t.file, true},
                 {t.info, false}, {t.line, false}, {0, false}};
    for (const auto& k : kinds)
        EXPECT_EQ(Report_NodeIsFolderOrFile(left, k.node), k.folderOrFile) << k.node;
}
