// The report grids' optional columns on both grids at once, with the marks
// and keys their toggles write and the size column in each unit; and the
// file-information table's widget: hidden until switched on, filled for
// the one selected pair, as high as its rows, drawing again after a failure.
#include "GlobalStateScope.h"
#include "report/ReportColumns.h"
#include "report/ReportInfoView.h"

#include "ReportTestNodes.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "copyrun/ReportModel.h"
#include "core/AppError.h"
#include "core/ErrorHandler.h"
#include "settings/NumberFormat.h"
#include "core/ProgramPaths.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"

#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Both grids with the report's bars, over a profile, a pair, a folder and a
// file of 1.5 MB.
struct ColumnsFixture {
    // The order of these members matters on destruction: toolbar goes before window, and store
    // goes last, after window has taken down the view that was built on it.
    ReportModel store;
    QWidget window;
    CommandBars* bars;
    std::unique_ptr<ReportToolbar> toolbar;
    ReportView* view;
    ReportInfoView* info;
    // Handles returned by add. One handle names the same row in both grids, so a test can use it
    // with either side.
    int root = 0, pair = 0, folder = 0, file = 0;
    // Read through the two lambdas set in the constructor, so a test can flip it later and the
    // next command sees the new value.
    bool holdsPreview = true;

    // Options are set before the bars and views are built, rows are added before the view is
    // initialised, and the column options are applied once both grids exist. Every fixture sets
    // the same column options anew, so a test does not inherit what an earlier one toggled.
    explicit ColumnsFixture(bool dark = false)
    {
        QFile::remove(Paths().SettingsFile);
        ProgramOptions& o = Options();
        o.ThemeDarkMode = dark;
        CurrentLogOptions().ThemeDarkMode = dark;
        o.ShowColumnDateModified = true;
        o.ShowColumnDateCreated = false;
        o.ShowColumnDateAccess = false;
        o.ShowColumnAttributes = true;
        o.ShowColumnSize = true;
        o.ShowColumnSizeFormat = 1;
        o.UnicodeSupport = false;
        auto* layout = new QVBoxLayout(&window);
        bars = new CommandBars(&window, QStringLiteral("cbrReport"));
        layout->addWidget(bars->Host());
        toolbar = std::make_unique<ReportToolbar>(bars);
        ReportToolbarSettings settings;
        settings.DarkMode = dark;
        toolbar->Init_ToolbarReport(settings);
        view = new ReportView(store, &window);
        layout->addWidget(view, 1);
        info = new ReportInfoView(*view, &window);
        layout->addWidget(info);
        info->Bars = bars;
        // Captures the fixture's address, as the two callbacks below do, so the fixture has to
        // stay where it was built.
        info->HoldsPreview = [this] { return holdsPreview; };
        view->ShowDateiInfo = [this](int h, int side) { info->Report_ShowDateiInfo(h, side); };
        view->PreviewReady = [this] { return holdsPreview; };

        // Parents come first, because the handle returned here is the parent argument of the next
        // call.
        root = add(0, QStringLiteral("Profile"), 0, 8);
        pair = add(root, QStringLiteral("/data"), 1, 11);
        folder = add(pair, QStringLiteral("Fotos"), 1, 1);
        file = add(folder, QStringLiteral("bild.jpg"), 2, 16);
        for (int side = 0; side < 2; ++side) {
            // 1572864 is 1.5 * 1024 * 1024, which gives 1,536.00 KB and 1.50 MB without rounding.
            // The folder, pair and profile get no size, and one test relies on the folder's cell
            // being blank.
            store.Grid(side).SetCell(file, QStringLiteral("size"), qint64(1572864));
            store.Grid(side).SetCell(file, QStringLiteral("attr"), 32u);
            // The two sides differ by 1 here: 45000.5 in the source grid and 45001.5 in the target
            // grid.
            store.Grid(side).SetCell(file, QStringLiteral("adatum"), 45000.5 + side);
        }
        // Replaces the target grid's code for the pair row; add was called with 11 for it.
        store.Grid(1).SetAktion(pair, 12);
        view->Init_Report_Treeviews(true);
        ReportViewLook look;
        look.DarkMode = dark;
        view->ApplyLook(look);
        ApplyReportColumnOptions(*view, bars, o);
        view->Report_LockWindows();
        // Outer levels are opened down to the file, so its row is visible and can be selected or
        // clicked by position.
        for (int h : {root, pair, folder})
            view->SetExpanded(h, true);
        view->Report_UnlockWindows(true);
        info->Init_ReportInfo();
        window.resize(1000, 500);
    }
    // Both dark mode flags live in global objects that outlast the fixture, so they are put back
    // for tests that do not use it.
    ~ColumnsFixture()
    {
        Options().ThemeDarkMode = false;
        CurrentLogOptions().ThemeDarkMode = false;
    }
    int add(int parent, const QString& name, qint16 fo, int aktion)
    {
        return testing_support::AddReportPair(store, parent, name, fo, aktion);
    }
    // Returns the source grid's state and records a failure if the target grid differs. As it uses
    // EXPECT, the test goes on and the caller still gets a value.
    bool shownOnBoth(int column)
    {
        const bool left = !view->tvwR(0)->isColumnHidden(column);
        EXPECT_EQ(left, !view->tvwR(1)->isColumnHidden(column)) << "the target grid follows the source grid";
        return left;
    }
    // Looks the control up on bars 2 and 3 and expects the same mark on both. A control that is
    // not found counts as unmarked, so an id absent from both bars gives false rather than a
    // crash.
    bool marked(int id)
    {
        const bool onMenu = FindControlOnBar(bars, 2, id) && FindControlOnBar(bars, 2, id)->Checked();
        EXPECT_EQ(onMenu, FindControlOnBar(bars, 3, id) && FindControlOnBar(bars, 3, id)->Checked()) << id;
        return onMenu;
    }
    QString sizeText(int side) { return view->Model(side)->IndexOf(file, 5).data().toString(); }
    QString sizeCaption() { return view->Model(0)->headerData(5, Qt::Horizontal).toString(); }
};

