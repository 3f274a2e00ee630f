// The report grids' keys, double clicks, pointer and mouse menus, driven with
// QTest on the grids and their viewports over a small report whose entries
// exist on disk. The commands run through the real command handler and the
// real action editor, so what a key or a double click may change is what
// the frame and the side rules of the profile root allow.
#include "report/ReportGridInput.h"

#include "Screenshot.h"
#include "settings/TextFormat.h"
#include "core/RunState.h"
#include "report/ReportActionEdit.h"
#include "report/ReportCommandDispatch.h"
#include "report/ReportToolbar.h"
#include "report/ReportTooltip.h"
#include "report/ReportView.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBars.h"
#include "ui/Tooltip.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// One profile with one pair: folder k on both sides holding a.txt on both
// sides (5/5) and n.txt only on the left (16/21); a second profile with one
// file; the statistics node with one entry.
struct InputFixture {
    QTemporaryDir dir;
    ReportModel store;
    std::unique_ptr<ReportView> view;
    ReportActionEditor editor{store};
    ReportCommandDispatch dispatch{nullptr, store};
    std::unique_ptr<ReportGridInput> input;
    int profile = 0, pair = 0, k = 0, a = 0, n = 0, other = 0, otherFile = 0, stats = 0, statEntry = 0;
    QVector<int> executed;
    QStringList calls;
    QVector<std::pair<int, QVector<int>>> menus;
    QStringList shells;
    QString status = QStringLiteral("unset");

