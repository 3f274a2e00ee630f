/*
 * Carries out the look commands of the report pane and reads texts and print data from its grids.
 * The split and grid-line commands change a copy of the view's look, hand it to ApplyLook() and
 * then bring the bars, Options() and the stored profile entry into line with it. The bar area's
 * height is worked out from the rectangles of the visible bars and applied by cbrReport_Resize().
 * The clipboard text and the print job are derived from the models without changing them.
 */
#include "report/ReportLayout.h"
#include "controls/Splitter2.h"
#include "copyrun/ReportModel.h"
#include "report/ReportNodePaths.h"
#include "report/ReportToolbar.h"
#include "report/ReportTreeModel.h"
#include "report/ReportView.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"
#include "ui/WindowTexts.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QToolBar>

#include <map>

namespace {
const QString kForm = QStringLiteral("frmMain");
constexpr int kMenuBar = 2;
constexpr int kReportBar = 3;
} // namespace

void Report_Set_Teilung(ReportView& view, CommandBars* bars, int orientation)
{
    TrapErrors(
        QStringLiteral("Report_Set_Teilung"), kForm,
        [&] {
            ReportViewLook look = view.Look();
            // Any value other than 1 counts as 2, so the look never receives another orientation.
            look.Orientation = orientation == 1 ? 1 : 2;
            view.ApplyLook(look);
            for (int position : {kMenuBar, kReportBar})
                if (CommandBarControl* c = FindControlOnBar(bars, position, 262))
                    c->SetIconId(look.Orientation == 1 ? 87 : 158);
        },
        {orientation});
}

void Report_SplitGrids(ReportView& view, CommandBars* bars)
{
    // The present state comes from the splitter itself, not from the options. With orientation 1,
    // above is true, the grids go to 2 and "0" is stored; SplitHorizontal therefore stands for
    // orientation 1.
    const bool above = view.splReportFolders()->SplitterOrientation() == 1;
    Report_Set_Teilung(view, bars, above ? 2 : 1);
    Options().SplitHorizontal = !above;
    ProfileLoadAndSaveItemDIC(QStringLiteral("Report"), QStringLiteral("SplitHorizontal"),
                              above ? QStringLiteral("0") : QStringLiteral("1"), QString());
}

void Report_SetGridLines(ReportView& view, CommandBars* bars, int mode)
{
    // Checked before anything is changed, so the narrowing to quint8 below cannot alter the value.
    if (mode < 0 || mode > 3)
        return;
    ReportViewLook look = view.Look();
    look.GridLines = mode;
    view.ApplyLook(look);
    Options().ReportGridLines = quint8(mode);
    ProfileLoadAndSaveItemDIC(QStringLiteral("Report"), QStringLiteral("GridLines"), QString::number(mode), QString());
    // Mode 2 checks 269 and clears 267, 268 and 270.
    for (int id = 267; id <= 270; ++id)
        SetCheckedOnBars(bars, {kMenuBar, kReportBar}, id, id == 267 + mode);
}

int ReportBarAreaHeight(const QVector<QRect>& visibleBarRects)
{
    // One height per row: bars docked in one row share the top edge.
    std::map<int, int> rows;
    // A new top edge starts at 0 and grows to the tallest bar in its row. Bars of 26 and 30 at top
    // 0 and one of 24 at top 30 give 30 + 24 = 54.
    for (const QRect& r : visibleBarRects)
        rows[r.top()] = qMax(rows[r.top()], r.height());
    int sum = 0;
    for (const auto& [top, height] : rows)
        sum += height;
    return sum;
}

