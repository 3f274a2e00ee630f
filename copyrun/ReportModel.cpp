/*
 * Keeps a tree of pairs, where one integer handle names a node on both the left and the right side
 * of a report. ReportModel owns the tree shape, the per-side node arrays, a per-side hash index
 * from parent and name to handle, and a lazily rebuilt flat tree order. ReportGrid is a view of
 * one side: it reads and writes that side's nodes through the model and passes changes on to the
 * listeners. Handle 0 is the root and also serves as the "nothing" answer of look-ups and failed
 * adds. Handles are indexes into arrays that grow in step and are not reused until Clear, so
 * removed pairs stay behind, marked as removed.
 */
#include "copyrun/ReportModel.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileTimes.h"
#include "settings/ProgramOptions.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <stdexcept>

namespace {
const QString kCellName = QStringLiteral("name");
const QString kCellAktion = QStringLiteral("aktion");
const QString kCellFo = QStringLiteral("fo");
const QString kCellSize = QStringLiteral("size");
const QString kCellSize2 = QStringLiteral("size2");
const QString kCellAttr = QStringLiteral("attr");
const QString kCellDates[3] = {QStringLiteral("adatum"), QStringLiteral("edatum"), QStringLiteral("zdatum")};
const QString kCellInfo = QStringLiteral("info");
// The two column cells are addressed by column number written as text. Cell computes their value
// through ColumnText and SetCell ignores writes to them.
const QString kCellSizeColumn = QStringLiteral("5");
const QString kCellAttrColumn = QStringLiteral("6");
const QString kCellCaption = QStringLiteral("caption");
const QString kCellPicture = QStringLiteral("picture");
const QString kCellColors = QStringLiteral("colors");
const QString kCellMarks = QStringLiteral("marks");

// The Has flags tell a value that was set to zero from one that was never set, which the plain
// number cannot show. The date flags are FlagHasDate0 shifted by the date's index, so they take
// 32, 64 and 128, and 256 is the next bit free for another use.
enum SideFlag : quint16 {
    FlagReal = 1,
    FlagHidden = 2,
    FlagExpanded = 4,
    FlagHasSize = 8,
    FlagHasAttr = 16,
    FlagHasDate0 = 32, // and the two after it
    FlagHasSize2 = 256,
};

// A slot of a name table: the low 32 bits of the entry's hash over the high
// 32 bits of the slot, its handle + 1 below them; 0 a free slot, a slot with
// no handle a gone one. Growing the table and skipping other names then read
// neither the nodes nor their names.
constexpr quint64 kNameFree = 0;
// The low half is zero, so the slot is not live, yet the whole is not kNameFree. A probe therefore
// walks on past it; marking a removed entry free instead would cut off names stored further along
// the same run.
constexpr quint64 kNameGone = 0xFFFFFFFF00000000ull;

bool nameLive(quint64 slot) { return quint32(slot) != 0; }
int nameHandle(quint64 slot) { return int(quint32(slot)) - 1; }
quint32 nameKey(quint64 slot) { return quint32(slot >> 32); }

// The parent is mixed in so that equal names in different folders land in different places. An
// entry can be found again only while its parent and name are unchanged; the parent is set once in
// newPair, and SetName takes the old entry out before it changes the name.
quint32 nameHash(int parent, QStringView name)
{
    return quint32(std::size_t(qHash(name)) ^ (std::size_t(quint32(parent)) * 0x9E3779B97F4A7C15ull));
}

[[noreturn]] void badIndex() { throw std::out_of_range("report node index"); }
} // namespace

// ---- ReportInfo --------------------------------------------------------------

ReportInfo ReportInfo::FromVariant(const QVariant& value)
{
    ReportInfo info;
    if (!value.isValid() || value.isNull())
        return info;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty())
            return info;
        // Short text is kept as characters, so "07" comes back as "07". Longer text is parsed as a
        // number: "123" comes back as the integer 123, and text that does not parse becomes 0.
        if (text.size() <= 2) {
            info.Kind = 2;
            info.Text[0] = text.at(0).unicode();
            info.Text[1] = text.size() > 1 ? text.at(1).unicode() : u'\0';
            return info;
        }
        info.Kind = 1;
        info.Number = quint16(text.toInt());
        return info;
    }
    info.Kind = 1;
    info.Number = quint16(value.toInt());
    return info;
}

// The 16 stored bits are read as signed, so -1 is held as 65535 and comes back as -1. Values from
// -32768 to 32767 survive the round trip.
QVariant ReportInfo::ToVariant() const
{
    if (Kind == 1)
        return int(qint16(Number));
    if (Kind == 2)
        return Text[1] ? QString(QChar(Text[0])) + QChar(Text[1]) : QString(QChar(Text[0]));
    return {};
}

// Text is parsed on demand: the characters "12" give 12, while "ab" gives 0, the same answer as
// for no value.
int ReportInfo::ToNumber() const
{
    if (Kind == 1)
        return qint16(Number);
    if (Kind == 2)
        return ToVariant().toString().toInt();
    return 0;
}

// ---- ReportModel: structure --------------------------------------------------

ReportModel::ReportModel()
{
    m_grids[0] = std::make_unique<ReportGrid>(this, 0);
    m_grids[1] = std::make_unique<ReportGrid>(this, 1);
    Clear();
}

ReportModel::~ReportModel() = default;

