// What a filter row shows: its texts per type and the one image rule that
// the add, the dialog's rewrite and the row menu share.
#include "editor/FilterRowTexts.h"

#include "editor/EditorPages.h"
#include "settings/DateTimeFormats.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Counts the days from 30 December 1899, so day(1900, 1, 1) gives 2. Date rows carry their dates
// as such day numbers, not as text.
int day(int y, int m, int d) { return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// The expected texts depend on the word lists and on the date pattern, both shared by the whole
// process, so each test sets them up anew and puts the user's pattern back afterwards.
class FilterRowTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EditorWordLists words;
        Init_Variables(words);
        saved = TimeFormats().DateDisplayFormat;
        // With this pattern 1 March 2026 must read 01.03.2026, whatever format was set before.
        TimeFormats().DateDisplayFormat = QStringLiteral("dd.mm.yyyy");
    }
    void TearDown() override { TimeFormats().DateDisplayFormat = saved; }
    QString saved;
};

TEST_F(FilterRowTextsTest, TheTextColumnShowsEachTypesValue)
{
    // The fields up to attributes stand in the order of FilterDisplayText's parameters; shown is
    // the expected result.
    struct Case {
        int type;
        QString text;
        int sizeUnit, timeUnit, value1, value2, attributes;
        QString shown;
    };
    const int d1 = day(2026, 3, 1), d2 = day(2026, 12, 31);
    // Units are picked by number: size unit 2 gives MB, 4 gives TB. Type 7 joins both dates, while
    // type 14 shows value1 alone, although value2 is filled here too. Attributes 34 are 32 + 2 and
    // read as the letters A and H. Type 11 shows nothing, not even its "-".
    const Case cases[] = {
        {0, QStringLiteral("*.tmp"), 0, 0, 0, 0, 0, QStringLiteral("*.tmp")},
        {2, QStringLiteral("^a.*"), 0, 0, 0, 0, 0, QStringLiteral("^a.*")},
        {3, QStringLiteral("100"), 2, 0, 0, 0, 0, QStringLiteral("100 MB")},
        {4, QStringLiteral("7"), 4, 0, 0, 0, 0, QStringLiteral("7 TB")},
        {6, QStringLiteral("24"), 0, 2, 0, 0, 0, QStringLiteral("24 Stunde(n)")},
        {7, QStringLiteral("-"), 0, 0, d1, d2, 0, QStringLiteral("01.03.2026 - 31.12.2026")},
        {9, QStringLiteral("-"), 0, 0, 0, 0, 34, QStringLiteral("AH")},
        {11, QStringLiteral("-"), 0, 0, 0, 0, 0, QString()},
        {12, QStringLiteral("1,3"), 0, 0, 0, 0, 0, QStringLiteral("1,3")},
        {14, QStringLiteral("-"), 0, 0, d2, d1, 0, QStringLiteral("31.12.2026")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterDisplayText(c.type, c.text, c.sizeUnit, c.timeUnit, c.value1, c.value2, c.attributes), c.shown)
            << "type " << c.type;
}

TEST_F(FilterRowTextsTest, ARowShowsItsNamesAndKeepsItsValues)
{
    // Action 1, target 3, type 3 and size unit 2 go in as numbers. The cells show their words, and
    // Data keeps the stored value beside the shown text.
    const EditorRow row = FilterRow(1, QStringLiteral("100"), 3, 3, 2, 0, 2, 3, 11, 12, 0, QStringLiteral("big"), 1,
                                    true);
    EXPECT_EQ(row.Text, QStringLiteral("Einschließen"));
    EXPECT_EQ(row.Data.toInt(), 1);
    EXPECT_EQ(row.Cell(1).Text, QStringLiteral("Dateigröße (Größer als)"));
    EXPECT_EQ(row.Cell(2).Text, QStringLiteral("100 MB"));
    EXPECT_EQ(row.Cell(2).Data.toString(), QStringLiteral("100")); // the raw value is what the save reads
    EXPECT_EQ(row.Cell(3).Text, QStringLiteral("Dateigröße"));
    EXPECT_EQ(row.Cell(4).Text, QStringLiteral("Quelle und Ziel"));
    EXPECT_EQ(row.Cell(5).Text, QStringLiteral("-"));
    EXPECT_EQ(row.Cell(11).Text, QStringLiteral("big"));
    EXPECT_EQ(row.Cell(12).Data.toInt(), 1);
    EXPECT_EQ(FilterCaseText(1), QStringLiteral("Ja"));
    // A number outside its vocabulary (a damaged file) shows no name.
    const EditorRow damaged = FilterRow(7, QStringLiteral("x"), 40, 99, 9, 0, 0, 0, 0, 0, 0, {}, 0, false);
    EXPECT_TRUE(damaged.Text.isEmpty());
    EXPECT_TRUE(damaged.Cell(1).Text.isEmpty());
    // The text survives an unknown type unchanged, so the user can still see what the row held.
    EXPECT_EQ(damaged.Cell(2).Text, QStringLiteral("x"));
}

// One rule: a file target 0 to 7 makes a file rule, every other target a
// folder rule, whatever the type; include and exclude have their own images.
TEST_F(FilterRowTextsTest, TheImageFollowsActionAndTargetAlone)
{
    struct Case {
        int action, type, target, image;
    };
    // Type 5 occurs with target 5 and with target 13 and gets a file image once and a folder image
    // once, which shows that the type has no say.
    const Case cases[] = {
        {0, 0, 0, kFilterImageExcludeFile},    {1, 0, 2, kFilterImageIncludeFile},
        {0, 0, 9, kFilterImageExcludeFolder},  {1, 1, 10, kFilterImageIncludeFolder},
        {1, 3, 3, kFilterImageIncludeFile},    {1, 5, 5, kFilterImageIncludeFile},
        {1, 5, 13, kFilterImageIncludeFolder}, {0, 9, 4, kFilterImageExcludeFile},
        {0, 10, 11, kFilterImageExcludeFolder}, {0, 12, 15, kFilterImageExcludeFolder},
        {1, 12, 16, kFilterImageIncludeFolder}, {1, 14, 6, kFilterImageIncludeFile},
        {0, 15, 12, kFilterImageExcludeFolder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterRowImage(c.action, c.target), c.image) << c.action << "/" << c.type << "/" << c.target;
        const EditorRow row = FilterRow(c.action, QStringLiteral("-"), c.target, c.type, 0, 0, 0, 0, 0, 0, 0, {}, 0, true);
        EXPECT_EQ(row.Image, c.image);
        // This overload gets no numbers, so it must find action and target again in the finished
        // row.
        EXPECT_EQ(FilterRowImage(row), c.image);
    }
}

} // namespace
