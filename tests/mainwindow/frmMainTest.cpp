#include "mainwindow/frmMain.h"
#include "TestSupport.h"

#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::InitProgramFolders(); }
};

TEST_F(MainWindowTest, LoadsAndShowsTheStartPage)
{
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.CurrentMainPane(), window.picMainWindow);
    EXPECT_EQ(RunHostForm(), static_cast<RunHost*>(&window));
}

} // namespace