// Drops all pairs and starts again with just the root, so every handle given out before becomes
// meaningless. Both sides are reset together because a node's name may point into the other side's
// text blocks.
void ReportModel::Clear()
{
    for (ReportChangeListener* l : m_listeners)
        l->ModelAboutToBeReset();
    m_pairs.clear();
    m_pairs.push_back(PairNode{});
    m_childLists.clear();
    for (Side& s : m_sides) {
        s = Side{};
        s.Nodes.push_back(SideNode{});
        // The root counts as real on both sides, so neither grid reports it as a placeholder.
        s.Nodes[0].Flags = FlagReal;
    }
    m_live = 0;
    m_order.clear();
    // An empty tree has an empty, valid order. Starting out valid lets AddPair extend the order
    // pair by pair while a report is filled from top to bottom.
    m_position.assign(1, -1);
    m_positionsValid = true;
    for (ReportChangeListener* l : m_listeners)
        l->ModelReset();
}

// A handle within range may still belong to a removed pair, so the Removed mark has to be checked
// as well as the bounds.
bool ReportModel::IsValid(int handle) const
{
    return handle >= 0 && std::size_t(handle) < m_pairs.size() && !m_pairs[std::size_t(handle)].Removed;
}

int ReportModel::Parent(int handle) const
{
    if (!IsValid(handle))
        badIndex();
    return m_pairs[std::size_t(handle)].Parent;
}

int ReportModel::Level(int handle) const
{
    if (!IsValid(handle))
        badIndex();
    return m_pairs[std::size_t(handle)].Level;
}

const QVector<int>& ReportModel::Children(int handle) const
{
    if (!IsValid(handle))
        badIndex();
    return childrenOf(handle);
}

// Does no check of its own, so callers validate the handle first. Nodes without children share one
// static empty list and need no entry in m_childLists.
const QVector<int>& ReportModel::childrenOf(int handle) const
{
    static const QVector<int> kNone;
    const qint32 list = m_pairs[std::size_t(handle)].ChildList;
    return list < 0 ? kNone : m_childLists[std::size_t(list)];
}

// Creates the child list on first use. Adding a list can move the others in memory, so a reference
// obtained earlier from childrenOf or childrenFor must not be used after this call.
QVector<int>& ReportModel::childrenFor(int handle)
{
    PairNode& p = m_pairs[std::size_t(handle)];
    if (p.ChildList < 0) {
        p.ChildList = qint32(m_childLists.size());
        m_childLists.push_back(QVector<int>());
    }
    return m_childLists[std::size_t(p.ChildList)];
}

int ReportModel::Row(int handle) const
{
    if (!IsValid(handle) || handle == 0)
        return -1;
    return m_pairs[std::size_t(handle)].Row;
}

// Each pair stores its own row, which makes Row and PreviousInOrder cheap but has to be restored
// after every removal or reorder. Rows before `from` are taken to be right already.
void ReportModel::renumberRows(int parent, int from)
{
    const QVector<int>& children = childrenOf(parent);
    for (qsizetype r = from; r < children.size(); ++r)
        m_pairs[std::size_t(children[r])].Row = qint32(r);
}

int ReportModel::lastDescendant(int handle) const
{
    for (;;) {
        const QVector<int>& children = childrenOf(handle);
        if (children.isEmpty())
            return handle;
        handle = children.last();
    }
}

int ReportModel::LastInOrder() const { return lastDescendant(0); }

// Works from the stored rows and does not need the flat order. The predecessor is the deepest last
// descendant of the sibling above, or the parent for a first child; the first top-level node
// therefore gives 0, the same as an invalid handle.
int ReportModel::PreviousInOrder(int handle) const
{
    if (handle == 0 || !IsValid(handle))
        return 0;
    const PairNode& p = m_pairs[std::size_t(handle)];
    if (p.Row > 0)
        return lastDescendant(childrenOf(p.Parent)[p.Row - 1]);
    return p.Parent;
}

// Appends to the pair array and to both node arrays so that one handle indexes all three. This may
// reallocate them, so references to pairs or side nodes must not be held across it. The caller
// still has to set the row and link the child to its parent.
int ReportModel::newPair(int parent)
{
    PairNode p;
    p.Parent = parent;
    p.Level = m_pairs[std::size_t(parent)].Level + 1;
    const int handle = int(m_pairs.size());
    m_pairs.push_back(std::move(p));
    for (Side& s : m_sides)
        s.Nodes.push_back(SideNode{});
    return handle;
}

// Appends a pair as the last child of `parent`. A negative realSide makes it real on both sides, 0
// or 1 on that side alone, leaving a placeholder opposite. Returns 0 if the parent is invalid, and
// then no listener is told.
int ReportModel::AddPair(int parent, int realSide)
{
    if (!IsValid(parent))
        return 0;
    const int row = int(childrenOf(parent).size());
    for (ReportChangeListener* l : m_listeners)
        l->RowsAboutToBeInserted(parent, row, row);
    const int handle = newPair(parent);
    m_pairs[std::size_t(handle)].Row = qint32(row);
    childrenFor(parent).append(handle);
    for (int side = 0; side < 2; ++side) {
        if (realSide < 0 || realSide == side)
            m_sides[side].Nodes[std::size_t(handle)].Flags |= FlagReal;
    }
    ++m_live;
    // A last child of the last folder in tree order extends the order as it
    // stands; anywhere else the positions are worked out again.
    if (m_positionsValid) {
        // The parent's sub-tree ends the order when the parent and every
        // ancestor are last children.
        bool atEnd = true;
        // Climbs from the parent to the root and stops at the first ancestor with a later sibling.
        // With top-level folders A and B, a child added to B extends the order, while one added to
        // A would have to go in front of B and makes the order invalid.
        for (int h = parent; h != 0 && atEnd; h = m_pairs[std::size_t(h)].Parent)
            atEnd = childrenOf(m_pairs[std::size_t(h)].Parent).last() == h;
        if (atEnd) {
            m_position.resize(m_pairs.size(), -1);
            m_position[std::size_t(handle)] = qint32(m_order.size());
            m_order.push_back(handle);
        } else {
            m_positionsValid = false;
        }
    }
    for (ReportChangeListener* l : m_listeners)
        l->RowsInserted(parent, row, row);
    return handle;
}

