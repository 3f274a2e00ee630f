#pragma once
// The lower-pane views of the scheduler window and the calendar beside the
// task list: the month, week and day timelines, the task-run report, the
// task-state report and the task's calendar. Each view is a pane with its
// command bars (a zoom list 22 and the automatic print preview 41 in the
// pop-up of the print button 40; the run report also its filters 500 to
// 560) above an HTML view. The window calls in through the members below:
// building the bars (which read back their stored settings from
// Scheduler.data), showing a view in the lower pane of splMain (or the
// calendar in the second pane of splTasklist), closing it (the log comes
// back), the marks of the view commands, blanking the pages, and the call-
// backs of the task list. The pages themselves are plain: a view shows the
// heading of what it is for; the timelines and reports are built on top of
// these members.
#include "scheduler/timelines/TimelineCommands.h"
#include "scheduler/timelines/TimelinePages.h"

#include <QComboBox>
#include <QDateEdit>
#include "scheduler/reports/TaskStateReport.h"
#include <QObject>
#include <QPointer>
#include "scheduler/views/HtmlView.h"
#include <QUrl>
#include <QWidget>
#include <QHash>
#include "scheduler/reports/TaskRunReport.h"
#include <QString>
#include <array>
#include <functional>

class CommandBars;
class QPrintPreviewDialog;
class QPrinter;
class QComboBox;
class QDateTimeEdit;
class CommandBarControl;
class SettingsDictionary;
class Splitter2;
class TaskListModel;

class SchedulerViews : public QObject {
    Q_OBJECT
public:
    // The views in the order of their builders' layout names.
    enum View { Calendar, TaskRunReport, TaskStateReport, TimelineMonth, TimelineWeek, TimelineDay, ViewCount };

    // The filters of the task-run report as [ReportTaskStarts] stores them.
    struct RunReportFilters {
        int FilterSelection = 0;
        bool FilterTimePeriod = false;
        double FilterTimePeriodDate1 = 0; // day numbers
        double FilterTimePeriodDate2 = 0;
        bool FilterError = false;
        int FilterDay = 0;
        int FilterStartType = 0;
        bool FilterDuration = false;
        QString FilterDurationTime = QStringLiteral("0"); // a date value x 1e10, as stored
        int RowGrouping = 0;
    };

    // The panes are made on the window; splMain shows a view in its second
    // pane, splTasklist the calendar in its second pane, splLog is the live
    // log pane the views give the lower pane back to.
    SchedulerViews(QWidget* window, Splitter2* splMain, Splitter2* splTasklist, QWidget* splLog,
                   TaskListModel& tasks, QObject* parent = nullptr);
    ~SchedulerViews() override;

    // The builders; each reads its section of the scheduler settings file.
    void Init_Toolbar_Calendar();
    void Init_Toolbar_TaskRunReport();
    void Init_Toolbar_TaskStateReport();
    void Init_Toolbar_Timeline_Month();
    void Init_Toolbar_Timeline_Week();
    void Init_Toolbar_Timeline_Day();
    // Blank start pages in every view.
    void Init_IE();

    // Row -1: the selected row, or the first row when none is selected.
    void Calendar_Show(int row, bool force);
    void Calendar_Hide();
    void TimelineMonth_Show();
    void WeekTimeline_Show();
    void DayTimeline_Show();
    // Row -1 the selected row, -2 the last shown; lock blocks the window's
    // input while the page is built.
    void TaskRunReport_Show(int row, bool lock);
    void TaskStatus_Show();
    void Timeline_Close();
    // 500 month, 501 week, 502 day, -1 run report, -2 state report, 0 none.
    void Timeline_Toolbar_ChangeButton(int view);
    // Rebuilds the view shown after a change of the task list.
    void Timeline_Refresh();
    void Reset_IE_Reports();
    bool TimelineMonth_IsVisible() const;
    bool TimelineWeek_IsVisible() const;
    bool TimelineDay_IsVisible() const;

    // The call-backs of the task list.
    bool Calendar_IsVisible() const;
    bool TaskRunReport_IsVisible() const;
    bool TaskStatus_IsVisible() const;
    void Calendar_SetTaskname(const QString& name);
    void TaskRunReport_SetTaskname(const QString& name);
    void Calendar_SetTaskForwardBackButtons();
    void TaskRunReport_SetTaskForwardBackButtons();
    int m_TaskRunReportTaskIndex = -1;

