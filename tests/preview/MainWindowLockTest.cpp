// The main window's lock over command sets that hold the main and report
// commands where the lock reads them: what is off during a run, what comes
// back after it, the preview commands, the progress bar with "STOP", the
// comparison pane, the busy cursor and the pairing of every lock with an
// unlock.
#include "TestSupport.h"
#include "StandInMainWindow.h"
#include "core/RunState.h"
#include "preview/PreviewState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMap>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// "id" -> enabled for every control of the set down to maxDepth pop-up
// levels (0: the bars' own controls), named "bar:id".
QMap<QString, bool> states(CommandBars* set, int maxDepth)
{
    // The map is keyed by "bar:id", for example "2:121", and sorted by that text. Two controls
    // with the same id in one bar share a key, so the one visited last decides the value.
    QMap<QString, bool> out;
    // A named std::function is needed because the walk calls itself through the captured
    // reference, which a lambda held in an auto variable cannot do.
    std::function<void(int, CommandBar*, int)> walk = [&](int barIndex, CommandBar* bar, int depth) {
        // Depth 0 is the bar itself, so maxDepth 2 visits depths 0, 1 and 2 and turns back at 3.
        // The null test ends the branch at a control that has no pop-up.
        if (!bar || depth > maxDepth)
            return;
        for (CommandBarControl* c : bar->Controls()) {
            out.insert(QStringLiteral("%1:%2").arg(barIndex).arg(c->Id()), c->Enabled());
            walk(barIndex, c->CommandBarPopup(), depth + 1);
        }
    };
    // Bars are counted from 1 up to and including Count(), and that number becomes the first part
    // of the key.
    for (int i = 1; i <= set->Count(); ++i)
        walk(i, set->Bar(i), 0);
    return out;
}

// Returns the keys rather than a yes or no, so a failed comparison with an empty list prints which
// controls are wrong. An empty set of states gives an empty list too.
QStringList differing(const QMap<QString, bool>& s, bool expected)
{
    QStringList out;
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.value() != expected)
            out << it.key();
    return out;
}

bool busyCursorShown()
{
    // overrideCursor() is null while no override is set, so the pointer is tested before its shape
    // is read.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

class Lock : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        // The override cursor belongs to the application, not to the window, and would carry over
        // into the next test if a failed one left it set.
        SetOverrideBusyCursor(false);
        reset();
    }
    // These three values are global and outlive the window, so they are put back both before and
    // after a test.
    static void reset()
    {
        RunInProgress() = false;
        RunState() = RunStateRunning;
        ReportHoldsPreview() = false;
    }
    StandInMainWindow w;
};

TEST_F(Lock, DuringARunEveryCommandIsOffAndTheQuitCommandWhereverItStands)
{
    // This flag, the run state and the stop request start with values a lock has to deal with. The
    // last two are expected back at "running" and 0, which would prove nothing if they began
    // there.
    ReportHoldsPreview() = true;
    RunState() = RunStateCancelledByUser;
    w.lock.ReportStopRequested = 1;
    w.Calls.clear();
    w.DisableControls(false);

    // The sweep reaches two pop-up levels; "Dorader beenden" stands three
    // deep here and is switched off on its own.
    EXPECT_EQ(differing(states(w.mainSet, 2), false), QStringList());
    EXPECT_FALSE(w.MainControl(MainCommand::Quit)->Enabled());
    EXPECT_EQ(differing(states(w.reportSet, 2), false), QStringList());
    EXPECT_FALSE(w.reportSet->Bar(ReportBar::Progress)->Visible());
    EXPECT_FALSE(w.profileListEnabled);
    EXPECT_TRUE(busyCursorShown());
    EXPECT_TRUE(RunInProgress());
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_EQ(w.lock.ReportStopRequested, 0);
    EXPECT_TRUE(w.lock.Locked());
    // The list was emptied right before the lock, so it is compared whole, order included. With
    // the argument false there is no "share:stop shown" entry and no event processing.
    EXPECT_EQ(w.Calls, (QStringList{"DisableControls(0)", "SetBusyCursor(1)", "share:lock", "LogWindow_Disable"}));
}

