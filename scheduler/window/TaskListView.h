#pragma once
// The scheduler window's task grid "tvwTask": a tree view over the engine's
// task-list model, one row per task file, twelve columns (column 1 the task
// name, always shown; column 6 always hidden; the others as the window's
// column switches say), the grid-line styles 0 to 3, the task-list font and
// each row's status icon. It carries the task list's commands: the check box
// (the task's activation), sort by a clicked column title, fitting the
// columns, the mouse rules of the grid, editing, renaming, copying, deleting
// a task and showing its log. Every change of a task file goes through the
// engine's locked load-set-save helper; a file that cannot be read is kept
// out of the grid and never written. What the grid asks of the window (the
// menu access, the task menu, the editor, the views after a change, the log
// viewer, questions and messages) goes through hooks the window fills.
#include "core/HookSlots.h"

#include <QList>
#include <QString>
#include <QTreeView>
#include <functional>

class SchedulerEngine;
class TaskListModel;
class TaskList;
struct TaskRow;

// What the grid asks of the window. An empty ShowTaskEditor, Show_LogFile,
// AskYesNo, ShowMessage or InputBox has the stand-in named beside it; the
// other hooks do nothing when empty.
struct TaskListViewHooks {
    std::function<void()> Change_Menu_Access;
    // The task context menu (context menu 1) at a global position.
    std::function<void(const QPoint& globalPos)> ShowTaskMenu;
    // The task editor: file name (empty for a new task) and task name; 1 when
    // it saved. Empty: the scheduler's task editor (ShowTaskEditor).
    std::function<int(QWidget* owner, const QString& fileName, const QString& taskName)> ShowTaskEditor;
    // The program password check for a protected area (true: go on).
    std::function<bool(int area)> PasswordCheck;
    // The views that follow the list.
    std::function<void()> Timeline_Refresh;
    // After a task was made, edited, copied or deleted: the calendar pane,
    // when shown, follows the selected row.
    std::function<void()> Calendar_Refresh;
    std::function<void(int row)> SelectedRowChanged;
    std::function<void(const QString& oldName, const QString& newName)> TaskRenamed;
    // Opens a log file with the internal viewer, with a text to search for.
    // Empty: the engine's view opens it.
    std::function<void(const QString& path, const QString& search)> Show_LogFile;
    // Questions and messages (Yes = true); the input box returns false when
    // cancelled. Empty: the program's message and input boxes.
    std::function<bool(const QString& text, const QString& title)> AskYesNo;
    std::function<void(const QString& text, const QString& title)> ShowMessage;
    std::function<bool(const QString& prompt, const QString& title, QString& value)> InputBox;
};
// Every slot by name (core/HookSlots.h).
inline constexpr auto kTaskListViewHookSlots = ListHookSlots(
    HookSlotOf("Change_Menu_Access", &TaskListViewHooks::Change_Menu_Access),
    HookSlotOf("ShowTaskMenu", &TaskListViewHooks::ShowTaskMenu),
    HookSlotOf("ShowTaskEditor", &TaskListViewHooks::ShowTaskEditor),
    HookSlotOf("PasswordCheck", &TaskListViewHooks::PasswordCheck),
    HookSlotOf("Timeline_Refresh", &TaskListViewHooks::Timeline_Refresh),
    HookSlotOf("Calendar_Refresh", &TaskListViewHooks::Calendar_Refresh),
    HookSlotOf("SelectedRowChanged", &TaskListViewHooks::SelectedRowChanged),
    HookSlotOf("TaskRenamed", &TaskListViewHooks::TaskRenamed),
    HookSlotOf("Show_LogFile", &TaskListViewHooks::Show_LogFile),
    HookSlotOf("AskYesNo", &TaskListViewHooks::AskYesNo),
    HookSlotOf("ShowMessage", &TaskListViewHooks::ShowMessage),
    HookSlotOf("InputBox", &TaskListViewHooks::InputBox));
static_assert(ListsEveryMember<TaskListViewHooks>(kTaskListViewHookSlots));

class TaskListView : public QTreeView, public TaskListViewHooks {
    Q_OBJECT
public:
    // The number of grid columns; the model's column c shows grid column c + 1.
    static constexpr int ColumnCount = 12;

    explicit TaskListView(SchedulerEngine& engine, QWidget* parent = nullptr);

    SchedulerEngine& Engine;
    TaskList& Tasks() const;
    TaskListModel& Model() const;

    // Builds the columns: headers, widths, visibility by the switches
    // (columnSwitch[n - 1] for grid column n + 1, n = 1 to 11).
    void Init_Listview_LW(const QList<bool>& columnSwitch);
    void SetColumnSwitch(int n, bool shown);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    void SetGridLines(int style);
    int GridLines() const { return m_gridLines; }
    // The [Font] task-list font of the scheduler settings.
    void ApplyTaskListFont();

    // Reloads the list (see TaskList::Init_Task_List) and fills the shown cells.
    void Init_Task_List(bool RefreshList, bool DienstGestartet);
    // Writes the display cells of a row (start mode text, times, profiles
    // tooltip, status icon).
    void Task_Add_To_ListView(int row);
    // Sorts by a grid column (1 to 12), the same column again reverses.
    void Tasklist_Sort(int gridColumn);
    void TaskList_Autosize_Columns();
    void TaskList_Change_CheckboxState(int row, bool checked);
    void tvwTask_MouseUp(Qt::MouseButton button, const QPoint& pos);

    // -1 when no row is selected.
    int SelectedIndex() const;
    void SelectRow(int row);
    int SelectedCount() const;

    // row -1: a new task. Returns 1 when the editor saved.
    int Task_Show_Properties(int row);
    void Task_Edit();
    bool Task_Rename();
    bool Task_Copy();
    bool Task_Delete();
    void Task_Show_Log(bool lastRun, const QString& search);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool inputLocked() const;
    bool ask(const QString& text, const QString& title);
    void tell(const QString& text, const QString& title);
    bool askText(const QString& prompt, const QString& title, QString& value);
    bool rowActivated(int row) const;
    void onCheckChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void afterListChange();
    void growColumnsToFit(int first, int last);
    bool m_applyingCheck = false;
    int m_gridLines = 3;
    int m_sortColumn = 1;
    bool m_sortDescending = false;
    QList<bool> m_switches;
};