    // The widgets and bars of a view.
    QWidget* Pane(View view) const { return m_panes[view].Picture; }
    // The view's web view (a QWebEngineView), nullptr where there is none.
    QWidget* Browser(View view) const { return m_panes[view].Browser; }
    CommandBars* Bars(View view) const { return m_panes[view].Bars; }
    // The layout name of a view's bars ("SchedulerCalendar", ...).
    static QString LayoutName(View view);
    // The section of a view's settings ("Calendar", "Timeline", ...).
    static QString SettingsSection(View view);
    int ZoomIndex(View view) const { return m_panes[view].ZoomIndex; }
    // Selects a zoom position in the view's zoom list too (no zoom applied).
    void SetZoomIndex(View view, int index);
    bool AutoPrintPreview(View view) const;
    const RunReportFilters& Filters() const { return m_filters; }

    // The window's part: the selected row, the marks of the view commands
    // 43 to 47 on its menu bar and toolbar, blocking its input.
    std::function<int()> SelectedRow;
    std::function<void(int id, bool checked)> SetMainViewMark;
    std::function<void(bool block)> BlockInput;

    // The closing: the settings of every view into the dictionary, the
    // layouts of their bars into their files; and loading those layouts.
    void SaveSettings(SettingsDictionary& dic) const;
    void SaveLayouts() const;
    void LoadLayouts();

    // ---- Page delivery, in-page links, zoom and printing ----
    // Writes the page into the view (pages over 2 MB are loaded from the
    // saved file) and saves it as the view's page file; the timelines and
    // the state report mark their view "used".
    void DeliverPage(View view, const QString& html);
    // The page file of a view in the temp folder and its print copy.
    static QString PageFileName(View view);
    static QString PageFilePath(View view);
    static QString PrintCopyPath(View view);
    QString Tag(View view) const { return m_panes[view].Tag; }
    void SetTag(View view, const QString& tag) { m_panes[view].Tag = tag; }
    // The zoom list's percentage at a position (1 to 16); 100 elsewhere.
    static int ZoomPercent(int index);
    void ApplyZoom(View view);
    // The links of the pages: "dorader:edit-task?id=<task>" and
    // "dorader://<task>|<start x 1e10>".
    void EditTaskLink(const QString& address);
    void RunLink(const QString& address);
    // The print copies; each reads its view's page file and toolbar.
    void TimelineMonth_Print();
    void TimelineWeek_Print();
    void TimelineDay_Print();
    void Calendar_Print();
    void TaskRunReport_Print();
    void TaskStatus_Print();
    void Print(View view);
    // The window's part for the links: make a row current and selected,
    // open the editor for a row, open the selected task's log at a text.
    std::function<void(int row)> SelectTaskRow;
    std::function<void(int row)> Task_Show_Properties;
    std::function<void(bool lastRun, const QString& search)> Task_Show_Log;
    // Opens a print copy in the user's HTML viewer (tests replace it).
    std::function<void(const QUrl&)> OpenPrintCopy;
    // The in-app print view of the last print with the preview ticked.
    QWidget* PrintView() const { return m_printView; }
    // Asked to show the preview over a printer (tests replace it); by
    // default the preview of CreatePrintPreview runs modally.
    std::function<void(QWidget*)> ShowPrintPreview;
    // A preview of the print view over the printer, owned by the caller.
    QPrintPreviewDialog* CreatePrintPreview(QPrinter* printer);
    // ---- The timeline and calendar bars (TimelineViewBars.cpp) ----
    // The calendar pane is shown (the second pane of splTasklist).
    bool Calendar_IsVisisble() const;
    // The window's week rules and the day page's time format (set once
    // when the window loads). The pages take the scheduler's clock.
    WeekRules m_WeekRules;
    QString m_ShortTimeFormat = QStringLiteral("HH:mm");
    // A command of a timeline or calendar bar, as a click runs it.
    void ExecuteBarCommand(View view, int id);
    // The state of a view's bars and its lists as shown.
    const TimelineBarState& BarState(View view) const { return m_bars[view]; }
    QComboBox* BarCombo(View view, int id) const;
    QDateEdit* dtpTimelineDay() const { return m_dtpTimelineDay; }
    // The day picker's calendar closed.
    void dtpTimelineDay_CloseUp();
    // The task list's calls: another row became the grid's current row; a
    // task got a new name.
    void Calendar_RowActivated(int row);
    void Calendar_TaskRenamed(const QString& oldName, const QString& newName);
    // The caption of a label of a view's bars (100 to 102, 50, 60).
    QString BarLabel(View view, int id) const;
    // The last text a view's page got.
    QString DeliveredPage(View view) const { return m_panes[view].Delivered; }