    explicit InputFixture(int copyMode = 0, int zips = 0, int conflict = 0)
    {
        const QString src = dir.filePath(QStringLiteral("src")), dst = dir.filePath(QStringLiteral("dst"));
        QDir().mkpath(src + QStringLiteral("/k"));
        QDir().mkpath(dst + QStringLiteral("/k"));
        touch(src + QStringLiteral("/k/a.txt"));
        touch(dst + QStringLiteral("/k/a.txt"));
        touch(src + QStringLiteral("/k/n.txt"));
        profile = root(QStringLiteral("/p/one.ini"), copyMode, zips, conflict);
        pair = add(profile, src, dst, 1, 11, 12);
        k = add(pair, QStringLiteral("k"), QStringLiteral("k"), 1, 1, 1);
        a = add(k, QStringLiteral("a.txt"), QStringLiteral("a.txt"), 2, 5, 5);
        n = add(k, QStringLiteral("n.txt"), QStringLiteral("n.txt"), 2, 16, 21);
        store.Grid(0).SetCell(a, QStringLiteral("size"), qint64(3670016));
        store.Grid(0).SetCell(a, QStringLiteral("attr"), quint32(1));
        store.Grid(0).SetCell(a, QStringLiteral("adatum"), 45000.5);
        other = root(QStringLiteral("/p/two.ini"), copyMode, zips, conflict);
        const int otherPair = add(other, src, dst, 1, 11, 12);
        otherFile = add(otherPair, QStringLiteral("k"), QStringLiteral("k"), 1, 1, 1);
        stats = add(0, QStringLiteral("Info"), QStringLiteral("Info"), 0, 22, 22);
        statEntry = add(stats, QStringLiteral("Kopieren: 1"), QStringLiteral("Kopieren: 1"), 0, 16, 16);

        view = std::make_unique<ReportView>(store);
        view->Init_Report_Treeviews(true);
        view->Report_LockWindows();
        for (int h : {profile, pair, k, other, otherPair, stats})
            view->SetExpanded(h, true);
        view->Report_UnlockWindows(true);
        view->resize(900, 400);

        editor.SelectedNodes = [this] {
            editor.ActiveReportSide = view->ActiveReportSide();
            return view->SelectedHandles(view->ActiveReportSide());
        };
        editor.LockWindows = [this] { view->Report_LockWindows(); };
        editor.UnlockWindows = [this](bool fit) { view->Report_UnlockWindows(fit); };
        dispatch.Actions = &editor;
        dispatch.Call = [this](const QString& p, const QVariantList&) { calls << p; };

        input = std::make_unique<ReportGridInput>(*view);
        input->Execute = [this](int id) {
            executed << id;
            dispatch.cbrReport_Execute(id, nullptr);
        };
        input->PreviewReady = [] { return true; };
        input->StatusText = [this](const QString& t) { status = t; };
        input->ContextMenu = [this](int side, const QPoint&) {
            menus.append({side, view->SelectedHandles(side)});
            return true;
        };
        input->ShellMenu = [this](int, const QString& path, bool, const QPoint&) { shells << path; };
        RunKind() = 1;
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    ~InputFixture()
    {
        RunKind() = 0;
        Options().FolderDoubleClickChangesAction = false;
    }
    int root(const QString& path, int copyMode, int zips, int conflict)
    {
        const int h = add(0, QStringLiteral("Profil"), QStringLiteral("Profil"), 0, 8, 8);
        for (int side = 0; side < 2; ++side) {
            ReportGrid& g = store.Grid(side);
            g.SetCell(h, QStringLiteral("profile_path"), path);
            g.SetCell(h, QStringLiteral("Kopiermodus"), copyMode);
            g.SetCell(h, QStringLiteral("KO_DateiZippen"), zips);
            g.SetCell(h, QStringLiteral("KM_Sync_Dateikonflikt"), conflict);
        }
        return h;
    }
    int add(int parent, const QString& left, const QString& right, qint16 fo, int leftCode, int rightCode)
    {
        const int h = store.AddPair(parent);
        const QString names[2] = {left, right};
        const int codes[2] = {leftCode, rightCode};
        for (int side = 0; side < 2; ++side) {
            store.Grid(side).SetName(h, names[side]);
            store.Grid(side).SetFo(h, fo);
            store.Grid(side).SetAktionWithPicture(h, codes[side]);
        }
        return h;
    }
    ReportGridView* grid(int side) const { return view->tvwR(side); }
    QRect rectOf(int side, int handle, int column = 1) const
    {
        return grid(side)->visualRect(view->Model(side)->IndexOf(handle, column));
    }
    QPoint centreOf(int side, int handle, int column = 1) const { return rectOf(side, handle, column).center(); }
    void click(int side, int handle, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid(side)->viewport(), button, {}, centreOf(side, handle));
    }
    // As the window system delivers one: press, release, double click,
    // release.
    void doubleClick(int side, int handle)
    {
        const QPoint at = centreOf(side, handle);
        QTest::mouseClick(grid(side)->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid(side)->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid(side)->viewport(), Qt::LeftButton, {}, at);
    }
    void moveTo(int side, const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, at, grid(side)->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid(side)->viewport(), &move);
    }
    bool expanded(int side, int handle) const
    {
        return grid(side)->isExpanded(view->Model(side)->IndexOf(handle, 0));
    }
    // Every node's codes, to see whether anything changed.
    QString codes() const
    {
        QString out;
        for (int p = 0; p < store.Count(); ++p) {
            const int h = store.HandleAt(p);
            out += QStringLiteral("%1/%2 ").arg(store.Grid(0).Aktion(h)).arg(store.Grid(1).Aktion(h));
        }
        return out;
    }
};

} // namespace

