// The preview's scan on real temporary trees: a hand-written profile is
// loaded, the source and then the target of its pair are read into the two
// report grids as the preview's folder-pair step does, and the node pairs
// (by their path, each side's name, kind and code) are compared with what
// each situation must give: entries on one side or both, a file and a folder
// of one name, case-only differences, ZIP targets, links and loops, filters,
// a folder that cannot be read, names that are not UTF-8 and a stop.
#include "PairTreeTest.h"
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
#include "filesystem/TemporaryNames.h"
#include "platform/FileAttributes.h"
#include "platform/NativeName.h"
#include "preview/PreviewState.h"
#include "preview/ReportScan.h"
#include "preview/PreviewWalk.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFile.h"
#include "settings/ProgramOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <functional>
#include <memory>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One side's node: "+" an entry, "-" a placeholder; its name, kind and code.
QString sideText(const ReportGrid& grid, int node)
{
    // A source file without a counterpart reads "+a.txt 2 5" on its own side and "-a.txt 2 20" on
    // the other.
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
    // The source grid's name works as key even for entries that exist only on the target, since
    // placeholders carry the name too. Any kind other than 1 is keyed "f:", which includes error
    // lines of kind 0. The map sorts its keys, so the order of the nodes is not compared, and a
    // second node with the same key would replace the first.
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
    // While this is empty the host never stops the run.
    QString StopAt;
    void SetVorgangInfo(int index, const QString& caption) override
    {
        // The caption is recorded before the state changes, so a test can still read in
        // VorgangInfo[10] at which folder the stop came.
        RecordingRunHost::SetVorgangInfo(index, caption);
        if (index == 10 && !StopAt.isEmpty() && caption.endsWith(StopAt))
            RunState() = RunStateStopProfile;
    }
};

} // namespace

// A test writes its trees with putTree, calls load for the profile and the global run state, then
// scan for the two passes, and reads the result through pairs or nodeOf. Nearly all of that state
// is global, which is why SetUp resets it piece by piece.
class ReportScanTest : public PairTreeTest {
protected:
    ReportScanTest() : PairTreeTest("scan") {}

    // Error messages go nowhere; the tests look at the log, the counters and the report instead.
    static void SetUpTestSuite() { SetErrorPresenter([](const QString&, const AppError&) {}); }

    void SetUp() override
    {
        PairTreeTest::SetUp();
        Mode() = RunMode{};
        Mode().Start = StartMode::MainWindow;
        // The host is a member of the fixture, so TearDown has to take the pointer back before the
        // object goes away.
        SetRunHostForm(&host);
        CopyState() = CopyEngineState{};
        Preview() = PreviewState{};
        RunReport().Clear();
        RunState() = RunStateRunning;
        // Some tests count how often a text occurs in the log, so lines of earlier runs must be
        // gone.
        QFile::remove(Paths().ProgramLogFile);
        QFile::remove(Paths().ErrorLogFile);
    }

    // Several tests also call this followed by SetUp in the middle of a loop, to start the next
    // round from a fresh state.
    void TearDown() override
    {
        SetRunHostForm(nullptr);
        RunState() = RunStateRunning;
        Preview() = PreviewState{};
        RunReport().Clear();
    }

