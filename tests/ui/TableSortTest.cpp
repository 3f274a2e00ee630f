/*
 * Checks the stable sort of variant tables by a column, and the browser zoom. Small tables carry
 * each row's old position in the second column, so the result shows the order and whether equal
 * keys kept theirs. A large mixed table is compared with a plain insertion sort, which relies on
 * SortKeyCompare; the rules of comparison themselves are therefore pinned by the small listed
 * cases.
 */
#include "ui/TableSort.h"
#include "ui/BrowserZoom.h"

#include <QObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The rows sorted one by one into place, each moving in front of every
// earlier row whose key is greater: the order the sort must give.
void insertionSort(VariantTable& t, int column, int first, int last)
{
    const SortKeyCompare compare;
    for (int i = first + 1; i <= last; ++i) {
        // A copy, because the first shift below overwrites t[i].
        const VariantRow row = t[i];
        int j = i - 1;
        // The strict comparison stops at an equal key, which keeps equal rows in their old order.
        while (j >= first && compare(t[j][column], row[column]) > 0) {
            t[j + 1] = t[j];
            --j;
        }
        t[j + 1] = row;
    }
}

VariantTable table(const QVariantList& keys)
{
    VariantTable t;
    for (int i = 0; i < keys.size(); ++i)
        t << VariantRow{keys[i], i};
    return t;
}

// The second column: where each row stood before.
QList<int> origins(const VariantTable& t)
{
    QList<int> out;
    for (const VariantRow& r : t)
        out << r[1].toInt();
    return out;
}

} // namespace

TEST(TableSort, SortsAsRowsSortedIntoPlaceWouldBe)
{
    const struct {
        const char* what;
        QVariantList keys;
        // Old positions in their new order: keys 3, 1, 2, 1 give 1, 3, 2, 0. The large integers
        // differ by 1 but are equal as doubles, so a comparison through double would leave them as
        // 0, 1.
        QList<int> order;
    } cases[] = {
        {"equal keys keep their order", {3, 1, 2, 1}, {1, 3, 2, 0}},
        {"letter case does not count", {"b", "A", "a", "B"}, {1, 2, 0, 3}},
        {"numbers as numbers", {10, 9.5, 100, -1}, {3, 1, 0, 2}},
        {"a number before a text", {"2", 10, "10", 1}, {3, 1, 2, 0}},
        {"empty is the number 0", {QVariant(), 1, -1, QVariant(), "a", ""}, {2, 0, 3, 1, 5, 4}},
        {"truth values as -1 and 0", {true, 0, false, -2}, {3, 0, 1, 2}},
        {"large integers stay exact", {Q_INT64_C(9007199254740993), Q_INT64_C(9007199254740992)}, {1, 0}},
    };
    for (const auto& c : cases) {
        VariantTable t = table(c.keys);
        Sortiere2DArrayNachSpalteStable(t, 0, 0, int(t.size()) - 1);
        EXPECT_EQ(origins(t), c.order) << c.what;
    }
}

TEST(TableSort, MatchesInsertionOnAMixedTableAndTouchesOnlyItsRows)
{
    QRandomGenerator random(20);
    const QStringList words{"Apfel", "apfel", "Birne", "birne", "Zwetschge", "", "10", "9", "a b", "Äpfel"};
    VariantTable t;
    for (int i = 0; i < 400; ++i) {
        QVariant key;
        switch (random.bounded(4)) {
        case 0: key = words[random.bounded(int(words.size()))]; break;
        case 1: key = int(random.bounded(20)) - 10; break;
        case 2: key = random.bounded(20) / 4.0; break;
        default: break; // empty
        }
        t << VariantRow{i, key, QStringLiteral("r%1").arg(i)};
    }
    VariantTable expected = t;
    insertionSort(expected, 1, 50, 349);
    Sortiere2DArrayNachSpalteStable(t, 1, 50, 349);
    EXPECT_EQ(t, expected);
    for (int i : {0, 49, 350, 399})
        EXPECT_EQ(t[i][0].toInt(), i);
}

TEST(TableSort, LeavesTheTableAloneForColumnsAndRowsOutsideIt)
{
    const VariantTable original = table({3, 1, 2});
    // The table has columns 0 and 1 and rows 0 to 2. Apart from the one-row range 1 to 1, each
    // case has a column or row outside it, or a range that runs backwards.
    for (const auto& [column, first, last] :
         {std::tuple{2, 0, 2}, std::tuple{-1, 0, 2}, std::tuple{0, 1, 1}, std::tuple{0, 2, 1}, std::tuple{0, -1, 2},
          std::tuple{0, 0, 3}}) {
        VariantTable t = original;
        Sortiere2DArrayNachSpalteStable(t, column, first, last);
        EXPECT_EQ(t, original) << column << " " << first << " " << last;
    }
    VariantTable empty;
    Sortiere2DArrayNachSpalteStable(empty, 0, 0, 0);
    EXPECT_TRUE(empty.isEmpty());
}

namespace {

class FakeBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(double zoomFactor MEMBER zoomFactor)
public:
    double zoomFactor = 1.0;
};

} // namespace

TEST(BrowserZoom, ScalesForTheScreenAndSetsTheViewsZoomByName)
{
    EXPECT_EQ(ScaledBrowserZoom(100, 120 / 96.0), 125);
    EXPECT_EQ(ScaledBrowserZoom(75, 144 / 96.0), 112); // 112.5, halves to even
    EXPECT_EQ(ScaledBrowserZoom(150, 1.0), 150);

    FakeBrowser browser;
    WebBrowser_SetZoom(&browser, 150);
    EXPECT_DOUBLE_EQ(browser.zoomFactor, ScaledBrowserZoom(150, BrowserDpiFactor()) / 100.0);
    QObject plain;
    WebBrowser_SetZoom(&plain, 150);
    // setProperty() on an object without such a property would add a dynamic one; none may be left
    // behind.
    EXPECT_FALSE(plain.property("zoomFactor").isValid());
    WebBrowser_SetZoom(nullptr, 150);
}

#include "TableSortTest.moc"
