// The legend pane in the real main window: installed with the window's
// standard parts, filled with the 26 legend rows when the bars are built,
// and shown by the legend view.
#include "mainwindow/LegendPane.h"
#include "PresenterScope.h"
#include "mainwindow/frmMain.h"

#include "core/ProgramPaths.h"
#include "report/ReportLegend.h"
#include "ui/MsgBoxW.h"

#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(LegendPaneInMainWindow, FilledAtLoadingAndShownByItsCommand)
{
    QFile::remove(Paths().SettingsFile);
    QStringList told;
    std::optional<PresenterScope> presenter;
    presenter.emplace().Answer = [&](const UserBox& r) {
        told << r.Prompt;
        return 1;
    };
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    LegendPane* pane = LegendPaneOf(window);
    ASSERT_NE(pane, nullptr);
    QTreeWidget* grid = pane->Legend()->tvwLegende();
    ASSERT_EQ(grid->topLevelItemCount(), 26);
    EXPECT_EQ(grid->topLevelItem(5)->data(1, kLegendAktionRole).toInt(), 5);
    window.show();
    window.Show_Reportlegende();
    EXPECT_TRUE(pane->Widget()->isVisible());
    presenter.reset();
}

} // namespace
