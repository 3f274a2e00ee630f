// The decisions of a copy preview over node pairs built as the scan leaves
// them: a small tree per case, laid into both grids with the cells the scan
// writes (placeholders 19 and 20 on the side where an entry is missing), a
// hand-written profile, and then the codes, reason values and pictures of
// every node pair and both sides' counts, as tables.
#include "PairTreeTest.h"
#include "TestSupport.h"
#include "copyrun/CopyState.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "copyrun/ReportNodes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunStatistics.h"
#include "core/DateValue.h"
#include "core/ErrorHandler.h"
#include "core/HostWindowState.h"
#include "core/RunHost.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/PreviewState.h"
#include "preview/PreviewWalk.h"
#include "preview/ReportDecisions.h"
#include "preview/ReportInfos.h"
#include "copyrun/ReferenceList.h"
#include "settings/StringCollection.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileFile.h"
#include "settings/ProgramOptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Dates go into the cells as doubles made by ToDateValue, so a test gives its times as whole
// seconds from kBase, and negative seconds lie before it.
double dateAt(int secondsAfterBase) { return ToDateValue(kBase.addSecs(secondsAfterBase)); }

// What one side of an entry is, as the scan read it.
struct Side {
    // A Side written as {} is therefore a missing entry. The order is Present, Size, Seconds, so
    // {true, 10} is a present file of 10 bytes dated kBase, whereas at() takes the seconds first.
    bool Present = false;
    qint64 Size = 0;
    int Seconds = 0; // modification time after kBase
    quint32 Attr = 0;
};

// The report of one folder pair, built as the scan builds it. Pair handles
// are the same in both grids.
class ScannedPair {
public:
    // Works on the global report and clears it first, so a second ScannedPair in one test throws
    // away the tree of the one before. The profile node is made before the root because the root
    // pair hangs below it, and the INFO rows are later looked up under the same profile node.
    ScannedPair(const QString& sourceRoot, const QString& targetRoot) : m_roots{sourceRoot, targetRoot}
    {
        ReportModel& report = RunReport();
        report.Clear();
        Profile = report.AddPair(0);
        for (int side = 0; side < 2; ++side) {
            report.Grid(side).SetName(Profile, QStringLiteral("P"));
            report.Grid(side).SetAktionWithPicture(Profile, AktionProfile);
        }
        Root = report.AddPair(Profile);
        for (int side = 0; side < 2; ++side) {
            ReportGrid& g = report.Grid(side);
            g.SetName(Root, m_roots[side]);
            g.SetFo(Root, 1);
            g.SetAktionWithPicture(Root, side == 0 ? AktionSourceRoot : AktionTargetRoot);
        }
        // Add() counts from here and decide() turns the sum into the total of the run, so the pair
        // has to be built after any reset of Preview() and before decide().
        Preview().TotalNodes = 0;
    }

    int Profile = 0;
    int Root = 0;

    // Adds the entry under the parent pair ("a/b" adds "b" under "a", which
    // must be there) and returns its pair.
    int Add(const QString& rel, bool folder, const Side& source, const Side& target)
    {
        const int slash = int(rel.lastIndexOf(u'/'));
        // A parent that was never added gives handle 0, the level the profile itself is added to.
        // Such an entry would stand outside the root and be absent from Dump(), so parents must
        // come first.
        const int parent = slash < 0 ? Root : m_byPath.value(rel.left(slash));
        const QString name = rel.mid(slash + 1);
        ReportModel& report = RunReport();
        // The pair is told which side really exists: -1 for both, 0 for the source alone, 1 for
        // the target alone.
        const int realSide = source.Present && target.Present ? -1 : source.Present ? 0 : 1;
        const int h = report.AddPair(parent, realSide);
        for (int side = 0; side < 2; ++side) {
            const Side& s = side == 0 ? source : target;
            ReportGrid& g = report.Grid(side);
            // The suffix goes to the placeholder name of a file the target lacks. Dump() reads
            // names from the source grid, so it does not show up in the expected lists.
            g.SetName(h, name + (side == 1 && !folder && !target.Present ? Suffix : QString()));
            g.SetFo(h, folder ? 1 : 2);
            if (!s.Present) {
                // A placeholder gets its code and the matching picture but no date, attribute or
                // size cells, as there is nothing on that side to read them from.
                g.SetAktionWithPicture(h, folder ? AktionFolderMissing : AktionFileMissing);
                continue;
            }
            // Code and picture are set apart here: the code says "no action" while picture 0
            // stands for undecided. That is how a test can tell "5_", which the walk left as
            // scanned, from "5", which a marking step wrote.
            g.SetAktion(h, folder ? AktionFolderNoAction : AktionFileNoAction);
            g.SetImage(h, 0);
            g.SetCell(h, QStringLiteral("adatum"), dateAt(s.Seconds));
            g.SetCell(h, QStringLiteral("edatum"), dateAt(s.Seconds));
            g.SetCell(h, QStringLiteral("zdatum"), dateAt(s.Seconds));
            g.SetCell(h, QStringLiteral("attr"), s.Attr);
            g.SetCell(h, QStringLiteral("size"), double(s.Size));
            if (folder && side == 0)
                g.SetCell(h, QStringLiteral("size2"), 0.0);
        }
        // A later entry of the same path replaces the earlier handle. Where a file and a folder
        // share a name, the children of the folder must therefore be added before the file, or
        // they would hang below the file.
        m_byPath.insert(rel, h);
        // One node for each side, placeholders included. A one-way decide() halves this sum again.
        Preview().TotalNodes += 2;
        return h;
    }
    int File(const QString& rel, const Side& source, const Side& target) { return Add(rel, false, source, target); }
    int Folder(const QString& rel, bool source, bool target)
    {
        // Folders made this way carry the date of kBase, size 0 and no attributes. Cases that need
        // other folder dates call Add() directly.
        return Add(rel, true, Side{source}, Side{target});
    }
    int Handle(const QString& rel) const { return m_byPath.value(rel); }

    // Every pair below the root in tree order: "rel source/target", a node
    // as its code, "(info)" when it has one, "_" for the empty picture and
    // "~n" for any other picture than its code's.
    QStringList Dump() const
    {
        // Depth first: the line of a node is followed by the lines of its children, with the path
        // so far as their prefix.
        QStringList out;
        dump(Root, QString(), out);
        return out;
    }

    QString Suffix;

private:
    // Code 16 with picture 16 gives "16", code 5 with picture 0 gives "5_", and code 1 with
    // picture 0 and reason 3 gives "1_(3)". A picture that does not belong to the code shows as
    // "~" and its number, so a code changed without its picture makes the comparison fail.
    static QString node(const ReportGrid& g, int h)
    {
        const qint32 code = g.Aktion(h);
        QString text = QString::number(code);
        const int image = g.Node(h).Image;
        if (image == 0)
            text += u'_';
        else if (image != code)
            text += QStringLiteral("~%1").arg(image);
        const ReportInfo info = g.Info(h);
        if (!info.IsEmpty())
            text += QStringLiteral("(%1)").arg(info.ToVariant().toString());
        return text;
    }
    void dump(int parent, const QString& prefix, QStringList& out) const
    {
        const ReportModel& report = RunReport();
        // Handles and children belong to the model, not to one grid, so a single walk serves both
        // sides of the line.
        for (const int h : report.Children(parent)) {
            const QString rel = prefix + report.Grid(0).NameView(h).toString();
            out << rel + u' ' + node(report.Grid(0), h) + u'/' + node(report.Grid(1), h);
            dump(h, rel + u'/', out);
        }
    }

    QString m_roots[2];
    QHash<QString, int> m_byPath;
};

