/*
 * Drives the system event source and the idle query against fake session services on a bus, and
 * checks what comes out as window messages, Qt signals and inhibitor locks. A bus signal reaches
 * the source, which passes a message to the installed delivery function, takes its answer and then
 * emits a signal of its own. The delivery function and the listeners are set through free
 * functions and not on the source, so each test has to remove what it installed. Bus signals
 * arrive asynchronously, so tests wait for the resulting Qt signal before they look at the
 * messages.
 */
#include "platform/SystemEvents.h"
#include "platform/SessionIdle.h"
#include "FakeSessionServices.h"

#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Delivered {
    long Message;
    qintptr WParam;
    qintptr LParam;
};

// Records what the source delivers and answers as the windows would.
class RecordingDelivery {
public:
    RecordingDelivery()
    {
        // The function holds a pointer to this object, so the destructor must take it out again
        // before the object goes.
        SetSystemMessageDelivery([this](long m, qintptr w, qintptr l) {
            Messages.push_back({m, w, l});
            return Answer;
        });
    }
    ~RecordingDelivery() { SetSystemMessageDelivery({}); }
    std::vector<Delivered> Messages;
    // 1 agrees to a session end, 0 refuses it.
    long Answer = 1;
};

} // namespace

TEST(SystemEvents, LogindSignalsArriveAsTheirWindowMessages)
{
    FakeSessionServices bus;
    bus.AddLogind();
    RecordingDelivery delivery;
    SystemEventSource source(bus.Client(), QStringLiteral("Dorader"));
    ASSERT_TRUE(source.IsListening());

    QSignalSpy resumed(&source, &SystemEventSource::Resumed);
    QSignalSpy ending(&source, &SystemEventSource::SessionEnding);
    // Going to sleep is no message; waking is the automatic resume.
    bus.EmitLogind(QStringLiteral("PrepareForSleep"), true);
    bus.EmitLogind(QStringLiteral("PrepareForSleep"), false);
    ASSERT_TRUE(resumed.wait(10000));
    // Signals arrive in order, so once the resume is here, a message for going to sleep would
    // already be in the list.
    ASSERT_EQ(delivery.Messages.size(), 1u);
    EXPECT_EQ(delivery.Messages[0].Message, 0x0218);
    EXPECT_EQ(delivery.Messages[0].WParam, 18);

    // A shutdown called off is no message; one under way is the session-end
    // query of a shutdown (lParam 0), here refused by a window.
    delivery.Answer = 0;
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), false);
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), true);
    ASSERT_TRUE(ending.wait(10000));
    ASSERT_EQ(delivery.Messages.size(), 2u);
    EXPECT_EQ(delivery.Messages[1].Message, 0x0011);
    EXPECT_EQ(delivery.Messages[1].WParam, 0);
    EXPECT_EQ(delivery.Messages[1].LParam, 0);
    // The first argument tells the kinds of session end apart, 2 for a shutdown and 1 for a
    // log-off; the second is true when the end was refused.
    EXPECT_EQ(ending.at(0).at(0).toLongLong(), 2);
    EXPECT_TRUE(ending.at(0).at(1).toBool());
}

TEST(SystemEvents, LogOffIsTheQueryWithTheLogOffBit)
{
    RecordingDelivery delivery;
    // A connection with an empty name is not connected to a bus. A log-off is asked for by a
    // direct call and works without one.
    SystemEventSource source(QDBusConnection(QString()), QStringLiteral("Dorader"));
    EXPECT_FALSE(source.IsListening());
    QSignalSpy ending(&source, &SystemEventSource::SessionEnding);
    EXPECT_FALSE(source.LogOffRequested());
    delivery.Answer = 0;
    EXPECT_TRUE(source.LogOffRequested());
    ASSERT_EQ(delivery.Messages.size(), 2u);
    EXPECT_EQ(delivery.Messages[0].Message, 0x0011);
    // The bit must arrive as a positive number: sign-extended from 32 bits it would compare as
    // 0xFFFFFFFF80000000 in a 64-bit value.
    EXPECT_EQ(quint64(delivery.Messages[0].LParam), 0x80000000u);
    ASSERT_EQ(ending.size(), 2);
    EXPECT_EQ(ending.at(0).at(0).toLongLong(), 1);
    EXPECT_FALSE(ending.at(0).at(1).toBool());
    EXPECT_TRUE(ending.at(1).at(1).toBool());
}

