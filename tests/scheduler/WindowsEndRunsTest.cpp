/*
 * Tests the decisions taken when Windows ends, mostly as plain functions over values. A kind of
 * end and an option give a code, the code presets a set of controls, the controls (perhaps changed
 * by the user) decide how to finish, and that decision with the action's result gives the log
 * lines and whether the tick runs on. Which tasks run at such an end is tested apart from this
 * chain. The last test reaches a fake logind, where the block reason becomes an inhibitor.
 */
#include "scheduler/WindowsEndRuns.h"
#include "platform/SystemEvents.h"
#include "FakeSessionServices.h"

#include <gtest/gtest.h>

// Kind 1 gives 3 whatever the option. Kind 2 depends on it: option 1 gives 0, option 2 gives 2,
// and the rest give -1, the code for no end. Other kinds give -1 too.
TEST(WindowsEndRuns, EndCodeOfKindAndOption)
{
    struct Case {
        long kind;
        int option;
        int code;
    };
    const Case cases[] = {{1, 0, 3}, {1, 1, 3}, {1, 2, 3}, {1, 7, 3}, {2, 0, -1}, {2, 1, 0},
                          {2, 2, 2}, {2, 3, -1}, {2, -1, -1}, {0, 1, -1}, {3, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.option);
        EXPECT_EQ(WindowsEndCode(c.kind, c.option), c.code);
    }
}

TEST(WindowsEndRuns, TasksOfTheKindRunUnlessCtrlIsHeld)
{
    // A task runs when it is activated, has mode 5 and its type covers the kind. In these cases
    // the type acts as a bit mask: 3 & 2 is set, 1 & 2 is not, and kind 0 matches nothing, not
    // even type 3.
    struct Case {
        bool activated;
        int mode;
        int type;
        long kind;
        bool runs;
    };
    // "StartUpExitWindowsType": 1 log-off, 2 shutdown or restart, 3 both.
    const Case cases[] = {
        {true, 5, 1, 1, true},   {true, 5, 1, 2, false}, {true, 5, 2, 2, true},  {true, 5, 2, 1, false},
        {true, 5, 3, 1, true},   {true, 5, 3, 2, true},  {true, 5, 0, 1, false}, {true, 5, 0, 2, false},
        {false, 5, 3, 2, false}, {true, 6, 3, 2, false}, {true, 5, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.activated << " " << c.mode << " " << c.type << " " << c.kind);
        EXPECT_EQ(RunsAtWindowsEnd(c.activated, c.mode, c.type, c.kind), c.runs);
    }
    // The argument tells whether Ctrl is held; if so, the tasks are not walked at all.
    EXPECT_TRUE(WalksWindowsEndTasks(false));
    EXPECT_FALSE(WalksWindowsEndTasks(true));
}

TEST(WindowsEndRuns, ThePresetEndsTheSessionByTheRefusedKind)
{
    // Log-off refused: the user is logged off, forced.
    const EndControls logOff = PresetEndControls(WindowsEndCode(1, 1));
    EXPECT_TRUE(logOff.ActionEnabled && logOff.ActionChecked && logOff.ForceEnabled && logOff.ForceChecked
                && logOff.ListEnabled);
    // The list index is the end code itself, and finishing reads it back as the code: 3 goes in
    // and 3 comes out.
    EXPECT_EQ(logOff.ListIndex, 3);
    WindowsEndFinish f = FinishWindowsEnd(logOff);
    EXPECT_TRUE(f.Unsubclass);
    EXPECT_TRUE(f.ExecuteAction);
    EXPECT_FALSE(f.PostClose);
    EXPECT_EQ(f.Code, 3);
    EXPECT_TRUE(f.Force);
    // The action succeeded, so the session is ending: nothing is logged, and the tick stays off
    // because no further task should start.
    WindowsEndAfter a = AfterWindowsEnd(f, true, {});
    EXPECT_TRUE(a.ErrorLine.isEmpty());
    EXPECT_TRUE(a.NoEndLine.isEmpty());
    EXPECT_FALSE(a.TickOn);
    EXPECT_FALSE(a.StopScheduling);

    // Shutdown refused with option 2: a forced restart.
    f = FinishWindowsEnd(PresetEndControls(WindowsEndCode(2, 2)));
    EXPECT_EQ(f.Code, 2);
    EXPECT_TRUE(f.Force && f.ExecuteAction && f.Unsubclass);

    const EndControls cleared = ClearedEndControls(logOff);
    EXPECT_FALSE(cleared.ActionEnabled || cleared.ActionChecked || cleared.ForceEnabled || cleared.ListEnabled);
}

