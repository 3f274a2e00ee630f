/*
 * Checks whether a file gets copied, mostly by running tables of cases through one profile record.
 * Each case first writes its tolerances and rules into the record and then asks for the decision,
 * which rests on the time difference, the sizes or the contents. The content tests extend the
 * basic fixture with small real files and read the host's recorded calls to see whether a
 * comparison took place at all. Further tests cover the codes for a comparison with a reference
 * list, and which hash a method selects and whether it is needed.
 */
#include "copyrun/CopyDecision.h"
#include "filesystem/FileHash.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"
#include "CopyRunFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using testing_support::WriteAll;

// Two independent switches: a tolerance for small differences and an exact offset. The offset
// defaults to 3600 seconds, so the constants below give three values only.
struct Tolerances {
    bool tolerance;
    double toleranceSeconds;
    bool exact;
    double exactSeconds = 3600;
};

// Writes all four fields, so nothing of the previous case stays in the record when a table is run
// in a loop.
void useTolerances(ProfileRecord& p, const Tolerances& t)
{
    p.IgnoreTimeDiff = t.tolerance;
    p.IgnoreTimeDiffValue = t.toleranceSeconds;
    p.IgnoreExactTimeDiff = t.exact;
    p.ExactTimeDiffSeconds = t.exactSeconds;
}

// Called with a rule alone, it also switches the second rule off, which keeps cases independent of
// each other.
void useRules(ProfileRecord& p, int rule, bool second = false, int secondType = 0)
{
    p.CopyFileRule = quint8(rule);
    p.CopyFileRule2 = second;
    p.CopyFileRule2Type = quint8(secondType);
}

class CopyDecision : public ::testing::Test {
protected:
    void SetUp() override
    {
        useTolerances(p, {false, 0, false});
        useRules(p, 2);
        // The content comparison goes by the profile's method.
        p.FileContentCompareMethod = 1;
        p.CopyMethodCbytes = 32768;
    }
    ProfileRecord p;
    HookedRunHost host;
    // Declared after host, so it is set up with a finished host and destroyed before that host
    // goes.
    HostScope scope{&host};
};

const Tolerances kOff{false, 0, false};
const Tolerances kTwoSeconds{true, 2, false};
const Tolerances kOffsetAndTwoSeconds{true, 2, true};
const Tolerances kOffsetOnly{false, 0, true};

TEST_F(CopyDecision, DateRulesAgainstDifferencesAndTolerances)
{
    // Example for the offset with tolerance: 3600 plus or minus 2 excuses 3598 to 3602 with both
    // ends included, so 3597 and 3603 are copied again. Rule 2 needs a positive difference that is
    // not excused, rule 3 one in either direction, rule 1 copies regardless, and rules 0 and 6 do
    // not copy.
    struct Case {
        int rule;
        Tolerances tolerances;
        qint64 difference; // source minus target, seconds
        bool copy;
    } cases[] = {
        // Newer: never an older source; the tolerance excuses up to its value.
        {2, kOff, 0, false},
        {2, kOff, 1, true},
        {2, kOff, -1, false},
        {2, kOff, -100000, false},
        {2, kTwoSeconds, 2, false},
        {2, kTwoSeconds, 3, true},
        {2, kTwoSeconds, -3, false},
        // Other date: either direction.
        {3, kOff, -1, true},
        {3, kOff, 0, false},
        {3, kTwoSeconds, -3, true},
        {3, kTwoSeconds, 3, true},
        {3, kTwoSeconds, -2, false},
        {3, kTwoSeconds, 2, false},
        // The exact offset of 3,600 s widened by the tolerance of 2 s.
        {2, kOffsetAndTwoSeconds, 3597, true},
        {2, kOffsetAndTwoSeconds, 3598, false},
        {2, kOffsetAndTwoSeconds, 3600, false},
        {2, kOffsetAndTwoSeconds, 3602, false},
        {2, kOffsetAndTwoSeconds, 3603, true},
        {3, kOffsetAndTwoSeconds, -3597, true},
        {3, kOffsetAndTwoSeconds, -3598, false},
        {3, kOffsetAndTwoSeconds, -3602, false},
        {3, kOffsetAndTwoSeconds, -3603, true},
        {3, kOffsetAndTwoSeconds, 1, false}, // the tolerance still excuses small differences
        // The offset alone excuses exactly the offset.
        {2, kOffsetOnly, 3600, false},
        {2, kOffsetOnly, 3599, true},
        {2, kOffsetOnly, 3601, true},
        {3, kOffsetOnly, -3600, false},
        {3, kOffsetOnly, -3601, true},
        // Always and never.
        {1, kOff, -5, true},
        {0, kOff, 5, false},
        {6, kOff, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", difference " << c.difference
                                        << ", tolerance " << c.tolerances.tolerance << "/"
                                        << c.tolerances.toleranceSeconds << ", offset " << c.tolerances.exact);
        useRules(p, c.rule);
        useTolerances(p, c.tolerances);
        // Paths are empty and sizes equal, so the result can only come from the rule and the time
        // difference.
        EXPECT_EQ(CheckDateiKopieren(p, c.difference, {}, {}, 10, 10), c.copy);
    }
}

