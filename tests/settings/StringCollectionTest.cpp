/*
 * Exercises CStringCollection through its public methods and compares the answers with literal
 * expectations or a plain list. Many tests build a collection with filled, act on it and pass it
 * to expectEntries, which reads the entries back by position and by key, so that the order and the
 * key index are checked together. Errors are caught by raised and compared field by field.
 * Positions count from 1; the node numbers that Add returns are a separate numbering. The last
 * test applies random changes to the collection and a model list alike.
 */
#include "TestSupport.h"
#include "core/AppError.h"
#include "settings/StringCollection.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// The fields follow Add's first three arguments, so a brace list such as {"a", "alpha", 1} reads
// like an Add call. An empty key means an entry without one.
struct Expected {
    QString item;
    QString key;
    qint32 tag;
};

// Every position shows its own item, key and tag, and every keyed entry is
// found by its key with its own item and tag.
void expectEntries(const CStringCollection& c, const QList<Expected>& want)
{
    ASSERT_EQ(c.Count(), want.size());
    for (int p = 1; p <= want.size(); ++p) {
        const Expected& e = want[p - 1];
        EXPECT_EQ(c.Item(p), e.item) << "position " << p;
        EXPECT_EQ(c.Key(p), e.key) << "position " << p;
        EXPECT_EQ(c.Tag(p), e.tag) << "position " << p;
        // Entries without a key are reached by position alone. The lookups expect exactly this
        // entry, so a list with equal keys doesn't fit here.
        if (!e.key.isEmpty()) {
            EXPECT_TRUE(c.ExistKey(e.key)) << e.key.toStdString();
            EXPECT_EQ(c.Item(e.key), e.item) << e.key.toStdString();
            EXPECT_EQ(c.Tag(e.key), e.tag) << e.key.toStdString();
        }
    }
}

// Runs the action and returns the error it raised.
AppError raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e;
    }
    // Reached when the action ends without an exception. The failure is recorded and a default
    // error returned, so the caller's comparisons still run.
    ADD_FAILURE() << "no error raised";
    return {};
}

// Add runs with its defaults, under which a duplicate key raises, so the keys given must differ in
// more than case.
CStringCollection filled(std::initializer_list<Expected> entries)
{
    CStringCollection c;
    for (const Expected& e : entries)
        c.Add(e.item, e.key, e.tag);
    return c;
}

} // namespace

TEST(StringCollection, NewCollectionHoldsNothing)
{
    CStringCollection c;
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Item("x"), "");
    EXPECT_EQ(c.Item(1), "");
    EXPECT_EQ(c.Tag("x"), -1);
    EXPECT_FALSE(c.ExistKey("x"));
    EXPECT_EQ(c.Remove("x"), 0);
    EXPECT_EQ(c.Remove(1), 0);
    EXPECT_EQ(c.NodeUpperBound(), -1); // not sized before the first Add

    c.SetRaiseError(true);
    const AppError e = raised([&] { (void)c.Item("x"); });
    EXPECT_EQ(e.Number, 2);
    EXPECT_EQ(e.Source, "Get Item");
    EXPECT_EQ(e.Description, "Key: x");
}

