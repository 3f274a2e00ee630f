// Matching entries against compiled rules: every target and type, both
// values of "FilterUsage", rule order, sides, and values taken from the find
// data only when a rule needs them. The clock is fixed at 1 March 2024 10:00
// (a leap year).
#include "profiles/FilterCompare.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "profiles/ProfileValues.h"
#include "core/DateValue.h"
#include "TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace FilterTarget;
using namespace FilterType;

// Short names that keep the rule tables below readable.
constexpr int Ex = FilterAction::Exclude;
constexpr int In = FilterAction::Include;

double at(int y, int m, int d, int h = 12, int n = 0)
{
    return ToDateValue(QDateTime(QDate(y, m, d), QTime(h, n)));
}

// The whole-day number that date rules take as their values. Midnight has no fraction, so the
// conversion loses nothing.
qint32 dayNumber(int y, int m, int d)
{
    return qint32(at(y, m, d, 0));
}

// The same moment as the clock set in SetUp; the two must be changed together, or the default
// dates of the probes no longer fit.
const double kNow = at(2024, 3, 1, 10, 0);

// One filter rule. The tables fill it by position, so the order of the fields must stay and a new
// field belongs at the end. In {Ex, FileSize, SizeGreater, "1", 0, 0, 2, 1} the last two numbers
// are useWith and sizeUnit; what is left out keeps its default.
struct Row {
    int action;
    int target;
    int type;
    QString text = QStringLiteral("-");
    int ignoreCase = 0;
    int matchPartial = 0;
    int useWith = FilterUseWith::Both;
    // As the size tests use it: 0 is bytes, 1 KB, 2 MB and 3 GB.
    int sizeUnit = 0;
    // As the age tests use it: 1 is minutes, 2 hours, 3 days, 4 weeks, 5 months, 6 quarters and 7
    // years.
    int timeUnit = 3;
    // Date rules take their day from here; a period runs from value1 to value2, both days
    // included.
    qint32 value1 = 0;
    qint32 value2 = 0;
    qint32 attributes = 0;
};

// One entry to be checked, with the expected outcome in filtered: true means the rules drop it.
// This is filled by position too.
struct Probe {
    const char* name;
    bool filtered;
    qint64 size = 0;
    double modified = kNow - 1;
    // The archive bit, which an ordinary file carries. The folder rows mostly pass 0x10, the
    // directory bit.
    qint32 attributes = 0x20;
    qint32 level = 1;
    bool source = true;
    const char* relative = nullptr; // below the root "/data"; default: the name
};

// Rules with the entries tried against them. With usage 0 the first matching rule decides, with
// usage 1 all rules have to match; folders selects the folder check instead of the file check.
struct Case {
    const char* what;
    std::vector<Row> rows;
    std::vector<Probe> probes;
    int usage = 0;
    bool folders = false;
};

