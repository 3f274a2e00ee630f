// The filter preview on real temporary trees: the roots for the folder
// options, one level per pass, the folders the path layer lists (hidden ones,
// names that are not UTF-8, no folder links, unreadable and missing
// folders), the relative-path base of each side, STOP in a large folder with
// the editor usable afterwards, an error inside a pass, and the three
// context commands; the filter page's buttons and menus in the window.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "editor/FilterPreview.h"

#include "DarkModeScope.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunState.h"
#include "editor/EditorPages.h"
#include "editor/FilterPresets.h"
#include "editor/frmPE.h"
#include "platform/NativeName.h"
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Exercises the filter preview at three depths: the pure calculation of root folders, the reading
// of real folders into a model, and the editor window that drives both. A model holds one side, 0
// for source and 1 for target; roots are added first, then folders are read one level at a time,
// and a placeholder child marks a folder still to be read. The active filter rules and the root
// lengths are shared program state, so they are set before reading and cleared after each test.
// The window tests write a profile, open the editor on it and call its handlers directly.
void mk(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString(); }

// Texts come back in row order, so a comparison with a list checks the sorting as well as the
// content.
QStringList childTexts(const FilterPreviewModel& m, const QModelIndex& parent)
{
    QStringList texts;
    for (int r = 0; r < m.rowCount(parent); ++r)
        texts << m.TextOf(m.index(r, 0, parent));
    return texts;
}

// Compares the exact text, letter case included, so "Temp" and "temp" are different nodes here. No
// match gives an invalid index, which the model functions treat as the top level by Qt convention;
// check isValid() where a missing node would mislead.
QModelIndex child(const FilterPreviewModel& m, const QModelIndex& parent, const QString& text)
{
    for (int r = 0; r < m.rowCount(parent); ++r)
        if (m.TextOf(m.index(r, 0, parent)) == text)
            return m.index(r, 0, parent);
    return {};
}

// AddRow returns the index to fill, and the arrays run in parallel, so a rule is complete only
// when each array is set at that same index. Rows count from 1: the second rule is addressed as
// [2] further down.
ProfileFilterList folderRules(const QList<FilterListEntry>& rules)
{
    ProfileFilterList l;
    for (const FilterListEntry& r : rules) {
        const int j = l.AddRow();
        l.Activated[j] = true;
        l.Action[j] = r.FilterAktion;
        l.Text[j] = r.Filtertext;
        l.Target[j] = r.CompareWith;
        l.Type[j] = r.FilterTyp;
        l.UseWith[j] = r.FilterUseWith;
        l.IgnoreCase[j] = r.TextCase;
    }
    return l;
}

// Sets just the four fields in which the tests differ; the action, letter case and the rest keep
// the defaults of FilterListEntry.
FilterListEntry rule(const QString& text, int target, int type, int useWith)
{
    FilterListEntry r;
    r.Filtertext = text;
    r.CompareWith = target;
    r.FilterTyp = type;
    r.FilterUseWith = useWith;
    return r;
}

