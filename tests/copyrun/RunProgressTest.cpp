/*
 * Checks what a copy run shows while it works: elapsed times, the bars of the folder pair and of
 * the file, the blinking pause button and the tray icon. The fixture tests prepare the global run
 * state, call a display routine and read back the label texts, bar values and calls recorded by
 * the hooked host. The base fixture resets that state and swaps the wait clock for one that adds
 * up milliseconds; the derived fixture adds a half-finished folder pair and a file already
 * started. The clocks are global, so one that refers to a test's own objects has to be taken out
 * before those objects go.
 */
#include "copyrun/CopyProgress.h"
#include "copyrun/FileCopyProgress.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunStatistics.h"
#include "settings/NumberFormat.h"
#include "core/RunMode.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"
#include "CopyRunFixtures.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
class RunProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from empty statistics in a plain copy run with progress shown, so a test sets
        // only the values it depends on. The name 'Daily' comes back in the pause messages.
        CurrentRunStatistics() = RunStatistics{};
        CurrentRun().RunKind = RunKindCopyRun;
        CurrentProfile().ShowCopyProgress = true;
        CurrentProfile().ProfileName = QStringLiteral("Daily");
        // With the animation off and the frame at 0, the first animated step has to produce frame
        // 1.
        TaskbarIconAnimationOn() = false;
        TaskbarIconAnimationFrame() = 0;
        // The pause's blinking sleeps on the wait clock, which here moves on
        // at once.
        SetWaitClock({{}, [this](int ms) { sleptMs += ms; }});
    }
    void TearDown() override
    {
        // The wait hook holds this fixture's address, so it is removed before the fixture is
        // destroyed.
        SetWaitClock({});
        CurrentRunStatistics() = RunStatistics{};
        Mode().Start = StartMode::None;
    }
    int sleptMs = 0;
    HookedRunHost host;
    // Declared after host, so it is constructed later and destroyed first; the scope does not
    // outlive the host it points to.
    HostScope scope{&host};
};

