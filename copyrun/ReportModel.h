#pragma once
// The report of a copy run or a copy preview, kept without any window: two
// mirrored trees of nodes, grid 0 for the source side and grid 1 for the
// target side, whose cells the run, the preview and the report editing read
// and write and which the main window's report grids show.
//
// The two grids share one tree: a node pair is one place in it, with a node
// on each side. Nodes are added, removed and reordered only in pairs
// (ReportModel's pair operations, or ReportGrid::Add, which adds a pair whose
// other node is an empty placeholder), so node i of one grid is always the
// twin of node i of the other.
//
// Two ways to name a node: its handle, which stays the same while the node
// lives and is never given out again (handle 0 is the hidden top of both
// grids), and its position, the index the report uses: 0 to Count() - 1 over
// the whole grid in tree order, a parent before its descendants. Handles and
// positions map both ways in constant time; after a structural change the
// positions are worked out again once, on the next question.
//
// Per node: the typed cells "name", "fo", "aktion", "size", "size2", "attr",
// "adatum", "edatum", "zdatum" and "info", further cells only on the nodes
// that have them (the profile roots), a caption only where it is not the
// name, a picture, a colour pair, a hidden mark and an expanded flag. The size
// and attribute column texts are worked out when asked. A child is found by
// its exact name (Linux folders "A" and "a" are two folders) through a hash
// on folder and name.
//
// Every change is announced to the listeners (rows inserted, removed and
// moved, a cell changed, a reset), so that a view model can follow without a
// copy of its own.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <vector>

class ReportModel;

// A growing array kept in fixed blocks: growing never moves what is there,
// so a large report needs no second copy of itself while it grows.
template <typename T>
class ReportBlocks {
public:
    static constexpr std::size_t kBlock = 4096;
    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
    const T& operator[](std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
    T& back() { return (*this)[m_size - 1]; }
    void push_back(T value)
    {
        if (m_size % kBlock == 0)
            m_blocks.push_back(std::make_unique<T[]>(kBlock));
        (*this)[m_size++] = std::move(value);
    }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }
    std::size_t capacity() const { return m_blocks.size() * kBlock; }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
};

// Colours are Windows colour values (0x00BBGGRR); -1 leaves the grid's own.
struct ReportNodeColors {
    qint32 Back = -1;
    qint32 Text = -1;
    bool operator==(const ReportNodeColors&) const = default;
};

// The "info" cell: a small number, or a text of one or two characters (the
// conflict digits such as "02", "d3"). Read as a number, "02" is 2.
struct ReportInfo {
    quint16 Kind = 0; // 0 empty, 1 number, 2 text
    quint16 Number = 0;
    char16_t Text[2] = {0, 0};

    static ReportInfo FromVariant(const QVariant& value);
    QVariant ToVariant() const;
    int ToNumber() const;
    bool IsEmpty() const { return Kind == 0; }
};

// A copy of one node's state, as the callers read it.
struct ReportNodeData {
    int Parent = -1;           // -1 only for the hidden top
    int Indent = -1;           // depth: 0 for the nodes right under the top
    QVector<int> Children;     // handles, in display order
    QString Caption;
    int Image = 0;
    qint32 Aktion = 0;         // cell "aktion"
    qint16 Fo = 0;             // cell "fo"
    QString Name;              // cell "name"
    ReportNodeColors Colors;
    ReportNodeColors SelectedColors;
    bool Placeholder = true;   // no entry of this side stands behind the node
};