TEST_F(Lock, AfterTheRunThePreviewCommandsFollowThePreviewInTheReport)
{
    using namespace ReportCommand;
    for (const bool holds : {false, true}) {
        SCOPED_TRACE(holds ? "after a preview" : "after a copy run");
        w.DisableControls(false);
        // Set between lock and unlock, as a run would do it: the unlock decides by the value it
        // finds at that moment, not by the one at lock time.
        ReportHoldsPreview() = holds;
        // A state other than "running" tells two results apart: RunState() goes back to running,
        // while RunStateAtUnlock() keeps how the run ended.
        RunState() = RunStateStopProfile;
        w.Calls.clear();
        w.EnableControls();

        EXPECT_EQ(differing(states(w.mainSet, 2), true), QStringList());
        EXPECT_TRUE(w.MainControl(MainCommand::Quit)->Enabled());
        // The preview commands of bars 2 and 3, with the two pop-ups of bar 3
        // and what stands directly in them.
        const struct {
            int bar;
            int id;
        } preview[] = {{2, ProcessPreview}, {2, FolderPopup}, {2, RemovePopup}, {2, ExpandWithActions},
                       {2, ExpandWithActionsUnfiltered}, {2, ExpandWithCopies}, {3, ProcessPreview},
                       {3, RemoveIdentical}, {3, ExpandWithActions}, {3, ExpandWithActionsUnfiltered},
                       {3, ExpandWithCopies}, {3, FolderPopup}, {3, RemovePopup}, {3, ExpandAll}, {3, 229},
                       {3, 257}};
        for (const auto& p : preview)
            EXPECT_EQ(w.ReportControl(p.bar, p.id)->Enabled(), holds) << p.bar << ":" << p.id;
        // Every top-level control of bars 4, 5, 6, 9 and 10, their pop-ups'
        // insides as the sweep left them.
        for (int bar : {4, 5, 6, 9, 10}) {
            // The ids are shifted by ten per bar: bar 4 checks 440, 441 and 442, and 443 inside
            // its pop-up; bar 10 checks 500 to 502, and 503 inside.
            for (int id : {400, 401, 402})
                EXPECT_EQ(w.ReportControl(bar, id + bar * 10)->Enabled(), holds) << bar << ":" << id;
            EXPECT_TRUE(w.ReportControl(bar, 403 + bar * 10)->Enabled());
        }
        // Commands outside the table stay on; the pop-up's inside in bar 2.
        EXPECT_TRUE(w.ReportControl(2, 121)->Enabled());
        EXPECT_TRUE(w.ReportControl(3, 121)->Enabled());
        EXPECT_TRUE(w.ReportControl(7, 470)->Enabled());
        // The same id follows the preview in bar 3 but not here, so the table has to be applied by
        // bar and id together, not by id alone.
        EXPECT_TRUE(w.ReportControl(2, RemoveIdentical)->Enabled());
        // The progress bar with "STOP" is off and hidden.
        EXPECT_FALSE(w.ReportControl(ReportBar::Progress, Stop)->Enabled());
        EXPECT_FALSE(w.ReportControl(ReportBar::Progress, ProgressBar)->Enabled());
        EXPECT_FALSE(w.reportSet->Bar(ReportBar::Progress)->Visible());
        EXPECT_EQ(w.share->ReportProgress, 0);

        EXPECT_TRUE(w.profileListEnabled);
        EXPECT_FALSE(busyCursorShown());
        EXPECT_FALSE(RunInProgress());
        EXPECT_EQ(RunState(), RunStateRunning);
        EXPECT_EQ(w.lock.RunStateAtUnlock(), RunStateStopProfile);
        EXPECT_FALSE(w.lock.Locked());
        // The bool is written as a number, so the entry reads "share:preview(0)" in the first pass
        // and "share:preview(1)" in the second. The busy cursor goes last, after the log window is
        // usable again.
        EXPECT_EQ(w.Calls, (QStringList{"EnableControls", "StatusbarSetTextLeft()", "Init_Menu_Toolbar_Profilliste",
                                        "share:unlock", QStringLiteral("share:preview(%1)").arg(holds),
                                        "share:stop hidden", "LogWindow_Enable", "SetBusyCursor(0)"}));
    }
}

TEST_F(Lock, AReportOperationShowsTheStopBarUntilItEnds)
{
    using namespace ReportCommand;
    w.Calls.clear();
    w.DisableControls(true);
    EXPECT_TRUE(w.reportSet->Bar(ReportBar::Progress)->Visible());
    EXPECT_TRUE(w.ReportControl(ReportBar::Progress, Stop)->Enabled());
    EXPECT_TRUE(w.ReportControl(ReportBar::Progress, ProgressBar)->Enabled());
    EXPECT_EQ(w.share->ReportProgress, 0);
    // The progress bar is bar 8. With its two live controls taken out of the map, whatever remains
    // must be off.
    QMap<QString, bool> rest = states(w.reportSet, 2);
    rest.remove(QStringLiteral("8:%1").arg(Stop));
    rest.remove(QStringLiteral("8:%1").arg(ProgressBar));
    EXPECT_EQ(differing(rest, false), QStringList());
    EXPECT_FALSE(w.MainControl(MainCommand::Quit)->Enabled());
    // The bar is painted before the operation starts.
    EXPECT_EQ(w.Calls, (QStringList{"DisableControls(1)", "SetBusyCursor(1)", "share:lock", "LogWindow_Disable",
                                    "share:stop shown", "ProcessEvents"}));

    w.EnableControls();
    EXPECT_FALSE(w.reportSet->Bar(ReportBar::Progress)->Visible());
    EXPECT_FALSE(w.ReportControl(ReportBar::Progress, Stop)->Enabled());
}