QString setting(const char* section, const char* key)
{
    return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"),
                              Paths().SettingsFile);
}

} // namespace

TEST(ReportColumns, EachToggleShowsAndHidesItsColumnOnBothGridsAndWritesItsKey)
{
    ColumnsFixture fx;
    // One row per toggle: the control's id, the column it governs, the key it writes and the state
    // the fixture starts with. The three date columns share one function and are told apart by
    // which of its flags is true.
    const struct {
        int id, column;
        const char* key;
        bool shownAtStart;
        std::function<void(ColumnsFixture&)> toggle;
    } toggles[] = {
        {230, 2, "ShowColumnDateModified", true,
         [](ColumnsFixture& f) { Report_DatumAnzeigen(*f.view, f.bars, true, false, false); }},
        {237, 3, "ShowColumnDateCreated", false,
         [](ColumnsFixture& f) { Report_DatumAnzeigen(*f.view, f.bars, false, true, false); }},
        {238, 4, "ShowColumnDateAccess", false,
         [](ColumnsFixture& f) { Report_DatumAnzeigen(*f.view, f.bars, false, false, true); }},
        {232, 6, "ShowColumnAttributes", true,
         [](ColumnsFixture& f) { Report_AttributteAnzeigen(*f.view, f.bars, true); }},
    };
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.key);
        EXPECT_EQ(fx.shownOnBoth(t.column), t.shownAtStart);
        EXPECT_EQ(fx.marked(t.id), t.shownAtStart);
        // From the second row on this checks more: the earlier toggles have run by then, and none
        // of them may have written this row's key.
        EXPECT_EQ(setting("Report", t.key), "<none>") << "applying the options writes nothing";
        // Two rounds, away from the start state and back. A column shown at the start is hidden
        // and writes "0", then shown and writes "1"; a hidden one goes the other way. Each row
        // thus leaves its column as it found it, which the checks after the loop build on.
        for (const bool shown : {!t.shownAtStart, t.shownAtStart}) {
            t.toggle(fx);
            EXPECT_EQ(fx.shownOnBoth(t.column), shown);
            EXPECT_EQ(fx.marked(t.id), shown);
            EXPECT_EQ(setting("Report", t.key), shown ? "1" : "0");
        }
    }
    // Toggling one column leaves the others as they were.
    Report_DatumAnzeigen(*fx.view, fx.bars, false, true, false);
    // The loop left columns 2 and 6 shown and 3 and 4 hidden, so after this one toggle column 3
    // alone may differ.
    EXPECT_TRUE(fx.shownOnBoth(2));
    EXPECT_TRUE(fx.shownOnBoth(3));
    EXPECT_FALSE(fx.shownOnBoth(4));
    EXPECT_TRUE(fx.shownOnBoth(6));
}