// What a view model hears of the changes. Rows are the children's places
// under a parent (its handle; 0 the top). Insert and remove notices come
// before and after the change; a move carries the new order of the
// parent's children as old rows (newOrder[i] is the old row of new row i).
class ReportChangeListener {
public:
    virtual ~ReportChangeListener() = default;
    virtual void RowsAboutToBeInserted(int /*parent*/, int /*first*/, int /*last*/) {}
    virtual void RowsInserted(int /*parent*/, int /*first*/, int /*last*/) {}
    virtual void RowsAboutToBeRemoved(int /*parent*/, int /*first*/, int /*last*/) {}
    virtual void RowsRemoved(int /*parent*/, int /*first*/, int /*last*/) {}
    virtual void RowsAboutToBeMoved(int /*parent*/) {}
    virtual void RowsMoved(int /*parent*/, const QVector<int>& /*newOrder*/) {}
    // A cell, the picture, the colours or the marks of one side's node.
    virtual void CellChanged(int /*side*/, int /*handle*/, const QString& /*cell*/) {}
    virtual void ModelAboutToBeReset() {}
    virtual void ModelReset() {}
};

// One side of the report. Reads and writes the cells of this side's nodes;
// structure changes go to the pair layer of the model.
class ReportGrid {
public:
    // A grid of its own, with its own model and twin grid.
    ReportGrid();
    ReportGrid(ReportModel* model, int side) : m_model(model), m_side(side) {}
    ReportGrid(const ReportGrid&) = delete;
    ReportGrid& operator=(const ReportGrid&) = delete;
    ~ReportGrid();

    ReportModel& Model() const { return *m_model; }
    int Side() const { return m_side; }

    // Adds a node pair as the new last child of the parent (0 for the top)
    // with this side's node an entry and its twin an empty placeholder, and
    // returns its handle; an invalid parent gives 0 and adds nothing.
    int Add(int parent, const QString& caption = QString());

    bool IsValid(int index) const;
    ReportNodeData Node(int index) const;
    int ChildrenCount(int index) const;
    int Indent(int index) const;
    // Nodes below the top: the same in both grids.
    int Count() const;

    // The child of the parent whose "name" cell equals the name exactly, the
    // earliest added of several; 0 when there is none. With fo not 0 only a
    // node of that kind counts.
    int FindChildByName(int parent, const QString& name, qint16 fo = 0) const;

    void SetCaption(int index, const QString& caption);
    void SetImage(int index, int image);
    void SetName(int index, const QString& name);
    void SetAktion(int index, qint32 aktion);
    // The code together with its picture: image "code", except for a file
    // left without action (5), which shows the grid's default picture.
    void SetAktionWithPicture(int index, qint32 aktion);
    void SetFo(int index, qint16 fo);
    void SetColors(int index, const ReportNodeColors& colors);
    void SetSelectedColors(int index, const ReportNodeColors& colors);
    void SetHidden(int index, bool hidden);
    bool IsHidden(int index) const;
    // How many nodes of this grid have the hidden mark (constant time).
    int HiddenCount() const;
    void SetExpanded(int index, bool expanded);
    bool IsExpanded(int index) const;
    // Marks this side's node as standing for an entry (a placeholder filled).
    void SetPlaceholder(int index, bool placeholder);
    bool IsPlaceholder(int index) const;

    // The node's name, kind and code without a copy of the node.
    QStringView NameView(int index) const;
    qint16 Fo(int index) const;
    qint32 Aktion(int index) const;
    int Image(int index) const;
    ReportNodeColors Colors(int index) const;
    qint64 Size(int index) const;
    quint32 Attributes(int index) const;
    double Date(int index, int which) const; // 0 modified, 1 created, 2 accessed
    ReportInfo Info(int index) const;

    // Any cell by name; the typed cells read as empty until written.
    QVariant Cell(int index, const QString& cell) const;
    void SetCell(int index, const QString& cell, const QVariant& value);
    // What a listing tells of an entry, in one change told as "adatum": the
    // dates "adatum", "edatum" and "zdatum" (dates[0] to [2]), "attr" and,
    // with withSize, "size"; the same cells as SetCell of each.
    void SetEntryFacts(int index, const double dates[3], quint32 attr, bool withSize, qint64 size);
    // The entry's device and inode as its listing saw them, kept in memory
    // beside the node (never stored with the report): what an action on the
    // entry holds the file it opens to. 0 and 0 where none was kept.
    void SetIdentity(int index, quint64 device, quint64 inode);
    quint64 Device(int index) const;
    quint64 Inode(int index) const;

