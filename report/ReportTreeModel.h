#pragma once
// The Qt item model of one report grid: it lays itself over one side of the
// report store (copyrun/ReportModel) and keeps no copy of its cells. A node's
// handle is the item's internal id; the model shows only the visible children
// of a node (a node with the hidden mark is left out unless show-all is on),
// makes the display texts when asked (dates in the program-wide date-time
// format, sizes in the size unit, attribute letters), gives the node's picture
// through a picture source (a node without an image of its own the default
// folder or file picture), and its colours: the node's own when the report
// uses font colours, else the dark-mode colours while dark mode is on.
//
// Bulk changes: between Lock() and Unlock() the model only notes that the
// store changed and tells its views once, at Unlock(): with one reset when
// rows or marks changed, else (only cell values, as an action command
// changes them) with one change of every row's data, so the views keep their
// selection, current row and scroll position.
// Outside a lock, insertions, removals, moves and cell changes are forwarded
// as they come; a hidden mark that changes resets the model.
#include "copyrun/ReportModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVector>

#include <functional>

class ReportTreeModel : public QAbstractItemModel, private ReportChangeListener {
    Q_OBJECT
public:
    // The columns: 0 holds nothing, 1 the name (the tree column), 2 to 4 the
    // modification, creation and access dates, 5 the size, 6 the attributes.
    static constexpr int kColumns = 7;
    // The data role that gives an item's node handle.
    static constexpr int HandleRole = Qt::UserRole + 1;

    ReportTreeModel(ReportModel& store, int side, QObject* parent = nullptr);
    ~ReportTreeModel() override;

    ReportModel& Store() const { return m_store; }
    ReportGrid& Grid() const { return m_store.Grid(m_side); }
    int Side() const { return m_side; }

    // ---- what the views ask ----------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The item of a node handle (column 0 unless told); invalid for the top,
    // for a handle that is not there and for a node not shown.
    QModelIndex IndexOf(int handle, int column = 1) const;
    int HandleOf(const QModelIndex& index) const;
    // The text a node shows in a column, whether or not the node is shown.
    QString DisplayText(int handle, int column) const { return displayText(handle, column); }

    // ---- settings ------------------------------------------------------------
    // Show the nodes with the hidden mark too.
    void SetShowAll(bool showAll);
    bool ShowAll() const { return m_showAll; }
    // The size column's unit (0 bytes, 1 KB, 2 MB, 3 GB, 4 automatic): the
    // texts follow the unit at once.
    void SetSizeUnit(int unit);
    int SizeUnit() const { return m_sizeUnit; }
    // The captions of columns 0 to 6.
    void SetHeaderCaptions(const QStringList& captions);
    void SetHeaderCaption(int column, const QString& caption);
    // The pictures by image number (1 to 27, the action codes).
    void SetPictureSource(std::function<QIcon(int)> source);
    // Row colours from the nodes' own colours ([Report] "ReportUseFontColors").
    void SetUseNodeColors(bool use);
    bool UseNodeColors() const { return m_useNodeColors; }
    // The dark-mode colours for rows without colours of their own.
    void SetDarkMode(bool dark);
    bool DarkMode() const { return m_dark; }

    // ---- bulk changes ----------------------------------------------------------
    // Nothing is counted: a second Lock() changes nothing, one Unlock() ends it.
    void Lock();
    void Unlock();
    bool IsLocked() const { return m_locked; }

private:
    // ReportChangeListener
    void RowsAboutToBeInserted(int parent, int first, int last) override;
    void RowsInserted(int parent, int first, int last) override;
    void RowsAboutToBeRemoved(int parent, int first, int last) override;
    void RowsRemoved(int parent, int first, int last) override;
    void RowsAboutToBeMoved(int parent) override;
    void RowsMoved(int parent, const QVector<int>& newOrder) override;
    void CellChanged(int side, int handle, const QString& cell) override;
    void ModelAboutToBeReset() override;
    void ModelReset() override;

    // The visible children of a parent: the store's own list while nothing
    // below it is hidden, else a filtered list kept until the next change.
    struct Filtered {
        QVector<int> Children;
        QHash<int, int> RowOf;
    };
    bool filtering() const { return !m_showAll && Grid().HiddenCount() > 0; }
    const Filtered* filteredOf(int parent) const;
    int visibleCount(int parent) const;
    int visibleChild(int parent, int row) const;
    int visibleRow(int handle) const;
    bool shown(int handle) const;
    // Starts or ends a reset of the views, or notes one for the unlock.
    void resetViews();
    void forgetFiltered();
    bool beginRowChange();
    bool endRowChange();
    QString displayText(int handle, int column) const;

    ReportModel& m_store;
    int m_side;
    bool m_showAll = false;
    int m_sizeUnit = 1;
    QStringList m_captions;
    std::function<QIcon(int)> m_pictures;
    bool m_useNodeColors = false;
    bool m_dark = false;
    bool m_locked = false;
    bool m_dirty = false;
    bool m_cellsDirty = false;
    bool m_inStoreReset = false;
    // The store's count of hidden marks on this side as last told: a mark
    // notice that changes it changed a hidden mark, any other changed an
    // expanded flag or the placeholder mark.
    int m_hiddenSeen = 0;
    mutable QHash<int, Filtered> m_filtered;
    // A structural notice of the store that is forwarded as a whole reset.
    bool m_pendingReset = false;
};
