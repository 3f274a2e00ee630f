// Folder statistics and the archive-mark test over small trees: counting with
// and without filters, links to folders entered or passed over, links that
// lead back into the tree, a run that is stopped or paused while it counts.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/RunHost.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/FolderScan.h"
#include "copyrun/ProgressTimes.h"
#include "core/RunState.h"
#include "copyrun/RunStatistics.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest finds this overload by the type of its argument, so it stands outside the unnamed
// namespace below. A failed comparison then prints, for example, "{files 4, folders 1, bytes 100}"
// instead of raw bytes.
static void PrintTo(const FolderStats& s, std::ostream* os)
{
    *os << "{files " << s.FileCount << ", folders " << s.FolderCount << ", bytes " << s.TotalBytes << "}";
}

namespace {

// One filter row in short form. compile() turns each into an active row of the profile's filter
// settings.
struct Rule {
    int action;
    int target;
    int type;
    QString text;
};

// Builds a small tree in a temporary folder: 10, 20 and 30 bytes in the start folder and 40 in
// sub, so four files, one folder and 100 bytes. The sizes differ, so a wrong total hints at which
// file was missed or counted twice.
class FolderScan : public ::testing::Test {
protected:
    FolderScan()
    {
        root = dir.path() + QStringLiteral("/start");
        file(QStringLiteral("a"), 10);
        file(QStringLiteral("b"), 20);
        file(QStringLiteral("c"), 30);
        file(QStringLiteral("sub/d"), 40);
        CurrentProfile() = ProfileRecord();
        // Compiled filters are shared state. Compiling an empty list replaces whatever an earlier
        // test left there.
        compile({});
    }
    // Pairs, run state, host, clock and filters are global and outlive the fixture, so they are
    // set back here for the derived fixtures as well.
    ~FolderScan() override
    {
        CurrentFolderPairs().Pairs.clear();
        CurrentRunStatistics().CurrentPair = 0;
        RunState() = RunStateRunning;
        SetRunHostForm(nullptr);
        SetProgressClock({});
        compile({});
    }

    // Creates the parent folders as needed, so a test can name a deep path in one call. The path
    // is relative to the start folder.
    void file(const QString& relative, int size)
    {
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        testing_support::WriteAll(path, QByteArray(size, 'x'));
    }
    // The target is used as given, while the link's own place is relative to the start folder.
    // That lets a link point outside the tree.
    void link(const QString& target, const QString& relative)
    {
        ASSERT_TRUE(QFile::link(target, root + u'/' + relative));
    }

    // The filter settings keep one list per column, and the index from AddRow ties a row's values
    // together. A failed ASSERT leaves this function only; the calling test runs on with its
    // failure recorded.
    static void compile(const std::vector<Rule>& rules)
    {
        ProfileFilterSettings s;
        for (const Rule& r : rules) {
            const int n = s.Filters.AddRow();
            s.Filters.Activated[n] = true;
            s.Filters.Action[n] = r.action;
            s.Filters.Target[n] = r.target;
            s.Filters.Type[n] = r.type;
            s.Filters.Text[n] = r.text;
            s.Filters.UseWith[n] = FilterUseWith::Both;
        }
        ASSERT_TRUE(Init_All_Filters(s, false)) << FilterCompileError().toStdString();
    }

    // The walk counts with the filters through the current folder pair.
    void countWithFilters(bool pairWithoutSubfolders)
    {
        CurrentProfile().DetermineFolderSizeUseFilter = true;
        FolderPair pair;
        pair.NoSubfolders = pairWithoutSubfolders ? 1 : 0;
        // The wanted pair stands at index 1 behind a default one, and CurrentPair points to it. A
        // walk that took the first pair instead would miss NoSubfolders.
        CurrentFolderPairs().Pairs = {FolderPair(), pair};
        CurrentRunStatistics().CurrentPair = 1;
    }

    testing_support::GlobalStateScope state_;
    QTemporaryDir dir;
    QString root;
};

// The start folder itself is not counted, so sub is the one folder. A trailing separator changes
// nothing, a missing folder gives zeros, and filtering with no rules gives the same result as no
// filtering.
TEST_F(FolderScan, CountsFilesFoldersAndBytesBelowTheFolder)
{
    const FolderStats expected{4, 1, 100};
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), true, root), expected);
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), true, root + u'/'), expected);
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), true,
                                    root + QStringLiteral("/missing")),
              FolderStats());
    countWithFilters(false);
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), true, root), expected);
}

// The three files of the start folder make 10 + 20 + 30 = 60 bytes, and sub is not even counted as
// a folder. With filter use switched off the pair has no say, and the whole tree counts again.
TEST_F(FolderScan, APairWithoutSubfoldersCountsTheStartFolderOnly)
{
    countWithFilters(true);
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), false, root),
              (FolderStats{3, 0, 60}));
    CurrentProfile().DetermineFolderSizeUseFilter = false;
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), false, root),
              (FolderStats{4, 1, 100}));
}

