#pragma once
// Waiting in the scheduler's tests: events run until a condition holds, up
// to a limit that only a broken test reaches. Nothing waits for a fixed time.
#include <QTest>
#include <functional>

inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}
