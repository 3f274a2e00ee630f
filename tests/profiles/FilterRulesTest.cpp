// Compiling filter rows into the two rule tables, and compiles that fail as a
// whole, leaving no rule that could let filtered data through.
#include "profiles/CurrentProfile.h"
#include "profiles/FilterMatch.h"
#include "profiles/FilterRules.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Row {
    QString text;
    int target = FilterTarget::FileName;
    int type = FilterType::Wildcard;
    int action = FilterAction::Exclude;
    int useWith = FilterUseWith::Both;
    int ignoreCase = 0;
    int sizeUnit = 0;
    int timeUnit = 3;
    int attributes = 0;
    bool activated = true;
};

ProfileFilterList listOf(std::initializer_list<Row> rows)
{
    ProfileFilterList l;
    for (const Row& r : rows) {
        const int n = l.AddRow();
        l.Text[n] = r.text;
        l.Target[n] = r.target;
        l.Type[n] = r.type;
        l.Action[n] = r.action;
        l.UseWith[n] = r.useWith;
        l.IgnoreCase[n] = r.ignoreCase;
        l.SizeUnit[n] = r.sizeUnit;
        l.TimeUnit[n] = r.timeUnit;
        l.Attributes[n] = r.attributes;
        l.Activated[n] = r.activated;
    }
    return l;
}

QStringList textsOf(const FilterRuleTable& t)
{
    QStringList out;
    for (const CompiledFilterRule& r : t.Rules)
        out << r.Text;
    return out;
}

struct Compiled {
    bool ok = false;
    QString error;
    FilterRuleTable files;
    FolderFilterRuleTable folders;
};

Compiled compile(const ProfileFilterList& l)
{
    Compiled c;
    c.ok = CompileFilterRules(l, c.files, c.folders, &c.error);
    return c;
}

TEST(FilterRules, AlternativesAndTables)
{
    const Compiled c = compile(listOf({
        {QStringLiteral("*.tmp|*.bak")},
        {QStringLiteral("Cache"), FilterTarget::FolderName},
        {QStringLiteral("*.tmp | *.bak"), FilterTarget::FilePath},
        {QStringLiteral("*.a||*.b| |"), FilterTarget::FilePath},
        {QStringLiteral("a|b"), FilterTarget::FileName, FilterType::PlainText},
        {QStringLiteral("   "), FilterTarget::FileName, FilterType::PlainText},
        {QStringLiteral("skipped"), FilterTarget::FileName, FilterType::Wildcard, 0, 2, 0, 0, 3, 0, false},
    }));
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    EXPECT_EQ(textsOf(c.files), (QStringList{QStringLiteral("*.tmp"), QStringLiteral("*.bak"), QStringLiteral("*.tmp "),
                                             QStringLiteral(" *.bak"), QStringLiteral("*.a"), QStringLiteral("*.b"),
                                             QStringLiteral("a|b"), QStringLiteral("   ")}));
    EXPECT_EQ(c.files.Count, 8);
    EXPECT_EQ(textsOf(c.folders), QStringList{QStringLiteral("Cache")});
    EXPECT_EQ(c.folders.Count, 1);
    EXPECT_TRUE(c.folders.AnyRules);
    EXPECT_EQ(c.folders.Rules[0].Target, FilterTarget::FolderName);
    EXPECT_EQ(c.files.Rules[0].Interval, QStringLiteral("d"));
}

TEST(FilterRules, SideFlags)
{
    const struct {
        std::vector<int> uses;
        bool forSource, forTarget;
    } cases[] = {
        {{}, false, false},
        {{FilterUseWith::Target}, false, true},
        {{FilterUseWith::Source}, true, false},
        {{FilterUseWith::Both}, true, true},
        {{FilterUseWith::Source, FilterUseWith::Target}, true, true},
    };
    for (const auto& c : cases) {
        ProfileFilterList l;
        for (int use : c.uses) {
            const int n = l.AddRow();
            l.Text[n] = QStringLiteral("*.x");
            l.UseWith[n] = use;
            l.Activated[n] = true;
        }
        const Compiled r = compile(l);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.files.ForSource, c.forSource);
        EXPECT_EQ(r.files.ForTarget, c.forTarget);
        EXPECT_FALSE(r.folders.ForSource || r.folders.ForTarget || r.folders.AnyRules);
    }
}

