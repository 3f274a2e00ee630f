// Changing the planned action of report entries: the rule table, the nine
// commands from both grids with their twins, sub-trees and ancestors, the
// side rules of the profile root, and the frame's lock and unlock.
#include "GlobalStateScope.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "profiles/CurrentProfile.h"
#include "report/ReportActionEdit.h"
#include "settings/ProgramOptions.h"

#include <QMap>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The allowed codes per request as rows of "y"/"-" for requests 0 to 4 and
// the folder-wide 5 to 8, codes 1 to 26.
const char* const kRule[26] = {
    "-yyy-y", "yyyy--", "yy-y-y", "y-----", "-yyyy-", "yy-yy-", "yyyyy-", "------", "yyy-y-",
    "yyy--y", "-----y", "-----y", "------", "------", "y-yy-y", "y-yyy-", "y-yy-y", "y-yyy-",
    "------", "------", "y-----", "------", "------", "yyyy--", "yyyyy-", "yyyyy-",
};

TEST(ReportActionRule, AllowsExactlyTheCodesOfEachRequest)
{
    for (int code = 1; code <= 26; ++code) {
        for (int request = 0; request <= 8; ++request) {
            const bool expected = kRule[code - 1][request < 5 ? request : 5] == 'y';
            EXPECT_EQ(CheckPossibleAktion(code, request), expected) << "code " << code << " request " << request;
        }
        for (int request : {-1, 9, 100})
            EXPECT_FALSE(CheckPossibleAktion(code, request)) << code << " " << request;
    }
    EXPECT_FALSE(CheckPossibleAktion(0, 0));
}

TEST(ReportActionRule, CommandIdsAndRequestsMapBothWays)
{
    const int ids[9] = {200, 201, 202, 203, 216, 204, 205, 206, 207};
    for (int r = 0; r <= 8; ++r) {
        EXPECT_EQ(ReportActionCommandId(r), ids[r]);
        EXPECT_EQ(ReportActionRequestOf(ids[r]), r);
    }
    EXPECT_EQ(ReportActionRequestOf(208), -1);
    EXPECT_EQ(ReportActionCommandId(9), -1);
}

// One entry below the folder pair: its path (a folder's ending in "/") and
// its codes in the left and right grid.
struct Entry {
    const char* Path;
    qint32 L;
    qint32 R;
};

const Entry kTree[] = {
    {"f6", 6, 20},      {"f7", 16, 7},       {"fc", 25, 25},     {"d/", 3, 19},      {"d/x", 6, 20},
    {"d/s/", 3, 19},    {"d/s/y", 6, 20},    {"d/e", 13, 20},    {"c/", 15, 4},      {"c/z", 16, 21},
    {"c/e/", 15, 4},    {"a/", 19, 1},       {"a/b/", 19, 1},    {"a/b/f", 20, 5},   {"k/", 1, 1},
    {"k/q", 16, 21},    {"k/sub/", 3, 3},    {"k/sub/w", 6, 6},  {"del/", 3, 1},     {"del/g", 26, 26},
    {"flt/", 10, 1},    {"flt/h", 9, 5},     {"two", 5, 5},      {"err", 13, 20},
};

class ReportActionEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        Options().ReportUseFontColors = false;
        model.Clear();
        nodes.clear();
        profile = model.AddPair(0);
        for (int side = 0; side < 2; ++side)
            model.Grid(side).SetAktion(profile, AktionProfile);
        setProfile(3, 0, 1);
        pair = model.AddPair(profile);
        for (int side = 0; side < 2; ++side) {
            model.Grid(side).SetFo(pair, 1);
            model.Grid(side).SetAktion(pair, side == 0 ? AktionSourceRoot : AktionTargetRoot);
        }
        nodes[QString()] = pair;
        for (const Entry& e : kTree) {
            QString path = QString::fromLatin1(e.Path);
            const bool folder = path.endsWith(u'/');
            if (folder)
                path.chop(1);
            const int slash = path.lastIndexOf(u'/');
            const int node = model.AddPair(nodes.value(slash < 0 ? QString() : path.left(slash)));
            for (int side = 0; side < 2; ++side) {
                model.Grid(side).SetName(node, path.mid(slash + 1));
                model.Grid(side).SetFo(node, folder ? 1 : 2);
            }
            model.Grid(0).SetAktion(node, e.L);
            model.Grid(1).SetAktion(node, e.R);
            nodes[path] = node;
        }
        editor.LockWindows = [this] { ++locks; };
        editor.UnlockWindows = [this](bool fit) {
            ++unlocks;
            EXPECT_FALSE(fit);
        };
        editor.SelectedNodes = [this] { return selected; };
    }

    void setProfile(int copyMode, int zips, int conflict)
    {
        for (int side = 0; side < 2; ++side) {
            model.Grid(side).SetCell(profile, QStringLiteral("Kopiermodus"), copyMode);
            model.Grid(side).SetCell(profile, QStringLiteral("KO_DateiZippen"), zips);
            model.Grid(side).SetCell(profile, QStringLiteral("KM_Sync_Dateikonflikt"), conflict);
        }
    }

    // "L/R" of the entry at the path ("" for the pair root).
    QString codes(const QString& path) const
    {
        const int n = nodes.value(path);
        return QStringLiteral("%1/%2").arg(model.Grid(0).Aktion(n)).arg(model.Grid(1).Aktion(n));
    }

    void run(int side, const QStringList& paths, int command)
    {
        editor.ActiveReportSide = side;
        selected.clear();
        for (const QString& p : paths)
            selected << nodes.value(p);
        ASSERT_TRUE(editor.RunCommand(command));
    }

    ReportModel model;
    ReportActionEditor editor{model};
    QMap<QString, int> nodes;
    QVector<int> selected;
    int profile = 0;
    int pair = 0;
    int locks = 0;
    int unlocks = 0;
};