    // Loads the profile as the preview's profile frame does; withList adds
    // the reference list the profile's conflict settings ask for.
    void load(const QString& profilePath)
    {
        // The order matters: the filters and the folder pairs are taken from the loaded profile,
        // and the statistics are cleared before the starting level is set. A failed ASSERT leaves
        // only this function, and the calling test goes on.
        ASSERT_TRUE(ProfilLaden(profilePath));
        ClearProfileSection(CurrentRunStatistics());
        // This is the starting depth, which the scan raises when it reads deeper folders; the test
        // on folder sizes expects 3 after full/deep.
        CurrentRunStatistics().ReportMaxLevel = 2;
        ASSERT_TRUE(Init_All_Filters());
        ASSERT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()), QString());
        const FolderPair& pair = CurrentFolderPairs().Pairs[0];
        CopyState().PairExcludeSubfolders = pair.NoSubfolders != 0;
        const int mode = CurrentProfile().CopyMode;
        // Modes 3 and 4 are two-way and 5 is backup; any other mode, such as 0 or 2 in the case
        // table, counts as one-way.
        CurrentRunStatistics().CopyModeClass =
            mode == 3 || mode == 4 ? CopyModeClassTwoWay : mode == 5 ? CopyModeClassBackup : CopyModeClassOneWay;
        CurrentRun().CurrentSourceRoot = xWithBackslash(pair.SourceFolder);
        CurrentRun().CurrentTargetRoot = xWithBackslash(pair.TargetFolder);
        const ProfileRecord& p = CurrentProfile();
        // The list, its key and the index of the last one are set together, so that index 0 points
        // at this profile's list. Without conflict settings none of them is touched.
        if (p.FileConflictActivated || p.StructureConflictActivated) {
            auto list = std::make_shared<CStringCollection>();
            // The mode is set before any key goes in. The reference list test relies on Data.txt
            // and data.txt staying two separate keys.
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
        // The profile root and the folder-pair node are the two nodes the scan does not count
        // itself, hence the "Count() - 2" in the tests.
        const int root = m.AddPair(0);
        pairNode = m.AddPair(root);
        m.Grid(0).SetName(pairNode, src);
        m.Grid(1).SetName(pairNode, dst);
        m.Grid(0).SetFo(pairNode, 1);
        m.Grid(1).SetFo(pairNode, 1);
        // Both passes get the same walk state, and the source goes first: the target pass then
        // looks for its entries among the nodes already there, and turns placeholders into real
        // entries where the names match.
        WalkState w = PreviewWalkState();
        sourceBytes = TreeviewFüllen(w, true, src, 0, pairNode, pairNode, false, 1);
        // After a stop the target is not read, so targetBytes stays 0 and the scan figures remain
        // those of the source pass.
        if (!targetToo || RunState() != RunStateRunning)
            return;
        // The figures for files, folders and bytes start again for the target, whereas TotalNodes
        // runs on over both passes.
        Preview().ScanFiles = Preview().ScanFolders = Preview().ScanBytes = 0;
        targetBytes = TreeviewFüllen(w, false, dst, 1, pairNode, pairNode, false, 1);
    }

    QMap<QString, QString> pairs() const
    {
        QMap<QString, QString> out;
        collect(pairNode, QString(), out);
        return out;
    }

    // Follows a key as built by collect, for example "d:full/d:deep": first the folder "full"
    // below the pair node, then "deep" below that. The kind takes part in the search because a
    // file and a folder may share a name. Gives 0 as soon as one step finds nothing.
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

    // The program log is UTF-16, so it is converted before the tests search it.
    static QString programLog() { return FromUtf16Le(ReadAll(Paths().ProgramLogFile)); }

    StoppingHost host;
    int pairNode = 0;
    qint64 sourceBytes = 0;
    qint64 targetBytes = 0;
};

// The profile text is added to the generated profile, and the expected map must be complete: a
// surplus node fails the case just as a missing one does.
struct ScanCase {
    const char* name;
    int mode;
    const char* profileText;
    Tree source;
    Tree target;
    QMap<QString, QString> expected;
};

// Without this, a failing case would be printed as raw bytes of the structure.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// The gap in the tenth value takes the side the rule applies to, filled in by the test below. The
// text ends inside the [Filter] section, so settings appended to it without a header of their own
// belong to that section.
const QString kFilterCache = QStringLiteral("[Filter]\nF1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|%1|0|0\n");