    // The size text in a unit of the size column (0 bytes to 4 automatic),
    // empty where no size was written; the attribute letters.
    QString SizeText(int index, int unit) const;
    QString AttributeText(int index) const;
    // Column 5 (size, in the program's size unit) or 6 (attributes); empty
    // for the others.
    QString ColumnText(int index, int column) const;

    // Removes the node's pair with both sub-trees.
    void RemoveItem(int index);
    // Removes every node of both grids.
    void Clear();

private:
    ReportModel* m_model;
    int m_side;
    std::unique_ptr<ReportModel> m_own;
};

class ReportModel {
public:
    ReportModel();
    ~ReportModel();
    ReportModel(const ReportModel&) = delete;
    ReportModel& operator=(const ReportModel&) = delete;

    ReportGrid& Grid(int side) { return *m_grids[side == 0 ? 0 : 1]; }
    const ReportGrid& Grid(int side) const { return *m_grids[side == 0 ? 0 : 1]; }

    // ---- the pair layer --------------------------------------------------
    // Adds a pair as the new last child of the parent pair and returns its
    // handle (0 for an invalid parent). realSide 0 or 1: that side's node is
    // an entry, its twin an empty placeholder; -1: both are entries.
    int AddPair(int parent, int realSide = -1);
    // Removes the pair with both sub-trees.
    void RemovePair(int handle);
    // Removes every pair below the pair, on both sides.
    void RemoveChildren(int handle);
    // Empties one side of a pair and of its sub-tree: the nodes become
    // placeholders, and pairs left without an entry on either side go.
    void ClearSide(int side, int handle);
    // Reorders the children of the parent in both grids: newOrder[i] is the
    // old row of the child that comes to row i. False, and nothing changes,
    // when it is not a permutation of the rows.
    bool ReorderChildren(int parent, const QVector<int>& newOrder);
    // Removes every pair.
    void Clear();

    // ---- structure ---------------------------------------------------------
    bool IsValid(int handle) const;
    int Count() const { return m_live; }
    int Parent(int handle) const;
    int Level(int handle) const;
    const QVector<int>& Children(int handle) const;
    // Its place among its parent's children, kept with the node: constant
    // time, also in a folder of many entries.
    int Row(int handle) const;
    // Tree order without positions, for walks that remove as they go: the
    // last node of the order, and the node before a node (0 when none). A
    // walk that takes the node before first may then remove the node with
    // its sub-tree, since everything before it stays where it is.
    int LastInOrder() const;
    int PreviousInOrder(int handle) const;

    // Position (0 to Count() - 1, tree order) and handle, both ways; -1 and
    // 0 for what is not there.
    int Position(int handle) const;
    int HandleAt(int position) const;

    // ---- listeners -------------------------------------------------------
    void AddListener(ReportChangeListener* listener);
    void RemoveListener(ReportChangeListener* listener);
    // While a listener holds its cell notices it is not told of each cell:
    // when it lets go it hears, per side, one notice of each kind that came
    // meanwhile (the marks, a node emptied, any other cell), with handle 0.
    // A bulk fill of the report then costs no call per cell.
    void HoldCellNotices(ReportChangeListener* listener);
    void ReleaseCellNotices(ReportChangeListener* listener);

    // Bytes held by the store, roughly: for the benchmark.
    qint64 ApproximateBytes() const;

private:
    friend class ReportGrid;