// The counters of both sides that are not 0, "name=source/target".
QString counts()
{
    // The counters are global and add up until loadProfile() clears them, so tests that loop over
    // cases load the profile again for each one.
    const RunStatistics& s = CurrentRunStatistics();
    QStringList out;
    const auto add = [&](const char* name, const SideCounter& c) {
        if (c[0] || c[1])
            out << QStringLiteral("%1=%2/%3").arg(QString::fromUtf8(name)).arg(c[0]).arg(c[1]);
    };
    // The order of these calls is the order of the words in the expected strings: "overwritten"
    // stands before "created", and "bytes" after the folder counters.
    add("overwritten", s.FilesOverwritten);
    add("created", s.FilesCreated);
    add("deleted", s.FilesDeleted);
    add("filtered", s.FilesFiltered);
    add("folders", s.FoldersCreated);
    add("foldersDeleted", s.FoldersDeleted);
    add("foldersFiltered", s.FoldersFiltered);
    add("bytes", s.BytesCopied);
    add("errors", s.SideErrors);
    // The conflicts the run logs, once each.
    for (const auto& [name, n] : {std::pair{"fileConflicts", s.FileConflicts},
                                  std::pair{"fileStructure", s.FileStructureConflicts},
                                  std::pair{"folderStructure", s.FolderStructureConflicts}})
        if (n)
            out << QStringLiteral("%1=%2").arg(QString::fromUtf8(name)).arg(n);
    // With all counters at 0 the result is empty, and Qt compares an empty string equal to a null
    // QString(), which is why both forms serve as the expected value.
    return out.join(u' ');
}

class ReportDecisionsTest : public PairTreeTest {
protected:
    ReportDecisionsTest() : PairTreeTest("rdecide") {}

    static void SetUpTestSuite()
    {
        InitProgramFolders();
        // The presenter does nothing, so an error that the decisions meet on purpose is not
        // presented while the tests run.
        SetErrorPresenter([](const QString&, const AppError&) {});
    }

    void SetUp() override
    {
        PairTreeTest::SetUp();
        // The host is a member of this fixture but is registered globally. TearDown() has to take
        // it out again before the fixture is destroyed, or a dangling pointer would stay behind.
        SetRunHostForm(&host);
        RunState() = RunStateRunning;
        HostWindowMinimized() = 0;
        Preview() = PreviewState{};
    }

    void TearDown() override
    {
        SetRunHostForm(nullptr);
        // Some tests leave the run stopped, by their own setting or through the walk itself, and
        // the state is global, so it must not reach the next test.
        RunState() = RunStateRunning;
        HostWindowMinimized() = 0;
        CurrentRun() = RunContext{};
        Preview() = PreviewState{};
        RunReport().Clear();
    }

    // Loads a profile of one pair src -> dst in the copy mode with the
    // further "[Section]" lines, as the preview's profile frame does.
    void loadProfile(int copyMode, const QString& more = {})
    {
        // A failed ASSERT_ in a helper leaves the helper alone, not the test that called it; the
        // test goes on with a profile that is only partly set up, so the first failure reported is
        // the one to look at.
        ASSERT_TRUE(ProfilLaden(pairProfile(copyMode, more)));
        ASSERT_TRUE(Init_All_Filters());
        // The section is cleared before GetKopiermodusName() is handed the statistics. The other
        // way round, whatever that call put there would be wiped before decide() reads the copy
        // mode class.
        ClearProfileSection(CurrentRunStatistics());
        ASSERT_EQ(GetAllFoldersFromProfil(CurrentProfile(), CurrentFolderPairs()), QString());
        GetKopiermodusName(CurrentProfile(), CurrentRunStatistics());
        // A fresh context drops what an earlier case in the same test left behind, such as the
        // second-pass flag. The roots are then set with a closing slash, and decide() exchanges
        // them for the second pass.
        CurrentRun() = RunContext{};
        CurrentRun().RunKind = RunKindPreview;
        CurrentRun().CurrentSourceRoot = src + u'/';
        CurrentRun().CurrentTargetRoot = dst + u'/';
        CurrentRunStatistics().CurrentPair = 0;
    }

    // Decides the pair as the folder-pair step does: one pass, or two with
    // the grids and roots exchanged in the two-way modes.
    void decide(const ScannedPair& pair)
    {
        // Grids, roots, direction and pass flag describe one viewpoint and have to change
        // together. If the grids were swapped without the roots, the walk would take codes from
        // one side and paths from the other.
        PreviewState& v = Preview();
        RunContext& run = CurrentRun();
        const bool twoWay = CurrentRunStatistics().CopyModeClass == CopyModeClassTwoWay;
        // Three entries count as 6 nodes. Two passes visit them once from each side and keep 6,
        // while a single pass needs 3. The lower bound of 1 keeps the total usable as a divisor
        // for an empty pair.
        if (twoWay)
            v.TotalNodes = qMax<qint64>(1, v.TotalNodes);
        else
            v.TotalNodes = qMax<qint64>(1, v.TotalNodes / 2);
        v.ProcessedNodes = 0;
        v.ThisGrid = 0;
        v.OtherGrid = 1;
        v.ReverseDirection = false;
        run.SecondPass = false;
        // Both passes share this one walk state, so the second continues with what the first left
        // in it.
        WalkState w = PreviewWalkState();
        Sync_Report(w, pair.Root, 1);
        if (!twoWay)
            return;
        // From here the target is the side being walked: grid 1 is "this" and the target root
        // takes the place of the source root. Decisions of the first pass are still in the report
        // and can be replaced, as with a file that only the source's rules filter.
        run.SecondPass = true;
        std::swap(run.CurrentSourceRoot, run.CurrentTargetRoot);
        v.ReverseDirection = true;
        v.ThisGrid = 1;
        v.OtherGrid = 0;
        Sync_Report(w, pair.Root, 1);
        // The roots go back to the order loadProfile() gave them. The grid numbers need no such
        // step, because the next decide() sets them at its start.
        run.SecondPass = false;
        std::swap(run.CurrentSourceRoot, run.CurrentTargetRoot);
    }

    // The reference list of the last synchronisation with the files (paths
    // relative to the roots) at their dates; tags as the scan leaves them:
    // 1 listed and found, 2 found and not listed.
    void referenceList(const QVector<std::tuple<QString, int, int>>& entries)
    {
        auto list = std::make_shared<CStringCollection>();
        // A path that ends in a slash is a folder and gets a fixed text instead of a date, so its
        // seconds are ignored. A file gets its date in the text form of the list.
        for (const auto& [path, seconds, tag] : entries)
            list->Add(path.endsWith(u'/') ? QStringLiteral("37722") : ReferenceDateText(dateAt(seconds)), path, tag,
                      std::nullopt, std::nullopt, false);
        Preview().PreviewRefLists = {list};
        Preview().PreviewRefLast = 0;
        // An empty list counts as not loaded. Tests that want a loaded list which does not know
        // the file therefore add an unrelated entry such as "/other".
        Preview().RefListLoaded = list->Count() > 0;
    }

    RecordingRunHost host;
};

// A case of the decision table: a profile, the scanned tree, and the codes
// and counts afterwards.
struct DecisionCase {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores. Names starting with "StructureConflict" also get the reference list with
    // "old" in it.
    const char* name;
    int copyMode;
    // Further profile lines. Each non-empty text ends with a line break, because the common folder
    // filter may be appended directly behind it.
    const char* more;
    // Builds the tree after the profile is loaded and the pair created, so it can also change
    // single cells of the report, as the cases with a scan error do.
    std::function<void(ScannedPair&, const QString& src, const QString& dst)> tree;
    QStringList expected;
    // The whole output of counts(), so a counter that is not named here is also checked to be 0 on
    // both sides.
    const char* counts;
};

const QString kFolderFilter = QStringLiteral("[Filter]\nF1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|2|0|0\n");

// Takes the seconds first, then the size, the reverse of the order in Side. The default size of 10
// is where figures such as "bytes=0/10" come from.
Side at(int seconds, qint64 size = 10, quint32 attr = 0) { return Side{true, size, seconds, attr}; }

