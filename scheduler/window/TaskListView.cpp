/*
 * Shows the engine's task list as a one-level tree and carries out what the user does to a task:
 * ticking, sorting, editing, renaming, copying, deleting and opening logs. The rows live in the
 * engine's TaskListModel, so the view changes them there and reports each change through the
 * model's signals. Commands change the task file first and touch the list only when that
 * succeeded, then refresh menu, calendar or timeline through optional callbacks. Row numbers shift
 * with every sort or reload, so a task is found again by its file name, dateiname. A running
 * scheduler or a busy tick locks check box, mouse menu, rename, copy and delete.
 */
#include "scheduler/window/TaskListView.h"

#include "core/ProgramPaths.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/TaskList.h"
#include "scheduler/TaskListCommands.h"
#include "scheduler/window/frmSchedulerTask.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace {

// The cell each grid column shows, column 1 first.
const QStringList& columnCells()
{
    // The order is shared with columnHeaders() and the tooltip list in the constructor, and
    // Tasklist_Sort picks its sort key from here by position. An entry moved in one list must move
    // in the others, and kHiddenColumn must still point at COL_Hidden.
    static const QStringList cells{
        QStringLiteral("taskname"),       QStringLiteral("COL_Status"),    QStringLiteral("COL_StartMode"),
        QStringLiteral("COL_StartTime"),  QStringLiteral("COL_StartOptions"), QStringLiteral("COL_Hidden"),
        QStringLiteral("COL_Intervall"),  QStringLiteral("COL_Toleranz"),  QStringLiteral("COL_NextStart"),
        QStringLiteral("COL_LastStart"),  QStringLiteral("COL_LastRunTime"), QStringLiteral("COL_Profiles"),
    };
    return cells;
}

// The quoted name inside a column caption ("Spalte 'Status' anzeigen").
QString quotedName(const QString& caption)
{
    // For "Spalte 'Status' anzeigen" a is 7 and b is 14, so mid(8, 6) gives "Status". A
    // translation without two apostrophes comes back whole, so the header is never left without
    // text for that reason.
    const qsizetype a = caption.indexOf(u'\'');
    const qsizetype b = a < 0 ? -1 : caption.indexOf(u'\'', a + 1);
    return b > a ? caption.mid(a + 1, b - a - 1) : caption;
}

// The headers reuse the captions of the column commands, cut down to the quoted name. The sixth
// entry is empty because that column is never shown.
QStringList columnHeaders()
{
    return {
        TL(72, QStringLiteral("Task")),
        quotedName(TL(5656, QStringLiteral("Spalte 'Status' anzeigen"))),
        quotedName(TL(5657, QStringLiteral("Spalte 'Startart' anzeigen"))),
        quotedName(TL(5658, QStringLiteral("Spalte 'Startzeit' anzeigen"))),
        quotedName(TL(5632, QStringLiteral("Spalte 'Startoptionen' anzeigen"))),
        QString(),
        quotedName(TL(5660, QStringLiteral("Spalte 'Zeitabstand' anzeigen"))),
        quotedName(TL(5661, QStringLiteral("Spalte 'Toleranz' anzeigen"))),
        quotedName(TL(5662, QStringLiteral("Spalte 'Nächster Start' anzeigen"))),
        quotedName(TL(2488, QStringLiteral("Spalte 'Letzter Start' anzeigen"))),
        quotedName(TL(5664, QStringLiteral("Spalte 'Laufzeit' anzeigen"))),
        quotedName(TL(5665, QStringLiteral("Spalte 'Profile' anzeigen"))),
    };
}

// Counted from 0, as Qt counts sections; the grid columns passed to Tasklist_Sort count from 1.
constexpr int kHiddenColumn = 5; // grid column 6

} // namespace

