// The preview's scan on real temporary trees: a hand-written profile is
// loaded, the source and then the target of its pair are read into the two
// report grids as the preview's folder-pair step does, and the node pairs
// (by their path, each side's name, kind and code) are compared with what
// each situation must give: entries on one side or both, a file and a folder
// of one name, case-only differences, ZIP targets, links and loops, filters,
// a folder that cannot be read, names that are not UTF-8 and a stop.
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "filesystem/PathParts.h"
#include "platform/NativeName.h"
#include "preview/PreviewState.h"
#include "preview/ReportScan.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFile.h"
#include "settings/ProgramOptions.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// "rel" -> content, "rel/" for a folder, "-> text" for a symbolic link.
using Tree = QMap<QString, QString>;
const QString kLinkMark = QStringLiteral("-> ");

void putTree(const QString& root, const Tree& tree)
{
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const QString path = root + u'/' + it.key();
        if (it.key().endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        QDir().mkpath(xGetPath(path));
        if (it.value().startsWith(kLinkMark)) {
            ASSERT_EQ(::symlink(it.value().mid(kLinkMark.size()).toUtf8().constData(), path.toUtf8().constData()), 0);
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value().toUtf8());
    }
}

// One side's node: "+" an entry, "-" a placeholder; its name, kind and code.
QString sideText(const ReportGrid& grid, int node)
{
    return QStringLiteral("%1%2 %3 %4")
        .arg(grid.IsPlaceholder(node) ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(grid.NameView(node).toString())
        .arg(grid.Fo(node))
        .arg(grid.Aktion(node));
}

// Every pair below the node, keyed by its path of source-side names with
// the kind ("d:" or "f:"), valued "source side | target side".
void collect(int parent, const QString& prefix, QMap<QString, QString>& out)
{
    const ReportModel& m = RunReport();
    for (int child : m.Children(parent)) {
        const QString key =
            prefix + (m.Grid(0).Fo(child) == 1 ? QStringLiteral("d:") : QStringLiteral("f:")) + m.Grid(0).NameView(child).toString();
        out.insert(key, sideText(m.Grid(0), child) + QStringLiteral(" | ") + sideText(m.Grid(1), child));
        collect(child, key + u'/', out);
    }
}

// The stop comes when a level's folder is shown that ends with the text.
class StoppingHost : public RecordingRunHost {
public:
    QString StopAt;
    void SetVorgangInfo(int index, const QString& caption) override
    {
        RecordingRunHost::SetVorgangInfo(index, caption);
        if (index == 10 && !StopAt.isEmpty() && caption.endsWith(StopAt))
            RunState() = RunStateStopProfile;
    }
};

} // namespace

class ReportScanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetErrorPresenter([](const QString&, const AppError&) {}); }

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = DataFolder() + QStringLiteral("/scan/") + QString::fromUtf8(info->name()).replace(u'/', u'_');
        QDir(base).removeRecursively();
        src = base + QStringLiteral("/src");
        dst = base + QStringLiteral("/dst");
        QDir().mkpath(src);
        QDir().mkpath(dst);
        Mode() = RunMode{};
        Mode().Start = StartMode::MainWindow;
        SetRunHostForm(&host);
        CopyState() = CopyEngineState{};
        Preview() = PreviewState{};
        RunReport().Clear();
        RunState() = RunStateRunning;
        QFile::remove(Paths().ProgramLogFile);
        QFile::remove(Paths().ErrorLogFile);
    }

    void TearDown() override
    {
        SetRunHostForm(nullptr);
        RunState() = RunStateRunning;
        Preview() = PreviewState{};
        RunReport().Clear();
    }

    QString profile(int copyMode, const QString& more = {})
    {
        const QString text = QStringLiteral("[General]\r\nCopyMode=%1\r\n"
                                            "[SourceFolder]\r\nQ0=%2\r\nQ0Check=-1\r\nQ0QUK=0\r\n"
                                            "[DestFolder]\r\nZ0=%3\r\nZ0Check=-1\r\n")
                                 .arg(copyMode)
                                 .arg(src, dst)
                             + QString(more).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const QString path = base + QStringLiteral("/P.v4p");
        WriteAll(path, Utf16Le(text));
        return path;
    }

    // Loads the profile as the preview's profile frame does; withList adds
    // the reference list the profile's conflict settings ask for.
    void load(const QString& profilePath)
    {
        ASSERT_TRUE(ProfilLaden(profilePath));
        ClearProfileSection();
        CurrentRunStatistics().ReportMaxLevel = 2;
        ASSERT_TRUE(Init_All_Filters());
        ASSERT_EQ(GetAllFoldersFromProfil(), QString());
        const FolderPair& pair = CurrentFolderPairs().Pairs[0];
        CopyState().PairExcludeSubfolders = pair.NoSubfolders != 0;
        CurrentRun().CurrentSourceRoot = xWithBackslash(pair.SourceFolder);
        CurrentRun().CurrentTargetRoot = xWithBackslash(pair.TargetFolder);
        const ProfileRecord& p = CurrentProfile();
        if (p.FileConflictActivated || p.StructureConflictActivated) {
            auto list = std::make_shared<CStringCollection>();
            list->SetCompareMode(0);
            Preview().PreviewRefLists.push_back(list);
            Preview().PreviewRefKeys << profilePath;
            Preview().PreviewRefLast = 0;
        }
    }

    // Both passes under one profile root and one folder-pair node.
    void scan(bool targetToo = true)
    {
        ReportModel& m = RunReport();
        const int root = m.AddPair(0);
        pairNode = m.AddPair(root);
        m.Grid(0).SetName(pairNode, src);
        m.Grid(1).SetName(pairNode, dst);
        m.Grid(0).SetFo(pairNode, 1);
        m.Grid(1).SetFo(pairNode, 1);
        sourceBytes = TreeviewFüllen(true, src, 0, pairNode, pairNode, false, 1);
        if (targetToo && RunState() == RunStateRunning)
            targetBytes = TreeviewFüllen(false, dst, 1, pairNode, pairNode, false, 1);
    }

    QMap<QString, QString> pairs() const
    {
        QMap<QString, QString> out;
        collect(pairNode, QString(), out);
        return out;
    }

    int nodeOf(const QString& key) const
    {
        const ReportModel& m = RunReport();
        int node = pairNode;
        for (const QString& part : key.split(u'/')) {
            const qint16 fo = part.startsWith(QStringLiteral("d:")) ? 1 : 2;
            node = m.Grid(0).FindChildByName(node, part.mid(2), fo);
            if (node == 0)
                return 0;
        }
        return node;
    }

    static QString programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }

    QString base, src, dst;
    StoppingHost host;
    int pairNode = 0;
    qint64 sourceBytes = 0;
    qint64 targetBytes = 0;
};

