#include "system/KeysAndScreen.h"
#include "system/Sound.h"
#include "system/Systray.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "platform/NamedMutex.h"

#include <QElapsedTimer>

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct RecordingTray : TrayShell {
    struct Call { Message message; TaskbarIconData data; };
    std::vector<Call>* calls;
    explicit RecordingTray(std::vector<Call>* c) : calls(c) {}
    void Notify(Message m, const TaskbarIconData& d) override { calls->push_back({m, d}); }
};

class Tray : public ::testing::Test {
protected:
    void SetUp() override { SetTrayShell(std::make_unique<RecordingTray>(&calls)); }
    void TearDown() override
    {
        DeleteTaskbarIconWide();
        SetTrayShell(nullptr);
    }
    std::vector<RecordingTray::Call> calls;
    QWidget owner;
};

TEST_F(Tray, NothingHappensWithoutAnIcon)
{
    SetTaskbarIconTooltipWide("x");
    ShowTaskbarBalloonWide("t", "x", 1);
    HideTaskbarBalloonWide();
    SetTaskbarIconWide(QIcon());
    DeleteTaskbarIconWide();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Tray, TextsAreShortenedToWhatTheIconHolds)
{
    AddTaskbarIconWide(&owner, QIcon(), QString(127, u'a'));
    EXPECT_EQ(TaskbarIcon().Tip.size(), 127);
    SetTaskbarIconTooltipWide(QString(128, u'b'));
    EXPECT_EQ(TaskbarIcon().Tip, QString(124, u'b') + "...");
    for (auto [len, whole] : {std::pair{63, true}, std::pair{64, false}}) {
        ShowTaskbarBalloonWide(QString(len, u't'), "x", 1);
        EXPECT_EQ(TaskbarIcon().InfoTitle, whole ? QString(len, u't') : QString(60, u't') + "...");
    }
    for (auto [len, whole] : {std::pair{254, true}, std::pair{255, false}}) {
        ShowTaskbarBalloonWide("t", QString(len, u'x'), 2);
        EXPECT_EQ(TaskbarIcon().Info, whole ? QString(len, u'x') : QString(251, u'x') + "...");
    }
}

TEST_F(Tray, UnchangedValuesAreNotSentAgainAndBalloonsSurviveTooltips)
{
    AddTaskbarIconWide(&owner, QIcon(), "a");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, TrayShell::Message::Add);
    EXPECT_EQ(calls[0].data.Flags, 7);
    SetTaskbarIconTooltipWide("b");
    SetTaskbarIconTooltipWide("b");
    EXPECT_EQ(calls.size(), 2u);
    ShowTaskbarBalloonWide("t", "x", 3);
    SetTaskbarIconTooltipWide("c");
    EXPECT_EQ(calls.back().data.Flags, 23);
    EXPECT_EQ(calls.back().data.Info, "x");
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    const QIcon red(pm);
    SetTaskbarIconWide(red);
    SetTaskbarIconWide(red);
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_TRUE(calls.back().data.Info.isEmpty()); // a new image removes the balloon
    HideTaskbarBalloonWide();
    EXPECT_EQ(TaskbarIcon().Flags, 7);
    DeleteTaskbarIconWide();
    EXPECT_EQ(calls.back().message, TrayShell::Message::Delete);
    EXPECT_EQ(TaskbarIcon().Window, nullptr);
}

TEST(Keys, ModifierMaskFromKeyEvents)
{
    InstallKeyStateTracker();
    QLineEdit edit;
    edit.show();
    QTest::keyPress(&edit, Qt::Key_Control);
    QTest::keyPress(&edit, Qt::Key_Alt);
    EXPECT_EQ(GetShiftState(), 6);
    QTest::keyPress(&edit, Qt::Key_Escape);
    EXPECT_TRUE(IsKeyDown(VK_ESCAPE));
    QTest::keyRelease(&edit, Qt::Key_Escape);
    QTest::keyRelease(&edit, Qt::Key_Alt);
    QTest::keyRelease(&edit, Qt::Key_Control);
    EXPECT_FALSE(IsKeyDown(VK_ESCAPE));
    EXPECT_EQ(GetShiftState(), 0);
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

TEST(InstanceWait, FreeAtOnceHeldUntilTheLimit)
{
    testing_support::InitProgramFolders();
    EXPECT_TRUE(WaitForMutexRelease(QStringLiteral("DoraderWaitTest"), 5000, 500));
    NamedMutex held;
    ASSERT_TRUE(held.Acquire(Paths().TempFolder, QStringLiteral("Global\\DoraderWaitTest"), NamedMutex::Kind::Exclusive));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(WaitForMutexRelease(QStringLiteral("DoraderWaitTest"), 1000, 200));
    EXPECT_GE(t.elapsed(), 1000);
}

TEST(Sound, MissingFileNeverBlocks)
{
    PlayWaveSound(testing_support::DataFolder() + "/none.wav", true);
    SoundStoppen();
    SUCCEED();
}

} // namespace