// The compiled rules, the clock and the root lengths are global. compile() replaces the rules,
// filtered() asks them about one entry, and run() does both for a table of cases.
class FilterMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProfileClock([] { return QDateTime(QDate(2024, 3, 1), QTime(10, 0)); });
        // The number of characters to cut from a path to get its relative part, counted with the
        // final slash: "/data/Temp/x.txt" leaves "Temp/x.txt".
        SourceRootLength = TargetRootLength = 6; // "/data/"
    }
    void TearDown() override
    {
        SetProfileClock({});
        // Compiling empty settings removes the rules of this test, so that they can't affect a
        // later one.
        Init_All_Filters(ProfileFilterSettings(), false);
    }

    static void compile(const std::vector<Row>& rows, int usage, bool archiveRule = false)
    {
        ProfileFilterSettings s;
        s.FilterUsage = usage;
        for (const Row& r : rows) {
            // The settings hold one list per column. AddRow extends them together and returns the
            // index that belongs to the new rule in all of them.
            const int n = s.Filters.AddRow();
            s.Filters.Activated[n] = true;
            s.Filters.Action[n] = r.action;
            s.Filters.Target[n] = r.target;
            s.Filters.Type[n] = r.type;
            s.Filters.Text[n] = r.text;
            s.Filters.IgnoreCase[n] = r.ignoreCase;
            s.Filters.MatchPartial[n] = r.matchPartial;
            s.Filters.UseWith[n] = r.useWith;
            s.Filters.SizeUnit[n] = r.sizeUnit;
            s.Filters.TimeUnit[n] = r.timeUnit;
            s.Filters.Value1[n] = r.value1;
            s.Filters.Value2[n] = r.value2;
            s.Filters.Attributes[n] = r.attributes;
        }
        // ASSERT_TRUE returns from the function when it fails, so compile() has to stay void.
        ASSERT_TRUE(Init_All_Filters(s, archiveRule)) << FilterCompileError().toStdString();
    }

    // The one modified date is passed for all three dates. The two checks take their arguments in
    // a different order, name before path for folders and path before name for files, and the file
    // check reports an entry to be dropped as 1.
    static bool filtered(const Probe& p, bool folder)
    {
        const QString name = QString::fromUtf8(p.name);
        const QString path = QStringLiteral("/data/") + QString::fromUtf8(p.relative ? p.relative : p.name);
        FindData data;
        // The checks take the attributes by reference and may fill them in, so they get a copy and
        // the probe stays unchanged.
        qint32 attributes = p.attributes;
        if (folder)
            return Check_Filtertext_Ordner(p.source, name, path, p.modified, p.modified, data, p.modified, p.level,
                                           attributes);
        return CheckFilterDatei(p.source, path, name, p.modified, p.size, p.modified, data, p.modified, p.level,
                                attributes) == 1;
    }

    static void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // Compiled once for each case; the probes after it all meet the same rules.
            compile(c.rows, c.usage);
            for (const Probe& p : c.probes)
                EXPECT_EQ(filtered(p, c.folders), p.filtered)
                    << c.what << ": " << p.name << " (" << p.size << " bytes, "
                    << FromDateValue(p.modified).toString(Qt::ISODate).toStdString() << ", level " << p.level
                    << (p.source ? ", source" : ", target") << ")";
        }
    }
};

