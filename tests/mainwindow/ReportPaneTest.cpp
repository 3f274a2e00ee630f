// The report pane in the real main window: installed with the window's
// standard parts, shown as the report view, and filled through the window's
// report procedures as a preview fills it.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "mainwindow/ReportPane.h"
#include "mainwindow/frmMain.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "ShippedLanguage.h"

#include "copyrun/ReportModel.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "mainwindow/MainWindowCalls.h"
#include "preview/PreviewState.h"
#include "profiles/CurrentProfile.h"
#include "report/ReportActionEdit.h"
#include "report/ReportCommandDispatch.h"
#include "report/ReportInfoView.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "controls/Splitter2.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int addPair(int parent, const QString& name, qint16 fo)
{
    ReportModel& store = RunReport();
    const int h = store.AddPair(parent);
    for (int side = 0; side < 2; ++side) {
        store.Grid(side).SetName(h, name);
        store.Grid(side).SetFo(h, fo);
    }
    return h;
}

// The first node below `parent` on the side named `name`, at any depth; 0
// when there is none.
int findNode(int side, int parent, const QString& name)
{
    const ReportGrid& grid = RunReport().Grid(side);
    for (const int child : RunReport().Children(parent)) {
        if (grid.NameView(child) == name)
            return child;
        if (const int below = findNode(side, child, name))
            return below;
    }
    return 0;
}

struct AnsweredMessages {
    // The first start may show the help's notice: answered, never shown.
    AnsweredMessages() { presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; }; }
    PresenterScope presenter;
};

