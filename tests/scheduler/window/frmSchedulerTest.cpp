// The scheduler window on the offscreen platform over a data folder of its
// own: the close rules, its saved state, bad settings and a damaged layout
// file, the progress panel, and the tray on a recording tray.
#include "GlobalStateScope.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"
#include "SchedulerTestSupport.h"

#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "preview/ProgressPanel.h"
#include "scheduler/SchedulerCommands.h"
#include "scheduler/views/SchedulerViews.h"
#include "scheduler/window/TaskListView.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "ui/Systray.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/HelpTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The desktop side of the tray: what was added, changed and removed.
class RecordingTray : public TrayShell {
public:
    // The log is held by reference, so it has to outlive the tray. The fixture keeps the list as a
    // member and hands the tray over with SetTrayShell, which TearDown undoes before the list
    // goes.
    explicit RecordingTray(QStringList& log) : m_log(log) {}
    void Notify(Message message, const TaskbarIconData& data) override
    {
        // Any message that is neither Add nor Modify is logged as "delete". An entry joins that
        // word and the tip, as in "add:Scheduler ist deaktiviert".
        const char* name = message == Message::Add ? "add" : message == Message::Modify ? "modify" : "delete";
        m_log << QStringLiteral("%1:%2").arg(QString::fromLatin1(name), data.Tip);
    }

private:
    QStringList& m_log;
};

// Gives each test a scheduler window over freshly emptied folders, with the clock, tray, shutdown,
// mail and Ctrl key replaced. SetUp prepares the process-wide state, a test writes its task and
// settings files next, and open() comes last because the window reads those files while loading.
class SchedulerWindowTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    testing_support::GlobalStateScope state_;

    void SetUp() override
    {
        InitProgramFolders();
        // A fatal failure here keeps the test body from running, but TearDown is still called. It
        // therefore has to cope with a window that was never opened.
        ASSERT_TRUE(tree.isValid());
        Mode().Start = StartMode::Scheduler;
        Mode().IsScheduler = true;
        Mode().IsSchedulerService = false;
        Options() = ProgramOptions();
        clock.At = 46085.4; // a weekday morning of 2026
        // The program keeps a pointer to the fixture's own clock, which is why TearDown takes it
        // back before the member is destroyed.
        SetClock(&clock);
        RunState() = RunStateRunning;
        // The folders are shared by the tests of this program, so what an earlier test saved would
        // otherwise be loaded by the next one. Removing a file that does not exist merely returns
        // false.
        for (const QString& f : {Paths().SchedulerLogFile, Paths().ErrorLogFile, Paths().ServiceTaskStatusFile,
                                 Paths().SchedulerSettingsFile, Paths().SettingsFile})
            QFile::remove(f);
        // TheServiceSavesNothingOnClosing demands that no .bin file exists after a close, so one
        // left by another test would make it fail.
        for (const QString& bin : QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}))
            QFile::remove(Paths().DataFolder + u'/' + bin);
        QDir(Paths().TaskFolder).removeRecursively();
        QDir().mkpath(Paths().TaskFolder);
        QDir(Paths().ProfileFolder).removeRecursively();
        QDir().mkpath(Paths().ProfileFolder);
        SetTrayShell(std::make_unique<RecordingTray>(trayLog));
    }

    void TearDown() override
    {
        // The window goes first, while the recording tray and the clock are still installed,
        // because its destruction takes the tray icon away. The explicit reset also matters for
        // lifetime: trayLog, actions and ctrlHeld are declared after the window and would be
        // destroyed before it, though the tray and the engine's callbacks refer to them.
        window.reset();
        SetTrayShell(nullptr);
        SetClock(nullptr);
        RunState() = RunStateRunning;
    }

    // The body is the whole INI text of the task. Tests that loop over cases write number 1 again
    // for each case, so they must do it before open().
    void task(int number, const QString& body) { writeSettings(TaskFile::PathOf(number, Paths().TaskFolder), body); }

    // A profile copying tree/<name>/source into tree/<name>/target.
    void profile(const QString& name) { writeCopyProfile(Paths().ProfileFolder, tree.path(), name); }

    // Opens a window over the data folder; the options as given after the
    // load (the load reads them from the files).
    frmScheduler& open(const std::function<void(ProgramOptions&)>& options = {})
    {
        // Assigning to the pointer builds the new window before it destroys an old one. Tests that
        // open several windows call window.reset() first, so that two never exist together.
        window = std::make_unique<frmScheduler>();
        // The engine's folder and callbacks are replaced before Form_Load, so that whatever the
        // load starts already meets the replacements.
        window->Engine().MutexFolder = tree.path() + QStringLiteral("/mutex");
        // Records the request and shuts nothing down. Code 4 without force becomes "4/0".
        window->Engine().ExecuteShutdownAction = [this](int code, bool force) {
            actions << QStringLiteral("%1/%2").arg(code).arg(force ? 1 : 0);
            return true;
        };
        window->Engine().SendMail = [](const QString&, int, const QString&, const QString&, bool, const QString&) {
            return true;
        };
        // The flag is read when the engine asks, not when the window opens, so a test may change
        // ctrlHeld at any time.
        window->Engine().CtrlHeld = [this] { return ctrlHeld; };
        QObject::connect(window.get(), &frmScheduler::WindowUnloaded, [this] { ++unloads; });
        window->Form_Load();
        // The tests run the ticks themselves.
        window->Engine().Timer1.stop();
        if (options)
            options(Options());
        return *window;
    }

    // The window opened, shown at 1000 x 640 and activated the first time.
    frmScheduler& openShown()
    {
        // Form_Activate is the step that places the splitters, so a test that measures panes has
        // to start from here or call it itself.
        frmScheduler& w = open();
        w.resize(1000, 640);
        w.show();
        QCoreApplication::processEvents();
        w.Form_Activate();
        return w;
    }

    QString schedulerKey(const QString& section, const QString& key) const
    {
        return ProfileGetItemWide(section, key, QStringLiteral("<none>"), Paths().SchedulerSettingsFile);
    }

    QTemporaryDir tree;
    TestClock clock;
    std::unique_ptr<frmScheduler> window;
    QStringList trayLog;
    QStringList actions;
    bool ctrlHeld = false;
    int unloads = 0;
};

