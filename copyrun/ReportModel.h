#pragma once
// The report of a copy run or a copy preview, kept without any window: two
// mirrored trees of nodes, grid 0 for the source side and grid 1 for the
// target side, whose cells the run, the preview and the report editing read
// and write and which the main window's report grids show.
//
// A node has a caption, a picture number (the report action code), the cells
// "name", "aktion" and "fo" (1 folder, 2 file), any further named cells, a
// colour pair and the colour pair it shows while selected. Node indices are
// stable: index 0 is the hidden top of each grid, the nodes count from 1, and
// the index of a removed node is never given out again, so callers may keep
// indices across removals. Children keep the order they were added in.
//
// A child is found by its exact name (Linux folders "A" and "a" are two
// folders) through an index, so filling a folder of many entries stays
// linear.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

// Colours are Windows colour values (0x00BBGGRR); -1 leaves the grid's own.
struct ReportNodeColors {
    qint32 Back = -1;
    qint32 Text = -1;
};

struct ReportNodeData {
    int Parent = -1;           // -1 only for the hidden top
    int Indent = -1;           // depth: 0 for the nodes right under the top
    QVector<int> Children;
    QString Caption;
    int Image = 0;
    qint32 Aktion = 0;         // cell "aktion"
    qint16 Fo = 0;             // cell "fo"
    QString Name;              // cell "name"
    ReportNodeColors Colors;
    ReportNodeColors SelectedColors;
    QHash<QString, QVariant> Cells; // any further cells
    bool Removed = false;
};

class ReportGrid {
public:
    ReportGrid();

    // Adds a new last child under the parent (0 for the top) and returns its
    // index; an invalid parent gives 0 and adds nothing.
    int Add(int parent, const QString& caption = QString());

    bool IsValid(int index) const;
    const ReportNodeData& Node(int index) const;
    int ChildrenCount(int index) const;
    int Indent(int index) const;
    // Live nodes below the top.
    int Count() const { return m_live; }

    // The first child of the parent whose "name" cell equals the name
    // exactly; 0 when there is none.
    int FindChildByName(int parent, const QString& name) const;

    void SetCaption(int index, const QString& caption);
    void SetImage(int index, int image);
    void SetName(int index, const QString& name);
    void SetAktion(int index, qint32 aktion);
    void SetFo(int index, qint16 fo);
    void SetColors(int index, const ReportNodeColors& colors);
    void SetSelectedColors(int index, const ReportNodeColors& colors);

    // Any cell by name; "name", "aktion" and "fo" are the fields above.
    QVariant Cell(int index, const QString& cell) const;
    void SetCell(int index, const QString& cell, const QVariant& value);

    // Removes the node with all its children.
    void RemoveItem(int index);
    // Removes every node.
    void Clear();

private:
    ReportNodeData& node(int index);
    void forgetName(int index);
    void rememberName(int index);

    QVector<ReportNodeData> m_nodes;
    // (parent, name) -> the first child of that name.
    QHash<std::pair<int, QString>, int> m_firstByName;
    int m_live = 0;
};

class ReportModel {
public:
    ReportGrid& Grid(int side) { return m_grids[side == 0 ? 0 : 1]; }
    const ReportGrid& Grid(int side) const { return m_grids[side == 0 ? 0 : 1]; }
    void Clear()
    {
        m_grids[0].Clear();
        m_grids[1].Clear();
    }

private:
    ReportGrid m_grids[2];
};

// The report the main window shows (its grids tvwR 0 and 1).
ReportModel& RunReport();
