#pragma once
// The scheduler window's command bars and the dispatch of their commands.
// SchedulerBars builds, once, the window's eight command-bar sets (cbrMain on
// the window itself; cbrLogWindow, cbrCalendar, cbrTimelineMonth,
// cbrTimelineWeek, cbrTimelineDay, cbrTaskRunReport and cbrTaskStateReport,
// one object each, whose entries their panes add) over one icon store, and
// fills cbrMain from the rows of scheduler/SchedulerCommands: the menu bar,
// the task context menu 600, the notification-area menu 700, the toolbar and
// the two-pane status bar, with captions translated at build time. It finds an
// entry by id within one bar, applies Change_Menu_Access and the run-time
// states the engine and the progress panel ask for, and carries out every
// command of cbrMain: it ignores all of them while the tick is busy, lets the
// guarded ones act only while the toolbar's control of the id is enabled,
// reverses a toggle's check mark before it acts, and calls the window (a
// SchedulerBarsTarget) for every action that belongs to it. The toolbar's own
// context menu (50000 large icons, 50001 captions), the grid lines, the
// column switches, the notification switch and the program starts (the main
// program, the service tool with "-ST", the desktop programs of the Tools
// menu) are carried out here. A Tools entry whose program is missing stays in
// its menu, greyed out, with a tooltip that says why.
#include "scheduler/SchedulerCommands.h"
#include "ui/CommandBars.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class CommandBar;
class CommandBarControl;
class CommandBars;
class CommandBarsImageManager;
class QLabel;
class QMainWindow;
class QWidget;

// The window state the builders read (the window fills it from
// Scheduler.data; under the service everything is zero) and the dispatcher
// keeps; the window saves it when it closes.
struct SchedulerBarSettings {
    int MainToolbarIconSize = 32;      // [ToolBarMain] "IconSize"
    bool MainToolbarShowCaption = true; // [ToolBarMain] "ShowCaption"
    int TaskListGridLines = 3;          // [Tasklist] "Gridlines"
    // [ShowColumns] "Column<n>", n = 1 to 11 (index 0 unused).
    std::array<bool, 12> ColumnSwitch = {false, true, true, true, true, true, true, true, true, true, true, true};
    bool TrayNotificationSwitch = true; // [Systray] "ShowTTT"

    // What the builders see under the service: all zero.
    static SchedulerBarSettings Zero();
};

// What the commands do in the window. frmScheduler implements it; tests
// record the calls.
class SchedulerBarsTarget {
public:
    virtual ~SchedulerBarsTarget() = default;

    // The tick's busy flag: while set every command is ignored.
    virtual bool TickBusy() const = 0;
    // The owner of dialogs and the window the position commands place.
    virtual QWidget* Window() = 0;

    virtual void Timer_Activate(bool interactive) = 0;          // 1
    virtual void TimerStoppen() = 0;                            // 2
    // 3: whether the first pane of splMain shows scVorgang, and the switch.
    virtual bool ProgressPanelShown() const = 0;
    virtual void ShowProgressPanel(bool show) = 0;
    virtual void Task_Show_Properties_New() = 0;                // 4
    virtual void Task_Edit() = 0;                               // 5
    virtual void Task_Show_Log(bool lastRun, const QString& searchText) = 0; // 6, 25
    virtual void Task_Start_Manual() = 0;                       // 7
    virtual void Task_Rename() = 0;                             // 18
    virtual void Task_Copy() = 0;                               // 19
    virtual void Task_Delete() = 0;                             // 20
    virtual void Task_Import() {}                               // 27: tasks of versions 2 and 3
    virtual void TaskList_Autosize_Columns() = 0;               // 17
    virtual void SetTaskGridLines(int style) = 0;               // 30 to 33: 0 to 3
    virtual void SetTaskColumnVisible(int column, bool visible) = 0; // 501 to 511: column 2 to 12
    virtual void Calendar_Show(int row, bool force) = 0;        // 41 ticked (row -1: the selected)
    virtual void Calendar_Hide() = 0;                           // 41 unticked
    virtual void TimelineMonth_Show() = 0;                      // 43
    virtual void WeekTimeline_Show() = 0;                       // 44
    virtual void DayTimeline_Show() = 0;                        // 45
    virtual void TaskRunReport_Show(int row, bool lock) = 0;    // 46
    virtual void TaskStatus_Show() = 0;                         // 47
    virtual void Timeline_Close() = 0;                          // 43 to 47 unticked
    virtual void Systray_Restore_Window() = 0;                  // 21
    virtual void Systray_Scheduler_Start() = 0;                 // 23
    virtual void UnloadWindow() = 0;                            // 14, 24
    // The scheduler log (11): Show_LogFile with Paths().SchedulerLogFile,
    // internal viewer not forced, opened read-only, owned by the window, no
    // search text.
    virtual void Show_SchedulerLog() = 0;