// With this task, one call of Timer1_Timer after Timer_Activate is enough to start a run. It names
// no profiles.
const QString kActiveTask = QStringLiteral("[Task]\nName=Nightly\nActivated=1\nMode=9\n");

TEST_F(SchedulerWindowTest, TheCloseRulesMinimiseAskAndClose)
{
    struct Case {
        const char* what;
        // The value goes to CloseWithMode: 0 is the window's close button, 1 the quit command and
        // 3 the end of the program.
        int mode;
        bool minimizeWithX;
        bool confirm;
        bool active;
        bool taskChecked;
        int answer; // 0 no question expected, else the button pressed
        bool closes;
    };
    // Minimising comes before the question: the first case meets every condition for asking, yet
    // only minimises. The question needs the option, active scheduling and an activated task
    // together, and the three "no question" cases each take away one of them. In the second case
    // MinimizeWithXbutton is on but has no effect, because the mode is 1.
    const Case cases[] = {
        {"close button minimises", 0, true, true, true, true, 0, false},
        {"quit asks, yes", 1, true, true, true, true, QMessageBox::Yes, true},
        {"close button asks, no", 0, false, true, true, true, QMessageBox::No, false},
        {"no question while inactive", 0, false, true, false, true, 0, true},
        {"no question without an activated task", 0, false, true, true, false, 0, true},
        {"no question with the option off", 1, false, false, true, true, 0, true},
        {"the end of the program never asks", 3, true, true, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        task(1, c.taskChecked ? kActiveTask : QStringLiteral("[Task]\nName=Off\nActivated=0\nMode=9\n"));
        frmScheduler& w = open([&](ProgramOptions& o) {
            o.Scheduler.MinimizeWithXbutton = c.minimizeWithX;
            o.Scheduler.ConfirmExit = c.confirm;
        });
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (c.active)
            w.Engine().Timer_Activate(false);
        bool asked = false;
        // The answer must be arranged before CloseWithMode, since the message box runs its own
        // event loop and the call returns only once a button was pressed. If no box appears, asked
        // stays false and the check below fails.
        if (c.answer != 0)
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                asked = true;
                box->button(QMessageBox::StandardButton(c.answer))->click();
            });
        const bool closed = w.CloseWithMode(c.mode);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(asked, c.answer != 0);
        EXPECT_EQ(w.Unloaded(), c.closes);
        if (c.mode == 0 && c.minimizeWithX)
            EXPECT_TRUE(w.isMinimized());
        // Checked only for cases that close, because the state is saved on closing. The key holds
        // whether scheduling was active at that moment, which lets the next start take it up
        // again.
        if (c.closes)
            EXPECT_EQ(schedulerKey(QStringLiteral("Options"), QStringLiteral("SchedulerActivateLast")),
                      QString::fromLatin1(c.active ? "1" : "0"));
        window.reset();
        // Without this, the SchedulerActivateLast value saved by one case would be loaded by the
        // window of the next.
        QFile::remove(Paths().SchedulerSettingsFile);
    }
}

