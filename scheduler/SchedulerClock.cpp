#include "scheduler/SchedulerClock.h"
#include "core/DateValue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <ctime>

namespace {

class SystemClock final : public SchedulerClock {
public:
    double Now() const override { return NowDateValue(); }

    quint64 UpTimeMs() const override
    {
        timespec ts {};
        ::clock_gettime(CLOCK_BOOTTIME, &ts);
        return quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec / 1000000);
    }

    bool Pause(qint64 ms, const std::function<bool()>& done) override
    {
        QDeadlineTimer deadline(std::max<qint64>(ms, 0));
        while (true) {
            if (done && done())
                return true;
            if (deadline.hasExpired())
                return false;
            // Wake at least every 50 ms to ask done() again.
            QEventLoop loop;
            QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 50), &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};

SystemClock g_system;
SchedulerClock* g_clock = &g_system;

} // namespace

SchedulerClock& Clock() { return *g_clock; }

void SetClock(SchedulerClock* clock) { g_clock = clock ? clock : &g_system; }

double CutToMicroDay(double dateValue)
{
    // A hair above the value keeps a product such as 46000.123456 * 1e6,
    // which binary fractions hold as ...455.99999, on its own millionth.
    return std::floor(dateValue * 1e6 + 1e-4) / 1e6;
}

double SchedulerNow() { return CutToMicroDay(Clock().Now()); }