// Marks the whole sub-tree as removed, using an explicit stack so that deep trees do not use up
// the call stack. It does not touch the parent's child list; the caller must have taken the handle
// out of it.
void ReportModel::removeSubtree(int handle)
{
    std::vector<int> pending{handle};
    while (!pending.empty()) {
        const int h = pending.back();
        pending.pop_back();
        PairNode& p = m_pairs[std::size_t(h)];
        if (p.ChildList >= 0) {
            for (int child : m_childLists[std::size_t(p.ChildList)])
                pending.push_back(child);
            m_childLists[std::size_t(p.ChildList)] = QVector<int>();
        }
        p.Removed = true;
        // The order matters: nameRemove needs the name to find the table slot and dropExtras needs
        // the extras index, and resetSideNode wipes both.
        for (int side = 0; side < 2; ++side) {
            nameRemove(side, h);
            dropExtras(side, h);
            resetSideNode(side, h);
        }
        --m_live;
    }
}

void ReportModel::RemovePair(int handle)
{
    if (handle == 0 || !IsValid(handle))
        return;
    // Parent and row are read before anything changes, because both the closing notice and the
    // renumbering need the old values.
    const int parent = m_pairs[std::size_t(handle)].Parent;
    const int row = Row(handle);
    for (ReportChangeListener* l : m_listeners)
        l->RowsAboutToBeRemoved(parent, row, row);
    childrenFor(parent).remove(row);
    renumberRows(parent, row);
    removeSubtree(handle);
    m_positionsValid = false;
    for (ReportChangeListener* l : m_listeners)
        l->RowsRemoved(parent, row, row);
}

void ReportModel::RemoveChildren(int handle)
{
    if (!IsValid(handle) || childrenOf(handle).isEmpty())
        return;
    const int last = int(childrenOf(handle).size()) - 1;
    for (ReportChangeListener* l : m_listeners)
        l->RowsAboutToBeRemoved(handle, 0, last);
    // A copy, because the parent's list is cleared before the loop runs over the children.
    const QVector<int> children = childrenOf(handle);
    childrenFor(handle).clear();
    for (int child : children)
        removeSubtree(child);
    m_positionsValid = false;
    for (ReportChangeListener* l : m_listeners)
        l->RowsRemoved(handle, 0, last);
}

// Empties one side of a sub-tree and removes the pairs that are then left with nothing. Take a
// folder on both sides with file x on both and file y on side 0 only: clearing side 0 removes y,
// while x and the folder stay as placeholders on side 0.
void ReportModel::ClearSide(int side, int handle)
{
    if (handle == 0 || !IsValid(handle) || (side != 0 && side != 1))
        return;
    // A copy is needed, since the recursive call may remove the child and so change the list being
    // walked. Children go first so that the emptiness test below sees what is left of them.
    const QVector<int> children = childrenOf(handle);
    for (int child : children)
        ClearSide(side, child);
    nameRemove(side, handle);
    dropExtras(side, handle);
    resetSideNode(side, handle);
    // The empty cell name tells listeners that the whole node was emptied on this side, not that a
    // single cell changed.
    notifyCell(side, handle, QString());
    const bool otherReal = m_sides[1 - side].Nodes[std::size_t(handle)].Flags & FlagReal;
    if (!otherReal && childrenOf(handle).isEmpty())
        RemovePair(handle);
}

// `newOrder[i]` is the old row of the child that moves to row i. Anything but a full permutation
// is refused before listeners hear of it, so a false return means nothing moved.
bool ReportModel::ReorderChildren(int parent, const QVector<int>& newOrder)
{
    if (!IsValid(parent))
        return false;
    QVector<int>& children = childrenFor(parent);
    if (newOrder.size() != children.size())
        return false;
    // With the sizes equal, rows in range and no row seen twice, every old row must occur exactly
    // once, so no child can be lost or doubled.
    std::vector<bool> seen(std::size_t(children.size()), false);
    for (int row : newOrder) {
        if (row < 0 || row >= children.size() || seen[std::size_t(row)])
            return false;
        seen[std::size_t(row)] = true;
    }
    for (ReportChangeListener* l : m_listeners)
        l->RowsAboutToBeMoved(parent);
    // Children {7, 9, 4} with newOrder {2, 0, 1} become {4, 7, 9}. They are gathered in a second
    // list because sorting in place would overwrite entries still to be read.
    QVector<int> sorted(children.size());
    for (int i = 0; i < newOrder.size(); ++i)
        sorted[i] = children[newOrder[i]];
    children = std::move(sorted);
    renumberRows(parent, 0);
    m_positionsValid = false;
    for (ReportChangeListener* l : m_listeners)
        l->RowsMoved(parent, newOrder);
    return true;
}