TEST_F(SchedulerWindowTest, ACloseDuringARealRunWaitsAndThenClosesWithItsFirstMode)
{
    profile(QStringLiteral("Small"));
    task(1, QStringLiteral("[Task]\nName=Run\nActivated=1\nMode=9\n[Profiles]\nP0=Small\nA0=1\n"));
    frmScheduler& w = open();
    // The engine's own run function is kept and called from the replacement, so that the close
    // requests arrive in the middle of a genuine run.
    auto realRun = w.Engine().Start_Kopiervorgang;
    ASSERT_TRUE(realRun);
    // Starts as true so that the test also fails when the replacement is never called.
    bool closedDuringRun = true;
    w.Engine().Start_Kopiervorgang = [&](CStringCollection& profiles, bool withoutChaining) -> long {
        closedDuringRun = w.CloseWithMode(0);
        EXPECT_EQ(RunState(), RunStateCancelledByUser);
        // The second request is made only if the first one returned false. It must neither close
        // the window at once nor lead to a second unload later.
        closedDuringRun = closedDuringRun || w.CloseWithMode(3); // asked again: still waits
        return realRun(profiles, withoutChaining);
    };
    // Task_Start_Manual runs the task of the selected row and returns after the run, so the checks
    // can follow directly. The window object is still owned by the fixture after unloading, which
    // keeps w valid.
    w.Engine().SelectedRow = 0;
    w.Engine().Task_Start_Manual();
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(w.Unloaded()) << "the window closes by itself once the run has ended";
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(QFileInfo::exists(Paths().SchedulerSettingsFile)) << "the deferred close still saves";
}

