#pragma once
// Printing one report grid: its rows as the grid shows them (expanded, and
// not hidden unless the grid shows all) in tree order, the names indented by
// level with the action picture, the shown columns with the grid's widths,
// the column captions at the top of every page and the page number at the
// foot. The printer is any QPrinter (a PDF file in the tests); the window
// shows a print preview in front of it.
#include <QPixmap>
#include <QString>
#include <QVector>

#include <functional>

class QPrinter;
class QWidget;
class ReportModel;

struct ReportPrintColumn {
    QString Caption;
    int Width = 100; // pixels, as the grid shows the column
    // The text of a row (a node handle); for the first column the name.
    std::function<QString(int handle)> Text;
};

struct ReportPrintJob {
    int Side = 0;
    bool ShowAll = false; // the grid shows hidden rows too
    QVector<ReportPrintColumn> Columns; // the first is the name column
    std::function<QPixmap(int aktion)> Picture; // may be empty
};

// The handles of the rows the grid shows, in tree order.
QVector<int> ReportShownRows(const ReportModel& model, int side, bool showAll);

// Prints the job onto the printer; the number of pages printed (0 when the
// printer could not start).
int ReportPrintGrid(const ReportModel& model, const ReportPrintJob& job, QPrinter& printer);

// The print commands 260 and 261: a print preview in front of the printer;
// printing runs only when the user prints from it.
void Report_Print_Treeview(QWidget* parent, const ReportModel& model, const ReportPrintJob& job);
