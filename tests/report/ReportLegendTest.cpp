// The legend rows: their fixed order, the action names other views look up,
// the colours of each code, and the pane in light and dark mode.
#include "Screenshot.h"
#include "report/ReportLegend.h"
#include "settings/ProgramOptions.h"

#include <QFontMetrics>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(ReportLegend, RowsAndNamesFollowTheFixedOrder)
{
    // The index is the row and the value is the code. Each code from 1 to 26 occurs once, so the
    // lookup can be tested as the exact inverse: code 8 is row 0 and code 14 is row 25.
    const int order[26] = {8, 11, 12, 22, 23, 5, 16, 18, 7, 21, 20, 9, 6, 13, 25, 26, 2, 24, 1, 4, 19, 17, 15, 10, 3, 14};
    ASSERT_EQ(ReportLegendRows().size(), 26u);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(ReportLegendRows()[std::size_t(i)].Code, order[i]);
        EXPECT_EQ(ReportLegendRowOf(order[i]), i);
    }
    // Code 8 has a row but no action name, while 0 and 27 lie outside the codes. Codes 2 and 24
    // share one name, so a name does not lead back to a single code.
    const std::pair<int, const char*> names[] = {
        {8, ""}, {0, ""}, {27, ""}, {5, "Datei ohne Aktion"}, {3, "Ordner löschen"},
        {2, "Dateikonflikt-Aktion durchführen"}, {24, "Dateikonflikt-Aktion durchführen"}, {11, "Quellordner"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(ReportActionName(code), QString::fromUtf8(name)) << code;
}

TEST(ReportLegend, FillsAGridWithNamesCodesAndColours)
{
    ProgramOptions& o = Options();
    // Options() is shared by the whole program, so the colour tables are copied here and put back
    // at the end.
    const auto back = o.ReportBackcolor;
    const auto front = o.ReportFrontcolor;
    for (int code = 1; code <= 26; ++code) {
        // Colours keep red in the lowest byte and blue in the third. For code 5 the background
        // 0x050000 must come out as QColor(0, 0, 5) and the foreground 5 as QColor(5, 0, 0).
        o.ReportBackcolor[std::size_t(code)] = 0x010000 * code;
        o.ReportFrontcolor[std::size_t(code)] = code;
    }
    QTreeWidget grid;
    // This leftover row shows that filling clears the grid first: 26 rows must remain, not 27.
    grid.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("old")}));
    int asked = 0;
    // The icon callback is counted to prove one request for each row.
    Init_Reportlegende(&grid, [&](int) {
        ++asked;
        return QIcon();
    });
    ASSERT_EQ(grid.topLevelItemCount(), 26);
    EXPECT_EQ(asked, 26);
    EXPECT_TRUE(grid.isHeaderHidden());
    int widest = 0;
    for (int i = 0; i < 26; ++i) {
        QTreeWidgetItem* item = grid.topLevelItem(i);
        const int code = item->data(1, kLegendAktionRole).toInt();
        EXPECT_EQ(code, ReportLegendRows()[std::size_t(i)].Code);
        EXPECT_EQ(item->text(1), item->data(1, kLegendNameRole).toString());
        EXPECT_EQ(item->background(1).color(), QColor(0, 0, code));
        EXPECT_EQ(item->foreground(1).color(), QColor(code, 0, 0));
        widest = std::max(widest, QFontMetrics(grid.font()).horizontalAdvance(item->text(1)));
    }
    EXPECT_GT(grid.columnWidth(1), widest);
    o.ReportBackcolor = back;
    o.ReportFrontcolor = front;
}

TEST(ReportLegend, PaneScreenshots)
{
    ProgramOptions& o = Options();
    const auto back = o.ReportBackcolor;
    const auto front = o.ReportFrontcolor;
    for (bool dark : {false, true}) {
        // The colours as the option loader gives them, one code coloured.
        o.ThemeDarkMode = dark;
        o.ReportBackcolor.fill(dark ? 0x242424 : 0xFFFFFF);
        o.ReportFrontcolor.fill(dark ? 0xFFFFFF : 0);
        o.ReportBackcolor[16] = 0xC0FFC0;
        o.ReportFrontcolor[16] = 0x004000;
        ReportLegendPane pane;
        // The callback is set before Fill(), which builds the rows. The hues differ for each code,
        // since 26 * 13 = 338 stays below 360.
        pane.Picture = [](int code) {
            QPixmap p(16, 16);
            p.fill(QColor::fromHsv(code * 13 % 360, 160, 220));
            return QIcon(p);
        };
        pane.Fill();
        pane.resize(320, 560);
        pane.show();
        // This checks that a picture was saved; its content is not compared with anything.
        EXPECT_FALSE(testing_support::SaveScreenshot(&pane, dark ? QStringLiteral("report-legend-dark")
                                                : QStringLiteral("report-legend-light"))
                         .isEmpty());
    }
    o.ThemeDarkMode = false;
    o.ReportBackcolor = back;
    o.ReportFrontcolor = front;
}

} // namespace