void cbrReport_Resize(CommandBars* bars, QWidget* barArea)
{
    try {
        if (!bars || !barArea || !bars->Host())
            return;
        QVector<QRect> rects;
        // Bar positions start at 1, so Count() itself is a valid position.
        for (int position = 1; position <= bars->Count(); ++position) {
            const CommandBar* bar = bars->Bar(position);
            const QWidget* w = bar ? bar->Widget() : nullptr;
            if (!w || !bar->Visible() || w->isHidden())
                continue;
            rects << w->geometry();
        }
        const int height = ReportBarAreaHeight(rects);
        // With no visible bar the sum is 0 and the area keeps the height it had.
        if (height <= 0)
            return;
        // An unchanged height is not set again, which spares a needless layout pass.
        if (barArea->minimumHeight() != height || barArea->maximumHeight() != height)
            barArea->setFixedHeight(height);
    } catch (...) {
        // The bar area keeps its height; nothing else depends on it.
    }
}

void cbrReport_ToolBarContextMenu(CommandBar* bar, CommandBar* popup, const ReportToolbar& toolbar)
{
    TrapErrors(QStringLiteral("cbrReport_ToolBarContextMenu"), kForm, [&] {
        if (!bar || !popup)
            return;
        CommandBarControl* large = popup->Add(1, 50000, TL(5485, QStringLiteral("Große Symbole")));
        large->SetBeginGroup(true);
        large->SetChecked(toolbar.IconSize() == 32);
        const CommandBar* reportBar = toolbar.Bar(kReportBar);
        CommandBarControl* captions = popup->Add(1, 50001, TL(2467, QStringLiteral("Symbolbeschriftung anzeigen")));
        // Bar 3 has the say on captions; the toolbar's own setting counts only while that bar does
        // not exist.
        captions->SetChecked(reportBar ? reportBar->ShowTextBelowIcons() : toolbar.ShowCaption());
    });
}

QString ReportClipboardText(const ReportModel& model, int side, int handle, int id)
{
    // Handle and model are checked before the grid is read, so a stale or empty selection gives an
    // empty text.
    if (handle <= 0 || !model.IsValid(handle))
        return QString();
    const ReportGrid& grid = model.Grid(side);
    // For "a.txt" in "docs" under the pair root "/home/src", 254 gives "/home/src/docs/a.txt", 253
    // gives "/home/src/docs/" and 279 gives "a.txt". A folder's own path under 254 gets no closing
    // slash.
    switch (id) {
    case 254:
        return Report_GetFullpathOfNode(grid, handle, false, false);
    case 253:
        return Report_GetFullpathOfNode(grid, handle, false, true);
    case 279:
        return grid.NameView(handle).toString();
    default:
        return QString();
    }
}

void Report_CopyToClipboard(const ReportModel& model, int side, int handle, int id)
{
    ClipboardSetText(ReportClipboardText(model, side, handle, id), true);
}

ReportPrintJob ReportPrintJobOf(const ReportView& view, int side)
{
    ReportPrintJob job;
    job.Side = side;
    const ReportGridView* grid = view.tvwR(side);
    const ReportTreeModel* model = view.Model(side);
    job.ShowAll = model->ShowAll();
    const QHeaderView* header = grid->header();
    // Column 0 carries nothing; the others as the header orders and sizes them.
    for (int visual = 0; visual < header->count(); ++visual) {
        // The loop runs over screen positions, while texts and hidden states belong to logical
        // columns. If the header shows 3, 1, 2, the job lists 1, 3, 2, because column 1 is moved
        // to the front.
        const int column = header->logicalIndex(visual);
        if (column <= 0 || grid->isColumnHidden(column))
            continue;
        ReportPrintColumn c;
        c.Caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        c.Width = qMax(1, header->sectionSize(column));
        // The model pointer and the column are captured by value. The column must outlast this
        // loop pass, and the model must live as long as the job is used.
        c.Text = [model, column](int handle) {
            return model->data(model->IndexOf(handle, column), Qt::DisplayRole).toString();
        };
        // The name column goes first: the printout indents it by level.
        if (column == 1)
            job.Columns.prepend(c);
        else
            job.Columns.push_back(c);
    }
    // The job takes its own copy of the picture function; without one, job.Picture is not set
    // here.
    if (view.Pictures)
        job.Picture = [pictures = view.Pictures](int aktion) { return pictures(aktion).pixmap(16, 16); };
    return job;
}
