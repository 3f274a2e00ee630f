#include "start/CloseSignals.h"
#include "core/RunState.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_arrived = 0;

void onSignal(int)
{
    g_arrived = 1;
    EndSignalPending().store(true, std::memory_order_relaxed);
    const char byte = 1;
    const ssize_t written = ::write(g_pipe[1], &byte, 1);
    (void)written;
}

void installHandler(const std::vector<int>& signals)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : signals)
        sigaction(s, &action, nullptr);
}

} // namespace

void CloseSignals::TakeEarly(std::initializer_list<int> signals)
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    installHandler(signals);
}

bool CloseSignals::SignalArrived() { return g_arrived != 0; }

CloseSignals::CloseSignals(std::initializer_list<int> signals, std::function<void()> handler) : m_signals(signals)
{
    // The pipe of TakeEarly keeps what came before.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [handler] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        // The signal stays pending for the threads that look only at it
        // until the handler has made it the run's stop.
        handler();
        EndSignalPending().store(false, std::memory_order_relaxed);
    });
    installHandler(m_signals);
}

CloseSignals::~CloseSignals()
{
    if (!m_notifier)
        return;
    for (int s : m_signals)
        signal(s, SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
