/*
 * Drives a two-sided report tree through real Qt events and checks that both grids stay in step. A
 * fixture fills one store, builds the view on it, applies a look and shows the window; the tests
 * then expand, scroll, click or resize one grid and read the effect from the other grid, the
 * models or the store. Both sides use the same node handles, so one handle finds a node in either
 * model. Rows and widths can be measured only after layout, hence the wait for exposure and the
 * processed events.
 */
#include "report/ReportView.h"

#include "Screenshot.h"
#include "controls/Splitter2.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A preview-like report: one profile, one pair, folders f0..f9 with ten files
// each, every node on both sides.
struct ViewFixture {
    // Declared before the view, and so destroyed after it: the view is built on this store.
    ReportModel store;
    std::unique_ptr<ReportView> view;
    int root = 0, pair = 0;
    // In creation order: file i of folder f is files[10 * f + i], so files[57] is file 7 of folder
    // 5.
    QVector<int> folders, files;

    explicit ViewFixture(bool preview = true, bool dark = false)
    {
        root = add(0, QStringLiteral("Profile"), 0, 8);
        pair = add(root, QStringLiteral("/home/user/data"), 1, 11);
        for (int f = 0; f < 10; ++f) {
            const int folder = add(pair, QStringLiteral("folder %1").arg(f), 1, 1);
            folders << folder;
            for (int i = 0; i < 10; ++i) {
                const int file = add(folder, QStringLiteral("file %1.txt").arg(i), 2, i % 3 == 0 ? 3 : 5);
                store.Grid(0).SetCell(file, QStringLiteral("size"), qint64(1000 * (i + 1)));
                store.Grid(0).SetCell(file, QStringLiteral("adatum"), 45000.25 + i);
                files << file;
            }
        }
        view = std::make_unique<ReportView>(store);
        view->Init_Report_Treeviews(preview);
        ReportViewLook look;
        look.DarkMode = dark;
        look.GridLines = 3;
        view->ApplyLook(look);
        // Nodes are opened between lock and unlock. Twelve rows then show: the root, the pair and
        // ten closed folders.
        view->Report_LockWindows();
        view->SetExpanded(root, true);
        view->SetExpanded(pair, true);
        view->Report_UnlockWindows(true);
        view->resize(900, 400);
        view->show();
        // Clicks and row rectangles need an exposed window. EXPECT is used because ASSERT returns
        // from its function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // One AddPair call yields a handle for both sides. Name, fo and action are written to each, so
    // the grids differ only in what is later set on one side.
    int add(int parent, const QString& name, qint16 fo, int aktion)
    {
        const int h = store.AddPair(parent);
        for (int side = 0; side < 2; ++side) {
            store.Grid(side).SetName(h, name);
            store.Grid(side).SetFo(h, fo);
            store.Grid(side).SetAktionWithPicture(h, aktion);
        }
        return h;
    }
    ReportGridView* grid(int side) { return view->tvwR(side); }
    // In viewport coordinates, as the mouse helpers expect. The node's parents must be open, or
    // there is no rectangle to hit.
    QPoint centreOf(int side, int handle)
    {
        return grid(side)->visualRect(view->Model(side)->IndexOf(handle, 1)).center();
    }
};

} // namespace

TEST(ReportView, ExpandingAndCollapsingOneGridMovesItsTwinWithoutAnEcho)
{
    ViewFixture fx;
    const int f3 = fx.folders[3];
    QSignalSpy leftExpanded(fx.grid(0), &QTreeView::expanded);
    QSignalSpy rightExpanded(fx.grid(1), &QTreeView::expanded);

    for (int side = 0; side < 2; ++side) {
        const int other = 1 - side;
        const QModelIndex i = fx.view->Model(side)->IndexOf(f3, 0);
        fx.grid(side)->expand(i);
        EXPECT_TRUE(fx.grid(other)->isExpanded(fx.view->Model(other)->IndexOf(f3, 0))) << side;
        EXPECT_TRUE(fx.store.Grid(0).IsExpanded(f3) && fx.store.Grid(1).IsExpanded(f3));
        fx.grid(side)->collapse(i);
        EXPECT_FALSE(fx.grid(other)->isExpanded(fx.view->Model(other)->IndexOf(f3, 0))) << side;
        EXPECT_FALSE(fx.store.Grid(0).IsExpanded(f3) || fx.store.Grid(1).IsExpanded(f3));
    }
    // Each grid is opened once directly and once by its twin, which makes two signals per spy. A
    // twin that answered back could add more.
    EXPECT_EQ(leftExpanded.count(), 2);
    EXPECT_EQ(rightExpanded.count(), 2);

    // While the window is busy the twin is left alone.
    bool busy = true;
    fx.view->Busy = [&] { return busy; };
    fx.grid(0)->expand(fx.view->Model(0)->IndexOf(f3, 0));
    EXPECT_FALSE(fx.grid(1)->isExpanded(fx.view->Model(1)->IndexOf(f3, 0)));
}