// In the trees a name ending in "/" is an empty folder, a text starting with "-> " makes a link,
// and other texts are file contents. In the expected values kind 1 is a folder and 2 a file; real
// entries have code 1 or 5, their placeholders 19 or 20. With ZIP targets a.txt pairs with
// a.txt.zip, but b does not pair with b.ZIP: it gets the placeholder b.zip, and the target files
// without a matching source get no node at all.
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
     {{"a.txt.zip", "Z"}, {"a.txt", "the user's"}, {"b.ZIP", "Z"}, {"c.txt", "C"}, {".zip", "Z"}},
     {{"f:a.txt", "+a.txt 2 5 | +a.txt.zip 2 5"},
      {"f:b", "+b 2 5 | -b.zip 2 20"}}},
    {"FolderLinksAreEntriesWithTheJunctionFilter", 0, "[Options]\nFilterNTFSjunctionPoints=1\n",
     {{"real/f.txt", "F"}, {"link", "-> real"}, {"flink", "-> real/f.txt"}, {"dead", "-> nowhere"}},
     {},
     {{"d:real", "+real 1 1 | -real 1 19"},
      {"d:real/f:f.txt", "+f.txt 2 5 | -f.txt 2 20"},
      {"f:link", "+link 2 5 | -link 2 20"},
      {"f:flink", "+flink 2 5 | -flink 2 20"},
      {"f:dead", "+dead 2 5 | -dead 2 20"}}},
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
     {{QString::fromLatin1(DerivedTemporaryName("f.txt")), "half"}},
     {{"f:f.txt", "+f.txt 2 5 | -f.txt 2 20"}}},
    {"NamesThatOnlyLookLikeLeftoversAreEntries", 0, "",
     {{".notes.dorader-part", "N"}},
     {{".dorader-cache.tmp", "C"}},
     {{"f:.notes.dorader-part", "+.notes.dorader-part 2 5 | -.notes.dorader-part 2 20"},
      {"f:.dorader-cache.tmp", "-.dorader-cache.tmp 2 20 | +.dorader-cache.tmp 2 5"}}},
};

// Joining the fixture with the parameter gives each row of the table its own SetUp and TearDown.
class ScanSituations : public ReportScanTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanSituations, NodePairs)
{
    const ScanCase& c = GetParam();
    // The name of a case decides whether it gets the cache filter, so renaming one can change what
    // it tests. The filter text is put in front, because FilteredFolderShown adds a [Filter]
    // setting without a section header.
    QString more = QString::fromUtf8(c.profileText);
    // The folder filter rows: on both sides, or only the target's for the
    // synchronising case.
    if (QString::fromUtf8(c.name).startsWith(QStringLiteral("Filtered")))
        more = kFilterCache.arg(2) + more;
    if (QString::fromUtf8(c.name).startsWith(QStringLiteral("TargetFilter")))
        more = kFilterCache.arg(1) + more;
    putTree(src, c.source);
    putTree(dst, c.target);
    load(pairProfile(c.mode, more));
    scan();
    EXPECT_EQ(pairs(), c.expected);
    // Node i of one grid is node i of the other, and the pass counted every
    // pair it added.
    EXPECT_EQ(Preview().TotalNodes, 2 * (RunReport().Count() - 2));
}

// The case names become test names, so they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tables, ScanSituations, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// Every entry below the root with its kind, size and modification time, as
// lstat tells them: what the scan must leave as it found it.
QStringList snapshot(const QString& root)
{
    QStringList out;
    QDir dir(root);
    // Hidden covers names with a leading dot, System covers links that point nowhere. Sorting by
    // name makes two snapshots comparable as lists.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        struct stat st {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        // The time is taken in nanoseconds, so that a file rewritten within the same second still
        // shows as changed.
        out << QStringLiteral("%1 %2 %3 %4").arg(info.filePath()).arg(st.st_mode).arg(st.st_size).arg(st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL);
        // isDir follows links, so links are excluded here; a link to a parent folder would
        // otherwise lead round in a circle.
        if (info.isDir() && !info.isSymLink())
            out << snapshot(info.filePath());
    }
    return out;
}
} // namespace

