// The scheduler window's command bars built from their rows, the availability
// of the commands in the window's states, and the dispatch of every command
// onto a recording window.
#include "GlobalStateScope.h"
#include "TestSupport.h"
#include "core/AppError.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "core/RunState.h"
#include "platform/CommandRunner.h"
#include "scheduler/window/SchedulerBars.h"
#include "settings/Language.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "ui/CommandBars.h"
#include "ui/HelpTopic.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using P = SchedulerBarPlace;

// Counts the reports that reach countError. SetUp sets it back to zero, so a test sees the reports
// of its own steps.
int g_errors = 0;
void countError(const QString&, const AppError&) { ++g_errors; }

// Records every action as "Name(args)".
class RecordingTarget : public SchedulerBarsTarget {
public:
    QStringList Calls;
    // The answers the bars get from the window. The defaults are an idle window with no progress
    // panel that accepts the password; a test changes one before it chooses a command.
    bool Busy = false;
    bool ProgressShown = false;
    bool PasswordAccepted = true;
    QWidget* Owner = nullptr;

    bool TickBusy() const override { return Busy; }
    QWidget* Window() override { return Owner; }
    void Timer_Activate(bool interactive) override { add("Timer_Activate", interactive); }
    void TimerStoppen() override { add("TimerStoppen"); }
    bool ProgressPanelShown() const override { return ProgressShown; }
    void ShowProgressPanel(bool show) override { add("ShowProgressPanel", show); }
    void Task_Show_Properties_New() override { add("Task_Show_Properties_New"); }
    void Task_Edit() override { add("Task_Edit"); }
    // Written out by hand because add() turns its arguments into numbers and cannot take the
    // search text.
    void Task_Show_Log(bool lastRun, const QString& searchText) override
    {
        Calls << QStringLiteral("Task_Show_Log(%1,'%2')").arg(int(lastRun)).arg(searchText);
    }
    void Task_Start_Manual() override { add("Task_Start_Manual"); }
    void Task_Rename() override { add("Task_Rename"); }
    void Task_Copy() override { add("Task_Copy"); }
    void Task_Delete() override { add("Task_Delete"); }
    void Task_Import() override { add("Task_Import"); }
    void TaskList_Autosize_Columns() override { add("TaskList_Autosize_Columns"); }
    void SetTaskGridLines(int style) override { add("SetTaskGridLines", style); }
    void SetTaskColumnVisible(int column, bool visible) override { add("SetTaskColumnVisible", column, visible); }
    void Calendar_Show(int row, bool force) override { add("Calendar_Show", row, force); }
    void Calendar_Hide() override { add("Calendar_Hide"); }
    void TimelineMonth_Show() override { add("TimelineMonth_Show"); }
    void WeekTimeline_Show() override { add("WeekTimeline_Show"); }
    void DayTimeline_Show() override { add("DayTimeline_Show"); }
    void TaskRunReport_Show(int row, bool lock) override { add("TaskRunReport_Show", row, lock); }
    void TaskStatus_Show() override { add("TaskStatus_Show"); }
    void Timeline_Close() override { add("Timeline_Close"); }
    void Systray_Restore_Window() override { add("Systray_Restore_Window"); }
    void Systray_Scheduler_Start() override { add("Systray_Scheduler_Start"); }
    void UnloadWindow() override { add("UnloadWindow"); }
    void Show_SchedulerLog() override { add("Show_SchedulerLog"); }
    bool PasswortUeberpruefen(int area) override
    {
        // The question is recorded before the answer is given, so a refused password still leaves
        // an entry in the list.
        add("PasswortUeberpruefen", area);
        return PasswordAccepted;
    }
    void SetTickEnabled(bool enabled) override { add("SetTickEnabled", enabled); }
    void RunOptionsDialog(bool taskListFont, bool logFont) override
    {
        // Recorded before the hook runs. A hook that throws stands for a failing dialog, and the
        // call is then in the list all the same.
        add("RunOptionsDialog", taskListFont, logFont);
        if (OnOptionsDialog)
            OnOptionsDialog();
    }
    void TimerOptionenLaden() override { add("TimerOptionenLaden"); }
    void Setup_Scheduler_Autostart() override { add("Setup_Scheduler_Autostart"); }
    void Form_Resize() override { add("Form_Resize"); }
    void RunInfoBox() override { add("RunInfoBox"); }

    std::function<void()> OnOptionsDialog;

private:
    // Writes the name with its arguments as numbers, so true becomes 1 and false 0. For example
    // add("Calendar_Show", -1, true) gives "Calendar_Show(-1,1)", and a call without arguments
    // gives a pair of empty brackets.
    template <typename... Args>
    void add(const char* name, Args... args)
    {
        QStringList values{QString::number(int(args))...};
        Calls << QStringLiteral("%1(%2)").arg(QString::fromLatin1(name), values.join(u','));
    }
};

