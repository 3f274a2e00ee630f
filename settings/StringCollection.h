#pragma once
// The program's general-purpose container: an ordered list of entries (item
// text, key text, 32-bit tag) reached by 1-based position and, when an entry
// has a key, by that key. The key index is a red-black tree kept in a growable
// node array whose node numbers come from CNode; a separate position array
// gives the list order. Keys compare in lower case unless CompareMode is 0.
//
// Lookups by key and keyed inserts are logarithmic; appending an entry
// without a key is constant. Inserting before or after an entry and removing
// one scan the position array and move a block of it. Storage grows by the
// growth factor (1.5 unless Init says otherwise) and never shrinks.
//
// Errors reach the caller as AppError with the number, source and
// description the callers test for (2 missing entry, 8 duplicate key,
// 1 position out of range).
#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>
#include <vector>

// Hands out node numbers 1..capacity; freed numbers are handed out again
// first (last freed, first reused). When none is free the capacity grows by
// the growth factor, rounded to the nearest integer with halves to even
// (100, 150, 225, 338, 507, 760, 1140, ...).
class CNode {
public:
    void Init(qint32 InitialAllocVal, float GrowthFactorVal);
    qint32 Alloc();
    void Free(qint32 node);

    qint32 Capacity() const { return qint32(m_next.size()) - 1; }

private:
    std::vector<qint32> m_next; // index 1..capacity: the next free number, 0 ends the chain
    qint32 m_head = 0;
    float m_growth = 1.5f;
};

// A key-or-position argument: an integer is a 1-based position; anything else
// (text, a floating-point number, a date) is looked up as key text, so 1.0
// names the key "1", not the first entry.
class CollKey {
public:
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    CollKey(T position) : m_isPosition(true), m_position(qint64(position)) {}
    CollKey(const QString& key) : m_key(key) {}
    CollKey(const char* key) : m_key(QString::fromUtf8(key)) {}
    CollKey(double value);
    CollKey(const QVariant& value);

    bool IsPosition() const { return m_isPosition; }
    qint64 Position() const { return m_position; }
    const QString& KeyText() const { return m_key; }
    // The argument as it appears in error descriptions.
    QString Text() const { return m_isPosition ? QString::number(m_position) : m_key; }

private:
    bool m_isPosition = false;
    qint64 m_position = 0;
    QString m_key;
};

class CStringCollection {
public:
    CStringCollection();
    ~CStringCollection();
    CStringCollection(const CStringCollection&) = default;
    CStringCollection& operator=(const CStringCollection&) = default;
    CStringCollection(CStringCollection&&) noexcept = default;
    CStringCollection& operator=(CStringCollection&&) noexcept = default;

    // When true, several entries may carry equal keys.
    bool AllowDuplicate = false;

    // Replaces item text and tag of the entry; error 2 when there is none.
    void ChangeValues(const CollKey& Key, const QString& Item, qint32 Tag);

    // Adds an entry and returns its node number, or 0 when nothing was added.
    // The RaiseError argument (not the property) decides whether a refused
    // add raises. On a refused duplicate key the tag and node number of the
    // entry holding the key are written to the two out-arguments. Sorted
    // keeps the list in ascending item order by CompareMethod (0 exact,
    // 1 case-insensitive under the user's locale) as long as every entry is
    // added that way; equal items keep their order of insertion.
    qint32 Add(const QString& ItemText, const QString& Key = {}, qint32 Tag = 0,
               const std::optional<CollKey>& Before = std::nullopt,
               const std::optional<CollKey>& After = std::nullopt, bool RaiseError = true,
               bool Sorted = false, qint32 CompareMethod = 1, qint32* DuplicateItemTag = nullptr,
               qint32* DuplicateItemIndex = nullptr);

    // Removes the entry; returns the position it had, 0 when there was none.
    qint32 Remove(const CollKey& KeyVal);

    // Empties the collection and sizes it for InitialAllocVal entries.
    void Init(qint32 InitialAllocVal, float GrowthFactorVal);
    // Removes all entries; the next Add sizes the collection afresh.
    qint32 Clear();
    bool ExistKey(const QString& vKey) const;

    // Empty text for a missing entry (error 2 when the RaiseError property is on).
    QString Item(const CollKey& vKey) const;
    // Error 2 for a missing entry, always.
    void SetItem(const CollKey& vKey, const QString& text);

    // -1 for a missing entry; error 2 instead when the RaiseError property is
    // on and DontShowError is false. Writing a missing entry changes nothing
    // under the same condition.
    qint32 Tag(const CollKey& vKey, bool DontShowError = false) const;
    void SetTag(const CollKey& vKey, qint32 newTag, bool DontShowError = false);

    // The key of the entry at the position; error 1 outside 1..Count.
    QString Key(qint32 Index) const;
    // Gives the entry at the position a new key (the entry keeps its place in
    // the list and is found by the new key afterwards; an empty key takes it
    // out of the key index). Error 8 when another entry holds the key and
    // AllowDuplicate is false.
    void SetKey(qint32 Index, const QString& vNewKey);

    qint32 Count() const { return m_count; }
    qint32 CompareMode() const { return m_compareMode; }
    void SetCompareMode(qint32 NewMode) { m_compareMode = NewMode; }
    bool RaiseError() const { return m_raiseError; }
    void SetRaiseError(bool on) { m_raiseError = on; }

    // Sizes of the storage, for diagnostics: the highest node number the node
    // array holds and the highest position the position array holds (0 while
    // unsized).
    qint32 NodeUpperBound() const { return qint32(m_nodes.size()) - 1; }
    qint32 PositionUpperBound() const { return qint32(m_positions.size()) - 1; }

private:
    struct Node {
        qint32 left = 0;
        qint32 right = 0;
        qint32 parent = 0;
        qint32 colour = 0; // 1 red, 0 black
        QString key;
        QString fold; // the key in lower case, kept so comparisons do not convert again
        QString item;
        qint32 tag = 0;
    };

    const QString& cmpKey(const Node& n) const { return m_compareMode == 0 ? n.key : n.fold; }
    QString cmpForm(const QString& key) const { return m_compareMode == 0 ? key : key.toLower(); }

    qint32 GetKeyIndex(const CollKey& k) const;
    qint32 GetIndex(qint32 node) const;
    qint32 FindNode(const QString& key) const;
    // The node under which a key given in its comparison form would be
    // linked and on which side (0 left, 1 right); with AllowDuplicate false
    // an equal key is reported in *equal.
    qint32 insertParent(const QString& cmp, int& side, qint32* equal) const;
    void linkUnder(qint32 node, qint32 parent, int side);
    // Takes a keyed node out of the tree; returns the node that is now out of
    // the tree and stands at the position of z's former content.
    qint32 unlink(qint32 z);
    qint32& child(qint32 node, int side);
    // Side 0 rotates left (x's right child takes x's place), side 1 right.
    void rotate(qint32 x, int side);
    void InsertFixup(qint32 z);
    void DeleteFixup(qint32 x);
    void openGap(qint32 p);
    void closeGap(qint32 p);
    void ensureNodeCapacity(qint32 node);
    int compareItems(const QString& a, const QString& b, qint32 method) const;

    double m_growth = 1.5;
    qint32 m_initialCapacity = 100;
    std::vector<Node> m_nodes;         // 0..capacity, node 0 the black sentinel
    qint32 m_root = 0;
    std::optional<CNode> m_allocator;  // absent until sized
    qint32 m_count = 0;
    std::vector<qint32> m_positions;   // index 1..: node of the entry at that position
    qint32 m_compareMode = 1;
    bool m_raiseError = false;
};
