#include "scheduler/SystemMessageTriggers.h"
#include "platform/SystemEvents.h"
#include "FakeSessionServices.h"
#include "ui/Subclasser.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString k3805 = QStringLiteral("INFO: Die Aktion 'Benutzer abmelden' wurde erkannt und wird abgebrochen...");
const QString k3806 =
    QStringLiteral("INFO: Die Aktion 'Neustart / Herunterfahren' wurde erkannt und wird abgebrochen...");
const QString k5620 =
    QStringLiteral("INFO: Der Computer wurde aus dem Ruhezustand oder dem Standby-Modus aufgeweckt.");

SystemMessageWatch watchAll(int logOff, int endOrRestart)
{
    SystemMessageWatch w;
    w.WatchWindowsEnd = w.WatchWakeUp = w.WatchMonitor = true;
    w.WinExitAction_LogOff = logOff;
    w.WinExitAction_EndOrRestart = endOrRestart;
    return w;
}

} // namespace

TEST(SystemMessageTriggers, EachMessageWithItsNumbers)
{
    struct Case {
        const char* what;
        SystemMessageWatch watch;
        long message;
        qintptr wParam;
        qintptr lParam;
        bool action;
        bool windowsEnding;
        long kind;
        bool wakeUp;
        bool monitor;
        QString log;
        bool bold;
    };
    SystemMessageWatch none;
    SystemMessageWatch running = watchAll(0, 0);
    running.TaskRunning = true;
    SystemMessageWatch seen = watchAll(0, 0);
    seen.MonitorEventSeen = true;
    const qintptr signedLogOff = qintptr(qint32(0x80000000u));
    const Case cases[] = {
        {"log-off refused", watchAll(1, 0), 0x0011, 0, 0x80000000, true, true, 1, false, false, k3805, true},
        {"log-off, sign-extended", watchAll(1, 0), 0x0011, 0, signedLogOff, true, true, 1, false, false, k3805, true},
        {"log-off with close-app", watchAll(1, 0), 0x0011, 0, 0x80000001, true, true, 1, false, false, k3805, true},
        {"log-off passes", watchAll(0, 2), 0x0011, 0, 0x80000000, false, true, 1, false, false, {}, false},
        {"shutdown refused", watchAll(0, 1), 0x0011, 0, 0, true, true, 2, false, false, k3806, true},
        {"close-app refused", watchAll(0, 2), 0x0011, 0, 1, true, true, 2, false, false, k3806, true},
        {"shutdown passes", watchAll(1, 0), 0x0011, 0, 0, false, true, 2, false, false, {}, false},
        {"critical only", watchAll(1, 1), 0x0011, 0, 0x40000000, false, true, 0, false, false, {}, false},
        {"not watched", none, 0x0011, 0, 0, false, false, 0, false, false, {}, false},
        {"resume", watchAll(1, 1), 0x0218, 18, 0, false, false, 0, true, false, k5620, false},
        {"other power event", watchAll(1, 1), 0x0218, 7, 0, false, false, 0, false, false, {}, false},
        {"resume not watched", none, 0x0218, 18, 0, false, false, 0, false, false, {}, false},
        {"monitor off", watchAll(0, 0), 0x0112, 0xF170, 2, false, false, 0, false, true,
         QStringLiteral("INFO: Der Monitor wurde aus dem Energiesparmodus aufgeweckt. (2)"), false},
        {"monitor on", watchAll(0, 0), 0x0112, 0xF170, -1, false, false, 0, false, true,
         QStringLiteral("INFO: Der Monitor wurde aus dem Energiesparmodus aufgeweckt. (-1)"), false},
        {"monitor during a run", running, 0x0112, 0xF170, 2, false, false, 0, false, false, {}, false},
        {"monitor seen already", seen, 0x0112, 0xF170, 2, false, false, 0, false, false, {}, false},
        {"other command", watchAll(0, 0), 0x0112, 0xF060, 0, false, false, 0, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SystemMessageOutcome o = ISubclassEvent_ProcessMessage(c.watch, c.message, c.wParam, c.lParam);
        EXPECT_EQ(o.Action, c.action);
        EXPECT_EQ(o.ReturnValue, 0);
        EXPECT_EQ(o.SetWindowsEnding, c.windowsEnding);
        EXPECT_EQ(o.WindowsEndKind, c.kind);
        EXPECT_EQ(o.SetWakeUpSeen, c.wakeUp);
        EXPECT_EQ(o.SetMonitorEventSeen, c.monitor);
        EXPECT_EQ(o.LogText, c.log);
        EXPECT_EQ(o.LogBold, c.bold);
    }
}

TEST(SystemMessageTriggers, TheCloseRunsTheTasksWhenTheEndGoesOn)
{
    struct Case {
        int unloadMode;
        long kind;
        int logOff;
        int endOrRestart;
        bool runs;
    };
    const Case cases[] = {
        {2, 1, 0, 1, true},  {2, 1, 1, 0, false}, {2, 2, 1, 0, true}, {2, 2, 0, 2, false},
        {2, 0, 0, 0, false}, {0, 1, 0, 0, false}, {1, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unloadMode << " " << c.kind << " " << c.logOff << c.endOrRestart);
        EXPECT_EQ(CloseRunsWindowsEndTasks(c.unloadMode, c.kind, c.logOff, c.endOrRestart), c.runs);
    }
}

namespace {

// The scheduler's sink as the engine will be: it applies the outcome.
struct SchedulerSink : ISubclassEvent {
    SystemMessageWatch Watch = watchAll(0, 1);
    long WindowsEndKind = 0;
    bool WindowsEnding = false;
    QStringList Log;
    long ProcessMessage(const QString&, QWidget*, long message, qintptr& wParam, qintptr& lParam, long& Action,
                        bool&, long) override
    {
        const SystemMessageOutcome o = ISubclassEvent_ProcessMessage(Watch, message, wParam, lParam);
        WindowsEnding = WindowsEnding || o.SetWindowsEnding;
        if (o.WindowsEndKind)
            WindowsEndKind = o.WindowsEndKind;
        if (!o.LogText.isEmpty())
            Log << o.LogText;
        if (o.Action)
            Action = -1;
        return o.ReturnValue;
    }
};

} // namespace

TEST(SystemMessageTriggers, LogindsShutdownReachesTheSubscribedWindowAndIsRefused)
{
    FakeSessionServices bus;
    bus.AddLogind();
    SystemEventSource source(bus.Client(), QStringLiteral("Dorader"));
    QWidget window;
    SchedulerSink sink;
    ASSERT_TRUE(SubclassWindow(&window, &sink, QStringLiteral("frmScheduler")));
    QSignalSpy ending(&source, &SystemEventSource::SessionEnding);
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), true);
    ASSERT_TRUE(ending.wait(10000));
    EXPECT_TRUE(ending.at(0).at(1).toBool()); // refused
    EXPECT_EQ(sink.WindowsEndKind, 2);
    EXPECT_TRUE(sink.WindowsEnding);
    EXPECT_EQ(sink.Log, QStringList{k3806});
    EXPECT_TRUE(UnsubclassWindow(&window, &sink));

    // Without the subscription the message goes nowhere and is not refused.
    ending.clear();
    bus.EmitLogind(QStringLiteral("PrepareForShutdown"), true);
    ASSERT_TRUE(ending.wait(10000));
    EXPECT_FALSE(ending.at(0).at(1).toBool());
    EXPECT_EQ(sink.Log.size(), 1);
}