TEST(ReportGridInput, DigitsAndF5RunTheirCommandsAndTheKeypadDoesNothing)
{
    EXPECT_EQ(ReportGridInput::KeyCommand(Qt::Key_1, Qt::NoModifier), 200);
    EXPECT_EQ(ReportGridInput::KeyCommand(Qt::Key_5, Qt::NoModifier), 216);
    EXPECT_EQ(ReportGridInput::KeyCommand(Qt::Key_9, Qt::ShiftModifier), 207);
    EXPECT_EQ(ReportGridInput::KeyCommand(Qt::Key_0, Qt::NoModifier), 0);
    EXPECT_EQ(ReportGridInput::KeyCommand(Qt::Key_A, Qt::NoModifier), 0);

    InputFixture fx;
    fx.click(0, fx.a);
    const QString before = fx.codes();
    for (int key = Qt::Key_1; key <= Qt::Key_9; ++key)
        QTest::keyClick(fx.grid(0), Qt::Key(key), Qt::KeypadModifier);
    EXPECT_TRUE(fx.executed.isEmpty());
    EXPECT_EQ(fx.codes(), before);
    EXPECT_EQ(fx.view->SelectedHandles(0), QVector<int>{fx.a}) << "a digit press moves no row";

    QTest::keyClick(fx.grid(0), Qt::Key_3);
    EXPECT_EQ(fx.executed, QVector<int>{202});
    EXPECT_EQ(fx.store.Grid(0).Aktion(fx.a), 6);
    EXPECT_EQ(fx.view->SelectedHandles(0), QVector<int>{fx.a}) << "the command keeps the selection";
    EXPECT_EQ(fx.view->CurrentHandle(1), fx.a);
    QTest::keyClick(fx.grid(0), Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(fx.executed.back(), 200);
    EXPECT_EQ(fx.store.Grid(0).Aktion(fx.a), 5);
    // A shifted digit that the layout turns into a sign is still its digit.
    QKeyEvent shifted(QEvent::KeyRelease, Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, 0, 0, QStringLiteral("\""));
    QApplication::sendEvent(fx.grid(0), &shifted);
    EXPECT_EQ(fx.executed.back(), 201);
    EXPECT_EQ(fx.store.Grid(0).Aktion(fx.a), 16);

    // Outside an unprocessed preview a digit changes nothing, as the menu
    // offers nothing there.
    fx.editor.PreviewReady = [] { return false; };
    QTest::keyClick(fx.grid(0), Qt::Key_1);
    EXPECT_EQ(fx.executed.back(), 200);
    EXPECT_EQ(fx.store.Grid(0).Aktion(fx.a), 16);

    QTest::keyClick(fx.grid(1), Qt::Key_F5);
    EXPECT_EQ(fx.executed.back(), 122);
    EXPECT_EQ(fx.calls, QStringList{QStringLiteral("Ask_Report_Abarbeiten")});
}

// What a key, a user's shortcut (a bound key runs its id through the
// handler) and a double click may change, by the profile root's rules.
TEST(ReportGridInput, TheSideRulesHoldForKeysShortcutsAndDoubleClicks)
{
    enum Way { Key, Shortcut, DoubleClick };
    const struct {
        Way How;
        int Command; // the digit's command or the shortcut's id
        int Side, CopyMode, Zips, Conflict;
        bool OnFolder;
        const char* Expected; // a file's codes after (L/R); a folder's: "changed" or "same"

    } cases[] = {
        {Key, 201, 1, 0, 0, 0, false, "5/5"},   // one-way: the target may not copy
        {Key, 201, 1, 3, 0, 0, false, "7/18"},  // two-way copies from the right
        {Key, 202, 1, 5, 0, 0, false, "5/5"},   // backup: the target is locked
        {Key, 202, 1, 3, 1, 0, false, "5/5"},   // zipping: the target is locked
        {Key, 202, 0, 5, 0, 0, false, "6/5"},   // the backup's source is not
        {Key, 216, 0, 3, 0, 1, false, "2/5"},   // the conflict action in mode 3 with it on
        {Key, 216, 0, 0, 0, 1, false, "5/5"},
        {Key, 216, 0, 3, 0, 0, false, "5/5"},
        {Key, 207, 1, 1, 0, 0, true, "same"},
        {Shortcut, 207, 1, 4, 0, 0, true, "changed"},
        {Shortcut, 204, 1, 5, 0, 0, true, "same"},
        {Shortcut, 204, 1, 0, 0, 0, true, "changed"},
        {Shortcut, 201, 1, 2, 0, 0, false, "5/5"},
        {Shortcut, 216, 1, 3, 1, 1, false, "5/5"},
        {DoubleClick, 0, 1, 0, 0, 0, false, "5/6"},  // the target of a one-way profile deletes
        {DoubleClick, 0, 1, 3, 0, 0, false, "7/18"}, // two-way copies
        {DoubleClick, 0, 1, 5, 0, 0, false, "5/5"},  // a locked side takes nothing
        {DoubleClick, 0, 0, 0, 0, 0, false, "16/7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "way " << c.How << " command " << c.Command << " side " << c.Side
                                          << " mode " << c.CopyMode << " zip " << c.Zips);
        InputFixture fx(c.CopyMode, c.Zips, c.Conflict);
        const int entry = c.OnFolder ? fx.k : fx.a;
        fx.click(c.Side, entry);
        ASSERT_EQ(fx.view->ActiveReportSide(), c.Side);
        const QString before = fx.codes();
        switch (c.How) {
        case Key: {
            const int digit = ReportActionRequestOf(c.Command) + 1;
            QTest::keyClick(fx.grid(c.Side), Qt::Key(Qt::Key_0 + digit));
            ASSERT_EQ(fx.executed, QVector<int>{c.Command});
            break;
        }
        case Shortcut:
            fx.dispatch.cbrReport_Execute(c.Command, nullptr);
            break;
        case DoubleClick:
            fx.doubleClick(c.Side, entry);
            break;
        }
        const QString expected = QString::fromLatin1(c.Expected);
        if (c.OnFolder) {
            EXPECT_EQ(fx.codes() != before, expected == u"changed") << fx.codes().toStdString();
            continue;
        }
        EXPECT_EQ(QStringLiteral("%1/%2").arg(fx.store.Grid(0).Aktion(fx.a)).arg(fx.store.Grid(1).Aktion(fx.a)),
                  expected);
        if (expected == u"5/5")
            EXPECT_EQ(fx.codes(), before) << "nothing else changed either";
    }
}

TEST(ReportGridInput, ADoubleClickTogglesTheActionOrTheFolder)
{
    {
        InputFixture fx;
        // A file whose action may be reset gets no action.
        fx.doubleClick(0, fx.n);
        EXPECT_EQ(fx.executed, QVector<int>{200});
        EXPECT_EQ(fx.store.Grid(0).Aktion(fx.n), 5);
        // The empty twin of a file of the other side: nothing.
        fx.executed.clear();
        fx.store.Grid(0).SetAktion(fx.n, 16);
        fx.store.Grid(1).SetAktion(fx.n, 21);
        const QString before = fx.codes();
        fx.doubleClick(1, fx.n);
        EXPECT_TRUE(fx.executed.isEmpty());
        EXPECT_EQ(fx.codes(), before);
        // The option off: an existing folder only opens and closes.
        fx.doubleClick(0, fx.k);
        EXPECT_FALSE(fx.expanded(0, fx.k));
        EXPECT_FALSE(fx.expanded(1, fx.k)) << "the twin follows";
        EXPECT_TRUE(fx.executed.isEmpty());
        // A profile node and a pair root open and close.
        fx.doubleClick(0, fx.pair);
        EXPECT_FALSE(fx.expanded(1, fx.pair));
        fx.doubleClick(1, fx.profile);
        EXPECT_FALSE(fx.expanded(0, fx.profile));
    }
    {
        // The option on: a folder without action is copied; a copy that
        // changes nothing opens the folder instead.
        InputFixture fx;
        Options().FolderDoubleClickChangesAction = true;
        fx.click(0, fx.k);
        fx.doubleClick(0, fx.k);
        EXPECT_EQ(fx.executed, QVector<int>{201});
        EXPECT_FALSE(fx.expanded(0, fx.k));
        // The target of a one-way profile deletes it.
        fx.executed.clear();
        fx.click(1, fx.k);
        fx.doubleClick(1, fx.k);
        EXPECT_EQ(fx.executed, QVector<int>{200 + 2});
        EXPECT_EQ(fx.store.Grid(1).Aktion(fx.k), 3);
        EXPECT_FALSE(fx.expanded(1, fx.k)) << "a changed folder keeps its state";
        // A pair root's code never changes: it always opens or closes.
        fx.doubleClick(0, fx.pair);
        EXPECT_FALSE(fx.expanded(0, fx.pair));
    }
    {
        // A run's report: a folder does nothing with the option on.
        InputFixture fx;
        Options().FolderDoubleClickChangesAction = true;
        RunKind() = 0;
        fx.click(0, fx.k);
        const QString before = fx.codes();
        fx.doubleClick(0, fx.k);
        EXPECT_TRUE(fx.expanded(0, fx.k));
        EXPECT_EQ(fx.codes(), before);
    }
    {
        // Two rows selected: nothing.
        InputFixture fx;
        fx.view->SetActiveReportSide(0);
        fx.view->SelectNodes({fx.a, fx.n});
        fx.input->tvwR_DblClick(0);
        EXPECT_TRUE(fx.executed.isEmpty());
    }
}

TEST(ReportGridInput, ADoubleClickOnAStatisticsEntryNarrowsTheFilterToItsAction)
{
    InputFixture fx;
    QMainWindow window;
    CommandBars bars(&window);
    ReportToolbar toolbar(&bars);
    toolbar.Init_ToolbarReport(ReportToolbarSettings());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fx.input->Toolbar = &toolbar;
    const auto checkedIcons = [&] {
        QVector<int> icons;
        for (int id = 5030; id <= 5057; ++id)
            if (CommandBarControl* b = bars.FindControl(id, true); b && b->Checked())
                icons << b->IconId();
        return icons;
    };

    fx.input->tvwR_ItemDblClick(0, fx.statEntry, Qt::RightButton);
    EXPECT_TRUE(fx.executed.isEmpty());
    fx.doubleClick(0, fx.statEntry);
    EXPECT_EQ(checkedIcons(), QVector<int>{16});
    EXPECT_EQ(fx.calls, (QStringList{QStringLiteral("Report_FilterReset"), QStringLiteral("Report_FilterStart")}));

    // A code no button carries: every button off, the filter not applied.
    fx.calls.clear();
    fx.store.Grid(0).SetAktion(fx.statEntry, 8);
    fx.doubleClick(0, fx.statEntry);
    EXPECT_TRUE(checkedIcons().isEmpty());
    EXPECT_TRUE(fx.calls.isEmpty());

    // Without the filter bars shown nothing happens.
    fx.store.Grid(0).SetAktion(fx.statEntry, 16);
    toolbar.Bar(5)->SetVisible(false);
    fx.doubleClick(0, fx.statEntry);
    EXPECT_TRUE(checkedIcons().isEmpty());
}

TEST(ReportGridInput, TheMouseMenusOpenOnReleaseForOneEntryOrOneProfilesEntries)
{
    InputFixture fx;
    // Right: the report menu for the entry alone; 257 from it then opens the
    // desktop's menu of that entry.
    fx.click(1, fx.a, Qt::RightButton);
    ASSERT_EQ(fx.menus.size(), 1);
    EXPECT_EQ(fx.menus[0], std::make_pair(1, QVector<int>{fx.a}));
    EXPECT_EQ(fx.view->CurrentHandle(1), fx.a);
    EXPECT_TRUE(fx.shells.isEmpty());
    fx.input->CommandExecuted(257);
    ASSERT_EQ(fx.shells.size(), 1);
    EXPECT_TRUE(fx.shells[0].endsWith(QStringLiteral("/dst/k/a.txt"))) << fx.shells[0].toStdString();
    fx.input->CommandExecuted(257);
    EXPECT_EQ(fx.shells.size(), 1) << "only once per menu";

    // Middle: the desktop's menu at once; a folder's path ends with "/".
    fx.click(0, fx.k, Qt::MiddleButton);
    ASSERT_EQ(fx.shells.size(), 2);
    EXPECT_TRUE(fx.shells[1].endsWith(QStringLiteral("/src/k/"))) << fx.shells[1].toStdString();
    EXPECT_EQ(fx.menus.size(), 1);

    // A profile node alone: nothing.
    fx.click(0, fx.profile, Qt::RightButton);
    fx.click(0, fx.profile, Qt::MiddleButton);
    EXPECT_EQ(fx.menus.size(), 1);
    EXPECT_EQ(fx.shells.size(), 2);

    // Several of one profile: the press keeps them, the pair root leaves.
    fx.view->SelectNodes({fx.pair, fx.a, fx.n});
    fx.click(0, fx.n, Qt::RightButton);
    ASSERT_EQ(fx.menus.size(), 2);
    EXPECT_EQ(fx.menus[1], std::make_pair(0, (QVector<int>{fx.a, fx.n})));
    fx.click(0, fx.a, Qt::MiddleButton);
    EXPECT_EQ(fx.shells.size(), 2) << "no desktop menu for several";

    // Entries of two profiles: no menu.
    fx.view->SelectNodes({fx.a, fx.otherFile});
    fx.click(0, fx.a, Qt::RightButton);
    EXPECT_EQ(fx.menus.size(), 2);

    // While a run holds the window: no menu.
    RunInProgress() = true;
    fx.click(0, fx.k, Qt::RightButton);
    RunInProgress() = false;
    EXPECT_EQ(fx.menus.size(), 2);
}

TEST(ReportGridInput, ThePointerShowsThePathAndTheEntrysTooltip)
{
    InputFixture fx;
    const QRect name = fx.rectOf(0, fx.a);
    fx.moveTo(0, name.center());
    EXPECT_TRUE(fx.status.endsWith(QStringLiteral("/src/k/a.txt"))) << fx.status.toStdString();
    EXPECT_EQ(fx.input->ToolTipRow(), fx.a);
    EXPECT_TRUE(fx.input->ToolTip().TipText.startsWith(QStringLiteral("AKTION: ")));
    EXPECT_EQ(fx.input->ToolTip().Title, QStringLiteral("a.txt"));
    // Within the row the tip stays the one built.
    TooltipWindow* tip = fx.input->ToolTip().TipWindow();
    ASSERT_TRUE(tip);
    fx.moveTo(0, name.center() + QPoint(3, 0));
    EXPECT_EQ(fx.input->ToolTip().TipWindow(), tip);

    // Every size unit: the size line of that unit.
    for (int unit = 0; unit <= 4; ++unit) {
        fx.view->SetSizeUnit(unit);
        fx.moveTo(0, fx.centreOf(0, fx.a));
        EXPECT_TRUE(fx.input->ToolTip().TipText.contains(ReportTooltipSizeLine(3670016, unit))) << unit;
        EXPECT_EQ(fx.input->ToolTip().TipText.contains(u'('), unit != 0) << unit;
    }

    // The attribute column explains its letters; a date column shows none.
    fx.moveTo(0, fx.centreOf(0, fx.a, 6));
    EXPECT_EQ(fx.input->ToolTip().TipText, GetAttributesTTT(1));
    fx.moveTo(0, fx.centreOf(0, fx.a, 2));
    EXPECT_EQ(fx.input->ToolTipRow(), -1);
    EXPECT_TRUE(fx.status.endsWith(QStringLiteral("/src/k/a.txt")));
    fx.moveTo(0, fx.centreOf(0, fx.n, 6));
    EXPECT_EQ(fx.input->ToolTipRow(), -1) << "no attributes, no tip";

    // A profile node: no path, no tip; below the last row the same.
    fx.moveTo(0, fx.centreOf(0, fx.a));
    fx.moveTo(0, fx.centreOf(0, fx.profile));
    EXPECT_TRUE(fx.status.isEmpty());
    EXPECT_EQ(fx.input->ToolTipRow(), -1);
    EXPECT_FALSE(fx.input->ToolTip().TipWindow());
    fx.moveTo(0, fx.centreOf(0, fx.a));
    fx.moveTo(0, QPoint(5, fx.grid(0)->viewport()->height() - 2));
    EXPECT_TRUE(fx.status.isEmpty());
    EXPECT_EQ(fx.input->ToolTipRow(), -1);
}