TEST_F(FilterMatch, NamesPathsAndText)
{
    // The leading backslash stands for the root, so the pattern takes "Temp/x.txt" but not
    // "sub/Temp/x.txt". The probes use "/" and still match, so the kind of separator makes no
    // difference.
    const QString relTemp = QStringLiteral("\\Temp\\*");
    // A pattern has to cover the whole name: "*.PDF" without case takes "x.Pdf" but not "x.pdfa".
    // Plain text does the same unless matchPartial, the sixth value of a row, is 1.
    run({
        {"wildcard keeps case", {{Ex, FileName, Wildcard, QStringLiteral("*.PDF")}},
         {{"x.pdf", false}, {"x.PDF", true}}},
        {"wildcard without case", {{Ex, FileName, Wildcard, QStringLiteral("*.PDF"), 1}},
         {{"x.pdf", true}, {"x.Pdf", true}, {"x.pdfa", false}}},
        {"plain text, whole", {{Ex, FileName, PlainText, QStringLiteral("Report")}},
         {{"Report", true}, {"report", false}, {"Report.pdf", false}}},
        {"plain text, whole, without case", {{Ex, FileName, PlainText, QStringLiteral("Report"), 1}},
         {{"REPORT", true}, {"Reports", false}}},
        {"plain text, partial ignores case regardless", {{Ex, FileName, PlainText, QStringLiteral("report"), 0, 1}},
         {{"Monthly_REPORT.pdf", true}, {"Monthly.pdf", false}}},
        {"alternatives", {{Ex, FileName, Wildcard, QStringLiteral("*.tmp|*.bak")}},
         {{"a.tmp", true}, {"a.bak", true}, {"a.txt", false}}},
        // The blanks around the bar belong to the patterns.
        {"alternatives with blanks", {{Ex, FileName, Wildcard, QStringLiteral("*.tmp | *.bak")}},
         {{"a.tmp", false}, {"a.tmp ", true}, {"a.bak", false}, {" a.bak", true}}},
        {"relative path", {{Ex, FileRelativePath, Wildcard, relTemp}},
         {{"x.txt", true, 0, kNow - 1, 0x20, 2, true, "Temp/x.txt"},
          {"x.txt", false, 0, kNow - 1, 0x20, 2, true, "Temp2/x.txt"},
          {"x.txt", false, 0, kNow - 1, 0x20, 3, true, "sub/Temp/x.txt"},
          {"x.txt", false, 0, kNow - 1, 0x20, 1, true, "x.txt"}}},
        {"relative path typed with /", {{Ex, FileRelativePath, PlainText, QStringLiteral("/sub/a.txt")}},
         {{"a.txt", true, 0, kNow - 1, 0x20, 2, true, "sub/a.txt"}, {"a.txt", false}}},
        {"absolute path", {{Ex, FilePath, Wildcard, QStringLiteral("/data/keep/*")}},
         {{"a", true, 0, kNow - 1, 0x20, 2, true, "keep/a"}, {"a", false}}},
        {"regular expression without case", {{Ex, FileName, RegExp, QStringLiteral("^\\D+\\.LOG$"), 1}},
         {{"abc.log", true}, {"ABC.Log", true}, {"a1.log", false}}},
        {"regular expression \\W without case", {{Ex, FileName, RegExp, QStringLiteral("\\W"), 1}},
         {{"a-b", true}, {"ab_C1", false}}},
        {"regular expression \\S without case", {{Ex, FileName, RegExp, QStringLiteral("^\\S+$"), 1}},
         {{"ABC", true}, {"A B", false}}},
    });
}

// Patterns of one literal and stars take a shorter way than the general
// pattern walk; both must agree, also for an empty text that is a null
// string (nullptr here), as a relative path that is empty comes.
TEST_F(FilterMatch, WildcardShapesAgreeWithThePatternLanguage)
{
    const char* const patterns[] = {"*", "**", "*.tmp", "~$*", "*cache*", "exact", "*a", "a*", "*a*", "a*b",
                                    "*.t?p", "#*", "*[x]", " *.bak", "*.tmp "};
    const char* const texts[] = {"", nullptr, "a", "aa", "x.tmp", "x.tmp ", ".tmp", "~$doc", "~doc", "mycache1",
                                 "cache", "exact", "exactly", "ab", "ba", "b", "7z", "[x]", "x", " a.bak"};
    for (const char* pattern : patterns) {
        // ignoreCase stays 0, so IsLikeBinary, the variant that respects case, is the right one to
        // compare with.
        compile({{Ex, FileName, Wildcard, QString::fromUtf8(pattern)}}, 0);
        for (const char* text : texts) {
            // The false only fills the field and is not read; the expected value comes from
            // IsLikeBinary.
            Probe p{text, false};
            // fromUtf8 turns nullptr into a null string and "" into an empty one, so both kinds of
            // empty text reach the rule.
            EXPECT_EQ(filtered(p, false), IsLikeBinary(QString::fromUtf8(text), QString::fromUtf8(pattern)))
                << (text ? text : "(null)") << " ~ " << pattern;
        }
    }
}