TEST(ReportView, TheExpandedStateOutlivesAnUnlockAndScrollingFollows)
{
    ViewFixture fx;
    fx.view->Report_LockWindows();
    for (int f : fx.folders)
        fx.view->SetExpanded(f, true);
    // Gives the unlock changed data to bring in; the folders must still be open afterwards.
    fx.store.Grid(0).SetName(fx.folders[0], QStringLiteral("renamed"));
    fx.view->Report_UnlockWindows(false);
    QCoreApplication::processEvents(); // the grids lay their rows out
    for (int side = 0; side < 2; ++side)
        EXPECT_TRUE(fx.grid(side)->isExpanded(fx.view->Model(side)->IndexOf(fx.folders[9], 0)));

    QScrollBar* bar = fx.grid(1)->verticalScrollBar();
    // With the folders open there are 112 rows. Qt clamps a scroll bar to its range, so a shorter
    // one would turn 20 into another position.
    ASSERT_GT(bar->maximum(), 20);
    for (int value : {20, bar->maximum(), 0}) {
        bar->setValue(value);
        EXPECT_EQ(fx.grid(0)->TopHandle(), fx.grid(1)->TopHandle()) << value;
    }
    fx.grid(0)->verticalScrollBar()->setValue(35);
    EXPECT_EQ(fx.grid(1)->TopHandle(), fx.grid(0)->TopHandle());
    // Equal top rows would also result if neither grid had moved; this rules that out.
    EXPECT_NE(fx.grid(1)->TopHandle(), fx.root);
}

TEST(ReportView, APressSelectsTheNodeAndItsTwinAndKeepsASelectionItLandsIn)
{
    ViewFixture fx;
    const int a = fx.folders[1], b = fx.folders[4];
    QTest::mouseClick(fx.grid(1)->viewport(), Qt::LeftButton, {}, fx.centreOf(1, a));
    EXPECT_EQ(fx.view->ActiveReportSide(), 1);
    EXPECT_EQ(fx.view->SelectedHandles(0), QVector<int>{a});
    EXPECT_EQ(fx.view->SelectedHandles(1), QVector<int>{a});

    // With both nodes selected, the right click on b and the left press on a each land inside the
    // selection and must leave it at two nodes.
    fx.view->SelectNodes({a, b});
    QTest::mouseClick(fx.grid(0)->viewport(), Qt::RightButton, {}, fx.centreOf(0, b));
    EXPECT_EQ(fx.view->ActiveReportSide(), 0);
    QTest::mousePress(fx.grid(0)->viewport(), Qt::LeftButton, {}, fx.centreOf(0, a));
    QTest::mouseRelease(fx.grid(0)->viewport(), Qt::LeftButton, {}, fx.centreOf(0, a));
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(fx.view->SelectedHandles(side), (QVector<int>{a, b})) << side;

    // A press elsewhere starts again with that node alone.
    QTest::mouseClick(fx.grid(0)->viewport(), Qt::LeftButton, {}, fx.centreOf(0, fx.pair));
    EXPECT_EQ(fx.view->SelectedHandles(1), QVector<int>{fx.pair});
}

TEST(ReportView, ARunsReportSelectsOneRowAndShowsTheInformationOnlyForAPreview)
{
    ViewFixture fx(false);
    QVector<std::pair<int, int>> shown;
    // Read through the hook at click time: while it is false a click still copies the current row,
    // but no information is requested.
    bool ready = false;
    fx.view->PreviewReady = [&] { return ready; };
    fx.view->ShowDateiInfo = [&](int h, int side) { shown.append({h, side}); };
    EXPECT_EQ(fx.view->GridMode(), 0);
    QTest::mouseClick(fx.grid(1)->viewport(), Qt::LeftButton, {}, fx.centreOf(1, fx.folders[2]));
    EXPECT_EQ(fx.view->ActiveReportSide(), 1);
    EXPECT_EQ(fx.view->CurrentHandle(0), fx.folders[2]) << "the current row is copied";
    EXPECT_TRUE(shown.isEmpty());
    ready = true;
    const QPoint at = fx.centreOf(0, fx.folders[5]);
    QTest::mouseClick(fx.grid(0)->viewport(), Qt::LeftButton, {}, fx.centreOf(0, fx.folders[5]));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), std::make_pair(fx.folders[5], 0));
}