// Builds real bars on an empty main window and lets them work on a recording target. Tests choose
// entries through choose() and read what reached the window with takeCalls().
class SchedulerBarsTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed after the fixture's other members and stays in force
    // while they are taken down.
    testing_support::GlobalStateScope state_{countError};

    void SetUp() override
    {
        g_errors = 0;
        savedRunState_ = RunState();
        // Programs the bars would start are recorded by the runner and not run.
        SetSystemCommandRunner(&runner_);
        SetHelpTopicViewer([this](const QString& topic) { target_.Calls << QStringLiteral("Help(%1)").arg(topic); });
        // One test writes tool settings into this file. Removing it here makes each test start
        // from the built-in settings.
        QFile::remove(Paths().SettingsFile);
    }
    void TearDown() override
    {
        // The bars go first, because they were built on the window. The help viewer and the
        // command runner are then reset, since both refer to members that die with the fixture.
        bars_.reset();
        window_.reset();
        SetHelpTopicViewer({});
        SetSystemCommandRunner(nullptr);
        RunState() = savedRunState_;
    }

    // Can be called several times in a test and starts from nothing each time. The bar sets are
    // made first, then the menus, the toolbar and the status bar are filled from the given
    // settings.
    void build(const SchedulerBarSettings& settings = {})
    {
        // Old bars are dropped before their window is replaced; the other way round they would
        // outlive it for a moment.
        bars_.reset();
        window_ = std::make_unique<QMainWindow>();
        window_->setObjectName(QStringLiteral("frmScheduler"));
        target_.Owner = window_.get();
        bars_ = std::make_unique<SchedulerBars>(window_.get(), target_);
        bars_->Init_Commandbar();
        bars_->Init_MenuMain(settings);
        bars_->Init_ToolbarMain(settings);
        bars_->Init_StatusBar();
    }

    // Gives null when the bar has no entry with this id, which some tests check for on purpose.
    CommandBarControl* find(P place, int id) const { return bars_->Find(place, id); }
    // The user chooses the entry of the bar, as a click on it would.
    void choose(P place, int id)
    {
        // Stops this helper before a null entry is passed on. The calling test itself goes on
        // after the failure.
        CommandBarControl* control = find(place, id);
        ASSERT_NE(control, nullptr) << id;
        bars_->cbrMainMain_Execute(id, control);
    }
    // Hands over the list and empties it, so a comparison covers what has happened since the last
    // one.
    QStringList takeCalls()
    {
        QStringList calls = target_.Calls;
        target_.Calls.clear();
        return calls;
    }

    // One bar as "id" per entry: "|" in front of a group's first entry, "*"
    // after a checked one, a pop-up's entries in brackets.
    static QString layout(const CommandBar* bar)
    {
        // Calls itself for a pop-up. The mark of an entry comes before its brackets, so "0[3 |0[30
        // 31]]" is a pop-up with id 0 that holds entry 3 and, in a new group, another pop-up with
        // 30 and 31.
        QStringList parts;
        for (const CommandBarControl* c : bar->Controls()) {
            QString part = (c->BeginGroup() ? QStringLiteral("|") : QString()) + QString::number(c->Id()) +
                           (c->Checked() ? QStringLiteral("*") : QString());
            if (c->CommandBarPopup())
                part += u'[' + layout(c->CommandBarPopup()) + u']';
            parts << part;
        }
        return parts.join(u' ');
    }
    // The ids of the enabled (or disabled) entries standing on a bar.
    static QString topLevel(const CommandBar* bar, bool enabled)
    {
        // Looks at the entries on the bar itself and does not go into their pop-ups. The ids come
        // out in bar order, not sorted.
        QStringList ids;
        for (const CommandBarControl* c : bar->Controls())
            if (c->Enabled() == enabled)
                ids << QString::number(c->Id());
        return ids.join(u' ');
    }
    QString enabledOf(P place, std::initializer_list<int> ids) const
    {
        // Keeps the order of the ids asked for. An id the bar lacks is left out just like a
        // disabled one, so the result does not tell the two apart.
        QStringList on;
        for (int id : ids)
            if (find(place, id) && find(place, id)->Enabled())
                on << QString::number(id);
        return on.join(u' ');
    }

    // The window is declared before the bars, so it also outlives them when the members are
    // destroyed.
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<SchedulerBars> bars_;
    RecordingTarget target_;
    RecordingCommandRunner runner_;
    int savedRunState_ = 0;
};

