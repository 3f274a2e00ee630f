// The node walk of preview processing on real trees: conflicts settled in
// processing by the dialog or the preset choice, what the walk leaves in
// the report, moving with the removal of emptied source folders, and the
// safety of deletes when a root is gone.
#include "PresenterScope.h"
#include "ProcessingFixture.h"

#include "copyrun/FileConflicts.h"
#include "copyrun/ReferenceList.h"
#include "copyrun/FolderPairs.h"
#include "core/HostWindowState.h"

#include <QTimer>
#include <optional>
#include "filesystem/FileTimes.h"

using namespace processing_test;

namespace {

class ProcessingActions : public ProcessingFixture {
public:
    void TearDown() override { ProcessingFixture::TearDown(); }
    // a.txt synchronised once, then changed on both sides.
    void conflict(const QString& more, const QString& name = QStringLiteral("a.txt"), const Tree& alike = {})
    {
        fresh();
        putTree(src, alike);
        putTree(dst, alike);
        putFile(src + u'/' + name, "same");
        putFile(dst + u'/' + name, "same");
        profile(3, QStringLiteral("[FileConflict]\nActivated=1\nShowDialog=1\nShowDialogAt=2\n") + more);
        ASSERT_EQ(RunCopyEngine({profilePath}, true), 0);
        putFile(src + u'/' + name, "S", 200);
        putFile(dst + u'/' + name, "T", 300);
    }
};

struct ConflictCase {
    const char* name;
    QString more;       // profile lines of [FileConflict]
    int answer;         // the dialog's answer; -1: no dialog can be shown
    QString conflicted; // the file changed on both sides
    Tree before;        // further files, the same on both sides
    Tree source;
    Tree target;
    QString shown;      // an entry of the report afterwards, and its codes
    QPair<int, int> codes;
    qint64 errors;
    qint64 written = 0; // files written over, both sides, as a direct run counts them
};

// A conflict left by the preview is settled in processing by the dialog
// (answered here as a user would) or the preset choice, with the profile
// store's default name templates; a pair that a template named already,
// and a dialog nobody can answer, leave the conflict as it is.
TEST_F(ProcessingActions, ConflictChoicesSettleBothFiles)
{
    const QString ask = QStringLiteral("Action=0\n");
    const Tree untouchedS{{"a.txt", "S"}};
    const Tree untouchedT{{"a.txt", "T"}};
    const ConflictCase cases[] = {
        {"0 copies nothing", ask, 0, "a.txt", {}, untouchedS, untouchedT, "a.txt", {-1, -1}, 0, 0},
        {"1 copies the source", ask, 1, "a.txt", {}, {{"a.txt", "S"}}, {{"a.txt", "S"}}, "a.txt", {16, 7}, 0, 1},
        {"2 copies the target", ask, 2, "a.txt", {}, {{"a.txt", "T"}}, {{"a.txt", "T"}}, "a.txt", {7, 18}, 0, 1},
        {"3 makes copies", ask, 3, "a.txt", {}, {{"a.txt", "S"}, {"a.{KOPIE}.txt", "T"}},
         {{"a.txt", "T"}, {"a.{KOPIE}.txt", "S"}}, "a.txt", {2, 24}, 0, 2},
        {"4 renames both and makes copies", ask, 4, "a.txt", {}, {{"a.{Quelle}.txt", "S"}, {"a.{Ziel}.txt", "T"}},
         {{"a.{Quelle}.txt", "S"}, {"a.{Ziel}.txt", "T"}}, "a.{Quelle}.txt", {2, 24}, 0, 2},
        {"5 renames both", ask, 5, "a.txt", {}, {{"a.{KONFLIKT}.txt", "S"}}, {{"a.{KONFLIKT}.txt", "T"}},
         "a.{KONFLIKT}.txt", {2, 24}, 0, 0},
        {"6 leaves the pair in the report", ask, 6, "a.txt", {}, untouchedS, untouchedT, "a.txt", {25, 25}, 0, 0},
        {"nobody to answer", ask, -1, "a.txt", {}, untouchedS, untouchedT, "a.txt", {-1, -1}, 0, 0},
        {"preset 3", QStringLiteral("Action=3\n"), -1, "a.txt", {}, {{"a.txt", "S"}, {"a.{KOPIE}.txt", "T"}},
         {{"a.txt", "T"}, {"a.{KOPIE}.txt", "S"}}, "a.txt", {2, 24}, 0, 2},
        {"preset 4", QStringLiteral("Action=4\n"), -1, "a.txt", {}, {{"a.{Quelle}.txt", "S"}, {"a.{Ziel}.txt", "T"}},
         {{"a.{Quelle}.txt", "S"}, {"a.{Ziel}.txt", "T"}}, "a.{Ziel}.txt", {2, 24}, 0, 2},
        {"preset 5", QStringLiteral("Action=5\n"), -1, "a.txt", {}, {{"a.{KONFLIKT}.txt", "S"}},
         {{"a.{KONFLIKT}.txt", "T"}}, "a.{KONFLIKT}.txt", {2, 24}, 0, 0},
        {"a copy that is there stays", ask, 3, "a.txt", {{"a.{KOPIE}.txt", "old"}},
         {{"a.txt", "S"}, {"a.{KOPIE}.txt", "old"}}, {{"a.txt", "T"}, {"a.{KOPIE}.txt", "old"}}, "a.txt", {2, 24}, 0, 0},
        {"a copy that is there is replaced with OverwriteFileCopy", ask + "OverwriteFileCopy=1\n", 3, "a.txt",
         {{"a.{KOPIE}.txt", "old"}}, {{"a.txt", "S"}, {"a.{KOPIE}.txt", "T"}}, {{"a.txt", "T"}, {"a.{KOPIE}.txt", "S"}},
         "a.txt", {2, 24}, 0, 2},
        {"a name a template made is not named again", ask, 3, "a.{KOPIE}.txt", {}, {{"a.{KOPIE}.txt", "S"}},
         {{"a.{KOPIE}.txt", "T"}}, "a.{KOPIE}.txt", {-1, -1}, 0, 0},
        {"a template leading out of the folder is refused", ask + "FileNameTemplateCopy=../%1.%2\n", 3, "a.txt", {},
         untouchedS, untouchedT, "a.txt", {2, 24}, 2, 0},
        {"a template leading into a sub-folder is refused", ask + "FileNameTemplateSourceDest=sub/%1.%2\n", 5, "a.txt",
         {{"sub/", ""}}, {{"a.txt", "S"}, {"sub/", ""}}, {{"a.txt", "T"}, {"sub/", ""}}, "a.txt", {2, 24}, 2, 0},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        conflict(c.more, c.conflicted, c.before);
        preview();
        if (c.more.startsWith(ask))
            ASSERT_EQ(codes(c.conflicted), qMakePair(25, 25));
        int asked = 0;
        // Where the case gives no answer, the program's presenter has no
        // dialog to answer the conflict.
        std::optional<PresenterScope> presenter;
        if (c.answer >= 0) {
            presenter.emplace().CanAsk = true;
            presenter->ConflictAnswer = [&](const ConflictDialogRequest& r) {
                ++asked;
                EXPECT_EQ(r.SourcePath, src + u'/' + c.conflicted);
                EXPECT_EQ(r.TargetPath, dst + u'/' + c.conflicted);
                return quint8(c.answer);
            };
        }
        process();
        EXPECT_EQ(asked, c.answer >= 0 && c.more.startsWith(ask) ? 1 : 0);
        EXPECT_EQ(treeOf(src), c.source) << show(treeOf(src));
        EXPECT_EQ(treeOf(dst), c.target) << show(treeOf(dst));
        EXPECT_EQ(codes(c.shown), c.codes);
        EXPECT_EQ(stats().ProfileErrorCount, c.errors);
        EXPECT_EQ(stats().FilesOverwritten[0] + stats().FilesOverwritten[1], c.written);
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing beside the roots";
    }
}

struct MoveCase {
    const char* name;
    QString more;
    std::function<void(ProcessingActions&)> edit;
    Tree source; // left behind
    QPair<int, int> folderCodes; // of "d"
};

// Moving: the files go to the target, and the source folders that moving
// emptied go too, as far as the options say; a folder that still holds an
// entry stays, without an error.
TEST_F(ProcessingActions, MovingRemovesTheFoldersItEmptied)
{
    const Tree target{{"d/", ""}, {"d/a.txt", "a"}, {"d/b.txt", "b"}, {"e/", ""}, {"f/", ""}, {"f/g/", ""},
                      {"f/g/c.txt", "c"}};
    const MoveCase cases[] = {
        {"files only", "", nullptr, {{"d/", ""}, {"e/", ""}, {"f/", ""}, {"f/g/", ""}}, {15, 4}},
        {"MoveDataDelFolder: folders files were moved out of", "MoveDataDelFolder=1\n", nullptr,
         {{"e/", ""}, {"f/", ""}}, {3, 4}},
        {"MoveDataDelFolderAll: every folder left empty", "MoveDataDelFolder=1\nMoveDataDelFolderAll=1\n", nullptr, {},
         {3, 4}},
        {"MoveDataDelFolderAll alone removes nothing", "MoveDataDelFolderAll=1\n", nullptr,
         {{"d/", ""}, {"e/", ""}, {"f/", ""}, {"f/g/", ""}}, {15, 4}},
        {"a filtered file keeps its folder", "MoveDataDelFolder=1\n",
         [](ProcessingActions& t) { t.setCodes("d/b.txt", 9, 9); }, {{"d/", ""}, {"d/b.txt", "b"}, {"e/", ""}, {"f/", ""}},
         {15, 4}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        putFile(src + "/d/a.txt", "a");
        putFile(src + "/d/b.txt", "b");
        QDir().mkpath(src + "/e");
        putFile(src + "/f/g/c.txt", "c");
        profile(2, "[Options]\nDeleteSourceData=1\n" + c.more);
        preview();
        if (c.edit)
            c.edit(*this);
        process();
        Tree expected = target;
        if (c.edit)
            expected.remove("d/b.txt");
        EXPECT_EQ(treeOf(dst), expected) << show(treeOf(dst));
        EXPECT_EQ(treeOf(src), c.source) << show(treeOf(src));
        EXPECT_EQ(codes("d"), c.folderCodes);
        EXPECT_EQ(codes("d/a.txt"), qMakePair(6, 21));
        EXPECT_EQ(stats().ProfileErrorCount, 0);
    }
}

// A delete is carried out only while both roots are there: a root that went
// away after the preview ends the profile with RunState 4, and nothing on
// the other side is deleted for looking superfluous.
TEST_F(ProcessingActions, AGoneRootDeletesNothing)
{
    for (const bool sourceGone : {true, false}) {
        SCOPED_TRACE(sourceGone ? "source gone" : "target gone");
        fresh();
        putFile(src + "/keep.txt", "k");
        putFile(dst + "/keep.txt", "k");
        putFile(dst + "/extra.txt", "e");
        putFile(dst + "/extradir/x.txt", "x");
        profile(0);
        preview();
        ASSERT_EQ(codes("extra.txt"), qMakePair(20, 6));
        ASSERT_EQ(codes("extradir"), qMakePair(19, 3));
        const QString gone = sourceGone ? src : dst;
        const QString aside = gone + QStringLiteral(".aside");
        ASSERT_TRUE(QDir().rename(gone, aside));
        process();
        EXPECT_EQ(RunState(), RunStateCancelledByError);
        EXPECT_EQ(StopReason(), sourceGone ? StopReasonSourceUnreachable : StopReasonTargetUnreachable);
        EXPECT_EQ(stats().ProfileErrorCount, 1);
        ASSERT_TRUE(QDir().rename(aside, gone));
        EXPECT_TRUE(QFile::exists(dst + "/extra.txt"));
        EXPECT_TRUE(QFile::exists(dst + "/extradir/x.txt"));
        EXPECT_EQ(codes("extra.txt"), qMakePair(20, 6)) << "the report still shows what was planned";
    }
}

// The kept reference list follows what processing did: both files of a
// copy are confirmed with their dates, a filtered file leaves the list, a
// deleted file takes its entry along, and its twin's only when no pass
// confirmed it.
TEST_F(ProcessingActions, TheReferenceListFollowsWhatWasDone)
{
    putFile(src + "/b.txt", "b");
    putFile(dst + "/b.txt", "b");
    putFile(src + "/c.txt", "c");
    putFile(dst + "/c.txt", "c");
    profile(3, "[FileConflict]\nActivated=1\n");
    ASSERT_EQ(RunCopyEngine({profilePath}, true), 0);
    putFile(src + "/new.txt", "n", 50);
    preview();
    setCodes("b.txt", 9, 9);
    setCodes("c.txt", 20, 6);
    process();
    CStringCollection* refs = Processing().PairReferenceList;
    ASSERT_NE(refs, nullptr);
    for (const QString& root : {src, dst}) {
        SCOPED_TRACE(root.toStdString());
        const QString key = root + "/new.txt";
        ASSERT_TRUE(refs->ExistKey(key));
        EXPECT_EQ(refs->Tag(key), 3);
        EXPECT_EQ(refs->Item(key), ReferenceDateText(xGetModifiedDateByPath_W(key)));
        EXPECT_FALSE(refs->ExistKey(root + "/b.txt"));
    }
    EXPECT_FALSE(refs->ExistKey(dst + "/c.txt"));
    EXPECT_FALSE(QFile::exists(dst + "/c.txt"));
    EXPECT_TRUE(refs->ExistKey(src + "/c.txt")) << "the preview confirmed the file that stays";
}

// The walk reads RunState before every node pair: a stop ends it there, and
// what it did not reach stays in the report as planned.
TEST_F(ProcessingActions, AStopEndsTheWalkAtTheNextPair)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        putFile(src + u'/' + name, name);
    profile(0);
    preview();
    // The user stops while b.txt is being copied.
    host.OnInfo = [](int index, const QString& text) {
        if (index == 12 && text == u"b.txt")
            RunState() = RunStateCancelledByUser;
    };
    process();
    host.OnInfo = nullptr;
    EXPECT_EQ(treeOf(dst), (Tree{{"a.txt", "a.txt"}}));
    EXPECT_EQ(codes("a.txt"), qMakePair(16, 21));
    EXPECT_EQ(codes("c.txt"), qMakePair(16, 21)) << "left as planned";
}

// A pause holds the walk where it is; once it is lifted the walk goes on
// and nothing is lost. A stop that comes during the pause ends the walk
// before its next entry.
TEST_F(ProcessingActions, APauseHoldsTheWalkUntilItIsLifted)
{
    const struct {
        const char* name;
        int liftedTo;
        Tree target;
    } cases[] = {
        {"resumed", RunStateRunning, {{"a.txt", "a.txt"}, {"b.txt", "b.txt"}, {"c.txt", "c.txt"}}},
        {"stopped", RunStateCancelledByUser, {{"a.txt", "a.txt"}, {"b.txt", "b.txt"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        host.Calls.clear();
        quint64 ticks = 0;
        SetWaitClock({[&ticks] { return ticks += 250; }, [](int) {}});
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            putFile(src + u'/' + name, name);
        profile(0);
        preview();
        int lifted = 0;
        bool paused = false;
        // Lifted once the pause is shown: the copy in hand may look at the
        // events before the walk comes to its pause.
        std::function<void()> lift = [&] {
            if (!host.Calls.contains("cmdVorgang(0)=1;4")) {
                QTimer::singleShot(0, lift);
                return;
            }
            RunState() = c.liftedTo;
            ++lifted;
        };
        host.OnInfo = [&lift, &paused](int index, const QString& text) {
            if (index == 12 && text == u"b.txt" && !paused) {
                paused = true;
                RunState() = RunStatePaused;
                QTimer::singleShot(0, lift);
            }
        };
        process();
        host.OnInfo = nullptr;
        SetWaitClock({});
        EXPECT_EQ(lifted, 1);
        EXPECT_TRUE(host.Calls.contains("cmdVorgang(0)=1;4")) << "the pause was shown";
        EXPECT_EQ(treeOf(dst), c.target) << show(treeOf(dst));
        if (c.liftedTo != RunStateRunning)
            EXPECT_EQ(codes("c.txt"), qMakePair(16, 21)) << "left as planned";
        EXPECT_EQ(stats().ProfileErrorCount, 0);
    }
}

// A stop while a conflict's copies are made leaves both files as they were:
// no copy half made, no file renamed, nothing counted as failed.
TEST_F(ProcessingActions, AStopDuringAConflictsCopiesLeavesBothFilesAsTheyWere)
{
    conflict(QStringLiteral("Action=4\n"));
    preview();
    host.OnInfo = [](int index, const QString& text) {
        if (index == 12 && text == u"a.txt")
            RunState() = RunStateCancelledByUser;
    };
    process();
    host.OnInfo = nullptr;
    EXPECT_EQ(treeOf(src), (Tree{{"a.txt", "S"}})) << show(treeOf(src));
    EXPECT_EQ(treeOf(dst), (Tree{{"a.txt", "T"}})) << show(treeOf(dst));
    EXPECT_EQ(stats().ProfileErrorCount, 0);
}

// Before each entry the processing keeps up the run's upkeep: the pause
// between disk accesses, and the check of the folders where the profile asks
// for it, which ends the pair before the next entry once a root is gone.
TEST_F(ProcessingActions, EachEntryHasTheRunsUpkeep)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        putFile(src + u'/' + name, name);
    profile(0,
            QStringLiteral("[FolderOptions]\nCheckSourceDestFolder=1\nCheckSourceDestFolderAttempts=1\n"
                           "CheckSourceDestFolderAttemptInterval=0\n"));
    preview();
    host.DelaysAsked = 0;
    QStringList asked;
    const QString moved = tmp.path() + QStringLiteral("/moved");
    host.OnInfo = [&](int index, const QString& text) {
        if (index != 12 || text.isEmpty() || (!asked.isEmpty() && asked.last().startsWith(text + u'=')))
            return;
        asked << text + u'=' + QString::number(host.DelaysAsked);
        // The target's disk goes before b.txt is copied; the check is due.
        if (text == u"b.txt") {
            ASSERT_TRUE(QDir().rename(dst, moved));
            CurrentRun().NextReachabilityCheck = 0;
        }
    };
    process();
    host.OnInfo = nullptr;
    EXPECT_EQ(asked, (QStringList{"a.txt=1", "b.txt=2"}));
    EXPECT_EQ(RunState(), RunStateCancelledByError);
    EXPECT_EQ(treeOf(moved), (Tree{{"a.txt", "a.txt"}})) << show(treeOf(moved));
    EXPECT_EQ(codes("c.txt"), qMakePair(16, 21)) << "left as planned";
}

// A minimised window shows the progress in its caption: the profile part
// only with several profiles, the folder pair, the percentage.
TEST_F(ProcessingActions, AMinimisedWindowShowsTheProgressInItsCaption)
{
    struct Case {
        int profileNo, profileCount, pairIndex, pairCount;
        const char* caption;
    };
    const Case cases[] = {{1, 1, 0, 3, "1/3  0%"}, {4, 5, 1, 3, "4/5  2/3  0%"}};
    putFile(src + "/a.txt", "a");
    profile(0);
    preview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        RunReport().Clear();
        preview();
        beforeWalk = [&c] {
            CopyState().ProfileNo = c.profileNo;
            CopyState().ProfileCount = c.profileCount;
            CopyState().PairIndex = c.pairIndex;
            CopyState().PairCount = c.pairCount;
            Globals().NextRefreshTime = 0;
            HostWindowMinimized() = 1;
        };
        process();
        HostWindowMinimized() = 0;
        EXPECT_EQ(host.Caption, c.caption);
    }
    beforeWalk = nullptr;
}

} // namespace
