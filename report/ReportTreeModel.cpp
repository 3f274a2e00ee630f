/*
 * Serves one side of the report store to Qt views as a tree, using the store's node handles as
 * internal ids and leaving out hidden nodes. A view's call turns its index into a handle and reads
 * the grid at that moment; the filtered child lists are cached until a change empties them. In the
 * other direction the store's notices arrive in pairs, before and after a change, and become Qt's
 * begin and end calls, one reset while filtering, or just a flag while locked. Unlock() turns
 * those flags into at most one reset or one data change.
 */
#include "report/ReportTreeModel.h"

#include "report/ReportPictures.h"

#include "settings/DateTimeFormats.h"
#include "ui/DarkMode.h"

#include <utility>
#include <QBrush>

namespace {

const QString kMarks = QStringLiteral("marks");

// A negative value stands for "no colour" and gives an invalid QColor, on which data() falls back
// to the next source; 0 is converted like any other colour.
QColor colorOf(qint32 win) { return win < 0 ? QColor() : ColorFromWin(win); }

} // namespace

// Every side other than 0 is taken as 1. The model registers as listener last, when its captions
// and hidden count are ready for a notice.
ReportTreeModel::ReportTreeModel(ReportModel& store, int side, QObject* parent)
    : QAbstractItemModel(parent), m_store(store), m_side(side == 0 ? 0 : 1)
{
    // All seven entries exist from here on, so the caption setters can write by column without
    // checking the list's size.
    m_captions.fill(QString(), kColumns);
    forgetFiltered();
    m_store.AddListener(this);
}

// The store is held by reference and must outlive the model, which takes itself off the listener
// list here.
ReportTreeModel::~ReportTreeModel() { m_store.RemoveListener(this); }

// ---- the visible tree ---------------------------------------------------------

void ReportTreeModel::forgetFiltered()
{
    // List cache and hidden count are renewed together: with an old count CellChanged would take
    // the next expanded flag for a changed hidden mark.
    m_filtered.clear();
    m_hiddenSeen = Grid().HiddenCount();
}

bool ReportTreeModel::shown(int handle) const
{
    // Looks at the node's own mark only; whether a folder above it is hidden is checked in
    // IndexOf.
    return m_showAll || !Grid().IsHidden(handle);
}

const ReportTreeModel::Filtered* ReportTreeModel::filteredOf(int parent) const
{
    auto it = m_filtered.find(parent);
    if (it != m_filtered.end())
        return &it.value();
    Filtered f;
    for (int child : m_store.Children(parent)) {
        if (!shown(child))
            continue;
        // The size before the append is the child's row. With children 4, 7 and 9 and 7 hidden,
        // Children becomes 4, 9 and RowOf gives 0 for 4 and 1 for 9.
        f.RowOf.insert(child, int(f.Children.size()));
        f.Children.append(child);
    }
    // The pointer leads into the hash, where inserting another parent's list may move the entries,
    // so callers use it at once and do not keep it.
    return &m_filtered.insert(parent, std::move(f)).value();
}

int ReportTreeModel::visibleCount(int parent) const
{
    if (!m_store.IsValid(parent))
        return 0;
    if (!filtering())
        return int(m_store.Children(parent).size());
    return int(filteredOf(parent)->Children.size());
}

int ReportTreeModel::visibleChild(int parent, int row) const
{
    if (!m_store.IsValid(parent) || row < 0)
        return 0;
    const QVector<int>& children = filtering() ? filteredOf(parent)->Children : m_store.Children(parent);
    return row < children.size() ? children[row] : 0;
}

int ReportTreeModel::visibleRow(int handle) const
{
    if (!filtering())
        return m_store.Row(handle);
    // A hidden node is not in the list and gets -1, which the callers turn into an invalid index.
    return filteredOf(m_store.Parent(handle))->RowOf.value(handle, -1);
}

QModelIndex ReportTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // An index of another model is refused, as its internal id would not be a handle of this
    // store.
    if (column < 0 || column >= kColumns || (parent.isValid() && parent.model() != this))
        return QModelIndex();
    const int child = visibleChild(HandleOf(parent), row);
    return child ? createIndex(row, column, quintptr(child)) : QModelIndex();
}

QModelIndex ReportTreeModel::parent(const QModelIndex& child) const
{
    const int h = HandleOf(child);
    if (h == 0)
        return QModelIndex();
    const int p = m_store.Parent(h);
    if (p <= 0)
        return QModelIndex();
    const int row = visibleRow(p);
    // A parent is given in column 0, which matches rowCount: children hang on column 0 alone.
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(p));
}

int ReportTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return visibleCount(HandleOf(parent));
}

int ReportTreeModel::columnCount(const QModelIndex&) const { return kColumns; }

bool ReportTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

int ReportTreeModel::HandleOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return 0;
    const int h = int(index.internalId());
    // A view may still hold an index whose node has left the store; it gives 0 here, and data()
    // and flags() then answer with nothing.
    return m_store.IsValid(h) ? h : 0;
}