TEST_F(SchedulerBarsTest, BarsHoldTheirEntriesInOrderWithGroupsAndChecks)
{
    build();
    // Most menus carry id 0 and the column menu 500. There is no 505 among the columns, and the
    // grid line styles 30 to 33 stand without a mark, although the stored style starts as 3.
    EXPECT_EQ(layout(bars_->Bar(P::MenuBar)),
              "0[1 |11 |10 |14] 0[|7 8 9 |5 18 |19 20 |6 25 |27] 0[3 |0[30 31 32 33] |35] "
              "500[501* 502* 503* 504* 506* 507* 508* 509* 510* 511* |17] 0[47 |43 44 45 |46] "
              "0[40 39 38 36 37] 0[13 |12]");
    EXPECT_EQ(layout(bars_->Bar(P::TaskMenu)), "5 18 |19 20 |6 25");
    EXPECT_EQ(layout(bars_->Bar(P::TrayMenu)), "23 |21 |22* |24");
    // The same report entries 43 to 47 stand in the menu and here under 42, so a change of their
    // marks has to reach both places.
    EXPECT_EQ(layout(bars_->Bar(P::Toolbar)),
              "1 2 3 |4 5 6 |7 8 9 |41 42[47 |43 44 45 |46] |10 26[600 601 602 603 |604 605 606 607] |11 |15 16 "
              "|12 |14");
    EXPECT_EQ(bars_->Bar(P::MenuBar)->BarId(), 100);
    EXPECT_EQ(bars_->Bar(P::MenuBar)->Title(), "Menubar");
    EXPECT_EQ(bars_->Bar(P::Toolbar)->BarId(), 110);
    EXPECT_EQ(bars_->Bar(P::Toolbar)->Title(), "Symbolleiste");
    EXPECT_EQ(bars_->Bar(P::TaskMenu)->Title(), "Task Menu");
    EXPECT_EQ(bars_->Bar(P::TrayMenu)->Title(), "Windows-Benachrichtigungsbereich");
    // Every set has to share the one icon list, or the icon numbers in the table below would not
    // mean the same picture everywhere.
    for (int set = 0; set < SchedulerBars::SetCount; ++set) {
        ASSERT_NE(bars_->Bars(SchedulerBars::Set(set)), nullptr);
        EXPECT_EQ(bars_->Bars(SchedulerBars::Set(set))->Icons(), bars_->imlMain()) << set;
    }
    EXPECT_EQ(bars_->cbrMain()->objectName(), "cbrMain");
    EXPECT_EQ(bars_->Bars(SchedulerBars::cbrTaskStateReportSet)->objectName(), "cbrTaskStateReport");

    QStringList menus;
    for (const CommandBarControl* c : bars_->Bar(P::MenuBar)->Controls())
        menus << c->Caption();
    EXPECT_EQ(menus, (QStringList{"Scheduler", "Task", "Ansicht", "Spalten", "Berichte", "Tools", "?"}));

    // Caption, tooltip, description and icon of entries that differ by bar.
    const struct {
        // The same id can have another text on another bar, so each row names its bar. An empty
        // tooltip means that the entry has none of its own; Qt then gives the caption as tooltip,
        // which is what the loop compares with.
        P bar;
        int id;
        const char* caption;
        const char* tooltip;
        const char* description;
        int icon;
    } entries[] = {
        {P::Toolbar, 1, "Aktivieren", "Scheduler aktivieren", "Scheduler aktivieren", 4},
        {P::Toolbar, 2, "Deaktivieren", "Scheduler deaktivieren", "Scheduler deaktivieren", 5},
        {P::Toolbar, 4, "Neu", "Neuen Task erstellen", "Neuen Task erstellen", 13},
        {P::Toolbar, 10, "Optionen", "Optionen", "Optionen", 6},
        {P::Toolbar, 15, "Dorader", "Dorader starten", "Dorader starten", 7},
        {P::Toolbar, 16, "Dienst", "Dorader Service Tool starten", "Dorader Service Tool starten", 12},
        {P::Toolbar, 26, "Fenster", "Fensterposition festlegen", "Fensterposition festlegen", 23},
        {P::Toolbar, 42, "Berichte", "Berichte", "Berichte", 80},
        {P::Toolbar, 47, "Task-Statusübersicht", "Task-Statusübersicht", "", kSchedulerNoIcon},
        {P::Toolbar, 604, "Fenster oben links andocken", "Fenster oben links andocken", "", 54},
        {P::MenuBar, 5, "Task bearbeiten", "", "", 14},
        {P::MenuBar, 3, "Fortschritt", "", "", 19},
        {P::MenuBar, 25, "Task-Protokoll des letzten Task-Laufs anzeigen", "", "", kSchedulerNoIcon},
        {P::TrayMenu, 22, "Benachrichtigungen anzeigen", "", "", kSchedulerNoIcon},
    };
    for (const auto& e : entries) {
        const CommandBarControl* c = find(e.bar, e.id);
        ASSERT_NE(c, nullptr) << e.id;
        EXPECT_EQ(c->Caption(), QString::fromUtf8(e.caption)) << e.id;
        EXPECT_EQ(c->toolTip(), QString::fromUtf8(*e.tooltip ? e.tooltip : e.caption)) << e.id;
        EXPECT_EQ(c->DescriptionText(), QString::fromUtf8(e.description)) << e.id;
        EXPECT_EQ(c->IconId(), e.icon) << e.id;
        EXPECT_EQ(c->Category(), "Controls") << e.id;
    }
    EXPECT_EQ(bars_->StatusText(1), "OK");
    EXPECT_EQ(bars_->StatusText(2), "");
}

TEST_F(SchedulerBarsTest, PaneSetsSitOnTheirPaneWindowsAndGoWithThem)
{
    QMainWindow window;
    // The panes belong to the window as children. Two are handed to the bars by position: the
    // first for the log set, the second for the calendar set. The month timeline gets none, and
    // its set exists without a window.
    auto* logPane = new QWidget(&window);
    auto* calendarPane = new QWidget(&window);
    {
        SchedulerBars bars(&window, target_, {logPane, calendarPane});
        bars.Init_Commandbar();
        EXPECT_EQ(bars.Bars(SchedulerBars::cbrLogWindowSet)->Window(), logPane);
        EXPECT_EQ(bars.Bars(SchedulerBars::cbrCalendarSet)->Window(), calendarPane);
        EXPECT_EQ(bars.Bars(SchedulerBars::cbrTimelineMonthSet)->Window(), nullptr);
        // The set can be found from the window by its name, which shows that it hangs in the tree
        // below its pane.
        EXPECT_EQ(window.findChild<CommandBars*>(QStringLiteral("cbrLogWindow")),
                  bars.Bars(SchedulerBars::cbrLogWindowSet));
        delete logPane; // a pane closed before the bars takes its set along
        // The set was deleted together with its pane. Bars() has to answer null from then on and
        // not hand out a pointer to the deleted set.
        EXPECT_EQ(bars.Bars(SchedulerBars::cbrLogWindowSet), nullptr);
    }
    // The bars object is gone at the end of the block, but the calendar pane still lives, and so
    // does the set attached to it.
    EXPECT_NE(window.findChild<CommandBars*>(QStringLiteral("cbrCalendar")), nullptr) << "a pane's set stays with its pane";
}

