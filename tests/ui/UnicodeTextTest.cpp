/*
 * Checks text helpers that have to work for any Unicode text: upper-casing, the environment as
 * text or as list rows, the item width of multicolumn lists and the width of grid columns. The
 * column tests hand a FakeGrid to the width calculation through the ColumnWidthSource interface,
 * so they need no real grid. Their fixture measures the same texts on the same window and builds
 * the expected number from that, which keeps the results independent of the fonts and the screen.
 * Several tests change state shared by the whole process, namely the default locale, the program
 * language, the date format or an environment variable.
 */
#include "ui/UnicodeText.h"

#include "TestSupport.h"

#include "core/RunMode.h"
#include "settings/Language.h"
#include "settings/DateTimeFormats.h"
#include "ui/WindowTexts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QLocale>
#include <QScreen>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using testing_support::LanguageScope;

TEST(UcaseW, UpperCasesOneCodePointForOneUnderEveryLanguage)
{
    // Qt's default locale is Turkish throughout, so the German block passes only if the result
    // follows the program's language and not QLocale's default.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    {
        LanguageScope german(7);
        EXPECT_EQ(UcaseW(QString()), QString());
        EXPECT_EQ(UcaseW(QStringLiteral("istanbul straße äöü")), QStringLiteral("ISTANBUL STRAßE ÄÖÜ"));
        EXPECT_EQ(UcaseW(QStringLiteral("𐐨x")), QStringLiteral("𐐀X")); // Deseret, outside the BMP
        // Half of a surrogate pair without its partner must come through unchanged and must not
        // stop the letter after it from being converted.
        const QString lone = QString(QChar(0xDC80)) + QStringLiteral("a");
        EXPECT_EQ(UcaseW(lone), QString(QChar(0xDC80)) + QStringLiteral("A"));
    }
    {
        LanguageScope turkish(31);
        EXPECT_EQ(UcaseW(QString()), QString());
        // Turkish has two pairs of letters, i with İ and ı with I, and both occur here.
        EXPECT_EQ(UcaseW(QStringLiteral("istanbul ılık")), QStringLiteral("İSTANBUL ILIK"));
        EXPECT_EQ(UcaseW(QStringLiteral("straße")), QStringLiteral("STRAßE"));
    }
    QLocale::setDefault(QLocale::system());
}

TEST(EnvironmentBlockText, BuildsLinesOrPlaceholdersAndDropsShellDriveEntries)
{
    // One entry of each kind: a plain one, a shell drive entry that starts with an equals sign, an
    // empty value, and a value with an equals sign of its own. Only the first sign separates, so
    // PATH keeps /bin=/usr/bin whole.
    const QStringList block = {QStringLiteral("TEMP=/tmp"), QStringLiteral("=C:=C:\\x"),
                               QStringLiteral("X="), QStringLiteral("PATH=/bin=/usr/bin")};
    EXPECT_EQ(EnvironmentBlockText(block, false), QStringLiteral("TEMP=/tmp\r\nX=\r\nPATH=/bin=/usr/bin"));
    EXPECT_EQ(EnvironmentBlockText(block, true),
              QStringLiteral("%TEMP% = /tmp\r\n%X% = \r\n%PATH% = /bin=/usr/bin"));

    // A dropped last entry leaves the line break of the one before it.
    const QStringList endsWithDrive = {QStringLiteral("A=1"), QStringLiteral("=D:=D:\\")};
    EXPECT_EQ(EnvironmentBlockText(endsWithDrive, true), QStringLiteral("%A% = 1\r\n"));
    EXPECT_EQ(EnvironmentBlockText({QStringLiteral("A=1")}, false), QStringLiteral("A=1"));
    // Without an equals sign there is no name to put between percent signs, so the entry passes
    // through as it is.
    EXPECT_EQ(EnvironmentBlockText({QStringLiteral("NOEQUALS")}, true), QStringLiteral("NOEQUALS"));
    EXPECT_EQ(EnvironmentBlockText({}, true), QString());
}

