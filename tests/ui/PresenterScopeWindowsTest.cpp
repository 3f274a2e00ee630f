// In a program with windows one scope stands in for the user whichever way a
// question comes: a box of the window library, or a notice, a yes/no question
// or a line of text of the data side, which goes through the program's
// presenter to the same boxes. It keeps them as they would be shown.
#include "PresenterScope.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"
#include "ui/WidgetPresenter.h"

#include <gtest/gtest.h>

namespace {

TEST(PresenterScopeWithWindows, AnswersTheWindowBoxesAndTheDataSideAsShown)
{
    {
        PresenterScope presenter;
        presenter.Answer = [](const UserBox& box) {
            return (box.Style & MsgBoxStyle::ButtonMask) == MsgBoxStyle::YesNo ? MsgBoxResult::Yes : MsgBoxResult::Ok;
        };
        presenter.TextAnswer = [](const UserTextRequest&) { return QStringLiteral("  typed  "); };

        EXPECT_EQ(MsgBoxW(QStringLiteral("from a window"), MsgBoxStyle::OkOnly, {.Title = QStringLiteral("Window")}),
                  MsgBoxResult::Ok);
        EXPECT_TRUE(AskYesNo(QStringLiteral("from the data side")));
        EXPECT_EQ(Presenter().AskText({.Prompt = QStringLiteral("name"), .Trim = true}), QStringLiteral("typed"));
        // Whether anybody can answer is still the program's presenter's
        // business.
        EXPECT_EQ(Presenter().CanAsk(), ScreenVisible());

        ASSERT_EQ(presenter.Boxes.size(), 2);
        EXPECT_EQ(presenter.Boxes[0].Prompt, QStringLiteral("from a window"));
        EXPECT_EQ(presenter.Boxes[0].Title, QStringLiteral("Window"));
        EXPECT_EQ(presenter.Boxes[1].Prompt, QStringLiteral("from the data side"));
        // The data side gave no caption: the box shows the program's.
        EXPECT_FALSE(presenter.Boxes[1].Title.isEmpty());
        EXPECT_EQ(presenter.Boxes[1].Style & MsgBoxStyle::ButtonMask, MsgBoxStyle::YesNo);
        ASSERT_EQ(presenter.Texts.size(), 1);
        EXPECT_FALSE(presenter.Texts[0].Title.isEmpty());
        EXPECT_TRUE(MsgBoxAnswerInstalled());
        EXPECT_TRUE(InputBoxAnswerInstalled());
    }
    // The scope's end gives the program its presenter and real boxes back.
    EXPECT_NE(dynamic_cast<WidgetPresenter*>(&Presenter()), nullptr);
    EXPECT_FALSE(MsgBoxAnswerInstalled());
    EXPECT_FALSE(InputBoxAnswerInstalled());
}

} // namespace
