#pragma once
// The report legend: the 26 action codes in their fixed row order (the kinds
// of entry, then the file codes, then the folder codes), each with its
// picture, its translated name and the report colours the options give it.
// The same rows fill the legend pane and the options dialog's colour list,
// and they are the one lookup of action names for the information table and
// the tooltips (the profile row 0 gives no name there).
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CommandBars;
class QTreeWidget;

struct ReportLegendRow {
    int Code;
    long Text;
    const char* German;
};
// Row 0 to 25 in order.
const std::vector<ReportLegendRow>& ReportLegendRows();
// The row of a code; -1 for a code outside 1 to 26.
int ReportLegendRowOf(int code);
// The translated name of a code for the information table and the
// tooltips: empty for the profile row and unknown codes.
QString ReportActionName(int code);

// The data roles of a legend grid's items in column 1.
constexpr int kLegendNameRole = Qt::UserRole + 1;   // the plain name
constexpr int kLegendAktionRole = Qt::UserRole + 2; // the code

// Clears the grid and fills it with the 26 rows: picture (by code), name,
// colours of the code in the normal and the selected state; no header, no
// grid lines; column 1 as wide as its widest name, measured with the grid's
// own font. In dark mode the grid takes the dark colours.
void Init_Reportlegende(QTreeWidget* grid, const std::function<QIcon(int code)>& picture);

// The legend pane: a heading strip and the legend grid.
class ReportLegendPane : public QWidget {
public:
    explicit ReportLegendPane(QWidget* parent = nullptr);
    QTreeWidget* tvwLegende() const { return m_grid; }
    CommandBars* cbrReportlegende() const { return m_bars; }
    std::function<QIcon(int code)> Picture;
    void Fill() { Init_Reportlegende(m_grid, Picture); }

private:
    CommandBars* m_bars;
    QTreeWidget* m_grid;
};