struct CommandCase {
    const char* Name;
    int Side;
    const char* Selected; // paths, comma-separated
    int Command;
    const char* Expected; // "path=L/R" pairs, ";"-separated; every other entry keeps its codes
};

const CommandCase kCommands[] = {
    {"copy a file from the left over an absent twin", 0, "f6", 201, "f6=16/21"},
    {"copy from the right reverses an overwrite", 1, "f7", 201, "f7=7/18"},
    {"copy a folder whose twin exists changes nothing", 0, "k", 201, ""},
    {"copy three levels deep from the right creates the absent parents", 1, "a/b/f", 201,
     "a/b/f=21/18;a/b=4/17;a=4/17"},
    {"copy out of a filtered folder clears the filter mark", 0, "flt/h", 201, "flt/h=16/7;flt=1/1"},
    {"delete a file being copied", 0, "c/z", 202, "c/z=6/20"},
    {"delete a file whose twin is overwritten", 0, "f7", 202, "f7=6/5"},
    {"delete a folder takes its contents along", 0, "k", 202, "k=3/1;k/q=6/20;k/sub=3/3;k/sub/w=6/6"},
    {"no action on a conflict", 0, "fc", 200, "fc=5/5"},
    {"no action on an identical new file clears the delete mark above", 1, "del/g", 200, "del=1/1"},
    {"no action on a folder to be created", 0, "c", 200, "c=1/19;c/z=5/20;c/e=1/19"},
    {"filter a folder to be created", 0, "c", 203, "c=10/19;c/z=9/20;c/e=10/19"},
    {"conflict action from the right", 1, "fc", 216, "fc=5/24"},
    {"several selected in the right grid", 1, "f7,two", 202, "f7=5/6;two=5/6"},
    {"the rule passes over an error entry", 0, "err,f6", 201, "f6=16/21"},
    {"no action for the files of a folder", 0, "k", 204, "k/q=5/20"},
    {"no action below a deleted folder", 0, "d", 205, "d/x=5/20;d/s=1/19;d/s/y=5/20"},
    {"copy the files of a folder present on both sides", 0, "del", 206, "del=1/1;del/g=16/7"},
    {"copy everything below a folder whose twin is absent", 0, "d", 207,
     "d=15/4;d/x=16/21;d/s=15/4;d/s/y=16/21;d/e=13/20"},
    {"copy everything below the pair root keeps the root", 0, "", 207,
     "=11/12;f6=16/21;fc=16/7;d=15/4;d/x=16/21;d/s=15/4;d/s/y=16/21;c/z=16/21;a/b/f=20/5;"
     "k/sub=1/1;k/sub/w=16/7;del=1/1;del/g=16/7;flt=1/1;flt/h=16/7;two=16/7;c=15/4;c/e=15/4;k=1/1"},
};

TEST_F(ReportActionEdit, CommandsChangeNodeTwinSubtreeAndAncestors)
{
    QMap<QString, QString> before;
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it)
        before[it.key()] = codes(it.key());
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.Name);
        SetUp();
        run(c.Side, QString::fromLatin1(c.Selected).split(u',', Qt::KeepEmptyParts), c.Command);
        QMap<QString, QString> expected = before;
        for (const QString& item : QString::fromLatin1(c.Expected).split(u';', Qt::SkipEmptyParts)) {
            const int eq = item.indexOf(u'=');
            expected[item.left(eq)] = item.mid(eq + 1);
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(codes(it.key()), it.value()) << "entry " << it.key().toStdString();
    }
}

struct SideCase {
    int CopyMode;
    int Zips;
    int Conflict;
    int Side;
    int Command;
    bool Changes;
};