TEST_F(ReportScanTest, FolderSizesAndPicturesAndNothingChangesOnDisk)
{
    // The contents give the sizes checked below: full/a has 5 bytes, full/deep/b 3 and top 7. That
    // makes 3 for deep, 8 for full and 15 for the whole source.
    putTree(src, {{"empty/", ""}, {"full/a", "12345"}, {"full/deep/b", "123"}, {"top", "1234567"}});
    putTree(dst, {{"full/a", "1"}, {QString::fromLatin1(DerivedTemporaryName("top")), "x"}});
    // Taken before the profile is loaded, so loading it must not touch the two trees either.
    const QStringList before = snapshot(src) + snapshot(dst);
    load(pairProfile(0));
    scan();
    EXPECT_EQ(snapshot(src) + snapshot(dst), before);
    EXPECT_EQ(sourceBytes, 15);
    // Only full/a counts; the one byte in the leftover of a cut-off copy is passed over.
    EXPECT_EQ(targetBytes, 1);
    EXPECT_EQ(Preview().ScanFiles, 1); // the last pass's figures
    const ReportGrid& s = RunReport().Grid(0);
    const ReportGrid& t = RunReport().Grid(1);
    const int empty = nodeOf(QStringLiteral("d:empty"));
    const int full = nodeOf(QStringLiteral("d:full"));
    const int deep = nodeOf(QStringLiteral("d:full/d:deep"));
    // An empty folder that was read has a real size of 0, unlike a placeholder, whose size cell
    // holds nothing.
    EXPECT_EQ(s.Cell(empty, QStringLiteral("size")), QVariant(qint64(0)));
    EXPECT_EQ(s.ColumnText(empty, 5), s.SizeText(empty, Options().ShowColumnSizeFormat));
    EXPECT_FALSE(s.ColumnText(empty, 5).isEmpty());
    EXPECT_EQ(s.Node(empty).Image, AktionFolderNoAction);
    EXPECT_EQ(s.Size(full), 8);
    EXPECT_EQ(s.Size(deep), 3);
    EXPECT_EQ(t.Size(full), 1);
    EXPECT_EQ(s.Cell(full, QStringLiteral("size2")).toDouble(), 0.0);
    // The twins of what one side lacks hold only name, kind and code.
    EXPECT_FALSE(t.Cell(empty, QStringLiteral("adatum")).isValid());
    EXPECT_FALSE(t.Cell(empty, QStringLiteral("attr")).isValid());
    EXPECT_FALSE(t.Cell(deep, QStringLiteral("size")).isValid());
    EXPECT_EQ(t.Node(deep).Image, AktionFolderMissing);
    // The real entries of the target side show the grid's default picture
    // (files) or the folder picture where the folder has nothing below it.
    EXPECT_EQ(t.Node(nodeOf(QStringLiteral("d:full/f:a"))).Image, 0);
    EXPECT_TRUE(s.Cell(full, QStringLiteral("adatum")).toDouble() > 40000);
    EXPECT_EQ(CurrentRunStatistics().ReportMaxLevel, 3); // the deepest folder read: full/deep
}

TEST_F(ReportScanTest, NamesThatAreNotUtf8SurviveAndMatchTheirTwins)
{
    // A folder and a file below it, both with a byte that is no UTF-8.
    const QByteArray folder("d\xff");
    const QByteArray name("caf\xe9.txt");
    for (const QString& root : {src, dst}) {
        // The folder and file are made with system calls on raw bytes, so the names reach the disk
        // exactly as written above.
        const QByteArray dir = QFile::encodeName(root) + '/' + folder;
        ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
        const int fd = ::open((dir + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "12", 2), 2);
        ::close(fd);
    }
    load(pairProfile(0));
    scan();
    // One child on each level means that both sides met in the same pair. Had the names been
    // damaged on the way, the two sides could have ended up as separate nodes.
    ASSERT_EQ(RunReport().Children(pairNode).size(), 1);
    const int dir = RunReport().Children(pairNode).first();
    ASSERT_EQ(RunReport().Children(dir).size(), 1);
    const int node = RunReport().Children(dir).first();
    // The grid keeps the name as text, and turning it back must give the original bytes, or later
    // file operations would miss the entry.
    EXPECT_EQ(NativeNameBytes(RunReport().Grid(0).NameView(dir).toString()), folder);
    EXPECT_EQ(NativeNameBytes(RunReport().Grid(1).NameView(node).toString()), name);
    EXPECT_FALSE(RunReport().Grid(1).IsPlaceholder(dir));
    EXPECT_FALSE(RunReport().Grid(1).IsPlaceholder(node));
    EXPECT_EQ(RunReport().Grid(0).Size(dir), 2);
    // Qt's own clean-up cannot name them.
    for (const QString& root : {src, dst}) {
        const QByteArray dirPath = QFile::encodeName(root) + '/' + folder;
        ::unlink((dirPath + '/' + name).constData());
        ::rmdir(dirPath.constData());
    }
}