// A receiver without a window hears the same messages: a session end that
// it or a window refuses is refused, one it leaves alone keeps the windows'
// answer, and once removed it hears nothing.
TEST(SystemEvents, AListenerWithoutAWindowAnswersBesideTheWindows)
{
    RecordingDelivery delivery;
    SystemEventSource source(QDBusConnection(QString()), QStringLiteral("Dorader"));
    struct Case {
        long windows;
        bool handled;
        long answer;
        bool refused;
    };
    // In the first case the listener returns 0 but leaves the message unhandled, so its 0 does not
    // count and the windows' 1 stands. In the third it handles the message and agrees, yet the
    // windows' 0 still refuses.
    const Case cases[] = {
        {1, false, 0, false}, {1, true, 0, true}, {0, true, 1, true}, {1, true, 1, false}, {0, false, 1, true},
    };
    // The listener reads this by reference, so changing it between calls changes its next answer.
    Case now{};
    QList<qintptr> heard;
    const int id = AddSystemMessageListener([&](long message, qintptr, qintptr lParam, bool& handled) {
        EXPECT_EQ(message, 0x0011);
        heard << lParam;
        handled = now.handled;
        return now.answer;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windows << c.handled << c.answer);
        now = c;
        delivery.Answer = c.windows;
        EXPECT_EQ(source.LogOffRequested(), c.refused);
    }
    // One call for each case, so the listener is asked even when the windows refuse.
    EXPECT_EQ(heard.size(), 5);
    EXPECT_EQ(quint64(heard.value(0)), 0x80000000u);
    RemoveSystemMessageListener(id);
    // With these values the listener would refuse; the session end goes through because it is no
    // longer asked.
    now = {1, true, 0, true};
    delivery.Answer = 1;
    EXPECT_FALSE(source.LogOffRequested());
    EXPECT_EQ(heard.size(), 5);
}

TEST(SystemEvents, LocksAreHeldUntilReleased)
{
    FakeSessionServices bus;
    FakeLogind& logind = bus.AddLogind();
    SystemEventSource source(bus.Client(), QStringLiteral("Dorader"));

    ASSERT_TRUE(source.TakeDelayLock());
    EXPECT_TRUE(source.TakeDelayLock()); // held already: no second lock
    ASSERT_TRUE(source.TakeBlockLock(QStringLiteral("Task 'Backup' gestartet...")));
    // Three calls but two locks, as the repeated delay lock added none. The arguments are in the
    // order of logind's Inhibit call: what, who, why and mode.
    ASSERT_EQ(logind.Inhibitors().size(), 2);
    EXPECT_EQ(logind.Inhibitors()[0].Arguments,
              (QStringList{"shutdown", "Dorader", "Dorader", "delay"}));
    EXPECT_EQ(logind.Inhibitors()[1].Arguments,
              (QStringList{"shutdown", "Dorader", "Task 'Backup' gestartet...", "block"}));
    EXPECT_TRUE(logind.Held(0));
    EXPECT_TRUE(logind.Held(1));

    source.ReleaseBlockLock();
    EXPECT_TRUE(logind.Released(1, 10000));
    // The two locks are independent: giving up the block lock leaves the delay lock in force.
    EXPECT_TRUE(logind.Held(0));
    source.ReleaseDelayLock();
    EXPECT_TRUE(logind.Released(0, 10000));
    EXPECT_FALSE(source.HoldsDelayLock());
    EXPECT_FALSE(source.HoldsBlockLock());
}