TEST(FilterPreviewRoots, TargetRootsFollowThePairingAndTheSourceFolderOption)
{
    struct Case {
        QStringList sources, targets;
        bool oneToOne, create;
        int type;
        bool withDrive;
        QStringList wantSources, wantTargets;
    };
    const QStringList s3 = {QStringLiteral("/s1/"), QStringLiteral("/s2"), QStringLiteral("/s3")};
    // Paired folders stop at the shorter list, so a third target without a source is dropped,
    // while a third source is still shown. Unpaired, the whole target list is repeated for each
    // source: 2 sources and 2 targets give 4 roots. Type 0 appends the source's last name, type 1
    // its whole path.
    const Case cases[] = {
        {s3, {QStringLiteral("/t1"), QStringLiteral("/t2")}, true, false, 0, false,
         {QStringLiteral("/s1"), QStringLiteral("/s2"), QStringLiteral("/s3")}, {QStringLiteral("/t1"), QStringLiteral("/t2")}},
        {{QStringLiteral("/s1"), QStringLiteral("/s2")}, {QStringLiteral("/t1"), QStringLiteral("/t2"), QStringLiteral("/t3")},
         true, false, 0, false, {QStringLiteral("/s1"), QStringLiteral("/s2")}, {QStringLiteral("/t1"), QStringLiteral("/t2")}},
        {{QStringLiteral("/s1"), QStringLiteral("/s2")}, {QStringLiteral("/t1"), QStringLiteral("/t2")}, false, false, 0,
         false, {QStringLiteral("/s1"), QStringLiteral("/s2")},
         {QStringLiteral("/t1"), QStringLiteral("/t2"), QStringLiteral("/t1"), QStringLiteral("/t2")}},
        {{QStringLiteral("/home/anna/Data")}, {QStringLiteral("/backup/")}, false, true, 0, false,
         {QStringLiteral("/home/anna/Data")}, {QStringLiteral("/backup/Data")}},
        {{QStringLiteral("/home/anna/Data")}, {QStringLiteral("/backup")}, false, true, 1, false,
         {QStringLiteral("/home/anna/Data")}, {QStringLiteral("/backup/home/anna/Data")}},
        {{QStringLiteral("/home/anna/Data")}, {QStringLiteral("/backup")}, false, true, 1, true,
         {QStringLiteral("/home/anna/Data")}, {QStringLiteral("/backup/home/anna/Data")}},
        // The root has no name of its own: the target stays as it is.
        {{QStringLiteral("/")}, {QStringLiteral("/backup")}, false, true, 0, false, {QStringLiteral("/")},
         {QStringLiteral("/backup")}},
        // The same target twice is shown twice.
        {{QStringLiteral("/s")}, {QStringLiteral("/t"), QStringLiteral("/t")}, false, false, 0, false,
         {QStringLiteral("/s")}, {QStringLiteral("/t"), QStringLiteral("/t")}},
        {{}, {QStringLiteral("/t")}, false, false, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources.join(u',').toStdString() + " -> " + c.targets.join(u',').toStdString());
        FilterPreviewFolders f;
        f.Sources = c.sources;
        f.Targets = c.targets;
        f.OneToOne = c.oneToOne;
        f.CreateSourceFolder = c.create;
        f.CreateSourceFolderType = c.type;
        f.WithDrive = c.withDrive;
        const FilterPreviewRootSet roots = FilterPreviewRoots(f);
        EXPECT_EQ(roots.Sources, c.wantSources);
        EXPECT_EQ(roots.Targets, c.wantTargets);
    }
}