TEST_F(FilterMatch, FolderRules)
{
    // In "2,x,4" the part that is no number is skipped and levels 2 and 4 remain; level 0 must not
    // match because of the "x". Level 258 is 256 + 2 and would be taken for 2 if the level were
    // cut to one byte. FolderLevel is written with its namespace because both namespaces opened
    // above contain that name.
    run({
        {"folder name without case", {{Ex, FolderName, Wildcard, QStringLiteral("cache"), 1}},
         {{"Cache", true}, {"Caches", false}}, 0, true},
        {"folder path", {{Ex, FolderPath, Wildcard, QStringLiteral("/data/*/tmp")}},
         {{"tmp", true, 0, kNow - 1, 0x10, 2, true, "a/tmp"}, {"tmp", false}}, 0, true},
        {"folder relative path", {{Ex, FolderRelativePath, PlainText, QStringLiteral("\\a\\b")}},
         {{"b", true, 0, kNow - 1, 0x10, 2, true, "a/b"}, {"b", false, 0, kNow - 1, 0x10, 1, true, "b"}}, 0, true},
        {"folder levels", {{Ex, FilterTarget::FolderLevel, FilterType::FolderLevel, QStringLiteral("2,x,4")}},
         {{"d", false, 0, kNow - 1, 0x10, 1},
          {"d", true, 0, kNow - 1, 0x10, 2},
          {"d", false, 0, kNow - 1, 0x10, 3},
          {"d", true, 0, kNow - 1, 0x10, 4},
          {"d", false, 0, kNow - 1, 0x10, 0},
          {"d", false, 0, kNow - 1, 0x10, 258}}, 0, true},
        {"target-side folder rule", {{Ex, FolderName, Wildcard, QStringLiteral("*"), 0, 0, FilterUseWith::Target}},
         {{"a", false}, {"a", true, 0, kNow - 1, 0x10, 1, false}}, 0, true},
        // A size rule has no meaning for folders.
        {"size on a folder", {{Ex, FolderName, SizeGreater, QStringLiteral("0")}}, {{"a", false}}, 0, true},
    });
}

TEST_F(FilterMatch, SizesAtTheUnitBoundaries)
{
    // The LL suffix makes the calculation 64 bits wide; 4 GB no longer fits into 32 bits.
    const qint64 gib = 1024LL * 1024 * 1024;
    // The limit itself matches neither "greater" nor "smaller": 1.5 KB is 1536 bytes, so 1537 is
    // greater and 1536 is not. Both "1,5" and "0.5" are read as fractions, and half a byte is not
    // rounded, so an empty file is smaller and one byte is not.
    run({
        {"greater than 1 KB", {{Ex, FileSize, SizeGreater, QStringLiteral("1"), 0, 0, 2, 1}},
         {{"a", true, 1025}, {"a", false, 1024}, {"a", false, 0}}},
        {"smaller than 1 MB", {{Ex, FileSize, SizeSmaller, QStringLiteral("1"), 0, 0, 2, 2}},
         {{"a", true, 1024 * 1024 - 1}, {"a", false, 1024 * 1024}}},
        {"greater than 1.5 KB", {{Ex, FileSize, SizeGreater, QStringLiteral("1,5"), 0, 0, 2, 1}},
         {{"a", true, 1537}, {"a", false, 1536}}},
        {"greater than 4 GB", {{Ex, FileSize, SizeGreater, QStringLiteral("4"), 0, 0, 2, 3}},
         {{"a", true, 4 * gib + 1}, {"a", false, 4 * gib}, {"a", true, 5000 * gib}}},
        {"smaller than 0.5 bytes", {{Ex, FileSize, SizeSmaller, QStringLiteral("0.5"), 0, 0, 2, 0}},
         {{"a", true, 0}, {"a", false, 1}}},
    });
}

