// The report filter and search in the real main window: the stored templates
// and search options come from the main settings file when the bars are
// built, the filter runs through the report's command dispatch and leaves
// the window and the grids unlocked, a new report starts with the filter off,
// and the window's exit save writes the templates and options back.
#include "mainwindow/ReportPane.h"
#include "PresenterScope.h"
#include "mainwindow/frmMain.h"
#include "TestSupport.h"

#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "report/ReportFilter.h"
#include "report/ReportView.h"
#include "report/ReportWalk.h"
#include "settings/Ini.h"
#include "ui/CommandBars.h"
#include "ui/MsgBoxW.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

int addPair(int parent, const QString& name, qint16 fo, qint32 source, qint32 target)
{
    ReportModel& store = RunReport();
    const int h = store.AddPair(parent);
    for (int side = 0; side < 2; ++side) {
        store.Grid(side).SetName(h, name);
        store.Grid(side).SetFo(h, fo);
    }
    store.Grid(0).SetAktion(h, source);
    store.Grid(1).SetAktion(h, target);
    return h;
}

void set(const char* section, const char* key, const QString& value)
{
    ProfileLoadAndSaveItemDIC(QString::fromLatin1(section), QString::fromLatin1(key), value, QString());
}

QString stored(const char* section, const char* key)
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SettingsFile, dic);
    return ProfileGetItemDIC(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"), dic);
}

// Runs a command as a click on its control would, the control enabled.
void click(CommandBars* bars, int id)
{
    CommandBarControl* c = bars->FindControl(id);
    ASSERT_TRUE(c) << id;
    c->SetEnabled(true);
    Q_EMIT bars->Execute(id, c);
}

// The first start may show the help's notice: answered, never shown.
class ReportFilterPane : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        presenter.emplace().Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    }
    void TearDown() override
    {
        RunReport().Clear();
        presenter.reset();
    }
};

} // namespace