// Each expected line reads "path source/target". A file copied to the target is 16/21 when it is
// new there and 16/7 when it is written over; copied the other way it is 21/18 or 7/18. Codes 6
// and 3 mark a deleted file and folder, 9 and 10 a filtered one.
const DecisionCase kDecisionCases[] = {
    {"NewFolderWithAFile", 0, "[Options]\nCopyNonExistData=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The folder counts under "folders" and the file alone under "created", on the target
         // side, where both come into being. The 10 bytes are the file's size.
         t.Folder("new", true, false);
         t.File("new/a", at(0, 10), {});
     },
     {"new 15(4)/4(5)", "new/a 16/21"}, "created=0/1 folders=0/1 bytes=0/10"},
    {"EmptyNewFolderNotMade", 0, "[Options]\nCopyNonExistData=1\nDontCreateEmptyFolders=1\n",
     [](ScannedPair& t, const QString&, const QString&) { t.Folder("empty", true, false); },
     {"empty 1(4)/19(5)"}, ""},
    {"NewFolderMadeWithoutCopyNonExistData", 2, "[Options]\nCopyNonExistData=0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The option holds back the file, which stays 5_ and uncounted, but not the folder.
         t.Folder("new", true, false);
         t.File("new/a", at(0), {});
     },
     {"new 15(4)/4(5)", "new/a 5_/20"}, "folders=0/1"},
    {"FilteredFolderTwinDeleted", 2, "[Options]\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=2\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The filter that TEST_P appends catches "cache". Its child is missing from the expected
         // list because a filtered folder that is not to be shown loses its nodes in the report.
         // The deletion counts as one folder, without the file inside.
         t.Folder("cache", true, true);
         t.File("cache/c", at(0), at(0));
     },
     {"cache 10/3(1)"}, "foldersDeleted=0/1 foldersFiltered=1/0"},
    {"FilteredFolderTwinFilteredForFilesOnly", 2,
     "[Options]\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=1\n[Filter]\nShowFilteredFoldersAtCopyPreview=1\n"
     "F1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|2|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // Here the folder keeps its children in the report, each marked as filtered. Type 1 does
         // not delete folders, so the target's twin is merely filtered as well.
         t.Folder("cache", true, true);
         t.File("cache/c", at(0), at(0));
     },
     {"cache 10/10", "cache/c 9/9"}, "foldersFiltered=1/1"},
    {"FilteredFile", 0, "[Filter]\nF1Text=*.tmp\nF1Param=1|0|0|0|0|0|0|0|0|2|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // x.tmp is counted on both sides and y.tmp on the source alone, where it exists, which
         // gives 2/1.
         t.File("x.tmp", at(0), at(5));
         t.File("y.tmp", at(0), {});
     },
     {"x.tmp 9/9", "y.tmp 9/20"}, "filtered=2/1"},
    {"RuleNeverOverwrites", 2, "[Options]\nCopyFileRule=0\n",
     [](ScannedPair& t, const QString&, const QString&) { t.File("f", at(100, 5), at(0, 7)); },
     {"f 5_/5_"}, ""},
    {"RuleAlwaysOverwrites", 2, "[Options]\nCopyFileRule=1\n",
     [](ScannedPair& t, const QString&, const QString&) { t.File("f", at(0, 5), at(0, 5)); },
     {"f 16/7"}, "overwritten=0/1 bytes=0/5"},
    {"RuleNewerCopiesTheNewerOnly", 2, "[Options]\nCopyFileRule=2\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The target's date decides: 100 seconds against 0 is copied with the source's 5 bytes, 0
         // against 100 is left as scanned.
         t.File("newer", at(100, 5), at(0));
         t.File("older", at(0), at(100));
     },
     {"newer 16/7", "older 5_/5_"}, "overwritten=0/1 bytes=0/5"},
    {"ArchiveBitGate", 0, "[Options]\nCopyFilesWithArchivAttr=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // 0x20 is the archive attribute of Windows. The file without it is treated as filtered,
         // code 9 and counted, not as one left alone with code 5.
         t.File("with", at(0, 3, 0x20), {});
         t.File("without", at(0, 3, 0), {});
     },
     {"with 16/21", "without 9/20"}, "created=0/1 filtered=1/0 bytes=0/3"},
    {"DeletingCopyMethod", 0, "[Options]\nCopyMethodDtype=1\nCopyMethod=4\n",
     [](ScannedPair& t, const QString&, const QString&) { t.File("f", at(0), {}); },
     {"f 6/20"}, "deleted=1/0"},
    {"PairWithoutSubFolders", 0, "[SourceFolder]\nQ0QUK=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The folder gets the code of a filtered one but is not counted as such, and the file in
         // it stays as scanned. Files directly in the root are copied as usual.
         t.Folder("sub", true, true);
         t.File("sub/f", at(0), {});
         t.File("top", at(0), {});
     },
     {"sub 10/10", "sub/f 5_/20", "top 16/21"}, "created=0/1 bytes=0/10"},
    // The delete pass of the one-way modes.
    {"DeleteFilesOnly", 0, "[Options]\nDeleteDestData=1\nDeleteDestDataType=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // old/f is a file too, yet it stays: a kept folder is marked as a whole with "no action",
         // and nothing below it is deleted. It shows "5" and not "5_" because that marking writes
         // the picture as well.
         t.File("gone", {}, at(0));
         t.Folder("old", false, true);
         t.File("old/f", {}, at(0));
         t.Folder("old/sub", false, true);
     },
     {"gone 20/6", "old 19/1", "old/f 20/5", "old/sub 19/1"}, "deleted=0/1"},
    {"DeleteFoldersOnly", 2, "[Options]\nDeleteDestData=1\nDeleteDestDataType=2\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The file at the top keeps its scanned state. The file inside the deleted folder goes
         // with it and is marked 6, but the count holds the folder "old" alone.
         t.File("gone", {}, at(0));
         t.Folder("old", false, true);
         t.File("old/f", {}, at(0));
         t.Folder("old/sub", false, true);
     },
     {"gone 20/5_", "old 19/3", "old/f 20/6", "old/sub 19/3"}, "foldersDeleted=0/1"},
    {"NothingDeletedWithoutDeleteDestData", 5, "[Options]\nDeleteDestData=0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The surplus file is not touched at all (5_), while the folder and its contents are
         // marked as kept, with pictures. Neither adds to a counter.
         t.File("gone", {}, at(0));
         t.Folder("old", false, true);
         t.File("old/f", {}, at(0));
     },
     {"gone 20/5_", "old 19/1", "old/f 20/5"}, ""},
    {"FilteredSurplusFolderLosesItsChildren", 0, "[Options]\nDeleteDestData=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The filter wins over the delete pass: the folder is marked 10 and counted as filtered,
         // not deleted, and its child leaves the report.
         t.Folder("cache", false, true);
         t.File("cache/f", {}, at(0));
     },
     {"cache 19/10"}, "foldersFiltered=0/1"},
    // A source folder the scan could not read: what only the target holds
    // there is never taken for surplus; with the delete pass on, the pair
    // stops there, otherwise the folder is passed by.
    {"UnreadSourceFolderStopsThePairWithTheDeletePass", 0, "",
     [](ScannedPair& t, const QString&, const QString&) {
         t.Folder("locked", true, true);
         // The mark can be set only after Folder() has made the entry, as Handle() looks it up by
         // path. "later" has to come after "locked": that it stays 5_ shows that the walk ended
         // there.
         RunReport().Grid(0).SetCell(t.Handle("locked"), QStringLiteral("scanerror"), 13);
         t.File("locked/f", {}, at(0));
         t.File("later", at(0), {});
     },
     {"locked 1/1", "locked/f 20/5_", "later 5_/20"}, ""},
    {"UnreadSourceFolderPassedBy", 1, "",
     [](ScannedPair& t, const QString&, const QString&) {
         t.Folder("locked", true, true);
         // The same tree as in the case before, but "later" is now copied, so the walk went on
         // after the folder. The file below "locked" stays untouched in both.
         RunReport().Grid(0).SetCell(t.Handle("locked"), QStringLiteral("scanerror"), 13);
         t.File("locked/f", {}, at(0));
         t.File("later", at(0), {});
     },
     {"locked 1/1", "locked/f 20/5_", "later 16/21"}, "created=0/1 bytes=0/10"},
    {"UnreadTargetFolderLosesNothingHere", 3, "[SyncMaster]\nActivated=1\nMasterFolder=2\nType=0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         t.Folder("locked", true, true);
         // Here the target could not be read. "gone" shows what the master rule does to an entry
         // that exists in the source alone; "locked/f" looks the same but is kept, since its
         // absence from the target is not certain.
         RunReport().Grid(1).SetCell(t.Handle("locked"), QStringLiteral("scanerror"), 13);
         t.File("locked/f", at(0), {});
         t.File("gone", at(0), {});
     },
     {"locked 1/1", "locked/f 5_/20", "gone 6(10)/20"}, "deleted=1/0"},
    // A file and a folder of one name are two pairs.
    {"FolderWhereAFileStands", 1, "",
     [](ScannedPair& t, const QString&, const QString&) {
         t.Folder("x", true, false);
         // This line must stand before File("x"), which takes over the path "x" in the handle map.
         // The folder cannot be made while the file stays, so its contents are not copied either.
         t.File("x/f", at(0), {});
         t.File("x", {}, at(0));
     },
     {"x 1_/14", "x/f 5_/20", "x 20/5_"}, ""},
    {"FolderAfterTheFileIsDeleted", 0, "[Options]\nDeleteDestData=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // With the delete pass the file in the way is deleted, which makes room for the folder:
         // it is created and its file copied, where the case before had 1_/14.
         t.Folder("x", true, false);
         t.File("x/f", at(0), {});
         t.File("x", {}, at(0));
     },
     {"x 15(4)/4(5)", "x/f 16/21", "x 20/6"}, "created=0/1 deleted=0/1 folders=0/1 bytes=0/10"},
    // A file here, a folder of its name there: the copy fails on the folder.
    {"FileAgainstAFolder", 1, "",
     [](ScannedPair& t, const QString&, const QString&) {
         // The source file is newer, yet it is not copied and nothing is counted, because the
         // target's folder of that name is not removed.
         t.File("x", at(100), {});
         t.Folder("x", false, true);
     },
     {"x 5_/13", "x 19/1"}, ""},
    // Folders the structure or the master rule deletes go as a whole.
    {"StructureConflictDeletesAFolder", 3, "[StructureConflict]\nActivated=1\nDeleteFolders=1\n",
     [](ScannedPair& t, const QString& src, const QString& dst) {
         // "keep" gives both roots an entry, since an empty root that the list remembers would
         // stop the pair. "old" is known to the list and unchanged, so its absence from the target
         // means it was deleted there. "new" is unknown to the list and is therefore created.
         t.File("keep", at(0), at(0));
         t.Folder("old", true, false);
         t.File("old/a", at(0), {});
         t.Folder("old/sub", true, false);
         t.Folder("new", true, false);
         (void)src;
         (void)dst;
     },
     {"keep 5_/5_", "old 3(3)/19", "old/a 6/20", "old/sub 3/19", "new 15(4)/4(5)"},
     "folders=0/1 foldersDeleted=1/0 folderStructure=1"},
    // What changed or came below it since keeps the folder: a structure
    // conflict, nothing deleted, nothing made on the other side.
    {"StructureConflictKeepsAFolderWorkedIn", 3, "[StructureConflict]\nActivated=1\nDeleteFolders=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         t.File("keep", at(0), at(0));
         t.Folder("old", true, false);
         // The list holds old/a at 0 seconds and the file is now at 100, so it was worked on after
         // the last synchronisation. The folder keeps reason 3 and is counted as a conflict, but
         // not as deleted.
         t.File("old/a", at(100), {});
         t.Folder("old/sub", true, false);
     },
     {"keep 5_/5_", "old 1_(3)/19", "old/a 5_/20", "old/sub 1_/19"}, "folderStructure=1"},
    {"StructureConflictKeepsAFolderWithANewFile", 3, "[StructureConflict]\nActivated=1\nDeleteFolders=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         t.File("keep", at(0), at(0));
         t.Folder("old", true, false);
         t.File("old/a", at(0), {});
         // old/new is not among the entries TEST_P puts into the list, so it came later. That one
         // file is enough to keep the folder with all of its contents.
         t.File("old/new", at(0), {});
     },
     {"keep 5_/5_", "old 1_(3)/19", "old/a 5_/20", "old/new 5_/20"}, "folderStructure=1"},
    {"TargetMasterDeletesASourceOnlyFolder", 3, "[SyncMaster]\nActivated=1\nMasterFolder=1\nType=2\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // Type 2 lets the master rule delete folders but not files: "s" goes with its contents,
         // counted once, while the top file "f" is copied to the target as without the rule.
         t.Folder("s", true, false);
         t.File("s/f", at(0), {});
         t.File("f", at(0), {});
     },
     {"s 3(8)/19", "s/f 6/20", "f 16/21"}, "created=0/1 foldersDeleted=1/0 bytes=0/10"},
    // The two-way modes: the second pass walks the target grid.
    {"TwoWayTargetOnlyEntries", 3, "",
     [](ScannedPair& t, const QString&, const QString&) {
         // The second pass brings t and d/f to the source, 2 files with 4 + 6 = 10 bytes, and the
         // first brings s to the target, 1 file with 2 bytes. Hence created=2/1 and bytes=10/2.
         t.File("t", {}, at(0, 4));
         t.Folder("d", false, true);
         t.File("d/f", {}, at(0, 6));
         t.File("s", at(0, 2), {});
     },
     {"t 21/18", "d 4(5)/17(4)", "d/f 21/18", "s 16/21"}, "created=2/1 folders=1/0 bytes=10/2"},
    {"TwoWayNewerSideWins", 3, "",
     [](ScannedPair& t, const QString&, const QString&) {
         // Bytes are counted on the side that receives them: the source gets the 4 bytes of
         // "right", the target the 3 bytes of "left".
         t.File("left", at(100, 3), at(0, 4));
         t.File("right", at(0, 3), at(100, 4));
     },
     {"left 16/7", "right 7/18"}, "overwritten=1/1 bytes=4/3"},
    {"TwoWayMasterSourceDeletesTargetOnly", 3, "[SyncMaster]\nActivated=1\nMasterFolder=0\nType=0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // With the source as master, a file the target alone has is deleted there, reason 10,
         // where the same file without the rule would be copied to the source.
         t.File("t", {}, at(0));
         t.File("s", at(0, 2), {});
     },
     {"t 20/6(10)", "s 16/21"}, "created=0/1 deleted=0/1 bytes=0/2"},
    // A filtered folder shown with its contents: the run does not go into
    // it, so nothing below is counted or deleted by the delete pass there;
    // what the other side holds below goes with the folder's twin.
    {"ShownFilteredFolderKeptThere", 2,
     "[Options]\nDeleteDestData=1\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=1\n"
     "[Filter]\nShowFilteredFoldersAtCopyPreview=1\nF1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|2|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The sides that are present become 9 or 10 and the placeholders stay 19 or 20. Only the
         // folder itself is counted, once for each side.
         t.Folder("cache", true, true);
         t.File("cache/c", at(0), at(0));
         t.File("cache/s", at(0), {});
         t.File("cache/t", {}, at(0));
         t.Folder("cache/sub", true, true);
         t.Folder("cache/old", false, true);
         t.File("cache/old/f", {}, at(0));
     },
     {"cache 10/10", "cache/c 9/9", "cache/s 9/20", "cache/t 20/9", "cache/sub 10/10", "cache/old 19/10",
      "cache/old/f 20/9"},
     "foldersFiltered=1/1"},
    {"ShownFilteredFolderDeletedThere", 2,
     "[Options]\nDeleteDestData=1\nDeleteFilteredDestData=1\nDeleteFilteredDestDataType=2\n"
     "[Filter]\nShowFilteredFoldersAtCopyPreview=1\nF1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|2|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The same tree idea with type 2: the target's folder is deleted, so its contents turn to
         // 6 and 3 as well, while the source side stays filtered. The count is again one folder.
         t.Folder("cache", true, true);
         t.File("cache/c", at(0), at(0));
         t.File("cache/t", {}, at(0));
         t.Folder("cache/sub", true, true);
         t.File("cache/sub/f", at(0), at(0));
     },
     {"cache 10/3(1)", "cache/c 9/6", "cache/t 20/6", "cache/sub 10/3", "cache/sub/f 9/6"},
     "foldersDeleted=0/1 foldersFiltered=1/0"},
    // A folder only the target's rules filter: the first pass walks it as
    // usual, the second does not go into it.
    {"TwoWayFolderFilteredOnlyInTheTarget", 3,
     "[Filter]\nF1Text=cache\nF1Param=1|0|8|0|0|0|0|0|0|1|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The first pass copies cache/s to the target. cache/t would be copied to the source by
         // the second pass, which turns away at the filtered folder, so it stays 5_.
         t.Folder("cache", true, true);
         t.File("cache/s", at(0), {});
         t.File("cache/t", {}, at(0));
     },
     {"cache 1/1", "cache/s 16/21", "cache/t 20/5_"}, "created=0/1 foldersFiltered=1/1 bytes=0/10"},
    // A file only the source's rules filter: the second pass compares it
    // from the target's side as the run does.
    {"TwoWayFileFilteredOnlyInTheSource", 3, "[Filter]\nF1Text=*.tmp\nF1Param=1|0|0|0|0|0|0|0|0|0|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The first pass marks both files as filtered. The second finds x.tmp newer in the target
         // and replaces the mark by a copy of its 12 bytes to the source; y.tmp is older there and
         // stays 9/9. Both remain counted as filtered.
         t.File("x.tmp", at(0, 10), at(100, 12));
         t.File("y.tmp", at(100, 10), at(0, 12));
     },
     {"x.tmp 7/18", "y.tmp 9/9"}, "overwritten=1/0 filtered=2/2 bytes=12/0"},
    // ... and a conflict it finds there gets the one copy of that pass.
    {"TwoWayConflictOnlyTheSecondPassMeets", 3,
     "[FileConflict]\nActivated=1\nAction=3\n[Filter]\nF1Text=*.tmp\nF1Param=1|0|0|0|0|0|0|0|0|0|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) { t.File("x.tmp", at(0, 10), at(100, 12)); },
     {"x.tmp 24(88)/2(88)"}, "overwritten=1/0 filtered=1/1 bytes=12/0"},
    // The filters read the dates the scan wrote: folders made before the
    // base day are filtered.
    {"FolderFilteredByItsCreationDate", 2, "[Filter]\nF1Text=x\nF1Param=1|0|12|14|0|0|46083|0|0|2|0|0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // 172800 seconds are two days. Add() is used because Folder() can give no date. The file
         // below "old" leaves the report with its filtered folder.
         t.Add("old", true, at(-172800), at(-172800));
         t.File("old/f", at(-172800), {});
         t.Add("new", true, at(0), at(0));
         t.File("new/g", at(0), {});
     },
     {"old 10/10", "new 1/1", "new/g 16/21"}, "created=0/1 foldersFiltered=1/1 bytes=0/10"},
    {"DeleteFilesAndFolders", 0, "[Options]\nDeleteDestData=1\nDeleteDestDataType=0\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // Type 0 deletes both kinds. Of the two files marked 6, "gone" alone is counted, because
         // old/f goes with its folder.
         t.File("gone", {}, at(0));
         t.Folder("old", false, true);
         t.File("old/f", {}, at(0));
         t.Folder("old/sub", false, true);
     },
     {"gone 20/6", "old 19/3", "old/f 20/6", "old/sub 19/3"}, "deleted=0/1 foldersDeleted=0/1"},
    // The filters of the target are asked only where the delete pass could
    // delete: a folder the type keeps is kept, filtered or not.
    {"FilterNotAskedWhereNothingIsDeleted", 0, "[Options]\nDeleteDestData=1\nDeleteDestDataType=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // Had the filter been asked, the folder would show 10 and count as filtered. Code 1 and
         // the empty counts show that the delete type was looked at first.
         t.Folder("cache", false, true);
         t.File("cache/f", {}, at(0));
     },
     {"cache 19/1", "cache/f 20/5"}, ""},
    // The run copies the files of the pair's root whatever the second option
    // bit of its source says, and its delete pass follows "DeleteDestData".
    {"RootFilesBitLeavesTheDeletePassAlone", 2, "[SourceFolder]\nQ0QUK=2\n[Options]\nDeleteDestData=1\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // One surplus file and one new file, both directly in the root, show that the delete pass
         // and the copying work there side by side.
         t.File("gone", {}, at(0));
         t.File("top", at(0), {});
     },
     {"gone 20/6", "top 16/21"}, "created=0/1 deleted=0/1 bytes=0/10"},
    // A moving run deletes the source of every copy.
    {"MovingRunDeletesTheSources", 2, "[Options]\nDeleteSourceData=1\nCopyFileRule=2\n",
     [](ScannedPair& t, const QString&, const QString&) {
         // The codes are those of an ordinary copy; the move shows in the counter deleted=2/0
         // alone. "same" is not copied by the date rule, so its source is not deleted either.
         t.File("new", at(0), {});
         t.File("newer", at(100), at(0));
         t.File("same", at(0), at(0));
     },
     {"new 16/21", "newer 16/7", "same 5_/5_"}, "overwritten=0/1 created=0/1 deleted=2/0 bytes=0/20"},
};