TEST(FilterRules, SizeThresholdsAreWholeByteCounts)
{
    const struct {
        const char* text;
        int unit;
        const char* bytes;
        qint64 units; // bytes times 10000
    } cases[] = {
        {"2", 1, "2048", 2048LL * 10000},
        {"2", 0, "2", 20000},
        {"1,5", 1, "1536", 1536LL * 10000},
        {"1.5", 1, "1536", 1536LL * 10000},
        {" 0.5 ", 0, "0.5", 5000},
        {"4", 3, "4294967296", 4294967296LL * 10000},
        {"5.25", 3, "5637144576", 5637144576LL * 10000},
        {"0.0001", 2, "104.8576", 1048576},
        {"-1", 0, "-1", -10000},
    };
    for (const auto& c : cases) {
        const Compiled r = compile(listOf({{QString::fromUtf8(c.text), FilterTarget::FileSize, FilterType::SizeGreater,
                                            0, 2, 0, c.unit}}));
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error.toStdString();
        EXPECT_EQ(r.files.Rules[0].Text, QString::fromUtf8(c.bytes)) << c.text << " unit " << c.unit;
        EXPECT_EQ(r.files.Rules[0].SizeThreshold, c.units) << c.text << " unit " << c.unit;
        EXPECT_EQ(r.files.Rules[0].SizeUnit, c.unit);
    }
}

TEST(FilterRules, LevelsAndAttributeLists)
{
    const struct {
        const char* text;
        QList<quint8> levels;
    } cases[] = {
        {"1,x,3", {1, 0, 3}}, {"300,2", {0, 2}}, {"2", {2}}, {"1,x", {1}}, {" 4 , 5", {4, 5}},
    };
    for (const auto& c : cases) {
        const Compiled r = compile(listOf({{QString::fromUtf8(c.text), FilterTarget::FolderLevel,
                                            FilterType::FolderLevel}}));
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.folders.Rules[0].LevelList, c.levels) << c.text;
        EXPECT_EQ(r.folders.Rules[0].Text, QString()) << c.text;
    }
    const Compiled a = compile(listOf({{QStringLiteral("-"), FilterTarget::FileAttributes, FilterType::AttributesAll,
                                        0, 2, 0, 0, 3, 0x21 | 0x2 | 0x8}}));
    ASSERT_TRUE(a.ok);
    // Attribute-table order (A before H before R); bits outside the table dropped.
    EXPECT_EQ(a.files.Rules[0].AttributeList, (QList<quint32>{0x20, 0x2, 0x1}));
    EXPECT_EQ(a.files.Rules[0].AttributeMask, 0x2Bu);
}

TEST(FilterRules, CaseAndPlaceholders)
{
    CurrentProfile().ProfileName = QStringLiteral("Daily");
    const Compiled r = compile(listOf({
        {QStringLiteral("%p%_*.TXT"), FilterTarget::FileName, FilterType::Wildcard, 0, 2, 1},
        {QStringLiteral("%p%_*.TXT"), FilterTarget::FileName, FilterType::Wildcard, 0, 2, 0},
        {QStringLiteral("^\\D+\\.LOG$"), FilterTarget::FileName, FilterType::RegExp, 0, 2, 1},
        {QStringLiteral("/Temp/*"), FilterTarget::FileRelativePath, FilterType::Wildcard},
    }));
    CurrentProfile().ProfileName.clear();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.files.Rules[0].Text, QStringLiteral("daily_*.txt"));
    EXPECT_EQ(r.files.Rules[1].Text, QStringLiteral("Daily_*.TXT"));
    // A regular expression is never lower-cased; ignoring case is its option.
    EXPECT_EQ(r.files.Rules[2].Text, QStringLiteral("^\\D+\\.LOG$"));
    EXPECT_TRUE(r.files.Rules[2].RegExp.patternOptions().testFlag(QRegularExpression::CaseInsensitiveOption));
    EXPECT_EQ(r.files.Rules[3].Text, QStringLiteral("\\Temp\\*"));
}