TEST_F(SchedulerWindowTest, TheSessionEndRunsTheWindowsEndTasksOfItsKindUnlessCtrlIsHeld)
{
    struct Case {
        int kind;          // 1 log-off, 2 shut down
        // Bit 1 stands for log-off and bit 2 for shut down, so 3 means both. A task of type 3 runs
        // at a log-off (1 & 3 = 1), one of type 2 does not (1 & 2 = 0).
        int taskEndType;   // the task's bits
        bool ctrl;
        bool runs;
    };
    for (const Case& c : {Case{2, 2, false, true}, Case{1, 2, false, false}, Case{1, 3, false, true},
                          Case{2, 2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.taskEndType << "/" << c.ctrl);
        task(1, QStringLiteral("[Task]\nName=AtEnd\nActivated=1\nMode=5\nStartUpExitWindowsType=%1\n")
                    .arg(c.taskEndType));
        ctrlHeld = c.ctrl;
        frmScheduler& w = open();
        int runs = 0;
        // Counts the runs without copying anything; the returned 0 reports a run without errors.
        w.Engine().Start_Kopiervorgang = [&](CStringCollection&, bool) -> long {
            ++runs;
            return 0;
        };
        w.Engine().Timer_Activate(false);
        w.Engine().WindowsEndKind = c.kind;
        // The close succeeds in all four cases, whether or not a task ran: the end of the session
        // is not held up by a refusal.
        EXPECT_TRUE(w.CloseWithMode(UnloadSessionEnd));
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        EXPECT_EQ(w.Engine().SchedulerActive, 0);
        window.reset();
    }
}

TEST_F(SchedulerWindowTest, TheServiceSavesNothingOnClosing)
{
    // Set before open(), because the window has to know already while loading that it belongs to
    // the service.
    Mode().IsSchedulerService = true;
    task(1, kActiveTask);
    frmScheduler& w = open();
    EXPECT_TRUE(w.isHidden());
    // Removed after the load, so that a file found below can only have been written by the close.
    QFile::remove(Paths().SchedulerSettingsFile);
    EXPECT_TRUE(w.CloseWithMode(0));
    EXPECT_FALSE(QFileInfo::exists(Paths().SchedulerSettingsFile));
    EXPECT_TRUE(QDir(Paths().DataFolder).entryList({QStringLiteral("*.bin")}).isEmpty());
    // The service shows no tray icon at any point: neither loading nor closing sent a message to
    // the tray.
    EXPECT_TRUE(trayLog.isEmpty());
}

TEST_F(SchedulerWindowTest, SchedulerDataAfterClosingComesBackAtTheNextStartByteForByte)
{
    task(1, kActiveTask);
    // The [Other] section means nothing to the window and must survive the save. The zoom value is
    // loaded but not changed, so it has to come back as 9.
    writeSettings(Paths().SchedulerSettingsFile, QStringLiteral("[Other]\nKeep=me\n[Calendar]\nZoomIndex=9\n"));
    {
        frmScheduler& w = open();
        w.show();
        EXPECT_EQ(w.Views()->ZoomIndex(SchedulerViews::Calendar), 9);
        // Through the commands, as the user changes them.
        w.Bars()->cbrMainMain_Execute(CommandOfGridLines(1));
        w.Bars()->cbrMainMain_Execute(503); // column switch 3
        w.Bars()->cbrMainMain_Execute(kSchedulerCmdShowCaptions);
        w.LogToolbarIconSize = 32;
        ASSERT_TRUE(w.CloseWithMode(1));
        window.reset();
    }
    const QByteArray first = ReadAll(Paths().SchedulerSettingsFile);
    EXPECT_EQ(schedulerKey(QStringLiteral("Other"), QStringLiteral("Keep")), QStringLiteral("me"));
    EXPECT_EQ(schedulerKey(QStringLiteral("TaskList"), QStringLiteral("Gridlines")), QStringLiteral("1"));
    EXPECT_EQ(schedulerKey(QStringLiteral("ShowColumns"), QStringLiteral("Column3")), QStringLiteral("0"));
    // The switches read here end at 4, and no key is written for a fifth.
    EXPECT_EQ(schedulerKey(QStringLiteral("ShowColumns"), QStringLiteral("Column5")), QStringLiteral("<none>"));
    EXPECT_EQ(schedulerKey(QStringLiteral("Calendar"), QStringLiteral("ZoomIndex")), QStringLiteral("9"));
    // Each view keeps its toolbar layout in a file of its own, and the log pane has one more.
    for (int v = 0; v < SchedulerViews::ViewCount; ++v)
        EXPECT_TRUE(QFileInfo::exists(ToolbarStatePath(SchedulerViews::LayoutName(SchedulerViews::View(v)))));
    EXPECT_TRUE(QFileInfo::exists(ToolbarStatePath(QStringLiteral("SchedulerLog"))));

    // A second window on the saved files. Nothing is changed in it, so its own save must reproduce
    // the file exactly; a key added, dropped or reordered between loading and saving would show up
    // in the comparison at the end.
    frmScheduler& again = open();
    again.show();
    EXPECT_EQ(again.TaskListGridLines, 1);
    EXPECT_FALSE(again.ColumnSwitch[3]);
    EXPECT_TRUE(again.ColumnSwitch[4]);
    EXPECT_EQ(again.LogToolbarIconSize, 32);
    EXPECT_FALSE(again.MainToolbarShowCaption);
    // Columns count from 0 here, so index 3 is the fourth grid column. Switch 4 was not touched
    // and leaves index 4 visible.
    EXPECT_TRUE(again.tvwTask->isColumnHidden(3)) << "grid column 4 follows switch 3";
    EXPECT_FALSE(again.tvwTask->isColumnHidden(4));
    ASSERT_TRUE(again.CloseWithMode(1));
    EXPECT_EQ(ReadAll(Paths().SchedulerSettingsFile), first);
}

TEST_F(SchedulerWindowTest, SettingsThatAreNoNumbersTakeTheirDefaultsAndADamagedLayoutLeavesTheBuiltBars)
{
    // Bad and good values are mixed within a section on purpose: a value that cannot be read must
    // not stop the reading of the keys after it. Column2 is unreadable and Column4 is absent; both
    // end up on, while the zeros of Column1 and Column3 are obeyed.
    writeSettings(Paths().SchedulerSettingsFile,
                  QStringLiteral("[ToolBarMain]\nIconSize=big\nShowCaption=0\n[ToolBarLogWindow]\nIconSize=32\n"
                                 "[Tasklist]\nGridlines=7\n[Systray]\nShowTTT=x\n"
                                 "[ShowColumns]\nColumn1=0\nColumn2=?\nColumn3=0\n"));
    // A layout file that is not one.
    WriteAll(ToolbarStatePath(QStringLiteral("SchedulerLog")), QByteArray("not a layout at all"));
    frmScheduler& w = open();
    EXPECT_EQ(w.MainToolbarIconSize, 32);
    EXPECT_FALSE(w.MainToolbarShowCaption) << "the keys after a bad one are still read";
    EXPECT_EQ(w.LogToolbarIconSize, 32);
    EXPECT_EQ(w.TaskListGridLines, 3);
    EXPECT_TRUE(w.TrayNotificationSwitch);
    EXPECT_FALSE(w.ColumnSwitch[1]);
    EXPECT_TRUE(w.ColumnSwitch[2]);
    EXPECT_FALSE(w.ColumnSwitch[3]);
    EXPECT_TRUE(w.ColumnSwitch[4]);
    CommandBars* logBars = w.LogPane()->cbrLogWindow();
    ASSERT_NE(logBars, nullptr);
    // These controls come from the bar as the program builds it. Finding each of them shows that
    // the unreadable layout neither emptied the bar nor removed part of it.
    for (int id : {196, 198, 3, 4, 193, 197, 211})
        EXPECT_NE(logBars->FindControl(id), nullptr) << id;
}

TEST_F(SchedulerWindowTest, TheRunButtonsAndTheDiskPause)
{
    frmScheduler& w = open();
    struct Case {
        int before;
        int button;
        int state;
        int reason;
    };
    // Button 0 switches between running and paused, and it turns a cancelled run into a paused one
    // as well. Buttons 1 and 2 end the run with states 2 and 3 and also leave a reason, 5 or 6;
    // pausing leaves none.
    for (const Case& c : {Case{RunStateRunning, 0, RunStatePaused, 0}, Case{RunStatePaused, 0, RunStateRunning, 0},
                          Case{RunStateCancelledByUser, 0, RunStatePaused, 0}, Case{RunStateRunning, 1, 2, 5},
                          Case{RunStateRunning, 2, 3, 6}}) {
        RunState() = c.before;
        // Cleared for each case, otherwise the reason of an earlier click could pass for the
        // result of this one.
        RunCancelReason() = 0;
        w.cmdVorgang_Click(c.button);
        EXPECT_EQ(RunState(), c.state) << c.before << "/" << c.button;
        EXPECT_EQ(RunCancelReason(), c.reason) << c.before << "/" << c.button;
    }
    // The engine hosts the run; the copy walk reads the panel's pause.
    RunHost& host = w.Engine();
    ProgressPanel* panel = w.picProgressInfo;
    panel->txtPause->setValue(25);
    EXPECT_EQ(panel->txtPause->value(), 20) << "the field never holds more than 20";
    // The delay is the field's value only while the box is checked: 20 unchecked gives 0, 20
    // checked gives 20.
    for (auto [checked, ms, delay] : {std::tuple{false, 20, 0}, std::tuple{true, 0, 0}, std::tuple{true, 20, 20}}) {
        panel->chkPause->setChecked(checked);
        panel->txtPause->setValue(ms);
        EXPECT_EQ(host.AccessDelayMs(), delay) << checked << "/" << ms;
    }
}

TEST_F(SchedulerWindowTest, TheAfterRunActionIsLeftOutAfterErrorsWhenTheBoxSaysSo)
{
    struct Case {
        long errors;
        bool skipOnErrors;
        bool acts;
    };
    // Only errors and a checked box together suppress the action. Two errors with the box off
    // still lead to it, and so does a checked box after a clean run.
    for (const Case& c : {Case{0, true, true}, Case{2, false, true}, Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.errors << "/" << c.skipOnErrors);
        task(1, kActiveTask);
        frmScheduler& w = open();
        w.Engine().Start_Kopiervorgang = [&](CStringCollection&, bool) -> long { return c.errors; };
        w.picProgressInfo->chkPCausschalten->setEnabled(true);
        w.picProgressInfo->chkPCausschalten->setChecked(true);
        // The index of the chosen entry reaches the shutdown callback as its code, hence the "4/0"
        // expected below.
        w.picProgressInfo->cboComputerBeenden->setCurrentIndex(4);
        w.picProgressInfo->chkPCausschaltenFehler->setChecked(c.skipOnErrors);
        w.Engine().Timer_Activate(false);
        // The list belongs to the fixture and would still hold the entry of the case before.
        actions.clear();
        w.Engine().Timer1_Timer();
        EXPECT_EQ(actions, c.acts ? QStringList{QStringLiteral("4/0")} : QStringList());
        window.reset();
    }
}

TEST_F(SchedulerWindowTest, TheTrayIconFollowsTheWindowStateAndTheTwoOptions)
{
    struct Case {
        bool minimised;
        int showOption;
        int minimizeOption;
        bool icon;
        bool hidden;
    };
    // WindowShowOption counts while the window is shown and WindowMinimizeOption while it is
    // minimised. Most rows set the option that does not count to a value that would give the
    // opposite result. Minimised, 0 gives no icon, 1 an icon with the window hidden, and 2 an icon
    // with the window left in place.
    const Case cases[] = {
        {false, 0, 1, false, false}, {false, 1, 0, true, false}, {false, 2, 0, true, false},
        {true, 1, 0, false, false},  {true, 0, 1, true, true},   {true, 0, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimised << c.showOption << c.minimizeOption);
        frmScheduler& w = open([&](ProgramOptions& o) {
            o.Scheduler.WindowShowOption = c.showOption;
            o.Scheduler.WindowMinimizeOption = c.minimizeOption;
        });
        w.show();
        if (c.minimised)
            w.setWindowState(Qt::WindowMinimized);
        // Form_Resize brings the icon in line with the window state. Calling it directly makes the
        // checks independent of when the platform delivers a resize event.
        w.Form_Resize();
        EXPECT_EQ(w.TrayIconPresent(), c.icon);
        EXPECT_EQ(w.isHidden(), c.hidden);
        if (c.icon)
            EXPECT_EQ(TaskbarIcon().Tip, QStringLiteral("Scheduler ist deaktiviert"));
        window.reset();
        EXPECT_FALSE(TaskbarIcon().Window) << "the icon goes with the window";
    }
}

TEST_F(SchedulerWindowTest, TheTrayIconAnimatesDuringARunAndReturnsToTheActivationImage)
{
    frmScheduler& w = open([](ProgramOptions& o) {
        o.Scheduler.WindowShowOption = 2;
        o.Scheduler.AnimateSystrayIcon = true;
    });
    w.show();
    w.Form_Resize();
    ASSERT_TRUE(w.TrayIconPresent());
    w.Systray_Start_Icon_Animation();
    EXPECT_FALSE(w.TimerVorgang.isActive()) << "no animation without a running task";
    w.Engine().TaskRunning = true;
    w.Systray_Start_Icon_Animation();
    EXPECT_TRUE(w.TimerVorgang.isActive());
    EXPECT_EQ(w.TimerVorgang.interval(), 250);
    QList<qint64> frames;
    // The animation step is called directly instead of waiting for the 250 ms timer. The two
    // images alternate, beginning with image 1, and the cache key identifies an image without
    // comparing pixels.
    for (int i = 0; i < 3; ++i) {
        w.Vorgang_AnimateTaskbarIcon();
        frames << TaskbarIcon().Icon.cacheKey();
    }
    EXPECT_EQ(frames[0], w.picTaskbar[1].cacheKey());
    EXPECT_EQ(frames[1], w.picTaskbar[0].cacheKey());
    EXPECT_EQ(frames[2], w.picTaskbar[1].cacheKey());
    w.Systray_Change_ToolTipText(QString(200, u'x'));
    // A long text is cut to 124 characters and gets three dots, 127 in all.
    EXPECT_EQ(TaskbarIcon().Tip, QString(124, u'x') + QStringLiteral("..."));
    // Stopping then shows the image and the tip for the state of scheduling, which is off in this
    // test: image 2 and "deaktiviert".
    w.Engine().TaskRunning = false;
    w.Systray_Stop_Icon_Animation();
    EXPECT_FALSE(w.TimerVorgang.isActive());
    EXPECT_EQ(TaskbarIcon().Icon.cacheKey(), w.picTaskbar[2].cacheKey());
    EXPECT_EQ(TaskbarIcon().Tip, QStringLiteral("Scheduler ist deaktiviert"));
    // The right button's menu offers "Fenster wiederherstellen" only while
    // the window is minimised; a double click minimises the shown window.
    CommandBarControl* restore = w.Bars()->Find(SchedulerBarPlace::TrayMenu, 21);
    ASSERT_NE(restore, nullptr);
    w.picTaskbar_MouseMove(kTrayRightButtonUp);
    EXPECT_FALSE(restore->Visible());
    // The open menu is closed before the next tray message, so that the second right click opens
    // it anew and the entry's visibility is worked out again.
    w.Bars()->Bar(SchedulerBarPlace::TrayMenu)->Menu()->close();
    w.picTaskbar_MouseMove(kTrayLeftDoubleClick);
    EXPECT_TRUE(w.isMinimized());
    w.picTaskbar_MouseMove(kTrayRightButtonUp);
    EXPECT_TRUE(restore->Visible());
    w.Bars()->Bar(SchedulerBarPlace::TrayMenu)->Menu()->close();
    // A balloon that was clicked is cleared from the record.
    ShowTaskbarBalloonWide(QStringLiteral("T"), QStringLiteral("text"), 1);
    w.picTaskbar_MouseMove(kTrayBalloonClicked);
    EXPECT_TRUE(TaskbarIcon().Info.isEmpty());
}

TEST_F(SchedulerWindowTest, TheFirstActivationSetsThePanesAndF1OpensTheHelp)
{
    struct Case {
        const char* taskListPos; // [TaskList] "SplitterPos", empty: none
        const char* calendarPos; // [Calendar] "SplitterPos"
        int width;
        bool halfHeight;        // the upper pane gets half the inner height
        int calendar;           // -1: half the width, else that position
    };
    // A saved position is used if it fits, as 150 and 300 do. 5000 lies outside the window, so the
    // height or width is halved instead. Without a calendar position, the splitter stands 496 from
    // the right edge: 900 - 496 = 404.
    const Case cases[] = {
        {"150", "300", 900, false, 300},
        {"5000", "", 900, true, 900 - 496},
        {"", "5000", 400, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taskListPos << "/" << c.calendarPos << "/" << c.width);
        QString data;
        // An empty string leaves the key out of the file altogether, rather than writing it
        // without a value.
        if (*c.taskListPos)
            data += QStringLiteral("[TaskList]\nSplitterPos=%1\n").arg(QString::fromLatin1(c.taskListPos));
        if (*c.calendarPos)
            data += QStringLiteral("[Calendar]\nSplitterPos=%1\n").arg(QString::fromLatin1(c.calendarPos));
        writeSettings(Paths().SchedulerSettingsFile, data);
        frmScheduler& w = open();
        w.resize(c.width, 600);
        w.show();
        w.Form_Activate();
        const int h = w.centralWidget()->height();
        const int width = w.centralWidget()->width();
        // Within a pixel: the splitter keeps its position in twips.
        EXPECT_NEAR(w.splMain->SplitterPosition(), c.halfHeight ? h / 2.0 : 150, 1);
        // The value 900 - 496 in the table is a marker: it is worked out again from the real inner
        // width, which may differ from the nominal 900.
        EXPECT_NEAR(w.splTasklist->SplitterPosition(),
                    c.calendar < 0 ? width / 2.0 : c.calendar == 900 - 496 ? width - 496 : c.calendar, 1);
        EXPECT_TRUE(w.isEnabled()) << "the window's input is given back";
        window.reset();
    }
    QStringList topics;
    SetHelpTopicViewer([&](const QString& topic) { topics << topic; });
    frmScheduler& w = open();
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    // The viewer refers to the local list, so it is removed before that list goes out of scope.
    SetHelpTopicViewer({});
    EXPECT_EQ(topics, QStringList{QStringLiteral("scheduler_index.htm")});
}

TEST_F(SchedulerWindowTest, Screenshots)
{
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The dark-mode switch turns the dark bar theme on with it.
        writeSettings(Paths().SettingsFile, QStringLiteral("[Options]\nThemeDarkMode=%1\nToolbarTheme=%2\n")
                                                .arg(dark ? 1 : 0)
                                                .arg(dark ? 25 : 16));
        task(1, kActiveTask);
        task(2, QStringLiteral("[Task]\nName=Weekly backup\nActivated=0\nMode=2\n"));
        frmScheduler& w = open();
        w.resize(1000, 640);
        w.show();
        QCoreApplication::processEvents();
        w.Form_Activate();
        SaveScreenshot(&w, QStringLiteral("scheduler_tasks_") + theme);
        // The task grid's scroll bars wear the grid's colours: dark in dark
        // mode, the standard light ones otherwise.
        for (QScrollBar* bar : w.tvwTask->findChildren<QScrollBar*>())
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
                EXPECT_EQ(bar->palette().color(role).lightness() < 100, dark) << int(role);
        w.ShowProgressPanel(true);
        w.picProgressInfo->SetVorgangInfo(0, QStringLiteral("Nightly"));
        w.picProgressInfo->SetFortschritt(0, 40, QString());
        QCoreApplication::processEvents();
        SaveScreenshot(&w, QStringLiteral("scheduler_run_") + theme);
        EXPECT_TRUE(w.ProgressPanelShown());
        // Scheduling active after its first run, the first row highlighted:
        // only Deactivate and Quit can be used.
        w.ShowProgressPanel(false);
        w.tvwTask->SelectRow(0);
        w.Engine().Timer_Activate(false);
        w.Engine().Timer1_Timer();
        QCoreApplication::processEvents();
        SaveScreenshot(&w, QStringLiteral("scheduler_active_") + theme);
        window.reset();
    }
}

