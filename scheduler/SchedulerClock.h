#pragma once
// The scheduler's one clock. Every moment and every wait of the scheduler
// comes from here: "now" as a date value, the time since the system started,
// and the pauses (the delay before a task's profiles, the service's wait for
// the service tool, the wait of a close for the running task). The program
// runs on the system's clock; tests put a clock of their own in its place and
// move it on themselves, so that nothing in a test waits for real time.
#include <QtGlobal>
#include <functional>

class SchedulerClock {
public:
    virtual ~SchedulerClock() = default;
    // The moment as a local date value (core/DateValue.h), unrounded.
    virtual double Now() const = 0;
    // Milliseconds since the system started.
    virtual quint64 UpTimeMs() const = 0;
    // Lets the program's events run until ms milliseconds have passed or
    // done() answers true, whichever comes first; true when done() ended it.
    virtual bool Pause(qint64 ms, const std::function<bool()>& done) = 0;
};

// The clock in use: the system's, unless a test set its own (nullptr puts
// the system's back).
SchedulerClock& Clock();
void SetClock(SchedulerClock* clock);

// "Now" as the scheduler compares it: cut (never rounded) to a millionth of
// a day, which is what twelve characters of a five-digit day number hold.
double SchedulerNow();
double CutToMicroDay(double dateValue);
