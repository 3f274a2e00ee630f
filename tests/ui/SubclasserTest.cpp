/*
 * Checks how messages of a window pass through the sinks subscribed to it. The sinks log their
 * calls in one global list, which the tests filter by message. Sinks are called newest first, and
 * the action one sets decides whether older sinks and the widget's own handling still run; it can
 * also ask for a second call afterwards. Subscriptions are kept program-wide, so each test ends
 * its own before its sinks go, and the fixture then expects a count of 0.
 */
#include "ui/Subclasser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace {

// A copy of the arguments on entry, taken before the sink changes any of them.
struct Call {
    QString Sink;
    QString Key;
    long Message;
    long Action;       // as given to the sink
    long ReturnValue;  // as given to the sink
    qintptr LParam;    // as given to the sink
};

// Shared by all sinks, so its order is the order of calls across them; the fixture empties it
// before each test.
QList<Call> g_calls;

// A sink that records its calls and answers as told.
struct Sink : ISubclassEvent {
    QString Name;
    // 0 passes the message on to older sinks, -1 ends it here, and any other value skips the older
    // sinks and goes straight to the widget's own handling.
    long SetAction = 0;
    bool SetWantReturn = false;
    long Result = 0;
    long OnlyMessage = 0; // 0: answers every message so
    // Runs in the middle of a first call, before the answer is set, so a test can change
    // subscriptions while the chain is being walked.
    std::function<void()> During;

    explicit Sink(const char* name) : Name(QString::fromLatin1(name)) {}

    long ProcessMessage(const QString& key, QWidget*, long message, qintptr&, qintptr& lParam, long& Action,
                        bool& WantReturnMsg, long ReturnValue) override
    {
        // Logged before any return, so messages the sink does not answer are recorded too; tests
        // pick theirs with callsOf.
        g_calls << Call{Name, key, message, Action, ReturnValue, lParam};
        // An action of -1 on entry marks the call that follows the default handling. It returns
        // before the answers below, so it neither alters lParam nor asks for yet another call.
        if (Action == -1) // the second call
            return 999;
        // Action is left as it came, so the message goes on as if this sink were not there.
        if (OnlyMessage && message != OnlyMessage)
            return 0;
        if (During)
            During();
        Action = SetAction;
        WantReturnMsg = SetWantReturn;
        lParam += 1; // seen by the rest of the chain
        return Result;
    }
};

// A window whose own close handling is seen and counted.
struct Window : QWidget {
    int OwnCloses = 0;
    void closeEvent(QCloseEvent* e) override
    {
        ++OwnCloses;
        // An accepted event lets the window close, so close() returns true when this handler has
        // run.
        e->accept();
    }
};

// Keeps the order of the calls, so an index in the result is the place in the chain.
QList<Call> callsOf(long message)
{
    QList<Call> out;
    for (const Call& c : g_calls)
        if (c.Message == message)
            out << c;
    return out;
}

class Subclasser : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // A subscription left over would keep a pointer to a sink that has already ended.
    void TearDown() override { EXPECT_EQ(SubclassCount(), 0); }
};

} // namespace