TEST_F(SchedulerBarsTest, CaptionsAreTranslatedWhenBuiltAndTheFixedTextsStay)
{
    // The texts are one shared collection. A copy is kept and put back right after the build, so
    // later tests see the old texts.
    const CStringCollection saved = LanguageTexts();
    LanguageTexts().Clear();
    // Four texts are enough: each is stored under a key made of "T" and a number. Every other id
    // has no text here, which is the case the last checks need.
    LanguageTexts().Add(QStringLiteral("Activate scheduler"), QStringLiteral("T2162"));
    LanguageTexts().Add(QStringLiteral("Service"), QStringLiteral("T90"));
    LanguageTexts().Add(QStringLiteral("Toolbar"), QStringLiteral("T2474"));
    LanguageTexts().Add(QStringLiteral("Ready"), QStringLiteral("T1489"));
    {
        // The other language holds for the build alone. Captions read afterwards show that the
        // bars keep the texts they took then.
        testing_support::LanguageScope english(9);
        build();
    }
    LanguageTexts() = saved;
    // The texts were taken when the bars were built; German is back by now.
    EXPECT_EQ(find(P::MenuBar, 1)->Caption(), "Activate scheduler");
    // One text serves several places: the menu's caption, the toolbar's tooltip and the tray
    // entry's caption.
    EXPECT_EQ(find(P::Toolbar, 1)->toolTip(), "Activate scheduler");
    EXPECT_EQ(find(P::TrayMenu, 23)->Caption(), "Activate scheduler");
    EXPECT_EQ(find(P::Toolbar, 16)->Caption(), "Service");
    EXPECT_EQ(bars_->Bar(P::Toolbar)->Title(), "Toolbar");
    EXPECT_EQ(bars_->StatusText(1), "Ready");
    // An id the language lacks keeps its German text; the fixed texts stay.
    EXPECT_EQ(find(P::Toolbar, 2)->Caption(), "Deaktivieren");
    EXPECT_EQ(bars_->Bar(P::MenuBar)->Controls().first()->Caption(), "Scheduler");
    EXPECT_EQ(find(P::Toolbar, 15)->Caption(), "Dorader");
    EXPECT_EQ(find(P::Toolbar, 16)->toolTip(), "Dorader Service Tool starten");
    EXPECT_EQ(bars_->Bar(P::TaskMenu)->Title(), "Task Menu");
}