namespace {
// Root reads every folder: for the scope, this thread gives up the
// capabilities that let it, so that it meets the permissions as anyone would.
class PermissionsApply {
public:
    PermissionsApply()
    {
        // An ordinary user is held to the permissions anyway, so there is nothing to lower and
        // nothing to restore.
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        // The C library offers no wrapper for these calls. Version 3 of the interface works with
        // two data blocks, so both arrays need two elements.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32 and so sit in the first block. Only the
        // effective set is lowered; the permitted set stays, and that is what allows the
        // destructor to raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionsApply()
    {
        // Restores only what was really lowered, not after a failed call or for an ordinary user.
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool Ok() const { return m_ok; }

private:
    // The 0 is the process number and stands for the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_ok = false;
    bool m_lowered = false;
};
} // namespace

TEST_F(ReportScanTest, AFolderThatCannotBeReadIsAnErrorAndMarked)
{
    // Must live until the end of the test, as the capabilities come back when it is destroyed and
    // the scan would then read the locked folder after all.
    PermissionsApply permissions;
    if (!permissions.Ok())
        GTEST_SKIP() << "running as root without a way to give up reading every folder";
    putTree(src, {{"locked/in.txt", "I"}, {"open/x", "X"}});
    putTree(dst, {{"locked/t.txt", "T"}});
    // Mode 0 takes every permission away, from the owner too. It is given back straight after the
    // scan so that the folder can be cleaned up.
    ASSERT_EQ(::chmod(QFile::encodeName(src + QStringLiteral("/locked")).constData(), 0), 0);
    load(pairProfile(0));
    scan();
    ::chmod(QFile::encodeName(src + QStringLiteral("/locked")).constData(), 0755);
    // The folder's pair gets an error line on the side that could not be
    // read; the target's side is read as it is.
    const QString message = QStringLiteral("Der Quellordner '%1/locked' kann nicht gelesen werden! (#5 - ").arg(src);
    const QMap<QString, QString> found = pairs();
    // Each matching pair is shortened to its key, the last code and the first sign of either side.
    // For the error line this gives "d:locked/f:" with the message, then "=23 +-".
    QStringList lines;
    for (auto it = found.begin(); it != found.end(); ++it)
        if (it.value().contains(message))
            lines << it.key() + u'=' + it.value().section(u' ', -1) + u' ' + it.value().left(1)
                         + it.value().section(u'|', 1).trimmed().left(1);
    ASSERT_EQ(lines.size(), 1);
    // Kind 0, code 23, a real entry on the source side, a placeholder twin.
    EXPECT_THAT(lines.value(0).toStdString(), ::testing::StartsWith("d:locked/f:"));
    EXPECT_THAT(lines.value(0).toStdString(), ::testing::EndsWith("=23 +-"));
    EXPECT_EQ(found.value(QStringLiteral("d:locked/f:t.txt")), QStringLiteral("-t.txt 2 20 | +t.txt 2 5"));
    const int locked = nodeOf(QStringLiteral("d:locked"));
    // The error line is the first child because the source pass adds it before the target pass
    // adds t.txt.
    EXPECT_EQ(RunReport().Grid(0).Aktion(RunReport().Children(locked).value(0)), AktionError);
    EXPECT_NE(ScanErrorOf(RunReport(), 0, locked), 0);
    // The error mark belongs to one side: the same node counts as read on the target, and the
    // neighbouring folder "open" is not affected.
    EXPECT_EQ(ScanErrorOf(RunReport(), 1, locked), 0);
    EXPECT_EQ(ScanErrorOf(RunReport(), 0, nodeOf(QStringLiteral("d:open"))), 0);
    EXPECT_EQ(CurrentRunStatistics().SideErrors[0], 1);
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 1);
    EXPECT_THAT(programLog().toStdString(), HasSubstr(message.toStdString()));
    // The error line is a counted pair like the others, so the total still agrees.
    EXPECT_EQ(Preview().TotalNodes, 2 * (RunReport().Count() - 2));
}

TEST_F(ReportScanTest, AFolderGoneMeanwhileIsNoError)
{
    load(pairProfile(0));
    // The scan is called directly here, so the profile node and the folder node below it are built
    // by hand.
    RunReport().AddPair(0);
    const int root = RunReport().AddPair(RunReport().Children(0).first());
    WalkState w = PreviewWalkState();
    // The folder was never created, which is how one deleted between listing and reading looks to
    // the scan. It gives 0 bytes and leaves neither a node nor an error mark, unlike a folder that
    // exists but refuses to be read.
    EXPECT_EQ(TreeviewFüllen(w, true, base + QStringLiteral("/gone"), 0, root, root, false, 1), 0);
    EXPECT_TRUE(RunReport().Children(root).isEmpty());
    EXPECT_EQ(ScanErrorOf(RunReport(), 0, root), 0);
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 0);
}