// The window in English, for a person to look at.
TEST_F(SchedulerWindowTest, ScreenshotInEnglish)
{
    // Created before the window, whose texts are to be English from the start. The window is reset
    // at the end so that it does not outlive the language scope.
    testing_support::ShippedLanguageScope english(9);
    task(1, kActiveTask);
    frmScheduler& w = openShown();
    EXPECT_FALSE(SaveScreenshot(&w, QStringLiteral("scheduler_tasks_eng")).isEmpty());
    window.reset();
}

} // namespace

TEST_F(SchedulerWindowTest, AClosedViewLeavesNoMarkSoItsCommandShowsItAgain)
{
    task(1, kActiveTask);
    frmScheduler& w = open();
    w.show();
    // A control that is not found counts as unmarked. The first check for 44 expects a mark and so
    // proves that the control exists.
    auto marked = [&](int id) {
        const CommandBarControl* c = w.Bars()->cbrMain()->FindControl(id);
        return c && c->Checked();
    };
    w.Bars()->cbrMainMain_Execute(44);
    EXPECT_TRUE(w.Views()->TimelineWeek_IsVisible());
    EXPECT_TRUE(marked(44));
    // This closes the view without its command. If the mark stayed behind, the next command 44
    // would take the view for shown and close it instead of opening it.
    w.Views()->Timeline_Close(); // the view's own close button
    EXPECT_FALSE(w.Views()->TimelineWeek_IsVisible());
    EXPECT_FALSE(marked(44));
    w.Bars()->cbrMainMain_Execute(44);
    EXPECT_TRUE(w.Views()->TimelineWeek_IsVisible());
    w.Bars()->cbrMainMain_Execute(43);
    EXPECT_TRUE(w.Views()->TimelineMonth_IsVisible());
    EXPECT_TRUE(marked(43));
    EXPECT_FALSE(marked(44));
}

