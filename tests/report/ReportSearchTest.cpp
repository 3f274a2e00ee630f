// The report search: the match and scan rules over the store's names as a
// table (both ways, each option, names with a line break or bytes that are
// not UTF-8), then the search of the bar 'Suche' over the two grids: the hit
// becomes the one current and selected node of both and is opened to be
// seen; no hit changes nothing; Enter in the box searches forwards.
#include "copyrun/ReportModel.h"
#include "report/ReportSearch.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "ui/CommandBars.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A name as the path layer gives one whose bytes are not UTF-8: "caf" and
// the byte 0xE9 as a lone surrogate.
const QString kForeign = QStringLiteral("caf") + QChar(0xDCE9);

struct SearchFixture {
    ReportModel store;
    int profile = 0, pair = 0, folder = 0;
    QVector<int> files;

    SearchFixture()
    {
        profile = add(0, QStringLiteral("Profil"), 0);
        pair = add(profile, QStringLiteral("/daten"), 1);
        // Positions 2 to 9.
        for (const QString& name : {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Beta"),
                                    QStringLiteral("alphabet"), QStringLiteral("x\ny"), kForeign})
            files << add(pair, name, 2);
        folder = add(pair, QStringLiteral("ordner"), 1);
        files << add(folder, QStringLiteral("Gamma"), 2);
    }
    int add(int parent, const QString& name, qint16 fo)
    {
        const int h = store.AddPair(parent);
        for (int side = 0; side < 2; ++side) {
            store.Grid(side).SetName(h, name);
            store.Grid(side).SetFo(h, fo);
        }
        // The target's names differ: the search compares the source's.
        store.Grid(1).SetName(h, QStringLiteral("target ") + name);
        return h;
    }
};

} // namespace