class DecisionTable : public ReportDecisionsTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(DecisionTable, CodesAndCounts)
{
    const DecisionCase& c = GetParam();
    // Every case filters folders named "cache".
    QString more = QString::fromUtf8(c.more);
    // A case with its own "[Filter]" section takes full charge of the filters. Adding the common
    // one there would put a second section of that name into the profile.
    if (!more.contains(QStringLiteral("[Filter]")))
        more += kFolderFilter;
    // Has to run before decide(), which reads the copy mode class and the roots that are set up
    // here.
    loadProfile(c.copyMode, more);
    // "old" and what it held at the last synchronisation.
    if (QString::fromUtf8(c.name).startsWith(QStringLiteral("StructureConflict")))
        referenceList({{src + QStringLiteral("/old/"), 0, 1},
                       {dst + QStringLiteral("/old/"), 0, 0},
                       {src + QStringLiteral("/old/a"), 0, 1},
                       {src + QStringLiteral("/old/sub/"), 0, 1}});
    ScannedPair pair(src, dst);
    c.tree(pair, src, dst);
    decide(pair);
    EXPECT_EQ(pair.Dump(), c.expected);
    EXPECT_EQ(counts(), QString::fromUtf8(c.counts));
}

// The case's name replaces the running number, so a single case can be picked on the command line
// and the names in a failure report match the table.
INSTANTIATE_TEST_SUITE_P(Preview, DecisionTable, ::testing::ValuesIn(kDecisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What both passes of a two-way pair counted is what the profile's INFO
// rows show, each side its own figure, worded for the preview and, once
// the report holds a preview no more, for what was done.
TEST_F(ReportDecisionsTest, TheCountsOfBothPassesAreTheStatisticsRowsInBothTenses)
{
    loadProfile(3);
    ScannedPair pair(src, dst);
    // In the two-way mode t and the newer "old" go to the source and s goes to the target, so both
    // sides have counts of their own that cannot be mixed up unnoticed.
    pair.File(QStringLiteral("t"), {}, at(0, 4));
    pair.File(QStringLiteral("s"), at(0, 2), {});
    pair.File(QStringLiteral("old"), at(0, 3), at(100, 3));
    decide(pair);
    EXPECT_EQ(pair.Dump(), (QStringList{"t 21/18", "s 16/21", "old 7/18"}));

    // Collects "code|text" for the rows of every INFO node below the profile. If a repeated call
    // left old rows standing beside the new ones, the list would grow and the comparison fail.
    const auto rows = [&](int side) {
        const ReportModel& m = RunReport();
        QStringList out;
        for (const int child : m.Children(pair.Profile)) {
            if (m.Grid(side).NameView(child) != u"INFO")
                continue;
            for (const int row : m.Children(child))
                out << QStringLiteral("%1|%2").arg(m.Grid(side).Aktion(row)).arg(m.Grid(side).NameView(row));
        }
        // The data row's figure is formatted in the report's size unit.
        if (!out.isEmpty())
            out.last() = out.last().section(u':', 0, 0);
        return out;
    };
    struct Tense {
        bool previewing;
        QStringList source, target;
    };
    const Tense tenses[] = {
        {true,
         {"7|Dateien, die überschrieben werden: 1", "21|Dateien, die erstellt werden: 1",
          "16|Daten, die in das Ziel kopiert werden"},
         {"7|Dateien, die überschrieben werden: 0", "21|Dateien, die erstellt werden: 1",
          "18|Daten, die in die Quelle kopiert werden"}},
        {false,
         {"7|Dateien überschrieben: 1", "21|Dateien erstellt: 1", "16|Daten ins Ziel kopiert"},
         {"7|Dateien überschrieben: 0", "21|Dateien erstellt: 1", "18|Daten in die Quelle kopiert"}},
    };
    for (const Tense& t : tenses) {
        // The wording follows this flag at the time the rows are made, so it is set before
        // Report_InitInfos(). The counts are the same in both rounds; the tense alone changes.
        ReportHoldsPreview() = t.previewing;
        int q = pair.Profile;
        int z = 0;
        Report_InitInfos(q, z);
        EXPECT_EQ(rows(0), t.source) << t.previewing;
        EXPECT_EQ(rows(1), t.target) << t.previewing;
    }
    // The flag is global and TearDown() does not reset it.
    ReportHoldsPreview() = false;
    // The source received t with 4 bytes and "old" with 3, together 7; the target received the 2
    // bytes of s.
    EXPECT_EQ(CurrentRunStatistics().BytesCopied[0], 7);
    EXPECT_EQ(CurrentRunStatistics().BytesCopied[1], 2);
}

TEST_F(ReportDecisionsTest, SubTreeMarkingGivesEveryNodeItsCodeAndPictureUncounted)
{
    loadProfile(0);
    ScannedPair pair(src, dst);
    pair.Folder(QStringLiteral("gone"), false, true);
    // Present with a size of 10; the date stays at kBase.
    pair.File(QStringLiteral("gone/a"), {}, {true, 10});
    pair.Folder(QStringLiteral("gone/sub"), false, true);
    pair.File(QStringLiteral("gone/sub/b"), {}, {true, 20});
    pair.Folder(QStringLiteral("gone/sub/empty"), false, true);

    const int gone = pair.Handle(QStringLiteral("gone"));
    WalkState w = PreviewWalkState();
    // Marks the nodes below the folder on the target grid alone. The folder itself keeps "1_",
    // since its own code is left to the caller, and the source's placeholders stay 19 and 20.
    Report_SetNodeIconR(w, {&RunReport().Grid(1), gone}, AktionFileNoAction, AktionFolderNoAction);
    EXPECT_EQ(pair.Dump(), (QStringList{"gone 19/1_", "gone/a 20/5", "gone/sub 19/1", "gone/sub/b 20/5",
                                        "gone/sub/empty 19/1"}));
    EXPECT_EQ(counts(), QString());

    // A second marking simply replaces the first, codes and pictures alike, so the result does not
    // depend on what the nodes held before.
    Report_SetNodeIconR(w, {&RunReport().Grid(1), gone}, AktionFileDeleted, AktionFolderDeleted);
    EXPECT_EQ(pair.Dump(), (QStringList{"gone 19/1_", "gone/a 20/6", "gone/sub 19/3", "gone/sub/b 20/6",
                                        "gone/sub/empty 19/3"}));
    // The run acts on the folder alone: its caller counts it, nothing below.
    EXPECT_EQ(counts(), QString());
}

TEST_F(ReportDecisionsTest, StructureConflictMarksTheWholeSubTreeDeletedHere)
{
    loadProfile(3);
    ScannedPair pair(src, dst);
    pair.Folder(QStringLiteral("old"), true, false);
    pair.File(QStringLiteral("old/a"), {true, 1}, {});
    pair.Folder(QStringLiteral("old/sub"), true, false);
    pair.File(QStringLiteral("old/sub/b"), {true, 1}, {});
    WalkState w = PreviewWalkState();
    // Called directly, this marks what lies below "old" and leaves the folder as scanned, without
    // counting. In the decision table, where the whole walk runs, the same kind of folder ends as
    // 3 with reason 3 and is counted once.
    Strukturkonflikt_Löschen(w, pair.Handle(QStringLiteral("old")));
    EXPECT_EQ(pair.Dump(), (QStringList{"old 1_/19", "old/a 6/20", "old/sub 3/19", "old/sub/b 6/20"}));
    EXPECT_EQ(counts(), QString());
}

TEST_F(ReportDecisionsTest, RefreshShowsThePercentageInSixtyFourBits)
{
    struct Case {
        qint64 processed, total;
        bool minimized;
        int profileNo, profileCount;
        QString caption; // when minimised
        int percent;     // otherwise
    };
    // In the last case 30,000,000 * 100 is 3,000,000,000, more than a signed 32-bit number can
    // hold (2,147,483,647); the right result is 75. The first two differ in the profile count, and
    // with a single profile the leading "2/3" part drops out of the caption.
    const Case cases[] = {
        {57, 100, true, 2, 3, QStringLiteral("2/3  1/1  57%"), 0},
        {57, 100, true, 1, 1, QStringLiteral("1/1  57%"), 0},
        {30'000'000, 40'000'000, false, 1, 1, QString(), 75},
    };
    loadProfile(0);
    for (const Case& c : cases) {
        Preview().ProcessedNodes = c.processed;
        Preview().TotalNodes = c.total;
        HostWindowMinimized() = c.minimized ? 1 : 0;
        CopyState().ProfileNo = c.profileNo;
        CopyState().ProfileCount = c.profileCount;
        // Both outputs are set to values no case expects, so a refresh that writes nothing cannot
        // pass with the result of the case before.
        host.Caption.clear();
        host.Fortschritt[0] = -1;
        Sync_Report_CheckAndRefresh(PreviewWalkState());
        if (c.minimized) {
            EXPECT_EQ(host.Caption, c.caption);
        } else {
            EXPECT_EQ(host.Fortschritt[0], c.percent) << c.processed;
            EXPECT_EQ(host.VorgangInfo[16], QStringLiteral("%1 / %2").arg(c.processed).arg(c.total));
        }
    }
}

} // namespace

namespace {

// A file on both sides of a two-way pair whose state digits are known: the
// dates now, and the dates the reference list holds (-1: not listed).
struct ConflictCase {
    // The first digit belongs to the source, the second to the target. By the rows of the table, 0
    // is a file dated as in the list, 7 one that is newer and 2 one that is older. 99 stands for
    // unlisted files with different dates, 88 for unlisted files of equal date and different size.
    const char* digits;
    int source, target;           // seconds after kBase
    qint64 sourceSize, targetSize;
    // Both are -1 or neither is; the test looks at the source's value alone to choose the list.
    int listedSource, listedTarget;
    bool conflict;
    QString noConflict;           // the pair when it is none
    const char* noConflictCounts;
};

// Row "27": the source is at 10 against 50 in the list, so older, digit 2; the target is at 100
// against 50, so newer, digit 7. Both sides moved, which is a conflict. In "70" the source alone
// is newer, so it is an ordinary copy to the target.
const ConflictCase kConflictCases[] = {
    {"99", 100, 0, 10, 10, -1, -1, true, {}, ""},
    {"88", 0, 0, 10, 20, -1, -1, true, {}, ""},
    {"77", 100, 200, 10, 10, 0, 0, true, {}, ""},
    {"02", 50, 10, 10, 10, 50, 50, true, {}, ""},
    {"20", 10, 50, 10, 10, 50, 50, true, {}, ""},
    {"27", 10, 100, 10, 10, 50, 50, true, {}, ""},
    {"70", 100, 50, 10, 12, 50, 50, false, QStringLiteral("f 16/7"), "overwritten=0/1 bytes=0/10"},
    {"07", 50, 100, 10, 12, 50, 50, false, QStringLiteral("f 7/18"), "overwritten=1/0 bytes=12/0"},
    {"00", 50, 50, 10, 10, 50, 50, false, QStringLiteral("f 5_/5_"), ""},
};

} // namespace

TEST_F(ReportDecisionsTest, EveryConflictCodeUnderEveryConflictAction)
{
    // Six actions on nine pairs. The pairs without a conflict run under each action too, as the
    // action must not change them.
    for (int action = 0; action <= 5; ++action) {
        for (const ConflictCase& c : kConflictCases) {
            SCOPED_TRACE(QStringLiteral("action %1, digits %2").arg(action).arg(c.digits).toStdString());
            loadProfile(3, QStringLiteral("[FileConflict]\nActivated=1\nAction=%1\nCheckSize=1\nCheckContent=0\n")
                               .arg(action));
            // SetUp() runs once for the whole test, so the state is renewed for each pair. This
            // comes before referenceList() and ScannedPair, which both write into it.
            Preview() = PreviewState{};
            QVector<std::tuple<QString, int, int>> listed;
            // An unlisted file still needs a loaded list, otherwise the case would be "no list"
            // instead of "not in the list". The entry "/other" provides that.
            if (c.listedSource >= 0)
                listed = {{src + QStringLiteral("/f"), c.listedSource, 1}, {dst + QStringLiteral("/f"), c.listedTarget, 1}};
            else
                listed = {{src + QStringLiteral("/other"), 0, 0}};
            referenceList(listed);
            ScannedPair pair(src, dst);
            pair.File(QStringLiteral("f"), at(c.source, c.sourceSize), at(c.target, c.targetSize));
            decide(pair);
            QString expected = c.noConflict;
            QString expectedCounts = QString::fromUtf8(c.noConflictCounts);
            if (c.conflict) {
                const QString d = QStringLiteral("(%1)").arg(c.digits);
                // Action 0 only reports, with no copy counted. Actions 1 and 2 name the winning
                // side whatever the dates say: for digits 88 the counts are bytes=0/10 and
                // bytes=20/0.
                switch (action) {
                case 0: expected = QStringLiteral("f 25%1/25%1").arg(d); break;
                case 1:
                    expected = QStringLiteral("f 16%1/7%1").arg(d);
                    expectedCounts = QStringLiteral("overwritten=0/1 bytes=0/%1").arg(c.sourceSize);
                    break;
                case 2:
                    expected = QStringLiteral("f 7%1/18%1").arg(d);
                    expectedCounts = QStringLiteral("overwritten=1/0 bytes=%1/0").arg(c.targetSize);
                    break;
                // The same codes as actions 3 and 4 in the default branch, but nothing is counted
                // as written.
                case 5: expected = QStringLiteral("f 2%1/24%1").arg(d); break;
                default:
                    // A copy of each file beside the other, counted as written over.
                    expected = QStringLiteral("f 2%1/24%1").arg(d);
                    expectedCounts = QStringLiteral("overwritten=1/1 bytes=%1/%2").arg(c.targetSize).arg(c.sourceSize);
                    break;
                }
            }
            // Each conflict is logged once, whatever the action. For actions 0 and 5 the text
            // before it is empty, and trimmed() removes the leading blank.
            if (c.conflict)
                expectedCounts = (expectedCounts + QStringLiteral(" fileConflicts=1")).trimmed();
            EXPECT_EQ(pair.Dump(), QStringList{expected});
            EXPECT_EQ(counts(), expectedCounts);
        }
    }
}

// A file the other side deleted since the last synchronisation goes where
// the rule's type lets it, in the pass of its side; one changed since is
// copied again.
TEST_F(ReportDecisionsTest, TheStructureRuleForFilesByTypeAndPass)
{
    struct Case {
        int type;
        QStringList pairs;
        const char* counts;
    };
    // Type 0 deletes on both sides, type 1 in the source only, type 2 in the target only. Where
    // the type forbids the deletion, the file is copied back: with type 2 both s and "changed" go
    // to the target, which makes created=0/2 and 20 bytes.
    const Case cases[] = {
        {0, {"s 6(9)/20", "t 20/6(9)", "changed 16/21"}, "created=0/1 deleted=1/1 bytes=0/10 fileStructure=2"},
        {1, {"s 6(9)/20", "t 21/18", "changed 16/21"}, "created=1/1 deleted=1/0 bytes=10/10 fileStructure=1"},
        {2, {"s 16/21", "t 20/6(9)", "changed 16/21"}, "created=0/2 deleted=0/1 bytes=0/20 fileStructure=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        loadProfile(3, QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFilesType=%1\n")
                           .arg(c.type));
        Preview() = PreviewState{};
        QVector<std::tuple<QString, int, int>> listed;
        // All three names are listed under both roots at 0 seconds, as after a complete
        // synchronisation. A name missing on one side now was therefore deleted there.
        for (const char* name : {"s", "t", "changed"})
            for (const QString& root : {src, dst})
                listed.append({root + u'/' + QString::fromUtf8(name), 0, 1});
        referenceList(listed);
        ScannedPair pair(src, dst);
        pair.File(QStringLiteral("s"), at(0), {});
        pair.File(QStringLiteral("t"), {}, at(0));
        // 50 seconds against 0 in the list: changed after the synchronisation, so it is copied
        // instead of deleted under all three types.
        pair.File(QStringLiteral("changed"), at(50), {});
        decide(pair);
        EXPECT_EQ(pair.Dump(), c.pairs);
        EXPECT_EQ(counts(), QString::fromUtf8(c.counts));
    }
}

