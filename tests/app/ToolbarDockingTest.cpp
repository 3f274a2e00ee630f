/*
 * Lays out four toolbars in a shown window, docks two of them one after the other and compares
 * their areas and positions.
 */
#include "app/ToolbarDocking.h"

#include "TestSupport.h"

#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The window, as parent, deletes the bar.
QToolBar* Bar(QMainWindow& w, const char* name)
{
    auto* bar = new QToolBar(QString::fromLatin1(name), &w);
    bar->setObjectName(QString::fromLatin1(name));
    bar->addAction(QString::fromLatin1(name));
    return bar;
}

} // namespace

TEST(ToolbarDocking, TheDockedToolbarStandsDirectlyRightOfItsNeighbour)
{
    QMainWindow w;
    w.resize(800, 300);
    QToolBar* profile = Bar(w, "Profil");
    QToolBar* other = Bar(w, "Anderes");
    QToolBar* report = Bar(w, "Report");
    QToolBar* log = Bar(w, "Log");
    w.addToolBar(Qt::TopToolBarArea, profile);
    w.addToolBar(Qt::TopToolBarArea, other);
    w.addToolBarBreak(Qt::TopToolBarArea);
    w.addToolBar(Qt::TopToolBarArea, report);
    w.addToolBarBreak(Qt::TopToolBarArea);
    w.addToolBar(Qt::BottomToolBarArea, log);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Starting in different rows keeps the later check for equal y from passing without any
    // docking.
    ASSERT_NE(report->y(), profile->y());

    // The neighbour comes before the bar to move; report goes first, so log then joins profile's
    // row: profile, report, log, other.
    DockToolbarBeside(&w, profile, report);
    DockToolbarBeside(&w, report, log);
    // Pending layout events must run before positions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.toolBarArea(report), Qt::TopToolBarArea);
    EXPECT_EQ(w.toolBarArea(log), Qt::TopToolBarArea);
    EXPECT_EQ(report->y(), profile->y());
    EXPECT_EQ(log->y(), profile->y());
    // Comparing only left edges keeps the order check independent of toolbar widths.
    EXPECT_LT(profile->x(), report->x());
    EXPECT_LT(report->x(), log->x());
    // The toolbar that followed the neighbour now follows the docked ones.
    EXPECT_EQ(other->y(), profile->y());
    EXPECT_GT(other->x(), log->x());
}