TEST(FilterRules, AFailedCompileLeavesNoRule)
{
    const struct {
        Row bad;
        const char* reason; // part of the message
    } cases[] = {
        {{QStringLiteral("*.tmp[("), FilterTarget::FileName, FilterType::RegExp}, "regul"},
        {{QStringLiteral("abc"), FilterTarget::FileSize, FilterType::SizeGreater}, "Größe"},
        {{QStringLiteral("1.2.3"), FilterTarget::FileSize, FilterType::SizeSmaller}, "Größe"},
        {{QStringLiteral("2"), FilterTarget::FileSize, FilterType::SizeGreater, 0, 2, 0, 4}, "Größeneinheit"},
        {{QStringLiteral("1000000"), FilterTarget::FileSize, FilterType::SizeGreater, 0, 2, 0, 3}, "zu groß"},
        {{QStringLiteral("three"), FilterTarget::FileModified, FilterType::AgeOlder}, "Alter"},
        {{QStringLiteral("1,-2"), FilterTarget::FolderLevel, FilterType::FolderLevel}, "negativ"},
        {{QStringLiteral("x"), FilterTarget::FileName, FilterType::Wildcard, 256}, "Aktion"},
        {{QStringLiteral("x"), -1, FilterType::Wildcard}, "verglichene Wert"},
        {{QStringLiteral("x"), FilterTarget::FileName, FilterType::Wildcard, 0, 2, 0, 0, 8}, "Zeiteinheit"},
    };
    for (const auto& c : cases) {
        // Good rows before the bad one must not survive either.
        const ProfileFilterList l = listOf({{QStringLiteral("*.bak")}, {QStringLiteral("Cache"), 8}, c.bad});
        const Compiled r = compile(l);
        EXPECT_FALSE(r.ok) << c.bad.text.toStdString();
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Filter 3 (\""))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
        EXPECT_EQ(r.files.Count, 0);
        EXPECT_TRUE(r.files.Rules.isEmpty());
        EXPECT_EQ(r.folders.Count, 0);
        EXPECT_FALSE(r.folders.AnyRules);

        // Through the process-wide tables: every entry counts as filtered out
        // until a compile succeeds again.
        ProfileFilterSettings settings;
        settings.Filters = l;
        EXPECT_FALSE(Init_All_Filters(settings, false));
        EXPECT_TRUE(FilterRulesFailed());
        EXPECT_EQ(FilterCompileError(), r.error);
        EXPECT_EQ(FileFilterRules().Count, 0);
        EXPECT_TRUE(FolderFilterRules().AnyRules);
        FindData data;
        qint32 attributes = -1;
        EXPECT_EQ(CheckFilterDatei(true, QStringLiteral("/d/a.doc"), QStringLiteral("a.doc"), 0, 1, 0, data, 0, 1,
                                   attributes),
                  1);
        EXPECT_EQ(CheckFilterDatei(false, QStringLiteral("/d/a.doc"), QStringLiteral("a.doc"), 0, 1, 0, data, 0, 1,
                                   attributes),
                  1);
        EXPECT_TRUE(Check_Filtertext_Ordner(false, QStringLiteral("sub"), QStringLiteral("/d/sub"), 0, 0, data, 0, 1,
                                            attributes));

        settings.Filters = listOf({{QStringLiteral("*.bak")}});
        EXPECT_TRUE(Init_All_Filters(settings, false));
        EXPECT_FALSE(FilterRulesFailed());
        EXPECT_EQ(FileFilterRules().Count, 1);
        EXPECT_EQ(CheckFilterDatei(true, QStringLiteral("/d/a.doc"), QStringLiteral("a.doc"), 0, 1, 0, data, 0, 1,
                                   attributes),
                  0);
    }
}

TEST(FilterRules, NoRowsLeavesEmptyTables)
{
    ProfileFilterSettings settings;
    settings.Filters = listOf({{QStringLiteral("*.x")}});
    ASSERT_TRUE(Init_All_Filters(settings, false));
    ASSERT_EQ(FileFilterRules().Count, 1);
    ASSERT_TRUE(Init_All_Filters(ProfileFilterSettings(), false));
    EXPECT_EQ(FileFilterRules().Count, 0);
    EXPECT_EQ(FolderFilterRules().Count, 0);
    EXPECT_FALSE(FileFilterRules().ForSource || FileFilterRules().ForTarget);
    EXPECT_FALSE(FolderFilterRules().ForSource || FolderFilterRules().ForTarget || FolderFilterRules().AnyRules);
}

} // namespace