class FilterPreviewReadTest : public ::testing::Test {
protected:
    // Builds one folder of each kind that the listing has to tell apart: nested, empty, hidden,
    // mixed case, a plain file, a link and a name in raw bytes. The mk helper asserts inside
    // itself, so a failure there is recorded but does not stop this function.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/root");
        mk(root + QStringLiteral("/b/deep/deeper"));
        mk(root + QStringLiteral("/A"));
        mk(root + QStringLiteral("/.hidden"));
        mk(root + QStringLiteral("/Temp"));
        QFile file(root + QStringLiteral("/a file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The link points to a real folder with content, so a listing that followed links would
        // show it as one more folder.
        ASSERT_EQ(::symlink(QFile::encodeName(root + QStringLiteral("/b")).constData(),
                            QFile::encodeName(root + QStringLiteral("/link")).constData()),
                  0);
        // A name that is not UTF-8.
        raw = QFile::encodeName(root) + QByteArray("/caf\xE9");
        // Made with the system call because the name is a byte string: the single byte E9 is not
        // valid UTF-8 and might not survive a way through QString.
        ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
        // Empty settings clear the rules an earlier test may have left in the shared filter state.
        // TearDown does the same for the tests that follow.
        ASSERT_TRUE(Init_All_Filters(ProfileFilterSettings{}, false));
    }
    void TearDown() override { Init_All_Filters(ProfileFilterSettings{}, false); }

    QTemporaryDir dir;
    QString root;
    QByteArray raw;
    FilterPreviewReadCalls calls;
};

TEST_F(FilterPreviewReadTest, ListsRealFoldersOnlyHiddenAndNonUtf8IncludedLinksLeftOut)
{
    FilterPreviewModel model(0);
    const QModelIndex r = model.AddRoot(root);
    ASSERT_TRUE(model.NeedsReading(r));
    // Reading needs three things: a model, a node that is waiting to be read, and the calls
    // object, which carries the stop question and the option for filtered content.
    ASSERT_TRUE(Read_SubFolders(model, r, calls));
    const QString rawName = NativeNameText(QByteArray("caf\xE9"));
    // The root's folders sorted by name; the file and the link are no folders here.
    EXPECT_EQ(childTexts(model, r), (QStringList{QStringLiteral(".hidden"), QStringLiteral("A"), QStringLiteral("b"),
                                                 rawName, QStringLiteral("Temp")}));
    // Reading the root also finds out whether each child has folders of its own: b holds "deep"
    // and gets a placeholder, while A is empty and gets no arrow to open.
    const QModelIndex b = child(model, r, QStringLiteral("b"));
    EXPECT_TRUE(model.NeedsReading(b));
    EXPECT_FALSE(model.hasChildren(child(model, r, QStringLiteral("A"))));
    // The path must lead back to the exact bytes on disk; otherwise the folder could be shown but
    // not opened.
    EXPECT_EQ(NativeNameBytes(model.PathOf(child(model, r, rawName))), raw);
    EXPECT_EQ(model.LevelOf(b), 1);

    // Reading a folder goes one level only.
    ASSERT_TRUE(Read_SubFolders(model, b, calls));
    // The root is level 0, so b is 1 and deep is 2. Deep contains "deeper", which is why it waits
    // to be read although this call has not listed its content.
    const QModelIndex deep = child(model, b, QStringLiteral("deep"));
    EXPECT_EQ(model.PathOf(deep), root + QStringLiteral("/b/deep"));
    EXPECT_TRUE(model.NeedsReading(deep));
    EXPECT_EQ(model.LevelOf(deep), 2);
}

TEST_F(FilterPreviewReadTest, MissingUnreadableAndStoppedFolders)
{
    FilterPreviewModel model(1);
    // A root that does not exist is still added and shown as missing, with no placeholder, so it
    // cannot be opened or read.
    const QModelIndex missing = model.AddRoot(dir.path() + QStringLiteral("/not there"));
    EXPECT_EQ(model.ImageOf(missing), FilterPreviewImage::Missing);
    EXPECT_FALSE(model.hasChildren(missing));

    const QModelIndex r = model.AddRoot(root);
    // Stopped inside the folder: it stays unread.
    calls.StopRequested = [] { return true; };
    EXPECT_FALSE(Read_SubFolders(model, r, calls));
    EXPECT_TRUE(model.NeedsReading(r));
    calls.StopRequested = {};

    // The superuser may read a folder whatever its mode bits say, so the refusal could not be
    // provoked when the tests run as root.
    if (::geteuid() != 0) {
        const QString locked = root + QStringLiteral("/b");
        // The root is read while b is still accessible, so that b gets a placeholder and there is
        // something to attempt once it is locked.
        ASSERT_TRUE(Read_SubFolders(model, r, calls));
        const QModelIndex b = child(model, r, QStringLiteral("b"));
        ::chmod(QFile::encodeName(locked).constData(), 0);
        // The mode is put back straight after this call, ahead of the remaining checks, so that
        // the temporary folder can be removed again.
        EXPECT_FALSE(Read_SubFolders(model, b, calls));
        ::chmod(QFile::encodeName(locked).constData(), 0755);
        EXPECT_FALSE(model.hasChildren(b));
        // Unlike a stopped folder, an unreadable one loses its placeholder. Later passes do not
        // try it again, which keeps them from failing on it each time.
        EXPECT_FALSE(model.NeedsReading(b));
    }
}

TEST_F(FilterPreviewReadTest, EachSideMeasuresRelativeRulesFromItsOwnRoot)
{
    // "\b" relative to the source root excludes the source's b only; a
    // folder name rule on the target side excludes Temp there only.
    ProfileFilterSettings settings;
    // In the first rule side 0 is the source, in the second side 1 is the target. The rules differ
    // in target too: 10 compares a path relative to the root, 8 compares a folder's name.
    settings.Filters = folderRules({rule(QStringLiteral("\\b"), 10, 1, 0), rule(QStringLiteral("temp"), 8, 1, 1)});
    // The second rule says "temp" while the folder is called "Temp", so it matches only if letter
    // case is ignored.
    settings.Filters.IgnoreCase[2] = 1;
    ASSERT_TRUE(Init_All_Filters(settings, false));
    // This path is 11 characters longer than the source root below the same temporary folder
    // ("/t/longer/target" is 16 long, "/root" is 5). Cutting the relative part with the other
    // side's length would therefore give a wrong text.
    const QString target = dir.path() + QStringLiteral("/t/longer/target");
    mk(target + QStringLiteral("/b"));
    mk(target + QStringLiteral("/Temp"));

    FilterPreviewModel source(0), targets(1);
    const QModelIndex s = source.AddRoot(root);
    const QModelIndex t = targets.AddRoot(target);
    ASSERT_TRUE(Read_SubFolders(source, s, calls));
    // Set by the read itself to the root's length plus one. It is shared state, so each reading of
    // a side has to set its own length before rules are applied.
    EXPECT_EQ(SourceRootLength, root.size() + 1);
    ASSERT_TRUE(Read_SubFolders(targets, t, calls));
    EXPECT_EQ(TargetRootLength, target.size() + 1);
    EXPECT_EQ(source.ImageOf(child(source, s, QStringLiteral("b"))), FilterPreviewImage::Excluded);
    EXPECT_EQ(source.ImageOf(child(source, s, QStringLiteral("Temp"))), FilterPreviewImage::Kept);
    EXPECT_EQ(targets.ImageOf(child(targets, t, QStringLiteral("b"))), FilterPreviewImage::Kept);
    EXPECT_EQ(targets.ImageOf(child(targets, t, QStringLiteral("Temp"))), FilterPreviewImage::Excluded);
    // An excluded folder is not opened.
    EXPECT_FALSE(source.hasChildren(child(source, s, QStringLiteral("b"))));

    // With the content of filtered folders shown it can be, and all below is excluded.
    calls.ShowFilteredContent = true;
    // A new model, because the option acts while a folder is read, and b has already been listed
    // without a placeholder in the first one.
    FilterPreviewModel open(0);
    const QModelIndex o = open.AddRoot(root);
    ASSERT_TRUE(Read_SubFolders(open, o, calls));
    const QModelIndex b = child(open, o, QStringLiteral("b"));
    ASSERT_TRUE(open.NeedsReading(b));
    ASSERT_TRUE(Read_SubFolders(open, b, calls));
    // No rule names "deep"; it is excluded because its parent is. The option changes what can be
    // opened, not what would be copied.
    EXPECT_EQ(open.ImageOf(child(open, b, QStringLiteral("deep"))), FilterPreviewImage::Excluded);
}

// ---- the window ----

class FilterPageWindowTest : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    // Held as an optional so that it starts in SetUp and ends in TearDown, before the run state
    // and the options are put back.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Removes the profiles and the settings file left by earlier tests, so the window starts
        // from defaults and from the one profile that open() writes.
        QDir(Paths().ProfileFolder).removeRecursively();
        QFile::remove(Paths().SettingsFile);
        QDir().mkpath(Paths().ProfileFolder);
        CurrentProfile() = ProfileRecord{};
        RunInProgress() = false;
        Options().ThemeDarkMode = false;
        // Answers message boxes with OK and keeps their text; a real modal box would wait for a
        // user and block the test. The lambda refers to the fixture, which TearDown respects by
        // resetting the presenter first.
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return MsgBoxResult::Ok;
        };
        src = dir.path() + QStringLiteral("/src");
        dst = dir.path() + QStringLiteral("/dst");
        // "Temp" lies at the top and "temp" below docs, so a name rule can be checked on another
        // level and in another letter case. The longest chain, Temp/x/y, is three levels deep, as
        // the passes need.
        for (const char* p : {"/src/Temp/x/y", "/src/docs/temp/z", "/src/docs/keep", "/src/pics", "/dst/Temp/q"})
            mk(dir.path() + QString::fromLatin1(p));
    }
    void TearDown() override
    {
        presenter.reset();
        RunInProgress() = false;
        // The STOP test sets a cancelled state and expects the preview to leave it alone, so it
        // has to be put back here.
        RunState() = RunStateRunning;
        Options().ThemeDarkMode = false;
        Init_All_Filters(ProfileFilterSettings{}, false);
    }

    // Writes a profile as UTF-16 and opens the editor on it. For one source the text holds
    // "Q0=<path>" and "Q0Check=-1", where -1 means ticked; targets use Z in the same way. The file
    // must exist before Init_Form, and Form_Activate comes after it. Further sections can be
    // handed over in extra.
    std::unique_ptr<frmPE> open(const QStringList& sources, const QStringList& targets, const QString& extra = {})
    {
        QString text = QStringLiteral("[General]\r\nCopyMode=0\r\n[SourceFolder]\r\n");
        // The first arg() replaces both places of %1 with the number, the second one then fills %2
        // with the path.
        for (int i = 0; i < sources.size(); ++i)
            text += QStringLiteral("Q%1=%2\r\nQ%1Check=-1\r\n").arg(i).arg(sources.at(i));
        text += QStringLiteral("[DestFolder]\r\n");
        for (int i = 0; i < targets.size(); ++i)
            text += QStringLiteral("Z%1=%2\r\nZ%1Check=-1\r\n").arg(i).arg(targets.at(i));
        text += extra;
        const QString path = Paths().ProfileFolder + QStringLiteral("Preview.v4p");
        WriteAll(path, Utf16Le(text));
        auto w = std::make_unique<frmPE>();
        w->Init_Form(path, QStringLiteral("Preview"));
        w->Form_Activate();
        return w;
    }
    static EditorRows filters(const frmPE& w) { return w.Values().Rows(QStringLiteral("lvwFilter")); }
    // Counts the levels really read. A placeholder does not count, so a folder that is listed but
    // unread adds nothing below itself: a root with listed children gives 1, and one more pass
    // over them gives 2.
    static int depth(const FilterPreviewModel& m, const QModelIndex& node)
    {
        int d = 0;
        for (int r = 0; r < m.rowCount(node); ++r) {
            const QModelIndex c = m.index(r, 0, node);
            if (m.ImageOf(c) != FilterPreviewImage::Placeholder)
                d = std::max(d, 1 + depth(m, c));
        }
        return d;
    }

    QTemporaryDir dir;
    QString src, dst;
    QStringList messages;
};