TEST(ReportView, ColumnWidthsAreCopiedOnlyWhileTheGridsStandOneAboveTheOther)
{
    ViewFixture fx;
    fx.grid(0)->setColumnWidth(2, 123);
    EXPECT_NE(fx.grid(1)->columnWidth(2), 123);
    ReportViewLook look = fx.view->Look();
    look.Orientation = 1;
    fx.view->ApplyLook(look);
    fx.grid(0)->setColumnWidth(2, 131);
    EXPECT_EQ(fx.grid(1)->columnWidth(2), 131);

    // The columns and the size caption follow the look.
    look.ShowDateCreated = true;
    look.ShowAttributes = false;
    look.SizeUnit = 0;
    fx.view->ApplyLook(look);
    for (int side = 0; side < 2; ++side) {
        EXPECT_FALSE(fx.grid(side)->isColumnHidden(3));
        EXPECT_TRUE(fx.grid(side)->isColumnHidden(6));
        EXPECT_EQ(fx.view->Model(side)->headerData(5, Qt::Horizontal).toString(), "Bytes");
    }
    // This file's size is 1000 * (1 + 1); unit 0 shows it as grouped bytes.
    EXPECT_EQ(fx.view->Model(0)->IndexOf(fx.files[1], 5).data().toString(), "2,000");
}

// Renders a light and a dark view with one folder open and one file selected. Apart from the
// fixture's exposure check it asserts nothing, so the pictures have to be looked at.
TEST(ReportView, Screenshots)
{
    for (bool dark : {false, true}) {
        ViewFixture fx(true, dark);
        fx.view->SetExpanded(fx.folders[0], true);
        QCoreApplication::processEvents(); // the grids lay their rows out
        fx.view->Report_Autosize_Columns(0);
        fx.view->Report_Autosize_Columns(1);
        fx.view->SelectNodes({fx.files[2]});
        testing_support::SaveScreenshot(fx.view.get(),
                                        dark ? QStringLiteral("ReportViewDark") : QStringLiteral("ReportViewLight"));
    }
}

// The name column fitted while the INFO section is folded is wide enough for
// its lines once it is opened.
TEST(ReportView, TheFittedNameColumnHoldsTheLinesOfAFoldedInfoSection)
{
    ViewFixture fx;
    const int info = fx.add(fx.root, QStringLiteral("INFO"), 0, 22);
    fx.add(info, QStringLiteral("Daten, die in das Ziel kopiert werden: 9,6 GB in 12.345 Dateien und Ordnern"), 12, 22);
    for (int side = 0; side < 2; ++side) {
        fx.view->Report_Autosize_Columns(side);
        fx.view->SetExpanded(info, true);
        QCoreApplication::processEvents();
        ReportGridView* g = fx.grid(side);
        // Read before resizeColumnToContents overwrites it. The fit may be wider than the open
        // rows need, but not narrower.
        const int fitted = g->columnWidth(1);
        g->resizeColumnToContents(1); // what the opened lines need
        EXPECT_GE(fitted, g->columnWidth(1)) << side;
        // Folded again so that the second side is also fitted with the section closed.
        fx.view->SetExpanded(info, false);
    }
}

// Fitted columns are as wide as the view's own measuring makes them, also
// after the font changed between two fits (nothing measured is kept).
TEST(ReportView, FittedColumnsAreAsWideAsTheirTextsMeasureEveryTime)
{
    ViewFixture fx;
    // With the folders open this is row 65 counted from 0, and its size text is the longest in the
    // column. A fit that looked at the first rows alone would be too narrow.
    fx.store.Grid(0).SetCell(fx.files[57], QStringLiteral("size"), qint64(123456789012));
    fx.view->Report_LockWindows();
    for (int folder : fx.folders)
        fx.view->SetExpanded(folder, true);
    fx.view->Report_UnlockWindows(false);
    for (const int pointSize : {0, 16}) {
        for (int side = 0; side < 2; ++side) {
            ReportGridView* g = fx.grid(side);
            if (pointSize > 0) {
                QFont font = g->font();
                font.setPointSize(pointSize);
                g->setFont(font);
            }
            fx.view->Report_Autosize_Columns(side);
            // Starts after the name column, which may be wider than its open rows need, so
            // equality need not hold there.
            for (int c = 2; c < ReportTreeModel::kColumns; ++c) {
                // A hidden column has width 0, which says nothing about the fit.
                if (g->isColumnHidden(c))
                    continue;
                const int fitted = g->columnWidth(c);
                g->resizeColumnToContents(c);
                EXPECT_EQ(fitted, g->columnWidth(c)) << "side " << side << ", column " << c << ", " << pointSize;
            }
        }
    }
}