TEST(EnvironmentBlockText, FillsAListWithNameAndValueAndGivesNoText)
{
    QTreeWidget list;
    list.setColumnCount(2);
    const QStringList block = {QStringLiteral("TEMP=/tmp"), QStringLiteral("=C:=C:\\x"), QStringLiteral("X="),
                               QStringLiteral("NOEQUALS"), QStringLiteral("P=a=b")};
    EXPECT_EQ(EnvironmentBlockText(block, false, &list), QString());
    // Five entries give three rows. The drive entry is dropped as in the text form, but NOEQUALS
    // is dropped too, although the text form keeps it.
    ASSERT_EQ(list.topLevelItemCount(), 3);
    const std::pair<const char*, const char*> rows[] = {{"TEMP", "/tmp"}, {"X", ""}, {"P", "a=b"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.topLevelItem(i)->text(0), QString::fromLatin1(rows[i].first));
        EXPECT_EQ(list.topLevelItem(i)->text(1), QString::fromLatin1(rows[i].second));
    }
}

TEST(GetAllEnvironmentVariablesW, ReadsTheProcessEnvironmentAsUnicode)
{
    qputenv("DORADER_ENV_PROBE", QStringLiteral("Grüße €").toUtf8());
    const QStringList lines = GetAllEnvironmentVariablesW(true).split(QStringLiteral("\r\n"));
    // Only the test's own variable is looked for, since the rest of the environment differs from
    // machine to machine.
    EXPECT_TRUE(lines.contains(QStringLiteral("%DORADER_ENV_PROBE% = Grüße €")));
    EXPECT_FALSE(lines.last().isEmpty());

    QTreeWidget list;
    list.setColumnCount(2);
    EXPECT_EQ(GetAllEnvironmentVariablesW(false, &list), QString());
    const auto found = list.findItems(QStringLiteral("DORADER_ENV_PROBE"), Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->text(1), QStringLiteral("Grüße €"));
    qunsetenv("DORADER_ENV_PROBE");
}

TEST(ListBox_SetMulticolumn_ItemWidth, FitsTheWidestItemPlusRoomForCheckBoxes)
{
    QWidget window;
    // Only the window gets the 14 point font, not the list, so the expected width holds only if
    // the texts are measured with the window's font.
    QFont font = window.font();
    font.setPointSize(14);
    window.setFont(font);
    const QFontMetrics metrics(font, &window);

    QListWidget list;
    ListBox_SetMulticolumn_ItemWidth(&list, &window);
    // An empty list still gets the fixed 8 pixels. Style 1, the one with check boxes, adds 16
    // more, which makes 24 below.
    EXPECT_EQ(list.gridSize().width(), 8);
    list.setProperty("Style", 1);
    ListBox_SetMulticolumn_ItemWidth(&list, &window);
    EXPECT_EQ(list.gridSize().width(), 24);

    list.setProperty("Style", 0);
    // The widest item stands in the middle, so taking just the first or the last one would fail.
    list.addItems({QStringLiteral("*.tmp"), QStringLiteral("Ünïcödé 漢字 names"), QStringLiteral("x")});
    ListBox_SetMulticolumn_ItemWidth(&list, &window);
    EXPECT_EQ(list.gridSize().width(), metrics.horizontalAdvance(QStringLiteral("Ünïcödé 漢字 names")) + 8);
    EXPECT_GT(list.gridSize().height(), 0);
}

// A grid whose rows are plain cells in column 0..n, with a few knobs.
class FakeGrid : public ColumnWidthSource {
public:
    QString name = QStringLiteral("tvwProfiles");
    bool header = true;
    // Together 75, against 41 for the cells, so a test can tell which pair of margins was used.
    double headerLeft = 30, headerRight = 45;
    std::map<long, QString> headers;
    std::map<long, bool> glyphs;
    double columnLeft = 20.4, columnRight = 20.4; // 40.8 is taken as 41
    // Normally text is the cell's content. With useCell set, cell is handed out instead, which
    // lets a test supply both texts of a cell.
    struct Row {
        QString text;
        bool visible = true;
        long level = 0;
        ColumnCellTexts cell;
        bool useCell = false;
        QString named;
    };
    static Row row(const QString& text, bool visible = true, long level = 0)
    {
        Row r;
        r.text = text;
        r.visible = visible;
        r.level = level;
        return r;
    }
    std::vector<Row> rows;
    // By default the range in view is empty, so a test that adds rows also has to set lastInView
    // or ask for all rows.
    long firstInView = 0, lastInView = -1;
    double indent = 300;

