#pragma once
// Termination signals handed to the event loop: while an object of this
// class lives, each of the given signals (SIGTERM, SIGHUP, ...) calls the
// handler on the main thread's event loop, through a self-pipe, instead of
// ending the process; the default dispositions come back when it goes.
#include <QObject>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QSocketNotifier;

class CloseSignals {
public:
    CloseSignals(std::initializer_list<int> signals, std::function<void()> handler);
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;
    // False when the pipe could not be made (the signals keep their default).
    bool Active() const { return m_notifier != nullptr; }

    // Takes the signals from this moment on, before the program has an
    // event loop: one that comes before the object is built is kept and
    // handed to its handler then. Call once, first thing in main().
    static void TakeEarly(std::initializer_list<int> signals);
    // Whether one of the signals came since TakeEarly.
    static bool SignalArrived();

private:
    std::vector<int> m_signals;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
