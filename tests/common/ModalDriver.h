#pragma once
// Answers the modal windows a test opens: WhenModal<W>(act) waits (without
// blocking the test's event loop) for a modal window of type W to come up and
// become the active window, as a person sees it before answering it, and
// runs act on it once. The wait is for that event, not for time: should the
// window never come, the give-up deadline closes whatever modal window is
// open and fails the test instead of letting it hang.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

namespace detail {

class ModalWatch : public QObject {
public:
    ModalWatch(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, int giveUpMs)
        : matches_(std::move(matches)), act_(std::move(act))
    {
        qApp->installEventFilter(this);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] { giveUp(); });
        deadline_.start(giveUpMs);
        // The window may be open and active already.
        QMetaObject::invokeMethod(this, [this] { tryAct(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Acted on once the activation has been handled (focus given).
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow() && matches_(static_cast<QWidget*>(watched)))
            QMetaObject::invokeMethod(this, [this] { tryAct(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void tryAct()
    {
        if (finished_)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !matches_(modal) || !modal->isVisible() || QApplication::activeWindow() != modal)
            return;
        const auto act = std::move(act_);
        finish();
        act(modal);
    }

    void giveUp()
    {
        if (finished_)
            return;
        finish();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && matches_(modal))
            ADD_FAILURE() << "the expected modal window came up but never became the active window";
        else
            ADD_FAILURE() << "the expected modal window did not come up";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
    }

    void finish()
    {
        finished_ = true;
        deadline_.stop();
        qApp->removeEventFilter(this);
        deleteLater();
    }

    std::function<bool(QWidget*)> matches_;
    std::function<void(QWidget*)> act_;
    QTimer deadline_;
    bool finished_ = false;
};

} // namespace detail

template <typename W>
void WhenModal(std::function<void(W*)> act, int giveUpMs = 20000)
{
    new detail::ModalWatch([](QWidget* w) { return dynamic_cast<W*>(w) != nullptr; },
                           [act = std::move(act)](QWidget* w) { act(dynamic_cast<W*>(w)); }, giveUpMs);
}

} // namespace testing_support
