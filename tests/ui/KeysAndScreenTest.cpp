#include "ui/KeysAndScreen.h"
#include "system/WindowSideCalls.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Keys, ModifierMaskFromKeyEvents)
{
    InstallKeyStateTracker();
    QLineEdit edit;
    edit.show();
    QTest::keyPress(&edit, Qt::Key_Control);
    QTest::keyPress(&edit, Qt::Key_Alt);
    EXPECT_EQ(GetShiftState(), 6);
    // What the command line and the scheduler read, as the start-up wired it.
    EXPECT_TRUE(ControlKeyDown());
    QTest::keyPress(&edit, Qt::Key_Escape);
    EXPECT_TRUE(IsKeyDown(VK_ESCAPE));
    QTest::keyRelease(&edit, Qt::Key_Escape);
    QTest::keyRelease(&edit, Qt::Key_Alt);
    QTest::keyRelease(&edit, Qt::Key_Control);
    EXPECT_FALSE(IsKeyDown(VK_ESCAPE));
    EXPECT_EQ(GetShiftState(), 0);
    EXPECT_FALSE(ControlKeyDown());
}

TEST(Screen, TwipsFromDotsPerInch)
{
    const float t = TwipsPerPixelFromDpi(96);
    EXPECT_FLOAT_EQ(t, 15.0f);
    EXPECT_EQ(ScreenMeasure(1920, false, t), 28800);
    EXPECT_EQ(ScreenMeasure(1080 - 30, true, t), 1050);
    EXPECT_EQ(ScreenMeasure(1080 - 30, false, t), 15750);
    EXPECT_GT(GetScreenWidth(true), 0); // the offscreen screen has a size
}

} // namespace