TEST_F(ReportDecisionsTest, ContentsThatDifferAreConflict89)
{
    loadProfile(3, QStringLiteral("[FileConflict]\nActivated=1\nAction=0\nCheckSize=1\nCheckContent=1\n"));
    // Set after loadProfile(), because loading fills the same profile object.
    CurrentProfile().FileContentCompareMethod = 1; // byte for byte, as the profile frame chooses it
    // The comparison opens the files, so they must exist on disk. Dates and sizes in the report
    // are equal for both pairs, which leaves the content as the only difference for "f".
    WriteAll(src + QStringLiteral("/f"), "aaaa");
    WriteAll(dst + QStringLiteral("/f"), "bbbb");
    WriteAll(src + QStringLiteral("/g"), "same");
    WriteAll(dst + QStringLiteral("/g"), "same");
    ScannedPair pair(src, dst);
    pair.File(QStringLiteral("f"), at(0, 4), at(0, 4));
    pair.File(QStringLiteral("g"), at(0, 4), at(0, 4));
    decide(pair);
    EXPECT_EQ(pair.Dump(), (QStringList{"f 25(89)/25(89)", "g 5_/5_"}));
}

// The copy rules that look at more than the dates, on files whose contents
// are on disk: another date, another size, another content, and the date
// rule with the content as its second rule.
TEST_F(ReportDecisionsTest, CopyRulesByDateSizeContentAndTheSecondRule)
{
    struct Case {
        int rule, rule2, rule2Type;
        QStringList pairs;
        const char* counts;
    };
    // Rule 3 copies "older" although the target is newer, since any other date counts. Rule 5
    // copies "bigger" and "other", 5 + 4 = 9 bytes. In the last row the date rule finds nothing
    // newer, and the second rule still copies the two whose content differs.
    const Case cases[] = {
        {3, 0, 0, {"older 16/7", "bigger 5_/5_", "other 5_/5_", "same 5_/5_"}, "overwritten=0/1 bytes=0/4"},
        {4, 0, 0, {"older 5_/5_", "bigger 16/7", "other 5_/5_", "same 5_/5_"}, "overwritten=0/1 bytes=0/5"},
        {5, 0, 0, {"older 5_/5_", "bigger 16/7", "other 16/7", "same 5_/5_"}, "overwritten=0/2 bytes=0/9"},
        {2, 1, 0, {"older 5_/5_", "bigger 16/7", "other 16/7", "same 5_/5_"}, "overwritten=0/2 bytes=0/9"},
    };
    // The source is dated 0 seconds for each file, so targetSeconds alone makes the difference in
    // date. Each file differs from "same" in one respect, except that "bigger" differs in content
    // as well as size.
    const struct {
        const char* name;
        const char* source;
        const char* target;
        int targetSeconds;
    } files[] = {{"older", "aaaa", "aaaa", 100}, {"bigger", "aaaaa", "aaaa", 0}, {"other", "aaaa", "bbbb", 0},
                 {"same", "aaaa", "aaaa", 0}};
    // Written once for all cases: deciding a preview does not change the files, so each rule sees
    // the same contents.
    for (const auto& f : files) {
        WriteAll(src + u'/' + QString::fromUtf8(f.name), f.source);
        WriteAll(dst + u'/' + QString::fromUtf8(f.name), f.target);
    }
    for (const Case& c : cases) {
        // Gives 30, 40, 50 and 21, a different number for each case.
        SCOPED_TRACE(c.rule * 10 + c.rule2);
        loadProfile(2, QStringLiteral("[Options]\nCopyFileRule=%1\nCopyFileRule2=%2\nCopyFileRule2Type=%3\n")
                           .arg(c.rule)
                           .arg(c.rule2)
                           .arg(c.rule2Type));
        // Needed in each round, as loadProfile() has just loaded the profile anew.
        CurrentProfile().FileContentCompareMethod = 1; // byte for byte, as the profile frame chooses it
        ScannedPair pair(src, dst);
        for (const auto& f : files)
            pair.File(QString::fromUtf8(f.name), at(0, qint64(strlen(f.source))),
                      at(f.targetSeconds, qint64(strlen(f.target))));
        decide(pair);
        EXPECT_EQ(pair.Dump(), c.pairs);
        EXPECT_EQ(counts(), QString::fromUtf8(c.counts));
    }
}