// The lower pane (the log or a view in its place) keeps the height it had
// when another view takes its place, and when the log comes back.
TEST_F(SchedulerWindowTest, TheLowerPaneKeepsItsHeightAcrossViewChanges)
{
    task(1, kActiveTask);
    frmScheduler& w = openShown();
    const int lower = w.centralWidget()->height() - w.splMain->SplitterPosition();
    // Rules out a collapsed lower pane, which would keep its height trivially.
    ASSERT_GT(lower, 200);
    // The second 46 closes the view that the first one opened, which brings the log back into the
    // pane.
    for (const int view : {43, 44, 45, 46, 46}) {
        SCOPED_TRACE(view);
        w.Bars()->cbrMainMain_Execute(view);
        QCoreApplication::processEvents();
        EXPECT_NEAR(w.centralWidget()->height() - w.splMain->SplitterPosition(), lower, 1);
    }
}

// In dark mode the menus, bars and status bar are dark also when the bar
// look chosen is a light one.
TEST_F(SchedulerWindowTest, InDarkModeTheBarsAreDarkWhateverLookIsChosen)
{
    writeSettings(Paths().SettingsFile, QStringLiteral("[Options]\nThemeDarkMode=1\nToolbarTheme=16\n"));
    task(1, kActiveTask);
    frmScheduler& w = open();
    w.resize(1000, 640);
    w.show();
    QCoreApplication::processEvents();
    // The mean lightness of the pixels, from 0 for black to 255 for white. An empty picture counts
    // as 255, so a bar that was not drawn fails the check and nothing is divided by zero.
    const auto lightness = [](QWidget* widget) {
        const QImage image = widget->grab().toImage();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += QColor(image.pixel(x, y)).lightness();
        return image.isNull() ? 255 : int(sum / (qint64(image.width()) * image.height()));
    };
    CommandBars* bars = w.Bars()->cbrMain();
    // Bars are numbered from 1, so both bars read below exist only if the count is at least 2.
    ASSERT_GE(bars->Count(), 2);
    EXPECT_LT(lightness(bars->Bar(1)->Widget()), 100) << "the menu bar";
    EXPECT_LT(lightness(bars->Bar(2)->Widget()), 100) << "the main toolbar";
    EXPECT_LT(lightness(bars->StatusBar()), 100) << "the status bar";
}
