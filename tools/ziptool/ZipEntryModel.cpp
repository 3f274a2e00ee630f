#include "tools/ziptool/ZipEntryModel.h"

#include "core/DateValue.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileTimes.h"
#include "settings/Translate.h"
#include "settings/Language.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <numeric>

ZipEntryModel::ZipEntryModel(QObject* parent) : QAbstractTableModel(parent) {}

void ZipEntryModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ZipEntryModel::SetRows(QVector<ZipEntryRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ZipEntryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ZipEntryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString ZipEntryModel::MethodName(int method)
{
    switch (method) {
    case 0: return QStringLiteral("-");
    case 8: return QStringLiteral("Deflated");
    case 9: return QStringLiteral("Deflated64");
    case 12: return QStringLiteral("BZip2");
    case 14: return QStringLiteral("LZMA");
    case 18: return QStringLiteral("BurrowsWheeler");
    default: return QStringLiteral("? (%1)").arg(method);
    }
}

QString ZipEntryModel::SizeText(int sizeFormat, qint64 bytes)
{
    if (sizeFormat >= 0 && sizeFormat <= 3)
        return FormatSizeByUnit(sizeFormat, bytes, true, false, true);
    if (sizeFormat == 4)
        return FormatSizeAuto(bytes, true);
    return {};
}

QString ZipEntryModel::DateText(double value)
{
    if (value <= 0)
        return {};
    const QLocale locale = DateLocale();
    return locale.toString(FromDateValue(value), locale.dateFormat(QLocale::ShortFormat) + u' '
                                                     + locale.timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")).trimmed());
}

QString ZipEntryModel::CellText(int row, int column) const
{
    const ZipEntryRow& r = m_rows[row];
    switch (column) {
    case colFile: return r.Name;
    case colSize: return SizeText(SizeFormat, r.Size);
    case colCompressed: return SizeText(SizeFormat, r.CompressedSize);
    case colModified: return DateText(r.Modified);
    case colCreated: return DateText(r.Created);
    case colAttributes: return xFormatFileAttribute(r.Attributes);
    case colMethod: return MethodName(r.Method);
    case colEncrypted: return r.Encrypted ? TL(2565, QStringLiteral("Ja")) : QStringLiteral("-");
    case colPath: return r.Path;
    case colSize1: return QString::number(r.Size);
    case colSize2: return QString::number(r.CompressedSize);
    default: return {};
    }
}

QVariant ZipEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && (index.column() == colSize || index.column() == colCompressed))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ZipEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole && (section == colSize || section == colCompressed))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colFile: return TL(1510, QStringLiteral("Datei"));
    case colSize: return TL(3465, QStringLiteral("Größe"));
    case colCompressed: return TL(2963, QStringLiteral("Komprimiert"));
    case colModified: return TL(6239, QStringLiteral("Geändert"));
    case colCreated: return TL(6240, QStringLiteral("Erstellt"));
    case colAttributes: return TL(2519, QStringLiteral("Attribute"));
    case colMethod: return TL(6242, QStringLiteral("Methode"));
    case colEncrypted: return TL(2960, QStringLiteral("Verschlüsselt"));
    case colPath: return TL(3550, QStringLiteral("Pfad"));
    case colSize1: return QStringLiteral("size1");
    case colSize2: return QStringLiteral("size2");
    default: return {};
    }
}

void ZipEntryModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QVector<int> order_(m_rows.size());
    std::iota(order_.begin(), order_.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    auto byKey = [&](auto key) {
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return descending ? key(m_rows[b]) < key(m_rows[a]) : key(m_rows[a]) < key(m_rows[b]);
        });
    };
    if (column == colSize || column == colSize1)
        byKey([](const ZipEntryRow& r) { return r.Size; });
    else if (column == colCompressed || column == colSize2)
        byKey([](const ZipEntryRow& r) { return r.CompressedSize; });
    else if (column == colModified)
        byKey([](const ZipEntryRow& r) { return r.Modified; });
    else if (column == colCreated)
        byKey([](const ZipEntryRow& r) { return r.Created; });
    else {
        QVector<QString> keys(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            keys[i] = CellText(i, column);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const int c = collator.compare(keys[a], keys[b]);
            return descending ? c > 0 : c < 0;
        });
    }
    QVector<ZipEntryRow> sorted;
    sorted.reserve(m_rows.size());
    QVector<int> newRowOf(m_rows.size());
    for (int i = 0; i < order_.size(); ++i) {
        sorted << std::move(m_rows[order_[i]]);
        newRowOf[order_[i]] = i;
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(newRowOf[i.row()], i.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