TEST_F(CopyDecision, ApplyIgnoreTimeDiffZeroesExcusedDifferences)
{
    // An excused difference becomes 0 and any other keeps its value and sign. With offset and
    // tolerance, 3599 is 1 second from 3600 and becomes 0, while 3603 is 3 seconds away and stays.
    struct Case {
        Tolerances tolerances;
        qint64 difference;
        qint64 after;
    } cases[] = {
        {kOff, 1, 1},
        {kTwoSeconds, -2, 0},
        {kTwoSeconds, 3, 3},
        {kOffsetAndTwoSeconds, 3599, 0}, // below the offset within the tolerance
        {kOffsetAndTwoSeconds, -3602, 0},
        {kOffsetAndTwoSeconds, 2, 0},
        {kOffsetAndTwoSeconds, 3603, 3603},
        {kOffsetOnly, 3600, 0},
        {kOffsetOnly, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        useTolerances(p, c.tolerances);
        // The function changes its argument in place, so it gets a copy and the table entry stays
        // intact.
        qint64 d = c.difference;
        ApplyIgnoreTimeDiff(p, d);
        EXPECT_EQ(d, c.after);
    }
}

// The date texts the walk passes: the first 12 characters of the decimal text.
QString dateText(double value) { return QString::number(value, 'f', 8).left(12); }

TEST_F(CopyDecision, ReferenceComparisonCodes)
{
    // In Central European time the clocks go forward half an hour after this moment. The offsets
    // are added to the number and not to a clock time, so the jump does not disturb them.
    const double reference = ToDateValue(QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0)));
    struct Case {
        Tolerances tolerances;
        qint64 difference; // current minus reference
        // 0 means unchanged, 7 that the current date is newer and 2 that it is older than the
        // reference. The offset is treated differently from ApplyIgnoreTimeDiff: there 3599 is
        // excused, here it gives 7, while 3601 is within the 2 seconds and gives 0.
        int code;
    } cases[] = {
        {kOff, 0, 0},
        {kOff, 1, 7},
        {kOff, -1, 2},
        {kTwoSeconds, 2, 0},
        {kTwoSeconds, -3, 2},
        // Differences just below the offset are changes here.
        {kOffsetAndTwoSeconds, 3599, 7},
        {kOffsetAndTwoSeconds, 3600, 0},
        {kOffsetAndTwoSeconds, 3601, 0},
        {kOffsetAndTwoSeconds, -3601, 0},
        {kOffsetAndTwoSeconds, -3603, 2},
        {kOffsetOnly, -3600, 0},
        {kOffsetOnly, 3601, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        useTolerances(p, c.tolerances);
        // Date values count days, so a difference in seconds is divided by the 86,400 seconds of a
        // day.
        const double current = reference + double(c.difference) / 86400.0;
        EXPECT_EQ(CheckDateiReferenzliste(p, dateText(current), dateText(reference)), c.code);
    }
    // Either decimal sign.
    useTolerances(p, kOff);
    // One text has a comma and the other a point; both must be read as the same number.
    EXPECT_EQ(CheckDateiReferenzliste(p, dateText(reference).replace(u'.', u','), dateText(reference)), 0);
}

class CopyDecisionByContent : public CopyDecision {
protected:
    void SetUp() override
    {
        // The base version has to run first, as it sets the default rules and the comparison
        // method these tests rely on.
        CopyDecision::SetUp();
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("source"));
        same = dir.filePath(QStringLiteral("same"));
        other = dir.filePath(QStringLiteral("other"));
        WriteAll(source, "content A");
        WriteAll(same, "content A");
        // As long as the other two, 9 bytes, so a comparison by size cannot tell it from the
        // source and only the contents can.
        WriteAll(other, "content B");
    }
    // Looks for the comparison's action text among the host's calls. These add up, so a test has
    // to clear the list before each case it asks about.
    bool compared() const { return host.Calls.filter(QStringLiteral("VERGLEICHE DATEIEN")).size() > 0; }

    QTemporaryDir dir;
    QString source, same, other;
};

