// The report pane in the real main window: installed with the window's
// standard parts, shown as the report view, and filled through the window's
// report procedures as a preview fills it.
#include "mainwindow/ReportPane.h"
#include "mainwindow/frmMain.h"
#include "Screenshot.h"

#include "copyrun/ReportModel.h"
#include "core/ProgramPaths.h"
#include "report/ReportView.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QFile>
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

} // namespace

TEST(ReportPane, TheWindowShowsTheStoreThroughItsReportProcedures)
{
    QFile::remove(Paths().SettingsFile);
    // The first start may show the help's notice: answered, never shown.
    SetMsgBoxAnswer([](const MsgBoxRequest&) { return MsgBoxResult::Ok; });
    struct Unanswer {
        ~Unanswer() { SetMsgBoxAnswer({}); }
    } unanswer;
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