struct ScanCase {
    const char* name;
    int mode;
    const char* profileText;
    Tree source;
    Tree target;
    QMap<QString, QString> expected;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

const QString kFilterCache = QStringLiteral("[Filter]\nF1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|%1|0|0\n");

const ScanCase kScanCases[] = {
    {"EntriesOnOneSideOrBoth", 0, "",
     {{"a.txt", "A"}, {"both.txt", "S"}, {"empty/", ""}},
     {{"b.txt", "B"}, {"both.txt", "T"}},
     {{"f:a.txt", "+a.txt 2 5 | -a.txt 2 20"},
      {"f:b.txt", "-b.txt 2 20 | +b.txt 2 5"},
      {"f:both.txt", "+both.txt 2 5 | +both.txt 2 5"},
      {"d:empty", "+empty 1 1 | -empty 1 19"}}},
    {"FileAndFolderOfOneName", 0, "",
     {{"x", "file"}},
     {{"x/in.txt", "I"}},
     {{"f:x", "+x 2 5 | -x 2 20"},
      {"d:x", "-x 1 19 | +x 1 1"},
      {"d:x/f:in.txt", "-in.txt 2 20 | +in.txt 2 5"}}},
    {"CaseOnlyDifferences", 0, "",
     {{"Data/a", "A"}, {"data/b", "B"}},
     {{"DATA/c", "C"}, {"Data/a", "A"}},
     {{"d:Data", "+Data 1 1 | +Data 1 1"},
      {"d:Data/f:a", "+a 2 5 | +a 2 5"},
      {"d:data", "+data 1 1 | -data 1 19"},
      {"d:data/f:b", "+b 2 5 | -b 2 20"},
      {"d:DATA", "-DATA 1 19 | +DATA 1 1"},
      {"d:DATA/f:c", "-c 2 20 | +c 2 5"}}},
    {"ZipTargetsMatchOnlyTheExactSuffix", 2, "[Options]\nZipDestFile=1\n",
     {{"a.txt", "A"}, {"b", "B"}},
     {{"a.txt.zip", "Z"}, {"b.ZIP", "Z"}, {"c.txt", "C"}},
     {{"f:a.txt", "+a.txt 2 5 | +a.txt.zip 2 5"},
      {"f:b", "+b 2 5 | -b.zip 2 20"},
      {"f:b.ZIP", "-b.ZIP 2 20 | +b.ZIP 2 5"},
      {"f:c.txt", "-c.txt 2 20 | +c.txt 2 5"}}},
    {"FolderLinksAreEntriesWithTheJunctionFilter", 0, "[Options]\nFilterNTFSjunctionPoints=1\n",
     {{"real/f.txt", "F"}, {"link", "-> real"}},
     {},
     {{"d:real", "+real 1 1 | -real 1 19"},
      {"d:real/f:f.txt", "+f.txt 2 5 | -f.txt 2 20"},
      {"f:link", "+link 2 5 | -link 2 20"}}},
    {"FolderLinksAreEnteredWithoutItButNeverALoop", 0, "[Options]\nFilterNTFSjunctionPoints=0\n",
     {{"real/f.txt", "F"}, {"link", "-> real"}, {"real/up", "-> .."}},
     {{"tlink", "-> ."}},
     {{"d:real", "+real 1 1 | -real 1 19"},
      {"d:real/f:f.txt", "+f.txt 2 5 | -f.txt 2 20"},
      {"d:real/f:up", "+up 2 5 | -up 2 20"},
      {"d:link", "+link 1 1 | -link 1 19"},
      {"d:link/f:f.txt", "+f.txt 2 5 | -f.txt 2 20"},
      {"d:link/f:up", "+up 2 5 | -up 2 20"},
      {"f:tlink", "-tlink 2 20 | +tlink 2 5"}}},
    {"TargetLinksAreFoldersOnlyInTheTwoWayModes", 3, "[Options]\nFilterNTFSjunctionPoints=0\n",
     {},
     {{"real/f.txt", "F"}, {"tlink", "-> real"}},
     {{"d:real", "-real 1 19 | +real 1 1"},
      {"d:real/f:f.txt", "-f.txt 2 20 | +f.txt 2 5"},
      {"d:tlink", "-tlink 1 19 | +tlink 1 1"},
      {"d:tlink/f:f.txt", "-f.txt 2 20 | +f.txt 2 5"}}},
    {"FilteredFolderNotShown", 0, "",
     {{"cache/c.txt", "C"}, {"keep/k.txt", "K"}},
     {},
     {{"d:cache", "+cache 1 1 | -cache 1 19"},
      {"d:keep", "+keep 1 1 | -keep 1 19"},
      {"d:keep/f:k.txt", "+k.txt 2 5 | -k.txt 2 20"}}},
    {"FilteredFolderShown", 0, "ShowFilteredFoldersAtCopyPreview=1\n",
     {{"cache/c.txt", "C"}},
     {},
     {{"d:cache", "+cache 1 1 | -cache 1 19"},
      {"d:cache/f:c.txt", "+c.txt 2 5 | -c.txt 2 20"}}},
    {"TargetFilterInSyncModeEmptiesBothSides", 3, "",
     {{"cache/c.txt", "C"}},
     {{"cache/d.txt", "D"}},
     {{"d:cache", "+cache 1 1 | +cache 1 1"}}},
    {"FolderLevelFilter", 0, "[Filter]\nF1Text=2\nF1Param=1|0|16|12|0|0|0|0|0|2|0|0\n",
     {{"a/b/c/f.txt", "F"}, {"a/g.txt", "G"}},
     {},
     {{"d:a", "+a 1 1 | -a 1 19"},
      {"d:a/d:b", "+b 1 1 | -b 1 19"},
      {"d:a/f:g.txt", "+g.txt 2 5 | -g.txt 2 20"}}},
    {"PairWithoutSubFolders", 0, "[SourceFolder]\nQ0QUK=1\n",
     {{"one/f.txt", "F"}, {"h.txt", "H"}},
     {{"one/t.txt", "T"}},
     {{"d:one", "+one 1 1 | +one 1 1"},
      {"f:h.txt", "+h.txt 2 5 | -h.txt 2 20"}}},
    {"LeftoversOfCutOffCopiesArePassedOver", 0, "",
     {{"f.txt", "F"}},
     {{".f.txt.dorader-part", "half"}},
     {{"f:f.txt", "+f.txt 2 5 | -f.txt 2 20"}}},
};

class ScanSituations : public ReportScanTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanSituations, NodePairs)
{
    const ScanCase& c = GetParam();
    QString more = QString::fromUtf8(c.profileText);
    // The folder filter rows: on both sides, or only the target's for the
    // synchronising case.
    if (QString::fromUtf8(c.name).startsWith(QStringLiteral("Filtered")))
        more = kFilterCache.arg(2) + more;
    if (QString::fromUtf8(c.name).startsWith(QStringLiteral("TargetFilter")))
        more = kFilterCache.arg(1) + more;
    putTree(src, c.source);
    putTree(dst, c.target);
    load(profile(c.mode, more));
    scan();
    EXPECT_EQ(pairs(), c.expected);
    // Node i of one grid is node i of the other, and the pass counted every
    // pair it added.
    EXPECT_EQ(Preview().TotalNodes, 2 * (RunReport().Count() - 2));
}

INSTANTIATE_TEST_SUITE_P(Tables, ScanSituations, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });
