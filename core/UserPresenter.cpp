#include "core/UserPresenter.h"

namespace {

std::unique_ptr<UserPresenter>& installed()
{
    static std::unique_ptr<UserPresenter> presenter;
    return presenter;
}

} // namespace

int HeadlessPresenter::Show(const UserBox& box)
{
    if (m_log)
        m_log(box.Title.isEmpty() ? box.Prompt : box.Title + QStringLiteral(": ") + box.Prompt);
    return MsgBoxResult::NotShown;
}

QString HeadlessPresenter::AskText(const UserTextRequest& request)
{
    if (m_log)
        m_log(request.Title.isEmpty() ? request.Prompt : request.Title + QStringLiteral(": ") + request.Prompt);
    return QString();
}

UserPresenter& Presenter()
{
    static HeadlessPresenter headless;
    if (installed())
        return *installed();
    return headless;
}

std::unique_ptr<UserPresenter> SetPresenter(std::unique_ptr<UserPresenter> presenter)
{
    std::swap(installed(), presenter);
    return presenter;
}

int Notice(const QString& text, int style, const QString& title, QObject* owner)
{
    UserBox box;
    box.Prompt = text;
    box.Style = style;
    box.Title = title;
    box.Owner = owner;
    return Presenter().Show(box);
}

bool AskYesNo(const QString& text, const QString& title, QObject* owner)
{
    return Notice(text, MsgBoxStyle::YesNo | MsgBoxStyle::Question, title, owner) == MsgBoxResult::Yes;
}

int Choose(const UserBox& box, int fallback)
{
    UserPresenter& presenter = Presenter();
    if (!presenter.CanAsk())
        return fallback;
    return presenter.Show(box);
}
