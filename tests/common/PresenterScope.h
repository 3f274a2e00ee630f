#pragma once
// A presenter for one test: it keeps every box, text request and file
// conflict the code under test asks, answers with the test's functions (a
// box NotShown, an empty text and a conflict 0 where none is set, CanAsk as
// set), and puts the program's presenter back when the scope ends.
#include "core/UserPresenter.h"

#include <QList>
#include <functional>
#include <memory>

class PresenterScope {
public:
    QList<UserBox> Boxes;
    QList<UserTextRequest> Texts;
    QList<ConflictDialogRequest> Conflicts;
    bool CanAsk = true;
    std::function<int(const UserBox&)> Answer;
    std::function<QString(const UserTextRequest&)> TextAnswer;
    std::function<quint8(const ConflictDialogRequest&)> ConflictAnswer;

    PresenterScope() : m_previous(SetPresenter(std::make_unique<Recorder>(*this))) {}
    ~PresenterScope() { SetPresenter(std::move(m_previous)); }
    PresenterScope(const PresenterScope&) = delete;
    PresenterScope& operator=(const PresenterScope&) = delete;

private:
    class Recorder : public UserPresenter {
    public:
        explicit Recorder(PresenterScope& scope) : m_scope(scope) {}
        bool CanAsk() const override { return m_scope.CanAsk; }
        int Show(const UserBox& box) override
        {
            m_scope.Boxes.append(box);
            return m_scope.Answer ? m_scope.Answer(box) : MsgBoxResult::NotShown;
        }
        QString AskText(const UserTextRequest& request) override
        {
            m_scope.Texts.append(request);
            return m_scope.TextAnswer ? m_scope.TextAnswer(request) : QString();
        }
        quint8 AskConflict(const ConflictDialogRequest& request) override
        {
            m_scope.Conflicts.append(request);
            return m_scope.ConflictAnswer ? m_scope.ConflictAnswer(request) : quint8(0);
        }

    private:
        PresenterScope& m_scope;
    };
    std::unique_ptr<UserPresenter> m_previous;
};