QModelIndex ReportTreeModel::IndexOf(int handle, int column) const
{
    if (handle <= 0 || !m_store.IsValid(handle) || column < 0 || column >= kColumns)
        return QModelIndex();
    // One hidden folder anywhere on the way up makes the node unreachable, so a file without a
    // hidden mark inside a hidden folder has no index either.
    for (int a = handle; a > 0; a = m_store.Parent(a))
        if (!shown(a))
            return QModelIndex();
    const int row = visibleRow(handle);
    return row < 0 ? QModelIndex() : createIndex(row, column, quintptr(handle));
}

// ---- texts, pictures, colours ---------------------------------------------------

QString ReportTreeModel::displayText(int handle, int column) const
{
    const ReportGrid& grid = Grid();
    switch (column) {
    case 1:
        return grid.NameView(handle).toString();
    case 2:
    case 3:
    case 4: {
        // Columns 2, 3 and 4 read dates 0, 1 and 2 of the grid; a date of 0 counts as not set and
        // leaves the cell empty.
        const double value = grid.Date(handle, column - 2);
        return value == 0 ? QString() : FormatDateValue(value, TimeFormats().DateTimeDisplayFormat);
    }
    case 5:
        return grid.SizeText(handle, m_sizeUnit);
    case 6:
        return grid.AttributeText(handle);
    default:
        return QString();
    }
}

QVariant ReportTreeModel::data(const QModelIndex& index, int role) const
{
    const int h = HandleOf(index);
    if (h == 0)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(h, column);
    case Qt::DecorationRole:
        if (column == 1 && m_pictures)
            return m_pictures(ReportPictureOf(Grid().Image(h), Grid().Fo(h)));
        return QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (column == 5 ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole: {
        // The node's own colour wins over the dark-mode colour; with neither, the empty answer
        // leaves the choice to the view's palette.
        if (m_useNodeColors) {
            const QColor c = colorOf(Grid().Colors(h).Text);
            if (c.isValid())
                return QBrush(c);
        }
        if (m_dark)
            return QBrush(ColorFromWin(DarkModeColors().DarkTextColor));
        return QVariant();
    }
    case Qt::BackgroundRole: {
        if (m_useNodeColors) {
            const QColor c = colorOf(Grid().Colors(h).Back);
            if (c.isValid())
                return QBrush(c);
        }
        if (m_dark)
            return QBrush(ColorFromWin(DarkModeColors().DarkBackColor));
        return QVariant();
    }
    case HandleRole:
        return h;
    default:
        return QVariant();
    }
}

QVariant ReportTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_captions.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section == 5 ? Qt::AlignRight : Qt::AlignLeft));
    return QVariant();
}