TEST_F(ReportActionEdit, TheProfileRootsSideRulesHoldForEveryWayIn)
{
    const SideCase cases[] = {
        {0, 0, 0, 1, 201, false}, // one-way: the target may not copy
        {0, 0, 0, 0, 201, true},  {4, 0, 0, 1, 201, true}, // two-way copies both ways
        {5, 0, 0, 1, 202, false}, // backup: the target is locked
        {3, 1, 0, 1, 202, false}, // zipping: the target is locked
        {3, 1, 0, 0, 202, true},  {1, 0, 1, 0, 216, false}, // conflict action only in mode 3
        {3, 0, 0, 0, 216, false}, {3, 0, 1, 0, 216, true},  {0, 0, 0, 1, 207, false},
        {5, 0, 0, 1, 205, false}, {0, 0, 0, 1, 204, true},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.CopyMode << " zip " << c.Zips << " side " << c.Side
                                          << " command " << c.Command);
        SetUp();
        setProfile(c.CopyMode, c.Zips, c.Conflict);
        const char* path = c.Command >= 204 && c.Command <= 207 ? "k" : "two";
        if (c.Command == 204 || c.Command == 205)
            path = "k/sub";
        const QString was = codes(QString::fromLatin1(path)) + codes(QStringLiteral("k/sub/w"));
        run(c.Side, {QString::fromLatin1(path)}, c.Command);
        EXPECT_EQ(codes(QString::fromLatin1(path)) + codes(QStringLiteral("k/sub/w")) != was, c.Changes);
    }
}

TEST_F(ReportActionEdit, TheFrameUnlocksOnEveryPath)
{
    selected.clear();
    editor.RunRequest(RequestCopy);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(unlocks, 1);
    editor.SelectedNodes = []() -> QVector<int> { throw std::runtime_error("selection gone"); };
    editor.RunRequest(RequestDelete);
    EXPECT_EQ(locks, 2);
    EXPECT_EQ(unlocks, 2);
    EXPECT_FALSE(editor.RunCommand(208));
    EXPECT_EQ(locks, 2);
}

TEST_F(ReportActionEdit, TheTwinIsTheSameNodeOfTheOtherGrid)
{
    for (int side : {0, 1}) {
        editor.ActiveReportSide = side;
        const ReportNodeRef twin = editor.SetTreeViewNodesContextMenu(nodes.value("f6"));
        EXPECT_EQ(twin.Grid, &model.Grid(1 - side));
        EXPECT_EQ(twin.Index, nodes.value("f6"));
    }
}

TEST_F(ReportActionEdit, ColoursFollowTheOptionOnly)
{
    const ReportNodeColors none;
    run(0, {"f6"}, 201);
    EXPECT_EQ(model.Grid(0).Node(nodes.value("f6")).Colors, none);
    Options().ReportUseFontColors = true;
    const qint32 was = Options().ReportBackcolor[16];
    Options().ReportBackcolor[16] = 0x112233;
    run(0, {"f6"}, 200);
    run(0, {"f6"}, 201);
    EXPECT_EQ(model.Grid(0).Node(nodes.value("f6")).Colors.Back, 0x112233);
    Options().ReportUseFontColors = false;
    Options().ReportBackcolor[16] = was;
}

} // namespace

// The single-entry commands open for a key or a double click: the rule and
// the side rules of the entry's own profile root, never the profile loaded
// in the window.
TEST_F(ReportActionEdit, CheckMenuAktionenFollowsTheEntrysProfileRoot)
{
    const struct {
        int CopyMode, Zips, Conflict, Side;
        const char* Path;
        int Bits;
    } cases[] = {
        {0, 0, 1, 1, "two", MenuBitDelete | MenuBitFilter},                 // the target may not copy
        {0, 0, 1, 0, "two", MenuBitDelete | MenuBitFilter | MenuBitCopy},   // no conflict action outside mode 3
        {3, 0, 1, 1, "two", MenuBitDelete | MenuBitFilter | MenuBitCopy | MenuBitConflictAction},
        {4, 0, 0, 1, "two", MenuBitDelete | MenuBitFilter | MenuBitCopy},
        {5, 0, 0, 1, "two", 0},                                             // locked
        {3, 1, 1, 1, "fc", 0},                                              // locked by zipping
        {3, 1, 1, 0, "fc", MenuBitNoAction | MenuBitDelete | MenuBitFilter | MenuBitCopy | MenuBitConflictAction},
        {0, 0, 0, 0, "err", 0},                                             // an error accepts nothing
    };
    // The window's profile synchronises; the entries' roots say otherwise.
    const testing_support::GlobalStateScope state;
    CurrentProfile().CopyMode = CopyModeSynchronise;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.CopyMode << " side " << c.Side << " " << c.Path);
        setProfile(c.CopyMode, c.Zips, c.Conflict);
        EXPECT_EQ(CheckMenuAktionen(model, c.Side, nodes.value(QString::fromLatin1(c.Path)), true), c.Bits);
    }
    EXPECT_EQ(CheckMenuAktionen(model, 0, nodes.value(QStringLiteral("two")), false), 0) << "no preview";
}
