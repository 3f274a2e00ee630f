#pragma once
// The report's two mirrored grids: tvwR(0) shows the source side of the
// report store and tvwR(1) the target side, each through a ReportTreeModel
// of its own, in the splitter splReportFolders (side by side or one above the
// other). The view keeps the grids in step while the user works in either:
// expanding and collapsing a node does the same to its twin (with a guard of
// its own against the echo), scrolling one grid gives the other the same top
// node, a column width dragged while the grids stand one above the other is
// copied, a mouse press in a preview selects the pressed node and its twin
// alone (a press on a selected node keeps a multiple selection), and a row
// that becomes current is made current in the other grid too. It records the
// grid last pressed (ActiveReportSide), on whose selection the node
// commands work.
//
// The expanded state of record is the store's expanded flag: the view writes
// it when the user expands or collapses, and after every reset of a model
// (an unlock after bulk changes, a show-all switch) opens again what the store
// marks expanded.
//
// Bulk changes go between Report_LockWindows and Report_UnlockWindows: the
// models hear nothing of the store meanwhile and the grids draw nothing; the
// unlock tells each grid once.
#include "copyrun/ReportModel.h"
#include "report/ReportTreeModel.h"

#include <QFont>
#include <QIcon>
#include <QStringList>
#include <QTreeView>
#include <QWidget>

#include <array>
#include <functional>

class Splitter2;
class QItemSelection;

// What the grids look like; the main window fills it from the options.
struct ReportViewLook {
    bool DarkMode = false;
    int GridLines = 0;            // 0 none, 1 horizontal, 2 vertical, 3 both
    bool UseNodeColors = false;   // [Report] "ReportUseFontColors"
    int SizeUnit = 1;             // 0 bytes, 1 KB, 2 MB, 3 GB, 4 automatic
    // Columns 2 to 6 shown: modification, creation, access date, size,
    // attributes.
    bool ShowDateModified = true;
    bool ShowDateCreated = false;
    bool ShowDateAccess = false;
    bool ShowSize = true;
    bool ShowAttributes = true;
    int IndentPixels = 19;        // per tree level
    QFont Font;
    int Orientation = 2;          // 2 side by side, 1 one above the other
};

// A tree grid of the report: a QTreeView that paints the grid lines and
// keeps empty cells free of tooltips.
class ReportGridView : public QTreeView {
    Q_OBJECT
public:
    explicit ReportGridView(int side, QWidget* parent = nullptr);
    int Side() const { return m_side; }
    void SetGridLines(int lines);
    int GridLines() const { return m_gridLines; }
    // The node handle of the top row shown (0 for none).
    int TopHandle() const;
    // Asked first on every mouse press; true keeps the selection as it was
    // before the press.
    std::function<bool(QMouseEvent*)> OnPress;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs a mouse handler of the tree view and puts the selection back as
    // it was before.
    template <typename Handler>
    void keepingSelection(Handler handler);
    int m_side;
    bool m_keepOnRelease = false;
    int m_gridLines = 0;
};

class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(ReportModel& store, QWidget* parent = nullptr);
    ~ReportView() override;

    ReportModel& Store() const { return m_store; }
    ReportGridView* tvwR(int side) const { return m_grids[side == 0 ? 0 : 1]; }
    ReportTreeModel* Model(int side) const { return m_models[side == 0 ? 0 : 1]; }
    Splitter2* splReportFolders() const { return m_split; }

    // ---- what the window hands over ---------------------------------------
    // The window's busy flag (a run or preview in progress): while it is set
    // the grids are not kept in step.
    std::function<bool()> Busy;
    // The grids hold a preview that can be processed.
    std::function<bool()> PreviewReady;
    // Fills the file-information table for a node pair (its handle) and
    // the grid that was clicked.
    std::function<void(int handle, int side)> ShowDateiInfo;
    // The picture of an image number (1 to 27): the report's action
    // pictures unless the window gives others; taken at the next set-up.
    std::function<QIcon(int)> Pictures;
    // The captions of column 1 of each grid and of columns 2 to 6, the last
    // set by the size unit (ReportSizeCaption).
    QStringList Captions;

    // ---- the set-up --------------------------------------------------------
    // Empties both grids' views and sets them up for a preview (several rows
    // selectable, mode 3) or for a copy run's report (mode 0).
    void Init_Report_Treeviews(bool preview);
    int GridMode() const { return m_mode; }
    void ApplyLook(const ReportViewLook& look);
    const ReportViewLook& Look() const { return m_look; }
    // The size column's unit: the texts and its caption follow at once.
    void SetSizeUnit(int unit);

    // ---- drawing around bulk changes ------------------------------------
    void Report_LockWindows();
    void Report_UnlockWindows(bool fitColumns);
    bool IsLocked() const { return m_locked; }
    void Report_Autosize_Columns(int grid);
    // Both grids hold the same number of nodes; else one error line in the
    // program log.
    bool IsTreeViewNodeCountEqual() const;

    // ---- keeping the grids in step ----------------------------------------
    int ActiveReportSide() const { return m_activeSide; }
    void SetActiveReportSide(int side) { m_activeSide = side == 0 ? 0 : 1; }
    // Copies the expanded state of the node of grid side to its twin.
    void Report_SyncExpandState(int side, int handle);
    // Sets a node expanded or collapsed in both grids (the store and the
    // views).
    void SetExpanded(int handle, bool expanded);
    // The selected node handles of a grid, in tree order.
    QVector<int> SelectedHandles(int side) const;
    int CurrentHandle(int side) const;
    // Selects the nodes in both grids (the current node the first of them).
    void SelectNodes(const QVector<int>& handles);

    // The node handle under a point of a grid's viewport, 0 for none.
    int HitTest(int side, const QPoint& viewportPos) const;

private:
    void wire(int side);
    void onExpandedChanged(int side, const QModelIndex& index, bool expanded);
    void onScrolled(int side);
    void onSectionResized(int side, int column, int newSize);
    void onCurrentChanged(int side, const QModelIndex& current);
    void onCellClicked(int side, const QModelIndex& index);
    bool mousePressed(int side, QMouseEvent* event);
    // Opens again, in one grid's view, what the store marks expanded.
    void restoreExpanded(int side);
    void applyColumns();
    void applyCaptions();
    bool inStep() const;
    bool busy() const { return Busy && Busy(); }
    void selectOnly(int side, int handle);

    ReportModel& m_store;
    std::array<ReportGridView*, 2> m_grids{};
    std::array<ReportTreeModel*, 2> m_models{};
    Splitter2* m_split = nullptr;
    ReportViewLook m_look;
    int m_mode = 3;
    int m_activeSide = 0;
    bool m_locked = false;
    // Set while one grid's change is copied to the other, so that the
    // other's echo is not copied back.
    bool m_syncing = false;
};

// The caption of the size column for a unit: "Bytes", "KB", "MB", "GB" and
// the translated "Automatisch".
QString ReportSizeCaption(int unit);