// Rebuilds the flat order after a change that AddPair could not simply append. It is const but
// writes m_order and m_position, so a plain position query can change the model's cached state.
// The root is left out: A with child B, followed by C, gives positions 0, 1 and 2.
void ReportModel::ensurePositions() const
{
    if (m_positionsValid)
        return;
    m_order.clear();
    m_order.reserve(std::size_t(m_live));
    m_position.assign(m_pairs.size(), -1);
    // Tree order without recursion: a stack of (node, next child row).
    std::vector<std::pair<int, int>> stack{{0, 0}};
    while (!stack.empty()) {
        auto& [node, row] = stack.back();
        const QVector<int>& children = childrenOf(node);
        if (row >= children.size()) {
            stack.pop_back();
            continue;
        }
        // The child is copied and the row advanced before the push below, because emplace_back may
        // move the stack and leave `node` and `row` dangling.
        const int child = children[row++];
        m_position[std::size_t(child)] = qint32(m_order.size());
        m_order.push_back(child);
        stack.emplace_back(child, 0);
    }
    m_positionsValid = true;
}

int ReportModel::Position(int handle) const
{
    if (handle == 0 || !IsValid(handle))
        return -1;
    ensurePositions();
    return m_position[std::size_t(handle)];
}

// m_live counts the pairs without the root, which is the length of the rebuilt order, so the range
// can be checked before rebuilding. A position out of range gives 0.
int ReportModel::HandleAt(int position) const
{
    if (position < 0 || position >= m_live)
        return 0;
    ensurePositions();
    return m_order[std::size_t(position)];
}

