// Printing a report grid to PDF and reading the text back: the captions at
// the top of every page, every shown row in tree order, nothing hidden or
// inside a collapsed folder, and the page numbers.
#include "TestSupport.h"
#include "copyrun/ReportModel.h"
#include "report/ReportPrint.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReportPrint, PrintsTheShownRowsOfEitherGridPageByPage)
{
    ReportModel model;
    // Takes a name for each side, so that the pair root can differ between the grids. Rows are
    // expanded unless the caller says otherwise.
    auto add = [&](int parent, const QString& left, const QString& right, bool expanded = true) {
        const int h = model.AddPair(parent);
        model.Grid(0).SetName(h, left);
        model.Grid(1).SetName(h, right);
        model.Grid(0).SetExpanded(h, expanded);
        model.Grid(1).SetExpanded(h, expanded);
        return h;
    };
    const int profile = add(0, QStringLiteral("Profil: P"), QStringLiteral("Profil: P"));
    const int pair = add(profile, QStringLiteral("/src"), QStringLiteral("/dst"));
    const int shown = add(pair, QStringLiteral("alpha"), QStringLiteral("alpha"));
    QStringList expected[2] = {{"Profil: P", "/src", "alpha"}, {"Profil: P", "/dst", "alpha"}};
    // Ninety rows are enough to fill more than one page, which the page checks below need. The
    // numbers are padded to three digits, as in "file007.txt", so no name is the beginning of
    // another.
    for (int i = 0; i < 90; ++i) {
        const QString name = QStringLiteral("file%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        add(shown, name, name);
        expected[0] << name;
        expected[1] << name;
    }
    // A collapsed folder is itself a shown row and belongs in the expected list; just its child
    // must be missing.
    const int closed = add(pair, QStringLiteral("closed"), QStringLiteral("closed"), false);
    add(closed, QStringLiteral("insideclosed"), QStringLiteral("insideclosed"));
    expected[0] << "closed";
    expected[1] << "closed";
    const int secret = add(pair, QStringLiteral("secretrow"), QStringLiteral("secretrow"));
    model.Grid(0).SetHidden(secret, true);
    model.Grid(1).SetHidden(secret, true);
    // A newline in a name is printed as a space, so the row stays on one line of the page.
    add(pair, QStringLiteral("line\nbreak"), QStringLiteral("line\nbreak"));
    expected[0] << "line break";
    expected[1] << "line break";

    QTemporaryDir dir;
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        ReportPrintJob job;
        job.Side = side;
        // The column functions hold references to the model and to this pass's side, so the job
        // must not be used after the pass ends.
        job.Columns = {
            {QStringLiteral("Name"), 300,
             [&](int h) { return model.Grid(side).NameView(h).toString(); }},
            {QStringLiteral("Größe"), 80, [](int) { return QStringLiteral("1 KB"); }},
        };
        job.Picture = [](int) {
            QPixmap p(16, 16);
            p.fill(Qt::blue);
            return p;
        };
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("grid%1.pdf").arg(side));
        printer.setOutputFileName(pdf);
        const int pages = ReportPrintGrid(model, job, printer);
        ASSERT_GE(pages, 2);
        const QString text = testing_support::PdfText(pdf);
        ASSERT_FALSE(text.isEmpty());
        // The extracted text parts its pages with form feeds. Empty parts are skipped so that a
        // form feed after the last page does not count as one more.
        const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pageTexts.size(), pages);
        for (int i = 0; i < pages; ++i) {
            const QStringList lines = pageTexts[i].split(u'\n', Qt::SkipEmptyParts);
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.first().contains(QStringLiteral("Name")) && lines.first().contains(QStringLiteral("Größe")))
                << lines.first().toStdString();
            // Page numbers start at 1 and stand alone on the last line of each page.
            EXPECT_EQ(lines.last().trimmed(), QString::number(i + 1));
        }
        // Each search starts behind the name found before, so the rows must come in tree order
        // across page breaks. A miss leaves the position alone, and the later names are still
        // checked.
        int at = 0;
        for (const QString& name : expected[side]) {
            const int found = text.indexOf(name, at);
            EXPECT_GE(found, 0) << name.toStdString();
            if (found >= 0)
                at = found + name.size();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("insideclosed")));
        EXPECT_FALSE(text.contains(QStringLiteral("secretrow")));
        // The root of the other side must not appear, which shows that the job printed its own
        // grid.
        EXPECT_FALSE(text.contains(side == 0 ? QStringLiteral("/dst") : QStringLiteral("/src")));
    }
}

TEST(ReportPrint, ShowAllPrintsHiddenRowsToo)
{
    ReportModel model;
    const int h = model.AddPair(0);
    model.Grid(0).SetHidden(h, true);
    // The only row is hidden, so the normal list is empty; with the last argument true the same
    // row is returned.
    EXPECT_TRUE(ReportShownRows(model, 0, false).isEmpty());
    EXPECT_EQ(ReportShownRows(model, 0, true), QVector<int>{h});
}

} // namespace