TEST_F(FilterPageWindowTest, PreviewThenTwoPassesShowThreeLevelsAndAMissingTargetGrey)
{
    auto w = open({src}, {dst, dir.path() + QStringLiteral("/none")});
    // The start adds the roots and reads one level below them; each call of
    // Filter_Preview_Aufklappen then goes one level further, hence depth 1, 2 and 3. The calls
    // return when the pass is done, so the results can be checked at once.
    w->Filter_Preview_Start();
    FilterPreviewModel& s = *w->FilterPreviewTree(0);
    FilterPreviewModel& t = *w->FilterPreviewTree(1);
    ASSERT_EQ(s.rowCount(), 1);
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(s.TextOf(s.index(0, 0)), src);
    EXPECT_EQ(t.ImageOf(t.index(1, 0)), FilterPreviewImage::Missing);
    EXPECT_EQ(depth(s, s.index(0, 0)), 1);
    w->Filter_Preview_Aufklappen();
    EXPECT_EQ(depth(s, s.index(0, 0)), 2);
    w->Filter_Preview_Aufklappen();
    EXPECT_EQ(depth(s, s.index(0, 0)), 3);
    EXPECT_TRUE(w->tvwFilter(0)->isExpanded(child(s, s.index(0, 0), QStringLiteral("Temp"))));
    EXPECT_FALSE(w->FilterPreviewBusy());
    // Starting again fills the trees anew.
    w->Filter_Preview_Start();
    // Depth 1 instead of 3 shows that the old nodes are gone and not merely read again in place.
    EXPECT_EQ(depth(s, s.index(0, 0)), 1);
}