void ReportModel::AddListener(ReportChangeListener* listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

// Held notices go with the listener, so nothing is delivered to it later and no stale pointer
// remains in m_held.
void ReportModel::RemoveListener(ReportChangeListener* listener)
{
    m_listeners.removeAll(listener);
    std::erase_if(m_held, [listener](const HeldNotices& h) { return h.Listener == listener; });
}

namespace {
// Bits, so that one byte per side can remember every kind of change seen during a hold.
enum HeldKind : quint8 { HeldCell = 1, HeldMarks = 2, HeldEmptied = 4 };
} // namespace

// Collects cell notices for one listener during bulk changes. Notices about rows and resets are
// still sent at once. Holds do not nest: a second call does nothing, and a single release ends the
// hold.
void ReportModel::HoldCellNotices(ReportChangeListener* listener)
{
    if (!listener || !m_listeners.contains(listener))
        return;
    for (const HeldNotices& h : m_held)
        if (h.Listener == listener)
            return;
    m_held.push_back(HeldNotices{listener, {0, 0}});
}

// Sends at most three summary notices per side, with handle 0 in place of a particular node. A
// thousand SetName calls on one side thus arrive as a single CellChanged for the name cell.
void ReportModel::ReleaseCellNotices(ReportChangeListener* listener)
{
    const auto found =
        std::find_if(m_held.begin(), m_held.end(), [listener](const HeldNotices& h) { return h.Listener == listener; });
    if (found == m_held.end())
        return;
    // The record is copied and erased before anything is delivered, so changes the listener makes
    // in response reach it directly and m_held may change without harm.
    const HeldNotices held = *found;
    m_held.erase(found);
    for (int side = 0; side < 2; ++side) {
        if (held.Kinds[side] & HeldEmptied)
            listener->CellChanged(side, 0, QString());
        if (held.Kinds[side] & HeldMarks)
            listener->CellChanged(side, 0, kCellMarks);
        // The name cell stands here for any cell other than the marks, since the individual cell
        // was not recorded.
        if (held.Kinds[side] & HeldCell)
            listener->CellChanged(side, 0, kCellName);
    }
}

// Keeps the hidden count right while wiping the node. Extras must be dropped beforehand, as the
// wipe forgets their index and the store slot could then not be reused.
void ReportModel::resetSideNode(int side, int handle)
{
    SideNode& n = m_sides[side].Nodes[std::size_t(handle)];
    if (n.Flags & FlagHidden)
        --m_sides[side].Hidden;
    n = SideNode{};
}

void ReportModel::notifyCell(int side, int handle, const QString& cell)
{
    if (m_held.empty()) {
        for (ReportChangeListener* l : m_listeners)
            l->CellChanged(side, handle, cell);
        return;
    }
    // Marks are the hidden, expanded and placeholder states. They get a kind of their own so that
    // a listener can tell them from changes to cell contents.
    const quint8 kind = cell.isEmpty() ? HeldEmptied : cell == kCellMarks ? HeldMarks : HeldCell;
    for (ReportChangeListener* l : m_listeners) {
        const auto held =
            std::find_if(m_held.begin(), m_held.end(), [l](const HeldNotices& h) { return h.Listener == l; });
        if (held != m_held.end())
            held->Kinds[side] |= kind;
        else
            l->CellChanged(side, handle, cell);
    }
}

// An estimate from container capacities. Name blocks are all counted at the current block size
// with two bytes per character, and the contents of the extras, such as their cells and captions,
// are not included.
qint64 ReportModel::ApproximateBytes() const
{
    qint64 bytes = qint64(m_pairs.capacity() * sizeof(PairNode) + m_childLists.capacity() * sizeof(QVector<int>));
    for (std::size_t i = 0; i < m_childLists.size(); ++i)
        bytes += qint64(m_childLists[i].capacity()) * qint64(sizeof(int));
    for (const Side& s : m_sides) {
        bytes += qint64(s.Nodes.capacity() * sizeof(SideNode)) + qint64(s.NameTable.capacity() * sizeof(quint64));
        bytes += qint64(s.NameBlocks.size()) * 2 * qint64(std::max<std::size_t>(s.NameBlockSize, 1));
        bytes += qint64(s.ExtrasStore.size() * (sizeof(Extras) + sizeof(void*)));
    }
    bytes += qint64((m_order.capacity() + m_position.capacity()) * sizeof(qint32));
    return bytes;
}

// ---- ReportModel: sides ------------------------------------------------------

ReportModel::SideNode& ReportModel::sideNode(int side, int handle)
{
    if (!IsValid(handle) || (side != 0 && side != 1))
        badIndex();
    return m_sides[side].Nodes[std::size_t(handle)];
}

const ReportModel::SideNode& ReportModel::sideNode(int side, int handle) const
{
    if (!IsValid(handle) || (side != 0 && side != 1))
        badIndex();
    return m_sides[side].Nodes[std::size_t(handle)];
}

// Creates the rarely needed data on first use, so merely reading must go through extrasOf instead.
// Freed slots are taken first, and because each Extras is allocated separately its address stays
// the same when the store grows.
ReportModel::Extras& ReportModel::extras(int side, int handle)
{
    SideNode& n = sideNode(side, handle);
    Side& s = m_sides[side];
    if (n.ExtrasIndex < 0) {
        if (!s.FreeExtras.empty()) {
            n.ExtrasIndex = s.FreeExtras.back();
            s.FreeExtras.pop_back();
            s.ExtrasStore[std::size_t(n.ExtrasIndex)] = std::make_unique<Extras>();
        } else {
            n.ExtrasIndex = qint32(s.ExtrasStore.size());
            s.ExtrasStore.push_back(std::make_unique<Extras>());
        }
    }
    return *s.ExtrasStore[std::size_t(n.ExtrasIndex)];
}

const ReportModel::Extras* ReportModel::extrasOf(int side, int handle) const
{
    const SideNode& n = sideNode(side, handle);
    return n.ExtrasIndex < 0 ? nullptr : m_sides[side].ExtrasStore[std::size_t(n.ExtrasIndex)].get();
}

// The slot is emptied but kept in the store, because the other nodes refer to their extras by
// index and must not shift.
void ReportModel::dropExtras(int side, int handle)
{
    SideNode& n = m_sides[side].Nodes[std::size_t(handle)];
    if (n.ExtrasIndex < 0)
        return;
    m_sides[side].ExtrasStore[std::size_t(n.ExtrasIndex)].reset();
    m_sides[side].FreeExtras.push_back(n.ExtrasIndex);
    n.ExtrasIndex = -1;
}

// ---- the name look-up --------------------------------------------------------

void ReportModel::storeName(int side, int handle, QStringView name)
{
    Side& s = m_sides[side];
    SideNode& n = s.Nodes[std::size_t(handle)];
    if (name.isEmpty()) {
        n.NameData = nullptr;
        n.NameSize = 0;
        return;
    }
    if (n.NameSize == std::size_t(name.size()) && n.Name() == name)
        return;
    // The twin of the same name (a scan names both nodes of a new pair
    // alike) shares its text: both sides' blocks stay until the report is
    // cleared, which clears both.
    const SideNode& twin = m_sides[1 - side].Nodes[std::size_t(handle)];
    if (twin.NameSize == std::size_t(name.size()) && twin.Name() == name) {
        n.NameData = twin.NameData;
        n.NameSize = twin.NameSize;
        return;
    }
    constexpr std::size_t kNameBlock = 64 * 1024;
    const std::size_t size = std::size_t(name.size());
    // Blocks are never resized, which keeps the name pointers valid. A name that does not fit
    // starts a new block and leaves the old tail unused; one longer than 65536 characters gets a
    // block of exactly its own size.
    if (s.NameBlocks.empty() || s.NameBlockUsed + size > s.NameBlockSize) {
        s.NameBlockSize = std::max(kNameBlock, size);
        s.NameBlocks.push_back(std::make_unique<char16_t[]>(s.NameBlockSize));
        s.NameBlockUsed = 0;
    }
    char16_t* at = s.NameBlocks.back().get() + s.NameBlockUsed;
    std::copy(name.utf16(), name.utf16() + size, at);
    s.NameBlockUsed += size;
    n.NameData = at;
    n.NameSize = quint32(size);
}

// `buckets` must be a power of two, since the mask replaces a division. The key kept in each slot
// is enough to place it again, and gone slots are dropped on the way, so a rehash at the same size
// also cleans the table.
void ReportModel::nameRehash(int side, std::size_t buckets) const
{
    const Side& s = m_sides[side];
    std::vector<quint64> old = std::move(s.NameTable);
    s.NameTable.assign(buckets, kNameFree);
    s.NameUsed = 0;
    s.NameGone = 0;
    const std::size_t mask = buckets - 1;
    for (quint64 slot : old) {
        if (!nameLive(slot))
            continue;
        std::size_t i = nameKey(slot) & mask;
        while (s.NameTable[i] != kNameFree)
            i = (i + 1) & mask;
        s.NameTable[i] = slot;
        ++s.NameUsed;
    }
}

// Does nothing until the first look-up has built the index; names stored before that are picked up
// together by nameIndex.
void ReportModel::nameInsert(int side, int handle)
{
    if (m_sides[side].NamesIndexed)
        nameSlot(side, handle);
}

void ReportModel::nameIndex(int side) const
{
    const Side& s = m_sides[side];
    if (s.NamesIndexed)
        return;
    qint64 names = 0;
    for (std::size_t h = 1; h < s.Nodes.size(); ++h)
        names += s.Nodes[h].NameSize != 0 && !m_pairs[h].Removed ? 1 : 0;
    // Leaves the table at most half full, so the loop below does not trigger a rehash: 10 names
    // ask for 22 slots and get 32.
    nameRehash(side, std::max<std::size_t>(16, std::bit_ceil(std::size_t(names + 1) * 2)));
    s.NamesIndexed = true;
    for (std::size_t h = 1; h < s.Nodes.size(); ++h)
        if (s.Nodes[h].NameSize != 0 && !m_pairs[h].Removed)
            nameSlot(side, int(h));
}

// Adds an entry without checking whether the handle is already there, so a renamed node must go
// through nameRemove first.
void ReportModel::nameSlot(int side, int handle) const
{
    const Side& s = m_sides[side];
    const QStringView name = s.Nodes[std::size_t(handle)].Name();
    if (name.isEmpty() || handle == 0)
        return;
    // Gone slots count towards the 70 percent limit because they lengthen probes too, and the
    // limit guarantees a free slot for every probe to stop at. With 16 slots, 11 used or gone are
    // accepted (110 against 112) and the twelfth forces a rehash.
    if (std::size_t(s.NameUsed + s.NameGone + 1) * 10 > s.NameTable.size() * 7)
        nameRehash(side, std::max<std::size_t>(16, std::bit_ceil(std::size_t(s.NameUsed + 1) * 2)));
    const std::size_t mask = s.NameTable.size() - 1;
    const quint32 key = nameHash(m_pairs[std::size_t(handle)].Parent, name);
    std::size_t i = key & mask;
    while (nameLive(s.NameTable[i]))
        i = (i + 1) & mask;
    if (s.NameTable[i] == kNameGone)
        --s.NameGone;
    s.NameTable[i] = (quint64(key) << 32) | quint32(handle + 1);
    ++s.NameUsed;
}

// Must run while the node still has its old name, as the probe starts from that name's hash. Slots
// are compared by handle, so siblings with the same name are not mixed up.
void ReportModel::nameRemove(int side, int handle)
{
    Side& s = m_sides[side];
    const QStringView name = s.Nodes[std::size_t(handle)].Name();
    if (name.isEmpty() || !s.NamesIndexed || s.NameTable.empty())
        return;
    const std::size_t mask = s.NameTable.size() - 1;
    std::size_t i = nameHash(m_pairs[std::size_t(handle)].Parent, name) & mask;
    while (s.NameTable[i] != kNameFree) {
        if (nameLive(s.NameTable[i]) && nameHandle(s.NameTable[i]) == handle) {
            s.NameTable[i] = kNameGone;
            --s.NameUsed;
            ++s.NameGone;
            return;
        }
        i = (i + 1) & mask;
    }
}

// The first look-up builds the index. An `fo` of 0 matches any node, otherwise the node's Fo must
// be equal. Returns 0 if nothing matches.
int ReportModel::nameFind(int side, int parent, QStringView name, qint16 fo) const
{
    const Side& s = m_sides[side];
    if (name.isEmpty())
        return 0;
    nameIndex(side);
    const std::size_t mask = s.NameTable.size() - 1;
    const quint32 key = nameHash(parent, name);
    std::size_t i = key & mask;
    int best = 0;
    while (s.NameTable[i] != kNameFree) {
        const quint64 slot = s.NameTable[i];
        // The 32-bit key rules out most other entries without touching their nodes, but different
        // names can share a key, so parent and text are compared as well.
        if (nameLive(slot) && nameKey(slot) == key) {
            const int h = nameHandle(slot);
            // The probe runs on to a free slot instead of stopping at the first match, because
            // slot order depends on the table's history. Taking the lowest handle makes the
            // earliest added of several equal names win every time.
            const SideNode& n = s.Nodes[std::size_t(h)];
            if (m_pairs[std::size_t(h)].Parent == parent && n.Name() == name && (fo == 0 || n.Fo == fo)
                && (best == 0 || h < best))
                best = h;
        }
        i = (i + 1) & mask;
    }
    return best;
}

// ---- ReportGrid --------------------------------------------------------------

ReportGrid::ReportGrid() : m_own(std::make_unique<ReportModel>())
{
    m_model = m_own.get();
    m_side = 0;
}

ReportGrid::~ReportGrid() = default;

// The new pair is real on this grid's side only. The text is set as the caption, not the name, so
// FindChildByName will not find the node until SetName is called.
int ReportGrid::Add(int parent, const QString& caption)
{
    const int handle = m_model->AddPair(parent, m_side);
    if (handle != 0 && !caption.isEmpty())
        SetCaption(handle, caption);
    return handle;
}

bool ReportGrid::IsValid(int index) const { return m_model->IsValid(index); }
int ReportGrid::Count() const { return m_model->Count(); }
int ReportGrid::ChildrenCount(int index) const { return int(m_model->Children(index).size()); }
int ReportGrid::Indent(int index) const { return m_model->Level(index); }

int ReportGrid::Image(int index) const { return m_model->sideNode(m_side, index).Image; }
ReportNodeColors ReportGrid::Colors(int index) const { return m_model->sideNode(m_side, index).Colors; }

// Returns a snapshot by value, so later changes to the model do not show in it. The caption falls
// back to the name when none is stored.
ReportNodeData ReportGrid::Node(int index) const
{
    const ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    const ReportModel::PairNode& p = m_model->m_pairs[std::size_t(index)];
    ReportNodeData d;
    d.Parent = p.Parent;
    d.Indent = p.Level;
    d.Children = m_model->childrenOf(index);
    d.Name = n.Name().toString();
    const ReportModel::Extras* x = m_model->extrasOf(m_side, index);
    d.Caption = x && !x->Caption.isNull() ? x->Caption : d.Name;
    d.Image = n.Image;
    d.Aktion = n.Aktion;
    d.Fo = n.Fo;
    d.Colors = n.Colors;
    if (x && x->HasSelectedColors)
        d.SelectedColors = x->SelectedColors;
    d.Placeholder = !(n.Flags & FlagReal);
    return d;
}

int ReportGrid::FindChildByName(int parent, const QString& name, qint16 fo) const
{
    return m_model->nameFind(m_side, parent, name, fo);
}

// A caption equal to the name is not stored, which saves the extras for ordinary nodes. A null
// caption means "show the name", so a caption that is empty on purpose is stored as an empty but
// non-null string.
void ReportGrid::SetCaption(int index, const QString& caption)
{
    ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    if (caption == n.Name()) {
        if (n.ExtrasIndex >= 0)
            m_model->extras(m_side, index).Caption = QString();
    } else {
        m_model->extras(m_side, index).Caption = caption.isNull() ? QStringLiteral("") : caption;
    }
    m_model->notifyCell(m_side, index, kCellCaption);
}

void ReportGrid::SetName(int index, const QString& name)
{
    ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    if (index == 0)
        return;
    // The old entry has to leave the table before the text changes, and the new one can go in only
    // afterwards, because both steps hash the name the node holds at that moment.
    m_model->nameRemove(m_side, index);
    m_model->storeName(m_side, index, name);
    m_model->nameInsert(m_side, index);
    // A stored caption that now equals the name is dropped, so that it follows the name from then
    // on; a different caption stays.
    if (n.ExtrasIndex >= 0) {
        ReportModel::Extras& x = m_model->extras(m_side, index);
        if (x.Caption == name)
            x.Caption = QString();
    }
    m_model->notifyCell(m_side, index, kCellName);
}

void ReportGrid::SetImage(int index, int image)
{
    m_model->sideNode(m_side, index).Image = quint8(image);
    m_model->notifyCell(m_side, index, kCellPicture);
}

void ReportGrid::SetAktion(int index, qint32 aktion)
{
    m_model->sideNode(m_side, index).Aktion = qint16(aktion);
    m_model->notifyCell(m_side, index, kCellAktion);
}

// The picture takes the aktion's number, except that aktion 5 on a node whose Fo is 2 gets picture
// 0. Fo is read here, so it has to be set before this call.
void ReportGrid::SetAktionWithPicture(int index, qint32 aktion)
{
    SetAktion(index, aktion);
    SetImage(index, aktion == 5 && m_model->sideNode(m_side, index).Fo == 2 ? 0 : aktion);
}

void ReportGrid::SetFo(int index, qint16 fo)
{
    m_model->sideNode(m_side, index).Fo = qint8(fo);
    m_model->notifyCell(m_side, index, kCellFo);
}

void ReportGrid::SetColors(int index, const ReportNodeColors& colors)
{
    m_model->sideNode(m_side, index).Colors = colors;
    m_model->notifyCell(m_side, index, kCellColors);
}

void ReportGrid::SetSelectedColors(int index, const ReportNodeColors& colors)
{
    ReportModel::Extras& x = m_model->extras(m_side, index);
    x.SelectedColors = colors;
    x.HasSelectedColors = true;
    m_model->notifyCell(m_side, index, kCellColors);
}

namespace {
void setFlag(quint16& flags, quint16 flag, bool on)
{
    if (on)
        flags |= flag;
    else
        flags &= quint16(~flag);
}
} // namespace

void ReportGrid::SetHidden(int index, bool hidden)
{
    quint16& flags = m_model->sideNode(m_side, index).Flags;
    // The count moves only when the state really changes; hiding a hidden node twice would
    // otherwise count it twice.
    if (bool(flags & FlagHidden) != hidden)
        m_model->m_sides[m_side].Hidden += hidden ? 1 : -1;
    setFlag(flags, FlagHidden, hidden);
    m_model->notifyCell(m_side, index, kCellMarks);
}

int ReportGrid::HiddenCount() const { return m_model->m_sides[m_side].Hidden; }

bool ReportGrid::IsHidden(int index) const { return m_model->sideNode(m_side, index).Flags & FlagHidden; }

void ReportGrid::SetExpanded(int index, bool expanded)
{
    setFlag(m_model->sideNode(m_side, index).Flags, FlagExpanded, expanded);
    m_model->notifyCell(m_side, index, kCellMarks);
}

bool ReportGrid::IsExpanded(int index) const { return m_model->sideNode(m_side, index).Flags & FlagExpanded; }

void ReportGrid::SetPlaceholder(int index, bool placeholder)
{
    setFlag(m_model->sideNode(m_side, index).Flags, FlagReal, !placeholder);
    m_model->notifyCell(m_side, index, kCellMarks);
}

bool ReportGrid::IsPlaceholder(int index) const { return !(m_model->sideNode(m_side, index).Flags & FlagReal); }

QStringView ReportGrid::NameView(int index) const { return m_model->sideNode(m_side, index).Name(); }
qint16 ReportGrid::Fo(int index) const { return m_model->sideNode(m_side, index).Fo; }
qint32 ReportGrid::Aktion(int index) const { return m_model->sideNode(m_side, index).Aktion; }
qint64 ReportGrid::Size(int index) const { return m_model->sideNode(m_side, index).Size; }
quint32 ReportGrid::Attributes(int index) const { return m_model->sideNode(m_side, index).Attr; }
ReportInfo ReportGrid::Info(int index) const { return m_model->sideNode(m_side, index).Info; }

double ReportGrid::Date(int index, int which) const
{
    return which >= 0 && which < 3 ? m_model->sideNode(m_side, index).Dates[which] : 0;
}

// Known cells come from the node's own fields, and a value whose Has flag is clear reads as an
// invalid variant, not as 0. Any other name is looked up in the extras without creating them.
QVariant ReportGrid::Cell(int index, const QString& cell) const
{
    const ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    if (cell == kCellName)
        return n.Name().toString();
    if (cell == kCellAktion)
        return int(n.Aktion);
    if (cell == kCellFo)
        return int(n.Fo);
    if (cell == kCellSize)
        return n.Flags & FlagHasSize ? QVariant(n.Size) : QVariant();
    if (cell == kCellSize2)
        return n.Flags & FlagHasSize2 ? QVariant(double(n.Size2)) : QVariant();
    if (cell == kCellAttr)
        return n.Flags & FlagHasAttr ? QVariant(n.Attr) : QVariant();
    for (int d = 0; d < 3; ++d) {
        if (cell == kCellDates[d])
            return n.Flags & (FlagHasDate0 << d) ? QVariant(n.Dates[d]) : QVariant();
    }
    if (cell == kCellInfo)
        return n.Info.ToVariant();
    if (cell == kCellSizeColumn)
        return ColumnText(index, 5);
    if (cell == kCellAttrColumn)
        return ColumnText(index, 6);
    const ReportModel::Extras* x = m_model->extrasOf(m_side, index);
    return x ? x->Cells.value(cell) : QVariant();
}

void ReportGrid::SetCell(int index, const QString& cell, const QVariant& value)
{
    if (cell == kCellName) {
        SetName(index, value.toString());
        return;
    }
    if (cell == kCellAktion) {
        SetAktion(index, value.toInt());
        return;
    }
    if (cell == kCellFo) {
        SetFo(index, qint16(value.toInt()));
        return;
    }
    // The column texts are worked out from the cells they show.
    if (cell == kCellSizeColumn || cell == kCellAttrColumn)
        return;
    ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    // An invalid or null value clears the Has flag, so Cell reports the value as absent again.
    const bool set = value.isValid() && !value.isNull();
    if (cell == kCellSize) {
        n.Size = value.toLongLong();
        setFlag(n.Flags, FlagHasSize, set);
    } else if (cell == kCellSize2) {
        // Kept in single precision, so large whole numbers are rounded: 16777217 is stored as
        // 16777216.
        n.Size2 = value.toFloat();
        setFlag(n.Flags, FlagHasSize2, set);
    } else if (cell == kCellAttr) {
        n.Attr = value.toUInt();
        setFlag(n.Flags, FlagHasAttr, set);
    } else if (cell == kCellInfo) {
        n.Info = ReportInfo::FromVariant(value);
    } else {
        bool date = false;
        for (int d = 0; d < 3 && !date; ++d) {
            if (cell == kCellDates[d]) {
                n.Dates[d] = value.toDouble();
                setFlag(n.Flags, quint16(FlagHasDate0 << d), set);
                date = true;
            }
        }
        if (!date)
            m_model->extras(m_side, index).Cells.insert(cell, value);
    }
    m_model->notifyCell(m_side, index, cell);
}

// Sets dates, attributes and optionally the size in one go, with a single notice under the first
// date cell for all of them. Without withSize an earlier size and its flag stay as they are.
void ReportGrid::SetEntryFacts(int index, const double dates[3], quint32 attr, bool withSize, qint64 size)
{
    ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    for (int d = 0; d < 3; ++d)
        n.Dates[d] = dates[d];
    n.Attr = attr;
    n.Flags |= FlagHasAttr | FlagHasDate0 | (FlagHasDate0 << 1) | (FlagHasDate0 << 2);
    if (withSize) {
        n.Size = size;
        n.Flags |= FlagHasSize;
    }
    m_model->notifyCell(m_side, index, kCellDates[0]);
}

// Sends no notice, so listeners do not learn of a change of identity.
void ReportGrid::SetIdentity(int index, quint64 device, quint64 inode)
{
    ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    n.Device = device;
    n.Inode = inode;
}

quint64 ReportGrid::Device(int index) const { return m_model->sideNode(m_side, index).Device; }
quint64 ReportGrid::Inode(int index) const { return m_model->sideNode(m_side, index).Inode; }

QString ReportGrid::SizeText(int index, int unit) const
{
    const ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    if (!(n.Flags & FlagHasSize))
        return QString();
    return FormatSizeByUnit(unit, n.Size, false, false, true);
}

QString ReportGrid::AttributeText(int index) const
{
    const ReportModel::SideNode& n = m_model->sideNode(m_side, index);
    if (!(n.Flags & FlagHasAttr))
        return QString();
    return xFormatFileAttribute(n.Attr);
}

QString ReportGrid::ColumnText(int index, int column) const
{
    if (column == 5)
        return SizeText(index, Options().ShowColumnSizeFormat);
    if (column == 6)
        return AttributeText(index);
    return QString();
}

void ReportGrid::RemoveItem(int index) { m_model->RemovePair(index); }
void ReportGrid::Clear() { m_model->Clear(); }

// One report shared by all callers, created on the first call and kept until the program ends.
ReportModel& RunReport()
{
    static ReportModel model;
    return model;
}