// Sets up the model before attaching it, then wires the signals. The eleven switches start as
// shown and are replaced once Init_Listview_LW is called with other values.
TaskListView::TaskListView(SchedulerEngine& engine, QWidget* parent)
    : QTreeView(parent), Engine(engine), m_switches(11, true)
{
    setObjectName(QStringLiteral("tvwTask"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    TaskListModel& model = Engine.Tasks.Model;
    model.SetColumnCells(columnCells());
    model.SetColumnHeaders(columnHeaders());
    QStringList tips(ColumnCount);
    tips[0] = QStringLiteral("taskname");
    tips[1] = QStringLiteral("TTT");
    tips[ColumnCount - 1] = QStringLiteral("COL_Profiles_TTT");
    model.ColumnToolTipCells = tips;
    // Must come before the connection to selectionModel() below: setModel gives the view a new
    // selection model, and a connection made to an earlier one would no longer fire.
    setModel(&model);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(0, Qt::AscendingOrder);
    // Qt reports sections from 0 while Tasklist_Sort expects grid columns from 1, so a click on
    // the name column arrives as 1.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { Tasklist_Sort(section + 1); });
    // A click on a check box changes the model first; this connection then carries the change on
    // to the task file.
    connect(&model, &QAbstractItemModel::dataChanged, this, &TaskListView::onCheckChanged);
    // A task added, loaded or renamed shows its whole name: the columns grow
    // to new rows, the name column to a changed name; none shrinks.
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { growColumnsToFit(0, ColumnCount - 1); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { growColumnsToFit(0, ColumnCount - 1); });
    connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        if (topLeft.column() == 0)
            growColumnsToFit(0, 0);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Follows the current row, not the selection, so clearing the selection alone does not
        // reach the engine; tvwTask_MouseUp therefore resets the current index as well.
        Engine.SelectedRow = current.isValid() ? current.row() : -1;
        if (SelectedRowChanged)
            SelectedRowChanged(Engine.SelectedRow);
    });
    Init_Listview_LW(m_switches);
    ApplyTaskListFont();
}

TaskList& TaskListView::Tasks() const { return Engine.Tasks; }
TaskListModel& TaskListView::Model() const { return Engine.Tasks.Model; }

// ---------------------------------------------------------------------------
// Columns, lines, font

void TaskListView::Init_Listview_LW(const QList<bool>& columnSwitch)
{
    m_switches = columnSwitch;
    // A shorter list is filled up with shown columns, so the loop below can read all eleven
    // switches.
    while (m_switches.size() < 11)
        m_switches.append(true);
    // The name column has no switch and stays visible. Switch n, stored at n - 1, governs section
    // n: switch 1 is section 1, the status column. Section 5 stays hidden whatever its switch
    // says.
    setColumnHidden(0, false);
    for (int n = 1; n <= 11; ++n)
        setColumnHidden(n, n == kHiddenColumn || !m_switches[n - 1]);
}

void TaskListView::SetColumnSwitch(int n, bool shown)
{
    // Numbers outside 1 to 11 are ignored. Switch 5 is remembered but cannot bring the hidden
    // column into view.
    if (n < 1 || n > 11)
        return;
    m_switches[n - 1] = shown;
    setColumnHidden(n, n == kHiddenColumn || !shown);
}

void TaskListView::SetGridLines(int style)
{
    // The style is a pair of bits: 1 draws horizontal lines, 2 vertical ones, 3 both and 0 none.
    // Values outside the range are clamped, so 7 becomes 3.
    m_gridLines = qBound(0, style, 3);
    viewport()->update();
}

void TaskListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is painted first so that the lines lie on top of its background and selection
    // colour.
    QTreeView::drawRow(painter, option, index);
    if (m_gridLines == 0)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect r = option.rect;
    if (m_gridLines & 1)
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (m_gridLines & 2) {
        for (int c = 0; c < header()->count(); ++c) {
            if (isColumnHidden(c))
                continue;
            // The last pixel inside the column: one that starts at 100 and is 50 wide gets its
            // line at 149. The viewport position already allows for horizontal scrolling.
            const int x = columnViewportPosition(c) + columnWidth(c) - 1;
            painter->drawLine(x, r.top(), x, r.bottom());
        }
    }
    painter->restore();
}