TEST(ReportColumns, TheSizeColumnShowsEveryRowInTheUnitOfItsHeaderAtOnce)
{
    ColumnsFixture fx;
    // 1572864 bytes are 1536 KB and 1.5 MB; in GB that is about 0.0015, which two decimals show as
    // 0.00. The row for unit 4 takes its expected caption and text from the program's own
    // functions, so it checks that the grid agrees with them, not the number itself.
    const struct {
        int unit;
        QString caption, text;
    } units[] = {
        {0, "Bytes", "1,572,864"}, {1, "KB", "1,536.00"}, {2, "MB", "1.50"}, {3, "GB", "0.00"},
        {4, ReportSizeCaption(4), FormatSizeByUnit(4, 1572864, false, false, true)},
    };
    for (const auto& u : units) {
        // The unit has to be in the options before the call, which is given no unit of its own.
        // The stored cell stays 1572864 throughout; just its text and the header change.
        Options().ShowColumnSizeFormat = quint8(u.unit);
        Report_GroesseAnzeigen(*fx.view, fx.bars);
        EXPECT_EQ(fx.sizeCaption(), u.caption);
        EXPECT_EQ(fx.sizeText(0), u.text) << u.unit;
        EXPECT_EQ(fx.sizeText(1), u.text) << u.unit;
        EXPECT_TRUE(fx.shownOnBoth(5));
        EXPECT_TRUE(fx.marked(231));
    }
    // Unit 4 is still set from the last round. This pins its number to 1.50 independently of the
    // formatter that supplied the expected text above.
    EXPECT_TRUE(fx.sizeText(0).contains(QStringLiteral("1.50"))) << fx.sizeText(0).toStdString();
    EXPECT_EQ(fx.view->Model(0)->IndexOf(fx.folder, 5).data().toString(), QString()) << "no size, no text";

    Options().ShowColumnSize = false;
    Report_GroesseAnzeigen(*fx.view, fx.bars);
    EXPECT_FALSE(fx.shownOnBoth(5));
    EXPECT_FALSE(fx.marked(231));
    EXPECT_EQ(setting("Report", "ShowColumnSize"), "<none>") << "the size command writes the key, not this";
}

TEST(ReportColumns, AColumnChangeKeepsTheSelectionsAndSelectsALoneCurrentRow)
{
    ColumnsFixture fx;
    fx.view->SelectNodes({fx.folder, fx.file});
    // In Qt, clearing the selection leaves the current index alone, which produces the state
    // wanted here: a current row with nothing selected. The two assertions below confirm it before
    // the column changes.
    fx.view->tvwR(1)->selectionModel()->clearSelection();
    ASSERT_TRUE(fx.view->SelectedHandles(1).isEmpty());
    ASSERT_GT(fx.view->CurrentHandle(1), 0);
    Report_DatumAnzeigen(*fx.view, fx.bars, false, true, false);
    // The two selected source rows survive as they were, while the target grid, which had none,
    // now has its current row selected.
    EXPECT_EQ(fx.view->SelectedHandles(0), (QVector<int>{fx.folder, fx.file}));
    EXPECT_EQ(fx.view->SelectedHandles(1), (QVector<int>{fx.view->CurrentHandle(1)}));
}

