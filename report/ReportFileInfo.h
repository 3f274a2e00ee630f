#pragma once
// The file-information table below the report grids, without its widget: it
// compares the entry pair selected in the grids. Five rows (six in dark mode,
// whose first row carries the column headers "Quelle", "Unterschied",
// "Ziel"): size, attributes, creation date, modification date and the date
// the reference list of the last synchronisation holds; columns 2 to 4 the
// source value, the difference and the target value; columns 5 and 6 the
// entry's name, the folders that hold the source and the target entry, the
// planned action of the clicked side (its name from the report legend) and
// the reason for it.
//
// The table remembers the pair it shows (its key: the clicked grid's digit,
// then the pair's position), so a second click on the same row of the same
// grid changes nothing. A node that is no folder or file (profile root, INFO
// node and lines) empties the values, the attribute tags included, so that
// hovering no longer shows the attributes of the pair shown before.
//
// The reference date is looked up in the profile's reference list with the
// list's own key form: the full native path, a folder's ending in "/",
// compared exactly (Linux names differ by case).
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CStringCollection;
class ReportModel;

struct ReportInfoCell {
    QString Text;
    bool Bold = false;
    // The attribute bits a cell of the attribute row stands for (source,
    // difference, target); what its tooltip names.
    quint32 Tag = 0;
};

// The reference lists the copy preview loaded: the keys (the profile's
// folder followed by its name) and the lists at the same positions, and the
// position of the current profile's list (-1: none), which a fill moves to
// the profile of the pair it shows.
struct ReportRefLists {
    const QStringList* Keys = nullptr;
    const std::vector<std::shared_ptr<CStringCollection>>* Lists = nullptr;
    int* Current = nullptr;
};

class ReportInfoTable {
public:
    static constexpr int kColumns = 6;
    static constexpr int kValueRows = 5;
    enum Row { SizeRow = 0, AttributeRow, CreatedRow, ModifiedRow, ReferenceRow };

    // Init_ReportInfo: the captions and empty values; in dark mode a header
    // row first. Forgets the pair shown.
    void Init(bool dark);
    bool Dark() const { return m_dark; }
    int RowCount() const { return int(m_rows.size()); }
    // The row of a role: shifted by the header row in dark mode.
    int RowOf(Row role) const { return int(role) + (m_dark ? 1 : 0); }
    const ReportInfoCell& Cell(int row, int column) const { return m_rows[row][column]; }
    ReportInfoCell& Cell(int row, int column) { return m_rows[row][column]; }
    const ReportInfoCell& Cell(Row role, int column) const { return Cell(RowOf(role), column); }
    // The key of the pair shown; empty while none is.
    const QString& Key() const { return m_key; }
    void SetKey(const QString& key) { m_key = key; }
    // The values of every row emptied (texts and attribute tags), the
    // captions kept, no pair shown.
    void ClearValues();
    // Whether a cell's text is a caption (columns 1 and 5 and the header row).
    bool IsCaption(int row, int column) const;

private:
    bool m_dark = false;
    QVector<std::array<ReportInfoCell, kColumns>> m_rows;
    QString m_key;
};

// What a fill reads besides the store.
struct ReportInfoSources {
    const ReportModel* Model = nullptr;
    // The text a grid shows for a node in a column (2 to 6).
    std::function<QString(int side, int handle, int column)> GridText;
    ReportRefLists RefLists;
};

enum class ReportInfoFill { Unchanged, Emptied, Filled };

// Report_ShowDateiInfo for the pair of a node (its handle) and the grid that
// was clicked (0 source, 1 target). A failure goes to the central error
// handler and throws on, so that the widget can draw again; the table then
// shows no pair, and the next click fills again.
ReportInfoFill Report_ShowDateiInfo(ReportInfoTable& table, const ReportInfoSources& sources, int handle, int side);

// The action text of a legend row (0 to 25) under the file-conflict handling:
// "-" for a file left without action and a file conflict, the handling's own
// text for a file-conflict action with handling 3 to 5, else the legend's
// name of the row; empty for a row outside the legend.
QString GetDateiAktion(int legendRow, int handling);

// The tooltip of a cell: the text of column 6, the attribute names of an
// attribute cell's tag (one line each), else empty.
QString ReportInfoTooltip(const ReportInfoTable& table, int row, int column);
