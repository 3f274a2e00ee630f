#pragma once
// The file-information table's widget, lvwReportInfo: a list of six columns
// below the report grids that shows what report/ReportFileInfo fills, with
// the captions in bold, the attribute names and the long texts of column 6
// as tooltips, and a height fixed to its rows so that no row is ever
// scrolled away. It is hidden until switched on (265, Report_InfoTabelle);
// while hidden, a click in the grids changes nothing in it.
//
// A fill that fails ends with the table drawing again and showing no pair.
#include "report/ReportFileInfo.h"

#include <QTableWidget>

#include <functional>

class CommandBars;
class ReportView;

class ReportInfoView : public QTableWidget {
    Q_OBJECT
public:
    explicit ReportInfoView(ReportView& view, QWidget* parent = nullptr);

    // The bars whose 265 marks the table's state (set once they are built).
    CommandBars* Bars = nullptr;
    // The grids hold a preview that can be processed.
    std::function<bool()> HoldsPreview;
    // The copy preview's reference lists.
    std::function<ReportRefLists()> RefLists;
    // The text a grid shows for a node in a column; the grids' own texts
    // unless replaced.
    std::function<QString(int side, int handle, int column)> GridText;

    const ReportInfoTable& Table() const { return m_table; }

    // The empty table with its captions (the dark-mode layout while dark
    // mode is on); no pair shown.
    void Init_ReportInfo();
    // Fills the table for a node pair and the grid that was clicked; does
    // nothing while the table is hidden.
    void Report_ShowDateiInfo(int handle, int side);
    // The pair the table shows (handle 0 for none) and the grid clicked.
    std::pair<int, int> ShownPair() const;
    // Fills the table again for a pair although it shows it already (its
    // action may have changed); nothing while the table is hidden.
    void RefreshPair(int handle, int side);
    // Fixes the table's height to its rows.
    void ReportInfo_ResizeControl2Height(bool relayout);
    // 265: shows (show true) or toggles the table while the grids hold a
    // preview; writes [Options] "ReportInfoVisible"; a shown table is filled
    // for the one selected pair.
    void Report_InfoTabelle(bool show);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void render();
    void fitColumns();

    ReportView& m_view;
    ReportInfoTable m_table;
};
