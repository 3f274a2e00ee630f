/*
 * Tests the replacement of percent-delimited tokens in path text, and the wildcard matcher, by
 * comparing whole results. The fixture pins what an expansion draws on: clock, environment
 * variables and the current profile. Single tests add drives or a volume lister of their own
 * before they call ReplaceSystemvariablen. A token that cannot be resolved is expected back
 * exactly as typed, so several cases repeat the input as the expected output.
 */
#include "GlobalStateScope.h"
#include "profiles/CurrentProfile.h"
#include "system/LikePattern.h"
#include "profiles/Placeholders.h"
#include "TestSupport.h"

#include <QStorageInfo>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

class Placeholders : public ::testing::Test {
protected:
    testing_support::GlobalStateScope state_;

    // Month, day, hour, minute and second all have one digit here, so padded and unpadded tokens
    // give different text: %mm% is 03 while %m% is 3.
    void SetUp() override
    {
        // 5 March 2025 is a Wednesday.
        SetPlaceholderClock([] { return QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9)); });
        setenv("DORADER_T1", "one", 1);
        // The value is itself a token, so a second pass over inserted text would show up as 2025.
        setenv("dorader_pct", "%yyyy%", 1);
        // A YYYY variable on the machine would make the capitals case expand.
        unsetenv("YYYY");
        CurrentProfile() = ProfileRecord();
    }
    void TearDown() override
    {
        // The hooks live outside the fixture object, so the test's functions are taken out again
        // here.
        SetPlaceholderClock({});
        SetPlaceholderVolumeLister({});
    }
};

TEST_F(Placeholders, FullExpansionTable)
{
    CurrentProfile().ProfileName = QStringLiteral("Daily");
    struct Case { const char* in; const char* out; };
    // In the second row %y% is the day of the year: 31 + 28 + 5 = 64. March lies in the first
    // quarter, hence 1 for %q%.
    const Case cases[] = {
        {"D:/Backup/%yyyy%-%mm%-%dd%", "D:/Backup/2025-03-05"},
        {"%yy% %y% %q% %m% %d% %h%:%n%:%s%", "25 64 1 3 5 7:8:9"},
        {"%hh%%nn%%ss%", "070809"},
        {"%YYYY%", "%YYYY%"},               // capitals are an environment name
        {"%P% %p%", "%P% Daily"},
        {"100% %yyyy%", "100% %yyyy%"},     // "% %" pairs first, the rest is unpaired
        {"%yyyy", "%yyyy"},
        {"a%%b", "a%%b"},
        {"%DORADER_T1%/%DORADER_T1%", "one/one"},
        {"%dorader_t1%", "one"},            // environment names ignore case
        {"%dorader_pct%-%dd%", "%yyyy%-05"}, // an inserted value is not expanded again
        {"%MDL:1%", "%MDL:1%"},             // no drive connections
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceSystemvariablen(QString::fromUtf8(c.in), false), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(Placeholders, EnvironmentOnlyKeepsDateAndProfileTokens)
{
    CurrentProfile().ProfileName = QStringLiteral("Daily");
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%DORADER_T1%/x %yyyy% %p%"), true),
              QStringLiteral("one/x %yyyy% %p%"));
}

TEST_F(Placeholders, DriveConnections)
{
    ProfileRecord& p = CurrentProfile();
    // Tokens count drives from 1, so %MDL:2% reads Drives[1].
    p.Drives = {DriveConnectionEntry{}, DriveConnectionEntry{}};
    p.Drives[0].Letter = QStringLiteral("X:");
    p.Drives[1].Letter = QStringLiteral("Y:");
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%MDL:2%/data"), false), QStringLiteral("Y:/data"));
    p.Drives[1].Letter = QStringLiteral("0"); // not connected yet
    // Four different reasons to stay as typed: no drive yet, past the last entry, no number, and
    // below the first entry.
    for (const char* in : {"%MDL:2%", "%MDL:3%", "%MDL:x%", "%MDL:0%"})
        EXPECT_EQ(ReplaceSystemvariablen(QString::fromUtf8(in), false), QString::fromUtf8(in)) << in;
}

TEST_F(Placeholders, LabelFormPicksFirstLocalMatch)
{
    // The order decides between equal matches. The network share comes before the others that fit,
    // and must still be passed over.
    SetPlaceholderVolumeLister([] {
        return QVector<PlaceholderVolume>{{"/", "", false},
                                          {"/mnt/share", "backup-net", true},
                                          {"/media/a", "Photos", false},
                                          {"/media/b", "BACKUP", false},
                                          {"/media/c", "backup2", false}};
    });
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%E:backup*%/x"), false), QStringLiteral("/media/b/x"));
    // The # needs one digit, so BACKUP drops out and backup2 is found.
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%*:backup#%"), false), QStringLiteral("/media/c"));
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%E:nothing%"), false), QStringLiteral("%E:nothing%"));
}

TEST_F(Placeholders, LabelFormOnTheRealMounts)
{
    // Whatever this machine mounts: a labelled local volume is found under its
    // own label, and an unknown label leaves the text as typed.
    for (const PlaceholderVolume& v : MountedPlaceholderVolumes()) {
        // A percent sign inside the label would end the token too early.
        if (v.Network || v.Label.isEmpty() || v.Label.contains(u'%'))
            continue;
        const QString expanded = ReplaceSystemvariablen(QStringLiteral("%*:") + v.Label + u'%', false);
        EXPECT_FALSE(expanded.startsWith(u'%')) << v.Label.toStdString();
        break;
    }
    EXPECT_EQ(ReplaceSystemvariablen(QStringLiteral("%*:no-such-label-x9%"), false),
              QStringLiteral("%*:no-such-label-x9%"));
}

TEST(LikePattern, Cases)
{
    struct Case { const char* text; const char* pattern; bool match; };
    // An unclosed bracket stands for itself. The last row has no c in its text, so a matcher that
    // tried every way of splitting the run of a's between the stars would take extremely long.
    const Case cases[] = {
        {"backup-1", "backup*", true}, {"backup", "backup*", true}, {"xbackup", "backup*", false},
        {"abc", "a?c", true},         {"ac", "a?c", false},        {"a1c", "a#c", true},
        {"abc", "a#c", false},        {"b", "[a-c]", true},        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},        {"abc", "*c", true},         {"", "", true},
        {"", "*", true},              {"a", "", false},            {"[x", "[x", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LikeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
            << c.text << " ~ " << c.pattern;
}

} // namespace