TEST_F(FilterPageWindowTest, StopInALargeFolderLeavesTheEditorUsableAndTheRunStateAlone)
{
    const QString big = dir.path() + QStringLiteral("/big");
    // Each folder has a subfolder, so finding out whether it can be opened costs real work for all
    // 300 of them.
    for (int i = 0; i < 300; ++i)
        mk(big + QStringLiteral("/f%1/sub").arg(i));
    auto w = open({big}, {dst});
    // The hook has to be called at least five times while the large folder is being read, so no
    // waiting time may lie between the calls, however fast the disk is.
    w->FilterPreviewIntervalMs = 0;
    RunState() = RunStateCancelledByUser; // someone else's
    int steps = 0;
    bool disabledMeanwhile = false;
    w->FilterPreviewEventsHook = [&] {
        // Compares with == and not >=, so STOP is sent once even if the hook is called again. The
        // disabled state is noted here because it exists only during the pass; after the return
        // the controls are enabled again.
        if (++steps == 5) {
            disabledMeanwhile = !w->tvwPE()->isEnabled() && w->FilterPreviewBusy();
            w->cbrFilterPreview_Execute(5, nullptr); // STOP
        }
    };
    w->Filter_Preview_Start();
    EXPECT_TRUE(disabledMeanwhile);
    FilterPreviewModel& s = *w->FilterPreviewTree(0);
    // The folder was stopped part way and stays marked as unread. No partial list remains that
    // could be taken for the complete one.
    EXPECT_TRUE(s.NeedsReading(s.index(0, 0))); // the large folder waits for the next pass
    EXPECT_EQ(w->FilterPreviewTree(1)->rowCount(w->FilterPreviewTree(1)->index(0, 0)), 1); // the target tree skipped
    EXPECT_FALSE(w->FilterPreviewBusy());
    EXPECT_TRUE(w->tvwPE()->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("picProfilChange"))->isEnabled());
    // The preview has a stop of its own. Had it used the program's run state, the value set above
    // would have been overwritten or taken for a stop request.
    EXPECT_EQ(RunState(), RunStateCancelledByUser);

    // The next pass goes on where the reading stopped.
    w->FilterPreviewEventsHook = {};
    // The hook is cleared first so that this pass runs to its end; the folder is then read in
    // full, all 300 entries.
    w->Filter_Preview_Aufklappen();
    EXPECT_EQ(s.rowCount(s.index(0, 0)), 300);

    // An error inside a pass: reported, and the editor is usable again.
    w->FilterPreviewEventsHook = [] { throw std::runtime_error("broken"); };
    w->Filter_Preview_Aufklappen();
    EXPECT_FALSE(w->FilterPreviewBusy());
    EXPECT_TRUE(w->tvwPE()->isEnabled());

    // While a copy run holds the program nothing starts.
    RunInProgress() = true;
    w->Filter_Preview_Start();
    EXPECT_EQ(s.rowCount(s.index(0, 0)), 300);
}