    struct Extras {
        QString Caption;            // only where it differs from the name
        ReportNodeColors SelectedColors;
        bool HasSelectedColors = false;
        QHash<QString, QVariant> Cells;
    };
    // One side's node of a pair.
    struct SideNode {
        // The name lies in the name blocks of this side or of the twin's
        // (a twin of the same name shares it).
        const char16_t* NameData = nullptr;
        quint32 NameSize = 0;
        qint32 ExtrasIndex = -1;
        QStringView Name() const { return QStringView(NameData, qsizetype(NameSize)); }
        double Dates[3] = {0, 0, 0};
        qint64 Size = 0;
        float Size2 = 0;
        quint32 Attr = 0;
        quint64 Device = 0;
        quint64 Inode = 0;
        ReportNodeColors Colors;
        ReportInfo Info;
        qint16 Aktion = 0;
        qint8 Fo = 0;
        quint8 Image = 0;
        quint16 Flags = 0;
    };
    struct PairNode {
        qint32 Parent = -1;
        qint32 Level = -1;
        qint32 Row = -1;            // place among the parent's children
        qint32 ChildList = -1;      // in m_childLists; -1 none yet
        bool Removed = false;
    };
    struct Side {
        ReportBlocks<SideNode> Nodes;
        std::vector<std::unique_ptr<Extras>> ExtrasStore;
        std::vector<qint32> FreeExtras;
        // The names, one after the other in blocks that never move; a
        // renamed or removed node's old name stays until the report is
        // cleared.
        std::vector<std::unique_ptr<char16_t[]>> NameBlocks;
        std::size_t NameBlockUsed = 0;
        std::size_t NameBlockSize = 0;
        // Open addressing over (parent, name): the hash and handle + 1 of
        // each entry, 0 free, a slot without a handle gone. Built on the
        // first look-up from the nodes as they are, and kept from then on:
        // a side filled without look-ups (a scan) never hashes its names.
        mutable std::vector<quint64> NameTable;
        mutable qint64 NameUsed = 0;
        mutable qint64 NameGone = 0;
        mutable bool NamesIndexed = false;
        // The nodes with the hidden mark.
        int Hidden = 0;
    };

    SideNode& sideNode(int side, int handle);
    const SideNode& sideNode(int side, int handle) const;
    Extras& extras(int side, int handle);
    const Extras* extrasOf(int side, int handle) const;
    void dropExtras(int side, int handle);
    // Empties a node of one side, its hidden mark counted off.
    void resetSideNode(int side, int handle);
    void notifyCell(int side, int handle, const QString& cell);

    void storeName(int side, int handle, QStringView name);
    void nameInsert(int side, int handle);
    void nameRemove(int side, int handle);
    int nameFind(int side, int parent, QStringView name, qint16 fo) const;
    void nameRehash(int side, std::size_t buckets) const;
    void nameSlot(int side, int handle) const;
    void nameIndex(int side) const;
    // The children of a pair (an empty list for one that has none), and the
    // list to change, made on the first child: files, most of a report,
    // keep no list of their own.
    const QVector<int>& childrenOf(int handle) const;
    QVector<int>& childrenFor(int handle);

    int newPair(int parent);
    void renumberRows(int parent, int from);
    int lastDescendant(int handle) const;
    void removeSubtree(int handle);
    void ensurePositions() const;

    ReportBlocks<PairNode> m_pairs;
    // The children lists of the pairs that have had children; blocks never
    // move, so a list handed out stays where it is while others are made.
    ReportBlocks<QVector<int>> m_childLists;
    Side m_sides[2];
    std::unique_ptr<ReportGrid> m_grids[2];
    int m_live = 0;
    mutable std::vector<qint32> m_order;     // position -> handle
    mutable std::vector<qint32> m_position;  // handle -> position
    mutable bool m_positionsValid = true;
    QVector<ReportChangeListener*> m_listeners;
    // The listeners that hold their cell notices, with the kinds held per
    // side (bits of HeldKind).
    struct HeldNotices {
        ReportChangeListener* Listener = nullptr;
        quint8 Kinds[2] = {0, 0};
    };
    std::vector<HeldNotices> m_held;
};

// The report the main window shows (its grids tvwR 0 and 1).
ReportModel& RunReport();