// The tree holds seven files, three folders and 100 + 5 + 50 + 60 = 215 bytes. With the rules
// x.tmp goes (5) and so does sub/deeper with its file (50), which leaves five files, two folders
// and 160 bytes.
TEST_F(FolderScan, FileRulesAndFolderRulesOfOneLevel)
{
    file(QStringLiteral("x.tmp"), 5);
    file(QStringLiteral("sub/deeper/e"), 50);
    file(QStringLiteral("deeper/f"), 60); // a folder of that name one level up
    compile({{FilterAction::Exclude, FilterTarget::FileName, FilterType::Wildcard, QStringLiteral("*.tmp")},
             {FilterAction::Exclude, FilterTarget::FolderLevel, FilterType::FolderLevel, QStringLiteral("2")}});
    countWithFilters(false);
    // sub and deeper at level 1 stay, sub/deeper at level 2 goes.
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), true, root),
              (FolderStats{5, 2, 160}));
    CurrentProfile().DetermineFolderSizeUseFilter = false;
    EXPECT_EQ(xGetOrdnerStatistik_W(CurrentProfile(), CurrentRunStatistics(), RunState(), true, root),
              (FolderStats{7, 3, 215}));
}

// The link counts as a folder and the 7 bytes behind it are added: 5 files, 2 folders, 107 bytes.
// With FilterNTFSjunctionPoints set, neither the link nor its contents count.
TEST_F(FolderScan, ALinkedFolderIsEnteredUnlessLinksArePassedOver)
{
    QDir().mkpath(dir.path() + QStringLiteral("/elsewhere"));
    testing_support::WriteAll(dir.path() + QStringLiteral("/elsewhere/g"), QByteArray(7, 'x'));
    link(dir.path() + QStringLiteral("/elsewhere"), QStringLiteral("linked"));
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root), (FolderStats{5, 2, 107}));
    CurrentProfile().FilterNTFSjunctionPoints = true;
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root), (FolderStats{4, 1, 100}));
}

// One link leads to the start folder, the other to the folder it lies in. Both add to the folder
// count (sub, back, self), but the files stay at four and the bytes at 100, since nothing is
// walked twice.
TEST_F(FolderScan, ALinkBackIntoTheTreeIsCountedButNotEnteredAgain)
{
    link(root, QStringLiteral("sub/back"));
    link(root + QStringLiteral("/sub"), QStringLiteral("sub/self"));
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root), (FolderStats{4, 3, 100}));
    EXPECT_FALSE(CheckForArchivAttribut(CurrentProfile(), RunState(), root + QStringLiteral("/missing")));
}

TEST_F(FolderScan, ATreeDeeperThanTheHeldHandlesIsCountedWhole)
{
    // Below 64 levels the walk gives up upper handles and opens them again.
    // A linked folder deep down has a ".." of its own, so the way back goes
    // by the path.
    QDir().mkpath(dir.path() + QStringLiteral("/outside"));
    testing_support::WriteAll(dir.path() + QStringLiteral("/outside/g"), QByteArray(1000, 'x'));
    QString relative = QStringLiteral("deep");
    // Level n holds one file of n bytes, so a level that is skipped or read twice on the way back
    // changes the sum.
    for (int level = 1; level <= 80; ++level) {
        relative += QStringLiteral("/d");
        file(relative + QStringLiteral("/f"), level);
        // The link sits at level 70, past the point where upper handles are given up, and its
        // folder exists because the file above was written first.
        if (level == 70)
            link(dir.path() + QStringLiteral("/outside"), relative + QStringLiteral("/jump"));
    }
    // At the very bottom, a link to the start of the walk: counted as a folder, but not entered.
    // The totals are 80 + 1 files, 80 + 2 folders and 3240 + 1000 bytes.
    link(root + QStringLiteral("/deep"), relative + QStringLiteral("/up"));
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root + QStringLiteral("/deep")),
              (FolderStats{81, 82, 80 * 81 / 2 + 1000}));
}

// A host whose event processing plays the user: on the given calls it sets
// the run state.
class ScriptedHost : public RecordingRunHost {
public:
    // Maps the number of a ProcessEvents call, starting at 1, to the run state set in that call.
    // Calls without an entry leave the state alone.
    std::map<int, int> StateAtCall;
    int EventCalls = 0;
    void ProcessEvents() override
    {
        ++EventCalls;
        if (auto it = StateAtCall.find(EventCalls); it != StateAtCall.end())
            RunState() = it->second;
    }
};