TEST_F(ReportFilterPane, FiltersThroughTheDispatchAndWritesTemplatesAndOptionsAtExit)
{
    const QString copies = QStringLiteral("011000000000001100000");
    set("ReportFilter", "FN0", QStringLiteral("Alt"));
    set("ReportFilter", "F0", copies);
    set("ReportFilter", "FN1", QStringLiteral("kaputt"));
    set("ReportFilter", "F1", QStringLiteral("0110"));
    set("ReportFilter", "FN2", QStringLiteral("Zwei"));
    set("ReportFilter", "F2", QStringLiteral("000000000000000000001"));
    set("Search", "ReportWholeWord", QStringLiteral("1"));
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    ReportPane* pane = ReportPaneOf(window);
    ASSERT_TRUE(pane);
    CommandBars* bars = pane->Host();
    ASSERT_TRUE(bars->FindControl(5100) && bars->FindControl(5101));
    EXPECT_EQ(bars->FindControl(5101)->Caption(), QStringLiteral("Zwei"));
    EXPECT_FALSE(bars->FindControl(5102));
    EXPECT_TRUE(bars->FindControl(15)->Checked());
    EXPECT_FALSE(bars->FindControl(14)->Checked());

    RunReport().Clear();
    window.Init_Report_Treeviews(true);
    window.Report_LockWindows();
    const int root = addPair(0, QStringLiteral("Profile"), 0, AktionProfile, AktionProfile);
    const int pair = addPair(root, QStringLiteral("/data"), 1, AktionSourceRoot, AktionTargetRoot);
    const int copy = addPair(pair, QStringLiteral("neu"), 2, 16, 21);
    const int same = addPair(pair, QStringLiteral("gleich"), 2, 5, 5);
    window.Report_UnlockWindows(true);
    ReportView& view = pane->View();
    const auto rows = [&view, pair](int side) { return view.Model(side)->rowCount(view.Model(side)->IndexOf(pair, 0)); };
    ASSERT_EQ(rows(0), 2);

    // A fixed template: reset and start in one.
    click(bars, 5006);
    EXPECT_FALSE(view.IsLocked());
    EXPECT_FALSE(RunInProgress());
    EXPECT_TRUE(ReportFilterInForce());
    EXPECT_TRUE(RunReport().Grid(0).IsHidden(same));
    EXPECT_FALSE(RunReport().Grid(1).IsHidden(copy));
    EXPECT_EQ(rows(0), 1);
    EXPECT_EQ(rows(1), 1);
    EXPECT_EQ(bars->FindControl(5000)->IconId(), 33);

    click(bars, 5001);
    EXPECT_EQ(rows(0), 2);
    EXPECT_EQ(bars->FindControl(5000)->IconId(), 34);
    EXPECT_FALSE(view.IsLocked());

    // STOP on the progress bar, given while the walk lets events through,
    // ends it after the node in hand (the last one): the file without
    // action is shown, the copy above it keeps its old mark.
    ReportFilter& filter = pane->Filter();
    double now = 46000;
    ReportWalkCalls().Now = [&now] { return now += 1e-5; };
    Globals().NextRefreshTime = 0;
    int stops = 0;
    const auto showProgress = ReportWalkCalls().ShowReportProgress;
    ReportWalkCalls().ShowReportProgress = [bars, &stops, showProgress](int percent) {
        showProgress(percent);
        ++stops;
        Q_EMIT bars->Execute(250, bars->FindControl(250));
    };
    filter.Report_FilterAuswahlReset();
    bars->FindControl(5030)->SetChecked(true);
    RunReport().Grid(0).SetHidden(copy, true);
    click(bars, 5000);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(RunReport().Grid(0).IsHidden(same));
    EXPECT_TRUE(RunReport().Grid(0).IsHidden(copy));
    EXPECT_EQ(bars->FindControl(5000)->IconId(), 33);
    EXPECT_FALSE(view.IsLocked());
    EXPECT_FALSE(RunInProgress());
    EXPECT_FALSE(bars->FindControl(250)->Enabled());
    ReportWalkCalls().Now = {};
    ReportWalkCalls().ShowReportProgress = showProgress;
    click(bars, 5001);

    // The search finds through the dispatch too (whole names are on).
    bars->FindControl(280)->SetEditText(QStringLiteral("gleich"));
    click(bars, 282);
    EXPECT_EQ(view.CurrentHandle(0), same);
    EXPECT_EQ(view.CurrentHandle(1), same);
    // Enter in the search box searches forwards, on from the top here.
    bars->FindControl(16)->SetChecked(true);
    auto* box = qobject_cast<QLineEdit*>(bars->Bar(7)->ToolBar()->widgetForAction(bars->FindControl(280)));
    ASSERT_TRUE(box);
    box->setEnabled(true);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("neu"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(view.CurrentHandle(0), copy);
    bars->FindControl(16)->SetChecked(false);

    // A new template; then a new report turns the filter off.
    pane->Filter().AskTemplateName = [] { return QStringLiteral("Neu"); };
    click(bars, 5004);
    ASSERT_TRUE(bars->FindControl(5102));
    click(bars, 5000);
    ASSERT_TRUE(ReportFilterInForce());
    RunReport().Clear();
    window.Init_Report_Treeviews(true);
    EXPECT_FALSE(ReportFilterInForce());
    EXPECT_EQ(bars->FindControl(5000)->IconId(), 34);
    EXPECT_TRUE(view.Model(0)->ShowAll());

    bars->FindControl(14)->SetChecked(true);
    window.Init_Exit_Dorader();
    EXPECT_EQ(stored("ReportFilter", "FN0"), QStringLiteral("Alt"));
    EXPECT_EQ(stored("ReportFilter", "F0"), copies);
    EXPECT_EQ(stored("ReportFilter", "FN1"), QStringLiteral("Zwei"));
    EXPECT_EQ(stored("ReportFilter", "FN2"), QStringLiteral("Neu"));
    EXPECT_EQ(stored("ReportFilter", "F2"), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(stored("ReportFilter", "FN3"), QStringLiteral("<none>"));
    EXPECT_EQ(stored("Search", "ReportRespectTextCase"), QStringLiteral("1"));
    EXPECT_EQ(stored("Search", "ReportWholeWord"), QStringLiteral("1"));
    EXPECT_EQ(stored("Search", "ReportContinueSearch"), QStringLiteral("0"));
}
