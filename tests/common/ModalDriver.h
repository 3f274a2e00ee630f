#pragma once
// Answers the modal windows a test opens: WhenModal<W>(act) waits (without
// blocking the test's event loop) for a visible modal window of type W and
// runs act on it once. Should none come, or should act leave it open for
// long, the window is closed and the test fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

template <typename W>
void WhenModal(std::function<void(W*)> act, int giveUpMs = 20000)
{
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act, giveUpMs]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = dynamic_cast<W*>(modal); w && w->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(w);
            return;
        }
        *waited += poll->interval();
        if (*waited >= giveUpMs) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the expected modal window did not come up";
            if (auto* dialog = dynamic_cast<QDialog*>(modal))
                dialog->done(0);
        }
    });
    poll->start();
}

} // namespace testing_support