    QString GridName() const override { return name; }
    bool HeaderRowShown() const override { return header; }
    double HeaderLeftMargin() const override { return headerLeft; }
    double HeaderRightMargin() const override { return headerRight; }
    QString HeaderText(long c) const override { return headers.count(c) ? headers.at(c) : QString(); }
    bool HeaderHasGlyph(long c) const override { return glyphs.count(c) && glyphs.at(c); }
    double ColumnLeftMargin(long) const override { return columnLeft; }
    double ColumnRightMargin(long) const override { return columnRight; }
    long RowCount() const override { return long(rows.size()); }
    long FirstRowInView() const override { return firstInView; }
    long LastRowInView() const override { return lastInView; }
    // at() throws for a row outside the vector, so a calculation that runs past the rows fails the
    // test instead of reading stray memory.
    bool RowVisible(long r) const override { return rows.at(r).visible; }
    QString NamedCellValue(const QString& n, long r) const override
    {
        return n == QLatin1String("COL_Name") ? rows.at(r).named : QString();
    }
    ColumnCellTexts CellTexts(long, long r) const override
    {
        // The column is ignored: a row gives the same text in every column. The leading true marks
        // the first text as the one to measure; with false the second one is meant.
        return rows.at(r).useCell ? rows.at(r).cell : ColumnCellTexts{true, rows.at(r).text, {}};
    }
    long NodeLevel(long r) const override { return rows.at(r).level; }
    double IndentPerLevel() const override { return indent; }
};

class ColumnWidthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Needs a running QGuiApplication with a screen.
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        // Widths are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips and the room for
        // one image 18 * 15 = 270, the values the fields start with.
        tpp = 1440.0 / dpi;
        room = 18 * tpp;
    }
    // Turns the measured pixels into twips; an empty text counts as 0 without being measured.
    double px(const QString& text) const { return text.isEmpty() ? 0 : GetTextWidthW(text, &window) * tpp; }
    long width(const FakeGrid& g, long column, const QString& cellName = {}, bool image = false,
               bool second = false, bool indent = false, bool all = false) const
    {
        return GetUnicodeColumnWidth(&window, g, column, cellName, image, second, indent, all);
    }
    // A quarter of the image room is always added. nearbyint rounds halves to the even number by
    // default: at 96 dpi an empty column gives 0 + 67.5, which becomes 68.
    long expect(double widest) const { return long(std::nearbyint(widest + room / 4)); }

    QWidget window;
    double tpp = 15;
    double room = 270;
};

TEST_F(ColumnWidthTest, EmptyGridGivesAQuarterImageRoomPlusAskedRooms)
{
    FakeGrid g;
    g.header = false;
    EXPECT_EQ(width(g, 0), expect(0));
    EXPECT_EQ(width(g, 0, {}, true), expect(room));
    // The image and the second room add up: at 96 dpi 540 + 67.5 = 607.5, rounded to 608.
    EXPECT_EQ(width(g, 0, {}, true, true), expect(2 * room));
}

TEST_F(ColumnWidthTest, TakesTheWiderOfHeaderAndRowsInView)
{
    FakeGrid g;
    g.headers[2] = QStringLiteral("Name");
    g.rows = {FakeGrid::row(QStringLiteral("short")), FakeGrid::row(QStringLiteral("a much longer visible text")),
              FakeGrid::row(QStringLiteral("a hidden row with by far the longest text of all"), false),
              FakeGrid::row(QStringLiteral("out of view but longer than anything in view"))};
    g.firstInView = 0;
    // Row 2 is in view but hidden, and row 3 lies just outside the view, so each is left out for a
    // different reason.
    g.lastInView = 2;
    const double margins = 41;
    EXPECT_EQ(width(g, 2), expect(margins + px(QStringLiteral("a much longer visible text"))));
    // Asking for all rows brings in the one out of view, but the hidden row with the longest text
    // still does not count.
    EXPECT_EQ(width(g, 2, {}, false, false, false, true),
              expect(margins + px(QStringLiteral("out of view but longer than anything in view"))));

    g.headers[2] = QStringLiteral("A header text wider than every single row of this grid, truly");
    g.glyphs[2] = true;
    // The header is measured with its own margins, and its glyph takes the room of one image.
    EXPECT_EQ(width(g, 2), expect(30 + px(g.headers[2]) + 45 + room));
    // The long header text is still set, but with the header row off it must no longer widen the
    // column.
    g.header = false;
    EXPECT_EQ(width(g, 2), expect(margins + px(QStringLiteral("a much longer visible text"))));
}