TEST_F(FilterPageWindowTest, TheContextCommandsMarkTheTreesAndAddTheirRule)
{
    auto w = open({src}, {dst});
    // The window is shown and the page selected because the test takes click positions from
    // visualRect, which needs a tree that is laid out.
    w->show();
    w->JumpToPage(30);
    w->Filter_Preview_Start();
    // A second pass is needed so that docs has been read and its child "temp" is in the model to
    // be marked.
    w->Filter_Preview_Aufklappen();
    FilterPreviewModel& s = *w->FilterPreviewTree(0);
    FilterPreviewModel& t = *w->FilterPreviewTree(1);
    const QModelIndex sRoot = s.index(0, 0), tRoot = t.index(0, 0);

    // No menu over a root.
    QTreeView* tree = w->tvwFilter(0);
    CommandBar* menu = w->Bars(QStringLiteral("cbrFilterPreview"))->FindContextMenu(100);
    ASSERT_TRUE(menu);
    w->tvwFilter_MouseUp(0, tree->visualRect(sRoot).center());
    EXPECT_FALSE(menu->Menu()->isVisible());

    // "Ordnername (Quelle + Ziel)" on Temp: Temp and temp in both trees.
    w->Filter_Preview_Folder_Filter_Add(2, QStringLiteral("Temp"));
    const QModelIndex docs = child(s, sRoot, QStringLiteral("docs"));
    EXPECT_EQ(s.ImageOf(child(s, sRoot, QStringLiteral("Temp"))), FilterPreviewImage::Excluded);
    // Marking a folder as excluded also removes the children it had been read with, in line with
    // how a fresh reading shows excluded folders.
    EXPECT_FALSE(s.hasChildren(child(s, sRoot, QStringLiteral("Temp"))));
    EXPECT_EQ(s.ImageOf(child(s, docs, QStringLiteral("temp"))), FilterPreviewImage::Excluded);
    EXPECT_EQ(t.ImageOf(child(t, tRoot, QStringLiteral("Temp"))), FilterPreviewImage::Excluded);
    ASSERT_EQ(filters(*w).size(), 1);
    EditorRow row = filters(*w).last();
    EXPECT_TRUE(row.Checked);
    EXPECT_EQ(row.Text, QStringLiteral("Ausschließen"));
    EXPECT_EQ(row.Cell(1).Text, QStringLiteral("Text"));
    EXPECT_EQ(row.Cell(2).Text, QStringLiteral("Temp"));
    EXPECT_EQ(row.Cell(3).Text, QStringLiteral("Ordnername"));
    EXPECT_EQ(row.Cell(4).Text, QStringLiteral("Quelle und Ziel"));
    EXPECT_TRUE(w->ProfileChanged());

    // "Ordnerebene (Quelle)" on level 2: the source tree only.
    w->Filter_Preview_Add_Folder_Level(0, 2);
    EXPECT_EQ(s.ImageOf(child(s, docs, QStringLiteral("keep"))), FilterPreviewImage::Excluded);
    EXPECT_EQ(filters(*w).last().Cell(2).Data.toString(), QStringLiteral("2"));
    EXPECT_EQ(filters(*w).last().Cell(1).Data.toInt(), 12);

    // "Ordnerpfad" from the target tree's menu: the clicked node only.
    mk(dst + QStringLiteral("/other"));
    w->Filter_Preview_Start();
    const QModelIndex other = child(t, t.index(0, 0), QStringLiteral("other"));
    ASSERT_TRUE(other.isValid());
    QTreeView* targetTree = w->tvwFilter(1);
    // Opening the menu also prepares it for the clicked node: entry 102 receives the folder's path
    // as its parameter and entry 101 a caption naming the target side. Triggering an entry without
    // this step would lack that folder.
    w->tvwFilter_MouseUp(1, targetTree->visualRect(other).center());
    EXPECT_TRUE(menu->Menu()->isVisible());
    CommandBarControl* path = menu->FindControl(102);
    EXPECT_EQ(path->Parameter(), dst + QStringLiteral("/other"));
    EXPECT_EQ(menu->FindControl(101)->Caption(), QStringLiteral("Ordnername (Ziel)"));
    // Hides the popup, since the test triggers the entry itself and does not choose it in the open
    // menu.
    menu->Menu()->hide();
    path->trigger();
    EXPECT_EQ(t.ImageOf(child(t, t.index(0, 0), QStringLiteral("other"))), FilterPreviewImage::Excluded);
    // The new path rule names one folder, yet Temp stays excluded: the name rule added earlier is
    // part of the list and was applied again on the restart.
    EXPECT_EQ(t.ImageOf(child(t, t.index(0, 0), QStringLiteral("Temp"))), FilterPreviewImage::Excluded);
    row = filters(*w).last();
    EXPECT_EQ(row.Cell(3).Data.toInt(), 9);
    EXPECT_EQ(row.Cell(4).Data.toInt(), 1);
    EXPECT_EQ(row.Cell(2).Data.toString(), dst + QStringLiteral("/other"));
}