TEST_F(Subclasser, TwoSinksSeeEveryMessageNewestFirstAndActionDecidesTheRest)
{
    // Expected calls by row: 2, 1, 1, 1, 3 and 2. "Pass on, second call" makes three: newer,
    // older, then newer again after the widget's own handling. 1 and 7 act alike, as any value
    // other than 0 and -1 does.
    struct Case {
        const char* what;
        long newerAction;
        bool newerWantsReturn;
        bool olderCalled;
        bool ownRuns;
        bool stillOpen;
    } cases[] = {
        {"pass on", 0, false, true, true, false},
        {"handled", -1, false, false, false, true},
        {"handled, asks for a return", -1, true, false, false, true},
        {"straight to own", 1, false, false, true, false},
        {"pass on, second call", 0, true, true, true, false},
        {"straight to own, second call", 7, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        Window w;
        w.show();
        Sink older("older"), newer("newer");
        older.OnlyMessage = newer.OnlyMessage = WinMsg::WM_CLOSE;
        newer.SetAction = c.newerAction;
        newer.SetWantReturn = c.newerWantsReturn;
        newer.Result = 42;
        ASSERT_TRUE(SubclassWindow(&w, &older, QStringLiteral("tag-old")));
        ASSERT_TRUE(SubclassWindow(&w, &newer, QStringLiteral("tag-new")));
        // Window and sink make the pair; a different key does not make it a new one.
        EXPECT_FALSE(SubclassWindow(&w, &newer, QStringLiteral("again"))); // one pair once

        // close() sends a close event, which the sinks see as WM_CLOSE. If a sink ends it there,
        // the window stays open and the result is false.
        const bool closed = w.close();
        const QList<Call> calls = callsOf(WinMsg::WM_CLOSE);
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls[0].Sink, QStringLiteral("newer"));
        EXPECT_EQ(calls[0].Key, QStringLiteral("tag-new"));
        EXPECT_EQ(calls[0].Action, 0);
        int expected = 1;
        if (c.olderCalled) {
            ASSERT_GT(calls.size(), 1);
            EXPECT_EQ(calls[1].Sink, QStringLiteral("older"));
            EXPECT_EQ(calls[1].Key, QStringLiteral("tag-old"));
            ++expected;
        }
        // A sink that ends the message with -1 gets no second call, even if it asked for one.
        const bool second = c.newerWantsReturn && c.newerAction != -1;
        if (second) {
            const Call& last = calls.last();
            EXPECT_EQ(last.Sink, QStringLiteral("newer"));
            EXPECT_EQ(last.Action, -1);
            EXPECT_EQ(last.ReturnValue, 1); // the widget's own handling took the event
            ++expected;
        }
        EXPECT_EQ(calls.size(), expected);
        EXPECT_EQ(w.OwnCloses, c.ownRuns ? 1 : 0);
        EXPECT_EQ(closed, !c.stillOpen);
        // -1 in place of a window stands for all windows of the sink.
        EXPECT_TRUE(UnsubclassWindow(-1, &older));
        EXPECT_TRUE(UnsubclassWindow(&w, &newer));
        EXPECT_FALSE(UnsubclassWindow(&w, &newer));
    }
}

TEST_F(Subclasser, DestroyingAWindowEndsItsSubscriptionsAfterOneLastMessage)
{
    Sink a("a"), b("b");
    auto w = std::make_unique<QWidget>();
    // Holds a second subscription of the first sink, which must outlive the other window.
    QWidget other;
    ASSERT_TRUE(SubclassWindow(w.get(), &a, QStringLiteral("A")));
    ASSERT_TRUE(SubclassWindow(w.get(), &b, QStringLiteral("B")));
    ASSERT_TRUE(SubclassWindow(&other, &a, QStringLiteral("A2")));
    // Whatever a sink asks for, the end of the window is not held up.
    a.SetAction = b.SetAction = -1;
    a.SetWantReturn = b.SetWantReturn = true;
    w.reset();
    const QList<Call> calls = callsOf(WinMsg::WM_DESTROY);
    // Two calls show both points: -1 from the newer sink does not keep the message from the older,
    // and no second call follows.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].Sink, QStringLiteral("b"));
    EXPECT_EQ(calls[1].Sink, QStringLiteral("a"));
    EXPECT_EQ(SubclassCount(), 1);
    EXPECT_TRUE(UnsubclassWindow(&other, &a));
}

TEST_F(Subclasser, RemovingOneSinksWindowsLeavesOtherSinksInPlace)
{
    Sink a("a"), b("b");
    QWidget w1, w2, w3;
    ASSERT_TRUE(SubclassWindow(&w1, &a, QStringLiteral("a1")));
    ASSERT_TRUE(SubclassWindow(&w2, &a, QStringLiteral("a2")));
    ASSERT_TRUE(SubclassWindow(&w1, &b, QStringLiteral("b1")));
    ASSERT_TRUE(SubclassWindow(&w3, &b, QStringLiteral("b3")));
    // Two of the four subscriptions go, one of them on a window that the other sink also watches.
    EXPECT_TRUE(UnsubclassWindow(-1, &a));
    EXPECT_EQ(SubclassCount(), 2);
    EXPECT_FALSE(UnsubclassWindow(&w2, &a));
    EXPECT_FALSE(UnsubclassWindow(12345, &b)); // a number that names no window

    g_calls.clear();
    w1.setWindowTitle(QStringLiteral("changed"));
    // This window has no sink left, so its title change must add nothing to the list.
    w2.setWindowTitle(QStringLiteral("changed"));
    const QList<Call> calls = callsOf(WinMsg::WM_SETTEXT);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Key, QStringLiteral("b1"));

    EXPECT_TRUE(UnsubclassWindow(-1, &b));
    EXPECT_EQ(SubclassCount(), 0);
    EXPECT_FALSE(UnsubclassWindow(&w1, &b)); // no registry any more
}