TEST_F(Lock, ACommandFourPopUpsDeepKeepsItsState)
{
    // Both starting states are needed: a sweep that wrongly switched this command off would go
    // unnoticed with false, and one that switched it on would go unnoticed with true.
    for (const bool enabled : {false, true}) {
        CommandBarControl* deep = w.MainControl(StandInMainWindow::DeepCommand);
        deep->SetEnabled(enabled);
        w.DisableControls(false);
        EXPECT_EQ(deep->Enabled(), enabled);
        EXPECT_FALSE(w.MainControl(StandInMainWindow::InnerCommand)->Enabled());
        w.EnableControls();
        EXPECT_EQ(deep->Enabled(), enabled);
        // Despite the function's name, the second argument is the enabled state to set: with true,
        // the inner command comes out enabled. Passing the opposite of the deep command's state
        // makes a change to it visible.
        Disable_Report_Toolbar_und_Menu(w.mainSet, !enabled);
        EXPECT_EQ(deep->Enabled(), enabled);
        EXPECT_EQ(w.MainControl(StandInMainWindow::InnerCommand)->Enabled(), !enabled);
    }
}

TEST_F(Lock, TheComparisonPaneComesBackOnlyWhenItsCommandIsCheckedAfterAPreview)
{
    const struct {
        const char* what;
        bool holds;
        bool checked;
        bool shown;
    } cases[] = {
        {"preview, table checked", true, true, true},
        {"preview, table unchecked", true, false, false},
        {"copy run, table checked", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int bar : {ReportBar::Menu, ReportBar::Tools})
            w.ReportControl(bar, ReportCommand::ComparisonTable)->SetChecked(c.checked);
        w.DisableControls(false);
        ReportHoldsPreview() = c.holds;
        // Starts as the opposite of the expected result, so the unlock must really set the pane in
        // each case.
        w.share->ComparisonPaneShown = !c.shown;
        w.EnableControls();
        EXPECT_EQ(w.share->ComparisonPaneShown, c.shown);
        // The command's own enabled state depends on the preview alone; its check mark decides
        // about the pane.
        for (int bar : {ReportBar::Menu, ReportBar::Tools})
            EXPECT_EQ(w.ReportControl(bar, ReportCommand::ComparisonTable)->Enabled(), c.holds);
    }
}

TEST_F(Lock, OneUnlockEndsAnyNumberOfLocksAndTheHiddenPaneComesBack)
{
    // The tag "1" marks the pane as hidden by the progress view. The unlock shows such a pane and
    // sets the tag to "0", which is why the later unlock leaves the pane hidden.
    w.topTag = QStringLiteral("1");
    w.topPaneVisible = false;
    w.DisableControls(false);
    w.DisableControls(true);
    w.EnableControls();
    // Qt keeps override cursors on a stack. If each lock pushed one, a single unlock would leave
    // one behind and this would not be null.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(RunInProgress());
    EXPECT_EQ(differing(states(w.mainSet, 2), true), QStringList());
    EXPECT_TRUE(w.topPaneVisible);
    EXPECT_EQ(w.topTag, QStringLiteral("0"));

    // A pane the progress view did not hide stays as it is.
    w.topPaneVisible = false;
    w.DisableControls(false);
    w.EnableControls();
    EXPECT_FALSE(w.topPaneVisible);
}

TEST_F(Lock, TheGuardUnlocksOnEveryWayOut)
{
    try {
        // The guard is created before the lock, and its destructor runs while the exception leaves
        // the block, so the window is unlocked by the time the checks below run.
        MainWindowLockGuard guard(w);
        w.DisableControls(false);
        throw std::runtime_error("unexpected");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(w.lock.Locked());
    EXPECT_FALSE(RunInProgress());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.MainControl(MainCommand::Quit)->Enabled());

    // Work that unlocked the window itself is not unlocked twice.
    w.Calls.clear();
    {
        MainWindowLockGuard guard(w);
        w.DisableControls(false);
        w.EnableControls();
    }
    // Counted after the inner block, when the guard is already destroyed, so an extra unlock from
    // its destructor would show up as 2.
    EXPECT_EQ(w.Calls.count(QStringLiteral("EnableControls")), 1);
}

} // namespace
