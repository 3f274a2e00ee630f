/*
 * Presents the rows of a ProfileList to Qt's item views without copying them: each index carries a
 * pointer to its row, and data reads texts, pictures and ticks from there at every request. Such a
 * pointer is good only while the row exists, so after a change of shape Sync has to run before the
 * view uses its indexes again. Ticks go the other way through setData, which hands the row to
 * CheckClicked and stores nothing itself.
 */
#include "mainwindow/ProfileListModel.h"
#include "controls/ProfileListImages.h"
#include "profiles/ProfileList.h"

#include <QColor>

namespace {
const QColor kRootText(14, 41, 84);
} // namespace

ProfileListModel::ProfileListModel(ProfileList& list, QObject* parent) : QAbstractItemModel(parent), m_list(list)
{
    m_version = list.ShapeVersion();
}

ProfileListNode* ProfileListModel::Node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ProfileListNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ProfileListModel::IndexOf(const ProfileListNode* node, int column) const
{
    if (!node)
        return {};
    // The root has no parent to be counted in, so its row number is fixed at 0, matching what
    // index() gives for the top level.
    return createIndex(node->Parent() ? node->Position() : 0, column, const_cast<ProfileListNode*>(node));
}

bool ProfileListModel::Sync()
{
    if (m_version == m_list.ShapeVersion())
        return false;
    beginResetModel();
    m_version = m_list.ShapeVersion();
    endResetModel();
    return true;
}

void ProfileListModel::RowsChanged()
{
    // Unlike a reset, a layout change lets the view keep its expansion and selection while it
    // reads the rows again.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

QModelIndex ProfileListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= 5 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, column, m_list.Root()) : QModelIndex();
    const ProfileListNode* p = Node(parent);
    if (!p || row >= p->ChildCount())
        return {};
    return createIndex(row, column, p->Child(row));
}

QModelIndex ProfileListModel::parent(const QModelIndex& child) const
{
    const ProfileListNode* n = Node(child);
    if (!n || !n->Parent())
        return {};
    return IndexOf(n->Parent(), 0);
}

int ProfileListModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_list.Root() ? 1 : 0;
    // Columns 0 and 1 both answer with the children: parent() hands out indexes in column 0, while
    // the names stand in column 1. The other columns must report none.
    if (parent.column() > 1)
        return 0;
    const ProfileListNode* p = Node(parent);
    return p ? p->ChildCount() : 0;
}

int ProfileListModel::columnCount(const QModelIndex&) const { return 5; }

QVariant ProfileListModel::data(const QModelIndex& index, int role) const
{
    const ProfileListNode* n = Node(index);
    if (!n)
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (c == 1)
            return n->Text;
        return c >= 2 ? QVariant(n->ColumnText(c)) : QVariant();
    case Qt::DecorationRole: {
        if (c != 1)
            return {};
        const ProfileListImages* images = FindProfileListImages(m_list);
        const QIcon icon = images ? images->Picture(n->Icon) : QIcon();
        // A profile without a picture falls back to ProfileIcon; a folder or the root without one
        // stays blank.
        return icon.isNull() && n->Kind() == ProfileRowKind::Profile ? ProfileIcon : icon;
    }
    case Qt::CheckStateRole:
        if (c != 1)
            return {};
        // A folder's restored state other than 0 and 1 shows as partly ticked.
        return n->IsChecked() ? Qt::Checked : n->CheckValue != 0 ? Qt::PartiallyChecked : Qt::Unchecked;
    case Qt::FontRole:
        if (n->Kind() == ProfileRowKind::Root) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (n->Kind() == ProfileRowKind::Folder && c == 1)
            return FolderFont;
        return {};
    case Qt::ForegroundRole:
        if (n->Kind() == ProfileRowKind::Root)
            return DarkMode ? QColor(Qt::white) : kRootText;
        return n->ForeColor ? QVariant(QColor::fromRgb(*n->ForeColor)) : QVariant();
    case Qt::ToolTipRole:
        return {};
    default:
        return {};
    }
}

bool ProfileListModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    ProfileListNode* n = Node(index);
    if (!n || role != Qt::CheckStateRole || index.column() != 1)
        return false;
    // No dataChanged is emitted here. The handler of ProfileListPane changes the row and its
    // children and then calls RowsChanged, which covers them together.
    if (CheckClicked)
        CheckClicked(n);
    return true;
}

QVariant ProfileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
        return {};
    return Headers[section];
}

Qt::ItemFlags ProfileListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty space around the rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 1)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