TEST(ElapsedTime, HoursAreNeitherPaddedNorLimited)
{
    EXPECT_EQ(ElapsedTimeText(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(ElapsedTimeText(65), QStringLiteral("0:01:05"));
    // 3725 = 1 x 3600 + 2 x 60 + 5: minutes and seconds are padded to two digits, the hour is not.
    EXPECT_EQ(ElapsedTimeText(3725), QStringLiteral("1:02:05"));
    // 90061 = 25 x 3600 + 60 + 1: past a full day the hours go on to 25, with no day part split
    // off.
    EXPECT_EQ(ElapsedTimeText(90061), QStringLiteral("25:01:01"));
}

TEST_F(RunProgress, ElapsedTimesOfRunProfileAndPair)
{
    RunStatistics& s = CurrentRunStatistics();
    // Retried when the clock passes a second boundary in between.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Date values count in days, so a span in seconds is divided by 86400 before it is
        // subtracted.
        const double now = NowDateValue();
        s.Run.RunStart = now - 3725.0 / 86400.0;
        s.ProfileStart = now - 90061.0 / 86400.0;
        // A start of 0 stands for a pair that has not begun. The marker text in label 6 then has
        // to survive the call, which shows that the label is skipped and not set to zero time.
        s.PairStart = 0;
        host.VorgangInfo[6] = QStringLiteral("unchanged");
        Show_Fortschritt_Dauer_All();
        // An unchanged clock after the call means the routine saw the same moment as the test, so
        // the texts can be compared exactly.
        if (NowDateValue() == now)
            break;
    }
    EXPECT_EQ(host.VorgangInfo[17], QStringLiteral("1:02:05"));
    EXPECT_EQ(host.VorgangInfo[18], QStringLiteral("25:01:01"));
    EXPECT_EQ(host.VorgangInfo[6], QStringLiteral("unchanged")); // no pair has started
    s.PairStart = NowDateValue();
    Show_Fortschritt_Dauer_All();
    // Only the prefix is compared, which leaves up to nine seconds between setting the start and
    // showing the time.
    EXPECT_TRUE(host.VorgangInfo[6].startsWith(QStringLiteral("0:00:0")));
}

TEST_F(RunProgress, FolderPairProgressByRunKindAndProfile)
{
    RunStatistics& s = CurrentRunStatistics();
    // The pair stands at 10 of 40 MB, which gives the bar 25 percent. The divisor of 1048576 turns
    // bytes into the unit used by the ready-made total text.
    s.FolderPairBytesTotal = 40 * 1048576;
    s.BytesVisited = 10 * 1048576;
    s.PairSizeDivisor = 1048576;
    s.PairTotalText = QStringLiteral("40.00 MB");
    s.ItemsVisited = 3;
    s.ItemsTotal = 12;
    // A preview shows nothing even with the profile option on, a copy run follows the option, and
    // the processing of a preview shows the progress even with the option off.
    struct Case {
        int kind;
        bool showProgress;
        bool shown;
    } cases[] = {
        {RunKindPreview, true, false},
        {RunKindCopyRun, false, false},
        {RunKindCopyRun, true, true},
        {RunKindPreviewProcessing, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The bar and labels keep their values from one case to the next, so whether anything was
        // shown is judged by the calls, which start empty for each case.
        host.Calls.clear();
        CurrentRun().RunKind = c.kind;
        CurrentProfile().ShowCopyProgress = c.showProgress;
        // With 0 as argument the label shows BytesVisited, here 10.00.
        Show_Fortschritt_Ordnerpaar(0);
        EXPECT_EQ(!host.Calls.isEmpty(), c.shown);
        if (c.shown) {
            EXPECT_EQ(host.Fortschritt[0], 25);
            EXPECT_EQ(host.VorgangInfo[16], QStringLiteral("3 / 12"));
            EXPECT_EQ(host.VorgangInfo[7], QLocale().toString(10.0, 'f', 2) + QStringLiteral(" / 40.00 MB"));
        }
    }
    // At the total the bar keeps its value; the labels still move.
    s.ItemsVisited = 12;
    // The run kind is still that of the last case, which does show progress. BytesVisited has
    // stayed at 10 MB, yet the label reads 40.00, the amount passed in.
    Show_Fortschritt_Ordnerpaar(s.FolderPairBytesTotal);
    EXPECT_EQ(host.Fortschritt[0], 25);
    EXPECT_EQ(host.VorgangInfo[16], QStringLiteral("12 / 12"));
    EXPECT_EQ(host.VorgangInfo[7], QLocale().toString(40.0, 'f', 2) + QStringLiteral(" / 40.00 MB"));
}

// The end of a copied file is held until the display is painted; the next
// action sets those elements anew, so what it held is dropped, and a file
// that took longer than the refresh interval is shown as it ends.
TEST_F(RunProgress, TheEndOfAFileIsShownWithTheNextPaintUnlessTheNextFileCameFirst)
{
    // The progress clock reads this local variable by reference, so the hook is taken out again at
    // the end of the test.
    qint64 clockMs = 50000;
    SetProgressClock([&clockMs] { return clockMs; });
    struct Case {
        const char* name;
        qint64 tookMs;
        bool nextAction, paint;
        QString bytes;
        int bar;
    };
    // Built with the formatter itself, so the expected text holds under different number settings.
    const QString size = FormatSizeByUnit(0, 123456, false, false, false);
    const Case cases[] = {
        {"held, then painted", 5, false, true, size, 100},
        {"held, not yet painted", 5, false, false, QStringLiteral("-"), 0},
        {"the next file came first", 5, true, true, QStringLiteral("-"), 0},
        {"a long file", 1500, false, false, size, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the byte label back to '-' and the file bar to 0. These are the values a case
        // expects when the end of the file has not reached the display.
        Vorgang_ShowAktionInfo(QStringLiteral("DATEI KOPIEREN"), QStringLiteral("a.bin"), QStringLiteral("/s"),
                               QStringLiteral("/t"));
        StartCopyProgress(123456, kCopyQuickRefresh, kCopyFullRefresh);
        // 5 ms stays within the refresh interval, so the end is held back; 1500 ms exceeds it and
        // the end appears without a paint.
        clockMs += c.tookMs;
        ShowCopyDone(123456);
        if (c.nextAction)
            Vorgang_ShowAktionInfo(QStringLiteral("DATEI KOPIEREN"), QStringLiteral("b.bin"), QStringLiteral("/s"),
                                   QStringLiteral("/t"));
        if (c.paint)
            PaintRunDisplay();
        EXPECT_EQ(host.VorgangInfo[13], c.bytes);
        EXPECT_EQ(host.Fortschritt[1], c.bar);
    }
    // Paints once more while the test's clock is still in place, so nothing held here is left for
    // a later test.
    PaintRunDisplay();
    SetProgressClock({});
}

TEST_F(RunProgress, ResetLeavesTheRunAndProfileTimes)
{
    host.VorgangInfo[17] = QStringLiteral("1:00:00");
    host.VorgangInfo[18] = QStringLiteral("0:30:00");
    host.Fortschritt[3] = 50;
    Vorgang_ResetInfoDisplay();
    // The bound is inclusive: labels 0 to 16 are reset, while 17 and 18 carry the run and profile
    // times and stay.
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(host.VorgangInfo[i], QStringLiteral("-")) << i;
    EXPECT_EQ(host.VorgangInfo[17], QStringLiteral("1:00:00"));
    EXPECT_EQ(host.VorgangInfo[18], QStringLiteral("0:30:00"));
    EXPECT_EQ(host.Fortschritt[3], 0);
}

TEST_F(RunProgress, TheTrayIconAlternatesOnlyWhileAnimated)
{
    // The fixture has switched the animation off, so this call must not reach the host.
    Vorgang_AnimateTaskbarIcon();
    EXPECT_TRUE(host.Calls.isEmpty());
    TaskbarIconAnimationOn() = true;
    for (int i = 0; i < 3; ++i)
        Vorgang_AnimateTaskbarIcon();
    EXPECT_EQ(host.Calls, QStringList({QStringLiteral("picTaskbar(1)"), QStringLiteral("picTaskbar(0)"),
                                       QStringLiteral("picTaskbar(1)")}));
}

TEST_F(RunProgress, PauseBlinksUntilTheStateChangesAndShowsTheSchedulerTask)
{
    for (StartMode mode : {StartMode::MainWindow, StartMode::Scheduler}) {
        SCOPED_TRACE(int(mode));
        Mode().Start = mode;
        host.Calls.clear();
        int events = 0;
        // The state changes at the third round of event processing, so the pause is expected to
        // blink exactly three times.
        host.OnEvents = [&] {
            if (++events == 3)
                RunState() = RunStateRunning;
        };
        RunState() = RunStatePaused;
        sleptMs = 0;
        Pause();
        EXPECT_EQ(RunState(), RunStateRunning);
        // One wait of 250 ms for each of the three rounds makes 750 ms, all of it on the replaced
        // clock.
        EXPECT_EQ(sleptMs, 3 * 250);
        // Only the first three entries are compared, because leaving the pause adds another one
        // that turns bold off; that one is checked as the last entry below.
        EXPECT_EQ(host.Calls.filter(QStringLiteral("cmdVorgangBold(0)=")).mid(0, 3),
                  QStringList({QStringLiteral("cmdVorgangBold(0)=1"), QStringLiteral("cmdVorgangBold(0)=0"),
                               QStringLiteral("cmdVorgangBold(0)=1")}));
        // The closing part '(0)' right after the name keeps the cmdVorgangBold entries out of this
        // filter.
        EXPECT_EQ(host.Calls.filter(QStringLiteral("cmdVorgang(0)")),
                  QStringList({QStringLiteral("cmdVorgang(0)=1;4"), QStringLiteral("cmdVorgang(0)=1;;")}));
        EXPECT_EQ(host.Calls.filter(QStringLiteral("cmdVorgangBold")).last(), QStringLiteral("cmdVorgangBold(0)=0"));
        const QStringList scheduler = host.Calls.filter(QRegularExpression(QStringLiteral("^(cbrMain|LogScheduler|SetTaskStatus)")));
        if (mode == StartMode::Scheduler) {
            // The order counts: the three controls switch over, then the log line is written, then
            // the task status is set. Resuming runs the same sequence with the control values
            // reversed.
            EXPECT_EQ(scheduler,
                      QStringList({QStringLiteral("cbrMain(7)=1"), QStringLiteral("cbrMain(8)=0"),
                                   QStringLiteral("cbrMain(9)=0"),
                                   QStringLiteral("LogScheduler(Das Profil 'Daily' wurde angehalten.)"),
                                   QStringLiteral("SetTaskStatus(4,1)"), QStringLiteral("cbrMain(7)=0"),
                                   QStringLiteral("cbrMain(8)=1"), QStringLiteral("cbrMain(9)=1"),
                                   QStringLiteral("LogScheduler(Das Profil 'Daily' wird fortgesetzt.)"),
                                   QStringLiteral("SetTaskStatus(1,1)")}));
        } else {
            EXPECT_TRUE(scheduler.isEmpty());
        }
    }
}

class CopyProgress : public RunProgress {
protected:
    void SetUp() override
    {
        // Has to come first, because the base version replaces the whole statistics and would wipe
        // the values set below.
        RunProgress::SetUp();
        RunStatistics& s = CurrentRunStatistics();
        s.FolderPairBytesTotal = 100 * 1048576;
        s.PairSizeDivisor = 1048576;
        s.PairTotalText = QStringLiteral("100 MB");
        s.BytesVisited = 50 * 1048576; // the file being copied included
        // Installed before the file is started, so the start and the later callbacks are measured
        // on the same clock.
        UseSteppingClock(1500);
        StartFileProgress(kSize);
    }
    static constexpr qint64 kSize = 20 * 1048576;
};

TEST_F(CopyProgress, AStopRequestCancelsTheCopy)
{
    for (int state : {RunStateStopProfile, RunStateCancelledByUser, RunStateCancelledByError}) {
        RunState() = state;
        EXPECT_EQ(CopyProgressCallback(kSize, 0, kSize, 0, 1, CopyProgressChunkFinished), CopyProgressCancel);
        EXPECT_EQ(MoveProgressCallback(kSize, 0, kSize, 0, 1, CopyProgressChunkFinished), CopyProgressCancel);
    }
    RunState() = RunStateRunning;
    EXPECT_EQ(CopyProgressCallback(kSize, 0, kSize, 0, 1, CopyProgressStreamSwitch), CopyProgressContinue);
    // Nothing was cleared in between, so this covers the cancelled calls too: neither they nor the
    // stream switch touch the display.
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(CopyProgress, ShowsTheFileAndThePairWhileCopying)
{
    const qint64 half = kSize / 2;
    ASSERT_EQ(CopyProgressCallback(kSize, half, kSize, half, 1, CopyProgressChunkFinished), CopyProgressContinue);
    EXPECT_EQ(host.VorgangInfo[13], QLocale().toString(half) + QStringLiteral(" / ") + QLocale().toString(kSize));
    EXPECT_EQ(host.Fortschritt[1], 50);
    // The clock's step of 1500 ms is cut down to whole seconds. Half the file took that long, so
    // the remaining half is estimated at the same time.
    EXPECT_EQ(host.VorgangInfo[8], QStringLiteral("0:00:01"));
    EXPECT_EQ(host.VorgangInfo[1], QLocale().toString(10.0, 'f', 2));
    EXPECT_EQ(host.VorgangInfo[9], QStringLiteral("0:00:01"));
    // 30 MB of the walk's 50 are behind the file, and half of it is written.
    EXPECT_EQ(host.Fortschritt[0], 40);
    // Processing events inside the callback is what lets a button take effect while a file is
    // being copied.
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("ProcessEvents")));

    // A move does not advance the pair.
    host.Fortschritt[0] = 0;
    ASSERT_EQ(MoveProgressCallback(kSize, half, kSize, half, 1, CopyProgressChunkFinished), CopyProgressContinue);
    EXPECT_EQ(host.Fortschritt[0], 0);
}

TEST_F(CopyProgress, AnEmptyFileLeavesTheBarAndTheRemainingTime)
{
    StartFileProgress(0);
    // With 0 of 0 bytes there is no share to work out, so the marker values must stay as they are.
    host.Fortschritt[1] = 77;
    host.VorgangInfo[9] = QStringLiteral("earlier");
    EXPECT_EQ(CopyProgressCallback(0, 0, 0, 0, 1, CopyProgressChunkFinished), CopyProgressContinue);
    EXPECT_EQ(host.Fortschritt[1], 77);
    EXPECT_EQ(host.VorgangInfo[9], QStringLiteral("earlier"));
}

TEST_F(CopyProgress, ThePauseButtonSuspendsTheCopyInsideTheProgressRoutine)
{
    int events = 0;
    host.OnEvents = [&] {
        ++events;
        // The first event, raised by the callback itself, pauses the run; the second, raised while
        // the pause blinks, lets it go on. The callback returns only after that, and with
        // Continue.
        RunState() = events == 1 ? RunStatePaused : RunStateRunning;
    };
    EXPECT_EQ(CopyProgressCallback(kSize, 1, kSize, 1, 1, CopyProgressChunkFinished), CopyProgressContinue);
    EXPECT_GE(events, 2);
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("cmdVorgang(0)=1;4")));
    // Stopped while paused: the next call cancels.
    host.OnEvents = [] { RunState() = RunStateStopProfile; };
    RunState() = RunStateRunning;
    // This call's events set the stop state. Its own result is left open; the following call has
    // to cancel.
    CopyProgressCallback(kSize, 2, kSize, 2, 1, CopyProgressChunkFinished);
    EXPECT_EQ(CopyProgressCallback(kSize, 3, kSize, 3, 1, CopyProgressChunkFinished), CopyProgressCancel);
}
} // namespace