TEST(ReportSearch, FindsByTheOptionsBothWays)
{
    SearchFixture fx;
    struct Case {
        const char* Text;
        bool Case_, Whole, Wrap, Forward;
        int Start;
        int Hit;
    };
    const Case cases[] = {
        // From the top the first node counts too.
        {"alpha", false, false, false, true, -1, 2},
        {"alpha", true, false, false, true, -1, 5},
        {"Alpha", true, false, false, true, -1, 2},
        {"ALPHA", false, false, false, true, 2, 5},
        // Whole names: without case only the names equal to the text.
        {"beta", false, true, false, true, 3, 4},
        {"beta", true, true, false, true, 3, -1},
        {"bet", false, true, false, true, -1, -1},
        // From the last node: on from the top only with option 16, and
        // then the start node itself is found.
        {"gamma", false, false, false, true, 9, -1},
        {"gamma", false, false, true, true, 9, 9},
        {"alpha", false, false, true, true, 5, 2},
        {"nothing", false, false, true, true, -1, -1},
        // Backwards, never round.
        {"beta", false, false, true, false, 5, 4},
        {"alphabet", false, false, true, false, 5, -1},
        {"profil", false, false, true, false, 0, -1},
        {"target", false, false, true, true, -1, -1},
        // A line break and a byte that is not UTF-8 are characters.
        {"x\ny", true, true, false, true, -1, 6},
        {"\ny", false, false, false, true, -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const ReportSearchOptions o{c.Case_, c.Whole, c.Wrap};
        EXPECT_EQ(ReportSearchFind(fx.store, QString::fromUtf8(c.Text), o, c.Forward, c.Start), c.Hit)
            << c.Case_ << c.Whole << c.Wrap << c.Forward << " from " << c.Start;
    }
    EXPECT_EQ(ReportSearchFind(fx.store, kForeign, {true, true, false}, true, -1), 7);
    EXPECT_EQ(ReportSearchFind(fx.store, QStringLiteral("CAF") + QChar(0xDCE9), {false, true, false}, true, -1), 7);
}

namespace {

struct SearchPane {
    SearchFixture fx;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CommandBars* bars = new CommandBars(window.get(), QStringLiteral("cbrReport"));
    std::unique_ptr<ReportView> view;
    ReportToolbar toolbar{bars};

    SearchPane()
    {
        toolbar.Init_ToolbarReport({});
        view = std::make_unique<ReportView>(fx.store);
        view->Init_Report_Treeviews(true);
        view->SetExpanded(fx.profile, true);
        view->SetExpanded(fx.pair, true);
        view->resize(600, 400);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void search(const QString& text, bool forward, std::initializer_list<int> options = {})
    {
        bars->FindControl(280)->SetEditText(text);
        for (int id : {14, 15, 16})
            bars->FindControl(id)->SetChecked(std::find(options.begin(), options.end(), id) != options.end());
        Report_StartSearch(*view, bars, forward);
    }
    void expectOn(int handle)
    {
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(view->CurrentHandle(side), handle) << side;
            EXPECT_EQ(view->SelectedHandles(side), QVector<int>({handle})) << side;
        }
    }
};

} // namespace

TEST(ReportSearchInTheGrids, TheHitIsTheOneSelectedNodeOfBothGridsAndIsOpened)
{
    SearchPane p;
    const QVector<int>& f = p.fx.files;
    // A multiple selection before: the hit clears it.
    p.view->SelectNodes({f[1], f[2], f[3]});
    p.search(QStringLiteral("ALPHA"), true);
    p.expectOn(f[3]);

    // In a closed folder: the folder opens in both grids.
    ASSERT_FALSE(p.fx.store.Grid(0).IsExpanded(p.fx.folder));
    p.search(QStringLiteral("gamma"), true);
    p.expectOn(f[6]);
    EXPECT_TRUE(p.fx.store.Grid(0).IsExpanded(p.fx.folder));
    EXPECT_TRUE(p.fx.store.Grid(1).IsExpanded(p.fx.folder));

    // Backwards with the case respected.
    p.search(QStringLiteral("Beta"), false, {14});
    p.expectOn(f[2]);

    // No hit, or an empty box: nothing changes.
    p.search(QStringLiteral("BETA"), false, {14, 15});
    p.expectOn(f[2]);
    p.search(QString(), true);
    p.expectOn(f[2]);

    // Enter in the search box searches forwards; on another bar it does
    // nothing.
    p.bars->FindControl(280)->SetEditText(QStringLiteral("a"));
    cbrReport_CommandBarKeyDown(*p.view, p.bars, p.bars->Bar(3), Qt::Key_Return);
    p.expectOn(f[2]);
    cbrReport_CommandBarKeyDown(*p.view, p.bars, p.bars->Bar(7), Qt::Key_Return);
    p.expectOn(f[3]);
}

TEST(ReportSearchInTheGrids, WithoutACurrentNodeOnlyAForwardSearchRunsAndHiddenNodesArePassedOver)
{
    SearchPane p;
    const QVector<int>& f = p.fx.files;
    for (int side = 0; side < 2; ++side)
        p.view->tvwR(side)->selectionModel()->clear();
    p.search(QStringLiteral("alpha"), false);
    EXPECT_EQ(p.view->CurrentHandle(0), 0);
    EXPECT_TRUE(p.view->SelectedHandles(0).isEmpty());

    // A node the filter hides cannot be the current node: the next one is.
    p.view->Report_LockWindows();
    for (int side = 0; side < 2; ++side)
        p.fx.store.Grid(side).SetHidden(f[0], true);
    p.view->Report_UnlockWindows(false);
    p.search(QStringLiteral("alpha"), true);
    p.expectOn(f[3]);
}

TEST(ReportSearchInTheGrids, TheOptionsAreWrittenAsTheirCheckMarks)
{
    SearchPane p;
    p.bars->FindControl(15)->SetChecked(true);
    const QVector<QPair<QString, QString>> expected = {
        {"ReportRespectTextCase", "0"}, {"ReportWholeWord", "1"}, {"ReportContinueSearch", "0"}};
    EXPECT_EQ(ReportSearchExitRows(p.bars), expected);
}
