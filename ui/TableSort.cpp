/*
 * Sorts a range of table rows by one column and offers the same comparison for single values. Each
 * cell becomes a Key, which holds a text, a whole number or a floating-point number, and
 * compareKeys ranks two of them. The sort takes each row's key once, orders row positions by the
 * keys and only then moves the rows. SortKeyCompare builds its keys anew on each call; under the
 * same locale both ways give the same order.
 */
#include "ui/TableSort.h"
#include "core/ErrorHandler.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

enum class KeyKind { Empty, Number, Text };

// Types not listed, dates among them, count as Text and are compared by their string form. An
// empty string that is not null is Text too, so it sorts after the numbers.
KeyKind kindOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return KeyKind::Empty;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return KeyKind::Number;
    default:
        return KeyKind::Text;
    }
}

bool isIntegral(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    const int t = v.typeId();
    // The unsigned types left out here can be 64 bits wide and exceed the range of qlonglong, so
    // they are compared as double.
    return t != QMetaType::Float && t != QMetaType::Double && t != QMetaType::ULongLong
        && t != QMetaType::ULong;
}

// A truth value is -1 or 0, as the tables' own variants held it.
qlonglong integerOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    return v.toLongLong();
}

double numberOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}

// A key taken out of its variant once.
struct Key {
    bool IsText = false;
    bool Integral = true;
    qlonglong Integer = 0;
    double Number = 0;
    QString Text;
};

Key keyOf(const QVariant& v)
{
    Key k;
    if (kindOf(v) == KeyKind::Text) {
        k.IsText = true;
        k.Text = v.toString();
        return k;
    }
    // An empty value is the number 0, so that the order stays one order.
    k.Integral = isIntegral(v);
    if (k.Integral)
        k.Integer = integerOf(v);
    else
        k.Number = numberOf(v);
    return k;
}

int compareKeys(const Key& a, const Key& b, const QCollator& collator)
{
    if (a.IsText != b.IsText)
        return a.IsText ? 1 : -1;
    if (a.IsText)
        return collator.compare(a.Text, b.Text);
    // Whole numbers are compared as such because double is exact only up to 2^53: 9007199254740993
    // and 9007199254740992 would come out equal.
    if (a.Integral && b.Integral)
        return a.Integer < b.Integer ? -1 : a.Integer > b.Integer ? 1 : 0;
    const double x = a.Integral ? double(a.Integer) : a.Number;
    const double y = b.Integral ? double(b.Integer) : b.Number;
    // Not-a-number comes before every number and equals itself.
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) == std::isnan(y) ? 0 : std::isnan(x) ? -1 : 1;
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

SortKeyCompare::SortKeyCompare() : SortKeyCompare(QLocale()) {}

QCollator SortKeyCompare::textCollator(const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

SortKeyCompare::SortKeyCompare(const QLocale& locale) : m_collator(textCollator(locale)) {}

int SortKeyCompare::operator()(const QVariant& a, const QVariant& b) const
{
    return compareKeys(keyOf(a), keyOf(b), m_collator);
}

void Sortiere2DArrayNachSpalteStable(VariantTable& table, int column, int firstRow, int lastRow)
{
    try {
        if (table.isEmpty() || column < 0 || column >= table.first().size())
            return;
        // A range of one row, or one whose ends are reversed, has nothing to sort and is left as
        // it is.
        if (firstRow < 0 || lastRow >= table.size() || firstRow >= lastRow)
            return;
        const int count = lastRow - firstRow + 1;
        // Sorting positions by their keys keeps the rows in place until the
        // order is known.
        std::vector<Key> keys;
        keys.reserve(size_t(count));
        for (int i = firstRow; i <= lastRow; ++i) {
            const VariantRow& row = table.at(i);
            keys.push_back(keyOf(column < row.size() ? row.at(column) : QVariant()));
        }
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        const QCollator collator = SortKeyCompare::textCollator(QLocale());
        // Positions count from firstRow: keys 5, 2, 2 give the order 1, 2, 0, with the equal keys
        // in their old sequence.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            return compareKeys(keys[size_t(x)], keys[size_t(y)], collator) < 0;
        });
        std::vector<VariantRow> rows;
        // Space is reserved before the first row leaves the table, so push_back does not allocate
        // while rows are out of it.
        rows.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            rows.push_back(std::move(table[firstRow + order[size_t(i)]]));
        // The rows go back only after all were taken out; writing straight into the table would
        // overwrite rows still to be read.
        for (int i = 0; i < count; ++i)
            table[firstRow + i] = std::move(rows[size_t(i)]);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Sortiere2DArrayNachSpalteStable"), QStringLiteral("modSort"), 0,
                         AppErrorFromException(e, QStringLiteral("modSort")), {column, firstRow, lastRow});
    }
}