namespace {
int occurrences(const QString& text, const QString& part) { return int(text.count(part)); }
} // namespace

TEST_F(ReportScanTest, ReferenceListTagsAndTheNoticeOnNamesThatDifferOnlyInCase)
{
    putTree(src, {{"Data.txt", "1"}, {"data.txt", "2"}, {"Dir/", ""}, {"dir/", ""}, {"m", "file"}, {"M/", ""}});
    putTree(dst, {{"x", "X"}});
    const QString conflicts = QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n");
    const QString notice = QStringLiteral("mehrfach mit dem gleichen Namen");
    // Both rounds use the same tree. The first has an empty list, so all entries found are new;
    // the second has a list as if read from an earlier run.
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "with a loaded list" : "without entries");
        TearDown();
        SetUp();
        putTree(src, {{"Data.txt", "1"}, {"data.txt", "2"}, {"Dir/", ""}, {"dir/", ""}, {"m", "file"}, {"M/", ""}});
        putTree(dst, {{"x", "X"}});
        load(pairProfile(3, conflicts));
        // The pointer does not own the list. It belongs to the preview state, which the next
        // round's TearDown replaces, so it is fetched anew after each load.
        CStringCollection* list = Preview().CurrentReferenceList();
        ASSERT_NE(list, nullptr);
        if (loaded) {
            // Files are entered with a text, folders with an empty one and a "/" at the end of the
            // key. The file gone.txt is listed but not on disk, to show what happens to such an
            // entry.
            list->Add(QStringLiteral("1"), src + QStringLiteral("/Data.txt"), 0);
            list->Add(QString(), src + QStringLiteral("/Dir/"), 0);
            list->Add(QStringLiteral("1"), src + QStringLiteral("/gone.txt"), 0);
            Preview().RefListLoaded = true;
        }
        // Afterwards tag 1 means listed and found, 2 added by the scan, 0 listed but not met, and
        // -1 not in the list at all.
        scan();
        // Keys keep their case and use "/"; a folder's ends with "/".
        EXPECT_EQ(list->Tag(src + QStringLiteral("/Data.txt")), loaded ? 1 : 2);
        EXPECT_EQ(list->Tag(src + QStringLiteral("/data.txt")), 2);
        EXPECT_EQ(list->Tag(src + QStringLiteral("/Dir/")), loaded ? 1 : 2);
        EXPECT_EQ(list->Tag(src + QStringLiteral("/dir/")), 2);
        EXPECT_EQ(list->Tag(src + QStringLiteral("/M/")), 2);
        EXPECT_EQ(list->Tag(dst + QStringLiteral("/x")), 2);
        EXPECT_EQ(list->Tag(src + QStringLiteral("/gone.txt")), loaded ? 0 : -1);
        EXPECT_EQ(list->Item(src + QStringLiteral("/data.txt")).isEmpty(), false);
        // Both spellings keep their pairs; the notice names the file pair
        // and the folder pair, not the file and the folder of one name.
        EXPECT_EQ(RunReport().Children(pairNode).size(), 7);
        const QString log = programLog();
        // Without a loaded list there are two notices, one for Data.txt with data.txt and one for
        // Dir with dir. With a loaded list none is written, though the same names are there.
        EXPECT_EQ(occurrences(log, notice), loaded ? 0 : 2);
        if (!loaded) {
            EXPECT_EQ(occurrences(log, QStringLiteral("Die Datei '")), 1);
            EXPECT_EQ(occurrences(log, QStringLiteral("Der Ordner '")), 1);
            EXPECT_EQ(occurrences(log, QStringLiteral("Bitte überprüfen und umbenennen.")), 2);
        }
    }
}