TEST_F(Subclasser, ASinkThatUnsubscribesWhileCalledIsNotCalledAgain)
{
    Sink a("a"), b("b");
    QWidget w;
    ASSERT_TRUE(SubclassWindow(&w, &a, QStringLiteral("a")));
    ASSERT_TRUE(SubclassWindow(&w, &b, QStringLiteral("b")));
    b.OnlyMessage = WinMsg::WM_SETTEXT;
    // The newer sink runs first and removes the older one while the same message is still on its
    // way to it. The older must then be skipped although it was subscribed when the message
    // started.
    b.During = [&] { UnsubclassWindow(&w, &a); };
    w.setWindowTitle(QStringLiteral("x"));
    const QList<Call> calls = callsOf(WinMsg::WM_SETTEXT);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Sink, QStringLiteral("b"));
    EXPECT_TRUE(UnsubclassWindow(&w, &b));
}

TEST_F(Subclasser, RefusesWhatItCannotWatch)
{
    Sink a("a");
    QWidget w;
    EXPECT_FALSE(SubclassWindow(nullptr, &a, QString()));
    EXPECT_FALSE(SubclassWindow(&w, nullptr, QString()));
    // Starts as true, so false proves that the thread ran and was refused.
    bool fromThread = true;
    std::unique_ptr<QThread> thread(QThread::create([&] { fromThread = SubclassWindow(&w, &a, QString()); }));
    thread->start();
    // The result is read only after the thread has ended, so the two never touch it at once.
    thread->wait();
    EXPECT_FALSE(fromThread);
    EXPECT_EQ(SubclassCount(), 0);
    // A system message from another thread reaches no sink.
    ASSERT_TRUE(SubclassWindow(&w, &a, QString()));
    a.SetAction = -1;
    // Starts at a value that is not a possible answer here. The sink would answer 0, so the 1
    // below is the default and shows that it was not asked.
    long answer = -5;
    thread.reset(QThread::create([&] { answer = DeliverSystemMessage(WinMsg::WM_QUERYENDSESSION, 0, 0); }));
    thread->start();
    thread->wait();
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(g_calls.isEmpty());
    EXPECT_TRUE(UnsubclassWindow(&w, &a));
}

TEST_F(Subclasser, SystemMessagesReachEverySubscribedWindowOnce)
{
    Sink a("a"), b("b");
    QWidget w1, w2;
    ASSERT_TRUE(SubclassWindow(&w1, &a, QStringLiteral("w1")));
    ASSERT_TRUE(SubclassWindow(&w2, &a, QStringLiteral("w2")));
    ASSERT_TRUE(SubclassWindow(&w2, &b, QStringLiteral("w2b")));

    // Passed on by everyone: Windows' default answer.
    EXPECT_EQ(DeliverSystemMessage(WinMsg::WM_POWERBROADCAST, WinMsg::PBT_APMRESUMEAUTOMATIC, 10), 1);
    QList<Call> calls = callsOf(WinMsg::WM_POWERBROADCAST);
    // Windows come in the order they were first subscribed, and within a window the newest sink is
    // first.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].Key, QStringLiteral("w1"));
    EXPECT_EQ(calls[0].LParam, 10);
    EXPECT_EQ(calls[1].Key, QStringLiteral("w2b"));
    // Each window starts with the original value: the change made by the sink on the first window
    // is not carried over.
    EXPECT_EQ(calls[1].LParam, 10);
    EXPECT_EQ(calls[2].Key, QStringLiteral("w2"));
    EXPECT_EQ(calls[2].LParam, 11); // as the newer sink left it

    // One window refusing a session-end query refuses it; the default runs
    // for the second call of a sink that asked for it.
    g_calls.clear();
    b.SetAction = -1;
    b.Result = 0;
    a.SetWantReturn = true;
    EXPECT_EQ(DeliverSystemMessage(WinMsg::WM_QUERYENDSESSION, 0, 0), 0);
    calls = callsOf(WinMsg::WM_QUERYENDSESSION);
    // On the first window the sink passes the query on, the default gives 1 and the sink is called
    // again. On the second the newer sink ends it with 0, so the older is not called, and that 0
    // becomes the whole answer.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].Key, QStringLiteral("w1"));
    EXPECT_EQ(calls[1].Key, QStringLiteral("w1"));
    EXPECT_EQ(calls[1].ReturnValue, 1);
    EXPECT_EQ(calls[2].Key, QStringLiteral("w2b"));

    EXPECT_TRUE(UnsubclassWindow(-1, &a));
    EXPECT_TRUE(UnsubclassWindow(-1, &b));
    // With no subscriptions left the default answer remains.
    EXPECT_EQ(DeliverSystemMessage(WinMsg::WM_QUERYENDSESSION, 0, 0), 1);
}