// Six files of one byte in a folder of their own, so the totals directly show how many entries
// were handled before the state changed.
class FolderScanWhileRunning : public FolderScan {
protected:
    FolderScanWhileRunning()
    {
        for (int i = 0; i < 6; ++i)
            file(QStringLiteral("flat/f%1").arg(i), 1);
        SetRunHostForm(&host);
        // Every look at the clock is more than a second later: events run
        // before every entry.
        SetProgressClock([this] { return clock += 1001; });
        // With the next progress time at 0, the first look at the clock is already due.
        SharedProgressTimes().NextProgressTime = 0;
    }
    ScriptedHost host;
    qint64 clock = 0;
};

TEST_F(FolderScanWhileRunning, AStopEndsTheCountWithWhatWasCounted)
{
    // Events run before each entry, so the stop in the fourth call comes after three entries:
    // three files, three bytes.
    host.StateAtCall = {{4, RunStateCancelledByUser}};
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root + QStringLiteral("/flat")),
              (FolderStats{3, 0, 3}));
    EXPECT_EQ(host.VorgangInfo[12], root + QStringLiteral("/flat/..."));
    // With a stop already set at the start, nothing is counted.
    RunState() = RunStateStopProfile;
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root + QStringLiteral("/flat")), FolderStats());
    // The marked file would be a hit, but the archive test also gives up on a stopped run and
    // answers false.
    WriteWin32Attributes(root + QStringLiteral("/flat/f0"), Win32Attr::Archive);
    EXPECT_FALSE(CheckForArchivAttribut(CurrentProfile(), RunState(), root + QStringLiteral("/flat")));
}

// The pause begins in the second event call and ends in the third. The walk has to go on
// processing events while it is held, or the state would never return to running. All six files
// are counted, none lost or doubled.
TEST_F(FolderScanWhileRunning, APauseHoldsTheCountWhichThenGoesOn)
{
    host.StateAtCall = {{2, RunStatePaused}, {3, RunStateRunning}};
    EXPECT_EQ(xGetOrdnerStatistik_R_W(CurrentProfile(), RunState(), root + QStringLiteral("/flat")),
              (FolderStats{6, 0, 6}));
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("cmdVorgang(0)=1;4"))) << host.Calls.join(u' ').toStdString();
}

// Starts with the four files unmarked, so a positive answer can only come from a mark the test
// sets itself.
class ArchiveMark : public FolderScan {
protected:
    ArchiveMark()
    {
        for (const char* name : {"a", "b", "c", "sub/d"})
            mark(QString::fromLatin1(name), false);
    }
    void mark(const QString& relative, bool archive)
    {
        WriteWin32Attributes(root + u'/' + relative, archive ? Win32Attr::Archive : Win32Attr::Normal);
    }
    // Tells whether the file system stores the attributes. The constructor has written "a" without
    // the mark; if that cannot be read back, or the mark still shows, the test below would prove
    // nothing and is skipped.
    bool keepsMarks()
    {
        quint32 word = 0;
        return ReadWin32Attributes(root + QStringLiteral("/a"), &word) && !(word & Win32Attr::Archive);
    }
};

TEST_F(ArchiveMark, OneMarkedFileThatPassesTheFiltersAnywhereBelow)
{
    if (!keepsMarks())
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    EXPECT_FALSE(CheckForArchivAttribut(CurrentProfile(), RunState(), root));
    // One marked file a level down is enough for a hit.
    mark(QStringLiteral("sub/d"), true);
    EXPECT_TRUE(CheckForArchivAttribut(CurrentProfile(), RunState(), root));
    EXPECT_TRUE(CheckForArchivAttribut(CurrentProfile(), RunState(), root + u'/'));
    // First the file itself is excluded by name, then its folder. Either way the marked file no
    // longer counts.
    compile({{FilterAction::Exclude, FilterTarget::FileName, FilterType::Wildcard, QStringLiteral("d")}});
    EXPECT_FALSE(CheckForArchivAttribut(CurrentProfile(), RunState(), root));
    compile({{FilterAction::Exclude, FilterTarget::FolderName, FilterType::Wildcard, QStringLiteral("sub")}});
    EXPECT_FALSE(CheckForArchivAttribut(CurrentProfile(), RunState(), root));
    compile({});
    CurrentProfile().FilterNTFSjunctionPoints = true;
    // The folder moves out of the tree, its marked file with it, and a link takes its place. The
    // answer then depends only on whether links are entered.
    ASSERT_TRUE(QDir().rename(root + QStringLiteral("/sub"), dir.path() + QStringLiteral("/real")));
    link(dir.path() + QStringLiteral("/real"), QStringLiteral("sub"));
    EXPECT_FALSE(CheckForArchivAttribut(CurrentProfile(), RunState(), root)); // the marked file is only behind a link
    CurrentProfile().FilterNTFSjunctionPoints = false;
    EXPECT_TRUE(CheckForArchivAttribut(CurrentProfile(), RunState(), root));
}

} // namespace