TEST_F(ColumnWidthTest, ReadsNamedCellsAndSecondTexts)
{
    FakeGrid g;
    g.header = false;
    FakeGrid::Row rich;
    rich.useCell = true;
    // The flag is false, so the second text counts, without its outer blanks. The longer markup
    // must not widen the column.
    rich.cell = {false, QStringLiteral("{\\rtf1 markup that is long and never shown}"), QStringLiteral("  shown  ")};
    FakeGrid::Row fallback;
    fallback.useCell = true;
    fallback.cell = {false, QStringLiteral("x"), QStringLiteral("   ")};
    g.rows = {rich, fallback};
    g.lastInView = 1;
    EXPECT_EQ(width(g, 0), expect(41 + px(QStringLiteral("shown"))));

    FakeGrid::Row named = FakeGrid::row(QStringLiteral("ignored"));
    named.named = QStringLiteral("Named value text");
    g.rows = {named};
    g.lastInView = 0;
    // Given a cell name, the width comes from NamedCellValue and not from the row's ordinary text.
    EXPECT_EQ(width(g, 0, QStringLiteral("COL_Name")), expect(41 + px(QStringLiteral("Named value text"))));
}

TEST_F(ColumnWidthTest, IndentsTreeLevelsInColumnOneOnly)
{
    FakeGrid g;
    g.header = false;
    g.rows = {FakeGrid::row(QStringLiteral("root")), FakeGrid::row(QStringLiteral("child"), true, 2)};
    g.lastInView = 1;
    // A node is indented by its level plus one: level 2 gives 3 * 300 = 900, and the root at level
    // 0 still gets 300.
    const double child = 41 + px(QStringLiteral("child")) + 300 * 3;
    const double root = 41 + px(QStringLiteral("root")) + 300;
    EXPECT_EQ(width(g, 1, {}, false, false, true), expect(std::max(child, root)));
    // The indent is asked for here as well, but outside column 1 it has no effect.
    EXPECT_EQ(width(g, 2, {}, false, false, true),
              expect(41 + std::max(px(QStringLiteral("child")), px(QStringLiteral("root")))));
}

TEST_F(ColumnWidthTest, TaskListTimeColumnsAreSizedBySampleTexts)
{
    FakeGrid g;
    // The grid's name switches on the special columns; under FakeGrid's default name the other
    // tests measure the cells themselves.
    g.name = QStringLiteral("tvwTask");
    g.headers[7] = QStringLiteral("Ende");
    g.rows = {FakeGrid::row(QStringLiteral("a very long cell text that the time column must not be sized by"))};
    g.lastInView = 0;
    const double header = 30 + px(QStringLiteral("Ende")) + 45;
    EXPECT_EQ(width(g, 7), expect(std::max(header, 41 + px(QStringLiteral("00.00.00")))));

    TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss AMPM");
    // The sample gets its PM only because the format contains AMPM. Column 4 has no header text,
    // yet the header's margins of 30 + 45 still count as a lower limit.
    EXPECT_EQ(width(g, 4), expect(std::max(30 + 45.0, 41 + px(QStringLiteral("30/12/2008 00.00.00 PM")))));
    TimeFormats().DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    // The sample keeps its slashes although the format now uses dots; only the PM is gone.
    EXPECT_EQ(width(g, 10), expect(std::max(30 + 45.0, 41 + px(QStringLiteral("30/12/2008 00.00.00")))));
    // Column 3 is not a time column, so the long cell text counts again.
    EXPECT_EQ(width(g, 3), expect(std::max(30 + 45.0, 41 + px(g.rows[0].text))));
}

TEST_F(ColumnWidthTest, AnOverflowingWidthIsReportedAndGivesZero)
{
    FakeGrid g;
    g.header = false;
    // 3e9 lies above 2147483647, the largest signed 32-bit number. The result must be 0 even where
    // long has 64 bits and could hold it.
    g.columnLeft = 3e9;
    g.rows = {FakeGrid::row(QStringLiteral("x"))};
    g.lastInView = 0;
    // Compared as a difference, so errors counted by earlier tests do not matter.
    const long before = ErrorCount();
    EXPECT_EQ(width(g, 0), 0);
    EXPECT_EQ(ErrorCount(), before + 1);
}

} // namespace