// A real preview of one new file in the real window, through the window's
// RozodUzar start.
class ReportPaneWithPreview : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        // The window's panes take the dark skin in the main window's run
        // mode only: the pictures show what the user sees.
        Mode().Start = StartMode::MainWindow;
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().RozodUzarProfile);
        CurrentProfile() = ProfileRecord();
        source = dir.filePath(QStringLiteral("quelle"));
        target = dir.filePath(QStringLiteral("ziel"));
        QDir().mkpath(source);
        QDir().mkpath(target);
        testing_support::WriteAll(source + QStringLiteral("/a.txt"), "a");
    }
    void TearDown() override
    {
        RunReport().Clear();
    }

    void open(bool dark = false)
    {
        window = std::make_unique<frmMain>();
        // As the window's dark-mode switch stores it: the mode and its theme.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  dark ? QStringLiteral("1") : QStringLiteral("0"), QString());
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ToolbarTheme"),
                                  dark ? QStringLiteral("25") : QStringLiteral("16"), QString());
        ASSERT_TRUE(window->Form_Load());
        pane = ReportPaneOf(*window);
        ASSERT_TRUE(pane && pane->Host());
        MainWindowCalls().StartRozodUzar(*window, source, target, 0);
        ASSERT_TRUE(ReportHoldsPreview());
        ASSERT_FALSE(RunInProgress());
        file = findNode(0, 0, QStringLiteral("a.txt"));
        ASSERT_GT(file, 0);
    }

    // The report view shown with the entry's row in sight.
    void showEntry()
    {
        window->Show_Reportfenster();
        for (int h = RunReport().Parent(file); h > 0; h = RunReport().Parent(h))
            pane->View().SetExpanded(h, true);
        window->resize(1200, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A right click on the entry's row of a grid; the report menu it opened.
    CommandBar* rightClick(int side)
    {
        ReportGridView* grid = pane->View().tvwR(side);
        const QPoint at = grid->visualRect(pane->View().Model(side)->IndexOf(file, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
        return pane->Host()->FindContextMenu(1);
    }

    AnsweredMessages answered;
    QTemporaryDir dir;
    QString source, target;
    std::unique_ptr<frmMain> window;
    ReportPane* pane = nullptr;
    int file = 0;
};

// The copy preview with its report in English, for a person to look at.
TEST_F(ReportPaneWithPreview, ScreenshotInEnglish)
{
    testing_support::ShippedLanguageScope english(9);
    open();
    showEntry();
    EXPECT_FALSE(testing_support::SaveScreenshot(window.get(), QStringLiteral("report-pane-eng")).isEmpty());
}

} // namespace

TEST_F(ReportPaneWithPreview, TheBarsAreTheWindowsReportSetAndACommandChangesTheNodeAndItsTwin)
{
    open();
    EXPECT_EQ(window->cbrReport(), pane->Host());
    EXPECT_EQ(pane->Host()->Count(), 10);
    ReportGrid& left = RunReport().Grid(0);
    ReportGrid& right = RunReport().Grid(1);
    const qint32 before = left.Aktion(file);
    const qint32 twinBefore = right.Aktion(file);
    ASSERT_TRUE(CheckPossibleAktion(before, RequestNoAction)) << before;

    window->Show_Reportfenster();
    pane->View().SetActiveReportSide(0);
    pane->View().SelectNodes({file});
    // The action commands stand in the context menu only; the id alone runs them.
    Q_EMIT pane->Host()->Execute(200, nullptr);
    EXPECT_NE(left.Aktion(file), before);
    EXPECT_NE(right.Aktion(file), twinBefore);

    // Back to a copy from the source side: the twin follows again.
    pane->View().SelectNodes({file});
    Q_EMIT pane->Host()->Execute(201, nullptr);
    EXPECT_EQ(left.Aktion(file), before);
    EXPECT_EQ(right.Aktion(file), twinBefore);
    EXPECT_FALSE(pane->View().IsLocked());

    // The grid's context menu offers the changes the entry's code allows.
    pane->View().SelectNodes({file});
    pane->ShowContextMenu(0, QPoint(50, 50));
    CommandBar* menu = pane->Host()->FindContextMenu(1);
    ASSERT_TRUE(menu && menu->Menu());
    EXPECT_TRUE(menu->Menu()->isVisible());
    QList<int> ids;
    const std::function<void(CommandBar*)> collect = [&](CommandBar* bar) {
        for (CommandBarControl* c : bar->Controls()) {
            ids << c->Id();
            if (c->CommandBarPopup())
                collect(c->CommandBarPopup());
        }
    };
    collect(menu);
    // An entry that is copied already is offered no copy.
    EXPECT_TRUE(ids.contains(200));
    EXPECT_FALSE(ids.contains(201));
    menu->Menu()->hide();

    // A procedure the pane does not carry out says so.
    EXPECT_FALSE(pane->Call(QStringLiteral("Report_NoSuchProcedure"), {}));
    EXPECT_TRUE(window->m_StatusPane->text().contains(QStringLiteral("Report_NoSuchProcedure")))
        << window->m_StatusPane->text().toStdString();
}

TEST_F(ReportPaneWithPreview, ARunLocksTheBarsAndOnlyStopStaysUsable)
{
    open();
    CommandBars* bars = pane->Host();
    CommandBarControl* autosize = bars->FindControl(263);
    CommandBarControl* stop = bars->FindControl(250);
    ASSERT_TRUE(autosize && stop);
    ASSERT_TRUE(autosize->Enabled());
    const qint32 before = RunReport().Grid(0).Aktion(file);
    pane->View().SetActiveReportSide(0);
    pane->View().SelectNodes({file});

    window->DisableControls(true);
    EXPECT_FALSE(autosize->Enabled());
    EXPECT_TRUE(stop->Enabled());
    EXPECT_TRUE(stop->Visible());
    // A command by id is refused while the run holds the window; STOP is
    // handed to the run.
    Q_EMIT bars->Execute(200, nullptr);
    EXPECT_EQ(RunReport().Grid(0).Aktion(file), before);
    Q_EMIT bars->Execute(250, stop);
    EXPECT_EQ(window->Lock().ReportStopRequested, 1);

    window->EnableControls();
    EXPECT_TRUE(autosize->Enabled());
    EXPECT_FALSE(stop->Enabled());
    pane->View().SelectNodes({file});
    Q_EMIT bars->Execute(200, nullptr);
    EXPECT_NE(RunReport().Grid(0).Aktion(file), before);
}

TEST_F(ReportPaneWithPreview, TheGridsMouseAndKeysRunThroughTheWindowsCommandHandler)
{
    open();
    showEntry();
    ReportGrid& left = RunReport().Grid(0);
    const qint32 before = left.Aktion(file);
    CommandBar* menu = rightClick(0);
    ASSERT_TRUE(menu && menu->Menu() && menu->Menu()->isVisible());
    CommandBarControl* none = nullptr;
    for (CommandBarControl* c : menu->Controls())
        if (c->Id() == 200)
            none = c;
    ASSERT_TRUE(none);
    none->trigger();
    EXPECT_EQ(pane->Dispatch()->LastReportCommandId, 200);
    EXPECT_NE(left.Aktion(file), before);
    menu->Menu()->hide();

    // The digit 2 copies it again; the keypad's 2 does nothing.
    ReportGridView* grid = pane->View().tvwR(0);
    QTest::keyClick(grid, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_NE(left.Aktion(file), before);
    QTest::keyClick(grid, Qt::Key_2);
    EXPECT_EQ(pane->Dispatch()->LastReportCommandId, 201);
    EXPECT_EQ(left.Aktion(file), before);

    // A double click toggles: no action, then the copy again.
    const QPoint at = grid->visualRect(pane->View().Model(0)->IndexOf(file, 1)).center();
    for (const int id : {200, 201}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(pane->Dispatch()->LastReportCommandId, id);
        EXPECT_EQ(left.Aktion(file) == before, id == 201) << id;
    }
}

// A user's shortcut on the report set runs its id through the same handler:
// on a locked side it changes nothing, on an open one it does.
TEST_F(ReportPaneWithPreview, AUsersShortcutKeepsTheSideRules)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("KeyShortcuts"), QStringLiteral("ID0"), QStringLiteral("200"), QString());
    ProfileLoadAndSaveItemDIC(QStringLiteral("KeyShortcuts"), QStringLiteral("Key0"), QStringLiteral("Ctrl+K"),
                              QString());
    ProfileLoadAndSaveItemDIC(QStringLiteral("KeyShortcuts"), QStringLiteral("Bar0"), QStringLiteral("2"), QString());
    open();
    showEntry();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ReportGrid& right = RunReport().Grid(1);
    const int root = ReportProfileRootOf(RunReport(), file);
    const qint32 before = right.Aktion(file);
    ASSERT_TRUE(CheckPossibleAktion(before, RequestNoAction)) << before;
    ReportGridView* grid = pane->View().tvwR(1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(pane->View().Model(1)->IndexOf(file, 1)).center());
    grid->setFocus();
    for (const int mode : {5, 0}) {
        for (int side = 0; side < 2; ++side)
            RunReport().Grid(side).SetCell(root, QStringLiteral("Kopiermodus"), mode);
        QTest::keyClick(grid, Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(pane->Dispatch()->LastReportCommandId, 200) << mode;
        EXPECT_EQ(right.Aktion(file) == before, mode == 5) << mode;
    }
}

TEST_F(ReportPaneWithPreview, Screenshots)
{
    for (const bool dark : {false, true}) {
        open(dark);
        showEntry();
        testing_support::SaveScreenshot(window.get(),
                                        dark ? QStringLiteral("report-pane-dark") : QStringLiteral("report-pane-light"));
        CommandBar* menu = rightClick(0);
        ASSERT_TRUE(menu && menu->Menu() && menu->Menu()->isVisible());
        EXPECT_FALSE(testing_support::SaveScreenshotWithPopup(window.get(), menu->Menu(),
                                                              dark ? QStringLiteral("report-pane-menu-dark")
                                                                   : QStringLiteral("report-pane-menu-light"))
                         .isEmpty());
        menu->Menu()->hide();
        // The columns menu with the mark of the size unit in force.
        std::function<CommandBar*(CommandBar*)> holder = [&](CommandBar* bar) -> CommandBar* {
            for (CommandBarControl* c : bar->Controls()) {
                if (c->Id() == 234)
                    return bar;
                if (c->CommandBarPopup())
                    if (CommandBar* below = holder(c->CommandBarPopup()))
                        return below;
            }
            return nullptr;
        };
        CommandBar* columns = holder(pane->Host()->Bar(2));
        ASSERT_TRUE(columns && columns->Menu());
        columns->ShowPopup(window->mapToGlobal(QPoint(300, 80)));
        EXPECT_FALSE(testing_support::SaveScreenshotWithPopup(window.get(), columns->Menu(),
                                                              dark ? QStringLiteral("report-pane-columns-dark")
                                                                   : QStringLiteral("report-pane-columns-light"))
                         .isEmpty());
        columns->Menu()->hide();
        window.reset();
    }
}

TEST(ReportPane, TheWindowShowsTheStoreThroughItsReportProcedures)
{
    QFile::remove(Paths().SettingsFile);
    // The first start may show the help's notice: answered, never shown.
    PresenterScope presenter;
    presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    ReportPane* pane = ReportPaneOf(window);
    ASSERT_TRUE(pane);
    window.Show_Reportfenster();
    EXPECT_EQ(window.CurrentMainPane(), pane);

    RunReport().Clear();
    window.Init_Report_Treeviews(true);
    window.Report_LockWindows();
    const int root = addPair(0, QStringLiteral("Profile"), 0);
    const int pair = addPair(root, QStringLiteral("/data"), 1);
    for (int i = 0; i < 5; ++i)
        addPair(pair, QStringLiteral("file %1").arg(i), 2);
    ReportView& view = pane->View();
    EXPECT_TRUE(view.IsLocked());
    pane->View().SetExpanded(pair, true);
    window.Report_UnlockWindows(true);
    EXPECT_FALSE(view.IsLocked());
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(view.Model(side)->rowCount(view.Model(side)->IndexOf(pair, 0)), 5);
        EXPECT_TRUE(view.tvwR(side)->isExpanded(view.Model(side)->IndexOf(root, 0)));
    }
    EXPECT_EQ(view.GridMode(), 3);
    window.Init_Report_Treeviews(false);
    EXPECT_EQ(view.GridMode(), 0);
    window.resize(1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testing_support::SaveScreenshot(&window, QStringLiteral("ReportPaneInMainWindow"));
    RunReport().Clear();
}

// The source grid's share of the two grids comes back at the next start,
// one above the other as side by side.
TEST(ReportPane, TheGridsShareIsKeptFromOneStartToTheNext)
{
    PresenterScope presenter;
    presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    const auto setting = [](const char* section, const char* key, const char* value) {
        ProfileLoadAndSaveItemDIC(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(value),
                                  QString());
    };
    const struct {
        const char* stored; // nullptr: no key
        const char* splitHorizontal;
        float applied;
    } cases[] = {
        {nullptr, "0", 50}, {"45,7", "0", 46}, {"45.7", "1", 46}, {"30", "1", 30},
        {"62.5", "0", 62}, {"viel", "0", 50}, {"150", "0", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        QFile::remove(Paths().SettingsFile);
        setting("Report", "SplitHorizontal", c.splitHorizontal);
        if (c.stored)
            setting("Form", "ReportSplitterProportion", c.stored);
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        Splitter2* split = ReportPaneOf(window)->View().splReportFolders();
        EXPECT_EQ(split->SplitterOrientation(), *c.splitHorizontal == '1' ? 1 : 2);
        EXPECT_FLOAT_EQ(split->ControlProportion(), c.applied);
        split->SetControlProportion(37.5f);
        window.Init_Exit_Dorader();
        EXPECT_EQ(ProfileGetItemWide("Form", "ReportSplitterProportion", "<none>", Paths().SettingsFile), "37.5");
    }
    // Window positions not kept: the stored share stays as it was.
    setting("Options", "SaveFormPos", "0");
    {
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        ReportPaneOf(window)->View().splReportFolders()->SetControlProportion(20);
        window.Init_Exit_Dorader();
    }
    EXPECT_EQ(ProfileGetItemWide("Form", "ReportSplitterProportion", "<none>", Paths().SettingsFile), "37.5");
    QFile::remove(Paths().SettingsFile);
}

// The size units carry a mark for the unit the size column shows, and none
// while the column is hidden.
TEST_F(ReportPaneWithPreview, TheSizeUnitInForceCarriesTheMark)
{
    ProfileLoadAndSaveItemDIC(QStringLiteral("Report"), QStringLiteral("ShowColumnSizeFormat"), QStringLiteral("2"),
                              QString());
    open();
    CommandBars* bars = pane->Host();
    const auto marked = [&] {
        QStringList out;
        for (int bar : {2, 3})
            for (int id = 233; id <= 236; ++id)
                if (CommandBarControl* c = FindControlOnBar(bars, bar, id); c && c->Checked())
                    out << QStringLiteral("%1:%2").arg(bar).arg(id);
        return out.join(u' ');
    };
    EXPECT_EQ(marked(), QStringLiteral("2:235 3:235"));
    Q_EMIT bars->Execute(233, nullptr);
    EXPECT_EQ(marked(), QStringLiteral("2:233 3:233"));
    Q_EMIT bars->Execute(236, nullptr);
    EXPECT_EQ(marked(), QStringLiteral("2:236 3:236"));
    Q_EMIT bars->Execute(231, nullptr); // hides the column
    EXPECT_EQ(marked(), QString());
    Q_EMIT bars->Execute(234, nullptr);
    EXPECT_EQ(marked(), QStringLiteral("2:234 3:234"));
    // The menu shows the mark as the user sees it.
    CommandBarControl* kb = FindControlOnBar(bars, 2, 234);
    ASSERT_TRUE(kb);
    EXPECT_TRUE(kb->isCheckable() && kb->isChecked());
}

TEST_F(ReportPaneWithPreview, ColumnAndInformationTableCommandsRunThroughTheDispatch)
{
    open();
    window->Show_Reportfenster();
    CommandBars* bars = pane->Host();
    ReportView& view = pane->View();
    ReportInfoView& info = pane->Info();
    const auto setting = [](const char* section, const char* key) {
        return ProfileGetItemWide(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"),
                                  Paths().SettingsFile);
    };
    // The preview set the table up; it stays hidden until switched on.
    EXPECT_EQ(info.rowCount(), 5);
    EXPECT_TRUE(info.isHidden());

    const bool createdBefore = !view.tvwR(0)->isColumnHidden(3);
    Q_EMIT bars->Execute(237, nullptr);
    EXPECT_EQ(!view.tvwR(0)->isColumnHidden(3), !createdBefore);
    EXPECT_EQ(!view.tvwR(1)->isColumnHidden(3), !createdBefore);
    EXPECT_EQ(setting("Report", "ShowColumnDateCreated"), createdBefore ? "0" : "1");

    // 231 hides the size column and writes its key; a unit shows it again in
    // that unit without writing it.
    ASSERT_FALSE(view.tvwR(0)->isColumnHidden(5));
    Q_EMIT bars->Execute(231, nullptr);
    EXPECT_TRUE(view.tvwR(0)->isColumnHidden(5));
    EXPECT_EQ(setting("Report", "ShowColumnSize"), "0");
    Q_EMIT bars->Execute(233, nullptr);
    EXPECT_FALSE(view.tvwR(1)->isColumnHidden(5));
    EXPECT_EQ(view.Model(1)->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Bytes"));
    EXPECT_EQ(view.Model(0)->IndexOf(file, 5).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(setting("Report", "ShowColumnSize"), "0");

    // 265 shows the table filled for the selected pair.
    view.SelectNodes({file});
    Q_EMIT bars->Execute(265, nullptr);
    EXPECT_FALSE(info.isHidden());
    EXPECT_EQ(info.item(0, 5)->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(setting("Options", "ReportInfoVisible"), "1");
    Q_EMIT bars->Execute(265, nullptr);
    EXPECT_TRUE(info.isHidden());
    EXPECT_EQ(setting("Options", "ReportInfoVisible"), "0");
}

TEST_F(ReportPaneWithPreview, ScreenshotsWithTheInformationTable)
{
    for (const bool dark : {false, true}) {
        open(dark);
        window->Show_Reportfenster();
        for (int h = RunReport().Parent(file); h > 0; h = RunReport().Parent(h))
            pane->View().SetExpanded(h, true);
        pane->View().SelectNodes({file});
        window->Report_InfoTabelle(true);
        window->resize(1200, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(pane->Info().isHidden());
        testing_support::SaveScreenshot(window.get(), dark ? QStringLiteral("report-pane-info-table-dark")
                                                           : QStringLiteral("report-pane-info-table-light"));
        window.reset();
    }
}

namespace {

// The rows of the profile's INFO node as the target grid shows them.
QStringList infoRows()
{
    const int info = findNode(1, 0, QStringLiteral("INFO"));
    QStringList rows;
    if (info > 0)
        for (const int line : RunReport().Children(info))
            rows << RunReport().Grid(1).NameView(line).toString();
    return rows;
}

// A changed action reaches the INFO rows and the information table: the new
// file set to no action leaves nothing to create and no data to copy, and
// copying it again brings both back.
TEST_F(ReportPaneWithPreview, TheInfoRowsAndTheInformationTableFollowAChangedAction)
{
    open();
    window->Show_Reportfenster();
    ReportInfoView& info = pane->Info();
    const QStringList planned = infoRows();
    ASSERT_TRUE(planned.contains(QStringLiteral("Dateien, die erstellt werden: 1"))) << planned.join('|').toStdString();
    ASSERT_EQ(planned.size(), 2) << planned.join('|').toStdString();

    pane->View().SetActiveReportSide(0);
    pane->View().SelectNodes({file});
    Q_EMIT pane->Host()->Execute(265, nullptr);
    ASSERT_FALSE(info.isHidden());
    const QString copying = info.item(3, 5)->text();

    pane->View().SelectNodes({file});
    Q_EMIT pane->Host()->Execute(200, nullptr);
    EXPECT_EQ(RunReport().Grid(1).Aktion(file), 20);
    EXPECT_EQ(infoRows(), QStringList());
    EXPECT_NE(info.item(3, 5)->text(), copying);

    pane->View().SelectNodes({file});
    Q_EMIT pane->Host()->Execute(201, nullptr);
    EXPECT_EQ(infoRows(), planned);
    EXPECT_EQ(info.item(3, 5)->text(), copying);
}

} // namespace

namespace {

// The filter bars show no template or action as chosen while no filter is in
// force: their buttons show pictures (a button without its picture would
// show its caption, "Filtervorlage: Nur Änderungen anzeigen", as if it were
// the filter's state), and none is checked.
TEST_F(ReportPaneWithPreview, TheFilterBarsShowPicturesAndNoChoiceBeforeAFilter)
{
    open();
    showEntry();
    for (int position : {5, 6}) {
        CommandBar* bar = pane->Host()->Bar(position);
        ASSERT_TRUE(bar && bar->ToolBar());
        int buttons = 0;
        for (CommandBarControl* c : bar->Controls()) {
            auto* button = qobject_cast<QToolButton*>(bar->ToolBar()->widgetForAction(c));
            if (!button || c->Type() == 8)
                continue;
            ++buttons;
            EXPECT_FALSE(button->icon().isNull()) << c->Id();
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << c->Id();
            EXPECT_FALSE(button->isChecked()) << c->Id();
        }
        EXPECT_GE(buttons, 5) << position;
    }
}

} // namespace