void TaskListView::ApplyTaskListFont()
{
    // An empty family or a size of 0 leaves that part of the widget's present font as it is.
    const SchedulerGroupOptions& o = Options().Scheduler;
    QFont f = font();
    if (!o.TaskListFont.isEmpty())
        f.setFamily(o.TaskListFont);
    if (o.TaskListFontSize > 0)
        f.setPointSizeF(o.TaskListFontSize);
    setFont(f);
}

// ---------------------------------------------------------------------------
// Filling and sorting

void TaskListView::Init_Task_List(bool RefreshList, bool DienstGestartet)
{
    // The file name is kept instead of the row number, because the reload can put the task in
    // another row or drop it.
    const QString selected = SelectedIndex() >= 0 ? Model().Row(SelectedIndex()).dateiname : QString();
    Tasks().Init_Task_List(RefreshList, DienstGestartet);
    const int again = selected.isEmpty() ? -1 : Model().IndexOfFile(selected);
    if (again >= 0)
        SelectRow(again);
    // A task that went away takes its selection with it.
    if (Change_Menu_Access)
        Change_Menu_Access();
}

void TaskListView::Task_Add_To_ListView(int row)
{
    if (row < 0 || row >= Model().Count())
        return;
    FillTaskDisplayCells(Model().Row(row));
    Model().RowChanged(row);
}

void TaskListView::Tasklist_Sort(int gridColumn)
{
    if (gridColumn < 1 || gridColumn > ColumnCount)
        return;
    // A second click on the same column reverses the order, and a new column starts ascending:
    // clicking 4, 4, 9 sorts by 4 ascending, 4 descending, then 9 ascending.
    if (gridColumn == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    else
        m_sortDescending = false;
    m_sortColumn = gridColumn;
    const QString selected = SelectedIndex() >= 0 ? Model().Row(SelectedIndex()).dateiname : QString();
    // Cell and direction must be stored before the sort runs, as the call itself takes no
    // arguments. They stay in the task list, so the sort after a rename uses the same order.
    Tasks().SortCell = columnCells()[gridColumn - 1];
    Tasks().SortDescending = m_sortDescending;
    Tasks().Tasklist_Sort();
    header()->setSortIndicator(gridColumn - 1, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!selected.isEmpty())
        SelectRow(Model().IndexOfFile(selected));
    if (Timeline_Refresh)
        Timeline_Refresh();
}

void TaskListView::growColumnsToFit(int first, int last)
{
    // Widens only: at a width of 120, a hint of 150 widens the column and a hint of 90 leaves it,
    // so widths the user has enlarged survive new rows.
    for (int c = first; c <= last; ++c)
        if (!isColumnHidden(c) && sizeHintForColumn(c) > columnWidth(c))
            setColumnWidth(c, sizeHintForColumn(c));
}

void TaskListView::TaskList_Autosize_Columns()
{
    // Unlike growColumnsToFit this also narrows columns that are wider than their contents.
    for (int c = 0; c < ColumnCount; ++c)
        if (!isColumnHidden(c))
            resizeColumnToContents(c);
}

// ---------------------------------------------------------------------------
// Check box and mouse

bool TaskListView::inputLocked() const { return Engine.SchedulerActive == 1 || Engine.TickBusy; }

bool TaskListView::rowActivated(int row) const
{
    // The CheckboxActive cell takes precedence over Checked: a cell of 0 means not activated even
    // where Checked is true. Checked decides only when the cell is missing or empty.
    const QVariant clicked = Model().Row(row).Cell(QStringLiteral("CheckboxActive"));
    if (clicked.isValid() && !clicked.toString().isEmpty())
        return clicked.toInt() == 1;
    return Model().Row(row).Checked;
}

void TaskListView::onCheckChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // The flag stops the row updates made by TaskList_Change_CheckboxState from coming back here
    // as new clicks. Changes that do not name the check state role are of no interest.
    if (m_applyingCheck || !roles.contains(Qt::CheckStateRole))
        return;
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
        TaskList_Change_CheckboxState(r, Model().Row(r).Checked);
}

