#pragma once
// Sorting the rows of a table of values by one column, ascending and stable:
// rows with equal keys keep their order. Keys compare as the program's
// Windows-era tables compared them: texts without regard to letter case under
// the user's locale, numbers as numbers (truth values as -1 and 0), and a
// number before any text. An empty value counts as the number 0.
//
// The order is exactly that of sorting the rows one by one into place (each
// row moving in front of every earlier row whose key is greater), reached in
// O(n log n).
#include <QCollator>
#include <QList>
#include <QVariant>

using VariantRow = QList<QVariant>;
using VariantTable = QList<VariantRow>;

// The comparison of two keys: < 0, 0 or > 0.
class SortKeyCompare {
public:
    // The collator of the user's locale, ignoring case.
    static QCollator textCollator(const QLocale& locale);
    SortKeyCompare(); // the user's locale
    explicit SortKeyCompare(const QLocale& locale);
    int operator()(const QVariant& a, const QVariant& b) const;
    bool less(const QVariant& a, const QVariant& b) const { return (*this)(a, b) < 0; }

private:
    QCollator m_collator;
};

// Reorders rows firstRow..lastRow (both included, 0-based) in place by the
// given column. A column outside the table's columns (those of its first
// row), or rows outside the table, leave it unchanged; a row too short for
// the column sorts as empty. Other rows are never touched.
void Sortiere2DArrayNachSpalteStable(VariantTable& table, int column, int firstRow, int lastRow);
