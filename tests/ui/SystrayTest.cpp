/*
 * Drives the taskbar icon functions against a recording shell. The functions keep the icon's
 * present state, which TaskbarIcon() gives back, and pass messages with that state to the
 * installed TrayShell. RecordingTray copies each message and its data into the fixture's list, so
 * a test can compare the stored state with what was sent, and count what was not. The order of
 * calls matters: without an added icon nothing may be sent.
 */
#include "ui/Systray.h"
#include "system/WindowSideCalls.h"

#include <QPixmap>
#include <QWidget>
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
    // The icon goes first, while a shell is still installed to take the message; then the recorder
    // goes, before the list it points to is destroyed.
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
    // 128 characters are one too many: 124 are kept and three dots bring the text back to 127.
    // Titles (63) and balloon texts (254) follow the same rule below.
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
    // The add and the first "b" make two; the repeated "b" sends nothing.
    EXPECT_EQ(calls.size(), 2u);
    ShowTaskbarBalloonWide("t", "x", 3);
    SetTaskbarIconTooltipWide("c");
    // 23 is the 7 from before plus 16, which stays set while a balloon is up.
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

TEST_F(Tray, TheLibrariesBelowTheWindowsSetTheTooltipThroughTheWindowSide)
{
    SetTrayTooltip("before");
    EXPECT_TRUE(calls.empty());
    AddTaskbarIconWide(&owner, QIcon(), "a");
    SetTrayTooltip(QString(128, u'z'));
    EXPECT_EQ(TaskbarIcon().Tip, QString(124, u'z') + "...");
    EXPECT_EQ(calls.back().message, TrayShell::Message::Modify);
}

} // namespace