TEST_F(FilterMatch, AgesAcrossMonthEndsAndLeapYears)
{
    // An age counts the calendar units crossed, and "older than 3" starts at exactly 3. From 27
    // February 23:59 to 1 March is 3 days because of the leap day, although only about 34 hours
    // have passed. In the same way 10:59 on the day before is 24 hours back from 10:00, and 11:00
    // is 23. With a limit of 2.5 days, age 2 is not older and age 3 is. Dates in the future count
    // as not older.
    run({
        {"older than 3 days", {{Ex, FileModified, AgeOlder, QStringLiteral("3"), 0, 0, 2, 0, 3}},
         {{"a", true, 0, at(2024, 2, 27, 23, 59)}, {"a", true, 0, at(2024, 2, 27, 0, 0)},
          {"a", false, 0, at(2024, 2, 28, 0, 0)}, {"a", false, 0, at(2024, 3, 2)}}},
        {"not older than 3 days", {{Ex, FileModified, AgeNotOlder, QStringLiteral("3"), 0, 0, 2, 0, 3}},
         {{"a", false, 0, at(2024, 2, 27, 23, 59)}, {"a", true, 0, at(2024, 2, 28, 0, 0)},
          {"a", true, 0, at(2030, 1, 1)}}},
        {"older than 1 month", {{Ex, FileModified, AgeOlder, QStringLiteral("1"), 0, 0, 2, 0, 5}},
         {{"a", true, 0, at(2024, 1, 31)}, {"a", true, 0, at(2024, 2, 1)}, {"a", false, 0, at(2024, 2, 2)}}},
        {"older than 1 year", {{Ex, FileModified, AgeOlder, QStringLiteral("1"), 0, 0, 2, 0, 7}},
         {{"a", true, 0, at(2023, 2, 28)}, {"a", true, 0, at(2023, 3, 1)}, {"a", false, 0, at(2023, 3, 2)}}},
        {"older than 1 quarter", {{Ex, FileModified, AgeOlder, QStringLiteral("1"), 0, 0, 2, 0, 6}},
         {{"a", true, 0, at(2023, 12, 1)}, {"a", false, 0, at(2023, 12, 2)}}},
        {"older than 1 week", {{Ex, FileModified, AgeOlder, QStringLiteral("1"), 0, 0, 2, 0, 4}},
         {{"a", true, 0, at(2024, 2, 23)}, {"a", false, 0, at(2024, 2, 24)}}},
        {"older than 24 hours", {{Ex, FileModified, AgeOlder, QStringLiteral("24"), 0, 0, 2, 0, 2}},
         {{"a", true, 0, at(2024, 2, 29, 10, 0)}, {"a", true, 0, at(2024, 2, 29, 10, 59)},
          {"a", false, 0, at(2024, 2, 29, 11, 0)}}},
        {"older than 90 minutes", {{Ex, FileModified, AgeOlder, QStringLiteral("90"), 0, 0, 2, 0, 1}},
         {{"a", true, 0, at(2024, 3, 1, 8, 30)}, {"a", false, 0, at(2024, 3, 1, 8, 31)}}},
        {"not older than 2.5 days", {{Ex, FileModified, AgeNotOlder, QStringLiteral("2,5"), 0, 0, 2, 0, 3}},
         {{"a", true, 0, at(2024, 2, 28)}, {"a", false, 0, at(2024, 2, 27)}}},
    });
}