// The same file come on both sides since the last synchronisation.
TEST_F(ReportDecisionsTest, NewOnBothSidesIs26)
{
    struct Case {
        const char* more;
        int tag; // of the file in the list; -1 without a list
        int targetSeconds;
        const char* pair;
        const char* counts = "";
    };
    // Tag 2 means the file was not there last time, so equal files on both sides are reported as
    // 26; tag 1 means it was known, and nothing happens. With different dates the newer side is
    // copied as usual. Either of the two conflict sections can lead to 26, but not a section
    // switched off.
    const Case cases[] = {
        {"[StructureConflict]\nActivated=1\nDeleteFiles=1\n", -1, 0, "f 26/26"},
        {"[StructureConflict]\nActivated=1\nDeleteFiles=1\n", 2, 0, "f 26/26"},
        {"[StructureConflict]\nActivated=1\nDeleteFiles=1\n", 1, 0, "f 5_/5_"},
        {"[StructureConflict]\nActivated=1\nDeleteFiles=1\n", -1, 100, "f 7/18", "overwritten=1/0 bytes=10/0"},
        {"[StructureConflict]\nActivated=0\n", -1, 0, "f 5_/5_"},
        {"[FileConflict]\nActivated=1\nCheckSize=1\n", 2, 0, "f 26/26"},
        {"[FileConflict]\nActivated=1\nCheckSize=1\n", 1, 0, "f 5_/5_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.more) + " tag " + std::to_string(c.tag));
        loadProfile(3, QString::fromUtf8(c.more));
        Preview() = PreviewState{};
        // Without this call no list is loaded, which is the case of a first synchronisation. A tag
        // of 0 or more gives both copies of the file that tag.
        if (c.tag >= 0)
            referenceList({{src + QStringLiteral("/f"), 0, c.tag}, {dst + QStringLiteral("/f"), 0, c.tag},
                           {src + QStringLiteral("/other"), 0, 0}});
        ScannedPair pair(src, dst);
        pair.File(QStringLiteral("f"), at(0), at(c.targetSeconds));
        decide(pair);
        EXPECT_EQ(pair.Dump(), QStringList{QString::fromUtf8(c.pair)});
        EXPECT_EQ(counts(), QString::fromUtf8(c.counts));
    }
}

TEST_F(ReportDecisionsTest, DifferentialBackupCopiesWhatTheFullBackupLacksOrHasOtherwise)
{
    const QString full = base + QStringLiteral("/full");
    QDir().mkpath(full);
    for (const char* name : {"same", "changed"}) {
        QFile f(full + u'/' + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
        f.close();
        // The file is closed after writing and opened again to set its time, because setFileTime()
        // needs an open file and written data flushed later could move the date again.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(kBase, QFileDevice::FileModificationTime));
    }
    loadProfile(5, QStringLiteral("[Options]\nBackupDifferential=1\nBackupDifferentialFolder=%1\nCopyFileRule=2\n")
                       .arg(full));
    // The target has none of the files, so a plain copy would take all three. "same" is left out
    // because the full backup holds it with equal date; "changed" is 100 seconds newer and "new"
    // is missing there, which makes 2 files and 20 bytes.
    ScannedPair pair(src, dst);
    pair.File(QStringLiteral("same"), at(0, 10), {});
    pair.File(QStringLiteral("changed"), at(100, 10), {});
    pair.File(QStringLiteral("new"), at(0, 10), {});
    decide(pair);
    EXPECT_EQ(pair.Dump(), (QStringList{"same 5_/20", "changed 16/21", "new 16/21"}));
    EXPECT_EQ(counts(), QStringLiteral("created=0/2 bytes=0/20"));
}

TEST_F(ReportDecisionsTest, ColoursEveryDecidedPairByItsCodes)
{
    loadProfile(0);
    Options().ReportUseFontColors = true;
    // A different pair of colours for each code, with back and front in separate ranges, so a
    // wrong code or swapped colours show up in the number.
    for (int code = 1; code <= 26; ++code) {
        Options().ReportBackcolor[std::size_t(code)] = 0x100 + code;
        Options().ReportFrontcolor[std::size_t(code)] = 0x200 + code;
    }
    ScannedPair pair(src, dst);
    const int f = pair.File(QStringLiteral("f"), at(0), {});
    const int gone = pair.File(QStringLiteral("gone"), {}, at(0));
    decide(pair);
    // The options are global and TearDown() does not restore them, so the switch goes back as soon
    // as the colours are in the nodes.
    Options().ReportUseFontColors = false;
    const auto colours = [](int side, int h) { return RunReport().Grid(side).Node(h).Colors; };
    EXPECT_EQ(colours(0, f), (ReportNodeColors{0x100 + 16, 0x200 + 16}));
    EXPECT_EQ(colours(1, f), (ReportNodeColors{0x100 + 21, 0x200 + 21}));
    // The placeholder side is coloured too, by its code 20, even though nothing exists there.
    EXPECT_EQ(colours(0, gone), (ReportNodeColors{0x100 + 20, 0x200 + 20}));
    EXPECT_EQ(colours(1, gone), (ReportNodeColors{0x100 + 6, 0x200 + 6}));
}

TEST_F(ReportDecisionsTest, AStopOrTheErrorLimitDecidesNothingMore)
{
    struct Case {
        int runState;
        bool errorLimit;
    };
    // Two run states that stop the walk and, as the third case, an error limit that has been
    // reached.
    for (const Case c : {Case{RunStateStopProfile, false}, Case{RunStateCancelledByUser, false}, Case{0, true}}) {
        loadProfile(0);
        ScannedPair pair(src, dst);
        pair.File(QStringLiteral("f"), at(0), {});
        pair.File(QStringLiteral("gone"), {}, at(0));
        // Taken before the walk, so the comparison below means "unchanged" whatever the scan codes
        // are.
        const QStringList scanned = pair.Dump();
        RunState() = c.runState;
        Options().CancelOperationReachErrorCount = c.errorLimit;
        Options().CancelOperationReachErrorCountNumber = 1;
        // Set after loadProfile(), which clears the statistics. With a limit of 1, one error
        // already counts as reached.
        CurrentRunStatistics().ProfileErrorCount = c.errorLimit ? 1 : 0;
        WalkState w = PreviewWalkState();
        EXPECT_EQ(Sync_Report(w, pair.Root, 1), 0);
        // Both globals go back before the checks, so the next round loads its profile under normal
        // conditions.
        Options().CancelOperationReachErrorCount = false;
        RunState() = RunStateRunning;
        EXPECT_EQ(pair.Dump(), scanned);
        EXPECT_EQ(counts(), QString());
    }
}

TEST_F(ReportDecisionsTest, AnEmptyTwoWayRootThatTheListRemembersStopsThePair)
{
    loadProfile(3, QStringLiteral("[StructureConflict]\nActivated=1\nDeleteFiles=1\n"));
    // The list remembers "t" on both sides, but the source now holds no entry at all. Taken one by
    // one, "t" would look deleted there and the structure rule would delete it in the target too.
    referenceList({{src + QStringLiteral("/t"), 0, 0}, {dst + QStringLiteral("/t"), 0, 1}});
    ScannedPair pair(src, dst);
    pair.File(QStringLiteral("t"), {}, at(0));
    decide(pair);
    // The target's file stays as scanned, so an empty root, which may just be a drive that is not
    // there, costs no data. The stop is also counted as one error.
    EXPECT_EQ(pair.Dump(), QStringList{"t 20/5_"});
    EXPECT_EQ(RunState(), RunStateStopProfile);
    EXPECT_EQ(StopReason(), StopReasonSourceUnreachable);
    EXPECT_EQ(CurrentRunStatistics().ProfileErrorCount, 1);
    // The stop reason is global and is not among the things TearDown() resets.
    StopReason() = StopReasonNone;
}