TEST_F(FilterPageWindowTest, PresetAndRemoveMenusAndTheRowMenu)
{
    auto w = open({src, dst}, {dst});
    CommandBars* bars = w->Bars(QStringLiteral("cbrOrdner1"));
    ASSERT_TRUE(bars);
    CommandBar* presets = bars->FindContextMenu(1000);
    ASSERT_TRUE(presets);
    EXPECT_EQ(presets->Count(), 8); // the Windows system folders are not offered
    // Triggers the presets in menu order, so the row numbers below follow that order: row 5 is
    // preset 3007 with its 24 hours, row 7 is preset 3009 with the image files.
    for (CommandBarControl* c : presets->Controls())
        c->trigger();
    EditorRows rows = filters(*w);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.at(5).Cell(2).Text, QStringLiteral("24 Stunde(n)"));
    EXPECT_EQ(rows.at(7).Cell(5).Text, QStringLiteral("Ja"));

    // Removing the folder rules keeps the level rules; then the file rules.
    CommandBar* remove = bars->FindContextMenu(2000);
    // Of the eight rules, those with targets 10 and 11 are folder rules and go, leaving 6. The
    // next command removes the four with targets 2, 6, 6 and 0. The two level rules, targets 16
    // and 15, belong to neither group.
    remove->FindControl(2003)->trigger();
    rows = filters(*w);
    EXPECT_EQ(rows.size(), 6);
    remove->FindControl(2002)->trigger();
    rows = filters(*w);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).Cell(3).Data.toInt(), 16);
    EXPECT_EQ(rows.at(1).Cell(3).Data.toInt(), 15);

    // The row menu of the action column switches the action and the image.
    QTreeWidget* list = w->findChild<QTreeWidget*>(QStringLiteral("lvwFilter"));
    // The row has to be current before the click handler runs, as the menu and its command act on
    // the selected row.
    list->setCurrentItem(list->topLevelItem(1));
    w->lvwFilter_ItemClick(1, 0, QPoint(10, 10));
    CommandBar* rowMenu = w->Bars(QStringLiteral("cbrOrdner2"))->FindContextMenu(4000);
    // The action column offers just the opposite action. The row excludes, so the one entry is the
    // switch to including.
    ASSERT_EQ(rowMenu->Count(), 1);
    rowMenu->Menu()->hide();
    rowMenu->Controls().first()->trigger();
    EXPECT_EQ(filters(*w).at(1).Data.toInt(), 1);
    EXPECT_EQ(filters(*w).at(1).Text, QStringLiteral("Einschließen"));

    // Copy, move, search, sort, remove.
    w->Filter_Copy();
    ASSERT_EQ(filters(*w).size(), 3);
    EXPECT_TRUE(filters(*w).at(2).Checked);
    w->Filter_Row_Execute(6005);
    EXPECT_EQ(w->SelectedFilterRow(), 2);
    auto* search = w->findChild<QLineEdit*>(QStringLiteral("txtFilterSearch"));
    ASSERT_TRUE(search);
    w->Filter_Delete_All();
    EXPECT_TRUE(filters(*w).isEmpty());
    // There is no rule of kind 6, so the list stays empty.
    w->Filter_Add_System_Filters(6, true, QString());
    EXPECT_TRUE(filters(*w).isEmpty());
    // The order 2, 0, 1 puts $RECYCLE.BIN first, Recycled second and Recycler third, which the
    // search and the sorting below rely on.
    for (int kind : {2, 0, 1})
        w->Filter_Add_System_Filters(kind, false, QString());
    search->setText(QStringLiteral("?:\\recycle"));
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(search, Qt::Key_Return);
    // topLevelItem(1) is Recycled, so the search begins behind it and finds Recycler at index 2.
    // SelectedFilterRow counts from 1 and returns 3. $RECYCLE.BIN does not match, because a "$"
    // follows the backslash.
    EXPECT_EQ(w->SelectedFilterRow(), 3); // from the row after the selected one, letter case ignored
    EXPECT_EQ(w->result(), 0); // Enter searched and did not close the editor
    w->lvwFilter_ColumnClick(2);
    // Recycler now stands before Recycled, so this click leaves the texts in descending order.
    EXPECT_EQ(filters(*w).first().Cell(2).Text, QStringLiteral("?:\\Recycler"));
    list->setCurrentItem(list->topLevelItem(0));
    w->Filter_Files_Delete();
    EXPECT_EQ(filters(*w).size(), 2);
}

