/*
 * Lays one report grid out on a printer, page by page. ReportShownRows first flattens the visible
 * part of the tree into a list of handles; ReportPrintGrid measures these rows to settle the
 * column widths and then draws them, opening a new page whenever the next row would reach the
 * footer. Report_Print_Treeview puts a preview dialog in front and lets it call ReportPrintGrid
 * whenever it wants the pages painted. Nothing is kept between two such calls, so each paints the
 * complete printout.
 */
#include "report/ReportPrint.h"
#include "copyrun/ReportModel.h"
#include "core/ErrorHandler.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
constexpr int kIndentStep = 16; // pixels per level, as the grids indent
// Applied directly in printer pixels, unlike the indent, which is converted from screen pixels.
constexpr int kPadding = 4;

// Lists a parent before its children. Skipping a hidden node skips everything below it as well,
// and showAll lifts only the hiding: the children of a collapsed node stay out in both cases.
void collect(const ReportModel& model, const ReportGrid& grid, int parent, bool showAll, QVector<int>& rows)
{
    for (int child : model.Children(parent)) {
        if (!showAll && grid.IsHidden(child))
            continue;
        rows.push_back(child);
        if (grid.IsExpanded(child))
            collect(model, grid, child, showAll, rows);
    }
}
} // namespace

QVector<int> ReportShownRows(const ReportModel& model, int side, bool showAll)
{
    QVector<int> rows;
    // Handle 0 stands for the root above the top nodes and is not listed itself.
    collect(model, model.Grid(side), 0, showAll, rows);
    return rows;
}

int ReportPrintGrid(const ReportModel& model, const ReportPrintJob& job, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the corner of the printable area, not of the sheet, so only the size
    // of the page rectangle is used.
    const QRectF area(0, 0, page.width(), page.height());
    QFont font = painter.font();
    font.setPointSizeF(9);
    // Letters printed one by one, without ligatures, so that the text of the
    // printout can be searched and copied as the grid shows it.
    font.setLetterSpacing(QFont::PercentageSpacing, 100.01);
    painter.setFont(font);
    // Measured against the printer, because the same 9 points cover far more pixels there than on
    // the screen.
    const QFontMetricsF metrics(font, &printer);
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetricsF boldMetrics(boldFont, &printer);
    const double line = metrics.height() * 1.3;
    const double footer = line * 1.5;
    const double icon = metrics.height();
    const ReportGrid& grid = model.Grid(job.Side);
    const QVector<int> rows = ReportShownRows(model, job.Side, job.ShowAll);
    auto cellText = [&](int c, int handle) {
        QString text = job.Columns[c].Text ? job.Columns[c].Text(handle) : QString();
        // A name may hold a line break; the printout keeps it on one line.
        text.replace(u'\n', u' ').replace(u'\r', u' ');
        return text;
    };

    // The widths are screen pixels; a column gets at least what its caption
    // and its printed texts need (a grid fitted to the rows in view may be
    // narrower), and the printout keeps the proportions and fits them to the
    // page when they are wider.
    const double screenToPrinter = printer.resolution() / 96.0;
    QVector<double> widths;
    double total = 0;
    for (int c = 0; c < job.Columns.size(); ++c) {
        double need = boldMetrics.horizontalAdvance(job.Columns[c].Caption);
        for (int handle : rows) {
            double w = metrics.horizontalAdvance(cellText(c, handle));
            if (c == 0)
                w += model.Level(handle) * kIndentStep * screenToPrinter + (job.Picture ? icon + kPadding : 0);
            need = qMax(need, w);
        }
        // The padding on both sides is added to the text's need, and one more pixel as a margin
        // against rounding, so that a text that just fits is not elided.
        const double width = qMax(job.Columns[c].Width * screenToPrinter, need + 2 * kPadding + 1);
        widths << width;
        total += width;
    }
    // Shrinks in proportion only: widths adding up to 3000 on an area of 2400 are all multiplied
    // by 0.8. A narrower table is not stretched.
    if (total > area.width() && total > 0)
        for (double& w : widths)
            w *= area.width() / total;

    int pageNumber = 0;
    double y = 0;
    auto startPage = [&] {
        // The painter's begin has already opened the first page, so newPage is called only from
        // the second one on.
        if (pageNumber > 0)
            printer.newPage();
        ++pageNumber;
        painter.setFont(boldFont);
        double x = 0;
        for (int c = 0; c < job.Columns.size(); ++c) {
            painter.drawText(QRectF(x + kPadding, 0, widths[c] - 2 * kPadding, line), Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(job.Columns[c].Caption, Qt::ElideRight, widths[c] - 2 * kPadding));
            x += widths[c];
        }
        painter.setFont(font);
        painter.drawLine(QPointF(0, line), QPointF(area.width(), line));
        painter.drawText(QRectF(0, area.height() - footer, area.width(), footer), Qt::AlignCenter,
                         QString::number(pageNumber));
        y = line * 1.2;
    };
    // Called before the loop, so a report without rows still gives one page with captions and the
    // result 1.
    startPage();
    for (int handle : rows) {
        // The test asks for the whole line height above the footer, so a row is not split between
        // pages.
        if (y + line > area.height() - footer)
            startPage();
        double x = 0;
        for (int c = 0; c < job.Columns.size(); ++c) {
            double left = x + kPadding;
            if (c == 0) {
                left += model.Level(handle) * kIndentStep * screenToPrinter;
                if (job.Picture) {
                    const QPixmap picture = job.Picture(grid.Aktion(handle));
                    if (!picture.isNull())
                        painter.drawPixmap(QRectF(left, y + (line - icon) / 2, icon, icon), picture,
                                           QRectF(picture.rect()));
                    // The space is taken even when the picture is null, which keeps the names of
                    // one level aligned.
                    left += icon + kPadding;
                }
            }
            const double room = x + widths[c] - kPadding - left;
            const QString text = cellText(c, handle);
            // A deep indent in a shrunken first column can use up the room; the name is then left
            // out, but the row keeps its line.
            if (room > 0)
                painter.drawText(QRectF(left, y, room, line), Qt::AlignVCenter | Qt::AlignLeft,
                                 metrics.elidedText(text, Qt::ElideRight, room));
            x += widths[c];
        }
        y += line;
    }
    painter.end();
    return pageNumber;
}

void Report_Print_Treeview(QWidget* parent, const ReportModel& model, const ReportPrintJob& job)
{
    try {
        // The dialog works on this printer without owning it, so the printer is declared first and
        // outlives it.
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog dialog(&printer, parent);
        // Capturing by reference is sound here because exec returns only when the dialog is
        // closed, while model and job are still alive.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* p) { ReportPrintGrid(model, job, *p); });
        dialog.exec();
    } catch (const std::exception& e) {
        const QString name = QStringLiteral("Report_Print_Treeview");
        Fehlerbehandlung(name, QStringLiteral("frmMain"), 0, AppErrorFromException(e, name), {job.Side});
    }
}