TEST_F(SchedulerBarsTest, StartStatesFollowTheSettingsTheBuildersRead)
{
    // The index of a switch is the entry's id minus 500. Switch 10 takes the mark from 510, while
    // switch 5 changes nothing visible because there is no entry 505.
    SchedulerBarSettings noFive;
    noFive.ColumnSwitch[5] = false;
    noFive.ColumnSwitch[10] = false;
    SchedulerBarSettings odd;
    // Only 32 counts as large. A stored 24 therefore ends as 16, as does the zero in the last
    // case.
    odd.MainToolbarIconSize = 24;
    odd.MainToolbarShowCaption = false;
    odd.TrayNotificationSwitch = false;
    const struct {
        const char* name;
        SchedulerBarSettings settings;
        int iconSize;
        bool captions;
        const char* columnsChecked;
        bool trayChecked;
    } cases[] = {
        {"defaults", {}, 32, true, "501 502 503 504 506 507 508 509 510 511", true},
        {"switch 5 off has no entry; switch 10 off", noFive, 32, true, "501 502 503 504 506 507 508 509 511", true},
        {"any size but 32 gives small icons", odd, 16, false, "501 502 503 504 506 507 508 509 510 511", false},
        {"under the service everything reads zero", SchedulerBarSettings::Zero(), 16, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds new bars, so no mark is carried over from the case before.
        build(c.settings);
        EXPECT_EQ(bars_->Bar(P::Toolbar)->IconSize(), QSize(c.iconSize, c.iconSize));
        EXPECT_EQ(bars_->Bar(P::Toolbar)->ShowTextBelowIcons(), c.captions);
        QStringList checked;
        for (const CommandBarControl* col : find(P::MenuBar, 500)->CommandBarPopup()->Controls())
            if (col->Checked())
                checked << QString::number(col->Id());
        EXPECT_EQ(checked.join(u' '), QString::fromLatin1(c.columnsChecked));
        EXPECT_EQ(find(P::TrayMenu, 22)->Checked(), c.trayChecked);
        EXPECT_EQ(find(P::MenuBar, 505), nullptr);
        // The grid line styles start without a mark in every case, whatever style the settings
        // hold; a mark appears when one is chosen.
        for (int id = 30; id <= 33; ++id)
            EXPECT_FALSE(find(P::MenuBar, id)->Checked()) << id;
    }
}

// The availability in the window's states, each reached the way the window
// and the engine reach it.
TEST_F(SchedulerBarsTest, AvailabilityInEachStateOfTheWindow)
{
    // The folder gets a log for the task but none for its last run. So entry 6 is available in the
    // task menu of a selected row and entry 25 is not.
    QTemporaryDir taskFolder;
    testing_support::WriteAll(taskFolder.filePath(QStringLiteral("1.txt")), "log");
    const bool log = TaskLogFileExists(taskFolder.path(), QStringLiteral("1.txt"));
    const bool lastLog = TaskLogFileExists(taskFolder.path(), QStringLiteral("1last.txt"));

    // The two single commands follow the general switch, so their states stand on top of what it
    // has set: starting is off and stopping is on.
    auto activate = [&](SchedulerBars& b) { // Timer_Activate
        b.DisableBars(false, true);
        b.SetCommandEnabled(1, false);
        b.SetCommandEnabled(2, true);
    };
    // Undoes activate in the same order and then sets the task entries again for the given
    // selection, since the general switch knows nothing of the selected row.
    auto deactivate = [&](SchedulerBars& b, int selected) { // Timer_Stop
        b.EnableBars(true);
        b.SetCommandEnabled(1, true);
        b.SetCommandEnabled(2, false);
        b.Change_Menu_Access({selected, false, log, lastLog});
    };
    // While a task runs it cannot be started again, so 7 goes off. Pause, abort and the progress
    // panel, entries 8, 9 and 3, go on.
    auto runStarts = [&](SchedulerBars& b) { // Task_START
        b.SetCommandEnabled(7, false);
        for (int id : {8, 9, 3})
            b.SetCommandEnabled(id, true);
    };
    // The expected texts list the enabled ids with a blank between them. Those of the toolbar and
    // the task menu are in bar order, so 41 and 42 stand before 10; those of the menu bar follow
    // the order of the ids asked for below.
    const struct {
        const char* name;
        std::function<void(SchedulerBars&)> reach;
        const char* menus;       // enabled menus of the menu bar (by position 1 to 7)
        const char* menuTasks;   // enabled among 1 5 6 7 8 9 3 18 19 20 25 of the menu bar
        const char* toolbar;     // enabled entries standing on the toolbar
        const char* taskMenu;    // enabled entries of the task context menu
    } cases[] = {
        {"after load, no selection", [&](SchedulerBars& b) { b.Change_Menu_Access({0, false, log, lastLog}); },
         "1 2 3 4 5 6 7", "1", "1 4 41 42 10 26 11 15 16 12 14", "20"},
        {"after load, a row selected", [&](SchedulerBars& b) { b.Change_Menu_Access({1, false, log, lastLog}); },
         "1 2 3 4 5 6 7", "1 5 6 7 18 19 20 25", "1 4 5 6 7 41 42 10 26 11 15 16 12 14", "5 18 19 20 6"},
        {"scheduling active with a row",
         [&](SchedulerBars& b) {
             // The second update says that scheduling is active and narrows the task menu to 20
             // and 6. The toolbar is left with stopping and closing, entries 2 and 14.
             b.Change_Menu_Access({1, false, log, lastLog});
             activate(b);
             b.Change_Menu_Access({1, true, log, lastLog});
         },
         "", "", "2 14", "20 6"},
        {"active and a task runs",
         [&](SchedulerBars& b) {
             // There is no access update in this case, so the task menu keeps the state it was
             // built with, entry 25 included.
             activate(b);
             runStarts(b);
         },
         "", "", "2 3 8 9 14", "5 18 19 20 6 25"},
        {"deactivated again with a row",
         [&](SchedulerBars& b) {
             activate(b);
             deactivate(b, 1);
         },
         "1 2 3 4 5 6 7", "1 5 6 7 18 19 20 25", "1 4 5 6 7 41 42 10 26 11 15 16 12 14", "5 18 19 20 6"},
        {"manual run while not active",
         [&](SchedulerBars& b) {
             // Scheduling is not active here, so the toolbar does not offer 2. The entries of the
             // running task and the close entry remain.
             b.Change_Menu_Access({1, false, log, lastLog});
             b.DisableBars(false, false);
             runStarts(b);
         },
         "", "", "3 8 9 14", "5 18 19 20 6"},
        {"after the manual run",
         [&](SchedulerBars& b) {
             b.Change_Menu_Access({1, false, log, lastLog});
             b.DisableBars(false, false);
             runStarts(b);
             // The end of a run goes backwards: first the single commands, then the bars as a
             // whole, then the task entries for the selected row. The result has to equal the
             // state after load with a row selected.
             b.SetCommandEnabled(7, true); // the run ends
             for (int id : {8, 9, 3})
                 b.SetCommandEnabled(id, false);
             b.EnableBars(false);
             b.Change_Menu_Access({1, false, log, lastLog});
         },
         "1 2 3 4 5 6 7", "1 5 6 7 18 19 20 25", "1 4 5 6 7 41 42 10 26 11 15 16 12 14", "5 18 19 20 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New bars for each case, so a state is reached from the start and not from what the last
        // case left.
        build();
        c.reach(*bars_);
        QStringList menus;
        // The menus are counted by position, because most of them share the id 0 and could not be
        // told apart by it.
        const QList<CommandBarControl*>& top = bars_->Bar(P::MenuBar)->Controls();
        for (int i = 0; i < top.size(); ++i)
            if (top[i]->Enabled())
                menus << QString::number(i + 1);
        EXPECT_EQ(menus.join(u' '), QString::fromLatin1(c.menus));
        // With all menus disabled the entries inside cannot be reached, so their own states are
        // not compared.
        if (!menus.isEmpty())
            EXPECT_EQ(enabledOf(P::MenuBar, {1, 5, 6, 7, 8, 9, 3, 18, 19, 20, 25}), QString::fromLatin1(c.menuTasks));
        EXPECT_EQ(topLevel(bars_->Bar(P::Toolbar), true), QString::fromLatin1(c.toolbar));
        EXPECT_EQ(topLevel(bars_->Bar(P::TaskMenu), true), QString::fromLatin1(c.taskMenu));
    }
}

TEST_F(SchedulerBarsTest, AnEntryTheBarLacksEndsTheAccessUpdateWithAReport)
{
    build();
    // Switched off beforehand, so that it shows whether the second step has run.
    find(P::MenuBar, 18)->SetEnabled(false);
    // The task menu holds no entry 7. That step fails, is reported once, and ends the list before
    // the step that would enable 18.
    bars_->ApplyAccess({{P::TaskMenu, 7, true}, {P::MenuBar, 18, true}});
    EXPECT_EQ(g_errors, 1);
    EXPECT_FALSE(find(P::MenuBar, 18)->Enabled()) << "the steps after the failing one are skipped";
}

TEST_F(SchedulerBarsTest, ABusyTickIgnoresEveryCommandAndItsCheckMark)
{
    build();
    target_.Busy = true;
    // The ids cover a plain command, toggles, a grid line style, a column and the toolbar's own
    // menu. Not every id need be found on these bars, so the entry may be null and the command is
    // sent all the same.
    for (int id : {1, 4, 22, 30, 41, 510, 14, kSchedulerCmdLargeIcons}) {
        CommandBarControl* control = bars_->cbrMain()->FindControl(id, true);
        const bool checked = control ? control->Checked() : false;
        bars_->cbrMainMain_Execute(id, control);
        if (control)
            EXPECT_EQ(control->Checked(), checked) << id;
    }
    EXPECT_EQ(takeCalls(), QStringList());
    // These are the starting values. Without the guard the commands for large icons and grid lines
    // would have changed them.
    EXPECT_EQ(bars_->Settings().MainToolbarIconSize, 32);
    EXPECT_EQ(bars_->Settings().TaskListGridLines, 3);
}

TEST_F(SchedulerBarsTest, GuardedMenuCommandsActOnlyWhileTheToolbarAllows)
{
    const struct {
        int id;
        const char* call;
    } cases[] = {{1, "Timer_Activate(1)"}, {2, "TimerStoppen()"}, {3, "ShowProgressPanel(1)"},
                 {4, "Task_Show_Properties_New()"}, {5, "Task_Edit()"}};
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The menu holds no 2 and no 4: the toolbar's entry is chosen there.
        const P from = find(P::MenuBar, c.id) ? P::MenuBar : P::Toolbar;
        // The toolbar's entry alone is switched off, while the command comes with the menu's entry
        // where there is one. No call may follow, so the decision is made by the toolbar's state
        // and not by the entry that was clicked.
        find(P::Toolbar, c.id)->SetEnabled(false);
        bars_->cbrMainMain_Execute(c.id, find(from, c.id));
        EXPECT_EQ(takeCalls(), QStringList());
        find(P::Toolbar, c.id)->SetEnabled(true);
        bars_->cbrMainMain_Execute(c.id, find(from, c.id));
        EXPECT_EQ(takeCalls(), QStringList{QString::fromLatin1(c.call)});
    }
    // Entry 3 turns the panel round: hidden, it asked for 1 in the loop above; shown, it asks for
    // 0.
    target_.ProgressShown = true;
    choose(P::Toolbar, 3);
    EXPECT_EQ(takeCalls(), QStringList{"ShowProgressPanel(0)"});
}

TEST_F(SchedulerBarsTest, CommandsReachTheWindowOrActHere)
{
    build();
    // Each list holds every expected call in order. The empty ones belong to 26 and 42, which open
    // a pop-up and do nothing themselves. Entries 10 and 35 take the same path and differ in the
    // dialog's first argument, with the tick off from before the dialog until after the resize.
    const struct {
        P bar;
        int id;
        QStringList calls;
    } cases[] = {
        {P::TaskMenu, 6, {"Task_Show_Log(0,'')"}},
        {P::TaskMenu, 25, {"Task_Show_Log(1,'')"}},
        {P::MenuBar, 7, {"Task_Start_Manual()"}},
        {P::TaskMenu, 18, {"Task_Rename()"}},
        {P::TaskMenu, 19, {"Task_Copy()"}},
        {P::TaskMenu, 20, {"Task_Delete()"}},
        {P::MenuBar, 27, {"Task_Import()"}},
        {P::MenuBar, 17, {"TaskList_Autosize_Columns()"}},
        {P::MenuBar, 11, {"Show_SchedulerLog()"}},
        {P::MenuBar, 12, {"Help(scheduler_index.htm)"}},
        {P::MenuBar, 13, {"RunInfoBox()"}},
        {P::MenuBar, 14, {"UnloadWindow()"}},
        {P::TrayMenu, 24, {"UnloadWindow()"}},
        {P::TrayMenu, 21, {"Systray_Restore_Window()"}},
        {P::TrayMenu, 23, {"Systray_Scheduler_Start()"}},
        {P::Toolbar, 26, {}},
        {P::Toolbar, 42, {}},
        {P::MenuBar, 10,
         {"PasswortUeberpruefen(4)", "SetTickEnabled(0)", "RunOptionsDialog(0,0)", "TimerOptionenLaden()",
          "Setup_Scheduler_Autostart()", "Form_Resize()", "SetTickEnabled(1)"}},
        {P::MenuBar, 35,
         {"PasswortUeberpruefen(4)", "SetTickEnabled(0)", "RunOptionsDialog(1,0)", "TimerOptionenLaden()",
          "Setup_Scheduler_Autostart()", "Form_Resize()", "SetTickEnabled(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        choose(c.bar, c.id);
        EXPECT_EQ(takeCalls(), c.calls);
    }
    // Pause and abort set the run state whether a task runs or not; abort is
    // always "stop the profile", never "cancelled".
    RunState() = RunStateRunning;
    // choose() calls the handler directly, so the entry's own state on the toolbar does not matter
    // here and the command's effect is tested by itself.
    choose(P::Toolbar, 8);
    EXPECT_EQ(RunState(), RunStatePaused);
    choose(P::Toolbar, 9);
    EXPECT_EQ(RunState(), RunStateStopProfile);

    // The main program and the service tool: the program itself, no shell, no
    // elevation.
    choose(P::Toolbar, 15);
    choose(P::Toolbar, 16);
    // Both entries start the same program file; the service tool is told apart by its one
    // argument.
    ASSERT_EQ(runner_.Calls.size(), 2);
    for (const auto& call : runner_.Calls) {
        EXPECT_TRUE(call.Detached);
        EXPECT_EQ(call.Program, Paths().AppFullPath);
        EXPECT_EQ(call.WorkingFolder, Paths().AppFolder);
    }
    EXPECT_EQ(runner_.Calls[0].Arguments, QStringList());
    EXPECT_EQ(runner_.Calls[1].Arguments, QStringList{"-ST"});
}

TEST_F(SchedulerBarsTest, TheOptionsDialogReloadsTheOptionsWhateverTheUserChose)
{
    build();
    // With the password refused nothing follows the question: no dialog opens and the tick is not
    // touched.
    target_.PasswordAccepted = false;
    choose(P::MenuBar, 10);
    EXPECT_EQ(takeCalls(), QStringList{"PasswortUeberpruefen(4)"});

    // The options are read again after the dialog, so a value changed only in
    // memory is gone; a failing dialog still gives the tick back.
    target_.PasswordAccepted = true;
    const QString schedulerData = Paths().SchedulerSettingsFile;
    // An empty array stands for a file that was not there. It decides further down whether the
    // file is removed or gets its old content back.
    const QByteArray savedData = QFile::exists(schedulerData) ? testing_support::ReadAll(schedulerData) : QByteArray();
    // Written as UTF-16 with a byte-order mark in front and CR LF line ends.
    testing_support::WriteAll(schedulerData, testing_support::Utf16Le(QStringLiteral("\uFEFF[Options]\r\n"
                                                                                     "SystrayShowPopup=0\r\n")));
    const StartMode savedStart = Mode().Start;
    Mode().Start = StartMode::Scheduler;
    // Memory says true and the file says 0, so false after the dialog can only come from reading
    // the file again.
    Options().Scheduler.SystrayShowPopup = true;
    choose(P::MenuBar, 10);
    EXPECT_FALSE(Options().Scheduler.SystrayShowPopup);
    Mode().Start = savedStart;
    if (savedData.isEmpty())
        QFile::remove(schedulerData);
    else
        testing_support::WriteAll(schedulerData, savedData);
    // Drops the calls of the successful dialog, so the next list holds the failing one alone.
    takeCalls();
    target_.OnOptionsDialog = [] { throw AppError(5, QStringLiteral("dialog"), QStringLiteral("broken")); };
    choose(P::MenuBar, 10);
    // The exception skips reading the options, the autostart and the resize. Switching the tick on
    // again still happens, or the scheduler would stand still after a broken dialog.
    EXPECT_EQ(takeCalls(), (QStringList{"PasswortUeberpruefen(4)", "SetTickEnabled(0)", "RunOptionsDialog(0,0)",
                                        "SetTickEnabled(1)"}));
    EXPECT_EQ(g_errors, 1);
}

TEST_F(SchedulerBarsTest, TogglesReverseTheirMarkThenAct)
{
    build();
    // The two texts are the calls expected when the mark has just been set and when it has just
    // been removed.
    const struct {
        P bar;
        int id;
        const char* ticked;
        const char* unticked;
    } cases[] = {
        {P::Toolbar, 41, "Calendar_Show(-1,1)", "Calendar_Hide()"},
        {P::MenuBar, 43, "TimelineMonth_Show()", "Timeline_Close()"},
        {P::Toolbar, 44, "WeekTimeline_Show()", "Timeline_Close()"},
        {P::MenuBar, 45, "DayTimeline_Show()", "Timeline_Close()"},
        {P::MenuBar, 46, "TaskRunReport_Show(-1,1)", "Timeline_Close()"},
        {P::Toolbar, 47, "TaskStatus_Show()", "Timeline_Close()"},
        {P::MenuBar, 501, "SetTaskColumnVisible(2,1)", "SetTaskColumnVisible(2,0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The column entry starts with its mark and the views start without one, so the order of
        // the two expected calls depends on the start. For 501 it is hide, then show; for 43 it is
        // show, then close. After two clicks the mark is back where it was.
        const bool start = find(c.bar, c.id)->Checked();
        choose(c.bar, c.id);
        choose(c.bar, c.id);
        const QStringList expected = start ? QStringList{c.unticked, c.ticked} : QStringList{c.ticked, c.unticked};
        EXPECT_EQ(takeCalls(), expected);
        EXPECT_EQ(find(c.bar, c.id)->Checked(), start);
    }

    // 510 twice hides and shows column 11; the close reads the switch.
    choose(P::MenuBar, 510);
    EXPECT_FALSE(bars_->Settings().ColumnSwitch[10]);
    choose(P::MenuBar, 510);
    EXPECT_TRUE(bars_->Settings().ColumnSwitch[10]);
    EXPECT_EQ(takeCalls(), (QStringList{"SetTaskColumnVisible(11,0)", "SetTaskColumnVisible(11,1)"}));

    // Notifications: the option in memory follows the mark, the close reads
    // the mark.
    Options().Scheduler.SystrayShowPopup = true;
    choose(P::TrayMenu, 22);
    EXPECT_FALSE(Options().Scheduler.SystrayShowPopup);
    EXPECT_FALSE(bars_->Settings().TrayNotificationSwitch);
    choose(P::TrayMenu, 22);
    EXPECT_TRUE(Options().Scheduler.SystrayShowPopup);
    EXPECT_TRUE(bars_->Settings().TrayNotificationSwitch);
}

TEST_F(SchedulerBarsTest, ExactlyOneGridLineStyleIsTicked)
{
    build();
    // The last style is chosen twice. A second click must not take its mark away, as it would with
    // the other toggles, and the call goes out again with the same number.
    choose(P::MenuBar, 33);
    choose(P::MenuBar, 31);
    choose(P::MenuBar, 31);
    EXPECT_EQ(takeCalls(), (QStringList{"SetTaskGridLines(3)", "SetTaskGridLines(1)", "SetTaskGridLines(1)"}));
    QStringList ticked;
    for (int id = 30; id <= 33; ++id)
        if (find(P::MenuBar, id)->Checked())
            ticked << QString::number(id);
    EXPECT_EQ(ticked, QStringList{"31"});
    EXPECT_EQ(bars_->Settings().TaskListGridLines, 1);
}

TEST_F(SchedulerBarsTest, TheToolbarsOwnMenuSwitchesIconSizeAndCaptions)
{
    // Starts with small icons, so the first switch leads to the large ones and the second one
    // back.
    SchedulerBarSettings small;
    small.MainToolbarIconSize = 16;
    build(small);
    CommandBar* toolbar = bars_->Bar(P::Toolbar);
    CommandBar* popup = bars_->Bar(P::TaskMenu); // any pop-up bar; it is emptied first
    // The pop-up is filled again at each call, so its marks show the state of that moment.
    auto offered = [&] {
        bars_->cbrMain_ToolBarContextMenu(toolbar, popup);
        return layout(popup);
    };
    // 50000 stands for large icons and is without a mark, 50001 stands for captions and has one.
    EXPECT_EQ(offered(), "50000 50001*");
    // These two commands are sent without an entry. They have to read the present state from the
    // toolbar or the settings and not from a clicked control.
    bars_->cbrMainMain_Execute(kSchedulerCmdLargeIcons, nullptr);
    EXPECT_EQ(toolbar->IconSize(), QSize(32, 32));
    EXPECT_EQ(offered(), "50000* 50001*");
    bars_->cbrMainMain_Execute(kSchedulerCmdLargeIcons, nullptr);
    EXPECT_EQ(toolbar->IconSize(), QSize(16, 16));
    bars_->cbrMainMain_Execute(kSchedulerCmdShowCaptions, nullptr);
    EXPECT_FALSE(toolbar->ShowTextBelowIcons());
    EXPECT_EQ(offered(), "50000 50001");
    EXPECT_EQ(bars_->Settings().MainToolbarIconSize, 16);
    EXPECT_FALSE(bars_->Settings().MainToolbarShowCaption);

    // A right click beside every toolbar offers nothing.
    bars_->cbrMain_ToolBarContextMenu(nullptr, popup);
    // With no toolbar given the pop-up is left untouched, so it still shows the entries from the
    // last time it was offered.
    EXPECT_EQ(layout(popup), "50000 50001");
}

TEST_F(SchedulerBarsTest, ToolsStartTheFirstInstalledProgramOrStayGreyedSayingWhy)
{
    QTemporaryDir tools;
    // The blank in the name makes the quotes in the settings necessary; without them the path
    // would end at the blank.
    const QString viewer = tools.filePath(QStringLiteral("journal viewer"));
    testing_support::WriteAll(viewer, "#!/bin/sh\n");
    // The file has to be executable to count as an installed program.
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The candidates are separated by a semicolon and tried in order. The first does not exist, so
    // the second is used: the quoted path becomes the program and "--system" its argument. The
    // file has to be written before build(), which reads it.
    testing_support::WriteAll(Paths().SettingsFile,
                              testing_support::Utf16Le(QStringLiteral("\uFEFF[Tools]\r\nEventViewer=no-such-viewer;"
                                                                      "\"%1\" --system\r\nDiskManagement=no-such-disk-tool\r\n")
                                                           .arg(viewer)));
    build();
    EXPECT_TRUE(find(P::MenuBar, 36)->Enabled());
    choose(P::MenuBar, 36);
    ASSERT_EQ(runner_.Calls.size(), 1);
    EXPECT_TRUE(runner_.Calls[0].Detached);
    EXPECT_EQ(runner_.Calls[0].Program, viewer);
    EXPECT_EQ(runner_.Calls[0].Arguments, QStringList{"--system"});
    for (int id : {38, 39, 40}) {
        // A tool that is not found keeps its entry, greyed out and with a reason in its tooltip.
        EXPECT_FALSE(find(P::MenuBar, id)->Enabled()) << id;
        EXPECT_FALSE(find(P::MenuBar, id)->TooltipText().isEmpty()) << id;
    }
    // The tooltip names the program that was looked for, so the user can see which setting to
    // change.
    EXPECT_TRUE(find(P::MenuBar, 39)->TooltipText().contains(QStringLiteral("no-such-disk-tool")));
    // Qt menus do not show the tooltips of their entries unless told to, and the reason would stay
    // hidden.
    EXPECT_TRUE(find(P::MenuBar, 39)->Parent()->Menu()->toolTipsVisible());

    // Enabling the menus again after a run leaves a missing tool greyed.
    bars_->DisableBars(false, false);
    // Enabling the bars again must not simply switch every entry on: the missing tool has to stay
    // off.
    bars_->EnableBars(false);
    EXPECT_FALSE(find(P::MenuBar, 39)->Enabled());
    QFile::remove(Paths().SettingsFile);
}

TEST_F(SchedulerBarsTest, TrayToggleAndViewMarksReachTheirBars)
{
    build();
    // Changes the caption and the icon of the tray entry 23. The menu's entry 1 begins with the
    // same text and must keep it.
    bars_->SetTrayToggle(QStringLiteral("Scheduler deaktivieren"), 5);
    EXPECT_EQ(find(P::TrayMenu, 23)->Caption(), "Scheduler deaktivieren");
    EXPECT_EQ(find(P::TrayMenu, 23)->IconId(), 5);
    EXPECT_EQ(find(P::MenuBar, 1)->Caption(), "Scheduler aktivieren") << "only the tray entry changes";

    // The given id is ticked on the menu bar and on the toolbar, and the other four views lose
    // their mark. An id of 0 fits no view and so clears all five.
    bars_->SetViewChecked(44);
    for (P bar : {P::MenuBar, P::Toolbar})
        for (int id = 43; id <= 47; ++id)
            EXPECT_EQ(find(bar, id)->Checked(), id == 44) << id;
    bars_->SetViewChecked(0);
    EXPECT_FALSE(find(P::Toolbar, 44)->Checked());

    // The blank at the end of one text and at the start of the other have to come back unchanged,
    // so the status bar must not trim what it is given.
    bars_->SetStatusText(1, QStringLiteral("Task läuft "));
    bars_->SetStatusText(2, QStringLiteral(" Tasks: 1/2"));
    EXPECT_EQ(bars_->StatusText(1), "Task läuft ");
    EXPECT_EQ(bars_->StatusText(2), " Tasks: 1/2");
}

} // namespace
