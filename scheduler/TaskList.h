#pragma once
// The task list the scheduler reads: one row per task file of the task
// folder, in grid order, with a check state per row (the task's activation)
// and named cells looked up ignoring case. The list loads only files whose
// bytes changed since this process last loaded or wrote them, keeps rows in
// the order of their names (equal names by file number) and counts the
// activated rows for the status bar. The task grid shows the model.
#include "scheduler/TaskFile.h"

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TaskListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TaskListModel(QObject* parent = nullptr);

    // The cell each column shows (column 0 carries the check state).
    void SetColumnCells(const QStringList& cells);
    const QStringList& ColumnCells() const { return m_columns; }
    // The column titles (the cell names where none is given).
    void SetColumnHeaders(const QStringList& headers);
    // The picture of a status icon id, for the row's picture in column 0,
    // as the window gives it (an icon in a QVariant; none when empty).
    std::function<QVariant(int iconId)> StatusIcon;
    // The cells that give a column's tooltip (none: no tooltip).
    QStringList ColumnToolTipCells;

    int Count() const { return int(m_rows.size()); }
    TaskRow& Row(int index) { return m_rows[index]; }
    const TaskRow& Row(int index) const { return m_rows[index]; }
    QList<TaskRow>& Rows() { return m_rows; }
    int IndexOfFile(const QString& dateiname) const;

    QVariant Cell(int row, const QString& name) const { return m_rows[row].Cell(name); }
    void SetCell(int row, const QString& name, const QVariant& value);
    // Tells the views that a row's cells changed.
    void RowChanged(int row);

    void Append(TaskRow row);
    void Append(QList<TaskRow> rows);
    void Replace(int index, TaskRow row);
    void RemoveAt(int index);
    void Clear();
    // Puts every row in place of the present ones at once.
    void Assign(QList<TaskRow> rows);
    // Puts the rows in a new order (a permutation of the present rows).
    void Reorder(const std::function<bool(const TaskRow&, const TaskRow&)>& less);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TaskRow> m_rows;
    QStringList m_columns;
    QStringList m_headers;
};

class TaskList {
public:
    TaskListModel Model;
    int ActivatedTaskCount = 0;

    QString TaskFolder;             // empty: the program's task folder
    QString ServiceTaskStatusFile;  // empty: the program's
    // What the window shows or does; empty hooks do nothing.
    std::function<void(const QString& text)> ShowStatusLeft;
    std::function<void(TaskRow& row, int status)> SetTaskStatus;
    // The moment a task file without a start takes (the scheduler's now).
    std::function<double()> Now;

    // Drops the rows of deleted task files and (re)loads the changed ones;
    // RefreshList false loads every file anew. DienstGestartet (the service
    // has started) also clears the service's status entries of tasks that
    // are gone. Sorts and counts afterwards.
    void Init_Task_List(bool RefreshList, bool DienstGestartet);
    // (Re)loads the task files whose bytes changed; a (re)loaded row starts
    // with AusschlussGemeldet False, FirstStart 1, LWstatus 0, CheckNow False.
    // Returns whether any row was added, replaced or removed.
    bool TaskList_Load();
    // Fills a row from its task file and applies a non-zero service status.
    TaskFile::LoadResult Task_Load(const QString& path, TaskRow& row);
    TaskFile::LoadResult Task_Load(const QByteArray& bytes, const QString& path, TaskRow& row);
    // Sorts by the cell SortCell (text, or number for number cells), equal
    // rows by name and file number; SortDescending reverses the cell order.
    void Tasklist_Sort();
    QString SortCell = QStringLiteral("taskname");
    bool SortDescending = false;
    void Statusbar_ShowTaskCount();
    // Removes the service's status sections of task files that are gone.
    void CleanUpTaskStatus();

    QString Folder() const;
    QString StatusFile() const;

private:
    void applyLoaded(TaskRow& row);
    // The service status file, read once for a whole load of the list (at
    // the first row that is loaded).
    std::shared_ptr<SettingsDictionary> m_status;
    bool m_listLoading = false;
};