void TaskListView::TaskList_Change_CheckboxState(int row, bool checked)
{
    if (row < 0 || row >= Model().Count())
        return;
    // Rolls the flag back on every way out, including the early return after a refused change.
    QScopedValueRollback<bool> guard(m_applyingCheck, true);
    TaskRow& r = Model().Row(row);
    // A click has already put the new state into the row.
    const bool before = r.Checked == checked ? !checked : r.Checked;
    QString error;
    // The lock is tested first, so a locked list never writes the file. In that case error stays
    // empty and the box springs back without a message; a failed write also shows its reason.
    if (inputLocked() || !SetTaskFileActivated(Tasks().Folder() + r.dateiname, checked, &error)) {
        // After a click that ticks the box, r.Checked and checked are both true, so before is
        // false and the refused tick is removed again.
        r.Checked = before;
        Model().RowChanged(row);
        if (!error.isEmpty())
            tell(error, r.taskname);
        return;
    }
    r.Checked = checked;
    // Kept in step with Checked, since rowActivated reads this cell first.
    r.SetCell(QStringLiteral("CheckboxActive"), checked ? 1 : 0);
    // Deactivating also ends the engine's monitoring of the task and takes the next start out of
    // the display. Ticking a task leaves these values alone here.
    if (!checked) {
        Engine.StopTaskMonitoring(r.dateiname);
        r.FirstStart = 1;
        r.COL_NextStart = QStringLiteral("-");
        r.NextStartValue = 1;
    }
    Model().RowChanged(row);
    Tasks().Statusbar_ShowTaskCount();
    if (Timeline_Refresh)
        Timeline_Refresh();
}

void TaskListView::mousePressEvent(QMouseEvent* event)
{
    // A left press outside every row leaves the selection to tvwTask_MouseUp.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid())
        return;
    QTreeView::mousePressEvent(event);
}

void TaskListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes the click first, including a check box toggle, so the code after it
    // sees the resulting state.
    QTreeView::mouseReleaseEvent(event);
    tvwTask_MouseUp(event->button(), event->position().toPoint());
}

void TaskListView::tvwTask_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (Model().Count() == 0 || inputLocked())
        return;
    if (Change_Menu_Access)
        Change_Menu_Access();
    const QModelIndex at = indexAt(pos);
    if (button == Qt::RightButton && at.isValid()) {
        // The row under the pointer is selected before the menu opens, because the menu's commands
        // act on the selection. The menu access is worked out again for the same reason.
        SelectRow(at.row());
        if (Change_Menu_Access)
            Change_Menu_Access();
        if (ShowTaskMenu)
            ShowTaskMenu(viewport()->mapToGlobal(pos));
    } else if (button == Qt::LeftButton && !at.isValid() && SelectedCount() == 1) {
        selectionModel()->clearSelection();
        // Clearing the selection keeps Qt's current index. Making it invalid fires
        // currentRowChanged, which sets Engine.SelectedRow to -1.
        setCurrentIndex(QModelIndex());
        if (Change_Menu_Access)
            Change_Menu_Access();
    }
}

// ---------------------------------------------------------------------------
// Selection