TEST_F(ReportScanTest, WithoutConflictSettingsNoListIsTouched)
{
    putTree(src, {{"a", "1"}, {"A", "2"}});
    load(pairProfile(3));
    // A list of an earlier profile of the preview stays as it was.
    auto earlier = std::make_shared<CStringCollection>();
    // The list is put in after load, with the index pointing at it, so the scan could reach it.
    // That it stays empty shows that the profile's own conflict settings decide.
    Preview().PreviewRefLists.push_back(earlier);
    Preview().PreviewRefLast = 0;
    scan();
    EXPECT_EQ(earlier->Count(), 0);
    EXPECT_THAT(programLog().toStdString(), Not(HasSubstr("mehrfach")));
}

TEST_F(ReportScanTest, AStopEndsEveryLevelWithItsSizesSet)
{
    putTree(src, {{"a/b/c/f1", "1"}, {"a/b/c/f2", "22"}, {"a/b/x", "333"}, {"a/y", "4444"}, {"a/b2/w", "55555"},
                  {"z", "666666"}, {"z2/v", "7777777"}});
    // The slash at the end belongs to the caption, and the stop therefore comes when c itself is
    // opened, before its files are read.
    host.StopAt = QStringLiteral("/a/b/c/");
    load(pairProfile(0));
    scan();
    EXPECT_EQ(RunState(), RunStateStopProfile);
    EXPECT_TRUE(host.VorgangInfo[10].endsWith(host.StopAt)) << host.VorgangInfo[10].toStdString();
    const ReportModel& m = RunReport();
    const ReportGrid& s = m.Grid(0);
    // The node of c exists because the level above added it before going down; it has no children
    // because the stop came first.
    const int c = nodeOf(QStringLiteral("d:a/d:b/d:c"));
    ASSERT_NE(c, 0);
    EXPECT_TRUE(m.Children(c).isEmpty());
    // Every folder read, finished or cut off, holds the total of the files
    // the scan met below it; the pass returns the total of all of them.
    std::function<qint64(int)> check = [&](int node) -> qint64 {
        // Adds up from the bottom: files bring their own size, folders the result of their own
        // check. Folder c, cut off before its first file, must therefore hold 0 rather than an
        // empty cell.
        qint64 sum = 0;
        for (int child : m.Children(node))
            sum += s.Fo(child) == 1 ? check(child) : s.Size(child);
        // The folder-pair node is left out, as its total is what the pass returns; it is compared
        // with sourceBytes below.
        if (node != pairNode) {
            EXPECT_TRUE(s.Cell(node, QStringLiteral("size")).isValid()) << s.NameView(node).toString().toStdString();
            EXPECT_EQ(s.Size(node), sum) << s.NameView(node).toString().toStdString();
        }
        return sum;
    };
    EXPECT_EQ(check(pairNode), sourceBytes);
    // The tree has 12 entries, 7 files and 5 folders. A count below 10 shows that the levels above
    // c did not go on with their remaining entries after the stop.
    EXPECT_LT(Preview().ScanFiles + Preview().ScanFolders, 10);
}

