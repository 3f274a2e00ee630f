#pragma once
// The entry table of the ZIP file manager: eleven columns over the entries
// of one listing (name, sizes in the chosen format, times, attributes,
// method, encryption, folder, and the two byte counts the size columns sort
// by). Rows are kept as plain facts and turned into text when shown, so a
// listing of a hundred thousand entries stays small.
#include <QAbstractTableModel>
#include <QString>
#include <QVector>

struct ZipEntryRow {
    QString Name;      // after the last separator
    QString Path;      // before it, without it
    qint64 Size = 0;
    qint64 CompressedSize = 0;
    double Modified = 0; // date values; 0: none
    double Created = 0;
    quint32 Attributes = 0;
    int Method = 0;
    bool Encrypted = false;
};

class ZipEntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colFile, colSize, colCompressed, colModified, colCreated, colAttributes, colMethod,
                  colEncrypted, colPath, colSize1, colSize2, ColumnCount };

    explicit ZipEntryModel(QObject* parent = nullptr);

    // The size texts of columns 2 and 3 (index of the size-format list).
    int SizeFormat = 0;

    void Clear();
    void SetRows(QVector<ZipEntryRow> rows);
    const QVector<ZipEntryRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sizes by their byte counts, times by their values, the rest as text.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QString CellText(int row, int column) const;
    static QString MethodName(int method);
    static QString SizeText(int sizeFormat, qint64 bytes);
    static QString DateText(double value);

private:
    QVector<ZipEntryRow> m_rows;
};
