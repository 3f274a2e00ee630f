// The report commands that reach into the main window, run through the
// pane's bars in the real window: one table of id -> effect, the report's
// share of the window lock, and the bars built whole over bad settings.
#include "mainwindow/ReportPane.h"
#include "PresenterScope.h"
#include "mainwindow/frmMain.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include "controls/Splitter2.h"
#include "copyrun/ReportModel.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "mainwindow/MainWindowCalls.h"
#include "preview/MainWindowRuns.h"
#include "preview/PreviewState.h"
#include "report/ReportToolbar.h"
#include "report/ReportView.h"
#include "report/ReportWalk.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Adds one row under the same handle to both grids, with equal name and kind on the two sides.
// Parent 0 puts the row at the top level; in this file fo is 0 for the profile, 1 for folders and
// 2 for a file.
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

// The calls that lead out of the window are replaced by stubs that append a line to calls, so a
// test runs a command by id and compares the recorded text. A fresh window is built for each test,
// and fill() gives it a report.
class ReportPaneCommands : public ::testing::Test {
public:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        // Command 122 asks before it starts the processing; Yes lets it go on to the stub below.
        presenter.emplace().Answer = [](const UserBox&) { return MsgBoxResult::Yes; };
        MainWindowCallsTable().ShowHelpTopic = [this](const QString& topic) { record("help " + topic); };
        // Area 0 passes unrecorded. Any other area is recorded and refused, so command 140 shows
        // up as "options 1".
        MainWindowCallsTable().CheckPassword = [this](int area) {
            if (area != 0)
                record("options " + QString::number(area));
            return area == 0;
        };
        // The number tells where the profiles come from: 2 for those of the report, 0 for the
        // checked ones. The other arguments are ignored and left untouched.
        MainWindowRunCalls().StartPreview = [this](int source, bool&, bool, const CommandLineRequest*) {
            record("preview " + QString::number(source));
            return 0L;
        };
        MainWindowRunCalls().StartProcessing = [this] { record("process"); };
        // The stubs are in place before the window exists, so calls made while it loads reach them
        // too.
        window = std::make_unique<frmMain>();
        ASSERT_TRUE(window->Form_Load());
        pane = ReportPaneOf(*window);
        ASSERT_TRUE(pane && pane->Host());
        window->Show_Reportfenster();
    }
    void TearDown() override
    {
        // The window goes first, while the presenter and the stubs it may still call are alive.
        // The call tables are global and their lambdas hold this fixture's address, so they must
        // be emptied before the fixture is gone.
        window.reset();
        presenter.reset();
        MainWindowCallsTable() = {};
        MainWindowRunCalls() = {};
        // This state outlives the window. The stepped clock of the STOP test can leave a refresh
        // time far ahead of the real one, so it is set back to zero for later walks.
        Globals().NextRefreshTime = 0;
        ReportHoldsPreview() = false;
        RunReport().Clear();
    }
    // A preview-like report: a profile, a pair "/data", a folder with a file.
    void fill()
    {
        RunReport().Clear();
        window->Init_Report_Treeviews(true);
        window->Report_LockWindows();
        profile = addPair(0, QStringLiteral("Profile"), 0);
        pair = addPair(profile, QStringLiteral("/data"), 1);
        folder = addPair(pair, QStringLiteral("sub"), 1);
        file = addPair(folder, QStringLiteral("f.txt"), 2);
        window->Report_UnlockWindows(true);
        // Must be set before EnableControls, which turns the preview commands on or off by this
        // flag.
        ReportHoldsPreview() = true;
        window->DisableControls(false);
        window->EnableControls();
    }
    void record(const QString& s) { calls << s; }
    // Emits the signal directly, so a command is sent even if its control is disabled, and with a
    // null control.
    void execute(int id) { Q_EMIT pane->Host()->Execute(id, nullptr); }
    // A control that is not on the bar counts as unchecked, so a true result also proves that the
    // control is there.
    bool checked(int bar, int id) const
    {
        const CommandBarControl* c = FindControlOnBar(pane->Host(), bar, id);
        return c && c->Checked();
    }

    std::unique_ptr<frmMain> window;
    // Belongs to the window and is looked up again in SetUp; not to be used after window.reset().
    ReportPane* pane = nullptr;
    QStringList calls;
    // Handles of the rows added by the last fill(); clearing the report makes them stale.
    int profile = 0, pair = 0, folder = 0, file = 0;
};

} // namespace