int TaskListView::SelectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TaskListView::SelectRow(int row)
{
    if (row < 0 || row >= Model().Count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = Model().index(row, 0);
    // Moves the current index together with the selection, so the engine learns of the new row
    // through currentRowChanged.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

int TaskListView::SelectedCount() const { return int(selectionModel()->selectedRows().size()); }

// ---------------------------------------------------------------------------
// Questions

bool TaskListView::ask(const QString& text, const QString& title)
{
    if (AskYesNo)
        return AskYesNo(text, title);
    // The second button, No, is the default, so pressing Enter by reflex does not confirm a
    // deletion.
    return MsgBoxW(text, MsgBoxStyle::YesNo | MsgBoxStyle::Question,
                   {.Title = title, .DefaultButton = 2, .Owner = window()})
        == MsgBoxResult::Yes;
}

void TaskListView::tell(const QString& text, const QString& title)
{
    if (ShowMessage)
        ShowMessage(text, title);
    else
        MsgBoxW(text, MsgBoxStyle::Exclamation, {.Title = title, .Owner = window()});
}

bool TaskListView::askText(const QString& prompt, const QString& title, QString& value)
{
    if (InputBox)
        return InputBox(prompt, title, value);
    const QString entered =
        InputBoxWide({.Prompt = prompt, .Title = title, .DefaultText = value, .Trim = true, .Owner = window()});
    // An empty entry counts as cancelled and leaves value untouched.
    if (entered.isEmpty())
        return false;
    value = entered;
    return true;
}

// ---------------------------------------------------------------------------
// Commands

void TaskListView::afterListChange()
{
    Tasks().Statusbar_ShowTaskCount();
    if (Change_Menu_Access)
        Change_Menu_Access();
    if (Calendar_Refresh)
        Calendar_Refresh();
}

// A valid row edits that task; any other row, such as -1, asks for a name and creates a task.
// Returns 1 only when the editor saved, otherwise 0.
int TaskListView::Task_Show_Properties(int row)
{
    if (PasswordCheck && !PasswordCheck(5))
        return 0;
    QString fileName;
    QString name;
    bool activated = false;
    if (row >= 0 && row < Model().Count()) {
        // Copied out of the row, because the reload after saving rebuilds the list.
        fileName = Model().Row(row).dateiname;
        name = Model().Row(row).taskname;
        activated = rowActivated(row);
    } else {
        const QString title = TL(2413, QStringLiteral("Task hinzufügen"));
        for (;;) {
            // Each round starts with an empty field. The loop ends with an acceptable name, or
            // leaves the method when the entry is cancelled or blank.
            name.clear();
            if (!askText(TL(1976, QStringLiteral("Task-Name:")), title, name) || name.trimmed().isEmpty())
                return 0;
            name = name.trimmed();
            QString why;
            if (TaskNameAcceptable(name, &why))
                break;
            tell(why, title);
        }
    }
    // The engine's timer rests while the editor is open and is started again afterwards only if it
    // was running before.
    const bool ticking = Engine.Timer1.isActive();
    Engine.Timer1.stop();
    // An empty fileName tells the editor that the task is new. The callback, where set, stands in
    // for the free function of the same name.
    const int saved = ShowTaskEditor ? ShowTaskEditor(window(), fileName, name)
                                     : ::ShowTaskEditor(window(), fileName, name);
    if (saved == 1) {
        Init_Task_List(true, false);
        if (fileName.isEmpty()) {
            // the new task is the file with the highest number
            const int again = Model().IndexOfFile(QString::number(GetMaxTaskFileNumber(Tasks().Folder()))
                                                  + QStringLiteral(".v4t"));
            if (again >= 0)
                SelectRow(again);
        } else {
            const int again = Model().IndexOfFile(fileName);
            // The state before or after the edit counts: a task just deactivated must vanish from
            // the timeline, and one just activated must appear there.
            activated = activated || (again >= 0 && rowActivated(again));
        }
        if (activated && Timeline_Refresh)
            Timeline_Refresh();
        afterListChange();
    }
    if (ticking)
        Engine.Timer1.start();
    return saved == 1 ? 1 : 0;
}

void TaskListView::Task_Edit()
{
    const int row = SelectedIndex();
    if (row >= 0)
        Task_Show_Properties(row);
}

bool TaskListView::Task_Rename()
{
    const int row = SelectedIndex();
    if (row < 0 || inputLocked())
        return false;
    const QString title = TL(2928, QStringLiteral("Task umbenennen"));
    TaskRow& r = Model().Row(row);
    const QString oldName = r.taskname;
    QString name = oldName;
    if (!askText(TL(1976, QStringLiteral("Task-Name:")), title, name))
        return false;
    name = name.trimmed();
    // An unchanged name ends the command without writing the file.
    if (name.isEmpty() || name == oldName)
        return false;
    QString error;
    if (!RenameTaskFile(Tasks().Folder() + r.dateiname, name, &error)) {
        tell(error, title);
        return false;
    }
    // Copied before the sort, since r refers to a place in the model that may hold another task
    // afterwards.
    const QString file = r.dateiname;
    r.taskname = name;
    Model().RowChanged(row);
    Tasks().Tasklist_Sort();
    SelectRow(Model().IndexOfFile(file));
    if (TaskRenamed)
        TaskRenamed(oldName, name);
    // The row is looked up anew because the sort may have moved it; only an activated task makes
    // the timeline refresh.
    if (rowActivated(Model().IndexOfFile(file)) && Timeline_Refresh)
        Timeline_Refresh();
    return true;
}

bool TaskListView::Task_Copy()
{
    const int row = SelectedIndex();
    if (row < 0 || inputLocked())
        return false;
    const QString title = TL(5667, QStringLiteral("Task kopieren"));
    const TaskRow& r = Model().Row(row);
    QString name = r.taskname;
    if (!askText(TL(1976, QStringLiteral("Task-Name:")), title, name))
        return false;
    name = name.trimmed();
    if (name.isEmpty())
        return false;
    QString error;
    // An empty result means failure. Unlike a rename, a copy may keep the name of its source.
    const QString made = CopyTaskFile(Tasks().Folder() + r.dateiname, name, &error);
    if (made.isEmpty()) {
        tell(error, title);
        return false;
    }
    Init_Task_List(true, false);
    // The path is reduced to its lower-case file name to match dateiname, so a file 12.V4T is
    // looked up as 12.v4t.
    SelectRow(Model().IndexOfFile(QFileInfo(made).fileName().toLower()));
    afterListChange();
    return true;
}

bool TaskListView::Task_Delete()
{
    const int row = SelectedIndex();
    if (row < 0 || inputLocked())
        return false;
    const QString title = TL(5668, QStringLiteral("Task löschen"));
    const QString file = Model().Row(row).dateiname;
    if (!ask(TL(8100, QStringLiteral("Soll der Task '%1' gelöscht werden?"), Model().Row(row).taskname), title))
        return false;
    // Read while the row still exists; it decides below whether the timeline needs a refresh.
    const bool activated = rowActivated(row);
    QString error;
    if (!DeleteTaskFile(Tasks().Folder() + file, Tasks().StatusFile(), &error)) {
        tell(error, title);
        return false;
    }
    Engine.StopTaskMonitoring(file);
    // Searched again instead of reusing row, as the list may have changed while the question was
    // open.
    const int again = Model().IndexOfFile(file);
    if (again >= 0)
        Model().RemoveAt(again);
    if (activated && Timeline_Refresh)
        Timeline_Refresh();
    afterListChange();
    return true;
}

void TaskListView::Task_Show_Log(bool lastRun, const QString& search)
{
    const int row = SelectedIndex();
    if (row < 0)
        return;
    const TaskRow& r = Model().Row(row);
    // The row holds two log names, one for the last run and one for the task's log as a whole;
    // both are relative to the task folder.
    const QString path = Tasks().Folder() + (lastRun ? r.ProtokollDateinameLast : r.ProtokollDateiname);
    if (Show_LogFile)
        Show_LogFile(path, search);
    else
        Engine.View.OpenLog(path);
}