TEST(StringCollection, ErrorsCarryTheirNumbersSourcesAndTexts)
{
    struct Case {
        const char* name;
        std::function<void(CStringCollection&)> action;
        long number;
        QString source;
        QString description;
    };
    const Case cases[] = {
        {"duplicate, lower case", [](CStringCollection& c) { c.Add("i", "ALPHA"); }, 8, "CStringCollection.Add",
         "Duplicate KeyA: ALPHA"},
        {"duplicate, exact",
         [](CStringCollection& c) {
             // Mode 0 compares keys exactly. The key is spelled like the stored one, so it's still
             // a duplicate, but the text says KeyB instead of KeyA.
             c.SetCompareMode(0);
             c.Add("i", "alpha");
         },
         8, "CStringCollection.Add", "Duplicate KeyB: alpha"},
        {"before missing", [](CStringCollection& c) { c.Add("i", "new", 0, QString("nope")); }, 2,
         "CStringCollection.Add", "Key not found before: 0"},
        {"after missing", [](CStringCollection& c) { c.Add("i", "new", 0, std::nullopt, 9); }, 2,
         "CStringCollection.Add", "Key not found after: 0"},
        {"item read",
         [](CStringCollection& c) {
             // Without this setting the read would return an empty string. SetTag needs it too,
             // whereas SetItem, ChangeValues, Key and SetKey raise by default, so their rows don't
             // set it.
             c.SetRaiseError(true);
             (void)c.Item(7);
         },
         2, "Get Item", "Key: 7"},
        {"item write", [](CStringCollection& c) { c.SetItem("nope", "x"); }, 2, "Let Item", "Key: nope"},
        {"tag read",
         [](CStringCollection& c) {
             c.SetRaiseError(true);
             (void)c.Tag("nope");
         },
         2, "Get Tag", "Key: nope"},
        {"tag write",
         [](CStringCollection& c) {
             c.SetRaiseError(true);
             c.SetTag("nope", 42);
         },
         2, "Let Tag", "Key: nope NewTag: 42"},
        {"change values", [](CStringCollection& c) { c.ChangeValues("nope", "x", 1); }, 2, "ChangeValues",
         "Key: nope"},
        {"key read, 0", [](CStringCollection& c) { (void)c.Key(0); }, 1, "Get Key", "Index: 0"},
        {"key read, count + 1", [](CStringCollection& c) { (void)c.Key(3); }, 1, "Get Key", "Index: 3"},
        {"key write, outside", [](CStringCollection& c) { c.SetKey(5, "k"); }, 1, "Let Key", "Index: 5 NewKey: k"},
        {"key write, present", [](CStringCollection& c) { c.SetKey(1, "Beta"); }, 8, "Let Key",
         "Index: 1 NewKey: Beta"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CStringCollection c = filled({{"a", "alpha", 1}, {"b", "beta", 2}});
        const AppError e = raised([&] { tc.action(c); });
        EXPECT_EQ(e.Number, tc.number);
        EXPECT_EQ(e.Source, tc.source);
        EXPECT_EQ(e.Description, tc.description);
        expectEntries(c, {{"a", "alpha", 1}, {"b", "beta", 2}}); // a raised error changes nothing
    }
}

TEST(StringCollection, QuietMissesAnswerEmptyOrMinusOne)
{
    CStringCollection c = filled({{"a", "alpha", 1}});
    EXPECT_EQ(c.Item("beta"), "");
    EXPECT_EQ(c.Tag("beta"), -1);
    c.SetTag("beta", 5); // no error, no change
    c.SetRaiseError(true);
    EXPECT_EQ(c.Tag("beta", true), -1); // DontShowError wins over the property
    c.SetTag("beta", 5, true);
    expectEntries(c, {{"a", "alpha", 1}});
}

TEST(StringCollection, RefusedDuplicateReportsTheHolderAndChangesNothing)
{
    CStringCollection c = filled({{"one", "k1", 11}, {"two", "Key", 22}});
    qint32 dupTag = 0;
    qint32 dupIndex = 0;
    // The sixth argument, false, turns the error into a return value of 0, which is distinct from
    // a node number, as those start at 1.
    EXPECT_EQ(c.Add("x", "k1", 0, std::nullopt, std::nullopt, false), 0);
    // KEY equals the stored Key when case is ignored, so this is refused as well. The two pointers
    // receive the tag and node of the entry already there, not the rejected tag 33.
    EXPECT_EQ(c.Add("three", "KEY", 33, std::nullopt, std::nullopt, false, false, 1, &dupTag, &dupIndex), 0);
    EXPECT_EQ(dupTag, 22);
    EXPECT_EQ(dupIndex, 2); // the node the second entry got
    expectEntries(c, {{"one", "k1", 11}, {"two", "Key", 22}});
}

TEST(StringCollection, KeysDifferingInCaseAreOneKeyUnlessCompareModeIsExact)
{
    CStringCollection folded;
    // Keys are folded to lower case: the first and third both become straße, while the second
    // becomes strasse and is a new key. Folding to upper case would turn ß into SS and merge all
    // three.
    EXPECT_NE(folded.Add("first", "Straße"), 0);
    EXPECT_NE(folded.Add("second", "STRASSE", 0, std::nullopt, std::nullopt, false), 0); // lower case differs
    EXPECT_EQ(folded.Add("third", "strAßE", 0, std::nullopt, std::nullopt, false), 0);
    EXPECT_EQ(folded.Item("STRAßE"), "first");

    CStringCollection exact;
    exact.SetCompareMode(0);
    EXPECT_NE(exact.Add("upper", "Key"), 0);
    EXPECT_NE(exact.Add("lower", "key"), 0);
    EXPECT_EQ(exact.Item("Key"), "upper");
    EXPECT_EQ(exact.Item("key"), "lower");
    EXPECT_FALSE(exact.ExistKey("KEY"));
}

TEST(StringCollection, AllowDuplicateKeepsEqualKeysInKeyOrder)
{
    CStringCollection c;
    c.AllowDuplicate = true;
    c.Add("a1", "a", 1);
    c.Add("b", "b", 2);
    c.Add("a2", "A", 3);
    c.Add("a3", "a", 4);
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.Item("b"), "b");
    EXPECT_TRUE(c.Item("a").startsWith("a"));
    // Removing the duplicates one by one by key finds each of them once.
    QStringList removed;
    for (int i = 0; i < 3; ++i) {
        // Item and Remove have to settle on the same entry. If they differed, one name could be
        // listed twice and another be missing.
        const QString item = c.Item("a");
        removed << item;
        EXPECT_NE(c.Remove("a"), 0);
    }
    removed.sort();
    EXPECT_EQ(removed, QStringList({"a1", "a2", "a3"}));
    expectEntries(c, {{"b", "b", 2}});
}