TEST_F(ReportPaneCommands, EachIdHasItsEffect)
{
    // Check takes the fixture as an argument because the table's lambdas capture nothing.
    struct Case {
        int Id;
        const char* What;
        std::function<void(ReportPaneCommands&)> Check;
    };
    const Case cases[] = {
        {121, "a preview of the report's profiles", [](ReportPaneCommands& t) { EXPECT_EQ(t.calls, QStringList{"preview 2"}); }},
        {122, "the processing after the question", [](ReportPaneCommands& t) { EXPECT_EQ(t.calls, QStringList{"process"}); }},
        {150, "the report's help", [](ReportPaneCommands& t) { EXPECT_EQ(t.calls, QStringList{"help report.htm"}); }},
        {140, "the options on the report page", [](ReportPaneCommands& t) { EXPECT_EQ(t.calls, QStringList{"options 1"}); }},
        {114, "the legend", [](ReportPaneCommands& t) {
             EXPECT_TRUE(t.checked(2, 114));
             EXPECT_TRUE(t.checked(3, 114));
         }},
        {269, "vertical grid lines", [](ReportPaneCommands& t) {
             EXPECT_EQ(t.pane->View().tvwR(1)->GridLines(), 2);
             // The setting is in the file right after the command, without the window's exit save.
             EXPECT_EQ(ProfileGetItemWide("Report", "GridLines", "-", Paths().SettingsFile), QStringLiteral("2"));
         }},
        {225, "every folder open in both grids", [](ReportPaneCommands& t) {
             for (int side = 0; side < 2; ++side)
                 EXPECT_TRUE(RunReport().Grid(side).IsExpanded(t.folder) && RunReport().Grid(side).IsExpanded(t.profile));
             EXPECT_FALSE(t.pane->View().IsLocked());
             EXPECT_FALSE(t.window->RunInProgress());
         }},
        {254, "the path on the clipboard", [](ReportPaneCommands& t) {
             // The path is joined from the pair, the folder and the file: "/data", "sub" and
             // "f.txt". The profile row above them adds nothing.
             EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/data/sub/f.txt"));
         }},
        {264, "an empty report, every command off", [](ReportPaneCommands& t) {
             EXPECT_EQ(RunReport().Count(), 0);
             EXPECT_FALSE(ReportHoldsPreview());
             EXPECT_FALSE(t.pane->Host()->FindControl(263)->Enabled());
             EXPECT_EQ(Preview().PreviewRefLast, -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Every case gets a new report, since commands change it: 225 opens its folders and 264
        // empties it.
        fill();
        // A start value other than the -1 expected after 264, so that check sees a real change.
        Preview().PreviewRefLast = 0;
        pane->View().SetActiveReportSide(0);
        pane->View().SelectNodes({file});
        // Cleared after the set-up steps, so that just the command's own calls are compared.
        calls.clear();
        execute(c.Id);
        c.Check(*this);
    }
    // 121 on an empty report: the checked profiles.
    RunReport().Clear();
    calls.clear();
    // The last case, 264, has switched the commands off, so this one is enabled by hand.
    pane->Host()->FindControl(121)->SetEnabled(true);
    execute(121);
    EXPECT_EQ(calls, QStringList{"preview 0"});
}

TEST_F(ReportPaneCommands, MaximisingHidesTheListAndTheLogAndRestoresWhatWasShown)
{
    fill();
    Splitter2* top = window->splTop;
    Splitter2* main = window->splMain;
    // One part shown and the other hidden: a restore that simply showed both would fail on the
    // log.
    top->SetControl1Visible(true);
    main->SetControl2Visible(false); // the log was hidden already
    execute(266);
    EXPECT_FALSE(top->Control1Visible());
    EXPECT_FALSE(main->Control2Visible());
    EXPECT_TRUE(checked(2, 266) && checked(3, 266));
    execute(266);
    EXPECT_TRUE(top->Control1Visible());
    EXPECT_FALSE(main->Control2Visible()) << "the log stays hidden as it was";
    EXPECT_FALSE(checked(2, 266) || checked(3, 266));
}

TEST_F(ReportPaneCommands, TheLockShowsStopAndTheProgressAndLeavesThePreviewCommandsByTheReport)
{
    fill();
    CommandBars* bars = pane->Host();
    // With true the lock also brings up bar 8 with STOP and the progress; EnableControls takes
    // them away again.
    window->DisableControls(true);
    EXPECT_TRUE(bars->Bar(8)->Visible());
    EXPECT_TRUE(FindControlOnBar(bars, 8, 250)->Enabled());
    EXPECT_TRUE(pane->Toolbar()->ProgressAction()->isEnabled());
    // Three levels: the grid-line entries inside "Spalten" > "Tabellenlinien".
    EXPECT_FALSE(FindControlOnBar(bars, 3, 267)->Enabled());
    EXPECT_FALSE(FindControlOnBar(bars, 2, 267)->Enabled());
    window->EnableControls();
    EXPECT_FALSE(bars->Bar(8)->Visible());
    EXPECT_FALSE(FindControlOnBar(bars, 8, 250)->Enabled());
    EXPECT_FALSE(pane->Toolbar()->ProgressAction()->isEnabled());
    EXPECT_TRUE(FindControlOnBar(bars, 2, 267)->Enabled());
    for (int bar : {2, 3})
        EXPECT_TRUE(FindControlOnBar(bars, bar, 122)->Enabled());
    // A copy run's report: the preview commands stay off.
    ReportHoldsPreview() = false;
    // The changed flag takes effect through EnableControls, hence another round of disabling and
    // enabling.
    window->DisableControls(false);
    window->EnableControls();
    for (int bar : {2, 3})
        EXPECT_FALSE(FindControlOnBar(bars, bar, 122)->Enabled());
    EXPECT_FALSE(FindControlOnBar(bars, 9, 220)->Enabled());
    // Autosizing does not depend on a preview, so it comes back although 122 and 220 stay off.
    EXPECT_TRUE(FindControlOnBar(bars, 3, 263)->Enabled());
}

// Without the fixture, because the settings file has to hold the bad values before the window is
// built.
TEST(ReportPaneBadSettings, TheBarsAreBuiltWholeWithTheDefaults)
{
    PresenterScope presenter;
    presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    // Removed first, so that the entries found below were written by this start.
    QFile::remove(Paths().DebugLogFile);
    testing_support::WriteAll(Paths().SettingsFile,
                              testing_support::Utf16Le(QStringLiteral("[Toolbar]\r\nReportIconSize=24\r\n"
                                                                       "ReportShowCaption=abc\r\n[Report]\r\n"
                                                                       "GridLines=7\r\n")));
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    ReportPane* pane = ReportPaneOf(window);
    ASSERT_TRUE(pane && pane->Toolbar());
    CommandBars* bars = pane->Host();
    ASSERT_EQ(bars->Count(), 10);
    EXPECT_EQ(bars->Bar(3)->IconSize(), QSize(16, 16));
    EXPECT_TRUE(bars->Bar(3)->ShowTextBelowIcons());
    EXPECT_TRUE(FindControlOnBar(bars, 2, 267)->Checked());
    EXPECT_EQ(pane->View().Look().GridLines, 0);
    ASSERT_TRUE(FindControlOnBar(bars, 10, 228)) << "the last bar is whole";
    const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().DebugLogFile));
    EXPECT_TRUE(log.contains(QStringLiteral("ReportShowCaption")) && log.contains(QStringLiteral("GridLines")))
        << log.toStdString();
    // The exit save writes what the bars show.
    pane->Toolbar()->SetShowCaption(false);
    window.Init_Exit_Dorader();
    EXPECT_EQ(ProfileGetItemWide("Toolbar", "ReportShowCaption", "-", Paths().SettingsFile), QStringLiteral("0"));
    EXPECT_EQ(ProfileGetItemWide("Toolbar", "ReportIconSize", "-", Paths().SettingsFile), QStringLiteral("16"));
    QFile::remove(Paths().SettingsFile);
}

// The report's bars in the dark theme of the toolbars, as the dark mode
// switch stores it, beside the light one.
TEST(ReportPaneLook, BarsScreenshotsLightAndDark)
{
    PresenterScope presenter;
    presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    // The themes reach the bars of a main window's run mode.
    const StartMode modeBefore = Mode().Start;
    Mode().Start = StartMode::MainWindow;
    for (const bool dark : {false, true}) {
        QFile::remove(Paths().SettingsFile);
        // Both settings are stored before the window is made, as its bars take their look from
        // them while loading.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  dark ? QStringLiteral("1") : QStringLiteral("0"), QString());
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ToolbarTheme"),
                                  dark ? QStringLiteral("25") : QStringLiteral("16"), QString());
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        ReportPane* pane = ReportPaneOf(window);
        ASSERT_TRUE(pane);
        window.Show_Reportfenster();
        window.resize(1200, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        testing_support::SaveScreenshot(pane, dark ? QStringLiteral("report-bars-dark") : QStringLiteral("report-bars-light"));
        EXPECT_EQ(pane->Host()->VisualTheme(), window.m_cbrMain->VisualTheme()) << "the report's bars wear the window's look";
    }
    Mode().Start = modeBefore;
    QFile::remove(Paths().SettingsFile);
}

TEST_F(ReportPaneCommands, TheBarAreaFollowsTheIconSize)
{
    window->resize(1400, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* barArea = pane->Host()->Host()->parentWidget();
    ASSERT_TRUE(barArea);
    // Command 50000 switches between 16 and 32, so this brings the bars to the small size whatever
    // they started with.
    if (pane->Toolbar()->IconSize() == 32)
        execute(50000);
    ASSERT_EQ(pane->Toolbar()->IconSize(), 16);
    // Lets pending layout work finish, as the height read before it could be out of date. The same
    // holds after the switch.
    QCoreApplication::processEvents();
    const int small = barArea->height();
    execute(50000);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->Toolbar()->IconSize(), 32);
    EXPECT_GT(barArea->height(), small);
    // Equal limits mean a fixed height, which the surrounding layout can neither stretch nor
    // squeeze.
    EXPECT_EQ(barArea->minimumHeight(), barArea->maximumHeight());
}

TEST_F(ReportPaneCommands, StopOnTheProgressBarEndsALongWalk)
{
    fill();
    window->Report_LockWindows();
    // Enough folders that a walk cut short can be told from a finished one.
    for (int i = 0; i < 50; ++i)
        addPair(folder, QStringLiteral("d%1").arg(i), 1);
    window->Report_UnlockWindows(false);
    // Every node is a refresh, where the pending STOP arrives.
    double now = 1e7; // later than any refresh the program set before
    // Each reading is one whole unit later than the last, so the next refresh is due every time
    // the walk asks.
    ReportWalkCalls().Now = [&now] { return now += 1; };
    CommandBarControl* stop = FindControlOnBar(pane->Host(), 8, 250);
    ASSERT_TRUE(stop);
    // The user presses STOP once the walk shows its first progress.
    const auto showProgress = ReportWalkCalls().ShowReportProgress;
    bool pressed = false;
    ReportWalkCalls().ShowReportProgress = [&, this, stop](int percent) {
        showProgress(percent);
        if (percent > 0 && !pressed) {
            pressed = true;
            // Queued, so STOP is handled when the walk next processes events and not inside the
            // progress call itself. The flag above keeps it to a single press.
            QMetaObject::invokeMethod(
                pane, [this, stop] { Q_EMIT pane->Host()->Execute(250, stop); }, Qt::QueuedConnection);
        }
    };
    execute(225);
    // Both replacements refer to local variables of this test, so they must be gone before it
    // returns.
    ReportWalkCalls().Now = {};
    ReportWalkCalls().ShowReportProgress = showProgress;
    EXPECT_TRUE(pressed);
    // Counts the opened folders under "sub": 0 would mean the walk stopped before reaching them,
    // 50 that STOP had no effect.
    int open = 0;
    for (int child : RunReport().Children(folder))
        open += RunReport().Grid(0).IsExpanded(child) ? 1 : 0;
    EXPECT_GT(open, 0);
    EXPECT_LT(open, 50) << "the walk ended early";
    // A stopped walk has to give back the run state, the grid lock and the STOP bar just as a
    // completed one does.
    EXPECT_FALSE(window->RunInProgress());
    EXPECT_FALSE(pane->View().IsLocked());
    EXPECT_FALSE(pane->Host()->Bar(8)->Visible());
}