TEST_F(FilterMatch, DatesAndPeriods)
{
    const qint32 feb28 = dayNumber(2024, 2, 28);
    const qint32 feb29 = dayNumber(2024, 2, 29);
    // Date rules look at the day and ignore the time, so 23:59 on 29 February still equals that
    // day and is not after it. "Before" and "after" leave out the day itself.
    run({
        {"date equal", {{Ex, FileModified, DateEqual, QStringLiteral("-"), 0, 0, 2, 0, 3, feb29}},
         {{"a", true, 0, at(2024, 2, 29, 23, 59)}, {"a", true, 0, at(2024, 2, 29, 0, 0)},
          {"a", false, 0, at(2024, 3, 1, 0, 0)}}},
        {"date before", {{Ex, FileModified, DateBefore, QStringLiteral("-"), 0, 0, 2, 0, 3, feb29}},
         {{"a", true, 0, at(2024, 2, 28, 23, 59)}, {"a", false, 0, at(2024, 2, 29, 0, 0)}}},
        {"date after", {{Ex, FileModified, DateAfter, QStringLiteral("-"), 0, 0, 2, 0, 3, feb29}},
         {{"a", true, 0, at(2024, 3, 1, 0, 0)}, {"a", false, 0, at(2024, 2, 29, 23, 59)}}},
        {"within a period", {{Ex, FileModified, PeriodInside, QStringLiteral("-"), 0, 0, 2, 0, 3, feb28, feb29}},
         {{"a", true, 0, at(2024, 2, 28, 0, 0)}, {"a", true, 0, at(2024, 2, 29, 23, 59)},
          {"a", false, 0, at(2024, 3, 1, 0, 0)}, {"a", false, 0, at(2024, 2, 27, 23, 59)}}},
        {"outside a period", {{Ex, FileModified, PeriodOutside, QStringLiteral("-"), 0, 0, 2, 0, 3, feb28, feb29}},
         {{"a", false, 0, at(2024, 2, 28, 0, 0)}, {"a", true, 0, at(2024, 3, 1, 0, 0)}}},
        // An age or date type with a name target has no date to compare.
        {"date type on a name", {{Ex, FileName, DateEqual, QStringLiteral("-"), 0, 0, 2, 0, 3, feb29}},
         {{"a", false, 0, at(2024, 2, 29)}}},
    });
}

TEST_F(FilterMatch, EachDateTargetReadsItsOwnDate)
{
    // Three different days, so that a rule reading the wrong date gives a different result.
    const double created = at(2024, 1, 10), modified = at(2024, 1, 20), accessed = at(2024, 1, 30);
    const struct {
        int target;
        double date;
        bool folder;
    } cases[] = {
        {FileCreated, created, false},   {FileModified, modified, false},   {FileAccessed, accessed, false},
        {FolderCreated, created, true},  {FolderModified, modified, true},  {FolderAccessed, accessed, true},
    };
    const QString name = QStringLiteral("e"), path = QStringLiteral("/data/e");
    const FindData data;
    for (const auto& c : cases) {
        for (double probe : {created, modified, accessed}) {
            // The conversion drops the half day of noon and leaves the day number that the rule
            // expects.
            const qint32 day = qint32(probe);
            compile({{Ex, c.target, DateEqual, QStringLiteral("-"), 0, 0, 2, 0, 3, day}}, 0);
            qint32 attributes = 0;
            // The dates stand in different places: created, modified, accessed for folders, but
            // modified, size, created and then accessed for files.
            const bool filtered =
                c.folder ? Check_Filtertext_Ordner(true, name, path, created, modified, data, accessed, 1, attributes)
                         : CheckFilterDatei(true, path, name, modified, 1, created, data, accessed, 1, attributes) == 1;
            // The exact comparison of floating-point values works because both sides are copies of
            // the same three variables.
            EXPECT_EQ(filtered, probe == c.date) << "target " << c.target << ", day " << day;
        }
    }
}