    // The steps of Show_Scheduler_Options and ShowInfo.
    virtual bool PasswortUeberpruefen(int area) = 0;
    virtual void SetTickEnabled(bool enabled) = 0;              // Timer1
    // Shows frmSchedulerOptions modally, opened on a font choice when asked.
    virtual void RunOptionsDialog(bool taskListFont, bool logFont) = 0;
    virtual void TimerOptionenLaden() = 0;
    virtual void Setup_Scheduler_Autostart() = 0;
    virtual void Form_Resize() = 0;
    // Shows the about box (frmInfo) modally, owned by the window, and unloads
    // it when it closes.
    virtual void RunInfoBox() = 0;
};

class SchedulerBars : public QObject {
    Q_OBJECT
public:
    // The sets of the window in the order Init_Commandbar treats them.
    enum Set {
        cbrMainSet,
        cbrLogWindowSet,
        cbrCalendarSet,
        cbrTimelineMonthSet,
        cbrTimelineWeekSet,
        cbrTimelineDaySet,
        cbrTaskRunReportSet,
        cbrTaskStateReportSet,
        SetCount
    };

    // cbrMain sits on the window. The other sets sit on the pane widgets
    // given (in the order of Set, from cbrLogWindow), each on a host of its
    // own where none is given.
    SchedulerBars(QMainWindow* window, SchedulerBarsTarget& target, const QList<QWidget*>& paneWindows = {},
                  QObject* parent = nullptr);
    ~SchedulerBars() override;

    // The builders, each once, in this order while the window loads
    // (Init_StatusBar after the panes are placed). Each traps its errors.
    void Init_Commandbar();
    void Init_MenuMain(const SchedulerBarSettings& settings);
    void Init_ToolbarMain(const SchedulerBarSettings& settings);
    void Init_StatusBar();

    CommandBars* Bars(Set set) const;
    CommandBars* cbrMain() const { return Bars(cbrMainSet); }
    CommandBarsImageManager* imlMain() const { return m_images; }
    // Fills the picture store again in the look the loaded options ask for
    // (dark mode shows dark glyphs light); the window calls it once it has
    // read them.
    void LoadIcons();
    CommandBar* Bar(SchedulerBarPlace place) const;
    // The entry with the id within one bar, through its sub-menus; nullptr
    // when that bar has none.
    CommandBarControl* Find(SchedulerBarPlace place, int id) const;

    // Change_Menu_Access on the bars: every state applied in order; a state
    // for an entry the bar lacks is reported and ends the application.
    void ApplyAccess(const std::vector<SchedulerEntryState>& states);
    void Change_Menu_Access(const SchedulerAccessInput& input);

    // The engine's command switches: the id in the menu bar and the toolbar
    // (wherever it stands).
    void SetCommandEnabled(int id, bool enabled);
    // The tray menu's activate/deactivate entry 23.
    void SetTrayToggle(const QString& caption, int icon);
    // The bars' share of Disable_Controls and Enable_Controls.
    void DisableBars(bool taskRunning, bool schedulerActive);
    // EnableBars leaves the task commands to the Change_Menu_Access that
    // follows it.
    void EnableBars(bool schedulerActive);
    // Check marks of the lower pane's view (43 to 47) in menu bar and toolbar;
    // 0 clears all.
    void SetViewChecked(int id);

    // The status panes: pane 1 the status line, pane 2 the task count.
    void SetStatusText(int pane, const QString& text);
    QString StatusText(int pane) const;

    // The dispatcher: the executed control's id (control may be nullptr: the
    // first control of the id in cbrMain counts as executed).
    void cbrMainMain_Execute(int id, CommandBarControl* control = nullptr);
    // Fills the toolbar's context menu with 50000 and 50001.
    void cbrMain_ToolBarContextMenu(CommandBar* toolbar, CommandBar* popup);
    void Show_Scheduler_Options(bool ShowTaskListSelectFont, bool ShowLogSelectFont);
    void ShowInfo();

    // The state the dispatcher keeps, read by the window when it closes (the
    // column and notification switches are the entries' check marks).
    SchedulerBarSettings Settings() const;

private:
    void buildRows(CommandBar* bar, const std::vector<SchedulerBarRow>& rows, bool onToolbar, bool topLevel);
    void setToolsStates();
    void act(int id, CommandBarControl* control);

    QPointer<QMainWindow> m_window;
    SchedulerBarsTarget& m_target;
    CommandBarsImageManager* m_images = nullptr;
    // A pane's set goes with its pane window; the others are deleted here.
    std::array<QPointer<CommandBars>, SetCount> m_sets = {};
    SchedulerBarSettings m_settings;
    QPointer<QLabel> m_statusPanes[2];
};