TEST_F(FilterPageWindowTest, TheMultiFilterMenuIsRefilledAtEveryOpeningAndTellsItsEntriesApart)
{
    QStringList many;
    // 401 folders, so that one entry reaches id 1500 and another lies beyond it.
    for (int i = 0; i < 401; ++i)
        many << dir.path() + QStringLiteral("/f%1").arg(i);
    auto w = open(many, {dst});
    QList<std::pair<bool, QString>> picks;
    // Stands in for the file and folder picker and records what it was asked for: files or
    // folders, and the start folder. The returned path is made from the start folder, so the new
    // row shows which entry led to it.
    w->PickFilterPathsHook = [&](bool files, const QString& start) {
        picks.append({files, start});
        return QStringList{start + QStringLiteral("/chosen")};
    };
    w->Filter_DropDown_Add();
    CommandBar* multi = w->Bars(QStringLiteral("cbrOrdner1"))->FindContextMenu(3000);
    multi->Menu()->hide();
    CommandBarControl* fileEntry = multi->FindControl(1100);
    ASSERT_TRUE(fileEntry && fileEntry->CommandBarPopup());
    // 401 sources and one target, 402 entries.
    EXPECT_EQ(fileEntry->CommandBarPopup()->Count(), 402);

    // The 400th folder's file entry carries id 1500, the folder entry's id.
    CommandBarControl* crowded = fileEntry->CommandBarPopup()->Controls().at(399);
    ASSERT_EQ(crowded->Id(), 1500);
    crowded->trigger();
    ASSERT_EQ(picks.size(), 1);
    // True means files. Had the command been chosen by id, 1500 would have asked for folders, and
    // the row would have got target 9 instead of 1.
    EXPECT_TRUE(picks.first().first);
    EXPECT_EQ(picks.first().second, many.at(399));
    EditorRow row = filters(*w).last();
    EXPECT_EQ(row.Cell(3).Data.toInt(), 1);
    EXPECT_EQ(row.Cell(2).Data.toString(), many.at(399) + QStringLiteral("/chosen"));

    // The target entry adds for the target side.
    fileEntry->CommandBarPopup()->Controls().last()->trigger();
    EXPECT_EQ(filters(*w).last().Cell(4).Data.toInt(), 1);

    // The split entry itself picks anywhere for the source side.
    CommandBarControl* folderEntry = nullptr;
    // Looks through the top-level controls alone, because an entry inside the file popup has the
    // id 1500 as well.
    for (CommandBarControl* c : multi->Controls())
        if (c->Id() == 1500)
            folderEntry = c;
    ASSERT_TRUE(folderEntry && folderEntry->CommandBarPopup());
    EXPECT_EQ(folderEntry->CommandBarPopup()->Count(), 402);
    // Triggers the split entry itself and not one of its 402 folders: the start folder is empty,
    // and the row gets target 9 for the source side, 0.
    folderEntry->trigger();
    EXPECT_FALSE(picks.last().first);
    EXPECT_TRUE(picks.last().second.isEmpty());
    EXPECT_EQ(filters(*w).last().Cell(3).Data.toInt(), 9);
    EXPECT_EQ(filters(*w).last().Cell(4).Data.toInt(), 0);
}

TEST_F(FilterPageWindowTest, Screenshots)
{
    // Takes both pictures in each look. The look is a scope object made before the window, so the
    // window is built in that look and destroyed before the scope ends.
    for (bool dark : {false, true}) {
        const DarkModeScope look(dark);
        auto w = open({src}, {dst});
        // Three presets with different displays fill the list: a plain level, an age with its unit
        // and a list of wildcards with the letter-case column set.
        for (int id : {3011, 3007, 3009}) {
            const std::optional<FilterListEntry> r = FilterPresetOf(id);
            w->Filter_Add_to_Listview(r->FilterAktion, r->Filtertext, r->CompareWith, r->FilterTyp, r->FilterUseWith,
                                      r->TextCase, r->FilterTyp_SizeUnit, r->FilterTyp_TimeUnit, r->FilterTyp_Date1,
                                      r->FilterTyp_Date2, r->FilterTyp_Attributes, r->sNotes, r->MatchPartial, true);
        }
        w->show();
        w->JumpToPage(24);
        const char* mode = dark ? "dark" : "light";
        EXPECT_FALSE(SaveScreenshot(w.get(), QStringLiteral("frmPE_filter_page_%1").arg(QLatin1String(mode))).isEmpty());
        w->cmdFilter_Click(7);
        w->Filter_Preview_Aufklappen();
        EXPECT_FALSE(SaveScreenshot(w.get(), QStringLiteral("frmPE_filter_preview_%1").arg(QLatin1String(mode))).isEmpty());
        w->cmdMain_Click(1);
    }
}

} // namespace