TEST_F(FilterMatch, DatesAndAttributesComeFromTheFindDataWhenUnknown)
{
    // Three rules tried in this order with usage 0: modified at least 3 days ago, created on 5 May
    // 2020, hidden bit set. The steps below let the decision fall one rule later each time.
    compile({{Ex, FileModified, AgeOlder, QStringLiteral("3"), 0, 0, 2, 0, 3},
             {Ex, FileCreated, DateEqual, QStringLiteral("-"), 0, 0, 2, 0, 3, dayNumber(2020, 5, 5)},
             {Ex, FileAttributes, AttributesSome, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x2}},
            0);
    FindData data;
    data.LastWriteTime.Seconds = QDateTime(QDate(2024, 2, 27), QTime(6, 0)).toSecsSinceEpoch();
    data.CreationTime.Seconds = QDateTime(QDate(2024, 2, 29), QTime(6, 0)).toSecsSinceEpoch();
    data.Attributes = 0x20;
    // -1 means the attributes are not known yet. In the calls below a date of 0 says the same, so
    // the find data has to supply it.
    qint32 attributes = -1;
    const QString name = QStringLiteral("a"), path = QStringLiteral("/data/a");
    EXPECT_EQ(CheckFilterDatei(true, path, name, 0, 1, 0, data, 0, 1, attributes), 1);
    EXPECT_EQ(attributes, -1); // decided before an attribute rule needed them

    // The file is now one day old and passes the first rule, so the creation date decides.
    data.LastWriteTime.Seconds = QDateTime(QDate(2024, 2, 29), QTime(6, 0)).toSecsSinceEpoch();
    data.CreationTime.Seconds = QDateTime(QDate(2020, 5, 5), QTime(23, 0)).toSecsSinceEpoch();
    EXPECT_EQ(CheckFilterDatei(true, path, name, 0, 1, 0, data, 0, 1, attributes), 1);

    // One hour later it is 6 May, and the second rule no longer matches. The third needs the
    // attributes, and 0x20 does not contain 0x2, so the file stays.
    data.CreationTime.Seconds = QDateTime(QDate(2020, 5, 6), QTime(0, 0)).toSecsSinceEpoch();
    EXPECT_EQ(CheckFilterDatei(true, path, name, 0, 1, 0, data, 0, 1, attributes), 0);
    EXPECT_EQ(attributes, 0x20); // loaded once and handed back

    data.Attributes = 0x22;
    // Without this the 0x20 handed back by the last call would count as known, and the new value
    // in the find data would not be read.
    attributes = -1;
    EXPECT_EQ(CheckFilterDatei(true, path, name, 0, 1, 0, data, 0, 1, attributes), 1);
    EXPECT_EQ(attributes, 0x22);
}

TEST_F(FilterMatch, Attributes)
{
    // The mask is the last value of a row. For 0x3, the attributes 0x22 contain only one of the
    // two bits, which is enough for "some" but not for "all". "Exactly" compares the whole value,
    // so 0x23 fails against 0x21 because of the extra hidden bit.
    run({
        // Each "all" rule counts its own bits: A+R matches the rule for A and
        // the rule for R, so with all rules required the file is excluded.
        {"two 'all' rules", {{Ex, FileAttributes, AttributesAll, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x20},
                             {Ex, FileAttributes, AttributesAll, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x1}},
         {{"ar", true, 0, kNow - 1, 0x21}, {"a", false, 0, kNow - 1, 0x20}}, 1},
        {"all of H and R", {{Ex, FileAttributes, AttributesAll, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x3}},
         {{"hr", true, 0, kNow - 1, 0x23}, {"h", false, 0, kNow - 1, 0x22}}},
        {"some of H and R", {{Ex, FileAttributes, AttributesSome, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x3}},
         {{"h", true, 0, kNow - 1, 0x22}, {"a", false, 0, kNow - 1, 0x20}}},
        {"exactly A and R", {{Ex, FileAttributes, AttributesExact, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x21}},
         {{"ar", true, 0, kNow - 1, 0x21}, {"a", false, 0, kNow - 1, 0x20}, {"arh", false, 0, kNow - 1, 0x23}}},
        {"folder attributes", {{Ex, FolderAttributes, AttributesSome, QStringLiteral("-"), 0, 0, 2, 0, 3, 0, 0, 0x2}},
         {{".git", true, 0, kNow - 1, 0x12}, {"src", false, 0, kNow - 1, 0x10}}, 0, true},
        {"file levels", {{Ex, FileLevel, FilterType::FolderLevel, QStringLiteral("1")}},
         {{"top", true, 0, kNow - 1, 0x20, 1}, {"deep", false, 0, kNow - 1, 0x20, 2}}},
    });
}