namespace {

// Room for a sink at an address of our choosing.
struct PlacedSink {
    void* Page = MAP_FAILED;
    Sink* Object = nullptr;
    explicit PlacedSink(quintptr address, const char* name)
    {
        // MAP_FIXED_NOREPLACE makes the call fail if something already lies at the address, where
        // plain MAP_FIXED would overwrite it.
        Page = mmap(reinterpret_cast<void*>(address), 4096, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        // Kernels that do not know the flag treat the address as a mere hint and may map
        // elsewhere, so the result is compared as well.
        if (Page != MAP_FAILED && Page == reinterpret_cast<void*>(address))
            Object = new (Page) Sink(name);
    }
    ~PlacedSink()
    {
        // The sink was built in place, so its destructor is called by hand, and before its memory
        // is unmapped. A page that came up elsewhere holds no sink but is still released.
        if (Object)
            Object->~Sink();
        if (Page != MAP_FAILED)
            munmap(Page, 4096);
    }
};

} // namespace

TEST_F(Subclasser, SinksWhoseAddressesShareTheirLow32BitsStayApart)
{
    // Two sinks 4 GiB apart: their identities agree in the last 8
    // hexadecimal digits, which must not make them one sink.
    std::unique_ptr<PlacedSink> a, b;
    // Tries up to 64 places, 16 MiB apart, until both pages are free. For the first, the addresses
    // are 0x500000000000 and 0x500100000000, which both end in 00000000.
    for (quintptr base = 0x500000000000; base < 0x500000000000 + 64 * 0x1000000; base += 0x1000000) {
        a = std::make_unique<PlacedSink>(base, "a");
        b = std::make_unique<PlacedSink>(base + 0x100000000, "b");
        if (a->Object && b->Object)
            break;
        // Both are given up even if only one failed, so no single page stays behind; after the
        // last try a null pointer means that no pair was found.
        a.reset();
        b.reset();
    }
    if (!a)
        GTEST_SKIP() << "no free addresses";
    QWidget w1, w2;
    ASSERT_TRUE(SubclassWindow(&w1, a->Object, QStringLiteral("a1")));
    // Were the two taken for one sink, this would be refused as the same pair on the same window.
    ASSERT_TRUE(SubclassWindow(&w1, b->Object, QStringLiteral("b1")));
    ASSERT_TRUE(SubclassWindow(&w2, b->Object, QStringLiteral("b2")));
    EXPECT_TRUE(UnsubclassWindow(-1, a->Object));
    // Removing the first sink everywhere must leave both subscriptions of the second.
    EXPECT_EQ(SubclassCount(), 2);
    g_calls.clear();
    w1.setWindowTitle(QStringLiteral("t"));
    ASSERT_EQ(callsOf(WinMsg::WM_SETTEXT).size(), 1);
    EXPECT_EQ(callsOf(WinMsg::WM_SETTEXT)[0].Key, QStringLiteral("b1"));
    EXPECT_TRUE(UnsubclassWindow(-1, b->Object));
}