TEST(ReportInfoView, HiddenUntilSwitchedOnThenFilledForTheOneSelectedPair)
{
    ColumnsFixture fx;
    fx.window.show();
    // Row heights and the mouse click further down need a window that is really laid out on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fx.window));
    EXPECT_TRUE(fx.info->isHidden());
    fx.view->SelectNodes({fx.file});
    fx.info->Report_ShowDateiInfo(fx.file, 0);
    EXPECT_EQ(fx.info->Table().Key(), QString()) << "a hidden table is not filled";

    // Without a preview the command does nothing, its mark included.
    fx.holdsPreview = false;
    // False asks for a switch: it shows a hidden table and hides a shown one. True, used at the
    // end, shows it in either case.
    fx.info->Report_InfoTabelle(false);
    EXPECT_TRUE(fx.info->isHidden());
    EXPECT_FALSE(fx.marked(265));
    EXPECT_EQ(setting("Options", "ReportInfoVisible"), "<none>");

    fx.holdsPreview = true;
    fx.info->Report_InfoTabelle(false);
    EXPECT_FALSE(fx.info->isHidden());
    EXPECT_TRUE(fx.marked(265));
    EXPECT_EQ(setting("Options", "ReportInfoVisible"), "1");
    // The key is the side's digit followed by the row's position, so a row at position 4 would
    // give "04" from the source and "14" from the target. The table fills from the selection made
    // while it was hidden; no new click is needed.
    EXPECT_EQ(fx.info->Table().Key(), QStringLiteral("0%1").arg(fx.store.Position(fx.file)));
    EXPECT_EQ(fx.info->item(0, 5)->text(), QStringLiteral("bild.jpg"));
    EXPECT_TRUE(fx.info->item(0, 0)->font().bold());
    EXPECT_FALSE(fx.info->item(0, 1)->font().bold());

    // All rows show: the table is as high as its header and rows.
    QCoreApplication::processEvents();
    // Summed after the events have run, so that the layout has settled. A viewport at least this
    // high shows the rows without scrolling, and equal minimum and maximum heights mean that the
    // layout cannot squeeze the table.
    int rows = 0;
    for (int r = 0; r < fx.info->rowCount(); ++r)
        rows += fx.info->rowHeight(r);
    EXPECT_GE(fx.info->viewport()->height(), rows);
    EXPECT_EQ(fx.info->minimumHeight(), fx.info->maximumHeight());

    // A click on the twin row in the target grid fills it from that side;
    // a click on the profile root empties it.
    QTest::mouseClick(fx.view->tvwR(1)->viewport(), Qt::LeftButton, {},
                      fx.view->tvwR(1)->visualRect(fx.view->Model(1)->IndexOf(fx.file, 1)).center());
    // Same position as before, but the leading digit is now 1 because the click came from the
    // target grid.
    EXPECT_EQ(fx.info->Table().Key(), QStringLiteral("1%1").arg(fx.store.Position(fx.file)));
    // For the profile root the values are cleared and the captions in column 0 stay, so the table
    // keeps its shape.
    fx.info->Report_ShowDateiInfo(fx.root, 0);
    EXPECT_EQ(fx.info->item(0, 5)->text(), QString());
    EXPECT_EQ(fx.info->item(0, 0)->text(), QStringLiteral("Größe:  "));

    fx.info->Report_InfoTabelle(false);
    EXPECT_TRUE(fx.info->isHidden());
    EXPECT_FALSE(fx.marked(265));
    EXPECT_EQ(setting("Options", "ReportInfoVisible"), "0");
    fx.info->Report_InfoTabelle(true);
    EXPECT_FALSE(fx.info->isHidden()) << "show true always shows";
}

TEST(ReportInfoView, AFailedFillLeavesTheTableDrawingAndFillsAgainOnTheNextClick)
{
    // Static because the handler below is a lambda without captures. It is reset on the next line
    // so that a repeated run of the test counts from zero.
    static int reported = 0;
    reported = 0;
    // Declared before the fixture and so destroyed after it: the counting handler is in place for
    // the fixture's whole life.
    const testing_support::GlobalStateScope state{[](const QString&, const AppError&) { ++reported; }};
    ColumnsFixture fx;
    // A hidden table is not filled, and then the failing callback would never run.
    fx.info->show();
    const auto texts = fx.info->GridText;
    // Stands in for the function that supplies the cell texts, so the fill breaks at the first
    // text it asks for.
    fx.info->GridText = [](int, int, int) -> QString { throw AppError(7, QStringLiteral("test"), QStringLiteral("x")); };
    fx.info->Report_ShowDateiInfo(fx.file, 0);
    // One report for the whole fill, and the exception does not leave the call. Drawing must be
    // enabled again afterwards, or the table would stay frozen on screen.
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(fx.info->updatesEnabled());
    // An empty key means that no pair counts as shown, so the same row and side can be filled
    // again below once the callback works.
    EXPECT_EQ(fx.info->Table().Key(), QString());
    EXPECT_EQ(fx.info->item(0, 1)->text(), QString());
    fx.info->GridText = texts;
    fx.info->Report_ShowDateiInfo(fx.file, 0);
    EXPECT_EQ(fx.info->item(0, 5)->text(), QStringLiteral("bild.jpg"));
}

TEST(ReportInfoView, Screenshots)
{
    // A new fixture per theme, because the theme is handed to the toolbar and the view while they
    // are set up.
    for (const bool dark : {false, true}) {
        ColumnsFixture fx(dark);
        fx.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fx.window));
        fx.view->SelectNodes({fx.file});
        fx.info->Report_InfoTabelle(true);
        // Lets pending layout and paint events run, so the pictures show the filled table at its
        // final height.
        QCoreApplication::processEvents();
        testing_support::SaveScreenshot(fx.info, dark ? QStringLiteral("report-info-table-dark")
                                                      : QStringLiteral("report-info-table-light"));
        testing_support::SaveScreenshot(&fx.window, dark ? QStringLiteral("report-grids-with-info-table-dark")
                                                         : QStringLiteral("report-grids-with-info-table-light"));
    }
}