    // Runs a script in the live page of a view.
    void RunPageScript(View view, const QString& script);
    // ---- the task state report's page (SchedulerViewsStateReport.cpp)
    // Builds the page over the grid's rows and the scheduler's clock and
    // delivers it; the figures are kept between builds.
    void TaskStatus_FillData_HTML();
    const TaskStateCache& StateCache() const { return m_TaskStateCache; }
    // ----
    // ---- the run report (SchedulerViewsRunReport.cpp)
    // The grid row of the report's task, or the fallback row; -1 for none.
    int TaskRunReport_GetTaskIndex() const;
    // The grid activated a row: while the report is shown, it follows a row
    // of another task than the one it shows.
    void TaskRunReport_RowActivated(int row);
    // A task got a new name: the report showing it takes the new name.
    void TaskRunReport_TaskRenamed(const QString& oldName, const QString& newName);
    // Commands 51 and 52: select the previous or next row and show its report.
    void TaskRunReport_PreviousTask();
    void TaskRunReport_NextTask();
    // days 30 .. 360, 0 asks (AskDays); removes the older runs of the selected task.
    void TaskRunReport_TrimLogFile(int days);
    // Moves the selected task's run log to the trash, after AskYesNo when confirm.
    void TaskRunReport_DeleteLogFile(bool confirm);
    const TaskRunLogCache& RunLog() const { return m_runLog; }
    const TaskRunReportPage& LastRunReportPage() const { return m_runReportPage; }
    // The window's part: the question before deleting, the days of a
    // custom trim (0 none), a message.
    std::function<bool(const QString& question)> AskYesNo;
    std::function<int()> AskDays;
    std::function<void(const QString& text)> ShowMessage;

    // The Execute event of the report's bars; the hosted lists and pickers
    // raise it with their ids (500, 520, 530, 560, 22) when the user picks.
    void cbrTaskRunReport_Execute(int id);
    // The lists (500 period, 520 start type, 530 weekday, 560 grouping, 22
    // zoom) and the pickers 0, 1 (range) and 2 (minimum duration).
    QComboBox* RunReportList(int id) const;
    QDateTimeEdit* dtpTaskRunReportFilter(int index) const;
    // The filters as the bars hold them now (also what SaveSettings writes).
    TaskRunReportFilter RunReportFilterState() const;

private:
    struct RunReportWidgets {
        QPointer<QComboBox> Period, StartType, Weekday, Grouping, Zoom;
        QPointer<QDateTimeEdit> Picker[3];
    };
    RunReportWidgets m_rr;
    CommandBarControl* m_rrPeriodLabel = nullptr; // lives as long as the bars
    void syncRunReportFilters();
    RunReportFilters currentRunReportFilters() const;
    void setRunReportSummary(const TaskRunReportPage& page);
    bool eventFilter(QObject* watched, QEvent* event) override;
    TaskRunLogCache m_runLog;
    TaskRunReportPage m_runReportPage;
    bool m_runReportBusy = false;
    void enableRunReportButton(int id, bool on);

    struct PaneParts {
        QPointer<QWidget> Picture;
        QPointer<QWidget> Browser;
        HtmlView* Html = nullptr; // Browser's, while it lives
        CommandBars* Bars = nullptr;
        int ZoomIndex = 6;
        QString Tag; // the shown task's name (calendar, run report) or "used"
        QString Delivered;
        // A page is loading: scripts for it wait until it has loaded.
        bool Loading = false;
        QStringList PendingScripts;
    };
    // The timeline and calendar bars.
    void buildTimelineBars(View view);
    void applyBarState(View view);
    void applyBarResult(View view, const BarCommandResult& r);
    TimelinePageInput pageInput() const;
    void setLabel(View view, int id, const QString& caption);
    std::array<TimelineBarState, ViewCount> m_bars;
    std::array<QHash<int, QPointer<QComboBox>>, ViewCount> m_lists;
    QPointer<QDateEdit> m_dtpTimelineDay;
    CalendarTaskButtons m_calendarButtons;
    void showInLowerPane(View view, int mark);
    void fitLowerPane(View view);
    void fillPage(View view, const QString& heading);
    int resolveRow(int row) const;

    QWidget* m_window;
    QPointer<Splitter2> m_splMain;
    QPointer<Splitter2> m_splTasklist;
    QPointer<QWidget> m_splLog;
    TaskListModel& m_tasks;
    std::array<PaneParts, ViewCount> m_panes;
    RunReportFilters m_filters;
    int m_lastRunReportRow = -1;
    int findTaskRow(const QString& taskId) const;
    void openPrintPreview(const QString& path);
    QPointer<QWidget> m_printView;
    HtmlView* m_printHtml = nullptr;
    bool m_printPending = false; // a loaded print copy not yet printed
    // The view's web view while its widget lives.
    HtmlView* html(View view) const { return m_panes[view].Browser ? m_panes[view].Html : nullptr; }
    TaskStateCache m_TaskStateCache;
};