TEST(WindowsEndRuns, WhenNoEndFollowsTheLogSaysSoAndTheTickRunsAgain)
{
    const QString noEnd = QStringLiteral("INFO: Die Sitzung wird nicht beendet, der Scheduler läuft weiter.");
    struct Case {
        const char* what;
        EndControls controls;
        bool actionOk;
        bool executes;
        bool errorLine;
        bool stop;
        bool tickOn;
    };
    // Each variant starts from a preset and changes one control, as a user could while the tasks
    // run. Finishing must follow the controls as they stand then, not the code they came from.
    EndControls unchecked = PresetEndControls(0);
    unchecked.ActionChecked = false; // the user unchecked the box during the run
    EndControls standby = PresetEndControls(0);
    standby.ListIndex = 4;
    EndControls close = PresetEndControls(0);
    // Index 6 closes the scheduler itself: no system action is executed, a close is posted
    // instead, and the tick stays off.
    close.ListIndex = 6;
    EndControls unforced = PresetEndControls(2);
    unforced.ForceChecked = false;
    const Case cases[] = {
        {"no end code", PresetEndControls(-1), true, false, false, false, true},
        {"box unchecked", unchecked, true, false, false, false, true},
        {"power off failed", PresetEndControls(0), false, true, true, true, true},
        {"power off", PresetEndControls(0), true, true, false, false, false},
        {"restart unforced", unforced, true, true, false, false, false},
        {"standby ends no session", standby, true, true, false, false, true},
        {"close the scheduler", close, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowsEndFinish f = FinishWindowsEnd(c.controls);
        EXPECT_EQ(f.ExecuteAction, c.executes);
        // The error text is passed in every case, successful ones included, so an error line may
        // appear only through a failed action and not because a text is at hand.
        const WindowsEndAfter a = AfterWindowsEnd(f, c.actionOk, QStringLiteral("#5 - Zugriff verweigert"));
        EXPECT_EQ(a.ErrorLine.isEmpty(), !c.errorLine);
        if (c.errorLine) {
            EXPECT_EQ(a.ErrorLine,
                      QStringLiteral("Beim Herunterfahren oder Abmelden ist ein Fehler aufgetreten: #5 - Zugriff verweigert"));
        }
        // A failed power-off sets both flags: scheduling stops, yet the tick is on and the log
        // says that the session goes on.
        EXPECT_EQ(a.StopScheduling, c.stop);
        EXPECT_EQ(a.TickOn, c.tickOn);
        EXPECT_EQ(a.NoEndLine, c.tickOn ? noEnd : QString());
    }
    // Only a box left checked removes the hook; index 4 keeps it (no end of
    // the session to let through).
    EXPECT_FALSE(FinishWindowsEnd(unchecked).Unsubclass);
    EXPECT_FALSE(FinishWindowsEnd(standby).Unsubclass);
    EXPECT_TRUE(FinishWindowsEnd(close).Unsubclass);
    EXPECT_TRUE(FinishWindowsEnd(close).PostClose);
    EXPECT_FALSE(FinishWindowsEnd(unforced).Force);
}

TEST(WindowsEndRuns, TheBlockReasonNamesTheTask)
{
    // The fake bus is declared before the event source that uses its client, and so is destroyed
    // after it.
    FakeSessionServices bus;
    FakeLogind& logind = bus.AddLogind();
    SystemEventSource events(bus.Client(), QStringLiteral("Dorader"));
    EXPECT_EQ(ShutdownBlockReasonCreate(events, QStringLiteral("Nightly")), QString());
    ASSERT_EQ(logind.Inhibitors().size(), 1);
    // The arguments of logind's Inhibit call in order: what is blocked, who blocks, why, and the
    // mode. The task's name belongs in the third, which is the reason shown to the user.
    EXPECT_EQ(logind.Inhibitors()[0].Arguments,
              (QStringList{"shutdown", "Dorader", "Task 'Nightly' gestartet...", "block"}));
    ShutdownBlockReasonDestroy(events);
    // An inhibitor lasts as long as its file descriptor is open, so destroying the reason has to
    // close that descriptor.
    EXPECT_TRUE(logind.Released(0, 10000));

    logind.RefuseInhibit = true;
    // An empty result means success; a refusal comes back as text, with the function's name in
    // front of the bus error.
    EXPECT_EQ(ShutdownBlockReasonCreate(events, QStringLiteral("Nightly")),
              QStringLiteral("ShutdownBlockReasonCreate: Permission denied"));
}