TEST(SystemEvents, ACalledOffShutdownTakesTheDelayLockAgain)
{
    FakeSessionServices bus;
    FakeLogind& logind = bus.AddLogind();
    RecordingDelivery delivery;
    SystemEventSource source(bus.Client(), QStringLiteral("Dorader"));
    QSignalSpy ending(&source, &SystemEventSource::SessionEnding);
    QSignalSpy resumed(&source, &SystemEventSource::Resumed);
    // Signals arrive in order: a resume after a signal shows it was handled.
    const auto settle = [&] {
        bus.EmitLogind(QStringLiteral("PrepareForSleep"), false);
        return resumed.wait(10000);
    };

    ASSERT_TRUE(source.TakeDelayLock());
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), true);
    ASSERT_TRUE(ending.wait(10000));
    EXPECT_TRUE(logind.Held(0)); // logind waits for the scheduler's tasks
    // Lets go of the lock but not of the wish to hold one, which is why a called-off shutdown
    // takes it again. ReleaseDelayLock further down ends both.
    source.LetShutdownGoOn();
    EXPECT_TRUE(logind.Released(0, 10000));

    // logind calls the shutdown off: the watch holds its lock again.
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), false);
    ASSERT_TRUE(settle());
    // The fake keeps released locks in its list, so the new one is the second entry.
    ASSERT_EQ(logind.Inhibitors().size(), 2);
    EXPECT_EQ(logind.Inhibitors()[1].Arguments.value(3), QStringLiteral("delay"));
    EXPECT_TRUE(logind.Held(1));

    // Once the watch has ended, nothing is taken again.
    source.ReleaseDelayLock();
    EXPECT_TRUE(logind.Released(1, 10000));
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), false);
    ASSERT_TRUE(settle());
    // Still two entries: this called-off shutdown led to no new request.
    EXPECT_EQ(logind.Inhibitors().size(), 2);
    EXPECT_FALSE(source.HoldsDelayLock());
}

TEST(SystemEvents, ARefusedLockSaysWhy)
{
    FakeSessionServices bus;
    FakeLogind& logind = bus.AddLogind();
    logind.RefuseInhibit = true;
    SystemEventSource source(bus.Client(), QStringLiteral("Dorader"));
    QString error;
    EXPECT_FALSE(source.TakeBlockLock(QStringLiteral("x"), &error));
    EXPECT_EQ(error, QStringLiteral("Permission denied"));
    EXPECT_FALSE(source.HoldsBlockLock());

    // No logind at all.
    FakeSessionServices empty;
    SystemEventSource alone(empty.Client(), QStringLiteral("Dorader"));
    EXPECT_FALSE(alone.TakeDelayLock(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SessionIdle, TheScreenSaverAnswersFirstThenLogindsIdleHint)
{
    FakeSessionServices session;
    FakeSessionServices system;
    FakeLogind& logind = system.AddLogind();
    // The screen saver is looked for on the session bus and logind on the system bus, so each can
    // be present without the other.
    SessionIdle idle(session.Client(), system.Client());

    // Neither answers: not running, no idle time.
    EXPECT_FALSE(idle.ScreenSaverActive());
    EXPECT_EQ(idle.IdleMs(), 0u);

    // logind's idle hint.
    logind.IdleHint = true;
    // logind gives the time in microseconds since the epoch, so the milliseconds of 90 seconds ago
    // are multiplied by 1000.
    logind.IdleSinceHint = quint64(QDateTime::currentMSecsSinceEpoch() - 90000) * 1000;
    EXPECT_TRUE(idle.ScreenSaverActive());
    EXPECT_GE(idle.IdleMs(), 90000u);
    // The clock runs on between setting the hint and reading it; the extra minute leaves room for
    // a slow machine.
    EXPECT_LT(idle.IdleMs(), 90000u + 60000u);
    logind.IdleHint = false;
    EXPECT_FALSE(idle.ScreenSaverActive());
    // The start time is still set, but without the hint it does not count.
    EXPECT_EQ(idle.IdleMs(), 0u);

    // The screen saver, where there is one, wins.
    logind.IdleHint = true;
    FakeScreenSaver& saver = session.AddScreenSaver();
    saver.IdleSeconds = 42;
    // logind still reports idle since more than 90 seconds, so false and 42 seconds can come only
    // from the screen saver.
    EXPECT_FALSE(idle.ScreenSaverActive());
    EXPECT_EQ(idle.IdleMs(), 42000u);
    saver.Active = true;
    EXPECT_TRUE(idle.ScreenSaverActive());
}