TEST_F(CopyDecisionByContent, SecondRuleComparesOnlyWhereItsTypeSays)
{
    // Type 0 works like an "or" and type 1 like an "and" between date and contents, and the files
    // are read only if the answer is still open. With type 0 a difference of 5 already copies, so
    // nothing is compared. With type 1 a difference of -5 already rules the copy out.
    struct Case {
        int rule;
        int secondType;
        qint64 difference;
        bool identical;
        bool copy;
        bool compares;
    } cases[] = {
        // Type 1: a newer source is only copied when its contents differ; an
        // older one is not even compared.
        {2, 1, 5, true, false, true},
        {2, 1, 5, false, true, true},
        {2, 1, -5, false, false, false},
        // Type 0: a source the date rule does not copy is copied when it differs.
        {2, 0, -5, false, true, true},
        {2, 0, -5, true, false, true},
        {2, 0, 5, true, true, false},
        // Types 2 and 3 compare sizes (equal here), not contents.
        {2, 2, -5, false, false, false},
        {2, 3, 5, false, false, false},
        // Rules other than the date rules ignore the second rule.
        {4, 0, 0, false, false, false},
        {1, 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", type " << c.secondType << ", difference "
                                        << c.difference << ", identical " << c.identical);
        host.Calls.clear();
        useRules(p, c.rule, true, c.secondType);
        EXPECT_EQ(CheckDateiKopieren(p, c.difference, source, c.identical ? same : other, 9, 9), c.copy);
        EXPECT_EQ(compared(), c.compares);
    }
}

TEST_F(CopyDecisionByContent, SizeAndContentRules)
{
    useRules(p, 4);
    // The sizes come from the arguments: both files have 9 bytes on disk, but the call says 9 and
    // 10 and so copies.
    EXPECT_TRUE(CheckDateiKopieren(p, 0, source, other, 9, 10));
    // Equal sizes are enough for rule 4 to skip the file, although the contents differ.
    EXPECT_FALSE(CheckDateiKopieren(p, 0, source, other, 9, 9));
    useRules(p, 5);
    EXPECT_FALSE(CheckDateiKopieren(p, 0, source, same, 9, 9));
    EXPECT_TRUE(CheckDateiKopieren(p, 0, source, other, 9, 9));
    // An unreadable target counts as different: it is copied.
    EXPECT_TRUE(CheckDateiKopieren(p, 0, source, dir.filePath(QStringLiteral("missing")), 9, 9));
}

TEST_F(CopyDecisionByContent, AStoppedComparisonCopiesNothing)
{
    // Four times the CopyMethodCbytes set in SetUp, far larger than the 9 bytes of the other
    // tests.
    const QByteArray big(4 * 32768, 'x');
    WriteAll(source, big);
    WriteAll(same, big);
    // The comparison reports to the host, and this hook answers the report by requesting a stop,
    // so the stop arrives while the decision is still being made.
    host.OnAction = [](const QString&) { RunState() = RunStateStopProfile; };
    useRules(p, 5);
    EXPECT_FALSE(CheckDateiKopieren(p, 0, source, same, big.size(), big.size()));
    useRules(p, 2, true, 0);
    // The hook left the state at stop during the first call. It has to be running again so that
    // the second decision is also stopped from within and not before it starts.
    RunState() = RunStateRunning;
    // The older source is not copied by date, so with type 0 the answer depends on the comparison
    // that gets stopped.
    EXPECT_FALSE(CheckDateiKopieren(p, -5, source, same, big.size(), big.size()));
}

TEST(CryptVariables, MethodsChooseTheirHashAndOthersKeepIt)
{
    struct Case {
        int method;
        const char* name;
        int length;
    } cases[] = {
        {3, "MD5", 16}, {4, "SHA1-160", 20}, {5, "SHA2-256", 32}, {6, "SHA2-384", 48}, {7, "SHA2-512", 64},
        {1, "SHA2-512", 64}, // keeps the last one
    };
    ProfileRecord p;
    // The order matters: the settings are shared and method 1 leaves them alone, so the last case
    // sees the 64 bytes that method 7 set just before.
    for (const Case& c : cases) {
        p.FileContentCompareMethod = quint8(c.method);
        Init_CryptVariables(p);
        EXPECT_EQ(CryptHashSettings().AlgorithmName, QString::fromLatin1(c.name));
        EXPECT_EQ(CryptHashSettings().DigestLength, c.length);
        // The digest buffer is resized along with the length, for example to 20 bytes for the 160
        // bits of SHA-1.
        EXPECT_EQ(CryptHashSettings().Digest.size(), c.length);
    }
}

TEST(CryptVariables, TheProviderIsNeededForHashesThatAreUsed)
{
    // A hash method alone is not enough; something must use it: the content check, the
    // verification, rule 5 or a second rule that compares contents. Type 2 compares sizes, so that
    // case needs no provider.
    struct Case {
        int method;
        bool checkContent, verify;
        int rule;
        bool second;
        int secondType;
        bool needed;
    } cases[] = {
        {5, false, false, 2, false, 0, false},
        {5, true, false, 2, false, 0, true},
        {5, false, true, 2, false, 0, true},
        {5, false, false, 5, false, 0, true},
        {5, false, false, 2, true, 1, true},
        {5, false, false, 2, true, 2, false},
        {2, true, true, 5, true, 0, false}, // CRC needs no provider
    };
    ProfileRecord p;
    for (const Case& c : cases) {
        p.FileContentCompareMethod = quint8(c.method);
        p.CheckContent = c.checkContent;
        p.CompareFileContent = c.verify;
        useRules(p, c.rule, c.second, c.secondType);
        EXPECT_EQ(UseCryptProvider(p), c.needed);
    }
}
} // namespace
