#pragma once
// The layout and look commands of the report pane and the printing of a grid
// as it is shown: the grids side by side or one above the other (262, kept
// in [Report] "SplitHorizontal"), the grid lines (267 to 270, kept in
// [Report] "GridLines"), the height of the bar area (as high as the rows of
// docked bars), the two entries of a toolbar's right-click menu (50000
// large icons, 50001 captions), the texts the clipboard commands take (253,
// 254, 279) and the print job of a grid: its shown columns, in the order,
// with the captions and widths and texts the grid shows.
//
// A command that shows a state on the menu bar (bar 2) and on the Report
// toolbar (bar 3) sets it on both.
#include "report/ReportPrint.h"

#include <QRect>
#include <QString>
#include <QVector>

class CommandBar;
class CommandBars;
class ReportModel;
class ReportToolbar;
class ReportView;

// The orientation of the grids: 1 one above the other, 2 side by side; the
// icon of 262 on bars 2 and 3 shows the one in force (87 and 158).
void Report_Set_Teilung(ReportView& view, CommandBars* bars, int orientation);
// 262: the other orientation, written at once.
void Report_SplitGrids(ReportView& view, CommandBars* bars);

// 267 to 270: grid-line mode 0 to 3 on both grids, written at once; exactly
// one of the four entries checked on bars 2 and 3. A mode outside 0 to 3
// does nothing.
void Report_SetGridLines(ReportView& view, CommandBars* bars, int mode);

// The height the bars need: the heights of the visible bars, a row of bars
// that share their top edge counted once.
int ReportBarAreaHeight(const QVector<QRect>& visibleBarRects);
// cbrReport_Resize: the bar area (the widget that holds the bars) gets
// exactly that height. Failures are ignored.
void cbrReport_Resize(CommandBars* bars, QWidget* barArea);

// cbrReport_ToolBarContextMenu: on a toolbar (bar not null) the entries
// 50000 "Große Symbole" (checked at icon size 32) and 50001
// "Symbolbeschriftung anzeigen" (checked while bar 3 shows captions) below
// the menu's own; nothing on the empty bar area.
void cbrReport_ToolBarContextMenu(CommandBar* bar, CommandBar* popup, const ReportToolbar& toolbar);

// What the clipboard commands put on the clipboard for a node of a grid:
// 254 its full path, 253 the path of the folder that holds it (ending with
// "/"), 279 its name; empty for no node or another id.
QString ReportClipboardText(const ReportModel& model, int side, int handle, int id);
// Puts that text on the clipboard; an empty text leaves it as it is.
void Report_CopyToClipboard(const ReportModel& model, int side, int handle, int id);

// The print job of a grid: the columns the grid shows, in the order it shows
// them, with its captions, widths and display texts, and the rows as far as
// the grid shows them (hidden ones too while it shows all).
ReportPrintJob ReportPrintJobOf(const ReportView& view, int side);