Qt::ItemFlags ReportTreeModel::flags(const QModelIndex& index) const
{
    if (HandleOf(index) == 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- settings ------------------------------------------------------------------

void ReportTreeModel::SetShowAll(bool showAll)
{
    if (showAll == m_showAll)
        return;
    // Without hidden nodes both settings show the same rows, so the views are spared a reset,
    // which would cost them selection and scroll position.
    if (Grid().HiddenCount() == 0) {
        m_showAll = showAll;
        return;
    }
    // The reset has to begin before m_showAll changes, because rowCount and index answer
    // differently from that moment.
    if (!m_locked)
        beginResetModel();
    m_showAll = showAll;
    m_filtered.clear();
    if (m_locked)
        m_dirty = true;
    else
        endResetModel();
}

void ReportTreeModel::SetSizeUnit(int unit)
{
    if (unit == m_sizeUnit)
        return;
    m_sizeUnit = unit;
    Q_EMIT headerDataChanged(Qt::Horizontal, 5, 5);
    if (m_locked) {
        m_dirty = true;
        return;
    }
    // The texts are made when drawn, so the views only need to draw again.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

void ReportTreeModel::SetHeaderCaptions(const QStringList& captions)
{
    for (int c = 0; c < kColumns; ++c)
        m_captions[c] = captions.value(c);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void ReportTreeModel::SetHeaderCaption(int column, const QString& caption)
{
    if (column < 0 || column >= kColumns)
        return;
    m_captions[column] = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ReportTreeModel::SetPictureSource(std::function<QIcon(int)> source) { m_pictures = std::move(source); }

void ReportTreeModel::SetUseNodeColors(bool use) { m_useNodeColors = use; }

void ReportTreeModel::SetDarkMode(bool dark) { m_dark = dark; }

// ---- lock and unlock --------------------------------------------------------------

// While locked the store keeps the cell notices: what changed is told once,
// at the unlock, which is all a locked model takes from them.
void ReportTreeModel::Lock()
{
    if (!m_locked)
        m_store.HoldCellNotices(this);
    m_locked = true;
}

void ReportTreeModel::Unlock()
{
    if (!m_locked)
        return;
    // Released while m_locked is still set, so that a notice coming in during this call only sets
    // the flags that are read below.
    m_store.ReleaseCellNotices(this);
    m_locked = false;
    // m_cellsDirty is taken and cleared here only if no reset is due; otherwise the reset covers
    // the cells and the flag is cleared further down.
    const bool cellsOnly = !m_dirty && std::exchange(m_cellsDirty, false);
    if (cellsOnly) {
        // The views draw every row again.
        if (const int rows = rowCount(); rows > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows - 1, kColumns - 1));
        return;
    }
    if (!m_dirty)
        return;
    m_dirty = false;
    m_cellsDirty = false;
    beginResetModel();
    forgetFiltered();
    endResetModel();
}

void ReportTreeModel::resetViews()
{
    if (m_locked) {
        m_dirty = true;
        return;
    }
    beginResetModel();
    forgetFiltered();
    endResetModel();
}

// ---- the store's notices -----------------------------------------------------------
// While filtering, a structural change is told as one reset (the rows of the
// store are not the rows shown); otherwise the rows are the store's own.

// True when the caller is to announce the rows itself: not inside the lock
// (the unlock tells the views once) and not while filtering (told as a reset).
bool ReportTreeModel::beginRowChange()
{
    if (m_locked) {
        m_dirty = true;
        return false;
    }
    if (filtering()) {
        // Remembers that a reset was begun. The change itself may alter the hidden count, so
        // filtering() could answer differently at the end and leave begin and end unmatched.
        m_pendingReset = true;
        beginResetModel();
        return false;
    }
    return true;
}

// True when the caller is to end the rows it announced.
bool ReportTreeModel::endRowChange()
{
    if (m_locked)
        return false;
    if (m_pendingReset) {
        m_pendingReset = false;
        forgetFiltered();
        endResetModel();
        return false;
    }
    return true;
}

void ReportTreeModel::RowsAboutToBeInserted(int parent, int first, int last)
{
    // For parent 0 IndexOf gives the invalid index, which is Qt's name for the top level.
    if (beginRowChange())
        beginInsertRows(IndexOf(parent, 0), first, last);
}

void ReportTreeModel::RowsInserted(int, int, int)
{
    if (endRowChange())
        endInsertRows();
}

void ReportTreeModel::RowsAboutToBeRemoved(int parent, int first, int last)
{
    if (beginRowChange())
        beginRemoveRows(IndexOf(parent, 0), first, last);
}

void ReportTreeModel::RowsRemoved(int, int, int)
{
    // The removed nodes' hidden marks went with them.
    m_hiddenSeen = Grid().HiddenCount();
    if (endRowChange())
        endRemoveRows();
}

void ReportTreeModel::RowsAboutToBeMoved(int)
{
    if (m_locked) {
        m_dirty = true;
        return;
    }
    // Has to go out before the store reorders its rows, so that the views can prepare their
    // persistent indexes.
    Q_EMIT layoutAboutToBeChanged();
}

void ReportTreeModel::RowsMoved(int parent, const QVector<int>&)
{
    if (m_locked)
        return;
    // Only this parent's order changed, so the other lists stay. It must go before IndexOf below,
    // which would read old rows from it.
    m_filtered.remove(parent);
    // The moved items keep their handles; their rows are asked again.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(IndexOf(HandleOf(i), i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void ReportTreeModel::CellChanged(int side, int handle, const QString& cell)
{
    if (side != m_side)
        return;
    // A notice without a cell name is first tested for a changed hidden mark and, if there is
    // none, goes on as a cell change.
    if (cell == kMarks || cell.isEmpty()) {
        const int hiddenNow = Grid().HiddenCount();
        // Compares and stores in one step: a count going from 3 to 4 means a hidden mark, one
        // staying at 3 some other mark.
        if (hiddenNow != std::exchange(m_hiddenSeen, hiddenNow)) {
            if (m_locked) {
                m_dirty = true;
                return;
            }
            if (m_showAll) {
                // Shown either way: only the filtered lists change.
                m_filtered.clear();
                return;
            }
            resetViews();
            return;
        }
        // An expanded flag changed: the views open and close their rows
        // themselves, except after a lock, when they take the flags anew.
        if (cell == kMarks) {
            if (m_locked)
                m_dirty = true;
            return;
        }
    }
    if (m_locked) {
        m_cellsDirty = true;
        return;
    }
    // A node that is not shown has no index, and nothing is told for it.
    const QModelIndex first = IndexOf(handle, 0);
    if (first.isValid())
        Q_EMIT dataChanged(first, IndexOf(handle, kColumns - 1));
}

void ReportTreeModel::ModelAboutToBeReset()
{
    if (m_locked) {
        m_dirty = true;
        return;
    }
    // Lets ModelReset end only a reset begun here; one announced under the lock has no begin and
    // is left to Unlock().
    m_inStoreReset = true;
    beginResetModel();
}

void ReportTreeModel::ModelReset()
{
    if (!m_inStoreReset)
        return;
    m_inStoreReset = false;
    forgetFiltered();
    endResetModel();
}
