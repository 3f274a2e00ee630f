// The presenter the libraries below the windows ask through: a choice that
// nobody can make takes its fallback without being shown, the headless
// presenter shows nothing and logs what it was asked, and taking a presenter
// away puts the headless one back.
#include "PresenterScope.h"
#include "core/UserPresenter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(UserPresenter, AChoiceIsShownOnlyWhereSomebodyCanAnswer)
{
    PresenterScope presenter;
    presenter.Answer = [](const UserBox&) { return MsgBoxResult::Ok; };
    UserBox box;
    box.Prompt = QStringLiteral("Start?");
    box.Style = MsgBoxStyle::OkCancel;

    presenter.CanAsk = false;
    EXPECT_EQ(Choose(box, MsgBoxResult::TimedOut), MsgBoxResult::TimedOut);
    EXPECT_TRUE(presenter.Boxes.isEmpty());

    presenter.CanAsk = true;
    EXPECT_EQ(Choose(box, MsgBoxResult::TimedOut), MsgBoxResult::Ok);
    ASSERT_EQ(presenter.Boxes.size(), 1);
    EXPECT_EQ(presenter.Boxes[0].Prompt, box.Prompt);

    // A notice and a question are shown whoever is there to see them.
    presenter.CanAsk = false;
    presenter.Answer = [](const UserBox& b) {
        return b.Style == (MsgBoxStyle::YesNo | MsgBoxStyle::Question) ? MsgBoxResult::Yes : MsgBoxResult::Ok;
    };
    EXPECT_EQ(Notice(QStringLiteral("Done"), MsgBoxStyle::Information, QStringLiteral("T")), MsgBoxResult::Ok);
    EXPECT_TRUE(AskYesNo(QStringLiteral("Create?")));
    ASSERT_EQ(presenter.Boxes.size(), 3);
    EXPECT_EQ(presenter.Boxes[1].Title, QStringLiteral("T"));
}

TEST(UserPresenter, TheHeadlessPresenterAnswersNothingAndLogsTheText)
{
    QStringList logged;
    HeadlessPresenter headless([&](const QString& text) { logged << text; });
    EXPECT_FALSE(headless.CanAsk());
    UserBox box;
    box.Prompt = QStringLiteral("Der Ordner existiert nicht.");
    box.Style = MsgBoxStyle::YesNo;
    EXPECT_EQ(headless.Show(box), MsgBoxResult::NotShown);
    box.Title = QStringLiteral("Dorader");
    EXPECT_EQ(headless.Show(box), MsgBoxResult::NotShown);
    UserTextRequest request;
    request.Prompt = QStringLiteral("Ordnername:");
    request.DefaultText = QStringLiteral("Neu");
    EXPECT_EQ(headless.AskText(request), QString());
    EXPECT_EQ(logged, (QStringList{QStringLiteral("Der Ordner existiert nicht."),
                                   QStringLiteral("Dorader: Der Ordner existiert nicht."),
                                   QStringLiteral("Ordnername:")}));
}

TEST(UserPresenter, WithoutAnInstalledPresenterNobodyIsAsked)
{
    std::unique_ptr<UserPresenter> program = SetPresenter(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessPresenter*>(&Presenter()), nullptr);
    UserBox box;
    box.Prompt = QStringLiteral("Start?");
    EXPECT_EQ(Choose(box, 42), 42);
    EXPECT_FALSE(AskYesNo(QStringLiteral("Create?")));
    SetPresenter(std::move(program));
}

} // namespace