TEST_F(ReportScanTest, ArchiveAttributeOfAnUnfilteredSourceFile)
{
    putTree(src, {{"probe", "p"}});
    const QString probe = src + QStringLiteral("/probe");
    quint32 word = 0;
    // Writing may succeed without the mark being kept, so the value is read back, and a file
    // marked normal must not come back as archived.
    if (!WriteWin32Attributes(probe, Win32Attr::Normal) || !ReadWin32Attributes(probe, &word)
        || (word & Win32Attr::Archive))
        GTEST_SKIP() << "this file system keeps no archive marks";
    QFile::remove(probe);
    // The flag is expected only if an archived file passes the filters. A file inside a filtered
    // folder does not count, even when that folder is shown in the preview.
    struct Case {
        const char* name;
        Tree tree;
        QStringList archived;
        bool found;
    };
    const Case cases[] = {
        {"an unfiltered file", {{"a.txt", "A"}, {"b.txt", "B"}}, {QStringLiteral("b.txt")}, true},
        {"only a filtered file", {{"a.txt", "A"}, {"b.tmp", "B"}}, {QStringLiteral("b.tmp")}, false},
        {"no file", {{"a.txt", "A"}}, {}, false},
        {"only in a shown filtered folder", {{"cache/c.txt", "C"}}, {QStringLiteral("cache/c.txt")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        putTree(src, c.tree);
        // Every file gets a definite mark, so the result does not hang on what the file system
        // gives to new files.
        for (auto it = c.tree.begin(); it != c.tree.end(); ++it)
            WriteWin32Attributes(src + u'/' + it.key(), c.archived.contains(it.key()) ? Win32Attr::Archive
                                                                                       : Win32Attr::Normal);
        // Mode 5 gives the backup class. The first filter row takes out files matching *.tmp, the
        // second folders named cache, and filtered folders are shown, so cache/c.txt is reached by
        // the scan.
        load(pairProfile(5, QStringLiteral("[Options]\nBackupWhenFileWithArchivAttrExist=1\n"
                                       "[Filter]\nShowFilteredFoldersAtCopyPreview=1\nF1Text=*.tmp\n"
                                       "F1Param=1|0|0|0|0|0|0|0|0|2|0|0\nF2Text=cache\nF2Param=1|0|8|0|0|0|0|0|0|2|0|0\n")));
        // The source pass alone is enough here, as the mark is looked for on source files.
        scan(false);
        EXPECT_EQ(Preview().ArchiveFileFound, c.found);
    }
}

TEST_F(ReportScanTest, WindowEventsRunDuringTheScanAndTheDisplayShowsWhatWasFound)
{
    // The source must not be empty, since otherwise a report without children would not prove that
    // the scan stopped early.
    putTree(src, {{"a", "A"}, {"b", "B"}, {"c/d", "D"}});
    for (const bool minimized : {false, true}) {
        SCOPED_TRACE(minimized ? "minimised" : "shown");
        RunReport().Clear();
        Preview() = PreviewState{};
        RunState() = RunStateRunning;
        host.Minimized = minimized;
        // The texts are cleared so that the second round cannot pass with what the first one left
        // behind.
        host.Caption.clear();
        host.FortschrittText[0].clear();
        load(pairProfile(0));
        // The cancel button, pressed while the scan runs: the scan meets it
        // before its first entry.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { RunState() = RunStateCancelledByUser; }, Qt::QueuedConnection);
        // The queued call can run only when events are processed, and nothing in this test does
        // that. The cancelled state afterwards therefore shows that the scan does it itself.
        scan();
        EXPECT_EQ(RunState(), RunStateCancelledByUser);
        EXPECT_TRUE(RunReport().Children(pairNode).isEmpty());
        // A minimised window shows the progress in its caption, a visible one in the progress
        // text. Both read 0 because the stop came before the first entry.
        if (minimized)
            EXPECT_EQ(host.Caption, QStringLiteral("1/1  0..."));
        else
            EXPECT_EQ(host.FortschrittText[0], QStringLiteral("Gefundene Dateien und Ordner: 0"));
    }
}

TEST_F(ReportScanTest, AFolderMountedBelowItselfIsNotReadAgain)
{
    putTree(src, {{"a/loop/", ""}, {"a/f", "F"}});
    const QString loop = src + QStringLiteral("/a/loop");
    // The mount is tried only as root, since the first condition ends the check for anyone else;
    // root without the right to mount is skipped as well.
    if (::geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), src, loop}) != 0)
        GTEST_SKIP() << "a bind mount needs root";
    // Used as a guard: its deleter unmounts on every way out of the test, and does not delete the
    // string. As a local it runs before the fixture cleans up the folders, which must not happen
    // while the source is mounted inside itself.
    const std::unique_ptr<const QString, void (*)(const QString*)> unmount(
        &loop, [](const QString* path) { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), *path}); });
    load(pairProfile(0));
    scan(false);
    // The way down meets the root again: shown, not entered.
    const QMap<QString, QString> found = pairs();
    EXPECT_EQ(found.value(QStringLiteral("d:a/d:loop")), QStringLiteral("+loop 1 1 | -loop 1 19"));
    EXPECT_FALSE(found.contains(QStringLiteral("d:a/d:loop/d:a")));
    // The three are the folder a, the loop below it and the file f. Entering the loop would add a
    // second a with its own contents.
    EXPECT_EQ(found.size(), 3);
}
