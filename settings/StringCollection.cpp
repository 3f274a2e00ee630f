#include "settings/StringCollection.h"
#include "core/ErrorHandler.h"
#include "core/AppError.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

const QString kModule = QStringLiteral("CStringCollection");

// Nearest integer, halves to the even neighbour (337.5 -> 338, 760.5 -> 760).
qint64 roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    qint64 r = qint64(f);
    if (diff > 0.5 || (diff == 0.5 && (r % 2) != 0))
        ++r;
    return r;
}

// The capacity after growing c by g; always at least one more.
qint32 grown(qint64 c, double g)
{
    const qint64 n = roundHalfEven(double(c) * g);
    return qint32(std::max(n, c + 1));
}

void report(const QString& procedure, const std::exception& e, const QVariantList& values = {})
{
    Fehlerbehandlung(procedure, kModule, 0, AppErrorFromException(e, kModule + u'.' + procedure), values);
}

const QCollator& userCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale::system());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

// ---------------------------------------------------------------- CNode

void CNode::Init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    const qint32 n = std::max<qint32>(InitialAllocVal, 1);
    m_next.assign(size_t(n) + 1, 0);
    for (qint32 i = 1; i < n; ++i)
        m_next[size_t(i)] = i + 1;
    m_head = 1;
    m_growth = GrowthFactorVal;
}

qint32 CNode::Alloc()
{
    if (m_next.empty())
        Init(100, 1.5f);
    if (m_head == 0) {
        const qint32 c = Capacity();
        const qint32 nc = grown(c, double(m_growth));
        m_next.resize(size_t(nc) + 1, 0);
        for (qint32 i = c + 1; i < nc; ++i)
            m_next[size_t(i)] = i + 1;
        m_next[size_t(nc)] = 0;
        m_head = c + 1;
    }
    const qint32 node = m_head;
    m_head = m_next[size_t(node)];
    m_next[size_t(node)] = 0;
    return node;
}

void CNode::Free(qint32 node)
{
    if (node < 1 || node > Capacity())
        return;
    m_next[size_t(node)] = m_head;
    m_head = node;
}

// ---------------------------------------------------------------- CollKey

CollKey::CollKey(double value) : m_key(QString::number(value, 'g', QLocale::FloatingPointShortest)) {}

CollKey::CollKey(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        m_isPosition = true;
        m_position = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_key = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        m_key = value.toString();
        break;
    }
}

// ---------------------------------------------------------------- CStringCollection

CStringCollection::CStringCollection() = default;
CStringCollection::~CStringCollection() = default;

void CStringCollection::Init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    try {
        const qint32 n = std::max<qint32>(InitialAllocVal, 1);
        m_growth = double(GrowthFactorVal);
        m_nodes.assign(size_t(n) + 1, Node{});
        m_positions.assign(size_t(n) + 2, 0);
        m_root = 0;
        m_allocator.emplace();
        m_allocator->Init(n, GrowthFactorVal);
        m_count = 0;
    } catch (const std::exception& e) {
        report(QStringLiteral("Init"), e, {InitialAllocVal, GrowthFactorVal});
    }
}