TEST_F(FilterMatch, OrderAndUsage)
{
    const Row incDoc{In, FileName, Wildcard, QStringLiteral("*.doc")};
    const Row exAll{Ex, FileName, Wildcard, QStringLiteral("*.*")};
    const Row exTmp{Ex, FileName, Wildcard, QStringLiteral("*.tmp")};
    const Row exBig{Ex, FileSize, SizeGreater, QStringLiteral("1000")};
    // With usage 0 an entry that no rule matches is dropped if there is an include rule and stays
    // if there are only exclude rules. With usage 1 exclude rules drop an entry only if all of
    // them match: a.tmp with 500 bytes stays. Together with an include rule, meeting all of them
    // keeps the entry instead, so a.doc with 2000 bytes stays and with 500 bytes goes.
    run({
        {"first match: include before exclude", {incDoc, exAll}, {{"a.doc", false}, {"a.txt", true}}},
        {"first match: exclude before include", {exAll, incDoc}, {{"a.doc", true}, {"a.txt", true}}},
        {"first match: only include rules", {incDoc}, {{"a.doc", false}, {"a.txt", true}}},
        {"first match: only exclude rules", {exTmp, exBig},
         {{"a.tmp", true, 10}, {"a.txt", true, 2000}, {"a.txt", false, 10}}},
        {"all match: exclude rules", {exTmp, exBig},
         {{"a.tmp", true, 2000}, {"a.tmp", false, 500}, {"a.txt", false, 2000}}, 1},
        {"all match: include and exclude", {incDoc, exBig},
         {{"a.doc", false, 2000}, {"a.doc", true, 500}, {"a.txt", true, 2000}}, 1},
        {"all match: include order does not matter", {exBig, incDoc},
         {{"a.doc", false, 2000}, {"a.doc", true, 500}}, 1},
    });
}

TEST_F(FilterMatch, Sides)
{
    const Row targetOnly{Ex, FileName, Wildcard, QStringLiteral("*"), 0, 0, FilterUseWith::Target};
    const Row sourceOnly{In, FileName, Wildcard, QStringLiteral("*.doc"), 0, 0, FilterUseWith::Source};
    // A side for which there is no rule keeps its entries, with usage 1 as well: no rules must not
    // count as all rules matching. In the last case a.txt is dropped on the source side because
    // the include rule there does not match it.
    run({
        {"only a target rule", {targetOnly}, {{"a", false}, {"a", true, 0, kNow - 1, 0x20, 1, false}}},
        {"only a target rule, all must match", {targetOnly}, {{"a", false}, {"a", true, 0, kNow - 1, 0x20, 1, false}},
         1},
        // On the target side only the target rule applies.
        {"rules of both sides", {sourceOnly, targetOnly},
         {{"a.doc", false}, {"a.txt", true}, {"a.doc", true, 0, kNow - 1, 0x20, 1, false}}},
    });
}

TEST_F(FilterMatch, ArchiveRule)
{
    // The last argument turns on the archive rule, which drops source files without the archive
    // bit. It goes before the filter rules: a.doc would be kept by the include rule but is dropped
    // here.
    compile({{In, FileName, Wildcard, QStringLiteral("*.doc")}}, 0, true);
    const Probe noArchive{"a.doc", true, 0, kNow - 1, 0x0};
    EXPECT_TRUE(filtered(noArchive, false));
    Probe withArchive = noArchive;
    // Only the bit differs from the first probe, so the changed result comes from the archive rule
    // alone.
    withArchive.attributes = 0x20;
    EXPECT_FALSE(filtered(withArchive, false));
    Probe onTarget = noArchive;
    // The target side is exempt from the archive rule, so the include rule decides and the file
    // stays.
    onTarget.source = false;
    EXPECT_FALSE(filtered(onTarget, false));

    // Without any rule the archive rule still applies.
    compile({}, 0, true);
    EXPECT_TRUE(filtered(noArchive, false));
    EXPECT_FALSE(filtered(withArchive, false));
}

} // namespace
