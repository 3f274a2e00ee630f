#pragma once
// The one stand-in for the user in a test: it keeps every box, text request
// and file conflict the code under test asks, answers with the test's
// functions (a box NotShown, an empty text and a conflict 0 where none is
// set), and puts the program's presenter and boxes back when the scope ends.
//
// In a test program with windows the scope also answers the boxes and text
// windows of the window library, at the point where they would be shown:
// what it keeps is the box as shown (its caption in Title, the window it
// belongs to as Owner), and a question of the data side takes the way the
// program gives it (the program's presenter, then the box). Without windows
// the data side's questions are kept as asked.
//
// CanAsk where the test sets none, and a conflict where it gives no answer,
// go to the program's presenter in a program with windows (its conflict
// dialog, if the test put one in place); without windows CanAsk is true and
// the conflict is answered 0.
#include "core/UserPresenter.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class PresenterScope {
public:
    QList<UserBox> Boxes;
    QList<UserTextRequest> Texts;
    QList<ConflictDialogRequest> Conflicts;
    std::optional<bool> CanAsk;
    std::function<int(const UserBox&)> Answer;
    std::function<QString(const UserTextRequest&)> TextAnswer;
    std::function<quint8(const ConflictDialogRequest&)> ConflictAnswer;

    // Where the window boxes are taken: the window test services set it to a
    // function that routes them to the scope it is given (null: back to the
    // real boxes).
    using WindowBoxes = std::function<void(PresenterScope*)>;
    static WindowBoxes& WindowSide()
    {
        static WindowBoxes side;
        return side;
    }

    PresenterScope() : m_previous(SetPresenter(std::make_unique<Recorder>(*this)))
    {
        if (WindowSide())
            WindowSide()(this);
    }
    ~PresenterScope()
    {
        if (WindowSide())
            WindowSide()(nullptr);
        SetPresenter(std::move(m_previous));
    }
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;

    // What the window side calls with the box or request as shown.
    int ShownBox(const UserBox& box)
    {
        Boxes.append(box);
        return Answer ? Answer(box) : MsgBoxResult::NotShown;
    }
    QString ShownText(const UserTextRequest& request)
    {
        Texts.append(request);
        return TextAnswer ? TextAnswer(request) : QString();
    }

private:
    class Recorder : public UserPresenter {
    public:
        explicit Recorder(PresenterScope& scope) : m_scope(scope) {}
        bool CanAsk() const override
        {
            if (m_scope.CanAsk)
                return *m_scope.CanAsk;
            return windows() ? m_scope.m_previous->CanAsk() : true;
        }
        int Show(const UserBox& box) override
        {
            return windows() ? m_scope.m_previous->Show(box) : m_scope.ShownBox(box);
        }
        QString AskText(const UserTextRequest& request) override
        {
            return windows() ? m_scope.m_previous->AskText(request) : m_scope.ShownText(request);
        }
        quint8 AskConflict(const ConflictDialogRequest& request) override
        {
            m_scope.Conflicts.append(request);
            if (m_scope.ConflictAnswer)
                return m_scope.ConflictAnswer(request);
            return windows() ? m_scope.m_previous->AskConflict(request) : quint8(0);
        }

    private:
        static bool windows() { return bool(WindowSide()); }
        PresenterScope& m_scope;
    };
    std::unique_ptr<UserPresenter> m_previous;
};