qint32 CStringCollection::Clear()
{
    try {
        if (m_allocator) {
            m_allocator.reset();
            m_nodes.clear();
            m_nodes.shrink_to_fit();
            m_positions.clear();
            m_positions.shrink_to_fit();
            m_root = 0;
            m_count = 0;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Clear"), e);
    }
    return 0;
}

void CStringCollection::ensureNodeCapacity(qint32 node)
{
    const qint32 upper = NodeUpperBound();
    if (node <= upper)
        return;
    const qint32 nodes = std::max(grown(upper, m_growth), node);
    const qint32 positions = std::max<qint32>(qint32(roundHalfEven(double(upper) * m_growth + 2)), nodes + 1);
    m_nodes.resize(size_t(nodes) + 1);
    m_positions.resize(size_t(positions) + 1, 0);
}

int CStringCollection::compareItems(const QString& a, const QString& b, qint32 method) const
{
    if (method == 0)
        return QString::compare(a, b, Qt::CaseSensitive);
    return userCollator().compare(a, b);
}

qint32 CStringCollection::insertParent(const QString& cmp, int& side, qint32* equal) const
{
    qint32 x = m_root;
    qint32 parent = 0;
    side = 0;
    while (x != 0) {
        parent = x;
        const Node& n = m_nodes[size_t(x)];
        const int c = QString::compare(cmp, cmpKey(n), Qt::CaseSensitive);
        if (c < 0) {
            side = 0;
            x = n.left;
        } else {
            if (c == 0 && equal && !AllowDuplicate) {
                *equal = x;
                return parent;
            }
            side = 1;
            x = n.right;
        }
    }
    return parent;
}

void CStringCollection::linkUnder(qint32 node, qint32 parent, int side)
{
    Node& n = m_nodes[size_t(node)];
    n.parent = parent;
    n.left = n.right = 0;
    n.colour = 1;
    if (parent == 0)
        m_root = node;
    else
        child(parent, side) = node;
}

qint32 CStringCollection::Add(const QString& ItemText, const QString& Key, qint32 Tag,
                              const std::optional<CollKey>& Before, const std::optional<CollKey>& After,
                              bool RaiseError, bool Sorted, qint32 CompareMethod, qint32* DuplicateItemTag,
                              qint32* DuplicateItemIndex)
{
    const QString source = QStringLiteral("CStringCollection.Add");
    if (!m_allocator)
        Init(m_initialCapacity, float(m_growth));

    // Find the place in the key index first: a duplicate refuses the add
    // before anything is changed.
    QString fold;
    qint32 parent = 0;
    int side = 0;
    if (!Key.isEmpty()) {
        fold = Key.toLower();
        qint32 equal = 0;
        parent = insertParent(m_compareMode == 0 ? Key : fold, side, &equal);
        if (equal != 0) {
            if (DuplicateItemTag)
                *DuplicateItemTag = m_nodes[size_t(equal)].tag;
            if (DuplicateItemIndex)
                *DuplicateItemIndex = equal;
            if (RaiseError)
                throw AppError(8, source,
                               (m_compareMode != 0 ? QStringLiteral("Duplicate KeyA: ")
                                                   : QStringLiteral("Duplicate KeyB: ")) + Key);
            return 0;
        }
    }

    qint32 anchor = 0;
    if (Before) {
        anchor = GetKeyIndex(*Before);
        if (anchor == 0) {
            if (RaiseError)
                throw AppError(2, source, QStringLiteral("Key not found before: 0"));
            return 0;
        }
    } else if (After) {
        anchor = GetKeyIndex(*After);
        if (anchor == 0) {
            if (RaiseError)
                throw AppError(2, source, QStringLiteral("Key not found after: 0"));
            return 0;
        }
    }

    const qint32 node = m_allocator->Alloc();
    ensureNodeCapacity(node);
    ++m_count;

    qint32 at = m_count;
    if (Before) {
        at = GetIndex(anchor);
    } else if (After) {
        at = GetIndex(anchor) + 1;
    } else if (Sorted && m_count > 1) {
        const qint32 n = m_count - 1;
        auto itemAt = [&](qint32 p) -> const QString& { return m_nodes[size_t(m_positions[size_t(p)])].item; };
        if (compareItems(ItemText, itemAt(1), CompareMethod) < 0) {
            at = 1;
        } else if (compareItems(ItemText, itemAt(n), CompareMethod) > 0) {
            at = n + 1;
        } else {
            qint32 lo = 1;
            qint32 hi = n;
            qint32 d = lo;
            for (;;) {
                const qint32 mid = (lo + hi) / 2;
                d = mid;
                if (mid == lo)
                    break;
                const int c = compareItems(ItemText, itemAt(mid), CompareMethod);
                if (c < 0)
                    hi = mid;
                else if (c == 0)
                    break;
                else
                    lo = mid;
            }
            // Equal items keep their order of insertion: the new one goes last.
            while (d < n && compareItems(itemAt(d + 1), ItemText, CompareMethod) == 0)
                ++d;
            at = d + 1;
        }
    }
    if (at < m_count)
        openGap(at);
    m_positions[size_t(at)] = node;

    Node& nd = m_nodes[size_t(node)];
    nd.key = Key;
    nd.fold = fold;
    nd.item = ItemText;
    nd.tag = Tag;
    nd.left = nd.right = nd.parent = 0;
    nd.colour = 1;
    if (!Key.isEmpty()) {
        linkUnder(node, parent, side);
        InsertFixup(node);
    }
    return node;
}

void CStringCollection::openGap(qint32 p)
{
    // Positions p .. Count - 1 move up by one; Count has already grown.
    auto first = m_positions.begin() + p;
    std::move_backward(first, m_positions.begin() + m_count, m_positions.begin() + m_count + 1);
}

void CStringCollection::closeGap(qint32 p)
{
    // Positions p + 1 .. Count move down by one; the last one is emptied.
    std::move(m_positions.begin() + p + 1, m_positions.begin() + m_count + 1, m_positions.begin() + p);
    m_positions[size_t(m_count)] = 0;
}

qint32 CStringCollection::unlink(qint32 z)
{
    auto& N = m_nodes;
    qint32 y = z;
    if (N[size_t(z)].left != 0 && N[size_t(z)].right != 0) {
        y = N[size_t(z)].right;
        while (N[size_t(y)].left != 0)
            y = N[size_t(y)].left;
    }
    const qint32 x = N[size_t(y)].left != 0 ? N[size_t(y)].left : N[size_t(y)].right;
    const qint32 yp = N[size_t(y)].parent;
    N[size_t(x)].parent = yp; // also on the sentinel, for the repair below
    if (yp == 0)
        m_root = x;
    else if (y == N[size_t(yp)].left)
        N[size_t(yp)].left = x;
    else
        N[size_t(yp)].right = x;

    if (y != z) {
        // z takes y's content and keeps its place in the tree; y, now out of
        // the tree, carries z's former content. The positions follow the
        // content.
        Node& a = N[size_t(z)];
        Node& b = N[size_t(y)];
        std::swap(a.key, b.key);
        std::swap(a.fold, b.fold);
        std::swap(a.item, b.item);
        std::swap(a.tag, b.tag);
        const qint32 pz = GetIndex(z);
        const qint32 py = GetIndex(y);
        if (pz != 0 && py != 0)
            std::swap(m_positions[size_t(pz)], m_positions[size_t(py)]);
    }
    if (N[size_t(y)].colour == 0)
        DeleteFixup(x);
    N[0] = Node{};
    N[size_t(y)].left = N[size_t(y)].right = N[size_t(y)].parent = 0;
    return y;
}

qint32 CStringCollection::Remove(const CollKey& KeyVal)
{
    try {
        const qint32 z = GetKeyIndex(KeyVal);
        if (z == 0)
            return 0;
        const qint32 freed = m_nodes[size_t(z)].key.isEmpty() ? z : unlink(z);
        Node& n = m_nodes[size_t(freed)];
        n = Node{};
        const qint32 p = GetIndex(freed);
        if (p == 0)
            return 0;
        closeGap(p);
        --m_count;
        m_allocator->Free(freed);
        return p;
    } catch (const std::exception& e) {
        report(QStringLiteral("Remove"), e, {KeyVal.Text()});
        return 0;
    }
}

// Rotations and repairs are written once for both sides: side 0 is the left
// child, side 1 the right one, and the mirror case swaps them.
qint32& CStringCollection::child(qint32 node, int side)
{
    Node& n = m_nodes[size_t(node)];
    return side == 0 ? n.left : n.right;
}

// Moves x's child on the other side into x's place; x becomes its child on
// this side.
void CStringCollection::rotate(qint32 x, int side)
{
    auto& N = m_nodes;
    const int other = 1 - side;
    const qint32 y = child(x, other);
    child(x, other) = child(y, side);
    if (child(y, side) != 0)
        N[size_t(child(y, side))].parent = x;
    const qint32 xp = N[size_t(x)].parent;
    N[size_t(y)].parent = xp;
    if (xp == 0)
        m_root = y;
    else if (x == N[size_t(xp)].left)
        N[size_t(xp)].left = y;
    else
        N[size_t(xp)].right = y;
    child(y, side) = x;
    N[size_t(x)].parent = y;
}

void CStringCollection::InsertFixup(qint32 z)
{
    auto& N = m_nodes;
    auto parent = [&](qint32 n) { return N[size_t(n)].parent; };
    while (N[size_t(parent(z))].colour == 1) {
        qint32 p = parent(z);
        qint32 g = parent(p);
        const int side = p == N[size_t(g)].left ? 0 : 1;
        const int other = 1 - side;
        const qint32 u = child(g, other);
        if (N[size_t(u)].colour == 1) {
            N[size_t(p)].colour = 0;
            N[size_t(u)].colour = 0;
            N[size_t(g)].colour = 1;
            z = g;
            continue;
        }
        if (z == child(p, other)) {
            z = p;
            rotate(z, side);
            p = parent(z);
            g = parent(p);
        }
        N[size_t(p)].colour = 0;
        N[size_t(g)].colour = 1;
        rotate(g, other);
    }
    N[size_t(m_root)].colour = 0;
    N[0].colour = 0;
}

void CStringCollection::DeleteFixup(qint32 x)
{
    auto& N = m_nodes;
    auto col = [&](qint32 n) { return N[size_t(n)].colour; };
    while (x != m_root && col(x) == 0) {
        const qint32 xp = N[size_t(x)].parent;
        const int side = x == N[size_t(xp)].left ? 0 : 1;
        const int other = 1 - side;
        qint32 w = child(xp, other);
        if (col(w) == 1) {
            N[size_t(w)].colour = 0;
            N[size_t(xp)].colour = 1;
            rotate(xp, side);
            w = child(xp, other);
        }
        if (col(child(w, side)) == 0 && col(child(w, other)) == 0) {
            N[size_t(w)].colour = 1;
            x = xp;
            continue;
        }
        if (col(child(w, other)) == 0) {
            N[size_t(child(w, side))].colour = 0;
            N[size_t(w)].colour = 1;
            rotate(w, other);
            w = child(xp, other);
        }
        N[size_t(w)].colour = N[size_t(xp)].colour;
        N[size_t(xp)].colour = 0;
        N[size_t(child(w, other))].colour = 0;
        rotate(xp, side);
        x = m_root;
    }
    N[size_t(x)].colour = 0;
}

qint32 CStringCollection::GetKeyIndex(const CollKey& k) const
{
    try {
        if (k.IsPosition()) {
            const qint64 p = k.Position();
            return (p >= 1 && p <= m_count) ? m_positions[size_t(p)] : 0;
        }
        return FindNode(k.KeyText());
    } catch (const std::exception& e) {
        report(QStringLiteral("GetKeyIndex"), e, {k.Text()});
        return 0;
    }
}

qint32 CStringCollection::GetIndex(qint32 node) const
{
    for (qint32 p = 1; p <= m_count; ++p)
        if (m_positions[size_t(p)] == node)
            return p;
    return 0;
}

qint32 CStringCollection::FindNode(const QString& key) const
{
    if (m_count == 0)
        return 0;
    const QString cmp = cmpForm(key);
    qint32 x = m_root;
    while (x != 0) {
        const Node& n = m_nodes[size_t(x)];
        const int c = QString::compare(cmp, cmpKey(n), Qt::CaseSensitive);
        if (c == 0)
            return x;
        x = c < 0 ? n.left : n.right;
    }
    return 0;
}

bool CStringCollection::ExistKey(const QString& vKey) const
{
    try {
        if (m_count == 0)
            return false;
        return FindNode(vKey) != 0;
    } catch (const std::exception& e) {
        report(QStringLiteral("ExistKey"), e, {vKey});
        return false;
    }
}

void CStringCollection::ChangeValues(const CollKey& Key, const QString& Item, qint32 Tag)
{
    const qint32 n = GetKeyIndex(Key);
    if (n == 0)
        throw AppError(2, QStringLiteral("ChangeValues"), QStringLiteral("Key: ") + Key.Text());
    m_nodes[size_t(n)].item = Item;
    m_nodes[size_t(n)].tag = Tag;
}

QString CStringCollection::Item(const CollKey& vKey) const
{
    const qint32 n = GetKeyIndex(vKey);
    if (n == 0) {
        if (m_raiseError)
            throw AppError(2, QStringLiteral("Get Item"), QStringLiteral("Key: ") + vKey.Text());
        return {};
    }
    return m_nodes[size_t(n)].item;
}

void CStringCollection::SetItem(const CollKey& vKey, const QString& text)
{
    const qint32 n = GetKeyIndex(vKey);
    if (n == 0)
        throw AppError(2, QStringLiteral("Let Item"), QStringLiteral("Key: ") + vKey.Text());
    m_nodes[size_t(n)].item = text;
}

qint32 CStringCollection::Tag(const CollKey& vKey, bool DontShowError) const
{
    const qint32 n = GetKeyIndex(vKey);
    if (n == 0) {
        if (m_raiseError && !DontShowError)
            throw AppError(2, QStringLiteral("Get Tag"), QStringLiteral("Key: ") + vKey.Text());
        return -1;
    }
    return m_nodes[size_t(n)].tag;
}

void CStringCollection::SetTag(const CollKey& vKey, qint32 newTag, bool DontShowError)
{
    const qint32 n = GetKeyIndex(vKey);
    if (n == 0) {
        if (m_raiseError && !DontShowError)
            throw AppError(2, QStringLiteral("Let Tag"),
                           QStringLiteral("Key: ") + vKey.Text() + QStringLiteral(" NewTag: ") +
                               QString::number(newTag));
        return;
    }
    m_nodes[size_t(n)].tag = newTag;
}

QString CStringCollection::Key(qint32 Index) const
{
    if (Index < 1 || Index > m_count)
        throw AppError(1, QStringLiteral("Get Key"), QStringLiteral("Index: ") + QString::number(Index));
    return m_nodes[size_t(m_positions[size_t(Index)])].key;
}

void CStringCollection::SetKey(qint32 Index, const QString& vNewKey)
{
    const auto error = [&](long number) {
        return AppError(number, QStringLiteral("Let Key"),
                        QStringLiteral("Index: ") + QString::number(Index) + QStringLiteral(" NewKey: ") + vNewKey);
    };
    if (Index < 1 || Index > m_count)
        throw error(1);
    const qint32 z = m_positions[size_t(Index)];
    if (!vNewKey.isEmpty() && !AllowDuplicate) {
        const qint32 holder = FindNode(vNewKey);
        if (holder != 0 && holder != z)
            throw error(8);
    }
    // Take the entry out of the key index and link it in again under the new
    // key, so that the tree stays ordered; its position does not change.
    const qint32 node = m_nodes[size_t(z)].key.isEmpty() ? z : unlink(z);
    Node& n = m_nodes[size_t(node)];
    n.key = vNewKey;
    n.fold = vNewKey.toLower();
    n.left = n.right = n.parent = 0;
    if (!vNewKey.isEmpty()) {
        int side = 0;
        const qint32 parent = insertParent(cmpKey(n), side, nullptr);
        linkUnder(node, parent, side);
        InsertFixup(node);
    }
}