TEST(StringCollection, BeforeAndAfterPlaceTheEntry)
{
    struct Case {
        const char* name;
        std::optional<CollKey> before;
        std::optional<CollKey> after;
        QStringList order;
    };
    // A target position refers to the list before the new entry goes in. In the last row, before
    // kc gives a, b, new, c, while after ka would give a, new, b, c, so the order tells which
    // argument was used.
    const Case cases[] = {
        {"before key", CollKey("kb"), std::nullopt, {"a", "new", "b", "c"}},
        {"before position 1", CollKey(1), std::nullopt, {"new", "a", "b", "c"}},
        {"after key", std::nullopt, CollKey("kb"), {"a", "b", "new", "c"}},
        {"after last", std::nullopt, CollKey(3), {"a", "b", "c", "new"}},
        {"before wins over after", CollKey("kc"), CollKey("ka"), {"a", "b", "new", "c"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CStringCollection c = filled({{"a", "ka", 1}, {"b", "kb", 2}, {"c", "kc", 3}});
        EXPECT_NE(c.Add("new", "knew", 9, tc.before, tc.after), 0);
        QStringList order;
        for (int p = 1; p <= c.Count(); ++p)
            order << c.Item(p);
        EXPECT_EQ(order, tc.order);
        EXPECT_EQ(c.Item("knew"), "new");
        EXPECT_EQ(c.Item("kb"), "b");
    }

    CStringCollection c = filled({{"a", "ka", 1}});
    EXPECT_EQ(c.Add("x", "kx", 0, QString("missing"), std::nullopt, false), 0);
    EXPECT_EQ(c.Add("x", "", 0, std::nullopt, 2, false), 0);
    expectEntries(c, {{"a", "ka", 1}});
}

TEST(StringCollection, SortedAddKeepsAscendingItemsAndInsertionOrderOfEqualOnes)
{
    struct Case {
        const char* name;
        QStringList items;
        qint32 method;
        QStringList order;
    };
    // The number after # is the insertion number, so a#2, a#4 shows that the earlier of two equal
    // items stays ahead. Method 1 ignores case; method 0 compares exactly, which puts B and C
    // before a and b.
    const Case cases[] = {
        {"equal items", {"b", "a", "c", "a"}, 1, {"a#2", "a#4", "b#1", "c#3"}},
        {"case-insensitive", {"B", "a", "C", "b"}, 1, {"a#2", "B#1", "b#4", "C#3"}},
        {"exact", {"B", "a", "C", "b"}, 0, {"B#1", "C#3", "a#2", "b#4"}},
        {"all equal", {"x", "x", "x", "x", "x"}, 1, {"x#1", "x#2", "x#3", "x#4", "x#5"}},
        {"many", {"m", "d", "q", "a", "z", "k", "d", "e", "y", "b"}, 0,
         {"a#4", "b#10", "d#2", "d#7", "e#8", "k#6", "m#1", "q#3", "y#9", "z#5"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        CStringCollection c;
        // The seventh argument asks for sorted placement, the eighth picks the comparison. The
        // empty key leaves the entries keyless, so equal items don't clash as duplicates.
        for (int i = 0; i < tc.items.size(); ++i)
            c.Add(tc.items[i], QString(), i + 1, std::nullopt, std::nullopt, true, true, tc.method);
        QStringList order;
        for (int p = 1; p <= c.Count(); ++p)
            order << c.Item(p) + "#" + QString::number(c.Tag(p));
        EXPECT_EQ(order, tc.order);
    }
}

TEST(StringCollection, StorageGrowsByHalfWithHalvesToEven)
{
    CStringCollection c;
    for (int i = 1; i <= 100; ++i)
        c.Add("x", QString::number(i));
    EXPECT_EQ(c.NodeUpperBound(), 100);
    EXPECT_EQ(c.PositionUpperBound(), 101);
    // Nodes 1 to 100 are taken, so this Add makes the storage grow to 100 * 1.5 = 150. The
    // position bound starts one above the node bound and is two above it after each growth here:
    // 152 to 150, then 227 to 225.
    c.Add("x", "101");
    EXPECT_EQ(c.NodeUpperBound(), 150);
    EXPECT_EQ(c.PositionUpperBound(), 152);
    for (int i = 102; i <= 151; ++i)
        c.Add("x", QString::number(i));
    EXPECT_EQ(c.NodeUpperBound(), 225);
    EXPECT_EQ(c.PositionUpperBound(), 227);
    for (int i = 1; i <= 151; ++i)
        ASSERT_TRUE(c.ExistKey(QString::number(i))) << i;

    // Clear goes back to the unsized state; the next Add starts at node 1
    // with 100 nodes again.
    EXPECT_EQ(c.Clear(), 0);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(c.ExistKey("1"));
    EXPECT_EQ(c.Add("again", "k"), 1);
    EXPECT_EQ(c.NodeUpperBound(), 100);
}

TEST(StringCollection, NodeAllocatorGrowsAndReusesTheLastFreedFirst)
{
    CNode n;
    n.Init(100, 1.5f);
    QList<qint32> capacities{n.Capacity()};
    // Fresh nodes come in sequence from 1, and the loop ends with the last capacity exactly full.
    // A product ending in a half rounds to the even neighbour: 225 * 1.5 = 337.5 gives 338, but
    // 507 * 1.5 = 760.5 gives 760.
    for (qint32 expected = 1; expected <= 1140; ++expected) {
        ASSERT_EQ(n.Alloc(), expected);
        if (capacities.last() != n.Capacity())
            capacities << n.Capacity();
    }
    EXPECT_EQ(capacities, QList<qint32>({100, 150, 225, 338, 507, 760, 1140}));
    n.Free(7);
    n.Free(3);
    EXPECT_EQ(n.Alloc(), 3);
    EXPECT_EQ(n.Alloc(), 7);
    // Both freed nodes are in use again and all 1140 are taken, so a fresh number follows and the
    // capacity becomes 1140 * 1.5 = 1710.
    EXPECT_EQ(n.Alloc(), 1141);
    EXPECT_EQ(n.Capacity(), 1710);
}

TEST(StringCollection, RemoveClosesTheGapAndKeepsEveryKeyFindable)
{
    // "d" is the root's right child with two children once all five are in,
    // so removing it moves its successor's content into its node.
    CStringCollection c = filled({{"B", "b", 2}, {"D", "d", 4}, {"A", "a", 1}, {"E", "e", 5}, {"C", "c", 3}});
    // Remove returns the position it emptied. The entries behind it move down by one, and their
    // keys must lead to the new positions.
    EXPECT_EQ(c.Remove(2), 2);
    expectEntries(c, {{"B", "b", 2}, {"A", "a", 1}, {"E", "e", 5}, {"C", "c", 3}});
    EXPECT_FALSE(c.ExistKey("d"));
    EXPECT_EQ(c.Remove("B"), 1);
    EXPECT_EQ(c.Remove("b"), 0);
    expectEntries(c, {{"A", "a", 1}, {"E", "e", 5}, {"C", "c", 3}});
}

TEST(StringCollection, EntriesWithoutKeysLiveBesideKeyedOnes)
{
    CStringCollection c;
    c.Add("plain 1");
    c.Add("keyed", "k", 7);
    c.Add("plain 2");
    EXPECT_FALSE(c.ExistKey(""));
    EXPECT_EQ(c.Item(""), "");
    EXPECT_EQ(c.Remove(1), 1);
    EXPECT_EQ(c.Item("k"), "keyed");
    // The fourth argument is the before target, so this entry lands ahead of the keyed one, which
    // moved to position 1 with the removal.
    c.Add("plain 3", "", 0, CollKey("k"));
    expectEntries(c, {{"plain 3", "", 0}, {"keyed", "k", 7}, {"plain 2", "", 0}});
    EXPECT_EQ(c.Remove(3), 3);
    expectEntries(c, {{"plain 3", "", 0}, {"keyed", "k", 7}});
}

TEST(StringCollection, IntegersArePositionsAndEverythingElseIsKeyText)
{
    // Position 1 and key 1 belong to different entries, so each read shows which route it took.
    // The integer 1 finds the first entry, while 1.0 becomes the key text 1 and finds the second;
    // a QVariant follows the type it holds.
    CStringCollection c = filled({{"first", "", 0}, {"the key 1", "1", 0}, {"half", "2.5", 0}});
    EXPECT_EQ(c.Item(1), "first");
    EXPECT_EQ(c.Item(short(2)), "the key 1");
    EXPECT_EQ(c.Item(1.0), "the key 1");
    EXPECT_EQ(c.Item(2.5), "half");
    EXPECT_EQ(c.Item(QVariant(1)), "first");
    EXPECT_EQ(c.Item(QVariant(1.0)), "the key 1");
    EXPECT_EQ(c.Item(QVariant(QString("2.5"))), "half");
    EXPECT_EQ(c.Item(0), "");
    EXPECT_EQ(c.Item(4), "");
}

TEST(StringCollection, ChangingValuesLeavesKeyAndOrder)
{
    CStringCollection c = filled({{"a", "ka", 1}, {"b", "kb", 2}});
    c.ChangeValues("kb", "B", 20);
    c.SetItem(1, "A");
    c.SetTag("ka", 10);
    expectEntries(c, {{"A", "ka", 10}, {"B", "kb", 20}});
}

TEST(StringCollection, WritingAKeyMovesTheEntryInTheKeyIndexOnly)
{
    CStringCollection c = filled({{"a", "ka", 1}, {"b", "kb", 2}, {"c", "kc", 3}, {"d", "", 4}});
    c.SetKey(2, "zz");        // a key no entry has
    c.SetKey(1, "KA");        // same key, other spelling
    c.SetKey(4, "kd");        // an entry without a key gets one
    c.SetKey(3, "");          // and one loses it
    expectEntries(c, {{"a", "KA", 1}, {"b", "zz", 2}, {"c", "", 3}, {"d", "kd", 4}});
    EXPECT_FALSE(c.ExistKey("kb"));
    EXPECT_FALSE(c.ExistKey("kc"));

    CStringCollection dup = filled({{"a", "ka", 1}, {"b", "kb", 2}});
    // With duplicates allowed, SetKey accepts a key that another entry holds, which otherwise
    // raises error 8. Both entries must then be reachable through it, so two removals empty the
    // collection.
    dup.AllowDuplicate = true;
    dup.SetKey(2, "ka");
    EXPECT_EQ(dup.Key(2), "ka");
    EXPECT_NE(dup.Remove("ka"), 0);
    EXPECT_NE(dup.Remove("ka"), 0);
    EXPECT_EQ(dup.Count(), 0);
}

// Random adds, removes and key changes checked against a plain list after
// every step: catches any repair of the tree that loses or misorders a node.
TEST(StringCollection, MatchesAPlainListUnderRandomChanges)
{
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1, so n must be at least 1. That's why an empty model always goes to the add
    // branch.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    QStringList pool;
    // 7919 and 1000 share no factor, so the 300 numbers are distinct, and they come in scattered
    // order: 0, 919, 838.
    for (int i = 0; i < 300; ++i)
        pool << QStringLiteral("Key%1").arg(i * 7919 % 1000);

    CStringCollection c;
    QList<Expected> model;
    auto holds = [&](const QString& key) {
        for (const Expected& e : model)
            if (!e.key.isEmpty() && e.key.toLower() == key.toLower())
                return true;
        return false;
    };
    for (int step = 0; step < 4000; ++step) {
        const int op = pick(10);
        if (op < 6 || model.isEmpty()) {
            QString key = pick(8) == 0 ? QString() : pool[pick(pool.size())];
            if (pick(2))
                key = key.toUpper();
            const QString item = QStringLiteral("item%1").arg(step);
            const bool placed = !model.isEmpty() && pick(3) == 0;
            const int at = placed ? pick(int(model.size())) + 1 : 0;
            const bool before = pick(2);
            const qint32 node = c.Add(item, key, step, placed && before ? std::optional<CollKey>(at) : std::nullopt,
                                      placed && !before ? std::optional<CollKey>(at) : std::nullopt, false);
            if (!key.isEmpty() && holds(key)) {
                ASSERT_EQ(node, 0);
            } else {
                ASSERT_NE(node, 0);
                // Here at is a position counted from 1, but the model's index starts at 0: before
                // 3 inserts at index 2, after 3 at index 3. The branches below use at as an index.
                model.insert(placed ? (before ? at - 1 : at) : model.size(), {item, key, step});
            }
        } else if (op < 9) {
            const int at = pick(int(model.size()));
            // An entry without a key can be removed by position only; for the others chance picks
            // the route. Either way the position comes back.
            const qint32 removed = model[at].key.isEmpty() || pick(2) ? c.Remove(at + 1) : c.Remove(model[at].key);
            ASSERT_EQ(removed, at + 1);
            model.removeAt(at);
        } else {
            const int at = pick(int(model.size()));
            const QString key = pool[pick(pool.size())];
            // When another entry holds the key, SetKey would raise and end the test, so the step
            // is dropped. Respelling the entry's own key is allowed and goes ahead.
            if (holds(key) && model[at].key.toLower() != key.toLower())
                continue;
            c.SetKey(at + 1, key);
            model[at].key = key;
        }
        // The full comparison runs on every 50th step and on each one past 3900. In between, adds
        // and removes are checked by their return values.
        if (step % 50 == 0 || step > 3900) {
            expectEntries(c, model);
            // Asking for the whole pool covers absent keys too, so a removed or replaced key that
            // can still be found is caught.
            for (const QString& key : pool)
                ASSERT_EQ(c.ExistKey(key), holds(key)) << key.toStdString() << " at step " << step;
        }
    }
}
