#include "scheduler/TaskList.h"

#include "core/ProgramPaths.h"
#include "scheduler/SchedulerClock.h"
#include "scheduler/TaskListCommands.h"
#include "settings/DarkModeColors.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <QCollator>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

// ---------------------------------------------------------------------------
// The model

TaskListModel::TaskListModel(QObject* parent)
    : QAbstractItemModel(parent), m_columns{QStringLiteral("taskname")}
{
}

void TaskListModel::SetColumnCells(const QStringList& cells)
{
    beginResetModel();
    m_columns = cells.isEmpty() ? QStringList{QStringLiteral("taskname")} : cells;
    endResetModel();
}

int TaskListModel::IndexOfFile(const QString& dateiname) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].dateiname.compare(dateiname, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TaskListModel::SetColumnHeaders(const QStringList& headers)
{
    m_headers = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

void TaskListModel::SetCell(int row, const QString& name, const QVariant& value)
{
    m_rows[row].SetCell(name, value);
    RowChanged(row);
}

void TaskListModel::RowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TaskListModel::Append(TaskRow row)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(std::move(row));
    endInsertRows();
}

void TaskListModel::Append(QList<TaskRow> rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
}

void TaskListModel::Replace(int index, TaskRow row)
{
    m_rows[index] = std::move(row);
    RowChanged(index);
}

void TaskListModel::RemoveAt(int index)
{
    beginRemoveRows({}, index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

void TaskListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TaskListModel::Assign(QList<TaskRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TaskListModel::Reorder(const std::function<bool(const TaskRow&, const TaskRow&)>& less)
{
    Q_EMIT layoutAboutToBeChanged();
    std::stable_sort(m_rows.begin(), m_rows.end(), less);
    Q_EMIT layoutChanged();
}

QModelIndex TaskListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return createIndex(row, column);
}

QModelIndex TaskListModel::parent(const QModelIndex&) const { return {}; }

int TaskListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TaskListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TaskRow& row = m_rows[index.row()];
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.Checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole)
        return row.Cell(m_columns[index.column()]);
    if (role == Qt::DecorationRole && index.column() == 0 && StatusIcon)
        return StatusIcon(TaskStatusIconId(row.status, DarkModeOn()));
    if (role == Qt::ToolTipRole && index.column() < ColumnToolTipCells.size()
        && !ColumnToolTipCells[index.column()].isEmpty()) {
        const QString tip = row.Cell(ColumnToolTipCells[index.column()]).toString();
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return {};
}

bool TaskListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    TaskRow& row = m_rows[index.row()];
    if (role == Qt::CheckStateRole && index.column() == 0)
        row.Checked = value.toInt() == Qt::Checked;
    else if (role == Qt::EditRole || role == Qt::DisplayRole)
        row.SetCell(m_columns[index.column()], value);
    else
        return false;
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return section < m_headers.size() ? m_headers[section] : m_columns[section];
    return {};
}

// ---------------------------------------------------------------------------
// The list

QString TaskList::Folder() const
{
    QString f = TaskFolder.isEmpty() ? Paths().TaskFolder : TaskFolder;
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString TaskList::StatusFile() const
{
    return ServiceTaskStatusFile.isEmpty() ? Paths().ServiceTaskStatusFile : ServiceTaskStatusFile;
}

namespace {

void fillDisplayCells(TaskRow& row)
{
    row.NextStartValue = 0;
    FillTaskDisplayCells(row);
}

void resetRunTimeCells(TaskRow& row)
{
    row.AusschlussGemeldet = false;
    row.FirstStart = 1;
    row.LWstatus = 0;
    row.CheckNow = false;
}

bool isTaskFileName(const QString& name)
{
    if (!name.endsWith(QStringLiteral(".v4t"), Qt::CaseInsensitive))
        return false;
    const QString stem = name.left(name.size() - 4);
    bool ok = false;
    stem.toUInt(&ok);
    return ok && !stem.isEmpty() && std::all_of(stem.begin(), stem.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

void TaskList::applyLoaded(TaskRow& row)
{
    fillDisplayCells(row);
    if (m_listLoading && !m_status) {
        m_status = std::make_shared<SettingsDictionary>();
        ProfileLoadDIC(StatusFile(), *m_status);
    }
    const QString text = m_status ? ProfileGetItemDIC(row.dateiname, QStringLiteral("Status"), QStringLiteral("0"), *m_status)
                                  : ProfileGetItemWide(row.dateiname, QStringLiteral("Status"), QStringLiteral("0"),
                                                       StatusFile());
    const int status = text.trimmed().toInt();
    if (status != 0 && SetTaskStatus)
        SetTaskStatus(row, status);
}

TaskFile::LoadResult TaskList::Task_Load(const QByteArray& bytes, const QString& path, TaskRow& row)
{
    const TaskFile::LoadResult r = TaskFile::LoadBytes(bytes, path, row, Now ? Now() : SchedulerNow());
    if (r == TaskFile::LoadResult::Loaded)
        applyLoaded(row);
    return r;
}

TaskFile::LoadResult TaskList::Task_Load(const QString& path, TaskRow& row)
{
    const TaskFile::LoadResult r = TaskFile::Load(path, row, Now ? Now() : SchedulerNow());
    if (r == TaskFile::LoadResult::Loaded)
        applyLoaded(row);
    return r;
}

bool TaskList::TaskList_Load()
{
    const QString folder = Folder();
    // Unsorted: the rows are put in order by Tasklist_Sort afterwards. A
    // task's name on anything but a regular file (a FIFO, a folder, a link to
    // nothing) is read too, so that its refusal is reported.
    const QStringList names = QDir(folder).entryList(
        QDir::Files | QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    QSet<QString> present;
    QList<TaskRow> added; // appended at once after the walk
    bool changed = false;
    // Rows by file name; rows are replaced in place and appended or removed
    // only after the walk, so the positions hold throughout.
    QHash<QString, int> rowOfFile;
    rowOfFile.reserve(Model.Count());
    for (int i = 0; i < Model.Count(); ++i)
        rowOfFile.insert(Model.Row(i).dateiname.toLower(), i);
    m_listLoading = true;
    const auto dropStatus = qScopeGuard([this] {
        m_listLoading = false;
        m_status.reset();
    });
    for (const QString& name : names) {
        if (!isTaskFileName(name))
            continue;
        const QString path = folder + name;
        present.insert(name.toLower());
        const std::optional<TaskFile::Read> read = TaskFile::ReadIfChanged(path);
        const int existing = rowOfFile.value(name.toLower(), -1);
        if (!read) {
            // An unchanged file that could not be read was named once already.
            if (existing >= 0 || TaskFile::KnownUnreadable(path))
                continue;
            // Known bytes but no row (the list was cleared): load them again.
            TaskRow row;
            if (Task_Load(path, row) != TaskFile::LoadResult::Loaded)
                continue;
            resetRunTimeCells(row);
            added.append(std::move(row));
            changed = true;
            continue;
        }
        TaskRow row;
        bool loaded = false;
        if (read->Unreadable) {
            if (TaskFileLog())
                TaskFileLog()(name, {}, read->Error);
        } else if (!read->Missing) {
            loaded = Task_Load(read->Bytes, path, row) == TaskFile::LoadResult::Loaded;
        }
        if (!loaded) {
            // its row (if any) goes with the rows of vanished files below
            present.remove(name.toLower());
            continue;
        }
        resetRunTimeCells(row);
        if (existing >= 0)
            Model.Replace(existing, std::move(row));
        else
            added.append(std::move(row));
        changed = true;
    }
    Model.Append(std::move(added));
    for (int i = Model.Count() - 1; i >= 0; --i) {
        if (!present.contains(Model.Row(i).dateiname)) {
            TaskFile::Forget(folder + Model.Row(i).dateiname);
            Model.RemoveAt(i);
            changed = true;
        }
    }
    return changed;
}

void TaskList::Init_Task_List(bool RefreshList, bool DienstGestartet)
{
    if (!RefreshList) {
        for (const TaskRow& row : Model.Rows())
            TaskFile::Forget(Folder() + row.dateiname);
        Model.Clear();
    }
    TaskList_Load();
    if (DienstGestartet)
        CleanUpTaskStatus();
    Tasklist_Sort();
    Statusbar_ShowTaskCount();
}

namespace {

// The cells whose order is that of a number, not of their text.
std::optional<double> sortNumber(const TaskRow& row, const QString& cell)
{
    static const QHash<QString, QString> byValue{
        {QStringLiteral("col_status"), QStringLiteral("status")},
        {QStringLiteral("col_startmode"), QStringLiteral("StartMode")},
        {QStringLiteral("col_intervall"), QStringLiteral("Intervall")},
        {QStringLiteral("col_toleranz"), QStringLiteral("Toleranz")},
        {QStringLiteral("col_nextstart"), QStringLiteral("NextStartValue")},
        {QStringLiteral("col_laststart"), QStringLiteral("LastCheck")},
    };
    const QString lower = cell.toLower();
    if (lower == u"col_starttime")
        return row.StartMode == StartModeOnce ? std::trunc(row.StartDate) + (row.StartTime - std::trunc(row.StartTime))
                                  : row.StartTime - std::trunc(row.StartTime);
    const auto it = byValue.constFind(lower);
    if (it == byValue.constEnd())
        return std::nullopt;
    return row.Cell(*it).toDouble();
}

} // namespace

void TaskList::Tasklist_Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const QString cell = SortCell.isEmpty() ? QStringLiteral("taskname") : SortCell;
    const bool byName = cell.compare(QStringLiteral("taskname"), Qt::CaseInsensitive) == 0;
    const bool descending = SortDescending;
    Model.Reorder([&](const TaskRow& a, const TaskRow& b) {
        if (!byName) {
            int c = 0;
            const std::optional<double> na = sortNumber(a, cell);
            if (na) {
                const double nb = *sortNumber(b, cell);
                c = *na < nb ? -1 : (nb < *na ? 1 : 0);
            } else {
                c = collator.compare(a.Cell(cell).toString(), b.Cell(cell).toString());
            }
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        const int c = collator.compare(a.taskname, b.taskname);
        if (c != 0)
            return (byName && descending) ? c > 0 : c < 0;
        return a.TaskNumber() < b.TaskNumber();
    });
}

void TaskList::Statusbar_ShowTaskCount()
{
    ActivatedTaskCount = int(std::count_if(Model.Rows().begin(), Model.Rows().end(),
                                           [](const TaskRow& r) { return r.Checked; }));
    if (ShowStatusLeft)
        ShowStatusLeft(TL(1972, QStringLiteral("Tasks: %1/%2"), ActivatedTaskCount, Model.Count()));
}

void TaskList::CleanUpTaskStatus()
{
    const QString folder = Folder();
    TaskFile::UpdateWith(StatusFile(), [&folder](const SettingsDictionary& dic) {
        QList<TaskFileChange> out;
        for (const auto& e : dic.Entries()) {
            const qsizetype bar = e.key.indexOf(u'|');
            const QString section = e.key.left(bar);
            if (isTaskFileName(section) && !QFileInfo::exists(folder + section.toLower())
                && !QFileInfo::exists(folder + section))
                out.append({section, e.key.mid(bar + 1), std::nullopt});
        }
        return out;
    });
}
